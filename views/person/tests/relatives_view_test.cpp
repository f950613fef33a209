// The relatives view offscreen: colours from the coding pictures, the
// enlarged layout, double-clicks, the hand-back to the sheet, copy and print,
// and a picture of the view for a person of a real GEDCOM file.
#include "views/person/relatives_view.h"
#include "views/person/tests/relatives_test_support.h"

#include "core/ui/bit_btn.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/label_memo.h"
#include "kernel/printer.h"
#include "platform/platform_info.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "services/var_const_type.h"
#include "views/person/color_code_legends.h"
#include "views/person/person_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include "views/person/tests/sheet_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Drives the relatives view window offscreen against the test family from RelativesSpace, checking
// widget names, filled lists and labels, panel colours from coding pictures, enlarging and
// restoring the layout, double-click refocusing, the modal hand-back to the person sheet, copy and
// print, and a picture for a person of a real GEDCOM file. Each test gets a fresh form whose
// EditPerson calls are recorded, and a message box hook that records every text and answers 1, so
// no box ever waits for input. BuildShown shows the form before building so the build returns at
// once; a build on the hidden form runs modally, so those tests queue their clicks with a
// zero-delay timer. TearDown deletes the form and puts the global colour and parent-order settings
// back to their defaults, so each test starts from the same state.
class RelativesView : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        SheetTestApp();
        TBindingSpaceTest::SetUp();
        Use(RelativesSpace());
        // Every message box text lands in messages, and returning 1 answers the box at once, so
        // tests can count and compare the texts the view shows.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return 1;
        });
        form = new TfrmRelationShipForm;
        form->EditPerson = [this](int32_t id) { edited.push_back(id); };
    }
    void TearDown() override
    {
        delete form;
        SetMessageBoxHook(nullptr);
        // These globals are changed by the tests; resetting them here keeps one test's colour
        // coding, picture path or parent order from leaking into the next.
        UseColorCoding = true;
        KindOfColorCode = 0;
        PathToColorCodingImage = ".\\FarbkodierungHell.bmp";
        SwitchParents = false;
        TBindingSpaceTest::TearDown();
    }
    // Builds on the showing view, so the call returns at once.
    void BuildShown(int32_t persId)
    {
        // A hidden form is built modally (see SelectedPersonAfterOkAndNewSheet), so the form is
        // shown once and later builds reuse the visible window.
        if (!form->isVisible())
            form->show();
        form->BuildRelations(persId);
    }
    std::vector<TPanel*> AllPanels() const
    {
        std::vector<TPanel*> panels(form->NamePanels.begin(), form->NamePanels.end());
        panels.insert(panels.end(), form->ListPanels.begin(), form->ListPanels.end());
        return panels;
    }
    QListWidget* List(ERelationList list) const { return form->Lists[static_cast<std::size_t>(list)]; }
    // Finds an entry by the person ID stored under Qt::UserRole, not by its text; -1 for an absent
    // ID makes setCurrentRow clear the selection.
    static int Row(QListWidget* list, int32_t id)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == id)
                return i;
        return -1;
    }

    TfrmRelationShipForm* form = nullptr;
    std::vector<std::string> messages;
    std::vector<int32_t> edited;
};

TEST_F(RelativesView, ComponentsCarryTheirNames)
{
    EXPECT_EQ(form->objectName(), "frmRelationShipForm");
    for (const char* name : {"lbxClientUrGrossNeffenNichtenFour", "lblClientPersMotherMotherMotherName",
                             "pnlClientPersFatherFatherFather", "lblCousineThree", "sbxClient", "pnlClientTop",
                             "btnBottomOKAndNewFocus", "btnSetSizeOfComponents", "imgColorCodeGradientBW"})
        EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(form->findChildren<TPanel*>().size(), 40U + 3U);
}

