// The sheet window offscreen: its history (back, forward, name clicks with
// and without Shift, combo, duplicate), the rebuild and focus messages, the
// history combo items and the window-bar button, source clicks, and a
// picture of the sheet for a person of a real GEDCOM file.
#include "views/person/tests/sheet_test_support.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/person_caption.h"
#include "core/ui/bit_btn.h"
#include "kernel/view_settings.h"
#include "core/ui/captioned_panel.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/label_memo.h"
#include "core/ui/window_bar.h"
#include "services/var_const_type.h"
#include "services/wrapper_frame.h"
#include "views/person/person_sheet.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Builds the history list in the form the sheet reports it, with each person id as decimal text,
// so the expectations below read as plain numbers.
QStringList Ids(std::initializer_list<int> ids)
{
    QStringList list;
    for (const int id : ids)
        list.append(QString::number(id));
    return list;
}

// Collects every top-level widget that is a person sheet, in the order QApplication lists them.
// The tests count these to tell whether an action opened a new window or stayed in the current
// one.
std::vector<TfrmSingleNameForm*> OpenSheets()
{
    std::vector<TfrmSingleNameForm*> sheets;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* sheet = qobject_cast<TfrmSingleNameForm*>(widget))
            sheets.push_back(sheet);
    return sheets;
}

// Each test starts with the sheet test app and SheetSpace loaded and Shift reported as up. Each
// test ends with no sheet open and the hooks, the Shift query and the window bar reset, so no test
// sees another's windows or callbacks.
class SheetWindow : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        SheetTestApp();
        TBindingSpaceTest::SetUp();
        Use(SheetSpace);
        // With Shift reported as up, a name click moves within the same sheet; a test that wants a
        // new sheet swaps the query for one click and then restores it.
        SetShiftKeyQuery([] { return false; });
    }
    void TearDown() override
    {
        // Deleting every open sheet also closes windows made by Shift clicks and duplicates, not
        // only the one held in `sheet`; that QPointer then reads null.
        for (TfrmSingleNameForm* sheet : OpenSheets())
            delete sheet;
        PersonSheetHooks() = TPersonSheetHooks{};
        SetShiftKeyQuery({});
        // With no bar set, sheets of the next test get no window-bar button unless that test sets
        // a bar of its own.
        SetPersonSheetWindowBar(nullptr, {});
        TBindingSpaceTest::TearDown();
    }
    // A name click as the user makes it: the click, then the timer.
    void ClickName(TfrmSingleNameForm* sheet, int32_t persId)
    {
        // The clicked person's id travels in the label's Tag; the label is the object
        // NameLabelClick is given.
        TLabel label;
        label.setText("Name");
        label.Tag = persId;
        sheet->NameLabelClick(&label);
        // The click itself only starts timLabelClick. Calling the timer slot directly runs the
        // navigation at once instead of waiting for the timer. A failed ASSERT here leaves only
        // this helper, not the calling test.
        ASSERT_TRUE(sheet->timLabelClick->isActive());
        sheet->timLabelClickTimer();
    }
    // Guarded pointer: it turns null when the sheet closes itself, which the rebuild tests check
    // with EXPECT_FALSE.
    QPointer<TfrmSingleNameForm> sheet;
};

