// The drawn chart's output: the picture built from the tiles of a grid,
// written as one BMP or PDF file or cut into page files, the size question
// and the failures, each answered through the message-box hook.
#include "views/tree/tests/chart_test_support.h"

#include "core/date_format.h"
#include "core/file_io.h"
#include "services/my_message_dlg_form.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "views/lineage/get_strings_form.h"
#include <QListWidget>
#include <QPlainTextEdit>
#include <deque>
#include "core/ini_file.h"
#include "core/ui/bit_btn.h"
#include "core/ui/string_grid_view.h"
#include "platform/ui/desktop_actions.h"
#include "services/tests/dialog_test_support.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/stamm_baum_form.h"
#include "core/tests/temp_folder.h"
#include "platform/platform_info.h"
#include "services/message_box_hook.h"
#include "views/tree/tree_chart_output.h"

#include <QFile>
#include <QImageReader>

#include <filesystem>
#include <fstream>
#include <optional>
#include <iterator>

namespace tavlo::testing {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads count bytes at offset at as a little-endian number. The loop starts from the last byte and
// shifts earlier bytes in below it: bytes 0x36 0x00 with count 2 give 0x00 first, then (0 << 8) |
// 0x36 = 0x36.
uint32_t LittleEndian(const std::string& bytes, std::size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Fixture for the output tests: the media folder, the message boxes and the free memory are
// replaced for each test and put back in TearDown.
class ChartOutputTest : public ChartDrawTest {
protected:
    void SetUp() override
    {
        ChartDrawTest::SetUp();
        savedMedia = MultiMediaDir;
        // Prepared pages go to a temporary media folder.
        MultiMediaDir = media.Path();
        // Each message box's text is recorded, and the box answers with answer, which is mrYes
        // unless a test changes it.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            boxes.push_back(request.Text);
            return answer;
        });
        // The size question sees freeMemory as available memory, and a total of twice that.
        platform::SetMemoryStatusHook([this] {
            platform::TMemoryStatus status;
            status.AvailPhys = freeMemory;
            status.TotalPhys = freeMemory * 2;
            return status;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        platform::SetMemoryStatusHook(nullptr);
        MultiMediaDir = savedMedia;
        ChartDrawTest::TearDown();
    }

    // One tab of a descendant window holding the family of Otto and Ida.
    TTreeTab& Tab(const Rows& rows, TTreeViewKind kind = TTreeViewKind::Descendants)
    {
        // Only one tab stays: earlier tabs are cleared, the window's view flags follow kind, and
        // the new tab becomes the active one.
        window.ClearTabs();
        window.Descendants = kind == TTreeViewKind::Descendants;
        window.Ancestors = kind == TTreeViewKind::Ancestors;
        window.Progress = &progress;
        auto tab = std::make_unique<TTreeTab>();
        tab->Caption = "Meier";
        tab->Grid = std::make_unique<TStringGrid>();
        Fill(*tab->Grid, rows, kind);
        window.Tabs.push_back(std::move(tab));
        window.ActiveTab = 0;
        return *window.Tabs.back();
    }

    // Output options for a file, with the "Einfach" schema and the fixture's progress.
    TNiceTreeViewOptions Options(const std::string& file)
    {
        TNiceTreeViewOptions options;
        options.FileName = file;
        options.Schema = "Einfach";
        options.Progress = &progress;
        return options;
    }

    // Two rows of three: the family in the top-left cell and three persons below it.
    static inline const Rows Family = {{"F1", "", ""}, {"P3", "P4", "P5"}};

    TempFolder out;
    TempFolder media;
    std::string savedMedia;
    TTreeWindowModel window;
    std::vector<std::string> boxes;
    std::optional<int> answer = mrYes;
    // 8 << 30 bytes, that is 8 GiB, so the default family chart raises no size question.
    uint64_t freeMemory = uint64_t{8} << 30;
};

// Writes the family as a BMP, then checks the header fields, the size read back, a white pixel
// where no tile lies, and a drawn pixel in the family tile.
TEST_F(ChartOutputTest, BmpHoldsTheWholeGridInTwentyFourBitsWhiteWhereNoTileLies)
{
    Tab(Family);
    const std::string file = out.Path() + "chart.bmp";
    bool written = false;
    ASSERT_TRUE(BuildNiceTreeView(window, Options(file), written));
    EXPECT_TRUE(written);
    const std::string bytes = ReadAll(file);
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // In the BMP header, the file size at offset 2 equals the bytes read, the width at 18 is 3
    // tiles, the height at 22 is 2 tiles, and the bits per pixel at 28 are 24.
    EXPECT_EQ(LittleEndian(bytes, 2, 4), bytes.size());
    EXPECT_EQ(LittleEndian(bytes, 18, 4), 3u * ChartTileWidth);
    EXPECT_EQ(LittleEndian(bytes, 22, 4), 2u * ChartTileHeight);
    EXPECT_EQ(LittleEndian(bytes, 28, 2), 24u);
    const QImage back(QString::fromStdString(file));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(3 * ChartTileWidth, 2 * ChartTileHeight));
    // Right of the family box in the top row no tile lies.
    EXPECT_EQ(back.pixel(3 * ChartTileWidth - 2, 2), qRgb(255, 255, 255));
    // The family box is drawn.
    bool drawn = false;
    // The scan runs along the middle line of the top-left tile, where F1 lies.
    for (int x = 0; x < ChartTileWidth && !drawn; ++x)
        drawn = back.pixel(x, ChartTileHeight / 2) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(boxes.empty());
    Save(back, "chart_output_bmp");
}

// An extension in lower case is still written as PDF, checked by the file's first four bytes.
TEST_F(ChartOutputTest, LowerCasePdfIsWrittenAsPdf)
{
    Tab(Family);
    const std::string file = out.Path() + "x.pdf";
    bool written = false;
    ASSERT_TRUE(BuildNiceTreeView(window, Options(file), written));
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadAll(file).substr(0, 4), "%PDF");
}

