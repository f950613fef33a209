// The boxes of the decorated family-tree chart, drawn offscreen on a
// QImage with a fixed font over a data space of the real library: the
// generation scale, the drift, the placement of picture and texts, the
// person and family boxes, the cell texts of the non-border styles, and the
// text-fitting routines they use.
#include "kernel/chart_box_texts.h"

#include "core/person_caption.h"
#include "core/random.h"
#include "core/rounding.h"
#include "core/utf8.h"
#include "core/ui/tests/qt_test_app.h"
#include "kernel/tests/print_test_support.h"
#include "kernel/text_fitting.h"
#include "services/tests/binding_space_fixture.h"

#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

// The tile drawn by code: a pale parchment with a brown frame.
const QColor TileColor(250, 240, 200);
const QColor FrameColor(150, 100, 40);

QImage MakeTile(int width, int height)
{
    QImage tile(width, height, QImage::Format_RGB32);
    tile.fill(TileColor);
    QPainter p(&tile);
    p.setPen(QPen(FrameColor, 3));
    p.drawRect(QRect(1, 1, width - 3, height - 3));
    return tile;
}

bool IsTile(const QColor& c)
{
    return c == TileColor || c == FrameColor;
}

TGridFont FixedFont(int32_t height = -12)
{
    TGridFont font;
    font.Name = "DejaVu Sans";
    font.Height = height;
    font.Color = 0x000000;
    return font;
}

// A white chart bitmap with its canvas.
struct TChart {
    explicit TChart(int width = 400, int height = 400) : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        canvas = std::make_unique<TCanvas>(painter.get());
        canvas->SetFont(FixedFont());
    }
    QImage Done()
    {
        canvas.reset();
        painter.reset();
        return image;
    }
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<TCanvas> canvas;
};

// ---- Text fitting -------------------------------------------------------------------

TEST(TextFitting, ExtentHeightIsTheFontHeightTimesOnePointTwo)
{
    EnsureQtApp();
    TCanvas canvas;
    canvas.SetFont(FixedFont(-12));
    EXPECT_EQ(TextExtent(canvas, "Hans").Height, 14);
    EXPECT_EQ(TextExtent(canvas, "").Height, 14);
    EXPECT_EQ(TextExtent(canvas, "Hans").Width, canvas.TextWidth("Hans"));
    canvas.SetFontHeight(-11); // 13.2
    EXPECT_EQ(TextExtent(canvas, "gy").Height, 13);
}

struct TSplitCase {
    const char* Text;
    bool Force;
    const char* First;
    const char* Rest;
};

