/*
 * Measures and cuts texts for chart boxes and labels, working on decoded code points so that every
 * cut falls between whole UTF-8 characters. ToChars and FromChars convert between UTF-8 and code
 * points. SplitTextToWidth and FitLabelHeightToText use them to choose cut positions, and
 * TextExtent gives the line pitch the charts draw with.
 */
#include "kernel/text_fitting.h"

#include "core/text_trim.h"
#include "core/utf8.h"

#include <QFontMetrics>
#include <QLabel>

#include <cmath>
#include <cstdlib>

namespace tavlo {

std::u32string ToChars(std::string_view text)
{
    std::u32string out;
    // The byte count is an upper bound on the number of characters.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size())
        out.push_back(DecodeUtf8(text, pos));
    return out;
}

std::string FromChars(std::u32string_view chars)
{
    std::string out;
    // Each character takes at least one byte, so this reserve is a lower bound.
    out.reserve(chars.size());
    for (char32_t c : chars)
        AppendUtf8(out, c);
    return out;
}

TTextSize TextExtent(const TCanvas& canvas, const std::string& text)
{
    TTextSize size;
    size.Width = canvas.TextWidth(text);
    // Example: a font Height of -13 gives trunc(13 × 1.2) = trunc(15.6) = 15. abs makes negative
    // and positive heights give the same pitch.
    size.Height = static_cast<int32_t>(std::trunc(std::abs(canvas.Font().Height) * 1.2));
    return size;
}

void SplitTextToWidth(const std::string& text, std::string& first, std::string& rest, const TCanvas& canvas,
                      int32_t width, bool force)
{
    if (!force && canvas.TextWidth(text) <= width) {
        first = text;
        rest.clear();
        return;
    }
    const std::u32string chars = ToChars(text);
    const std::size_t length = chars.size();
    // k counts from 1, as the positions of the characters do.
    std::size_t k = std::max<std::size_t>(length / 2, 1);
    // Example: "Anna Maria Schmidt" has 18 characters. k starts at 9 and stops at 11, the blank,
    // so first is "Anna Maria" and rest is "Schmidt". The last character is never tested, so a
    // trailing blank does not split.
    while (k < length && chars[k - 1] != U' ')
        ++k;
    // Both parts include the blank at position k, and Trim removes it from each.
    first = Trim(FromChars(std::u32string_view(chars).substr(0, std::min(k, length))));
    if (k < length)
        rest = Trim(FromChars(std::u32string_view(chars).substr(k - 1)));
    else
        rest.clear();
}

bool IsNonBorderStyle(std::string_view styleCode)
{
    static constexpr std::string_view BorderStyles[] = {"BR0VK", "BR0UR", "BR0GE", "BR0EK",
                                                        "BR0WI", "SK0UR", "SK0GR"};
    for (std::string_view code : BorderStyles)
        if (styleCode == code)
            return false;
    return true;
}

void FitLabelHeightToText(QLabel& label, int32_t width, const std::string& text)
{
    const QFontMetrics fm(label.font());
    const auto fits = [&](const std::u32string& line) {
        return fm.horizontalAdvance(QString::fromStdU32String(line)) <= width;
    };
    const std::u32string chars = ToChars(text);
    const std::size_t length = chars.size();
    // Positions count from 1. A line that grows too wide at a blank restarts
    // after the last blank at which it still fitted; a single word wider than
    // the label ends its own line.
    std::size_t i = 1;
    std::size_t lastFit = 1;
    std::size_t lineStart = 1;
    int32_t lines = 0;
    std::u32string current;
    // Example: for "aa bb", where "aa" fits and "aa bb" does not, "aa" fits at the blank, so the
    // loop counts nothing. After the loop the last line is counted, and the remainder that does
    // not fit adds a second line.
    while (i <= length) {
        current.push_back(chars[i - 1]);
        ++i;
        if (i <= length && chars[i - 1] == U' ') {
            if (fits(current)) {
                lastFit = i;
            } else {
                ++lines;
                current.clear();
                if (lineStart != lastFit) {
                    // Rebuilds the next line from the character after the last blank that still
                    // fitted.
                    i = lastFit + 1;
                    lineStart = lastFit;
                } else {
                    lastFit = i;
                    lineStart = 1;
                }
            }
        }
    }
    ++lines;
    // The remainder is measured only once, so it adds at most one line however wide it is.
    if (!fits(current))
        ++lines;
    label.setFixedHeight(fm.height() * lines);
}

} // namespace tavlo
