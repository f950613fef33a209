// The main window's reports over the whole data space: the abstract, the
// complete list, the birthday list and its reminder file, the written
// summary on the clipboard.
#include "app/birthday_reminders.h"
#include "app/database_reports.h"
#include "app/main_form.h"

#include "core/core_settings.h"
#include "core/grid_building.h"
#include "core/messages.h"
#include "editors/person/edit_person_form.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "views/lists/view_grid_form.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace tavlo {

// The hooks are empty by default; each one that is set replaces the window-based default for
// progress, result grid, previews or questionnaire text.
TDatabaseReportLinks& DatabaseReportLinks()
{
    static TDatabaseReportLinks links;
    return links;
}

namespace {

// The hook's progress is used when set; otherwise the progress window reports.
TReportProgress ReportProgress()
{
    return DatabaseReportLinks().Progress ? DatabaseReportLinks().Progress() : ProgressWindowReport();
}

// Close is optional, so a progress without it is left as it is.
void CloseProgress(const TReportProgress& progress)
{
    if (progress.Close)
        progress.Close();
}

// Closes the progress window however a command ends.
struct TProgressCloser {
    // Refers to the caller's local progress and must not outlive it.
    const TReportProgress& Progress;
    ~TProgressCloser() { CloseProgress(Progress); }
};

// Every report uses the same caption; with neither a hook nor the grid form, nothing is shown.
void ShowGrid(const TStringGrid& grid, bool sortAllowed)
{
    const std::string caption = GetText("Common", "CViewCompressedDatabase", "Komprimierte Datenbankübersicht...");
    if (DatabaseReportLinks().ShowResultGrid)
        DatabaseReportLinks().ShowResultGrid(grid, caption, sortAllowed);
    else if (frmViewGridForm)
        frmViewGridForm->ShowResultGrid(grid, QString::fromStdString(caption), sortAllowed);
}

void SetPreviews(bool on)
{
    if (DatabaseReportLinks().SetPreviewPictures)
        DatabaseReportLinks().SetPreviewPictures(on);
    else if (frmEditPersonForm)
        frmEditPersonForm->SetPreviewPictures(on);
}

std::string PersonQuestionnaire(int32_t persID, bool compact)
{
    std::string text;
    if (DatabaseReportLinks().QuestionnaireText)
        DatabaseReportLinks().QuestionnaireText(persID, compact, text);
    else if (frmEditPersonForm)
        frmEditPersonForm->GetQuestionnaireText(persID, compact, false, text);
    return text;
}

// Any other name, including the NamePlace item and a null sender, gives NamePlace.
TAbstractKind AbstractKindOf(const QObject* sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == QLatin1String("mnuDatenbankinhaltalsAbrissPlaceName"))
        return TAbstractKind::PlaceName;
    if (name == QLatin1String("mnuDatenbankinhaltalsAbrissOnlyPlace"))
        return TAbstractKind::OnlyPlace;
    if (name == QLatin1String("mnuDatenbankinhaltalsAbrissOnlyName"))
        return TAbstractKind::OnlyName;
    if (name == QLatin1String("mnuDatenbankinhaltalsAbrissPlace"))
        return TAbstractKind::Place;
    if (name == QLatin1String("mnuDatenbankinhaltalsAbrissName"))
        return TAbstractKind::Name;
    return TAbstractKind::NamePlace;
}

// Dereferences TavloImport, so callers check it first.
std::string ReminderFileName()
{
    return BirthdayListFileName(CoreSettings().SysdataDir, TavloImport->GetDataSpace());
}

} // namespace

// All report items are enabled and connected; the six abstract items share one handler, which
// tells them apart by sender.
void TfrmMainForm::ConnectDatabaseReportMenuItems()
{
    const std::pair<const char*, void (TfrmMainForm::*)(QObject*)> items[] = {
        {"mnuListComplete", &TfrmMainForm::mnuListCompleteClick},
        {"mnuDatenbankinhaltalsAbrissPlaceName", &TfrmMainForm::DatenbankinhaltalsAbrissClick},
        {"mnuDatenbankinhaltalsAbrissNamePlace", &TfrmMainForm::DatenbankinhaltalsAbrissClick},
        {"mnuDatenbankinhaltalsAbrissOnlyPlace", &TfrmMainForm::DatenbankinhaltalsAbrissClick},
        {"mnuDatenbankinhaltalsAbrissOnlyName", &TfrmMainForm::DatenbankinhaltalsAbrissClick},
        {"mnuDatenbankinhaltalsAbrissPlace", &TfrmMainForm::DatenbankinhaltalsAbrissClick},
        {"mnuDatenbankinhaltalsAbrissName", &TfrmMainForm::DatenbankinhaltalsAbrissClick},
        {"mnuGeburtstagsliste", &TfrmMainForm::mnuGeburtstagslisteClick},
        {"mnuGeburtstagslisteRemAdd", &TfrmMainForm::mnuGeburtstagslisteRemClick},
        {"mnuGeburtstagslisteRemDel", &TfrmMainForm::mnuGeburtstagslisteRemDelClick},
        {"mnuZusammenfassungDetail", &TfrmMainForm::mnuZusammenfassungClick},
        {"mnuZusammenfassungKurz", &TfrmMainForm::mnuZusammenfassungClick},
    };
    for (const auto& [name, handler] : items)
        if (QAction* item = MenuItem(QString::fromLatin1(name))) {
            item->setEnabled(true);
            connect(item, &QAction::triggered, this, [this, item, handler = handler] { (this->*handler)(item); });
        }
}

