// The searches of the "Suche" menu through the binding over the real
// library, with the real persons-list window as the result display.
#include "commands/whole_space_searches.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/full_text_match.h"
#include "core/parallel_slices.h"
#include "core/tests/settings_guard.h"
#include "core/tests/temp_folder.h"
#include "core/ui/application_windows.h"
#include "core/ui/tests/qt_test_app.h"
#include "core/ui/window_bar.h"
#include "core/utf8.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "views/lists/names_places_list_form.h"
#include "views/lists/search_result_display.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// Runs the whole-space searches (full text, detail, description, zenith) through the binding over
// an imported data space and checks three things: the persons left in the shared FoundPersons
// list, the message-box texts raised, and how many result windows are open. The fixture catches
// message boxes into a vector and answers the shift-key query from a flag. Its TearDown deletes
// every application window and restores the global switches a test changed. Small hand-made spaces
// have known hits. Seeded random spaces and corpus files are checked against ReferenceFullText,
// which reads every person's listing through the binding one record at a time.
const char* const Head = "0 HEAD\n1 SOUR Test\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// Cancels once the action turns to the families.
class TCancelAtFamilies : public TSearchProgress {
public:
    void Start(const std::string&, int32_t) override {}
    // Once set, cancelled stays true because of the OR. It turns true the first time the action
    // text equals the families label exactly, so the person pass runs to its end and MayGoOn
    // answers false from then on.
    void SetAction(const std::string& action) override { cancelled = cancelled || action == "Durchsuche Familien..."; }
    void SetPosition(int32_t) override {}
    bool MayGoOn() override { return !cancelled; }
    void Close() override {}
    bool cancelled = false;
};

// Cancels at once.
class TCancelled : public TCancelAtFamilies {
public:
    // Cancelled before the first question, so MayGoOn is false throughout. The inherited SetAction
    // can never clear the flag, since it only ORs.
    TCancelled() { cancelled = true; }
};

// Each test gets a fresh temporary folder that serves both as the system-data folder and as the
// place for import files. Message boxes are never shown, and the shift state comes from the shift
// field.
class WholeSpaceSearch : public testing::TBindingSpaceTest {
protected:
    void SetUp() override
    {
        testing::TBindingSpaceTest::SetUp();
        EnsureQtApp();
        // The trailing slash is needed because callers append file names directly, as the
        // confidential test does with "SECRETS.INI".
        CoreSettings().SysdataDir = settings.Path() + "/";
        // Reset to a default value so links left by an earlier test do not carry over; TearDown
        // resets it again.
        PersonListLinks() = TPersonListLinks{};
        PersonListLinks().FirstArgument = [] { return QString(); };
        // Every box text is recorded, and the box is answered with 1 without being shown, so a
        // test can compare boxes with exactly the messages it expects.
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.Text);
            return 1;
        });
        // Read at search time, so setting shift = true in a test changes how the next result is
        // displayed.
        SetShiftKeyQuery([this] { return shift; });
        // SwitchParents is a global that the FullText cases overwrite; it is put back in TearDown
        // so later tests start from the same value.
        savedSwitch = SwitchParents;
    }

    void TearDown() override
    {
        SetSlicesForced(false);
        SwitchParents = savedSwitch;
        SetShiftKeyQuery(nullptr);
        SetMessageBoxHook(nullptr);
        // The windows are copied into QPointers first because deleting one window may destroy
        // another. A QPointer to a destroyed widget reads null, and delete on null does nothing,
        // so no window is deleted twice and the list is not walked while it changes.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : ApplicationWindows().Windows())
            windows.emplace_back(w);
        for (QPointer<QWidget>& w : windows)
            delete w.data();
        PersonListLinks() = TPersonListLinks{};
        // FoundPersons is shared by every search; clearing it keeps one test's hits from showing
        // up in the next.
        FoundPersons.clear();
        testing::TBindingSpaceTest::TearDown();
    }

    // "Given Surname" of each found person, in order.
    static std::vector<std::string> Found()
    {
        std::vector<std::string> out;
        for (const TPersRec& r : FoundPersons)
            out.push_back(r.GivenNames + " " + r.Surname);
        return out;
    }
    // PersID strings in list order, which is the form the FullText cases give their expectations
    // in.
    static std::vector<std::string> FoundIds()
    {
        std::vector<std::string> out;
        for (const TPersRec& r : FoundPersons)
            out.push_back(r.PersID);
        return out;
    }
    // Counts only TfrmSingleNamesListForm windows, which the search results open; windows of any
    // other type are ignored.
    static int SearchWindows()
    {
        int n = 0;
        for (QWidget* w : ApplicationWindows().Windows())
            n += qobject_cast<TfrmSingleNamesListForm*>(w) != nullptr;
        return n;
    }
    // Whether any cell of the window's grid holds the text.
    static bool GridHolds(TfrmSingleNamesPlacesListForm* form, const std::string& text)
    {
        const TStringGrid* g = form->Grid();
        for (int32_t r = 0; r < g->RowCount(); ++r)
            for (int32_t c = 0; c < g->ColCount(); ++c)
                if (g->Cells(c, r).find(text) != std::string::npos)
                    return true;
        return false;
    }

    // Imports the text as a GEDCOM file into the data space "Import".
    bool Import(const std::string& text)
    {
        // Goes through a file in the settings folder. Returns false if writing, loading or
        // replacing fails, and the replace runs only after a successful load.
        const std::string file = settings.Path() + "/import.ged";
        if (!WriteFileAtomically(file, text))
            return false;
        bool readOnly = false;
        // The read-only flag the call reports back is not looked at.
        binding.DsSelect("Import", readOnly);
        return binding.ImpLoadFile(file, false) && binding.ImpReplace();
    }

    // Also holds SysdataDir's files, so SECRETS.INI written by a test lives and dies with the
    // fixture.
    TempFolder settings;
    CoreSettingsGuard coreGuard;
    // Every message-box text in the order raised; compared whole, so an extra box fails a test.
    std::vector<std::string> boxes;
    bool shift = false;
    bool savedSwitch = false;
};