// The size question: an estimate of a third of the free memory asks for a
// PDF and not for a BMP, one of a fifth asks for neither.
struct SizeCase {
    const char* ext;
    uint64_t divisor;
    bool asks;
};

class ChartSizeQuestionTest : public ChartOutputTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ChartSizeQuestionTest, AsksByExtensionAndFreeMemory)
{
    const SizeCase c = GetParam();
    Tab(Family);
    // The estimate the test expects is a tile's width × height, times 3 × 2 tiles, times 3. Free
    // memory is that estimate times the divisor.
    const uint64_t estimate = uint64_t{ChartTileWidth} * ChartTileHeight * 3 * 2 * 3;
    freeMemory = estimate * c.divisor;
    // Declining the question must stop the write.
    answer = mrNo;
    const std::string file = out.Path() + "chart" + c.ext;
    // Starts true, so a false value afterwards shows the call set it.
    bool written = true;
    ASSERT_TRUE(BuildNiceTreeView(window, Options(file), written));
    EXPECT_EQ(boxes.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(written, !c.asks);
    EXPECT_EQ(QFile::exists(QString::fromStdString(file)), !c.asks);
    if (c.asks) {
        // The question names the estimate in kilobytes: divided by 1024 and grouped in thousands.
        EXPECT_NE(boxes.front().find(FormatThousands(estimate / 1024) + " Kilobyte"), std::string::npos);
    }
}

// The case of the extension does not matter. With divisor 3 the estimate is a third of free
// memory: over a quarter, so PDF asks, but not over half, so BMP does not. A fifth asks for
// neither. With divisor 1 the estimate equals free memory and BMP asks.
INSTANTIATE_TEST_SUITE_P(Cases, ChartSizeQuestionTest,
                         ::testing::Values(SizeCase{".pdf", 3, true}, SizeCase{".bmp", 3, false},
                                           SizeCase{".PDF", 5, false}, SizeCase{".bmp", 5, false},
                                           SizeCase{".BMP", 1, true}));

// The limits are integer halves and quarters with a strict greater-than. 100 / 2 = 50, so 50 stays
// silent and 51 asks; 100 / 4 = 25, so 26 asks. An empty extension does not ask here even at 1000
// of 1.
TEST(ChartSizeRule, ComparesWithIntegerHalvesAndQuarters)
{
    EXPECT_FALSE(ChartSizeNeedsQuestion(50, 100, ".BMP"));
    EXPECT_TRUE(ChartSizeNeedsQuestion(51, 100, ".BMP"));
    EXPECT_FALSE(ChartSizeNeedsQuestion(25, 100, ".PDF"));
    EXPECT_TRUE(ChartSizeNeedsQuestion(26, 100, ".PDF"));
    EXPECT_FALSE(ChartSizeNeedsQuestion(1000, 1, ""));
}

TEST_F(ChartOutputTest, FailuresShowTheirTextAndLeaveNoFile)
{
    Tab(Family);
    // An extension neither BMP nor PDF writes nothing and is a failure.
    bool written = false;
    EXPECT_FALSE(BuildNiceTreeView(window, Options(out.Path() + "x.png"), written));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out.Path() + "x.png")));

    // A folder that cannot be made (a file stands in its place): the
    // failure's own text in the plain box.
    ASSERT_TRUE(WriteFileAtomically(out.Path() + "blocked", "a file, not a folder"));
    // Cleared so that only this failure's box is counted.
    boxes.clear();
    const std::string missing = out.Path() + "blocked/folder/chart.bmp";
    EXPECT_FALSE(BuildNiceTreeView(window, Options(missing), written));
    ASSERT_EQ(boxes.size(), 1u);
    // The box text names the file.
    EXPECT_NE(boxes.front().find("chart.bmp"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

    boxes.clear();
    // The same failure for a PDF in the blocked folder.
    EXPECT_FALSE(BuildNiceTreeView(window, Options(out.Path() + "blocked/folder/chart.pdf"), written));
    EXPECT_EQ(boxes.size(), 1u);

    // A folder that is not there yet is made.
    boxes.clear();
    EXPECT_TRUE(BuildNiceTreeView(window, Options(out.Path() + "new/folder/chart.bmp"), written));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ReadAll(out.Path() + "new/folder/chart.bmp").substr(0, 2), "BM");
}

