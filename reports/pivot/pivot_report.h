// The cross-tab report of the pivot window without its window: the attribute
// catalogue, the scan that turns the persons (or persons and families) of the
// open data space into work rows of attribute values, and the layout that
// counts those rows into the output grid with headers, totals and marks.
#pragma once

#include "core/shared_records.h"
#include "core/string_grid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavlo {

class TTavloImport;

// The attributes a report can count by; the code is the index.
constexpr int32_t PivotAttributeCount = 26;

struct TPivotAttribute {
    const char* Key;     // language key in section "frmBuildPivotForm"
    const char* Caption; // German default
};
const std::array<TPivotAttribute, PivotAttributeCount>& PivotAttributes();

// True for the attributes that come from a family (marriage and divorce).
bool PivotIsFamilyAttribute(int32_t code);
// Any of the codes a family attribute.
bool PivotNeedsFamilyData(const std::vector<int32_t>& rowCodes, const std::vector<int32_t>& colCodes);

// One work row: the value of every attribute, index = code.
using TPivotWorkRow = std::array<std::string, PivotAttributeCount>;

// The progress window as the pass uses it; empty members do nothing and a
// missing MayGoOn never cancels.
struct TPivotProgress {
    std::function<void(const std::string& action, int32_t maximum, bool withCancel)> Start;
    std::function<void(int32_t position)> SetPosition;
    std::function<bool()> MayGoOn;

    void DoStart(const std::string& action, int32_t maximum, bool withCancel) const
    {
        if (Start)
            Start(action, maximum, withCancel);
    }
    void DoSetPosition(int32_t position) const
    {
        if (SetPosition)
            SetPosition(position);
    }
    bool DoMayGoOn() const { return !MayGoOn || MayGoOn(); }
};

// The texts the pass needs from the window and the language file.
struct TPivotTexts {
    std::string SearchPersons = "Durchsuche Personen...";
    std::string CopyDataset = "Übertrage Daten...";
    std::string FitGrid = "Passe Ausgabegröße an...";
    std::string CalculateSums = "Berechne Datenwerte...";
    std::string CalculateLastSums = "Berechne letzte Summenwerte...";
    std::string CalculateGroups = "Berechne Gruppenwerte...";
    std::string Sum = "Summe";
    std::string Total = "Gesamt";
};

// The values of one person, family attributes left empty.
void PivotPersonValues(const TPersRec& person, TPivotWorkRow& row);
// The family attributes of one family.
void PivotFamilyValues(const TFamDataRec& family, TPivotWorkRow& row);
// Whether the person is husband or wife of the family.
bool PivotIsPartnerOfFamily(TTavloImport& binding, int32_t persId, int32_t famId);

// Applies the empty-value rule to a filled row: with ignoreEmpty a row with
// an empty value of a chosen code is dropped (false); otherwise every empty
// chosen value becomes emptyText and the row is kept.
bool PivotCommitWorkRow(TPivotWorkRow& row, const std::vector<int32_t>& rowCodes,
                        const std::vector<int32_t>& colCodes, bool ignoreEmpty, const std::string& emptyText);

// The scan: every person by record number, in family mode once per family
// in which the person is a partner. Cancel ends the scan with the rows kept
// so far.
std::vector<TPivotWorkRow> ScanPivotPersons(TTavloImport& binding, const std::vector<int32_t>& rowCodes,
                                            const std::vector<int32_t>& colCodes, bool ignoreEmpty,
                                            const std::string& emptyText, const TPivotProgress& progress,
                                            const std::string& action);

// What the layout needs besides the rows: the codes (1 to 3 each, outermost
// first) and the captions of the chosen criteria, same order.
struct TPivotLayout {
    std::vector<int32_t> RowCodes;
    std::vector<int32_t> ColCodes;
    std::vector<std::string> RowCaptions;
    std::vector<std::string> ColCaptions;
};

enum class TPivotOutcome { Built, NoData, Cancelled };

// Counts the work rows into grid (replacing its cells and fixed counts):
// per column level a label row and a header row, per row level a header
// column, one data row per distinct row-value tuple and one data column per
// distinct column-value tuple, both in the grid sort's order with exact
// values kept apart; "Summe" rows after each outermost row group (two row
// levels or more), group totals and totals at the right and at the bottom.
// Marks: column 0 of a label row -1, of a "Summe" row 1, of the k-th total
// row k + 1; row 0 of the k-th total column k + 1. Counts of 0 stay empty.
// The rows are sorted in place. Cancel leaves the headers and the counts
// written so far.
TPivotOutcome BuildPivotTable(std::vector<TPivotWorkRow>& rows, const TPivotLayout& layout, TStringGrid& grid,
                              const TPivotTexts& texts, const TPivotProgress& progress);

// The copy the export hands to the grid save dialog: one column more in
// front, numbered 1, 2, ... from row 1 on.
void PivotNumberedCopy(const TStringGrid& source, TStringGrid& dest);

} // namespace tavlo
