/*
 * Turns a family-tree grid into a chart picture. For each cell with text, neighbour tests ask the
 * TavloImport data space whether parents, partners, siblings or children lie in nearby cells, and
 * the answers pick a connector tile, line tiles for the empty cells between relatives, and a box
 * drawn over the tile. PlanChart does this once per run: it reloads the tile pictures for each
 * row's generation through TChartRun and records every drawing step in a TChartPicture, indexed by
 * the grid cells the step's bounds touch. PaintPart then paints any rectangle from those steps
 * alone, for Parts and DrawLinesInGridForPrinting. LoadTiles must run before PlanChart, since the
 * tile size and top offset come from it.
 */
#include "views/tree/tree_chart_drawing.h"

#include "core/file_io.h"
#include "core/messages.h"
#include "core/ui/canvas.h"
#include "kernel/chart_box_texts.h"
#include "kernel/html_templates.h"
#include "kernel/text_fitting.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"

#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <sys/mman.h>

namespace tavlo {

namespace {

const std::string FillerMark = "NN NN #";

// IDs are compared with the lists as their decimal text, so person 12 matches only the entry "12".
std::string IdText(int32_t id) { return std::to_string(id); }

bool HasText(const TStringGrid& grid, int32_t col, int32_t row) { return !grid.Cells(col, row).empty(); }

// Null when the cell carries no record; callers test for that before reading fields.
const TPersIDFamIDRec* RecordAt(const TStringGrid& grid, int32_t col, int32_t row)
{
    return grid.Objects(col, row).Rec();
}

// The ID of a cell's record that the list holds, SecondPartnerID first; 0
// when it holds none (also for a cell without record).
int32_t HeldId(const TStringGrid& grid, int32_t col, int32_t row, const TStringObjectList& ids)
{
    const TPersIDFamIDRec* rec = RecordAt(grid, col, row);
    if (!rec)
        return 0;
    if (ids.IndexOf(IdText(rec->SecondPartnerID)) >= 0)
        return rec->SecondPartnerID;
    if (ids.IndexOf(IdText(rec->FirstPartnerID)) >= 0)
        return rec->FirstPartnerID;
    return 0;
}


// The kept items keep their order and their objects.
void RemoveZeros(TStringObjectList& list)
{
    TStringObjectList kept;
    for (const TStringObjectItem& item : list)
        if (item.Text != "0")
            kept.AddObject(item.Text, item.Object);
    list = std::move(kept);
}

// Everything after the first two entries (the partners of a family).
TStringObjectList WithoutPartners(const TStringObjectList& members)
{
    TStringObjectList rest;
    for (int32_t i = 2; i < members.Count(); ++i)
        rest.AddObject(members.Strings(i), members.Objects(i));
    return rest;
}

// True only when the whole text is a number: "12" gives 12, while "12x", " 12" and "" fail.
bool ReadNumber(const std::string& text, int32_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Scans a row from col in step direction: the first cell with text that
// holds one of ids adds that ID; the first that holds none ends the scan.
void ScanFirst(const TStringGrid& grid, int32_t row, int32_t col, int32_t step, const TStringObjectList& ids,
               TStringObjectList& result, bool onlyPositive)
{
    // Empty cells are stepped over, so a relative with blanks between still counts. Example: with
    // ids {7}, scanning right from an empty col 3 to col 4 holding person 7 adds "7". Had col 4
    // held person 9 instead, nothing is added and col 5 is never looked at.
    for (int32_t k = col; k >= 0 && k < grid.ColCount(); k += step) {
        if (!HasText(grid, k, row))
            continue;
        const int32_t id = HeldId(grid, k, row, ids);
        // With onlyPositive, a negative ID that the list holds still ends the scan without being
        // added.
        if (id != 0 && (!onlyPositive || id > 0))
            result.Add(IdText(id));
        return;
    }
}

void FindPartner(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, int32_t step,
                 TStringObjectList& result)
{
    TStringObjectList partners;
    // Without a data space no partner is found.
    if (TavloImport)
        TavloImport->GetPartIdsByPersId(persId, partners);
    RemoveZeros(partners);
    if (partners.Empty())
        return;
    // The scan begins at the neighbour, so the person's own cell never answers.
    ScanFirst(grid, row, col + step, step, partners, result, false);
}

void FindSibling(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, int32_t step,
                 TStringObjectList& result)
{
    if (!TavloImport)
        return;
    TStringObjectList parents;
    TavloImport->GetParentIdsByPersId(persId, parents, SwitchParents);
    if (parents.Empty())
        return;
    // Takes the first entry of at most two parent entries that is not "0"; the siblings are then
    // found through that parent's families.
    std::string parent;
    for (int32_t i = 0; i < std::min<int32_t>(2, parents.Count()) && parent.empty(); ++i)
        if (parents.Strings(i) != "0")
            parent = parents.Strings(i);
    int32_t parentId = 0;
    if (parent.empty() || !ReadNumber(parent, parentId))
        return;
    TStringObjectList families;
    TavloImport->GetFamIdsByPersId(parentId, families, false, false, SwitchParents);
    TStringObjectList members;
    const std::string self = IdText(persId);
    // Looks for the family that lists the person. members is cleared per family, so the members of
    // an earlier family never mix into a later one.
    for (const TStringObjectItem& family : families) {
        int32_t famId = 0;
        members.Clear();
        if (ReadNumber(family.Text, famId))
            TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
        if (members.IndexOf(self) >= 0)
            break;
    }
    // The first two members are the partners; the rest are the children, the person among them.
    const TStringObjectList siblings = WithoutPartners(members);
    ScanFirst(grid, row, col + step, step, siblings, result, false);
}

// The members of a family; "0" entries removed.
void AddMembers(int32_t famId, TStringObjectList& members)
{
    TStringObjectList list;
    // Appends, so the members of several families can be gathered in one list; callers check
    // TavloImport first.
    TavloImport->GetPersIdsByFamId(famId, list, SwitchParents);
    for (const TStringObjectItem& item : list)
        members.AddObject(item.Text, item.Object);
}

} // namespace

const std::vector<std::string>& ChartTileNames()
{
    // The order matters: the four box pictures come first, and PlanChart reloads the rest by
    // starting at index 4.
    static const std::vector<std::string> names = {
        "TextN",         "TextNFam",      "TextNMas",     "TextNFem",      "StartN",     "Cross4N",   "Cross3UpN",
        "Cross3LeN",     "Cross3RiN",     "Cross3DownN",  "AngleLeftUpN",  "AngleRightUpN", "AngleLeftDoN",
        "AngleRightDoN", "DistHorizN",    "DistVertN",    "LastLeftN",     "LastRightN", "LastUpperN"};
    return names;
}

// ---- neighbour tests -------------------------------------------------------------

void FindParentsAbove(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result)
{
    if (!TavloImport)
        return;
    TStringObjectList parents;
    TavloImport->GetParentIdsByPersId(persId, parents, SwitchParents);
    RemoveZeros(parents);
    if (parents.Empty())
        return;
    // Scans right from the cell in the given row (the caller passes the row above) and then left
    // from its left neighbour. Each side can therefore add at most one parent, and the starting
    // cell is read only once.
    ScanFirst(grid, row, col, 1, parents, result, true);
    ScanFirst(grid, row, col - 1, -1, parents, result, true);
}

void FindPartnerLeft(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result)
{
    FindPartner(grid, row, col, persId, -1, result);
}

void FindPartnerRight(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result)
{
    FindPartner(grid, row, col, persId, 1, result);
}

void FindSiblingLeft(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result)
{
    FindSibling(grid, row, col, persId, -1, result);
}

void FindSiblingRight(const TStringGrid& grid, int32_t row, int32_t col, int32_t persId, TStringObjectList& result)
{
    FindSibling(grid, row, col, persId, 1, result);
}

void FindChildrenAbove(const TStringGrid& grid, int32_t row, int32_t col, int32_t famId, TStringObjectList& result)
{
    // A negative row means there is no row above, since PlanChart passes r - 1 for row 0; a famId
    // of 0 names no family.
    if (row < 0 || famId == 0 || !TavloImport)
        return;
    TStringObjectList members;
    TavloImport->GetPersIdsByFamId(famId, members, SwitchParents);
    const TStringObjectList children = WithoutPartners(members);
    if (children.Empty())
        return;
    // Every cell of children next to each other counts; the first cell with
    // text that holds no child ends the scan.
    for (const int32_t step : {1, -1}) {
        for (int32_t k = col; k >= 0 && k < grid.ColCount(); k += step) {
            if (!HasText(grid, k, row))
                continue;
            const TPersIDFamIDRec* rec = RecordAt(grid, k, row);
            const bool second = rec && children.IndexOf(IdText(rec->SecondPartnerID)) >= 0;
            const bool first = rec && children.IndexOf(IdText(rec->FirstPartnerID)) >= 0;
            // break ends only the current direction; the other direction still runs.
            if (!second && !first)
                break;
            if (second)
                result.Add(IdText(rec->SecondPartnerID));
            if (first)
                result.Add(IdText(rec->FirstPartnerID));
        }
    }
}

bool IsChildCell(TTreeViewKind kind, const TPersIDFamIDRec* a, const TPersIDFamIDRec* b)
{
    if (!a || !b || !TavloImport)
        return false;
    TStringObjectList parents;
    // The parents of both persons of cell a go into one list, the second partner's first.
    for (const int32_t id : {a->SecondPartnerID, a->FirstPartnerID})
        if (IsChartPerson(id))
            TavloImport->GetParentIdsByPersId(id, parents, SwitchParents);

    TStringObjectList members;
    // A family cell gives its own members. A person cell gives the members of every family of its
    // first partner ID from 1 up, else of its second.
    if (b->FamID >= 1) {
        AddMembers(b->FamID, members);
    } else {
        const int32_t x = b->FirstPartnerID >= 1 ? b->FirstPartnerID : (b->SecondPartnerID >= 1 ? b->SecondPartnerID : 0);
        if (x != 0) {
            TStringObjectList families;
            TavloImport->GetFamIdsByPersId(x, families, false, false, SwitchParents);
            for (const TStringObjectItem& family : families) {
                int32_t famId = 0;
                if (ReadNumber(family.Text, famId))
                    AddMembers(famId, members);
            }
        }
    }
    RemoveZeros(members);
    // A field of 0 never matches, because the "0" entries were removed.
    const bool aIsMember =
        members.IndexOf(IdText(a->FirstPartnerID)) >= 0 || members.IndexOf(IdText(a->SecondPartnerID)) >= 0;

    // In the ancestor view, b's first partner being a parent of a suffices; b's second partner
    // also needs a among b's members. Example: a has parents "4" and "5" and b has FirstPartnerID
    // 9 and SecondPartnerID 5; the result is true only when a is a member.
    if (kind == TTreeViewKind::Ancestors) {
        RemoveZeros(parents);
        if (parents.Empty())
            return false;
        if (parents.IndexOf(IdText(b->FirstPartnerID)) >= 0)
            return true;
        return parents.IndexOf(IdText(b->SecondPartnerID)) >= 0 && aIsMember;
    }
    // Other views read parents as consecutive pairs and need one pair equal to b's first and
    // second partner, in that order, plus a's membership. A b with both fields 0 matches as soon
    // as one pair exists. With fewer than two entries the loop never runs and the result is false.
    // Zeros stay in the list here, so each entry keeps its place in its pair.
    bool pairMatches = false;
    for (int32_t i = 0; i < parents.Count() - 1 && !pairMatches; i += 2) {
        if (b->FirstPartnerID == 0 && b->SecondPartnerID == 0)
            pairMatches = true;
        else
            pairMatches = parents.Strings(i) == IdText(b->FirstPartnerID) &&
                          parents.Strings(i + 1) == IdText(b->SecondPartnerID);
    }
    return pairMatches && aIsMember;
}

// ---- tiles -----------------------------------------------------------------------

void TChartRun::ReloadTile(const std::string& slot, const std::string& file, int32_t generation)
{
    // The file the tile loader would take: numbered, else unnumbered; with
    // neither the slot keeps its picture.
    const std::string stem = PicDir + Schema + (UpsideDown() ? "_I_" : "_") + file;
    // Tried first with the generation suffix, then without it.
    std::string path = stem + ChartTileSuffix(generation) + ".tvp";
    if (!FileExists(path))
        path = stem + ".tvp";
    if (!FileExists(path)) {
        TileFiles.push_back("-" + slot);
        return;
    }
    // TileFiles records the path without PicDir, or "-" and the slot when neither file exists.
    TileFiles.push_back(path.substr(PicDir.size()));
    // Decoded pictures are cached by full path for this run, so a file that several rows or slots
    // use is decoded once. LoadChartTile starts from a copy of the slot's current picture.
    auto cached = decoded_.find(path);
    if (cached == decoded_.end()) {
        QImage picture = Tiles[slot];
        LoadChartTile(Schema, file, picture, generation, UpsideDown());
        cached = decoded_.emplace(path, picture).first;
    }
    Tiles[slot] = cached->second;
}

void TChartRun::LoadTiles(int32_t rowCount)
{
    // The first load takes no generation suffix (-1) and never the upside-down tiles; ReloadTile
    // picks the tiles per row later.
    for (const std::string& name : ChartTileNames())
        LoadChartTile(Schema, name, Tiles[name], -1, false);
    const QImage& start = Tiles["StartN"];
    TileWidth = start.width();
    TileHeight = start.height();
    TopOffset = 0;
    // Upside-down rows run from the bottom up. Example: 4 rows of 50 pixels give TopOffset 150 and
    // TileHeight -50, so row r lies at 150 - 50r: row 0 at 150, row 3 at 0.
    if (UpsideDown()) {
        TopOffset = (rowCount - 1) * TileHeight;
        TileHeight = -TileHeight;
    }
}

// ---- drawing ---------------------------------------------------------------------

namespace {

// Memory for a picture of gigabytes (released with std::free): aligned to
// 2 MB and given to huge pages where the system allows, so filling it costs
// one fault per 2 MB instead of one per 4 KB. Throws std::bad_alloc.
void* AllocatePictureMemory(std::size_t bytes)
{
    // 2 MiB, the alignment and rounding unit of the huge-page path.
    const std::size_t huge = std::size_t{2} << 20;
    // Only pictures of at least 4 MiB take the aligned path. aligned_alloc wants a size that is a
    // multiple of the alignment, hence the rounding: 5 MiB becomes 6 MiB.
    if (bytes >= 2 * huge) {
        const std::size_t rounded = (bytes + huge - 1) & ~(huge - 1);
        if (void* p = std::aligned_alloc(huge, rounded)) {
            ::madvise(p, rounded, MADV_HUGEPAGE);
            return p;
        }
    }
    // Used otherwise, or when the aligned allocation failed. A request for 0 bytes asks for 1, so
    // a null result means failure.
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes))
        return p;
    throw std::bad_alloc();
}

} // namespace

