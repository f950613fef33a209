// The tree-chart settings dialog, its fit test, its automatic font size, its
// preview and the tile pictures it offers.
#include "views/tree/tests/tree_test_support.h"

#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/ui/canvas.h"
#include "kernel/html_templates.h"
#include "services/my_message_dlg_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"
#include "tools/chart_tiles/chart_tiles.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/get_family_tree_settings_form.h"
#include "views/tree/tree_chart_settings_model.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include "core/ui/text_metrics.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <memory>

namespace tavlo::testing {
namespace {

// A tree-model test with our tiles in a temporary PIC folder.
class ChartSettingsTest : public TTreeModelTest {
protected:
    // Runs before each test: it installs the message hook and checks for the font before any test
    // body can open the dialog.
    void SetUp() override
    {
        // The base fixture is set up first, so the model and data space exist before PicDir is
        // redirected.
        TTreeModelTest::SetUp();
        // The old PicDir is kept so TearDown can restore it. From here on, every tile lookup in
        // these tests reads the tiles that SetUpTestSuite wrote.
        savedPic = PicDir;
        PicDir = pic->Path();
        // Questions are answered Yes unless a test says otherwise.
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            // Every message text is recorded so Asked can test it by its start. The reply is read
            // at the moment a box is shown, so a test sets reply before calling Open.
            shown.push_back(request.Text);
            return reply;
        });
        // A family the test command installs (fonts-dejavu-core), picked by
        // name: what the tests measure must not follow whichever family a
        // machine happens to list first.
        if (!FontFamilies().contains(QStringLiteral("DejaVu Sans")))
            GTEST_SKIP() << "the font family DejaVu Sans (package fonts-dejavu-core) is not installed";
        // This is reached only when the family is present. After GTEST_SKIP the test body does not
        // run, and fontName stays empty.
        fontName = "DejaVu Sans";
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while PicDir still points at the suite's tiles and the
        // base fixture is still in place.
        form.reset();
        PicDir = savedPic;
        TTreeModelTest::TearDown();
    }

    // The descendant grid of Hans Meier and Anna Adler (family 1), as the
    // chart draws it.
    const TStringGrid& FamilyGrid()
    {
        Use(TreeSpace);
        model.BuildTreeList({1}, 1, true, false, false, "", 0, 0, 0);
        TTreeNodes* tree = nullptr;
        TStringGrid* grid = nullptr;
        // GetActiveGrid fills both pointers, but only the grid is used. The reference returned is
        // the model's own grid, not a copy.
        model.GetActiveGrid(tree, grid);
        EXPECT_NE(grid, nullptr);
        return *grid;
    }

    // Store, Stored and CancelWritesNothing all work on this one file; the keys go in its
    // FamilyTree section.
    std::string Ini() const { return CoreSettings().SysdataDir + "DEFAULTS.INI"; }
    void Store(const std::string& key, const std::string& value)
    {
        TIniFile ini(Ini());
        ini.WriteString("FamilyTree", key, value);
    }
    std::string Stored(const std::string& key) const
    {
        return TIniFile(Ini()).ReadString("FamilyTree", key, "<none>");
    }

    TfrmGetFamilyTreeSettingsForm& Form()
    {
        // The dialog is created on first use and kept for the whole test. Several Open calls and
        // the Form() checks after them all reach the same dialog.
        if (!form)
            form = std::make_unique<TfrmGetFamilyTreeSettingsForm>();
        return *form;
    }

    // Opens the dialog; while it is shown, inspect runs, then OK (or Cancel)
    // is clicked.
    int32_t Open(const TStringGrid* grid, bool allowMany, std::function<void(TfrmGetFamilyTreeSettingsForm&)> inspect = {},
                 const char* button = "btnOK")
    {
        TfrmGetFamilyTreeSettingsForm& f = Form();
        // The hook must be registered before GetFamilyTreeSettings, because the dialog runs
        // modally inside that call. f is captured by reference, which holds because form owns the
        // dialog beyond the call; inspect and button are copied.
        WhenModalShown([&f, inspect, button](QDialog*) {
            if (inspect)
                inspect(f);
            ClickNamed(&f, button);
        });
        // Only the name is set. The size the dialog shows is the one it computes itself, as
        // FreshDefaults checks.
        TChartFont start;
        start.Name = fontName;
        // The tests expect 1 after OK and 2 after Cancel.
        return f.GetFamilyTreeSettings(start, true, grid, allowMany);
    }

    bool Asked(const std::string& start) const
    {
        // rfind with position 0 is a prefix test. A shown text "Die Dateiendung war ungültig …"
        // matches the start "Die Dateiendung".
        for (const std::string& text : shown)
            if (text.rfind(start, 0) == 0)
                return true;
        return false;
    }

    // Drawn once for the suite: writing every tile takes seconds.
    static void SetUpTestSuite()
    {
        // The folder is static and shared by every test of the suite. Tests that add files to it
        // remove them again.
        pic = new TempFolder;
        // If the tiles cannot be written, the suite's set-up fails, and no test runs against a
        // half-filled folder.
        ASSERT_TRUE(WriteChartTiles(pic->Path()));
    }
    static void TearDownTestSuite()
    {
        delete pic;
        pic = nullptr;
    }
    static TempFolder* pic;
    std::string savedPic;
    std::string fontName;
    // Questions are answered Yes unless a test sets mrNo before opening the dialog.
    int reply = mrYes;
    std::unique_ptr<TfrmGetFamilyTreeSettingsForm> form;
};

// Out-of-class definition of the static member. It is null between suites.
TempFolder* ChartSettingsTest::pic = nullptr;

// ---- tiles ---------------------------------------------------------------------------

