/*
 * Serves the chart settings dialog: it finds the largest font size at which the longest box text
 * fits a schema's text tile, and it draws a small sample chart from the schema's tiles.
 * FilledCells lists the grid's text cells in column order, and the Nth-cell helpers take sample
 * texts and records from that list. TChartFontFit keeps LongestText between tests and rebuilds it
 * only when it is empty or the style kind changes, so CalcAutoFontSize's search measures one
 * chosen text at each size. DrawChartPreview lays fixed groups of tiles on a 4 by 4 grid of tile
 * cells and draws sample boxes into them.
 */
#include "views/tree/tree_chart_settings_model.h"

#include "core/person_caption.h"
#include "core/person_records.h"
#include "core/rounding.h"
#include "core/ui/canvas.h"
#include "kernel/chart_box_texts.h"
#include "kernel/html_templates.h"
#include "kernel/text_fitting.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace tavlo {

namespace {

struct TCellPos {
    int32_t Col;
    int32_t Row;
};

// The cells with text, column by column from the left, each column from the
// top. Collected from the stored cells, so a wide sparse grid costs its
// filled cells only.
std::vector<TCellPos> FilledCells(const TStringGrid& grid)
{
    // Only stored cells are visited, then sorted by column, then row: cells (2,0), (0,5) and (0,1)
    // come out as (0,1), (0,5), (2,0).
    std::vector<TCellPos> cells;
    for (int32_t r = 0; r < grid.RowCount(); ++r)
        for (const TGridStoredCell& stored : grid.StoredCells(r))
            if (!stored.Cell.Text.empty())
                cells.push_back({stored.Col, r});
    std::sort(cells.begin(), cells.end(),
              [](const TCellPos& a, const TCellPos& b) { return a.Col != b.Col ? a.Col < b.Col : a.Row < b.Row; });
    return cells;
}

// The first two lines of a text with line breaks (the second may be
// missing); the whole text otherwise.
std::vector<std::string> FirstTwoLines(const std::string& text)
{
    // "a\r\nb\r\nc" gives "a" and "b"; "a\r\n" gives "a" and an empty second line; text without a
    // break comes back whole.
    const std::size_t br = text.find("\r\n");
    if (br == std::string::npos)
        return {text};
    std::string second = text.substr(br + 2);
    const std::size_t br2 = second.find("\r\n");
    if (br2 != std::string::npos)
        second.resize(br2);
    return {text.substr(0, br), second};
}

bool LineFits(const TCanvas& canvas, const std::string& line, int32_t W, int32_t H)
{
    // A tile of 200 by 100 takes a line at most 190 wide (a twentieth kept free) and 46 high (half
    // the tile less 4).
    return canvas.TextWidth(line) + W / 20 <= W && canvas.TextHeight(line) + 4 <= H / 2;
}

} // namespace

void ApplyChartFont(TCanvas& canvas, const TChartFont& font)
{
    // The font record carries size 0, and the real size is applied afterwards through SetFontSize.
    canvas.SetFont(TGridFont{font.Name, 0, font.Color, font.Style});
    canvas.SetFontSize(font.Size);
}

std::string NthFilledCellText(const TStringGrid* grid, int32_t n)
{
    // n counts from 1; 0, negatives and values past the last filled cell give an empty text. Each
    // call rebuilds and sorts the cell list.
    if (!grid || n < 1)
        return {};
    const std::vector<TCellPos> cells = FilledCells(*grid);
    if (n > static_cast<int32_t>(cells.size()))
        return {};
    const TCellPos& p = cells[static_cast<std::size_t>(n - 1)];
    return grid->Cells(p.Col, p.Row);
}

const TPersIDFamIDRec* NthFilledCellRecord(const TStringGrid* grid, int32_t n)
{
    // Same numbering as NthFilledCellText; out of range, or no grid, gives null.
    if (!grid || n < 1)
        return nullptr;
    const std::vector<TCellPos> cells = FilledCells(*grid);
    if (n > static_cast<int32_t>(cells.size()))
        return nullptr;
    const TCellPos& p = cells[static_cast<std::size_t>(n - 1)];
    return grid->Objects(p.Col, p.Row).Rec();
}

// ---- fit test -------------------------------------------------------------------

void TChartFontFit::Consider(const TCanvas& canvas, const std::string& text)
{
    // Empty texts are ignored; only a strictly wider text replaces LongestText, so of equal widths
    // the first one stays.
    if (text.empty())
        return;
    if (canvas.TextWidth(text) > canvas.TextWidth(LongestText))
        LongestText = text;
}

