/*
 * Checks how the main window tracks its child windows: toolbar buttons and entries in the
 * "Fenster" menu that follow windows as they open, change caption and close; command states and
 * index marks set by the class of the active window; the merge, program-drive and data-space
 * version checks; broadcasts and closing by class; and copying data-space file pairs. TStandInForm
 * takes the place of real child windows by reporting a given class name and recording rebuild
 * messages. TMessageRecorder replaces message boxes with recorded texts and scripted answers.
 * SetUp stops the mark timer, so each test calls Tick to decide when buttons, entries and marks
 * are refreshed.
 */
#include "app/tests/app_test_support.h"
#include "core/file_io.h"
#include "core/ui/child_form.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/child_windows.h"
#include "core/ui/window_bar.h"
#include "platform/drive_info.h"
#include "platform/process_end.h"
#include "platform/program_file.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/stammbaum_progress_form.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavlo {
namespace {

namespace fs = std::filesystem;

// A child window standing in for the list, tree and sheet windows of later
// subsystems: it answers to the class name it is given and records the
// window messages it receives.
class TStandInForm : public TChildForm {
public:
    TStandInForm(const QString& className, const QString& caption) : className_(className)
    {
        setWindowTitle(caption);
        resize(200, 100);
    }
    QString ExactClassName() const override { return className_; }

    std::vector<int32_t> Received;
    bool CloseOnRebuild = false;

protected:
    // Records only the rebuild message: WM_USER with RebuildWParam and RebuildLParam.
    // CloseOnRebuild closes the window while the broadcast is still running, so the test can check
    // that the broadcast copes with a window going away.
    void WMMessage(int32_t msg, int32_t wParam, int32_t lParam) override
    {
        if (msg == WM_USER && wParam == RebuildWParam && lParam == RebuildLParam) {
            Received.push_back(wParam);
            if (CloseOnRebuild)
                close();
        }
    }

private:
    QString className_;
};

// The messages the boxes would have shown, answered with one result.
class TMessageRecorder {
public:
    explicit TMessageRecorder(int answer = mrOk)
    {
        // Records the text, the buttons and whether the progress window is showing, then answers
        // from the queue set by Answer. Once the queue is empty, it answers with the fixed answer.
        SetMessageBoxHook([this, answer](TMessageBoxRequest& request) -> std::optional<int> {
            Texts.push_back(request.Text);
            Buttons.push_back(request.Buttons);
            ProgressShownAtQuestion.push_back(frmStammbaumProgressForm && frmStammbaumProgressForm->isVisible());
            return answers.empty() ? answer : Next();
        });
    }
    // Removes the hook. Copying is deleted because the hook captures this.
    ~TMessageRecorder() { SetMessageBoxHook(nullptr); }
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;

    // Replaces the whole queue of answers; Next takes them from the front.
    void Answer(std::vector<int> list) { answers = std::move(list); }

    std::vector<std::string> Texts;
    std::vector<uint32_t> Buttons;
    std::vector<bool> ProgressShownAtQuestion;

private:
    int Next()
    {
        const int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<int> answers;
};

void FlushDeletes()
{
    // Carries out pending deferred deletions, so a window closed before this call is really gone
    // before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class MainFormWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateForm<TfrmMainForm>(frmMainForm);
        form = frmMainForm;
        // Stopped so that only Tick refreshes the bar, the entries and the marks.
        form->TimMarkButtonForWindow->stop();
        ActiveListForm.clear();
    }
    void TearDown() override
    {
        ActiveListForm.clear();
        SetChildFormClosedHook(nullptr);
    }

    TStandInForm* Open(const QString& className, const QString& caption, bool withButton = true)
    {
        QPointer<QWidget> variable;
        TWindowBarButton* button = nullptr;
        OpenWindowsBarButton(
            variable,
            [&]() -> QWidget* {
                QPointer<TStandInForm> made;
                return CreateForm<TStandInForm>(made, className, caption);
            },
            withButton ? form->ToolBar : nullptr,
            [this](TWindowBarButton* sender) { form->RestoreChildWindow(sender); }, true, false, QString(), button);
        // OpenWindowsBarButton leaves the created window in variable.
        auto* window = static_cast<TStandInForm*>(variable.data());
        window->show();
        return window;
    }

