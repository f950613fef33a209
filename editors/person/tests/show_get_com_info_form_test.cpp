// The complete-data view lays a record's readable text out by level, shows it
// modally and keeps nothing of it after closing; the editor's two detail
// buttons open it with the person's or the family's stored lines.
#include "editors/person/show_get_com_info_form.h"
#include "editors/person/tests/edit_person_form_fixture.h"

#include "core/gedcom_names.h"
#include "core/ui/string_grid_view.h"
#include "kernel/tests/print_test_support.h"
#include "services/tests/dialog_test_support.h"
#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

using namespace tavlo;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The grid's data rows, each up to its last non-empty cell.
Rows DataRows(const TStringGrid& grid)
{
    Rows rows;
    // Row 0 is the header, so data starts at row 1. Each row is read across every column and its
    // trailing empty cells are dropped: {"", "b", "", ""} compares as {"", "b"}, and an all-empty
    // row as {}.
    for (int32_t r = 1; r < grid.RowCount(); ++r) {
        std::vector<std::string> cells;
        for (int32_t c = 0; c < grid.ColCount(); ++c)
            cells.push_back(grid.Cells(c, r));
        while (!cells.empty() && cells.back().empty())
            cells.pop_back();
        rows.push_back(cells);
    }
    return rows;
}

// One case: name becomes the test's suffix, text is fed to FillCompleteDataGrid, columns is the
// expected ColCount and rows are the expected data rows as DataRows trims them.
struct FillCase {
    const char* name;
    const char* text;
    int32_t columns;
    Rows rows;
};

class CompleteDataFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(CompleteDataFill, LinesBecomeRowsAndTabsColumns)
{
    const FillCase& c = GetParam();
    TStringGrid grid;
    // A grid used before: nothing of the earlier text may stay.
    FillCompleteDataGrid(grid, "alt\t\t\t\t\t\t\t\t\t\t\t\tx\r\nalt\r\nalt\r\nalt\r\n");
    // The earlier fill is wider and longer than most cases, so the exact ColCount, RowCount and
    // header checks below show that the second fill resets both size and contents.
    FillCompleteDataGrid(grid, c.text);
    EXPECT_EQ(grid.ColCount(), c.columns);
    EXPECT_EQ(grid.FixedRows(), 1);
    // One header row plus one row per expected data row, so empty text gives a RowCount of 1.
    EXPECT_EQ(grid.RowCount(), static_cast<int32_t>(c.rows.size()) + 1);
    EXPECT_EQ(DataRows(grid), c.rows);
    // Headers name the level, "Ebene 1" to "Ebene 8" for columns 0 to 7. In the eleven-column
    // case, columns 8 to 10 therefore have empty headers.
    for (int32_t col = 0; col < c.columns; ++col)
        EXPECT_EQ(grid.Cells(col, 0), col < 8 ? "Ebene " + std::to_string(col + 1) : "") << col;
}