TEST_F(ChartSettingsTest, GeneratorDrawsEveryTileOfBothSchemasAtTheStartTilesSize)
{
    // Each schema needs every connector tile, plus every box tile in a plain version and in
    // versions numbered by generation.
    for (const std::string& schema : ChartTileSchemas()) {
        std::vector<std::string> names = ChartConnectorTileNames();
        for (const std::string& box : ChartBoxTileNames(schema)) {
            names.push_back(box);
            // The suffix always has two digits: g = 7 gives "07" and g = 14 gives "14". Each box
            // therefore has 15 numbered tiles besides the plain one.
            for (int g = 0; g <= 14; ++g)
                names.push_back(box + (g < 10 ? "0" : "") + std::to_string(g));
        }
        EXPECT_TRUE(ChartTemplatesExist(schema, names)) << schema;
        // Each name is checked under both separators, the upright set "_" and the inverted set
        // "_I_".
        for (const std::string& name : names)
            for (const char* separator : {"_", "_I_"}) {
                // File names are built as PicDir + schema + separator + name + ".tvp", with PicDir
                // ending in a path separator.
                const std::string file = PicDir + schema + separator + name + ".tvp";
                QImageReader reader(QString::fromStdString(file));
                // The ".tvp" suffix names no image format, so the reader is told to judge the
                // format by the file content.
                reader.setDecideFormatFromContent(true);
                EXPECT_EQ(reader.size(), QSize(ChartTileWidth, ChartTileHeight)) << file;
            }
    }
    // The border schema has its person and family boxes, the plain one not.
    EXPECT_TRUE(ChartTemplatesExist("BR0GE", {"TextNFam", "TextNMas", "TextNFem"}));
    // The plain schema has no family box, while the border schema has all three.
    EXPECT_FALSE(ChartTemplatesExist("Einfach", {"TextNFam"}));
    // Connectors are not numbered, so the loader falls back to them.
    EXPECT_FALSE(FileExists(PicDir + "Einfach_StartN00.tvp"));
}

TEST_F(ChartSettingsTest, TilesAreMirroredInTheInvertedSetAndLightenByGeneration)
{
    QImage upright;
    QImage inverted;
    // Generation -1 is passed for a connector tile. The last argument picks the upright or the
    // inverted set.
    LoadChartTile("Einfach", "LastUpperN", upright, -1, false);
    LoadChartTile("Einfach", "LastUpperN", inverted, -1, true);
    ASSERT_FALSE(upright.isNull());
    // The inverted tile must be the upright one flipped top to bottom. Both are converted to
    // RGB32, so a difference in pixel format or alpha does not decide the comparison.
    EXPECT_EQ(upright.mirrored(false, true).convertToFormat(QImage::Format_RGB32),
              inverted.convertToFormat(QImage::Format_RGB32));
    // "LastUpperN" reaches the bottom edge only.
    const int cx = ChartTileWidth / 2;
    // The centre column is inked at the bottom row and white at the top row, which checks the flip
    // direction as well.
    EXPECT_NE(upright.pixelColor(cx, ChartTileHeight - 1), QColor(Qt::white));
    EXPECT_EQ(upright.pixelColor(cx, 0), QColor(Qt::white));
    // Boxes: transparent outside, lighter in later generations.
    QImage g0;
    QImage g14;
    LoadChartTile("Einfach", "TextN", g0, 0, false);
    // Generation 20 lies beyond the numbered range 00 to 14. The test only asks that it comes out
    // lighter than generation 0 at the tile's centre.
    LoadChartTile("Einfach", "TextN", g14, 20, false);
    // The corner of a box tile must be fully transparent, so the chart behind it shows through.
    EXPECT_EQ(g0.pixelColor(0, 0).alpha(), 0);
    EXPECT_GT(g14.pixelColor(cx, ChartTileHeight / 2).lightness(), g0.pixelColor(cx, ChartTileHeight / 2).lightness());
}

// Writes a contact sheet for a person to look at. It asserts only that every tile loads and that
// the sheet saves.
TEST_F(ChartSettingsTest, SheetOfAllTiles)
{
    // Every tile of both schemas, upright and inverted, at half size with
    // its name below, for the eye.
    std::vector<std::string> files;
    for (const std::string& schema : ChartTileSchemas())
        for (const char* separator : {"_", "_I_"}) {
            for (const std::string& name : ChartConnectorTileNames())
                files.push_back(schema + separator + name);
            for (const std::string& name : ChartBoxTileNames(schema))
                for (const char* suffix : {"", "00", "07", "14"})
                    files.push_back(schema + separator + name + suffix);
        }
    const int w = ChartTileWidth / 2;
    const int h = ChartTileHeight / 2 + 16;
    const int across = 16;
    // The row count rounds up: 100 files at 16 across give (100 + 15) / 16 = 7 rows.
    QImage sheet(across * w, static_cast<int>((files.size() + across - 1) / across) * h, QImage::Format_RGB32);
    sheet.fill(QColor(235, 235, 235));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (std::size_t i = 0; i < files.size(); ++i) {
        QImage tile;
        // The format is forced to PNG because the file suffix does not name one.
        ASSERT_TRUE(tile.load(QString::fromStdString(PicDir + files[i] + ".tvp"), "png")) << files[i];
        const int x = static_cast<int>(i % across) * w;
        const int y = static_cast<int>(i / across) * h;
        // Each tile is shrunk into w - 2 by h - 18 pixels. This leaves a 2-pixel gap to its
        // neighbour and a 16-pixel strip for its name.
        painter.drawImage(QRect(x, y, w - 2, h - 18), tile);
        painter.drawText(QRect(x, y + h - 16, w, 14), Qt::AlignCenter, QString::fromStdString(files[i]));
    }
    painter.end();
    // The sheet is written next to the test binary.
    EXPECT_TRUE(sheet.save(QCoreApplication::applicationDirPath() + QStringLiteral("/chart_tile_sheet.png")));
}

// ---- the automatic size ---------------------------------------------------------

// The search as first written: down by halving steps while the test fails,
// then up while it passes, and one less when the last size fails.
int32_t PartSearch(const std::function<bool(int32_t)>& fits)
{
    // Start at 256 with a step of 128. Example with "fits up to 10": 256, 128, 64, 32 and 16 fail,
    // taking n to 8 with a step of 4.
    int32_t n = 256;
    int32_t s = 128;
    while (s > 0 && !fits(n)) {
        n -= s;
        s /= 2;
    }
    // Continuing that example, 8 fits and n becomes 12 with a step of 2. 12 fails, so this loop
    // stops with n = 12.
    while (s > 0 && fits(n)) {
        n += s;
        s /= 2;
    }
    // 12 fails, so one is taken off, giving 11, which does not fit. This is the overshoot the
    // later expectation records.
    if (!fits(n))
        n -= 1;
    return n;
}