TEST(TextFitting, SplitTextToWidthCutsAtTheFirstBlankFromTheMiddleOn)
{
    EnsureQtApp();
    TCanvas canvas;
    canvas.SetFont(FixedFont());
    const int32_t wide = 1000;
    const TSplitCase cases[] = {
        {"Hans Peter Meier", false, "Hans Peter Meier", ""}, // fits
        {"Hans Peter Meier", true, "Hans Peter", "Meier"},   // forced: the blank at or after the middle
        {"Meierhofbauer", true, "Meierhofbauer", ""},         // one word is never split
        {"Hans Meierhofbauer", true, "Hans Meierhofbauer", ""}, // no blank from the middle on
        // The middle in characters, not bytes: by bytes the cut would come
        // at the first blank, in front of "a".
        {"\xC3\x84\xC3\x84\xC3\x84\xC3\x84 a bcdefg", true, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84 a", "bcdefg"},
        {"", true, "", ""},
    };
    for (const TSplitCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string first = "x";
        std::string rest = "x";
        SplitTextToWidth(c.Text, first, rest, canvas, wide, c.Force);
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(rest, c.Rest);
    }
    // Too wide without force: split like forced.
    std::string first;
    std::string rest;
    SplitTextToWidth("Hans Peter Meier", first, rest, canvas, canvas.TextWidth("Hans Peter Meier") - 1, false);
    EXPECT_EQ(first, "Hans Peter");
    EXPECT_EQ(rest, "Meier");
}

TEST(TextFitting, OnlyTheSevenBorderCodesAreBorderStyles)
{
    for (const char* code : {"BR0VK", "BR0UR", "BR0GE", "BR0EK", "BR0WI", "SK0UR", "SK0GR"})
        EXPECT_FALSE(IsNonBorderStyle(code)) << code;
    for (const char* code : {"br0vk", "BR0VK ", "", "SK0GE", "BR0"})
        EXPECT_TRUE(IsNonBorderStyle(code)) << code;
}

TEST(TextFitting, LabelHeightCountsTheWrappedLines)
{
    EnsureQtApp();
    QLabel label;
    label.setFont(QFont("DejaVu Sans", 10));
    const QFontMetrics fm(label.font());
    const int line = fm.height();
    const int width = fm.horizontalAdvance("aaaa bbbb");

    FitLabelHeightToText(label, width, "");
    EXPECT_EQ(label.height(), line);
    FitLabelHeightToText(label, width, "aaaa bbbb");
    EXPECT_EQ(label.height(), line);
    FitLabelHeightToText(label, width, "aaaa bbbb cccc");
    EXPECT_EQ(label.height(), 2 * line);
    // Umlauts are whole characters: the same break as with plain letters.
    FitLabelHeightToText(label, fm.horizontalAdvance(QString::fromUtf8("\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 bbbb")),
                         "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4 bbbb cccc");
    EXPECT_EQ(label.height(), 2 * line);
    // A last line wider than the label counts once more.
    FitLabelHeightToText(label, fm.horizontalAdvance("aaaa"), "aaaaaaaaaaaa");
    EXPECT_EQ(label.height(), 2 * line);
}

TEST(TextFitting, MarriageLineIsShortenedByWholeCharactersAndRightAligned)
{
    EnsureQtApp();
    TCanvas canvas;
    canvas.SetFont(FixedFont());
    int32_t x = 0;
    const std::string shortLine = "oo 1875 Hamburg";
    EXPECT_EQ(FitMarriageLine(canvas, shortLine, 10, 300, x), shortLine);
    EXPECT_EQ(x, 300 - canvas.TextWidth(shortLine));

    // Umlauts all along, so that any cut by bytes would break one.
    const std::string longLine = "oo 12.05.1875 M\xC3\xBC\xC3\xB6\xC3\xA4\xC3\xBC\xC3\xB6\xC3\xA4\xC3\xBC\xC3\xB6"
                                 "\xC3\xA4\xC3\xBC\xC3\xB6\xC3\xA4\xC3\xBC\xC3\xB6\xC3\xA4 an der Elbe";
    const std::string fitted = FitMarriageLine(canvas, longLine, 10, 110, x);
    ASSERT_GE(fitted.size(), 3u);
    EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
    EXPECT_EQ(longLine.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0);
    EXPECT_TRUE(IsValidUtf8(fitted));
    EXPECT_EQ(x + canvas.TextWidth(fitted), 110);
    EXPECT_LT(canvas.TextWidth(fitted), 100 + canvas.TextWidth("..."));
}

// ---- Scale and placement --------------------------------------------------------------

TEST(ChartBoxScale, GenerationStepsFollowTheTable)
{
    const std::pair<int32_t, int32_t> steps[] = {{-1, -1}, {0, 0},   {1, 1},   {11, 11}, {12, 11}, {13, 12},
                                                 {15, 12}, {16, 13}, {19, 13}, {20, 14}, {25, 14}, {63, 14},
                                                 {64, -1}, {-2, -1}, {1000, -1}};
    for (const auto& [generation, step] : steps)
        EXPECT_EQ(GenerationStep(generation), step) << generation;
    EXPECT_EQ(GenerationScale(0, 0.9), 1.0);
    EXPECT_EQ(GenerationScale(64, 0.9), 1.0);
    EXPECT_EQ(GenerationScale(-1, 0.9), 1.0);
    EXPECT_DOUBLE_EQ(GenerationScale(25, 0.9), std::pow(0.9, 14));
    EXPECT_DOUBLE_EQ(GenerationScale(5, 0.9), std::pow(0.9, 5));
}

class ChartBox : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        TBindingSpaceTest::SetUp();
        savedMarks = CaptionSettings();
        RandomSeed(1);
    }
    void TearDown() override
    {
        CaptionSettings() = savedMarks;
        ViewBirthDeathInTreeView = true;
        SwitchParents = false;
        TBindingSpaceTest::TearDown();
    }

    // The picture's bounds after drawing one box without texts.
    QRect PictureOf(int32_t x, int32_t y, int32_t cw, int32_t ch, int32_t generation, int32_t percent = 0,
                    int32_t direction = 0, const QImage& tile = MakeTile(100, 80))
    {
        TChart chart;
        BuildTreeChartBoxTexts(*chart.canvas, "", x, y, tile, cw, ch, generation, 0.9, percent, direction, nullptr,
                               "BR0VK");
        const QImage image = chart.Done();
        return BoundsOf(image, image.rect(), IsTile);
    }

    TCaptionSettings savedMarks;
};