// Traced cases: ten leading tabs put "tief" at column index 10, giving 11 columns. Only CR LF
// splits lines, so "a\nb" becomes the single cell "ab". A line of blanks and tabs adds no row and
// no width. A trailing blank cell is dropped, but an inner one is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, CompleteDataFill,
    ::testing::Values(
        FillCase{"ThreeLevels",
                 "Name : Joseph /Torture/\r\n\tVorname : Joseph\r\n\t\tQuelle : @S1@\r\nGeschlecht : M\r\n", 3,
                 {{"Name : Joseph /Torture/"}, {"", "Vorname : Joseph"}, {"", "", "Quelle : @S1@"},
                  {"Geschlecht : M"}}},
        FillCase{"TenTabsGiveElevenColumns", "a\r\n\t\t\t\t\t\t\t\t\t\ttief\r\n", 11,
                 {{"a"}, {"", "", "", "", "", "", "", "", "", "", "tief"}}},
        FillCase{"BlankLinesGiveNoRow", "a\r\n\r\n  \t \t\r\n\r\n\tb\r\n \r\n", 2, {{"a"}, {"", "b"}}},
        FillCase{"TrailingTabsEndAtTheLastCell", "a\tb\t\t\t\r\nc\t \t\r\n", 2, {{"a", "b"}, {"c"}}},
        FillCase{"BlankCellInsideALineIsKept", "a\t \tb\r\n", 3, {{"a", " ", "b"}}},
        FillCase{"EmptyTextGivesTheHeaderRowOnly", "", 0, {}},
        FillCase{"LoneLineFeedIsDropped", "a\nb\r\nc\n", 1, {{"ab"}, {"c"}}},
        FillCase{"LastLineWithoutBreak", "a\r\n\tb", 2, {{"a"}, {"", "b"}}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// SetUp publishes the view through the global pointer so code that looks up the view by that name
// finds this instance. TearDown clears the pointer before destroying the view.
class CompleteDataView : public tavlo::testing::TActiveEditPersonFormTest {
protected:
    void SetUp() override
    {
        TActiveEditPersonFormTest::SetUp();
        view = std::make_unique<TfrmShowGetComInfoForm>();
        frmShowGetComInfoForm = view.get();
    }

    void TearDown() override
    {
        frmShowGetComInfoForm = nullptr;
        view.reset();
        TActiveEditPersonFormTest::TearDown();
    }

    // Clicks the button and records what the view showed (nothing when it
    // did not open) before closing it with its OK button.
    Rows ShownAfterClick(QAbstractButton* button)
    {
        // click() blocks inside the view's modal loop, and the 5 ms timer fires inside that loop.
        // That is how the window's contents are read and closed.
        Rows shown;
        opened = false;
        // A timer of this call only: when no window comes, none is left
        // waiting for the next test's.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            watch.stop();
            // True only when the modal window is this view, not some other dialog.
            opened = window == view.get();
            shown = DataRows(*view->Grid());
            // Closing here lets click() return; without it the test would stay in the modal loop.
            ClickNamed(window, "btnOK");
        });
        watch.start();
        button->click();
        // When no window opens, click() returns at once. The short wait lets the timer run, shown
        // stays empty and opened stays false.
        QTest::qWait(30);
        return shown;
    }

    // Owned here; the global pointer only refers to it.
    std::unique_ptr<TfrmShowGetComInfoForm> view;
    bool opened = false;
};

TEST_F(CompleteDataView, ShowsTheTextModallyAndForgetsItAfterClosing)
{
    BasicFontSize = 12;
    std::string title;
    bool okIsDefault = false;
    bool gridHasFocus = false;
    Rows shown;
    // The callback runs while the window is modal, so everything is recorded there and checked
    // after ShowCompleteData has returned.
    WhenModalShown([&](QDialog* window) {
        title = window->windowTitle().toStdString();
        okIsDefault = view->btnOK->isDefault();
        gridHasFocus = window->focusWidget() == view->sgrClient;
        shown = DataRows(*view->Grid());
        EXPECT_EQ(window->font().pointSize(), 12);
        EXPECT_EQ(window->size(), QSize(640, 480));
        // Return closes the window through the default button.
        QTest::keyClick(window, Qt::Key_Return);
    });
    view->ShowCompleteData("Name : Eva\r\n\tDatum : 1830\r\n");
    EXPECT_EQ(title, "Detailinformationen aller Daten zur Person");
    EXPECT_TRUE(okIsDefault);
    EXPECT_TRUE(gridHasFocus);
    EXPECT_EQ(shown, (Rows{{"Name : Eva"}, {"", "Datum : 1830"}}));
    // After the window returns it is hidden, and every cell, header row included, is empty: none
    // of the text is kept.
    EXPECT_FALSE(view->isVisible());
    for (int32_t r = 0; r < view->Grid()->RowCount(); ++r)
        for (int32_t c = 0; c < view->Grid()->ColCount(); ++c)
            EXPECT_EQ(view->Grid()->Cells(c, r), "") << c << "," << r;
}

// Eva (1) married to Hans (2) in 1855.
const char* const Couple = "0 HEAD\n"
                           "0 @I1@ INDI\n1 NAME Eva /Meier/\n1 SEX F\n1 BIRT\n2 DATE 3 APR 1830\n2 PLAC Bonn\n"
                           "1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1855\n"
                           "0 TRLR\n";

