// The drawn chart painted part by part: every part, the BMP file, the PDF
// page and the prepared pages hold the pixels of the whole picture drawn at
// once with one painter, on generated family trees and on real files; and a
// chart wider than the PDF page keeps its shape there.
#include "views/tree/tests/chart_test_support.h"

#include "core/file_io.h"
#include "core/random.h"
#include "core/tests/temp_folder.h"
#include "core/ui/canvas.h"
#include "kernel/chart_box_texts.h"
#include "kernel/html_templates.h"
#include "kernel/pdf_picture.h"
#include "kernel/text_fitting.h"
#include "library/tests/library_fixture.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "views/person/tests/sheet_test_support.h"
#include "views/tree/tree_chart_output.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace tavlo::testing {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole picture as the chart was drawn before it came in parts: one
// picture, one painter and canvas for every tile and box in the order of the
// run's record, the tiles reloaded row by row, each box drifting as it is
// drawn.
QImage ReferencePicture(const TChartRun& run, const TStringGrid& grid)
{
    const int32_t W = run.TileWidth;
    const int32_t H = run.TileHeight;
    const int32_t rows = grid.RowCount();
    QImage picture(grid.ColCount() * std::max(1, W), rows * std::max(1, std::abs(H)), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    TCanvas canvas(&painter);
    if (run.HasFont)
        ApplyChartFont(canvas, run.Font);
    const bool upsideDown = run.UpsideDown();
    const bool nonBorder = IsNonBorderStyle(run.Schema);
    std::map<std::string, QImage> tiles;
    for (const std::string& name : ChartTileNames())
        LoadChartTile(run.Schema, name, tiles[name], -1, false);
    int32_t loadedRow = -1;
    const auto loadRow = [&](int32_t r) {
        const int32_t n = rows - 1 - r;
        LoadChartTile(run.Schema, "TextN", tiles["TextN"], n, upsideDown);
        for (const char* box : {"TextNFam", "TextNMas", "TextNFem"})
            LoadChartTile(run.Schema, nonBorder ? "TextN" : box, tiles[box], n, upsideDown);
        for (std::size_t t = 4; t < ChartTileNames().size(); ++t)
            LoadChartTile(run.Schema, ChartTileNames()[t], tiles[ChartTileNames()[t]], n, upsideDown);
    };
    for (const TChartRun::TDrawnTile& t : run.Drawn) {
        while (loadedRow < t.Row)
            loadRow(++loadedRow);
        canvas.Draw(t.Col * W, run.TopOffset + t.Row * H, tiles[t.Tile]);
        if (t.BoxEndKind < 0 || t.Box.empty())
            continue;
        const int32_t top = upsideDown ? run.TopOffset + (t.Row - 1) * H : t.Row * H;
        BuildTreeChartBoxTexts(canvas, grid.Cells(t.Col, t.Row), t.Col * W, top, tiles[t.Box], W, H,
                               rows - 1 - t.Row, run.DynamicFactor, run.RandomSize, t.BoxEndKind,
                               grid.Objects(t.Col, t.Row).Rec(), run.Schema);
    }
    painter.end();
    return picture;
}

// The bitmap file as it was written from a whole picture: header, then the
// rows bottom-up in blue, green, red, each padded to four bytes.
std::string ReferenceBmp(const QImage& picture)
{
    const uint32_t width = static_cast<uint32_t>(picture.width());
    const uint32_t height = static_cast<uint32_t>(picture.height());
    const uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
    std::string out = "BM";
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    for (const auto& [v, bytes] : std::vector<std::pair<uint32_t, int>>{{54 + rowBytes * height, 4}, {0, 4}, {54, 4},
                                                                       {40, 4}, {width, 4}, {height, 4}, {1, 2},
                                                                       {24, 2}, {0, 4}, {rowBytes * height, 4},
                                                                       {3780, 4}, {3780, 4}, {0, 4}, {0, 4}})
        put(v, bytes);
    for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
        std::string row(rowBytes, '\0');
        for (uint32_t x = 0; x < width; ++x) {
            const QRgb p = picture.pixel(static_cast<int>(x), y);
            row[x * 3] = static_cast<char>(qBlue(p));
            row[x * 3 + 1] = static_cast<char>(qGreen(p));
            row[x * 3 + 2] = static_cast<char>(qRed(p));
        }
        out += row;
    }
    return out;
}

