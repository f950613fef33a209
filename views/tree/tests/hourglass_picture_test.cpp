// The hourglass picture: the join of two halves drawn by the test, the saved
// file in both formats and its failures, the appended grid rows, the
// hourglass tiles, and the command from the person pick on with the real
// list and tree windows, answered through the message-box hook.
#include "views/tree/tests/chart_test_support.h"

#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tree_nodes.h"
#include "core/ui/application_windows.h"
#include "core/ui/child_form.h"
#include "core/ui/window_bar.h"
#include "kernel/pdf_picture.h"
#include "platform/ui/desktop_actions.h"
#include "services/message_box_hook.h"
#include "services/tests/dialog_test_support.h"
#include "services/var_const_type.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "views/lineage/ancestor_list_form.h"
#include "views/person/person_sheet.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/hourglass_picture.h"
#include "views/tree/stamm_baum_form.h"
#include "views/tree/tree_chart_output.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace tavlo::testing {
namespace {

// Ancestor halves are filled red and descendant halves blue, so a pixel's colour tells which half
// it came from; white is what the join leaves where neither half lies.
const QRgb Red = qRgb(200, 40, 40);
const QRgb Blue = qRgb(40, 40, 200);
const QRgb White = qRgb(255, 255, 255);

// Returns the file's bytes unchanged, binary mode keeping line ends as written; a file that cannot
// be opened reads as an empty string, which the size checks that follow then catch.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads count bytes from offset at, least significant first: the loop starts at the highest byte
// and shifts each lower one in, so the bytes 2C 01 give 0x012C, that is 300. The caller keeps at +
// count inside the string; the bitmap test asserts more than 54 bytes before reading header
// fields.
uint32_t LittleEndian(const std::string& bytes, std::size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// An opaque one-colour picture in the 32-bit RGB format, the same format the joined picture is
// compared in after reading back.
QImage Filled(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// rfind starting at position 0 can only match at the very beginning, so this is a prefix test.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Pictures kept for a look go next to the test executable rather than into a temporary folder that
// is removed afterwards.
QString BuildFolderFile(const char* name) { return QCoreApplication::applicationDirPath() + "/" + name; }

// ---- the join ---------------------------------------------------------------------------------

struct JoinCase {
    // Shown as the case name in the test output through the naming lambda of the instantiation.
    const char* name;
    // Width and height of the ancestor half (A) and of the descendant half (S) fed to the join.
    int wA, hA, wS, hS;
    // Start boxes in initializer order: descendant start box left, ancestor start box left, then
    // the number of rows both halves share, as the expected heights of the cases bear out.
    THourglassStartBoxes boxes;
    // Expected size of the joined picture: the wider reach of the two shifted halves across, both
    // heights less the shared rows down.
    int width, height;
    // Expected left column of each half; the half whose start box lies further left is moved right
    // by the difference of the two lefts.
    int ancestorsX, descendantsX;
};

class HourglassJoinTest : public ::testing::TestWithParam<JoinCase> {};

// Each case is joined twice, once with each half copied last, and the same edges and strip are
// checked in both runs.
TEST_P(HourglassJoinTest, PlacesBothHalvesOnTheirStartBoxes)
{
    const JoinCase& c = GetParam();
    const QImage ancestors = Filled(c.wA, c.hA, Red);
    const QImage descendants = Filled(c.wS, c.hS, Blue);
    for (const bool ancestorsOver : {false, true}) {
        SCOPED_TRACE(ancestorsOver ? "ancestors over the strip" : "descendants over the strip");
        const QImage joined = ComposeHourglassPicture(ancestors, descendants, c.boxes, ancestorsOver);
        // A null picture would make every pixel check below meaningless, so the test stops here.
        ASSERT_FALSE(joined.isNull());
        EXPECT_EQ(joined.size(), QSize(c.width, c.height));
        // Without an alpha channel the white gaps compare equal to the opaque qRgb white.
        EXPECT_FALSE(joined.hasAlphaChannel());
        // Descendants from the top, ancestors down to the bottom edge.
        EXPECT_EQ(joined.pixel(c.descendantsX, 0), Blue);
        // Last column of the descendant half's first row, which fixes both its left edge and its
        // width.
        EXPECT_EQ(joined.pixel(c.descendantsX + c.wS - 1, 0), Blue);
        // The ancestor half stands flush with the bottom edge, so its last row is the picture's
        // last row.
        EXPECT_EQ(joined.pixel(c.ancestorsX, c.height - 1), Red);
        EXPECT_EQ(joined.pixel(c.ancestorsX + c.wA - 1, c.height - 1), Red);
        // What lies beside a shifted half is white.
        if (c.descendantsX > 0) {
            // The column just left of a half moved right must be background.
            EXPECT_EQ(joined.pixel(c.descendantsX - 1, 0), White);
        }
        if (c.ancestorsX > 0) {
            EXPECT_EQ(joined.pixel(c.ancestorsX - 1, c.height - 1), White);
        }
        if (c.descendantsX + c.wS < c.width) {
            // A half narrower than the joined width leaves its right part white.
            EXPECT_EQ(joined.pixel(c.width - 1, 0), White);
        }
        if (c.ancestorsX + c.wA < c.width) {
            EXPECT_EQ(joined.pixel(c.width - 1, c.height - 1), White);
        }
        // The strip where both lie: the half copied last shows.
        const int stripTop = c.height - c.hA;
        // The larger of the two left columns lies inside both halves in every listed case, so the
        // strip can be tested there.
        const int x = std::max(c.ancestorsX, c.descendantsX);
        // The strip begins hA rows above the bottom: in the first case 300 - 200 = 100, and the
        // descendants cover rows 0 to 149, so rows 100 to 149 are the 50 shared rows.
        EXPECT_EQ(joined.pixel(x, stripTop), ancestorsOver ? Red : Blue);
        // Row hS - 1 is the last descendant row and still inside the strip.
        EXPECT_EQ(joined.pixel(x, c.hS - 1), ancestorsOver ? Red : Blue);
        // Row hS lies below the descendant half, so only the ancestors can show there, whichever
        // half was copied last.
        EXPECT_EQ(joined.pixel(x, c.hS), Red);
        // The start boxes stand one above the other.
        EXPECT_EQ(c.descendantsX + c.boxes.DescendantLeft, c.ancestorsX + c.boxes.AncestorLeft);
    }
}

// In ancestor_start_further_right the descendants move right by 160 - 40 = 120, giving 120 + 400 =
// 520 columns and 200 + 150 - 80 = 270 rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, HourglassJoinTest,
    ::testing::Values(
        JoinCase{"equal_lefts_wider_descendants", 300, 200, 400, 150, {100, 100, 50}, 400, 300, 0, 0},
        JoinCase{"equal_lefts_wider_ancestors", 500, 200, 400, 150, {100, 100, 50}, 500, 300, 0, 0},
        JoinCase{"ancestor_start_further_left", 380, 200, 400, 150, {100, 40, 60}, 440, 290, 60, 0},
        JoinCase{"ancestor_start_further_right", 300, 200, 400, 150, {40, 160, 80}, 520, 270, 0, 120},
        JoinCase{"ancestors_wider_than_shifted_descendants", 700, 120, 200, 90, {0, 30, 45}, 700, 165, 0, 30}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

// ---- saving -----------------------------------------------------------------------------------

class HourglassSaveTest : public ::testing::Test {
protected:
    // Every message box text is recorded and answered with 1, so a test can check which messages
    // were raised and how many.
    void SetUp() override
    {
        SheetTestApp();
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            boxes.push_back(request.Text);
            return 1;
        });
    }
    // Both hooks are cleared even when an assertion ended the test early, so a fault hook set in
    // one test cannot make writes fail in the next.
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        SetWriteFaultHook(nullptr);
    }
    // Joins a 300 × 200 red ancestor half and a 250 × 120 blue descendant half, the descendants
    // copied over the shared strip, and saves under the given name in the temporary folder.
    THourglassJoin Save(const std::string& name, THourglassStartBoxes start = {20, 50, 30})
    {
        return SaveHourglassPicture(Filled(300, 200, Red), Filled(250, 120, Blue), start, false, out.Path() + name);
    }

    TempFolder out;
    std::vector<std::string> boxes;
};

TEST_F(HourglassSaveTest, LowerCaseBmpIsAWholeTwentyFourBitBitmap)
{
    // A successful save raises no message at all.
    ASSERT_EQ(Save("sanduhr.bmp"), THourglassJoin::Saved);
    EXPECT_TRUE(boxes.empty());
    const std::string file = out.Path() + "sanduhr.bmp";
    const std::string bmp = ReadAll(file);
    // A bitmap starts with a 14-byte file header and a 40-byte info header, so anything shorter
    // cannot hold a whole picture.
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // d = 30: max(250 + 30, 300) wide, 200 + 120 - 30 high.
    EXPECT_EQ(LittleEndian(bmp, 18, 4), 300u);
    // The info header holds width at offset 18, height at 22 and bits per pixel at 28, each
    // little-endian.
    EXPECT_EQ(LittleEndian(bmp, 22, 4), 290u);
    // 24 bits per pixel: three colour bytes and no alpha.
    EXPECT_EQ(LittleEndian(bmp, 28, 2), 24u);
    // Reading back and converting must give exactly the in-memory join, so the saved file loses no
    // pixel.
    const QImage read(QString::fromStdString(file), "BMP");
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32),
              ComposeHourglassPicture(Filled(300, 200, Red), Filled(250, 120, Blue), {20, 50, 30}, false));
}

