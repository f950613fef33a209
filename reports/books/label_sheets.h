// What the label window computes, apart from the window: the templates of
// LABELS.INI, the printer calibration of PRINTERS.INI, the geometry of the
// calibration prints and of the label sheets, the texts of the labels and the
// fitting of their font. The window (print_labels_form.h) only shows and
// paints what these give.
#pragma once

#include "core/string_grid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlo {

class TCanvas;
class TIniFile;
class TPrinter;

// ---- Numbers --------------------------------------------------------------------

// The text as the exit rule leaves it: every thousands separator of the
// program's fixed German format (".") becomes its decimal separator (",").
std::string NormalizeLabelNumber(const std::string& text);
// A decimal number of an edit or a settings file, "." or "," as decimal
// separator, blanks around it ignored; nullopt for anything else.
std::optional<double> ReadLabelFloat(const std::string& text);
// A whole number; nullopt for anything else (also for "12.0").
std::optional<int32_t> ReadLabelInteger(const std::string& text);
// The shortest general form at 15 significant digits, "," as decimal
// separator whatever the locale ("100", "90,1", "-48,9795918367347").
std::string FormatLabelNumber(double value);
// The shortest form that reads back as the same value, for the settings
// files (decimal comma): the measured values shown again come out as they
// were typed.
std::string FormatStoredNumber(double value);

// What the exit rule finds in a numeric edit.
enum class TLabelNumberCheck { Valid, NotANumber, BelowOne, AboveMost };
// wholeNumber: read as a whole number; atLeastOne: the value rounded (halves
// to even) must be at least 1; atMost (when above 0): the value must not be
// larger.
TLabelNumberCheck CheckLabelNumber(const std::string& text, bool wholeNumber, bool atLeastOne, int32_t atMost = 0);
// The most labels a sheet holds in a row or a column: more would not fit
// any paper, and every label costs the preview a cell.
constexpr int32_t LabelCountMost = 100;

// ---- Templates (LABELS.INI) --------------------------------------------------------

// The eight keys of a template section, in the order they are read and written.
extern const std::array<const char*, 8> LabelTemplateKeys;
// The section that lists the templates.
extern const char* const LabelListSection;
// The item a template list shows when LABELS.INI lists none.
extern const char* const NoLabelsItem;
// The characters a template name may hold, and its longest length.
extern const char* const LabelNameChars;
constexpr int32_t LabelNameLength = 64;

std::string LabelsIniPath();
std::string PrintersIniPath();

// Copies the shipped LABELS.INI into the working settings folder when the
// working file is missing; an existing file is never replaced. A failed copy
// is not reported (the lists then show NoLabelsItem).
void EnsureLabelsIni();
// The names whose key in [Labels] reads exactly "1", in file order.
std::vector<std::string> ListedLabelTemplates();

// A label sheet. Lengths in millimetres.
struct TLabelTemplate {
    int32_t CountX = 1;
    int32_t CountY = 1;
    double TopMargin = 1;
    double LeftMargin = 1;
    double HorizDx = 1;
    double VertDx = 1;
    double X = 1;
    double Y = 1;
};
// The template of that section; a missing or unreadable key keeps its default
// (1 and 1.0). A decimal comma reads like a point.
TLabelTemplate ReadLabelTemplate(const TIniFile& ini, const std::string& name);
// The printing area of each label: 3 mm inside it on every side.
TLabelTemplate InsetLabelTemplate(const TLabelTemplate& sheet);

// ---- Printer calibration (PRINTERS.INI) ----------------------------------------------

// The device measures the calibration rests on (kernel/printer.h).
struct TPrinterCaps {
    int32_t HorzRes = 0;
    int32_t VertRes = 0;
    int32_t HorzSize = 0;
    int32_t VertSize = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    double DotsPerMmX() const { return HorzSize > 0 ? static_cast<double>(HorzRes) / HorzSize : 1; }
    double DotsPerMmY() const { return VertSize > 0 ? static_cast<double>(VertRes) / VertSize : 1; }
};
TPrinterCaps PrinterCapsOf(const TPrinter& printer);

// Scale factors and offsets (in printer dots) of one printer.
struct TPrinterScale {
    double XScale = 1;
    double YScale = 1;
    double XDx = 0;
    double YDx = 0;
};
// From the measured square (mm) and the measured corner margins (mm). The
// square's sides must not be 0 (the caller checks them as label sizes).
TPrinterScale ComputePrinterScale(const TPrinterCaps& caps, double squareWidth, double squareHeight,
                                  double cornerLeft, double cornerTop);
