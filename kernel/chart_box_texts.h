// One box of the decorated family-tree chart: the tile picture scaled to the
// box's generation and placed in its grid cell (with an optional random
// drift), and on it either the cell's own text or the names, life dates,
// religion and occupation of the person or couple and the family's marriage
// line, each fitted to the box.
#pragma once

#include "core/shared_records.h"
#include "core/ui/canvas.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace tavlo {

// The step of the generation scale and of the tile names' suffix: the
// generation itself up to 11, then 11, 12, 13 and 14 for ever larger ranges
// up to 63; -1 for generation -1 and for any generation outside -1 to 63
// (full size, no suffix).
int32_t GenerationStep(int32_t generation);

// The scale of a box: shrink raised to the generation's step, 1 for the
// steps -1 and 0.
double GenerationScale(int32_t generation, double shrink);

// The drift directions.
enum : int32_t {
    DriftDownOnly = 1,
    DriftUpOnly = 2,
    DriftLeftOnly = 3,
    DriftRightOnly = 4,
    DriftUpOnlyToo = 5,
};

// The marriage line fitted between the text area's edges: while it would
// start at or left of areaLeft, its last character goes; a shortened line
// loses one more and ends in "...". x is where it starts so that it ends at
// areaRight.
std::string FitMarriageLine(const TCanvas& canvas, const std::string& text, int32_t areaLeft, int32_t areaRight,
                            int32_t& x);

// The random shift BuildTreeChartBoxTexts gives a box of driftPercent in
// driftDirection (0 and 0 without drift): drawing the box at (x + dx, y + dy)
// with no drift paints what the drifting call paints. A chart drawn part by
// part decides the shift once, so every part sees the box at one place.
void TreeChartBoxDrift(const QImage& tile, int32_t cellWidth, int32_t cellHeight, int32_t generation, double shrink,
                       int32_t driftPercent, int32_t driftDirection, int32_t& dx, int32_t& dy);

// What the boxes of a chart show of the data space (persons, families and
// their members), read once on the thread that owns the binding, so the
// boxes can then be painted on any thread.
class TChartBoxReads {
public:
    // Reads, through the binding (TavloImport), whatever the box of cell
    // shows; each person and family is read once.
    void ReadFor(const TPersIDFamIDRec& cell);

    // A person as a box shows it: the record and its captions without and
    // with life dates (the captions read the relation texts' shared cache,
    // so they are made while reading).
    struct TPerson {
        TPersRec Rec;
        std::string Caption;
        std::string CaptionWithDates;
    };

    // What drawing asks for, as the binding answered it at reading time;
    // null for a person not read.
    bool HasDataSpace() const { return hasDataSpace_; }
    const TPerson* Person(int32_t persId) const;
    bool Family(int32_t famId, TFamDataRec& family) const;
    void Members(int32_t famId, TStringObjectList& members) const;

private:
    void ReadPerson(int32_t persId);

    bool hasDataSpace_ = false;
    // Unread or unreadable records are missing.
    std::unordered_map<int32_t, TPerson> persons_;
    std::unordered_map<int32_t, TFamDataRec> families_;
    std::unordered_map<int32_t, TStringObjectList> members_;
};

// Draws one box with its top left corner at (x, y) of a cell of cellWidth x
// cellHeight pixels. The upside-down ancestor picture passes the cell's
// lower edge as y and a negative cell height. cell is the grid cell's
// record, or nullptr. The canvas's font is as it was on return; its brush
// is left clear. Persons and families are read through the binding
// (TavloImport), or taken from reads, which then must have read the cell.
void BuildTreeChartBoxTexts(TCanvas& canvas, const std::string& cellText, int32_t x, int32_t y, const QImage& tile,
                            int32_t cellWidth, int32_t cellHeight, int32_t generation, double shrink,
                            int32_t driftPercent, int32_t driftDirection, const TPersIDFamIDRec* cell,
                            const std::string& styleCode, const TChartBoxReads* reads = nullptr);

} // namespace tavlo