// Records 1..12 persons, 13.. families, then two shared notes; 9 and 10
// share an occupation; Paul Mond alone in a family whose note is continued. A person's family link reads as the family's text,
// which names the partners: Anna Schmidt is found by her husband's name, Eva
// by Max. Hans and Eva point to one note record, Hans's family to another.
std::string FullTextSpace()
{
    std::string t = Head;
    t += "0 @I1@ INDI\n1 NAME Hans /Müller/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n1 FAMS @F3@\n1 NOTE @N1@\n";
    t += "0 @I2@ INDI\n1 NAME Anna /Schmidt/\n1 SEX F\n1 DEAT\n2 DATE 5 JAN 1950\n1 FAMS @F3@\n";
    t += "0 @I3@ INDI\n1 NAME Karl /Weber/\n1 BIRT\n2 DATE 3 MAR 1901\n1 _MILT Infanterie\n1 FAMC @F2@\n";
    // Five identical persons I4 to I8, which bring the person count to 12; DetailSearch's
    // predicate is then asked exactly 12 times.
    for (int i = 4; i <= 8; ++i)
        t += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Fritz /Fuellsel/\n1 BIRT\n2 DATE 7 JUL 1870\n";
    t += "0 @I9@ INDI\n1 NAME Otto /Sonne/\n1 OCCU Bäcker\n";
    t += "0 @I10@ INDI\n1 NAME Paul /Mond/\n1 OCCU Bäcker\n1 FAMS @F4@\n";
    t += "0 @I11@ INDI\n1 NAME Eva /Stern/\n1 SEX F\n1 FAMS @F1@\n1 NOTE @N1@\n";
    t += "0 @I12@ INDI\n1 NAME Max /Stern/\n1 SEX M\n1 NOTE Schloss am See\n1 RESI\n2 PLAC Schloss\n1 FAMS @F1@\n";
    t += "0 @F1@ FAM\n1 HUSB @I12@\n1 WIFE @I11@\n1 NOTE Hochzeitsfeier im Schloss\n";
    t += "0 @F2@ FAM\n1 CHIL @I3@\n1 NOTE Waisenhaus\n";
    t += "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 NOTE Letzte Familie\n1 NOTE @N2@\n";
    // CONC joins "Mühle am B" and "ach" with no break, so "mühle am bach" matches. CONT starts a
    // new line, and the case "Bach\r\nMahlgang" shows the stored text joins them with CR LF.
    t += "0 @F4@ FAM\n1 WIFE @I10@\n1 NOTE Mühle am B\n2 CONC ach\n2 CONT Mahlgang\n";
    t += "0 @N1@ NOTE Ahnenforschung in Westfalen\n1 CONT Kirchenbuch Lippstadt\n";
    t += "0 @N2@ NOTE Auswanderung nach Amerika\n";
    return t + "0 TRLR\n";
}

// One full-text case: the searched text, whether case must match, and the SwitchParents value set
// before searching.
struct TFullTextCase {
    const char* text;
    bool matchCase;
    bool switchParents;
    std::vector<std::string> found; // IDs in list order; empty: "Nicht gefunden."
};

class FullText : public WholeSpaceSearch, public ::testing::WithParamInterface<TFullTextCase> {};

TEST_P(FullText, FindsTheValuesOfPersonsAndTheDescriptionsOfFamilies)
{
    const TFullTextCase& c = GetParam();
    // Through the GEDCOM import: the note records as it stores them.
    ASSERT_TRUE(Import(FullTextSpace()));
    // Decides which partner a family-note hit lists. With the F1 note "Hochzeitsfeier", false
    // lists I12 (HUSB) and true lists I11 (WIFE). With the F3 note record N2 "Auswanderung", false
    // lists I1 and true lists I2.
    SwitchParents = c.switchParents;
    FullTextSearch(c.text, c.matchCase);
    EXPECT_EQ(FoundIds(), c.found) << c.text;
    // Nothing found means exactly one "Nicht gefunden." box and no window. A hit means no box and
    // exactly one result window.
    if (c.found.empty()) {
        EXPECT_EQ(boxes, std::vector<std::string>{"Nicht gefunden."});
        EXPECT_EQ(SearchWindows(), 0);
    } else {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(SearchWindows(), 1);
    }
}

// Expected IDs are in the order of the IDs compared as text: "10" before "9", "1" before "11".
// "BIRT" and "NAME" find nobody because standard tags are cut from listing lines, while "_MILT"
// keeps its tag and finds I3. "Waisenhaus" sits only in F2, which has a child but no partner, so
// it lists nobody. The empty text finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullText,
    ::testing::Values(
        TFullTextCase{"JAN", false, false, {"1", "2"}}, TFullTextCase{"jan", false, false, {"1", "2"}},
        TFullTextCase{"BIRT", false, false, {}}, TFullTextCase{"NAME", false, false, {}},
        TFullTextCase{"MILT", false, false, {"3"}}, TFullTextCase{"müller", false, false, {"1", "2"}},
        TFullTextCase{"müller", true, false, {}}, TFullTextCase{"Müller", true, false, {"1", "2"}},
        TFullTextCase{"Hochzeitsfeier", false, false, {"12"}}, TFullTextCase{"Hochzeitsfeier", false, true, {"11"}},
        TFullTextCase{"Waisenhaus", false, false, {}}, TFullTextCase{"Schloss", false, false, {"12"}},
        TFullTextCase{"Bäcker", false, false, {"10", "9"}}, TFullTextCase{"Letzte Familie", false, false, {"1"}},
        TFullTextCase{"Max", true, false, {"11", "12"}}, TFullTextCase{"", false, false, {}},
        TFullTextCase{"westfalen", false, false, {"1", "11"}}, TFullTextCase{"Lippstadt", true, false, {"1", "11"}},
        TFullTextCase{"lippstadt", true, false, {}}, TFullTextCase{"Auswanderung", false, false, {"1"}},
        TFullTextCase{"Auswanderung", false, true, {"2"}}, TFullTextCase{"mühle am bach", false, false, {"10"}},
        TFullTextCase{"Mühle am Bach", true, true, {"10"}}, TFullTextCase{"Bach\r\nMahlgang", true, false, {"10"}},
        TFullTextCase{"MAHLGANG", true, false, {}}));

TEST_F(WholeSpaceSearch, CancelAfterThePersonPassListsWhatWasFound)
{
    // Only the person pass runs, so "Schloss" is found in I12's own NOTE and PLAC lines.
    Use(FullTextSpace());
    TCancelAtFamilies cancel;
    FullTextSearch("Schloss", false, &cancel);
    // The family pass did not run: the note of F1 found nobody, I12 is
    // listed by its own lines.
    EXPECT_EQ(FoundIds(), std::vector<std::string>{"12"});
    // A fresh canceller is needed because the first one stays cancelled. "Letzte Familie" exists
    // only in F3's note, so without the family pass nobody is found and the box appears.
    TCancelAtFamilies cancelAgain;
    FullTextSearch("Letzte Familie", false, &cancelAgain);
    EXPECT_TRUE(FoundPersons.empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"Nicht gefunden."});
}

TEST_F(WholeSpaceSearch, ResultDisplayReusesTheWindowOrOpensAnotherWithShift)
{
    Use(FullTextSpace());
    FullTextSearch("Bäcker", false);
    ASSERT_EQ(SearchWindows(), 1);
    // The window the first search opened; a QPointer so the checks notice if it is destroyed.
    QPointer<TfrmSingleNamesListForm> first = OpenSearchResultWindow();
    ASSERT_TRUE(first);
    EXPECT_TRUE(GridHolds(first, "Sonne"));
    EXPECT_FALSE(GridHolds(first, "Stern"));

    // A plain search refills the same window: Stern replaces Sonne, and no second window opens.
    FullTextSearch("Stern", false);
    EXPECT_EQ(SearchWindows(), 1);
    EXPECT_EQ(OpenSearchResultWindow(), first.data());
    EXPECT_TRUE(GridHolds(first, "Stern"));
    EXPECT_FALSE(GridHolds(first, "Sonne"));

    // "Nicht gefunden." leaves the window as it was.
    FullTextSearch("Nirgendwo", false);
    EXPECT_EQ(boxes, std::vector<std::string>{"Nicht gefunden."});
    EXPECT_EQ(SearchWindows(), 1);
    EXPECT_TRUE(GridHolds(first, "Stern"));

    // With shift held, a hit opens a second window and leaves the first one's grid as it was.
    shift = true;
    FullTextSearch("Bäcker", false);
    EXPECT_EQ(SearchWindows(), 2);
    EXPECT_TRUE(GridHolds(first, "Stern"));
}

TEST_F(WholeSpaceSearch, DetailSearchAsksThePersonTestForEveryPerson)
{
    Use(FullTextSpace());
    std::vector<std::string> asked;
    // The predicate is asked once for each of the 12 persons and never for the families. Even IDs
    // pass, and the list shows them in text order, "10" first.
    DetailSearch([&](const TPersRec& r) {
        asked.push_back(r.PersID);
        return std::stoi(r.PersID) % 2 == 0;
    });
    EXPECT_EQ(asked.size(), 12u);
    EXPECT_EQ(FoundIds(), (std::vector<std::string>{"10", "12", "2", "4", "6", "8"}));
    EXPECT_EQ(SearchWindows(), 1);

    // Cancelled before the first person, nothing is found, so unlike the description search a
    // "Nicht gefunden." box is shown.
    TCancelled cancel;
    DetailSearch([](const TPersRec&) { return true; }, &cancel);
    EXPECT_EQ(boxes, std::vector<std::string>{"Nicht gefunden."});
}

// Records 1..7 persons, 8..10 families.
std::string DescriptionSpace()
{
    std::string t = Head;
    // The note holds only blanks and empty continuation lines. As the regular search shows, Anna
    // is not listed for it.
    t += "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NOTE  \n2 CONT  \n2 CONT\n";
    t += "0 @I2@ INDI\n1 NAME Bert /Adler/\n1 SEX M\n1 FAMS @F1@\n";
    t += "0 @I3@ INDI\n1 NAME Clara /Zorn/\n1 SEX F\n1 FAMS @F1@\n";
    // Dora is a child in F1, whose note does list both partners. Dora is not listed, so a family
    // note counts for the partners only.
    t += "0 @I4@ INDI\n1 NAME Dora /Adler/\n1 FAMC @F1@\n";
    // Emil has his own note and is a partner in two annotated families, yet he appears once in the
    // result.
    t += "0 @I5@ INDI\n1 NAME Emil /Kern/\n1 SEX M\n1 NOTE Eigene Zeilen\n1 FAMS @F2@\n1 FAMS @F3@\n";
    t += "0 @I6@ INDI\n1 NAME Frieda /Kern/\n1 SEX F\n1 FAMS @F2@\n";
    t += "0 @I7@ INDI\n1 NAME Gisela /Kern/\n1 SEX F\n1 FAMS @F3@\n";
    t += "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I4@\n1 NOTE Familiennotiz\n";
    t += "0 @F2@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n1 NOTE Erste Ehe\n";
    t += "0 @F3@ FAM\n1 HUSB @I5@\n1 WIFE @I7@\n1 NOTE Zweite Ehe\n";
    return t + "0 TRLR\n";
}