    void Close(QWidget* window)
    {
        window->close();
        FlushDeletes();
    }

    QStringList BarNames() const
    {
        QStringList names;
        for (QAction* action : form->ToolBar->actions())
            names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
        return names;
    }

    QMenu* WindowsMenu() const { return form->MainMenu->findChild<QMenu*>("mnuMainWindows"); }

    // The window entries of "Fenster" behind its three fixed ones.
    std::vector<TWindowBarButton*> WindowEntries() const
    {
        std::vector<TWindowBarButton*> entries;
        const QList<QAction*> actions = WindowsMenu()->actions();
        // Skips the three fixed actions of the menu; each action after them is one window entry.
        for (qsizetype i = 3; i < actions.size(); ++i)
            entries.push_back(qobject_cast<TWindowBarButton*>(actions[i]));
        return entries;
    }

    TWindowBarButton* ButtonOf(QWidget* window) const
    {
        for (QAction* action : form->ToolBar->actions())
            if (auto* button = qobject_cast<TWindowBarButton*>(action); button && button->Window == window)
                return button;
        return nullptr;
    }

    void Tick() { form->TimMarkButtonForWindowTimer(form->TimMarkButtonForWindow); }

    // Must be declared before args, because members are initialised in declaration order and args
    // is built from it.
    const QStringList noArguments{};
    TProgramArguments args{noArguments};
    TfrmMainForm* form = nullptr;
};

TEST_F(MainFormWindows, ClosingWindowsLeavesNoDoubleOrTrailingSeparator)
{
    TStandInForm* first = Open("TfrmAhnenListeForm", "Vorfahrenliste");
    TStandInForm* middle = Open("TfrmSingleNameForm", "Stammtafel");
    TStandInForm* third = Open("TfrmVorfahrenbaumForm", "Vorfahrenbaum");
    // The fixed part is the names button, a separator and the places button; each window adds a
    // separator and its button.
    EXPECT_EQ(BarNames(), QStringList({"tbtNamensliste", "|", "tbtPlacesliste", "|", "btnVorfahrenliste", "|",
                                       "btnStammtafel", "|", "btnVorfahrenbaum"}));

    Close(middle);
    EXPECT_EQ(BarNames(), QStringList({"tbtNamensliste", "|", "tbtPlacesliste", "|", "btnVorfahrenliste", "|",
                                       "btnVorfahrenbaum"}));
    Close(third);
    Close(first);
    EXPECT_EQ(BarNames(), QStringList({"tbtNamensliste", "|", "tbtPlacesliste"}));

    // The only window: its button and its separator go.
    TStandInForm* only = Open("TfrmDescendingForm", "Nachkommenliste");
    // Five actions: the three fixed ones plus this window's separator and button.
    EXPECT_EQ(BarNames().size(), 5);
    Close(only);
    EXPECT_EQ(BarNames(), QStringList({"tbtNamensliste", "|", "tbtPlacesliste"}));
}

TEST_F(MainFormWindows, MinimisedWindowComesBackFromButtonAndFromEntry)
{
    TStandInForm* window = Open("TfrmAhnenListeForm", "Vorfahrenliste");
    Tick();
    ASSERT_EQ(WindowEntries().size(), 1u);
    TWindowBarButton* entry = WindowEntries()[0];
    EXPECT_EQ(entry->text(), "Vorfahrenliste");

    // Both the toolbar button and the menu entry must bring a minimised window back at its earlier
    // size.
    for (QAction* clicked : {static_cast<QAction*>(ButtonOf(window)), static_cast<QAction*>(entry)}) {
        const QRect before = window->geometry();
        window->showMinimized();
        ASSERT_TRUE(window->isMinimized());
        clicked->trigger();
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->geometry().size(), before.size());
    }
}

