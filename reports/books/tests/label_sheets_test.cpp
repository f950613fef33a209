// The label computing without the window: numbers, templates, calibration,
// sheet geometry and font fitting, on the evidence printer of 24 dots per
// millimetre (4800 x 6888 dots printable, 200 x 287 mm, offsets 120).
#include "reports/books/label_sheets.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"
#include "core/ui/canvas.h"
#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

namespace tavlo {
namespace {

// At 24 dots per millimetre the offsets of 120 dots are 5 mm.
TPrinterCaps EvidenceCaps()
{
    TPrinterCaps caps;
    caps.HorzRes = 4800;
    caps.VertRes = 6888;
    caps.HorzSize = 200;
    caps.VertSize = 287;
    caps.OffsetX = 120;
    caps.OffsetY = 120;
    return caps;
}

// Cases without an upper limit leave AtMost at 0. The "14" case passes with it, so 0 sets no upper
// bound.
struct NumberCase {
    const char* Text;
    bool Whole;
    bool AtLeastOne;
    TLabelNumberCheck Expected;
    int32_t AtMost = 0;
};

class LabelNumbers : public ::testing::TestWithParam<NumberCase> {};

// The text is normalised before the check, so a decimal point as in "12.7" reaches the check as a
// comma.
TEST_P(LabelNumbers, ExitRuleChecks)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(CheckLabelNumber(NormalizeLabelNumber(c.Text), c.Whole, c.AtLeastOne, c.AtMost), c.Expected) << c.Text;
}

// A fraction such as "2,5" is not a number when a whole number is asked for. "-3" passes when no
// lower bound of one is asked. "0,6" rounds up to 1 and passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelNumbers,
    ::testing::Values(NumberCase{"12,5", false, false, TLabelNumberCheck::Valid},
                      // Label sizes round halves to even: 0.5 is 0, refused like 0.4.
                      NumberCase{"0,4", false, true, TLabelNumberCheck::BelowOne},
                      NumberCase{"0,5", false, true, TLabelNumberCheck::BelowOne},
                      NumberCase{"0,6", false, true, TLabelNumberCheck::Valid},
                      NumberCase{"1,5", false, true, TLabelNumberCheck::Valid},
                      NumberCase{"abc", false, false, TLabelNumberCheck::NotANumber},
                      NumberCase{"", false, false, TLabelNumberCheck::NotANumber},
                      NumberCase{"1.2.3", false, false, TLabelNumberCheck::NotANumber},
                      NumberCase{"-3", false, false, TLabelNumberCheck::Valid},
                      NumberCase{"0", true, true, TLabelNumberCheck::BelowOne},
                      NumberCase{"3", true, true, TLabelNumberCheck::Valid},
                      NumberCase{"2,5", true, true, TLabelNumberCheck::NotANumber},
                      NumberCase{"14", true, false, TLabelNumberCheck::Valid},
                      NumberCase{"12.7", false, false, TLabelNumberCheck::Valid},
                      // Labels per row or column: at most a hundred.
                      NumberCase{"100", true, true, TLabelNumberCheck::Valid, LabelCountMost},
                      NumberCase{"101", true, true, TLabelNumberCheck::AboveMost, LabelCountMost},
                      NumberCase{"2000000000", true, true, TLabelNumberCheck::AboveMost, LabelCountMost},
                      NumberCase{"0", true, true, TLabelNumberCheck::BelowOne, LabelCountMost}));

