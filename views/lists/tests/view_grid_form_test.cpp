// The result window: header clicks that sort (and those that do not), the
// sort keys and their colours, the kept selection, fitting, the numbered
// copy for the save dialog, and the print.
#include "views/lists/view_grid_form.h"

#include "core/date_time.h"
#include "core/grid_building.h"
#include "core/ui/string_grid_view.h"
#include "kernel/print_services.h"
#include "kernel/printer_choice.h"
#include "kernel/tests/print_test_support.h"
#include "services/message_box_hook.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

// The first row's length sets the column count, so `rows` must have at least one row.
void Fill(TStringGrid& g, const std::vector<std::vector<std::string>>& rows)
{
    g.SetRowCount(static_cast<int32_t>(rows.size()));
    g.SetColCount(static_cast<int32_t>(rows[0].size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            g.SetCell(static_cast<int32_t>(c), static_cast<int32_t>(r), rows[r][c]);
}

// The data rows, cells joined by "/".
std::vector<std::string> Rows(const TStringGrid& g)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        std::string line;
        for (int32_t c = 0; c < g.ColCount(); ++c)
            line += (c ? "/" : "") + g.Cells(c, r);
        out.push_back(line);
    }
    return out;
}

// A recording printer whose pages and title outlive it: the window frees
// its printer when the print is done.
class TKeptPrinter : public TRecordingPrinter {
public:
    // The destructor copies the recorded pages and title into the caller's variables, because the
    // window destroys the printer after printing.
    TKeptPrinter(std::vector<QImage>& pages, std::string& title)
        : TRecordingPrinter(1169, 827, 100), pages_(pages), title_(title)
    {
    }
    ~TKeptPrinter() override
    {
        pages_ = Pages;
        title_ = Title();
    }

private:
    std::vector<QImage>& pages_;
    std::string& title_;
};

class ResultWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Messages are recorded and answered with 1, so the sort refusal can be checked without a
        // box appearing.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return 1;
        });
        form = std::make_unique<TfrmViewGridForm>();
        Fill(source, {{"Name", "Jahr", "Ort"},
                      {"Meier", "1850", "Berlin"},
                      {"Albers", "1820", "Köln"},
                      {"Meier", "1820", "Aachen"},
                      {"Zander", "1900", "Berlin"}});
    }
    void TearDown() override
    {
        form.reset();
        SetMessageBoxHook(nullptr);
        // Clears the printer choice and the clock, which the print test replaces.
        PrinterChoiceHook() = nullptr;
        SetClock(nullptr);
    }

    QHeaderView* Header() const { return form->GridView()->horizontalHeader(); }
    // `where` is a fraction of the section's width: 0.05 and 0.95 land near its borders. The y
    // position is the header's middle.
    QPoint At(int32_t col, double where) const
    {
        QHeaderView* h = Header();
        return {h->sectionViewportPosition(col) + static_cast<int>(h->sectionSize(col) * where), h->height() / 2};
    }
    // A press on one header and a release on another (or the same).
    void Click(int32_t col, Qt::KeyboardModifiers mods = {}, int32_t releaseCol = -1, double where = 0.5,
               Qt::MouseButton button = Qt::RightButton)
    {
        // A press on one section and a release on another counts as a column drag, not a sort
        // click.
        QTest::mousePress(Header()->viewport(), button, mods, At(col, where));
        QTest::mouseRelease(Header()->viewport(), button, mods, At(releaseCol < 0 ? col : releaseCol, where));
    }
    // Shows the source; body runs once the window is shown and fitted.
    void Show(const std::function<void()>& body, bool sortAllowed = true)
    {
        // The second callback delays `body` until the fit timer has stopped, so the widths are
        // already fitted.
        WhenModalShown(
            [&](QDialog* d) {
                body();
                ClickNamed(d, "btnBottomOK");
            },
            [this](QDialog*) { return !form->findChild<QTimer*>(QStringLiteral("timFitGridTimer"))->isActive(); });
        form->ShowResultGrid(source, QStringLiteral("Ansicht der Personen..."), sortAllowed);
    }
    // The cells of one column below the header row.
    std::vector<std::string> Column(int32_t col) const
    {
        std::vector<std::string> out;
        for (int32_t r = 1; r < form->Grid()->RowCount(); ++r)
            out.push_back(form->Grid()->Cells(col, r));
        return out;
    }
    using Strings = std::vector<std::string>;

    std::vector<std::string> messages;
    std::unique_ptr<TfrmViewGridForm> form;
    TStringGrid source;
};

