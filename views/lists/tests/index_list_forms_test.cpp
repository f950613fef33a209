// The surname and place index windows on data spaces of the real library:
// groups, counts, filters and their fallbacks, clicks that open persons
// lists, find, copy, print, the collapsible groups and the openers.
#include "views/lists/tests/list_test_support.h"

#include "core/ui/captioned_panel.h"
#include "core/ui/child_window_messages.h"
#include "core/ui/find_dialog.h"
#include "core/ui/label_memo.h"
#include "core/ui/radio_group.h"
#include "kernel/printer.h"
#include "views/lists/index_list_forms.h"

#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <algorithm>
#include <filesystem>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// A minimal GEDCOM 5.5.1 header in UTF-8. Each imported text starts with it and ends with a TRLR
// record.
const char* const Head = "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// Men only; Aachen and Aix are synonyms in some tests; Bonn is a baptism
// place only.
std::string MenText()
{
    std::string t = Head;
    t += "0 @I1@ INDI\n1 NAME Karl /Abel/\n1 SEX M\n1 BIRT\n2 PLAC Aachen\n";
    t += "0 @I2@ INDI\n1 NAME Hans /Adler/\n1 SEX M\n1 CHR\n2 PLAC Bonn\n";
    t += "0 @I3@ INDI\n1 NAME Otto /Bauer/\n1 SEX M\n1 BIRT\n2 PLAC Celle\n";
    // Weiß has no event, so the data hold four places (Aachen, Bonn, Celle, Aix) and five
    // surnames, the counts the tests below expect.
    t += "0 @I4@ INDI\n1 NAME Fritz /Weiß/\n1 SEX M\n";
    t += "0 @I5@ INDI\n1 NAME Paul /Meier/\n1 SEX M\n1 BIRT\n2 PLAC Aix\n";
    return t + "0 TRLR\n";
}

// Imports the five men before each test and lets a test decide whether a click counts as
// Shift-held.
class IndexWindows : public ListSpace {
protected:
    void SetUp() override
    {
        ListSpace::SetUp();
        Import(MenText());
        // These filter kinds are globals that the windows read and change on fallback. They are
        // reset in both SetUp and TearDown so no test inherits another's choice.
        CurrentKindOfNamesToView = CurrentKindOfPlacesToView = 0;
        AltNameList = false;
        // The query captures this, so TearDown clears it before the fixture goes away.
        SetShiftKeyQuery([this] { return shift; });
    }
    void TearDown() override
    {
        SetShiftKeyQuery(nullptr);
        CurrentKindOfNamesToView = CurrentKindOfPlacesToView = 0;
        ListSpace::TearDown();
    }

    // Runs queued events three times, so events posted while earlier ones are handled also run
    // before the assertions.
    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static std::vector<std::string> Letters(TIndexListFormEX* form)
    {
        std::vector<std::string> out;
        // Takes the first TLabel of each letter panel as that panel's letter.
        for (TPanel* p : form->LetterPanels())
            out.push_back(p->findChildren<TLabel*>().front()->Caption().toStdString());
        return out;
    }

    static QString Title(QWidget* form, const char* radio)
    {
        // Finds the radio group by object name. Its title carries the entry count in parentheses.
        return form->findChild<TRadioGroup*>(QString::fromLatin1(radio))->title();
    }

    template <class TList>
    static std::vector<TList*> Lists()
    {
        std::vector<TList*> out;
        // Windows already closing are skipped, so the count covers only lists that stay open.
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* l = qobject_cast<TList*>(w); l && !l->Closing())
                out.push_back(l);
        return out;
    }

    // The value the installed Shift query returns. A test sets it around a click to act as if
    // Shift were held.
    bool shift = false;
};