TEST(ChartFontSize, LargestFittingSizeEqualsCountingUp)
{
    // The list covers the edges 1 and 256, powers of two, and sizes between them.
    for (int32_t largest : {1, 2, 7, 10, 15, 16, 64, 100, 255, 256}) {
        const auto fits = [largest](int32_t size) { return size <= largest; };
        int32_t counted = 1;
        // The reference answer counts up from 1 one size at a time, capped at 256. For largest = 1
        // it stays 1.
        while (counted < 256 && fits(counted + 1))
            ++counted;
        EXPECT_EQ(LargestFittingSize(fits), counted) << largest;
        // Where the first search ends on a fitting size, both agree.
        const int32_t part = PartSearch(fits);
        // PartSearch can end on a size that does not fit, so it is compared only when its result
        // fits.
        if (fits(part)) {
            EXPECT_EQ(part, largest) << largest;
        }
    }
    // The trace for 15 goes 16 fails, 8 fits, then 12, 14 and 15 fit as the step runs out. The
    // final test passes, so 15 is returned.
    EXPECT_EQ(PartSearch([](int32_t s) { return s <= 15; }), 15);
    // The first search overshoots for these, ours does not.
    EXPECT_EQ(PartSearch([](int32_t s) { return s <= 10; }), 11);
    EXPECT_EQ(LargestFittingSize([](int32_t s) { return s <= 10; }), 10);
    // When no size fits, LargestFittingSize returns 1, never 0.
    EXPECT_EQ(LargestFittingSize([](int32_t) { return false; }), 1);
    // The first test is at 256.
    std::vector<int32_t> tested;
    LargestFittingSize([&](int32_t s) {
        tested.push_back(s);
        return s <= 9;
    });
    // Every probe is logged, and the first one must be the top size 256.
    EXPECT_EQ(tested.front(), 256);
}

// A grid of one column with the given texts, each a person cell.
void FillTextGrid(TStringGrid& grid, const std::vector<std::string>& texts)
{
    grid.SetColCount(1);
    grid.SetRowCount(static_cast<int32_t>(texts.size()));
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        grid.SetCell(0, r, texts[static_cast<std::size_t>(r)]);
        // Row r gets r + 1 in the record's second field, so every row carries a distinct nonzero
        // record, like the person cells the chart builds.
        TPersIDFamIDRec rec{0, r + 1, 0, -1};
        grid.SetObject(0, r, TGridCellObject::Record(rec));
    }
}

TEST_F(ChartSettingsTest, FitTestMeasuresWidthAgainstTheTile)
{
    TChartFont font;
    font.Name = fontName;
    font.Size = 12;
    const std::string text = "Wilhelmine Mustermann";
    TCanvas canvas;
    ApplyChartFont(canvas, font);
    // The text's width in pixels, measured with the same font setup the fit uses.
    const int32_t textWidth = canvas.TextWidth(text);
    // A tile W wide holds the text when width + W div 20 <= W.
    int32_t exact = textWidth;
    // This finds the smallest W with textWidth + W / 20 <= W in integer division. For a text 190
    // wide, W = 199 gives 190 + 9 > 199, and W = 200 gives 190 + 10 = 200, so exact is 200.
    while (textWidth + exact / 20 > exact)
        ++exact;
    TStringGrid grid;
    FillTextGrid(grid, {"A", text});
    // The tile is one pixel wider or narrower than the boundary. Only its width changes between
    // the two passes.
    for (const auto& [width, fits] : std::vector<std::pair<int32_t, bool>>{{exact, true}, {exact - 1, false}}) {
        QImage tile(width, 270, QImage::Format_ARGB32);
        tile.fill(Qt::transparent);
        // The same file is overwritten on each pass. FontFitsSchema finds it through the schema
        // name "Narrow".
        ASSERT_TRUE(tile.save(QString::fromStdString(PicDir + "Narrow_TextN.tvp"), "png"));
        TChartFontFit fit;
        EXPECT_EQ(fit.FontFitsSchema(&grid, "Narrow", font), fits) << width;
        // LongestText is the grid's widest text, here the full name and not "A".
        EXPECT_EQ(fit.LongestText, text);
    }
    // The folder is the suite's.
    RemoveFile(PicDir + "Narrow_TextN.tvp");
}

TEST_F(ChartSettingsTest, ThreeLineCellIsMeasuredByItsFirstTwoLines)
{
    TChartFont font;
    font.Name = fontName;
    font.Size = 10;
    TStringGrid grid;
    // The lines are split at "\r\n". A third line of 200 W's would fit no tile, so the result
    // shows it is not measured.
    FillTextGrid(grid, {"Karl Meier\r\n* 1872\r\n" + std::string(200, 'W'), "Anna"});
    TChartFontFit fit;
    EXPECT_TRUE(fit.FontFitsSchema(&grid, "Einfach", font));
    EXPECT_EQ(fit.LongestText, "Karl Meier");
}