TEST_F(HourglassSaveTest, LowerCasePdfHoldsOnePageOfThePicture)
{
    ASSERT_EQ(Save("sanduhr.pdf"), THourglassJoin::Saved);
    EXPECT_TRUE(boxes.empty());
    const std::string file = out.Path() + "sanduhr.pdf";
    const std::string pdf = ReadAll(file);
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    // d = 30: max(250 + 30, 300) wide, 200 + 120 - 30 high.
    const QSize page = PdfPageSizeForPicture(QSize(300, 290));
    // Matches the first MediaBox written with plain decimal numbers and captures its width and
    // height in points.
    const std::regex mediaBox(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, mediaBox));
    // Half a point of tolerance lets the writer round the page size.
    EXPECT_NEAR(std::stod(m[1]), page.width(), 0.5);
    EXPECT_NEAR(std::stod(m[2]), page.height(), 0.5);

    // Rendering needs the external pdftoppm tool; without it the test ends as skipped after the
    // header and page size checks have passed.
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (renderer.isEmpty())
        GTEST_SKIP() << "pdftoppm not installed";
    const QString target = out.Path().c_str() + QStringLiteral("page");
    // At 72 dots per inch one rendered pixel is one point, so the box from PdfPictureBox works as
    // pixel coordinates; -singlefile writes exactly target plus ".png".
    ASSERT_EQ(QProcess::execute(renderer, {"-png", "-r", "72", "-singlefile", QString::fromStdString(file), target}), 0);
    const QImage shown(target + ".png");
    ASSERT_FALSE(shown.isNull());
    // Where the picture stands on the page; only its inside is checked, not the margins.
    const QRect box = PdfPictureBox(page);
    // Descendants on top, ancestors below, in the page's picture box.
    const QColor top = shown.pixelColor(box.center().x(), box.top() + 5);
    // Five pixels in from the box edges keep clear of its border, and the loose colour thresholds
    // allow for smoothing by the renderer.
    const QColor bottom = shown.pixelColor(box.center().x(), box.bottom() - 5);
    EXPECT_GT(top.blue(), 150);
    EXPECT_LT(top.red(), 100);
    EXPECT_GT(bottom.red(), 150);
    EXPECT_LT(bottom.blue(), 100);
}

