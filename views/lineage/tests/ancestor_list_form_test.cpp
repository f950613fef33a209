// The ancestor list window offscreen: clicks, hints, blinking, completeness,
// the saved state, and the bottom bar's commands.
#include "views/lineage/ancestor_list_form.h"

#include "core/string_grid.h"
#include "core/ui/find_dialog.h"
#include "core/ui/stored_colors.h"
#include "kernel/printer.h"
#include "core/ui/window_bar.h"
#include "services/error_form.h"
#include "services/tests/dialog_test_support.h"
#include "services/tests/nls_test_support.h"
#include "views/person/person_sheet.h"
#include "views/lineage/tests/ancestor_list_test_support.h"
#include "core/ui/tests/timer_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Fixture that gives each test a fresh ancestor list window on the data space chosen by Use, with
// helpers that find person rows by their Kekulé number and read label colours and the completeness
// text from the built model.
class AncestorListForm : public AncestorListTest {
protected:
    void SetUp() override
    {
        AncestorListTest::SetUp();
        // Held through a QPointer, so TearDown and any test that deletes the window early see null
        // instead of a dangling pointer.
        form = new TfrmAhnenListeForm();
    }
    void TearDown() override
    {
        // The link table is reset before the window goes, so hooks installed by a test, which
        // capture that test's locals, are not left behind for the next test.
        AncestorListLinks() = TAncestorListLinks();
        delete form.data();
        // Lets queued events and deferred deletions run before the base fixture tears down the
        // data space they might still read.
        SettleEvents();
        AncestorListTest::TearDown();
    }
    // The row index of a number's person row.
    int32_t RowOf(const std::string& number) const
    {
        // Searches the model, not the widgets; a row matches only when it is a person row whose
        // first label, the number column, equals the text.
        const auto& rows = form->Model().Rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Tag == RowTagPerson && !rows[i].Labels.empty() && rows[i].Labels[0].Text == number)
                return static_cast<int32_t>(i);
        // -1 when no person row carries the number, for example a number whose line made no row.
        return -1;
    }
    const TAncestorLabel& Label(int32_t row, int32_t label) const
    {
        // No bounds check: row must come from RowOf or a known position, and label must lie within
        // that row's labels.
        return form->Model().Rows[static_cast<std::size_t>(row)].Labels[static_cast<std::size_t>(label)];
    }
    bool Marked(const TAncestorLabel& l) const
    {
        // A label counts as marked only when both its background and its font colour equal the
        // marking colours.
        return l.Background == MarkedColors.BackGroundC && l.Font.Color == static_cast<TColor>(MarkedColors.FontC);
    }
    std::string Completeness(int32_t headlineRow = 1)
    {
        std::string text;
        form->ShowCompleteness(text, Label(headlineRow, 0));
        return text;
    }
    QPointer<TfrmAhnenListeForm> form;
};

TEST_F(AncestorListForm, ParentsClicksMarkTheParentsAndGiveTheFirstPairItsColoursBack)
{
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    const int32_t child = RowOf("1"), karl = RowOf("2");
    // Label 4 is the parents column; clicking it in the child's row marks the parents at 2 and 3.
    form->KekuleLabelClick(child, 4);
    EXPECT_TRUE(Marked(Label(RowOf("2"), 0)));
    EXPECT_TRUE(Marked(Label(RowOf("3"), 0)));
    // Clicking Karl's parents column moves the mark to 4 and 5, and 2 and 3 get their Kekulé
    // colours back, so one parent pair is marked at a time.
    form->KekuleLabelClick(karl, 4);
    EXPECT_TRUE(Marked(Label(RowOf("4"), 0)));
    EXPECT_TRUE(Marked(Label(RowOf("5"), 0)));
    for (const char* number : {"2", "3"}) {
        EXPECT_EQ(Label(RowOf(number), 0).Background, AhnenListeColors.Kekule) << number;
        EXPECT_EQ(Label(RowOf(number), 0).Font.Color, static_cast<TColor>(AhnenListeColors.KekuleFont)) << number;
    }
    // A row without parents offers nothing to click.
    EXPECT_EQ(Label(RowOf("4"), 4).Click, TAncestorLabelClick::None);
}