TEST_F(ChartBox, PictureShrinksWithTheGeneration)
{
    struct {
        int32_t Generation;
        int Width, Height;
    } const cases[] = {
        {0, 100, 80}, {64, 100, 80}, {-1, 100, 80}, {5, 59, 47}, // 0.9^5 = 0.59049
        {25, 23, 18},                                            // 0.9^14 = 0.2288
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Generation);
        const QRect r = PictureOf(50, 50, 140, 120, c.Generation);
        EXPECT_EQ(r.width(), c.Width);
        EXPECT_EQ(r.height(), c.Height);
        // Centred in the cell.
        EXPECT_EQ(r.left(), 50 + (140 - c.Width) / 2);
        EXPECT_EQ(r.top(), 50 + (120 - c.Height) / 2);
    }
}

TEST_F(ChartBox, FontIsRestoredAndBrushLeftClear)
{
    TChart chart;
    chart.canvas->BrushClear = false;
    const TGridFont before = chart.canvas->Font();
    const TPersIDFamIDRec cell{0, 0, 0, -1};
    BuildTreeChartBoxTexts(*chart.canvas, "Text", 0, 0, MakeTile(100, 80), 120, 100, 25, 0.9, 0, 0, &cell, "XX");
    EXPECT_EQ(chart.canvas->Font(), before);
    EXPECT_TRUE(chart.canvas->BrushClear);
}

TEST_F(ChartBox, DriftKeepsItsDirection)
{
    const QRect centred = PictureOf(100, 100, 200, 160, 0);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        RandomSeed(seed);
        EXPECT_EQ(PictureOf(100, 100, 200, 160, 0, 0, 0), centred) << seed;
    }
    // Room 100 x 80, 50 percent: up to 25 pixels either way, 20 up and down.
    bool movedRight = false;
    bool movedVertically = false;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RandomSeed(seed);
        const QRect r = PictureOf(100, 100, 200, 160, 0, 50, DriftRightOnly);
        ASSERT_GE(r.left(), centred.left()) << seed;
        EXPECT_LE(r.left(), centred.left() + 25) << seed;
        EXPECT_LE(std::abs(r.top() - centred.top()), 20) << seed;
        movedRight = movedRight || r.left() > centred.left();
        movedVertically = movedVertically || r.top() != centred.top();
    }
    EXPECT_TRUE(movedRight);
    EXPECT_TRUE(movedVertically);
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        RandomSeed(seed);
        const QRect r = PictureOf(100, 100, 200, 160, 0, 50, DriftUpOnly);
        EXPECT_LE(r.top(), centred.top()) << seed;
    }
    // The same seed gives the same box.
    RandomSeed(7);
    const QRect once = PictureOf(100, 100, 200, 160, 0, 50, 0);
    RandomSeed(7);
    EXPECT_EQ(PictureOf(100, 100, 200, 160, 0, 50, 0), once);
}