TEST_F(SheetWindow, HistoryMovesAsTheUserGoes)
{
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // New sheet: one entry, back and forward off.
    EXPECT_EQ(sheet->HistoryList(), Ids({1}));
    // The history index counts from 1, so a single entry sits at index 1.
    EXPECT_EQ(sheet->HistoryIndex(), 1);
    EXPECT_FALSE(sheet->btnTopBack->isEnabled());
    EXPECT_FALSE(sheet->btnTopForward->isEnabled());

    // Each step pairs an action with the state expected after it: the history, its index counted
    // from 1, the person shown, and whether back and forward are enabled.
    struct Step {
        const char* What;
        std::function<void()> Act;
        QStringList History;
        int Index;
        int32_t Shown;
        bool Back, Forward;
    };
    // Trace: clicks on 3 and 5 give 1,3,5 at index 3. Two backs reach index 1 with forward on, and
    // forward returns to index 2. From there, one back to index 1 and a click on 4 drop entries 3
    // and 5, leaving 1,4 at index 2.
    const Step steps[] = {
        {"name click", [&] { ClickName(sheet, 3); }, Ids({1, 3}), 2, 3, true, false},
        {"another name click", [&] { ClickName(sheet, 5); }, Ids({1, 3, 5}), 3, 5, true, false},
        {"back from 3", [&] { sheet->btnTopBackClick(); }, Ids({1, 3, 5}), 2, 3, true, true},
        {"back from 2", [&] { sheet->btnTopBackClick(); }, Ids({1, 3, 5}), 1, 1, false, true},
        {"forward", [&] { sheet->btnTopForwardClick(); }, Ids({1, 3, 5}), 2, 3, true, true},
        {"back twice then a name click drops both forward entries",
         [&] {
             sheet->btnTopBackClick();
             ClickName(sheet, 4);
         },
         Ids({1, 4}), 2, 4, true, false},
        {"combo re-pick of the first person holds it twice",
         [&] {
             // Item texts end with the person id, so the item for person 1 is the one ending in "
             // 1". Re-picking it appends 1 again instead of jumping back to entry 1, giving 1,4,1.
             for (int i = 0; i < sheet->cbxTop->count(); ++i)
                 if (sheet->cbxTop->itemText(i).endsWith(" 1"))
                     sheet->cbxTop->setCurrentIndex(i);
             // The navigation runs in this slot, called here directly after the item is chosen.
             sheet->cbxTopChange();
         },
         Ids({1, 4, 1}), 3, 1, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        step.Act();
        EXPECT_EQ(sheet->HistoryList(), step.History);
        EXPECT_EQ(sheet->HistoryIndex(), step.Index);
        EXPECT_EQ(sheet->PersID(), step.Shown);
        EXPECT_EQ(sheet->btnTopBack->isEnabled(), step.Back);
        EXPECT_EQ(sheet->btnTopForward->isEnabled(), step.Forward);
    }
    // All the steps above stay inside one window.
    EXPECT_EQ(OpenSheets().size(), 1u);
}

TEST_F(SheetWindow, ShiftClickAndDuplicateMakeNewSheets)
{
    // Set-up for the Shift case: after clicking 3 and going back, the sheet shows 1 with 3 as its
    // forward entry.
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    ClickName(sheet, 3);
    sheet->btnTopBackClick();
    SetShiftKeyQuery([] { return true; });
    // With Shift down, person 5 opens in a new sheet whose history starts at 5 alone, while the
    // old sheet drops its forward entry 3.
    ClickName(sheet, 5);
    SetShiftKeyQuery([] { return false; });
    // The old sheet keeps its person but lost its forward entry.
    EXPECT_EQ(sheet->PersID(), 1);
    EXPECT_EQ(sheet->HistoryList(), Ids({1}));
    ASSERT_EQ(OpenSheets().size(), 2u);
    // OpenSheets gives no fixed order, so the new sheet is whichever of the two is not `sheet`.
    TfrmSingleNameForm* shifted = OpenSheets()[0] == sheet ? OpenSheets()[1] : OpenSheets()[0];
    EXPECT_EQ(shifted->PersID(), 5);
    EXPECT_EQ(shifted->HistoryList(), Ids({5}));

    // Clicking 3 first gives the old sheet the history 1,3, so the duplicate is compared with a
    // sheet holding more than one entry.
    ClickName(sheet, 3);
    sheet->btnCloneClick();
    ASSERT_EQ(OpenSheets().size(), 3u);
    TfrmSingleNameForm* clone = nullptr;
    // The clone is the one sheet that is neither the original nor the Shift-opened one.
    for (TfrmSingleNameForm* s : OpenSheets())
        if (s != sheet && s != shifted)
            clone = s;
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->PersID(), sheet->PersID());
    EXPECT_EQ(clone->FamIDs(), sheet->FamIDs());
    EXPECT_EQ(clone->HistoryIndex(), sheet->HistoryIndex());
    EXPECT_EQ(clone->HistoryList(), sheet->HistoryList());
    // The duplicate must also copy the combo items, with the same count and the same texts in the
    // same order.
    ASSERT_EQ(clone->cbxTop->count(), sheet->cbxTop->count());
    for (int i = 0; i < clone->cbxTop->count(); ++i)
        EXPECT_EQ(clone->cbxTop->itemText(i), sheet->cbxTop->itemText(i));
}

