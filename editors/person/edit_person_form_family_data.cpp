// The person editor's partnership fields (marriages, divorce, order) and
// its four descriptions: each is written the moment it is left, the family
// ones into the family of the selected tab and never into another one.
#include "editors/person/edit_person_form.h"
#include "services/memo_texts.h"

#include "core/core_settings.h"
#include "core/edit_history.h"
#include "core/gedcom_dates.h"
#include "core/small_helpers.h"
#include "core/text_trim.h"
#include "core/ui/date_edit.h"
#include "core/ui/window_helpers.h"
#include "editors/person/person_date_checks.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/var_const_type.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>

namespace tavlo {

namespace {

// Converts Qt text to the std::string that the core helpers and the TavloImport calls take.
std::string S(const QString& text) { return text.toStdString(); }

// Marks the page 1 when the memo holds any non-blank text and 0 when it is empty or only blanks,
// so a tab can show whether its description is filled.
void MarkByText(QWidget* page, const QPlainTextEdit* memo)
{
    TfrmEditPersonForm::SetPageMark(page, IsBlank(S(memo->toPlainText())) ? 0 : 1);
}

// The memo keeps its text, so the note is written again when it is left
// the next time; the old file stays whole.
void ReportSecretNotWritten(bool written)
{
    // Reports only on failure, naming the SECRETS.INI path under the system data directory.
    if (!written)
        ReportFileNotWritten(CoreSettings().SysdataDir + "SECRETS.INI");
}

} // namespace

// All seven line edits share one exit handler, which gets the field that was left as sender and
// uses it to tell a date, a place or the order apart.
void TfrmEditPersonForm::ConnectFamilyData()
{
    QLineEdit* fields[] = {edtClientBottomClientClientClientDateLocClientMarr1Date,
                           edtClientBottomClientClientClientDateLocClientMarr1Loc,
                           edtClientBottomClientClientClientDateLocClientMarr2Date,
                           edtClientBottomClientClientClientDateLocClientMarr2Loc,
                           edtClientBottomClientClientClientDateLocClientDivDate,
                           edtClientBottomClientClientClientDateLocClientDivLoc,
                           edtClientBottomClientClientClientOrderClientOrder};
    for (QLineEdit* field : fields)
        SetFieldExit(field, [this](QObject* sender) { edtClientBottomClientClientClientDateLocClientFamExit(sender); });

    connect(memClientClientBeschreibung, &QPlainTextEdit::textChanged, this,
            [this] { memClientClientBeschreibungChange(); });
    SetFieldExit(memClientClientBeschreibung, [this](QObject*) { memClientClientBeschreibungExit(); });
    connect(memClientBottomClientClientClientBeschreibung, &QPlainTextEdit::textChanged, this,
            [this] { memClientBottomClientClientClientBeschreibungChange(); });
    SetFieldExit(memClientBottomClientClientClientBeschreibung,
                 [this](QObject*) { memClientBottomClientClientClientBeschreibungExit(); });
    // Each secret memo is wired only when it exists.
    if (memClientClientBeschreibungSecret) {
        connect(memClientClientBeschreibungSecret, &QPlainTextEdit::textChanged, this,
                [this] { memClientClientBeschreibungSecretChange(); });
        SetFieldExit(memClientClientBeschreibungSecret, [this](QObject*) { memClientClientBeschreibungSecretExit(); });
    }
    if (memClientBottomClientClientClientBeschreibungSecret) {
        connect(memClientBottomClientClientClientBeschreibungSecret, &QPlainTextEdit::textChanged, this,
                [this] { memClientBottomClientClientClientBeschreibungSecretChange(); });
        SetFieldExit(memClientBottomClientClientClientBeschreibungSecret,
                     [this](QObject*) { memClientBottomClientClientClientBeschreibungSecretExit(); });
    }
}

// ---- Marriages, divorce and order ------------------------------------------------------

void TfrmEditPersonForm::edtClientBottomClientClientClientDateLocClientFamExit(QObject* sender)
{
    // While the form is being filled, leaving a field writes nothing.
    if (FFilling)
        return;
    QLineEdit* dates[] = {edtClientBottomClientClientClientDateLocClientMarr1Date,
                          edtClientBottomClientClientClientDateLocClientMarr2Date,
                          edtClientBottomClientClientClientDateLocClientDivDate};
    QLineEdit* places[] = {edtClientBottomClientClientClientDateLocClientMarr1Loc,
                           edtClientBottomClientClientClientDateLocClientMarr2Loc,
                           edtClientBottomClientClientClientDateLocClientDivLoc};
    // filled becomes true if any of the three date/place pairs has text, so a divorce place alone
    // still marks the tab; tested is set only when a date field was left, and a place that was
    // left goes into the edit history under ehDate.
    bool filled = false;
    QLineEdit* tested = nullptr;
    for (int i = 0; i < 3; ++i) {
        filled = filled || !IsBlank(S(dates[i]->text())) || !IsBlank(S(places[i]->text()));
        if (sender == dates[i])
            tested = dates[i];
        if (sender == places[i])
            AddEditHistoryEntry(S(places[i]->text()), ehDate);
    }
    SetPageMark(tshClientBottomClientClientClientDateLoc, filled ? 1 : 0);
    // -1 stands for "no date left or date not valid"; the date warnings below run only for another
    // result.
    const int32_t check = tested ? CheckDateEdit(tested) : -1;

    QLineEdit* orderEdit = edtClientBottomClientClientClientOrderClientOrder;
    bool read = false;
    // The trimmed text is read as a base-10 number: " 3 " gives 3, while "" or "x" fails and the
    // field is reset to "0". FFamOrderChanged is cleared only after a successful read.
    int32_t order = orderEdit->text().trimmed().toInt(&read, 10);
    if (read) {
        FFamOrderChanged = false;
    } else {
        order = 0;
        orderEdit->setText("0");
    }
    // The mark compares the field text with "0" rather than the number read.
    SetPageMark(tshClientBottomClientClientClientOrder, orderEdit->text() != "0" ? 1 : 0);

    // A tab whose family could not be found shows empty fields: they belong
    // to no family.
    if (FFamID < 1)
        return;
    auto trimmed = [](const QLineEdit* edit) { return Trim(S(edit->text())); };
    // Every exit writes all six trimmed values and the order together, whichever field was left.
    TavloImport->ChangeFamMarriedData(FFamID, trimmed(dates[0]), trimmed(places[0]), trimmed(dates[1]),
                                      trimmed(places[1]), trimmed(dates[2]), trimmed(places[2]), order);

    // A text that is no date (red) was saved as typed and is not checked.
    if (!tested || check == -1 || trimmed(tested).empty())
        return;
    // The person's birth, death and burial dates are taken untrimmed from their edit fields, for
    // comparison with the marriage date.
    TPersonFields person;
    person.BirthDate = S(edtClientClientGeburtDate->text());
    person.DeathDate = S(edtClientClientTodDate->text());
    person.BurialDate = S(edtClientClientBestattungDate->text());
    TRelativeDates relatives;
    // A parent ID of 0 means no parent is linked and gives an empty birth date; otherwise the
    // record is read and its birth date converted to display form.
    auto birthOf = [](int32_t persID) {
        if (persID == 0)
            return std::string();
        TPersRec rec;
        TavloImport->GetPersByID(persID, rec);
        return InternalDateToDisplay(rec.BirthDate, false);
    };
    // The parent IDs come from each field's "Tag" property; a missing or non-numeric property
    // reads as 0.
    relatives.MotherBirth = birthOf(edtClientTopMother->property("Tag").toInt());
    relatives.FatherBirth = birthOf(edtClientTopFather->property("Tag").toInt());
    std::string warning;
    // Each warning's text is looked up in the "Errors" section, falling back to its default text,
    // and all are joined with CRLF into one info message.
    for (const TDateWarning& w : MarriageDateWarnings(trimmed(tested), person, relatives))
        warning += NLSObject.GetText("Errors", w.Key.c_str(), w.DefaultText.c_str()) + "\r\n";
    if (!warning.empty())
        ShowInfoMessage(warning);
}

// Runs before the tab switches, so a pending family note and order still go to the family that is
// selected now.
void TfrmEditPersonForm::tctClientBottomClientChanging()
{
    memClientBottomClientClientClientBeschreibungExit();
    // Passing the order field as sender leaves tested null, so only the data is written and no
    // date warning is shown.
    if (FFamOrderChanged)
        edtClientBottomClientClientClientDateLocClientFamExit(edtClientBottomClientClientClientOrderClientOrder);
}

// ---- Descriptions ------------------------------------------------------------------------

void TfrmEditPersonForm::memClientClientBeschreibungChange()
{
    MarkByText(pctClientClientBeschreibung, memClientClientBeschreibung);
}

// The memo is written only if its trimmed text differs from the stored note, so leaving an
// unchanged memo writes nothing.
void TfrmEditPersonForm::memClientClientBeschreibungExit()
{
    if (FFilling)
        return;
    std::string stored;
    TavloImport->GetPersText(FPersID, stored, false);
    const std::string text = MemoTextCrLf(memClientClientBeschreibung);
    if (Trim(text) == Trim(stored))
        return;
    // The warning does not stop the write that follows.
    WarnOfLongBlankRuns(text);
    TavloImport->ChangePersNote(FPersID, text);
}

void TfrmEditPersonForm::memClientBottomClientClientClientBeschreibungChange()
{
    // Only user edits set the flag, and the exit handler writes only when it is set.
    if (!FFilling)
        FFamNoteChanged = true;
    MarkByText(tshClientBottomClientClientClientBeschreibung, memClientBottomClientClientClientBeschreibung);
}

void TfrmEditPersonForm::memClientBottomClientClientClientBeschreibungExit()
{
    if (FFilling || !FFamNoteChanged)
        return;
    // The flag is cleared before the family check, so an edit on a tab without a family is dropped
    // rather than written to the next family.
    FFamNoteChanged = false;
    if (FFamID < 1)
        return;
    const std::string text = MemoTextCrLf(memClientBottomClientClientClientBeschreibung);
    WarnOfLongBlankRuns(text);
    TavloImport->ChangeFamNote(FFamID, text);
}

void TfrmEditPersonForm::memClientClientBeschreibungSecretChange()
{
    // The secret memo may not exist, so it is checked before marking.
    if (memClientClientBeschreibungSecret)
        MarkByText(pctClientClientBeschreibungSecret, memClientClientBeschreibungSecret);
}

void TfrmEditPersonForm::memClientClientBeschreibungSecretExit()
{
    // The secret note is written on each exit without comparing it to the old note, but only when
    // secret descriptions are shown and a person is loaded.
    if (FFilling || !ViewSecretDescription || !memClientClientBeschreibungSecret || FPersID < 1)
        return;
    ReportSecretNotWritten(WritePersonSecretNote(TavloImport->GetDataSpace(), FPersID,
                                                 MemoTextCrLf(memClientClientBeschreibungSecret)));
}

void TfrmEditPersonForm::memClientBottomClientClientClientBeschreibungSecretChange()
{
    // The family secret memo may not exist, so it is checked before marking.
    if (memClientBottomClientClientClientBeschreibungSecret)
        MarkByText(tshClientBottomClientClientClientBeschreibungSecret,
                   memClientBottomClientClientClientBeschreibungSecret);
}

void TfrmEditPersonForm::memClientBottomClientClientClientBeschreibungSecretExit()
{
    // Like the person's secret note, this one is written only for an existing family, with ID 1 or
    // higher.
    if (FFilling || !ViewSecretDescription || !memClientBottomClientClientClientBeschreibungSecret || FFamID < 1)
        return;
    ReportSecretNotWritten(WriteFamilySecretNote(TavloImport->GetDataSpace(), FFamID,
                                                 MemoTextCrLf(memClientBottomClientClientClientBeschreibungSecret)));
}

} // namespace tavlo