TEST_F(ResultWindow, HeaderClicksSortAscendingThenDescendingAndShiftAddsKeys)
{
    Show([&] {
        // Fitted 25 ms after showing.
        EXPECT_GT(form->Grid()->ColWidths(0), 18);
        EXPECT_GT(form->Grid()->ColWidths(2), 18);
        // A column drag and a click near the border sort nothing.
        Click(0, {}, 1);
        Click(0, {}, -1, 0.05);
        Click(0, {}, -1, 0.95);
        EXPECT_EQ(form->LastSortColumn, -1);
        EXPECT_EQ(Column(0), (Strings{"Meier", "Albers", "Meier", "Zander"}));

        Click(0);
        EXPECT_EQ(Column(0), (Strings{"Albers", "Meier", "Meier", "Zander"}));
        // A second click on the same header sorts descending. The left button sorts just like the
        // right one.
        Click(0, {}, -1, 0.5, Qt::LeftButton);
        EXPECT_EQ(Column(0), (Strings{"Zander", "Meier", "Meier", "Albers"}));
        EXPECT_TRUE(form->SortDescending);

        // Another column without Shift: ascending, the only key.
        Click(1);
        EXPECT_FALSE(form->SortDescending);
        EXPECT_EQ(Column(1), (Strings{"1820", "1820", "1850", "1900"}));
        // Shift on Ort, then Name: sorted by Name, Ort, Jahr.
        Click(2, Qt::ShiftModifier);
        EXPECT_EQ(Column(2), (Strings{"Aachen", "Berlin", "Berlin", "Köln"}));
        EXPECT_EQ(Column(1), (Strings{"1820", "1850", "1900", "1820"}));
        Click(0, Qt::ShiftModifier);
        EXPECT_EQ(Rows(*form->Grid()), (Strings{"Name/Jahr/Ort", "Albers/1820/Köln", "Meier/1820/Aachen",
                                                 "Meier/1850/Berlin", "Zander/1900/Berlin"}));
        EXPECT_EQ(form->SortKeyCount, 3);
        // The newest key again with Shift reverses every key.
        Click(0, Qt::ShiftModifier);
        EXPECT_EQ(Rows(*form->Grid()), (Strings{"Name/Jahr/Ort", "Zander/1900/Berlin", "Meier/1850/Berlin",
                                                 "Meier/1820/Aachen", "Albers/1820/Köln"}));
        EXPECT_EQ(form->SortKeyCount, 3);
        EXPECT_TRUE(form->MultiColumnSort);
        // Without Shift the earlier keys are forgotten.
        Click(2);
        EXPECT_EQ(form->SortKeyCount, 1);
        EXPECT_EQ(form->SortKeys[1], -1);
        EXPECT_FALSE(form->MultiColumnSort);
    });
    // Widths go back to the default after closing; the caller's grid is untouched.
    for (int32_t c = 0; c < form->Grid()->ColCount(); ++c)
        EXPECT_EQ(form->Grid()->ColWidths(c), 18);
    EXPECT_EQ(source.Cells(0, 1), "Meier");
    EXPECT_EQ(form->windowTitle(), "Ansicht der Personen...");
}