TEST_F(MainFormWindows, EntriesFollowCaptionsAndLeaveWithTheirWindow)
{
    TStandInForm* sheet = Open("TfrmSingleNameForm", "Stammtafel");
    TStandInForm* list = Open("TfrmAhnenListeForm", "Vorfahrenliste");
    Tick();
    ASSERT_EQ(WindowEntries().size(), 2u);

    // The entry takes on the button's caption at the next Tick, and an empty caption leaves the
    // last caption in place.
    ButtonOf(sheet)->setText("Stammtafel Müller, Anna");
    Tick();
    EXPECT_EQ(WindowEntries()[0]->text(), "Stammtafel Müller, Anna");
    ButtonOf(sheet)->setText(QString());
    Tick();
    EXPECT_EQ(WindowEntries()[0]->text(), "Stammtafel Müller, Anna");

    // The entry of the active window carries the mark, the others none.
    SetActiveListForm(list);
    Tick();
    EXPECT_TRUE(WindowEntries()[0]->icon().isNull());
    EXPECT_FALSE(WindowEntries()[1]->icon().isNull());
    EXPECT_TRUE(ButtonOf(list)->isChecked());
    EXPECT_FALSE(ButtonOf(sheet)->isChecked());

    Close(sheet);
    Tick();
    ASSERT_EQ(WindowEntries().size(), 1u);
    EXPECT_EQ(WindowEntries()[0]->Window, list);
    // Four actions: the three fixed ones plus the one remaining entry.
    EXPECT_EQ(WindowsMenu()->actions().size(), 4);
}

TEST_F(MainFormWindows, ActiveWindowClassSetsCommandsAndIndexMarks)
{
    struct Case {
        const char* className; // nullptr: no active window
        bool deleteEnabled;
        bool exportShownEnabled;
        bool namesMarked;
        bool placesMarked;
    };
    const Case cases[] = {
        {"TfrmSingleNameForm", true, true, false, false},
        {"TfrmSingleNamesListForm", true, true, false, false},
        {"TfrmSinglePlacesListForm", true, true, false, false},
        {"TfrmAhnenListeForm", true, true, false, false},
        {"TfrmVorfahrenbaumForm", true, true, false, false},
        {"TfrmNachkommenBaumForm", true, true, false, false},
        {"TfrmSippenBaumForm", true, true, false, false},
        {"TfrmNamesListFormEX", false, false, true, false},
        {"TfrmNamesListForm", false, false, true, false},
        {"TfrmPlacesListFormEX", false, false, false, true},
        {"TfrmPlacesListForm", false, false, false, true},
        {"TfrmDescendingForm", false, true, false, false},
        {nullptr, false, false, false, false},
    };
    QAction* exportShown = form->MenuItem("mnuExportAsGedComOnlyShownPers");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className ? c.className : "none");
        // Without a window that shows persons the export cannot run.
        exportShown->setEnabled(true);
        TStandInForm* window = c.className ? Open(c.className, "Fenster", false) : nullptr;
        SetActiveListForm(window);
        Tick();
        EXPECT_EQ(form->MenuItem("mnuDelPerson")->isEnabled(), c.deleteEnabled);
        EXPECT_EQ(form->MenuItem("mnuDelPersonAndFamilie")->isEnabled(), c.deleteEnabled);
        EXPECT_EQ(exportShown->isEnabled(), c.exportShownEnabled);
        EXPECT_EQ(form->tbtNamensliste->isChecked(), c.namesMarked);
        EXPECT_EQ(!form->MenuItem("mnuNamensListe")->icon().isNull(), c.namesMarked);
        EXPECT_EQ(form->tbtPlacesliste->isChecked(), c.placesMarked);
        EXPECT_EQ(!form->MenuItem("mnuPlacesListe")->icon().isNull(), c.placesMarked);
        if (window)
            Close(window);
    }
}

TEST_F(MainFormWindows, ActiveWindowThatIsGoneCountsAsNone)
{
    TStandInForm* sheet = Open("TfrmSingleNameForm", "Stammtafel");
    SetActiveListForm(sheet);
    Tick();
    ASSERT_TRUE(form->MenuItem("mnuDelPerson")->isEnabled());
    // Deleted without being closed; Tick must treat the active window that is gone as no window at
    // all, and its button leaves the bar.
    delete sheet;
    Tick();
    EXPECT_FALSE(form->MenuItem("mnuDelPerson")->isEnabled());
    EXPECT_EQ(BarNames(), QStringList({"tbtNamensliste", "|", "tbtPlacesliste"}));
}

