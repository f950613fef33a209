#include "core/ui/string_grid_view.h"

#include "core/grid_cell_colors.h"
#include "core/grid_sort.h"
#include "core/parallel_slices.h"
#include "core/ui/canvas.h"
#include "core/ui/grid_column_widths.h"
#include "core/ui/tests/qt_test_app.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <tuple>

using namespace tavlo;

namespace {

void Fill(TStringGrid& g, const std::vector<std::vector<std::string>>& rows, int32_t fixedRows, int32_t fixedCols)
{
    g.BeginUpdate();
    g.SetRowCount(static_cast<int32_t>(rows.size()));
    g.SetColCount(static_cast<int32_t>(rows.front().size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
    g.SetFixedRows(fixedRows);
    g.SetFixedCols(fixedCols);
    g.EndUpdate();
}

void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

TEST(TStringGridView, FixedRowsAndColumnsBecomeHeadersAndTheRestCells)
{
    EnsureQtApp();
    TStringGrid g;
    g.Name = "stgClient";
    Fill(g, {{"Nr", "Name", "Geburt"}, {"1", "Zott", "1950"}, {"2", "Adler", "03.1950"}}, 1, 1);
    TStringGridView view(nullptr, &g);
    EXPECT_EQ(view.objectName(), "stgClient");
    QAbstractItemModel* m = view.model();
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->index(1, 0).data().toString(), "Adler");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Geburt");
    EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), "1");

    // A grid that grows is shown with its new shape after the event.
    g.SetRowCount(4);
    g.SetCell(1, 3, "Meier");
    Settle();
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(2, 0).data().toString(), "Meier");
}

TEST(TStringGridView, ManyCellChangesRepaintOnce)
{
    EnsureQtApp();
    TStringGrid g;
    Fill(g, {{"a", "b"}, {"c", "d"}}, 0, 0);
    TStringGridView view(nullptr, &g);
    const int32_t before = view.SyncCount();
    for (int i = 0; i < 500; ++i)
        g.SetCell(i % 2, 1, std::to_string(i));
    EXPECT_EQ(view.SyncCount(), before); // nothing yet
    Settle();
    EXPECT_EQ(view.SyncCount(), before + 1);
    EXPECT_EQ(view.model()->index(1, 1).data().toString(), "499");
}

