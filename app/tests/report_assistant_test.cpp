// The report assistant's start and continue commands and the small report
// and window commands of the main window, driven through its menu items.
// The reports and windows they hand over to are recording stand-ins: the
// main window's report handlers are overridden, the targets replaced, and
// the windows of the continue command are child windows that answer to the
// exact class names and carry recording buttons of the real names.
#include "app/main_form.h"
#include "app/maker_info.h"
#include "app/report_assistant.h"
#include "app/database_reports.h"
#include "app/dialog_windows.h"
#include "app/tests/app_test_support.h"
#include "app/tree_window_entries.h"
#include "app/ancestor_list_entries.h"
#include "app/window_layout.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/bit_btn.h"
#include "core/ui/child_form.h"
#include "core/ui/child_windows.h"
#include "core/tree_nodes.h"
#include "platform/ui/desktop_actions.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "reports/books/create_fam_book_form.h"
#include "reports/books/report_assistance_form.h"
#include "services/get_utf8_form.h"
#include "core/ui/radio_group.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/lists/export_filter_form.h"
#include "views/person/person_sheet.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/stamm_baum_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavlo::testing {
namespace {

using Log = std::vector<std::string>;

// Returns the sender's object name so a log line records which menu item called a handler; a null
// sender logs "-" and stays distinguishable from any named item.
std::string NameOf(const QObject* sender)
{
    return sender ? sender->objectName().toStdString() : std::string("-");
}

// The main window with its report handlers recording instead of running.
class TRecordingMainForm : public TfrmMainForm {
public:
    // Keeps a reference to the fixture's log. The fixture declares the log before the form and
    // resets the form first in TearDown, so the log outlives every handler call.
    explicit TRecordingMainForm(Log& log) : log_(log) {}
    // The sender's name tells the six abstract variants apart. For example, code 1 must log
    // "Abstract mnuDatenbankinhaltalsAbrissPlaceName".
    void DatenbankinhaltalsAbrissClick(QObject* Sender) override { log_.push_back("Abstract " + NameOf(Sender)); }
    void mnuListCompleteClick(QObject*) override { log_.push_back("CompleteList"); }
    void mnuGeburtstagslisteClick(QObject*) override { log_.push_back("Birthdays"); }
    void mnuGeburtstagslisteRemClick(QObject*) override { log_.push_back("Reminder"); }
    void mnuGeburtstagslisteRemDelClick(QObject*) override { log_.push_back("ReminderOff"); }
    void mnuZusammenfassungClick(QObject* Sender) override { log_.push_back("Summary " + NameOf(Sender)); }
    void mnuSaveAsHTMLClick(QObject*) override
    {
        // Writes the two HTML switches as they stand inside the call, local settings first and
        // filter second. So "Html 10" means UseLocalSettingsForHTML was true and
        // HTMLExportFilterData false while the export ran.
        log_.push_back(std::string("Html ") + (UseLocalSettingsForHTML ? "1" : "0") +
                       (HTMLExportFilterData ? "1" : "0"));
        // Runs after the switches are logged, so a test can act while they are set, by opening the
        // filter dialog or throwing.
        if (DuringExport)
            DuringExport();
    }
    // Empty unless a test sets it; only the HTML test gives it a body.
    std::function<void()> DuringExport;

private:
    Log& log_;
};

// A child window that answers to an exact class name, with recording
// buttons and menu entries of the real windows' names.
class TStandInWindow : public TChildForm {
public:
    // ExactClassName returns the given name, so class-name checks in the main window treat this
    // window as that class.
    TStandInWindow(QString className, Log& log) : className_(std::move(className)), log_(log) {}
    QString ExactClassName() const override { return className_; }
    // A button that logs "class.name(tag)" and then does what follows.
    TBitBtn* Button(const char* name, intptr_t tag = 0, std::function<void()> then = {})
    {
        // The button is parented to the window, so it dies with the window, and findChild finds it
        // by its object name.
        auto* button = new TBitBtn(this);
        button->setObjectName(QString::fromLatin1(name));
        // The tag is part of the logged text, so the stem-list buttons with tags 1 and -1 show
        // which line was chosen.
        button->Tag = tag;
        // The lambda captures this; that is sound only because the button is a child of this
        // window and cannot outlive it.
        button->OnClick = [this, then](TBitBtn* sender) {
            log_.push_back(className_.toStdString() + "." + sender->objectName().toStdString() + "(" +
                           std::to_string(sender->Tag) + ")");
            // The follow-up runs after the log line, so a press that opens another window is
            // logged before anything pressed in that window. The log order is therefore the press
            // order.
            if (then)
                then();
        };
        return button;
    }
    void Entry(const char* name)
    {
        // A named QAction child, so findChild<QAction*> locates it. Triggering it logs
        // "class.name" with no tag.
        auto* entry = new QAction(this);
        entry->setObjectName(QString::fromLatin1(name));
        connect(entry, &QAction::triggered, this,
                [this, entry] { log_.push_back(className_.toStdString() + "." + entry->objectName().toStdString()); });
    }

private:
    QString className_;
    Log& log_;
};

class ReportAssistant : public ::testing::Test {
protected:
    // Saves every global the commands change, then replaces the dialogs and reports with
    // recorders. TearDown restores the same globals.
    void SetUp() override
    {
        EnsureApp();
        // A copy of all targets; TearDown assigns it back, since each test here replaces several
        // of them.
        savedTargets = MainMenuTargets();
        savedSysdata = CoreSettings().SysdataDir;
        // Points the settings folder at a temporary folder, so any DEFAULTS.INI written by a
        // command lands there.
        CoreSettings().SysdataDir = sysdata.Path();
        // The order of this vector must match the indices 0 to 6 used in TearDown; a new flag has
        // to be added in both places.
        saved = {ViewAhnenListeShowRoman, ViewAhnenListeShowChildGen, AskForKekNum, AskForMaxGen, AskForMinGen,
                 UseLocalSettingsForHTML, HTMLExportFilterData};
        savedPendingCode = PendingReportCode;
        // Zero means no report is waiting, so each test begins with no pending person report.
        PendingReportCode = 0;
        // Replaces the assistant dialog. The replacement counts its runs and returns choice, which
        // tests fill in before clicking start.
        MainMenuTargets().ReportAssistance = [this] {
            ++assistantRuns;
            return choice;
        };
        // Logs kind, then mode. Code 15, for example, must log "Chart 2 0".
        MainMenuTargets().StatisticsChart = [this](int32_t kind, int32_t mode) {
            log.push_back("Chart " + std::to_string(kind) + " " + std::to_string(mode));
        };
        MainMenuTargets().BuildPivotForm = [this](bool autoStart, bool freeChoice,
                                                  const std::optional<TPivotCriteria>& c) {
            // Two flags, autoStart then freeChoice, then the six criteria in the order R1, R2, R3,
            // C1, C2, C3. "Pivot 10 4 1 2 13 0 0" is autoStart on, freeChoice off, R1=4, R2=1,
            // R3=2, C1=13 and the columns C2, C3 at 0. Without criteria only the flags are logged.
            std::string line = std::string("Pivot ") + (autoStart ? "1" : "0") + (freeChoice ? "1" : "0");
            if (c)
                for (int32_t v : {c->R1, c->R2, c->R3, c->C1, c->C2, c->C3})
                    line += " " + std::to_string(v);
            log.push_back(line);
        };
        MainMenuTargets().CreateFamBookForm = [this](bool saveWithoutAsking, bool autoStart, int style) {
            // "FamBook 01 44" reads: saveWithoutAsking off, autoStart on, style 44.
            log.push_back(std::string("FamBook ") + (saveWithoutAsking ? "1" : "0") + (autoStart ? "1" : "0") + " " +
                          std::to_string(style));
        };
        // Records each message text and answers 1 to every box, so no modal box blocks a test.
        // Tests compare the collected texts.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            return 1;
        });
        // Created last, after the targets and hook are in place, because its commands read them
        // when triggered.
        form = std::make_unique<TRecordingMainForm>(log);
    }
    void TearDown() override
    {
        // The form goes first, then the hooks, the progress window and all child windows. The
        // events are settled before the globals are restored.
        form.reset();
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
        SetExportFilterDialogHook(nullptr);
        platform::SetOpenAddressHook(nullptr);
        // Deleting a null pointer does nothing, so tests that never made a progress window pass
        // through here as well.
        delete frmStammbaumProgressForm;
        frmStammbaumProgressForm = nullptr;
        ApplicationWindows().DestroyAll();
        // Lets the queued work of the destroyed windows run before the active list form is cleared
        // and the globals are restored.
        SettleEvents();
        SetActiveListForm(nullptr);
        MainMenuTargets() = savedTargets;
        CoreSettings().SysdataDir = savedSysdata;
        ViewAhnenListeShowRoman = saved[0];
        ViewAhnenListeShowChildGen = saved[1];
        AskForKekNum = saved[2];
        AskForMaxGen = saved[3];
        AskForMinGen = saved[4];
        UseLocalSettingsForHTML = saved[5];
        HTMLExportFilterData = saved[6];
        PendingReportCode = savedPendingCode;
    }
    QAction* Item(const char* name)
    {
        QAction* action = form->MenuItem(QString::fromLatin1(name));
        // EXPECT rather than ASSERT because the function returns a value. A missing item records a
        // failure and returns null, which callers check.
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    void Click(const char* name)
    {
        QAction* action = Item(name);
        ASSERT_NE(action, nullptr);
        // The item must be enabled. A disabled item would be triggered silently and the test would
        // pass for the wrong reason.
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    void Start(int code)
    {
        // Only the code is set here; the option and checkbox fields of choice keep whatever the
        // test put there before.
        choice.Code = code;
        Click("mnuAssistanceStart");
    }
    // Start and continue visibility show whether a person report is waiting; the tests expect
    // exactly one of them shown.
    bool StartShown() { return Item("mnuAssistanceStart")->isVisible(); }
    bool ContinueShown() { return Item("mnuAssistanceContinue")->isVisible(); }
    TStandInWindow* Window(const char* className)
    {
        TStandInWindow* window = nullptr;
        // The window gets the given class name and the fixture's log. It is removed by
        // CloseChildWindows or by ApplicationWindows().DestroyAll() in TearDown.
        CreateForm<TStandInWindow>(window, QString::fromLatin1(className), log);
        return window;
    }
    // A person sheet whose buttons open stand-ins of the windows the real
    // ones open, each made the active list window as the real ones do.
    TStandInWindow* SheetWorld()
    {
        TStandInWindow* sheet = Window(ChildWindowClass::SingleNameForm);
        // Builds a tree window holding every button a continue step may press there, plus the
        // delete-unselected entry. It then makes that window the active list form, which is where
        // the continue command looks for the newly opened window.
        const auto tree = [this](const char* className) {
            TStandInWindow* t = Window(className);
            for (const char* name : {"btnNiceView", "btnPrintLabel", "btnBuildDescendantList", "btnNiceViewList",
                                     "btnNiceViewListInvisible", "btnNiceViewListInvisibleLabel"})
                t->Button(name);
            // Tags 1 and -1 make the male and female stem-list presses distinguishable in the log,
            // as "(1)" and "(-1)".
            t->Button("btnDoStammListeMale", 1);
            t->Button("btnDoStammListeFeMale", -1);
            t->Entry("mnuDeleteAllUnSelected");
            SetActiveListForm(t);
        };
        // The sheet's ancestor-list button opens a list window whose tree button opens the
        // ancestor tree. So code 49 passes sheet, list and tree in that order.
        sheet->Button("btnAhnenListe", 0, [this, tree] {
            TStandInWindow* list = Window(ChildWindowClass::AhnenListeForm);
            list->Button("btnPrintFamBook");
            list->Button("btnTreeView", 0, [tree] { tree(ChildWindowClass::VorfahrenbaumForm); });
            SetActiveListForm(list);
        });
        // The sheet's tree button opens the descendant tree, and its family button opens the clan
        // tree.
        sheet->Button("btnTreeView", 0, [tree] { tree(ChildWindowClass::NachkommenBaumForm); });
        sheet->Button("btnFamilyView", 0, [tree] { tree(ChildWindowClass::SippenBaumForm); });
        for (const char* name : {"btnFastView", "btnNiceView", "btnNiceViewEX", "btnRelationView"})
            sheet->Button(name);
        // The sheet is made active last, so the continue command starts from it and not from a
        // window opened earlier.
        SetActiveListForm(sheet);
        return sheet;
    }
    // The continue command's waits show progress in this window; TearDown deletes it.
    void MakeProgressWindow() { frmStammbaumProgressForm = new TfrmStammbaumProgressForm; }

    TempFolder sysdata;
    std::string savedSysdata;
    TMainMenuTargets savedTargets;
    std::vector<bool> saved;
    // PendingReportCode before the test, put back in TearDown.
    uint8_t savedPendingCode = 0;
    // The answer of the recorded assistant. Its fields persist across Start calls within one test.
    TReportAssistantChoice choice;
    // Counts every opening of the assistant, including openings that choose no report.
    int assistantRuns = 0;
    Log log;
    std::vector<std::string> messages;
    std::unique_ptr<TRecordingMainForm> form;
};

// ---- start: the reports of the whole data space ---------------------------------

struct TDispatchCase {
    int Code;
    // The log lines one start click must produce, in order; an empty list means no report runs.
    Log Calls;
};

// Code 0 runs nothing, and every other code runs one report except 9, which runs birthdays then
// reminder. Codes 14 to 25 are charts: six with mode 0, then six with mode 1, with kinds 0, 2, 4,
// 1, 3, 5. Codes 40 to 43 set the two HTML switches like two bits (40 none, 41 local only, 42
// filter only, 43 both), and 44 to 46 pass the code as the family book style.
const TDispatchCase kDispatch[] = {
    {0, {}},
    {1, {"Abstract mnuDatenbankinhaltalsAbrissPlaceName"}},
    {2, {"Abstract mnuDatenbankinhaltalsAbrissNamePlace"}},
    {3, {"Abstract mnuDatenbankinhaltalsAbrissOnlyPlace"}},
    {4, {"Abstract mnuDatenbankinhaltalsAbrissOnlyName"}},
    {5, {"Abstract mnuDatenbankinhaltalsAbrissPlace"}},
    {6, {"Abstract mnuDatenbankinhaltalsAbrissName"}},
    {7, {"CompleteList"}},
    {8, {"Birthdays"}},
    {9, {"Birthdays", "Reminder"}},
    {10, {"Reminder"}},
    {11, {"ReminderOff"}},
    {12, {"Summary mnuZusammenfassungDetail"}},
    {13, {"Summary mnuZusammenfassungKurz"}},
    {14, {"Chart 0 0"}},
    {15, {"Chart 2 0"}},
    {16, {"Chart 4 0"}},
    {17, {"Chart 1 0"}},
    {18, {"Chart 3 0"}},
    {19, {"Chart 5 0"}},
    {20, {"Chart 0 1"}},
    {21, {"Chart 2 1"}},
    {22, {"Chart 4 1"}},
    {23, {"Chart 1 1"}},
    {24, {"Chart 3 1"}},
    {25, {"Chart 5 1"}},
    {26, {"Pivot 10 8 0 0 13 0 0"}},
    {27, {"Pivot 10 8 0 0 23 0 0"}},
    {28, {"Pivot 10 0 0 0 4 0 0"}},
    {29, {"Pivot 10 0 2 0 4 0 0"}},
    {30, {"Pivot 10 0 0 0 4 3 0"}},
    {31, {"Pivot 10 2 0 0 23 0 0"}},
    {32, {"Pivot 10 0 15 0 1 0 0"}},
    {33, {"Pivot 10 3 0 0 0 2 0"}},
    {34, {"Pivot 10 4 1 2 13 0 0"}},
    {35, {"Pivot 10 10 1 2 13 0 0"}},
    {36, {"Pivot 10 6 1 2 13 0 0"}},
    {37, {"Pivot 10 12 1 2 13 0 0"}},
    {38, {"Pivot 10 22 1 2 13 0 0"}},
    {39, {"Pivot 10 25 1 2 13 0 0"}},
    {40, {"Html 00"}},
    {41, {"Html 10"}},
    {42, {"Html 01"}},
    {43, {"Html 11"}},
    {44, {"FamBook 01 44"}},
    {45, {"FamBook 01 45"}},
    {46, {"FamBook 01 46"}},
};

TEST_F(ReportAssistant, EachCodeCallsExactlyItsReportWithItsArguments)
{
    // Every code in the table goes through the same start click. Each must leave start shown and
    // continue hidden, because none of them waits for a sheet.
    for (const TDispatchCase& c : kDispatch) {
        // Cleared per case, so each case sees only the calls of its own click.
        log.clear();
        Start(c.Code);
        EXPECT_EQ(log, c.Calls) << "code " << c.Code;
        // The started code is kept in ReportCode even for code 0.
        EXPECT_EQ(form->ReportCode, c.Code);
        EXPECT_TRUE(StartShown()) << c.Code;
        EXPECT_FALSE(ContinueShown()) << c.Code;
    }
    // One assistant run per click: 47 cases give 47 runs.
    EXPECT_EQ(assistantRuns, static_cast<int>(std::size(kDispatch)));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(PendingReportCode, 0);
}

TEST_F(ReportAssistant, HtmlSwitchesHoldDuringTheExportOnlyAlsoWhenItRaises)
{
    // The filter form lives on the stack, so the global pointer to it is cleared again at the end
    // of the test.
    TfrmGetExportFilterForm filter;
    frmGetExportFilterForm = &filter;
    int filterAsked = 0;
    // Counts how often the filter dialog is shown; the answer 2 cancels it, which ends the export.
    SetExportFilterDialogHook([&filterAsked](TfrmGetExportFilterForm&) {
        ++filterAsked;
        return 2; // the user cancels the filter, the export ends
    });
    bool raise = false;
    // Opens the filter dialog while the switches are set and, when raise is true, throws out of
    // the export.
    form->DuringExport = [&raise] {
        RunExportFilterDialog(frmGetExportFilterForm);
        if (raise)
            throw std::runtime_error("Platte voll");
    };
    struct TCase {
        int Code;
        const char* During;
        int FilterAsked;
    };
    // Only the two codes that turn the filter switch on, 42 and 43, reach the filter dialog.
    const TCase cases[] = {{40, "Html 00", 0}, {41, "Html 10", 0}, {42, "Html 01", 1}, {43, "Html 11", 1}};
    // Two start values times two outcomes times four codes gives 16 runs.
    for (const bool before : {false, true})
        for (const bool raising : {false, true})
            for (const TCase& c : cases) {
                log.clear();
                messages.clear();
                filterAsked = 0;
                raise = raising;
                // The two switches start at opposite values. A code that left either switch at its
                // own value would then differ from the start value in at least one case.
                UseLocalSettingsForHTML = before;
                HTMLExportFilterData = !before;
                Start(c.Code);
                EXPECT_EQ(log, Log{c.During}) << c.Code;
                EXPECT_EQ(filterAsked, c.FilterAsked) << c.Code;
                // After the export both switches are back at their values from before the start,
                // whether the export returned or threw.
                EXPECT_EQ(UseLocalSettingsForHTML, before) << c.Code;
                EXPECT_EQ(HTMLExportFilterData, !before) << c.Code;
                // A thrown error reaches the user as exactly one message box carrying the
                // exception's text.
                EXPECT_EQ(messages, raising ? Log{"Platte voll"} : Log{}) << c.Code;
            }
    frmGetExportFilterForm = nullptr;
}

// ---- start: the reports that start from a person ------------------------------------------

const std::string kAskFirst =
    "Bitte wählen Sie nun die Stammtafel der Person, von der aus ";
// The expected request is kAskFirst, then the words naming the report, then this rest.
const std::string kAskRest =
    " erstellt werden soll. Wenn Sie noch keine - oder eine falsche - geöffnet haben, dann öffnen Sie die Namens- "
    "oder Ortsliste, danach den Namen oder den Ort und dann aus der Liste die Person. \r\nNach der Auswahl der "
    "Stammtafel klicken Sie bitte im Menü auf \"Listen- und Reportassistent fortführen\"";

struct TPersonCase {
    int Code;
    std::string Words;
    // The value of PendingReportOption expected after the start.
    int32_t Option; // PendingReportOption afterwards
};

TEST_F(ReportAssistant, PersonReportsWaitForTheSheetWithTheirMessageAndOption)
{
    // Distinct values show which option field each code takes: 49 takes the ancestor option (2),
    // 50 and 51 the descendant option (4), 52 the family option (1).
    choice.AncestorTreeOption = 2;
    choice.DescendantTreeOption = 4;
    choice.FamilyViewOption = 1;
    const TPersonCase cases[] = {
        {48, "das Familienbuch", -1},   {49, "der Vorfahrenbaum", 2},  {50, "der Nachkommenbaum", 4},
        {51, "der Nachkommenbaum", 4},  {52, "die Familienansicht", 1}, {53, "die Schnellansicht", -1},
        {54, "die Schmuckansichten", -1}, {55, "die Sanduhransicht", -1}, {56, "die Familienansicht", -1},
    };
    for (const TPersonCase& c : cases) {
        // The option of a report without options comes back to -1; 48
        // keeps what was there.
        form->PendingReportOption = -1;
        messages.clear();
        log.clear();
        Start(c.Code);
        // While a person report waits, start is hidden and continue is shown in its place.
        EXPECT_FALSE(StartShown()) << c.Code;
        EXPECT_TRUE(ContinueShown()) << c.Code;
        EXPECT_EQ(PendingReportCode, c.Code);
        EXPECT_EQ(form->PendingReportOption, c.Option) << c.Code;
        EXPECT_EQ(messages, Log{kAskFirst + c.Words + kAskRest}) << c.Code;
        // A person report runs nothing at start; it only asks for the sheet and records the code.
        EXPECT_TRUE(log.empty());
        // Continued from a sheet that cannot run it: the start comes back.
        SetActiveListForm(Window(ChildWindowClass::SingleNameForm));
        // A sheet window with no buttons cannot carry out any step, and the command gives the
        // start item back.
        Click("mnuAssistanceContinue");
        // ASSERT, because the next case relies on the start item being available again.
        ASSERT_TRUE(StartShown());
    }
}

TEST_F(ReportAssistant, KekuleListTakesTheFiveBoxesForThisRunWithoutTouchingTheSettingsFile)
{
    // DEFAULTS.INI inside the temporary settings folder from SetUp.
    const std::string ini = CoreSettings().SysdataDir + "DEFAULTS.INI";
    WriteTextFile(ini, "[Common]\r\nViewAhnenListeShowRoman=0\r\nAskForKekNum=0\r\n");
    // The file's exact text, compared again at the end to show that the run wrote nothing to it.
    const std::string before = ReadTextFile(ini);
    // Each global starts opposite to its choice field, so every copied value is visible
    // afterwards.
    ViewAhnenListeShowRoman = false;
    ViewAhnenListeShowChildGen = true;
    AskForKekNum = false;
    AskForMaxGen = true;
    AskForMinGen = false;
    choice.ShowRoman = true;
    choice.ShowChildGen = false;
    choice.AskForKekNum = true;
    choice.AskForMaxGen = false;
    choice.AskForMinGen = true;
    // Code 47 copies the five assistant boxes into the globals for this run only.
    Start(47);
    EXPECT_TRUE(ViewAhnenListeShowRoman);
    EXPECT_FALSE(ViewAhnenListeShowChildGen);
    EXPECT_TRUE(AskForKekNum);
    EXPECT_FALSE(AskForMaxGen);
    EXPECT_TRUE(AskForMinGen);
    EXPECT_EQ(ReadTextFile(ini), before);
    EXPECT_EQ(PendingReportCode, 47);
    ASSERT_EQ(messages.size(), 1u);
    // For 47 the usual request is followed by a paragraph saying the settings are temporary.
    EXPECT_EQ(messages[0],
              kAskFirst + "die Liste" + kAskRest +
                  "\r\n\r\nDie Vorgaben, die Sie im Reportassistenten bestimmt haben, sind nur temporär. Um diese "
                  "dauerhaft beizubehalten, wählen Sie bitte unter dem Menüpunkt \"Extras\" den Punkt \"Optionen / "
                  "Details der Darstellung\" und bestätigen Ihre Auswahl.");
}

// ---- continue ---------------------------------------------------------------------------------

struct TContinueCase {
    int Code;
    int32_t Option;
    // The expected log of one continue click, as class.button(tag) or class.entry.
    Log Presses;
};

// Every list starts with a sheet button, and code 49 always goes on through the list's tree
// button. Option 0 stops once the window is open; higher options choose a final press. For 50,
// options 4 and 5 press a stem-list button and then the delete-unselected entry. Code 51 always
// presses one list button, with option 0 choosing the invisible list.
const TContinueCase kContinue[] = {
    {47, -1, {"TfrmSingleNameForm.btnAhnenListe(0)"}},
    {48, -1, {"TfrmSingleNameForm.btnAhnenListe(0)", "TfrmAhnenListeForm.btnPrintFamBook(0)"}},
    {49, 0, {"TfrmSingleNameForm.btnAhnenListe(0)", "TfrmAhnenListeForm.btnTreeView(0)"}},
    {49, 1,
     {"TfrmSingleNameForm.btnAhnenListe(0)", "TfrmAhnenListeForm.btnTreeView(0)",
      "TfrmVorfahrenbaumForm.btnNiceView(0)"}},
    {49, 2,
     {"TfrmSingleNameForm.btnAhnenListe(0)", "TfrmAhnenListeForm.btnTreeView(0)",
      "TfrmVorfahrenbaumForm.btnPrintLabel(0)"}},
    {50, 0, {"TfrmSingleNameForm.btnTreeView(0)"}},
    {50, 1, {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnBuildDescendantList(0)"}},
    {50, 2, {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnNiceView(0)"}},
    {50, 3, {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnPrintLabel(0)"}},
    {50, 4,
     {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnDoStammListeMale(1)",
      "TfrmNachkommenBaumForm.mnuDeleteAllUnSelected"}},
    {50, 5,
     {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnDoStammListeFeMale(-1)",
      "TfrmNachkommenBaumForm.mnuDeleteAllUnSelected"}},
    {51, 0, {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnNiceViewListInvisible(0)"}},
    {51, 1, {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnNiceViewList(0)"}},
    {51, 2, {"TfrmSingleNameForm.btnTreeView(0)", "TfrmNachkommenBaumForm.btnNiceViewListInvisibleLabel(0)"}},
    {52, 0, {"TfrmSingleNameForm.btnFamilyView(0)"}},
    {52, 1, {"TfrmSingleNameForm.btnFamilyView(0)", "TfrmSippenBaumForm.btnNiceView(0)"}},
    {52, 2, {"TfrmSingleNameForm.btnFamilyView(0)", "TfrmSippenBaumForm.btnPrintLabel(0)"}},
    {53, -1, {"TfrmSingleNameForm.btnFastView(0)"}},
    {54, -1, {"TfrmSingleNameForm.btnNiceView(0)"}},
    {55, -1, {"TfrmSingleNameForm.btnNiceViewEX(0)"}},
    {56, -1, {"TfrmSingleNameForm.btnRelationView(0)"}},
};

TEST_F(ReportAssistant, ContinuePressesTheStepsOfTheWaitingReportFromTheSheet)
{
    for (const TContinueCase& c : kContinue) {
        // All three option fields get the case's option; the code reads only the field that
        // belongs to it.
        choice.AncestorTreeOption = choice.DescendantTreeOption = choice.FamilyViewOption = c.Option;
        Start(c.Code);
        ASSERT_TRUE(ContinueShown()) << c.Code;
        // A fresh set of windows per case, because the previous case's windows are closed at the
        // end of the loop.
        TStandInWindow* sheet = SheetWorld();
        log.clear();
        messages.clear();
        Click("mnuAssistanceContinue");
        EXPECT_EQ(log, c.Presses) << c.Code << " option " << c.Option;
        EXPECT_TRUE(messages.empty()) << c.Code;
        // After a finished run the menu shows start again and continue is hidden.
        EXPECT_TRUE(StartShown()) << c.Code;
        EXPECT_FALSE(ContinueShown()) << c.Code;
        // Kept after the run.
        EXPECT_EQ(PendingReportCode, c.Code);
        // Only codes 49 to 52 have an option, so every other code keeps -1.
        EXPECT_EQ(form->PendingReportOption, c.Code >= 49 && c.Code <= 52 ? c.Option : -1);
        // Closing the child windows must also clear ActiveListForm, which the next line checks.
        form->CloseChildWindows();
        SettleEvents();
        EXPECT_EQ(ActiveListForm, nullptr);
        (void)sheet;
    }
}

TEST_F(ReportAssistant, ContinueWithoutAnActiveSheetSaysSoAndKeepsTheReportWaiting)
{
    Start(49);
    messages.clear();
    // No list window has been made active yet, so the first continue finds nothing.
    Click("mnuAssistanceContinue");
    TStandInWindow* tree = Window(ChildWindowClass::NachkommenBaumForm);
    // A descendant tree is active but is not a sheet, so the second continue is refused too.
    SetActiveListForm(tree);
    Click("mnuAssistanceContinue");
    // A window that only derives from the sheet is not a sheet either.
    SetActiveListForm(Window("TfrmSingleNameImportForm"));
    Click("mnuAssistanceContinue");
    EXPECT_EQ(messages, (Log{"Keine Stammtafel ausgewählt!", "Keine Stammtafel ausgewählt!",
                             "Keine Stammtafel ausgewählt!"}));
    // No window was pressed in any of the three tries.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ContinueShown());
    EXPECT_FALSE(StartShown());
    // The refusals leave the report waiting, and continue stays available.
    EXPECT_EQ(PendingReportCode, 49);
}

TEST_F(ReportAssistant, AWaitForAWindowThatNeverComesEndsWithCancelOrWhenTheSheetCloses)
{
    // The wait reports through this window, and the timer below reads and cancels it.
    MakeProgressWindow();
    for (const bool byCancel : {true, false}) {
        choice.AncestorTreeOption = 1;
        Start(49);
        // The sheet's command opens nothing, as for a person without ancestors.
        TStandInWindow* sheet = Window(ChildWindowClass::SingleNameForm);
        // With no follow-up, the press is logged but opens nothing, so the wait for the ancestor
        // list never succeeds.
        sheet->Button("btnAhnenListe");
        SetActiveListForm(sheet);
        log.clear();
        std::string waitText;
        // Fires during the wait, which therefore has to keep processing events. It reads the wait
        // text, then ends the wait by pressing cancel or by closing the sheet.
        QTimer::singleShot(300, [&, byCancel] {
            waitText = frmStammbaumProgressForm->lblTopActionToDo->text().toStdString();
            if (byCancel)
                frmStammbaumProgressForm->btnCancel->click();
            else
                sheet->close();
        });
        // Returns only after the timer has ended the wait.
        Click("mnuAssistanceContinue");
        EXPECT_EQ(waitText, "Warte auf das Fenster des Reports...");
        EXPECT_EQ(log, Log{"TfrmSingleNameForm.btnAhnenListe(0)"});
        EXPECT_TRUE(StartShown());
        EXPECT_FALSE(ContinueShown());
        // Both ways of ending the wait hide the progress window and bring the start item back.
        EXPECT_FALSE(frmStammbaumProgressForm->isVisible());
        // Removes the sheet before the next round, so that round's sheet is the only one.
        form->CloseChildWindows();
        SettleEvents();
    }
}

TEST_F(ReportAssistant, ContinueWaitsForTheTreeToFinishBuildingAndQuietsItsStemListMessage)
{
    MakeProgressWindow();
    choice.DescendantTreeOption = 0;
    Start(50);
    TStandInWindow* sheet = Window(ChildWindowClass::SingleNameForm);
    // QPointer becomes null if the window is destroyed, so the checks below tell "never created"
    // apart from "created".
    QPointer<TfrmNachkommenBaumForm> tree;
    bool builtWhenPressedOn = false;
    sheet->Button("btnTreeView", 0, [&] {
        CreateForm<TfrmNachkommenBaumForm>(tree);
        // Marks the tree as still building, so the continue command must wait before it may
        // return.
        tree->Model().Building = true;
        SetActiveListForm(tree);
        // Ends the build 200 ms later. The references stay valid because the continue click below
        // does not return until the build has ended.
        QTimer::singleShot(200, [&] {
            builtWhenPressedOn = true;
            tree->Model().Building = false;
        });
    });
    SetActiveListForm(sheet);
    ASSERT_TRUE(tree.isNull());
    Click("mnuAssistanceContinue");
    ASSERT_FALSE(tree.isNull());
    // True only if the command returned after the build ended, not right after the press.
    EXPECT_TRUE(builtWhenPressedOn);
    // The finished tree reports IsInteractive false after the assistant's run.
    EXPECT_FALSE(tree->IsInteractive());
    EXPECT_TRUE(StartShown());
}

// Every name the continue command presses is a button or menu entry of the
// real window it presses it in.
TEST_F(ReportAssistant, TheStepsNameTheRealWindowsButtons)
{
    // The real window classes are created so the step names can be checked against their actual
    // children.
    QPointer<TfrmSingleNameForm> sheet;
    QPointer<TfrmAhnenListeForm> list;
    QPointer<TfrmVorfahrenbaumForm> ancestors;
    QPointer<TfrmNachkommenBaumForm> descendants;
    QPointer<TfrmSippenBaumForm> clan;
    CreateForm<TfrmSingleNameForm>(sheet);
    CreateForm<TfrmAhnenListeForm>(list);
    CreateForm<TfrmVorfahrenbaumForm>(ancestors);
    CreateForm<TfrmNachkommenBaumForm>(descendants);
    CreateForm<TfrmSippenBaumForm>(clan);
    const std::map<std::string, QWidget*> windows = {
        {ChildWindowClass::AhnenListeForm, list},
        {ChildWindowClass::VorfahrenbaumForm, ancestors},
        {ChildWindowClass::NachkommenBaumForm, descendants},
        {ChildWindowClass::SippenBaumForm, clan},
    };
    int pressed = 0;
    // Codes 47 to 56 times options -1 to 5 gives 70 step lists, including combinations no report
    // uses.
    for (int code = 47; code <= 56; ++code)
        for (int option = -1; option <= 5; ++option) {
            // Each step list starts in the sheet; a Wait step switches the current window to the
            // one it names.
            QWidget* window = sheet;
            for (const TContinueStep& step : ContinueSteps(code, option)) {
                if (step.Kind == TContinueStep::Wait) {
                    // A Wait step may only name one of the four windows in the map.
                    ASSERT_TRUE(windows.count(step.Name)) << step.Name;
                    window = windows.at(step.Name);
                    EXPECT_EQ(ChildWindowClassName(window), QString::fromLatin1(step.Name));
                } else if (step.Kind == TContinueStep::Press) {
                    const QString name = QString::fromLatin1(step.Name);
                    // A Press step must name a button or an action that exists in the current
                    // window.
                    EXPECT_TRUE(window->findChild<QAbstractButton*>(name) || window->findChild<QAction*>(name))
                        << code << " " << step.Name << " in " << ChildWindowClassName(window).toStdString();
                    ++pressed;
                }
            }
        }
    // Guards against the loop passing because ContinueSteps returned empty lists.
    EXPECT_GT(pressed, 50);
}

// The program's entry reads the chosen page's "Zusätzlich erstellen" group
// and the Kekulé boxes of the real assistant.
TEST(ReportAssistantEntry, ReadsTheOptionGroupsAndTheKekuleBoxesOfTheAssistant)
{
    TProgramArguments args({});
    const TMainMenuTargets saved = MainMenuTargets();
    // Cleared to default targets, so no recording target left from elsewhere answers the call
    // below.
    MainMenuTargets() = TMainMenuTargets();
    // Set here and again at the end, so this test and later ones begin from the first-call state.
    ReportAssistanceFirstCall = true;
    CreateForm<TfrmMainForm>(frmMainForm);
    // Runs each creator of this dialog group; the assertion below shows the assistance form is
    // among the windows created.
    for (const auto& create : DialogWindowGroups()[13])
        create();
    ASSERT_NE(frmReportAssistanceForm, nullptr);
    // Runs when the assistant opens modally. It selects the descendant tree page, sets the three
    // option groups to 5, 2 and 1, checks two Kekulé boxes, and presses OK.
    WhenModalShown([](QDialog* d) {
        auto* f = static_cast<TfrmReportAssistanceForm*>(d);
        f->pctClientClient->setCurrentWidget(f->tshClientClientOne);
        f->pctClientClientOneClient->setCurrentWidget(f->tshClientClientOneClientDescendentTreeView);
        f->rgrClientClientOneClientDescendentTreeViewClient->Button(5)->click();
        f->rgrClientClientOneClientAncestorListClientTreeViewClient->Button(2)->click();
        f->rgrClientClientOneClientDescendentFamiliyClient->Button(1)->click();
        f->cbxClientClientOneClientAncestorListClienAhnenListeShowRoman->setChecked(true);
        f->cbxClientClientOneClientAncestorListClientKekuleAskForMaxGen->setChecked(true);
        ClickNamed(d, "btnBottomOK");
    });
    const TReportAssistantChoice choice = MainMenuTargets().ReportAssistance();
    // The selected descendant tree page yields code 50.
    EXPECT_EQ(choice.Code, 50);
    EXPECT_EQ(choice.DescendantTreeOption, 5);
    EXPECT_EQ(choice.AncestorTreeOption, 2);
    EXPECT_EQ(choice.FamilyViewOption, 1);
    EXPECT_TRUE(choice.ShowRoman);
    // Boxes left unchecked come back false.
    EXPECT_FALSE(choice.ShowChildGen);
    EXPECT_FALSE(choice.AskForKekNum);
    EXPECT_TRUE(choice.AskForMaxGen);
    EXPECT_FALSE(choice.AskForMinGen);
    // Cancel: no code, whatever is chosen.
    WhenModalShown([](QDialog* d) { ClickNamed(d, "btnBottomCancel"); });
    EXPECT_EQ(MainMenuTargets().ReportAssistance().Code, 0);
    MainMenuTargets() = saved;
    ApplicationWindows().DestroyAll();
    // The group's windows behind plain pointers are gone with the rest.
    frmReportAssistanceForm = nullptr;
    frmCreateFamBookForm = nullptr;
    frmGetUTF8Form = nullptr;
    ReportAssistanceFirstCall = true;
}

// What the user sees of a person report: the "Reporte" menu with the
// continue item in place of the start item, and the message that says what
// to do next.
TEST_F(ReportAssistant, ScreenshotOfTheWaitingMenuAndItsMessage)
{
    // Removes the hook, so a real message dialog is shown and can be captured.
    SetMessageBoxHook(nullptr);
    QImage message;
    WhenModalShown(
        [&message](QDialog* d) {
            message = d->grab().toImage();
            d->accept();
        },
        [](QDialog* d) {
            auto* box = qobject_cast<TfrmMyMessageDLGForm*>(d);
            return box && box->IsSized();
        });
    Start(55);
    ASSERT_FALSE(message.isNull());
    // The image is written into the build directory.
    EXPECT_TRUE(message.save(QStringLiteral(TAVLO_BINARY_DIR "/report_assistant_message.png")));
    auto* reports = form->findChild<QMenu*>(QStringLiteral("mnuMainReports"));
    ASSERT_NE(reports, nullptr);
    reports->popup(QPoint(0, 0));
    // Lets the popped-up menu paint before it is captured.
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports->grab().save(QStringLiteral(TAVLO_BINARY_DIR "/report_assistant_menu.png")));
    reports->hide();
    EXPECT_TRUE(ContinueShown());
}

TEST_F(ReportAssistant, AMergeInProgressStopsBothAssistantCommands)
{
    // Code 53 leaves a report waiting, so continue is shown.
    Start(53);
    messages.clear();
    SetActiveListForm(SheetWorld());
    // An open window with this class name counts as a merge in progress.
    Window("TfrmPersonSelectListForm");
    log.clear();
    // Refused with the merge message, and no sheet button is pressed.
    Click("mnuAssistanceContinue");
    // The assistant is not even shown while the merge runs.
    QAction* start = Item("mnuAssistanceStart");
    // The start item is forced visible so its handler can be reached; the handler refuses too.
    start->setVisible(true);
    start->trigger();
    const std::string merging = "Das Zusammenführen der Datenbanken läuft noch!";
    EXPECT_EQ(messages, (Log{merging, merging}));
    // Only the first start opened the assistant; the refused second start did not.
    EXPECT_EQ(assistantRuns, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ContinueShown());
}

// ---- further commands ----------------------------------------------------------------------

TEST_F(ReportAssistant, SixPlacePivotsStartAtOnceWithTheirPlaceAsFirstRow)
{
    // Each of the six place lists must start the same pivot as codes 34 to 39 in kDispatch.
    const std::pair<const char*, const char*> items[] = {
        {"mnuShowBirthPlaceList", "Pivot 10 4 1 2 13 0 0"},    {"mnuShowChristianPlaceList", "Pivot 10 10 1 2 13 0 0"},
        {"mnuShowDyingPlaceList", "Pivot 10 6 1 2 13 0 0"},    {"mnuShowBurriedPlaceList", "Pivot 10 12 1 2 13 0 0"},
        {"mnuShowMarrigePlaceList", "Pivot 10 22 1 2 13 0 0"}, {"mnuShowDivPlaceList", "Pivot 10 25 1 2 13 0 0"},
    };
    for (const auto& [item, expected] : items) {
        log.clear();
        Click(item);
        EXPECT_EQ(log, Log{expected}) << item;
    }
    log.clear();
    Click("mnuFamilyBook");
    // The family book item passes saveWithoutAsking on, autoStart off and style 0.
    EXPECT_EQ(log, Log{"FamBook 10 0"});
}

TEST_F(ReportAssistant, ResetAgainMessagesErasesTheSectionAndSaysSoAlsoWhenTheWriteFails)
{
    const std::string ini = CoreSettings().SysdataDir + "DEFAULTS.INI";
    // The file has a Common section, which must survive, and a MessageAgain section with two
    // entries.
    const std::string text = "[Common]\r\nBasicFontSize=10\r\n[MessageAgain]\r\n12345=0\r\n67890=0\r\n";
    for (const bool failing : {true, false}) {
        WriteTextFile(ini, text);
        messages.clear();
        if (failing)
            SetWriteFaultHook([](const std::string&) { return false; });
        Click("mnuResetAgainMessages");
        // Cleared right after the click, so the next round's file write and the later ones
        // succeed.
        SetWriteFaultHook(nullptr);
        // The user sees the same confirmation whether or not the write succeeded.
        EXPECT_EQ(messages, Log{"Es werden nun alle Botschaften bei Bedarf erneut angezeigt."});
        const TIniFile after(ini);
        EXPECT_EQ(after.ReadInteger("Common", "BasicFontSize", 0), 10);
        // MessageAgain is gone only when the write succeeded, and Common is kept in both cases.
        EXPECT_EQ(after.SectionExists("MessageAgain"), failing);
        if (failing) {
            // A failed write leaves the file exactly as it was.
            EXPECT_EQ(ReadTextFile(ini), text);
        }
    }
}

TEST_F(ReportAssistant, VideosOpenTheMakersPageThroughTheDesktop)
{
    std::vector<QUrl> opened;
    // Records the address and reports success, so no browser is opened.
    platform::SetOpenAddressHook([&opened](const QUrl& address) {
        opened.push_back(address);
        return true;
    });
    // An empty address would let the comparison below pass without showing anything.
    ASSERT_FALSE(MakerInfo().VideoAddress.empty());
    Click("mnuViewVideos");
    ASSERT_EQ(opened.size(), 1u);
    // Exactly one address was opened, and it is the maker's video address unchanged.
    EXPECT_EQ(opened[0].toString().toStdString(), MakerInfo().VideoAddress);
}

TEST_F(ReportAssistant, CloseAllClosesEveryChildWindow)
{
    // QPointer turns null when its window is destroyed; that is how the deletions are observed.
    std::vector<QPointer<QWidget>> windows;
    for (const char* name : {ChildWindowClass::SingleNameForm, ChildWindowClass::AhnenListeForm,
                             ChildWindowClass::NachkommenBaumForm, ChildWindowClass::SinglePlacesListForm})
        windows.emplace_back(Window(name));
    for (const auto& w : windows)
        w->show();
    Click("mnuDelAllChildWindows");
    // Lets the closed windows be destroyed before the pointers are checked.
    SettleEvents();
    for (const auto& w : windows)
        EXPECT_TRUE(w.isNull());
}

// ---- real data -----------------------------------------------------------------------------

class ReportAssistantCorpus : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // EnsureApp runs before the base SetUp, so a Qt application exists first.
        EnsureApp();
        TBindingSpaceTest::SetUp();
        savedTargets = MainMenuTargets();
        // Returns a choice with only the code set, taken from the member code at the moment of the
        // call.
        MainMenuTargets().ReportAssistance = [this] {
            TReportAssistantChoice c;
            c.Code = code;
            return c;
        };
        // Copies the result grid row by row into shown; row 0 holds the column headers.
        DatabaseReportLinks().ShowResultGrid = [this](const TStringGrid& grid, const std::string& caption, bool) {
            std::vector<std::vector<std::string>> rows;
            for (int32_t r = 0; r < grid.RowCount(); ++r) {
                rows.emplace_back();
                for (int32_t c = 0; c < grid.ColCount(); ++c)
                    rows.back().push_back(grid.Cells(c, r));
            }
            shown.push_back({caption, rows});
        };
        // Step returns true every time, so the report runs to its end without user input.
        DatabaseReportLinks().Progress = [] {
            TReportProgress p;
            p.Start = [](const std::string&, int32_t) {};
            p.Step = [](int32_t) { return true; };
            p.Close = [] {};
            return p;
        };
        // Every message box is answered with 1, and none is recorded.
        SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return 1; });
        // The real main form is used, whose commands run the real reports.
        form = std::make_unique<TfrmMainForm>();
    }
    void TearDown() override
    {
        form.reset();
        SetMessageBoxHook(nullptr);
        // Resets the links to their defaults, dropping the lambdas that capture this fixture.
        DatabaseReportLinks() = TDatabaseReportLinks();
        MainMenuTargets() = savedTargets;
        ApplicationWindows().DestroyAll();
        SettleEvents();
        TBindingSpaceTest::TearDown();
    }
    struct TShown {
        std::string Caption;
        std::vector<std::vector<std::string>> Rows;
    };
    // A row that begins with these cells.
    static bool HasRow(const TShown& s, const std::vector<std::string>& cells)
    {
        // A row matches when its first cells equal the given cells in order; rows shorter than the
        // given cells never match.
        for (const auto& row : s.Rows)
            if (row.size() >= cells.size() && std::equal(cells.begin(), cells.end(), row.begin()))
                return true;
        return false;
    }
    TMainMenuTargets savedTargets;
    int code = 0;
    std::vector<TShown> shown;
    std::unique_ptr<TfrmMainForm> form;
};

TEST_F(ReportAssistantCorpus, AbstractAndBirthdayListOfTheKennedyFamily)
{
    // Skips the test when the sample file cannot be imported.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    QAction* start = form->MenuItem(QStringLiteral("mnuAssistanceStart"));
    ASSERT_TRUE(start && start->isEnabled());
    // Code 1 gives the abstract by birth place and name, with the headers GeburtsOrt and Name.
    code = 1;
    start->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Caption, "Komprimierte Datenbankübersicht...");
    ASSERT_GT(shown[0].Rows.size(), 10u);
    EXPECT_EQ(shown[0].Rows[0][0], "GeburtsOrt");
    EXPECT_EQ(shown[0].Rows[0][1], "Name");
    EXPECT_TRUE(HasRow(shown[0], {"Brookline, MA", "KENNEDY"}));
    EXPECT_TRUE(HasRow(shown[0], {"Dunganstown, Ireland", "KENNEDY"}));

    // Code 8 gives the birthday list. Its first column is day.month, for example "29.05", followed
    // by name, birth place and date.
    code = 8;
    start->trigger();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_GT(shown[1].Rows.size(), 10u);
    EXPECT_EQ(shown[1].Rows[0], (std::vector<std::string>{"Geburtstag", "Name", "GeburtsOrt", "Datum"}));
    EXPECT_TRUE(HasRow(shown[1], {"29.05", "KENNEDY, John Fitzgerald"}));
    EXPECT_TRUE(HasRow(shown[1], {"22.07", "FITZGERALD, Rose"}));
}

// The descendant tree's stem lists from a real person sheet of the Kennedy
// family: the continue command opens the tree, marks the line and keeps only
// it, without the explanation the user would otherwise get.
class ReportAssistantTreeCorpus : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        // EnsureApp runs first, then the base SetUp. Settings folder, targets, sheet hooks and
        // layout kinds are saved before the tree window hooks replace them.
        EnsureApp();
        TBindingSpaceTest::SetUp();
        savedSysdata = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = sysdata.Path();
        savedTargets = MainMenuTargets();
        savedHooks = PersonSheetHooks();
        savedKinds = WindowLayoutKinds();
        InstallTreeWindowHooks();
        bar = std::make_unique<QToolBar>();
        // The person sheet window bar lives in bar, which TearDown releases only after the bar has
        // been unset.
        SetPersonSheetWindowBar(bar.get(), {});
        MainMenuTargets().ReportAssistance = [this] { return choice; };
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            return 1;
        });
        // Continue waits through this window; the limit timer in Run closes it.
        frmStammbaumProgressForm = new TfrmStammbaumProgressForm;
        form = std::make_unique<TfrmMainForm>();
        // The ancestor list's entries are installed on the real form; TearDown resets their links.
        InstallAncestorListEntries(form.get());
    }
    void TearDown() override
    {
        form.reset();
        SetMessageBoxHook(nullptr);
        SetPersonSheetWindowBar(nullptr, {});
        AncestorListLinks() = TAncestorListLinks();
        WindowLayoutKinds() = savedKinds;
        delete frmStammbaumProgressForm;
        frmStammbaumProgressForm = nullptr;
        ApplicationWindows().DestroyAll();
        SettleEvents();
        SetActiveListForm(nullptr);
        bar.reset();
        PersonSheetHooks() = savedHooks;
        MainMenuTargets() = savedTargets;
        CoreSettings().SysdataDir = savedSysdata;
        // Each test of this fixture ends with these three orientation settings set to 1.
        StammBaumGridOrientation = SippeGridOrientation = AhnenListeGridOrientation = 1;
        TBindingSpaceTest::TearDown();
    }
    int32_t Person(const std::string& given, const std::string& surname)
    {
        // Scans all persons and returns the id of the first exact given-name and surname match, or
        // 0 when none matches.
        TStringObjectList persons;
        EXPECT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
        for (const TStringObjectItem& person : persons) {
            TPersRec rec;
            if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == given && rec.Surname == surname)
                return person.Object;
        }
        return 0;
    }
    // Runs the descendant tree with the option from the sheet of persId;
    // the node texts of the tree window that stands afterwards.
    // Starts the code with the option and continues from the sheet of persId.
    void Run(int32_t persId, int code, int32_t option)
    {
        // Opens the person's sheet; the start then records the code and the hook answers its
        // request.
        QPointer<TfrmSingleNameForm> sheet;
        EXPECT_TRUE(ShowPersonSheet(persId, sheet));
        choice.Code = code;
        choice.DescendantTreeOption = choice.AncestorTreeOption = option;
        form->MenuItem(QStringLiteral("mnuAssistanceStart"))->trigger();
        // The sheet is made active after the start, so the continue begins from it.
        SetActiveListForm(sheet);
        // A run that hangs ends after a minute; the limit belongs to this
        // run alone, so it never cuts a later run short on a slow machine.
        QTimer limit;
        limit.setSingleShot(true);
        // The timer lives on the stack, so it stops when Run returns and cannot touch a later run.
        QObject::connect(&limit, &QTimer::timeout, [] { frmStammbaumProgressForm->close(); });
        limit.start(60000);
        form->MenuItem(QStringLiteral("mnuAssistanceContinue"))->trigger();
    }
    std::vector<std::string> RunTree(int32_t persId, int32_t option)
    {
        Run(persId, 50, option);
        std::vector<std::string> texts;
        // After the run, the active list form is the tree window that the continue command opened.
        auto* tree = qobject_cast<TfrmStammBaumForm*>(ActiveListForm.data());
        EXPECT_NE(tree, nullptr);
        if (!tree)
            return texts;
        EXPECT_EQ(tree->ExactClassName(), "TfrmNachkommenBaumForm");
        EXPECT_FALSE(tree->IsInteractive());
        // Reads the node texts of the first tab of the tree.
        const TTreeNodes& nodes = tree->Model().Tabs.at(0)->Tree;
        for (int32_t i = 0; i < nodes.Count(); ++i)
            texts.push_back(nodes.Item(i)->Text());
        // Closes every child window, so the next run opens a fresh sheet and tree.
        form->CloseChildWindows();
        SettleEvents();
        return texts;
    }
    static bool Holds(const std::vector<std::string>& texts, const std::string& part)
    {
        // True when any text contains part as a substring.
        return std::any_of(texts.begin(), texts.end(),
                           [&part](const std::string& t) { return t.find(part) != std::string::npos; });
    }

    TempFolder sysdata;
    std::string savedSysdata;
    TMainMenuTargets savedTargets;
    TPersonSheetHooks savedHooks;
    std::vector<TWindowLayoutKind> savedKinds;
    std::unique_ptr<QToolBar> bar;
    TReportAssistantChoice choice;
    std::vector<std::string> messages;
    std::unique_ptr<TfrmMainForm> form;
};