TEST_F(ResultWindow, AtMostFiveKeysNewestFirstAndTheirHeaderColours)
{
    // Six columns but at most five keys, so the oldest Shift key, column 0, is dropped.
    Fill(source, {{"A", "B", "C", "D", "E", "F"}, {"1", "2", "3", "4", "5", "6"}, {"6", "5", "4", "3", "2", "1"}});
    Show([&] {
        Click(0, Qt::ShiftModifier);
        Click(1, Qt::ShiftModifier);
        Click(2, Qt::ShiftModifier);
        const QImage three = Header()->grab().toImage();
        const auto colourOf = [&](const QImage& image, int32_t col) {
            // Samples one pixel just inside the section's top-left corner, where the key colour
            // shows.
            return image.pixelColor(Header()->sectionViewportPosition(col) + 1, 1);
        };
        // Each header's colour follows the key's rank, newest first: red, then 0xC04000, then
        // 0x808000. Unsorted columns are not coloured.
        EXPECT_EQ(colourOf(three, 2), QColor(0xFF, 0, 0));
        EXPECT_EQ(colourOf(three, 1), QColor(0xC0, 0x40, 0));
        EXPECT_EQ(colourOf(three, 0), QColor(0x80, 0x80, 0));
        EXPECT_NE(colourOf(three, 3), QColor(0xFF, 0, 0));
        Click(3, Qt::ShiftModifier);
        Click(4, Qt::ShiftModifier);
        Click(5, Qt::ShiftModifier);
        EXPECT_EQ(form->SortKeyCount, 5);
        EXPECT_EQ(form->SortKeys, (std::array<int32_t, 5>{5, 4, 3, 2, 1}));
        const QImage five = Header()->grab().toImage();
        // Ranks four and five are 0x40C000 and green. Column 0, dropped as a key, has no green.
        EXPECT_EQ(colourOf(five, 2), QColor(0x40, 0xC0, 0));
        EXPECT_EQ(colourOf(five, 1), QColor(0, 0xFF, 0));
        EXPECT_NE(colourOf(five, 0), QColor(0, 0xFF, 0));
        // One key without Shift: only its header is red.
        Click(4);
        const QImage one = Header()->grab().toImage();
        EXPECT_EQ(colourOf(one, 4), QColor(0xFF, 0, 0));
        EXPECT_NE(colourOf(one, 5), QColor(0xFF, 0, 0));
    });
}

TEST_F(ResultWindow, TheSelectedRowStaysSelectedAtItsNewPlace)
{
    Fill(source, {{"Name", "Ort"}, {"Meier", "Aachen"}, {"Zander", "Berlin"}, {"Meier", "Aachen"}, {"Albers", "Köln"}});
    Show([&] {
        // The window starts on the first data row.
        EXPECT_EQ(form->Grid()->Row, 1);
        // The Zander row is selected; after an ascending sort by name it moves to the last row, 4.
        form->GridView()->SetCurrentCell(0, 2);
        Click(0);
        EXPECT_EQ(form->Grid()->Cells(0, form->Grid()->Row), "Zander");
        EXPECT_EQ(form->Grid()->Row, 4);
        // Of two equal rows the first is selected.
        form->GridView()->SetCurrentCell(0, 3);
        Click(0);
        EXPECT_EQ(Column(0), (Strings{"Zander", "Meier", "Meier", "Albers"}));
        EXPECT_EQ(form->Grid()->Row, 2);
        EXPECT_TRUE(form->Grid()->IsCellSelected(1, 2));
    });
}

TEST_F(ResultWindow, ForbiddenSortAndHeaderOnlyTableChangeNothing)
{
    // With sorting not allowed, a header click shows one message and leaves the order as it was.
    Show([&] {
        Click(0);
        EXPECT_EQ(Column(0), (Strings{"Meier", "Albers", "Meier", "Zander"}));
    }, false);
    EXPECT_EQ(messages, (Strings{"Das Sortieren ist in der gewählten Ansicht nicht möglich, da diese sonst "
                                 "unwiederbringlich unlerserlich würde."}));

    messages.clear();
    source.SetRowCount(1);
    Show([&] {
        // The header is not a model row, so a header-only table shows no rows. A click there
        // changes nothing and shows no message.
        EXPECT_EQ(form->GridView()->model()->rowCount(), 0);
        Click(1);
        EXPECT_EQ(Rows(*form->Grid()), (Strings{"Name/Jahr/Ort"}));
    });
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResultWindow, NumberedCopyFollowsTheShownOrderAndTheKeysMoveWithTheirColumn)
{
    Show([&] {
        Click(1);
        Click(0, Qt::ShiftModifier);
        // Moving Ort to the front reorders the grid's own cells. The header's visual and logical
        // order end up equal again, and the key column numbers follow: Name at 1, Jahr at 2.
        Header()->moveSection(2, 0);
        // Ort, Name, Jahr; the keys moved with their columns.
        EXPECT_EQ(form->Grid()->Cells(0, 0), "Ort");
        EXPECT_EQ(form->LastSortColumn, 1);
        EXPECT_EQ(form->SortKeys[0], 1);
        EXPECT_EQ(form->SortKeys[1], 2);
        EXPECT_EQ(Header()->logicalIndex(0), 0);
        TStringGrid copy;
        // The numbered copy puts the row numbers in front, with an empty header cell, and keeps
        // the shown column order and sort.
        BuildNumberedCopy(*form->Grid(), copy);
        EXPECT_EQ(Rows(copy), (Strings{"/Ort/Name/Jahr", "1/Köln/Albers/1820", "2/Aachen/Meier/1820",
                                        "3/Berlin/Meier/1850", "4/Berlin/Zander/1900"}));
        // A later click on the moved key's header reverses it.
        Click(1, Qt::ShiftModifier);
        EXPECT_TRUE(form->SortDescending);
        EXPECT_EQ(form->SortKeyCount, 2);
    });
}

