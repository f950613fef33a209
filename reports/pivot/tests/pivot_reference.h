// The pivot report as it was first built, kept as the reference the
// counting pass is compared with: every person's values in a row of 26
// texts, the rows sorted through a work table of the grid sort, the counts
// taken from runs of equal tuples.
#pragma once

#include "core/grid_sort.h"
#include "reports/pivot/pivot_report.h"
#include "services/link_to_tavlo_dll.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace tavlo {

// One work row of the first pass: the value of every attribute, index = code.
using TPivotWorkRow = std::array<std::string, PivotAttributeCount>;

// The values of one person, family attributes left empty.
inline void PivotPersonValues(const TPersRec& p, TPivotWorkRow& row)
{
    for (int32_t code = 0; code < PivotAttributeCount; ++code)
        row[static_cast<std::size_t>(code)] = PivotValue(p, nullptr, code);
}

// The family attributes of one family.
inline void PivotFamilyValues(const TFamDataRec& f, TPivotWorkRow& row)
{
    static const TPersRec nobody;
    for (int32_t code = 0; code < PivotAttributeCount; ++code)
        if (PivotIsFamilyAttribute(code))
            row[static_cast<std::size_t>(code)] = PivotValue(nobody, &f, code);
}

// Applies the empty-value rule to a filled row: with ignoreEmpty a row with
// an empty value of a chosen code is dropped (false); otherwise every empty
// chosen value becomes emptyText and the row is kept.
inline bool PivotCommitWorkRow(TPivotWorkRow& row, const std::vector<int32_t>& rowCodes,
                               const std::vector<int32_t>& colCodes, bool ignoreEmpty, const std::string& emptyText)
{
    for (const auto* codes : {&colCodes, &rowCodes})
        for (int32_t code : *codes) {
            std::string& v = row[static_cast<std::size_t>(code)];
            if (!v.empty())
                continue;
            if (ignoreEmpty)
                return false;
            v = emptyText;
        }
    return true;
}

} // namespace tavlo

namespace tavlo::testing::reference {

// Husband or wife: among the first two of the family's whole member list,
// children read and ordered as well.
inline bool ReferenceIsPartner(TTavloImport& binding, int32_t persId, int32_t famId)
{
    TStringObjectList members;
    binding.GetPersIdsByFamId(famId, members, false);
    const std::string id = std::to_string(persId);
    for (int32_t i = 0; i < std::min<int32_t>(2, members.Count()); ++i)
        if (members.Strings(i) == id)
            return true;
    return false;
}

inline std::vector<TPivotWorkRow> ReferenceScan(TTavloImport& binding, const std::vector<int32_t>& rowCodes,
                                            const std::vector<int32_t>& colCodes, bool ignoreEmpty,
                                            const std::string& emptyText, const TPivotProgress& progress,
                                            const std::string& action)
{
    std::vector<TPivotWorkRow> rows;
    const int32_t firstId = binding.DsFirstPersID();
    int32_t persons = 0;
    {
        const std::string text = binding.DsCntPers();
        std::from_chars(text.data(), text.data() + text.size(), persons);
    }
    const int32_t records = binding.DsCntDB();
    const bool familyMode = PivotNeedsFamilyData(rowCodes, colCodes);

    progress.DoStart(action, records, true);
    int32_t counter = 0;
    int32_t read = 0;
    TPersRec person;
    TFamDataRec family;
    TStringObjectList families;
    TPivotWorkRow row;
    for (int32_t id = firstId; id < records && read < persons && progress.DoMayGoOn(); ++id) {
        ++counter;
        if (id % 10 == 0)
            progress.DoSetPosition(counter);
        person = TPersRec();
        if (!binding.GetPersByID(id, person))
            continue;
        ++read;
        families.Clear();
        if (familyMode)
            binding.GetFamIdsByPersId(id, families, true, false, false);
        if (families.Count() == 0) {
            PivotPersonValues(person, row);
            if (PivotCommitWorkRow(row, rowCodes, colCodes, ignoreEmpty, emptyText))
                rows.push_back(row);
            continue;
        }
        for (int32_t i = 0; i < families.Count(); ++i) {
            const std::string& text = families.Strings(i);
            int32_t famId = -1;
            const auto res = std::from_chars(text.data(), text.data() + text.size(), famId);
            if (res.ec != std::errc{} || res.ptr != text.data() + text.size())
                famId = -1;
            if (!ReferenceIsPartner(binding, id, famId))
                continue;
            PivotPersonValues(person, row);
            family = TFamDataRec();
            binding.GetFamData(famId, family, false);
            PivotFamilyValues(family, row);
            if (PivotCommitWorkRow(row, rowCodes, colCodes, ignoreEmpty, emptyText))
                rows.push_back(row);
        }
    }
    return rows;
}

// "MM.DD" <-> "DD.MM": the birthday is kept month first so that it sorts by
// the calendar and shown day first.
inline std::string ShownValue(int32_t code, const std::string& value)
{
    if (code != 3 || value.size() != 5)
        return value;
    return value.substr(3, 2) + "." + value.substr(0, 2);
}

// The distinct value tuples of the given codes in the grid sort's order
// (number, date or text per level as the column allows, ties of the folded
// comparison broken by the exact bytes, so each exact value forms one run),
// and for every work row the index of its tuple.
struct TTupleOrder {
    std::vector<int32_t> FirstRowOfTuple; // a work row holding the tuple
    std::vector<int32_t> TupleOfRow;
};

inline TTupleOrder OrderTuples(const std::vector<TPivotWorkRow>& rows, const std::vector<int32_t>& codes)
{
    TTupleOrder order;
    const int32_t n = static_cast<int32_t>(rows.size());
    order.TupleOfRow.assign(rows.size(), 0);
    if (n == 0)
        return order;
    // The work table as the grid sort sees it: its first row is a fixed row,
    // so the comparison of a level is chosen from the rows after it.
    TStringGrid work;
    work.SetColCount(static_cast<int32_t>(codes.size()) + 1);
    work.SetRowCount(n);
    work.SetFixedCols(0);
    work.SetFixedRows(std::min(1, n));
    std::vector<int32_t> keys;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        keys.push_back(static_cast<int32_t>(k));
        for (int32_t r = 0; r < n; ++r)
            work.SetCell(static_cast<int32_t>(k), r, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(codes[k])]);
    }
    const int32_t indexCol = static_cast<int32_t>(codes.size());
    for (int32_t r = 0; r < n; ++r)
        work.SetObject(indexCol, r, TGridCellObject::Marker(r));
    SortGridRows(work, 0, n - 1, keys, false, false, true);

    const TPivotWorkRow* previous = nullptr;
    for (int32_t r = 0; r < n; ++r) {
        const int32_t source = work.Objects(indexCol, r).MarkerValue();
        const TPivotWorkRow& row = rows[static_cast<std::size_t>(source)];
        bool same = previous != nullptr;
        for (std::size_t k = 0; k < codes.size() && same; ++k)
            same = row[static_cast<std::size_t>(codes[k])] == (*previous)[static_cast<std::size_t>(codes[k])];
        if (!same)
            order.FirstRowOfTuple.push_back(source);
        order.TupleOfRow[static_cast<std::size_t>(source)] = static_cast<int32_t>(order.FirstRowOfTuple.size()) - 1;
        previous = &row;
    }
    return order;
}