TEST(LabelNumberText, PointBecomesCommaAndBothRead)
{
    EXPECT_EQ(NormalizeLabelNumber("12.5"), "12,5");
    EXPECT_EQ(NormalizeLabelNumber("12,5"), "12,5");
    EXPECT_EQ(ReadLabelFloat("12,5"), 12.5);
    // Spaces around a number are trimmed, while a space inside it is refused.
    EXPECT_EQ(ReadLabelFloat(" 12.5 "), 12.5);
    EXPECT_FALSE(ReadLabelFloat("12 5"));
    EXPECT_EQ(ReadLabelInteger("7"), 7);
    // The integer reader refuses a decimal part even when it is zero.
    EXPECT_FALSE(ReadLabelInteger("7.0"));
    // Shortest form at 15 significant digits, a comma whatever the locale.
    EXPECT_EQ(FormatLabelNumber(100), "100");
    // 100 / (100 / 90.1) is not exactly 90.1 in binary. At 15 significant digits it still prints
    // as "90,1".
    EXPECT_EQ(FormatLabelNumber(100 / (100 / 90.1)), "90,1");
    // -2 × 24 × 100 / 98 = -4800 / 98 = -48.979591836734693…, cut to 15 significant digits.
    EXPECT_EQ(FormatLabelNumber(-2 * 24 * 100 / 98.0), "-48,9795918367347");
    EXPECT_EQ(FormatStoredNumber(0.5), "0,5");
    // Unlike the 15-digit display form, the stored form reads back to the identical double.
    EXPECT_EQ(ReadLabelFloat(FormatStoredNumber(100 / 98.0)), 100 / 98.0);
}

// Both the working settings folder and the folder of shipped files point at temporary folders. The
// whole settings object is restored after each test.
class LabelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = CoreSettings();
        CoreSettings().SysdataDir = work.Path();
        CoreSettings().ProgramSysdataDir = shipped.Path();
    }
    void TearDown() override { CoreSettings() = saved; }
    static void Write(const std::string& path, const std::string& text) { ASSERT_TRUE(WriteFileAtomically(path, text)); }

    TempFolder work;
    TempFolder shipped;
    TCoreSettings saved;
};

TEST_F(LabelFiles, ShippedFileIsCopiedOnceAndOnlyOnesAreListed)
{
    // Only entries of [Labels] with the value 1 are expected in the list. "Gone=0" and "Odd=yes"
    // drop out, and B stays before A in file order, unsorted.
    Write(shipped.File("LABELS.INI"), "[Labels]\nB=1\nA=1\nGone=0\nOdd=yes\n\n[A]\nCountX=3\nX=12,5\n");
    EnsureLabelsIni();
    EXPECT_EQ(ListedLabelTemplates(), (std::vector<std::string>{"B", "A"}));
    // A working file is never replaced by the shipped one.
    Write(work.File("LABELS.INI"), "[Labels]\nMine=1\n");
    EnsureLabelsIni();
    EXPECT_EQ(ListedLabelTemplates(), (std::vector<std::string>{"Mine"}));
}

TEST_F(LabelFiles, NeitherFileListsNothing)
{
    // Without a shipped file nothing is copied, and the working file is not created.
    EnsureLabelsIni();
    EXPECT_FALSE(FileExists(work.File("LABELS.INI")));
    EXPECT_TRUE(ListedLabelTemplates().empty());
}

TEST_F(LabelFiles, TemplateReadsCommaAndDefaultsAndIsInset)
{
    // "Y=x" is not a number, so Y falls back to the default of 1.0.
    Write(work.File("LABELS.INI"), "[Sheet]\nCountX=3\nCountY=8\nTopMargin=10\nLeftMargin=5\nHorizDx=0\nVertDx=0,5\n"
                                   "X=70\nY=x\n");
    const TIniFile ini(work.File("LABELS.INI"));
    const TLabelTemplate t = ReadLabelTemplate(ini, "Sheet");
    // An older file's decimal point reads too, and counts beyond a sheet are cut.
    Write(work.File("OLD.INI"), "[Sheet]\nCountX=100000\nCountY=0\nTopMargin=12.7\n");
    const TLabelTemplate old = ReadLabelTemplate(TIniFile(work.File("OLD.INI")), "Sheet");
    EXPECT_DOUBLE_EQ(old.TopMargin, 12.7);
    EXPECT_EQ(old.CountX, LabelCountMost);
    EXPECT_EQ(old.CountY, 1);
    EXPECT_EQ(t.CountX, 3);
    EXPECT_EQ(t.CountY, 8);
    EXPECT_DOUBLE_EQ(t.VertDx, 0.5);
    EXPECT_DOUBLE_EQ(t.Y, 1.0);
    // The inset template adds 3 mm to each margin and 6 mm to the horizontal gap, and takes 6 mm
    // off the width: 10→13, 5→8, 0→6, 70→64.
    const TLabelTemplate inset = InsetLabelTemplate(t);
    EXPECT_DOUBLE_EQ(inset.TopMargin, 13);
    EXPECT_DOUBLE_EQ(inset.LeftMargin, 8);
    EXPECT_DOUBLE_EQ(inset.HorizDx, 6);
    EXPECT_DOUBLE_EQ(inset.X, 64);
    // A missing section reads as one label of size 1.
    const TLabelTemplate missing = ReadLabelTemplate(ini, "None");
    EXPECT_EQ(missing.CountX, 1);
    EXPECT_DOUBLE_EQ(missing.X, 1.0);
}