void TChartFontFit::ConsiderPersonTexts(const TCanvas& canvas, int32_t persId, int32_t tileWidth)
{
    TPersRec person;
    // Without the import or a person with that ID, nothing is considered.
    if (!TavloImport || !TavloImport->GetPersByID(persId, person))
        return;
    const std::string caption =
        BuildPersonCaption(person, false, false, ShortNames, false, false, AddPersIDToName, AncestorCalculated);
    std::string first;
    std::string rest;
    // The caption is split at 95% of the tile width and both halves are measured on their own,
    // along with the occupation and the life dates line.
    SplitTextToWidth(caption, first, rest, canvas, RoundHalfEven(tileWidth * 0.95), false);
    Consider(canvas, first);
    Consider(canvas, rest);
    Consider(canvas, person.Occupation);
    Consider(canvas, LifeDatesWithPlacesText(person.BirthDate, person.BirthPlace, person.DeathDate, person.DeathPlace));
}

void TChartFontFit::FindLongestText(const TStringGrid& grid, const TCanvas& canvas, int32_t tileWidth)
{
    for (const TCellPos& p : FilledCells(grid)) {
        const std::string& text = grid.Cells(p.Col, p.Row);
        // For the non-border kind the cell's own first two lines count; otherwise the texts of the
        // persons behind the cell's record.
        if (StyleKind) {
            for (const std::string& line : FirstTwoLines(text))
                Consider(canvas, line);
            continue;
        }
        const TPersIDFamIDRec* rec = grid.Objects(p.Col, p.Row).Rec();
        if (!rec)
            continue;
        // A family cell considers its first two listed members; member IDs below 1 are skipped.
        // Other cells use the second partner, else the first.
        if (rec->FamID != 0) {
            TStringObjectList members;
            if (TavloImport)
                TavloImport->GetPersIdsByFamId(rec->FamID, members, SwitchParents);
            for (int32_t i = 0; i < std::min<int32_t>(2, members.Count()); ++i) {
                const int32_t id = std::atoi(members.Strings(i).c_str());
                if (id >= 1)
                    ConsiderPersonTexts(canvas, id, tileWidth);
            }
        } else if (rec->SecondPartnerID != 0) {
            ConsiderPersonTexts(canvas, rec->SecondPartnerID, tileWidth);
        } else if (rec->FirstPartnerID != 0) {
            ConsiderPersonTexts(canvas, rec->FirstPartnerID, tileWidth);
        }
    }
}

bool TChartFontFit::FontFitsSchema(const TStringGrid* grid, const std::string& schema, const TChartFont& font)
{
    // Reports each tested size to the callback before testing.
    if (OnTest)
        OnTest(font.Size);
    QImage tile;
    // The text tile's size is the box the text must fit.
    LoadChartTile(schema, "TextN", tile, -1, false);
    const int32_t W = tile.width();
    const int32_t H = tile.height();
    TCanvas canvas;
    ApplyChartFont(canvas, font);

    const bool kind = IsNonBorderStyle(schema);
    // The two style kinds gather different texts, so a kind change discards the cached one.
    if (kind != StyleKind) {
        StyleKind = kind;
        LongestText.clear();
    }
    // Chosen at the first test after a reset, measured with that test's font, and reused for later
    // sizes.
    if (LongestText.empty() && grid)
        FindLongestText(*grid, canvas, W);

    // Each of the first two lines must fit on its own.
    for (const std::string& line : FirstTwoLines(LongestText))
        if (!LineFits(canvas, line, W, H))
            return false;
    return true;
}

int32_t LargestFittingSize(const std::function<bool(int32_t size)>& fits)
{
    // Tries 256 first, then bisects between 0 (treated as fitting) and 256 (failing); fits must be
    // true up to some size and false above it. If sizes up to 37 fit, the middles 128, 64, 32, 48,
    // 40, 36, 38, 37 give 37. When nothing fits the result is 1.
    if (fits(256))
        return 256;
    int32_t fitting = 0; // 0: nothing fits yet
    int32_t failing = 256;
    while (failing - fitting > 1) {
        const int32_t middle = (fitting + failing) / 2;
        if (fits(middle))
            fitting = middle;
        else
            failing = middle;
    }
    return std::max(fitting, 1);
}

int32_t TChartFontFit::CalcAutoFontSize(const TStringGrid* grid, const std::string& schema, TChartFont font)
{
    // Without a grid the size is 20 and nothing is tested.
    if (!grid)
        return 20;
    // The first test is at the largest size, so the longest text is chosen
    // at that size and kept for the others.
    return LargestFittingSize([&](int32_t size) {
        font.Size = size;
        return FontFitsSchema(grid, schema, font);
    });
}

// ---- preview --------------------------------------------------------------------