TEST_F(MainFormWindows, MergeWindowStopsGuardedCommands)
{
    TStandInForm* select = Open("TfrmPersonSelectListForm", "Personenauswahl", false);
    // A minimised select list counts as a merge in progress: the check refuses, shows the message
    // and brings the list back from minimised.
    select->showMinimized();
    {
        TMessageRecorder messages;
        EXPECT_FALSE(form->CheckMergeInProgress());
        ASSERT_EQ(messages.Texts.size(), 1u);
        EXPECT_EQ(messages.Texts[0], "Das Zusammenführen der Datenbanken läuft noch!");
        EXPECT_FALSE(select->isMinimized());
    }
    {
        // The layout restore reopens windows while a merge list closes.
        TMessageRecorder messages;
        // While the layout restore runs, the check passes without a message.
        form->SetLayoutRestoreRunning(true);
        EXPECT_TRUE(form->CheckMergeInProgress());
        EXPECT_TRUE(messages.Texts.empty());
        form->SetLayoutRestoreRunning(false);
    }
    Close(select);

    // Each pair list answers for itself, whatever mode the last run set.
    struct Case {
        // SameDB false marks a merge list and true a duplicate list; the answer depends on the
        // open lists, not on SetMergeIsDuplicateSearch.
        std::vector<bool> openLists; // SameDB of each open pair list
        bool lastRunWasDuplicateSearch;
        bool allowed;
        std::size_t messages;
    };
    const Case cases[] = {
        {{false}, true, false, 1},        // a merge list, a duplicate search ran later
        {{true}, false, true, 0},         // a duplicate list after a merge run
        {{true, false}, true, false, 1},  // both kinds open
        {{true, true}, false, true, 0},   // duplicate lists only
    };
    for (const Case& c : cases) {
        std::vector<TStandInForm*> lists;
        for (const bool sameDB : c.openLists) {
            lists.push_back(Open("TfrmPersonSelectListForm", "Personenauswahl", false));
            lists.back()->setProperty("SameDB", sameDB);
        }
        form->SetMergeIsDuplicateSearch(c.lastRunWasDuplicateSearch);
        TMessageRecorder messages;
        EXPECT_EQ(form->CheckMergeInProgress(), c.allowed);
        EXPECT_EQ(messages.Texts.size(), c.messages);
        for (TStandInForm* list : lists)
            Close(list);
    }

    // A class derived from the select window is no merge.
    Open("TfrmPersonSelectListFormEX", "Personenauswahl", false);
    form->SetMergeIsDuplicateSearch(false);
    TMessageRecorder messages;
    EXPECT_TRUE(form->CheckMergeInProgress());
}

TEST_F(MainFormWindows, ChangedProgramDriveIsRefused)
{
    const uint32_t serial = platform::GetDriveSerialNumber(platform::ProgramFile());
    TMessageRecorder messages;
    ProgramDriveSerial = serial;
    EXPECT_TRUE(form->CheckProgramDrive());
    EXPECT_TRUE(messages.Texts.empty());
    // Any serial other than the program drive's is refused with the message in both languages; the
    // global is set back afterwards for later tests.
    ProgramDriveSerial = serial + 1;
    EXPECT_FALSE(form->CheckProgramDrive());
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Texts[0], "Wrong drive. Please change to the correct disk drive or USB-Stick\n\n"
                                 "Falsches Laufwerk. Bitte wechseln Sie zum korrekten Laufwerk oder USB-Stick!");
    ProgramDriveSerial = serial;
}

