/*
 * Provides the list grid's helpers for searching cells, copying the grid as text, collecting
 * person IDs and building the surname-and-place summary. FindNextCell walks the data rows cell by
 * cell with wrap-around and uses CellMatches for each cell. BuildSummaryRows reads persons through
 * caller-supplied functions for reading and progress, so it does no I/O of its own. It writes one
 * row per person, sorts the rows, and merges rows with equal keys into a year range and a count.
 * It then compacts the grid behind a blank first row, and BuildCompressedSummary runs it with
 * default rules.
 */
#include "views/lists/person_list_commands.h"

#include "core/convert_error.h"
#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "core/grid_sort.h"
#include "core/text_trim.h"
#include "core/utf8.h"
#include "views/lists/person_list_grid.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <set>

namespace tavlo {

bool CellMatches(const std::string& cell, const std::string& text, bool matchCase, bool wholeWord)
{
    // Case is ignored by upper-casing both texts.
    const std::string c = matchCase ? cell : UpperCase(cell);
    const std::string t = matchCase ? text : UpperCase(text);
    if (!wholeWord)
        return c.find(t) != std::string::npos;
    // For whole words, only blanks separate words: the text must equal the whole cell, open it
    // before a blank, close it after a blank, or stand between two blanks. For example, "MAIER"
    // matches "HANS MAIER" but not "MAIER,".
    if (c == t)
        return true;
    if (c.size() > t.size()) {
        if (c.compare(0, t.size() + 1, t + " ") == 0)
            return true;
        // Because the cell is longer than the text, this start position is at least 0.
        if (c.compare(c.size() - t.size() - 1, t.size() + 1, " " + t) == 0)
            return true;
    }
    return c.find(" " + t + " ") != std::string::npos;
}

bool FindNextCell(const TStringGrid& grid, const std::string& text, bool matchCase, bool wholeWord, int32_t& row,
                  int32_t& col)
{
    const int32_t rows = grid.RowCount();
    const int32_t cols = grid.ColCount();
    // Row 0 is treated as a header and is never searched, so a grid needs at least one data row.
    if (rows < 2 || cols < 1)
        return false;
    // The last hit (or the start) as a searchable cell, so the walk ends there.
    const int32_t lastRow = std::clamp(row, 1, rows - 1);
    const int32_t lastCol = std::clamp(col, 0, cols - 1);
    int32_t r = lastRow;
    int32_t c = lastCol;
    const auto advance = [&] {
        if (++c >= cols) {
            c = 0;
            if (++r >= rows)
                r = 1;
        }
    };
    advance();
    for (;;) {
        if (CellMatches(grid.Cells(c, r), text, matchCase, wholeWord)) {
            row = r;
            col = c;
            return true;
        }
        if (r == lastRow && c == lastCol)
            return false;
        advance();
    }
}

std::string GridAsTabText(const TStringGrid& grid)
{
    std::string text;
    // The header row is included; rows end with CRLF and cells are separated by tabs.
    for (int32_t r = 0; r < grid.RowCount(); ++r) {
        if (r > 0)
            text += "\r\n";
        for (int32_t c = 0; c < grid.ColCount(); ++c) {
            if (c > 0)
                text += '\t';
            text += grid.Cells(c, r);
        }
    }
    return text;
}

std::vector<std::string> SummaryPersonIDs(const TStringGrid& grid)
{
    // The set drops duplicate IDs and sorts them as text, so "10" comes before "9". Row 0 is
    // skipped.
    std::set<std::string> ids;
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            if (const int32_t id = PersonCellID(grid, c, r); id >= 1)
                ids.insert(std::to_string(id));
    return {ids.begin(), ids.end()};
}

std::string YearOfInternalDate(const std::string& internalDate)
{
    const std::string display = InternalDateToDisplay(internalDate, false);
    // An empty display form, or one that cannot be converted, gives an empty year.
    if (display.empty())
        return {};
    try {
        int year = 0, month = 0, day = 0;
        DecodeDate(PartialDateToDateTime(display), year, month, day);
        return std::to_string(year);
    } catch (const EConvertError&) {
        return {};
    }
}

namespace {

// Surname and place without blanks, upper-cased: the key of one summary row.
std::string MergeKey(const TStringGrid& g, int32_t row, bool trim)
{
    std::string key = g.Cells(0, row) + g.Cells(1, row);
    if (trim)
        key = Trim(key);
    // Every blank is removed, so "VON MAIER" and "VONMAIER" give the same key.
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return UpperCase(key);
}

long long Number(const std::string& text)
{
    long long value = 0;
    // Parsing stops at the first non-digit; empty or non-numeric text gives 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

bool BuildSummaryRows(const std::vector<std::string>& ids,
                      const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                      const std::function<bool(int32_t index)>& step, TStringGrid& summary,
                      const TSummaryRules& rules)
{
    TStringGrid& g = summary;
    g.BeginUpdate();
    // The summary grid is reset to 5 columns, with no fixed rows or columns.
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(5);
    g.SetRowCount(0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // step is asked before every 8th ID. A false answer aborts with an empty grid.
        if (i % 8 == 0 && step && !step(static_cast<int32_t>(i))) {
            g.SetRowCount(0);
            g.EndUpdate();
            return false;
        }
        TPersRec rec;
        // IDs that cannot be read are skipped. A missing year is filled from the other year, so a
        // row with any year has both.
        if (!readPerson(static_cast<int32_t>(Number(ids[i])), rec))
            continue;
        const std::string born = rules.Year(rec.BirthDate);
        const std::string died = rules.Year(rec.DeathDate);
        const int32_t row = g.RowCount();
        g.SetRowCount(row + 1);
        g.SetCell(0, row, rec.Surname);
        g.SetCell(1, row, rec.BirthPlace);
        g.SetCell(2, row, born.empty() ? died : born);
        g.SetCell(3, row, died.empty() ? born : died);
        g.SetCell(4, row, "1");
    }
    // When no person was read, the build returns false with no rows.
    if (g.RowCount() == 0) {
        g.EndUpdate();
        return false;
    }
    // Sorting puts rows with equal keys next to each other, which the merge below needs.
    SortGridRows(g, 0, g.RowCount() - 1, {0, 1, 2, 3}, false, false);
    // A run of equal keys adds up into its last row.
    for (int32_t m = 0; m + 1 < g.RowCount(); ++m) {
        if (MergeKey(g, m, rules.TrimKey) != MergeKey(g, m + 1, rules.TrimKey))
            continue;
        const std::string first = g.Cells(2, m);
        const std::string next = g.Cells(2, m + 1);
        // For example, rows with years 1850 to 1870 and 1860 to 1900 merge into 1850 to 1900 with
        // a count of 2, and the earlier row is blanked.
        if (next.empty() || (!first.empty() && Number(first) < Number(next)))
            g.SetCell(2, m + 1, first);
        const std::string last = g.Cells(3, m);
        const std::string nextLast = g.Cells(3, m + 1);
        if (nextLast.empty() || (!last.empty() && Number(last) > Number(nextLast)))
            g.SetCell(3, m + 1, last);
        g.SetCell(4, m + 1, std::to_string(Number(g.Cells(4, m)) + Number(g.Cells(4, m + 1))));
        for (int32_t c = 0; c < 5; ++c)
            g.SetCell(c, m, "");
    }
    // The rows the merge emptied go (their count is empty), and with
    // DropWithoutSurname every row without a surname.
    std::vector<bool> keep;
    int32_t kept = 0;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        // With DropWithoutSurname, the surname column decides; otherwise the count column decides,
        // and only merged rows have an empty count.
        keep.push_back(!g.Cells(rules.DropWithoutSurname ? 0 : 4, r).empty());
        kept += keep.back() ? 1 : 0;
    }
    std::vector<int32_t> order;
    for (int32_t r = 0; r < g.RowCount(); ++r)
        if (keep[static_cast<std::size_t>(r)])
            order.push_back(r);
    for (int32_t r = 0; r < g.RowCount(); ++r)
        if (!keep[static_cast<std::size_t>(r)])
            order.push_back(r);
    g.ReorderRows(0, order);
    // Kept rows come first, the grid is cut one row past them, and that extra row is blanked.
    g.SetRowCount(kept + 1);
    for (int32_t c = 0; c < 5; ++c)
        g.SetCell(c, kept, "");
    // The added empty row sorts first: every cell of it is empty.
    SortGridRows(g, 0, g.RowCount() - 1, {0, 1, 2, 3, 4}, false, false);
    g.EndUpdate();
    return true;
}

bool BuildCompressedSummary(const std::vector<std::string>& ids,
                            const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                            const std::function<bool(int32_t index)>& step, TStringGrid& summary)
{
    // Runs the summary with the default rules.
    return BuildSummaryRows(ids, readPerson, step, summary, TSummaryRules());
}

} // namespace tavlo