TEST_F(SheetWindow, RebuildMessagesFollowTheData)
{
    // Families: the shown person appended again.
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // The rebuild message is posted, not sent, so it is handled only during SettleEvents. For
    // person 1, who has families, the rebuild shows the person again and appends to history: 1
    // becomes 1,1.
    PostWindowMessage(sheet, WM_USER, RefreshWParam, RefreshLParam);
    SettleEvents();
    // ASSERT rather than EXPECT, since a sheet that closed itself must not be read below.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->HistoryList(), Ids({1, 1}));

    // Family-less, living: rebuilt, history kept; a stored "NN" as well.
    for (const int32_t id : {4, 22}) {
        QPointer<TfrmSingleNameForm> alone;
        ASSERT_TRUE(ShowPersonSheet(id, alone));
        PostWindowMessage(alone, WM_USER, RefreshWParam, RefreshLParam);
        SettleEvents();
        ASSERT_TRUE(alone) << id;
        EXPECT_EQ(alone->HistoryList(), Ids({id}));
    }
    // Confirms that person 22 is the one stored with the surname "NN", so the loop above covered
    // that case.
    TPersRec nn;
    ASSERT_TRUE(binding.GetPersByID(22, nn));
    EXPECT_EQ(nn.Surname, "NN");

    // Family-less and deleted: closed.
    QPointer<TfrmSingleNameForm> otto;
    ASSERT_TRUE(ShowPersonSheet(4, otto));
    // Once person 4 is deleted, the rebuild finds neither a family nor the person, so the sheet
    // closes and `otto` turns null.
    binding.DeletePerson(4);
    PostWindowMessage(otto, WM_USER, RefreshWParam, RefreshLParam);
    SettleEvents();
    EXPECT_FALSE(otto);

    // The last family gone: closed.
    binding.DeleteFamily(KarlFamily);
    PostWindowMessage(sheet, WM_USER, RefreshWParam, RefreshLParam);
    SettleEvents();
    EXPECT_FALSE(sheet);
}

TEST_F(SheetWindow, BroadcastDuringALibraryCallWaitsForItsEnd)
{
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    // While this query answers true, the posted rebuild must wait. Each 25 ms qWait pumps the
    // event loop, yet the history stays at one entry.
    bool backupRunning = true;
    SetLibraryCallQuery([&] { return backupRunning; });
    PostWindowMessage(sheet, WM_USER, RefreshWParam, RefreshLParam);
    // The stand-in backup pumps messages for a while.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(25);
        EXPECT_EQ(sheet->HistoryList(), Ids({1}));
    }
    backupRunning = false;
    // Once the query answers false, the waiting rebuild runs and appends the person, giving 1,1.
    // The 60 s limit only bounds the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->HistoryList().size() >= 2; }, 60000));
    EXPECT_EQ(sheet->HistoryList(), Ids({1, 1}));
    // Puts back the real busy query, since TearDown does not reset this one.
    SetLibraryCallQuery(&LibraryBusy);
}

TEST_F(SheetWindow, QuickViewChoiceShowsInTheSameSheet)
{
    // The hook answers person 4 whatever id it is given.
    PersonSheetHooks().FastView = [](int32_t) { return 4; }; // "OK und neue Stammtafel öffnen" on Otto
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    ASSERT_TRUE(sheet->btnFastView->isEnabled());
    QTest::mouseClick(sheet->btnFastView, Qt::LeftButton);
    SettleEvents();
    EXPECT_EQ(sheet->PersID(), 4);
    // The quick-view choice shows person 4 in the same sheet and appends it to the history,
    // without opening a window.
    EXPECT_EQ(sheet->HistoryList(), Ids({1, 4}));
    EXPECT_EQ(OpenSheets().size(), 1u);
}

TEST_F(SheetWindow, SourceLabelOpensTheSourceWithoutBrackets)
{
    std::string opened;
    // The hook records the name it receives and reports 0.
    PersonSheetHooks().SourceEditor = [&](const std::string& name) {
        opened = name;
        return 0;
    };
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    TLabel label;
    // The label shows the source name in square brackets; the name passed to the editor must come
    // without them.
    label.setText("[Taufbuch]");
    sheet->QuellLabelClick(&label);
    EXPECT_EQ(opened, "Taufbuch");
}

