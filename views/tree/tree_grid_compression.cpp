/*
 * Closes the empty space in a tree chart's string grid. It looks for paths of empty cells that run
 * from a cell up to row 0 or down to the last row, and shifts every row on such a path to the
 * left. Afterwards it removes the columns left empty and moves the stem's cells toward the middle
 * column. Compress drives the whole run: unless strong is set it first places marker cells, then
 * copies the grid into a TShiftableRows with BeginPasses, runs the searches on that copy, stores
 * it back with EndPasses and finally clears the markers. The searches and row shifts go through
 * rows_, so they only work between BeginPasses and EndPasses; RemoveEmptyColumns works on either
 * the copy or the grid. Progress is reported throughout, and Pace lets the event loop run at most
 * once every 10 ms.
 */
#include "views/tree/tree_grid_compression.h"

#include "core/messages.h"
#include "services/link_to_tavlo_dll.h"
#include "services/var_const_type.h"
#include "views/tree/tree_chart_drawing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace tavlo {

namespace {

// Starting value for gapWidth in CellStep: any run that is measured is smaller, so the first
// search step replaces it.
constexpr int32_t NoGap = 1073741823;

// The parents of the person fields of a record (each when it passes test),
// "0" entries removed.
template <class Test>
TStringObjectList ParentsOf(const TPersIDFamIDRec& rec, Test test)
{
    TStringObjectList parents;
    // Without the data-space connection no record has parents, so HasParents and AreSiblings both
    // return false.
    if (!TavloImport)
        return parents;
    for (const int32_t id : {rec.FirstPartnerID, rec.SecondPartnerID})
        if (test(id))
            TavloImport->GetParentIdsByPersId(id, parents, SwitchParents);
    // Entries whose text is "0" are dropped. The object of each kept entry is carried along.
    TStringObjectList kept;
    for (const TStringObjectItem& item : parents)
        if (item.Text != "0")
            kept.AddObject(item.Text, item.Object);
    return kept;
}

QElapsedTimer& PaceClock()
{
    // A function-local static, so every compressor shares one clock, started on first use;
    // lastPace_ holds milliseconds of this clock.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock;
}

} // namespace

bool HasParents(const TPersIDFamIDRec* rec)
{
    if (!rec)
        return false;
    // Only partners for which IsChartPerson holds are asked for their parents.
    return !ParentsOf(*rec, [](int32_t id) { return IsChartPerson(id); }).Empty();
}

namespace {

// The persons of two different records are siblings when exactly two of the
// parents of the shorter list occur in the other (a parent listed twice in
// the shorter one counts twice).
bool SiblingParents(const std::vector<std::string>& first, const std::vector<std::string>& second)
{
    // The shorter list is the one whose entries are looked up; when both have the same length,
    // first is used. For example, {A,B} against {A,B,C} gives shared 2 and so true; {A,B,C}
    // against {A,B,C,D} gives 3 and so false; {A,A} against {A} gives 2.
    const bool firstShorter = first.size() <= second.size();
    const std::vector<std::string>& shorter = firstShorter ? first : second;
    const std::vector<std::string>& other = firstShorter ? second : first;
    int32_t shared = 0;
    for (const std::string& text : shorter)
        if (std::find(other.begin(), other.end(), text) != other.end())
            ++shared;
    return shared == 2;
}

bool SamePersons(const TPersIDFamIDRec& a, const TPersIDFamIDRec& b)
{
    // FamID is not compared; only the two partner ids are.
    return a.FirstPartnerID == b.FirstPartnerID && a.SecondPartnerID == b.SecondPartnerID;
}

// Ids of zero or less stand for no person and are never asked for parents.
const auto PositiveId = [](int32_t id) { return id > 0; };

} // namespace

bool AreSiblings(const TPersIDFamIDRec* a, const TPersIDFamIDRec* b)
{
    if (!a || !b)
        return false;
    // Two records with the same partners are never siblings of each other, even though their
    // parent lists would match.
    if (SamePersons(*a, *b))
        return false;
    return SiblingParents(ParentsOf(*a, PositiveId).Texts(), ParentsOf(*b, PositiveId).Texts());
}

// Only references are kept, so the grid and the progress must outlive the compressor.
TGridCompressor::TGridCompressor(TStringGrid& grid, TTreeViewKind kind, TTreeProgress& progress)
    : grid_(grid), kind_(kind), progress_(progress)
{
}