TEST_F(RelativesView, ListsAndLabelsFilled)
{
    BuildShown(1);
    EXPECT_EQ(form->NameLabels[0]->Tag, 1);
    // Person 1 is husband in one family with the children 44 and 45, hence one family and two
    // children in the proband's second line.
    EXPECT_TRUE(form->NameLabels[0]->Caption().contains("\nEine Familie.  2 Kinder."));
    EXPECT_GE(Row(List(rlUrGrossNeffenNichtenFour), 42), 0);
    QListWidget* cousins = List(rlCousine);
    ASSERT_EQ(cousins->count(), 5);
    // The view shows the model's sorted order Abel, abel, Ärger, Bert, Zeller, so Ärger is third
    // and Zeller last.
    EXPECT_TRUE(cousins->item(2)->text().startsWith(QString::fromUtf8("Ärger")));
    EXPECT_TRUE(cousins->item(4)->text().startsWith("Zeller"));
    // Grandchild 46 is reached through both children 44 and 45, so the list holds two entries.
    EXPECT_EQ(List(rlEnkel)->count(), 2);
}

TEST_F(RelativesView, SwitchedParentsSwapTheHeadings)
{
    SwitchParents = true;
    BuildShown(1);
    // With switched parents the first parent label carries the mother, ID 3, and the headings swap
    // to match.
    EXPECT_EQ(form->NameLabels[1]->Tag, 3);
    EXPECT_EQ(form->lblFather->Caption(), QString::fromUtf8("(1.°) Mutter:"));
    EXPECT_EQ(form->lblMother->Caption(), QString::fromUtf8("(1.°) Vater:"));
    SwitchParents = false;
    // Building again without the switch must bring the headings back, so the switch is read on
    // each build.
    BuildShown(1);
    EXPECT_EQ(form->lblFather->Caption(), QString::fromUtf8("(1.°) Vater:"));
}

TEST_F(RelativesView, UniformGreyWithoutCoding)
{
    // Both turning coding off and kind 9 must give every panel the same grey.
    for (const auto& setting : {std::pair{false, 0}, std::pair{true, 9}}) {
        UseColorCoding = setting.first;
        KindOfColorCode = setting.second;
        BuildShown(1);
        for (TPanel* panel : AllPanels())
            EXPECT_EQ(TfrmRelationShipForm::PanelColor(panel).rgb() & 0xFFFFFF, ColorCodeGrey) << panel->objectName().toStdString();
    }
}

