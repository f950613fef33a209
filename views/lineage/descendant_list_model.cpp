/*
 * Reads and searches the descendant list grid, whose cell objects carry a family ID and up to two
 * partner IDs, and prepares what the window's commands need. Person lookups take the second
 * partner before the first. The summary collects every partner who is a child of some family in
 * the grid and hands them, with a year rule, to the shared summary builder. A cyclic cell search,
 * a check of the typed first descendant number and a fixed preview tree complete it.
 */
#include "views/lineage/descendant_list_model.h"

#include "core/convert_error.h"
#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "core/tree_nodes.h"
#include "core/utf8.h"
#include "kernel/descendant_grid.h"
#include "views/lists/person_list_commands.h"

#include <algorithm>
#include <set>

namespace tavlo {

int32_t DescendantCellPerson(const TStringGrid& grid, int32_t col, int32_t row)
{
    // A position outside the grid gives 0, the same as a cell without a record.
    if (col < 0 || row < 0 || col >= grid.ColCount() || row >= grid.RowCount())
        return 0;
    const TPersIDFamIDRec* rec = grid.Objects(col, row).Rec();
    if (!rec)
        return 0;
    // The second partner wins when set: FirstPartnerID 12 and SecondPartnerID 40 give 40; both 0
    // give 0.
    return rec->SecondPartnerID != 0 ? rec->SecondPartnerID : rec->FirstPartnerID;
}

void DescendantListPersons(const TStringGrid& grid, TIntArray& persons)
{
    persons.clear();
    // Goes column by column from row 1, so row 0 is never read. Zero IDs are skipped, but
    // duplicates are kept: a person in two cells is listed twice.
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

std::vector<std::string> DescendantSummaryIDs(const TStringGrid& grid,
                                              const std::function<std::vector<int32_t>(int32_t famId)>& childrenOf)
{
    // The vertical layouts keep no line from an entry to the family above
    // it, so a partner descends when any family of the list has them as a
    // child.
    std::set<int32_t> families;
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            if (const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec(); rec && rec->FamID != 0)
                families.insert(rec->FamID);
    // The set asks the callback once per family, however many cells show that family.
    std::set<int32_t> children;
    for (const int32_t fam : families)
        for (const int32_t child : childrenOf(fam))
            children.insert(child);
    // As a set of texts the IDs come back in text order, without repeats: "12" sorts before "9".
    std::set<std::string> ids;
    for (int32_t r = 1; r < grid.RowCount(); ++r)
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            if (const TPersIDFamIDRec* rec = grid.Objects(c, r).Rec())
                for (const int32_t id :
                     DescendingPartners(*rec, [&children](int32_t person) { return children.count(person) > 0; }))
                    ids.insert(std::to_string(id));
    return {ids.begin(), ids.end()};
}

bool FindDescendantCell(const TStringGrid& grid, const std::function<bool(const std::string& cell)>& matches,
                        int32_t& col, int32_t& row)
{
    const int32_t cols = grid.ColCount();
    const int32_t rows = grid.RowCount();
    if (cols <= 0 || rows <= 0)
        return false;
    // A start outside the grid is pulled to its edge, e.g. col -3 becomes 0.
    const int32_t startCol = std::clamp(col, 0, cols - 1);
    const int32_t startRow = std::clamp(row, 0, rows - 1);
    int32_t c = startCol;
    int32_t r = startRow;
    // Every cell once at most, the start cell last.
    const int64_t cells = static_cast<int64_t>(cols) * rows;
    // There are cells + 1 steps so that the start cell itself is tested last.
    for (int64_t i = 0; i <= cells; ++i) {
        // Steps right and wraps to the next row. After the last row it goes back to row 1, or row
        // 0 in a one-row grid, so row 0 is skipped. In a 3×4 grid, start (2,3) is followed by
        // (0,1).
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
        // Back at the start after testing it: no match anywhere.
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
        // "1.2." passes, while "1..2", "." and "" fail, because an empty piece is allowed only
        // last and after a point.
        if (!(last && piece.empty() && start > 0)) {
            // One leading sign is dropped only when more follows: "+3" counts as 3, but a lone "-"
            // fails.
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
    // Inside the update bracket the old nodes are cleared. The fixed shape is a root with two
    // children: the first has five grandchildren, the second of which has two great-grandchildren;
    // the second has three, the first of which has two.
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
    // An empty display date, or one that fails as a partial date (EConvertError), gives an empty
    // year.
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

bool BuildDescendantSummary(const std::vector<std::string>& ids,
                            const std::function<bool(int32_t id, TPersRec& rec)>& readPerson,
                            const std::function<bool(int32_t index)>& step, TStringGrid& summary)
{
    // Keys are trimmed and persons without a surname are dropped before the shared builder fills
    // the grid.
    TSummaryRules rules;
    rules.Year = DescendantSummaryYear;
    rules.TrimKey = true;
    rules.DropWithoutSurname = true;
    return BuildSummaryRows(ids, readPerson, step, summary, rules);
}

} // namespace tavlo