TEST_F(HourglassSaveTest, AnotherExtensionSavesNothingAndSaysSo)
{
    for (const char* name : {"sanduhr.png", "sanduhr"}) {
        boxes.clear();
        // A PNG name and a name without extension are both refused before anything is written.
        EXPECT_EQ(Save(name), THourglassJoin::NotSaved) << name;
        EXPECT_FALSE(FileExists(out.Path() + name)) << name;
        ASSERT_EQ(boxes.size(), 1u);
        // The message ends in the full path as it was passed in.
        EXPECT_EQ(boxes[0], "Die Sanduhransicht konnte nicht gespeichert werden: " + out.Path() + name);
    }
}

TEST_F(HourglassSaveTest, AMissingStartBoxOrHalfJoinsNothing)
{
    const std::string text = "Die Sanduhransicht konnte nicht zusammengesetzt werden, weil eine der beiden "
                             "Ansichten keine Startperson enthält.";
    // The first three each lack one start value; the fourth shares 400 rows, more than either
    // half's height, so no picture would remain.
    const THourglassStartBoxes missing[] = {
        {NoStartBox, 50, 30}, {20, NoStartBox, 30}, {20, 50, NoStartBox}, {20, 50, 400} /* nothing left */};
    for (const THourglassStartBoxes& start : missing) {
        boxes.clear();
        // The list is cleared each time because the expected list is compared whole: exactly one
        // message.
        EXPECT_EQ(Save("sanduhr.bmp", start), THourglassJoin::NoStartBox);
        EXPECT_EQ(boxes, std::vector<std::string>{text});
    }
    boxes.clear();
    // A null ancestor half counts like a missing start box and yields the same result and message.
    EXPECT_EQ(SaveHourglassPicture(QImage(), Filled(10, 10, Blue), {0, 0, 5}, false, out.Path() + "sanduhr.bmp"),
              THourglassJoin::NoStartBox);
    EXPECT_EQ(boxes, std::vector<std::string>{text});
    // None of the refused joins wrote the file.
    EXPECT_FALSE(FileExists(out.Path() + "sanduhr.bmp"));
}

