/*
 * Builds the export filter dialog in code and, while the dialog exists, makes its controls the
 * person filter. The constructor lays out four framed panels, connects the switches to
 * rbtFilterClick and registers the dialog with SetExportFilterForm. Settings copies the control
 * states into a TExportFilterSettings. MeetsCriteria hands that to MeetsExportFilterCriteria,
 * together with a reader of relatives' dates that runs only when needed. Before each showing,
 * RunExportFilterDialog renews translation, font, enabling and the three comparison lists, and it
 * shows the dialog again while OK is pressed with nothing to filter. PresetExportFilter and
 * ResetExportFilter move the on/off choice between the dialog and ExportFilterWasOn around an
 * export.
 */
#include "views/lists/export_filter_form.h"

#include "core/ui/date_edit.h"
#include "core/ui/window_bar.h"
#include "services/my_message_dlg_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/nls_support.h"
#include "services/reply_rules.h"
#include "services/var_const_type.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavlo {

// A QPointer, so it reads null once the dialog is destroyed instead of dangling.
QPointer<TfrmGetExportFilterForm> frmGetExportFilterForm;

namespace {

// The dates of the person's parents, partners and children as stored (read
// past the filter, which is what asks).
std::vector<std::string> RelativesDates(int32_t persId)
{
    std::vector<std::string> dates;
    // An ID below 1 cannot be a person, so no lookups are made for it.
    if (TavloImport == nullptr || persId < 1)
        return dates;
    std::vector<int32_t> relatives;
    // Appends each ID from position from onward, keeping only positive IDs other than the person's
    // own, since the person appears among its own family's members.
    auto add = [&](const TStringObjectList& ids, int32_t from) {
        for (int32_t k = from; k < ids.Count(); ++k)
            if (const int32_t id = ReplyToInt(ids.Strings(k)); id > 0 && id != persId)
                relatives.push_back(id);
    };
    TStringObjectList parents, partners, families;
    TavloImport->GetParentIdsByPersId(persId, parents, false);
    add(parents, 0);
    TavloImport->GetPartIdsByPersId(persId, partners);
    add(partners, 0);
    TavloImport->GetFamIdsByPersId(persId, families, false, false, false);
    // Each family of the person is opened to collect its children.
    for (int32_t k = 0; k < families.Count(); ++k) {
        TStringObjectList members;
        TavloImport->GetPersIdsByFamId(ReplyToInt(families.Strings(k)), members, false);
        add(members, 2); // husband and wife first, then the children
    }
    // Relatives whose record cannot be read are skipped; per relative only non-empty dates are
    // kept, in the order birth, baptism, death, burial.
    for (const int32_t id : relatives) {
        TPersRec rec;
        if (!TavloImport->ReadPersByID(id, rec))
            continue;
        for (const std::string* date : {&rec.BirthDate, &rec.BaptismDate, &rec.DeathDate, &rec.BurialDate})
            if (!date->empty())
                dates.push_back(*date);
    }
    return dates;
}

TExportFilterDialogHook& DialogHook()
{
    // A function-local static, created on first use; while it is empty the dialog is shown
    // modally.
    static TExportFilterDialogHook hook;
    return hook;
}

template <class T>
T* Named(T* widget, const char* name)
{
    // Returning the widget lets creation, naming and assignment happen in one expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A list with no current item (index -1) also counts as similar.
TExportFilterMatch MatchOf(const QComboBox* list)
{
    // The first item is "Ähnlich"; any other choice compares exactly.
    return list->currentIndex() <= 0 ? efmSimilar : efmExact;
}

} // namespace

// Built top to bottom: the on/off switch, the criteria grid, the combination choices and then the
// OK/Abbruch row. The filter switch and "all must prove" start checked.
TfrmGetExportFilterForm::TfrmGetExportFilterForm(QWidget* parent) : TModalDialog(parent)
{
    setObjectName(QStringLiteral("frmGetExportFilterForm"));
    setWindowTitle(QStringLiteral("Exportfilter bestimmen..."));

    auto* outer = new QVBoxLayout(this);

    pnlTop = Named(new QFrame(this), "pnlTop");
    pnlTop->setFrameShape(QFrame::StyledPanel);
    auto* top = new QVBoxLayout(pnlTop);
    rbtNoFilter = Named(new QRadioButton(QStringLiteral("Kein Filter - Alle Personen werden übernommen"), pnlTop),
                        "rbtNoFilter");
    rbtFilter = Named(
        new QRadioButton(QStringLiteral("Filter eingeschaltet - Nur die passenen Personen werden übernommen"), pnlTop),
        "rbtFilter");
    rbtFilter->setChecked(true);
    top->addWidget(rbtNoFilter);
    top->addWidget(rbtFilter);
    outer->addWidget(pnlTop);

    pnlClient = Named(new QFrame(this), "pnlClient");
    pnlClient->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(pnlClient);
    // Column 0 is an empty indent of at least 24 pixels under each criterion checkbox, which spans
    // all four columns; column 2, holding the edits, takes the spare width.
    grid->setColumnMinimumWidth(0, 24);
    grid->setColumnStretch(2, 1);
    int row = 0;
    // The comparison lists are created empty; RunExportFilterDialog fills them before each
    // showing.
    auto comparison = [this](const char* name) {
        auto* list = Named(new QComboBox(pnlClient), name);
        list->setEditable(false);
        return list;
    };
    cbxOnlyDeadOnes = Named(new QCheckBox(QStringLiteral("Nur tote Personen exportieren"), pnlClient), "cbxOnlyDeadOnes");
    grid->addWidget(cbxOnlyDeadOnes, row++, 0, 1, 4);

    cbxTimeSpan = Named(new QCheckBox(QStringLiteral("Personen, die in einer bestimmte Zeitspanne lebten"), pnlClient),
                        "cbxTimeSpan");
    grid->addWidget(cbxTimeSpan, row++, 0, 1, 4);
    lblTimeSpanFrom = Named(new QLabel(QStringLiteral("Von :"), pnlClient), "lblTimeSpanFrom");
    edtTimeSpanFrom = Named(new QLineEdit(pnlClient), "edtTimeSpanFrom");
    grid->addWidget(lblTimeSpanFrom, row, 1);
    grid->addWidget(edtTimeSpanFrom, row++, 2);
    lblTimeSpanTo = Named(new QLabel(QStringLiteral("Bis :"), pnlClient), "lblTimeSpanTo");
    edtTimeSpanTo = Named(new QLineEdit(pnlClient), "edtTimeSpanTo");
    grid->addWidget(lblTimeSpanTo, row, 1);
    grid->addWidget(edtTimeSpanTo, row++, 2);

    chbLivingPlace = Named(
        new QCheckBox(QStringLiteral("Personen, die in einem best. Ort lebten (Geburt, Taufe, Tod,...)"), pnlClient),
        "chbLivingPlace");
    grid->addWidget(chbLivingPlace, row++, 0, 1, 4);
    lblLivingPlace = Named(new QLabel(QStringLiteral("Ort :"), pnlClient), "lblLivingPlace");
    edtLivingPlace = Named(new QLineEdit(pnlClient), "edtLivingPlace");
    cbxLivingPlace = comparison("cbxLivingPlace");
    grid->addWidget(lblLivingPlace, row, 1);
    grid->addWidget(edtLivingPlace, row, 2);
    grid->addWidget(cbxLivingPlace, row++, 3);

    cbxPersonsName =
        Named(new QCheckBox(QStringLiteral("Personen, die einen best. Namen haben"), pnlClient), "cbxPersonsName");
    grid->addWidget(cbxPersonsName, row++, 0, 1, 4);
    lblVorName = Named(new QLabel(QStringLiteral("Vorname :"), pnlClient), "lblVorName");
    edtVorName = Named(new QLineEdit(pnlClient), "edtVorName");
    // Both name edits take at most 80 characters.
    edtVorName->setMaxLength(80);
    cbxVorName = comparison("cbxVorName");
    grid->addWidget(lblVorName, row, 1);
    grid->addWidget(edtVorName, row, 2);
    grid->addWidget(cbxVorName, row++, 3);
    lblNachName = Named(new QLabel(QStringLiteral("Nachname :"), pnlClient), "lblNachName");
    edtNachName = Named(new QLineEdit(pnlClient), "edtNachName");
    edtNachName->setMaxLength(80);
    cbxNachName = comparison("cbxNachName");
    grid->addWidget(lblNachName, row, 1);
    grid->addWidget(edtNachName, row, 2);
    grid->addWidget(cbxNachName, row++, 3);
    outer->addWidget(pnlClient, 1);

    pnlClientBottom = Named(new QFrame(this), "pnlClientBottom");
    pnlClientBottom->setFrameShape(QFrame::StyledPanel);
    auto* combination = new QVBoxLayout(pnlClientBottom);
    rbtClientBottomOneIsEnough = Named(new QRadioButton(QStringLiteral("Ein erfülltes Kriterium genügt"), pnlClientBottom),
                                       "rbtClientBottomOneIsEnough");
    rbtClientBottomAllMustProve = Named(
        new QRadioButton(QStringLiteral("Alle Kriterien müssen erfüllt sein"), pnlClientBottom), "rbtClientBottomAllMustProve");
    rbtClientBottomAllMustProve->setChecked(true);
    cbxClientBottomInvert = Named(
        new QCheckBox(QStringLiteral("Die Personen exportieren, die den Kriterien NICHT entsprechen"), pnlClientBottom),
        "cbxClientBottomInvert");
    combination->addWidget(rbtClientBottomOneIsEnough);
    combination->addWidget(rbtClientBottomAllMustProve);
    combination->addWidget(cbxClientBottomInvert);
    outer->addWidget(pnlClientBottom);

    pnlBottom = Named(new QFrame(this), "pnlBottom");
    // OK yields result 1 and Abbruch 2.
    btnOK = AddResultButton("btnOK", QStringLiteral("Ok"), 1, true);
    btnCancel = AddResultButton("btnCancel", QStringLiteral("Abbruch"), 2);
    auto* buttons = ButtonRow({btnOK, btnCancel});
    buttons->setContentsMargins(0, 0, 0, 0);
    pnlBottom->setLayout(buttons);
    outer->addWidget(pnlBottom);

    // Both radio buttons are connected because each fires toggled. rbtFilterClick only reads the
    // current state, so the double call per switch changes nothing.
    for (QRadioButton* b : {rbtNoFilter, rbtFilter})
        connect(b, &QRadioButton::toggled, this, [this] { rbtFilterClick(); });
    for (QCheckBox* b : {cbxTimeSpan, chbLivingPlace, cbxPersonsName})
        connect(b, &QCheckBox::toggled, this, [this] { rbtFilterClick(); });
    // Capturing e lets one handler check whichever date edit was left.
    for (QLineEdit* e : {edtTimeSpanFrom, edtTimeSpanTo})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { edtTimeSpanFromExit(e); });
    // Sets the first enabling: filter on with no criterion ticked, so only the criterion
    // checkboxes and the combination choices are enabled.
    rbtFilterClick();
    // From here on this dialog's criteria are the active export filter.
    SetExportFilterForm(this);
}

