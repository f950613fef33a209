// The family book's rich text: a document of paragraphs that the book's
// writers fill line by line and format by positions, and that the RTF writer
// reads back paragraph by paragraph. It holds no widget; the window shows it
// in a read-only text view.
//
// Positions are those of QTextDocument: UTF-16 units, one per line break.
// The text length is the position at which the next appended line begins,
// so a writer that adds QString::size() of the text before a fragment to the
// length before the append lands on the fragment's first character, also
// after a character outside the BMP.
//
// Indents and tab stops are kept in points and drawn at the screen's
// resolution.
#pragma once

#include <QColor>
#include <QString>
#include <QTextDocument>

#include <memory>
#include <vector>

namespace tavlo {

// The font attributes of one character as the writers read and write them.
struct TFontAttributes {
    QString Name;
    double Size = 10; // points
    QColor Color = Qt::black;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TFontAttributes&) const = default;
};

// A stretch of one paragraph in one set of attributes.
struct TRichRun {
    QString Text;
    TFontAttributes Font;
};

// One paragraph with its format, as the RTF writer needs it.
struct TRichParagraph {
    QString Text;
    bool Centered = false;
    double FirstLineIndent = 0; // points, from the left edge
    double HeadIndent = 0;      // points, the following lines
    std::vector<double> TabStops; // points
    std::vector<TRichRun> Runs;
};

// The memo's own font: it holds every sign and mark of the book.
inline constexpr const char* kRichMemoFontName = "DejaVu Sans";
inline constexpr double kRichMemoFontSize = 10;

class TRichMemo {
public:
    TRichMemo();
    ~TRichMemo();
    TRichMemo(const TRichMemo&) = delete;
    TRichMemo& operator=(const TRichMemo&) = delete;

    QTextDocument* Document() { return doc_.get(); }

    void Clear();
    // Clears by taking a new document: one that no view has laid out yet is
    // filled without laying out every line. Only while no view shows it.
    void Renew();
    // Appends the text as a new line in the memo's font, regular, black,
    // left-aligned, without indents and tab stops; CR LF or LF inside start
    // further paragraphs.
    void AppendLine(const QString& text);
    int TextLength() const;
    int LineCount() const { return lines_; }
    QString Text() const; // paragraphs joined by "\n"
    // The position where the last paragraph begins.
    int LastParagraphStart() const;

    TFontAttributes GetTextAttributes(int position) const;
    void SetTextAttributes(int start, int length, const TFontAttributes& font);

    // The paragraph formats act on the paragraphs holding the characters
    // start .. start + length - 1 (at least the one holding start).
    void SetParaAlignment(int start, int length, Qt::Alignment alignment);
    void SetParaMetric(int start, int length, double firstLineIndent, double headIndent);
    void SetParaTabs(int start, int length, const std::vector<double>& tabStops);
    // The same on the paragraphs of the selection.
    void SetSelection(int start, int length);
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    void SetSelParaMetric(double firstLineIndent, double headIndent);
    void SetSelParaTabs(const std::vector<double>& tabStops);

    std::vector<TRichParagraph> Paragraphs() const;

    // The text with CR LF and lone CR made LF, as AppendLine splits it: the
    // writers count a fragment's length in it.
    static QString NormalizeBreaks(const QString& text);

    // Pixels per point of the screen the memo is drawn on.
    static double PixelsPerPoint();

private:
    template <class Change>
    void ChangeBlocks(int start, int length, Change change);
    std::unique_ptr<QTextDocument> doc_;
    int lines_ = 0;
    int selStart_ = 0;
    int selLength_ = 0;
};

} // namespace tavlo