TEST_F(SheetWindow, HistoryItemsAndWindowButton)
{
    QToolBar bar;
    SetPersonSheetWindowBar(&bar, {});
    // The last argument gives the name used for the window-bar button.
    ASSERT_TRUE(ShowPersonSheet(1, sheet, true, "Karl Meier"));
    // An item's text is the family's caption "husband /  wife", then 256 blanks, then the person
    // id. Other tests find items by this trailing id.
    const QString karl = "Karl Meier /  Anna Schulz" + QString(256, ' ') + "1";
    ASSERT_EQ(sheet->cbxTop->count(), 1);
    EXPECT_EQ(sheet->cbxTop->itemText(0), karl);
    ASSERT_NE(sheet->WindowButton(), nullptr);
    // The tooltip is the item text cut to 200 characters and trimmed. Here that is 25 characters
    // of caption plus 175 blanks, which trim to the caption alone.
    EXPECT_EQ(sheet->WindowButton()->toolTip(), karl.left(200).trimmed());
    // Both the button text and the shown name keep the blank that stood before the slash.
    EXPECT_EQ(sheet->WindowButton()->text(), "Stammtafel Karl Meier ");
    EXPECT_EQ(sheet->GetShownPersonName(), "Karl Meier ");

    // Anna's sheet of the same family takes the same item.
    ClickName(sheet, 2);
    EXPECT_EQ(sheet->cbxTop->count(), 1);
    EXPECT_EQ(sheet->cbxTop->currentIndex(), 0);

    // A person without partner gets an item of his own, once.
    ClickName(sheet, 4);
    ASSERT_EQ(sheet->cbxTop->count(), 2);
    EXPECT_EQ(sheet->cbxTop->currentText(), "Otto Allein" + QString(256, ' ') + "4");
    ClickName(sheet, 1);
    ClickName(sheet, 4);
    EXPECT_EQ(sheet->cbxTop->count(), 2);
    EXPECT_EQ(sheet->cbxTop->currentIndex(), 1);

    // Even for an item without padding or id, the shown name is the text before the slash,
    // trailing blank kept, as in the items above.
    sheet->cbxTop->addItem("Karl Meier / Anna   ");
    sheet->cbxTop->setCurrentIndex(2);
    EXPECT_EQ(sheet->GetShownPersonName(), "Karl Meier ");
}