TfrmGetExportFilterForm::~TfrmGetExportFilterForm()
{
    // Clears the registration only while it still points at this dialog, so a form registered
    // later stays in place.
    if (ExportFilterForm() == this)
        SetExportFilterForm(nullptr);
}

// Reads every control, enabled or not, so unticked criteria still carry their last text;
// MeetsExportFilterCriteria ignores them through the ticked flags.
TExportFilterSettings TfrmGetExportFilterForm::Settings() const
{
    TExportFilterSettings s;
    s.FilterOn = rbtFilter->isChecked();
    s.OnlyDeadOnes = cbxOnlyDeadOnes->isChecked();
    s.TimeSpan = cbxTimeSpan->isChecked();
    s.TimeSpanFrom = edtTimeSpanFrom->text().toStdString();
    s.TimeSpanTo = edtTimeSpanTo->text().toStdString();
    s.LivingPlace = chbLivingPlace->isChecked();
    s.Place = edtLivingPlace->text().toStdString();
    s.PlaceMatch = MatchOf(cbxLivingPlace);
    s.PersonsName = cbxPersonsName->isChecked();
    s.GivenName = edtVorName->text().toStdString();
    s.GivenNameMatch = MatchOf(cbxVorName);
    s.Surname = edtNachName->text().toStdString();
    s.SurnameMatch = MatchOf(cbxNachName);
    s.OneIsEnough = rbtClientBottomOneIsEnough->isChecked();
    s.Invert = cbxClientBottomInvert->isChecked();
    return s;
}

