/*
 * Reads, lays out and calibrates label sheets for printing. Numbers are written with a decimal
 * comma and read with comma or point; templates come from LABELS.INI and per-printer scale and
 * shift from PRINTERS.INI, both under SysdataDir. A template's counts and millimetre sizes go
 * through InsetLabelTemplate, then LabelFrameRect turns a column and row into device dots using
 * the printer's resolution, physical offset and calibration, and LabelTextRect takes the border
 * off. Calibration prints SquareLines and CornerLines, feeds the measured values to
 * ComputePrinterScale and checks them with TrialGridLines; text is split at CRLF, centred, and
 * sized by SearchFontSize with LabelTextsFit.
 */
#include "reports/books/label_sheets.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/rounding.h"
#include "core/text_trim.h"
#include "core/text_utils.h"
#include "core/ui/canvas.h"
#include "kernel/printer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tavlo {

namespace {

const char kLabelsFile[] = "LABELS.INI";
const char kPrintersFile[] = "PRINTERS.INI";
const char kStyleButtonPrefix[] = "btnPrintItClientClientRight";

int32_t Round(double value)
{
    return RoundHalfEven(value);
}

// A missing or unreadable key falls back to def, as does a value that is not finite.
double ReadFloatKey(const TIniFile& ini, const std::string& section, const std::string& key, double def)
{
    return ReadLabelFloat(ini.ReadString(section, key, "")).value_or(def);
}

} // namespace

// ---- Numbers --------------------------------------------------------------------

std::string NormalizeLabelNumber(const std::string& text)
{
    // Only points become commas, so "2.5" is stored as "2,5"; no other character is touched.
    std::string out = text;
    for (char& c : out)
        if (c == '.')
            c = ',';
    return out;
}