TEST_F(LabelFiles, CalibrationIsWrittenInOrderAndReadBack)
{
    const TPrinterCaps caps = EvidenceCaps();
    // A 100 mm square measured 98 mm wide gives XScale 100/98. A corner measured at 12 instead of
    // 10 gives XDx ≈ -2 mm × 24 × 100/98 = -48.98 dots. The vertical values match the plain ones,
    // so the scale stays 1 and the offset 0.
    const TPrinterScale s = ComputePrinterScale(caps, 98, 100, 12, 10);
    EXPECT_DOUBLE_EQ(s.XScale, 100 / 98.0);
    EXPECT_DOUBLE_EQ(s.YScale, 1);
    EXPECT_NEAR(s.XDx, -48.98, 0.005);
    EXPECT_DOUBLE_EQ(s.YDx, 0);
    ASSERT_TRUE(WritePrinterScale("Etikettendrucker", s));
    const TIniFile ini(work.File("PRINTERS.INI"));
    // The four keys are expected in this fixed order.
    EXPECT_EQ(ini.ReadSection("Etikettendrucker"),
              (std::vector<std::string>{"gXScale", "gYScale", "gXDx", "gYDx"}));
    const TPrinterScale back = ReadPrinterScale("Etikettendrucker");
    EXPECT_NEAR(back.XScale, s.XScale, 1e-12);
    EXPECT_NEAR(back.XDx, s.XDx, 1e-11);
    // MeasuredValuesOf turns a scale back into the values the user measured, so the stored scale
    // shows as 98 and 12 again.
    const std::array<double, 4> measured = MeasuredValuesOf(caps, back);
    EXPECT_EQ(FormatLabelNumber(measured[0]), "98");
    EXPECT_EQ(FormatLabelNumber(measured[2]), "12");
    // A printer without a section: scale 1, offset 0, shown as 100 / 100 / 10 / 10.
    const TPrinterScale none = ReadPrinterScale("Anderer Drucker");
    EXPECT_EQ(none.XScale, 1);
    EXPECT_EQ(none.YDx, 0);
    const std::array<double, 4> plain = MeasuredValuesOf(caps, none);
    EXPECT_EQ(FormatLabelNumber(plain[0]) + " " + FormatLabelNumber(plain[1]) + " " + FormatLabelNumber(plain[2]) +
                  " " + FormatLabelNumber(plain[3]),
              "100 100 10 10");
    // A decimal comma in the file reads as well.
    Write(work.File("PRINTERS.INI"), "[Komma]\ngXScale=0,5\n");
    EXPECT_DOUBLE_EQ(ReadPrinterScale("Komma").XScale, 0.5);
}

TEST(LabelCalibration, SquareCornerAndTrialGrid)
{
    const TPrinterCaps caps = EvidenceCaps();
    // The square runs from 1200 to 3600 dots, 50 mm to 150 mm at 24 dots/mm, so it is 100 mm wide.
    // It is drawn as four lines going round the edge in turn.
    EXPECT_EQ(SquareLines(caps), (std::vector<TLabelLine>{{1200, 1200, 3600, 1200},
                                                          {3600, 1200, 3600, 3600},
                                                          {3600, 3600, 1200, 3600},
                                                          {1200, 3600, 1200, 1200}}));
    const TPrinterScale plain = ComputePrinterScale(caps, 100, 100, 10, 10);
    // With a plain scale the two 240-dot (10 mm) lines start at the offset corner (120, 120).
    EXPECT_EQ(CornerLines(caps, plain),
              (std::vector<TLabelLine>{{120, 120, 120, 360}, {120, 120, 360, 120}}));
    const TTrialGrid grid = TrialGridLines(caps, plain);
    // The outline spans 4440 − 120 = 4320 dots (180 mm) across and 6600 − 120 = 6480 dots (270 mm)
    // down. At 10 mm per line that is 19 vertical and 28 horizontal lines, edges included.
    EXPECT_EQ(grid.Vertical.size(), 19u);
    EXPECT_EQ(grid.Horizontal.size(), 28u);
    EXPECT_EQ(grid.Outline.front(), (TLabelLine{120, 120, 4440, 120}));
    EXPECT_EQ(grid.Outline[1], (TLabelLine{4440, 120, 4440, 6600}));
    EXPECT_EQ(grid.Vertical.back(), (TLabelLine{4440, 120, 4440, 6600}));
    EXPECT_EQ(grid.Horizontal.back(), (TLabelLine{120, 6600, 4440, 6600}));
}