TEST_F(MainFormWindows, NewerDataSpaceEndsTheProgram)
{
    std::vector<int> ends;
    // The hook records the exit code instead of ending the test run.
    platform::SetEndProcessHook([&](int code) { ends.push_back(code); });
    TMessageRecorder messages;
    SpaceIsReadOnly = false;
    form->CheckDataBaseVersion();
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(messages.Texts.empty());

    // A read-only space leads to the newer-version message and an end with code 0.
    SpaceIsReadOnly = true;
    form->CheckDataBaseVersion();
    SpaceIsReadOnly = false;
    platform::SetEndProcessHook(nullptr);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0].find("mit einer neueren Version von Tavlo erstellt"), std::string::npos);
    EXPECT_EQ(ends, std::vector<int>{0});
}

TEST_F(MainFormWindows, BroadcastAndCloseReachExactClassesOnly)
{
    TStandInForm* closing = Open("TfrmDescendingForm", "Nachkommenliste");
    // This window closes on its own rebuild message, yet the windows opened after it must still
    // get theirs.
    closing->CloseOnRebuild = true;
    TStandInForm* next = Open("TfrmNamesListFormEX", "Namensliste", false);
    TStandInForm* derived = Open("TfrmSingleNameImportForm", "Importvorschau");
    TStandInForm* last = Open("TfrmSippenBaumForm", "Sippenbaum");
    QPointer<TStandInForm> closingGuard = closing;

    form->RefreshChildWindows();
    FlushDeletes();
    EXPECT_TRUE(closingGuard.isNull());
    EXPECT_EQ(next->Received.size(), 1u);
    EXPECT_EQ(last->Received.size(), 1u);
    EXPECT_TRUE(derived->Received.empty());

    QPointer<TStandInForm> nextGuard = next, lastGuard = last, derivedGuard = derived;
    form->CloseChildWindows();
    FlushDeletes();
    EXPECT_TRUE(nextGuard.isNull());
    EXPECT_TRUE(lastGuard.isNull());
    ASSERT_FALSE(derivedGuard.isNull());
    EXPECT_TRUE(derived->isVisible());
}

TEST_F(MainFormWindows, BroadcastWaitsForTheLibrary)
{
    bool libraryBusy = true;
    // While the query reports the library as busy, the broadcast is held back.
    SetLibraryCallQuery([&] { return libraryBusy; });
    TStandInForm* list = Open("TfrmAhnenListeForm", "Vorfahrenliste");
    form->RefreshChildWindows();
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->Received.empty());
    libraryBusy = false;
    // The held message comes once the library is free, whenever the
    // machine gets round to looking again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->Received.empty(); }, 60000));
    SetLibraryCallQuery(nullptr);
    EXPECT_EQ(list->Received.size(), 1u);
}

TEST_F(MainFormWindows, PictureOfTheWindowBar)
{
    // The picture for the closing note is written when asked for; what it
    // shows is checked on every run.
    form->resize(960, 208);
    form->show();
    TStandInForm* list = Open("TfrmAhnenListeForm", "Vorfahrenliste");
    TStandInForm* sheet = Open("TfrmSingleNameForm", "Stammtafel Müller, Anna");
    TStandInForm* tree = Open("TfrmVorfahrenbaumForm", "Vorfahrenbaum");
    SetActiveListForm(sheet);
    Tick();
    form->raise();
    QEventLoop loop;
    // Runs the event loop for 100 ms so that layout and painting take place before the buttons are
    // measured.
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    // Each window's button stands on the bar with its whole caption, inside
    // the window.
    for (TStandInForm* window : {list, sheet, tree}) {
        TWindowBarButton* button = ButtonOf(window);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->text().isEmpty());
        QWidget* shown = form->ToolBar->widgetForAction(button);
        ASSERT_NE(shown, nullptr) << button->text().toStdString();
        EXPECT_TRUE(shown->isVisible()) << button->text().toStdString();
        const QRect inWindow(shown->mapTo(form, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(form->rect().contains(inWindow)) << button->text().toStdString();
        // Each button must be wide enough for its whole caption in the current font.
        EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    }
    const QImage picture = form->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QByteArray folder = qgetenv("TAVLO_PICTURE_DIR");
    // The picture is written only when TAVLO_PICTURE_DIR names a folder.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + "/main_window_bar.png"));
    }
}

// --- Copying data spaces ---