// The first level (0-based) at which tuple i differs from tuple i - 1;
// 0 for the first tuple.
inline std::vector<int32_t> FirstDifferingLevels(const std::vector<TPivotWorkRow>& rows, const TTupleOrder& order,
                                          const std::vector<int32_t>& codes)
{
    std::vector<int32_t> levels(order.FirstRowOfTuple.size(), 0);
    for (std::size_t i = 1; i < order.FirstRowOfTuple.size(); ++i) {
        const TPivotWorkRow& a = rows[static_cast<std::size_t>(order.FirstRowOfTuple[i - 1])];
        const TPivotWorkRow& b = rows[static_cast<std::size_t>(order.FirstRowOfTuple[i])];
        int32_t level = static_cast<int32_t>(codes.size());
        for (std::size_t k = 0; k < codes.size(); ++k)
            if (a[static_cast<std::size_t>(codes[k])] != b[static_cast<std::size_t>(codes[k])]) {
                level = static_cast<int32_t>(k);
                break;
            }
        levels[i] = level;
    }
    return levels;
}

inline void AddTo(TStringGrid& grid, int32_t col, int32_t row, long long value)
{
    if (value != 0)
        grid.SetCell(col, row, std::to_string(value));
}

inline TPivotOutcome ReferenceBuild(std::vector<TPivotWorkRow>& rows, const TPivotLayout& layout, TStringGrid& grid,
                              const TPivotTexts& texts, const TPivotProgress& progress)
{
    const std::vector<int32_t>& rowCodes = layout.RowCodes;
    const std::vector<int32_t>& colCodes = layout.ColCodes;
    const int32_t nR = static_cast<int32_t>(rowCodes.size());
    const int32_t nC = static_cast<int32_t>(colCodes.size());
    auto caption = [](const std::vector<std::string>& captions, int32_t k) {
        return k < static_cast<int32_t>(captions.size()) ? captions[static_cast<std::size_t>(k)] : std::string();
    };
    if (rows.empty() || nR == 0 || nC == 0)
        return TPivotOutcome::NoData;

    const int32_t workRows = static_cast<int32_t>(rows.size());
    progress.DoStart(texts.CopyDataset, nC * nR * std::max(1, workRows - 1), true);
    const TTupleOrder cols = OrderTuples(rows, colCodes);
    if (!progress.DoMayGoOn())
        return TPivotOutcome::Cancelled;
    const TTupleOrder rws = OrderTuples(rows, rowCodes);
    if (!progress.DoMayGoOn())
        return TPivotOutcome::Cancelled;
    const std::vector<int32_t> colLevel = FirstDifferingLevels(rows, cols, colCodes);
    const std::vector<int32_t> rowLevel = FirstDifferingLevels(rows, rws, rowCodes);

    // A level whose values are all empty gives no header: nothing to show.
    auto emptyLevel = [&](const TTupleOrder& order, const std::vector<int32_t>& codes) {
        for (int32_t code : codes) {
            bool any = false;
            for (int32_t r : order.FirstRowOfTuple)
                any = any || !rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(code)].empty();
            if (!any)
                return true;
        }
        return false;
    };
    if (emptyLevel(cols, colCodes) || emptyLevel(rws, rowCodes))
        return TPivotOutcome::NoData;

    const int32_t C = static_cast<int32_t>(cols.FirstRowOfTuple.size());
    const int32_t R = static_cast<int32_t>(rws.FirstRowOfTuple.size());

    // Grid rows of the data: a "Summe" row closes every outermost row group
    // when there are two row levels or more.
    progress.DoStart(texts.FitGrid, R, false);
    const int32_t firstDataRow = 2 * nC;
    std::vector<int32_t> gridRowOfTuple(static_cast<std::size_t>(R));
    std::vector<int32_t> sumRows;
    int32_t r = firstDataRow;
    for (int32_t i = 0; i < R; ++i) {
        if (nR >= 2 && i > 0 && rowLevel[static_cast<std::size_t>(i)] == 0)
            sumRows.push_back(r++);
        gridRowOfTuple[static_cast<std::size_t>(i)] = r++;
    }
    if (nR >= 2)
        sumRows.push_back(r++);
    const int32_t firstTotalRow = r;
    const int32_t rowCount = firstTotalRow + nC;
    const int32_t firstDataCol = nR;
    const int32_t firstTotalCol = nR + C;
    const int32_t colCount = firstTotalCol + nR;

    grid.BeginUpdate();
    grid.ClearCells();
    grid.SetColCount(colCount);
    grid.SetRowCount(rowCount);
    grid.SetFixedCols(nR);
    grid.SetFixedRows(2 * nC);

    // Labels, headers and the captions of the total rows and columns.
    for (int32_t k = 0; k < nC; ++k) {
        grid.SetCell(firstDataCol, 2 * k, caption(layout.ColCaptions, k));
        grid.SetObject(0, 2 * k, TGridCellObject::Marker(-1));
        for (int32_t j = 0; j < C; ++j)
            if (j == 0 || colLevel[static_cast<std::size_t>(j)] <= k)
                grid.SetCell(firstDataCol + j, 2 * k + 1,
                             ShownValue(colCodes[static_cast<std::size_t>(k)],
                                        rows[static_cast<std::size_t>(cols.FirstRowOfTuple[static_cast<std::size_t>(j)])]
                                            [static_cast<std::size_t>(colCodes[static_cast<std::size_t>(k)])]));
        const int32_t totalRow = firstTotalRow + k;
        grid.SetCell(0, totalRow, texts.Total + " " + caption(layout.ColCaptions, k));
        grid.SetObject(0, totalRow, TGridCellObject::Marker(k + 2));
    }
    for (int32_t k = 0; k < nR; ++k) {
        grid.SetCell(k, 2 * nC - 1, caption(layout.RowCaptions, k));
        for (int32_t i = 0; i < R; ++i)
            if (i == 0 || rowLevel[static_cast<std::size_t>(i)] <= k)
                grid.SetCell(k, gridRowOfTuple[static_cast<std::size_t>(i)],
                             ShownValue(rowCodes[static_cast<std::size_t>(k)],
                                        rows[static_cast<std::size_t>(rws.FirstRowOfTuple[static_cast<std::size_t>(i)])]
                                            [static_cast<std::size_t>(rowCodes[static_cast<std::size_t>(k)])]));
        const int32_t totalCol = firstTotalCol + k;
        grid.SetCell(totalCol, 0, texts.Total + " " + caption(layout.RowCaptions, k));
        grid.SetObject(totalCol, 0, TGridCellObject::Marker(k + 2));
    }
    for (int32_t sumRow : sumRows) {
        grid.SetCell(0, sumRow, texts.Sum + " " + caption(layout.ColCaptions, 0));
        grid.SetObject(0, sumRow, TGridCellObject::Marker(1));
    }

    // Counts: one pass over the work rows, then the cells row by row.
    std::vector<std::pair<int32_t, int32_t>> cells;
    cells.reserve(rows.size());
    for (std::size_t w = 0; w < rows.size(); ++w)
        cells.emplace_back(rws.TupleOfRow[w], cols.TupleOfRow[w]);
    std::sort(cells.begin(), cells.end());
    std::vector<long long> rowTotals(static_cast<std::size_t>(R), 0);
    std::vector<long long> colTotals(static_cast<std::size_t>(C), 0);
    progress.DoStart(texts.CalculateSums, std::max(0, rowCount - 1), true);
    std::size_t at = 0;
    for (int32_t i = 0; i < R; ++i) {
        progress.DoSetPosition(gridRowOfTuple[static_cast<std::size_t>(i)]);
        if (!progress.DoMayGoOn()) {
            grid.EndUpdate();
            return TPivotOutcome::Cancelled;
        }
        while (at < cells.size() && cells[at].first == i) {
            const int32_t j = cells[at].second;
            long long count = 0;
            while (at < cells.size() && cells[at].first == i && cells[at].second == j) {
                ++count;
                ++at;
            }
            grid.SetCell(firstDataCol + j, gridRowOfTuple[static_cast<std::size_t>(i)], std::to_string(count));
            rowTotals[static_cast<std::size_t>(i)] += count;
            colTotals[static_cast<std::size_t>(j)] += count;
        }
    }

    // Totals: column totals in the last total row, row totals in the last
    // total column, the group totals before them, the overall total in the
    // bottom-right cell.
    progress.DoStart(texts.CalculateLastSums, std::max(1, 2 * (colCount - 1)), true);
    long long overall = 0;
    for (int32_t j = 0; j < C; ++j) {
        AddTo(grid, firstDataCol + j, rowCount - 1, colTotals[static_cast<std::size_t>(j)]);
        overall += colTotals[static_cast<std::size_t>(j)];
    }
    for (int32_t i = 0; i < R; ++i)
        AddTo(grid, colCount - 1, gridRowOfTuple[static_cast<std::size_t>(i)], rowTotals[static_cast<std::size_t>(i)]);
    AddTo(grid, colCount - 1, rowCount - 1, overall);
    if (!progress.DoMayGoOn()) {
        grid.EndUpdate();
        return TPivotOutcome::Cancelled;
    }
    // Group totals of level l (the first l values) close at a tuple whose
    // successor differs at a level below l.
    for (int32_t l = 1; l < nC; ++l) {
        long long s = 0;
        for (int32_t j = 0; j < C; ++j) {
            s += colTotals[static_cast<std::size_t>(j)];
            if (j + 1 == C || colLevel[static_cast<std::size_t>(j + 1)] < l) {
                AddTo(grid, firstDataCol + j, firstTotalRow + l - 1, s);
                s = 0;
            }
        }
    }
    for (int32_t l = 1; l < nR; ++l) {
        long long s = 0;
        for (int32_t i = 0; i < R; ++i) {
            s += rowTotals[static_cast<std::size_t>(i)];
            if (i + 1 == R || rowLevel[static_cast<std::size_t>(i + 1)] < l) {
                AddTo(grid, firstTotalCol + l - 1, gridRowOfTuple[static_cast<std::size_t>(i)], s);
                s = 0;
            }
        }
    }

    // "Summe" rows: the counts of their group per data column.
    if (nR >= 2) {
        progress.DoStart(texts.CalculateGroups, rowCount, true);
        std::size_t group = 0;
        std::vector<long long> sums(static_cast<std::size_t>(C), 0);
        // The columns with a count in the current group, in the order met.
        std::vector<int32_t> touched;
        for (int32_t gr = firstDataRow; gr < firstTotalRow; ++gr) {
            progress.DoSetPosition(gr);
            if (!progress.DoMayGoOn()) {
                grid.EndUpdate();
                return TPivotOutcome::Cancelled;
            }
            if (group < sumRows.size() && gr == sumRows[group]) {
                for (int32_t j : touched) {
                    AddTo(grid, firstDataCol + j, gr, sums[static_cast<std::size_t>(j)]);
                    sums[static_cast<std::size_t>(j)] = 0;
                }
                touched.clear();
                ++group;
                continue;
            }
            for (const TGridStoredCell& cell : grid.StoredCells(gr))
                if (cell.Col >= firstDataCol && cell.Col < firstTotalCol && !cell.Cell.Text.empty())
                {
                    long long& sum = sums[static_cast<std::size_t>(cell.Col - firstDataCol)];
                    if (sum == 0)
                        touched.push_back(cell.Col - firstDataCol);
                    sum += std::stoll(cell.Cell.Text);
                }
        }
    }
    grid.EndUpdate();
    return TPivotOutcome::Built;
}

} // namespace tavlo::testing::reference