QImage NewChartPicture(int64_t width, int64_t height)
{
    constexpr int64_t most = std::numeric_limits<int32_t>::max();
    // width is kept to a quarter of the int32 range so that a row of 4 bytes per pixel still fits
    // the int that QImage takes; width 1000 gives rowBytes 4000.
    if (width <= 0 || height <= 0 || width > most / 4 || height > most)
        return {};
    const int64_t rowBytes = width * 4;
    // Keeps rowBytes * height within int64.
    if (height > std::numeric_limits<int64_t>::max() / rowBytes)
        return {};
    void* memory = nullptr;
    try {
        memory = AllocatePictureMemory(static_cast<std::size_t>(rowBytes * height));
    } catch (const std::bad_alloc&) {
        return {};
    }
    // The picture frees the memory through the cleanup function once the last QImage sharing it is
    // gone.
    QImage picture(static_cast<uchar*>(memory), static_cast<int>(width), static_cast<int>(height),
                   static_cast<qsizetype>(rowBytes), QImage::Format_RGB32, [](void* p) { std::free(p); }, memory);
    // When the picture could not be made, the memory is freed here and a null picture is returned.
    if (picture.isNull()) {
        std::free(memory);
        return {};
    }
    // Filling touches every page once; huge pages cut the number of faults this costs.
    picture.fill(Qt::white);
    return picture;
}