class DataSpaceCopy : public MainFormWindows {
protected:
    void SetUp() override
    {
        MainFormWindows::SetUp();
        // Creates a progress window only if none exists, and TearDown deletes only the one this
        // fixture made.
        if (!frmStammbaumProgressForm) {
            frmStammbaumProgressForm = new TfrmStammbaumProgressForm;
            ownProgress = frmStammbaumProgressForm;
        }
        source = dir.path().toStdString() + "/quelle/";
        target = dir.path().toStdString() + "/ziel/";
        fs::create_directories(source);
        fs::create_directories(target);
    }
    void TearDown() override
    {
        SetWriteFaultHook(nullptr);
        // A progress window left behind (and perhaps still showing) would
        // hold back the main window's timers in every later test.
        if (ownProgress) {
            if (frmStammbaumProgressForm == ownProgress)
                frmStammbaumProgressForm = nullptr;
            delete ownProgress;
        }
        MainFormWindows::TearDown();
    }

    static void Write(const std::string& path, const std::string& text)
    {
        // Written in binary mode, so the content reaches the file byte for byte.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::string data;
        // "<fehlt>" marks a file that could not be read, so Pair still returns a comparable
        // string.
        return ReadWholeFile(path, data) ? data : std::string("<fehlt>");
    }
    // A data space in the folder; its files are offset seconds from base.
    void Space(const std::string& folder, const std::string& name, const std::string& content, int offset)
    {
        // The content of each file is content plus the file ending, so that Pair gives
        // "neu_BlockRef.Dat+neu_FieldRef.Dat" for content "neu".
        for (const char* kind : {"_BlockRef.Dat", "_FieldRef.Dat"}) {
            const std::string path = folder + name + kind;
            Write(path, content + kind);
            fs::last_write_time(path, base + std::chrono::seconds(offset));
        }
    }
    std::string Pair(const std::string& folder, const std::string& name)
    {
        return Read(folder + name + "_BlockRef.Dat") + "+" + Read(folder + name + "_FieldRef.Dat");
    }
    TfrmMainForm::TCopyResult Copy(const QStringList& names)
    {
        return form->CopyDataSpaceFiles(names, QString::fromStdString(source), QString::fromStdString(target));
    }
    void ExpectProgressClosed() { EXPECT_FALSE(frmStammbaumProgressForm->ProgressMayGoOn()); }

    QTemporaryDir dir;
    std::string source, target;
    TfrmStammbaumProgressForm* ownProgress = nullptr;
    // One hour in the past, so base plus a few seconds still lies before the copy runs.
    const fs::file_time_type base = fs::file_time_type::clock::now() - std::chrono::hours(1);
};

TEST_F(DataSpaceCopy, YoungerTargetIsAskedForOnlyBeyondFifteenSeconds)
{
    Space(source, "Alt", "neu", 0);
    // A target 10 seconds younger is overwritten without a question; one 16 seconds younger is
    // asked about and kept on No. A missing target is simply copied.
    Space(target, "Alt", "alt", 10);
    Space(source, "Jung", "neu", 0);
    Space(target, "Jung", "jung", 16);
    Space(source, "Fehlt", "neu", 0);
    TMessageRecorder messages(mrNo);
    EXPECT_EQ(Copy({"Alt", "Jung", "Fehlt"}), TfrmMainForm::TCopyResult::Copied);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Texts[0], "Der Datenbestand \"Jung\" auf dem Ziellaufwerk ist jünger, als der auf dem "
                                 "Quellaufwerk. Es droht ein Datenverlust!\nMöchten Sie ihn dennoch überschreiben?");
    EXPECT_EQ(messages.Buttons[0], mbYesNo);
    // The progress window is not showing while the question is asked.
    EXPECT_FALSE(messages.ProgressShownAtQuestion[0]);
    EXPECT_EQ(Pair(target, "Alt"), "neu_BlockRef.Dat+neu_FieldRef.Dat");
    EXPECT_EQ(Pair(target, "Jung"), "jung_BlockRef.Dat+jung_FieldRef.Dat");
    EXPECT_EQ(Pair(target, "Fehlt"), "neu_BlockRef.Dat+neu_FieldRef.Dat");
    for (const char* kind : {"_BlockRef.Dat", "_FieldRef.Dat"})
        EXPECT_EQ(fs::last_write_time(target + "Alt" + kind), base) << kind;
    ExpectProgressClosed();

    // Yes overwrites the younger pair.
    TMessageRecorder yes(mrYes);
    EXPECT_EQ(Copy({"Jung"}), TfrmMainForm::TCopyResult::Copied);
    EXPECT_EQ(Pair(target, "Jung"), "neu_BlockRef.Dat+neu_FieldRef.Dat");
    // The target is not empty and holds only .Dat files, so no temporary file is left behind.
    EXPECT_TRUE(fs::directory_iterator(target) != fs::directory_iterator());
    for (const auto& entry : fs::directory_iterator(target))
        EXPECT_EQ(entry.path().extension(), ".Dat") << entry.path();
}