TEST_F(SheetWindow, RebuildLeavesNoPanelOfTheLastBuild)
{
    ASSERT_TRUE(ShowPersonSheet(5, sheet));
    // Counts only the direct panels of the scroll content; panels nested inside them are not
    // counted.
    const auto panels = [&] { return sheet->sbxContent->findChildren<TPanel*>(Qt::FindDirectChildrenOnly).size(); };
    // head + 3 x (parents, family) + 7 children
    EXPECT_EQ(panels(), 14);
    // Rebuilding in place with one family must leave only this build's panels. Any panel left over
    // from the 14 would break the count of 4.
    sheet->BuildSheet({KarlFamily}, 1, false, "", "");
    EXPECT_EQ(panels(), 4); // head, parents, family, child
    // The panels stack from the top in build order.
    int y = 0;
    std::vector<TPanel*> sorted;
    for (TPanel* panel : sheet->sbxContent->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
        sorted.push_back(panel);
    // After sorting by y, each panel must start where the one above it ends, beginning at 0, with
    // no gap or overlap.
    std::sort(sorted.begin(), sorted.end(), [](TPanel* a, TPanel* b) { return a->y() < b->y(); });
    // The top panel is the head, whose caption counts the families and children.
    EXPECT_EQ(sorted.front()->Caption(), "Eine Familie. Ein Kind.");
    for (TPanel* panel : sorted) {
        EXPECT_EQ(panel->y(), y);
        y += panel->height();
    }
}

// A man who is a child of his own family, a source that cites itself and a
// font file with very long values: on such data the sheet's build is slow
// enough that a second double-click lands inside it.
const char* const LoopSpace =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Karl /Kreis/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F1@\n1 SOUR @S1@\n"
    "0 @I2@ INDI\n1 NAME Anna /Kreis/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I3@ INDI\n1 NAME Paul /Kreis/\n1 SEX M\n1 FAMC @F1@\n1 SOUR @S1@\n"
    "0 @I4@ INDI\n1 NAME Otto /Zweit/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I1@\n1 CHIL @I3@\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I2@\n"
    "0 @S1@ SOUR\n1 TITL Selbstzitat\n1 SOUR @S1@\n"
    "0 TRLR\n";

TEST_F(SheetWindow, ADoubleClickDuringTheBuildWaitsForItsEnd)
{
    Use(LoopSpace);
    // The settings are saved and restored at the end. SysdataDir points into the test's own
    // directory, so the font file written below is the one the sheet reads.
    const std::string savedSysdata = CoreSettings().SysdataDir;
    const std::string savedSpace = CaptionSettings().DataSpace;
    CoreSettings().SysdataDir = dir.Path();
    CaptionSettings().DataSpace = "Test";
    // Persons 1 to 4 each get a 100000-character font name under [FONTNAME], keyed by person id.
    const std::string longFont(100000, 'F');
    std::string fonts = "[FONTNAME]\n";
    for (int id = 1; id <= 4; ++id)
        fonts += std::to_string(id) + "=" + longFont + "\n";
    ASSERT_TRUE(WriteFileAtomically(PersonFontFileName(), fonts));

    // Anna has two families, Karl is a child of his own. Each double-click
    // is handled from inside the running build (its event turns between
    // two families).
    for (const auto& [shown, clicked] : {std::pair{2, 1}, std::pair{1, 2}, std::pair{1, 3}, std::pair{3, 1}}) {
        // Each round starts from a fresh sheet for Otto, so `shown` is a new person for the build
        // below.
        ASSERT_TRUE(ShowPersonSheet(4, sheet));
        bool handled = false;
        // A queued call runs only when the event loop turns, which here happens inside BuildSheet.
        // The call checks that the build is still running, then asks the same sheet to show
        // `clicked`.
        QMetaObject::invokeMethod(
            qApp,
            [&, clicked = clicked] {
                handled = true;
                ASSERT_TRUE(sheet->Building());
                ShowPersonSheet(clicked, sheet, false);
            },
            Qt::QueuedConnection);
        // The build is called directly and returns only when finished; the queued call fires
        // somewhere inside it.
        sheet->BuildSheet(PersonFamilies(shown), shown, false, "", "");
        ASSERT_TRUE(handled) << "the build turns the event loop";
        // The running build finished what it began.
        EXPECT_EQ(sheet->PersID(), shown);
        EXPECT_EQ(sheet->Model().PersID, shown);
        // Settling runs the deferred click, so the sheet then shows `clicked` with that person's
        // families and no build is running.
        SettleEvents();
        ASSERT_TRUE(sheet);
        EXPECT_FALSE(sheet->Building());
        EXPECT_EQ(sheet->PersID(), clicked);
        EXPECT_EQ(sheet->FamIDs(), PersonFamilies(clicked));
        bool named = false;
        // Some label carrying the long font family shows that the deferred build also read the
        // per-person font file.
        for (TLabel* label : sheet->sbxContent->findChildren<TLabel*>())
            named = named || label->font().family() == QString::fromStdString(longFont);
        EXPECT_TRUE(named) << "the person's own font is still read";
        // Deleted so that the next round's ShowPersonSheet makes a new sheet.
        delete sheet;
    }
    CoreSettings().SysdataDir = savedSysdata;
    CaptionSettings().DataSpace = savedSpace;
}

// Every label of the content lies whole inside its panel: no text is cut.
void ExpectNothingClipped(QWidget* content)
{
    for (TLabel* label : content->findChildren<TLabel*>()) {
        // Hidden labels are skipped, since they take no room.
        if (label->isHidden())
            continue;
        const QWidget* panel = label->parentWidget();
        // geometry().bottom() and right() are inclusive. In a panel 20 high, the label's bottom
        // may be at most 19.
        EXPECT_LE(label->geometry().bottom(), panel->height() - 1) << label->text().toStdString();
        EXPECT_LE(label->geometry().right(), panel->width() - 1) << label->text().toStdString();
        // A word-wrapping label may be narrower than its one-line size hint, so only labels
        // without wrap are held to it.
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        }
    }
}