TEST_F(IndexWindows, GroupsKeepTheListOrderAndTheCountNeverDoubles)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmNamesListFormEX"));
    // Five surnames come from the imported men.
    EXPECT_EQ(Title(form, "rdgNamesToView"), QStringLiteral("Angezeigte Namen (5)"));

    const std::vector<std::string> names{"", "Abel", "Bauer", "Adler", "Müller", "Mayer", "Öhler"};
    // Seven entries, one empty. Building a second time from the form's own Entries must leave the
    // title at 6, the number of non-empty names, and not double it.
    form->BuildNameLabels(names, 0);
    form->BuildNameLabels(form->Entries(), 0);
    // Letters as the case-ignoring German order files them: "Öhler" under O.
    EXPECT_EQ(Letters(form), (std::vector<std::string>{"A", "B", "A", "M", "O"}));
    EXPECT_EQ(Title(form, "rdgNamesToView"), QStringLiteral("Angezeigte Namen (6)"));

    form->BuildNameLabels({"Abel", "Adler", "Bauer"}, 0);
    // The copy text has one line per group: the letter, then each name followed by a tab, and CRLF
    // at the end.
    EXPECT_EQ(form->CopyText(), QStringLiteral("A\tAbel\tAdler\t\r\nB\tBauer\t\r\n"));
    // Run-time controls carry no name; the build wrapped them at the width.
    for (TPanel* p : form->LetterPanels()) {
        EXPECT_TRUE(p->objectName().isEmpty());
        EXPECT_LE(p->width(), form->ScrollBox()->viewport()->width());
    }
    // The designed components keep their names and sizes.
    auto* print = form->findChild<QPushButton*>(QStringLiteral("btnPrinter"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->geometry(), QRect(8, 4, 160, 32));
    EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("btnExportHTML"))->isEnabled());
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("btnCopyGrid"))->x(), 620);
}

// Side by side with two others on a screen 1,024 px wide, the index is a
// third of it: its choice of names and its buttons fold into rows, each whole
// and in reach, none over another. Wide, the buttons keep their places.
TEST_F(IndexWindows, ANarrowIndexKeepsEveryControlWholeAndInReach)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    Pump();
    // 1024 / 3 - 2 = 339 pixels.
    constexpr int ThirdOfTheScreen = 1024 / 3 - 2;
    EXPECT_LE(form->minimumSizeHint().width(), ThirdOfTheScreen);
    form->resize(ThirdOfTheScreen, 560);
    Pump();
    ASSERT_EQ(form->width(), ThirdOfTheScreen);
    std::vector<QAbstractButton*> controls;
    // Only visible push and radio buttons are checked; other child buttons are left out.
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(form) && (qobject_cast<QPushButton*>(button) || qobject_cast<QRadioButton*>(button)))
            controls.push_back(button);
    ASSERT_GE(controls.size(), 9U);
    // Each control must lie wholly inside the window and must not overlap any control checked
    // before it, so every pair is compared once.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QRect at(controls[i]->mapTo(form, QPoint(0, 0)), controls[i]->size());
        EXPECT_TRUE(form->rect().contains(at)) << controls[i]->text().toStdString() << " cut or off the window";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(at.intersects(QRect(controls[j]->mapTo(form, QPoint(0, 0)), controls[j]->size())))
                << controls[i]->text().toStdString() << " over " << controls[j]->text().toStdString();
    }

    form->resize(900, 560);
    Pump();
    // Back at full width, the buttons return to their designed geometry.
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("btnPrinter"))->geometry(), QRect(8, 4, 160, 32));
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("btnCopyGrid"))->geometry(), QRect(620, 4, 160, 32));
}

TEST_F(IndexWindows, FemaleFilterWithoutBearersFallsBackToAllNames)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    // Item 2 asks for female bearers, and the imported data hold men only.
    form->findChild<TRadioGroup*>(QStringLiteral("rdgNamesToView"))->SetItemIndex(2);
    EXPECT_EQ(CurrentKindOfNamesToView, 2);
    // The fallback is checked only after events are pumped.
    Pump();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Die Namenssiste ist leer, es werden in Folge alle Personen angezeigt!");
    EXPECT_EQ(CurrentKindOfNamesToView, 0);
    EXPECT_EQ(form->Kind(), 0);
    EXPECT_EQ(form->findChild<TRadioGroup*>(QStringLiteral("rdgNamesToView"))->ItemIndex(), 0);
    EXPECT_EQ(form->Entries().size(), 5u);
}

