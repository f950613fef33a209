// The descendant numbering dialog and the descendant list window, offscreen
// on the fixture data space.
#include "views/lineage/descending_form.h"
#include "views/lineage/descending_settings_form.h"

#include "core/ini_file.h"
#include "core/person_caption.h"
#include "core/tree_nodes.h"
#include "kernel/view_settings.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/find_dialog.h"
#include "core/ui/radio_group.h"
#include "core/ui/string_grid_view.h"
#include "kernel/printer.h"
#include "kernel/printer_choice.h"
#include "kernel/result_grid_entries.h"
#include "views/lineage/tests/ancestor_list_test_support.h"
#include "views/lists/names_places_list_form.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace tavlo::testing {
namespace {

// Creates a fresh dialog for each test. TearDown deletes it before the base TearDown. The QPointer
// turns null if the dialog is already gone, and deleting null does nothing.
class DescendingSettings : public AncestorListTest {
protected:
    void SetUp() override
    {
        AncestorListTest::SetUp();
        dialog = new TfrmGetDescendingSettingsForm();
    }
    void TearDown() override
    {
        delete dialog.data();
        AncestorListTest::TearDown();
    }
    // click() goes through the widget's own signals, so the dialog reacts as it does to the user.
    void Click(QCheckBox* box) { box->click(); }
    QPointer<TfrmGetDescendingSettingsForm> dialog;
};

TEST_F(DescendingSettings, OtherSystemsDisableTheChoicesAndGettersGiveTheirDefaults)
{
    TfrmGetDescendingSettingsForm& d = *dialog;
    EXPECT_EQ(d.objectName(), "frmGetDescendingSettingsForm");
    EXPECT_TRUE(d.btnOK->isDefault());
    EXPECT_FALSE(d.btnCancel->isDefault());
    // Letters and the vertical layout under d'Aboville first.
    d.rgrOrder->SetItemIndex(1);
    // Letters and replacement are checked, the order set to 1 and the first number set to "7"
    // under d'Aboville. The loop then shows the other systems ignoring these choices.
    Click(d.cbxAdditionalChar);
    Click(d.cbxAdditionalCharReplace);
    d.edtFirstDescNumber0->setText("7");
    // Items 1 and 2 are Meurgey and de Villiers, as the preview test shows.
    for (int system : {1, 2}) {
        SCOPED_TRACE(system);
        d.rgrSystem->SetItemIndex(system);
        for (QWidget* w : std::initializer_list<QWidget*>{d.cbxResetNumeration, d.cbxAdditionalChar, d.rgrOrder,
                                                          d.edtFirstDescNumber0, d.lblFirstDescNumber})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // Replacement options hide along with the letter choice.
        EXPECT_TRUE(d.cbxAdditionalCharReplace->isHidden());
        EXPECT_TRUE(d.cbxAdditionalCharReplacePoint->isHidden());
        // The getters return defaults (order 0, reset on, no letters) no matter what the disabled
        // widgets hold. Only the first number keeps its text.
        EXPECT_EQ(d.GetSystemIndex(), system);
        EXPECT_EQ(d.GetOrderIndex(), 0);
        EXPECT_TRUE(d.GetResetNumeration());
        EXPECT_FALSE(d.GetAdditionalChar());
        EXPECT_FALSE(d.GetAdditionalCharReplace());
        EXPECT_FALSE(d.GetAdditionalCharReplacePoint());
        EXPECT_EQ(d.GetFirstDescNumber(), "7");
        // Not checked in these systems: the preview is made.
        d.edtFirstDescNumber0->setText("x");
        // The unchecked "x" still gives a full preview, while an invalid d'Aboville number cuts
        // the preview to two rows.
        EXPECT_GT(d.PreviewGrid().RowCount(), 2);
        d.edtFirstDescNumber0->setText("7");
    }
    // The bad number produced no message in these systems.
    EXPECT_TRUE(messages.empty());
    // Back under d'Aboville, the controls come back with their checked state kept, so the letter
    // choice returns.
    d.rgrSystem->SetItemIndex(0);
    EXPECT_TRUE(d.rgrOrder->isEnabled());
    EXPECT_FALSE(d.cbxAdditionalCharReplace->isHidden());
    EXPECT_TRUE(d.GetAdditionalChar());
}

TEST_F(DescendingSettings, LayoutSetsTheResetAndAHandChangeGetsTheRecommendation)
{
    TfrmGetDescendingSettingsForm& d = *dialog;
    // Button 1 is the vertical layout, which clears reset; button 0, horizontal, sets it again. A
    // layout change gives no message.
    d.rgrOrder->Button(1)->click();
    EXPECT_FALSE(d.cbxResetNumeration->isChecked());
    d.rgrOrder->Button(0)->click();
    EXPECT_TRUE(d.cbxResetNumeration->isChecked());
    EXPECT_TRUE(messages.empty());
    // By hand against the layout: the change stands, with the advice.
    Click(d.cbxResetNumeration);
    // Unchecking by hand against the horizontal layout is kept, but gives one message advising
    // reset for the horizontal view.
    EXPECT_FALSE(d.cbxResetNumeration->isChecked());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("horizontale Ansicht"), std::string::npos);
    // Button 2, the extended layout, left reset unchecked. Checking it by hand gives the message
    // about the vertical view.
    d.rgrOrder->Button(2)->click();
    Click(d.cbxResetNumeration);
    EXPECT_TRUE(d.cbxResetNumeration->isChecked());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("vertikale Ansicht"), std::string::npos);
}

TEST_F(DescendingSettings, LetterOptionsShowAndHideInTurn)
{
    TfrmGetDescendingSettingsForm& d = *dialog;
    // Shown on screen, so the dialog's visibility toggles are tested on a visible window.
    d.show();
    EXPECT_TRUE(d.cbxAdditionalCharReplace->isHidden());
    Click(d.cbxAdditionalChar);
    EXPECT_FALSE(d.cbxAdditionalCharReplace->isHidden());
    EXPECT_TRUE(d.cbxAdditionalCharReplacePoint->isHidden());
    Click(d.cbxAdditionalCharReplace);
    EXPECT_FALSE(d.cbxAdditionalCharReplacePoint->isHidden());
    // Each option appears only when the one before is checked.
    Click(d.cbxAdditionalCharReplacePoint);
    EXPECT_TRUE(d.GetAdditionalCharReplacePoint());
    // Unchecking the letter choice hides both sub-options and makes their getters return false,
    // even though the point box was checked.
    Click(d.cbxAdditionalChar);
    EXPECT_TRUE(d.cbxAdditionalCharReplace->isHidden());
    EXPECT_TRUE(d.cbxAdditionalCharReplacePoint->isHidden());
    EXPECT_FALSE(d.GetAdditionalCharReplace());
    EXPECT_FALSE(d.GetAdditionalCharReplacePoint());
    d.hide();
}

TEST_F(DescendingSettings, FirstNumberIsCheckedUnderAboville)
{
    TfrmGetDescendingSettingsForm& d = *dialog;
    // An invalid first number gives one message with a sample valid number. The preview is reduced
    // to two rows with an empty headline, and the getter returns the raw text unchanged.
    d.edtFirstDescNumber0->setText("1.a");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("1.1.2.3.12.1.2"), std::string::npos);
    EXPECT_EQ(d.PreviewGrid().RowCount(), 2);
    EXPECT_EQ(d.PreviewGrid().Cells(0, 0), "");
    EXPECT_EQ(d.GetFirstDescNumber(), "1.a");
    // With and without the trailing point, the preview shows "1.2.".
    for (const char* good : {"1.2", "1.2."}) {
        messages.clear();
        d.edtFirstDescNumber0->setText(good);
        EXPECT_TRUE(messages.empty()) << good;
        EXPECT_EQ(d.PreviewGrid().Cells(0, 1), "1.2. Stammvater") << good;
    }
}

TEST_F(DescendingSettings, PreviewPerSystem)
{
    TfrmGetDescendingSettingsForm& d = *dialog;
    struct Case {
        int system;
        std::vector<std::string> second; // column 1 of the horizontal preview
    };
    // Defaults are d'Aboville, horizontal: couple in column 0, first child in column 1, row 2.
    d.DrawPreview();
    EXPECT_EQ(d.PreviewGrid().Cells(0, 1), "1. Stammvater");
    EXPECT_EQ(d.PreviewGrid().Cells(1, 2), "1.1. Kind");
    // Meurgey numbers as a Roman generation, a hyphen and a counter.
    d.rgrSystem->SetItemIndex(1);
    EXPECT_EQ(d.PreviewGrid().Cells(0, 1), "I-1 Stammvater");
    EXPECT_EQ(d.PreviewGrid().Cells(1, 2), "II-1 Kind");
    // de Villiers numbers as a generation letter followed by a counter.
    d.rgrSystem->SetItemIndex(2);
    EXPECT_EQ(d.PreviewGrid().Cells(0, 1), "a1 Stammvater");
    EXPECT_EQ(d.PreviewGrid().Cells(1, 2), "b1 Kind");
    // The long samples for the extended layout.
    d.rgrSystem->SetItemIndex(0);
    // The extended layout uses a single column with longer sample lines. Its width stays within
    // 808, the same cap the list window's first column keeps.
    d.rgrOrder->SetItemIndex(2);
    ASSERT_EQ(d.PreviewGrid().ColCount(), 1);
    EXPECT_EQ(d.PreviewGrid().Cells(0, 4), "1.2. Kind + Zusatzinformationen");
    EXPECT_GT(d.PreviewGrid().ColWidths(0), 300);
    EXPECT_LE(d.PreviewGrid().ColWidths(0), 808);
}

TEST_F(DescendingSettings, CancelReturnsTwoAndKeepsTheChoices)
{
    TfrmGetDescendingSettingsForm& d = *dialog;
    d.rgrOrder->SetItemIndex(1);
    // A zero timer fires inside Execute's own event loop, so the click lands while the dialog is
    // modal.
    QTimer::singleShot(0, &d, [&] { d.btnCancel->click(); });
    // Cancel and closing the window both give 2, and only OK gives 1. The order picked before
    // Cancel stays set.
    EXPECT_EQ(d.Execute(), 2);
    EXPECT_EQ(d.GetOrderIndex(), 1);
    QTimer::singleShot(0, &d, [&] { d.close(); });
    EXPECT_EQ(d.Execute(), 2);
    QTimer::singleShot(0, &d, [&] { d.btnOK->click(); });
    EXPECT_EQ(d.Execute(), 1);
    EXPECT_EQ(d.GetOrderIndex(), 1);
}

// ---- the list window -----------------------------------------------------------------------

TPersIDFamIDRec Couple(int32_t husband, int32_t wife, int32_t fam)
{
    // Single-person rows pass 0 for the missing partner and the family.
    TPersIDFamIDRec r;
    r.FirstPartnerID = husband;
    r.SecondPartnerID = wife;
    r.FamID = fam;
    return r;
}