// A build that fails or is cancelled returns at once, and the closer shuts the progress.
void TfrmMainForm::DatenbankinhaltalsAbrissClick(QObject* Sender)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    const TAbstractKind kind = AbstractKindOf(Sender);
    const TReportProgress progress = ReportProgress();
    TProgressCloser closer{progress};
    TStringGrid grid;
    if (!BuildDatabaseAbstract(*TavloImport, kind, grid, progress))
        return;
    // The progress closes before the grid appears; the closer calls Close again afterwards, so
    // Close has to bear a second call.
    CloseProgress(progress);
    ShowGrid(grid, AbstractSortAllowed(kind));
}

void TfrmMainForm::mnuListCompleteClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    const TReportProgress progress = ReportProgress();
    TProgressCloser closer{progress};
    TStringGrid grid;
    if (!BuildCompleteList(*TavloImport, grid, progress))
        return;
    CloseProgress(progress);
    ShowGrid(grid, true);
}

void TfrmMainForm::mnuGeburtstagslisteClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    const TReportProgress progress = ReportProgress();
    TProgressCloser closer{progress};
    TStringGrid grid;
    // The shown list passes 1 here, where the reminder file passes 0.
    if (!CollectBirthdayRows(*TavloImport, grid, 1, progress))
        return;
    FinishBirthdayList(grid);
    CloseProgress(progress);
    ShowGrid(grid, false);
}

void TfrmMainForm::mnuGeburtstagslisteRemClick(QObject*)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    const TReportProgress progress = ReportProgress();
    TProgressCloser closer{progress};
    TStringGrid grid;
    if (!CollectBirthdayRows(*TavloImport, grid, 0, progress))
        return;
    // The rows are sorted here, while the shown list goes through FinishBirthdayList instead.
    SortBirthdayRows(grid);
    // The writer replaces the file whole or not at all and reports a
    // failure by its result, so an old list stays as it was.
    const bool written = SaveGridAsTextFile(grid, ReminderFileName()) == 0;
    CloseProgress(progress);
    // The progress is already closed before either message appears.
    if (!written) {
        ShowInfoMessage(
            GetText("Errors", "EWriteBirthDays", "Die Geburtstagsliste konnte nicht geschrieben werden!"));
        return;
    }
    ShowDatabaseInfo();
    ShowInfoMessage(GetText(
        "CommonTXT", "BirthDaysWritten",
        "Die Geburtstagsliste für diesen Datenbestand wurde geschrieben und ab jetzt werden bei jedem Neustart die "
        "anstehenden Geburtstage angezeigt.\r\n\r\nUm die Geburtstage neuer oder geändeter Personen auch zu "
        "berücksichtigen, rufen Sie diesen Menüpunkt bitte erneut auf."));
}

// Unlike the other reports it skips the merge check; a missing file or a failed removal ends
// without any message.
void TfrmMainForm::mnuGeburtstagslisteRemDelClick(QObject*)
{
    if (!TavloImport)
        return;
    const std::string fileName = ReminderFileName();
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec) || !std::filesystem::remove(fileName, ec))
        return;
    ShowDatabaseInfo();
    ShowInfoMessage(GetText("CommonTXT", "BirthDaysDeleted",
                            "Die automatische Anzeige der Geburtstage wurde für diesen Datenbestand deaktiviert!"));
}

void TfrmMainForm::mnuZusammenfassungClick(QObject* Sender)
{
    if (!CheckMergeInProgress() || !TavloImport)
        return;
    // Only the short item gives the compact form; any other sender, or none, gives the detailed
    // one.
    const bool compact = Sender && Sender->objectName() == QLatin1String("mnuZusammenfassungKurz");
    const std::string action =
        compact ? GetText("Information", "IBuildCompressedNamesList", "Baue komprimierte Datenbankübersicht auf...")
                : GetText("Information", "IBuildDetailedNamesList", "Baue ausführliche Datenbankübersicht auf...");
    // Previews stay off while the questionnaires are built for every person.
    SetPreviews(false);
    // Previews on again and the progress window closed on every way out,
    // an exception of the editor included.
    struct TCleanUp {
        // Holds its own copy of the progress, unlike TProgressCloser, which refers to the
        // caller's.
        TReportProgress Progress;
        ~TCleanUp()
        {
            SetPreviews(true);
            CloseProgress(Progress);
        }
    } cleanUp{ReportProgress()};
    std::string summary;
    try {
        if (!BuildWrittenSummary(
                *TavloImport, [compact](int32_t persID) { return PersonQuestionnaire(persID, compact); }, action,
                cleanUp.Progress, summary))
            return;
    } catch (const std::exception& e) {
        // No exception leaves the menu's handler; the clipboard stays as it was.
        ShowInfoMessage(e.what());
        return;
    }
    // The explicit close comes before the clipboard and the message; the clean-up closes a second
    // time on leaving.
    CloseProgress(cleanUp.Progress);
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        // The summary goes to the clipboard with U+FEFF, the byte order mark, in front of it.
        clipboard->setText(QString(QChar(0xFEFF)) + QString::fromStdString(summary));
    }
    // The confirmation shows even when the application has no clipboard.
    ShowInfoMessage(GetText("Common", "DataCopiedToClipboard", "Die Daten wurden in die Zwischenablage kopiert!"));
}

} // namespace tavlo