TGridCompressor::~TGridCompressor() = default;

void TGridCompressor::Pace()
{
    const int64_t now = PaceClock().elapsed();
    // Calls closer than 10 ms to the last one that ran the event loop return at once.
    if (now - lastPace_ < 10)
        return;
    lastPace_ = now;
    QCoreApplication::processEvents();
}

void TGridCompressor::ClearCell(int32_t c, int32_t r)
{
    grid_.SetCell(c, r, std::string());
    grid_.SetObject(c, r, TGridCellObject());
}

// Text and object are read before the source is cleared, so moving a cell onto itself leaves it as
// it was.
void TGridCompressor::MoveCell(int32_t fromCol, int32_t fromRow, int32_t toCol, int32_t toRow)
{
    const std::string text = grid_.Cells(fromCol, fromRow);
    const TGridCellObject object = grid_.Objects(fromCol, fromRow);
    ClearCell(fromCol, fromRow);
    grid_.SetCell(toCol, toRow, text);
    grid_.SetObject(toCol, toRow, object);
}

// ---- grid steps ----------------------------------------------------------------

void TGridCompressor::ShiftRowLeft(int32_t j, int32_t r, bool& moved)
{
    // moved is only ever set, never reset. The caller starts it at false and it reports whether
    // any shift in the attempt moved something.
    if (rows_->ShiftRowLeft(j, r))
        moved = true;
}

void TGridCompressor::ShiftColumnsRight(int32_t n)
{
    // The grid grows on the left, which moves every cell n columns to the right; this needs rows_
    // from BeginPasses.
    rows_->AddColumnsLeft(n);
    Pace();
}

// Row -1 as the bound makes the check start at row 0, so the whole column is tested.
bool TGridCompressor::IsColumnEmpty(int32_t c) const { return IsColumnEmptyBelow(c, -1); }

bool TGridCompressor::IsColumnEmptyBelow(int32_t c, int32_t r) const
{
    // Only rows strictly below r are checked; row r itself is not.
    for (int32_t k = r + 1; k < grid_.RowCount(); ++k)
        if (Occupied(c, k))
            return false;
    return true;
}

void TGridCompressor::RemoveEmptyColumns()
{
    // During the passes the removal happens in the shiftable copy, so the grid itself is left
    // untouched until EndPasses.
    if (rows_) {
        rows_->RemoveEmptyColumns();
        return;
    }
    const int32_t cols = grid_.ColCount();
    // A column counts as used when any stored cell in it has text or a set object. std::max guards
    // against a negative column count.
    std::vector<char> used(static_cast<std::size_t>(std::max(cols, 0)), 0);
    for (int32_t r = 0; r < grid_.RowCount(); ++r)
        for (const TGridStoredCell& stored : grid_.StoredCells(r))
            if (!stored.Cell.Text.empty() || stored.Cell.Object.IsSet())
                used[static_cast<std::size_t>(stored.Col)] = 1;
    // Maps each used column to its new index. With five columns of which 1 and 3 are empty, used
    // is {1,0,1,0,1}, target becomes {0,-1,1,-1,2} and next ends at 3.
    std::vector<int32_t> target(used.size(), -1);
    int32_t next = 0;
    for (std::size_t c = 0; c < used.size(); ++c)
        if (used[c])
            target[c] = next++;
    // When every column is used there is nothing to remove and the grid stays as it is.
    if (next == cols)
        return;
    // Every cell moves left by the empty columns before it.
    for (int32_t r = 0; r < grid_.RowCount(); ++r) {
        std::vector<TGridStoredCell> cells = grid_.StoredCells(r);
        for (TGridStoredCell& stored : cells)
            stored.Col = target[static_cast<std::size_t>(stored.Col)];
        grid_.SetRowCells(r, std::move(cells));
    }
    grid_.SetColCount(next);
}

// ---- markers -----------------------------------------------------------------------

