// Compressing a family-tree grid before the drawn chart: wherever a path of
// empty cells runs from one edge row to the other, the cells right of the
// path move left. The ancestor view closes gaps column by column downwards,
// the other views row by row upwards in three passes; spacer markers keep
// room for the lines unless the compression is strong. Cells move with
// their shared records: nothing is copied or freed by a move.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"
#include "views/tree/shiftable_rows.h"
#include "views/tree/tree_window_model.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tavlo {

constexpr const char* ChildMarker = "_CHILD_";
constexpr const char* SiblingMarker = "_SIBLING_";

// The compression of one grid; the steps around the gap-closing passes
// are public so that tests drive them one by one. The passes themselves
// work on a copy of the cells that shifts a row in logarithmic time
// (shiftable_rows.h) and store it back into the grid when they end.
class TGridCompressor {
public:
    TGridCompressor(TStringGrid& grid, TTreeViewKind kind, TTreeProgress& progress);
    ~TGridCompressor();

    // Steps 1 to 5: true unless the user cancelled or an error stopped it.
    bool Compress(bool strong, bool superStrong);

    void RemoveEmptyColumns();
    bool IsColumnEmpty(int32_t c) const;
    bool IsColumnEmptyBelow(int32_t c, int32_t r) const;
    void PlaceChildMarkers();
    void PlaceSiblingMarkers();
    void RemoveChildMarkers() { RemoveMarkers(ChildMarker); }
    void RemoveSiblingMarkers() { RemoveMarkers(SiblingMarker); }
    void CentreStem();
    // The stem's first row and its column; -1 and -1 without a stem.
    std::pair<int32_t, int32_t> FindStem() const;

    // A failed start of a closing attempt is remembered for the attempt, so
    // that the search visits each cell at most once. Tests turn it off to
    // compare with the plain search.
    bool UseMemo = true;
    bool SuperStrong = false;
    // Cells visited by the searches (for the time bound's tests).
    int64_t Visits = 0;

private:
    // The searches and shifts of the passes, on the copy of the cells.
    bool CloseGapUpwards(int32_t c, int32_t r, bool& moved, int32_t& gapWidth);
    bool CloseGapDownwards(int32_t c, int32_t r, bool& moved);
    void ShiftRowLeft(int32_t j, int32_t r, bool& moved);
    void ShiftColumnsRight(int32_t n);
    // The copy the passes work on, made from the grid; stored back into the
    // grid however the passes end.
    void BeginPasses();
    void EndPasses();

    // The cells as the passes see them: the copy while it exists, else the
    // grid.
    int32_t ColCount() const { return rows_ ? rows_->ColCount() : grid_.ColCount(); }
    bool HasText(int32_t c, int32_t r) const { return rows_ ? rows_->HasText(c, r) : !grid_.Cells(c, r).empty(); }
    bool Empty(int32_t c, int32_t r) const { return !HasText(c, r); }
    bool Occupied(int32_t c, int32_t r) const
    {
        return rows_ ? rows_->Occupied(c, r) : !grid_.Cells(c, r).empty() || grid_.Objects(c, r).IsSet();
    }
    void MoveCell(int32_t fromCol, int32_t fromRow, int32_t toCol, int32_t toRow);
    void ClearCell(int32_t c, int32_t r);
    void RemoveMarkers(const char* marker);
    bool Cancelled() const { return !progress_.MayGoOn(); }
    // Lets pending events run, at most every 10 ms.
    void Pace();
    void StartAttempt() { failed_.clear(); }
    void RowPass(int32_t r, int32_t base);
    void CellStep(int32_t& c, int32_t r);

    TStringGrid& grid_;
    TTreeViewKind kind_;
    TTreeProgress& progress_;
    std::set<std::pair<int32_t, int32_t>> failed_;
    int64_t lastPace_ = 0;
    std::unique_ptr<TShiftableRows> rows_;
};

// Compresses grid in place (orientation 0); progress null uses the
// program's progress window.
bool CompressGridForPrinting(TTreeViewKind kind, TStringGrid& grid, bool strong, bool superStrong,
                             TTreeProgress* progress = nullptr);
// The same on the active tab's grid; false without one.
bool CompressActiveGrid(TTreeWindowModel& window, bool strong, bool superStrong);

// Whether the persons of the record have a parent recorded.
bool HasParents(const TPersIDFamIDRec* rec);
// Whether the persons of the two records share exactly two parents.
bool AreSiblings(const TPersIDFamIDRec* a, const TPersIDFamIDRec* b);

} // namespace tavlo
