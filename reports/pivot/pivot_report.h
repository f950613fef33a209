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
#include <unordered_map>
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

// The value of one attribute: of the person, or for a family attribute of
// the family (empty without one).
std::string PivotValue(const TPersRec& person, const TFamDataRec* family, int32_t code);

// The work rows of a pass, counted: for each chosen criterion (the row
// levels, then the column levels) its distinct values, and how often each
// combination of values occurs. A report of hundreds of thousands of
// persons holds a few thousand distinct values; a row is kept as the numbers
// of its values, so this stays small where a table of every row's texts
// would not.
class TPivotCounts {
public:
    TPivotCounts(int32_t rowLevels, int32_t colLevels);

    // One work row: a value per level, row levels first. Values are used as
    // they are: the empty-value rule is the caller's.
    void Add(const std::vector<std::string>& values);
    // The same for exactly one value per level; numbers, where given, hold
    // each value's number as NumberOf found it (-1: looked up here).
    void AddRow(const std::string* values, const int32_t* numbers = nullptr);
    // The number of a value at a level, -1 while it was never added. Safe on
    // several threads at once while nothing is added.
    int32_t NumberOf(int32_t level, const std::string& value) const;
    // Room for this many work rows, asked for once (a scan knows how many
    // persons it reads).
    void Reserve(std::size_t rows) { rowTuples_.reserve(rows); }

    int32_t RowLevels() const { return rowLevels_; }
    int32_t ColLevels() const { return static_cast<int32_t>(texts_.size()) - rowLevels_; }
    // The number of work rows added.
    long long Rows() const { return rows_; }
    // Every distinct combination of values with its count, in no particular
    // order.
    void ForEachTuple(const std::function<void(const std::vector<std::string>& values, long long count)>& fn) const;

    // The same by the numbers of the values within their level.
    void ForEachTupleNumbers(const std::function<void(const int32_t* numbers, long long count)>& fn) const;
    // The distinct values of a level, by number.
    const std::vector<std::string>& Values(int32_t level) const { return texts_[static_cast<std::size_t>(level)]; }
    // How many work rows hold this value at this level.
    long long Occurrences(int32_t level, int32_t number) const
    {
        return occurrences_[static_cast<std::size_t>(level)][static_cast<std::size_t>(number)];
    }
    // The numbers of the values of the first and of the last work row added
    // (the grid sort the table follows chooses its comparison without the
    // first row, and without the last one when that row is empty).
    int32_t FirstRowValue(int32_t level) const { return first_[static_cast<std::size_t>(level)]; }
    int32_t LastRowValue(int32_t level) const { return last_[static_cast<std::size_t>(level)]; }

private:
    static constexpr std::size_t MaxLevels = 6;
    using TTuple = std::array<int32_t, MaxLevels>;
    // The distinct combinations with their counts, made from the rows' ones
    // when asked for after an Add.
    const std::vector<std::pair<TTuple, long long>>& Distinct() const;

    int32_t rowLevels_ = 0;
    long long rows_ = 0;
    // Per level: the distinct texts by number, their numbers, how often each
    // occurs.
    std::vector<std::vector<std::string>> texts_;
    std::vector<std::unordered_map<std::string, int32_t>> numbers_;
    std::vector<std::vector<long long>> occurrences_;
    // Each work row's combination, a sort away from the counts: cheaper than
    // hashing every row, and small beside the texts of a row.
    std::vector<TTuple> rowTuples_;
    mutable std::vector<std::pair<TTuple, long long>> distinct_;
    mutable bool distinctMade_ = true;
    TTuple first_{};
    TTuple last_{};
};

// How many records the scan asks the library for at once.
constexpr int32_t PivotStretchRecords = 16384;

// The scan: every person by record number, in family mode once per family
// in which the person is a partner; only the chosen attributes are taken.
// Cancel ends the scan with the rows counted so far.
TPivotCounts ScanPivotPersons(TTavloImport& binding, const std::vector<int32_t>& rowCodes,
                              const std::vector<int32_t>& colCodes, bool ignoreEmpty, const std::string& emptyText,
                              const TPivotProgress& progress, const std::string& action,
                              int32_t stretchRecords = PivotStretchRecords);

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
// Cancel leaves the headers and the counts written so far.
TPivotOutcome BuildPivotTable(const TPivotCounts& counts, const TPivotLayout& layout, TStringGrid& grid,
                              const TPivotTexts& texts, const TPivotProgress& progress);

// The copy the export hands to the grid save dialog: one column more in
// front, numbered 1, 2, ... from row 1 on.
void PivotNumberedCopy(const TStringGrid& source, TStringGrid& dest);

} // namespace tavlo