TEST_F(ChartOutputTest, APictureThatCouldNotBeMadeIsTheMemoryMessage)
{
    // A null picture fails with an error whose text starts with the memory message, and no file is
    // left behind.
    std::string error;
    EXPECT_FALSE(SavePictureAsBmp(QImage(), out.Path() + "null.bmp", error));
    // rfind at position 0 tests for a prefix.
    EXPECT_EQ(error.rfind("Zu wenig Speicher verfügbar!", 0), 0u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(out.Path() + "null.bmp")));
}

TEST_F(ChartOutputTest, AnInjectedWriteFailureKeepsTheOlderBmpWhole)
{
    Tab(Family);
    const std::string file = out.Path() + "chart.bmp";
    ASSERT_TRUE(WriteFileAtomically(file, "older"));
    // The hook fails every write whatever the path, and it is removed before the checks.
    SetWriteFaultHook([](const std::string&) { return false; });
    bool written = false;
    const bool ok = BuildNiceTreeView(window, Options(file), written);
    SetWriteFaultHook(nullptr);
    EXPECT_FALSE(ok);
    // The older content survives, and the failure is reported in one box.
    EXPECT_EQ(ReadAll(file), "older");
    EXPECT_EQ(boxes.size(), 1u);
}

// An ancestor chart with NilSender set is drawn upside down into the BMP. Afterwards the tab's
// orientation and the grid cells are back as they were.
TEST_F(ChartOutputTest, UpsideDownAncestorPictureAndGridPutBack)
{
    TTreeTab& tab = Tab({{"P6", "", "P3"}, {"F2", "", ""}}, TTreeViewKind::Ancestors);
    // The cells at column 0 row 0, column 0 row 1 and column 2 row 0 are kept to compare after the
    // build.
    const std::vector<std::string> cells = {tab.Grid->Cells(0, 0), tab.Grid->Cells(0, 1), tab.Grid->Cells(2, 0)};
    TNiceTreeViewOptions options = Options(out.Path() + "up.bmp");
    options.NilSender = true;
    bool written = false;
    ASSERT_TRUE(BuildNiceTreeView(window, options, written));
    EXPECT_TRUE(boxes.empty());
    const QImage back(QString::fromStdString(options.FileName));
    EXPECT_EQ(back.size(), QSize(3 * ChartTileWidth, 2 * ChartTileHeight));
    // Grid row 0 (Anna in column 2) lies at the bottom, the top right is empty.
    EXPECT_NE(back.pixel(5 * ChartTileWidth / 2, 3 * ChartTileHeight / 2), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(5 * ChartTileWidth / 2, ChartTileHeight / 2), qRgb(255, 255, 255));
    EXPECT_EQ(tab.Orientation, 0);
    EXPECT_EQ(std::vector<std::string>({tab.Grid->Cells(0, 0), tab.Grid->Cells(0, 1), tab.Grid->Cells(2, 0)}), cells);
    Save(back, "chart_output_upside_down");
}