TEST_F(CompleteDataView, DetailButtonsShowThePersonAndTheFamilyShown)
{
    EditPersonViewGedCom = true;
    // Loads the couple fixture, and ShowActive(1) shows its first person in the editor.
    Use(Couple);
    ShowActive(1);
    ASSERT_TRUE(form->btnClientClientTopEdit->isVisible());
    ASSERT_TRUE(form->btnClientClientTopEdit->isEnabled());
    ASSERT_TRUE(form->btnClientBottomLeftShowData->isEnabled());

    // The same text the sheet's detail path builds from the stored lines.
    TStringObjectList lines;
    // The expected grid comes the same way as the view's text: stored lines, then
    // GedcomLinesToText, then FillCompleteDataGrid.
    ASSERT_TRUE(binding.GetPersComplete(1, lines));
    std::vector<std::string> texts = lines.Texts();
    std::vector<std::string> tags;
    TStringGrid expected;
    FillCompleteDataGrid(expected, GedcomLinesToText(tags, texts));
    const Rows person = ShownAfterClick(form->btnClientClientTopEdit);
    EXPECT_TRUE(opened);
    EXPECT_EQ(person, DataRows(expected));
    // The birth date stands one level below the birth.
    EXPECT_NE(std::find(person.begin(), person.end(), std::vector<std::string>{"", "Datum :  3 APR 1830"}),
              person.end());

    const Rows family = ShownAfterClick(form->btnClientBottomLeftShowData);
    EXPECT_TRUE(opened);
    // The family view is checked only for the marriage year in some cell, not for its full layout.
    bool marriage = false;
    for (const auto& row : family)
        for (const auto& cell : row)
            marriage = marriage || cell.find("1855") != std::string::npos;
    EXPECT_TRUE(marriage);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CompleteDataView, NothingOpensWhenTheLibraryHasNoData)
{
    EditPersonViewGedCom = true;
    Use(Couple);
    // Both exports now return -1 for every call, so no person or family lines can be fetched, and
    // neither button may open the view.
    binding.Exports().GGetFamComplete = [](const char*, int32_t, char*, int32_t) -> int32_t { return -1; };
    binding.Exports().GGetPersComplete = [](const char*, int32_t, char*, int32_t) -> int32_t { return -1; };
    ShowActive(1);
    ShownAfterClick(form->btnClientBottomLeftShowData);
    EXPECT_FALSE(opened);
    ShownAfterClick(form->btnClientClientTopEdit);
    EXPECT_FALSE(opened);
}

TEST_F(CompleteDataView, ButtonsAreHiddenWithoutTheSetting)
{
    EditPersonViewGedCom = false;
    Use(Couple);
    ShowActive(1);
    EXPECT_FALSE(form->btnClientClientTopEdit->isVisible());
    EXPECT_FALSE(form->btnClientBottomLeftShowData->isVisible());
}

// Every tag of a person: the record "Joseph Tag Torture" of the GEDCOM 5.5
// torture test file, imported through the binding.
TEST_F(CompleteDataView, ScreenshotOfJosephTagTorture)
{
    // Skipped, not failed, when the corpus file is absent.
    if (!tavlo::testing::ImportCorpusFile(binding, "frizbog-gedcom4j/TGC55CLF.ged", "Torture"))
        GTEST_SKIP() << "GEDCOM corpus not present";
    int32_t joseph = 0;
    // Scans ids 1 to 199 and stops at the first match. rfind at position 0 is a test for a prefix
    // of the given names.
    for (int32_t id = 1; id < 200 && joseph == 0; ++id) {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        if (rec.GivenNames.rfind("Joseph", 0) == 0 && rec.Surname == "Torture")
            joseph = id;
    }
    ASSERT_GT(joseph, 0);
    TStringObjectList lines;
    ASSERT_TRUE(binding.GetPersComplete(joseph, lines));
    std::vector<std::string> texts = lines.Texts();
    std::vector<std::string> tags;
    const std::string text = GedcomLinesToText(tags, texts);
    int32_t columns = 0;
    int32_t rows = 0;
    // The sizes are read while the window is open, because closing empties the grid.
    WhenModalShown([&](QDialog* window) {
        columns = view->Grid()->ColCount();
        rows = view->Grid()->RowCount();
        EXPECT_TRUE(SaveScreenshot(window->grab().toImage(), "complete_data_view.png"));
        ClickNamed(window, "btnOK");
    });
    view->ShowCompleteData(text);
    // At least three levels and more than a hundred rows.
    EXPECT_GE(columns, 3);
    EXPECT_GT(rows, 100);
}

} // namespace
