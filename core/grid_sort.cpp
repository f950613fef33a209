/*
 * Sorts a range of grid rows by one or more key columns, each read as number, date or text.
 * SortGridRows first detects each key column's kind over the data rows, then builds one
 * TGridSortKey per cell of the range with MakeGridSortKey. It sorts a permutation of the range
 * with a quicksort that compares keys through CompareGridSortKeys, and reorders the grid once at
 * the end through ReorderRows. Numbers accept a comma as the decimal point, texts compare after
 * umlaut folding and upper-casing, and exactTies breaks ties by the raw text.
 */
#include "core/grid_sort.h"

#include "core/core_settings.h"
#include "core/gedcom_dates.h"
#include "core/sort_keys.h"
#include "core/utf8.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tavlo {

namespace {

std::string ReplaceChar(std::string_view text, char from, char to)
{
    std::string s(text);
    std::replace(s.begin(), s.end(), from, to);
    return s;
}

bool TryLooseDate(std::string_view text, double& value)
{
    try {
        // Any exception from the date parser means the text is not a date; value is written only
        // on success.
        value = LooseDateToDateTime(text);
        return true;
    } catch (...) {
        return false;
    }
}

TGridKeyKind DetectKeyKind(const TStringGrid& grid, int32_t col, int32_t firstRow, int32_t lastRow)
{
    // A column counts as numbers when every non-empty cell reads as one, else as dates when every
    // non-empty cell reads as a date, else as text; a column with only empty cells counts as
    // numbers.
    bool number = true;
    for (int32_t r = firstRow; r <= lastRow && number; ++r) {
        const std::string& t = grid.Cells(col, r);
        if (!t.empty() && !ReadsAsGridNumber(t))
            number = false;
    }
    if (number)
        return TGridKeyKind::Number;
    for (int32_t r = firstRow; r <= lastRow; ++r) {
        const std::string& t = grid.Cells(col, r);
        if (!t.empty() && !ReadsAsGridDate(t))
            return TGridKeyKind::Text;
    }
    return TGridKeyKind::Date;
}

} // namespace

bool ReadsAsGridNumber(std::string_view cell)
{
    double v = 0;
    // "3,5" is read as 3.5.
    return TryGridTextToNumber(ReplaceChar(cell, ',', '.'), v);
}

bool ReadsAsGridDate(std::string_view cell)
{
    double v = 0;
    return TryLooseDate(ReplaceChar(cell, ',', ' '), v);
}

TGridSortKey MakeGridSortKey(std::string_view cell, TGridKeyKind kind, bool exactTies)
{
    TGridSortKey key;
    // An empty cell gets no Value here and compares by its folded text, which is empty.
    key.Empty = cell.empty();
    if (!key.Empty && kind != TGridKeyKind::Text) {
        // A text the detection did not see (a fixed row in the range)
        // counts as 0.
        const std::string dotted = ReplaceChar(cell, ',', '.');
        if (kind == TGridKeyKind::Number ? !TryGridTextToNumber(dotted, key.Value) : !TryLooseDate(dotted, key.Value))
            key.Value = 0;
    }
    std::string folded(cell);
    // Folded is built for every kind, since a comparison involving an empty key falls back to it.
    FoldUmlauts(folded, CoreSettings().SortSchema);
    key.Folded = UpperCase(folded);
    if (exactTies)
        key.Exact = cell;
    return key;
}

int CompareGridSortKeys(const TGridSortKey& a, const TGridSortKey& b, TGridKeyKind kind, bool exactTies)
{
    int c = 0;
    if (!a.Empty && !b.Empty && kind != TGridKeyKind::Text) {
        // Value is compared only when both keys are filled; an empty cell against a filled one
        // compares folded texts, where the empty one comes first.
        c = a.Value < b.Value ? -1 : (b.Value < a.Value ? 1 : 0);
    } else {
        const int f = a.Folded.compare(b.Folded);
        c = f < 0 ? -1 : (f > 0 ? 1 : 0);
    }
    if (c == 0 && exactTies)
        c = a.Exact.compare(b.Exact) < 0 ? -1 : (a.Exact == b.Exact ? 0 : 1);
    return c;
}