void TGridCompressor::PlaceChildMarkers()
{
    // Starts at row 1 because the marker goes into the row above the person.
    for (int32_t r = 1; r < grid_.RowCount(); ++r) {
        const std::vector<TGridStoredCell> cells = grid_.StoredCells(r);
        for (const TGridStoredCell& stored : cells) {
            const int32_t c = stored.Col;
            if (!HasParents(stored.Cell.Object.Rec()))
                continue;
            // Only a cell above that has neither text nor an object gets a marker; cells that are
            // already filled are left alone.
            if (HasText(c, r - 1) || grid_.Objects(c, r - 1).IsSet())
                continue;
            grid_.SetCell(c, r - 1, ChildMarker);
            // Every field of the marker's record is -1, so PlaceSiblingMarkers skips it as a
            // starting point and PositiveId gives it no parents.
            grid_.SetObject(c, r - 1, TGridCellObject::Record(TPersIDFamIDRec{-1, -1, -1, -1}));
        }
    }
}

void TGridCompressor::PlaceSiblingMarkers()
{
    // The parents of each person, read from the data space once for the
    // whole grid: a wide row would otherwise ask again for every pair.
    std::unordered_map<int32_t, std::vector<std::string>> parentsOfPerson;
    // Joins the parents of both partners. Duplicates are kept, because SiblingParents counts a
    // repeated parent twice.
    const auto parentsOf = [&](const TPersIDFamIDRec& rec) {
        std::vector<std::string> texts;
        for (const int32_t id : {rec.FirstPartnerID, rec.SecondPartnerID}) {
            if (!PositiveId(id))
                continue;
            auto it = parentsOfPerson.find(id);
            if (it == parentsOfPerson.end()) {
                // A record holding only this person is built, so that ParentsOf asks for this one
                // id alone.
                TPersIDFamIDRec one{id, -1, -1, -1};
                it = parentsOfPerson.emplace(id, ParentsOf(one, PositiveId).Texts()).first;
            }
            texts.insert(texts.end(), it->second.begin(), it->second.end());
        }
        return texts;
    };
    for (int32_t r = 0; r < grid_.RowCount(); ++r) {
        // The cells with a record, in column order; a column not among them
        // has no record. The markers placed go in too.
        std::vector<int32_t> recordCols;
        // Per record cell its parents, and per parent the columns of the
        // cells listing it: a sibling shares a parent, so only those columns
        // are compared, in column order.
        std::unordered_map<int32_t, std::vector<std::string>> parentsAt;
        std::unordered_map<std::string, std::vector<int32_t>> colsOfParent;
        for (const TGridStoredCell& stored : grid_.StoredCells(r)) {
            const TPersIDFamIDRec* rec = stored.Cell.Object.Rec();
            if (!rec)
                continue;
            recordCols.push_back(stored.Col);
            std::vector<std::string> parents = parentsOf(*rec);
            if (parents.empty())
                continue;
            // Each column is added only once to the list of each of its parents. Because cells
            // arrive in column order, every list in colsOfParent stays ascending.
            std::vector<std::string> distinct = parents;
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (std::string& text : distinct)
                colsOfParent[std::move(text)].push_back(stored.Col);
            parentsAt.emplace(stored.Col, std::move(parents));
        }
        // The last column left of k without a record; -1 when there is none.
        const auto gapBefore = [&recordCols](int32_t k) {
            // With recordCols {2,3,5}, k=5 gives 4, and k=3 walks back past the record at 2 and
            // gives 1.
            auto it = std::lower_bound(recordCols.begin(), recordCols.end(), k);
            int32_t col = k - 1;
            while (it != recordCols.begin() && *std::prev(it) == col) {
                --it;
                --col;
            }
            return col;
        };
        const int32_t last = grid_.ColCount() - 1;
        int32_t c = 0;
        // The last column is never a starting point, because a sibling must lie to the right of it
        // with a gap in between.
        while (c <= last - 1) {
            const TPersIDFamIDRec* rec = grid_.Objects(c, r).Rec();
            // Cells without a record, and records with no person and no family (such as markers),
            // are not starting points.
            if (!rec || (rec->SecondPartnerID <= 0 && rec->FirstPartnerID <= 0 && rec->FamID <= 0)) {
                // Jump to the next cell with a record: the cells between
                // have none.
                const auto next = std::upper_bound(recordCols.begin(), recordCols.end(), c);
                // When no record lies to the right, c becomes last and the row is finished.
                c = next == recordCols.end() ? last : *next;
                continue;
            }
            // The first record right of c, with a column without record
            // between, whose persons are siblings of rec's; the marker goes
            // into the last such column before it.
            bool placed = false;
            const auto own = parentsAt.find(c);
            if (own != parentsAt.end()) {
                // One range of candidate columns right of c for each parent of the own record. The
                // ranges are merged below so that each candidate is visited once, from left to
                // right.
                std::vector<std::pair<std::vector<int32_t>::const_iterator, std::vector<int32_t>::const_iterator>> lists;
                for (const std::string& text : own->second) {
                    const std::vector<int32_t>& cols = colsOfParent[text];
                    lists.emplace_back(std::upper_bound(cols.begin(), cols.end(), c), cols.end());
                }
                for (;;) {
                    int32_t k = -1;
                    for (const auto& [it, end] : lists)
                        if (it != end && (k < 0 || *it < k))
                            k = *it;
                    // No range has columns left, so this record has no sibling to the right.
                    if (k < 0)
                        break;
                    for (auto& [it, end] : lists)
                        if (it != end && *it == k)
                            ++it;
                    const int32_t e = gapBefore(k);
                    // Only candidates separated from c by at least one column without a record can
                    // get a marker. For example, with c=2 and records at 3 and 5, column 3 is
                    // skipped and column 5 gives e=4.
                    if (e <= c)
                        continue;
                    // k comes from colsOfParent, which only holds record columns that also have an
                    // entry in parentsAt, so other is not null.
                    const TPersIDFamIDRec* other = grid_.Objects(k, r).Rec();
                    if (SamePersons(*rec, *other) || !SiblingParents(own->second, parentsAt[k]))
                        continue;
                    grid_.SetCell(e, r, SiblingMarker);
                    grid_.SetObject(e, r, TGridCellObject::Record(TPersIDFamIDRec{-1, -1, -1, -1}));
                    // The marker column goes into recordCols, so later gap look-ups in this row
                    // treat it as filled. The scan then continues from the sibling at k.
                    recordCols.insert(std::lower_bound(recordCols.begin(), recordCols.end(), e), e);
                    c = k;
                    placed = true;
                    break;
                }
            }
            if (!placed)
                ++c;
        }
    }
}

