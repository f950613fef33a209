/*
 * Tests TRichMemo through a table of named cases, each run by a parameterized test on a fresh memo
 * once the Qt application exists. The cases append lines, set character and paragraph formats by
 * text position, and read them back through GetTextAttributes, Paragraphs and the memo's
 * QTextDocument. Positions count UTF-16 units plus one per paragraph break, so TextLength taken
 * before an AppendLine is where that line starts.
 */
#include "reports/books/rich_memo.h"

#include "core/ui/tests/qt_test_app.h"

#include <gtest/gtest.h>

#include <QTextBlock>

#include <functional>

namespace tavlo {
namespace {

// The name becomes the test's name suffix in the instantiation below, so it must be a valid test
// name.
struct MemoCase {
    const char* name;
    std::function<void(TRichMemo&)> check;
};

const MemoCase kMemoCases[] = {
    {"FragmentAfterACharacterOutsideTheBmp",
     [](TRichMemo& memo) {
         memo.AppendLine(QStringLiteral("Kopf"));
         const int before = memo.TextLength();
         const QString line = QStringLiteral("𝔄 Müller, Hans");
         memo.AppendLine(line);
         // 𝔄 lies outside the BMP and takes two UTF-16 units, so the size is 3. After "Kopf" and
         // its break, before is 5 and the bold range starts at 8.
         const int start = before + QStringLiteral("𝔄 ").size();
         TFontAttributes bold = memo.GetTextAttributes(start);
         bold.Bold = true;
         memo.SetTextAttributes(start, QStringLiteral("Müller").size(), bold);
         const auto paragraphs = memo.Paragraphs();
         ASSERT_EQ(paragraphs.size(), 2u);
         // Bolding only "Müller" splits the line into "𝔄 ", "Müller" and ", Hans".
         ASSERT_EQ(paragraphs[1].Runs.size(), 3u);
         EXPECT_EQ(paragraphs[1].Runs[0].Text, QStringLiteral("𝔄 "));
         EXPECT_FALSE(paragraphs[1].Runs[0].Font.Bold);
         EXPECT_EQ(paragraphs[1].Runs[1].Text, QStringLiteral("Müller"));
         EXPECT_TRUE(paragraphs[1].Runs[1].Font.Bold);
         EXPECT_FALSE(paragraphs[1].Runs[2].Font.Bold);
     }},
    {"AttributesReadBackAsWritten",
     [](TRichMemo& memo) {
         memo.AppendLine(QStringLiteral("Zeile mit Text"));
         const TFontAttributes plain = memo.GetTextAttributes(0);
         EXPECT_EQ(plain.Name, QString::fromLatin1(kRichMemoFontName));
         EXPECT_DOUBLE_EQ(plain.Size, 10);
         EXPECT_EQ(plain.Color, QColor(Qt::black));
         EXPECT_FALSE(plain.Bold || plain.Italic || plain.Underline);
         // Fields in the order that the reads above show: name, size, colour, then the three
         // flags.
         TFontAttributes changed{QStringLiteral("DejaVu Serif"), 14, QColor(200, 10, 20), true, true, true};
         // Positions 6 to 8 are "mit". The checks at 5 and 9 show the range ends before start plus
         // length.
         memo.SetTextAttributes(6, 3, changed);
         EXPECT_EQ(memo.GetTextAttributes(6), changed);
         EXPECT_EQ(memo.GetTextAttributes(8), changed);
         EXPECT_EQ(memo.GetTextAttributes(9), plain);
         EXPECT_EQ(memo.GetTextAttributes(5), plain);
     }},
    {"IndentsAndATabStopReadBackInPoints",
     [](TRichMemo& memo) {
         memo.AppendLine(QStringLiteral("eins"));
         const int start = memo.TextLength();
         memo.AppendLine(QStringLiteral("zwei"));
         memo.AppendLine(QStringLiteral("drei"));
         // "zwei" and its break take positions 5 to 9, so a length of 6 reaches the first
         // character of "drei" and formats both paragraphs.
         memo.SetParaMetric(start, 6, 36.84, 46.05);
         memo.SetParaTabs(start, 6, {49.12});
         const auto p = memo.Paragraphs();
         ASSERT_EQ(p.size(), 3u);
         EXPECT_DOUBLE_EQ(p[0].FirstLineIndent, 0);
         EXPECT_TRUE(p[0].TabStops.empty());
         for (int i : {1, 2}) {
             EXPECT_DOUBLE_EQ(p[static_cast<std::size_t>(i)].FirstLineIndent, 36.84);
             EXPECT_DOUBLE_EQ(p[static_cast<std::size_t>(i)].HeadIndent, 46.05);
             EXPECT_EQ(p[static_cast<std::size_t>(i)].TabStops, std::vector<double>{49.12});
         }
         // Drawn at the screen's resolution.
         const QTextBlock b = memo.Document()->findBlock(start);
         // Indents are given in points but kept in the block format in pixels.
         EXPECT_NEAR(b.blockFormat().leftMargin(), 46.05 * TRichMemo::PixelsPerPoint(), 1e-9);
         memo.SetSelection(0, 1);
         // The selection touches only the first paragraph, so only its head indent changes to 7.
         memo.SetSelParaMetric(5, 7);
         EXPECT_DOUBLE_EQ(memo.Paragraphs()[0].HeadIndent, 7);
         EXPECT_DOUBLE_EQ(memo.Paragraphs()[1].HeadIndent, 46.05);
     }},
    {"CrLfLineGivesTwoParagraphs",
     [](TRichMemo& memo) {
         // A "\r\n" inside one appended text still gives two paragraphs.
         memo.AppendLine(QStringLiteral("erste\r\nzweite"));
         EXPECT_EQ(memo.LineCount(), 2);
         ASSERT_EQ(memo.Paragraphs().size(), 2u);
         EXPECT_EQ(memo.Paragraphs()[1].Text, QStringLiteral("zweite"));
         // One position per break.
         EXPECT_EQ(memo.TextLength(), 13);
         memo.AppendLine(QStringLiteral("a\nb"));
         // Text joins paragraphs with "\n" and leaves no break after the last one.
         EXPECT_EQ(memo.Text(), QStringLiteral("erste\nzweite\na\nb"));
     }},
    {"LengthIsTheNextLinesStartFromTheFirstLineOn",
     [](TRichMemo& memo) {
         EXPECT_EQ(memo.TextLength(), 0);
         // An empty line and a two-unit character check that block positions still match
         // TextLength.
         for (const QString& line : {QStringLiteral("abc"), QString(), QStringLiteral("𝔄x"), QStringLiteral("d")}) {
             const int start = memo.TextLength();
             memo.AppendLine(line);
             const QTextBlock b = memo.Document()->findBlock(start);
             EXPECT_EQ(b.position(), start);
             EXPECT_EQ(b.text(), line);
         }
     }},
    {"AppendedLineTakesOverNothing",
     [](TRichMemo& memo) {
         memo.AppendLine(QStringLiteral("Überschrift"));
         TFontAttributes big = memo.GetTextAttributes(0);
         big.Bold = big.Underline = true;
         big.Size = 14;
         memo.SetTextAttributes(0, 11, big);
         memo.SetParaAlignment(0, 1, Qt::AlignHCenter);
         memo.SetParaMetric(0, 1, 20, 30);
         memo.SetParaTabs(0, 1, {40});
         const int next = memo.TextLength();
         // The line before carries every kind of format, so anything it passed on would show here.
         memo.AppendLine(QStringLiteral("Folgezeile"));
         const TFontAttributes plain = memo.GetTextAttributes(next);
         EXPECT_FALSE(plain.Bold || plain.Underline);
         EXPECT_DOUBLE_EQ(plain.Size, 10);
         const TRichParagraph p = memo.Paragraphs()[1];
         EXPECT_FALSE(p.Centered);
         EXPECT_DOUBLE_EQ(p.FirstLineIndent, 0);
         EXPECT_DOUBLE_EQ(p.HeadIndent, 0);
         EXPECT_TRUE(p.TabStops.empty());
         EXPECT_TRUE(memo.Paragraphs()[0].Centered);
     }},
};

class RichMemoTest : public ::testing::TestWithParam<MemoCase> {};

TEST_P(RichMemoTest, Holds)
{
    // The memo is constructed only after the application is ensured.
    EnsureQtApp();
    TRichMemo memo;
    GetParam().check(memo);
}

INSTANTIATE_TEST_SUITE_P(Memo, RichMemoTest, ::testing::ValuesIn(kMemoCases),
                         [](const ::testing::TestParamInfo<MemoCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavlo
