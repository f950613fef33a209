// The persons list's button row, painting, hint, keys and wheel on a data
// space of the real library.
#include "views/lists/tests/list_test_support.h"

#include "core/gedcom_dates.h"
#include "core/ini_file.h"
#include "core/person_caption.h"
#include "core/ui/find_dialog.h"
#include "core/ui/string_grid_view.h"
#include "kernel/family_texts.h"
#include "kernel/printer_choice.h"
#include "services/message_box_hook.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/dialog_test_support.h"
#include "views/lists/person_list_commands.h"
#include "views/lists/save_to_form.h"
#include "views/lists/view_grid_form.h"
#include "core/ui/tests/timer_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <memory>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

const char* const Head = "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// Three Meiers of Berlin, one of Köln with two birth places between them,
// Hans Meier with three wives (one of them a Meier herself), a Meier known
// by his death alone and one without surname-bearing partner.
std::string MeierText()
{
    // Each record is appended after the shared header, and the TRLR record closes the text. Hans
    // is the husband in F1 to F3, so three partner rows follow his row in the list.
    std::string t = Head;
    t += "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC Berlin\n"
         "1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n";
    // Anna's full date gives 1820, the earliest year of the Berlin summary row. Hans's 1850 gives
    // its latest year.
    t += "0 @I2@ INDI\n1 NAME Anna /Meier/\n1 SEX F\n1 BIRT\n2 DATE 3 MAR 1820\n2 PLAC Berlin\n1 FAMS @F1@\n";
    t += "0 @I3@ INDI\n1 NAME Eva /Kurz/\n1 SEX F\n1 FAMS @F2@\n";
    t += "0 @I4@ INDI\n1 NAME Lena /Lang/\n1 SEX F\n1 FAMS @F3@\n";
    // Karl has a birth place but no date, so he adds to the Berlin count but to neither year
    // column.
    t += "0 @I5@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 PLAC Berlin\n";
    // Otto's only year is his death year, 1901, which becomes both the first and the last year of
    // the Köln row.
    t += "0 @I6@ INDI\n1 NAME Otto /Meier/\n1 SEX M\n1 BIRT\n2 PLAC Köln\n1 DEAT\n2 DATE 1901\n";
    t += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
    t += "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n";
    t += "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n";
    return t + "0 TRLR\n";
}

// Flattens a grid into one string per row, header row 0 included. This is why the expected vectors
// begin with the column titles.
std::vector<std::string> RowsOf(const TStringGrid& g)
{
    std::vector<std::string> out;
    for (int32_t r = 0; r < g.RowCount(); ++r) {
        std::string line;
        for (int32_t c = 0; c < g.ColCount(); ++c)
            line += (c ? "|" : "") + g.Cells(c, r);
        out.push_back(line);
    }
    return out;
}

// A recording printer whose record outlives it: the list frees its printer.
struct TPrintRecord {
    // Filled only when the printer is destroyed. Until then both vectors stay empty.
    std::vector<QImage> Pages;
    std::vector<std::string> Calls;
};
class TKeptPrinter : public TRecordingPrinter {
public:
    explicit TKeptPrinter(TPrintRecord& record) : TRecordingPrinter(827, 1169, 100), record_(record) {}
    // Copies the recorded pages and calls into the record at destruction, after the list has
    // released the printer. The test then reads them once btnPrintClick has returned.
    ~TKeptPrinter() override
    {
        record_.Pages = Pages;
        record_.Calls = Calls;
    }

private:
    // A reference, so the record has to live longer than the printer. Each test keeps it as a
    // local of the test body.
    TPrintRecord& record_;
};