TEST_F(ChartBox, UpsideDownCellHasItsPictureAboveY)
{
    // y at the cell's lower edge and a negative cell height.
    const QRect r = PictureOf(50, 300, 120, -120, 0);
    EXPECT_EQ(r, QRect(60, 200, 100, 80));
    EXPECT_GE(r.top(), 300 - 120);
    EXPECT_LT(r.bottom(), 300);
}

// ---- Person and family boxes ------------------------------------------------------------

const char* const Space =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 3 APR 1850\n2 PLAC Hamburg\n"
    "1 DEAT\n2 DATE 1901\n1 RELI rk\n1 OCCU Bauer\n"
    "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 BIRT\n2 DATE 1855\n"
    "0 @I3@ INDI\n1 NAME Al /Bo/\n1 SEX M\n"
    "0 @I4@ INDI\n1 NAME Ea /Fu/\n1 SEX F\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 12 MAY 1875\n2 PLAC Hamburg\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n"                         // no wife
    "0 @F3@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n"            // no marriage date nor place
    "0 @F4@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 MARR\n2 DATE 1 JAN 1900\n"
    "2 PLAC Sankt Johannis an der Hohen Strasse bei Grossenhain\n"
    "0 TRLR\n";

// Records are numbered in the order of the file: the families follow the
// four persons.
constexpr int32_t F1 = 5;
constexpr int32_t F2 = 6;
constexpr int32_t F3 = 7;
constexpr int32_t F4 = 8;

// Cell and tile of the family boxes: tall enough for eight separate lines.
constexpr int32_t CellW = 200;
constexpr int32_t CellH = 240;
constexpr int32_t BoxX = 20;
constexpr int32_t BoxY = 20;

QImage DrawBox(const TPersIDFamIDRec& cell, const std::string& cellText = "", int32_t cellWidth = CellW,
               int32_t tileWidth = CellW, int32_t generation = 0, double shrink = 1.0)
{
    TChart chart(CellW + 60, CellH + 60);
    BuildTreeChartBoxTexts(*chart.canvas, cellText, BoxX, BoxY, MakeTile(tileWidth, CellH), cellWidth, CellH,
                           generation, shrink, 0, 0, &cell, "BR0VK");
    return chart.Done();
}

// Dark pixels (text) inside a band of rows.
QRect TextIn(const QImage& image, int top, int height, int left = 0, int right = 100000)
{
    return DarkBounds(image, QRect(QPoint(left, top), QPoint(std::min(right, image.width() - 1), top + height - 1)));
}

TEST_F(ChartBox, FamilyWithoutWifeShowsNNTwiceInTheLowerHalf)
{
    Use(Space);
    const QImage image = DrawBox(TPersIDFamIDRec{0, 0, F2, -1});
    const int P = RoundHalfEven(CellH / 9.0); // 27
    const int T = BoxY;
    const int lower1 = T + CellH / 2;
    const int lower2 = T + CellH / 2 + P - 8;
    const int lowerLife = T + CellH / 2 + RoundHalfEven(2 * CellH / 9.0) - 6;
    const QImage first = image.copy(BoxX, lower1, 60, 14);
    const QImage second = image.copy(BoxX, lower2, 60, 14);
    EXPECT_FALSE(TextIn(image, lower1, 14).isEmpty());
    EXPECT_EQ(first, second) << "both name lines show the same text";
    TCanvas measure;
    measure.SetFont(FixedFont());
    EXPECT_NEAR(TextIn(image, lower1, 14).width(), measure.TextWidth("NN"), 2);
    // No life line, no religion line, and no marriage line.
    EXPECT_TRUE(TextIn(image, lowerLife, T + CellH - lowerLife).isEmpty());
    SaveScreenshot(image, "chart_box_family_without_wife.png");
}