TEST_F(AncestorListForm, PlacementUndoesTheShiftAndRebuildsTheSameList)
{
    Use(KekuleSpace);
    for (const bool childGen : {false, true}) {
        // The option shifts the generation bounds the model works with; the placement must still
        // report the values the list was built with.
        ViewAhnenListeShowChildGen = childGen;
        form->BuildKekuleList({}, Paul, 1, 9, 2);
        // Seeded with a stale value to show that the placement replaces the family list rather
        // than appending to it.
        TIntArray fams{99};
        int32_t pers = 0, kek = 0, maxGen = 0, minGen = 0;
        QString caption;
        QRect bounds;
        form->GetFormPlacement(fams, pers, caption, kek, maxGen, minGen, bounds);
        EXPECT_TRUE(fams.empty());
        EXPECT_EQ(pers, Paul);
        EXPECT_EQ(kek, 1);
        EXPECT_EQ(maxGen, 9);
        EXPECT_EQ(minGen, 2);
        TfrmAhnenListeForm reopened;
        // Rebuilding from the returned placement must give the same rows, which shows the
        // placement undid the option's shift.
        reopened.BuildKekuleList(fams, pers, kek, maxGen, minGen);
        EXPECT_EQ(RowLines(reopened.Model()), RowLines(form->Model()));
    }
}

TEST_F(AncestorListForm, RefreshAfterSwitchingTheOptionRebuildsTheGivenList)
{
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily}, 0, 1, 4, 0);
    const std::vector<std::string> before = RowLines(form->Model());
    // With the option unchanged, this refresh must neither report anything nor change the rows.
    messages.clear();
    form->WMRefresh(1111, 9998);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(RowLines(form->Model()), before);

    // After the option is switched, a refresh rebuilds from the given bounds: the rows equal a
    // fresh build under the new option and GivenMaxGen stays 4.
    ViewAhnenListeShowChildGen = true;
    form->WMRefresh(1111, 9999);
    TfrmAhnenListeForm fresh;
    fresh.BuildKekuleList({PaulFamily}, 0, 1, 4, 0);
    EXPECT_EQ(RowLines(form->Model()), RowLines(fresh.Model()));
    EXPECT_EQ(form->Model().GivenMaxGen(), 4);
}

TEST_F(AncestorListForm, CaptionKeepsItsPersonThroughRebuildsAndReuse)
{
    Use(KekuleSpace);
    // A tool bar receives the window buttons, and the shift key is reported as up while the sheet
    // opens its target window.
    QToolBar bar;
    SetPersonSheetWindowBar(&bar, {});
    SetShiftKeyQuery([] { return false; });
    std::vector<std::unique_ptr<QWidget>> made;
    // Factory the sheet calls when no list window exists yet; made takes ownership so the windows
    // are deleted after each language.
    const auto create = [&]() -> QWidget* {
        QPointer<TfrmAhnenListeForm> list;
        CreateForm<TfrmAhnenListeForm>(list);
        made.emplace_back(list.data());
        return list;
    };
    // Per language: the person sheet opens (and then reuses) the list as its
    // ancestor-list command does; a rebuild translates the window again.
    for (const int32_t language : {44, 49}) {
        SCOPED_TRACE(language);
        TNLSRecordingScope nls(language);
        // Language 44 expects the English caption, 49 the German one; button and title show this
        // text followed by the shown person's name.
        const QString own = QString::fromUtf8(language == 44 ? "Ancestor list" : "Vorfahrenliste");
        QPointer<TfrmSingleNameForm> sheet;
        TfrmAhnenListeForm* first = nullptr;
        // Paul, then Karl, then Paul again: each turn opens the list through the sheet and
        // rebuilds it for that person.
        for (const int32_t person : {Paul, Karl, Paul}) {
            ASSERT_TRUE(ShowPersonSheet(person, sheet, false));
            TWindowBarButton* button = nullptr;
            auto* list = qobject_cast<TfrmAhnenListeForm*>(
                sheet->OpenTargetWindow(typeid(TfrmAhnenListeForm), create, button));
            ASSERT_NE(list, nullptr);
            ASSERT_NE(button, nullptr);
            list->SetWindowButton(button);
            list->BuildKekuleList({}, person, 1, 4, 0);
            // The first list returned is remembered; every later turn must get that same window
            // back.
            if (!first)
                first = list;
            EXPECT_EQ(list, first); // reused
            const std::string caption = (own + " " + sheet->GetShownPersonName()).toStdString();
            EXPECT_EQ(button->text().toStdString(), caption);
            EXPECT_EQ(list->windowTitle().toStdString(), caption);
            EXPECT_EQ(list->OwnCaption(), own);
            // A rebuild request translates the window again; title, button caption and own caption
            // must come through it unchanged.
            list->WMRefresh(RebuildWParam, RebuildLParam);
            EXPECT_EQ(list->windowTitle().toStdString(), caption);
            EXPECT_EQ(list->ButtonCaption().toStdString(), caption);
            EXPECT_EQ(list->OwnCaption(), own);
        }
        // The sheet and the lists are deleted before the next language, so that language gets a
        // newly created list.
        delete sheet.data();
        made.clear();
        SettleEvents();
    }
    SetShiftKeyQuery({});
    SetPersonSheetWindowBar(nullptr, {});
}