TEST_F(SheetWindow, KennedyFamilyPicture)
{
    const std::string file = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    // The test is skipped when the corpus file is not there.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "GEDCOM corpus not present";
    bool readOnly = false;
    // The data space is selected by name, and readOnly is passed by reference.
    binding.DsSelect("Kennedy", readOnly); // a new data space: not there yet
    ASSERT_TRUE(binding.ImpLoadFile(file, false));
    ASSERT_TRUE(binding.ImpReplace());
    // Jacqueline Bouvier: parents, two husbands, children in both families.
    TStringObjectList persons;
    // The match is found by given names and surname among all persons; the last match wins.
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, 0, 0, false));
    int32_t jacqueline = 0;
    for (const TStringObjectItem& person : persons) {
        TPersRec rec;
        if (binding.GetPersByID(person.Object, rec) && rec.GivenNames == "Jacqueline" && rec.Surname == "BOUVIER")
            jacqueline = person.Object;
    }
    ASSERT_GT(jacqueline, 0);
    ASSERT_TRUE(ShowPersonSheet(jacqueline, sheet));
    sheet->resize(900, 760);
    SettleEvents();
    const TSheetModel& model = sheet->Model();
    ASSERT_EQ(model.Families.size(), 2u);
    // rfind with start 0 returning 0 is a starts-with test: the head text begins with "2
    // Familien.".
    EXPECT_EQ(model.HeadText.rfind("2 Familien.", 0), 0u);
    int32_t children = 0;
    for (const TSheetFamily& family : model.Families)
        children += static_cast<int32_t>(family.Children.size());
    EXPECT_GT(children, 0);
    ExpectNothingClipped(sheet->sbxContent);
    // The pictures are written next to the test executable.
    const QString folder = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(sheet->grab().save(folder + "/person_sheet_kennedy.png"));
    // The whole content, beyond what the window shows at once.
    ASSERT_TRUE(sheet->sbxContent->grab().save(folder + "/person_sheet_kennedy_content.png"));
}

TEST_F(SheetWindow, LongNameGoesOnTwoLines)
{
    // Umlauts throughout, so that a cut inside a character would show.
    const std::string longName = "Äöü Ölöhüß Übärmößig Ähnlichkeit Müllerstöchter Öffentlichkeit Übermaß";
    // Loads a two-person family whose husband has the given names and shows him at a width of
    // 1400. Returns the label containing "Meier" and the height of its parent's parent, or a null
    // label and 0 if none is found.
    const auto parentsPanelHeight = [&](const std::string& given) {
        Use("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME " + given + " /Meier/\n1 SEX M\n1 FAMS @F1@\n"
            "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 FAMS @F1@\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n");
        ShowPersonSheet(1, sheet, false);
        sheet->resize(1400, 600);
        SettleEvents();
        for (TLabel* label : sheet->sbxContent->findChildren<TLabel*>())
            if (label->text().contains("Meier"))
                return std::make_pair(label, label->parentWidget()->parentWidget()->height());
        return std::make_pair(static_cast<TLabel*>(nullptr), 0);
    };
    const int shortHeight = parentsPanelHeight("Karl").second;
    const auto [name, longHeight] = parentsPanelHeight(longName);
    ASSERT_NE(name, nullptr);
    // A long name wraps onto two lines, and the panel grows by 28 pixels over the one-line case.
    EXPECT_EQ(longHeight, shortHeight + 28);
    const QStringList lines = name->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    // Joining the lines with a blank gives back the whole name, so the break replaces exactly one
    // blank.
    EXPECT_EQ((lines[0] + " " + lines[1]).toStdString(), longName + " Meier");
    // The cut is the first blank from the middle on, counted in characters.
    const QString whole = QString::fromStdString(longName + " Meier");
    // The whole text is 76 characters, so the search starts at index 37. The blanks lie at 32 and
    // 47, so the first line is the 47 characters ending in "Müllerstöchter". Counted in UTF-8
    // bytes, the umlauts would move the cut.
    EXPECT_EQ(lines[0], whole.left(whole.indexOf(QChar(0x20), whole.size() / 2 - 1)));
    ExpectNothingClipped(sheet->sbxContent);
}