TEST_F(ChartSettingsTest, BorderStyleMeasuresThePersonsOfTheDataSpace)
{
    const TStringGrid& grid = FamilyGrid();
    TChartFont font;
    font.Name = fontName;
    font.Size = 10;
    TChartFontFit plain;
    // Both styles must fit at size 10, so any difference in LongestText comes from what is
    // measured, not from a failed fit.
    ASSERT_TRUE(plain.FontFitsSchema(&grid, "Einfach", font));
    TChartFontFit border;
    ASSERT_TRUE(border.FontFitsSchema(&grid, "BR0GE", font));
    // The border schema gives StyleKind false, and that value is what marks the style kind for the
    // cache.
    EXPECT_FALSE(border.StyleKind);
    // Karl's birth year comes from his person record, not from the cell.
    EXPECT_NE(border.LongestText, plain.LongestText);
    bool inGrid = false;
    for (int32_t r = 0; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            inGrid = inGrid || grid.Cells(c, r).find(border.LongestText) != std::string::npos;
    // The border style's longest text must either be in the grid or contain Karl's birth year.
    EXPECT_TRUE(inGrid || border.LongestText.find("1872") != std::string::npos) << border.LongestText;
    // A change of the style kind empties the cache.
    plain.LongestText = "stale";
    // The same fit object, which has already measured the plain schema, is now asked about the
    // border schema.
    plain.FontFitsSchema(&grid, "BR0GE", font);
    EXPECT_NE(plain.LongestText, "stale");
}

TEST_F(ChartSettingsTest, AutomaticSizeWithoutTilesOrGrid)
{
    TStringGrid grid;
    FillTextGrid(grid, {"Hans Meier"});
    TChartFont font;
    font.Name = fontName;
    TChartFontFit fit;
    // Without tiles the result is 1. Without a grid it is 20, regardless of the schema.
    EXPECT_EQ(fit.CalcAutoFontSize(&grid, "Missing", font), 1);
    EXPECT_EQ(fit.CalcAutoFontSize(nullptr, "Einfach", font), 20);
    const int32_t automatic = fit.CalcAutoFontSize(&grid, "Einfach", font);
    font.Size = automatic;
    // The computed size fits and the next size up does not, so it is the largest size that fits.
    EXPECT_TRUE(fit.FontFitsSchema(&grid, "Einfach", font));
    font.Size = automatic + 1;
    EXPECT_FALSE(fit.FontFitsSchema(&grid, "Einfach", font));
}

// ---- preview ---------------------------------------------------------------------------

TEST(ChartPreview, StretchRule)
{
    // The expected sizes keep the picture's proportions: 1600:400 and 968:242 are both 4:1,
    // 800:400 and 648:324 both 2:1.
    EXPECT_EQ(PreviewDisplaySize(1600, 400, true), QSize(968, 242));
    EXPECT_EQ(PreviewDisplaySize(800, 400, true), QSize(648, 324));
    // Unstretched, the picture keeps its own size.
    EXPECT_EQ(PreviewDisplaySize(800, 400, false), QSize(800, 400));
    // An empty picture stays empty.
    EXPECT_EQ(PreviewDisplaySize(0, 0, true), QSize(0, 0));
}

TEST_F(ChartSettingsTest, PreviewDrawsTheSevenSampleCellsInGroupOrder)
{
    const TStringGrid& grid = FamilyGrid();
    TPreviewSettings settings;
    settings.Schema = "Einfach";
    settings.Font.Name = fontName;
    // This factor's 14th power is 0.75, matching what the dialog derives from the percent 75.
    settings.DynamicFactor = std::pow(0.75, 1.0 / 14);
    std::vector<TPreviewBox> boxes;
    const QImage picture = DrawChartPreview(&grid, settings, &boxes);
    // The preview is four tiles wide and four tiles high, regardless of how many cells are drawn.
    EXPECT_EQ(picture.size(), QSize(4 * ChartTileWidth, 4 * ChartTileHeight));
    // The family grid has fewer than seven cells: only their boxes.
    int32_t filled = 0;
    // Cells are numbered from 1. Counting stops at the first number whose text is empty.
    while (!NthFilledCellText(&grid, filled + 1).empty())
        ++filled;
    ASSERT_LT(filled, 7);
    std::vector<int32_t> order;
    for (const TPreviewBox& box : boxes)
        order.push_back(box.Cell);
    // The drawing order of the sample cells, with cell 3 appearing twice.
    const std::vector<int32_t> all = {5, 6, 3, 1, 2, 3, 4, 7};
    std::vector<int32_t> expected;
    for (int32_t n : all)
        if (n <= filled)
            expected.push_back(n);
    EXPECT_EQ(order, expected);
    // On a grid of eight cells all seven are drawn, the third twice:
    // generation 19 and 2, at two sizes.
    TStringGrid wide;
    FillTextGrid(wide, {"A", "B", "C", "D", "E", "F", "G", "H"});
    boxes.clear();
    DrawChartPreview(&wide, settings, &boxes);
    order.clear();
    for (const TPreviewBox& box : boxes)
        order.push_back(box.Cell);
    EXPECT_EQ(order, all);
    std::vector<double> thirdScales;
    for (const TPreviewBox& box : boxes)
        if (box.Cell == 3)
            thirdScales.push_back(box.Scale);
    ASSERT_EQ(thirdScales.size(), 2u);
    // The two boxes of cell 3 differ in size, the first one smaller.
    EXPECT_LT(thirdScales[0], thirdScales[1]);
    // 0.75 to the power 13/14 equals DynamicFactor to the 13th power.
    EXPECT_NEAR(thirdScales[0], std::pow(0.75, 13.0 / 14), 1e-9);

    // Without dynamic labels the top boxes are of one size.
    settings.DynamicFactor = 1.0;
    boxes.clear();
    DrawChartPreview(&wide, settings, &boxes);
    for (const TPreviewBox& box : boxes)
        EXPECT_EQ(box.Scale, 1.0);
    // Without tiles there is no picture.
    settings.Schema = "Missing";
    // A schema with no tiles gives a null image.
    EXPECT_TRUE(DrawChartPreview(&grid, settings).isNull());
}

TEST_F(ChartSettingsTest, PreviewBoxTileFollowsTheRecordInTheBorderStyle)
{
    TStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(2);
    // Cell 1 gets the first record, cell 2 the second, and so on. Only the record's first, second
    // or third field is nonzero in each.
    const std::vector<TPersIDFamIDRec> recs = {{0, 0, 5, -1}, {3, 0, 0, -1}, {0, 4, 0, -1}, {0, 0, 0, -1}};
    // Only row 0 is filled, so the grid has four cells with text.
    for (int32_t i = 0; i < 4; ++i) {
        grid.SetCell(i, 0, "Zelle " + std::to_string(i));
        grid.SetObject(i, 0, TGridCellObject::Record(recs[static_cast<std::size_t>(i)]));
    }
    TPreviewSettings settings;
    settings.Schema = "BR0GE";
    settings.Font.Name = fontName;
    std::vector<TPreviewBox> boxes;
    DrawChartPreview(&grid, settings, &boxes);
    std::vector<std::string> tiles;
    for (const TPreviewBox& box : boxes)
        tiles.push_back(std::to_string(box.Cell) + box.Tile);
    // Cell 4 has all three fields 0: no box; cells 5 to 7 do not exist.
    EXPECT_EQ(tiles, (std::vector<std::string>{"3TextNFem", "1TextNFam", "2TextNMas", "3TextNFem"}));
}

// ---- the dialog ------------------------------------------------------------------------

TEST_F(ChartSettingsTest, FreshDefaults)
{
    const TStringGrid& grid = FamilyGrid();
    int32_t shownSize = 0;
    // The size is read while the dialog is shown, before OK.
    const int32_t result = Open(&grid, true, [&](TfrmGetFamilyTreeSettingsForm& f) {
        shownSize = f.edtFontSize->text().toInt();
        // isVisible is true only while the dialog is on screen, so these checks run inside the
        // hook.
        EXPECT_TRUE(f.rbtOutPutMuchFiles->isVisible());
        EXPECT_FALSE(f.PreviewPicture().isNull());
    });
    // The checks below run after OK, on the same dialog object that Form() keeps.
    ASSERT_EQ(result, 1);
    TfrmGetFamilyTreeSettingsForm& f = Form();
    // Arial where installed, else the list's first entry.
    if (FontFamilies().contains(QStringLiteral("Arial")))
        EXPECT_EQ(f.cbxFontName->currentText(), QStringLiteral("Arial"));
    else
        EXPECT_EQ(f.cbxFontName->currentIndex(), 0);
    EXPECT_EQ(f.GetSchemaName(), "Einfach");
    EXPECT_TRUE(f.GetSingleFile());
    EXPECT_EQ(f.GetOutputFileName(), TfrmGetFamilyTreeSettingsForm::DefaultOutputFile());
    EXPECT_TRUE(f.GetCompression());
    EXPECT_FALSE(f.GetStrongCompression());
    EXPECT_FALSE(f.GetSuperStrongCompression());
    EXPECT_TRUE(f.cbxStretched->isChecked());
    // The factor stays 1.0 while the percent control reads 75, so the percent has no effect here.
    EXPECT_EQ(f.GetDynamicLabelFactor(), 1.0);
    EXPECT_EQ(f.GetRandomLabelSize(), 0);
    EXPECT_EQ(f.DynamicFactor(), 75);
    EXPECT_EQ(f.RandomSize(), 10);
    EXPECT_FALSE(f.GetSavePaper());
    // The computed size, not the stored default 8.
    TChartFontFit fit;
    TChartFont font;
    font.Name = f.cbxFontName->currentText().toStdString();
    EXPECT_EQ(shownSize, fit.CalcAutoFontSize(&grid, "Einfach", font));
    // This rules out the case where the computed size happens to equal the stored default.
    EXPECT_NE(shownSize, 8);
    TChartFont chosen;
    f.GetTreeFont(chosen);
    EXPECT_EQ(chosen.Size, shownSize);
    // Fresh defaults must not raise any question.
    EXPECT_TRUE(shown.empty());
}

TEST_F(ChartSettingsTest, HourglassCallForcesOneFile)
{
    const TStringGrid& grid = FamilyGrid();
    // The stored settings ask for many files and paper saving. The call without many files must
    // override them.
    Store("ManySmallFiles", "true");
    Store("SavePaper", "true");
    // With allowMany false, both choices are hidden and the file name can be edited.
    ASSERT_EQ(Open(&grid, false, [](TfrmGetFamilyTreeSettingsForm& f) {
                  EXPECT_FALSE(f.rbtOutPutMuchFiles->isVisible());
                  EXPECT_FALSE(f.cbxSavePaper->isVisible());
                  EXPECT_TRUE(f.edtFileName->isEnabled());
              }),
              1);
    EXPECT_TRUE(Form().GetSingleFile());
    // With many files allowed the stored choice holds.
    Store("ManySmallFiles", "true");
    ASSERT_EQ(Open(&grid, true), 1);
    EXPECT_FALSE(Form().GetSingleFile());
    // With many small files, the single output name is disabled.
    EXPECT_FALSE(Form().edtFileName->isEnabled());
}

// One stored-settings case: a name for SCOPED_TRACE, the INI keys to write, and the checks to run
// after OK.
struct StoredCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;
    std::function<void(TfrmGetFamilyTreeSettingsForm&)> check;
};