TEST_F(ChartBox, MarriageLineOnlyWithDateOrPlace)
{
    Use(Space);
    // The marriage line sits right-aligned across the middle; the short
    // names stay far left of it.
    const int band = BoxY + CellH / 2 - 7;
    const int rightHalf = BoxX + CellW / 2;
    const QImage without = DrawBox(TPersIDFamIDRec{0, 0, F3, -1});
    EXPECT_TRUE(TextIn(without, band, 14, rightHalf).isEmpty());
    const QImage with = DrawBox(TPersIDFamIDRec{0, 0, F1, -1});
    EXPECT_FALSE(TextIn(with, band, 14, rightHalf).isEmpty());
}

TEST_F(ChartBox, TextsAreInsetByHalfTheRoomOfTheUnscaledTile)
{
    Use(Space);
    // A long marriage line reaches to the text area's right edge.
    struct {
        int32_t CellWidth;
        int32_t Inset;
    } const cases[] = {{CellW, 0}, {CellW + 20, 10}};
    int nameStart[2] = {};
    int lineEnd[2] = {};
    for (int i = 0; i < 2; ++i) {
        const QImage image = DrawBox(TPersIDFamIDRec{0, 0, F4, -1}, "", cases[i].CellWidth, CellW);
        const QRect picture = BoundsOf(image, image.rect(), IsTile);
        ASSERT_EQ(picture.width(), CellW);
        // Name line 1 of the upper half, drawn over the frame's inner side.
        nameStart[i] = TextIn(image, BoxY + 4, 14, picture.left()).left() - picture.left();
        lineEnd[i] = picture.right() - TextIn(image, BoxY + CellH / 2 - 7, 14, picture.center().x()).right();
        SaveScreenshot(image, QString("chart_box_inset_%1.png").arg(cases[i].Inset));
    }
    EXPECT_EQ(nameStart[1] - nameStart[0], 10);
    // Glyph advances are fractional: the dots may end a pixel apart.
    EXPECT_NEAR(lineEnd[1] - lineEnd[0], 10, 1);
    EXPECT_LE(lineEnd[0], 3);
}

TEST_F(ChartBox, PersonBoxShowsNameLifeAndReligionLines)
{
    Use(Space);
    const QImage image = DrawBox(TPersIDFamIDRec{0, 1, 0, -1});
    const int P = RoundHalfEven(CellH / 9.0);
    // name line 1, life line and religion line hold text; name line 2 is
    // empty, the caption fitting the box.
    EXPECT_FALSE(TextIn(image, BoxY + 6, 12).isEmpty());
    EXPECT_TRUE(TextIn(image, BoxY + P - 2, 12).isEmpty());
    EXPECT_FALSE(TextIn(image, BoxY + RoundHalfEven(2 * CellH / 9.0) + 6, 12).isEmpty());
    EXPECT_FALSE(TextIn(image, BoxY + RoundHalfEven(3 * CellH / 9.0) - 2, 12).isEmpty());
    SaveScreenshot(image, "chart_box_person_generation_0.png");
}

TEST_F(ChartBox, CallNameMarkInFrontOfNameLineOne)
{
    Use(Space);
    CaptionSettings().CallNameStart = "\xC2\xBB"; // », two bytes
    CaptionSettings().CallNameEnd = "\xC2\xAB";
    TPersRec anna;
    ASSERT_TRUE(binding.GetPersByID(2, anna));
    const std::string c2 = BuildPersonCaption(anna, ViewBirthDeathInTreeView, false, false, false, false, false, true);
    const TPersIDFamIDRec family{0, 0, F1, -1};
    const int lower1 = BoxY + CellH / 2;
    const QImage plain = DrawBox(family, "x");
    // The caption two characters after the first mark: the wife's name line
    // gets the mark; one character further it does not.
    const QImage marked = DrawBox(family, "\xC2\xBBx" + c2);
    const QImage notMarked = DrawBox(family, "\xC2\xBBxy" + c2);
    EXPECT_NE(marked.copy(0, lower1, CellW, 14), plain.copy(0, lower1, CellW, 14));
    EXPECT_EQ(notMarked.copy(0, lower1, CellW, 14), plain.copy(0, lower1, CellW, 14));
    // The husband's lines are untouched either way.
    EXPECT_EQ(marked.copy(0, BoxY + 4, CellW, 14), plain.copy(0, BoxY + 4, CellW, 14));

    // A person box: the cell text begins with the mark.
    const TPersIDFamIDRec person{0, 1, 0, -1};
    const QImage personPlain = DrawBox(person, "Hans");
    const QImage personMarked = DrawBox(person, "\xC2\xABHans");
    EXPECT_NE(personMarked.copy(0, BoxY + 6, CellW, 14), personPlain.copy(0, BoxY + 6, CellW, 14));
}

