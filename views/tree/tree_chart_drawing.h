// The drawn chart's tile choice: every cell of a family-tree grid (in
// orientation 0) gets a connector tile chosen by asking the data space who is
// parent, partner, sibling or child of whom, the empty cells between
// relatives get line tiles, and each person or family box is drawn over its
// tile. The neighbour tests are shared with the grid compression.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"
#include "kernel/chart_box_texts.h"
#include "kernel/pdf_picture.h"
#include "views/tree/tree_chart_settings_model.h"
#include "views/tree/tree_window_model.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tavlo {

// The nineteen tiles of a chart: the four box pictures first.
const std::vector<std::string>& ChartTileNames();

class TChartPicture;

// What one chart run shares between the picture builder and the drawing.
struct TChartRun {
    std::string Schema;
    // The tile pictures by tile name; the builder loads them once without
    // generation suffix, the drawing reloads them row by row.
    std::map<std::string, QImage> Tiles;
    int32_t TileWidth = 0;
    // Negative for the upside-down ancestor picture.
    int32_t TileHeight = 0;
    int32_t TopOffset = 0;
    TTreeViewKind ViewKind = TTreeViewKind::Descendants;
    // The run was started without a sender (the hourglass picture's halves).
    bool NilSender = false;
    uint8_t BoxEndKind = 0;
    bool StartBox = false;
    // The label values of the settings dialog.
    double DynamicFactor = 1.0;
    int32_t RandomSize = 0;
    // Not owned; null uses the program's progress window.
    TTreeProgress* Progress = nullptr;
    // The chart font of the settings dialog for the box texts.
    TChartFont Font;
    bool HasFont = false;

    // The ancestor view drawn bottom-up with the "_I_" tiles.
    bool UpsideDown() const { return ViewKind == TTreeViewKind::Ancestors && NilSender; }

    // The first loading of every tile without suffix, the tile size from
    // "StartN", and for the upside-down picture the negative height and the
    // top offset of a grid of rowCount rows.
    void LoadTiles(int32_t rowCount);

    // ---- the record of the run, for tests and screenshots ----------------------
    struct TDrawnTile {
        int32_t Col = 0;
        int32_t Row = 0;
        std::string Tile;
        // The cell's own tile: its BoxEndKind and box picture ("" for none);
        // a tile of a horizontal run has kind -1.
        int32_t BoxEndKind = -1;
        std::string Box;
    };
    std::vector<TDrawnTile> Drawn;
    // "StartBoxLeft=..,StartBoxTop=.." or the flipped pair, per write.
    std::vector<std::string> StartBoxWrites;
    // The files read, in order (numbered, unnumbered or none).
    std::vector<std::string> TileFiles;

private:
    friend bool PlanChart(TChartRun& run, const TStringGrid& grid, TChartPicture& picture);
    void ReloadTile(const std::string& slot, const std::string& file, int32_t generation);
    // Decoded pictures by file name, for this run only.
    std::map<std::string, QImage> decoded_;
};

// The white picture a chart of width x height pixels is drawn on; a null
// picture when it is too large to address or no memory is left. A chart
// picture runs to gigabytes, and touching that much fresh memory page by
// page costs far more than drawing on it, so it lies in huge pages.
QImage NewChartPicture(int64_t width, int64_t height);

// A chart's picture decided once and painted part by part, so a chart of
// any size needs memory only for the part at hand: the tile and box of every
// cell in drawing order, each found again through the cells it may touch.
// Any part painted is pixel for pixel that part of the whole picture drawn at
// once.
class TChartPicture {
public:
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    // Paints the part of the picture whose top left corner is (left, top)
    // and whose size is target's onto target (white where nothing lies is
    // the caller's fill). Reads nothing of the data space, so several parts
    // may be painted on several threads at once.
    void PaintPart(QImage& target, int32_t left, int32_t top) const;
    // The picture for the writers: each part a white picture painted so,
    // valid until the next part is asked for (or, through PartInto, while
    // its buffer is left alone; painted on any thread); the whole valid
    // while this lives.
    TPictureParts Parts() const;

private:
    friend bool PlanChart(TChartRun& run, const TStringGrid& grid, TChartPicture& picture);

    // One step: a tile at its place, or a box with its texts, the box's
    // random shift already decided.
    struct TPaint {
        // What the step may touch; a box gets room around its cell.
        QRect Bounds;
        int32_t X = 0;
        int32_t Y = 0;
        QImage Picture;
        bool Box = false;
        std::string Text;
        int32_t Generation = 0;
        uint8_t EndKind = 0;
        TPersIDFamIDRec Rec;
    };

    void Add(TPaint paint);

    int32_t width_ = 0;
    int32_t height_ = 0;
    // The cells of the picture, at least a pixel each.
    int32_t cellWidth_ = 1;
    int32_t cellHeight_ = 1;
    // The run's tile size; the height negative for the upside-down picture.
    int32_t tileWidth_ = 0;
    int32_t tileHeight_ = 0;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    std::string schema_;
    double dynamicFactor_ = 1.0;
    TChartFont font_;
    bool hasFont_ = false;
    std::vector<TPaint> paints_;
    // What the boxes show of the data space, read while planning.
    TChartBoxReads reads_;
    // Per cell of the picture (row by row) the steps that may touch it, in
    // drawing order.
    std::vector<std::vector<int32_t>> byCell_;
};

// Decides every tile and box of grid in drawing order (reading the data
// space, the tile files and the random box shifts once). False when the user
// cancelled in the progress window; the cells not reached stay blank.
bool PlanChart(TChartRun& run, const TStringGrid& grid, TChartPicture& picture);

// Draws every tile and box of grid onto target. False when the user
// cancelled in the progress window; the cells not reached stay blank.
bool DrawLinesInGridForPrinting(TChartRun& run, const TStringGrid& grid, QImage& target);

// Whether the person or persons of cell a are children of the person or
// family of cell b, as the view kind lays them out. False when either is
// missing.
bool IsChildCell(TTreeViewKind kind, const TPersIDFamIDRec* a, const TPersIDFamIDRec* b);

// The neighbour tests: each appends what it finds to result.
void FindParentsAbove(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result);
void FindPartnerLeft(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result);
void FindPartnerRight(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result);
void FindSiblingLeft(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result);
void FindSiblingRight(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result);
void FindChildrenAbove(const TStringGrid& grid, int32_t row, int32_t col, int32_t famId, TStringObjectList& result);

// A person field names a person from 1 to 1073741822; larger values belong
// to filler cells.
constexpr bool IsChartPerson(int32_t id) { return id >= 1 && id < 1073741823; }

} // namespace tavlo