TEST_F(ChartSettingsTest, StoredSettingsAreReadBack)
{
    const std::vector<StoredCase> cases = {
        {"compression off disables the stronger kinds",
         {{"Compression", "false"}, {"StrongCompression", "true"}, {"SuperStrongCompression", "true"}},
         [](TfrmGetFamilyTreeSettingsForm& f) {
             EXPECT_FALSE(f.GetCompression());
             // The box keeps its stored tick, but its getter returns false while compression is
             // off.
             EXPECT_TRUE(f.cbxStrongCompression->isChecked());
             EXPECT_FALSE(f.GetStrongCompression());
             EXPECT_FALSE(f.GetSuperStrongCompression());
         }},
        {"compression on passes the stronger kinds",
         {{"Compression", "TRUE"}, {"StrongCompression", "true"}, {"SuperStrongCompression", "true"}},
         [](TfrmGetFamilyTreeSettingsForm& f) {
             EXPECT_TRUE(f.GetStrongCompression());
             EXPECT_TRUE(f.GetSuperStrongCompression());
         }},
        {"dynamic factor 75",
         {{"DynamicLabels", "true"}, {"DynamicFactor", "75"}},
         [](TfrmGetFamilyTreeSettingsForm& f) {
             // 0.75 to the power 1/14 is about 0.97966.
             EXPECT_NEAR(f.GetDynamicLabelFactor(), 0.97966, 1e-5);
             EXPECT_DOUBLE_EQ(f.GetDynamicLabelFactor(), std::pow(0.75, 1.0 / 14));
         }},
        {"dynamic labels off whatever the factor",
         {{"DynamicLabels", "no"}, {"DynamicFactor", "30"}},
         [](TfrmGetFamilyTreeSettingsForm& f) { EXPECT_EQ(f.GetDynamicLabelFactor(), 1.0); }},
        {"random size",
         {{"RandomLabels", "tRuE"}, {"RandomSize", "33"}},
         [](TfrmGetFamilyTreeSettingsForm& f) { EXPECT_EQ(f.GetRandomLabelSize(), 33); }},
        {"True reads as on",
         {{"FontBold", "True"}, {"FontItalic", "yes"}},
         [](TfrmGetFamilyTreeSettingsForm& f) {
             // "True" and "tRuE" read as on, and "yes" reads as off.
             EXPECT_TRUE(f.cbxFontBold->isChecked());
             EXPECT_FALSE(f.cbxFontItalic->isChecked());
             // The bold box is carried into the working font's style bits.
             EXPECT_TRUE(f.WorkingFont().Style & fsBold);
         }},
        {"unknown schema falls back to the first entry",
         {{"Schema", "Verschwunden"}},
         [](TfrmGetFamilyTreeSettingsForm& f) { EXPECT_EQ(f.GetSchemaName(), "BR0GE"); }},
        {"stored tinted schema",
         {{"Schema", "BR0GE"}},
         [](TfrmGetFamilyTreeSettingsForm& f) { EXPECT_EQ(f.GetSchemaName(), "BR0GE"); }},
    };
    const TStringGrid& grid = FamilyGrid();
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an INI file holding only its own keys, since the previous case's
        // OK wrote the whole section.
        RemoveFile(Ini());
        for (const auto& [key, value] : c.stored)
            Store(key, value);
        // Each case is checked after OK, on the dialog that Form() keeps across cases.
        ASSERT_EQ(Open(&grid, true), 1);
        c.check(Form());
    }
}