// The picture put together from parts of side pixels (cut across cells).
QImage Assembled(const TPictureParts& parts, int side)
{
    QImage whole(parts.Size, QImage::Format_RGB32);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = 0; top < parts.Size.height(); top += side)
        for (int left = 0; left < parts.Size.width(); left += side) {
            const QRect rect(left, top, std::min(side, parts.Size.width() - left),
                             std::min(side, parts.Size.height() - top));
            const QImage part = parts.Part(rect);
            EXPECT_EQ(part.size(), rect.size());
            painter.drawImage(rect.topLeft(), part);
        }
    return whole;
}

// The first page of a PDF file rendered at 72 dots per inch (a point per
// pixel); a null picture without the renderer.
QImage RenderPdf(const std::string& pdf, const std::string& stem)
{
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (renderer.isEmpty())
        return {};
    QProcess process;
    process.start(renderer, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-singlefile"),
                             QStringLiteral("-png"), QString::fromStdString(pdf), QString::fromStdString(stem)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    return QImage(QString::fromStdString(stem) + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The pictures of a PDF file in the order the page draws them, decoded;
// none without the extracting tool.
std::vector<QImage> PdfPictures(const std::string& pdf, const std::string& stem)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    process.start(tool, {QStringLiteral("-j"), QString::fromStdString(pdf), QString::fromStdString(stem)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return {};
    std::vector<QImage> pictures;
    for (int i = 0;; ++i) {
        const QString file = QString::fromStdString(stem) + QStringLiteral("-%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::exists(file))
            break;
        pictures.push_back(QImage(file).convertToFormat(QImage::Format_RGB32));
    }
    return pictures;
}

// The page of parts of side pixels as it shows them: each stored with a rim
// of 16 pixels of its neighbours, shown inside its own rectangle only.
QImage ShownParts(const std::vector<QImage>& pictures, const QSize& size, int side)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    std::size_t next = 0;
    for (int top = 0; top < size.height(); top += side)
        for (int left = 0; left < size.width(); left += side) {
            const QRect part(left, top, std::min(side, size.width() - left), std::min(side, size.height() - top));
            const QRect rimmed = part.adjusted(-16, -16, 16, 16).intersected(QRect(QPoint(0, 0), size));
            if (next >= pictures.size() || pictures[next].size() != rimmed.size())
                return {};
            painter.drawImage(part.topLeft(), pictures[next++], part.translated(-rimmed.topLeft()));
        }
    return next == pictures.size() ? page : QImage();
}

// A family tree of about count persons drawn by chance but looking like a
// real file: several NAME records, persons entered twice, one-parent
// families, cousins who marry (the tree meets itself), notes shared.
std::string GeneratedSpace(int32_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const std::vector<std::string> given = {"Anna", "Karl", "Maria", "Johann", "Elise", "Peter", "Grete", "Otto"};
    const std::vector<std::string> surnames = {"Meier", "Schulz", "Adler", "Roth", "Kurz", "Vogel"};
    struct Person {
        std::string Name;
        int Sex = 1;
        std::vector<int> Fams;
        int Famc = 0;
    };
    struct Family {
        int Husband = 0;
        int Wife = 0;
        std::vector<int> Children;
    };
    std::vector<Person> persons(1);
    std::vector<Family> families(1);
    const auto person = [&](int sex, const std::string& surname) {
        persons.push_back({given[random() % given.size()] + " /" + surname + "/", sex, {}, 0});
        return static_cast<int>(persons.size()) - 1;
    };
    std::vector<int> open = {person(1, "Meier")};
    while (static_cast<int32_t>(persons.size()) < count && !open.empty()) {
        const int parent = open.front();
        open.erase(open.begin());
        Family fam;
        const bool male = persons[static_cast<std::size_t>(parent)].Sex == 1;
        int partner = 0;
        if (!chance(15)) {
            // Now and then a cousin from the tree itself.
            if (persons.size() > 20 && chance(10))
                partner = static_cast<int>(persons.size()) - 1 - static_cast<int>(random() % 10);
            else
                partner = person(male ? 2 : 1, surnames[random() % surnames.size()]);
        }
        if (partner == parent)
            partner = 0;
        fam.Husband = male ? parent : partner;
        fam.Wife = male ? partner : parent;
        const int famId = static_cast<int>(families.size());
        // The first families always have children, so the tree grows.
        const int kids = families.size() < 6 ? 3 : static_cast<int>(random() % 4);
        for (int k = 0; k < kids; ++k) {
            const std::string surname =
                persons[static_cast<std::size_t>(fam.Husband ? fam.Husband : fam.Wife)].Name.substr(
                    persons[static_cast<std::size_t>(fam.Husband ? fam.Husband : fam.Wife)].Name.find('/') + 1);
            const int child = person(chance(50) ? 1 : 2, surname.substr(0, surname.size() - 1));
            persons[static_cast<std::size_t>(child)].Famc = famId;
            fam.Children.push_back(child);
            open.push_back(child);
        }
        for (const int p : {fam.Husband, fam.Wife})
            if (p)
                persons[static_cast<std::size_t>(p)].Fams.push_back(famId);
        families.push_back(fam);
    }
    std::ostringstream out;
    out << "0 HEAD\n1 CHAR UTF-8\n";
    for (std::size_t i = 1; i < persons.size(); ++i) {
        const Person& p = persons[i];
        out << "0 @I" << i << "@ INDI\n1 NAME " << p.Name << "\n";
        if (i % 7 == 0)
            out << "1 NAME " << p.Name.substr(0, p.Name.find(' ')) << " /Geburtsname/\n";
        out << "1 SEX " << (p.Sex == 1 ? "M" : "F") << "\n";
        if (i % 3 == 0)
            out << "1 BIRT\n2 DATE " << 1700 + static_cast<int>(i % 150) << "\n2 PLAC Lübeck\n";
        if (i % 11 == 0)
            out << "1 NOTE @N1@\n";
        for (const int f : p.Fams)
            out << "1 FAMS @F" << f << "@\n";
        if (p.Famc)
            out << "1 FAMC @F" << p.Famc << "@\n";
    }
    // The same person entered twice, without links.
    out << "0 @I" << persons.size() << "@ INDI\n1 NAME " << persons[1].Name << "\n1 SEX M\n";
    for (std::size_t f = 1; f < families.size(); ++f) {
        const Family& fam = families[f];
        out << "0 @F" << f << "@ FAM\n";
        if (fam.Husband)
            out << "1 HUSB @I" << fam.Husband << "@\n";
        if (fam.Wife)
            out << "1 WIFE @I" << fam.Wife << "@\n";
        for (const int c : fam.Children)
            out << "1 CHIL @I" << c << "@\n";
        if (f % 2 == 1)
            out << "1 MARR\n2 DATE " << 1720 + static_cast<int>(f % 150) << "\n";
    }
    out << "0 @N1@ NOTE Aus dem Kirchenbuch\n0 TRLR\n";
    return out.str();
}

class ChartPartsTest : public ChartDrawTest {
protected:
    void SetUp() override
    {
        ChartDrawTest::SetUp();
        savedMedia = MultiMediaDir;
        SetMessageBoxHook([](TMessageBoxRequest&) -> std::optional<int> { return mrYes; });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        MultiMediaDir = savedMedia;
        ChartDrawTest::TearDown();
    }

    struct TStyle {
        const char* name;
        bool nilSender;
        int32_t randomSize;
        double dynamicFactor;
        // A bordered schema shows the persons' names, dates and marriages
        // read from the data space.
        const char* schema;
    };

    // The model's first tab turned to the chart's orientation.
    const TStringGrid& ChartGrid()
    {
        for (int32_t turns = 0; turns < 4 && model.Tabs[0]->Orientation != 0; ++turns)
            model.ButtonDClick();
        return *model.Tabs[0]->Grid;
    }

    void RunChart(TChartRun& run, const TStyle& style)
    {
        run.Schema = style.schema;
        run.ViewKind = model.Kind();
        run.NilSender = style.nilSender;
        run.RandomSize = style.randomSize;
        run.DynamicFactor = style.dynamicFactor;
        run.Progress = &progress;
        run.Font.Name = "DejaVu Sans";
        run.Font.Size = 9;
        run.HasFont = true;
    }

    // The grid's chart in parts against the whole picture of one painter:
    // parts cut across the cells, the BMP file and the prepared pages; the
    // PDF page too when withPdf and the renderer is at hand.
    void ExpectPartsAsWhole(const TStringGrid& grid, const TStyle& style, bool withPdf)
    {
        SCOPED_TRACE(style.name);
        TChartRun run;
        RunChart(run, style);
        run.LoadTiles(grid.RowCount());
        RandomSeed(11);
        TChartPicture picture;
        ASSERT_TRUE(PlanChart(run, grid, picture));
        RandomSeed(11);
        const QImage whole = ReferencePicture(run, grid);
        ASSERT_EQ(QSize(picture.Width(), picture.Height()), whole.size());
        const TPictureParts parts = picture.Parts();
        // Parts that cut through cells and boxes, and one part of it all.
        EXPECT_TRUE(Assembled(parts, 173) == whole);
        EXPECT_TRUE(Assembled(parts, 4096) == whole);

        TempFolder out;
        std::string error;
        const std::string bmp = out.Path() + "chart.bmp";
        ASSERT_TRUE(SavePictureAsBmp(parts, bmp, error, 200)) << error;
        EXPECT_TRUE(ReadAll(bmp) == ReferenceBmp(whole));

        MultiMediaDir = out.Path();
        ASSERT_TRUE(WriteChartPages(parts, "Teile", run.TileWidth, run.TileHeight, false, error)) << error;
        MultiMediaDir = out.Path() + "whole/";
        std::filesystem::create_directories(MultiMediaDir);
        ASSERT_TRUE(WriteChartPages(PictureParts(whole), "Teile", run.TileWidth, run.TileHeight, false, error));
        int pages = 0;
        for (const auto& entry : std::filesystem::directory_iterator(MultiMediaDir)) {
            ++pages;
            EXPECT_TRUE(ReadAll(entry.path().string()) == ReadAll(out.Path() + entry.path().filename().string()))
                << entry.path().filename();
        }
        EXPECT_GT(pages, 0);

        if (!withPdf)
            return;
        // The PDF page holds the very pixels: its pictures, decoded and
        // shown each inside its own part, make the picture of the whole.
        SavePictureAsPdf(whole, out.Path() + "whole.pdf");
        ASSERT_TRUE(SavePicturePartsAsPdf(parts, out.Path() + "parts.pdf", 256));
        const std::vector<QImage> before = PdfPictures(out.Path() + "whole.pdf", out.Path() + "w");
        if (before.empty())
            return;
        ASSERT_EQ(before.size(), 1u);
        const std::vector<QImage> after = PdfPictures(out.Path() + "parts.pdf", out.Path() + "p");
        EXPECT_TRUE(ShownParts(after, whole.size(), 256) == before[0]);

        // A chart of one part, as every small one is, renders as before.
        if (whole.width() > kPdfPartSide || whole.height() > kPdfPartSide)
            return;
        ASSERT_TRUE(SavePicturePartsAsPdf(parts, out.Path() + "one.pdf"));
        const QImage shownBefore = RenderPdf(out.Path() + "whole.pdf", out.Path() + "whole");
        if (shownBefore.isNull())
            return;
        const QImage shownAfter = RenderPdf(out.Path() + "one.pdf", out.Path() + "one");
        EXPECT_FALSE(shownAfter.isNull());
        EXPECT_TRUE(shownAfter == shownBefore);
    }

    static inline const TStyle Styles[] = {{"plain", false, 0, 1.0, "Einfach"},
                                           {"shrinking and drifting boxes", false, 40, 0.9, "Einfach"},
                                           {"upside down", true, 20, 1.0, "Einfach"},
                                           {"bordered boxes", false, 30, 0.9, "BR0GE"},
                                           {"bordered boxes upside down", true, 0, 1.0, "BR0GE"}};
    std::string savedMedia;
};

TEST_F(ChartPartsTest, GeneratedTreesInPartsAreTheWholePicture)
{
    for (const uint32_t seed : {3u, 8u}) {
        SCOPED_TRACE(seed);
        Use(GeneratedSpace(160, seed));
        // Descendants of the first couple, down to the last generation.
        TStringObjectList families;
        binding.GetFamIdsByPersId(1, families, false, false, SwitchParents);
        ASSERT_FALSE(families.Empty());
        model.BuildTreeList({std::stoi(families.Strings(0))}, 1, true, false, false, "", 6, 6, 0);
        ASSERT_EQ(model.Tabs.size(), 1u);
        ASSERT_GT(model.Tabs[0]->Tree.Count(), 40);
        ExpectPartsAsWhole(ChartGrid(), Styles[0], seed == 3);
        ExpectPartsAsWhole(ChartGrid(), Styles[1], false);
        ExpectPartsAsWhole(ChartGrid(), Styles[3], seed == 8);

        // The ancestors of a person of the last generations, upside down
        // as another routine draws them, and as the button draws them.
        model.ClearTabs();
        model.BuildTreeList({}, 150, false, true, false, "", 6, 6, 0);
        ASSERT_EQ(model.Tabs.size(), 1u);
        ExpectPartsAsWhole(ChartGrid(), Styles[2], seed == 3);
        ExpectPartsAsWhole(ChartGrid(), Styles[0], false);
        ExpectPartsAsWhole(ChartGrid(), Styles[4], false);
        model.ClearTabs();
    }
}

TEST_F(ChartPartsTest, CorpusTreesInPartsAreTheWholePicture)
{
    int drawn = 0;
    const struct {
        const char* file;
        const char* person;
        bool ancestors;
    } cases[] = {{"D-Jeffrey-gedcom-samples/Kennedy+Family.ged", "Patrick /KENNEDY/", false},
                 {"D-Jeffrey-gedcom-samples/royal92.ged", "Charles Philip Arthur/Windsor/", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!ImportCorpusFile(binding, c.file, "Korpus"))
            continue;
        TStringObjectList all;
        binding.GetAllPersonsName(all, 0, 0, 0, false);
        ASSERT_FALSE(all.Empty());
        // The first person of the sorted names whose caption starts with
        // the given name is as good a start as any.
        int32_t start = all.Objects(0);
        TStringObjectList families;
        model.ClearTabs();
        if (c.ancestors) {
            model.BuildTreeList({}, all.Objects(all.Count() / 2), false, true, false, "", 6, 6, 0);
        } else {
            binding.GetFamIdsByPersId(start, families, false, false, SwitchParents);
            for (int32_t i = 0; i < all.Count() && families.Empty(); ++i) {
                start = all.Objects(i);
                binding.GetFamIdsByPersId(start, families, false, false, SwitchParents);
            }
            ASSERT_FALSE(families.Empty());
            model.BuildTreeList({std::stoi(families.Strings(0))}, start, true, false, false, "", 6, 6, 0);
        }
        ASSERT_EQ(model.Tabs.size(), 1u);
        ExpectPartsAsWhole(ChartGrid(), Styles[c.ancestors ? 2 : 1], false);
        ExpectPartsAsWhole(ChartGrid(), Styles[c.ancestors ? 4 : 3], false);
        ++drawn;
    }
    if (drawn == 0)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

// A picture much wider than the largest page keeps its aspect ratio: the
// page box it is drawn in has the picture's shape, centred on the page,
// and the rendered page shows the black picture in that shape.
TEST(ChartPdfShape, AWideOrTallPictureKeepsItsAspectRatioOnThePage)
{
    const QSize shapes[] = {{30000, 300}, {2157 * 40, 14 * 60}, {400, 50000}, {2760000, 3240}};
    for (const QSize& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width()) + " x " + std::to_string(shape.height()));
        const QSize page = PdfPageSizeKeepingRatio(shape);
        // The old page where it is large enough; never beyond the largest.
        EXPECT_EQ(page.expandedTo(PdfPageSizeForPicture(shape)), page);
        EXPECT_LE(std::max(page.width(), page.height()), 14400);
        const QRectF box = PdfPictureBoxKeepingRatio(page, shape);
        EXPECT_GT(box.height(), 0);
        EXPECT_NEAR(box.width() / box.height(), double(shape.width()) / shape.height(),
                    double(shape.width()) / shape.height() * 1e-9);
        EXPECT_TRUE(QRectF(PdfPictureBox(page)).contains(box.adjusted(0.001, 0.001, -0.001, -0.001)));
        EXPECT_TRUE(std::abs(box.width() - PdfPictureBox(page).width()) < 1e-6 ||
                    std::abs(box.height() - PdfPictureBox(page).height()) < 1e-6);
        EXPECT_NEAR(box.center().x(), page.width() / 2.0, 1e-6);
        EXPECT_NEAR(box.center().y(), page.height() / 2.0, 1e-6);
    }
    // A picture that fits the page is drawn point for pixel as before.
    EXPECT_EQ(PdfPageSizeKeepingRatio({3000, 800}), PdfPageSizeForPicture({3000, 800}));
    EXPECT_EQ(PdfPictureBoxKeepingRatio(PdfPageSizeForPicture({3000, 800}), {3000, 800}), QRectF(32, 32, 3000, 800));

    // Rendered: a black band 100 times wider than high stays so.
    TempFolder out;
    const QSize band(40000, 400);
    TPictureParts black;
    black.Size = band;
    black.Part = [](const QRect& rect) {
        QImage part(rect.size(), QImage::Format_RGB32);
        part.fill(Qt::black);
        return part;
    };
    ASSERT_TRUE(SavePicturePartsAsPdf(black, out.Path() + "band.pdf"));
    const QImage shown = RenderPdf(out.Path() + "band.pdf", out.Path() + "band");
    if (shown.isNull())
        GTEST_SKIP() << "no PDF renderer";
    int top = shown.height(), bottom = -1, left = shown.width(), right = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, top);
    const double ratio = double(right - left + 1) / (bottom - top + 1);
    EXPECT_NEAR(ratio, 100.0, 100.0 * 0.03);
}

} // namespace
} // namespace tavlo::testing