// The four measured values that give this calibration back: the square's
// width and height, the corner's left and top margin.
std::array<double, 4> MeasuredValuesOf(const TPrinterCaps& caps, const TPrinterScale& scale);
// The printer's section; a missing section or key gives scale 1, offset 0.
TPrinterScale ReadPrinterScale(const std::string& printerName);
// gXScale, gYScale, gXDx, gYDx in this order; false when the file could not
// be written.
bool WritePrinterScale(const std::string& printerName, const TPrinterScale& scale);

struct TLabelLine {
    int32_t X1 = 0;
    int32_t Y1 = 0;
    int32_t X2 = 0;
    int32_t Y2 = 0;
    bool operator==(const TLabelLine&) const = default;
};
// Step 2: a 100 mm square 50 mm right of and below the printable corner, in
// unscaled dots: top, right, bottom, left.
std::vector<TLabelLine> SquareLines(const TPrinterCaps& caps);
// Step 3: the corner 10 mm from the paper's left and top edges: the line
// down, then the line to the right.
std::vector<TLabelLine> CornerLines(const TPrinterCaps& caps, const TPrinterScale& scale);
// Step 4: a 10 mm grid: its outline (four lines), then the horizontal lines
// from the top, then the vertical lines from the left.
struct TTrialGrid {
    std::vector<TLabelLine> Outline;
    std::vector<TLabelLine> Horizontal;
    std::vector<TLabelLine> Vertical;
};
TTrialGrid TrialGridLines(const TPrinterCaps& caps, const TPrinterScale& scale);

// ---- Label sheets ----------------------------------------------------------------

// The texts of the grid's filled cells, rows from the last to the first,
// each row from left to right, unchanged.
std::vector<std::string> CollectLabelTexts(const TStringGrid& grid);
// The number of sheets for count labels, at least 1.
int32_t LabelPageCount(std::size_t count, const TLabelTemplate& sheet);
// The text of cell (col, row) on page (from 0): labels go in row by row.
std::string LabelTextAt(const std::vector<std::string>& texts, const TLabelTemplate& sheet, int32_t page,
                        int32_t col, int32_t row);

// The frame of the label in column i and row j of an inset template, in
// printer dots relative to the printable area.
TRect LabelFrameRect(const TPrinterCaps& caps, const TPrinterScale& scale, const TLabelTemplate& inset, int32_t i,
                     int32_t j);
// The text's rectangle inside the frame: the text borders (preview pixels)
// times the factors and the scale, twice, off every side.
TRect LabelTextRect(const TRect& frame, int32_t borderX, int32_t borderY, double factorX, double factorY,
                    const TPrinterScale& scale);

// ---- Text and font -----------------------------------------------------------------

// The lines of a label text (split at CR LF).
std::vector<std::string> LabelTextLines(const std::string& text);
// The lines whose width counts for the fitting: the text itself without CR
// LF, else its first and second line.
std::vector<std::string> WidestLineCandidates(const std::string& text);

// The vertical centres of the lines of a text in rect: one line at the
// middle, more lines at a quarter, three quarters, six quarters ... of the
// height (a third line falls below the rectangle).
std::vector<int32_t> LabelLineCentres(std::size_t lines, const TRect& rect);
// Draws the text centred in rect: one line at the middle, more lines at a
// quarter, three quarters, six quarters ... of the height.
void DrawLabelText(const std::string& text, TCanvas& canvas, const TRect& rect);

// Whether the widest line (found with the canvas's font when widest is empty,
// the earlier of equally wide lines kept) fits width and height with the
// borders on both sides.
bool LabelTextsFit(const std::vector<std::string>& texts, std::string& widest, TCanvas& canvas, int32_t borderX,
                   int32_t borderY, int32_t width, int32_t height);

// The largest font size up to 256 that fits, searched in halving steps from
// 128; setSize applies a size, fits tests it. 1 when nothing fits.
int32_t SearchFontSize(const std::function<void(int32_t)>& setSize, const std::function<bool()>& fits);

// The 29 frame styles in the window's order.
extern const std::array<const char*, 29> LabelFrameStyles;
// The component name of a style's button; the style is its tail from the
// 28th character on.
std::string FrameButtonName(const std::string& style);
std::string FrameStyleOfButton(const std::string& buttonName);

} // namespace tavlo