TEST_F(ChartSettingsTest, TooSmallFontAsksFromThreePointsBelow)
{
    const TStringGrid& grid = FamilyGrid();
    // The pairs are how far below the computed size the typed size lies, and whether a question is
    // expected.
    for (const auto& [below, asks] : std::vector<std::pair<int, bool>>{{3, true}, {2, false}}) {
        shown.clear();
        // With No, the typed size is kept, so both stored sizes below are the typed ones.
        reply = mrNo;
        int32_t automatic = 0;
        ASSERT_EQ(Open(&grid, true,
                       [&, below = below](TfrmGetFamilyTreeSettingsForm& f) {
                           automatic = f.edtFontSize->text().toInt();
                           f.edtFontSize->setText(QString::number(automatic - below));
                       }),
                  1);
        // 3 below the computed size asks, 2 below does not.
        EXPECT_EQ(Asked("Die gewählte Schriftgröße ist kleiner"), asks) << below;
        // Answered No: the typed size is stored.
        EXPECT_EQ(Stored("FontSize"), std::to_string(automatic - below));
    }
    // Answered Yes: the computed size.
    reply = mrYes;
    int32_t automatic = 0;
    ASSERT_EQ(Open(&grid, true, [&](TfrmGetFamilyTreeSettingsForm& f) {
                  automatic = f.edtFontSize->text().toInt();
                  f.edtFontSize->setText(QString::number(automatic - 5));
              }),
              1);
    // Answered Yes, the size 5 below is replaced by the computed one.
    EXPECT_EQ(Stored("FontSize"), std::to_string(automatic));
}

TEST_F(ChartSettingsTest, TooLargeFontIsStoredAndReopensUnlessAccepted)
{
    const TStringGrid& grid = FamilyGrid();
    reply = mrNo;
    int32_t opened = 0;
    int32_t automatic = 0;
    TfrmGetFamilyTreeSettingsForm& f = Form();
    // First run: a size too large, answered No; the second run is accepted
    // as it comes (the computed size again).
    std::function<void(QDialog*)> step = [&](QDialog*) {
        ++opened;
        if (opened == 1) {
            automatic = f.edtFontSize->text().toInt();
            f.edtFontSize->setText(QString::number(automatic + 20));
            // Registered before OK is clicked, so it is already in place when the dialog reopens.
            WhenModalShown(step);
        }
        ClickNamed(&f, "btnOK");
    };
    WhenModalShown(step);
    TChartFont start;
    start.Name = fontName;
    // The call returns 1 only after the second, accepted showing.
    EXPECT_EQ(f.GetFamilyTreeSettings(start, true, &grid, true), 1);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(Asked("Die gewählte Schriftgröße ist zu groß"));
    // The stored size is the one shown on reopening, which equals the first computed size. It is
    // not the typed size + 20.
    EXPECT_EQ(Stored("FontSize"), std::to_string(automatic));
}

TEST_F(ChartSettingsTest, OutputNameGetsBmpAppended)
{
    const TStringGrid& grid = FamilyGrid();
    // A ".jpg" name gets ".BMP" appended, while ".pdf" and ".Bmp" are kept, so the check ignores
    // case. The extension is taken from the file name, not the dotted folder "a.b".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/tmp/x.jpg", "/tmp/x.jpg.BMP"}, {"/tmp/x.pdf", "/tmp/x.pdf"}, {"/tmp/x.Bmp", "/tmp/x.Bmp"},
        {"/tmp/a.b/x", "/tmp/a.b/x.BMP"}};
    for (const auto& [typed, expected] : cases) {
        shown.clear();
        ASSERT_EQ(Open(&grid, true, [typed = typed](TfrmGetFamilyTreeSettingsForm& f) {
                      f.edtFileName->setText(QString::fromStdString(typed));
                  }),
                  1);
        EXPECT_EQ(Form().GetOutputFileName(), expected);
        EXPECT_EQ(Stored("OutPutFile"), expected);
        // The question is asked exactly when the name was changed.
        EXPECT_EQ(Asked("Die Dateiendung war ungültig"), typed != expected) << typed;
    }
}

TEST_F(ChartSettingsTest, CancelWritesNothing)
{
    const TStringGrid& grid = FamilyGrid();
    // Unchecking compression before Cancel shows that edits are not written.
    EXPECT_EQ(Open(&grid, true, [](TfrmGetFamilyTreeSettingsForm& f) { f.cbxCompression->setChecked(false); },
                   "btnCancel"),
              2);
    // The INI file must not even be created.
    EXPECT_FALSE(FileExists(Ini()));
}