// Pictures of a sheet with two families, a long name and children with
// unions, as it shows normally and in the compact view.
TEST_F(SheetWindow, TwoFamiliesPictures)
{
    // Person 1 is a child of F9 and husband in F1 and F2. His son Paul has two unions of his own.
    Use("0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Maximilian Friedrich Wilhelm Theodor Ölschläger-Übermuth /von Königsbrück-Ährenfeld/\n"
        "1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Hamburg\n1 RELI ev.\n1 OCCU Kaufmann\n"
        "1 NOTE Führte den Laden am Hafen [Kirchenbuch]\n1 FAMC @F9@\n1 FAMS @F1@\n1 FAMS @F2@\n"
        "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 BIRT\n2 DATE 1855\n1 DEAT\n2 DATE 1880\n2 PLAC Altona\n1 FAMS @F1@\n"
        "0 @I3@ INDI\n1 NAME Berta /Braun/\n1 SEX F\n1 FAMS @F2@\n"
        "0 @I4@ INDI\n1 NAME Paul /Königsbrück/\n1 SEX M\n1 BIRT\n2 DATE 1878\n1 FAMC @F1@\n1 FAMS @F3@\n1 FAMS @F4@\n"
        "0 @I5@ INDI\n1 NAME Clara /Weiss/\n1 SEX F\n1 FAMS @F3@\n"
        "0 @I6@ INDI\n1 NAME Dora /Roth/\n1 SEX F\n1 FAMS @F4@\n"
        "0 @I7@ INDI\n1 NAME Hans /Königsbrück/\n1 FAMC @F3@\n"
        "0 @I8@ INDI\n1 NAME Otto /Königsbrück/\n1 FAMC @F3@\n"
        "0 @I9@ INDI\n1 NAME Marie /Königsbrück/\n1 FAMC @F3@\n"
        "0 @I10@ INDI\n1 NAME Emma /Königsbrück/\n1 FAMC @F2@\n"
        "0 @I11@ INDI\n1 NAME Johann /Königsbrück/\n1 SEX M\n1 FAMS @F9@\n"
        "0 @I12@ INDI\n1 NAME Grete /Alt/\n1 SEX F\n1 FAMS @F9@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 12 MAY 1876\n2 PLAC Hamburg\n"
        "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n1 CHIL @I10@\n1 MARR\n2 DATE 1882\n2 PLAC Lübeck\n"
        "1 NOTE Zweite Ehe nach dem Tod von Anna\n"
        "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I7@\n1 CHIL @I8@\n1 CHIL @I9@\n1 MARR\n2 DATE 1900\n"
        "0 @F4@ FAM\n1 HUSB @I4@\n1 WIFE @I6@\n"
        "0 @F9@ FAM\n1 HUSB @I11@\n1 WIFE @I12@\n1 CHIL @I1@\n"
        "0 TRLR\n");
    ASSERT_TRUE(ShowPersonSheet(1, sheet));
    sheet->resize(1100, 900);
    SettleEvents();
    // Only F1 and F2 count as the sheet's families; F9, where person 1 is a child, does not.
    ASSERT_EQ(sheet->Model().Families.size(), 2u);
    ExpectNothingClipped(sheet->sbxContent);
    const QString folder = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(sheet->grab().save(folder + "/person_sheet_two_families.png"));
    sheet->CompactView = true;
    // CompactView is read by the build, so the sheet is rebuilt after the flag is set.
    sheet->BuildSheet(sheet->FamIDs(), 1, false, "", "");
    SettleEvents();
    EXPECT_TRUE(sheet->pnlBottom->isHidden());
    // The compact family panel without lines: 4 + 16.
    int compactPanels = 0;
    // Counts the direct panels that are exactly 20 pixels high; two are expected.
    for (TPanel* panel : sheet->sbxContent->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
        compactPanels += panel->height() == 20 ? 1 : 0;
    EXPECT_EQ(compactPanels, 2);
    ExpectNothingClipped(sheet->sbxContent);
    ASSERT_TRUE(sheet->grab().save(folder + "/person_sheet_two_families_compact.png"));
}

} // namespace

#include "views/person/person_sheet_layout.h"

namespace {

TEST_F(SheetWindow, PlacementForTheLayoutFile)
{
    QToolBar bar;
    SetPersonSheetWindowBar(&bar, {});
    ASSERT_TRUE(ShowPersonSheet(5, sheet, true, "Hans Vielfach"));
    // Top and Left are checked against geometry() as read back, not against the numbers set here.
    sheet->setGeometry(30, 40, 700, 500);
    TLayoutValues com, fam;
    PersonSheetLayoutValues(*sheet, com, fam);
    const QRect g = sheet->geometry();
    EXPECT_EQ(com, (TLayoutValues{{"Top", std::to_string(g.top())},
                                  {"Left", std::to_string(g.left())},
                                  {"Height", "500"},
                                  {"Width", "700"},
                                  {"PERS", "5"},
                                  {"PERSNAME", "Hans Vielfach"}}));
    // Person 5's three families are listed by position: ids 17, 18 and 19 under keys 0 to 2.
    EXPECT_EQ(fam, (TLayoutValues{{"0", "17"}, {"1", "18"}, {"2", "19"}}));
    // The first layout kind's class name must equal the class name that ChildWindowClassName gives
    // for this sheet.
    EXPECT_STREQ(PersonSheetLayoutKinds().front().ClassName, ChildWindowClassName(sheet).toStdString().c_str());
}

} // namespace