TEST_F(WholeSpaceSearch, RegularDescriptionsOfPersonsAndOfTheirFamilies)
{
    Use(DescriptionSpace());
    DescriptionSearch(false);
    // Bert and Clara come from F1's note, Emil from his own note, and Frieda and Gisela from F2
    // and F3. The order runs by surname, then given name (Adler, Kern ×3, Zorn), not by ID.
    EXPECT_EQ(Found(), (std::vector<std::string>{"Bert Adler", "Emil Kern", "Frieda Kern", "Gisela Kern",
                                                 "Clara Zorn"}));
    EXPECT_EQ(SearchWindows(), 1);

    TCancelled cancel;
    boxes.clear();
    // A cancelled description search lists nothing and also shows no box.
    DescriptionSearch(false, &cancel);
    EXPECT_TRUE(FoundPersons.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WholeSpaceSearch, ConfidentialDescriptionsOfThisDataSpaceOnly)
{
    Use(DescriptionSpace());
    // Records 1 to 7 are persons and 8 to 10 families here. So Test_F_8 is F1 and lists its
    // partners Bert and Clara, and Test_P_1 lists Anna. Test_P_4, whose value is only the
    // <#13><#10> sequence, does not list Dora. The "Other" keys belong to another data space and
    // add nobody.
    ASSERT_TRUE(WriteFileAtomically(CoreSettings().SysdataDir + "SECRETS.INI",
                                    "[Secrets]\r\nTest_P_1=Geheim<#13><#10>Zweite Zeile\r\nTest_P_4=<#13><#10>\r\n"
                                    "Other_P_7=Fremd\r\nTest_F_8=Familiengeheimnis\r\nOther_F_9=Fremd\r\n"));
    DescriptionSearch(true);
    EXPECT_EQ(Found(), (std::vector<std::string>{"Bert Adler", "Anna Berg", "Clara Zorn"}));
}

// One zenith case: a label for the failure message, the INDI and FAM records, and the expected
// given names in list order.
struct TZenithCase {
    const char* name;
    std::string persons; // INDI records after the head
    std::string families;
    std::vector<std::string> found; // given names in list order
};

class Zeniths : public WholeSpaceSearch, public ::testing::WithParamInterface<TZenithCase> {};

TEST_P(Zeniths, PersonsWithoutParentsOnePerCouple)
{
    const TZenithCase& c = GetParam();
    // Assembles the space from the shared header, the case's persons and families, and the
    // trailer.
    Use(std::string(Head) + c.persons + c.families + "0 TRLR\n");
    ZenithSearch();
    std::vector<std::string> given;
    for (const TPersRec& r : FoundPersons)
        given.push_back(r.GivenNames);
    EXPECT_EQ(given, c.found) << c.name;
}

// One INDI record with the given id and name; links holds the FAMS/FAMC lines, written with their
// level numbers.
std::string Indi(int id, const char* given, const char* surname, const std::string& links = "")
{
    return "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + given + " /" + surname + "/\n" + links;
}

// Traced from the cases: a couple is represented by one partner, apparently the one whose name
// sorts first. Alma Alt beats Bodo Berg, and Anton Adam stands once for both his marriages. A
// partner of someone who has parents is dropped, so Paul goes and Rolf, Queta's father, is listed.
// The results are ordered by name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Zeniths,
    ::testing::Values(
        TZenithCase{"single", Indi(1, "Solo", "Einzel"), "", {"Solo"}},
        TZenithCase{"partner with a father",
                    Indi(1, "Paul", "Anders", "1 FAMS @F1@\n") + Indi(2, "Queta", "Berg", "1 FAMS @F1@\n1 FAMC @F2@\n") +
                        Indi(3, "Rolf", "Berg", "1 FAMS @F2@\n"),
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I2@\n",
                    {"Rolf"}},
        TZenithCase{"couple",
                    Indi(1, "Bodo", "Berg", "1 FAMS @F1@\n") + Indi(2, "Alma", "Alt", "1 FAMS @F1@\n") +
                        Indi(3, "Kind", "Berg", "1 FAMC @F1@\n"),
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n",
                    {"Alma"}},
        TZenithCase{"two earlier partners",
                    Indi(1, "Zeno", "Zorn", "1 FAMS @F1@\n1 FAMS @F2@\n") + Indi(2, "Xenia", "Adam", "1 FAMS @F1@\n") +
                        Indi(3, "Yvonne", "Bach", "1 FAMS @F2@\n"),
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n",
                    {"Xenia", "Yvonne"}},
        TZenithCase{"two later partners",
                    Indi(1, "Anton", "Adam", "1 FAMS @F1@\n1 FAMS @F2@\n") + Indi(2, "Berta", "Bach", "1 FAMS @F1@\n") +
                        Indi(3, "Zita", "Zorn", "1 FAMS @F2@\n"),
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n",
                    {"Anton"}},
        TZenithCase{"no parents anywhere",
                    Indi(1, "Carl", "Cramer", "1 FAMS @F1@\n") + Indi(2, "Dana", "Dorn", "1 FAMS @F1@\n") +
                        Indi(3, "Egon", "Eck", "1 FAMS @F2@\n") + Indi(4, "Berta", "Berg", "1 FAMS @F2@\n") +
                        Indi(5, "Solo", "Zeh"),
                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n",
                    {"Berta", "Carl", "Solo"}}));