TEST_F(ChartSettingsTest, WrittenSectionEqualsGolden)
{
    const TStringGrid& grid = FamilyGrid();
    // The font name is stored so the dialog opens with the test font rather than Arial or the
    // list's first entry.
    Store("FontName", fontName);
    int32_t size = 0;
    ASSERT_EQ(Open(&grid, true, [&](TfrmGetFamilyTreeSettingsForm& f) {
                  size = f.edtFontSize->text().toInt();
                  f.cbxFontItalic->click();
                  f.cbxDynamicLabels->click();
                  f.edtDynamicLabels->setText("50");
                  f.edtFileName->setText("/tmp/chart.pdf");
                  // The size is read again after the clicks, so the expected FontSize is the value
                  // shown when OK is clicked.
                  size = f.edtFontSize->text().toInt();
              }),
              1);
    // The order and spelling must match exactly. The font style flags are written as TRUE/FALSE,
    // the other flags as true/false.
    const std::vector<std::string> expected = {
        "FontName=" + fontName, "FontSize=" + std::to_string(size), "FontColor=0", "FontBold=FALSE",
        "FontItalic=TRUE", "FontUnderline=FALSE", "FontStrikeout=FALSE", "Schema=Einfach", "ManySmallFiles=false",
        "OutPutFile=/tmp/chart.pdf", "Stretched=true", "Compression=true", "StrongCompression=false",
        "SuperStrongCompression=false", "DynamicLabels=true", "DynamicFactor=50", "RandomLabels=false",
        "RandomSize=10", "SavePaper=false"};
    EXPECT_EQ(TIniFile(Ini()).ReadSectionValues("FamilyTree"), expected);
}

TEST_F(ChartSettingsTest, SchemaListInBothLanguages)
{
    // A stray file without "_" and a second code of one schema.
    ASSERT_TRUE(WriteFileAtomically(PicDir + "README.tvp", "x"));
    const TStringGrid& grid = FamilyGrid();
    {
        TNLSRecordingScope nls(49);
        Store("Schema", "Einfach");
        // The scope with 49 must list the German schema names.
        ASSERT_EQ(Open(&grid, true), 1);
        QStringList names;
        for (int i = 0; i < Form().ListBox->count(); ++i)
            names << Form().ListBox->item(i)->text();
        // README.tvp has no "_" and is not listed. The two tile sets give two entries.
        EXPECT_EQ(names, (QStringList{"Einfach", QString::fromUtf8("Getönt")}));
        EXPECT_EQ(Form().GetSchemaName(), "Einfach");
        Form().ListBox->setCurrentRow(1);
        // A shown name maps back to its schema code: "Getönt" gives BR0GE.
        EXPECT_EQ(Form().GetSchemaName(), "BR0GE");
        // No text used by the dialog is missing a translation in this scope.
        EXPECT_EQ(nls.Missing(), "");
    }
    {
        TNLSRecordingScope nls(44);
        Store("Schema", "Einfach");
        ASSERT_EQ(Open(&grid, true), 1);
        QStringList names;
        for (int i = 0; i < Form().ListBox->count(); ++i)
            names << Form().ListBox->item(i)->text();
        // The scope with 44 shows the English names for the same codes.
        EXPECT_EQ(names, (QStringList{"Simple", "Tinted"}));
        EXPECT_EQ(Form().GetSchemaName(), "Einfach");
        // The stored schema is the shown name "Simple", while GetSchemaName still returns the
        // code.
        EXPECT_EQ(Stored("Schema"), "Simple");
        EXPECT_EQ(nls.Missing(), "");
    }
    RemoveFile(PicDir + "README.tvp");
}

TEST_F(ChartSettingsTest, UpDownsKeepTheirRanges)
{
    const TStringGrid& grid = FamilyGrid();
    // Checks the step limits: 98 stepped up twice stops at 99, and 26 stepped down twice stops at
    // 25.
    ASSERT_EQ(Open(&grid, true, [](TfrmGetFamilyTreeSettingsForm& f) {
                  f.cbxDynamicLabels->click();
                  f.edtDynamicLabels->setText("98");
                  f.updDynamicLabels->Step(1);
                  f.updDynamicLabels->Step(1);
                  EXPECT_EQ(f.edtDynamicLabels->text(), "99");
                  f.edtDynamicLabels->setText("26");
                  f.updDynamicLabels->Step(-1);
                  f.updDynamicLabels->Step(-1);
                  EXPECT_EQ(f.DynamicFactor(), 25);
                  f.cbxRandomLabels->click();
                  f.edtRandomLabels->setText("1");
                  // The random size does not go below 1 when stepped down.
                  f.updRandomLabels->Step(-1);
                  EXPECT_EQ(f.RandomSize(), 1);
              }),
              1);
    // The value clamped by stepping down is the one stored on OK.
    EXPECT_EQ(Stored("DynamicFactor"), "25");
}

// Typed digit by digit, a percent passes through values below the range
// ("4" on the way to "40") without being changed; leaving the field puts a
// value outside back to the one in force.
TEST_F(ChartSettingsTest, PercentsCanBeTypedDigitByDigit)
{
    const TStringGrid& grid = FamilyGrid();
    ASSERT_EQ(Open(&grid, true, [](TfrmGetFamilyTreeSettingsForm& f) {
                  f.cbxDynamicLabels->click();
                  f.edtDynamicLabels->clear();
                  // The field is cleared first, so "4" alone is on screen for a moment, below the
                  // range, and must survive.
                  QTest::keyClicks(f.edtDynamicLabels, QStringLiteral("40"));
                  EXPECT_EQ(f.edtDynamicLabels->text(), "40");
                  EXPECT_EQ(f.DynamicFactor(), 40);
                  f.cbxRandomLabels->click();
                  f.edtRandomLabels->clear();
                  QTest::keyClicks(f.edtRandomLabels, QStringLiteral("150"));
                  // Typing the third digit of "150" leaves the value at 15.
                  EXPECT_EQ(f.RandomSize(), 15);
                  // The signal is emitted by hand, because the key clicks do not leave the field.
                  // The text is then put back to 15.
                  emit f.edtRandomLabels->editingFinished();
                  EXPECT_EQ(f.edtRandomLabels->text(), "15");
              }),
              1);
    // The typed percent, not the default 75, is stored.
    EXPECT_EQ(Stored("DynamicFactor"), "40");
}