// The page size and the cutting: whole tiles per page without paper saving.
TEST(ChartPages, PageSizes)
{
    // With tiles of 100 the width 1400 is 14 whole tiles, and with tiles of 220 the width 1320 is
    // 6. Paper saving gives 1417 × 1002 for tiles of 100.
    EXPECT_EQ(ChartPageSize(100, false), QSize(1400, 990));
    EXPECT_EQ(ChartPageSize(100, true), QSize(1417, 1002));
    EXPECT_EQ(ChartPageSize(220, false), QSize(1320, 933));
}

// One page-naming case: caption, column, row and the expected file name.
struct PageNameCase {
    const char* caption;
    int32_t column;
    int32_t row;
    const char* file;
};

class ChartPageNameTest : public ::testing::TestWithParam<PageNameCase> {};

TEST_P(ChartPageNameTest, EscapedWithoutBlanks)
{
    const PageNameCase c = GetParam();
    EXPECT_EQ(ChartPageFileName(c.caption, c.column, c.row), c.file);
}

// Column and row are padded to three digits after "_Spalte_" and "_Reihe_", and the name ends in
// ".TVP". The other captions show how umlauts, blanks and path separators come out.
INSTANTIATE_TEST_SUITE_P(Cases, ChartPageNameTest,
                         ::testing::Values(PageNameCase{"Meier", 12, 3, "Meier_Spalte_012_Reihe_003.TVP"},
                                           PageNameCase{"Müller 1900/", 1, 1, "M_ue_ller__Spalte_001_Reihe_001.TVP"},
                                           PageNameCase{"Anna / Bert", 1, 1, "_Bert_Spalte_001_Reihe_001.TVP"},
                                           PageNameCase{"a\\b:Kurz", 2, 10, "Kurz_Spalte_002_Reihe_010.TVP"}));

// A black picture of 1500 × 100 is cut with tiles of 100 × 50. A 1400-wide page holds 14 tiles, so
// there are two page columns and one row.
TEST_F(ChartOutputTest, PagesCutWholeTilesAndAreListedInAnyCase)
{
    QImage picture(1500, 100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    std::string error;
    ASSERT_TRUE(WriteChartPages(PictureParts(picture), "Meier", 100, 50, false, error)) << error;
    std::vector<std::string> pages{"kept"};
    ASSERT_TRUE(WriteFileAtomically(media.Path() + "old.tvp", "x"));
    ASSERT_TRUE(WriteFileAtomically(media.Path() + ".hidden.TVP", "x"));
    // The list is appended to, so "kept" stays first. Any ".tvp" file is listed whatever its case,
    // but the hidden one is not.
    ListPreparedChartPages(pages);
    // Only the entries after the first are sorted, so "kept" keeps its place.
    std::sort(pages.begin() + 1, pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"kept", "Meier_Spalte_001_Reihe_001.TVP", "Meier_Spalte_002_Reihe_001.TVP",
                                               "old.tvp"}));
    // The format is named here because ".TVP" does not tell it.
    QImageReader second(QString::fromStdString(media.Path() + "Meier_Spalte_002_Reihe_001.TVP"), "JPEG");
    const QImage page = second.read();
    ASSERT_EQ(page.size(), QSize(1400, 990));
    // The second page starts at x 1400, so its x 50 is source x 1450, which is black. Its x 150 is
    // 1550, past the picture's 1500, so it is white, as is y 150, past the height of 100. The
    // thresholds 40 and 215 allow for JPEG loss.
    EXPECT_LT(qGray(page.pixel(50, 50)), 40);
    EXPECT_GT(qGray(page.pixel(150, 50)), 215);
    EXPECT_GT(qGray(page.pixel(50, 150)), 215);
}