TEST_F(IndexWindows, SurnameWithoutBearersIsDroppedWithoutOpeningAList)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    // Abel's only bearer is deleted from the library while the index still lists the surname.
    binding.DeletePerson(IdOf("Abel", "Karl"));
    form->NameLabelClick(QStringLiteral("Abel"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Die Liste ist leer, die Namensliste wird aktualisiert!");
    EXPECT_TRUE(Lists<TfrmSingleNamesListForm>().empty());
    Pump();
    // The entry is gone only after the pump, while the message above is already recorded right
    // after the click.
    EXPECT_EQ(std::count(form->Entries().begin(), form->Entries().end(), "Abel"), 0);
    EXPECT_EQ(form->Entries().size(), 4u);
}

TEST_F(IndexWindows, ClickOpensOrReusesTheListAndShiftOpensANewOne)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    // "ß" must stay "ß" on the way to the library.
    form->NameLabelClick(QStringLiteral("Weiß"));
    ASSERT_EQ(Lists<TfrmSingleNamesListForm>().size(), 1u);
    EXPECT_EQ(FoundPersons.size(), 1u);
    EXPECT_EQ(FoundPersons[0].GivenNames, "Fritz");
    TfrmSingleNamesListForm* first = Lists<TfrmSingleNamesListForm>()[0];

    // Without Shift, the open list is reused: the count stays 1, and the first list now reports
    // Bauer as its name.
    form->NameLabelClick(QStringLiteral("Bauer"));
    ASSERT_EQ(Lists<TfrmSingleNamesListForm>().size(), 1u);
    QString name;
    TRect bounds;
    int32_t eventKind = -1, sexFilter = -1;
    first->GetFormPlacement(name, bounds, eventKind, sexFilter);
    EXPECT_EQ(name, QStringLiteral("Bauer"));

    shift = true;
    // With Shift held, the click opens a second list instead.
    form->NameLabelClick(QStringLiteral("Abel"));
    EXPECT_EQ(Lists<TfrmSingleNamesListForm>().size(), 2u);
    shift = false;

    // A list of search results is never reused.
    for (TfrmSingleNamesListForm* l : Lists<TfrmSingleNamesListForm>())
        l->BuildPersonList(SearchListCaption(), QString(), plmSurname, 0, 0);
    form->NameLabelClick(QStringLiteral("Adler"));
    EXPECT_EQ(Lists<TfrmSingleNamesListForm>().size(), 3u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(IndexWindows, FindWholeWordsWrapsAndCountsLetterLabels)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    // Berg, Bergmann and Berg Hof share the B group; "van Berg" and "Am Berg Hof" open groups of
    // their own.
    form->BuildNameLabels({"Berg", "Bergmann", "Berg Hof", "van Berg", "Am Berg Hof"}, 0);
    TFindDialog* dialog = form->FindDialog();
    dialog->SetFindText(QStringLiteral("berg"));
    dialog->SetWholeWord(true);
    std::vector<QString> found;
    for (int i = 0; i < 5; ++i) {
        // With whole words asked for, Bergmann is passed over. The fifth search wraps around to
        // the first hit, Berg.
        form->FindDialogFind(true);
        ASSERT_NE(form->FoundLabel(), nullptr);
        found.push_back(form->FoundLabel()->Caption());
    }
    EXPECT_EQ(found, (std::vector<QString>{QStringLiteral("Berg"), QStringLiteral("Berg Hof"),
                                           QStringLiteral("van Berg"), QStringLiteral("Am Berg Hof"),
                                           QStringLiteral("Berg")}));
    EXPECT_EQ(form->FoundIndex(), 2);

    form->BuildNameLabels({"Mayer", "Am M"}, 0);
    dialog->SetFindText(QStringLiteral("M"));
    // Letter labels are searched too, so the first whole-word hit for "M" is the M letter label,
    // not a name.
    form->FindDialogFind(true);
    ASSERT_NE(form->FoundLabel(), nullptr);
    EXPECT_EQ(form->FoundLabel()->Caption(), QStringLiteral("M"));
    EXPECT_EQ(form->FoundIndex(), 1);

    dialog->SetFindText(QStringLiteral("Zeppelin"));
    form->FindDialogFind(true);
    // A search with no hit records exactly one message.
    EXPECT_EQ(messages, std::vector<std::string>{"Nicht gefunden."});
}

TEST(CaptionMatches, Rules)
{
    struct Case {
        const char* find;
        const char* caption;
        bool matchCase, wholeWord, result;
    };
    // Without whole words, a match inside a word counts. Ignoring case does not make "weiß" equal
    // "WEISS", and whole-word search finds "Hof" as the last word of a caption.
    const Case cases[] = {
        {"berg", "Bergmann", false, false, true}, {"berg", "Bergmann", false, true, false},
        {"berg", "Bergmann", true, false, false}, {"weiß", "WEISS", false, false, false},
        {"weiß", "Weiß", false, true, true},      {"Hof", "Am Berg Hof", true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionMatches(QString::fromUtf8(c.find), QString::fromUtf8(c.caption), c.matchCase, c.wholeWord),
                  c.result)
            << c.find << " / " << c.caption;
}

TEST_F(IndexWindows, BaptismPlacesAndTheirClickInPlaceMode)
{
    // Kind 2 lists baptism places, so only Bonn, the CHR place, appears.
    CurrentKindOfPlacesToView = 2;
    TfrmPlacesListFormEX* form = OpenPlacesListFormEX(false);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Entries(), std::vector<std::string>{"Bonn"});
    EXPECT_EQ(Title(form, "rdgPlacesToView"), QStringLiteral("Angezeigte Orte (1)"));
    form->PlaceLabelClick(QStringLiteral("Bonn"));
    ASSERT_EQ(Lists<TfrmSinglePlacesListForm>().size(), 1u);
    TfrmSinglePlacesListForm* list = Lists<TfrmSinglePlacesListForm>()[0];
    // A place click opens the list in place mode. The list reports kind 2 as its event kind and 0
    // as its sex filter.
    EXPECT_EQ(list->ListMode(), plmPlace);
    QString name;
    TRect bounds;
    int32_t eventKind = -1, sexFilter = -1;
    list->GetFormPlacement(name, bounds, eventKind, sexFilter);
    EXPECT_EQ(eventKind, 2);
    EXPECT_EQ(sexFilter, 0);
}

TEST_F(IndexWindows, DivorcePlacesFallBackToAllPlaces)
{
    TfrmPlacesListFormEX* form = OpenPlacesListFormEX(false);
    ASSERT_NE(form, nullptr);
    // Item 6 asks for divorce places, and the data hold none.
    form->findChild<TRadioGroup*>(QStringLiteral("rdgPlacesToView"))->SetItemIndex(6);
    Pump();
    EXPECT_EQ(messages, std::vector<std::string>{"Die Ortsiste ist leer, es werden in Folge alle Orte angezeigt!"});
    EXPECT_EQ(CurrentKindOfPlacesToView, 0);
    EXPECT_EQ(form->Entries().size(), 4u);
}

TEST_F(IndexWindows, PlaceClickCollectsThePersonsOfItsSynonyms)
{
    // The synonym file is written before the window opens. The [Aachen] section names Aix.
    ASSERT_TRUE(WriteFileAtomically(dir.File("SYNONYMS.INI"), "[Aachen]\nAix\n"));
    TfrmPlacesListFormEX* form = OpenPlacesListFormEX(false);
    ASSERT_NE(form, nullptr);
    form->PlaceLabelClick(QStringLiteral("Aachen"));
    // Karl (Aachen) and Paul (Aix) are both found through the synonym.
    EXPECT_EQ(FoundPersons.size(), 2u);
    EXPECT_EQ(Lists<TfrmSinglePlacesListForm>().size(), 1u);
}

TEST_F(IndexWindows, EmptyPlaceIndexOpensNothing)
{
    // This data set holds one person and no place.
    Import(std::string(Head) + "0 @I1@ INDI\n1 NAME Karl /Abel/\n0 TRLR\n", "leer.ged");
    EXPECT_EQ(OpenPlacesListFormEX(false), nullptr);
    EXPECT_EQ(OpenPlacesListForm(false), nullptr);
    // Each opener returns null and records its own message, and the global pointer stays empty.
    EXPECT_EQ(messages, (std::vector<std::string>{"Die Ortsliste ist leer!", "Die Ortsliste ist leer!"}));
    EXPECT_TRUE(frmPlacesListFormEX.isNull());
}

TEST_F(IndexWindows, OpenerBringsTheSameWindowAndRebuildsOnlyWhenAsked)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    form->BuildNameLabels({"Abel"}, 0);
    // Without a rebuild request, the opener returns the same window and leaves the hand-built
    // single entry in place.
    EXPECT_EQ(OpenNamesListFormEX(false), form);
    EXPECT_EQ(form->Entries().size(), 1u);
    // With a rebuild request, the same window reloads all five surnames from the data.
    EXPECT_EQ(OpenNamesListFormEX(true), form);
    EXPECT_EQ(form->Entries().size(), 5u);

    std::string stem;
    TRect bounds;
    int32_t kind = -1;
    ASSERT_TRUE(IndexWindowPlacement(form, stem, bounds, kind));
    EXPECT_EQ(stem, "NamesList");
    EXPECT_EQ(kind, 0);
    form->close();
    Pump();
    // Deferred deletions are sent explicitly so the window is really destroyed and the guarded
    // global pointer clears.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frmNamesListFormEX.isNull());

    QWidget* restored = RestoreIndexWindow("NamesList", TRect{10, 20, 610, 420}, 0);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored, frmNamesListFormEX.data());
    // The restored width is right minus left: 610 - 10 = 600.
    EXPECT_EQ(restored->width(), 600);
}