namespace {

struct TPreviewTile {
    const char* Name;
    int32_t Col, Row;
    // The box drawn at this tile's cell: sample cell (0 none), generation,
    // BoxEndKind.
    int32_t Cell = 0, Generation = 0, EndKind = 0;
};

struct TPreviewGroup {
    int32_t Number;
    std::vector<TPreviewTile> Tiles;
    // In these groups every tile comes before the one box.
    bool BoxLast = false;
};

const std::vector<TPreviewGroup>& PreviewGroups()
{
    // Groups are drawn in this order, each group's Number passed to LoadChartTile for every tile
    // in it; Cell values 1 to 7 pick the nth filled grid cell.
    static const std::vector<TPreviewGroup> groups = {
        {20, {{"LastUpperN", 2, 0, 5, 20, 1}, {"LastUpperN", 3, 0, 6, 20, 1}}},
        {19, {{"AngleLeftUpN", 2, 1}, {"Cross3LeN", 3, 1, 3, 19, 0}}, true},
        {15, {{"DistVertN", 3, 2}}},
        {4, {{"LastUpperN", 0, 0, 1, 3, 1}, {"LastUpperN", 1, 0, 2, 3, 1}}},
        {3, {{"AngleLeftUpN", 0, 1}, {"Cross3LeN", 1, 1, 3, 2, 0}}, true},
        {2, {{"DistVertN", 1, 2, 4, 1, 0}}},
        {1, {{"AngleLeftUpN", 1, 3}, {"DistHorizN", 2, 3}, {"Cross3DownN", 3, 3, 7, 0, 0}}, true},
    };
    return groups;
}

// The box tile of a sample cell's record; empty for none.
std::string BoxTileOf(const TPersIDFamIDRec* rec, bool nonBorder)
{
    // A non-border schema uses "TextN" for every kind. A record with no family and no partner, or
    // no record at all, gets no box.
    if (!rec)
        return {};
    if (rec->FamID != 0)
        return nonBorder ? "TextN" : "TextNFam";
    if (rec->SecondPartnerID != 0)
        return nonBorder ? "TextN" : "TextNMas";
    if (rec->FirstPartnerID != 0)
        return nonBorder ? "TextN" : "TextNFem";
    return {};
}

} // namespace

QImage DrawChartPreview(const TStringGrid* grid, const TPreviewSettings& settings, std::vector<TPreviewBox>* boxes)
{
    QImage unit;
    // The Cross3LeN tile's size sets the cell size; a missing tile gives an empty picture.
    LoadChartTile(settings.Schema, "Cross3LeN", unit, -1, false);
    const int32_t w = unit.width();
    const int32_t h = unit.height();
    if (w <= 0 || h <= 0)
        return {};
    // Four by four cells on white.
    QImage picture(4 * w, 4 * h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    TCanvas canvas(&painter);
    const bool nonBorder = IsNonBorderStyle(settings.Schema);

    // A tile keeps the picture an earlier group gave it when its file for
    // this group is missing.
    std::map<std::string, QImage> tiles;
    const auto load = [&](const std::string& name, int32_t number) -> const QImage& {
        QImage& tile = tiles[name];
        LoadChartTile(settings.Schema, name, tile, number, false);
        return tile;
    };
    // The chart font is applied once, right after the first tile is drawn, and kept for every box.
    bool fontSet = false;
    // A cell without a box tile draws nothing and adds no entry; otherwise its texts go into the
    // box and an entry with the generation's scale is recorded.
    const auto drawBox = [&](const TPreviewTile& t, int32_t number) {
        const TPersIDFamIDRec* rec = NthFilledCellRecord(grid, t.Cell);
        const std::string tileName = BoxTileOf(rec, nonBorder);
        if (tileName.empty())
            return;
        const QImage& boxTile = load(tileName, number);
        BuildTreeChartBoxTexts(canvas, NthFilledCellText(grid, t.Cell), t.Col * w, t.Row * h, boxTile, w, h,
                               t.Generation, settings.DynamicFactor, settings.RandomSize, t.EndKind, rec,
                               settings.Schema);
        if (boxes)
            boxes->push_back({t.Cell, t.Col, t.Row, t.Generation, t.EndKind, tileName,
                              GenerationScale(t.Generation, settings.DynamicFactor)});
    };
    for (const TPreviewGroup& group : PreviewGroups()) {
        for (const TPreviewTile& t : group.Tiles) {
            canvas.Draw(t.Col * w, t.Row * h, load(t.Name, group.Number));
            if (!fontSet) {
                ApplyChartFont(canvas, settings.Font);
                fontSet = true;
            }
            // Groups marked BoxLast draw their boxes after all their tiles, so no later tile of
            // the group paints over a box.
            if (!group.BoxLast && t.Cell != 0)
                drawBox(t, group.Number);
        }
        if (group.BoxLast)
            for (const TPreviewTile& t : group.Tiles)
                if (t.Cell != 0)
                    drawBox(t, group.Number);
    }
    // The painter is ended before the picture is returned.
    painter.end();
    return picture;
}

QSize PreviewDisplaySize(int32_t width, int32_t height, bool stretched)
{
    if (!stretched)
        return {width, height};
    // The scale is the larger of width/968 (only when wider than 968) and height/324. So 600 by
    // 300 becomes 648 by 324, and 1200 by 400 becomes 968 by 323.
    double s = 0;
    if (width > 968)
        s = width / 968.0;
    if (s < height / 324.0)
        s = height / 324.0;
    // Without tiles there is no picture and nothing to divide.
    if (s <= 0)
        return {0, 0};
    return {static_cast<int>(std::lround(width / s)), static_cast<int>(std::lround(height / s))};
}

} // namespace tavlo