TEST_F(AncestorListForm, SelectionHoldsEveryNameLabelRepeatsKept)
{
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily, EmptyCouple}, 0, 1, 20, 0);
    TIntArray persons;
    form->GetSelectedPersons(persons);
    // Paul, Karl, Anna, Hans, Grete, Otto, Ida, Fritz, Grete's missing mother
    // (as Fritz), Xaver, his missing wife (as Xaver), then the same two again;
    // then the second family's three rows. No headline adds a family index.
    const TIntArray expected{1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 9, 9, 9, 12, 13};
    EXPECT_EQ(persons, expected);
}

TEST_F(AncestorListForm, HintShowsTheFamilySummaryAfterAPause)
{
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    const int32_t karl = RowOf("2");
    // Hovering over Karl's name label (label 1) starts the hint timer instead of showing the hint
    // at once.
    form->lblMouseMove(karl, 1);
    EXPECT_TRUE(form->timHint->isActive());
    EXPECT_EQ(form->timHint->interval(), 250);
    // Once the 250 ms pause has passed, the tooltip holds the family summary naming Karl and his
    // son Paul.
    ASSERT_TRUE(WaitForTimersToFire({form->timHint}));
    EXPECT_TRUE(form->View->toolTip().contains(QStringLiteral("Karl Meier")));
    EXPECT_TRUE(form->View->toolTip().contains(QStringLiteral("Paul Meier")));
}

TEST_F(AncestorListForm, HeadlinesBlinkWhileTheClosingInformationIsOpen)
{
    Use(KekuleSpace);
    std::vector<TColor> colours;
    // Runs while the build shows its closing information box: it checks that the headlines blink
    // during that box and drives two blink ticks by hand, recording the headline's font colour
    // after each.
    SetMessageBoxHook([&](TMessageBoxRequest& r) -> std::optional<int> {
        if (r.Text.find("Klicken Sie") != std::string::npos) {
            EXPECT_TRUE(form->Blinking());
            EXPECT_TRUE(form->timCaptionBlink->isActive());
            for (int i = 0; i < 2; ++i) {
                form->timCaptionBlinkTimer();
                colours.push_back(Label(1, 0).Font.Color);
            }
        }
        return mrOk;
    });
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    const TColor family = static_cast<TColor>(AhnenListeColors.FamilieFont);
    // The first tick inverts the low 24 bits of the family font colour, the second restores it.
    EXPECT_EQ(colours, (std::vector<TColor>{family ^ 0xFFFFFFu, family}));
    EXPECT_FALSE(form->Blinking());
    // A tick after the box has closed stops the timer and leaves the original colour in place.
    form->timCaptionBlinkTimer();
    EXPECT_FALSE(form->timCaptionBlink->isActive());
    EXPECT_EQ(Label(1, 0).Font.Color, family);
}

struct CompletenessCase {
    const char* Name;
    int32_t Space; // 0 small pedigree, 1 the Kekulé space, 2 a long chain, 3 a lone person
    const char* Text;
};

// Parameterised over the cases below; each builds one data space and compares the headline's
// completeness text.
class AncestorListCompleteness : public AncestorListForm,
                                 public ::testing::WithParamInterface<CompletenessCase> {};

// Child (1) of Vater (2) and Mutter (3); Vater of Opa (4) and Oma (5).
const char* const SmallPedigree =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Kind /Klein/\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Vater /Klein/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n"
    "0 @I3@ INDI\n1 NAME Mutter /Gross/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I4@ INDI\n1 NAME Opa /Klein/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n1 NAME Oma /Alt/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
    "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I2@\n0 TRLR\n";