class ListCommands : public ListSpace {
protected:
    // The hooks and saved globals are set up before the list opens, so boxes and hints raised
    // while it builds are recorded too.
    void SetUp() override
    {
        ListSpace::SetUp();
        Import(MeierText());
        // The data space name also names the per-person font file, Liste_FONTS.INI, that the font
        // test writes.
        CaptionSettings().DataSpace = "Liste";
        // Every message box is recorded and answered with 1 at once, so no box blocks the test.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return 1;
        });
        // Records the hint text with its duration appended. A shown family hint reads "text
        // @30000" and a cleared hint reads " @0".
        ListHintHook() = [this](QWidget*, const QString& text, int msecs) {
            hints.push_back(text.toStdString() + " @" + std::to_string(msecs));
        };
        // Tests change both colour sets, and TearDown puts these copies back.
        savedColors = NamensListenColors;
        savedMarked = MarkedColors;
        // The commands show this result window modally, so it must exist before any button is
        // clicked.
        frmViewGridForm = new TfrmViewGridForm();
        // The person list is filled from the found persons, so the search has to run before
        // OpenPersonList.
        FillFoundPersons(QStringLiteral("Meier"), plmSurname, 0, 0);
        form = OpenPersonList(false, QStringLiteral("Meier"), plmSurname, 0, 0);
        ASSERT_NE(form, nullptr);
        // A fixed size keeps cell rectangles, and so the pixel positions the paint tests probe,
        // the same from run to run.
        form->resize(1400, 500);
        form->GridView()->SyncNow();
    }
    // Deletes the windows and clears the hooks that tests install, so no test inherits another's
    // answers or colours.
    void TearDown() override
    {
        delete frmViewGridForm.data();
        delete frmStammbaumProgressForm;
        frmStammbaumProgressForm = nullptr;
        SetMessageBoxHook(nullptr);
        ListHintHook() = nullptr;
        PrinterChoiceHook() = nullptr;
        NamensListenColors = savedColors;
        MarkedColors = savedMarked;
        ListSpace::TearDown();
    }

    // The rows the result window shows for a command.
    std::vector<std::string> ResultOf(const std::function<void()>& command, QString* caption = nullptr)
    {
        // The result window is modal, so the callback is registered before the command runs. If no
        // window appears, the rows stay empty.
        std::vector<std::string> rows;
        WhenModalShown([&](QDialog* d) {
            // Read while the dialog is still open, before OK closes it.
            rows = RowsOf(*frmViewGridForm->Grid());
            if (caption)
                *caption = d->windowTitle();
            ClickNamed(d, "btnBottomOK");
        });
        command();
        return rows;
    }
    // Row 0 is the header, so the scan starts at 1. The first row whose column 0 contains the text
    // wins, and -1 means no match.
    int32_t RowOfPerson(const std::string& given) const
    {
        const TStringGrid& g = *form->Grid();
        for (int32_t r = 1; r < g.RowCount(); ++r)
            if (g.Cells(0, r).find(given) != std::string::npos)
                return r;
        return -1;
    }
    QImage Grab()
    {
        // Syncing first makes the grab paint changes made since the last sync, such as new colours
        // or a cell set by the test.
        form->GridView()->SyncNow();
        return form->GridView()->viewport()->grab().toImage();
    }
    // A point of the grab inside a cell: its text box starts 2 pixels in.
    QPoint Inside(int32_t col, int32_t row, int dx = 2, int dy = 2) const
    {
        // CellRect counts from the top of the view, header included, while the grab covers only
        // the viewport. For example, a cell at Top 30 under a 25-pixel header with dy 2 gives y 7.
        const TRect r = form->GridView()->CellRect(col, row);
        const int headerHeight = form->GridView()->horizontalHeader()->height();
        return {r.Left + dx, r.Top - headerHeight + dy};
    }

    TfrmSingleNamesPlacesListForm* form = nullptr;
    std::vector<std::string> boxes;
    std::vector<std::string> hints;
    TNamensListenColors savedColors;
    TMarkedColors savedMarked;
};

TEST_F(ListCommands, SummaryCountsEveryPersonOnceBySurnameAndBirthPlace)
{
    QString caption;
    // The result has a header row, then one row per surname and birth place: Kurz and Lang have
    // none, and Meier has Berlin and Köln.
    const auto rows = ResultOf([&] { form->findChild<QPushButton*>("btnCompressedView")->click(); }, &caption);
    // Anna is her own row and Hans's partner: counted once. Karl has no date.
    EXPECT_EQ(rows, (std::vector<std::string>{"Name|GeburtsOrt|Erstes Jahr|Letztes Jahr|Anzahl Personen",
                                              "Kurz||||1", "Lang||||1", "Meier|Berlin|1820|1850|3",
                                              "Meier|Köln|1901|1901|1"}));
    EXPECT_EQ(caption, "Komprimierte Datenbankübersicht...");
}

