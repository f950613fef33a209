/*
 * Keeps the book's text in a QTextDocument that the writers fill with AppendLine, format by
 * document positions, and read back with Paragraphs for the RTF writer. Character formats pass
 * through TFontAttributes in both directions, and anything unset falls back to the memo font, 10
 * points and black. Indents and tab stops are stored twice in each block format: in points under
 * user properties, which Paragraphs reads, and in pixels from PixelsPerPoint, which Qt draws with.
 * lines_ counts the appended paragraphs, so an empty memo can be told apart from one whose only
 * line is empty.
 */
#include "reports/books/rich_memo.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariantList>

#include <algorithm>

namespace tavlo {

namespace {

// The points of a paragraph's metrics are kept beside the pixels Qt draws
// with, so that what was set reads back exactly.
constexpr int kFirstLinePoints = QTextFormat::UserProperty + 1;
constexpr int kHeadPoints = QTextFormat::UserProperty + 2;
// Holds a QVariantList of doubles, one per tab stop, in the order they were given.
constexpr int kTabPoints = QTextFormat::UserProperty + 3;

QTextCharFormat MemoCharFormat()
{
    QTextCharFormat f;
    f.setFontFamilies({QString::fromLatin1(kRichMemoFontName)});
    f.setFontPointSize(kRichMemoFontSize);
    f.setForeground(QColor(Qt::black));
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    return f;
}

QTextBlockFormat MemoBlockFormat()
{
    QTextBlockFormat f;
    f.setAlignment(Qt::AlignLeft);
    f.setLeftMargin(0);
    f.setTextIndent(0);
    return f;
}

// A format without a family gives kRichMemoFontName, a size of 0 or less gives kRichMemoFontSize,
// and no foreground brush gives black. Any weight from QFont::Bold upward reads as bold.
TFontAttributes AttributesOf(const QTextCharFormat& f)
{
    TFontAttributes a;
    const QStringList families = f.fontFamilies().toStringList();
    a.Name = families.isEmpty() ? QString::fromLatin1(kRichMemoFontName) : families.front();
    a.Size = f.fontPointSize() > 0 ? f.fontPointSize() : kRichMemoFontSize;
    a.Color = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
    a.Bold = f.fontWeight() >= QFont::Bold;
    a.Italic = f.fontItalic();
    a.Underline = f.fontUnderline();
    return a;
}

QTextCharFormat FormatOf(const TFontAttributes& a)
{
    QTextCharFormat f;
    f.setFontFamilies({a.Name});
    f.setFontPointSize(a.Size);
    f.setForeground(a.Color);
    f.setFontWeight(a.Bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(a.Italic);
    f.setFontUnderline(a.Underline);
    return f;
}

// Qt indents every line by the left margin and the first line by the text indent on top of it, so
// the text indent is the difference. At 4/3 px per point, firstLine 46.06 and head 36.84 give a
// margin of 49.1 px and an indent of 12.3 px.
void SetMetric(QTextBlockFormat& f, double firstLine, double head)
{
    const double ppp = TRichMemo::PixelsPerPoint();
    f.setProperty(kFirstLinePoints, firstLine);
    f.setProperty(kHeadPoints, head);
    f.setLeftMargin(head * ppp);
    f.setTextIndent((firstLine - head) * ppp);
}

void SetTabs(QTextBlockFormat& f, const std::vector<double>& tabs)
{
    const double ppp = TRichMemo::PixelsPerPoint();
    QVariantList points;
    QList<QTextOption::Tab> pixels;
    for (double t : tabs) {
        points.append(t);
        pixels.append(QTextOption::Tab(t * ppp, QTextOption::LeftTab));
    }
    f.setProperty(kTabPoints, points);
    f.setTabPositions(pixels);
}

} // namespace

TRichMemo::TRichMemo()
{
    Renew();
}

void TRichMemo::Renew()
{
    auto doc = std::make_unique<QTextDocument>();
    // Without undo, the document keeps no history of the many appends a book makes.
    doc->setUndoRedoEnabled(false);
    QFont font(QString::fromLatin1(kRichMemoFontName));
    font.setPointSizeF(kRichMemoFontSize);
    doc->setDefaultFont(font);
    doc_ = std::move(doc);
    lines_ = 0;
    selStart_ = selLength_ = 0;
}

TRichMemo::~TRichMemo() = default;

double TRichMemo::PixelsPerPoint()
{
    // Falls back to 96 / 72 ≈ 1.333 pixels per point when there is no QGuiApplication or no
    // primary screen.
    if (qGuiApp)
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInchY() / 72.0;
    return 96.0 / 72.0;
}

void TRichMemo::Clear()
{
    // clear leaves one empty block, and the next AppendLine takes it over because lines_ is 0
    // again; the document object stays the same one that Document() handed out.
    doc_->clear();
    lines_ = 0;
    selStart_ = selLength_ = 0;
}

QString TRichMemo::NormalizeBreaks(const QString& text)
{
    QString normal = text;
    // CR LF must be replaced first; replacing a lone CR first would turn each CR LF into two
    // breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal;
}

void TRichMemo::AppendLine(const QString& text)
{
    // "a\r\nb" gives the parts "a" and "b"; an empty text gives one empty part and still adds one
    // empty paragraph.
    const QStringList parts = NormalizeBreaks(text).split(QLatin1Char('\n'));
    const QTextCharFormat chars = MemoCharFormat();
    const QTextBlockFormat block = MemoBlockFormat();
    QTextCursor c(doc_.get());
    c.movePosition(QTextCursor::End);
    for (const QString& part : parts) {
        // The first line reuses the document's initial empty block, so the memo never begins with
        // an extra empty paragraph.
        if (lines_ == 0) {
            c.setBlockFormat(block);
            c.setBlockCharFormat(chars);
        } else {
            c.insertBlock(block, chars);
        }
        ++lines_;
        if (!part.isEmpty())
            c.insertText(part, chars);
    }
}

int TRichMemo::TextLength() const
{
    // characterCount includes the final paragraph separator: after the single line "Meier" it is
    // 6, where the next appended paragraph's first character lands.
    return lines_ == 0 ? 0 : doc_->characterCount();
}

int TRichMemo::LastParagraphStart() const
{
    return doc_->lastBlock().position();
}

QString TRichMemo::Text() const
{
    if (lines_ == 0)
        return {};
    QStringList out;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next())
        out.append(b.text());
    return out.join(QLatin1Char('\n'));
}

// A position on a separator, in an empty paragraph or below 0 matches no fragment, and the block's
// char format set by AppendLine is used.
TFontAttributes TRichMemo::GetTextAttributes(int position) const
{
    const QTextBlock block = doc_->findBlock(std::max(0, position));
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(position))
            return AttributesOf(it.fragment().charFormat());
    return AttributesOf(block.charFormat());
}