TEST_F(ChartOutputTest, PaperSavingPagesCutThroughATile)
{
    // A picture of 1500 × 1100, tiles of 220 × 270 and paper saving: pages of 1417 × 1002 give two
    // columns and two rows, four pages in all.
    QImage picture(1500, 1100, QImage::Format_RGB32);
    picture.fill(Qt::black);
    std::string error;
    ASSERT_TRUE(WriteChartPages(PictureParts(picture), "Meier", 220, 270, true, error)) << error;
    std::vector<std::string> pages;
    ListPreparedChartPages(pages);
    EXPECT_EQ(pages.size(), 4u);
    const QImage last(QString::fromStdString(media.Path() + "Meier_Spalte_002_Reihe_002.TVP"), "JPEG");
    ASSERT_EQ(last.size(), QSize(1417, 1002));
    // The last page begins at 1417 and 1002, cutting through a tile. So (80, 95) maps to (1497,
    // 1097), still black, and (90, 110) maps to (1507, 1112), past the picture and white.
    EXPECT_LT(qGray(last.pixel(80, 95)), 40);
    EXPECT_GT(qGray(last.pixel(90, 110)), 215);
}

// The chart from the tree window's button: explanation, settings dialog,
// start question, the file, the offer to open it, and the grid put back.
class ChartButtonTest : public ChartOutputTest {
protected:
    void SetUp() override
    {
        ChartOutputTest::SetUp();
        // The tree window's chart action goes to PrepareTreeChart with the form's sender.
        TreeChartHook() = [](TfrmStammBaumForm& form) { PrepareTreeChart(form, form.ChartSender()); };
        // Opening an address only records its local file.
        platform::SetOpenAddressHook([this](const QUrl& url) {
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
        settings = std::make_unique<TfrmGetFamilyTreeSettingsForm>();
        // The form uses this test's instance as its settings dialog.
        frmGetFamilyTreeSettingsForm = settings.get();
    }
    void TearDown() override
    {
        // QPointer is null if the form is already gone, and deleting null does nothing; the form
        // is deleted before the settings form.
        delete form.data();
        settings.reset();
        TreeChartHook() = nullptr;
        platform::SetOpenAddressHook(nullptr);
        ChartOutputTest::TearDown();
    }
    void Open(int32_t orientation)
    {
        // Builds a descendant form for family 1 with the given orientation, using the fixture's
        // progress.
        form = new TfrmNachkommenBaumForm;
        form->FormCreate(form);
        form->Model().Progress = &progress;
        form->BuildTreeList({FamilyId(1)}, 1, true, false, false, "", 0, 0, orientation);
    }
    std::vector<std::string> GridCells()
    {
        // Collects all cells row by row, for comparing before and after a chart.
        std::vector<std::string> cells;
        const TStringGrid& grid = *form->Model().ActiveTabPtr()->Grid;
        for (int32_t r = 0; r < grid.RowCount(); ++r)
            for (int32_t c = 0; c < grid.ColCount(); ++c)
                cells.push_back(grid.Cells(c, r));
        return cells;
    }

    QPointer<TfrmStammBaumForm> form;
    std::unique_ptr<TfrmGetFamilyTreeSettingsForm> settings;
    std::vector<std::string> opened;
};

TEST_F(ChartButtonTest, TheButtonWritesTheChartOffersItAndPutsTheGridBack)
{
    const std::string file = out.Path() + "Familie.PDF";
    // The output file is set in the defaults before the form opens.
    TIniFile(CoreSettings().SysdataDir + "DEFAULTS.INI").WriteString("FamilyTree", "OutPutFile", file);
    Open(1);
    const std::vector<std::string> before = GridCells();
    ASSERT_TRUE(form->btnNiceView->isEnabled());
    bool dialogShown = false;
    // When the settings dialog shows, it is accepted with its OK button.
    WhenModalShown([&](QDialog*) {
        dialogShown = true;
        ClickNamed(settings.get(), "btnOK");
    });
    form->btnNiceView->click();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(ReadAll(file).substr(0, 4), "%PDF");
    EXPECT_EQ(opened, std::vector<std::string>{file});
    const auto asked = [&](const char* start) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    };
    // The three questions are found by the start of their texts.
    EXPECT_TRUE(asked("Gleich können Sie die Schmuckansicht"));
    EXPECT_TRUE(asked("Das Programm beginnt nun"));
    EXPECT_TRUE(asked("Der Stammbaum ist nun fertig"));
    // After the chart the tab keeps orientation 1 and its cells, and the grid view is visible
    // again.
    EXPECT_EQ(form->Model().ActiveTabPtr()->Orientation, 1);
    EXPECT_EQ(GridCells(), before);
    EXPECT_TRUE(form->ActiveGridView()->isVisibleTo(form));

    // Started by another routine: no questions, no dialog, no offer.
    boxes.clear();
    opened.clear();
    dialogShown = false;
    QFile::remove(QString::fromStdString(file));
    // A null sender writes the chart again, this time without questions, dialog or offer.
    form->btnNiceViewClick(nullptr);
    EXPECT_FALSE(dialogShown);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(ReadAll(file).substr(0, 4), "%PDF");

    // The file is there now: it is not replaced unasked.
    ASSERT_TRUE(WriteFileAtomically(file, "earlier chart"));
    // Replacing is declined, so the earlier content stays.
    answer = mrNo;
    form->btnNiceViewClick(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front(), "Die Datei \"" + file + "\" existiert bereits. Soll sie ersetzt werden?");
    EXPECT_EQ(ReadAll(file), "earlier chart");
}

// A new user's first chart: the default output lies in a documents folder
// that is not there yet; it is made, and the chart is written without a word
// of error.
TEST_F(ChartButtonTest, TheFirstChartOfANewUserIsWrittenIntoANewDocumentsFolder)
{
    TempFolder home;
    // Saves an environment variable on construction; on destruction it sets the variable back, or
    // unsets it if it was not set.
    struct TEnvironment {
        const char* Name;
        std::optional<QByteArray> Saved;
        explicit TEnvironment(const char* name) : Name(name)
        {
            if (qEnvironmentVariableIsSet(name))
                Saved = qgetenv(name);
        }
        ~TEnvironment()
        {
            if (Saved)
                qputenv(Name, *Saved);
            else
                qunsetenv(Name);
        }
    } savedHome("HOME"), savedConfig("XDG_CONFIG_HOME");
    // HOME and the config folder point into the temporary home, whose Documents folder does not
    // exist yet.
    qputenv("HOME", QByteArray::fromStdString(home.Path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.Path() + ".config"));
    const std::string file = home.Path() + "Documents/OUTPUT.BMP";
    ASSERT_FALSE(std::filesystem::exists(home.Path() + "Documents"));

    Open(0);
    WhenModalShown([&](QDialog*) {
        // The dialog's default output is OUTPUT.BMP under the new Documents folder.
        EXPECT_EQ(settings->GetOutputFileName(), file);
        ClickNamed(settings.get(), "btnOK");
    });
    form->btnNiceView->click();
    EXPECT_EQ(ReadAll(file).substr(0, 2), "BM");
    EXPECT_EQ(opened, std::vector<std::string>{file});
    // No box may speak of an error or of a file not written.
    for (const std::string& text : boxes) {
        EXPECT_EQ(text.find("Fehler"), std::string::npos) << text;
        EXPECT_EQ(text.find("nicht geschrieben"), std::string::npos) << text;
    }
}

// A folder that cannot be made (a file stands in its place) fails with the
// reason and the chart's own error, and offers nothing.
TEST_F(ChartButtonTest, AFailedBuildShowsTheErrorAndOffersNothing)
{
    ASSERT_TRUE(WriteFileAtomically(out.Path() + "blocked", "a file, not a folder"));
    // The output lies under a path where a file stands, so its folder cannot be made.
    TIniFile(CoreSettings().SysdataDir + "DEFAULTS.INI")
        .WriteString("FamilyTree", "OutPutFile", out.Path() + "blocked/chart.bmp");
    Open(0);
    WhenModalShown([&](QDialog*) { ClickNamed(settings.get(), "btnOK"); });
    form->btnNiceView->click();
    EXPECT_TRUE(opened.empty());
    // At least two boxes appear: the reason first, and last the chart's own error.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().rfind("Fehler bei der Erstellung des Stammbaumes!", 0), 0u);
}

// The picker loop over prepared pages: each step answers one modal window
// (the picker or the error report) in turn.
class ChartPagePrintTest : public ChartOutputTest {
protected:
    // Keeps what the job did when the command lets its printer go.
    struct TKeptPrinter : TRecordingPrinter {
        // The hook hands the printer out and it is released elsewhere, so the destructor copies
        // the recorded calls and the page count into the test.
        explicit TKeptPrinter(ChartPagePrintTest& test) : TRecordingPrinter(100), test_(test) {}
        ~TKeptPrinter() override
        {
            test_.calls = Calls;
            test_.sheets = Pages.size();
        }
        ChartPagePrintTest& test_;
    };
    void SetUp() override
    {
        ChartOutputTest::SetUp();
        picker = std::make_unique<TfrmGetStringsForm>();
        frmGetStringsForm = picker.get();
        // Each printer choice records whether landscape was asked for. It then hands out a kept
        // printer whose BeginDoc fails when failPrinting is set.
        PrinterChoiceHook() = [this](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
            landscapes.push_back(landscape);
            auto p = std::make_unique<TKeptPrinter>(*this);
            p->FailBeginDoc = failPrinting;
            return p;
        };
    }
    void TearDown() override
    {
        PrinterChoiceHook() = nullptr;
        picker.reset();
        ChartOutputTest::TearDown();
    }
    // Queues the answers for the coming modal windows and arms the first one.
    void Steps(std::deque<std::function<void(QDialog*)>> steps)
    {
        pending = std::move(steps);
        Next();
    }
    // When a modal window shows, it is counted and answered, then the following step is armed.
    // This way the steps answer the windows in order; an empty queue arms nothing.
    void Next()
    {
        if (pending.empty())
            return;
        // The step is copied before popping, so it outlives its queue entry.
        auto step = pending.front();
        pending.pop_front();
        WhenModalShown([this, step](QDialog* d) {
            ++modals;
            step(d);
            Next();
        });
    }
    // A picker step: check the rows, then press the button.
    std::function<void(QDialog*)> Pick(std::vector<int> rows, const char* button)
    {
        return [this, rows, button](QDialog* d) {
            shownPages.push_back(picker->clbClientClient->count());
            for (int r : rows)
                picker->clbClientClient->item(r)->setCheckState(Qt::Checked);
            ClickNamed(d, button);
        };
    }
    void Pages(int count)
    {
        // Each page is 300 × 200 in its own hue, i × 60, and is saved as JPEG under the name for
        // column i, row 1.
        QImage page(300, 200, QImage::Format_RGB32);
        for (int i = 1; i <= count; ++i) {
            page.fill(QColor::fromHsv(i * 60, 200, 200));
            ASSERT_TRUE(page.save(QString::fromStdString(media.Path() + ChartPageFileName("Meier", i, 1)), "JPEG", 100));
        }
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> pages;
        ListPreparedChartPages(pages);
        // Sorted, because listing follows the file system's order.
        std::sort(pages.begin(), pages.end());
        return pages;
    }