TEST(LabelSheets, TextsFromTheLastRowPagesAndCells)
{
    TStringGrid grid;
    grid.SetFixedCols(0);
    grid.SetFixedRows(0);
    grid.SetColCount(5);
    // Rows 0–4 are full with P0…P24. Row 5 holds only "Unten" in column 3, giving 26 texts.
    grid.SetRowCount(6);
    int n = 0;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            grid.SetCell(col, row, "P" + std::to_string(n++));
    grid.SetCell(3, 5, "Unten");
    const std::vector<std::string> texts = CollectLabelTexts(grid);
    ASSERT_EQ(texts.size(), 26u);
    // The leftmost filled cell of the bottom row comes first.
    EXPECT_EQ(texts[0], "Unten");
    // After the bottom row comes the row above it, from its left, so rows are read upward.
    EXPECT_EQ(texts[1], "P20");
    TLabelTemplate sheet;
    sheet.CountX = 3;
    sheet.CountY = 8;
    const std::vector<std::string> twentyFive(texts.begin(), texts.begin() + 25);
    // A 3 × 8 sheet holds 24 labels. 25 labels need 2 pages, and 24 fit on one. No labels still
    // give one page.
    EXPECT_EQ(LabelPageCount(twentyFive.size(), sheet), 2);
    EXPECT_EQ(LabelPageCount(0, sheet), 1);
    EXPECT_EQ(LabelPageCount(24, sheet), 1);
    // The arguments after the sheet are page, column and row. Page 1, (0, 0) is index 1×24 + 0 =
    // 24. Page 1, (1, 0) would be 25, past the end, so it gives "". Page 0, (2, 1) is 1×3 + 2 = 5.
    EXPECT_EQ(LabelTextAt(twentyFive, sheet, 1, 0, 0), twentyFive[24]);
    EXPECT_EQ(LabelTextAt(twentyFive, sheet, 1, 1, 0), "");
    EXPECT_EQ(LabelTextAt(twentyFive, sheet, 0, 2, 1), twentyFive[5]);
}

TEST(LabelSheets, FrameAndTextRectanglesOnThePrinter)
{
    TLabelTemplate sheet;
    sheet.CountX = 3;
    sheet.CountY = 8;
    sheet.TopMargin = 10;
    sheet.LeftMargin = 5;
    sheet.HorizDx = 0;
    sheet.VertDx = 0;
    sheet.X = 70;
    sheet.Y = 37;
    // Inset gives X 64 and Y 31 with pitches of 70 and 37 mm. Left = (8 + 1×70) × 24 − 120 = 1752,
    // top = (13 + 2×37) × 24 − 120 = 1968. The width is 64 × 24 = 1536 and the height 31 × 24 =
    // 744.
    const TRect frame = LabelFrameRect(EvidenceCaps(), TPrinterScale{}, InsetLabelTemplate(sheet), 1, 2);
    EXPECT_EQ(frame.Left, 1752);
    EXPECT_EQ(frame.Top, 1968);
    EXPECT_EQ(frame.Right, 3288);
    EXPECT_EQ(frame.Bottom, 2712);
    // The text rectangle lies 168 dots (7 mm) inside each side of the frame and 120 dots (5 mm)
    // inside top and bottom.
    const TRect text = LabelTextRect(frame, 14, 10, 6, 6, TPrinterScale{});
    EXPECT_EQ(text.Left, 1752 + 168);
    EXPECT_EQ(text.Top, 1968 + 120);
    EXPECT_EQ(text.Right, 3288 - 168);
    EXPECT_EQ(text.Bottom, 2712 - 120);
}

