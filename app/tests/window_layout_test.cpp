// The layout file: every kind's row filled with stand-in windows that report
// and take back what the test gives them.
#include "app/tests/window_layout_fixture.h"

#include <QFile>

#include <fstream>
#include <sstream>

namespace tavlo {
namespace {

using testing::TMessageRecorder;
using testing::TStandIn;
using testing::WindowLayoutTest;

// ReadRestoreMode takes a key as set only when its value equals "true" in any letter case. The
// value "1" does not count, so that case and the case with no key both fall back to
// SaveNameListAndStamm. Each case must end with exactly one flag set.
TEST_F(WindowLayoutTest, RestoreModeIsReadAsOneKeyWithTrueInAnyCaseAndDefaultsToIndexAndSheet)
{
    struct Case {
        const char* key;
        const char* value;
        // A pointer to the TRestoreMode flag that this case expects to be true; it is read through
        // mode.*c.expected below.
        bool TRestoreMode::*expected;
    } cases[] = {
        {"SaveAll", "true", &TRestoreMode::SaveAll},
        {"SaveLast", "TRUE", &TRestoreMode::SaveLast},
        {"SaveOnlyStamm", "True", &TRestoreMode::SaveOnlyStamm},
        {"SaveAll", "1", &TRestoreMode::SaveNameListAndStamm},
        {nullptr, nullptr, &TRestoreMode::SaveNameListAndStamm},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty layout file, so no key from an earlier case can leak into
        // the next read.
        std::remove(LayoutFile().c_str());
        TIniFile ini(LayoutFile());
        if (c.key)
            ini.WriteString("FORMCOMMON", c.key, c.value);
        const TRestoreMode mode = ReadRestoreMode(ini);
        EXPECT_TRUE(mode.*c.expected) << (c.key ? c.key : "none") << "=" << (c.value ? c.value : "");
        // The bools add up as 0 or 1 each, so the sum counts the flags that are set.
        const int set = mode.SaveOnlyStamm + mode.SaveNameList + mode.SaveNameListAndStamm + mode.SaveAll +
                        mode.SaveOneOfAKind + mode.SaveNone + mode.SaveLast;
        EXPECT_EQ(set, 1);
    }
}

TEST_F(WindowLayoutTest, WithoutFileOnlyTheSurnameIndexOpens)
{
    // With no layout file the default mode applies: only the surname index opens. The restore flag
    // must be cleared again afterwards.
    main->RestoreWindowLayout();
    EXPECT_EQ(Log(), "index NamesList");
    EXPECT_FALSE(main->LayoutRestoreRunning());
}

TEST_F(WindowLayoutTest, SaveAllReopensInCreationOrderAtTheirBoundsThenTheChosenSheetAtTheDefaultPlace)
{
    SetMode("SaveAll");
    ChooseSheet({99}, 42, "Gewählt");
    TWindowState sheet = State(QRect(30, 40, 500, 300), {7, 8}, 5, "Anna Alt");
    Open("TfrmSingleNameForm", sheet);
    TWindowState clan = State(QRect(60, 70, 600, 350), {3}, 9, "Clan");
    clan.MaxGenAsc = 4;
    clan.MaxGenDes = 1;
    clan.GridOrientation = 0;
    Open("TfrmSippenBaumForm", clan);
    TWindowState index;
    index.Bounds = QRect(90, 100, 250, 600);
    index.Filter = 2;
    Open("TfrmNamesListFormEX", index);
    main->SaveWindowLayout();
    CloseAll();

    main->RestoreWindowLayout();
    // The order is: saved windows in slot order at their saved bounds, then the index, then the
    // chosen sheet last at the default place. The first two entries show the person number, the
    // ids in brackets, the name and the bounds as x,y wxh.
    EXPECT_EQ(Log(), "SingleName 5 [7 8] Anna Alt @30,40 500x300 | SippenBaum 9 [3] Clan @60,70 600x350 | "
                     "index NamesList | SingleName 42 [99] Gewählt default");
    // The four reopened windows are the sheet, the clan tree, the index and the chosen sheet, in
    // that order. So [1] is the clan tree and [2] is the index.
    ASSERT_EQ(Reopened().size(), 4u);
    EXPECT_EQ(Reopened()[1]->state.MaxGenAsc, 4);
    EXPECT_EQ(Reopened()[1]->state.MaxGenDes, 1);
    EXPECT_EQ(Reopened()[1]->state.GridOrientation, 0);
    // The index took its saved bounds and opened with its saved filter.
    EXPECT_EQ(Reopened()[2]->geometry(), QRect(90, 100, 250, 600));
    // The index's saved filter 2 is handed on through the global names view kind.
    EXPECT_EQ(CurrentKindOfNamesToView, 2);
}

// Which windows the save keeps, by mode: the stems of the slots that carry
// an "MDI" key, in slot order.
TEST_F(WindowLayoutTest, SaveKeepsTheWindowsTheModeAsksFor)
{
    struct Window {
        const char* cls;
        int32_t pers;
        TIntArray ids;
        const char* name;
        bool rebuildable;
    };
    struct Case {
        const char* mode;
        std::vector<Window> windows;
        const char* kept;
    } cases[] = {
        {"SaveOneOfAKind",
         {{"TfrmNamesListForm", 0, {}, "", true}, {"TfrmPlacesListFormEX", 0, {}, "", true},
          {"TfrmSingleNameForm", 5, {7}, "", true}, {"TfrmSingleNameForm", 6, {8}, "", true}},
         "NamesList SingleName"},
        {"SaveLast", {{"TfrmSingleNameForm", 5, {7}, "", true}, {"TfrmNachkommenBaumForm", 5, {7}, "", true}},
         "SingleName"},
        {"SaveLast", {{"TfrmSingleNameForm", 42, {99, 7}, "", true}, {"TfrmNamesListForm", 0, {}, "", true}}, ""},
        {"SaveLast", {{"TfrmSingleNamesListForm", 0, {}, "Suchergebnis", true}, {"TfrmNamesListForm", 0, {}, "", true}},
         ""},
        {"SaveLast", {{"TfrmNachkommenBaumForm", 5, {7}, "", false}, {"TfrmNamesListForm", 0, {}, "", true}}, ""},
        {"SaveAll",
         {{"TfrmSingleNameForm", 42, {99}, "", true}, {"TfrmSingleNameForm", 42, {}, "", true},
          {"TfrmSingleNameForm", 6, {}, "", true}, {"TfrmSingleNamesListForm", 0, {}, "Alt", true},
          {"TfrmSingleNamesListForm", 0, {}, "Suchergebnis", true}},
         "SingleName SingleNamesList"},
        {"SaveNone", {{"TfrmSingleNameForm", 5, {7}, "", true}}, ""},
        {"SaveNameListAndStamm", {{"TfrmSingleNameForm", 5, {7}, "", true}}, ""},
    };
    // A persons list whose name equals this caption counts as a search result. The SaveLast and
    // SaveAll cases below show that such a list is never kept. The caption is cleared again after
    // the loop so that later tests do not see it.
    SearchWindowCaption = "Suchergebnis";
    for (const Case& c : cases) {
        std::remove(LayoutFile().c_str());
        SetMode(c.mode);
        ChooseSheet({99}, 42, "");
        // Every window gets the same bounds; only the kind, person, ids, name and rebuildability
        // differ from case to case.
        for (const Window& w : c.windows) {
            TWindowState s = State(QRect(10, 20, 300, 200), w.ids, w.pers, "");
            s.Name = QString::fromUtf8(w.name);
            s.Rebuildable = w.rebuildable;
            Open(w.cls, s);
        }
        main->SaveWindowLayout();
        EXPECT_EQ(KeptStems(), c.kept) << c.mode << " " << c.windows.front().cls;
        // Only these three modes write the MainWindow section. SaveNone and SaveNameListAndStamm
        // leave it out, and the two cases for them keep no window at all.
        const bool writes = std::string(c.mode) == "SaveAll" || std::string(c.mode) == "SaveOneOfAKind" ||
                            std::string(c.mode) == "SaveLast";
        EXPECT_EQ(TIniFile(LayoutFile()).SectionExists("MainWindow"), writes) << c.mode;
        CloseAll();
    }
    SearchWindowCaption.clear();
}

// The sheet shows person 42 with first id 99, the same as the chosen sheet.
TEST_F(WindowLayoutTest, ASheetShowingTheChosenSheetKeepsOnlyItsBoundsAndTheChosenSheetOpensOnce)
{
    SetMode("SaveAll");
    ChooseSheet({99, 100}, 42, "Gewählt");
    Open("TfrmSingleNameForm", State(QRect(10, 20, 300, 200), {99, 5}, 42, "Gewählt"));
    main->SaveWindowLayout();
    const TIniFile ini(LayoutFile());
    // A sheet like this keeps only its bounds in the COM section, with no person keys and no FAM
    // section. On restore the chosen sheet opens only once, with the ids [99 100] given to
    // ChooseSheet rather than the sheet's own [99 5].
    EXPECT_EQ(ini.ReadSection("1SingleNameCOM"), (std::vector<std::string>{"Top", "Left", "Height", "Width"}));
    EXPECT_FALSE(ini.SectionExists("1SingleNameFAM"));
    CloseAll();
    main->RestoreWindowLayout();
    EXPECT_EQ(Log(), "SingleName 42 [99 100] Gewählt default");
}

TEST_F(WindowLayoutTest, SeventyFamiliesComeBackAsSeventyTrailingZerosDropped)
{
    SetMode("SaveAll");
    TIntArray ids;
    for (int i = 1; i <= 70; ++i)
        ids.push_back(i * 3);
    // A trailing zero is added after the 70 ids (3, 6, … 210).
    ids.push_back(0);
    Open("TfrmAhnenListeForm", State(QRect(10, 20, 300, 200), ids, 5, "Ahnen"));
    main->SaveWindowLayout();
    // The zero is written too: the FAM section holds 70 + 1 = 71 keys. On restore the zero is
    // dropped, so the reopened ids equal the 70 without it.
    EXPECT_EQ(TIniFile(LayoutFile()).ReadSection("1AhnenListeFAM").size(), 71u);
    CloseAll();
    main->RestoreWindowLayout();
    ASSERT_EQ(Reopened().size(), 1u);
    ids.pop_back();
    EXPECT_EQ(Reopened()[0]->state.Ids, ids);
}

TEST_F(WindowLayoutTest, SlotThreeHundredIsWrittenButNotReopenedAndTheNextSaveErasesIt)
{
    SetMode("SaveAll");
    std::vector<QPointer<QWidget>> fillers;
    // Filler windows bring the application's window count to 300, so the sheet opened next takes
    // slot 300.
    while (ApplicationWindows().Count() < 300) {
        QPointer<QWidget> filler;
        fillers.emplace_back(CreateForm<QWidget>(filler));
    }
    Open("TfrmSingleNameForm", State(QRect(10, 20, 300, 200), {7}, 5, "Spät"));
    main->SaveWindowLayout();
    // The save writes that slot as section "300SingleNameCOM" with MDI=300.
    EXPECT_EQ(TIniFile(LayoutFile()).ReadInteger("300SingleNameCOM", "MDI", -1), 300);
    CloseAll();
    main->RestoreWindowLayout();
    // The restore does not reopen slot 300, so the log stays empty, and the save after it leaves
    // that section out.
    EXPECT_EQ(Log(), "");
    main->SaveWindowLayout();
    EXPECT_FALSE(TIniFile(LayoutFile()).SectionExists("300SingleNameCOM"));
    // A QPointer whose window is already gone yields null here, and deleting null does nothing.
    for (QPointer<QWidget>& w : fillers)
        delete w.data();
}

TEST_F(WindowLayoutTest, SaveNoneKeepsTheOldMainWindowBoundsWhichTheRestoreAppliesWhenAskedTo)
{
    WriteLayout("[FORMCOMMON]\nSaveNone=TRUE\n[MainWindow]\nTop=33\nLeft=44\nWidth=777\nHeight=222\n");
    main->setGeometry(5, 6, 400, 150);
    main->SaveWindowLayout();
    // Under SaveNone the save leaves the old MainWindow values in place: Width stays 777, not the
    // window's 400.
    EXPECT_EQ(TIniFile(LayoutFile()).ReadInteger("MainWindow", "Width", 0), 777);

    SavePostitionOfMainForm = false;
    main->RestoreWindowLayout();
    // With SavePostitionOfMainForm off the restore leaves the main window where it is.
    EXPECT_EQ(main->geometry(), QRect(5, 6, 400, 150));
    SavePostitionOfMainForm = true;
    main->RestoreWindowLayout();
    SavePostitionOfMainForm = false;
    // With the flag on, Left=44 becomes x and Top=33 becomes y. The flag is reset before the check
    // so that later tests start with it off.
    EXPECT_EQ(main->geometry(), QRect(44, 33, 777, 222));
    // No child window opens under SaveNone, not even the index.
    EXPECT_EQ(Log(), "");
}

TEST_F(WindowLayoutTest, MainWindowAboveTheScreenMovesDownAndItsOwnSizeIsSaved)
{
    SetMode("SaveAll");
    main->setGeometry(-15, -30, 640, 210);
    main->SaveWindowLayout();
    const TIniFile ini(LayoutFile());
    // A main window above or left of the screen is moved to 0,0 by the save itself. The save then
    // writes that place with the window's own size, in the key order Top, Left, Width, Height.
    EXPECT_EQ(ini.ReadSectionValues("MainWindow"),
              (std::vector<std::string>{"Top=0", "Left=0", "Width=640", "Height=210"}));
    EXPECT_EQ(main->geometry(), QRect(0, 0, 640, 210));
}

TEST_F(WindowLayoutTest, ClearLeavesOnlyTheRestoreMode)
{
    WriteLayout("[FORMCOMMON]\nSaveAll=TRUE\n[MainWindow]\nTop=1\n[SingleNameCOM]\nPERS=4\n"
                "[12SingleNameCOM]\nMDI=12\n[formcommon2]\nx=1\n");
    // The clear removes every section except FORMCOMMON, including "formcommon2" and the slot and
    // kind sections. It keeps the mode key and its value as they were.
    main->ClearWindowLayout();
    const TIniFile ini(LayoutFile());
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"FORMCOMMON"});
    EXPECT_EQ(ini.ReadString("FORMCOMMON", "SaveAll", ""), "TRUE");
}