TEST_F(ResultWindow, PrintsLandscapeWithTitleDateAndPageLabel)
{
    std::vector<bool> orientations;
    std::vector<QImage> pages;
    std::string title;
    // The choice hook records the landscape flag and hands back a printer that keeps its pages
    // after the window frees it.
    PrinterChoiceHook() = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
        orientations.push_back(landscape);
        return std::make_unique<TKeptPrinter>(pages, title);
    };
    Show([&] {
        TStringGrid expectedGrid;
        // The expected print is built from the same cells, widths and heights, with no fixed rows
        // or columns. PrintStringGrid renders it with the fixed date text.
        CopyGridCells(*form->Grid(), expectedGrid);
        expectedGrid.SetFixedRows(0);
        expectedGrid.SetFixedCols(0);
        for (int32_t c = 0; c < expectedGrid.ColCount(); ++c)
            expectedGrid.SetColWidth(c, form->Grid()->ColWidths(c));
        for (int32_t r = 0; r < expectedGrid.RowCount(); ++r)
            expectedGrid.SetRowHeight(r, form->Grid()->RowHeights(r));
        TRecordingPrinter expected(1169, 827, 100);
        PrintStringGrid(expected, expectedGrid, 10, "Ansicht der Personen...", "24.12.2026 18:30:05", "", 1,
                        "Seite ", true, false, {});

        // Only around the print: the window's own timing reads the clock too.
        SetClock([] {
            TDateTime d = 0, t = 0;
            TryEncodeDate(2026, 12, 24, d);
            TryEncodeTime(18, 30, 5, 0, t);
            return d + t;
        });
        form->btnClientClientPrintClick();
        SetClock(nullptr);
        EXPECT_EQ(title, "Printing Ansicht der Personen...");
        ASSERT_EQ(pages.size(), expected.Pages.size());
        ASSERT_FALSE(pages.empty());
        // Pixel-equal first pages, plus dark ink in the top-right strip where the page label is
        // expected.
        EXPECT_TRUE(pages[0] == expected.Pages[0]);
        EXPECT_TRUE(DarkBounds(pages[0], {600, 0, 569, 38}).isValid());
        SaveScreenshot(pages[0], QStringLiteral("result_window_print.png"));

        // A cancelled print dialog prints nothing.
        pages.clear();
        // Returning no printer acts as a cancelled dialog: nothing is printed, and no message
        // appears.
        PrinterChoiceHook() = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
            orientations.push_back(landscape);
            return nullptr;
        };
        form->btnClientClientPrintClick();
        EXPECT_TRUE(pages.empty());
    });
    EXPECT_EQ(orientations, (std::vector<bool>{true, true}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResultWindow, EveryTextIsInBothLanguageFiles)
{
    for (int32_t language : {49, 44}) {
        TNLSRecordingScope nls(language);
        Show([&] { Click(0); });
        EXPECT_EQ(nls.Missing(), "") << language;
    }
    source.SetRowCount(2);
    TNLSRecordingScope nls(49);
    // A two-row table with sorting not allowed triggers the refusal message, so its text is also
    // checked in language 49.
    Show([&] { Click(0); }, false);
    EXPECT_EQ(nls.Missing(), "");
}

} // namespace