// A cancelled zenith search shows neither a box nor a window.
TEST_F(WholeSpaceSearch, ZenithCancelShowsNothing)
{
    Use(std::string(Head) + Indi(1, "Solo", "Einzel") + "0 TRLR\n");
    TCancelled cancel;
    ZenithSearch(&cancel);
    EXPECT_TRUE(FoundPersons.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(SearchWindows(), 0);
}

TEST(WholeSpaceSearchLists, CandidateEntriesAndLineReduction)
{
    // The entry joins surname, given names and birth date with no separator, then a tab and the
    // ID. The birth-date text is copied as it stands ("ABT 1890").
    TPersRec r;
    r.Surname = "Müller";
    r.GivenNames = "Hans";
    r.BirthDate = "19000105";
    r.PersID = "17";
    EXPECT_EQ(CandidateEntry(r), "MüllerHans19000105\t17");
    r.BirthDate = "ABT 1890";
    EXPECT_EQ(CandidateEntry(r), "MüllerHansABT 1890\t17");
    r.BirthDate = "19000105";
    EXPECT_EQ(CandidateID(CandidateEntry(r)), 17);
    r.Surname = std::string(300, 'a');
    // A 300-character surname is cut to 255 characters; the date and ID after it are kept.
    EXPECT_EQ(CandidateEntry(r), std::string(255, 'a') + "19000105\t17");
    // Five entries leave four: the two Müller spellings collapse into one, so the list compares
    // without case. "Ärger" lands between Adler and Zorn, although in raw UTF-8 byte order it
    // would come after "Zorn".
    TCandidateList list{"müllerhans\t1", "MüllerHans\t1", "Adler\t2", "Zorn\t3", "Ärger\t4"};
    std::vector<std::string> ordered(list.begin(), list.end());
    EXPECT_EQ(ordered.size(), 4u);
    EXPECT_EQ(ordered.front(), "Adler\t2");
    EXPECT_EQ(ordered.back(), "Zorn\t3");

    // Reduction drops the level number and any standard tag, keeping the value with its leading
    // blank. A tag-only line becomes empty, and an underscore tag keeps the tag but loses the
    // level and the blank.
    EXPECT_EQ(ReducedPersonLine("1 NAME Hans /Müller/"), " Hans /Müller/");
    EXPECT_EQ(ReducedPersonLine("2 DATE 1 JAN 1900"), " 1 JAN 1900");
    EXPECT_EQ(ReducedPersonLine("1 BIRT"), "");
    EXPECT_EQ(ReducedPersonLine("1 _MILT Infanterie"), "_MILT Infanterie");
}

// Case ignored, the test reads as: the upper-cased text in the upper-cased
// line. Lines with characters whose upper case differs in length (ß, dotless
// i, long s), broken UTF-8 and tabs, against texts with and without umlauts.
TEST(WholeSpaceSearchLists, TextIgnoringCaseIsFoundAsInTheUpperCasedLine)
{
    // Lines include characters whose upper case has another byte length, incomplete UTF-8
    // sequences, a tab and an empty line.
    const std::vector<std::string> lines = {"Hans Müller",    "straße",    "STRASSE",           "\xC4\xB1" "stanbul",
                                            "\xC5\xBF" "chlo\xC3", "Ulm\tDonau", "",                  "ANNA anna",
                                            "bäcker 1 JAN 1900", "\xC3m\xFC" "ller", "x\xE2\x84\xAA", "_MILT Kaserne"};
    const std::vector<std::string> texts = {"müller", "MÜLLER", "ller", "strasse", "STRASSE", "ISTANBUL", "stanbul",
                                            "SCHLO",  "chlo",   "\tdo", "a a",     "anna ANNA", "1 jan",  "k",
                                            "BÄCKER", "",       "ULM\t", "_milt", "\xC3", "e"};
    for (const std::string& line : lines)
        for (const std::string& text : texts) {
            // The expectation is computed, not written out, so every pair must agree with the
            // plain search for the upper-cased text in the upper-cased line.
            const bool expected = UpperCase(line).find(UpperCase(text)) != std::string::npos;
            EXPECT_EQ(TFullTextMatcher(text, false).Contains(line), expected) << line << " / " << text;
        }
}

// ---- the search in the library against the first one through the listing ----------------------

// The full-text search as it was first built, kept as the reference: every
// person's complete listing and note read through the binding one by one,
// then the family notes.
TFoundIdList ReferenceFullText(TTavloImport& binding, const std::string& text, bool matchCase)
{
    // Without case, the text is upper-cased once here and each haystack when tested, the same rule
    // the matcher test above checks.
    const std::string wanted = matchCase ? text : UpperCase(text);
    const auto contains = [&](std::string_view haystack) {
        if (matchCase)
            return haystack.find(wanted) != std::string_view::npos;
        return UpperCase(haystack).find(wanted) != std::string::npos;
    };
    TFoundIdList found;
    // The empty text finds nothing, matching the "" full-text case.
    if (wanted.empty())
        return found;
    // An empty count reads as 0, so a space with no persons or families makes the walks below stop
    // at once.
    const auto number = [](const std::string& t) { return t.empty() ? 0 : std::stoi(t); };
    const int32_t firstPerson = binding.DsFirstPersID(), firstFamily = binding.DsFirstFamID();
    const int32_t highest = binding.DsCntDB();
    const int32_t persons = number(binding.DsCntPers()), families = number(binding.DsCntFam());
    int32_t personsSeen = 0;
    TStringObjectList lines;
    // Record numbers run up to DsCntDB. The walk stops once as many records have given lines as
    // DsCntPers counts, and records that fail or give no lines do not count.
    for (int32_t p = firstPerson; p <= highest && personsSeen < persons; ++p) {
        lines.Clear();
        if (!binding.GetPersComplete(p, lines) || lines.Empty())
            continue;
        ++personsSeen;
        bool hit = false, noteRecord = false;
        // Stops at the first hit. Note-pointer lines are tracked along the way so the shared note
        // is read only when needed.
        for (int32_t i = 0; i < lines.Count() && !hit; ++i) {
            hit = contains(ReducedPersonLine(lines.Strings(i)));
            noteRecord = noteRecord || PointsToNoteRecord(lines.Strings(i));
        }
        // The text of the note records is fetched only when the listing lines missed and a line
        // points to a note record.
        if (!hit && noteRecord) {
            std::string note;
            hit = binding.GetPersText(p, note, false) && contains(note);
        }
        if (hit)
            found.insert(std::to_string(p));
    }
    // Families whose note matches are collected into an ordered set before any member lookup.
    std::set<int32_t> familiesFound;
    int32_t familiesSeen = 0;
    for (int32_t f = firstFamily; f <= highest && familiesSeen < families; ++f) {
        TFamDataRec family;
        if (!binding.GetFamData(f, family, true))
            continue;
        ++familiesSeen;
        if (contains(family.Note))
            familiesFound.insert(f);
    }
    // Only the first two member entries are looked at, in the order SwitchParents gives. The first
    // one that is a positive ID is added, so a matching family adds at most one person. F2
    // "Waisenhaus", which has no partner, adds none.
    for (int32_t f : familiesFound) {
        TStringObjectList members;
        if (!binding.GetPersIdsByFamId(f, members, SwitchParents))
            continue;
        for (int32_t i = 0; i < 2 && i < members.Count(); ++i)
            if (number(members.Strings(i)) > 0) {
                found.insert(members.Strings(i));
                break;
            }
    }
    return found;
}

// A random data space of a few hundred persons: families with both
// partners, one parent or none, partners who married twice, children who
// are their own ancestors, persons entered twice, shared and inline notes,
// sources with and without a short name cited by persons and families,
// family notes continued by CONC and CONT, objects with and without a
// title, values with tabs, umlauts and names that differ only in case.
std::string RandomSearchSpace(unsigned seed, int size)
{
    // Seeded, so each seed builds the same space on every run and any failure can be repeated.
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const std::vector<std::string> surnames = {"Müller", "MÜLLER", "Mueller", "Schmidt", "von Berg", "Öhler", "Weiß"};
    const std::vector<std::string> givens = {"Anna", "anna", "Hans Peter", "Käthe", "Jo", "Ida"};
    const std::vector<std::string> words = {"Bäcker", "bäcker", "Schloss am See", "Ulm\tDonau", "Lippstadt",
                                            "Westfalen", "1 JAN 1900", "@N1@", "NOTE", "_MILT", "Straße"};
    const std::vector<std::string> dates = {"1 JAN 1900", "ABT 1850", "1820", "", "5 MAY 1799"};
    const int notes = 8, sources = 5, objects = 4;
    // Slot 0 stays empty so that a person's index equals its record number.
    std::vector<std::string> persons(1);
    for (int p = 1; p <= size; ++p) {
        std::string t = "1 NAME " + pick(givens) + " /" + pick(surnames) + "/\n";
        if (chance(20))
            t += "1 NAME " + pick(givens) + " /" + pick(surnames) + "/\n2 TYPE married\n";
        t += std::string("1 SEX ") + (chance(50) ? "M" : "F") + "\n";
        for (const char* event : {"BIRT", "DEAT"})
            if (chance(60)) {
                t += std::string("1 ") + event + "\n2 DATE " + pick(dates) + "\n";
                if (chance(50))
                    t += "2 PLAC " + pick(words) + "\n";
                if (chance(20))
                    t += "2 SOUR @S" + std::to_string(1 + random() % sources) + "@\n3 PAGE S. " +
                         std::to_string(random() % 400) + "\n";
            }
        if (chance(30))
            t += "1 OCCU " + pick(words) + "\n";
        if (chance(20))
            t += "1 _MILT " + pick(words) + "\n";
        if (chance(25))
            t += "1 NOTE @N" + std::to_string(1 + random() % notes) + "@\n";
        if (chance(15))
            t += "1 NOTE " + pick(words) + "\n2 CONT " + pick(words) + "\n";
        if (chance(10))
            t += "1 OBJE @O" + std::to_string(1 + random() % objects) + "@\n";
        persons.push_back(t);
    }
    // Appends size/25 copies of earlier bodies; size 300 gives 12 copies and all = 312.
    for (int k = 0; k < size / 25; ++k) // entered twice
        persons.push_back(persons[1 + random() % static_cast<unsigned>(size)]);
    const int all = static_cast<int>(persons.size()) - 1;
    // Any person from 1 to all, the copies included; used for partners and children alike.
    const auto anyone = [&] { return 1 + static_cast<int>(random() % static_cast<unsigned>(all)); };
    // FAMS and FAMC lines are gathered per person while the families are written, and appended
    // after each body at the end.
    std::vector<std::string> links(persons.size());
    std::string families;
    for (int f = 1; f <= all / 2; ++f) {
        const std::string ref = "@F" + std::to_string(f) + "@";
        families += "0 " + ref + " FAM\n";
        for (const char* role : {"HUSB", "WIFE"})
            if (chance(85)) {
                const int p = anyone();
                families += std::string("1 ") + role + " @I" + std::to_string(p) + "@\n";
                links[static_cast<std::size_t>(p)] += "1 FAMS " + ref + "\n";
            }
        // Zero to three children. A child may also be a partner or an ancestor of the same family,
        // which forms circles.
        for (int c = static_cast<int>(random() % 4); c > 0; --c) {
            const int p = anyone(); // now and then an ancestor: a circle
            families += "1 CHIL @I" + std::to_string(p) + "@\n";
            links[static_cast<std::size_t>(p)] += "1 FAMC " + ref + "\n";
        }
        if (chance(30)) {
            families += "1 NOTE " + pick(words) + "\n";
            // CONC appends "-Hof" to the note word with no break, so a note "Lippstadt" reads
            // "Lippstadt-Hof", the form the text "lippstadt-hof" looks for.
            if (chance(40))
                families += "2 CONC -Hof\n2 CONT " + pick(words) + "\n";
        }
        if (chance(10))
            families += "1 NOTE @N" + std::to_string(1 + random() % notes) + "@\n";
        if (chance(15))
            families += "1 SOUR @S" + std::to_string(1 + random() % sources) + "@\n";
        if (chance(40))
            families += "1 MARR\n2 DATE " + pick(dates) + "\n2 PLAC " + pick(words) + "\n";
    }
    // A shorter header than Head: only the character set is declared.
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (int p = 1; p <= all; ++p)
        text += "0 @I" + std::to_string(p) + "@ INDI\n" + persons[static_cast<std::size_t>(p)] +
                links[static_cast<std::size_t>(p)];
    text += families;
    for (int n = 1; n <= notes; ++n)
        text += "0 @N" + std::to_string(n) + "@ NOTE " + pick(words) + "\n1 CONT " + pick(words) + "\n";
    // Odd-numbered sources get the short name "KB k" (KB 1, 3, 5), and odd-numbered objects get a
    // title. This is what the texts "KB 3", "[KB 1]" and "Bild vom" search for.
    for (int k = 1; k <= sources; ++k)
        text += "0 @S" + std::to_string(k) + "@ SOUR\n1 TITL Kirchenbuch " + pick(words) + "\n" +
                (k % 2 ? "1 ABBR KB " + std::to_string(k) + "\n" : "");
    for (int k = 1; k <= objects; ++k)
        text += "0 @O" + std::to_string(k) + "@ OBJE\n1 FILE bild" + std::to_string(k) + ".jpg\n" +
                (k % 2 ? "2 TITL Bild vom " + pick(words) + "\n" : "");
    return text + "0 TRLR\n";
}

// The texts searched: values, pieces of family captions and life years,
// short names and titles, note texts, tags, blanks and tabs.
const std::vector<std::pair<std::string, bool>>& SearchedTexts()
{
    // Each pair is the text and whether case must match.
    static const std::vector<std::pair<std::string, bool>> texts = {
        {" / ", false},    {" - 18", false}, {"@", false},     {"e", true},   {"smith", false}, {"NOTE", false},
        {"müller", false}, {"1 JAN", false}, {"Müller", true},  {"MÜLLER", true}, {"*1820", false},
        {"+1900", false},  {"KB 3", false},  {"kirchenbuch", false}, {"Bild vom", true}, {"westfalen", false},
        {"Donau", true},   {"onau", true},   {" ", false},      {"_MILT", false}, {"S. 1", false},
        {"bäcker", false}, {"Straße", false}, {"STRASSE", false}, {"-/-", false}, {"Anna anna", false},
        {"lippstadt-hof", false}, {"-Hof", true}, {"[KB 1]", false}, {"westfalen\r\nulm", false},
    };
    return texts;
}

// Every searched text over the data space the binding has open: the
// library's search lists the persons the first one listed.
void ExpectSameHitsAsBefore(TTavloImport& binding, const std::string& what, std::size_t texts)
{
    // texts limits how many of the searched texts are used; the corpus test uses only the first 8.
    for (std::size_t t = 0; t < texts && t < SearchedTexts().size(); ++t) {
        const auto& [text, matchCase] = SearchedTexts()[t];
        SCOPED_TRACE(what + ": \"" + text + (matchCase ? "\" Groß/klein" : "\""));
        // The expected list goes through the same fill as the real search. Both lists therefore
        // come out in the same order and can be compared ID by ID.
        FillFoundPersonsFromIds(ReferenceFullText(binding, text, matchCase));
        std::vector<std::string> expected;
        for (const TPersRec& r : FoundPersons)
            expected.push_back(r.PersID);
        // Runs with the fixture's current SwitchParents, which ReferenceFullText also reads.
        FullTextSearch(text, matchCase);
        std::vector<std::string> found;
        for (const TPersRec& r : FoundPersons)
            found.push_back(r.PersID);
        EXPECT_EQ(found, expected);
    }
}

// The library reads the records on several threads sharing the captions it
// made; forced, every few records go to another thread, so neighbours that
// share a family, a note or a source are read at the same time.
TEST_F(WholeSpaceSearch, FullTextOverGeneratedSpacesFindsWhatTheListingsHold)
{
    // Each import replaces the space "Import", so every seed is searched on its own. Each space is
    // searched once normally and once with slicing forced on.
    for (const auto& [seed, size] : std::vector<std::pair<unsigned, int>>{{3, 300}, {17, 500}, {29, 30}, {5, 1500}}) {
        ASSERT_TRUE(Import(RandomSearchSpace(seed, size)));
        for (const bool sliced : {false, true}) {
            SetSlicesForced(sliced);
            ExpectSameHitsAsBefore(binding, "seed " + std::to_string(seed) + (sliced ? ", sliced" : ""),
                                   SearchedTexts().size());
        }
    }
}

// Where the library does not walk the family notes itself, the command reads
// the families a stretch at a time, and where it does not answer for a
// stretch either, one by one: each way finds the same.
TEST_F(WholeSpaceSearch, FullTextWhereTheFamilyStretchIsRefusedFindsTheSame)
{
    ASSERT_TRUE(Import(RandomSearchSpace(7, 400)));
    // Answering -1 makes the library refuse the family walk. The replacement stays in place, so
    // the second round below refuses both the walk and the stretch read.
    binding.Exports().GFindFamiliesWithText = [](const char*, const char*, int32_t, int32_t, int32_t, int32_t,
                                                 int32_t, char*, int32_t) { return -1; };
    ExpectSameHitsAsBefore(binding, "no family walk", SearchedTexts().size());
    binding.Exports().GGetFamiliesOfStretch = [](const char*, int32_t, int32_t, int32_t, char*, int32_t) {
        return -1;
    };
    ExpectSameHitsAsBefore(binding, "no stretch either", SearchedTexts().size());
}

// The command walks in stretches and the library keeps the captions over
// them: short stretches find what one walk finds, and a walk told to see
// fewer persons stops where the persons run out.
TEST_F(WholeSpaceSearch, FullTextInShortStretchesFindsWhatOneWalkFinds)
{
    ASSERT_TRUE(Import(RandomSearchSpace(41, 250)));
    // The person walks cover every record number from the first person to DsCntDB, limited by the
    // person count.
    const int32_t first = binding.DsFirstPersID(), highest = binding.DsCntDB();
    const int32_t persons = std::stoi(binding.DsCntPers());
    for (const bool sliced : {false, true}) {
        SetSlicesForced(sliced);
        for (const auto& [text, matchCase] : SearchedTexts()) {
            SCOPED_TRACE(text + (sliced ? ", sliced" : ""));
            int32_t next = 0, seen = 0;
            std::vector<int32_t> whole;
            // One walk over the whole range is the result the stretched walks must match; it must
            // see every person.
            ASSERT_TRUE(
                binding.FindPersonsWithText(text, matchCase, first, highest, persons, false, next, seen, whole));
            EXPECT_EQ(seen, persons);
            std::vector<int32_t> stretched, hits;
            int32_t total = 0;
            // Each stretch covers seven record numbers with the remaining person budget. The last
            // flag is false only on the first call. next must move past p, or the loop would never
            // end.
            for (int32_t p = first; p <= highest && total < persons;) {
                ASSERT_TRUE(binding.FindPersonsWithText(text, matchCase, p, p + 6, persons - total, p != first, next,
                                                        seen, hits));
                ASSERT_GT(next, p);
                total += seen;
                stretched.insert(stretched.end(), hits.begin(), hits.end());
                p = next;
            }
            // Closes the stretched walk. The ten-person call below starts anew with the flag
            // false.
            binding.EndFindPersonsWithText();
            EXPECT_EQ(total, persons);
            EXPECT_EQ(stretched, whole);
            // Ten persons seen: the walk stops after the tenth.
            ASSERT_TRUE(binding.FindPersonsWithText(text, matchCase, first, highest, 10, false, next, seen, hits));
            EXPECT_EQ(seen, 10);
            EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [&](int32_t id) { return id < next; }));
            // lower_bound needs whole in ascending order. The expectation is every hit of the full
            // walk below the point where the short walk stopped.
            EXPECT_EQ(hits,
                      std::vector<int32_t>(whole.begin(), std::lower_bound(whole.begin(), whole.end(), next)));
        }
    }
}

