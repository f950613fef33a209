/*
 * Turns a pivot table into the smaller table the chart takes, working in place on one TStringGrid
 * between BeginUpdate and EndUpdate. KeepPivotChartColumns joins several row-header columns into
 * one label in column 0 and drops the group totals. ReducePivotChartTable removes the total column
 * and row. It then halves columns and rows with the pair merges until they fit the limits, adds an
 * empty closing column and row, and shortens long labels with ShortenPivotLabel.
 */
#include "reports/pivot/pivot_chart_table.h"

#include <QString>
#include <QStringList>

#include <charconv>
#include <optional>
#include <vector>

namespace tavlo {

namespace {

// The label limit counts QString units, not UTF-8 bytes, so umlauts count once.
constexpr int kLabelLength = 32;
constexpr int32_t kMaxColumns = 64;
constexpr int32_t kMaxRows = 32;

// An empty cell counts 0; a text that is no whole number counts as nothing.
std::optional<long long> CellNumber(const std::string& text)
{
    if (text.empty())
        return 0;
    long long value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
    if (res.ec != std::errc{} || res.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string JoinedLabel(const std::string& first, const std::string& second)
{
    return second.empty() ? first : first + "/" + second;
}

// Merges the data columns 1, 2, ... in pairs into columns 1, 2, ...; rows
// 2 to the last but one are summed, row 1 holds the joined labels.
void MergeColumnPairs(TStringGrid& t)
{
    // Data columns 1 to ColCount-1 must pair up. For example, 4 columns (3 data) grow to 5, then
    // (1,2) becomes 1 and (3,4) becomes 2, leaving ColCount 3.
    if (t.ColCount() % 2 == 0)
        t.SetColCount(t.ColCount() + 1);
    int32_t w = 0;
    for (int32_t a = 1; a + 1 < t.ColCount(); a += 2) {
        const int32_t b = a + 1;
        w = (a + 1) / 2;
        const std::string label = JoinedLabel(t.Cells(a, 1), t.Cells(b, 1));
        t.SetCell(a, 1, "");
        t.SetCell(b, 1, "");
        t.SetCell(w, 1, label);
        // The last row is left out of the sums. A pair with a cell that is not a whole number
        // leaves cell w unwritten.
        for (int32_t r = 2; r < t.RowCount() - 1; ++r) {
            const auto x = CellNumber(t.Cells(a, r));
            const auto y = CellNumber(t.Cells(b, r));
            if (x && y)
                t.SetCell(w, r, std::to_string(*x + *y));
        }
    }
    t.SetColCount(w + 1);
}

// The mirror of MergeColumnPairs on the data rows 2, 3, ...
void MergeRowPairs(TStringGrid& t)
{
    // Data rows start at 2, so the count RowCount-2 is made even. Then (2,3) becomes 2 and (4,5)
    // becomes 3.
    if ((t.RowCount() - 2) % 2 != 0)
        t.SetRowCount(t.RowCount() + 1);
    int32_t w = 1;
    for (int32_t a = 2; a + 1 < t.RowCount(); a += 2) {
        const int32_t b = a + 1;
        w = a / 2 + 1;
        const std::string label = JoinedLabel(t.Cells(0, a), t.Cells(0, b));
        t.SetCell(0, a, "");
        t.SetCell(0, b, "");
        t.SetCell(0, w, label);
        // The last column is left out of the sums.
        for (int32_t c = 1; c < t.ColCount() - 1; ++c) {
            const auto x = CellNumber(t.Cells(c, a));
            const auto y = CellNumber(t.Cells(c, b));
            if (x && y)
                t.SetCell(c, w, std::to_string(*x + *y));
        }
    }
    t.SetRowCount(w + 1);
}

} // namespace

std::string ShortenPivotLabel(const std::string& text)
{
    const QString whole = QString::fromStdString(text);
    QStringList parts = whole.split(QLatin1Char('/'));
    QString first = parts.takeFirst();
    // A final "/" adds no empty part.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QString last = parts.isEmpty() ? QString() : parts.last();
    const int dots = 5; // " ... "
    // Each turn trims the longer part: first loses its last character, and on a tie last loses its
    // first. For example, parts of 20 and 20 end as 14 and 13, which with " ... " gives 32.
    while (first.size() + dots + last.size() > kLabelLength) {
        if (first.size() > last.size())
            first.chop(1);
        else
            last = last.mid(1, 255);
    }
    return (first + QStringLiteral(" ... ") + last).toStdString();
}

void KeepPivotChartColumns(TStringGrid& t, int32_t n)
{
    // Row headers, the data, the group totals (n - 1) and the row totals.
    if (n < 2 || t.ColCount() < 2 * n + 1)
        return;
    t.BeginUpdate();
    std::vector<std::string> carried(static_cast<std::size_t>(n));
    for (int32_t r = 0; r < t.RowCount(); ++r) {
        // A row that names its first criterion starts a group (or is a
        // group's sum): nothing is carried into it.
        const bool starts = !t.Cells(0, r).empty();
        std::string label;
        // Example with n = 2: a group row naming "Meier" in column 0 followed by a row with only
        // "Anna" in column 1 gives that row "Meier/Anna".
        for (int32_t k = 0; k < n; ++k) {
            std::string value = t.Cells(k, r);
            if (!value.empty() || starts)
                carried[static_cast<std::size_t>(k)] = value;
            else
                value = carried[static_cast<std::size_t>(k)];
            if (!value.empty())
                label = label.empty() ? value : label + "/" + value;
        }
        t.SetCell(0, r, label);
    }
    // Keeps column 0, the data columns and the last column.
    const int32_t firstGroupTotal = t.ColCount() - n;
    int32_t to = 1;
    for (int32_t c = n; c < t.ColCount(); ++c) {
        if (c >= firstGroupTotal && c < t.ColCount() - 1)
            continue;
        for (int32_t r = 0; r < t.RowCount(); ++r)
            t.SetCell(to, r, t.Cells(c, r));
        ++to;
    }
    t.SetColCount(to);
    t.EndUpdate();
}

void ReducePivotChartTable(TStringGrid& t)
{
    t.BeginUpdate();
    // The total column goes before merging so it is not summed into data; an empty column is added
    // back afterwards.
    t.SetColCount(std::max(0, t.ColCount() - 1));
    while (t.ColCount() > kMaxColumns)
        MergeColumnPairs(t);
    t.SetColCount(t.ColCount() + 1);
    for (int32_t c = 0; c < t.ColCount(); ++c)
        if (QString::fromStdString(t.Cells(c, 1)).size() > kLabelLength)
            t.SetCell(c, 1, ShortenPivotLabel(t.Cells(c, 1)));
    t.SetRowCount(std::max(0, t.RowCount() - 1));
    while (t.RowCount() > kMaxRows)
        MergeRowPairs(t);
    t.SetRowCount(t.RowCount() + 1);
    // If the last row still names something in column 0, one more row follows so the table ends
    // unnamed.
    if (!t.Cells(0, t.RowCount() - 1).empty())
        t.SetRowCount(t.RowCount() + 1);
    for (int32_t r = 0; r < t.RowCount(); ++r)
        if (QString::fromStdString(t.Cells(0, r)).size() > kLabelLength)
            t.SetCell(0, r, ShortenPivotLabel(t.Cells(0, r)));
    t.EndUpdate();
}

} // namespace tavlo