TEST_F(HourglassSaveTest, AFailedWriteKeepsTheOlderFileWhole)
{
    const std::string file = out.Path() + "sanduhr.BMP";
    // The older file comes first so the failed save has something it could destroy.
    ASSERT_TRUE(WriteFileAtomically(file, "older picture"));
    // The fault hook returning false makes every later write report failure; it is cleared right
    // after the save so the reads below work normally.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_EQ(Save("sanduhr.BMP"), THourglassJoin::NotSaved);
    SetWriteFaultHook(nullptr);
    // The file keeps its older content, so the save did not truncate or replace it before failing.
    EXPECT_EQ(ReadAll(file), "older picture");
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the file and carries a reason after it; only the start is compared.
    EXPECT_TRUE(StartsWith(boxes[0], "Die Sanduhransicht konnte nicht gespeichert werden: Die Datei " + file))
        << boxes[0];
    std::error_code error;
    // The folder must hold nothing but the original file: the failed write leaves no temporary or
    // partial file. An unreadable folder sets error and the loop runs no check.
    for (const auto& entry : std::filesystem::directory_iterator(out.Path(), error))
        EXPECT_EQ(entry.path().filename(), "sanduhr.BMP") << "left behind";
}

TEST_F(HourglassSaveTest, APdfThatCannotBeCreatedSaysWhy)
{
    // A file stands where the folder would have to be made.
    ASSERT_TRUE(WriteFileAtomically(out.Path() + "missing", "a file, not a folder"));
    // The PDF path needs a folder where a file already stands, so creating it fails.
    EXPECT_EQ(Save("missing/sanduhr.PDF"), THourglassJoin::NotSaved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(StartsWith(boxes[0], "Die Sanduhransicht konnte nicht gespeichert werden: ")) << boxes[0];
    // The message is longer than its fixed start, so the cause of the failure is passed on.
    EXPECT_GT(boxes[0].size(), std::string("Die Sanduhransicht konnte nicht gespeichert werden: ").size());
}

// ---- grid rows and tiles ----------------------------------------------------------------------

TEST(HourglassGrid, AppendedRowsFollowWithTextsAndObjects)
{
    // The destination already has one row with text in its last column, which must survive both
    // appends.
    TStringGrid dest;
    dest.SetColCount(3);
    dest.SetRowCount(1);
    dest.SetCell(2, 0, "Kopf");
    TStringGrid ancestors;
    ancestors.SetColCount(2);
    ancestors.SetRowCount(2);
    ancestors.SetCell(0, 0, "Otto Adler");
    // Each record carries a value the checks below read back after the copy.
    ancestors.SetObject(0, 0, TGridCellObject::Record({0, 1, 0, -1}));
    ancestors.SetCell(1, 1, "Anna Adler");
    ancestors.SetObject(1, 1, TGridCellObject::Record({3, 0, 0, -1}));
    // The appended rows follow the existing row: ancestor row r becomes destination row 1 + r,
    // columns unchanged.
    AppendGridRows(dest, ancestors);
    EXPECT_EQ(dest.ColCount(), 3);
    ASSERT_EQ(dest.RowCount(), 3);
    EXPECT_EQ(dest.Cells(2, 0), "Kopf");
    EXPECT_EQ(dest.Cells(0, 1), "Otto Adler");
    // The cell's object travels with its text.
    ASSERT_NE(dest.Objects(0, 1).Rec(), nullptr);
    EXPECT_EQ(dest.Objects(0, 1).Rec()->FirstPartnerID, 1);
    EXPECT_EQ(dest.Cells(1, 2), "Anna Adler");
    ASSERT_NE(dest.Objects(1, 2).Rec(), nullptr);
    EXPECT_EQ(dest.Objects(1, 2).Rec()->SecondPartnerID, 3);
    // A cell empty in the source stays empty and without object in the destination.
    EXPECT_TRUE(dest.Cells(1, 1).empty());
    EXPECT_FALSE(dest.Objects(1, 1));

    // A wider grid widens the destination; its rows come after.
    TStringGrid descendants;
    descendants.SetColCount(5);
    descendants.SetRowCount(1);
    descendants.SetCell(4, 0, "Karl Meier");
    // The source has five columns, so the destination grows from three to five; its row 0 becomes
    // row 3.
    AppendGridRows(dest, descendants);
    EXPECT_EQ(dest.ColCount(), 5);
    ASSERT_EQ(dest.RowCount(), 4);
    EXPECT_EQ(dest.Cells(4, 3), "Karl Meier");
    // Widening keeps the earlier rows' cells where they were.
    EXPECT_EQ(dest.Cells(0, 1), "Otto Adler");
}

TEST(HourglassTiles, TheStartTileRunsOnToTheOtherHalf)
{
    SheetTestApp();
    // Every connector tile of every schema is drawn in the plain and in the hourglass set and
    // compared.
    for (const std::string& schema : ChartTileSchemas()) {
        for (const std::string& name : ChartConnectorTileNames()) {
            const QImage chart = DrawChartTile(schema, name, -1);
            const QImage hourglass = DrawChartTile(schema, name, -1, TChartTileSet::Hourglass);
            // Only the StartN tile may differ between the two sets; all others must be
            // pixel-equal.
            if (name != "StartN") {
                EXPECT_EQ(chart, hourglass) << schema << " " << name;
                continue;
            }
            // The middle column is where the tile's vertical line runs.
            const int x = ChartTileWidth / 2;
            EXPECT_NE(chart.pixel(x, 0), White);
            // In the plain set the StartN line reaches the top edge but the bottom row stays
            // white.
            EXPECT_EQ(chart.pixel(x, ChartTileHeight - 1), White);
            EXPECT_NE(hourglass.pixel(x, 0), White);
            // The hourglass StartN also reaches the bottom row, so its line carries on into the
            // other half where the start boxes meet.
            EXPECT_NE(hourglass.pixel(x, ChartTileHeight - 1), White);
        }
        // Text tiles look the same in both sets.
        EXPECT_EQ(DrawChartTile(schema, "TextN", 3), DrawChartTile(schema, "TextN", 3, TChartTileSet::Hourglass));
    }
}

// ---- the command ------------------------------------------------------------------------------

constexpr int32_t Otto = 1, Anna = 3, Berta = 4;

class HourglassCommandTest : public ChartDrawTest {
protected:
    // The hourglass tile set is written once for the whole suite into a folder every test points
    // HourGlassDir at.
    static void SetUpTestSuite()
    {
        ChartDrawTest::SetUpTestSuite();
        hourglassTiles = new TempFolder;
        ASSERT_TRUE(WriteChartTiles(hourglassTiles->Path(), nullptr, TChartTileSet::Hourglass));
    }
    static void TearDownTestSuite()
    {
        // Set to null after deletion so nothing afterwards sees a dangling folder.
        delete hourglassTiles;
        hourglassTiles = nullptr;
        ChartDrawTest::TearDownTestSuite();
    }
    // The application object comes first, because the base setup and the forms need it.
    void SetUp() override
    {
        SheetTestApp();
        ChartDrawTest::SetUp();
        // HourGlassDir and MultiMediaDir are global; their values are saved here and put back in
        // TearDown.
        savedHourGlass = HourGlassDir;
        HourGlassDir = hourglassTiles->Path();
        savedMedia = MultiMediaDir;
        MultiMediaDir = media.Path();
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            boxes.push_back(request.Text);
            // Answers 6 whenever the lowest bit of the requested buttons is set and 1 otherwise;
            // with this answer the command opens the finished file, as the joined-picture test
            // checks.
            return (request.Buttons & 1u) ? 6 : 1;
        });
        platform::SetOpenAddressHook([this](const QUrl& url) {
            // Records the local path of every address the program asks to open and reports
            // success.
            opened.push_back(url.toLocalFile().toStdString());
            return true;
        });
        // The window bar the sheet and the command's windows add their buttons to; Buttons and
        // ExpectPutBack count them there.
        bar = std::make_unique<QToolBar>();
        SetPersonSheetWindowBar(bar.get(), {});
        // As the main window does: a closing window's button leaves the bar.
        SetChildFormClosedHook([this](QWidget* form) {
            // Deleting the button removes its action from the bar, so closed windows no longer
            // show in the count.
            for (QAction* action : bar->actions())
                if (auto* button = qobject_cast<TWindowBarButton*>(action); button && button->Window == form)
                    delete button;
        });
        // Opens the ancestor tree for a list: the window comes through the bar helper with its
        // button, the button is handed to the tree, and the tree is built from the list's
        // families, start person and generation count.
        AncestorListLinks().OpenAncestorTree = [this](TfrmAhnenListeForm& list, bool newWindow) -> QWidget* {
            QPointer<QWidget> window;
            TWindowBarButton* button = nullptr;
            OpenWindowsBarButton(
                window,
                [] {
                    QPointer<TfrmVorfahrenbaumForm> form;
                    return static_cast<QWidget*>(CreateForm<TfrmVorfahrenbaumForm>(form));
                },
                bar.get(), {}, newWindow, true, list.windowTitle(), button);
            auto* tree = qobject_cast<TfrmStammBaumForm*>(window.data());
            // A window that is not a tree form ends the link with null.
            if (!tree)
                return nullptr;
            tree->SetWindowButton(button);
            // The list's generation count is passed for both generation arguments.
            const int32_t generations = list.Model().GivenMaxGen();
            tree->BuildTreeList(list.Model().FamIDs, list.Model().StartPersID, false, true, false, std::string(),
                                generations, generations, AhnenListeGridOrientation);
            return tree;
        };
        // The chart as the program runs it; each written half kept for a look.
        TreeChartHook() = [this](TfrmStammBaumForm& form) {
            // Draws the chart as the program does; afterwards the settings form's output file
            // holds the half just written, read back into halves in drawing order, ancestors
            // first.
            PrepareTreeChart(form, form.ChartSender());
            if (frmGetFamilyTreeSettingsForm)
                halves.push_back(QImage(QString::fromStdString(frmGetFamilyTreeSettingsForm->GetOutputFileName())));
        };
        // The settings form is made per test and published through the global the command reads.
        settings = std::make_unique<TfrmGetFamilyTreeSettingsForm>();
        frmGetFamilyTreeSettingsForm = settings.get();
    }
    void TearDown() override
    {
        // Teardown order matters: the sheet and every window close and their events run while the
        // closed hook and the bar still exist, since the hook reads the bar; only then are the
        // form, the hooks and the bar dropped.
        delete sheet.data();
        ApplicationWindows().DestroyAll();
        SettleEvents();
        settings.reset();
        TreeChartHook() = nullptr;
        AncestorListLinks().OpenAncestorTree = nullptr;
        SetChildFormClosedHook(nullptr);
        SetPersonSheetWindowBar(nullptr, {});
        bar.reset();
        platform::SetOpenAddressHook(nullptr);
        SetMessageBoxHook(nullptr);
        // The globals go back before the base class tears down, mirroring the order in SetUp.
        MultiMediaDir = savedMedia;
        HourGlassDir = savedHourGlass;
        ChartDrawTest::TearDown();
    }

    // An assertion in a void helper only leaves the helper; the test body continues, with a null
    // sheet if showing failed.
    void ShowSheet(int32_t persId) { ASSERT_TRUE(ShowPersonSheet(persId, sheet)); }
    // Runs the command with the sheet's picture candidates and a pick callback that records how
    // many persons were offered, sets the chosen person and returns pickResult; pending events
    // then run so closes take effect before the checks.
    void Run(int32_t pickedPerson, int32_t generationsAsc = 4, int32_t generationsDes = 3, int pickResult = 1)
    {
        TStringObjectList candidates;
        sheet->PictureCandidates(candidates);
        BuildHourglassPicture(*sheet, generationsAsc, generationsDes, candidates,
                              [&](int32_t& persId, const TStringObjectList& offered) {
                                  offeredCount = offered.Count();
                                  persId = pickedPerson;
                                  return pickResult;
                              });
        SettleEvents();
    }
    // Lists the open windows of one form type, leaving out forms already closing.
    template <class TForm>
    std::vector<TForm*> Open()
    {
        std::vector<TForm*> found;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* f = qobject_cast<TForm*>(w); f && !static_cast<TChildForm*>(f)->Closing())
                found.push_back(f);
        return found;
    }
    bool Shown(const std::string& start) const
    {
        return std::any_of(boxes.begin(), boxes.end(), [&](const std::string& t) { return StartsWith(t, start); });
    }
    void UseOutput(const std::string& file)
    {
        // The family tree settings take their output file from this INI entry, as the
        // GetOutputFileName check in the joined-picture test shows.
        TIniFile(CoreSettings().SysdataDir + "DEFAULTS.INI").WriteString("FamilyTree", "OutPutFile", file);
    }
    // Counts only window bar buttons; other toolbar actions are ignored.
    int Buttons() const
    {
        int count = 0;
        for (QAction* action : bar->actions())
            count += qobject_cast<TWindowBarButton*>(action) ? 1 : 0;
        return count;
    }
    // Everything the command changed for its run is back.
    void ExpectPutBack()
    {
        // The command switches PicDir to the hourglass tiles while it runs; afterwards it must be
        // back at the base fixture's picture folder.
        EXPECT_EQ(PicDir, pic->Path());
        EXPECT_TRUE(Open<TfrmAhnenListeForm>().empty());
        EXPECT_TRUE(Open<TfrmStammBaumForm>().empty());
        // Only the sheet's own button is left in the bar.
        for (QAction* action : bar->actions()) {
            if (auto* button = qobject_cast<TWindowBarButton*>(action)) {
                EXPECT_EQ(button->Window.data(), sheet.data()) << button->text().toStdString();
            }
        }
    }

    // Shared by all tests of the suite; created in SetUpTestSuite.
    static inline TempFolder* hourglassTiles = nullptr;
    TempFolder media;
    TempFolder out;
    std::string savedHourGlass;
    std::string savedMedia;
    std::unique_ptr<QToolBar> bar;
    std::unique_ptr<TfrmGetFamilyTreeSettingsForm> settings;
    // A guarded pointer turns null when the sheet is deleted, so TearDown can delete through it
    // even after the sheet closed.
    QPointer<TfrmSingleNameForm> sheet;
    std::vector<std::string> boxes;
    std::vector<std::string> opened;
    // The chart halves in the order they were written.
    std::vector<QImage> halves;
    // How many persons the pick callback was offered in the last Run.
    int32_t offeredCount = 0;
};