TEST_F(WholeSpaceSearch, FullTextOverCorpusFilesFindsWhatTheListingsHold)
{
    // The corpus folder comes from a build-time macro; the test is skipped when it holds no files.
    const std::string corpus = TAVLO_TESTDATA_DIR "/gedcom";
    const std::vector<std::string> files = testing::CorpusGedcomFiles(corpus);
    if (files.empty())
        GTEST_SKIP() << "GEDCOM corpus not present";
    int compared = 0;
    for (const std::string& file : files) {
        bool readOnly = false;
        // The space name counts only files imported so far, so a file that fails to import leaves
        // its name to the next one.
        binding.DsSelect("Corpus" + std::to_string(compared), readOnly);
        if (!binding.ImpLoadFile(file, false) || !binding.ImpReplace())
            continue;
        ++compared;
        // The texts that real files hold most often.
        for (const bool sliced : {false, true}) {
            SetSlicesForced(sliced);
            ExpectSameHitsAsBefore(binding,
                                   std::filesystem::relative(file, corpus).string() + (sliced ? ", sliced" : ""), 8);
        }
    }
    // At least one corpus file must have imported, or the run compared nothing.
    EXPECT_GT(compared, 0);
}

} // namespace
} // namespace tavlo

namespace tavlo {
namespace {

// What a list of found persons shows of each, for comparing two fills.
std::vector<std::string> FoundRecords()
{
    // Joins the shown fields with "|", Sex as a number, so two fills compare record by record in
    // order.
    std::vector<std::string> records;
    for (const TPersRec& r : FoundPersons)
        records.push_back(r.PersID + "|" + r.Surname + "|" + r.GivenNames + "|" + r.BirthDate + "|" + r.BirthPlace +
                          "|" + r.DeathDate + "|" + r.DeathPlace + "|" + r.Occupation + "|" + r.Age + "|" +
                          r.ChangeDate + "|" + r.CallName + "|" + std::to_string(r.Sex));
    return records;
}

// The found persons are read for the whole list in one call, on several
// threads: the same records as read one by one, the IDs that name no person
// (a family's record, one past the end, "0" of the header, a text that is no
// number, one below 0) left out or kept as the single read does, and the
// same again where the library refuses that call.
TEST_F(WholeSpaceSearch, FoundPersonsAreTheRecordsOfTheSingleReads)
{
    ASSERT_TRUE(Import(RandomSearchSpace(43, 200)));
    TFoundIdList ids;
    std::vector<std::string> candidates;
    // Every third record number, from the first person to two past DsCntDB, so the IDs cross into
    // family records and past the end.
    for (int32_t id = binding.DsFirstPersID(); id <= binding.DsCntDB() + 2; id += 3)
        ids.insert(std::to_string(id));
    // The header's "0", a non-number, a negative ID and the first family ID are added. The set
    // drops any repeats.
    ids.insert({"0", "abc", "-3", std::to_string(binding.DsFirstFamID())});
    for (const std::string& id : ids)
        candidates.push_back("Name\t" + id);
    // A repeated candidate, so the fill must keep or drop it exactly as the single reads do.
    candidates.push_back(candidates.front());

    std::vector<std::string> expectedFromIds, expectedFromCandidates;
    for (const std::string& id : ids) {
        TPersRec rec;
        // atoi turns "abc" into 0, so it is read as record 0, the same as CandidateID's result for
        // that entry.
        if (binding.GetPersByID(std::atoi(id.c_str()), rec))
            FoundPersons.push_back(rec);
    }
    expectedFromIds = FoundRecords();
    FoundPersons.clear();
    for (const std::string& entry : candidates) {
        TPersRec rec;
        if (binding.GetPersByID(CandidateID(entry), rec))
            FoundPersons.push_back(rec);
    }
    expectedFromCandidates = FoundRecords();
    // More than 50 records must be found, and some IDs must name no person, or the test would not
    // cover both outcomes.
    ASSERT_GT(expectedFromIds.size(), 50u);
    ASSERT_LT(expectedFromIds.size(), ids.size());

    for (const bool refused : {false, true}) {
        if (refused)
            binding.Exports().GGetPersonsOfIds = [](const char*, const int32_t*, int32_t, int32_t, int32_t, char*,
                                                    int32_t) { return -1; };
        for (const bool sliced : {false, true}) {
            SCOPED_TRACE(std::string(refused ? "refused" : "one call") + (sliced ? ", sliced" : ""));
            SetSlicesForced(sliced);
            FillFoundPersonsFromIds(ids);
            EXPECT_EQ(FoundRecords(), expectedFromIds);
            FillFoundPersonsFromCandidates(candidates);
            EXPECT_EQ(FoundRecords(), expectedFromCandidates);
        }
    }
}

} // namespace
} // namespace tavlo