void TRichMemo::SetTextAttributes(int start, int length, const TFontAttributes& font)
{
    // last is the final paragraph separator, so the range never covers it. A length of 0, or a
    // start at or past the end, makes to equal from and changes nothing.
    const int last = doc_->characterCount() - 1;
    const int from = std::clamp(start, 0, last);
    const int to = std::clamp(start + std::max(0, length), from, last);
    if (to <= from)
        return;
    QTextCursor c(doc_.get());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    c.setCharFormat(FormatOf(font));
}

template <class Change>
void TRichMemo::ChangeBlocks(int start, int length, Change change)
{
    // On an empty document characterCount is 1 and last is 0. to is the last character inside the
    // range; start 9 with length 0 or 1 gives from = to = 9, one paragraph.
    const int last = std::max(0, doc_->characterCount() - 1);
    const int from = std::clamp(start, 0, last);
    const int to = std::clamp(start + std::max(1, length) - 1, from, last);
    const QTextBlock end = doc_->findBlock(to);
    for (QTextBlock b = doc_->findBlock(from); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        change(f);
        // QTextBlock only gives a copy of its format, so the change is written back through a
        // cursor on that block.
        QTextCursor(b).setBlockFormat(f);
        if (b == end)
            break;
    }
}

void TRichMemo::SetParaAlignment(int start, int length, Qt::Alignment alignment)
{
    ChangeBlocks(start, length, [alignment](QTextBlockFormat& f) { f.setAlignment(alignment); });
}

void TRichMemo::SetParaMetric(int start, int length, double firstLineIndent, double headIndent)
{
    ChangeBlocks(start, length, [=](QTextBlockFormat& f) { SetMetric(f, firstLineIndent, headIndent); });
}

void TRichMemo::SetParaTabs(int start, int length, const std::vector<double>& tabStops)
{
    ChangeBlocks(start, length, [&](QTextBlockFormat& f) { SetTabs(f, tabStops); });
}

void TRichMemo::SetSelection(int start, int length)
{
    selStart_ = std::max(0, start);
    selLength_ = std::max(0, length);
}

void TRichMemo::SetSelParaMetric(double firstLineIndent, double headIndent)
{
    SetParaMetric(selStart_, selLength_, firstLineIndent, headIndent);
}

void TRichMemo::SetSelParaTabs(const std::vector<double>& tabStops)
{
    SetParaTabs(selStart_, selLength_, tabStops);
}

std::vector<TRichParagraph> TRichMemo::Paragraphs() const
{
    std::vector<TRichParagraph> out;
    if (lines_ == 0)
        return out;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        TRichParagraph p;
        p.Text = b.text();
        const QTextBlockFormat f = b.blockFormat();
        p.Centered = (f.alignment() & Qt::AlignHCenter) != 0;
        // A block never given metrics or tabs lacks these properties and reads as 0 and no stops,
        // whatever its pixel values are.
        p.FirstLineIndent = f.property(kFirstLinePoints).toDouble();
        p.HeadIndent = f.property(kHeadPoints).toDouble();
        for (const QVariant& t : f.property(kTabPoints).toList())
            p.TabStops.push_back(t.toDouble());
        // One run per fragment; the runs' texts concatenate to p.Text.
        for (auto it = b.begin(); !it.atEnd(); ++it)
            p.Runs.push_back({it.fragment().text(), AttributesOf(it.fragment().charFormat())});
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace tavlo
