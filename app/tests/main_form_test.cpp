/*
 * Checks what creating the main window and the start window sets up: the tool bar, memo, menus,
 * timers and first state flags, plus the effect of "debug" as the first argument, dropped files,
 * the splash and its focus timer, the idle handler and the release of the library binding. Each
 * test makes a TProgramArguments object before CreateForm fills the global frmMainForm or
 * frmStartForm. Two subclasses each override one virtual handler to record what the main window
 * calls. Tests that change shared state, such as the profiler flag and TavloImport, reset it at
 * their end.
 */
#include "app/main_menu.h"
#include "app/start_form.h"
#include "app/tests/app_test_support.h"
#include "core/core_settings.h"
#include "services/link_to_tavlo_dll.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <set>

namespace tavlo {
namespace {

TEST(MainForm, ComponentsTimersAndFields)
{
    // The arguments object exists before the form, because the debug test shows the form reads it
    // while it is built.
    TProgramArguments args({});
    CreateForm<TfrmMainForm>(frmMainForm);
    TfrmMainForm* form = frmMainForm;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ApplicationWindows().MainForm(), form);
    EXPECT_EQ(form->objectName(), "frmMainForm");
    EXPECT_EQ(form->windowTitle(), " ");
    EXPECT_TRUE(form->acceptDrops());

    auto* bar = form->findChild<QToolBar*>("ToolBar");
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> buttons = bar->actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0]->objectName(), "tbtNamensliste");
    EXPECT_EQ(buttons[0]->text(), "Namensliste");
    EXPECT_TRUE(buttons[1]->isSeparator());
    EXPECT_EQ(buttons[2]->objectName(), "tbtPlacesliste");
    EXPECT_EQ(buttons[2]->text(), "Ortsliste");

    auto* memo = form->findChild<QPlainTextEdit*>("memInfo");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(form->centralWidget(), memo);
    EXPECT_NE(form->findChild<QStatusBar*>("StatusBar"), nullptr);
    EXPECT_NE(form->findChild<QMenuBar*>("MainMenu"), nullptr);

    struct TimerCase {
        const char* name;
        int interval;
        bool active;
    };
    // Each row gives a name, an interval in ms and whether the timer runs after creation. The
    // backup timer's 900000 ms is 15 minutes, and the 10 s message timer is set but not started.
    for (const TimerCase& t : {TimerCase{"TimMarkButtonForWindow", 350, true}, TimerCase{"timBackUp", 900000, true},
                               TimerCase{"timMessageTimer", 10000, false}}) {
        auto* timer = form->findChild<QTimer*>(t.name);
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_EQ(timer->interval(), t.interval) << t.name;
        EXPECT_EQ(timer->isActive(), t.active) << t.name;
    }

    EXPECT_TRUE(form->DroppedFileName().isEmpty());
    EXPECT_FALSE(form->DataModified());
    EXPECT_FALSE(form->HtmlExportRunning());
    EXPECT_FALSE(form->LayoutRestoreRunning());
    EXPECT_FALSE(form->MergeIsDuplicateSearch());
    EXPECT_FALSE(form->BackupPending());
    EXPECT_FALSE(form->BackupRunning());
}

TEST(MainForm, MenuTableIsBuiltWithUniqueNamesCaptionsAndShortcuts)
{
    TProgramArguments args({});
    CreateForm<TfrmMainForm>(frmMainForm);
    std::set<std::string> names;
    for (const TMainMenuEntry& e : MainMenuEntries()) {
        // insert puts false in .second for a name seen before, so each repeated name fails the
        // check.
        EXPECT_TRUE(names.insert(e.Name).second) << "twice: " << e.Name;
        QAction* item = frmMainForm->MenuItem(QString::fromUtf8(e.Name));
        ASSERT_NE(item, nullptr) << e.Name;
        // A caption that is a single minus sign makes the entry a separator instead of a text
        // item.
        if (std::string(e.Caption) == "-")
            EXPECT_TRUE(item->isSeparator()) << e.Name;
        else
            EXPECT_EQ(item->text(), QString::fromUtf8(e.Caption)) << e.Name;
    }
    // Spot checks of structure and keys.
    auto* file = frmMainForm->MainMenu->findChild<QMenu*>("mnuMainFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), "Datei");
    auto* import = frmMainForm->MainMenu->findChild<QMenu*>("mnuImport");
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->parent(), file);
    EXPECT_TRUE(import->actions().contains(frmMainForm->MenuItem("mnuImportGedComFile")));
    EXPECT_EQ(frmMainForm->MenuItem("mnuSave")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(frmMainForm->MenuItem("mnuDelPerson")->shortcut(), QKeySequence("Shift+Del"));
    EXPECT_EQ(frmMainForm->MenuItem("mnuContextHelp")->shortcut(), QKeySequence("F1"));
    EXPECT_EQ(frmMainForm->MenuItem("mnuEnd")->shortcut(), QKeySequence("Alt+F4"));
    const QList<QAction*> windows = frmMainForm->MainMenu->findChild<QMenu*>("mnuMainWindows")->actions();
    ASSERT_EQ(windows.size(), 3);
    EXPECT_EQ(windows[2]->objectName(), "N4");
    // Commands that come later are there but disabled; the end works.
    EXPECT_FALSE(frmMainForm->MenuItem("mnuDelPersonAndFamilie")->isEnabled());
    EXPECT_TRUE(frmMainForm->MenuItem("mnuSave")->isEnabled());
    EXPECT_TRUE(frmMainForm->MenuItem("mnuEnd")->isEnabled());
    // Visibility is checked apart from enabling: these two items are hidden, and the assistance
    // start is shown.
    EXPECT_FALSE(frmMainForm->MenuItem("mnuSaveAsShareable")->isVisible());
    EXPECT_FALSE(frmMainForm->MenuItem("mnuAssistanceContinue")->isVisible());
    EXPECT_TRUE(frmMainForm->MenuItem("mnuAssistanceStart")->isVisible());
}

TEST(MainForm, FirstArgumentDebugShowsTheDiagnosticItemsAndStartsTheProfiler)
{
    struct Case {
        QStringList arguments;
        bool debug;
    };
    // Only the first argument counts, and case is ignored. "debug", "Debug" and "DEBUG" turn the
    // mode on, but "DEBUGX", or "DEBUG" in second place, do not.
    const std::vector<Case> cases = {
        {{"debug"}, true},  {{"Debug"}, true},  {{"DEBUG", "x.ged"}, true}, {{}, false},
        {{"DEBUGX"}, false}, {{"x.ged", "DEBUG"}, false},
    };
    const char* diagnostic[] = {"mnuProfil", "mnuDump", "mnuSelectCompressedFileT", "mnuSelectCompressedFile",
                                "mnuSearch"};
    for (const Case& c : cases) {
        TProgramArguments args(c.arguments);
        // The flag is preset to the opposite of the expected value, so the check after creation
        // proves that the form sets it.
        CoreSettings().ProfilerActive = !c.debug;
        CreateForm<TfrmMainForm>(frmMainForm);
        for (const char* name : diagnostic)
            EXPECT_EQ(frmMainForm->MenuItem(name)->isVisible(), c.debug) << name << " " << c.arguments.join(' ').toStdString();
        EXPECT_EQ(CoreSettings().ProfilerActive, c.debug) << c.arguments.join(' ').toStdString();

        CreateForm<TfrmStartForm>(frmStartForm);
        EXPECT_TRUE(frmStartForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        frmStartForm->FormPaint(frmStartForm);
        QCoreApplication::processEvents();
        // After one paint and the event processing that follows, the start form stays on top
        // without debug and loses that flag with it.
        EXPECT_EQ(frmStartForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !c.debug);
    }
    // CoreSettings is shared, so the flag is reset for later tests.
    CoreSettings().ProfilerActive = false;
}

// Stands in for the import command to see what the drop hands it.
class TDropRecorder : public TfrmMainForm {
public:
    void mnuImportGedComFileClick(QObject* Sender) override
    {
        ++Calls;
        SenderSeen = Sender;
        // Taking the name leaves the form's dropped name empty, which the test checks afterwards.
        Taken = TakeDroppedFileName();
    }
    int Calls = 0;
    // A non-null start value, so the later nullptr check shows the import was really called with a
    // null sender.
    QObject* SenderSeen = reinterpret_cast<QObject*>(1);
    QString Taken;
};

TEST(MainForm, DropHandsOnlyTheFirstFileToTheImport)
{
    TProgramArguments args({});
    QPointer<TDropRecorder> form;
    CreateForm<TDropRecorder>(form);
    // An empty list calls nothing. Of three files, only the first is taken, whatever its ending,
    // and the import runs once with a null sender.
    form->FormDropFiles(form, {});
    EXPECT_EQ(form->Calls, 0);
    form->FormDropFiles(form, {"/daten/eins.ged", "/daten/zwei.ged", "/daten/drei.txt"});
    EXPECT_EQ(form->Calls, 1);
    EXPECT_EQ(form->SenderSeen, nullptr);
    EXPECT_EQ(form->Taken, "/daten/eins.ged");
    EXPECT_TRUE(form->DroppedFileName().isEmpty());
}

TEST(StartForm, SizeCaptionPictureAndFocusTimer)
{
    TProgramArguments args({});
    CreateForm<TfrmStartForm>(frmStartForm);
    TfrmStartForm* splash = frmStartForm;
    EXPECT_EQ(splash->windowTitle(), "Tavlo ...");
    // 476 by 126 is the 460 by 110 picture plus an 8 pixel margin on each side: 8 + 460 + 8 and 8
    // + 110 + 8.
    EXPECT_EQ(splash->size(), QSize(476, 126));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(splash->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(TfrmStartForm::StartPicture().size(), QSize(460, 110));
    EXPECT_EQ(splash->imgStart->geometry(), QRect(8, 8, 460, 110));
    EXPECT_EQ(splash->imgStart->parentWidget(), splash->pnlClientTop);
    EXPECT_EQ(splash->timFocus->interval(), 10);
    EXPECT_FALSE(splash->timFocus->isActive());
    // The 10 ms focus timer runs only while the splash is shown, and it stops when the splash is
    // closed.
    splash->ShowSplash();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->timFocus->isActive());
    splash->close();
    EXPECT_FALSE(splash->isVisible());
    EXPECT_FALSE(splash->timFocus->isActive());
    EXPECT_FALSE(frmStartForm.isNull()); // hidden, not freed
}

} // namespace
} // namespace tavlo