void TGridCompressor::RemoveMarkers(const char* marker)
{
    // Any cell whose text equals marker is cleared, whatever its object is. The loop walks a copy
    // of the row's cells while clearing them.
    for (int32_t r = 0; r < grid_.RowCount(); ++r) {
        const std::vector<TGridStoredCell> cells = grid_.StoredCells(r);
        for (const TGridStoredCell& stored : cells)
            if (stored.Cell.Text == marker)
                ClearCell(stored.Col, r);
    }
}

// ---- the searches --------------------------------------------------------------

bool TGridCompressor::CloseGapUpwards(int32_t c, int32_t r, bool& moved, int32_t& gapWidth)
{
    // Outside the grid there is nothing to measure.
    if (!rows_->InGrid(c, r))
        return false;
    // A cell already known to fail during this attempt is not searched again.
    if (UseMemo && failed_.count({c, r}))
        return false;
    ++Visits;
    const int32_t saved = gapWidth;
    // The run is the number of cells strictly between the nearest text on the left and on the
    // right. gapWidth keeps the smallest run along the path.
    const int32_t run = (c - rows_->NearestTextLeft(c, r) - 1) + (rows_->NearestTextRight(c, r) - c - 1) + 1;
    if (run < gapWidth)
        gapWidth = run;

    bool ok = false;
    // Reaching an empty cell in row 0 completes the path.
    if (r == 0 && Empty(c, 0)) {
        ok = true;
    } else if (HasText(c, r)) {
        ok = false;
    } else if (Empty(c, r - 1)) {
        ok = CloseGapUpwards(c, r - 1, moved, gapWidth);
    } else {
        // When the cell above is filled, the search looks sideways. k runs over the empty cells in
        // row r whose cell above has text, and the search steps diagonally up at the end of that
        // run.
        int32_t k = 1;
        while (c - k >= 0 && Empty(c - k, r) && HasText(c - k, r - 1))
            ++k;
        bool second = false;
        // If the run ends at a cell with text, the search steps back one column and also keeps the
        // column one further out as a second try.
        if (k > 1 && c - k >= 0 && HasText(c - k, r)) {
            --k;
            second = true;
        }
        ok = CloseGapUpwards(c - k, r - 1, moved, gapWidth);
        if (!ok && second)
            ok = CloseGapUpwards(c - k - 1, r - 1, moved, gapWidth);
        if (!ok) {
            const int32_t C = ColCount();
            k = 1;
            while (c + k <= C - 1 && Empty(c + k, r) && HasText(c + k, r - 1))
                ++k;
            second = false;
            if (k > 1 && c + k <= C - 1 && HasText(c + k, r)) {
                --k;
                second = true;
            }
            ok = CloseGapUpwards(c + k, r - 1, moved, gapWidth);
            if (!ok && second)
                ok = CloseGapUpwards(c + k + 1, r - 1, moved, gapWidth);
        }
    }
    if (!ok) {
        // A failed branch must not narrow the width found along the successful path, so the value
        // from before it is restored.
        gapWidth = saved;
        if (UseMemo)
            failed_.insert({c, r});
        return false;
    }
    if (gapWidth > 1)
        Pace();
    // The start of the empty run the path crosses row r in (the cell at c
    // is empty): one look-up, where a walk would cross the whole run.
    const int32_t j = rows_->NearestTextLeft(c, r) + 1;
    // With SuperStrong each row on the path shifts gapWidth times, the narrowest run on the path.
    // Since gapWidth no longer changes once the recursion returns, every row shifts by the same
    // amount; runs of 3, 5 and 2 make every row shift twice.
    const int32_t times = SuperStrong ? gapWidth : 1;
    // Shifts happen as the recursion returns, so rows are shifted from the end of the path back to
    // the starting row.
    for (int32_t i = 0; i < times; ++i)
        ShiftRowLeft(j, r, moved);
    return true;
}