TEST_F(ReportAssistantTreeCorpus, StemListsOfTheKennedyFamilyKeepOnlyTheirLine)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t joseph = Person("Joseph Patrick", "KENNEDY");
    ASSERT_GT(joseph, 0);
    // Options 0, 4 and 5 give the whole tree, the male line and the female line from the same
    // person.
    const std::vector<std::string> whole = RunTree(joseph, 0);
    const std::vector<std::string> male = RunTree(joseph, 4);
    const std::vector<std::string> female = RunTree(joseph, 5);
    ASSERT_FALSE(whole.empty());
    // The whole tree holds the sons' and the daughters' children, the male
    // line only the sons', the female line only the daughters'.
    for (const char* child : {"Jr. John Fitzgerald KENNEDY", "Maria SHRIVER", "Caroline Bouvier"})
        EXPECT_TRUE(Holds(whole, child)) << child;
    EXPECT_TRUE(Holds(male, "Jr. John Fitzgerald KENNEDY"));
    EXPECT_FALSE(Holds(male, "SHRIVER"));
    EXPECT_FALSE(Holds(male, "Caroline Bouvier"));
    EXPECT_TRUE(Holds(female, "Maria SHRIVER"));
    EXPECT_FALSE(Holds(female, "John Fitzgerald KENNEDY"));
    // Each line list must leave out some nodes of the whole tree.
    EXPECT_LT(male.size(), whole.size());
    EXPECT_LT(female.size(), whole.size());
    // Only the three assistant messages: the stem list explained nothing.
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuAssistanceStart"))->isVisible());
}