// Builds a two-level tree over the KekuleSpace data: the couple Karl and person 3, Anna, with Paul
// entered twice. The repeat tests how a person in two rows is numbered, hinted and counted.
class DescendingForm : public AncestorListTest {
protected:
    void SetUp() override
    {
        AncestorListTest::SetUp();
        Use(KekuleSpace);
        form = new TfrmDescendingForm();
        // Karl and Anna with their son Paul; Paul once more (a second line).
        TTreeNode* root = tree.AddChildObject(nullptr, "Karl Meier & Anna Schulz", Couple(Karl, 3, PaulFamily));
        tree.AddChildObject(root, "Paul Meier", Couple(Paul, 0, 0));
        // The second Paul row uses the same record as the first.
        tree.AddChildObject(root, "Paul Meier", Couple(Paul, 0, 0));
    }
    void TearDown() override
    {
        // Deletes the window and clears every hook a test may have set, so none reaches the next
        // test.
        delete form.data();
        ListHintHook() = nullptr;
        PersonListLinks() = TPersonListLinks();
        PrinterChoiceHook() = nullptr;
        AncestorListTest::TearDown();
    }
    // Reset follows the layout: on for horizontal only.
    void Show(TDescListLayout layout)
    {
        form->ShowDescendants("Karl Meier", tree, layout, dnsAboville, layout == dllHorizontal, false, false, false,
                              "1");
    }
    // Mouse events at the centre of a cell.
    void Mouse(void (TfrmDescendingForm::*handler)(TStringGrid&, TMouseButton, TShiftState, int32_t, int32_t),
               int32_t col, int32_t row)
    {
        // The handler is called directly through the member pointer with the centre of the cell,
        // so the tests need no real mouse event.
        const TRect r = form->stgClient->CellRect(col, row);
        (form.data()->*handler)(form->Grid(), TMouseButton::mbLeft, 0, (r.Left + r.Right) / 2,
                                (r.Top + r.Bottom) / 2);
    }
    // Like Mouse, but for hover: no button state.
    void Move(int32_t col, int32_t row)
    {
        const TRect r = form->stgClient->CellRect(col, row);
        form->stgClientMouseMove(form->Grid(), 0, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    TTreeNodes tree;
    QPointer<TfrmDescendingForm> form;
};

TEST_F(DescendingForm, ShowsTheListAndItsPersons)
{
    EXPECT_EQ(form->objectName(), "frmDescendingForm");
    EXPECT_EQ(form->windowTitle(), "Nachkommensliste");
    // Before any list is shown, export is hidden and the HTML export disabled.
    EXPECT_TRUE(form->btnExport->isHidden());
    EXPECT_FALSE(form->btnExportHTML->isEnabled());
    Show(dllHorizontal);
    const TStringGrid& g = form->Grid();
    EXPECT_EQ(form->ListTitle, "Karl Meier");
    EXPECT_EQ(g.Cells(0, 0), "1. Generation ");
    EXPECT_EQ(g.Cells(0, 1), "1. Karl Meier & Anna Schulz");
    EXPECT_EQ(g.Cells(1, 2), "1.1. Paul Meier");
    // The counter starts again for a repeated group in this layout.
    EXPECT_EQ(g.Cells(1, 3), "1.1. Paul Meier");
    // The couple row gives the wife (3) before Karl, and each Paul row gives Paul again.
    // Duplicates are kept.
    TIntArray persons;
    form->GetSelectedPersons(persons);
    EXPECT_EQ(persons, (TIntArray{3, Karl, Paul, Paul}));
    // The first column's width stays within 808.
    EXPECT_LE(g.ColWidths(0), 808);
}

TEST_F(DescendingForm, CopyPerLayoutWithItsMessage)
{
    Show(dllHorizontal);
    // Horizontal copy: columns are separated by tabs, rows end with CRLF, but the last row has
    // none. The message mentions spreadsheets.
    form->btnCopyGridClick();
    const QString horizontal = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(horizontal.startsWith("1. Generation \t2. Generation \r\n1. Karl Meier & Anna Schulz\t\r\n"))
        << horizontal.toStdString();
    EXPECT_FALSE(horizontal.endsWith("\r\n"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Tabellenkalkulation"), std::string::npos);
    // Vertical copy, reset off: the two Pauls become 1.1. and 1.2. and the headlines become rows
    // of their own.
    Show(dllVertical);
    form->btnCopyGridClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "1. Generation \r\n1. Karl Meier & Anna Schulz\r\n2. Generation \r\n1.1. Paul Meier\r\n1.2. Paul Meier");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Die Daten wurden in die Zwischenablage kopiert!");
}

TEST_F(DescendingForm, SearchWrapsAndWholeWordsMatch)
{
    Show(dllVertical);
    TStringGrid& g = form->Grid();
    // Replaces rows 3 and 4 and adds rows 5 and 6, so whole-word matching can be seen against
    // "Annabella".
    g.SetCell(0, 3, "Anna Maria");
    g.SetCell(0, 4, "Maria Anna");
    g.SetRowCount(7);
    g.SetCell(0, 5, "Anna");
    g.SetCell(0, 6, "Annabella");
    // Starting from row 1, the search begins after the current cell. So the couple row is found
    // only after wrapping past the end.
    form->FindDialog->SetFindText("Anna");
    form->FindDialog->SetWholeWord(true);
    std::vector<int32_t> rows;
    g.Col = 0;
    g.Row = 1;
    for (int i = 0; i < 4; ++i) {
        form->FindDialogFind();
        rows.push_back(form->FoundCellActive ? form->FoundRow : -1);
    }
    // On past "Annabella" and round to the couple's "& Anna Schulz".
    EXPECT_EQ(rows, (std::vector<int32_t>{3, 4, 5, 1}));
    EXPECT_TRUE(messages.empty());
    // Only in the current cell: found after the whole pass.
    form->FindDialog->SetWholeWord(false);
    // From row 6, the only match is the current cell itself. It is found only after the whole grid
    // has been passed.
    form->FindDialog->SetFindText("bella");
    g.Row = 6;
    g.Col = 0;
    form->FindDialogFind();
    EXPECT_TRUE(form->FoundCellActive);
    EXPECT_EQ(form->FoundRow, 6);
    // A text found nowhere clears FoundCellActive and shows one message.
    form->FindDialog->SetFindText("Xaver");
    form->FindDialogFind();
    EXPECT_FALSE(form->FoundCellActive);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Nicht gefunden.");
}

TEST_F(DescendingForm, HintOncePerPersonAndClicksOpenSheets)
{
    Show(dllVertical);
    form->resize(900, 483);
    form->show();
    // Geometry must be laid out before CellRect gives usable cell centres.
    form->stgClient->SyncNow();
    std::vector<QString> hints;
    // Collects non-empty hint texts; an empty text is the hook call that clears a hint.
    ListHintHook() = [&](QWidget*, const QString& text, int) {
        if (!text.isEmpty())
            hints.push_back(text);
    };
    // Paul in rows 3 and 4: one hint for the move onto him.
    Move(0, 3);
    // The test fires the timer slot directly instead of waiting.
    form->timHintTimer();
    // Row 4 is the same Paul, so the timer does not start again and no second hint appears.
    Move(0, 4);
    EXPECT_FALSE(form->timHint->isActive());
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_NE(hints[0].indexOf("Paul"), -1);
    // A different person (the couple) starts the timer again. A headline row stops it.
    Move(0, 1);
    EXPECT_TRUE(form->timHint->isActive());
    Move(0, 0); // a headline: no hint
    EXPECT_FALSE(form->timHint->isActive());

    std::vector<int32_t> opened;
    int32_t created = 0;
    std::vector<std::unique_ptr<QWidget>> sheets;
    TPersonListLinks& l = PersonListLinks();
    // Counts the sheets made and keeps them alive until the test ends. FirstSheet then returns the
    // first one for reuse.
    l.CreateSheet = [&]() -> QWidget* {
        ++created;
        sheets.push_back(std::make_unique<QWidget>());
        return sheets.back().get();
    };
    l.FirstSheet = [&]() -> QWidget* { return sheets.empty() ? nullptr : sheets.front().get(); };
    l.SetPerson = [&](QWidget*, int32_t persId, TWindowBarButton*) { opened.push_back(persId); };
    l.BuildSheet = [](QWidget*, const TIntArray&, int32_t) {};
    // Without Shift, a click reuses an existing sheet.
    SetShiftKeyQuery([] { return false; });
    // Across two cells, on a headline: nothing.
    Mouse(&TfrmDescendingForm::stgClientMouseDown, 0, 3);
    Mouse(&TfrmDescendingForm::stgClientMouseUp, 0, 4);
    Mouse(&TfrmDescendingForm::stgClientMouseDown, 0, 0);
    Mouse(&TfrmDescendingForm::stgClientMouseUp, 0, 0);
    EXPECT_TRUE(opened.empty());
    // The couple opens the wife, a second click reuses the sheet.
    Mouse(&TfrmDescendingForm::stgClientMouseDown, 0, 1);
    Mouse(&TfrmDescendingForm::stgClientMouseUp, 0, 1);
    // Mouse down and up in the same person cell open that person. The couple row opens the wife,
    // 3.
    Mouse(&TfrmDescendingForm::stgClientMouseDown, 0, 3);
    Mouse(&TfrmDescendingForm::stgClientMouseUp, 0, 3);
    EXPECT_EQ(opened, (std::vector<int32_t>{3, Paul}));
    EXPECT_EQ(created, 1);
    // With Shift held, a click makes a new sheet even though one exists. The empty query set at
    // the end resets the hook.
    SetShiftKeyQuery([] { return true; });
    Mouse(&TfrmDescendingForm::stgClientMouseDown, 0, 3);
    Mouse(&TfrmDescendingForm::stgClientMouseUp, 0, 3);
    EXPECT_EQ(created, 2);
    SetShiftKeyQuery({});
}

TEST_F(DescendingForm, ACoupleTakesAPersonFontOnlyWhenBothAgree)
{
    Show(dllVertical);
    form->resize(900, 483);
    form->show();
    // Samples a pixel just inside the cell's top-left corner. The header height is subtracted
    // because the viewport grab does not include the header that CellRect's top counts.
    const auto back = [&](int32_t row) {
        form->stgClient->SyncNow();
        const QImage image = form->stgClient->viewport()->grab().toImage();
        const TRect r = form->stgClient->CellRect(0, row);
        const int headerHeight = form->stgClient->horizontalHeader()->isVisible()
                                     ? form->stgClient->horizontalHeader()->height()
                                     : 0;
        return image.pixelColor(r.Left + 1, r.Top - headerHeight + 3);
    };
    // Per-person fonts come from this ini file, keyed by person id under FONTNAME and COLOR.
    const std::string file = CoreSettings().SysdataDir + CaptionSettings().DataSpace + "_FONTS.INI";
    struct Case {
        const char* karlFont;
        const char* annaFont;
        const char* annaBack;
        bool coupleGreen;
    };
    // The couple row is green only when both partners have the same font name and the same colour.
    const Case cases[] = {
        {"DejaVu Serif", "DejaVu Serif", "65280", true},
        {"DejaVu Sans", "DejaVu Serif", "65280", false}, // names differ
        {"DejaVu Serif", "DejaVu Serif", "255", false},  // backgrounds differ
        {"", "DejaVu Serif", "65280", false},            // only the wife has one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.karlFont) + "/" + c.annaFont + "/" + c.annaBack);
        // Each case starts from an empty file, so values from the previous case cannot carry over.
        std::filesystem::remove(file);
        {
            // The block ends the TIniFile before the repaint.
            TIniFile fonts(file);
            if (*c.karlFont) {
                fonts.WriteString("FONTNAME", std::to_string(Karl), c.karlFont);
                fonts.WriteString("COLOR", std::to_string(Karl), "65280"); // green
            }
            fonts.WriteString("FONTNAME", "3", c.annaFont);
            fonts.WriteString("COLOR", "3", c.annaBack);
            fonts.WriteString("FONTNAME", std::to_string(Paul), "DejaVu Serif");
            fonts.WriteString("COLOR", std::to_string(Paul), "65280");
        }
        form->stgClient->viewport()->update();
        EXPECT_EQ(back(1) == QColor(0, 0xFF, 0), c.coupleGreen);
        // A single person takes its own font whatever the couple does.
        EXPECT_EQ(back(3), QColor(0, 0xFF, 0));
    }
    std::filesystem::remove(file);
}

// Keeps what the printer recorded after the window dropped it.
struct TKeptPrinter : TRecordingPrinter {
    // Both pointers refer to test locals that outlive the printer. The destructor writes through
    // them after the window has dropped the printer.
    std::vector<std::string>* calls = nullptr;
    std::size_t* pages = nullptr;
    ~TKeptPrinter() override
    {
        *calls = Calls;
        *pages = Pages.size();
    }
};

TEST_F(DescendingForm, PrintsBandsOfFortyRows)
{
    Show(dllVertical);
    std::vector<std::string> calls;
    std::size_t pages = 0;
    std::vector<bool> landscape;
    PrinterChoiceHook() = [&](QWidget*, bool wide) -> std::unique_ptr<TPrinter> {
        landscape.push_back(wide);
        auto p = std::make_unique<TKeptPrinter>();
        p->calls = &calls;
        p->pages = &pages;
        return p;
    };
    // 40 rows fit one page, 41 need two and 80 still fit two: bands of forty rows.
    for (const auto& [rows, expected] : {std::pair{40, 1u}, std::pair{41, 2u}, std::pair{80, 2u}}) {
        form->Grid().SetRowCount(rows);
        form->btnPrintClick();
        EXPECT_EQ(pages, expected) << rows;
        // Each print run is a whole document, from its title to EndDoc.
        EXPECT_EQ(calls.front(), "Title=Printing a list...");
        EXPECT_EQ(calls.back(), "EndDoc");
    }
    // A narrow list prints in portrait.
    EXPECT_EQ(landscape, (std::vector<bool>{false, false, false}));
}

TEST_F(DescendingForm, BroadcastClosesTheList)
{
    Show(dllHorizontal);
    // With delete-on-close, the close that the broadcast triggers destroys the window, which nulls
    // the QPointer.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    // The rebuild broadcast is posted, and SettleEvents lets it be handled before the check.
    PostWindowMessage(form, WM_USER, RebuildWParam, RebuildLParam);
    SettleEvents();
    EXPECT_TRUE(form.isNull());
}

TEST_F(DescendingForm, SummaryAndExportGoToTheResultWindow)
{
    Show(dllHorizontal);
    std::string title;
    std::vector<std::string> rows;
    bool sortable = false;
    const TResultGridEntries saved = ResultGridEntries();
    // Records the title, the sort flag and every row joined with "|", including the headline row.
    ResultGridEntries().ShowResultGrid = [&](const TStringGrid& g, const std::string& t, bool sort) {
        title = t;
        sortable = sort;
        rows.clear();
        for (int32_t r = 0; r < g.RowCount(); ++r) {
            std::string line;
            for (int32_t c = 0; c < g.ColCount(); ++c)
                line += (c ? "|" : "") + g.Cells(c, r);
            rows.push_back(line);
        }
    };
    // Paul appears once although he has two rows. Karl is Meier/Potsdam, Paul Meier/Berlin, and
    // Anna Schulz has no place or years.
    form->btnCompressedViewClick();
    EXPECT_EQ(title, "Komprimierte Datenbankübersicht...");
    EXPECT_TRUE(sortable);
    // The couple at the top, Karl and Anna (3), and their son Paul once.
    EXPECT_EQ(rows, (std::vector<std::string>{"Name|GeburtsOrt|Erstes Jahr|Letztes Jahr|Anzahl Personen",
                                              "Meier|Berlin|1910|1910|1", "Meier|Potsdam|1880|1950|1",
                                              "Schulz||||1"}));
    // The export goes to the same result window with its own title and again four rows.
    form->btnExportClick();
    EXPECT_EQ(title, "Ansicht der Personen...");
    EXPECT_EQ(rows.size(), 4u);
    // Restores the hook replaced above.
    ResultGridEntries() = saved;
}

} // namespace
} // namespace tavlo::testing