TEST_F(ChartBox, Screenshots)
{
    Use(Space);
    // What each picture shows: the box's texts, all inside the box; a box of
    // a later generation drawn smaller writes no larger than the first.
    const QRect box(BoxX, BoxY, CellW, CellH);
    const QImage person0 = DrawBox(TPersIDFamIDRec{0, 1, 0, -1});
    const QImage person5 = DrawBox(TPersIDFamIDRec{0, 1, 0, -1}, "", CellW, CellW, 5, 0.9);
    const QImage family0 = DrawBox(TPersIDFamIDRec{0, 0, F1, -1});
    const QImage family5 = DrawBox(TPersIDFamIDRec{0, 0, F1, -1}, "", CellW, CellW, 5, 0.9);
    const struct {
        const QImage& image;
        const char* name;
    } pictures[] = {{person0, "chart_box_person_generation_0.png"},
                    {person5, "chart_box_person_generation_5.png"},
                    {family0, "chart_box_family_generation_0.png"},
                    {family5, "chart_box_family_generation_5.png"}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const QRect drawn = DarkBounds(p.image, p.image.rect());
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(drawn));
        EXPECT_TRUE(SaveScreenshot(p.image, QString::fromLatin1(p.name)));
    }
    EXPECT_NE(person5, person0);
    EXPECT_NE(family5, family0);
    EXPECT_LE(DarkBounds(family5, box).height(), DarkBounds(family0, box).height());
}

// ---- Cell texts of the non-border styles ---------------------------------------------------

TEST_F(ChartBox, NonBorderStyleDrawsTheCellTextCentred)
{
    TChart chart(300, 200);
    const TPersIDFamIDRec cell{0, 1, 0, -1};
    BuildTreeChartBoxTexts(*chart.canvas, "Hans Meier\r\n1850 - 1901", 20, 20, MakeTile(200, 120), 240, 160, 0, 1.0,
                           0, 0, &cell, "BR1XX");
    const QImage image = chart.Done();
    SaveScreenshot(image, "chart_box_non_border_two_lines.png");
    // Two lines, one above the other, each centred across the tile.
    const int middle = 20 + 160 / 2;
    const QRect upper = TextIn(image, 20, middle - 20);
    const QRect lower = TextIn(image, middle, 100);
    ASSERT_FALSE(upper.isEmpty());
    ASSERT_FALSE(lower.isEmpty());
    EXPECT_LT(upper.bottom(), lower.top());
    const int centre = 20 + (240 - 200) / 2 + (200 - 2) / 2;
    EXPECT_NEAR(upper.center().x(), centre, 2);
    EXPECT_NEAR(lower.center().x(), centre, 2);

    // One line sits in the middle of the cell.
    TChart one(300, 200);
    BuildTreeChartBoxTexts(*one.canvas, "Stammbaum", 20, 20, MakeTile(200, 120), 240, 160, 0, 1.0, 0, 0, nullptr,
                           "XX");
    const QImage single = one.Done();
    const QRect text = TextIn(single, 0, 200);
    EXPECT_NEAR(text.center().y(), middle, 3);
    EXPECT_NEAR(text.center().x(), centre, 2);
}

} // namespace