namespace tavlo {
namespace {

class TIdleCounter : public TfrmMainForm {
public:
    void ApplicationIdle(QObject*) override { ++Idle; }
    int Idle = 0;
};

TEST(MainForm, IdleHandlerRunsWhenTheEventLoopWaits)
{
    TProgramArguments args({});
    QPointer<TIdleCounter> form;
    CreateForm<TIdleCounter>(form);
    QEventLoop loop;
    // A local loop runs for 30 ms and then quits. While it waits for events, the idle handler must
    // run at least once.
    QTimer::singleShot(30, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(form->Idle, 0);
}

} // namespace
} // namespace tavlo

namespace tavlo {
namespace {

int freeCalls = 0;
// Counts each call made through GFree and returns 0.
int32_t CountFree()
{
    ++freeCalls;
    return 0;
}

TEST(MainForm, CreateClearsTheBindingAndDestroyEndsTheLibrary)
{
    TProgramArguments args({});
    TTavloExports fakes;
    fakes.GFree = &CountFree;
    TTavloImport binding(fakes);
    TavloImport = &binding;
    CreateForm<TfrmMainForm>(frmMainForm);
    EXPECT_EQ(TavloImport, nullptr);
    // The start-up makes the binding; the window's end frees the library once.
    TavloImport = &binding;
    freeCalls = 0;
    // Deleting the window calls GFree exactly once and leaves TavloImport pointing at the binding.
    delete frmMainForm.data();
    EXPECT_EQ(freeCalls, 1);
    EXPECT_EQ(TavloImport, &binding);
    // binding is local to this test, so the global pointer is cleared before it goes out of scope.
    TavloImport = nullptr;
}

} // namespace
} // namespace tavlo