TEST_F(RelativesView, OwnPictureMissingKeepsTheLastColours)
{
    KindOfColorCode = 4;
    BuildShown(1);
    const QColor before = TfrmRelationShipForm::PanelColor(form->ListPanels[rlSibling]);
    KindOfColorCode = 8;
    PathToColorCodingImage = "/nonexistent/farben.bmp";
    // Two builds give two messages: the failed picture is reported on every build, not only the
    // first.
    for (int i = 0; i < 2; ++i)
        BuildShown(1);
    EXPECT_EQ(std::count(messages.begin(), messages.end(),
                         "Das gewünschte Bild zur Farbkodierung konnte nicht geladen werden!"),
              2);
    // The stand-in of the own picture is the uniform grey.
    EXPECT_EQ(TfrmRelationShipForm::PanelColor(form->ListPanels[rlSibling]).rgb() & 0xFFFFFF, ColorCodeGrey);
    EXPECT_NE(before.rgb() & 0xFFFFFF, ColorCodeGrey);

    // The default picture is found beside the program, wherever it started.
    messages.clear();
    PathToColorCodingImage = ".\\FarbkodierungHell.bmp";
    // Runs only where the picture is present beside the program, so a bare test folder does not
    // fail.
    if (std::filesystem::exists(platform::ProgramFolder() + "/FarbkodierungHell.bmp")) {
        BuildShown(1);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(RelativesView, PanelTakesThePixelAtItsCentre)
{
    // A test legend: black everywhere but at the sampled point of the
    // siblings' panel (centre 573, 480 of the 1906 x 886 table).
    QImage legend(100, 100, QImage::Format_RGB32);
    legend.fill(Qt::black);
    // The design centre scaled to the 100 x 100 legend: 100 x 573 / 1906 rounds to 30, 480 / 886 x
    // 100 rounds to 54.
    const int x = qRound(100 * (573.0 / 1906)), y = qRound(480.0 / 886 * 100);
    legend.setPixel(x, y, qRgb(10, 200, 30));
    form->ColorCodeImages[0] = legend;
    UseColorCoding = true;
    // Kind 9 first paints every panel grey, so the later kind 0 build starts from a known colour
    // for the panels over black pixels.
    KindOfColorCode = 9;
    BuildShown(1);
    KindOfColorCode = 0;
    BuildShown(1);
    EXPECT_EQ(TfrmRelationShipForm::PanelColor(form->ListPanels[rlSibling]), QColor(10, 200, 30));
    // A black pixel leaves the colour the panel had.
    EXPECT_EQ(TfrmRelationShipForm::PanelColor(form->ListPanels[rlCousine]).rgb() & 0xFFFFFF, ColorCodeGrey);
}

TEST_F(RelativesView, EnlargingGrowsRowsAndColumns)
{
    // Leaf 42 has no relatives below; its view fits.
    BuildShown(42);
    // Nothing exceeds its design size for this leaf, so enlarging has nothing to do and the button
    // stays disabled.
    EXPECT_FALSE(form->btnSetSizeOfComponents->isEnabled());

    // Five cousins fit in 92 pixels (5 x 17); a sixth needs 10 more.
    BuildShown(1);
    QListWidget* cousins = List(rlCousine);
    // Three long names raise the cousins to eight entries, past the design height, and are wide
    // enough to widen their column.
    for (int i = 0; i < 3; ++i) {
        auto* item = new QListWidgetItem(QStringLiteral("Ein sehr langer Name für einen zusätzlichen Vetter Nummer %1").arg(i));
        cousins->addItem(item);
    }
    TPanel* cousinPanel = form->ListPanels[rlCousine];
    TPanel* below = form->ListPanels[rlNeffenNichten];
    TPanel* farRight = form->ListPanels[rlCousineThree];
    TPanel* ancestor = form->NamePanels[3];
    const QRect cousinBefore = cousinPanel->geometry(), belowBefore = below->geometry(),
                rightBefore = farRight->geometry(), ancestorBefore = ancestor->geometry();
    // The growth of each row: the largest need of its lists.
    std::map<int, int> rowGrowth;
    // Rows are keyed by the y of each list's panel, so lists in one row share an entry; operator[]
    // starts a row at 0, so a row whose lists all fit adds nothing.
    for (QListWidget* list : form->Lists)
        rowGrowth[list->parentWidget()->y()] =
            std::max(rowGrowth[list->parentWidget()->y()], list->count() * 17 - list->height());
    // Eight entries at 17 pixels need 136; with the 92-pixel list that is 44 pixels of growth.
    const int need = 8 * 17 - cousins->height();
    int total = 0;
    for (const auto& row : rowGrowth)
        total += row.second;
    const auto start = std::chrono::steady_clock::now();
    form->btnSetSizeOfComponentsClick(form->btnSetSizeOfComponents);
    const auto on = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(form->Enlarged());
    EXPECT_EQ(cousinPanel->height(), cousinBefore.height() + need);
    // The nephews' panel moves down by the growth of the four rows keyed at those design
    // positions, not by the cousins' growth alone.
    EXPECT_EQ(below->y(), belowBefore.y() + rowGrowth[432] + rowGrowth[312] + rowGrowth[192] + rowGrowth[72]);
    EXPECT_GT(cousinPanel->width(), cousinBefore.width());  // the long entries widen the column
    EXPECT_GT(farRight->x(), rightBefore.x());
    EXPECT_EQ(ancestor->geometry(), ancestorBefore);        // ancestors never move sideways
    // The scroll range grows from the design height 886 by the sum of all row growths.
    EXPECT_EQ(form->ScrollRange().height(), 886 + total);

    // Closing enlarged: the design layout is back, the next build enlarges again.
    form->FormClose();
    EXPECT_EQ(cousinPanel->geometry(), cousinBefore);
    EXPECT_EQ(below->geometry(), belowBefore);
    EXPECT_FALSE(form->sbxClient->isVisible());
    BuildShown(1);
    EXPECT_TRUE(form->sbxClient->isVisible());
    // The enlarged state outlives the close, so the next build enlarges again even though its
    // content fits.
    EXPECT_TRUE(form->Enlarged()); // after the new content (which fits the design height)
    const auto restoreStart = std::chrono::steady_clock::now();
    form->btnSetSizeOfComponentsClick(form->btnSetSizeOfComponents);
    const auto off = std::chrono::steady_clock::now() - restoreStart;
    EXPECT_FALSE(form->Enlarged());
    EXPECT_EQ(cousinPanel->geometry(), cousinBefore);
    EXPECT_EQ(farRight->geometry(), rightBefore);
    // Both enlarging and restoring must finish within two seconds.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(on).count(), 2000);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(off).count(), 2000);
}

TEST_F(RelativesView, DoubleClicks)
{
    BuildShown(1);
    // An empty label: the message and nothing else.
    TLabel* empty = form->NameLabels[0];
    // Person 43 has no parents, so the first parent label is empty with ID 0.
    BuildShown(43); // no ancestors
    empty = form->NameLabels[1];
    form->lbxRelationListDblClick(empty);
    ASSERT_EQ(messages.size(), 1U);
    // Double-clicking an empty label only shows the message; the proband stays 43.
    EXPECT_EQ(messages[0], "Die Person ist unbekannt und kann nicht bearbeitet werden!");
    EXPECT_EQ(form->ProbandID(), 43);
    // A relative refocuses.
    QListWidget* children = List(rlChilds);
    children->setCurrentRow(Row(children, 44));
    form->lbxRelationListDblClick(children);
    // A list entry refocuses the view without calling EditPerson; for proband 44 the first parent
    // label then holds person 1.
    EXPECT_EQ(form->ProbandID(), 44);
    EXPECT_EQ(form->NameLabels[1]->Tag, 1);
    EXPECT_TRUE(edited.empty());
    // The proband opens the editor, then the view is built again.
    form->lbxRelationListDblClick(form->NameLabels[0]);
    EXPECT_EQ(edited, std::vector<int32_t>{44});
    EXPECT_EQ(form->ProbandID(), 44);
}

TEST_F(RelativesView, SelectedPersonAfterOkAndNewSheet)
{
    // Shown modally: refocus by double-click, then "OK und neue Stammtafel öffnen".
    QTimer::singleShot(0, form, [this] {
        QListWidget* siblings = List(rlSibling);
        siblings->setCurrentRow(Row(siblings, 4));
        form->lbxRelationListDblClick(siblings);
        form->btnBottomOKAndNewFocus->click();
    });
    form->BuildRelations(1);
    EXPECT_FALSE(form->isVisible());
    // The person refocused on last, sibling 4, is handed back after OK and new sheet.
    EXPECT_EQ(form->SelectedPersID(), 4);
    // A later showing closed by the close box gives no person.
    QTimer::singleShot(0, form, [this] { form->close(); });
    form->BuildRelations(1);
    // Closing by the close box instead of the button yields -1.
    EXPECT_EQ(form->SelectedPersID(), -1);
}

TEST_F(RelativesView, ChosenPersonShowsInTheSameSheet)
{
    // The sheet's "Verwandtschaft" with the proband picked as the first of
    // the sheet's persons; in the view the user refocuses on the sibling and
    // leaves with "OK und neue Stammtafel öffnen".
    std::string firstOffered;
    // The hook stands in for the sheet's relations step: it shows the view for the first offered
    // person and returns the person chosen there.
    PersonSheetHooks().Relations = [this, &firstOffered](const TStringObjectList& persons) -> int32_t {
        firstOffered = persons.Strings(0);
        QTimer::singleShot(0, form, [this] {
            QListWidget* siblings = List(rlSibling);
            siblings->setCurrentRow(Row(siblings, 4));
            form->lbxRelationListDblClick(siblings);
            form->btnBottomOKAndNewFocus->click();
        });
        form->BuildRelations(persons.Objects(0));
        return form->SelectedPersID();
    };
    QPointer<TfrmSingleNameForm> sheet;
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    ASSERT_TRUE(sheet->btnRelationView->isEnabled());
    sheet->btnRelationView->click();
    // Lets the queued events of the view and the sheet's refocus run before the sheet is checked.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(sheet->PersID(), 4);
    // The offered persons are named, not numbered.
    EXPECT_NE(firstOffered, "1");
    EXPECT_FALSE(firstOffered.empty());
    delete sheet;
    // The hooks are global; resetting them keeps the next test from calling into this one's
    // lambda.
    PersonSheetHooks() = TPersonSheetHooks{};
}

TEST_F(RelativesView, CopyAndPrintTheTable)
{
    BuildShown(1);
    form->btnCopyClick();
    const QImage copied = QGuiApplication::clipboard()->image();
    const QSize range = form->ScrollRange();
    // The copy is 32 pixels larger than the scroll range in each direction, with white margin
    // pixels at the bottom-right and top-right.
    EXPECT_EQ(copied.size(), QSize(range.width() + 32, range.height() + 32));
    EXPECT_EQ(copied.pixel(copied.width() - 1, copied.height() - 1) & 0xFFFFFF, 0xFFFFFFU);
    EXPECT_EQ(copied.pixel(copied.width() - 20, 10) & 0xFFFFFF, 0xFFFFFFU);
    EXPECT_EQ(messages.back(), "Die Ansicht wurde als Bild in die Zwischenablage kopiert!");

    TRecordingPrinter printer;
    bool landscape = false;
    // The view passes whether it wants landscape; returning the recording printer collects the
    // printed pages.
    form->ChoosePrinter = [&](bool wide) -> TPrinter* {
        landscape = wide;
        return &printer;
    };
    form->btnBottomPrintClick();
    // 1938 x 918 is the design range 1906 x 886 plus the same 32 pixels as the copy.
    EXPECT_TRUE(landscape); // 1938 x 918
    EXPECT_EQ(printer.Pages.size(), 1U);
    // Cancelled: nothing printed.
    form->ChoosePrinter = [](bool) -> TPrinter* { return nullptr; };
    form->btnBottomPrintClick();
    EXPECT_EQ(printer.Pages.size(), 1U);
}

TEST_F(RelativesView, RoyalFamilyPicture)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/royal92.ged";
    // The corpus is optional; without it the test is skipped rather than failed.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "GEDCOM corpus not present";
    bool readOnly = false;
    binding.DsSelect("Royal", readOnly);
    ASSERT_TRUE(binding.ImpLoadFile(file, false));
    ASSERT_TRUE(binding.ImpReplace());
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t victoria = 0;
    // Scans every person for given names Victoria and surname Hanover; if several match, the last
    // one found is used.
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Victoria" &&
            rec.Surname == "Hanover")
            victoria = person.Object;
    }
    ASSERT_GT(victoria, 0);
    KindOfColorCode = 4;
    form->resize(1904, 905);
    BuildShown(victoria);
    QCoreApplication::processEvents();
    EXPECT_GT(List(rlChilds)->count(), 5);
    EXPECT_NE(form->NameLabels[1]->Tag, 0);
    const QString path = QCoreApplication::applicationDirPath() + "/relatives_view_victoria.png";
    // Saves a picture of the shown view beside the test program for viewing by eye.
    ASSERT_TRUE(form->grab().save(path));
    // Enlarged, every entry shows whole: the table as copy and print take it.
    form->btnSetSizeOfComponentsClick(form->btnSetSizeOfComponents);
    ASSERT_TRUE(form->Enlarged());
    EXPECT_TRUE(form->TablePicture().save(QCoreApplication::applicationDirPath() +
                                          "/relatives_view_victoria_enlarged.png"));
}

} // namespace