TEST_F(ListCommands, CancelInTheProgressWindowShowsNoSummary)
{
    frmStammbaumProgressForm = new TfrmStammbaumProgressForm();
    bool shown = false;
    // Every 5 ms this checks whether the result window has become the active modal window. If so,
    // it notes that and closes it, so a wrongly shown summary cannot block the test.
    QTimer guard;
    guard.setInterval(5);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d == frmViewGridForm.data()) {
            shown = true;
            d->done(1);
        }
    });
    guard.start();
    // The click on Cancel is waiting when the progress starts.
    QTimer::singleShot(0, frmStammbaumProgressForm, [] { frmStammbaumProgressForm->btnCancel->click(); });
    form->btnCompressedViewClick();
    // Keeps the event loop running after the command returns, so a late result window would still
    // be caught by the guard.
    QTest::qWait(30);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ListCommands, TextExportShowsEveryCellSortable)
{
    QString caption;
    // The text export shows the list's own rows in the result window, as the next check compares
    // them to the form's grid.
    const auto rows = ResultOf([&] { form->findChild<QPushButton*>("btnExport")->click(); }, &caption);
    EXPECT_EQ(rows, RowsOf(*form->Grid()));
    EXPECT_EQ(caption, "Ansicht der Personen...");
    EXPECT_TRUE(frmViewGridForm->SortAllowed);
}

TEST_F(ListCommands, CopyPutsTheGridOnTheClipboardAndSaysSo)
{
    form->findChild<QPushButton*>("btnCopyGrid")->click();
    // The clipboard text must equal the grid in tab-separated form.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), GridAsTabText(*form->Grid()));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Die Daten wurden in die Zwischenablage kopiert und sollten bevorzugt "
                                               "in eine Tabellenkalkulation eingefügt werden!"}));
    // After the copy, all six command buttons must still be enabled.
    for (const char* name : {"btnPrint", "btnFindName", "btnCopyGrid", "btnCompressedView", "btnExport", "btnExportHTML"})
        EXPECT_TRUE(form->findChild<QPushButton*>(name)->isEnabled()) << name;
}

TEST_F(ListCommands, FindMarksTheHitAndAMissClearsIt)
{
    TFindDialog* dialog = form->FindDialogWindow();
    // Lower-case "köln" finds "Köln", so the search here ignores case.
    dialog->SetFindText(QStringLiteral("köln"));
    form->FindDialogFind();
    ASSERT_TRUE(form->Found());
    const int32_t otto = RowOfPerson("Otto");
    EXPECT_EQ(form->FoundRow(), otto);
    EXPECT_EQ(form->Grid()->Cells(form->FoundCol(), otto), "Köln");
    EXPECT_EQ(form->Grid()->Row, otto);
    EXPECT_TRUE(boxes.empty());
    // The found cell shows in the marking colours.
    MarkedColors.BackGroundC = 0x00FF00;
    const QImage marked = Grab();
    EXPECT_EQ(marked.pixelColor(Inside(form->FoundCol(), otto)), QColor(0, 0xFF, 0));

    // A miss must clear Found, raise exactly one box and stop painting the earlier hit in the
    // marking colour.
    dialog->SetFindText(QStringLiteral("Hamburg"));
    form->FindDialogFind();
    EXPECT_FALSE(form->Found());
    EXPECT_EQ(boxes, (std::vector<std::string>{"Nicht gefunden."}));
    EXPECT_NE(Grab().pixelColor(Inside(form->FoundCol(), otto)), QColor(0, 0xFF, 0));
}