TEST(TStringGridView, CallsTheGridsHandlersAndLetsGoOfAFreedGrid)
{
    EnsureQtApp();
    auto g = std::make_unique<TStringGrid>();
    Fill(*g, {{"h", "h"}, {"a", "b"}, {"c", "d"}}, 1, 0);
    int dbl = 0, keys = 0, drawn = 0, selects = 0;
    bool canvasWhileDrawing = false;
    g->OnDblClick = [&](TStringGrid&) { ++dbl; };
    g->OnKeyDown = [&](TStringGrid&, uint16_t& key, TShiftState) {
        if (key == 46) { // Delete: handled here
            ++keys;
            key = 0;
        }
    };
    g->OnDrawCell = [&](TStringGrid& grid, int32_t, int32_t, const TRect&, TGridDrawState) {
        ++drawn;
        canvasWhileDrawing = grid.Canvas != nullptr;
    };
    g->OnSelectCell = [&](TStringGrid&, int32_t col, int32_t, bool& can) {
        ++selects;
        can = col != 1; // column 1 cannot be chosen
    };
    TStringGridView view(nullptr, g.get());
    view.resize(300, 200);
    view.show();
    Settle();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(keys, 1);
    const QRect cell = view.visualRect(view.model()->index(0, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(g->Row, 1);
    EXPECT_EQ(g->Col, 0);
    view.setCurrentIndex(view.model()->index(1, 1));
    EXPECT_GE(selects, 1);
    EXPECT_EQ(g->Col, 0); // refused
    EXPECT_FALSE(view.grab().isNull());
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(canvasWhileDrawing);
    EXPECT_EQ(g->Canvas, nullptr);

    g.reset();
    EXPECT_EQ(view.Grid(), nullptr);
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_FALSE(view.grab().isNull()); // paints no cell, never the freed grid
}

TEST(TStringGridView, MouseToCellCountsFixedAndScrolledParts)
{
    EnsureQtApp();
    TStringGrid g;
    Fill(g, {{"", "A", "B"}, {"1", "a", "b"}, {"2", "c", "d"}}, 1, 1);
    g.SetDefaultColWidth(50);
    g.SetDefaultRowHeight(20);
    TStringGridView view(nullptr, &g);
    view.resize(300, 200);
    view.show();
    Settle();
    int32_t col = -1, row = -1;
    EXPECT_TRUE(view.MouseToCell(10, 10, col, row));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(view.MouseToCell(60, 45, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 2);
}

TEST(TStringGridView, HeaderDragMovesTheColumnInTheGridAndHeaderClicksReachTheHandlers)
{
    EnsureQtApp();
    TStringGrid g;
    Fill(g, {{"A", "B", "C"}, {"a", "b", "c"}}, 1, 0);
    g.SetDefaultColWidth(60);
    g.SetColWidth(2, 90);
    std::vector<std::string> calls;
    g.OnColumnMoved = [&](TStringGrid&, int32_t from, int32_t to) {
        calls.push_back("moved " + std::to_string(from) + " " + std::to_string(to));
    };
    g.OnMouseDown = [&](TStringGrid&, TMouseButton, TShiftState s, int32_t x, int32_t y) {
        calls.push_back("down " + std::to_string(x) + " " + std::to_string(y) + ((s & ssShift) ? " shift" : ""));
    };
    g.OnMouseUp = [&](TStringGrid&, TMouseButton, TShiftState, int32_t x, int32_t y) {
        calls.push_back("up " + std::to_string(x) + " " + std::to_string(y));
    };
    TStringGridView view(nullptr, &g);
    view.resize(300, 200);
    view.show();
    Settle();
    // Without goColMoving the header stays put.
    EXPECT_FALSE(view.horizontalHeader()->sectionsMovable());
    g.Options |= goColMoving;
    g.Changed();
    Settle();
    ASSERT_TRUE(view.horizontalHeader()->sectionsMovable());
    view.horizontalHeader()->moveSection(2, 0);
    EXPECT_EQ(g.Cells(0, 0), "C");
    EXPECT_EQ(g.Cells(0, 1), "c");
    EXPECT_EQ(g.Cells(2, 0), "B");
    EXPECT_EQ(g.ColWidths(0), 90);
    // The header's order stays the grid's order.
    EXPECT_EQ(view.horizontalHeader()->logicalIndex(0), 0);
    ASSERT_EQ(calls, std::vector<std::string>{"moved 2 0"});
    calls.clear();
    // A header click reaches the grid's handlers in grid coordinates.
    QTest::mousePress(view.horizontalHeader()->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 5));
    QTest::mouseRelease(view.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 5));
    EXPECT_EQ(calls, (std::vector<std::string>{"down 100 5 shift", "up 100 5"}));
    int32_t col = -1, row = -1;
    ASSERT_TRUE(view.MouseToCell(100, 5, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 0);
    const TRect r = view.CellRect(1, 0);
    EXPECT_EQ(r.Left, 90);
    EXPECT_EQ(r.Right, 150);
    EXPECT_EQ(r.Top, 0);
}

TEST(TStringGridView, CellsDrawnOverLinesJoinWhenTheHandlerWidensThem)
{
    EnsureQtApp();
    TStringGrid g;
    Fill(g, {{"A"}, {"a"}, {"b"}, {"c"}}, 1, 0);
    g.SetDefaultColWidth(60);
    g.SetDefaultRowHeight(20);
    g.DefaultDrawing = false;
    // Rows 1 and 2 form a block: row 1 paints 3 pixels down over its line.
    g.OnDrawCell = [](TStringGrid& grid, int32_t, int32_t row, const TRect& rect, TGridDrawState) {
        TRect back = rect;
        if (row == 1)
            back.Bottom += 3;
        grid.Canvas->BrushColor = 0x00FFFF;
        grid.Canvas->FillRect(back);
    };
    for (bool over : {false, true}) {
        g.DrawCellOverLines = over;
        TStringGridView view(nullptr, &g);
        view.resize(200, 200);
        view.show();
        Settle();
        const QImage image = view.viewport()->grab().toImage();
        const QColor yellow(0xFF, 0xFF, 0);
        // The line below row 1 is the last pixel row of its cell.
        EXPECT_EQ(image.pixelColor(10, 19) == yellow, over);
        EXPECT_NE(image.pixelColor(10, 39), yellow);
        EXPECT_EQ(image.pixelColor(10, 10), yellow);
    }
}

TEST(FitGridColumnWidths, WidensToTheTextNeverBeyondTheLimitPlusEight)
{
    EnsureQtApp();
    TCanvas canvas;
    canvas.SetFontHeight(-13);
    TStringGrid g;
    const std::string longText(200, 'W');
    Fill(g, {{"x", "Kurz", longText}, {"", "", ""}}, 0, 0);
    g.SetDefaultColWidth(20);
    g.SetDefaultRowHeight(5);
    g.SetColWidth(0, 100); // already wide enough: stays
    FitGridColumnWidths(canvas, g, false, false, false, 300, 1.0);
    EXPECT_EQ(g.ColWidths(0), 100);
    EXPECT_EQ(g.ColWidths(1), canvas.TextWidth("Kurz") + 8);
    EXPECT_EQ(g.ColWidths(2), 308);
    EXPECT_EQ(g.DefaultRowHeight(), canvas.TextHeight("Kurz") + 8);

    // Zoom scales the measures; only columns at the default width when asked.
    TStringGrid h;
    Fill(h, {{"Kurz", "Kurz"}}, 0, 0);
    h.SetDefaultColWidth(10);
    h.SetColWidth(1, 11);
    FitGridColumnWidths(canvas, h, true, false, true, 300, 2.0);
    EXPECT_EQ(h.ColWidths(0), static_cast<int32_t>(std::nearbyint(canvas.TextWidth("Kurz") * 2.0)) + 8);
    EXPECT_EQ(h.ColWidths(1), 11);
}

// The fit as it was first written: every filled cell column by column, each
// column top to bottom, the widths and the default row height widened cell
// by cell.
void FitColumnByColumn(TCanvas& canvas, TStringGrid& grid, bool firstRowOnly, bool onlyDefaultWidths,
                       int32_t limit, double zoom)
{
    const int32_t lastRow = firstRowOnly ? std::min(0, grid.RowCount() - 1) : grid.RowCount() - 1;
    for (int32_t c = 0; c < grid.ColCount(); ++c) {
        const bool keep = onlyDefaultWidths && grid.ColWidths(c) != grid.DefaultColWidth();
        for (int32_t r = 0; r <= lastRow && !keep; ++r) {
            const std::string& t = grid.Cells(c, r);
            if (t.empty())
                continue;
            auto w = static_cast<int32_t>(std::nearbyint(canvas.TextWidth(t) * zoom));
            auto h = static_cast<int32_t>(std::nearbyint(canvas.TextHeight(t) * zoom));
            if (grid.ColWidths(c) < w) {
                w = std::min(w, limit);
                if (grid.ColWidths(c) < w)
                    grid.SetColWidth(c, w + 8);
            }
            if (grid.DefaultRowHeight() < h) {
                h = std::min(h, limit);
                if (grid.DefaultRowHeight() < h)
                    grid.SetDefaultRowHeight(h + 8);
            }
        }
    }
}

TEST(FitGridColumnWidths, GivesTheWidthsAndRowHeightOfTheColumnByColumnFit)
{
    EnsureQtApp();
    TCanvas canvas;
    canvas.SetFontHeight(-13);
    // A sparse table of counts and names, as a cross table holds them; with
    // line breaks in some texts the order in which the heights are met
    // matters.
    const auto table = [](unsigned seed, bool lineBreaks) {
        std::vector<std::vector<std::string>> rows(60, std::vector<std::string>(9));
        const char* const words[] = {"Meier", "Müller-Lüdenscheidt", "1", "17", "Gesamt Vorname", "WWWWWWWWWWWW",
                                     "i", "1.234", "Summe Nachname"};
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                seed = seed * 1103515245u + 12345u;
                const unsigned pick = (seed >> 16) % 13;
                if (pick < 9)
                    rows[r][c] = words[pick];
                if (lineBreaks && pick == 4 && r % 3 == 0)
                    rows[r][c] += "\nzweite Zeile";
                if (lineBreaks && pick == 8 && r % 5 == 1)
                    rows[r][c] += "\nzwei\ndrei";
            }
        return rows;
    };
    struct TCase {
        unsigned seed;
        bool lineBreaks, firstRowOnly, onlyDefaultWidths;
        int32_t limit;
        double zoom;
        int32_t rowHeight = 12;
    };
    const TCase cases[] = {
        {1, false, false, false, 300, 1.0}, {2, false, false, true, 300, 1.0}, {3, false, false, false, 40, 1.5},
        {4, false, true, false, 300, 2.0},  {5, true, false, false, 300, 1.0}, {6, true, false, true, 50, 1.25},
        {7, true, true, false, 300, 1.0},   {8, true, false, false, 20, 0.75},
        // A low row height widened by a one-line text before a taller text
        // meets the limit.
        {9, true, false, false, 20, 1.0, 5},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE("seed " + std::to_string(k.seed));
        TStringGrid now, before;
        for (TStringGrid* g : {&now, &before}) {
            Fill(*g, table(k.seed, k.lineBreaks), 1, 1);
            g->SetDefaultColWidth(30);
            g->SetDefaultRowHeight(k.rowHeight);
            g->SetColWidth(2, 90);
            g->SetColWidth(5, 31);
        }
        FitGridColumnWidths(canvas, now, k.firstRowOnly, false, k.onlyDefaultWidths, k.limit, k.zoom);
        FitColumnByColumn(canvas, before, k.firstRowOnly, k.onlyDefaultWidths, k.limit, k.zoom);
        for (int32_t c = 0; c < now.ColCount(); ++c)
            EXPECT_EQ(now.ColWidths(c), before.ColWidths(c)) << "column " << c;
        EXPECT_EQ(now.DefaultRowHeight(), before.DefaultRowHeight());
    }
}

// A long list's texts are measured on several threads: the widths and the
// row height are those of the fit that measures each text on the caller's
// canvas, whatever order the texts come in (names, dates, places with
// umlauts, tabs, line breaks, scripts the font lacks, texts past the limit),
// in a list of one-line texts as in one with a few of two lines, and in a
// wide table of few rows.
TEST(FitGridColumnWidths, ManyTextsMeasuredOnThreadsGiveTheSameWidths)
{
    EnsureQtApp();
    const std::vector<std::string> words = {"Müller", "Ölberg", "Weiß", "i", "W", "Groß\tSärchen", "李",
                                            "Ἀθῆναι", "ﬁ", "AV", "Tagelöhner", "Zürich, Schweiz", "…", " "};
    const auto grid = [&](unsigned seed, bool lineBreaks, std::pair<int32_t, int32_t> shape) {
        std::mt19937 random(seed);
        auto g = std::make_unique<TStringGrid>();
        g->SetColCount(shape.second);
        g->SetRowCount(shape.first);
        g->SetDefaultColWidth(64);
        g->SetDefaultRowHeight(10);
        g->SetColWidth(4, 90);
        for (int32_t r = 0; r < g->RowCount(); ++r)
            for (int32_t c = 0; c < g->ColCount(); ++c) {
                if (random() % 7 == 0)
                    continue;
                std::string t;
                for (unsigned k = 0, n = 1 + random() % (c == 3 ? 40 : 5); k < n; ++k)
                    t += words[random() % words.size()] + (k % 2 ? " " : "");
                if (c == 1)
                    t = "* " + std::to_string(1 + random() % 28) + "." + std::to_string(1 + random() % 12) + "." +
                        std::to_string(1700 + random() % 300);
                if (random() % 500 == 0 && lineBreaks)
                    t += "\nzweite Zeile";
                g->SetCell(c, r, t + std::to_string(r % (c + 2)));
            }
        return g;
    };
    for (const bool forced : {false, true})
        for (const auto& [lineBreaks, shape] : std::vector<std::pair<bool, std::pair<int32_t, int32_t>>>{
                 {true, {7000, 6}}, {false, {7000, 6}}, {false, {300, 14}}})
            for (const auto& [onlyDefault, limit, zoom] :
                 std::vector<std::tuple<bool, int32_t, double>>{{false, 400, 1.0}, {true, 400, 1.3}, {false, 2000, 1.05}}) {
                SCOPED_TRACE(std::to_string(limit) + (forced ? " forced" : "") + (onlyDefault ? " default only" : "") +
                             (lineBreaks ? " line breaks" : "") + " " + std::to_string(shape.second) + " columns");
                SetSlicesForced(forced);
                TCanvas canvas;
                canvas.SetFontSize(9);
                const auto expected = grid(5, lineBreaks, shape);
                const auto found = grid(5, lineBreaks, shape);
                FitColumnByColumn(canvas, *expected, false, onlyDefault, limit, zoom);
                FitGridColumnWidths(canvas, *found, false, false, onlyDefault, limit, zoom);
                for (int32_t c = 0; c < expected->ColCount(); ++c)
                    EXPECT_EQ(found->ColWidths(c), expected->ColWidths(c)) << c;
                EXPECT_EQ(found->DefaultRowHeight(), expected->DefaultRowHeight());
            }
    SetSlicesForced(false);
}

// The look of a person list: a fixed header row and number column, sorted by
// the birth date column, saved as a picture beside the test program.
TEST(TStringGridView, ScreenshotOfAListSortedByDate)
{
    EnsureQtApp();
    TStringGrid g;
    g.Name = "stgClient";
    Fill(g,
         {{"Nr", "Nachname", "Vorname", "Geburt"},
          {"1", "Zott", "Anna", "15.02.1950"},
          {"2", "Ärger", "Max", "1950"},
          {"3", "Adler", "Eva", "03.1950"},
          {"4", "Müller", "Hans", "12.1899"},
          {"5", "Affe", "Otto", ""},
          {"", "", "", ""}},
         1, 1);
    // The empty last row stays out of the range (and out of the detection).
    SortGridRows(g, 1, g.RowCount() - 2, {3}, false, false);
    const char* const expected[] = {"Nachname", "Affe", "Müller", "Ärger", "Zott", "Adler", ""};
    for (int32_t r = 0; r < g.RowCount(); ++r)
        EXPECT_EQ(g.Cells(1, r), expected[r]) << r; // an empty date first, then by date
    TCanvas canvas;
    FitGridColumnWidths(canvas, g, false, false, false, 300, 1.0);
    g.OnDrawCell = [](TStringGrid& grid, int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
        TColor bg = 0, fg = 0;
        TGridCellAlignment align{};
        TFontStyles style = 0;
        GetGridCellColors(grid, col, row, state, false, bg, fg, align, style);
        TCanvas& c = *grid.Canvas;
        c.BrushColor = bg;
        c.FillRect(rect);
        c.SetFontColor(fg);
        c.SetFontStyle(style);
        c.BrushClear = true;
        c.TextRect(rect, rect.Left + 2, rect.Top + 2, grid.Cells(col, row));
    };
    g.Selection = {2, 3, 2, 3};
    TStringGridView view(nullptr, &g);
    view.resize(420, 200);
    view.show();
    Settle();
    const QImage shot = view.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString file = QDir::current().filePath("string_grid_view_sorted_by_date.png");
    EXPECT_TRUE(shot.save(file));
    // The corner cell is silver, the selected cell in the selection colour.
    EXPECT_EQ(shot.pixelColor(4, 4), QColor(0xC0, 0xC0, 0xC0));
    const QRect sel = view.visualRect(view.model()->index(2, 1)).translated(view.viewport()->pos());
    EXPECT_EQ(shot.pixelColor(sel.left() + 1, sel.bottom() - 2),
              g.Focused ? ToQColor(clHighlight) : QColor(0x40, 0x40, 0xF0));
}

} // namespace

