// The report assistant's two commands and the small report and window
// commands that only hand over: the place pivots, the switched-off messages,
// the video page and closing all child windows. Reports over the whole data
// space start at once; a report that starts from one person waits until the
// user opens the person's sheet and continues from there.
#include "app/main_form.h"
#include "app/maker_info.h"
#include "app/report_assistant.h"

#include "core/core_settings.h"
#include "core/ini_file.h"
#include "core/ui/child_form.h"
#include "core/ui/child_windows.h"
#include "platform/ui/desktop_actions.h"
#include "services/my_message_dlg_form.h"
#include "services/nls_support.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/person/person_sheet.h"
#include "views/tree/stamm_baum_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <exception>

namespace tavlo {

namespace {

std::string Text(const char* section, const char* key, const char* defaultText)
{
    return NLSObject.GetText(section, key, defaultText);
}

// Presses a window's button or menu entry by its name, as the user's click
// would: its handler gets the button as its sender, so the hidden buttons
// of the pick mode tell their modes apart as usual. A missing or disabled
// one (its command not built) is not pressed.
bool Press(QWidget* window, const char* name)
{
    if (!window || !name)
        return false;
    const QString objectName = QString::fromLatin1(name);
    if (auto* button = window->findChild<QAbstractButton*>(objectName)) {
        if (!button->isEnabled())
            return false;
        button->click();
        return true;
    }
    if (auto* entry = window->findChild<QAction*>(objectName)) {
        if (!entry->isEnabled())
            return false;
        entry->trigger();
        return true;
    }
    return false;
}

bool StillBuilding(const QWidget* window)
{
    if (const auto* tree = qobject_cast<const TfrmStammBaumForm*>(window))
        return tree->IsBuilding();
    if (const auto* list = qobject_cast<const TfrmAhnenListeForm*>(window))
        return list->Building();
    if (const auto* sheet = qobject_cast<const TfrmSingleNameForm*>(window))
        return sheet->Building();
    return false;
}

bool Gone(const QPointer<QWidget>& window)
{
    const auto* child = qobject_cast<const TChildForm*>(window.data());
    return !window || (child && child->Closing());
}

// Puts the two HTML switches back however the export ends.
struct THtmlSwitchesKept {
    bool UseLocal = UseLocalSettingsForHTML;
    bool Filter = HTMLExportFilterData;
    ~THtmlSwitchesKept()
    {
        UseLocalSettingsForHTML = UseLocal;
        HTMLExportFilterData = Filter;
    }
};

} // namespace

void TfrmMainForm::ConnectReportAssistantMenuItems()
{
    const TMainMenuTargets& t = MainMenuTargets();
    const struct {
        const char* name;
        void (TfrmMainForm::*handler)(QObject*);
        bool enabled;
    } items[] = {
        {"mnuAssistanceStart", &TfrmMainForm::mnuAssistanceStartClick, bool(t.ReportAssistance)},
        {"mnuAssistanceContinue", &TfrmMainForm::mnuAssistanceContinueClick, true},
        {"mnuShowBirthPlaceList", &TfrmMainForm::mnuShowBirthPlaceListClick, bool(t.BuildPivotForm)},
        {"mnuShowChristianPlaceList", &TfrmMainForm::mnuShowChristianPlaceListClick, bool(t.BuildPivotForm)},
        {"mnuShowDyingPlaceList", &TfrmMainForm::mnuShowDyingPlaceListClick, bool(t.BuildPivotForm)},
        {"mnuShowBurriedPlaceList", &TfrmMainForm::mnuShowBurriedPlaceListClick, bool(t.BuildPivotForm)},
        {"mnuShowMarrigePlaceList", &TfrmMainForm::mnuShowMarrigePlaceListClick, bool(t.BuildPivotForm)},
        {"mnuShowDivPlaceList", &TfrmMainForm::mnuShowDivPlaceListClick, bool(t.BuildPivotForm)},
        {"mnuResetAgainMessages", &TfrmMainForm::mnuResetAgainMessagesClick, true},
        {"mnuViewVideos", &TfrmMainForm::mnuViewVideosClick, !MakerInfo().VideoAddress.empty()},
        {"mnuDelAllChildWindows", &TfrmMainForm::mnuDelAllChildWindowsClick, true},
    };
    for (const auto& item : items)
        if (QAction* action = MenuItem(QString::fromLatin1(item.name))) {
            action->setEnabled(item.enabled);
            const auto handler = item.handler;
            connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
        }
}

void TfrmMainForm::ShowAssistanceStart(bool start)
{
    if (QAction* item = MenuItem(QStringLiteral("mnuAssistanceStart")))
        item->setVisible(start);
    if (QAction* item = MenuItem(QStringLiteral("mnuAssistanceContinue")))
        item->setVisible(!start);
}

void TfrmMainForm::mnuAssistanceStartClick(QObject* Sender)
{
    if (!CheckMergeInProgress() || !MainMenuTargets().ReportAssistance)
        return;
    const TReportAssistantChoice choice = MainMenuTargets().ReportAssistance();
    ReportCode = choice.Code;
    if (ReportCode == 0)
        return;
    try {
        RunAssistantReport(Sender, choice);
    } catch (const std::exception& e) {
        // A report that fails in an unforeseen way says so; no exception
        // leaves the menu's handler.
        ShowInfoMessage(e.what());
    }
}

void TfrmMainForm::RunAssistantReport(QObject* Sender, const TReportAssistantChoice& choice)
{
    const TMainMenuTargets& t = MainMenuTargets();
    const TReportEntry& entry = ReportEntry(choice.Code);
    switch (entry.Kind) {
    case TReportKind::None:
        return;
    case TReportKind::Abstract:
        DatenbankinhaltalsAbrissClick(MenuItem(QString::fromLatin1(entry.MenuItem)));
        return;
    case TReportKind::CompleteList:
        mnuListCompleteClick(Sender);
        return;
    case TReportKind::BirthdayList:
        mnuGeburtstagslisteClick(Sender);
        return;
    case TReportKind::BirthdayListAndReminder:
        mnuGeburtstagslisteClick(Sender);
        mnuGeburtstagslisteRemClick(Sender);
        return;
    case TReportKind::Reminder:
        mnuGeburtstagslisteRemClick(Sender);
        return;
    case TReportKind::ReminderOff:
        mnuGeburtstagslisteRemDelClick(Sender);
        return;
    case TReportKind::Summary:
        mnuZusammenfassungClick(MenuItem(QString::fromLatin1(entry.MenuItem)));
        return;
    case TReportKind::Chart:
        if (t.StatisticsChart)
            t.StatisticsChart(entry.ChartKind, entry.ChartMode);
        return;
    case TReportKind::Pivot:
        if (t.BuildPivotForm)
            t.BuildPivotForm(true, false, entry.Criteria);
        return;
    case TReportKind::Html: {
        const THtmlSwitchesKept kept;
        UseLocalSettingsForHTML = entry.UseLocalSettings;
        HTMLExportFilterData = entry.FilterData;
        mnuSaveAsHTMLClick(Sender);
        return;
    }
    case TReportKind::FamilyBook:
        if (t.CreateFamBookForm)
            t.CreateFamBookForm(false, true, entry.Style);
        return;
    case TReportKind::PersonReport:
        break;
    }
    // A report that starts from a person: remembered until the user has
    // opened the sheet and continues.
    ShowAssistanceStart(false);
    PendingReportCode = static_cast<uint8_t>(choice.Code);
    switch (choice.Code) {
    case 47:
        // For this program run only: the options dialog stores them.
        ViewAhnenListeShowRoman = choice.ShowRoman;
        ViewAhnenListeShowChildGen = choice.ShowChildGen;
        AskForKekNum = choice.AskForKekNum;
        AskForMaxGen = choice.AskForMaxGen;
        AskForMinGen = choice.AskForMinGen;
        break;
    case 49:
        PendingReportOption = choice.AncestorTreeOption;
        break;
    case 50:
    case 51:
        PendingReportOption = choice.DescendantTreeOption;
        break;
    case 52:
        PendingReportOption = choice.FamilyViewOption;
        break;
    case 48:
        break;
    default:
        PendingReportOption = -1;
        break;
    }
    ShowInfoMessage(PersonReportMessage(choice.Code));
}

void TfrmMainForm::mnuAssistanceContinueClick(QObject*)
{
    if (!CheckMergeInProgress() || assistanceRunning_)
        return;
    QWidget* sheet = ActiveListForm;
    if (!sheet || ChildWindowClassName(sheet) != QLatin1String(ChildWindowClass::SingleNameForm)) {
        ShowInfoMessage(Text("Errors", "ENoSingleNameFormSelected", "Keine Stammtafel ausgewählt!"));
        return;
    }
    QPointer<TfrmMainForm> self(this);
    assistanceRunning_ = true;
    try {
        RunPendingReport(sheet);
    } catch (const std::exception& e) {
        if (self)
            ShowInfoMessage(e.what());
    }
    if (!self)
        return;
    assistanceRunning_ = false;
    ShowAssistanceStart(true);
}

void TfrmMainForm::RunPendingReport(QWidget* sheetWindow)
{
    const QPointer<QWidget> sheet(sheetWindow);
    QPointer<QWidget> window(sheetWindow);
    for (const TContinueStep& step : ContinueSteps(PendingReportCode, PendingReportOption)) {
        if (!window)
            return;
        switch (step.Kind) {
        case TContinueStep::Press:
            // A command that could not run opens no window to wait for.
            if (!Press(window, step.Name))
                return;
            break;
        case TContinueStep::Wait:
            window = WaitForReportWindow(step.Name, sheet);
            if (!window)
                return;
            break;
        case TContinueStep::QuietStemList:
            // The assistant goes on by itself: the stem list's explanation,
            // which tells the user to remove the unmarked persons, would
            // only stand in the way.
            if (auto* tree = qobject_cast<TfrmStammBaumForm*>(window.data()))
                tree->SetInteractive(false);
            break;
        }
    }
}

QWidget* TfrmMainForm::WaitForReportWindow(const char* windowClass, const QPointer<QWidget>& sheet)
{
    const auto arrived = [windowClass]() -> QWidget* {
        QWidget* active = ActiveListForm;
        if (active && ChildWindowClassName(active) == QLatin1String(windowClass) && !StillBuilding(active))
            return active;
        return nullptr;
    };
    QCoreApplication::processEvents();
    if (QWidget* window = arrived())
        return window;
    // The sheet's command may open nothing (a person without ancestors):
    // the progress window offers Cancel as the way out.
    QPointer<TfrmStammbaumProgressForm> progress(frmStammbaumProgressForm);
    if (progress)
        progress->ProgressStart(Text("Information", "IWaitForReportWindow", "Warte auf das Fenster des Reports..."),
                                0, true);
    const QPointer<TfrmMainForm> self(this);
    QWidget* window = nullptr;
    while (true) {
        if (!self || QCoreApplication::closingDown() || Gone(sheet) || (progress && !progress->ProgressMayGoOn()))
            break;
        if ((window = arrived()))
            break;
        QEventLoop pause;
        QTimer::singleShot(25, &pause, &QEventLoop::quit);
        pause.exec();
    }
    if (progress)
        progress->close();
    return window;
}

void TfrmMainForm::ShowPlacePivot(int32_t index)
{
    // The pivot view only reads: it may run beside a merge.
    if (MainMenuTargets().BuildPivotForm)
        MainMenuTargets().BuildPivotForm(true, false, PlacePivotCriteria(index));
}

void TfrmMainForm::mnuShowBirthPlaceListClick(QObject*)
{
    ShowPlacePivot(0);
}

void TfrmMainForm::mnuShowChristianPlaceListClick(QObject*)
{
    ShowPlacePivot(1);
}

void TfrmMainForm::mnuShowDyingPlaceListClick(QObject*)
{
    ShowPlacePivot(2);
}

void TfrmMainForm::mnuShowBurriedPlaceListClick(QObject*)
{
    ShowPlacePivot(3);
}

void TfrmMainForm::mnuShowMarrigePlaceListClick(QObject*)
{
    ShowPlacePivot(4);
}

void TfrmMainForm::mnuShowDivPlaceListClick(QObject*)
{
    ShowPlacePivot(5);
}

void TfrmMainForm::mnuResetAgainMessagesClick(QObject*)
{
    // Said also when the file could not be written: the user cannot act on
    // it, and a message switched off stays off as before.
    TIniFile(CoreSettings().SysdataDir + "DEFAULTS.INI").EraseSection("MessageAgain");
    ShowInfoMessage(
        Text("Information", "IAgainMessagesReset", "Es werden nun alle Botschaften bei Bedarf erneut angezeigt."));
}

void TfrmMainForm::mnuViewVideosClick(QObject*)
{
    if (!MakerInfo().VideoAddress.empty())
        platform::OpenAddress(QUrl(QString::fromStdString(MakerInfo().VideoAddress)));
}

void TfrmMainForm::mnuDelAllChildWindowsClick(QObject*)
{
    CloseChildWindows();
}

void TfrmMainForm::ToolBarResize(QObject*)
{
}

} // namespace tavlo