bool TGridCompressor::CloseGapDownwards(int32_t c, int32_t r, bool& moved)
{
    if (!rows_->InGrid(c, r))
        return false;
    if (UseMemo && failed_.count({c, r}))
        return false;
    ++Visits;
    const int32_t lastRow = grid_.RowCount() - 1;
    bool ok = false;
    // The downward search mirrors CloseGapUpwards: it ends at the last row, shifts once per row
    // and does not measure any width.
    if (r == lastRow && Empty(c, r)) {
        ok = true;
    } else if (HasText(c, r)) {
        ok = false;
    } else if (Empty(c, r + 1)) {
        ok = CloseGapDownwards(c, r + 1, moved);
    } else {
        int32_t k = 1;
        while (c - k >= 0 && Empty(c - k, r) && HasText(c - k, r + 1))
            ++k;
        bool second = false;
        if (k > 1 && c - k >= 0 && HasText(c - k, r)) {
            --k;
            second = true;
        }
        ok = CloseGapDownwards(c - k, r + 1, moved);
        if (!ok && second)
            ok = CloseGapDownwards(c - k - 1, r + 1, moved);
        if (!ok) {
            const int32_t C = ColCount();
            k = 1;
            while (c + k <= C - 1 && Empty(c + k, r) && HasText(c + k, r + 1))
                ++k;
            second = false;
            if (k > 1 && c + k <= C - 1 && HasText(c + k, r)) {
                --k;
                second = true;
            }
            ok = CloseGapDownwards(c + k, r + 1, moved);
            if (!ok && second)
                ok = CloseGapDownwards(c + k + 1, r + 1, moved);
        }
    }
    if (!ok) {
        if (UseMemo)
            failed_.insert({c, r});
        return false;
    }
    // The start of the empty run the path crosses row r in (the cell at c
    // is empty): one look-up, where a walk would cross the whole run.
    const int32_t j = rows_->NearestTextLeft(c, r) + 1;
    ShiftRowLeft(j, r, moved);
    return true;
}

// ---- stem ------------------------------------------------------------------------