// Men 1 to generations, each man g a child in family F<g> whose husband is man g + 1; the last man
// has no parents, so Chain(23) gives 22 ancestor generations of one man each.
std::string Chain(int32_t generations)
{
    std::string text = "0 HEAD\n1 CHAR UTF-8\n", fams;
    for (int32_t g = 1; g <= generations; ++g) {
        text += "0 @I" + std::to_string(g) + "@ INDI\n1 NAME Mann" + std::to_string(g) + " /Kette/\n1 SEX M\n";
        if (g < generations)
            text += "1 FAMC @F" + std::to_string(g) + "@\n";
        if (g > 1)
            text += "1 FAMS @F" + std::to_string(g - 1) + "@\n";
        if (g < generations)
            fams += "0 @F" + std::to_string(g) + "@ FAM\n1 HUSB @I" + std::to_string(g + 1) + "@\n1 CHIL @I" +
                    std::to_string(g) + "@\n";
    }
    return text + fams + "0 TRLR\n";
}

TEST_P(AncestorListCompleteness, TextOfTheHeadline)
{
    const CompletenessCase& c = GetParam();
    // Space chooses the data space and the start: a family, a family, the foot of the chain, or a
    // person without parents.
    switch (c.Space) {
    case 0:
        Use(SmallPedigree);
        form->BuildKekuleList({6}, 0, 1, 20, 0);
        break;
    case 1:
        Use(KekuleSpace);
        form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
        break;
    case 2:
        Use(Chain(23));
        // maxGen 30 lies above the chain's 22 ancestor generations, so the whole chain is listed.
        form->BuildKekuleList({}, 1, 1, 30, 0);
        break;
    default:
        Use(KekuleSpace);
        form->BuildKekuleList({}, Lonely, 1, 20, 0);
        break;
    }
    const std::string text = Completeness();
    EXPECT_EQ(text, c.Text);
    // The headline's click shows the same text.
    messages.clear();
    // Clicking the headline's first label shows the same text as a message, captured in messages.
    form->lblClick(1, 0);
    EXPECT_EQ(messages, std::vector<std::string>{c.Text});
}