TEST_F(HourglassCommandTest, TheGenerationsBuildTheListAndTreeAndCancelPutsAllBack)
{
    ShowSheet(Anna);
    const std::string output = out.Path() + "sanduhr.bmp";
    UseOutput(output);
    bool asked = false;
    // Runs while the settings dialog is up, in the middle of the command, with the list and both
    // trees open.
    WhenModalShown([&](QDialog*) {
        asked = true;
        // While the command runs, pictures come from the hourglass tile folder.
        EXPECT_EQ(PicDir, HourGlassDir);
        const std::vector<TfrmAhnenListeForm*> lists = Open<TfrmAhnenListeForm>();
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0]->Model().StartPersID, Anna);
        // No families given: the list starts from the person alone.
        EXPECT_TRUE(lists[0]->Model().FamIDs.empty());
        // Generations 3 before: 3 + 1 + 1.
        EXPECT_EQ(lists[0]->Model().GivenMaxGen(), 5);
        const std::vector<TfrmVorfahrenbaumForm*> ancestors = Open<TfrmVorfahrenbaumForm>();
        ASSERT_EQ(ancestors.size(), 1u);
        const std::vector<TfrmNachkommenBaumForm*> trees = Open<TfrmNachkommenBaumForm>();
        ASSERT_EQ(trees.size(), 1u);
        TIntArray families;
        int32_t person = 0, asc = 0, des = 0, orientation = -1;
        QString name, file;
        bool d = false, a = false, c = false, saved = false;
        QRect bounds;
        // The tree's placement comes back through the reference arguments.
        trees[0]->GetFormPlacement(families, person, name, d, a, c, file, asc, des, orientation, bounds, saved);
        EXPECT_EQ(families, TIntArray{FamilyId(2)});
        EXPECT_EQ(person, Anna);
        EXPECT_TRUE(d);
        // Generations 2 after: 2 + 1, twice.
        EXPECT_EQ(asc, 3);
        EXPECT_EQ(des, 3);
        EXPECT_EQ(orientation, StammBaumGridOrientation);
        EXPECT_EQ(Buttons(), 4); // the sheet's, the list's and the two trees' buttons
        // Cancelling the settings dialog must end the command with nothing drawn.
        ClickNamed(settings.get(), "btnCancel");
    });
    Run(Anna, 4, 3);
    EXPECT_TRUE(asked);
    EXPECT_EQ(offeredCount, 3); // Hans, Anna and Karl
    // The announcement before the windows opened was shown.
    EXPECT_TRUE(Shown("Gleich können Sie die Schmuckansicht"));
    // After a cancel no output exists, no half was drawn and no file was opened.
    EXPECT_FALSE(FileExists(output));
    EXPECT_TRUE(halves.empty());
    EXPECT_TRUE(opened.empty());
    ExpectPutBack();
}