TEST_F(WindowLayoutTest, AnIndexThatDoesNotOpenGivesItsBoundsToTheNewestIndexOrToNone)
{
    WriteLayout("[FORMCOMMON]\nSaveAll=TRUE\n"
                "[3PlacesListCOM]\nMDI=3\nTop=11\nLeft=12\nHeight=300\nWidth=200\n"
                "[4NamesListCOM]\nMDI=4\nTop=50\nLeft=60\nHeight=400\nWidth=250\n");
    namesOpen = false;
    placesOpen = false;
    main->RestoreWindowLayout();
    EXPECT_EQ(Log(), "index PlacesList | index NamesList");
    EXPECT_TRUE(Reopened().empty());

    // A surname index open from before takes the bounds of the slot.
    TStandIn* older = Open("TfrmNamesListForm", State(QRect(1, 2, 30, 40), {}, 0, ""));
    Open("TfrmSingleNameForm", State(QRect(1, 2, 30, 40), {}, 8, ""));
    main->RestoreWindowLayout();
    EXPECT_EQ(older->geometry(), QRect(60, 50, 250, 400));
}

// A layout file with a damaged size (the surname index saved 100,000 px wide
// and high, which made the window ask for a drawing buffer of gigabytes at
// every start) or a place far off the screen: every window, the main window
// too, comes back with its whole frame inside the screen's free area.
TEST_F(WindowLayoutTest, DamagedBoundsComeBackInsideTheScreen)
{
    // The screen's free area is fixed at 1024x768, so the damaged values below are measured
    // against a known size.
    SetAvailableScreenAreaOverride(QRect(0, 0, 1024, 768));
    const struct {
        const char* Index;
        const char* Main;
    } cases[] = {
        {"Width=100000\nHeight=100000\n", ""},
        {"Top=-2147483648\nLeft=2147483647\nWidth=2147483647\nHeight=2147483647\n",
         "Top=100000\nLeft=-100000\nWidth=100000\nHeight=100000\n"},
        {"Top=5000\nLeft=-5000\nWidth=0\nHeight=-40\n", "Top=-2147483648\nWidth=-1\nHeight=0\n"},
        {"Top=700\nLeft=1000\nWidth=680\nHeight=400\n", "Top=760\nLeft=1020\nWidth=1004\nHeight=208\n"},
    };
    SavePostitionOfMainForm = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Index) + c.Main);
        // Slot 0 holds a surname index; each case's damaged bounds go to the index and to the main
        // window.
        WriteLayout(std::string("[FORMCOMMON]\nSaveAll=TRUE\n[0NamesListCOM]\nMDI=0\n") + c.Index +
                    "[MainWindow]\n" + c.Main);
        main->RestoreWindowLayout();
        ASSERT_EQ(Reopened().size(), 1u);
        QWidget* index = Reopened()[0];
        const QRect area = FreeWindowArea(index);
        EXPECT_TRUE(area.contains(FrameGeometryOf(index)))
            << index->x() << "," << index->y() << " " << index->width() << "x" << index->height();
        EXPECT_TRUE(AvailableScreenArea(main).contains(FrameGeometryOf(main)))
            << main->x() << "," << main->y() << " " << main->width() << "x" << main->height();
        CloseAll();
    }
    // Too large for the screen: as large as the free area, no larger.
    WriteLayout("[FORMCOMMON]\nSaveAll=TRUE\n[0NamesListCOM]\nMDI=0\nWidth=100000\nHeight=100000\n");
    main->RestoreWindowLayout();
    ASSERT_EQ(Reopened().size(), 1u);
    // Bounds too large for the screen are cut down to the free area exactly, not just to somewhere
    // inside it.
    EXPECT_EQ(FrameGeometryOf(Reopened()[0]), FreeWindowArea(Reopened()[0]));
    SavePostitionOfMainForm = false;
}