// Worked: small pedigree 2 + 4 = 6 possible, 4 recorded, 66,67%; Kekulé space 2 + 4 + 8 + 16 = 30
// possible, 9 positions in 8 distinct persons, 9/30 = 30,00% and 8/30 = 26,67%; in the chain, from
// generation 20 the possible counts are written as powers of two with -/- instead of a percentage,
// and the total 2 + 4 + ... + 2^22 as 2^23 - 2; a lone person gives 0 of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AncestorListCompleteness,
    ::testing::Values(
        CompletenessCase{"TwoOfFourGrandparents", 0,
                         "Familie Vater Klein, Mutter Gross\r\n"
                         "1. Generation - Mögliche Ahnen: 2, davon erfasst: 2 (100,00%)\r\n"
                         "2. Generation - Mögliche Ahnen: 4, davon erfasst: 2 (50,00%)\r\n"
                         "Von 6 möglichen Ahnen wurden 4 erfasst (66,67%)"},
        CompletenessCase{"RepeatedAncestor", 1,
                         "Familie Karl Meier, Anna Schulz\r\n"
                         "1. Generation - Mögliche Ahnen: 2, davon erfasst: 2 (100,00%)\r\n"
                         "2. Generation - Mögliche Ahnen: 4, davon erfasst: 4 (100,00%)\r\n"
                         "3. Generation - Mögliche Ahnen: 8, davon erfasst: 2 (25,00%) (1 mehrfach)\r\n"
                         "4. Generation - Mögliche Ahnen: 16, davon erfasst: 1 (6,25%)\r\n"
                         "Von 30 möglichen Ahnen wurden 9 in 8 wirklichen Personen erfasst (30,00%) / (26,67%)"},
        CompletenessCase{"BeyondTwentyGenerations", 2,
                         "Mann1 Kette\r\n"
                         "1. Generation - Mögliche Ahnen: 2, davon erfasst: 1 (50,00%)\r\n"
                         "2. Generation - Mögliche Ahnen: 4, davon erfasst: 1 (25,00%)\r\n"
                         "3. Generation - Mögliche Ahnen: 8, davon erfasst: 1 (12,50%)\r\n"
                         "4. Generation - Mögliche Ahnen: 16, davon erfasst: 1 (6,25%)\r\n"
                         "5. Generation - Mögliche Ahnen: 32, davon erfasst: 1 (3,13%)\r\n"
                         "6. Generation - Mögliche Ahnen: 64, davon erfasst: 1 (1,56%)\r\n"
                         "7. Generation - Mögliche Ahnen: 128, davon erfasst: 1 (0,78%)\r\n"
                         "8. Generation - Mögliche Ahnen: 256, davon erfasst: 1 (0,39%)\r\n"
                         "9. Generation - Mögliche Ahnen: 512, davon erfasst: 1 (0,20%)\r\n"
                         "10. Generation - Mögliche Ahnen: 1024, davon erfasst: 1 (0,10%)\r\n"
                         "11. Generation - Mögliche Ahnen: 2048, davon erfasst: 1 (0,05%)\r\n"
                         "12. Generation - Mögliche Ahnen: 4096, davon erfasst: 1 (0,02%)\r\n"
                         "13. Generation - Mögliche Ahnen: 8192, davon erfasst: 1 (0,01%)\r\n"
                         "14. Generation - Mögliche Ahnen: 16384, davon erfasst: 1 (0,01%)\r\n"
                         "15. Generation - Mögliche Ahnen: 32768, davon erfasst: 1 (0,00%)\r\n"
                         "16. Generation - Mögliche Ahnen: 65536, davon erfasst: 1 (0,00%)\r\n"
                         "17. Generation - Mögliche Ahnen: 131072, davon erfasst: 1 (0,00%)\r\n"
                         "18. Generation - Mögliche Ahnen: 262144, davon erfasst: 1 (0,00%)\r\n"
                         "19. Generation - Mögliche Ahnen: 524288, davon erfasst: 1 (0,00%)\r\n"
                         "20. Generation - Mögliche Ahnen: 2^20, davon erfasst: 1 (-/- %)\r\n"
                         "21. Generation - Mögliche Ahnen: 2^21, davon erfasst: 1 (-/- %)\r\n"
                         "22. Generation - Mögliche Ahnen: 2^22, davon erfasst: 1 (-/- %)\r\n"
                         "Von 2^23 - 2 möglichen Ahnen wurden 22 erfasst (-/- %)"},
        CompletenessCase{"NothingRecorded", 3, "Otto Allein\r\nVon 0 möglichen Ahnen wurden 0 erfasst (0,00%)"}),
    [](const ::testing::TestParamInfo<CompletenessCase>& info) { return std::string(info.param.Name); });

TEST_F(AncestorListForm, FindWalksTheLabelsAndStartsOverOnce)
{
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    // The search ignores case: "hans" finds Hans, number 4, in his name label.
    form->FindDialog->SetFindText(QStringLiteral("hans"));
    form->FindDialogFind();
    const int32_t hans = RowOf("4");
    EXPECT_EQ(form->FoundRow, hans);
    EXPECT_TRUE(Marked(Label(hans, 1)));
    // Found once: the second request finds the same label again.
    form->FindDialogFind();
    EXPECT_EQ(form->FoundRow, hans);
    EXPECT_TRUE(Marked(Label(hans, 1)));
    // Xaver twice: the second request moves on and gives the first back.
    form->FindDialog->SetFindText(QStringLiteral("Xaver"));
    form->FindDialogFind();
    EXPECT_EQ(form->FoundRow, RowOf("12"));
    // Moving on to Xaver gives Hans's name label its plain person background back.
    EXPECT_EQ(Label(hans, 1).Background, AhnenListeColors.Person);
    form->FindDialogFind();
    // Xaver stands at 12 and 20; the second request moves from 12 to 20 and unmarks 12.
    EXPECT_EQ(form->FoundRow, RowOf("20"));
    EXPECT_FALSE(Marked(Label(RowOf("12"), 1)));
    messages.clear();
    form->FindDialog->SetFindText(QStringLiteral("Niemand"));
    // A failed search reports "Nicht gefunden." and leaves the last found label marked.
    form->FindDialogFind();
    EXPECT_EQ(messages, std::vector<std::string>{"Nicht gefunden."});
    EXPECT_TRUE(Marked(Label(RowOf("20"), 1)));
}