bool TryGridTextToNumber(std::string_view text, double& value)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    // Only spaces are trimmed here, not tabs.
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    std::string_view s = text.substr(b, e - b);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // Check the form ourselves: from_chars would take "inf", "nan" and more.
    std::size_t i = 0;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    // Digits before and after the point are counted together, so "5", "5." and ".5" pass but "."
    // does not.
    if (digits == 0)
        return false;
    // An exponent needs at least one digit: "1e5" and "1E-3" pass, "1e" fails.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Any other trailing character, as in "inf" or "5kg", rejects the text.
    if (i != s.size())
        return false;
    std::string plain;
    plain.reserve(s.size() + 1);
    // The sign was removed above and at least one digit was seen, so s starts with a digit or the
    // point, and ".5" is parsed as "0.5".
    if (s[0] == '.')
        plain.push_back('0');
    plain.append(s);
    double v = 0;
    const auto res = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // A value outside the range of double still counts as a number.
    if (res.ec != std::errc{} && res.ec != std::errc::result_out_of_range)
        return false;
    value = negative ? -v : v;
    return true;
}

void SortGridRows(TStringGrid& grid, int32_t fromRow, int32_t toRow,
                  const std::vector<int32_t>& keyColumns, bool descending, bool textOnly, bool exactTies)
{
    // The range is clamped to the grid; fewer than two rows leave the grid untouched.
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, grid.RowCount() - 1);
    if (fromRow >= toRow)
        return;
    const std::size_t keyCount = keyColumns.size();

    std::vector<TGridKeyKind> kinds(keyCount, TGridKeyKind::Text);
    if (!textOnly) {
        // Kinds are detected over all rows below the fixed ones, not only over the sorted range,
        // and a last row that is empty in every column is skipped, so a column gets the same kind
        // whichever range is sorted.
        const int32_t first = grid.FixedRows();
        int32_t last = grid.RowCount() - 1;
        bool lastRowEmpty = true;
        for (int32_t c = 0; c < grid.ColCount() && lastRowEmpty; ++c)
            lastRowEmpty = grid.Cells(c, last).empty();
        if (lastRowEmpty)
            --last;
        for (std::size_t k = 0; k < keyCount; ++k)
            kinds[k] = DetectKeyKind(grid, keyColumns[k], first, last);
    }

    // Keys of every row of the range, row-major: keys[(row - fromRow) * keyCount + k].
    const int32_t n = toRow - fromRow + 1;
    // Keys are built once per cell, so folding and parsing are not repeated in each comparison.
    std::vector<TGridSortKey> keys(static_cast<std::size_t>(n) * keyCount);
    for (int32_t r = 0; r < n; ++r)
        for (std::size_t k = 0; k < keyCount; ++k)
            keys[static_cast<std::size_t>(r) * keyCount + k] =
                MakeGridSortKey(grid.Cells(keyColumns[k], fromRow + r), kinds[k], exactTies);

    // Returns the first non-zero key comparison, taking the key columns in the order given.
    auto compare = [&](int32_t a, int32_t b) {
        const TGridSortKey* ka = &keys[static_cast<std::size_t>(a) * keyCount];
        const TGridSortKey* kb = &keys[static_cast<std::size_t>(b) * keyCount];
        for (std::size_t k = 0; k < keyCount; ++k)
            if (const int c = CompareGridSortKeys(ka[k], kb[k], kinds[k], exactTies); c != 0)
                return c;
        return 0;
    };
    // Multiplying each comparison by -1 reverses the order.
    const int dir = descending ? -1 : 1;

    // order[i]: the range-relative index of the row that now stands at fromRow + i.
    std::vector<int32_t> order(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;

    // Quicksort with the middle row as pivot; it recurses into the smaller
    // part and loops on the larger, so the stack stays shallow on any input.
    auto sortRange = [&](auto&& self, int32_t lo, int32_t hi) -> void {
        while (lo < hi) {
            int32_t i = lo;
            int32_t j = hi;
            // The pivot is a row index, not a position, so it names the same row while swaps move
            // entries of order; rows with equal keys may change their relative order unless
            // exactTies separates them.
            const int32_t pivot = order[static_cast<std::size_t>((lo + hi) / 2)];
            while (i <= j) {
                while (compare(order[static_cast<std::size_t>(i)], pivot) * dir < 0)
                    ++i;
                while (compare(pivot, order[static_cast<std::size_t>(j)]) * dir < 0)
                    --j;
                if (i <= j) {
                    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
                    ++i;
                    --j;
                }
            }
            // (lo, j) and (i, hi) do not overlap, so their order of work does
            // not change the result.
            if (j - lo < hi - i) {
                if (lo < j)
                    self(self, lo, j);
                lo = i;
            } else {
                if (i < hi)
                    self(self, i, hi);
                hi = j;
            }
        }
    };
    sortRange(sortRange, 0, n - 1);

    // ReorderRows receives absolute row numbers: order[i] is the old row that goes to fromRow + i.
    for (auto& o : order)
        o += fromRow;
    grid.ReorderRows(fromRow, order);
}

} // namespace tavlo