TEST(LabelText, LinesSitAtTheMiddleOrTheQuarters)
{
    const TRect rect{0, 100, 200, 200};
    // For a rectangle from 100 to 200, one line sits at 150. Two lines sit at the quarters, 125
    // and 175.
    EXPECT_EQ(LabelLineCentres(1, rect), (std::vector<int32_t>{150}));
    EXPECT_EQ(LabelLineCentres(2, rect), (std::vector<int32_t>{125, 175}));
    // A third line falls below the label, as it always did.
    EXPECT_EQ(LabelLineCentres(3, rect), (std::vector<int32_t>{125, 175, 250}));
    EXPECT_EQ(LabelTextLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    // Only the first two lines of a text are candidates for the widest line.
    EXPECT_EQ(WidestLineCandidates("a\r\nbb\r\nccc"), (std::vector<std::string>{"a", "bb"}));
}

struct SizeCase {
    int32_t Limit; // sizes up to this fit
    int32_t Expected;
};

class FontSearch : public ::testing::TestWithParam<SizeCase> {};

// The first lambda applies a size and the second reports whether it fits. The search returns the
// largest fitting size up to 256, and 1 when nothing fits. The last size it applies is the one
// returned.
TEST_P(FontSearch, LargestSizeThatFits)
{
    int32_t size = 0;
    const int32_t found = SearchFontSize([&](int32_t n) { size = n; }, [&] { return size <= GetParam().Limit; });
    EXPECT_EQ(found, GetParam().Expected);
    EXPECT_EQ(size, found);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontSearch,
                         ::testing::Values(SizeCase{1000, 256}, SizeCase{256, 256}, SizeCase{255, 255},
                                           SizeCase{100, 100}, SizeCase{129, 129}, SizeCase{7, 7}, SizeCase{1, 1},
                                           SizeCase{0, 1}));

TEST(LabelText, WidestLineKeepsTheEarlierOfEqualWidthsAndFitsByIt)
{
    EnsureQtApp();
    TCanvas canvas;
    canvas.SetFontSize(10);
    std::string widest;
    // Digits are equally wide; the third line of a text is not measured.
    EXPECT_TRUE(LabelTextsFit({"12", "34", "a\r\n56\r\nWWWWWWWWWWWWWWWWWWWW"}, widest, canvas, 0, 0, 1000, 1000));
    // "12" and "34" are equally wide, so the earlier one is kept.
    EXPECT_EQ(widest, "12");
    // The cache stays until it is emptied.
    EXPECT_TRUE(LabelTextsFit({"a much longer line"}, widest, canvas, 0, 0, 1000, 1000));
    EXPECT_EQ(widest, "12");
    const int32_t w = canvas.TextWidth("12");
    // An empty list fits by the cached widest line. The fit turns at exactly the text width plus
    // 10, twice the border of 5.
    EXPECT_TRUE(LabelTextsFit({}, widest, canvas, 5, 0, w + 10, 1000));
    EXPECT_FALSE(LabelTextsFit({}, widest, canvas, 5, 0, w + 9, 1000));
}

TEST(LabelFrames, AllFiftyEightPicturesExistAndLoad)
{
    EnsureQtApp();
    for (const char* style : LabelFrameStyles) {
        // Each style has two pictures: its plain name and the name with a leading underscore.
        for (const std::string& name : {std::string(style), "_" + std::string(style)}) {
            QImage picture;
            const QString path = QStringLiteral(TAVLO_BORDERS_DIR) + QString::fromStdString(name) + ".tvp";
            ASSERT_TRUE(picture.load(path, "BMP")) << name;
            std::string bytes;
            ASSERT_TRUE(ReadWholeFile(path.toStdString(), bytes));
            // A Windows bitmap of 24 bits per pixel.
            ASSERT_GT(bytes.size(), 30u);
            EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
            EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24) << name;
            EXPECT_GT(picture.width(), picture.height()) << name;
        }
        // The button name of each style maps back to that same style.
        EXPECT_EQ(FrameStyleOfButton(FrameButtonName(style)), style);
    }
}

} // namespace
} // namespace tavlo