std::pair<int32_t, int32_t> TGridCompressor::FindStem() const
{
    // Finds the trailing run of rows that each hold exactly one text. The stem row is the first
    // row of that run, and the stem column is the column of the text in the last row.
    int32_t stemRow = -1;
    int32_t stemCol = -1;
    int32_t lastCol = -1;
    int32_t lastCount = 0;
    for (int32_t r = 0; r < grid_.RowCount(); ++r) {
        int32_t count = 0;
        for (const TGridStoredCell& stored : grid_.StoredCells(r))
            if (!stored.Cell.Text.empty()) {
                ++count;
                lastCol = stored.Col;
            }
        if (count == 1) {
            if (stemRow < 0)
                stemRow = r;
        } else {
            // A row with no text or with several texts ends the run, so only the last unbroken run
            // counts. Counts of 3,2,1,1 give stem row 2, and 1,2,1 give stem row 2 as well.
            stemRow = -1;
        }
        lastCount = count;
    }
    // The last row must hold exactly one text, otherwise no stem is reported.
    if (lastCount != 1 || stemRow < 0)
        return {-1, -1};
    stemCol = lastCol;
    return {stemRow, stemCol};
}

void TGridCompressor::CentreStem()
{
    const auto [stemRow, stemCol] = FindStem();
    const int32_t C = grid_.ColCount();
    const int32_t middle = C / 2;
    // A stem in row 0 or one that is already in the middle column is left where it is.
    if (stemRow <= 0 || stemCol == middle)
        return;
    const TPersIDFamIDRec* stem = grid_.Objects(stemCol, stemRow).Rec();
    const bool leftOfMiddle = stemCol < middle;
    const int32_t step = leftOfMiddle ? -1 : 1;
    const int32_t edge = leftOfMiddle ? 0 : C - 1;
    // Scans from the far side toward the edge on the stem's own side for the first column whose
    // cell above the stem row has the parent–child relation with the stem. The order of the
    // arguments depends on the view kind.
    int32_t t = leftOfMiddle ? C - 1 : 0;
    for (;;) {
        const TPersIDFamIDRec* above = grid_.Objects(t, stemRow - 1).Rec();
        const bool passes = kind_ == TTreeViewKind::Ancestors ? IsChildCell(kind_, stem, above)
                                                              : IsChildCell(kind_, above, stem);
        if (passes || t == edge)
            break;
        t += step;
    }
    // The target never goes past the middle. With 9 columns the middle is 4, so a stem at column 1
    // whose passing column is 6 moves to 4.
    t = leftOfMiddle ? std::min(t, middle) : std::max(t, middle);
    if (t == stemCol)
        return;
    // The stem column's cells from the stem row down are moved together to the target column.
    for (int32_t r = stemRow; r < grid_.RowCount(); ++r)
        if (HasText(stemCol, r) || grid_.Objects(stemCol, r).IsSet())
            MoveCell(stemCol, r, t, r);
}

// ---- the whole ------------------------------------------------------------------

void TGridCompressor::CellStep(int32_t& c, int32_t r)
{
    // Only a filled cell with nothing below it in its column starts a search. The search begins in
    // the last row and runs upward.
    if (Empty(c, r) || !IsColumnEmptyBelow(c, r)) {
        ++c;
        return;
    }
    int32_t gapWidth = NoGap;
    bool moved = false;
    StartAttempt();
    if (CloseGapUpwards(c, grid_.RowCount() - 1, moved, gapWidth)) {
        if (!moved)
            RemoveEmptyColumns();
        // After a success the scan steps back by the gap width, so cells that may now be movable
        // on the left are looked at again.
        c = std::max(0, c - gapWidth);
    } else {
        ++c;
    }
}

void TGridCompressor::RowPass(int32_t r, int32_t pass)
{
    int32_t c = 0;
    // ColCount is read again on every step, because shifts and removals change the number of
    // columns during the pass.
    while (c <= ColCount() - 1) {
        const int32_t C = ColCount();
        // The position counts every cell of every earlier pass and row; this matches the maximum
        // of ColCount*3*RowCount set in Compress.
        progress_.SetPosition(pass * grid_.RowCount() * C + r * C + c);
        if (Cancelled())
            break;
        CellStep(c, r);
    }
}

void TGridCompressor::BeginPasses()
{
    // From here until EndPasses, the searches and shifts work on this copy and not on the grid.
    rows_ = std::make_unique<TShiftableRows>(grid_);
}

void TGridCompressor::EndPasses()
{
    if (!rows_)
        return;
    // Dropped first: should storing fail, the grid is not stored twice.
    const std::unique_ptr<TShiftableRows> rows = std::move(rows_);
    rows->StoreInto(grid_);
}