// Returns nothing for empty text, for trailing characters, or for a value out of range or not
// finite: "2,5" gives 2.5, while "2,5mm" and "1e400" give nothing.
std::optional<double> ReadLabelFloat(const std::string& text)
{
    // A comma as the program writes it, a point as older files and other
    // programs have it.
    std::string t = Trim(text);
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty())
        return std::nullopt;
    double value = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // std::from_chars rejects a leading '+', so one is stepped over here; a first character exists
    // because empty text has already returned.
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The whole text must be an int32_t: "12.0" stops at the point and "3000000000" overflows, and
// both give nothing.
std::optional<int32_t> ReadLabelInteger(const std::string& text)
{
    const std::string t = Trim(text);
    if (t.empty())
        return std::nullopt;
    int32_t value = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::string FormatLabelNumber(double value)
{
    char buffer[64];
    // Fifteen significant digits hide binary noise for display, so 0.1 + 0.2 prints as "0,3".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (ec != std::errc())
        return "0";
    return NormalizeLabelNumber(std::string(buffer, end));
}

std::string FormatStoredNumber(double value)
{
    char buffer[64];
    // The shortest form that reads back to the same double, so 0.1 + 0.2 is kept as
    // "0,30000000000000004" and a stored calibration survives a save and reload unchanged.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "0";
    return NormalizeLabelNumber(std::string(buffer, end));
}

// Checks in order: a parse failure; then, with atLeastOne, a value that rounds below 1 (0.4 fails,
// 0.7 passes); then, with a positive atMost, a value above it. atMost of 0 or less means no upper
// limit, and that test uses the unrounded value, so 10.2 fails against 10.
TLabelNumberCheck CheckLabelNumber(const std::string& text, bool wholeNumber, bool atLeastOne, int32_t atMost)
{
    double value = 0;
    if (wholeNumber) {
        const std::optional<int32_t> n = ReadLabelInteger(text);
        if (!n)
            return TLabelNumberCheck::NotANumber;
        value = *n;
    } else {
        const std::optional<double> d = ReadLabelFloat(text);
        if (!d)
            return TLabelNumberCheck::NotANumber;
        value = *d;
    }
    if (atLeastOne && RoundHalfEven(value) < 1)
        return TLabelNumberCheck::BelowOne;
    if (atMost > 0 && value > atMost)
        return TLabelNumberCheck::AboveMost;
    return TLabelNumberCheck::Valid;
}

// ---- Templates --------------------------------------------------------------------

const std::array<const char*, 8> LabelTemplateKeys = {"CountX",  "CountY", "TopMargin", "LeftMargin",
                                                      "HorizDx", "VertDx", "X",         "Y"};
const char* const LabelListSection = "Labels";
const char* const NoLabelsItem = "Can\xC2\xB4t find any Labels!";
const char* const LabelNameChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ -,";

std::string LabelsIniPath()
{
    return CoreSettings().SysdataDir + kLabelsFile;
}

std::string PrintersIniPath()
{
    return CoreSettings().SysdataDir + kPrintersFile;
}

void EnsureLabelsIni()
{
    // Gives the user folder its own LABELS.INI once, copied from the program's; an existing file
    // is never replaced, and if the shipped file cannot be read, nothing is written.
    const std::string path = LabelsIniPath();
    if (FileExists(path))
        return;
    std::string shipped;
    if (ReadWholeFile(CoreSettings().ProgramSysdataDir + kLabelsFile, shipped))
        WriteFileAtomically(path, shipped);
}

std::vector<std::string> ListedLabelTemplates()
{
    std::vector<std::string> names;
    const TIniFile ini(LabelsIniPath());
    // Only templates whose entry in the list section is exactly "1" are offered; a missing value
    // reads as "0".
    for (const std::string& key : ini.ReadSection(LabelListSection))
        if (ini.ReadString(LabelListSection, key, "0") == "1")
            names.push_back(key);
    return names;
}

TLabelTemplate ReadLabelTemplate(const TIniFile& ini, const std::string& name)
{
    // Any key that is missing or does not parse takes 1, so a template with no values yields a
    // single 1 by 1 label at 1 mm margins.
    TLabelTemplate t;
    t.CountX = ReadLabelInteger(ini.ReadString(name, "CountX", "")).value_or(1);
    t.CountY = ReadLabelInteger(ini.ReadString(name, "CountY", "")).value_or(1);
    t.TopMargin = ReadFloatKey(ini, name, "TopMargin", 1);
    t.LeftMargin = ReadFloatKey(ini, name, "LeftMargin", 1);
    t.HorizDx = ReadFloatKey(ini, name, "HorizDx", 1);
    t.VertDx = ReadFloatKey(ini, name, "VertDx", 1);
    t.X = ReadFloatKey(ini, name, "X", 1);
    t.Y = ReadFloatKey(ini, name, "Y", 1);
    // A template typed by hand may hold counts the set-up page refuses; a
    // sheet without a row or column has no label to show.
    t.CountX = std::clamp(t.CountX, 1, LabelCountMost);
    t.CountY = std::clamp(t.CountY, 1, LabelCountMost);
    return t;
}

TLabelTemplate InsetLabelTemplate(const TLabelTemplate& sheet)
{
    // Moves each frame 3 mm inwards on every side: margins grow by 3, gaps by 6 and sizes shrink
    // by 6, so the pitch stays the same; for example, X 70 and HorizDx 0 become 64 and 6, still 70
    // apart.
    TLabelTemplate t = sheet;
    t.TopMargin += 3;
    t.LeftMargin += 3;
    t.HorizDx += 6;
    t.VertDx += 6;
    t.X -= 6;
    t.Y -= 6;
    return t;
}

// ---- Printer calibration ----------------------------------------------------------------

TPrinterCaps PrinterCapsOf(const TPrinter& printer)
{
    // Copies the printer's resolution, size and physical offsets into plain values, so the
    // geometry below is computed from them alone.
    TPrinterCaps caps;
    caps.HorzRes = printer.HorzRes();
    caps.VertRes = printer.VertRes();
    caps.HorzSize = printer.HorzSize();
    caps.VertSize = printer.VertSize();
    caps.OffsetX = printer.PhysicalOffsetX();
    caps.OffsetY = printer.PhysicalOffsetY();
    return caps;
}

TPrinterScale ComputePrinterScale(const TPrinterCaps& caps, double squareWidth, double squareHeight,
                                  double cornerLeft, double cornerTop)
{
    // Turns measurements from the printed test page into a scale and shift. The square is 100 mm
    // wide, so if it measures 98, XScale is 100/98. The corner belongs at 10 mm, so if it is
    // measured at 12, XDx is -2 mm in scaled dots.
    TPrinterScale s;
    s.XScale = 100 / squareWidth;
    s.YScale = 100 / squareHeight;
    const double dx = caps.DotsPerMmX() * s.XScale;
    const double dy = caps.DotsPerMmY() * s.YScale;
    s.XDx = (10 - cornerLeft) * dx;
    s.YDx = (10 - cornerTop) * dy;
    return s;
}

std::array<double, 4> MeasuredValuesOf(const TPrinterCaps& caps, const TPrinterScale& scale)
{
    // Inverse of ComputePrinterScale: returns square width, square height and the corner's left
    // and top values from a stored scale; with the example there, it gives back 98 and 12.
    const double dx = caps.DotsPerMmX() * scale.XScale;
    const double dy = caps.DotsPerMmY() * scale.YScale;
    return {100 / scale.XScale, 100 / scale.YScale, 10 - scale.XDx / dx, 10 - scale.YDx / dy};
}

TPrinterScale ReadPrinterScale(const std::string& printerName)
{
    TPrinterScale s;
    if (printerName.empty())
        return s;
    const TIniFile ini(PrintersIniPath());
    s.XScale = ReadFloatKey(ini, printerName, "gXScale", 1);
    s.YScale = ReadFloatKey(ini, printerName, "gYScale", 1);
    // Missing keys mean no correction: a scale of 1 and a shift of 0.
    s.XDx = ReadFloatKey(ini, printerName, "gXDx", 0);
    s.YDx = ReadFloatKey(ini, printerName, "gYDx", 0);
    // A damaged file must not make every later position infinite.
    if (!(s.XScale > 0))
        s.XScale = 1;
    if (!(s.YScale > 0))
        s.YScale = 1;
    return s;
}

bool WritePrinterScale(const std::string& printerName, const TPrinterScale& scale)
{
    // A printer the system does not name has no section to keep (a PDF
    // output is named, see PdfPrinterName).
    if (printerName.empty())
        return true;
    TIniFile ini(PrintersIniPath());
    // The four values go out in one update, and the result reported is that of EndUpdate.
    ini.BeginUpdate();
    ini.WriteString(printerName, "gXScale", FormatStoredNumber(scale.XScale));
    ini.WriteString(printerName, "gYScale", FormatStoredNumber(scale.YScale));
    ini.WriteString(printerName, "gXDx", FormatStoredNumber(scale.XDx));
    ini.WriteString(printerName, "gYDx", FormatStoredNumber(scale.YDx));
    return ini.EndUpdate();
}

std::vector<TLabelLine> SquareLines(const TPrinterCaps& caps)
{
    // The test square runs from 50 to 150 mm with no scale and no offset, so what is measured on
    // paper is the printer's own deviation, which ComputePrinterScale then corrects.
    const double dx = caps.DotsPerMmX();
    const double dy = caps.DotsPerMmY();
    const int32_t x1 = Round(50 * dx), y1 = Round(50 * dy), x2 = Round(150 * dx), y2 = Round(150 * dy);
    return {{x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
}

std::vector<TLabelLine> CornerLines(const TPrinterCaps& caps, const TPrinterScale& scale)
{
    // The corner sits at 10 mm with the scale applied and the physical offset taken off, but
    // without XDx or YDx, so where it lands on paper gives the shift; both legs are 10 mm long.
    const double dx = caps.DotsPerMmX() * scale.XScale;
    const double dy = caps.DotsPerMmY() * scale.YScale;
    const int32_t x = Round(10 * dx) - caps.OffsetX;
    const int32_t y = Round(10 * dy) - caps.OffsetY;
    return {{x, y, x, y + Round(10 * dy)}, {x, y, x + Round(10 * dx), y}};
}

TTrialGrid TrialGridLines(const TPrinterCaps& caps, const TPrinterScale& scale)
{
    const double dx = caps.DotsPerMmX() * scale.XScale;
    const double dy = caps.DotsPerMmY() * scale.YScale;
    // The trial grid applies the full correction, scale and shift, starting from the same 10 mm
    // corner.
    const double x0 = 10 * dx - caps.OffsetX + scale.XDx;
    const double y0 = 10 * dy - caps.OffsetY + scale.YDx;
    // The last grid line that stays inside the printable area.
    const auto end = [](double start, double step, double bound) {
        // Counts steps while the next line would still lie before bound, then returns the last
        // one: start 100, step 10 and bound 135 give 130. With a step of zero or less, the loop
        // would not end, so k stays 0.
        int32_t k = 0;
        if (step > 0)
            while (start + (k + 1) * step < bound)
                ++k;
        return Round(start + k * step);
    };
    const int32_t xe = end(x0, 10 * dx, caps.HorzRes - caps.OffsetX);
    const int32_t ye = end(y0, 10 * dy, caps.VertRes - caps.OffsetY);
    const int32_t xs = Round(x0), ys = Round(y0);
    TTrialGrid grid;
    grid.Outline = {{xs, ys, xe, ys}, {xe, ys, xe, ye}, {xe, ye, xs, ye}, {xs, ye, xs, ys}};
    // Lines every 10 mm up to the rounded end, inclusive, so the last line of each direction lies
    // on the outline.
    for (int32_t k = 0; dy > 0 && Round(y0 + k * 10 * dy) <= ye; ++k) {
        const int32_t y = Round(y0 + k * 10 * dy);
        grid.Horizontal.push_back({xs, y, xe, y});
    }
    for (int32_t k = 0; dx > 0 && Round(x0 + k * 10 * dx) <= xe; ++k) {
        const int32_t x = Round(x0 + k * 10 * dx);
        grid.Vertical.push_back({x, ys, x, ye});
    }
    return grid;
}

// ---- Label sheets -------------------------------------------------------------------

std::vector<std::string> CollectLabelTexts(const TStringGrid& grid)
{
    std::vector<std::string> texts;
    // Walks rows from last to first, so texts from the grid's bottom row come first; cells beyond
    // the column count and empty cells are left out.
    for (int32_t row = grid.RowCount() - 1; row >= 0; --row)
        for (const TGridStoredCell& cell : grid.StoredCells(row))
            if (cell.Col < grid.ColCount() && !cell.Cell.Text.empty())
                texts.push_back(cell.Cell.Text);
    return texts;
}

int32_t LabelPageCount(std::size_t count, const TLabelTemplate& sheet)
{
    const long long perPage = static_cast<long long>(std::max(1, sheet.CountX)) * std::max(1, sheet.CountY);
    // Rounds up with integer division: 13 texts on a 3 by 4 sheet give 12 / 12 + 1 = 2 pages, and
    // 12 texts give 1. No texts still give one page, since -1 / 12 is 0.
    return static_cast<int32_t>((static_cast<long long>(count) - 1) / perPage + 1);
}

std::string LabelTextAt(const std::vector<std::string>& texts, const TLabelTemplate& sheet, int32_t page,
                        int32_t col, int32_t row)
{
    const long long perPage = static_cast<long long>(sheet.CountX) * sheet.CountY;
    // Texts fill a page row by row: on a 3 by 4 sheet, page 1, row 2, column 1 is text 12 + 6 + 1
    // = 19; positions past the end give an empty string.
    const long long index = page * perPage + static_cast<long long>(row) * sheet.CountX + col;
    if (index < 0 || index >= static_cast<long long>(texts.size()))
        return std::string();
    return texts[static_cast<std::size_t>(index)];
}

TRect LabelFrameRect(const TPrinterCaps& caps, const TPrinterScale& scale, const TLabelTemplate& inset, int32_t i,
                     int32_t j)
{
    const double dx = caps.DotsPerMmX() * scale.XScale;
    const double dy = caps.DotsPerMmY() * scale.YScale;
    // Column i is shifted by i label widths and i gaps in millimetres, which are turned into dots
    // with the scale; then the physical offset is taken off and the calibrated shift added. Row j
    // works the same way.
    const double left = inset.LeftMargin * dx - caps.OffsetX + scale.XDx + i * inset.X * dx + i * inset.HorizDx * dx;
    const double top = inset.TopMargin * dy - caps.OffsetY + scale.YDx + j * inset.Y * dy + j * inset.VertDx * dy;
    return {Round(left), Round(top), Round(left + inset.X * dx), Round(top + inset.Y * dy)};
}

TRect LabelTextRect(const TRect& frame, int32_t borderX, int32_t borderY, double factorX, double factorY,
                    const TPrinterScale& scale)
{
    // Each side loses twice the border, multiplied by its factor and by the printer scale.
    const double bx = 2.0 * borderX * factorX * scale.XScale;
    const double by = 2.0 * borderY * factorY * scale.YScale;
    return {Round(frame.Left + bx), Round(frame.Top + by), Round(frame.Right - bx), Round(frame.Bottom - by)};
}

// ---- Text and font -------------------------------------------------------------------

std::vector<std::string> LabelTextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        // Only CRLF splits: a lone LF stays in the line, empty text gives one empty line, and a
        // trailing CRLF adds an empty last line.
        const std::size_t at = text.find("\r\n", start);
        if (at == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
}

std::vector<std::string> WidestLineCandidates(const std::string& text)
{
    // Text without a line break is its own single candidate; otherwise line breaks become tabs and
    // GetField1 and GetField2 of that result are measured.
    if (text.find("\r\n") == std::string::npos)
        return {text};
    const std::string fields = ReplaceAll("\r\n", "\t", text, true);
    return {GetField1(fields, '\t'), GetField2(fields, '\t')};
}

void DrawLabelText(const std::string& text, TCanvas& canvas, const TRect& rect)
{
    const std::vector<std::string> lines = LabelTextLines(text);
    const std::vector<int32_t> centres = LabelLineCentres(lines.size(), rect);
    // The width counts as at least 4 dots, so a degenerate rectangle still has a centre.
    const int32_t w = std::max(4, rect.Right - rect.Left);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const int32_t tw = canvas.TextWidth(line);
        const int32_t th = canvas.TextHeight(line);
        // Each line is centred on its own width; its clip rectangle spans the full width and one
        // line height plus a dot.
        const int32_t x = rect.Left + w / 2 - tw / 2;
        const int32_t top = centres[k] - th / 2;
        canvas.TextRect(TRect{rect.Left, top, rect.Right, top + th + 1}, x, top, line);
    }
}

bool LabelTextsFit(const std::vector<std::string>& texts, std::string& widest, TCanvas& canvas, int32_t borderX,
                   int32_t borderY, int32_t width, int32_t height)
{
    // widest belongs to the caller and is cached. It is found once, at the font size set on the
    // first call, and reused at every later size, so it has to be cleared when the texts change.
    if (widest.empty()) {
        int32_t widestWidth = -1;
        for (const std::string& text : texts)
            for (const std::string& candidate : WidestLineCandidates(text)) {
                const int32_t tw = canvas.TextWidth(candidate);
                if (tw > widestWidth) {
                    widestWidth = tw;
                    widest = candidate;
                }
            }
    }
    // The widest text plus a border on both sides must fit the width, and one line's height plus
    // both borders must fit the height.
    return width >= canvas.TextWidth(widest) + 2 * borderX && height >= canvas.TextHeight(widest) + 2 * borderY;
}

int32_t SearchFontSize(const std::function<void(int32_t)>& setSize, const std::function<bool()>& fits)
{
    // setSize changes the font and fits measures with it, so the search leaves the font at the
    // size it returns.
    constexpr int32_t kLargest = 256;
    setSize(kLargest);
    if (fits())
        return kLargest;
    // Halving steps from 128, each towards the sizes that fit; the search
    // ends on the largest size that fits, never on one that does not.
    int32_t n = kLargest - 128;
    // Trace for a largest fitting size of 100: 128 no, 64 yes, 96 yes, 112 no, 104 no, 100 yes,
    // 102 no, ending at 101. The walk down then reaches 100, and the walk up stops when 101 fails.
    for (int32_t step = 64; step > 0; step /= 2) {
        setSize(n);
        n += fits() ? step : -step;
    }
    setSize(n);
    // The walk down stops at 1, even if that size fails.
    while (n > 1 && !fits())
        setSize(--n);
    while (n + 1 < kLargest) {
        setSize(n + 1);
        if (!fits())
            break;
        ++n;
    }
    setSize(n);
    return n;
}

std::vector<int32_t> LabelLineCentres(std::size_t lines, const TRect& rect)
{
    // One line sits in the middle; more lines step down by growing quarters of the height, so two
    // lines in a 100-dot box centre at 25 and 75. No lines give an empty result.
    const int32_t h = std::max(4, rect.Bottom - rect.Top);
    std::vector<int32_t> centres;
    if (lines == 1)
        return {rect.Top + h / 2};
    int32_t position = rect.Top;
    for (std::size_t k = 0; k < lines; ++k) {
        position += static_cast<int32_t>(k + 1) * (h / 4);
        centres.push_back(position);
    }
    return centres;
}

const std::array<const char*, 29> LabelFrameStyles = {
    "NoFrame",
    "SingleFrame",
    "DoubleFrame",
    "DoubleFrameSmallThick",
    "DoubleFrameThickSmall",
    "TripleFrame",
    "OrnamentalFrame",
    "RoleHorizontal",
    "RoleVertical",
    "DoubleWave",
    "MirrorRoleVertical",
    "MirrorRoleHorizontal",
    "SingleFrameDouble",
    "DoubleFrameDouble",
    "DoubleFrameSmallThickDouble",
    "DoubleFrameThickSmallDouble",
    "TripleFrameDouble",
    "DoubleWaveDouble",
    "OrnamentalFrameDouble",
    "RoleVerticalMirror",
    "RoleHorizontalMirror",
    "MirrorRoleVerticalMirror",
    "MirrorRoleHorizontalMirror",
    "RoundedRectangle",
    "RoundedRectangleDouble",
    "RoundedRectangleDotted",
    "RoundedRectangleDottedDouble",
    "RoundedRectangleTripleDotted",
    "RoundedRectangleTripleDottedDouble",
};

std::string FrameButtonName(const std::string& style)
{
    // A button name is the prefix followed by the style name, e.g.
    // btnPrintItClientClientRightSingleFrame.
    return kStyleButtonPrefix + style;
}

std::string FrameStyleOfButton(const std::string& buttonName)
{
    // 27 is the length of the button prefix, so this undoes FrameButtonName; a name no longer than
    // the prefix gives an empty style, and the prefix itself is not compared.
    return buttonName.size() > 27 ? buttonName.substr(27) : std::string();
}

} // namespace tavlo