bool TfrmGetExportFilterForm::NoFilterChosen() const
{
    // True exactly when rbtNoFilter holds the choice, since the two radio buttons share one panel.
    return !rbtFilter->isChecked();
}

bool TfrmGetExportFilterForm::MeetsCriteria(int32_t persId, const TPersRec& person) const
{
    // Settings is rebuilt from the controls on every call. The relatives' dates are read only if
    // DeadTest asks for them, that is, when only-dead is ticked and the person has no death or
    // burial data and no readable birth or baptism date.
    return MeetsExportFilterCriteria(Settings(), person, [persId] { return RelativesDates(persId); });
}

void TfrmGetExportFilterForm::rbtFilterClick()
{
    // Each field group is enabled only when the filter is on and its own checkbox is ticked; e.g.
    // with the filter off, the time span edits are disabled even while "Zeitspanne" stays ticked.
    const bool on = rbtFilter->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cbxOnlyDeadOnes, cbxTimeSpan, chbLivingPlace, cbxPersonsName,
                                                      rbtClientBottomOneIsEnough, rbtClientBottomAllMustProve,
                                                      cbxClientBottomInvert})
        w->setEnabled(on);
    const bool span = on && cbxTimeSpan->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblTimeSpanFrom, edtTimeSpanFrom, lblTimeSpanTo, edtTimeSpanTo})
        w->setEnabled(span);
    const bool place = on && chbLivingPlace->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblLivingPlace, edtLivingPlace, cbxLivingPlace})
        w->setEnabled(place);
    const bool name = on && cbxPersonsName->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblVorName, edtVorName, cbxVorName, lblNachName, edtNachName, cbxNachName})
        w->setEnabled(name);
}