TEST_F(WindowLayoutTest, WindowsWithoutBoundsCascadeFromTheFirstSurnameIndex)
{
    // Slot 6 carries MDI=7 and slot 7 carries PERS=0; neither appears in the log, so neither is
    // reopened. The sheets have no bounds and take 680x400.
    WriteLayout("[FORMCOMMON]\nSaveAll=TRUE\n"
                "[2SingleNameCOM]\nMDI=2\nPERS=5\n"
                "[3NamesListCOM]\nMDI=3\n"
                "[5SingleNameCOM]\nMDI=5\nPERS=6\n"
                "[6SingleNameCOM]\nMDI=7\nPERS=7\n"
                "[7SingleNameCOM]\nMDI=7\nPERS=0\n");
    main->RestoreWindowLayout();
    // The index stands at 100,100 and both sheets at 116,116, including the sheet restored before
    // the index opened.
    EXPECT_EQ(Log(), "SingleName 5 [] @116,116 680x400 | index NamesList | SingleName 6 [] @116,116 680x400");
    ASSERT_EQ(Reopened().size(), 3u);
    EXPECT_EQ(Reopened()[1]->geometry(), QRect(100, 100, 680, 400));
}

TEST_F(WindowLayoutTest, RowsWithoutEntriesArePassedOver)
{
    SetMode("SaveAll");
    Open("TfrmSingleNameForm", State(QRect(10, 20, 300, 200), {7}, 5, "A"));
    Open("TfrmVorfahrenbaumForm", State(QRect(10, 20, 300, 200), {7}, 5, "B"));
    // A kind without a Report function is passed over on save, so only the ancestor tree is kept.
    // A kind without a Reopen function is passed over on restore, so nothing opens.
    FindWindowLayoutKind("SingleName")->Report = nullptr;
    main->SaveWindowLayout();
    EXPECT_EQ(KeptStems(), "VorfahrenBaum");
    CloseAll();
    FindWindowLayoutKind("VorfahrenBaum")->Reopen = nullptr;
    main->RestoreWindowLayout();
    EXPECT_EQ(Log(), "");
}