TEST_F(AncestorListForm, CopiedTextHasTheCompletenessThenTabbedRows)
{
    Use(SmallPedigree);
    form->BuildKekuleList({6}, 0, 1, 20, 0);
    // The copy starts with the title, then the completeness after two blank lines, then the column
    // heads and one tab-separated line per row.
    const QString text = form->CopyText();
    const QString expectedStart = QStringLiteral(
        "Liste der Vorfahren nach Kekulé\t\r\n"
        "\r\n\r\nFamilie Vater Klein, Mutter Gross\r\n"
        "1. Generation - Mögliche Ahnen: 2, davon erfasst: 2 (100,00%)\r\n"
        "2. Generation - Mögliche Ahnen: 4, davon erfasst: 2 (50,00%)\r\n"
        "Von 6 möglichen Ahnen wurden 4 erfasst (66,67%)\r\n"
        "\t\r\nKekulé\tName\tGeburtsdatum/-ort\tSterbedatum/-ort\tEltern\tBemerkung\t\r\n");
    EXPECT_TRUE(text.startsWith(expectedStart)) << text.toStdString();
    // The model's parents label "2 && 3" appears in the copy as "2 & 3"; no doubled ampersand may
    // remain anywhere.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n1\tKind Klein\t\t\t2 & 3\t\t\r\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("&&")));

    // The command: Yes copies the text, No the picture, Abort nothing.
    QGuiApplication::clipboard()->clear();
    // answer is the reply the fixture gives to the copy command's question.
    answer = mrAbort;
    form->btnCopyGridClick();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    answer = mrYes;
    form->btnCopyGridClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    answer = mrNo;
    form->btnCopyGridClick();
    const QImage picture = QGuiApplication::clipboard()->image();
    // The copied picture has the size of the list view.
    EXPECT_EQ(picture.size(), form->View->size());
}

// A list in the extra containers: the rows placed in the list itself with the
// completeness after two blank lines, then the extra containers' rows.
TEST_F(AncestorListForm, CopiedTextOfAListInTheExtraContainers)
{
    Use(FullPedigree(10));
    TStringObjectList fams;
    // The first family of person 2 in a ten-generation full pedigree starts a list large enough to
    // need the extra containers.
    binding.GetFamIdsByPersId(2, fams, false, false, false);
    ASSERT_GT(fams.Count(), 0);
    form->BuildKekuleList({std::stoi(fams.Strings(0))}, 0, 1, 20, 0);
    // Guards that the list really overflowed into the extra containers; otherwise the test would
    // not cover them.
    ASSERT_TRUE(form->Model().TooManyPersons);
    const QString text = form->CopyText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Liste der Vorfahren nach Kekulé\t\r\n\r\n\r\nFamilie Ahn2 Stamm2, "
                                               "Ahn3 Stamm3\r\n1. Generation - Mögliche Ahnen: 2, davon erfasst: 2 "
                                               "(100,00%)\r\n")))
        << text.left(300).toStdString();
    // The heads end the part of the list itself; the rows follow, one a line.
    const qsizetype heads = text.indexOf(QStringLiteral("Bemerkung\t\r\n"));
    ASSERT_GT(heads, 0);
    EXPECT_TRUE(text.mid(heads).contains(QStringLiteral("\r\n1\tAhn1 Stamm1\t\t\t2 & 3\t\t\r\n")));
    // Number 512 lies far down the list, so its presence shows that the extra containers' rows are
    // copied too.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n512\tAhn512 Stamm512\t")));
}