void TChartPicture::Add(TPaint paint)
{
    // A step's index is its place in paints_, so ascending indices give the drawing order.
    const int32_t index = static_cast<int32_t>(paints_.size());
    const QRect& b = paint.Bounds;
    // A step with empty bounds stays in paints_ but in no cell, so PaintPart never draws it.
    if (!b.isEmpty() && columns_ > 0 && rows_ > 0) {
        const int32_t ch = cellHeight_;
        const int32_t c0 = std::max(0, b.left() / cellWidth_);
        const int32_t c1 = std::min(columns_ - 1, b.right() / cellWidth_);
        const int32_t r0 = std::max(0, b.top() / ch);
        const int32_t r1 = std::min(rows_ - 1, b.bottom() / ch);
        // Division truncates toward zero, so bounds wholly left of or above the picture would
        // still map to cell 0; the sign checks drop them. Example with cells 100 wide: right -30
        // gives -30/100 = 0, yet nothing lies in column 0. Bounds from -30 to 250 fill columns 0
        // to 2.
        if (b.right() < 0 || b.bottom() < 0 || c0 > c1 || r0 > r1)
            return;
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                byCell_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)]
                    .push_back(index);
    }
    paints_.push_back(std::move(paint));
}

void TChartPicture::PaintPart(QImage& target, int32_t left, int32_t top) const
{
    const QRect part(left, top, target.width(), target.height());
    if (part.isEmpty() || columns_ <= 0 || rows_ <= 0)
        return;
    const int32_t ch = cellHeight_;
    const int32_t c0 = std::max(0, part.left() / cellWidth_);
    const int32_t c1 = std::min(columns_ - 1, part.right() / cellWidth_);
    const int32_t r0 = std::max(0, part.top() / ch);
    const int32_t r1 = std::min(rows_ - 1, part.bottom() / ch);
    // A step that touches several cells is listed once per cell.
    std::vector<int32_t> steps;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) {
            const auto& cell =
                byCell_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)];
            steps.insert(steps.end(), cell.begin(), cell.end());
        }
    // The drawing order of the whole picture: later steps paint over earlier.
    std::sort(steps.begin(), steps.end());
    // Removes those repeats, which the sort has brought together.
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());

    QPainter painter(&target);
    TCanvas canvas(&painter);
    if (hasFont_)
        ApplyChartFont(canvas, font_);
    for (const int32_t i : steps) {
        const TPaint& p = paints_[static_cast<std::size_t>(i)];
        // A step can share a cell with the part without overlapping the part itself.
        if (!p.Bounds.intersects(part))
            continue;
        if (!p.Box) {
            // Positions move into target's coordinates by subtracting the part's corner.
            canvas.Draw(p.X - left, p.Y - top, p.Picture);
            continue;
        }
        // The data a box shows was read into reads_ while planning.
        BuildTreeChartBoxTexts(canvas, p.Text, p.X - left, p.Y - top, p.Picture, tileWidth_, tileHeight_, p.Generation,
                               dynamicFactor_, 0, p.EndKind, &p.Rec, schema_, &reads_);
    }
    painter.end();
}

