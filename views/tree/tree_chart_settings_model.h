// What the tree-chart settings dialog computes without its widgets: the
// chart font, the fit test of the font against a schema's text tile over
// every text of the chart grid, the largest fitting font size, the sample
// cells of the preview and the preview picture itself.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TCanvas;

// The font the chart's boxes are written in: name, size in points, colour
// and styles.
struct TChartFont {
    std::string Name = "Arial";
    int32_t Size = 8;
    TColor Color = 0;
    TFontStyles Style = 0;
    bool operator==(const TChartFont&) const = default;
};

// Sets the canvas's font to the chart font (size in points at the canvas's
// resolution).
void ApplyChartFont(TCanvas& canvas, const TChartFont& font);

// The n-th cell with text (from 1), counted column by column from the left,
// each column from the top: its text (empty when there is none) and its
// record (nullptr when there is none).
std::string NthFilledCellText(const TStringGrid* grid, int32_t n);
const TPersIDFamIDRec* NthFilledCellRecord(const TStringGrid* grid, int32_t n);

// The largest size from 1 to 256 at which fits holds, 1 when it holds at
// none. A larger font never fits where a smaller one fails, so the sizes are
// halved towards the answer; the first test is at 256.
int32_t LargestFittingSize(const std::function<bool(int32_t size)>& fits);

// The fit test with its cache: the grid's text that needs the most width,
// found once and reused until the cache is emptied or the schema's style
// kind changes.
class TChartFontFit {
public:
    std::string LongestText;
    // IsNonBorderStyle of the schema the longest text was found for.
    bool StyleKind = true;

    void Clear() { LongestText.clear(); }

    // Whether the longest text of grid fits the schema's "TextN" tile in
    // font (its first two lines when it has a line break).
    bool FontFitsSchema(const TStringGrid* grid, const std::string& schema, const TChartFont& font);

    // The largest size from 1 to 256 at which the fit test passes, 1 when
    // none does, 20 without a grid. The font's size is left as it was.
    int32_t CalcAutoFontSize(const TStringGrid* grid, const std::string& schema, TChartFont font);

    // Called with each size the fit test is run at (tests count them).
    std::function<void(int32_t size)> OnTest;

private:
    void FindLongestText(const TStringGrid& grid, const TCanvas& canvas, int32_t tileWidth);
    void Consider(const TCanvas& canvas, const std::string& text);
    void ConsiderPersonTexts(const TCanvas& canvas, int32_t persId, int32_t tileWidth);
};

// One box the preview drew.
struct TPreviewBox {
    int32_t Cell = 0;       // sample cell number n
    int32_t Col = 0;
    int32_t Row = 0;
    int32_t Generation = 0;
    int32_t BoxEndKind = 0;
    std::string Tile;       // box tile name
    double Scale = 1;       // the generation's scale
};

struct TPreviewSettings {
    std::string Schema;
    TChartFont Font;
    double DynamicFactor = 1.0;
    int32_t RandomSize = 0;
};

// The sample chart of four by four tiles of "Cross3LeN"'s size, with the
// boxes of the grid's first seven cells with text. A null picture when the
// schema has no "Cross3LeN" tile. boxes, when given, receives the boxes
// drawn, in order.
QImage DrawChartPreview(const TStringGrid* grid, const TPreviewSettings& settings,
                        std::vector<TPreviewBox>* boxes = nullptr);

// The size the preview is shown at: the picture's own, or with stretched
// fitted into 968 x 324 by the larger of the two ratios.
QSize PreviewDisplaySize(int32_t width, int32_t height, bool stretched);

} // namespace tavlo
