#include "views/lineage/descendant_list_model.h"

#include "core/convert_error.h"
#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "core/grid_sort.h"
#include "core/text_trim.h"
#include "core/tree_nodes.h"
#include "core/utf8.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace tavlo {

int32_t DescendantCellPerson(const TStringGrid& grid, int32_t col, int32_t row)
{
    if (col < 0 || row < 0 || col >= grid.ColCount() || row >= grid.RowCount())
        return 0;
    const TPersIDFamIDRec* rec = grid.Objects(col, row).Rec();
    if (!rec)
        return 0;
    return rec->SecondPartnerID != 0 ? rec->SecondPartnerID : rec->FirstPartnerID;
}

void DescendantListPersons(const TStringGrid& grid, TIntArray& persons)
{
    persons.clear();
    for (int32_t c = 0; c < grid.ColCount(); ++c)
        for (int32_t r = 1; r < grid.RowCount(); ++r) {
            const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec();
            if (!rec)
                continue;
            if (rec->SecondPartnerID != 0)
                persons.push_back(rec->SecondPartnerID);
            if (rec->FirstPartnerID != 0)
                persons.push_back(rec->FirstPartnerID);
        }
}

std::vector<std::string> DescendantSummaryIDs(const TStringGrid& grid)
{
    std::set<std::string> ids;
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            if (grid.Objects(c, r).Rec())
                ids.insert(std::to_string(DescendantCellPerson(grid, c, r)));
    return {ids.begin(), ids.end()};
}

bool FindDescendantCell(const TStringGrid& grid, const std::function<bool(const std::string& cell)>& matches,
                        int32_t& col, int32_t& row)
{
    const int32_t cols = grid.ColCount();
    const int32_t rows = grid.RowCount();
    if (cols <= 0 || rows <= 0)
        return false;
    const int32_t startCol = std::clamp(col, 0, cols - 1);
    const int32_t startRow = std::clamp(row, 0, rows - 1);
    int32_t c = startCol;
    int32_t r = startRow;
    // Every cell once at most, the start cell last.
    const int64_t cells = static_cast<int64_t>(cols) * rows;
    for (int64_t i = 0; i <= cells; ++i) {
        if (++c >= cols) {
            c = 0;
            if (++r >= rows)
                r = rows > 1 ? 1 : 0;
        }
        if (matches(grid.Cells(c, r))) {
            col = c;
            row = r;
            return true;
        }
        if (c == startCol && r == startRow)
            return false;
    }
    return false;
}

bool FirstDescNumberValid(const std::string& firstNumber)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t point = firstNumber.find('.', start);
        const std::string piece =
            firstNumber.substr(start, point == std::string::npos ? std::string::npos : point - start);
        // A point at the very end leaves an empty last piece, which the
        // number form itself adds; anywhere else a piece must be a number.
        const bool last = point == std::string::npos;
        if (!(last && piece.empty() && start > 0)) {
            const std::string_view digits = piece.size() > 1 && (piece[0] == '-' || piece[0] == '+')
                                                ? std::string_view(piece).substr(1)
                                                : std::string_view(piece);
            if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                return false;
        }
        if (last)
            return true;
        start = point + 1;
    }
}