namespace tavlo::testing {
namespace {

// A bitmap written part by part that cannot be written leaves the earlier
// file whole and no temporary file, and says which file failed; a picture
// beyond the format's four gigabytes is refused before anything is written.
TEST(ChartBmpParts, AFailedWriteKeepsTheOldFileAndTooLargeIsRefused)
{
    TempFolder out;
    const std::string file = out.Path() + "chart.bmp";
    ASSERT_TRUE(WriteFileAtomically(file, "alt"));
    QImage picture(300, 70, QImage::Format_RGB32);
    picture.fill(Qt::red);
    std::string error;
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_FALSE(SavePictureAsBmp(PictureParts(picture), file, error, 64));
    SetWriteFaultHook(nullptr);
    EXPECT_NE(error.find("chart.bmp"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(file), "alt");
    EXPECT_FALSE(FileExists(TempPathFor(file)));

    int asked = 0;
    TPictureParts huge;
    huge.Size = QSize(40000, 40000);
    huge.Part = [&](const QRect& rect) {
        ++asked;
        return QImage(rect.size(), QImage::Format_RGB32);
    };
    error.clear();
    EXPECT_FALSE(SavePictureAsBmp(huge, file, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ReadAll(file), "alt");
}

// Either file written from parts side by side: a file that cannot be
// written, or a part that cannot be painted (no memory left), keeps the
// earlier file whole and leaves no temporary file; the failure reaches the
// caller (a PDF failure names the file).
TEST(ChartFileParts, AFailureKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempFolder out;
    std::atomic<int> painted{0};
    TPictureParts failing;
    failing.Size = QSize(900, 700);
    failing.PartsSideBySide = true;
    failing.PartInto = [&](const QRect& rect, QImage& buffer) {
        // The fourth part finds no memory.
        if (++painted == 4)
            throw std::bad_alloc();
        QImage part = PartBuffer(buffer, rect.size());
        part.fill(Qt::darkGreen);
        return part;
    };
    QImage green(900, 700, QImage::Format_RGB32);
    green.fill(Qt::darkGreen);
    const TPictureParts whole = PictureParts(green);

    for (const bool pdf : {false, true}) {
        SCOPED_TRACE(pdf ? "PDF" : "BMP");
        const std::string file = out.Path() + (pdf ? "chart.pdf" : "chart.bmp");
        ASSERT_TRUE(WriteFileAtomically(file, "alt"));
        const auto write = [&](const TPictureParts& parts) {
            std::string error;
            if (pdf)
                return SavePicturePartsAsPdf(parts, file, 256);
            const bool ok = SavePictureAsBmp(parts, file, error, 256);
            if (!ok) {
                EXPECT_NE(error.find(file), std::string::npos) << error;
            }
            return ok;
        };

        SetWriteFaultHook([](const std::string&) { return false; });
        if (pdf) {
            try {
                write(whole);
                ADD_FAILURE() << "no failure raised";
            } catch (const EPdfWriteError& e) {
                EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
            }
        } else {
            EXPECT_FALSE(write(whole));
        }
        SetWriteFaultHook(nullptr);
        EXPECT_EQ(ReadAll(file), "alt");
        EXPECT_FALSE(FileExists(TempPathFor(file)));

        painted = 0;
        EXPECT_THROW(write(failing), std::bad_alloc);
        EXPECT_EQ(ReadAll(file), "alt");
        EXPECT_FALSE(FileExists(TempPathFor(file)));

        // Written whole, the file is replaced.
        EXPECT_TRUE(write(whole));
        EXPECT_NE(ReadAll(file), "alt");
        EXPECT_FALSE(FileExists(TempPathFor(file)));
    }
}

} // namespace
} // namespace tavlo::testing