TEST_F(WindowLayoutTest, AFailingWindowEndsTheRestoreWithItsMessageAndClearsTheFlag)
{
    WriteLayout("[FORMCOMMON]\nSaveAll=TRUE\n[1SingleNameCOM]\nMDI=1\nPERS=5\n[2SippenBaumCOM]\nMDI=2\nPERS=6\n"
                "[3SingleNameCOM]\nMDI=3\nPERS=7\n");
    // The clan tree's reopen throws, so the restore stops there. The first sheet has opened, the
    // third never does, the exception's text is shown once as a message, and the restore flag ends
    // up false.
    FindWindowLayoutKind("SippenBaum")->Reopen = [](const TWindowState&) -> QWidget* {
        throw std::runtime_error("Datei nicht lesbar");
    };
    TMessageRecorder messages;
    main->RestoreWindowLayout();
    EXPECT_EQ(Log(), "SingleName 5 [] @108,108 680x400");
    EXPECT_EQ(messages.Texts, std::vector<std::string>{"Datei nicht lesbar"});
    EXPECT_FALSE(main->LayoutRestoreRunning());
}

// One window of each kind, saved under "SaveAll": the whole file as written.
TEST_F(WindowLayoutTest, TheFileOfOneWindowOfEachKindMatchesTheGoldenFile)
{
    SetMode("SaveAll");
    ChooseSheet({99}, 42, "Gewählt");
    // The main window's bounds are written into the file as well, so they are fixed here for the
    // golden comparison.
    main->setGeometry(0, 0, 1260, 208);
    TWindowState names;
    names.Bounds = QRect(100, 110, 250, 600);
    names.Filter = 1;
    Open("TfrmNamesListFormEX", names);
    TWindowState places;
    places.Bounds = QRect(108, 118, 250, 600);
    Open("TfrmPlacesListForm", places);
    TWindowState surname = State(QRect(116, 126, 680, 400), {}, 0, "");
    surname.Name = QStringLiteral("Müller");
    surname.Filter = 2;
    Open("TfrmSingleNamesListForm", surname);
    TWindowState place = State(QRect(124, 134, 680, 400), {}, 0, "");
    place.Name = QStringLiteral("Bern");
    place.Filter = 5;
    Open("TfrmSinglePlacesListForm", place);
    Open("TfrmSingleNameForm", State(QRect(132, 142, 520, 380), {11, 12}, 5, "Anna Müller"));
    TWindowState ahnen = State(QRect(140, 150, 700, 420), {11}, 5, "Ahnen Anna");
    ahnen.StartKekNum = 2;
    ahnen.MaxGen = 6;
    ahnen.MinGen = 1;
    Open("TfrmAhnenListeForm", ahnen);
    TWindowState desc = State(QRect(148, 158, 710, 430), {11}, 5, "Nachkommen Anna");
    desc.TheFileName = QStringLiteral("/daten/baum.tls");
    Open("TfrmNachkommenBaumForm", desc);
    TWindowState clan = State(QRect(156, 166, 720, 440), {12}, 6, "Sippe Bert");
    clan.MaxGenAsc = 4;
    clan.MaxGenDes = 3;
    clan.GridOrientation = 0;
    Open("TfrmSippenBaumForm", clan);
    Open("TfrmVorfahrenbaumForm", State(QRect(164, 174, 730, 450), {12}, 6, "Vorfahren Bert"));
    main->SaveWindowLayout();

    // The golden file is read in binary so that its line breaks are compared byte for byte.
    std::ifstream golden(TAVLO_SOURCE_DIR "/app/tests/data/window_layout_golden.ini", std::ios::binary);
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(ReadLayout(), expected.str());
}

} // namespace
} // namespace tavlo