    std::unique_ptr<TfrmGetStringsForm> picker;
    std::deque<std::function<void(QDialog*)>> pending;
    std::vector<bool> landscapes;
    std::vector<int> shownPages;
    bool failPrinting = false;
    std::vector<std::string> calls;
    std::size_t sheets = 0;
    int modals = 0;
};

// Rows 0 and 2 are printed, then the picker is left with OK. The result is one landscape printer,
// one document with its title, two sheets, and all three pages still listed.
TEST_F(ChartPagePrintTest, TwoCheckedPagesMakeOneLandscapeJobOfTwoSheets)
{
    Pages(3);
    std::vector<std::string> pages = Listed();
    Steps({Pick({0, 2}, "pnlClientRightPrint"), Pick({}, "pnlClientRightOK")});
    PrintPreparedTreePages(pages, nullptr, &progress);
    EXPECT_EQ(landscapes, std::vector<bool>{true});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginDoc"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndDoc"), 1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Title=Printing a family tree..."), calls.end());
    EXPECT_EQ(sheets, 2u);
    EXPECT_EQ(pages.size(), 3u);
}

TEST_F(ChartPagePrintTest, CancelDuringTheSecondOfThreeEndsTheJobAfterTwo)
{
    Pages(3);
    std::vector<std::string> pages = Listed();
    // The progress allows going on once: after the first page it is asked
    // before the second's position, after the second it says stop.
    int asked = 0;
    progress.cancelNow = [&] { return ++asked >= 2; };
    Steps({Pick({0, 1, 2}, "pnlClientRightPrint"), Pick({}, "pnlClientRightOK")});
    PrintPreparedTreePages(pages, nullptr, &progress);
    progress.cancelNow = nullptr;
    EXPECT_EQ(sheets, 2u);
}