bool PlanChart(TChartRun& run, const TStringGrid& grid, TChartPicture& picture)
{
    TProgressWindowTreeProgress programProgress;
    // The caller's progress is used when set; otherwise the local program window is.
    TTreeProgress& progress = run.Progress ? *run.Progress : programProgress;
    const TTreeViewKind kind = run.ViewKind;
    const bool ancestors = kind == TTreeViewKind::Ancestors;
    const bool upsideDown = run.UpsideDown();
    const int32_t cols = grid.ColCount();
    const int32_t rows = grid.RowCount();
    const int32_t W = run.TileWidth;
    const int32_t H = run.TileHeight;

    run.StartBox = false;
    // The progress counts one step per grid cell.
    progress.Start(GetText("Information", "DrawLinesInGridForPrinting", "Bereite die Ansicht auf..."), cols * rows,
                   true);
    const bool nonBorder = IsNonBorderStyle(run.Schema);
    // Cells are at least one pixel, and the negative tile height of the upside-down picture counts
    // by its size.
    const int32_t cellW = std::max(1, W);
    const int32_t cellH = std::max(1, std::abs(H));
    // Starting from an empty picture keeps no steps from an earlier plan on the same object.
    picture = TChartPicture();
    picture.width_ = cols * cellW;
    picture.height_ = rows * cellH;
    picture.cellWidth_ = cellW;
    picture.cellHeight_ = cellH;
    picture.tileWidth_ = W;
    picture.tileHeight_ = H;
    picture.columns_ = cols;
    picture.rows_ = rows;
    picture.schema_ = run.Schema;
    picture.dynamicFactor_ = run.DynamicFactor;
    picture.font_ = run.Font;
    picture.hasFont_ = run.HasFont;
    picture.byCell_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), {});

    // Each tile step is also logged in run.Drawn with its cell, tile, end kind and box.
    const auto draw = [&](const std::string& tile, int32_t col, int32_t row, int32_t endKind, const std::string& box) {
        TChartPicture::TPaint paint;
        paint.X = col * W;
        paint.Y = run.TopOffset + row * H;
        paint.Picture = run.Tiles[tile];
        paint.Bounds = QRect(paint.X, paint.Y, paint.Picture.width(), paint.Picture.height());
        picture.Add(std::move(paint));
        run.Drawn.push_back({col, row, tile, endKind, box});
    };

    for (int32_t r = 0; r < rows; ++r) {
        // n is the row's generation number: with 5 rows, row 0 gets 4 and the last row 0.
        const int32_t n = rows - 1 - r;
        run.ReloadTile("TextN", "TextN", n);
        // Without a border style, all three box slots load the TextN file.
        for (const char* box : {"TextNFam", "TextNMas", "TextNFem"})
            run.ReloadTile(box, nonBorder ? "TextN" : box, n);
        for (std::size_t t = 4; t < ChartTileNames().size(); ++t)
            run.ReloadTile(ChartTileNames()[t], ChartTileNames()[t], n);

        for (int32_t c = 0; c < cols; ++c) {
            progress.SetPosition(r * cols + c);
            // After a cancel the loop keeps going but skips every cell, so the cells not reached
            // stay blank.
            if (!progress.MayGoOn())
                continue;
            const std::string& text = grid.Cells(c, r);
            // Cells holding FillerMark get neither tile nor box.
            if (text.empty() || text.find(FillerMark) != std::string::npos)
                continue;
            const TPersIDFamIDRec* rec = RecordAt(grid, c, r);
            // A cell with text always carries its record; one that does not
            // is passed over rather than read.
            if (!rec)
                continue;
            const bool lastRow = r == rows - 1;

            bool up = false;
            bool left = false;
            bool right = false;
            bool down = false;
            TStringObjectList found;
            const int32_t fields[] = {rec->SecondPartnerID, rec->FirstPartnerID};
            // In the ancestor view, parents lie in the row above and partners beside; a line goes
            // down when the cell below holds children of this cell.
            if (ancestors) {
                if (r >= 1)
                    for (const int32_t id : fields)
                        if (IsChartPerson(id))
                            FindParentsAbove(grid, r - 1, c, id, found);
                up = !found.Empty();
                found.Clear();
                for (const int32_t id : fields)
                    if (IsChartPerson(id))
                        FindPartnerLeft(grid, r, c, id, found);
                left = !found.Empty();
                found.Clear();
                for (const int32_t id : fields)
                    if (IsChartPerson(id))
                        FindPartnerRight(grid, r, c, id, found);
                right = !found.Empty();
                down = !lastRow && IsChildCell(kind, RecordAt(grid, c, r + 1), rec);
            } else {
                // In other views, children lie in the row above and siblings beside; a line goes
                // down only when the cell below has text and this cell holds its children.
                FindChildrenAbove(grid, r - 1, c, rec->FamID, found);
                up = !found.Empty();
                found.Clear();
                for (const int32_t id : fields)
                    if (IsChartPerson(id))
                        FindSiblingLeft(grid, r, c, id, found);
                left = !found.Empty();
                found.Clear();
                for (const int32_t id : fields)
                    if (IsChartPerson(id))
                        FindSiblingRight(grid, r, c, id, found);
                right = !found.Empty();
                down = !lastRow && HasText(grid, c, r + 1) && IsChildCell(kind, rec, RecordAt(grid, c, r + 1));
            }

            // A line runs right through the empty cells up to the next text, stopping before the
            // last column. Where the cell below has text, a second tile is drawn over the line. In
            // the ancestor view that is Cross3DownN when the cell below is a child of this cell;
            // in other views it is Cross3DownN when this cell is a child of the cell below.
            if (right) {
                for (int32_t k = c + 1; k < cols - 1 && !HasText(grid, k, r); ++k) {
                    draw("DistHorizN", k, r, -1, "");
                    if (lastRow || !HasText(grid, k, r + 1))
                        continue;
                    const TPersIDFamIDRec* below = RecordAt(grid, k, r + 1);
                    if (ancestors)
                        draw(IsChildCell(kind, below, rec) ? "Cross3DownN" : "DistHorizN", k, r, -1, "");
                    else if (IsChildCell(kind, rec, below))
                        draw("Cross3DownN", k, r, -1, "");
                }
            }

            const bool belowLinked = !lastRow && HasText(grid, c, r + 1) && down;
            std::string tile;
            uint8_t endKind = 0;
            // endKind, which goes to the box shift and texts, stays 0 except in these cases: 1, or
            // 2 upside-down, for a cell with no neighbour, 5 for such a cell on the last row, 3 or
            // 4 for a line that ends there from the left or right.
            if (up && left && right) {
                tile = belowLinked ? "Cross4N" : "Cross3UpN";
            } else if (up && left) {
                tile = down ? "Cross3LeN" : "AngleRightUpN";
            } else if (up && right) {
                tile = down ? "Cross3RiN" : "AngleLeftUpN";
            } else if (up) {
                tile = lastRow ? "StartN" : "DistVertN";
            } else if (!left && !right) {
                tile = lastRow ? "StartN" : "LastUpperN";
                endKind = lastRow ? 5 : (upsideDown ? 2 : 1);
            } else if (left && !right) {
                tile = down ? "AngleRightDoN" : "LastRightN";
                endKind = down ? 0 : 3;
            } else if (right && !left) {
                tile = down ? "AngleLeftDoN" : "LastLeftN";
                endKind = down ? 0 : 4;
            } else {
                // Left and right without up: a line passes through, crossing down when it is
                // linked below.
                tile = belowLinked ? "Cross3DownN" : "DistHorizN";
            }
            // StartN always sets end kind 5 and marks the start box, including when the up-only
            // case reaches the last row.
            if (tile == "StartN") {
                run.StartBox = true;
                endKind = 5;
            }
            // BoxEndKind on the run carries the kind to the box shift below.
            run.BoxEndKind = endKind;

            std::string box;
            // The upside-down picture uses TextN for every box. Otherwise the first nonzero of
            // FamID, FirstPartnerID and SecondPartnerID picks the box, and with none the cell
            // keeps its tile only.
            if (upsideDown)
                box = "TextN";
            else if (rec->FamID != 0)
                box = "TextNFam";
            else if (rec->FirstPartnerID != 0)
                box = "TextNMas";
            else if (rec->SecondPartnerID != 0)
                box = "TextNFem";
            draw(tile, c, r, endKind, box);

            // The start box's corner goes to the shared globals and is logged once per write.
            if (run.StartBox) {
                run.StartBox = false;
                if (upsideDown) {
                    FlippedStartBoxLeft = c * W;
                    FlippedStartBoxBottom = run.TopOffset + (r - 1) * H;
                    run.StartBoxWrites.push_back("FlippedStartBoxLeft=" + std::to_string(FlippedStartBoxLeft) +
                                                 ",FlippedStartBoxBottom=" + std::to_string(FlippedStartBoxBottom));
                } else {
                    StartBoxLeft = c * W;
                    StartBoxTop = r * H;
                    run.StartBoxWrites.push_back("StartBoxLeft=" + std::to_string(StartBoxLeft) +
                                                 ",StartBoxTop=" + std::to_string(StartBoxTop));
                }
            }
            if (box.empty())
                continue;
            // Upside-down rows sit from the bottom: with 4 rows of 50 pixels, TopOffset 150 and H
            // -50 give row 0 a top of 200, and the cell rectangle below spans y 150 to 199.
            const int32_t top = upsideDown ? run.TopOffset + (r - 1) * H : r * H;
            TChartPicture::TPaint paint;
            paint.Box = true;
            paint.Picture = run.Tiles[box];
            int32_t dx = 0;
            int32_t dy = 0;
            // The shift depends on the generation and the end kind. It is decided once here, so
            // every painted part agrees.
            TreeChartBoxDrift(paint.Picture, W, H, n, run.DynamicFactor, run.RandomSize, run.BoxEndKind, dx, dy);
            paint.X = c * W + dx;
            paint.Y = top + dy;
            paint.Text = text;
            paint.Generation = n;
            paint.EndKind = run.BoxEndKind;
            paint.Rec = *rec;
            // Border styles read the box's data now; PaintPart reads none.
            if (!nonBorder)
                picture.reads_.ReadFor(*rec);
            // The box stays in its cell (the shift keeps it there, its texts
            // are cut at its frame); the room around it only guards against
            // a font that reaches further.
            const QRect cell = H >= 0 ? QRect(c * W, top, W, H) : QRect(c * W, top + H, W, -H);
            // Example: cells 100 by 50 and a shift of (10, -5) give the cell joined with its
            // shifted copy, widened by 50 and 25 on each side.
            paint.Bounds = cell.united(cell.translated(dx, dy)).adjusted(-cellW / 2, -cellH / 2, cellW / 2, cellH / 2);
            picture.Add(std::move(paint));
        }
    }
    // Asked again, so a cancel during the last row is reported.
    const bool goOn = progress.MayGoOn();
    progress.Close();
    return goOn;
}


TPictureParts TChartPicture::Parts() const
{
    TPictureParts parts;
    parts.Size = QSize(width_, height_);
    parts.PartsSideBySide = true;
    // The buffer is filled white because PaintPart leaves empty places untouched. The lambda
    // captures this, so the picture must outlive the parts.
    parts.PartInto = [this](const QRect& rect, QImage& buffer) {
        QImage part = PartBuffer(buffer, rect.size());
        part.fill(Qt::white);
        PaintPart(part, rect.left(), rect.top());
        return part;
    };
    // One buffer serves every part asked for one at a time.
    auto buffer = std::make_shared<QImage>();
    // The shared pointer keeps the one buffer alive for as long as any copy of Part exists.
    parts.Part = [partInto = parts.PartInto, buffer](const QRect& rect) { return partInto(rect, *buffer); };
    return parts;
}

bool DrawLinesInGridForPrinting(TChartRun& run, const TStringGrid& grid, QImage& target)
{
    TChartPicture picture;
    const bool goOn = PlanChart(run, grid, picture);
    // Paints from the origin; target's size decides how much of the picture it takes, and its fill
    // is the caller's.
    picture.PaintPart(target, 0, 0);
    return goOn;
}

} // namespace tavlo