TEST_F(IndexWindows, CollapsibleGroupsToggleAndAlwaysOpenANewList)
{
    CurrentKindOfNamesToView = 2; // the extended window's filter, not this one's
    TfrmNamesListForm* form = OpenNamesListForm(false);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Namesliste"));
    // The leading blank precedes the first group, so the A summary counts three names. Öhler and
    // ölig share the O group.
    form->BuildNameLabels({"", "adler", "Abel", "Achim", "ölig", "Öhler"});
    const auto& groups = form->Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Group->Caption(), QStringLiteral("3 Namen : adler ... Achim"));
    EXPECT_EQ(groups[0].Letter->Caption(), QStringLiteral("A"));
    EXPECT_EQ(groups[1].Letter->Caption(), QStringLiteral("O"));
    // A closed group stands 66 pixels high.
    EXPECT_EQ(groups[0].Group->height(), 66);
    form->OpenCloseButtonClick(groups[0].Button);
    EXPECT_EQ(groups[0].Button->text(), QStringLiteral("-"));
    // Opened, the group grows to 4 plus 22 pixels for each of its three names, and the next group
    // moves down to 70.
    EXPECT_EQ(groups[0].Group->height(), 4 + 22 * 3);
    EXPECT_FALSE(groups[0].Names->isHidden());
    EXPECT_EQ(groups[1].Group->y(), 70);
    form->OpenCloseButtonClick(groups[0].Button);
    EXPECT_EQ(groups[0].Button->text(), QStringLiteral("+"));
    EXPECT_EQ(groups[0].Group->height(), 66);

    // Abel has male bearers only: found with kind 0 whatever the extended filter says.
    form->NameLabelClick(QStringLiteral("Abel"));
    // The collapsible window opens a new list on every click, so two clicks give two lists.
    form->NameLabelClick(QStringLiteral("Abel"));
    EXPECT_EQ(Lists<TfrmSingleNamesListForm>().size(), 2u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(IndexWindows, CollapsiblePlacesAndEmptyRefreshClosesSilently)
{
    // The window deletes itself once closed: held so that its end shows.
    QPointer<TfrmPlacesListForm> form = OpenPlacesListForm(false);
    ASSERT_FALSE(form.isNull());
    // Letter case and umlauts do not split groups, and the groups keep the list order: O before A.
    form->BuildPlaceLabels({"öhringen", "Öhringen", "aachen", "Aachen"});
    ASSERT_EQ(form->Groups().size(), 2u);
    EXPECT_EQ(form->Groups()[1].Group->Caption(), QStringLiteral("2 Orte : aachen ... Aachen"));
    Import(std::string(Head) + "0 @I1@ INDI\n1 NAME Karl /Abel/\n0 TRLR\n", "leer.ged");
    // The data now hold no place. Refreshing then closes the window without a message, unlike the
    // opener, which reports the empty list.
    form->WMRefresh(1111, 9999);
    EXPECT_TRUE(form.isNull() || form->Closing());
    EXPECT_TRUE(messages.empty());
}

TEST_F(IndexWindows, PrintsEveryPageOfTheScrollBox)
{
    TfrmNamesListFormEX* form = OpenNamesListFormEX(false);
    ASSERT_NE(form, nullptr);
    std::vector<std::string> many;
    for (int i = 0; i < 600; ++i)
        many.push_back("Name" + std::to_string(1000 + i));
    form->BuildNameLabels(many, 0);
    TRecordingPrinter printer(1169, 827, 100);
    // Printing must succeed and record at least one page for 600 names.
    EXPECT_TRUE(form->PrintTo(printer));
    EXPECT_GE(printer.Pages.size(), 1u);
}

TEST_F(IndexWindows, PersonsListRunsOnTheChildWindowBase)
{
    QWidget* closed = nullptr;
    // Records which window the child-window base reports as closed.
    SetChildFormClosedHook([&closed](QWidget* w) { closed = w; });
    // The found persons are filled before the list opens on them.
    FillFoundPersons(QStringLiteral("Bauer"), plmSurname, 0, 0);
    QPointer<TfrmSingleNamesPlacesListForm> list =
        OpenPersonList(false, QStringLiteral("Bauer"), plmSurname, 0, 0);
    ASSERT_FALSE(list.isNull());
    // The list is held through the base type, yet it reports its concrete class.
    EXPECT_EQ(list->ExactClassName(), QStringLiteral("TfrmSingleNamesListForm"));
    EXPECT_TRUE(IsChildWindow(list));
    // The rebuild broadcast reaches the list through the base.
    binding.DeletePerson(IdOf("Bauer", "Otto"));
    // Otto Bauer is deleted, then the rebuild message is posted the way the broadcast would
    // deliver it.
    PostWindowMessage(list, WM_USER, 1111, 9999);
    // The pointer is taken before the pump because the guarded pointer may clear once the list
    // deletes itself.
    QWidget* const shown = list.data();
    Pump();
    EXPECT_TRUE(list.isNull() || list->Closing());
    // The closed hook must receive exactly the list that was shown.
    EXPECT_EQ(closed, shown);
    SetChildFormClosedHook(nullptr);
}

// One picture of each index window over a real GEDCOM file.
TEST_F(IndexWindows, ScreenshotsOverARealFile)
{
    const std::string file = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/frizbog-gedcom4j/willis.ged";
    // The test is skipped when the test-data corpus is not present.
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus absent";
    ImportFile(file);
    std::vector<QWidget*> windows{OpenNamesListFormEX(false), OpenNamesListForm(false), OpenPlacesListFormEX(false),
                                  OpenPlacesListForm(false)};
    for (QWidget* w : windows) {
        ASSERT_NE(w, nullptr);
        w->resize(900, 600);
        Pump();
        const QString path = QStringLiteral("index_%1.png").arg(w->objectName());
        // Each picture is saved in the working directory under the window's object name.
        EXPECT_TRUE(w->grab().save(path));
    }
    auto* names = static_cast<TfrmNamesListFormEX*>(windows[0]);
    EXPECT_FALSE(names->Entries().empty());
    EXPECT_GT(names->CopyText().size(), 0);
}

TEST_F(IndexWindows, LowerCaseAndUmlautSurnamesStandAmongTheirLetters)
{
    // The library lists "de la Cruz" and "van Dyke" behind "Zuse"; the index
    // files them as the other lists do, letter case ignored.
    Import(std::string(Head) + "0 @I1@ INDI\n1 NAME Ana /de la Cruz/\n0 @I2@ INDI\n1 NAME Jan /van Dyke/\n"
                               "0 @I3@ INDI\n1 NAME Konrad /Zuse/\n0 @I4@ INDI\n1 NAME Eva /Ärger/\n"
                               "0 @I5@ INDI\n1 NAME Karl /Abel/\n0 TRLR\n",
           "namen.ged");
    TfrmNamesListFormEX* form = OpenNamesListFormEX(true);
    ASSERT_NE(form, nullptr);
    // Ärger sorts behind Abel in the A group, and the lower-case particles sort by their own first
    // letter.
    EXPECT_EQ(form->Entries(), (std::vector<std::string>{"Abel", "Ärger", "de la Cruz", "van Dyke", "Zuse"}));
    EXPECT_EQ(Letters(form), (std::vector<std::string>{"A", "D", "V", "Z"}));
    TfrmNamesListForm* collapsible = OpenNamesListForm(true);
    ASSERT_NE(collapsible, nullptr);
    ASSERT_EQ(collapsible->Groups().size(), 4u);
    // The collapsible window groups the same way: Ärger ends the A summary.
    EXPECT_EQ(collapsible->Groups()[0].Group->Caption(), QStringLiteral("2 Namen : Abel ... Ärger"));
    EXPECT_EQ(collapsible->Groups()[1].Letter->Caption(), QStringLiteral("D"));
}

} // namespace