void BuildDescendantSample(TTreeNodes& tree, bool longTexts)
{
    const std::string root = longTexts ? "Stammvater, Sohn von Oberstammvater und Oberstammmutter, oo01.02.1345 "
                                         "Obenbach mit Stammmutter"
                                       : "Stammvater";
    const std::string firstChild = longTexts ? "Kind, Tochter von Stammvater und Stammutter, *02.03.1371 Ulm, "
                                               "~04.03.1371 Ulmer Kapelle, +23.11.1446 Nürnberg"
                                             : "Kind";
    const std::string child = longTexts ? "Kind + Zusatzinformationen" : "Kind";
    const std::string grandchild = longTexts ? "Enkel + Zusatzinformationen" : "Enkel";
    const std::string greatGrandchild = longTexts ? "UrEnkel + Zusatzinformationen" : "UrEnkel";
    tree.BeginUpdate();
    tree.Clear();
    TTreeNode* top = tree.AddChild(nullptr, root);
    TTreeNode* first = tree.AddChild(top, firstChild);
    TTreeNode* second = tree.AddChild(top, child);
    for (int32_t i = 0; i < 5; ++i) {
        TTreeNode* g = tree.AddChild(first, grandchild);
        if (i == 1)
            for (int32_t k = 0; k < 2; ++k)
                tree.AddChild(g, greatGrandchild);
    }
    for (int32_t i = 0; i < 3; ++i) {
        TTreeNode* g = tree.AddChild(second, grandchild);
        if (i == 0)
            for (int32_t k = 0; k < 2; ++k)
                tree.AddChild(g, greatGrandchild);
    }
    tree.EndUpdate();
}

std::string DescendantSummaryYear(const std::string& internalDate)
{
    const std::string display = InternalDateToDisplay(internalDate, true);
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

std::string GroupKey(const TStringGrid& g, int32_t row)
{
    std::string key = Trim(g.Cells(0, row) + g.Cells(1, row));
    key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
    return UpperCase(key);
}

long long Number(const std::string& text)
{
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

bool BuildDescendantSummary(const std::vector<std::string>& ids,
                            const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                            const std::function<bool(int32_t index)>& step, TStringGrid& summary)
{
    TStringGrid& g = summary;
    g.BeginUpdate();
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.SetColCount(5);
    g.SetRowCount(0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i % 8 == 0 && step && !step(static_cast<int32_t>(i))) {
            g.SetRowCount(0);
            g.EndUpdate();
            return false;
        }
        TPersRec rec;
        if (!readPerson(static_cast<int32_t>(Number(ids[i])), rec))
            continue;
        const std::string born = DescendantSummaryYear(rec.BirthDate);
        const std::string died = DescendantSummaryYear(rec.DeathDate);
        const int32_t row = g.RowCount();
        g.SetRowCount(row + 1);
        g.SetCell(0, row, rec.Surname);
        g.SetCell(1, row, rec.BirthPlace);
        g.SetCell(2, row, born.empty() ? died : born);
        g.SetCell(3, row, died.empty() ? born : died);
        g.SetCell(4, row, "1");
    }
    if (g.RowCount() == 0) {
        g.EndUpdate();
        return false;
    }
    SortGridRows(g, 0, g.RowCount() - 1, {0, 1, 2, 3}, false, false);
    // A run of equal keys adds up into its last row.
    for (int32_t m = 0; m + 1 < g.RowCount(); ++m) {
        if (GroupKey(g, m) != GroupKey(g, m + 1))
            continue;
        const std::string first = g.Cells(2, m);
        const std::string next = g.Cells(2, m + 1);
        if (!first.empty() && (next.empty() || Number(first) < Number(next)))
            g.SetCell(2, m + 1, first);
        const std::string last = g.Cells(3, m);
        const std::string nextLast = g.Cells(3, m + 1);
        if (!last.empty() && (nextLast.empty() || Number(last) > Number(nextLast)))
            g.SetCell(3, m + 1, last);
        g.SetCell(4, m + 1, std::to_string(Number(g.Cells(4, m)) + Number(g.Cells(4, m + 1))));
        for (int32_t c = 0; c < 5; ++c)
            g.SetCell(c, m, "");
    }
    // Emptied rows and rows without a surname sort last and go.
    SortGridRows(g, 0, g.RowCount() - 1, {0, 1, 2, 3, 4}, true, false);
    int32_t rows = g.RowCount();
    while (rows > 0 && g.Cells(0, rows - 1).empty())
        --rows;
    g.SetRowCount(rows + 1);
    for (int32_t c = 0; c < 5; ++c)
        g.SetCell(c, rows, "");
    SortGridRows(g, 0, g.RowCount() - 1, {0, 1, 2, 3, 4}, false, false);
    g.EndUpdate();
    return true;
}

} // namespace tavlo