TEST_F(HourglassCommandTest, TheJoinedPictureLaysTheStartBoxesOnOneAnother)
{
    ShowSheet(Anna);
    struct Output {
        const char* name;
        const char* look;
    };
    // The bitmap output is checked pixel by pixel and kept for a look; the PDF only by its header.
    for (const Output& o : {Output{"sanduhr.bmp", "hourglass_joined.png"}, Output{"sanduhr.pdf", nullptr}}) {
        SCOPED_TRACE(o.name);
        const std::string output = out.Path() + o.name;
        UseOutput(output);
        // Records from the previous pass are cleared so each output is checked alone.
        boxes.clear();
        opened.clear();
        halves.clear();
        WhenModalShown([&](QDialog*) { ClickNamed(settings.get(), "btnOK"); });
        Run(Anna);
        // One half per chart: ancestors first, descendants second.
        ASSERT_EQ(halves.size(), 2u);
        const QImage& ancestors = halves[0];
        const QImage& descendants = halves[1];
        ASSERT_FALSE(ancestors.isNull());
        ASSERT_FALSE(descendants.isNull());
        // The drawing sets these start box globals; left unset they would make the join refuse.
        ASSERT_NE(FlippedStartBoxBottom, NoStartBox);
        ASSERT_NE(StartBoxLeft, NoStartBox);
        // The ancestor half is drawn upside down: its start box at the top.
        EXPECT_EQ(FlippedStartBoxBottom, ChartTileHeight);
        // The descendant start box is the last tile row of its half.
        EXPECT_EQ(StartBoxTop, descendants.height() - ChartTileHeight);
        EXPECT_TRUE(Shown("Der Stammbaum ist nun fertig"));
        // With the answer the hook gives, the finished file is opened once.
        EXPECT_EQ(opened, std::vector<std::string>{output});
        EXPECT_EQ(settings->GetOutputFileName(), output);
        ExpectPutBack();

        // The expected picture comes from the same halves, the start boxes the charts left behind
        // and the program's own over flag, so the saved file must match it exactly.
        const QImage expected = ComposeHourglassPicture(ancestors, descendants, THourglassStartBoxes::FromCharts(),
                                                        ViewOnlyAnchestorsInTreeView);
        // The halves share exactly one tile height: the row of the start box.
        EXPECT_EQ(expected.height(), ancestors.height() + descendants.height() - ChartTileHeight);
        if (o.look) {
            const QImage joined(QString::fromStdString(output), "BMP");
            ASSERT_EQ(joined.size(), expected.size());
            EXPECT_EQ(joined.convertToFormat(QImage::Format_RGB32), expected);
            // The halves and the joined picture go next to the executable for a look.
            ancestors.save(BuildFolderFile("hourglass_ancestors.png"));
            descendants.save(BuildFolderFile("hourglass_descendants.png"));
            EXPECT_TRUE(joined.save(BuildFolderFile(o.look)));
        } else {
            EXPECT_EQ(ReadAll(output).substr(0, 5), "%PDF-");
        }
    }
}