// A style clicked with the mouse is read once it is selected: the size
// computed for it is the one the fit gives, never 1.
TEST_F(ChartSettingsTest, AStyleClickedWithTheMouseKeepsAFittingFontSize)
{
    const TStringGrid& grid = FamilyGrid();
    ASSERT_EQ(Open(&grid, true, [&](TfrmGetFamilyTreeSettingsForm& f) {
                  ASSERT_GE(f.ListBox->count(), 2);
                  // Whichever row is not current is clicked, so the selection really changes.
                  const int other = f.ListBox->currentRow() == 0 ? 1 : 0;
                  const QRect at = f.ListBox->visualItemRect(f.ListBox->item(other));
                  // The click goes to the viewport in item coordinates, as a real mouse click
                  // would.
                  QTest::mouseClick(f.ListBox->viewport(), Qt::LeftButton, {}, at.center());
                  EXPECT_EQ(f.ListBox->currentRow(), other);
                  TChartFontFit fit;
                  TChartFont font;
                  font.Name = f.cbxFontName->currentText().toStdString();
                  // The shown size must equal a fresh fit for the newly selected schema.
                  EXPECT_EQ(f.edtFontSize->text().toInt(), fit.CalcAutoFontSize(&grid, f.GetSchemaName(), font));
                  EXPECT_GT(f.edtFontSize->text().toInt(), 1);
                  EXPECT_FALSE(f.PreviewPicture().isNull());
              }),
              1);
}

// The dialog fits a screen of 1,024 x 768 with room for its frame, also with
// a sample font of 100 points: at its smallest every caption shows whole and
// OK and Abbruch lie inside it; the preview scrolls where it is narrower
// than its picture.
TEST_F(ChartSettingsTest, TheDialogFitsASmallScreen)
{
    const TStringGrid& grid = FamilyGrid();
    ASSERT_EQ(Open(&grid, true, [](TfrmGetFamilyTreeSettingsForm& f) {
                  // A fixed dialog font keeps the measured sizes the same on every machine.
                  f.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
                  // The largest sample font does not widen the window.
                  f.edtFontSize->setText(QStringLiteral("100"));
                  QCoreApplication::processEvents();
                  // The smallest size the layout allows, whichever is larger of the hint and any
                  // set minimum.
                  const QSize least = f.minimumSizeHint().expandedTo(f.minimumSize());
                  // 1000 by 730 leaves room for a window frame on a 1024 by 768 screen.
                  EXPECT_LE(least.width(), 1000);
                  EXPECT_LE(least.height(), 730);
                  f.resize(least);
                  QCoreApplication::processEvents();
                  for (QAbstractButton* button : f.findChildren<QAbstractButton*>()) {
                      // Push buttons are skipped here; OK and Cancel are checked below by
                      // position.
                      if (!button->isVisibleTo(&f) || button->text().isEmpty() || qobject_cast<QPushButton*>(button))
                          continue;
                      EXPECT_GE(button->width(), button->minimumSizeHint().width())
                          << button->objectName().toStdString();
                  }
                  // The font sample is a window onto the working font, up to
                  // 100 points; the picture scrolls in its own area.
                  for (QLabel* label : f.findChildren<QLabel*>()) {
                      // Labels without text, the font sample and the picture are skipped. Their
                      // content is meant to be larger than their area.
                      if (!label->isVisibleTo(&f) || label->text().isEmpty() || label == f.pnlFontView ||
                          label == f.imgImage)
                          continue;
                      // A word-wrapped label needs the height its width requires. Any other label
                      // needs its full width.
                      if (label->wordWrap())
                          EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                              << label->objectName().toStdString();
                      else
                          EXPECT_GE(label->width(), label->minimumSizeHint().width())
                              << label->objectName().toStdString();
                  }
                  // The bottom-right corner of each button, mapped into the dialog, must lie
                  // inside it.
                  for (QPushButton* button : {f.btnOK, f.btnCancel})
                      EXPECT_TRUE(f.rect().contains(button->mapTo(&f, button->rect().bottomRight())))
                          << button->objectName().toStdString();
                  EXPECT_FALSE(f.PreviewPicture().isNull());
                  // Scrolling is required only when the picture is wider than the visible area.
                  if (f.imgImage->width() > f.sbxScrollBox->viewport()->width()) {
                      EXPECT_GT(f.sbxScrollBox->horizontalScrollBar()->maximum(), 0);
                  }
              }),
              1);
}

TEST(ChartFontList, EachFamilyOnceWithoutItsFoundry)
{
    // A Qt application must exist before fonts are listed.
    EnsureQtApp();
    QStringList families = FontFamilies();
    EXPECT_FALSE(families.isEmpty());
    // removeDuplicates returns how many entries it removed, so 0 means every family is listed
    // once.
    EXPECT_EQ(families.removeDuplicates(), 0);
    for (const QString& family : families)
        EXPECT_FALSE(family.endsWith(QLatin1Char(']'))) << family.toStdString();
}

TEST_F(ChartSettingsTest, KennedyScreenshot)
{
    // The test is skipped when the corpus file cannot be imported.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "KennedyChartSettings"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t patrick = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        // If several persons match, the last match in the list wins. 0 means none was found.
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Patrick" && rec.Surname == "KENNEDY")
            patrick = person.Object;
    }
    ASSERT_GT(patrick, 0);
    TStringObjectList fams;
    binding.GetFamIdsByPersId(patrick, fams, true, false, false);
    // Exactly one family is required, so the chart starts from it.
    ASSERT_EQ(fams.Count(), 1);
    model.BuildTreeList({MemberId(fams, 0)}, patrick, true, false, false, "", 0, 0, 0);
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    model.GetActiveGrid(tree, grid);
    ASSERT_NE(grid, nullptr);
    // One screenshot per schema. The stored schema and dynamic labels decide what the dialog opens
    // with.
    for (const char* schema : {"Einfach", "BR0GE"}) {
        Store("Schema", schema);
        Store("DynamicLabels", "true");
        ASSERT_EQ(Open(grid, true, [schema](TfrmGetFamilyTreeSettingsForm& f) {
                      // At least 1200 by 700, so the preview shows more of the chart than the
                      // smallest layout would.
                      f.resize(f.sizeHint().expandedTo(QSize(1200, 700)));
                      QCoreApplication::processEvents();
                      const QString file = QCoreApplication::applicationDirPath() +
                                           QStringLiteral("/chart_settings_%1.png").arg(QString::fromLatin1(schema));
                      // Only the save is checked. The pictures are for viewing.
                      EXPECT_TRUE(f.grab().save(file));
                  }),
                  1);
    }
}

} // namespace
} // namespace tavlo::testing