TEST_F(DataSpaceCopy, CancelAfterFolderErrorStopsIgnoreGoesOn)
{
    Space(source, "Eins", "neu", 0);
    Space(source, "Zwei", "neu", 0);
    // A file where the target folder should be: the folder cannot be made.
    Write(dir.path().toStdString() + "/blockiert", "x");
    // This path lies below a plain file, so the target folder cannot be created.
    target = dir.path().toStdString() + "/blockiert/ziel/";

    TMessageRecorder cancel(mrCancel);
    EXPECT_EQ(Copy({"Eins", "Zwei"}), TfrmMainForm::TCopyResult::Cancelled);
    ASSERT_EQ(cancel.Texts.size(), 1u);
    // The question offers Cancel and Ignore. Cancel ends the copy at the first space; Ignore asks
    // once for each space and ends as Copied.
    EXPECT_EQ(cancel.Buttons[0], mbCancel | mbIgnore);
    const std::string files = source + "Eins_BlockRef.Dat / " + target + "Eins_BlockRef.Dat bzw. " + source +
                              "Eins_FieldRef.Dat / " + target + "Eins_FieldRef.Dat";
    const std::string& text = cancel.Texts[0];
    EXPECT_EQ(text.rfind("Fehler Nummer ", 0), 0u) << text;
    EXPECT_NE(text.find(" beim Kopieren der Dateien \"" + files + "\"!"), std::string::npos) << text;
    ExpectProgressClosed();

    TMessageRecorder ignore(mrIgnore);
    EXPECT_EQ(Copy({"Eins", "Zwei"}), TfrmMainForm::TCopyResult::Copied);
    EXPECT_EQ(ignore.Texts.size(), 2u);
    ExpectProgressClosed();
}

TEST_F(DataSpaceCopy, FailureAfterTheFirstFileKeepsTheOldPair)
{
    Space(source, "Eins", "neu", 0);
    Space(target, "Eins", "alt", -100);
    Space(source, "Zwei", "neu", 0);
    // Only the copy's own writes count, whatever else writes meanwhile.
    int writes = 0;
    // Only writes into the target count, and the second such write fails. The older Eins pair must
    // survive whole, and Zwei is never started.
    SetWriteFaultHook([&](const std::string& path) { return path.rfind(target, 0) != 0 || ++writes != 2; });
    TMessageRecorder messages;
    EXPECT_EQ(Copy({"Eins", "Zwei"}), TfrmMainForm::TCopyResult::Failed);
    EXPECT_EQ(Pair(target, "Eins"), "alt_BlockRef.Dat+alt_FieldRef.Dat");
    EXPECT_FALSE(FileExists(target + "Zwei_BlockRef.Dat"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(target))
        ++files;
    // Still only the two old Eins files: nothing half written remains.
    EXPECT_EQ(files, 2);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_EQ(messages.Texts[0].rfind("Fehler Nummer ", 0), 0u);
    ExpectProgressClosed();

    // A source that cannot be read ends the copy the same way.
    SetWriteFaultHook(nullptr);
    // A space with no source files ends as Failed as well, and the progress window is closed.
    EXPECT_EQ(Copy({"Fehlt"}), TfrmMainForm::TCopyResult::Failed);
    ExpectProgressClosed();
}

} // namespace
} // namespace tavlo