// Many columns are sized by the header in one pass, a few one by one: each
// way every column must end at the grid's width, including widths the
// header would not take by itself (0, below its minimum) and the fixed
// columns left out of the header; later changes to some columns follow.
TEST(TStringGridView, HeaderSectionsTakeTheGridsColumnWidthsFewOrMany)
{
    EnsureQtApp();
    struct Case {
        const char* Name;
        int32_t Cols;
        int32_t FixedCols;
    };
    const Case cases[] = {{"few", 5, 0}, {"many", 400, 0}, {"many with fixed", 300, 2}};
    for (const Case& c : cases) {
        TStringGrid g;
        g.BeginUpdate();
        g.SetRowCount(3);
        g.SetColCount(c.Cols);
        g.SetFixedRows(1);
        g.SetFixedCols(c.FixedCols);
        g.SetDefaultColWidth(64);
        for (int32_t k = 0; k < c.Cols; ++k)
            if (k % 3 != 0)
                g.SetColWidth(k, k % 11 == 1 ? 0 : 20 + (k * 37) % 180);
        g.EndUpdate();
        TStringGridView view(nullptr, &g);
        view.resize(400, 200);
        view.show();
        Settle();
        const auto expectAll = [&](const char* when) {
            ASSERT_EQ(view.horizontalHeader()->count(), c.Cols - c.FixedCols) << c.Name;
            for (int32_t k = c.FixedCols; k < c.Cols; ++k)
                ASSERT_EQ(view.horizontalHeader()->sectionSize(k - c.FixedCols), g.ColWidths(k))
                    << c.Name << " " << when << " column " << k;
        };
        expectAll("shown");
        g.BeginUpdate();
        for (int32_t k = c.FixedCols; k < c.Cols; k += 2)
            g.SetColWidth(k, 45 + k % 7);
        g.EndUpdate();
        Settle();
        view.SyncNow();
        expectAll("changed");
        // The header's own change reaches the grid as before.
        view.horizontalHeader()->resizeSection(0, 77);
        EXPECT_EQ(g.ColWidths(c.FixedCols), 77) << c.Name;
    }
}