TEST_F(HourglassCommandTest, MissingRelativesOrACancelledPickEndTheCommand)
{
    struct Case {
        const char* name;
        int32_t person;
        int pickResult;
        const char* message; // null: none
        bool windowsOpened;
    };
    // A cancelled pick ends silently before any window; a person without own family gets a message
    // before any window; a person without parents gets one only after the windows opened.
    const Case cases[] = {
        {"pick cancelled", Anna, 2, nullptr, false},
        {"person without own family", Berta, 1, "Die gewählte Person hat keine Kinder", false},
        {"person without parents", Otto, 1, "Die gewählte Person hat keine Eltern", true},
    };
    ShowSheet(Anna);
    // No dialog may follow these ends; one that did is cancelled and counted.
    int dialogs = 0;
    // Every 5 ms the timer looks for a visible modal dialog, rejects it and counts it, so an
    // unexpected dialog cannot block the test.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&dialogs] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            ++dialogs;
            dialog->reject();
        }
    });
    watch.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        dialogs = 0;
        Run(c.person, 4, 3, c.pickResult);
        EXPECT_EQ(dialogs, 0);
        if (c.message) {
            EXPECT_TRUE(Shown(c.message));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        // The announcement appears exactly when the command got as far as opening windows.
        EXPECT_EQ(Shown("Gleich können Sie die Schmuckansicht"), c.windowsOpened);
        // No case draws a half, and every case puts everything back.
        EXPECT_TRUE(halves.empty());
        ExpectPutBack();
    }
}

TEST_F(HourglassCommandTest, CancelInTheFamilyChoiceEndsTheCommand)
{
    // Anna Adler married twice.
    Use("0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Otto /Adler/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Ida /Roth/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Anna /Adler/\n1 SEX F\n1 FAMC @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n"
        "0 @I4@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F2@\n"
        "0 @I5@ INDI\n1 NAME Jakob /Brand/\n1 SEX M\n1 FAMS @F3@\n"
        "0 @I6@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMC @F2@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
        "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I3@\n1 CHIL @I6@\n"
        "0 @F3@ FAM\n1 HUSB @I5@\n1 WIFE @I3@\n"
        "0 TRLR\n");
    // Anna has two own families here, so the command asks which one to use.
    ShowSheet(Anna);
    bool chosen = false;
    // Rejecting the family choice ends the command.
    WhenModalShown([&](QDialog* d) {
        chosen = true;
        d->reject();
    });
    Run(Anna);
    EXPECT_TRUE(chosen);
    // Ending this way raises no message.
    EXPECT_TRUE(boxes.empty());
    ExpectPutBack();
}

} // namespace
} // namespace tavlo::testing