TEST_F(AncestorListForm, CopiedPictureIsTheWholeListInAWhiteFrame)
{
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    const QImage picture = form->CopyPicture();
    ASSERT_EQ(picture.size(), form->View->size());
    // Points on the outer border, corners and edges, must all be white.
    for (const QPoint p : {QPoint(0, 0), QPoint(2, 10), QPoint(picture.width() - 1, 10),
                           QPoint(10, picture.height() - 3)})
        EXPECT_EQ(picture.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    // Inside the frame the title row's colour.
    EXPECT_EQ(picture.pixelColor(4, 4), StoredColorToQColor(AhnenListeColors.Caption));
    // Saved beside the test program for a look by eye; nothing reads it back.
    picture.save(QCoreApplication::applicationDirPath() + "/ancestor_list_copied_picture.png");
}

TEST_F(AncestorListForm, ExportGridHasTheSixHeadsAndSingleAmpersands)
{
    Use(KekuleSpace);
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    TStringGrid grid;
    form->FillExportGrid(grid);
    const char* const heads[] = {"Kekulé", "Name", "Geburtsdatum/-ort", "Sterbedatum/-ort", "Eltern", "Bemerkung"};
    for (int32_t c = 0; c < 6; ++c)
        EXPECT_EQ(grid.Cells(c, 0), heads[c]);
    bool found = false;
    for (int32_t r = 0; r < grid.RowCount(); ++r)
        if (grid.Cells(0, r) == "2") {
            found = true;
            EXPECT_EQ(grid.Cells(1, r), "Karl Meier");
            EXPECT_EQ(grid.Cells(4, r), "4 & 5");
        }
    EXPECT_TRUE(found);
    // The command hands the grid on unsorted under its title.
    std::string title;
    bool sortable = true;
    int32_t rows = 0;
    // Replaces the result grid link to capture what the export command hands on.
    AncestorListLinks().ShowResultGrid = [&](const TStringGrid& g, const std::string& t, bool sort) {
        title = t;
        sortable = sort;
        rows = g.RowCount();
    };
    form->btnExportClick();
    EXPECT_EQ(title, "Ansicht der Personen...");
    EXPECT_FALSE(sortable);
    EXPECT_EQ(rows, grid.RowCount());
}

TEST_F(AncestorListForm, WheelScrollsOnlyInsideTheList)
{
    Use(FullPedigree(6));
    // A fixed size shown on screen makes the list taller than the scroll area, so the scroll bar
    // gets a range.
    form->resize(1155, 373);
    form->show();
    TStringObjectList fams;
    binding.GetFamIdsByPersId(2, fams, false, false, false);
    ASSERT_GT(fams.Count(), 0);
    form->BuildKekuleList({std::stoi(fams.Strings(0))}, 0, 1, 20, 0);
    // Gives the shown window time to lay out before the scroll range is read.
    QTest::qWait(20);
    QScrollBar* bar = form->sbxClient->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    // Over the bottom panel the wheel is not handled and the position stays at 100.
    EXPECT_FALSE(form->FormMouseWheel(120, form->pnlBottom->mapToGlobal(QPoint(5, 5))));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_TRUE(form->FormMouseWheel(120, form->sbxClient->mapToGlobal(QPoint(20, 20))));
    // Worked: one notch of 120 scrolls up 16 pixels, 100 to 84; -240 is two notches down, 84 to
    // 116.
    EXPECT_EQ(bar->value(), 84);
    EXPECT_TRUE(form->FormMouseWheel(-240, form->sbxClient->mapToGlobal(QPoint(20, 20))));
    EXPECT_EQ(bar->value(), 116);
}

TEST_F(AncestorListForm, PrintGoesLandscapeAndAFailureShowsTheReport)
{
    Use(KekuleSpace);
    bool fail = false;
    std::vector<bool> landscape;
    int32_t pages = 0;
    // Records the orientation asked for and returns a recording printer that fails to begin the
    // document while fail is set.
    AncestorListLinks().ChoosePrinter = [&](QWidget*, bool wide) -> std::unique_ptr<TPrinter> {
        landscape.push_back(wide);
        auto printer = std::make_unique<TRecordingPrinter>();
        printer->FailBeginDoc = fail;
        return printer;
    };
    // The window is made anew after the hook is installed; its print button must be enabled.
    delete form.data();
    form = new TfrmAhnenListeForm();
    EXPECT_TRUE(form->btnPrint->isEnabled());
    form->BuildKekuleList({PaulFamily}, 0, 1, 20, 0);
    form->btnPrintClick();
    // One print request, asked for in landscape.
    EXPECT_EQ(landscape, std::vector<bool>{true});
    (void)pages;

    fail = true;
    QString report;
    // Queued before the failing print: it runs once the modal error form is up, takes its report
    // and closes it so btnPrintClick can return.
    QTimer::singleShot(0, form, [&] {
        ASSERT_NE(frmErrorForm, nullptr);
        report = frmErrorForm->Memo->toPlainText();
        frmErrorForm->close();
    });
    form->btnPrintClick();
    // The failure reaches the user through the error form's report, which must name
    // PrintScrollBox.
    EXPECT_TRUE(report.contains(QStringLiteral("PrintScrollBox"))) << report.toStdString();
}

TEST_F(AncestorListForm, ControlsCarryTheirNamesAndWaitForTheirCommands)
{
    EXPECT_EQ(form->objectName(), QStringLiteral("frmAhnenListeForm"));
    // Every control and both timers must be findable by their object names.
    for (const char* name : {"pnlClient", "sbxClient", "pnlBottom", "btnTreeView", "btnPrint", "btnPrintFamBook",
                             "btnExportHTML", "btnFindName", "btnCopyGrid", "btnExport", "timHint",
                             "timCaptionBlink"})
        EXPECT_NE(form->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // The family book and HTML export commands start disabled, and the export button hidden.
    EXPECT_FALSE(form->btnPrintFamBook->isEnabled());
    EXPECT_FALSE(form->btnExportHTML->isEnabled());
    EXPECT_FALSE(form->btnTreeView->isEnabled()); // no tree window yet
    EXPECT_TRUE(form->btnExport->isHidden());
    // None of the bottom bar's push buttons may be auto-default.
    for (QPushButton* b : form->pnlBottom->findChildren<QPushButton*>())
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
}

} // namespace

namespace {

// Charles's list of eight generations with his parents' numbers marked, as
// a picture in the test program's folder for a look by eye.
TEST_F(AncestorListForm, RoyalListScreenshot)
{
    // Needs a sample GEDCOM file from the test corpus; the test is skipped when it cannot be
    // imported.
    if (!ImportCorpusFile(binding, "D-Jeffrey-gedcom-samples/royal92.ged", "Royal"))
        GTEST_SKIP() << "corpus absent";
    int32_t charles = 0;
    // Searches ids below 4000 for the person by given names and surname; 0 means not found.
    for (int32_t id = 1; id < 4000 && charles == 0; ++id) {
        TPersRec rec;
        if (binding.GetPersByID(id, rec) && rec.GivenNames == "Charles Philip Arthur" && rec.Surname == "Windsor")
            charles = id;
    }
    ASSERT_NE(charles, 0);
    form->resize(1155, 700);
    form->show();
    // Ten generations from number 1, the person himself.
    form->BuildKekuleList({}, charles, 1, 10, 0);
    const int32_t child = RowOf("1");
    ASSERT_GE(child, 0);
    // In the model the parents column holds the ampersand doubled.
    EXPECT_EQ(Label(child, 4).Text, "2 && 3");
    form->KekuleLabelClick(child, 4);
    EXPECT_TRUE(Marked(Label(RowOf("2"), 0)));
    EXPECT_TRUE(Marked(Label(RowOf("3"), 0)));
    form->sbxClient->verticalScrollBar()->setValue(0);
    bool grey = false;
    for (const TAncestorRow& row : form->Model().Rows)
        grey = grey || (row.Tag == RowTagPerson && row.Labels[1].Font.Color == 0x808080u);
    EXPECT_TRUE(grey);
    QTest::qWait(20);
    form->grab().save(QCoreApplication::applicationDirPath() + "/ancestor_list_royal.png");
    // A part further down, where the repeats stand.
    const int32_t repeat = [&] {
        for (std::size_t i = 0; i < form->Model().Rows.size(); ++i) {
            const TAncestorRow& row = form->Model().Rows[i];
            if (row.Tag == RowTagPerson && row.Labels.back().Text.starts_with("Wie Nr."))
                return static_cast<int32_t>(i);
        }
        return -1;
    }();
    ASSERT_GE(repeat, 0);
    form->ScrollRowIntoView(repeat);
    QTest::qWait(20);
    form->grab().save(QCoreApplication::applicationDirPath() + "/ancestor_list_royal_repeats.png");

    // The completeness box of the headline, as the user sees it.
    SetMessageBoxHook(nullptr);
    QString shown;
    // The second function waits until the box is sized; the first then reads its memo, saves a
    // picture and closes the box.
    WhenModalShown([&](QDialog* box) {
        if (frmMyMessageDLGForm)
            shown = frmMyMessageDLGForm->Memo->toPlainText();
        box->grab().save(QCoreApplication::applicationDirPath() + "/ancestor_list_completeness.png");
        box->reject();
    }, [](QDialog*) { return frmMyMessageDLGForm && frmMyMessageDLGForm->IsSized(); });
    form->lblClick(1, 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("1. Generation - Mögliche Ahnen: 2, davon erfasst: 2 (100,00%)")))
        << shown.toStdString();
}

} // namespace
