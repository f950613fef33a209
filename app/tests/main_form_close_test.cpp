// Closing the main window over a real data space: the save question, the
// data and layout files, the library's release, and the menu commands that
// only hand over to another window.
#include "app/main_form_startup.h"
#include "app/news_thread.h"
#include "app/tests/window_layout_fixture.h"
#include "core/file_io.h"
#include "library/export_frame.h"
#include "services/link_to_tavlo_dll.h"
#include "services/my_message_dlg_form.h"
#include "views/person/person_sheet.h"

#include <QAction>
#include <QCloseEvent>
#include <QTimer>

#include <filesystem>
#include <thread>

namespace tavlo {
namespace {

namespace fs = std::filesystem;
using testing::TMessageRecorder;

class MainFormClose : public testing::WindowLayoutTest {
protected:
    void SetUp() override
    {
        WindowLayoutTest::SetUp();
        // The program's end is recorded: a real one would leave every later
        // event loop of this process returning at once.
        SetApplicationEndHook([this](int code) { ends.push_back(code); });
        ASSERT_TRUE(binding.Init(".", QCoreApplication::instance()));
        ASSERT_TRUE(binding.Database(data_.Path()));
        const std::string ged = data_.File("a.ged");
        ASSERT_TRUE(WriteFileAtomically(ged, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Anna /Alt/\n1 SEX F\n0 TRLR\n"));
        ASSERT_TRUE(binding.ImpLoadFile(ged, false));
        bool readOnly = false;
        binding.DsSelect("Test", readOnly);
        ASSERT_TRUE(binding.ImpReplace());
        TavloImport = &binding;
        oldDatabaseDir_ = DatabaseDir;
        DatabaseDir = data_.Path();
        SetMode("SaveAll");
        Open("TfrmSingleNameForm", State(QRect(10, 20, 300, 200), {7}, 1, "Anna"));
    }

    void TearDown() override
    {
        SetWriteFaultHook(nullptr);
        SetApplicationEndHook({});
        FreeMessageThread();
        GedComFileOnCommandLine = false;
        DeleteAtExitBlockRefFile.clear();
        DeleteAtExitFieldRefFile.clear();
        DatabaseDir = oldDatabaseDir_;
        // The next test starts the library afresh.
        Library().Released = false;
        // An accepted close asks the application to end; with no event loop
        // running that request stays pending and would end every later modal
        // dialog of this process at once. One loop that runs and ends clears it.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        WindowLayoutTest::TearDown();
    }

    std::string Layout() const { return LayoutFile(); }
    std::string BlockFile() const { return data_.Path() + "Test_BlockRef.Dat"; }

    void Change() { ASSERT_TRUE(binding.ChangePersNote(1, "geändert")); }

    // Closes as the close box does; true when the window accepted.
    bool CloseBox()
    {
        QCloseEvent event;
        QCoreApplication::sendEvent(main, &event);
        return event.isAccepted();
    }

    // The library was released: every call fails, nothing is read.
    void ExpectReleased()
    {
        TPersRec rec;
        EXPECT_FALSE(binding.GetPersByID(1, rec));
        EXPECT_EQ(binding.DsCntPers(), "-1");
        bool failed = false;
        EXPECT_FALSE(binding.SaveDB(DatabaseDir, failed));
    }

    TTavloImport binding;
    TempFolder data_;
    std::string oldDatabaseDir_;
    std::vector<int> ends;
};

// Cancel must leave everything as it was: no end is requested, exactly one question is asked, no
// layout section is written, the data file keeps its time, the message timer and thread stay
// alive, and the data stays changed and loaded.
TEST_F(MainFormClose, CancelWritesAndFreesNothing)
{
    Change();
    CreateMessageThread();
    // The timer is started here so the test can show that a cancelled close leaves it running.
    main->timMessageTimer->start();
    // The write time is taken before the close, so an equal time afterwards shows that no save
    // reached the data file.
    const auto before = fs::last_write_time(BlockFile());
    TMessageRecorder answers({mrCancel});
    EXPECT_FALSE(CloseBox());
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(answers.Texts, std::vector<std::string>{"Geänderte Daten jetzt speichern?"});
    // This passes whether the layout file is missing or only lacks the section.
    EXPECT_FALSE(fs::exists(Layout()) && TIniFile(Layout()).SectionExists("1SingleNameCOM"));
    EXPECT_EQ(fs::last_write_time(BlockFile()), before);
    EXPECT_TRUE(main->timMessageTimer->isActive());
    EXPECT_NE(MsgThread, nullptr);
    EXPECT_TRUE(binding.IsDBChanged());
    EXPECT_EQ(binding.DsCntPers(), "1");
}

// Answering No ends the program without saving the data, yet the window layout is still written.
TEST_F(MainFormClose, NoWritesNoDataButTheLayoutAndStopsTheNewsThread)
{
    Change();
    main->SaveWindowLayout();
    // The hand-written key must survive the close, which shows that saving the layout keeps
    // entries it does not write itself.
    TIniFile(Layout()).WriteString("FORMCOMMON", "Marke", "alt");
    const auto dataBefore = fs::last_write_time(BlockFile());
    CreateMessageThread();
    TMessageRecorder answers({mrNo});
    // This second window is opened after the earlier layout save, so its section 2AhnenListeCOM
    // can only come from the close.
    Open("TfrmAhnenListeForm", State(QRect(1, 2, 300, 200), {7}, 1, "neu"));
    EXPECT_TRUE(CloseBox());
    EXPECT_EQ(ends, std::vector<int>{0});
    // The windows open at the end come back next time, whatever became of
    // the data.
    EXPECT_TRUE(TIniFile(Layout()).SectionExists("2AhnenListeCOM"));
    EXPECT_EQ(TIniFile(Layout()).ReadString("FORMCOMMON", "Marke", ""), "alt");
    EXPECT_EQ(fs::last_write_time(BlockFile()), dataBefore);
    EXPECT_EQ(MsgThread, nullptr);
    ExpectReleased();
}

// With unchanged data no question is asked, so the recorded Cancel is never used and the close is
// accepted.
TEST_F(MainFormClose, WithoutChangesNoQuestionAndTheLayoutIsSaved)
{
    TMessageRecorder answers({mrCancel});
    EXPECT_TRUE(CloseBox());
    EXPECT_TRUE(answers.Texts.empty());
    EXPECT_EQ(TIniFile(Layout()).ReadInteger("1SingleNameCOM", "MDI", -1), 1);
    ExpectReleased();
}

// The library reports no change, but the window's own modified flag is enough to ask the question,
// and Cancel keeps the window open.
TEST_F(MainFormClose, AnEarlierFailedSaveAloneAsks)
{
    ASSERT_FALSE(binding.IsDBChanged());
    main->SetDataModified(true);
    TMessageRecorder answers({mrCancel});
    EXPECT_FALSE(CloseBox());
    EXPECT_EQ(answers.Texts.size(), 1u);
}

// A Yes whose save fails shows an error and keeps the window open. The flag, timer, thread and
// loaded data all stay as they were, so a second close can still save.
TEST_F(MainFormClose, AFailedSaveKeepsTheWindowOpenAndASecondYesSaves)
{
    Change();
    CreateMessageThread();
    main->timMessageTimer->start();
    // While this hook returns false, each write it is asked about fails.
    SetWriteFaultHook([](const std::string&) { return false; });
    TMessageRecorder answers({mrYes});
    EXPECT_FALSE(CloseBox());
    EXPECT_EQ(answers.Texts,
              (std::vector<std::string>{"Geänderte Daten jetzt speichern?", "Fehler beim Sichern der Daten!"}));
    EXPECT_TRUE(main->DataModified());
    EXPECT_TRUE(main->timMessageTimer->isActive());
    EXPECT_NE(MsgThread, nullptr);
    EXPECT_EQ(binding.DsCntPers(), "1");

    // With the hook removed, the same close path now saves, stops the timer, frees the thread and
    // releases the library.
    SetWriteFaultHook(nullptr);
    answers.Texts.clear();
    EXPECT_TRUE(CloseBox());
    EXPECT_EQ(answers.Texts, std::vector<std::string>{"Geänderte Daten jetzt speichern?"});
    EXPECT_FALSE(main->DataModified());
    EXPECT_FALSE(main->timMessageTimer->isActive());
    EXPECT_EQ(MsgThread, nullptr);
    EXPECT_EQ(TIniFile(Layout()).ReadInteger("1SingleNameCOM", "MDI", -1), 1);
    ExpectReleased();
    // What was saved is there for the next start.
    Library().Released = false;
    // A fresh binding opens the same data space from disk, so the note is read back from the saved
    // files and not from memory.
    TTavloImport next;
    ASSERT_TRUE(next.Init(".", QCoreApplication::instance()));
    ASSERT_TRUE(next.Database(data_.Path()));
    bool readOnly = false;
    ASSERT_TRUE(next.DsSelect("Test", readOnly));
    std::string note;
    ASSERT_TRUE(next.GetPersText(1, note, false));
    EXPECT_NE(note.find("geändert"), std::string::npos);
}

// The temporary pair of a GEDCOM file given at start stays whole while the
// user answers, and after a cancelled close; it goes only on the way out.
struct TGedComCloseCase {
    // The modal result the save question returns.
    int answer;
    // Whether the close is expected to be accepted with that answer.
    bool closes;
};

class MainFormCloseGedComStart : public MainFormClose, public ::testing::WithParamInterface<TGedComCloseCase> {};

TEST_P(MainFormCloseGedComStart, DeletesTheTemporaryPairOnlyOnTheWayOut)
{
    const TGedComCloseCase c = GetParam();
    const std::string block = data_.File("GGedComTemp_BlockRef.Dat");
    const std::string field = data_.File("GGedComTemp_FieldRef.Dat");
    ASSERT_TRUE(WriteFileAtomically(block, "x"));
    ASSERT_TRUE(WriteFileAtomically(field, "x"));
    // What the library kept beside the pair goes with it.
    const std::string mark = data_.File("GGedComTemp_Checked.txt");
    const std::string keys = data_.File("GGedComTemp_NameKeys.txt");
    ASSERT_TRUE(WriteFileAtomically(mark, "x"));
    ASSERT_TRUE(WriteFileAtomically(keys, "x"));
    // These three settings mark the program as started with a GEDCOM file and name the pair that
    // the close deletes.
    GedComFileOnCommandLine = true;
    DeleteAtExitBlockRefFile = block;
    DeleteAtExitFieldRefFile = field;
    Change();
    bool thereAtQuestion = false;
    // The hook answers the question in place of the recorder and records whether both files still
    // existed at that moment.
    SetMessageBoxHook([&](TMessageBoxRequest&) -> std::optional<int> {
        thereAtQuestion = fs::exists(block) && fs::exists(field);
        return c.answer;
    });
    EXPECT_EQ(CloseBox(), c.closes);
    // The hook is removed before the checks, so a failing expectation cannot leave it installed
    // for later tests.
    SetMessageBoxHook(nullptr);
    EXPECT_TRUE(thereAtQuestion);
    // Each file must exist exactly when the close was refused.
    EXPECT_EQ(fs::exists(block), !c.closes);
    EXPECT_EQ(fs::exists(field), !c.closes);
    EXPECT_EQ(fs::exists(mark), !c.closes);
    EXPECT_EQ(fs::exists(keys), !c.closes);
}

// Cancel keeps the files; No and Yes both close and delete them.
INSTANTIATE_TEST_SUITE_P(Answers, MainFormCloseGedComStart,
                         ::testing::Values(TGedComCloseCase{mrCancel, false}, TGedComCloseCase{mrNo, true},
                                           TGedComCloseCase{mrYes, true}));

TEST_F(MainFormClose, TheEndCommandTakesTheCloseBoxPath)
{
    Change();
    TMessageRecorder answers({mrCancel});
    // The End item is looked up by its object name; a null result stops the test before it is
    // dereferenced.
    QAction* end = main->MenuItem(QStringLiteral("mnuEnd"));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
    // The window is shown so that isVisible below can tell whether End closed it.
    main->show();
    end->trigger();
    EXPECT_EQ(answers.Texts.size(), 1u);
    EXPECT_TRUE(main->isVisible());
    // The cancelled End left the data changed, so a following close box asks the question again.
    answers.Texts.clear();
    CloseBox();
    EXPECT_EQ(answers.Texts.size(), 1u);
}

// Datei > Beenden ends the program on every answer but Cancel, and each
// such way out leaves the layout of the open windows for the data space.
struct TEndCase {
    const char* name;
    bool changed;
    int answer; // to the save question, when one is asked
};

class MainFormEnd : public MainFormClose, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(MainFormEnd, TheEndCommandSavesTheLayoutOfTheOpenWindows)
{
    const TEndCase c = GetParam();
    // In the unchanged case no question is asked, so the Cancel answer is never read and End still
    // ends the program.
    if (c.changed)
        Change();
    // Until now the file holds only the restore mode.
    ASSERT_FALSE(TIniFile(Layout()).SectionExists("1SingleNameCOM"));
    // A second window is opened so the saved layout has to cover more than the window from set-up.
    Open("TfrmAhnenListeForm", State(QRect(1, 2, 300, 200), {7}, 1, "neu"));
    TMessageRecorder answers({c.answer});
    main->show();
    main->MenuItem(QStringLiteral("mnuEnd"))->trigger();
    EXPECT_EQ(answers.Texts.size(), c.changed ? 1u : 0u);
    EXPECT_EQ(ends, std::vector<int>{0});
    const TIniFile layout(Layout());
    EXPECT_EQ(layout.ReadInteger("1SingleNameCOM", "MDI", -1), 1);
    EXPECT_TRUE(layout.SectionExists("2AhnenListeCOM"));
}

INSTANTIATE_TEST_SUITE_P(Answers, MainFormEnd,
                         ::testing::Values(TEndCase{"unchanged", false, mrCancel}, TEndCase{"saved", true, mrYes},
                                           TEndCase{"not saved", true, mrNo}),
                         [](const auto& info) { return std::string(info.param.changed ? "Changed" : "Unchanged") +
                                                       std::to_string(info.param.answer); });

TEST_F(MainFormClose, DuringAMergeTheGuardedCommandsWaitAndThePivotViewRuns)
{
    std::vector<std::string> calls;
    // The first six targets are, in order, sources, objects, repositories, the pivot view, help
    // and restore. Each one records its call, and the pivot target records its two flags and
    // whether preset criteria were passed. The last four entries stay empty.
    MainMenuTargets() = TMainMenuTargets{[&] { calls.push_back("sources"); }, [&] { calls.push_back("objects"); },
                                         [&] { calls.push_back("repos"); },
                                         [&](bool autoStart, bool freeChoice, const std::optional<TPivotCriteria>& c) {
                                             calls.push_back("pivot " + std::to_string(autoStart) +
                                                             std::to_string(freeChoice) + (c ? " preset" : ""));
                                         },
                                         [&] { calls.push_back("help"); }, [&] { calls.push_back("restore"); },
                                         {}, {}, {}, {}};
    // An open person selection list is the state in which the guarded commands must wait.
    Open("TfrmPersonSelectListForm", TWindowState{});
    TMessageRecorder answers({mrOk});
    main->mnuSourcesClick(nullptr);
    main->mnuMMClick(nullptr);
    main->mnuRepoClick(nullptr);
    main->mnuDecisionClick(nullptr);
    main->mnuContextHelpClick(nullptr);
    main->mnuMainSetUpPersClick(nullptr);
    // The pivot view runs with autoStart false, freeChoice true and no preset, which gives "pivot
    // 01". Help and restore also run. The sources, objects and repository commands do not reach
    // their targets, and three messages are answered with Ok.
    EXPECT_EQ(calls, (std::vector<std::string>{"pivot 01", "help", "restore"}));
    EXPECT_EQ(answers.Texts.size(), 3u);

    // Once every window is closed, the same three commands reach their targets.
    CloseAll();
    calls.clear();
    main->mnuSourcesClick(nullptr);
    main->mnuMMClick(nullptr);
    main->mnuRepoClick(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"sources", "objects", "repos"}));
    // The targets capture calls by reference, so they are reset before that vector goes out of
    // scope.
    MainMenuTargets() = TMainMenuTargets{};
}

TEST_F(MainFormClose, ARealSheetComesBackWithItsPersonFamiliesAndBounds)
{
    UseProgramEntries("SingleName");
    // The set-up window is closed first, so the sheet opened next is the only one the restore can
    // bring back.
    CloseAll();
    const int32_t pers = binding.DsFirstPersID();
    TfrmSingleNameForm* sheet = ShowPersonSheet(pers);
    ASSERT_NE(sheet, nullptr);
    sheet->setGeometry(120, 140, 700, 420);
    TIntArray fams;
    int32_t shown = 0;
    QString name;
    QRect bounds;
    // The placement is read before saving, so it can be compared with what the restored sheet
    // reports.
    sheet->GetFormPlacement(fams, shown, name, bounds);
    main->SaveWindowLayout();
    CloseAll();

    main->RestoreWindowLayout();
    TfrmSingleNameForm* again = nullptr;
    // The restored sheet is found among the application's windows; if several match, the last one
    // found is kept.
    for (QWidget* w : ApplicationWindows().Windows())
        if (auto* s = qobject_cast<TfrmSingleNameForm*>(w))
            again = s;
    ASSERT_NE(again, nullptr);
    TIntArray famsAgain;
    int32_t persAgain = 0;
    QString nameAgain;
    QRect boundsAgain;
    again->GetFormPlacement(famsAgain, persAgain, nameAgain, boundsAgain);
    EXPECT_EQ(persAgain, pers);
    EXPECT_EQ(famsAgain, fams);
    // The bounds must match the geometry set above exactly, not just the placement read before.
    EXPECT_EQ(boundsAgain, QRect(120, 140, 700, 420));
}

TEST_F(MainFormClose, MenuItemsWithoutTheirWindowStayDisabled)
{
    // With only the set-up window open, each of these commands is disabled, and the failing item's
    // name is added to the message.
    for (const char* name : {"mnuSources", "mnuMM", "mnuRepo", "mnuDecision", "mnuContextHelp", "mnuMainSetUpPers"})
        EXPECT_FALSE(main->MenuItem(QString::fromLatin1(name))->isEnabled()) << name;
    // End does not depend on any other window and stays enabled.
    EXPECT_TRUE(main->MenuItem(QStringLiteral("mnuEnd"))->isEnabled());
}

} // namespace
} // namespace tavlo
