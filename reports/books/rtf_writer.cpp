/*
 * Turns the memo's paragraphs into one RTF document. A first pass over all runs builds the font
 * and color tables. Each paragraph then becomes a \pard line carrying its keep flags, centering,
 * indents and tab stops in twips, and one group per non-empty run. Every font name and run text
 * passes through RtfEscape.
 */
#include "reports/books/rtf_writer.h"

#include <cmath>
#include <map>

namespace tavlo {

namespace {

long Twips(double points)
{
    // 20 twips per point, rounded half away from zero; 36.84 points give 737.
    return std::lround(points * 20);
}

} // namespace

std::string RtfEscape(const QString& text)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 32) {
            continue;
        } else if (u < 128) {
            out += static_cast<char>(u);
        } else {
            // Signed 16-bit as RTF wants it; a character outside the BMP
            // comes as its two surrogate units.
            out += "\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
        }
    }
    return out;
}

std::string WriteRtf(const std::vector<TRichParagraph>& paragraphs, const std::vector<TRtfKeep>& keep)
{
    // The memo's font first: it holds the signs; a reader without it takes
    // the alternative, which holds them on Windows.
    std::map<QString, int> fonts{{QString::fromLatin1(kRichMemoFontName), 0}};
    std::vector<QString> fontOrder{QString::fromLatin1(kRichMemoFontName)};
    std::map<QRgb, int> colors;
    std::vector<QColor> colorOrder;
    for (const TRichParagraph& p : paragraphs)
        for (const TRichRun& r : p.Runs) {
            if (fonts.try_emplace(r.Font.Name, static_cast<int>(fontOrder.size())).second)
                fontOrder.push_back(r.Font.Name);
            // Indices start at 1 because entry 0 of \colortbl is the empty default. Keys are
            // rgb(), so colors differing only in alpha share one entry.
            if (colors.try_emplace(r.Font.Color.rgb(), static_cast<int>(colorOrder.size()) + 1).second)
                colorOrder.push_back(r.Font.Color);
        }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < fontOrder.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + RtfEscape(fontOrder[i]);
        if (i == 0)
            out += "{\\*\\falt Segoe UI Symbol}";
        out += ";}";
    }
    out += "}{\\colortbl ;";
    for (const QColor& c : colorOrder)
        out += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
               std::to_string(c.blue()) + ";";
    out += "}\\uc1\r\n";
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const TRichParagraph& p = paragraphs[i];
        out += "\\pard";
        // When keep is shorter than paragraphs, the remaining paragraphs get None.
        const TRtfKeep k = i < keep.size() ? keep[i] : TRtfKeep::None;
        if (k == TRtfKeep::Keep)
            out += "\\keep\\keepn\\nowidctlpar";
        else if (k == TRtfKeep::NoWidow)
            out += "\\nowidctlpar";
        if (p.Centered)
            out += "\\qc";
        const long li = Twips(p.HeadIndent);
        // RTF's \fi is relative to \li: a first line at 46.06 points and a head at 36.84 points
        // give \li737\fi184.
        const long fi = Twips(p.FirstLineIndent) - li;
        if (li != 0)
            out += "\\li" + std::to_string(li);
        if (fi != 0)
            out += "\\fi" + std::to_string(fi);
        for (double tab : p.TabStops)
            out += "\\tx" + std::to_string(Twips(tab));
        for (const TRichRun& r : p.Runs) {
            if (r.Text.isEmpty())
                continue;
            const TFontAttributes& f = r.Font;
            // The lookups always succeed because both tables were built from these same runs. Size
            // is in half points (12 gives \fs24), and each style is written explicitly on or off.
            out += "{\\f" + std::to_string(fonts.at(f.Name)) + "\\fs" + std::to_string(std::lround(f.Size * 2)) +
                   "\\cf" + std::to_string(colors.at(f.Color.rgb())) + (f.Bold ? "\\b" : "\\b0") +
                   (f.Underline ? "\\ul" : "\\ulnone") + (f.Italic ? "\\i" : "\\i0") + " " + RtfEscape(r.Text) +
                   "}";
        }
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

} // namespace tavlo