void TfrmGetExportFilterForm::edtTimeSpanFromExit(QLineEdit* edit)
{
    CheckDateEdit(edit);
}

void SetExportFilterDialogHook(TExportFilterDialogHook hook)
{
    // Moving in an empty function brings back the modal showing.
    DialogHook() = std::move(hook);
}

int RunExportFilterDialog(TfrmGetExportFilterForm* dialog)
{
    // Loops only to show the dialog again after an incomplete OK; every other path returns.
    for (;;) {
        // With the setting off or no dialog, the export goes on as if OK had been pressed.
        if (!HTMLExportFilterData || dialog == nullptr)
            return mrOk;
        TranslateWindow(dialog);
        dialog->ApplyBasicFontSize();
        // Run again after translation so the enabling matches the checks, e.g. after
        // PresetExportFilter changed the switch.
        dialog->rbtFilterClick();
        const QString similar = NLSText(QStringLiteral("CommonTXT"), QStringLiteral("cbxAehnlich"), QStringLiteral("Ähnlich"));
        const QString exact =
            NLSText(QStringLiteral("CommonTXT"), QStringLiteral("cbxGenauPassend"), QStringLiteral("Genau passend"));
        // Refilling puts each comparison back on "Ähnlich" at every showing, so an earlier "Genau
        // passend" is not kept.
        for (QComboBox* list : {dialog->cbxLivingPlace, dialog->cbxVorName, dialog->cbxNachName}) {
            list->clear();
            list->addItems({similar, exact});
            list->setCurrentIndex(0);
        }
        // A set hook answers in place of ShowModal, and its result goes through the same
        // completeness check.
        const int result = DialogHook() ? DialogHook()(*dialog) : dialog->ShowModal();
        // Only OK is checked: filter on, nothing ticked and OK bring the message and then the
        // dialog again, while Abbruch returns at once.
        if (result == mrOk && dialog->Settings().MissesValues()) {
            ShowInfoMessage(NLSObject.GetText("Errors", "EMissingFilterValues",
                                              "Die Filtereinstellungen sind unvollständig! \r\nBitte bestimmen Sie, "
                                              "was Sie filtern möchten."));
            continue;
        }
        return result;
    }
}

void PresetExportFilter(TfrmGetExportFilterForm* dialog)
{
    if (!dialog)
        return;
    if (ExportFilterWasOn)
        dialog->rbtFilter->setChecked(true);
    else
        dialog->rbtNoFilter->setChecked(true);
}

void ResetExportFilter(TfrmGetExportFilterForm* dialog)
{
    if (!dialog)
        return;
    // The choice is saved before the switch goes back to "Kein Filter", so the next
    // PresetExportFilter can restore it.
    ExportFilterWasOn = dialog->rbtFilter->isChecked();
    dialog->rbtNoFilter->setChecked(true);
}

} // namespace tavlo