bool TGridCompressor::Compress(bool strong, bool superStrong)
{
    const std::string text = GetText("Information", "CompressGridForPrinting", "Komprimiere die Ansicht...");
    try {
        if (kind_ == TTreeViewKind::Ancestors) {
            SuperStrong = false;
            // The ancestor view makes a single sweep over the columns, searching down from row 0
            // and never shifting by more than one cell per row.
            progress_.Start(text, grid_.ColCount(), true);
            progress_.SetAction(text);
            if (!strong)
                PlaceChildMarkers();
            BeginPasses();
            int32_t c = 0;
            while (c <= ColCount() - 1) {
                progress_.SetPosition(c);
                // After cancelling, the loop only runs through the remaining columns and does no
                // more work.
                if (Cancelled()) {
                    ++c;
                    continue;
                }
                bool moved = false;
                StartAttempt();
                if (CloseGapDownwards(c, 0, moved)) {
                    if (!moved)
                        RemoveEmptyColumns();
                    // After a success the sweep steps back one column, and the progress maximum is
                    // recomputed because the number of columns has changed.
                    c = std::max(0, c - 1);
                    progress_.SetMax(ColCount() * grid_.RowCount());
                } else {
                    ++c;
                }
            }
            EndPasses();
            if (!strong)
                RemoveChildMarkers();
        } else {
            SuperStrong = superStrong;
            // Three passes over every cell; the total is recomputed because the number of columns
            // changes between rows.
            const auto whole = [this] { return ColCount() * 3 * grid_.RowCount(); };
            progress_.Start(text, whole(), true);
            progress_.SetAction(text);
            if (!strong)
                PlaceSiblingMarkers();
            BeginPasses();
            for (int32_t r = 0; r < grid_.RowCount(); ++r) {
                RowPass(r, 0);
                if (!Cancelled())
                    RemoveEmptyColumns();
            }
            for (int32_t r = 0; r < grid_.RowCount() && !Cancelled(); ++r) {
                // Before each row of the second pass two columns are added on the left, and in the
                // third pass two on the right. This makes room for moves near that edge; the
                // RemoveEmptyColumns that follows drops the added columns that stay unused.
                ShiftColumnsRight(2);
                progress_.SetMax(whole());
                RowPass(r, 1);
                if (!Cancelled())
                    RemoveEmptyColumns();
            }
            if (!Cancelled())
                RemoveEmptyColumns();
            for (int32_t r = 0; r < grid_.RowCount() && !Cancelled(); ++r) {
                rows_->AddColumnsRight(2);
                progress_.SetMax(whole());
                RowPass(r, 2);
                if (!Cancelled())
                    RemoveEmptyColumns();
            }
            EndPasses();
            if (!strong)
                RemoveSiblingMarkers();
        }
        // After EndPasses, rows_ is empty, so this call and CentreStem work on the grid itself.
        RemoveEmptyColumns();
        CentreStem();
        // The result reports whether the progress allows going on, and is read before the progress
        // window is closed.
        const bool goOn = progress_.MayGoOn();
        progress_.Close();
        return goOn;
    } catch (...) {
        // The markers must not outlive the compression, whatever stopped it;
        // the cells moved so far go back into the grid first.
        try {
            EndPasses();
        } catch (...) {
        }
        RemoveChildMarkers();
        RemoveSiblingMarkers();
        progress_.Close();
        QCoreApplication::processEvents();
        // Any exception makes the compression report false.
        return false;
    }
}

bool CompressGridForPrinting(TTreeViewKind kind, TStringGrid& grid, bool strong, bool superStrong,
                             TTreeProgress* progress)
{
    // Used only when the caller passes no progress; it has to live as long as the compressor that
    // refers to it.
    TProgressWindowTreeProgress programProgress;
    TGridCompressor compressor(grid, kind, progress ? *progress : programProgress);
    return compressor.Compress(strong, superStrong);
}

bool CompressActiveGrid(TTreeWindowModel& window, bool strong, bool superStrong)
{
    TTreeNodes* tree = nullptr;
    TStringGrid* grid = nullptr;
    window.GetActiveGrid(tree, grid);
    // Without an active grid there is nothing to compress, and false is returned.
    if (!grid)
        return false;
    return CompressGridForPrinting(window.Kind(), *grid, strong, superStrong, window.Progress);
}

} // namespace tavlo