TEST_F(ChartPagePrintTest, FailuresShowTheirTextsAndThePickerComesBack)
{
    Pages(2);
    ASSERT_TRUE(WriteFileAtomically(media.Path() + "broken.tvp", "no picture"));
    std::vector<std::string> pages = Listed(); // Meier 1, Meier 2, broken
    Steps({Pick({0, 1, 2}, "pnlClientRightPrint"), Pick({}, "pnlClientRightOK")});
    PrintPreparedTreePages(pages, nullptr, &progress);
    // The two good pages still print, and the broken file is reported by name.
    EXPECT_EQ(sheets, 2u);
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.front().find("broken.tvp"), std::string::npos);

    // A job that cannot start: the error report, then the picker again.
    failPrinting = true;
    // The loop lists the pages in the file system's order.
    std::sort(pages.begin(), pages.end());
    QString report;
    // Three modal windows in turn: the picker, then the error report, read and rejected, then the
    // picker again to leave.
    Steps({Pick({0}, "pnlClientRightPrint"),
           [&](QDialog* d) {
               if (auto* memo = d->findChild<QPlainTextEdit*>())
                   report = memo->toPlainText();
               d->reject();
           },
           Pick({}, "pnlClientRightOK")});
    modals = 0;
    PrintPreparedTreePages(pages, nullptr, &progress);
    EXPECT_EQ(modals, 3);
    EXPECT_FALSE(report.isEmpty());

}