TEST_F(ListCommands, PartnerRowsJoinIntoOneBlockAndIslandsGreyOnlyWhenMarked)
{
    // The value keeps red in its low byte, which is why 0x00FFFF is painted as yellow, 255, 255,
    // 0.
    NamensListenColors.BackGroundC = 0x00FFFF; // yellow
    const int32_t hans = RowOfPerson("Hans");
    ASSERT_GT(hans, 0);
    // Hans's two further partners stand below him without a person in column 0.
    ASSERT_EQ(PersonCellID(*form->Grid(), 0, hans + 1), -1);
    ASSERT_EQ(PersonCellID(*form->Grid(), 0, hans + 2), -1);
    QImage image = Grab();
    const QColor yellow(0xFF, 0xFF, 0);
    // 30 pixels to the right of the text start, so the probe stays away from the cell's left
    // border.
    const int x = Inside(1, hans).x() + 30;
    // The last pixel row of a column-1 cell, in grab coordinates. A grid line under the row would
    // fall here.
    const auto bottomOf = [&](int32_t row) {
        const TRect r = form->GridView()->CellRect(1, row);
        return r.Bottom - 1 - form->GridView()->horizontalHeader()->height();
    };
    // No line between Hans and his partners' rows, a line below the block.
    EXPECT_EQ(image.pixelColor(x, bottomOf(hans)), yellow);
    EXPECT_EQ(image.pixelColor(x, bottomOf(hans + 1)), yellow);
    // The third row is the last of Hans's block, so a line below it replaces the background there.
    EXPECT_NE(image.pixelColor(x, bottomOf(hans + 2)), yellow);

    // A cell holding "!" is greyed only with island marking on.
    form->Grid()->SetCell(2, hans, "Berlin!");
    EXPECT_NE(Grab().pixelColor(Inside(2, hans)), QColor(0xC0, 0xC0, 0xC0));
    form->btnDelSmallIslandsClick();
    EXPECT_EQ(Grab().pixelColor(Inside(2, hans)), QColor(0xC0, 0xC0, 0xC0));
    // The next build clears the marking.
    FillFoundPersons(QStringLiteral("Meier"), plmSurname, 0, 0);
    form->BuildPersonList(QStringLiteral("Meier"), QString(), plmSurname, 0, 0);
    form->Grid()->SetCell(2, hans, "Berlin!");
    EXPECT_NE(Grab().pixelColor(Inside(2, hans)), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(ListCommands, APersonWithAnOwnFontIsDrawnInIt)
{
    const int32_t karl = IdOf("Meier", "Karl");
    const int32_t row = RowOfPerson("Karl");
    {
        // The block ends the TIniFile's life before the grab paints Karl's row.
        TIniFile fonts(CoreSettings().SysdataDir + "Liste_FONTS.INI");
        fonts.WriteString("FONTNAME", std::to_string(karl), "DejaVu Serif");
        // 65280 is 0x00FF00, the same green the check expects.
        fonts.WriteString("COLOR", std::to_string(karl), "65280"); // green
    }
    const QImage image = Grab();
    EXPECT_EQ(image.pixelColor(Inside(0, row)), QColor(0, 0xFF, 0));
    // Otto has no font entry, so his name must not take Karl's colour.
    EXPECT_NE(image.pixelColor(Inside(0, RowOfPerson("Otto"))), QColor(0, 0xFF, 0));
}

TEST_F(ListCommands, PrintsSlicesOfFortyRowsInTheOrientationOfTheWidth)
{
    TStringGrid& g = *form->Grid();
    // 100 rows in slices of 40 give rows 0 to 39, 40 to 79 and 80 to 99, which is three pages.
    g.SetRowCount(100);
    const QRect geometry = form->geometry();
    struct Case {
        int32_t ColWidth;
        bool Landscape;
    } cases[] = {{79, false}, {119, true}};
    for (const Case& c : cases) {
        for (int32_t col = 0; col < g.ColCount(); ++col)
            g.SetColWidth(col, c.ColWidth);
        // The widths above are only meaningful for exactly ten columns.
        ASSERT_EQ(g.ColCount(), 10);
        std::vector<bool> orientations;
        TPrintRecord record;
        // Records the orientation the list asks for. The printer it returns writes into record
        // when the list releases it.
        PrinterChoiceHook() = [&](QWidget*, bool landscape) -> std::unique_ptr<TPrinter> {
            orientations.push_back(landscape);
            return std::make_unique<TKeptPrinter>(record);
        };
        form->btnPrintClick();
        EXPECT_EQ(orientations, std::vector<bool>{c.Landscape});
        EXPECT_EQ(record.Pages.size(), 3u);
        // All three pages go into one document, opened once and closed by the last call.
        EXPECT_EQ(std::count(record.Calls.begin(), record.Calls.end(), "BeginDoc"), 1);
        EXPECT_EQ(record.Calls.back(), "EndDoc");
    }
    // Printing may change the form for rendering, but its geometry must be back as it was
    // afterwards.
    EXPECT_EQ(form->geometry(), geometry);
    // The last slice: 20 rows of the list over white.
    const QImage last = form->ListSlice(80);
    // A slice is always 40 rows high, even when only 20 rows remain.
    ASSERT_EQ(last.height(), 40 * 22);
    EXPECT_EQ(last.width(), 10 * 120);
    // y = 19*22+10 lies in the 20th row, the last one listed. y = 20*22+10 lies below it, where
    // the slice must be white.
    EXPECT_NE(last.pixelColor(30, 19 * 22 + 10), QColor(Qt::white));
    EXPECT_EQ(last.pixelColor(30, 20 * 22 + 10), QColor(Qt::white));
    EXPECT_TRUE(boxes.empty());

    // A cancelled dialog prints nothing; a failing print shows its lines.
    bool errorShown = false;
    // A null printer stands for a dialog the user closed: nothing is printed and no box appears.
    PrinterChoiceHook() = [](QWidget*, bool) -> std::unique_ptr<TPrinter> { return nullptr; };
    form->btnPrintClick();
    TPrintRecord failed;
    PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        auto p = std::make_unique<TKeptPrinter>(failed);
        // With BeginDoc failing, the error form is shown modally. The callback below records it
        // and closes it.
        p->FailBeginDoc = true;
        return p;
    };
    WhenModalShown([&](QDialog* d) {
        errorShown = d->objectName() == "frmErrorForm";
        d->done(1);
    });
    form->btnPrintClick();
    EXPECT_TRUE(errorShown);
    EXPECT_TRUE(failed.Pages.empty());
    // Wider than a picture can be: refused before the print dialog.
    g.SetColWidth(0, 40000);
    PrinterChoiceHook() = [&](QWidget*, bool) -> std::unique_ptr<TPrinter> {
        ADD_FAILURE() << "no print dialog for a list too wide";
        return nullptr;
    };
    form->btnPrintClick();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Es sind zu viele Personen in der Auswahl!"}));
}

TEST_F(ListCommands, HintShowsTheFamilyOfThePersonUnderThePointer)
{
    TStringGrid& g = *form->Grid();
    const int32_t hansRow = RowOfPerson("Hans");
    const int32_t hans = IdOf("Meier", "Hans");
    const TRect person = form->GridView()->CellRect(0, hansRow);
    const TRect date = form->GridView()->CellRect(1, hansRow);
    auto* timer = form->findChild<QTimer*>("timHint");
    // Hovering over a person cell sets HoverPersonID and the grid's Tag to that person, shows the
    // pointing hand and arms timHint.
    form->stgClientMouseMove(g, 0, person.Left + 5, person.Top + 5);
    EXPECT_EQ(form->HoverPersonID(), hans);
    EXPECT_EQ(g.Tag, hans);
    EXPECT_EQ(form->GridView()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_TRUE(timer->isActive());
    // When the timer fires, the hint shows the family summary for 30000 ms and also stores it in
    // the grid's Hint.
    ASSERT_TRUE(WaitForTimersToFire({timer}));
    ASSERT_FALSE(hints.empty());
    const std::string summary = BuildFamilySummaryText(hans);
    EXPECT_FALSE(summary.empty());
    EXPECT_EQ(hints.back(), summary + " @30000");
    EXPECT_EQ(g.Hint, summary);
    // The same person with a hint shown arms nothing.
    form->stgClientMouseMove(g, 0, person.Left + 6, person.Top + 5);
    EXPECT_FALSE(timer->isActive());
    // A date cell clears the hint and the cursor.
    form->stgClientMouseMove(g, 0, date.Left + 5, date.Top + 5);
    EXPECT_TRUE(g.Hint.empty());
    EXPECT_EQ(hints.back(), " @0");
    EXPECT_EQ(form->GridView()->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Back on the same person: the empty hint re-arms the timer.
    form->stgClientMouseMove(g, 0, person.Left + 5, person.Top + 5);
    EXPECT_TRUE(timer->isActive());
    // Stopped so it cannot fire after the test has ended.
    timer->stop();
}

TEST_F(ListCommands, ArrowKeysStopAtTheEdgesAndTheWheelMovesOneRow)
{
    TStringGrid& g = *form->Grid();
    g.Col = 0;
    g.Row = 0;
    // 37 and 38 are the left and up arrow virtual-key codes. At cell 0,0 neither key may move the
    // selection.
    for (uint16_t key : {uint16_t{37}, uint16_t{38}}) {
        // Copied because the handler takes the key by reference and may change it.
        uint16_t k = key;
        form->stgClientKeyDown(g, k, 0);
        EXPECT_EQ(g.Col, 0);
        EXPECT_EQ(g.Row, 0);
    }
    g.Row = 1;
    // An angle delta of -120 is one wheel notch down and moves from row 1 to row 2. +120 moves
    // back.
    QWheelEvent down(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->GridView()->viewport(), &down);
    EXPECT_EQ(g.Row, 2);
    QWheelEvent up(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(form->GridView()->viewport(), &up);
    EXPECT_EQ(g.Row, 1);
    // Clicks never make a cell selected.
    bool canSelect = true;
    // The handler refuses every selection, whatever cell is passed.
    form->stgClientSelectCell(g, 1, 1, canSelect);
    EXPECT_FALSE(canSelect);
}

TEST_F(ListSpace, ScreenshotsOfTheWillisListAndItsSummary)
{
    const std::string file = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/frizbog-gedcom4j/willis.ged";
    // The corpus file is optional. Without it the test is skipped, not failed.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus absent";
    ImportFile(file);
    frmViewGridForm = new TfrmViewGridForm();
    std::vector<std::string> hints;
    ListHintHook() = [&](QWidget*, const QString& text, int) { hints.push_back(text.toStdString()); };
    ExpandedMarrPersList = true;
    FillFoundPersons(QStringLiteral("Willis"), plmSurname, 0, 0);
    auto* form = OpenPersonList(false, QStringLiteral("Willis"), plmSurname, 0, 0);
    ASSERT_NE(form, nullptr);
    form->resize(1900, 600);
    form->GridView()->SyncNow();
    // The first person with further partners, scrolled to the top, its name found.
    const TStringGrid& g = *form->Grid();
    // Looks for the first row from 2 on with no person in column 0 and a filled partner column.
    // That is a further-partner row, and the row above it holds its person.
    int32_t block = -1;
    for (int32_t r = 2; r < g.RowCount() && block < 0; ++r)
        if (PersonCellID(g, 0, r) == -1 && !g.Cells(form->Columns().FColPartner, r).empty())
            block = r - 1;
    ASSERT_GT(block, 0);
    // The same name may occur in earlier rows, so the find is repeated, at most 200 times, until
    // it lands on that row. Every call must succeed.
    for (int i = 0; i < 200 && !(form->Found() && form->FoundRow() == block); ++i)
        ASSERT_TRUE(form->FindInGrid(g.Cells(0, block), false, true));
    // Scrolling two rows above the block keeps it near the top of the screenshot.
    form->GridView()->scrollTo(form->GridView()->model()->index(block - 2, 0), QAbstractItemView::PositionAtTop);
    const TRect r = form->GridView()->CellRect(0, block);
    form->stgClientMouseMove(*form->Grid(), 0, r.Left + 5, r.Top + 5);
    // Calls the timer handler directly instead of waiting for timHint.
    form->timHintTimer();
    ASSERT_FALSE(hints.empty());
    EXPECT_FALSE(hints.back().empty());
    // A label styled like a tooltip stands in for the hint in the screenshot.
    QLabel hint(QString::fromStdString(hints.back()));
    hint.setStyleSheet(QStringLiteral("background: #ffffdc; border: 1px solid black; padding: 3px"));
    hint.resize(hint.sizeHint());
    EXPECT_TRUE(hint.grab().save(QStringLiteral("persons_list_hint_willis.png")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->grab().save(QStringLiteral("persons_list_commands_willis.png")));

    // The summary counts every listed person once.
    const std::size_t persons = SummaryPersonIDs(*form->Grid()).size();
    WhenModalShown(
        [&](QDialog* d) {
            const TStringGrid& g = *frmViewGridForm->Grid();
            std::size_t counted = 0;
            for (int32_t row = 1; row < g.RowCount(); ++row)
                counted += static_cast<std::size_t>(std::stoi(g.Cells(4, row)));
            EXPECT_EQ(counted, persons);
            EXPECT_TRUE(d->grab().save(QStringLiteral("summary_willis.png")));
            ClickNamed(d, "btnBottomOK");
        },
        [](QDialog*) { return !frmViewGridForm->findChild<QTimer*>(QStringLiteral("timFitGridTimer"))->isActive(); });
    form->btnCompressedViewClick();
    ListHintHook() = nullptr;
    // The test created this result window itself, so it deletes it here.
    delete frmViewGridForm.data();
}

} // namespace

namespace {

TEST_F(ListSpace, ScreenshotsOfTheResultWindowAndTheSaveDialog)
{
    const std::string file = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/frizbog-gedcom4j/willis.ged";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus absent";
    ImportFile(file);
    frmViewGridForm = new TfrmViewGridForm();
    frmSaveToForm = new TfrmSaveToForm();
    FillFoundPersons(QStringLiteral("Willis"), plmSurname, 0, 0);
    ASSERT_GT(FoundPersons.size(), 3u);
    // One row per person: name, birth and death.
    TStringGrid table;
    table.SetColCount(3);
    table.SetRowCount(static_cast<int32_t>(FoundPersons.size()) + 1);
    table.SetCell(0, 0, "Name");
    table.SetCell(1, 0, "Geburt");
    table.SetCell(2, 0, "Tod");
    for (std::size_t i = 0; i < FoundPersons.size(); ++i) {
        const TPersRec& p = FoundPersons[i];
        const auto row = static_cast<int32_t>(i + 1);
        table.SetCell(0, row, p.Surname + ", " + p.GivenNames);
        table.SetCell(1, row, InternalDateToDisplay(p.BirthDate, false));
        table.SetCell(2, row, InternalDateToDisplay(p.DeathDate, false));
    }
    WhenModalShown(
        [&](QDialog* d) {
            // Sorts by column 2, then 1, then 0. The two -1 keys are unused, and SortKeyCount
            // limits the sort to the first three.
            frmViewGridForm->ResetSortState();
            frmViewGridForm->SortKeys = {2, 1, 0, -1, -1};
            frmViewGridForm->SortKeyCount = 3;
            frmViewGridForm->MultiColumnSort = true;
            frmViewGridForm->LastSortColumn = 2;
            frmViewGridForm->SortResultRows();
            EXPECT_TRUE(d->grab().save(QStringLiteral("result_window_willis.png")));
            // The save dialog is modal as well, so its callback is registered before Export is
            // clicked. The callback grabs the dialog and cancels it.
            WhenModalShown([](QDialog* save) {
                EXPECT_TRUE(save->grab().save(QStringLiteral("save_dialog_willis.png")));
                ClickNamed(save, "btnClientBottomClientClientCancel");
            });
            ClickNamed(d, "btnClientClientExport");
            // OK closes the result window, which lets ShowResultGrid return.
            ClickNamed(d, "btnBottomOK");
        },
        [](QDialog*) { return !frmViewGridForm->findChild<QTimer*>(QStringLiteral("timFitGridTimer"))->isActive(); });
    frmViewGridForm->ShowResultGrid(table, QStringLiteral("Ansicht der Personen..."), true);
    delete frmSaveToForm.data();
    delete frmViewGridForm.data();
}

} // namespace