TEST_F(ReportAssistantTreeCorpus, AncestorTreeOfCarolineKennedyThroughHerAncestorList)
{
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Kennedy"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    const int32_t caroline = Person("Caroline Bouvier", "KENNEDY");
    ASSERT_GT(caroline, 0);
    // Code 49 with option 0 goes through the ancestor list to the ancestor tree and presses
    // nothing in the tree.
    Run(caroline, 49, 0);
    TfrmAhnenListeForm* list = nullptr;
    // Finds the ancestor list the run opened among all application windows.
    for (QWidget* w : ApplicationWindows().Windows())
        if (auto* l = qobject_cast<TfrmAhnenListeForm*>(w))
            list = l;
    ASSERT_NE(list, nullptr);
    auto* tree = qobject_cast<TfrmStammBaumForm*>(ActiveListForm.data());
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->ExactClassName(), "TfrmVorfahrenbaumForm");
    // The list keeps a pointer to the tree it opened, and that tree is the active one.
    EXPECT_EQ(list->TreeWindow.data(), tree);
    ASSERT_FALSE(tree->Model().Tabs.empty());
    const TTreeNodes& nodes = tree->Model().Tabs.at(0)->Tree;
    bool grandfather = false;
    for (int32_t i = 0; i < nodes.Count(); ++i)
        grandfather = grandfather || nodes.Item(i)->Text().find("Joseph Patrick KENNEDY 1888") != std::string::npos;
    EXPECT_TRUE(grandfather);
    // The assistant's request, then the ancestor list's own first hint.
    ASSERT_EQ(messages.size(), 2u);
    // The first message is the assistant's request naming the ancestor tree.
    EXPECT_EQ(messages[0].rfind("Bitte wählen Sie nun die Stammtafel der Person, von der aus der Vorfahrenbaum", 0), 0u);
    EXPECT_TRUE(form->MenuItem(QStringLiteral("mnuAssistanceStart"))->isVisible());
}

} // namespace
} // namespace tavlo::testing