// Deleting row 1 leaves two pages in the next picker; deleting all empties both the caller's list
// and the folder.
TEST_F(ChartPagePrintTest, DeletingCheckedAndAll)
{
    Pages(3);
    std::vector<std::string> pages = Listed();
    Steps({Pick({1}, "pnlClientRightDelete"), Pick({}, "pnlClientRightDeleteAll")});
    PrintPreparedTreePages(pages, nullptr, &progress);
    EXPECT_EQ(shownPages, (std::vector<int>{3, 2}));
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(Listed().empty());
}

// One old page exists when a chart is prepared with ManySmallFiles on and compression off, for a
// tab captioned "Adler".
TEST_F(ChartPagePrintTest, ExistingPagesAreOfferedAndAfterDeletingAllTheNewChartFollows)
{
    Pages(1);
    Tab(Family);
    std::unique_ptr<TfrmGetFamilyTreeSettingsForm> settings = std::make_unique<TfrmGetFamilyTreeSettingsForm>();
    frmGetFamilyTreeSettingsForm = settings.get();
    TIniFile ini(CoreSettings().SysdataDir + "DEFAULTS.INI");
    ini.WriteString("FamilyTree", "ManySmallFiles", "true");
    ini.WriteString("FamilyTree", "Compression", "false");
    auto form = std::make_unique<TfrmNachkommenBaumForm>();
    form->FormCreate(form.get());
    form->Model().Progress = &progress;
    form->BuildTreeList({FamilyId(1)}, 1, true, false, false, "", 0, 0, 0);
    form->Model().ActiveTabPtr()->Caption = "Adler";

    // Only offered: the picker left with "Ok" keeps the page, no new chart.
    Steps({Pick({}, "pnlClientRightOK")});
    // With no sender, the existing page is only offered.
    PrepareTreeChart(*form, nullptr);
    EXPECT_EQ(Listed().size(), 1u);
    EXPECT_EQ(boxes.front().rfind("Es ist bereits ein Stammbaum", 0), 0u);

    // "Alle Löschen", and the chart's pages are made at once and offered.
    std::vector<std::string> offered;
    // Deletes all, accepts the settings, then collects the new pages the picker offers.
    Steps({Pick({}, "pnlClientRightDeleteAll"), [&](QDialog* d) { ClickNamed(d, "btnOK"); },
           [&](QDialog* d) {
               for (int i = 0; i < picker->clbClientClient->count(); ++i)
                   offered.push_back(picker->clbClientClient->item(i)->text().toStdString());
               ClickNamed(d, "pnlClientRightOK");
           }});
    PrepareTreeChart(*form, form->btnNiceView);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front().rfind("Adler_Spalte_001_Reihe_", 0), 0u);
    // The offered pages are exactly those now in the folder.
    EXPECT_EQ(Listed(), [&] { std::sort(offered.begin(), offered.end()); return offered; }());
    // The form is destroyed before the settings form it was given.
    form.reset();
    settings.reset();
}

} // namespace
} // namespace tavlo::testing
