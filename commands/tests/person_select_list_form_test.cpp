// The person-pair list offscreen, over two data spaces of the real library
// in a temporary folder: the rows, the merge its OK runs, the sheets its
// names open, the hover summary, and a picture of a real duplicate list.
#include "commands/merge_data_space.h"
#include "commands/person_select_list_form.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ui/application_windows.h"
#include "core/ui/label_memo.h"
#include "core/ui/tests/qt_test_app.h"
#include "core/ui/window_bar.h"
#include "services/message_box_hook.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/nls_test_support.h"
#include "library/space_files.h"
#include "views/lists/names_places_list_form.h"
#include "views/person/person_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

namespace tavlo {
namespace {

using namespace tavlo::testing;
using Lines = std::vector<std::string>;

// Target "GData": Anna (1), Karl (2). Other "Familie": Otto (1) and Eva (2)
// with notes, Anna (3) with another occupation and two parents (4, 5).
const char* const kTarget = "0 HEAD\n"
                            "0 @I1@ INDI\n1 NAME Anna /Meier/\n1 OCCU Bauer\n"
                            "0 @I2@ INDI\n1 NAME Karl /Meier/\n"
                            "0 TRLR\n";
const char* const kOther = "0 HEAD\n"
                           "0 @I1@ INDI\n1 NAME Otto /Neu/\n1 NOTE Ottos Notiz\n"
                           "0 @I2@ INDI\n1 NAME Eva /Neu/\n1 NOTE Evas Notiz\n"
                           "0 @I3@ INDI\n1 NAME Anna /Meier/\n1 OCCU Müller\n1 FAMC @F6@\n"
                           "0 @I4@ INDI\n1 NAME Vinzenz /Meier/\n1 SEX M\n1 FAMS @F6@\n"
                           "0 @I5@ INDI\n1 NAME Waltraud /Huber/\n1 SEX F\n1 FAMS @F6@\n"
                           "0 @F6@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n1 CHIL @I3@\n"
                           "0 TRLR\n";

std::vector<TTagArray> gSeenActions;
bool gMergeFails = false;

class PersonSelectList : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        EnsureQtApp();
        TBindingSpaceTest::SetUp();
        DatabaseDir = dir.Path();
        WriteSpace("GData", kTarget);
        WriteSpace("Familie", kOther);
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect("GData", readOnly));
        gSeenActions.clear();
        gMergeFails = false;
        binding.Exports().GImpMergeSpacesEX = [](const char* t, const char* s, TavloMergeCallback* cell) -> int32_t {
            gSeenActions = MergeActions;
            return gMergeFails ? -1 : ::GImpMergeSpacesEX(t, s, cell);
        };
        SetMessageBoxHook([this](TMessageBoxRequest& r) -> std::optional<int> {
            messages.push_back(r.Text);
            return 1;
        });
        TPersonSelectListLinks& links = PersonSelectListLinks();
        links.RestoreWindowLayout = [this] { calls.push_back("RestoreWindowLayout"); };
        links.ShowDatabaseInfo = [this] { calls.push_back("ShowDatabaseInfo"); };
        // As the main window fills it.
        links.OpenImportSheet = [](const TIntArray& fams, int32_t persId, const QString& caption) {
            QPointer<TfrmSingleNameImportForm> sheet;
            TWindowBarButton* button = nullptr;
            OpenWindowsBarButton(sheet, nullptr, {}, true, false, caption, button);
            sheet->SetPerson(persId, button);
            sheet->BuildSheet(fams, persId, true, std::string(), std::string());
            sheet->show();
        };
        UsePersonSheetClass<TfrmSingleNameForm>();
        SetShiftKeyQuery([this] { return shift; });
    }

    void TearDown() override
    {
        for (QWidget* w : ApplicationWindows().Windows())
            delete w;
        PersonSelectListLinks() = TPersonSelectListLinks{};
        PersonListLinks() = TPersonListLinks{};
        SetShiftKeyQuery({});
        SetMessageBoxHook({});
        MergeActions.clear();
        TBindingSpaceTest::TearDown();
    }

    TfrmPersonSelectListForm* Show(const Lines& known, const Lines& similar, const Lines& added, bool sameDB = false)
    {
        CreateForm<TfrmPersonSelectListForm>(list);
        list->ShowPersonMergeList(known, similar, added, "GData", sameDB ? "GData" : "Familie", "GData",
                                  sameDB ? "GData" : "Familie", "GData", sameDB);
        list->resize(1000, 600);
        list->show();
        return list;
    }

    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The visible tabs by their page names.
    Lines Tabs() const
    {
        Lines names;
        for (int i = 0; i < list->pctClient->count(); ++i)
            if (list->pctClient->isTabVisible(i))
                names.push_back(list->pctClient->widget(i)->objectName().toStdString());
        return names;
    }

    // The person of that name in the target, or 0.
    int32_t FindInTarget(const std::string& given, const std::string& surname, TPersRec* found = nullptr)
    {
        bool readOnly = false;
        binding.DsSelect("GData", readOnly);
        TStringObjectList all;
        binding.GetAllPersonsName(all, 0, -10000, 10000, false);
        for (const auto& item : all) {
            TPersRec rec;
            if (binding.GetPersByID(item.Object, rec) && rec.GivenNames == given && rec.Surname == surname) {
                if (found)
                    *found = rec;
                return item.Object;
            }
        }
        return 0;
    }

    template <class T>
    std::vector<T*> Windows()
    {
        std::vector<T*> found;
        for (QWidget* w : ApplicationWindows().Windows())
            if (ChildWindowClassName(w) == QString::fromLatin1(T::staticMetaObject.className()).section("::", -1))
                found.push_back(static_cast<T*>(w));
        return found;
    }

    QPointer<TfrmPersonSelectListForm> list;
    std::vector<std::string> messages;
    std::vector<std::string> calls;
    bool shift = false;
};

bool SameRows(const std::vector<TTagArray>& a, const std::vector<TTagArray>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].PersID != b[i].PersID || a[i].MatchPersID != b[i].MatchPersID || a[i].Action != b[i].Action)
            return false;
    return true;
}

TEST(MergeActionLookup, FirstRowOfTheIdOrMinusOne)
{
    MergeActions = {{5, 9, 0}, {7, 7, 1}, {5, 3, 2}};
    const struct {
        int32_t id;
        int32_t result;
        int32_t matched;
    } cases[] = {{5, 0, 9}, {7, 1, 7}, {8, -1, 42}};
    for (const auto& c : cases) {
        int32_t matched = 42;
        EXPECT_EQ(MergeActionLookup(c.id, &matched), c.result) << c.id;
        EXPECT_EQ(matched, c.matched) << c.id;
    }
    MergeActions.clear();
}

TEST_F(PersonSelectList, NewPersonsOnlyAreCreatedInTheTarget)
{
    Show({}, {}, {"NoPerson\t1\tNoPerson\tOtto Neu", "NoPerson\t2\tNoPerson\tEva Neu"});
    EXPECT_EQ(Tabs(), Lines{"tshNewPersons"});
    EXPECT_EQ(list->pctClient->currentWidget(), list->tshNewPersons);
    const auto combos = list->sbxNewPersonsClientPers->widget()->findChildren<QComboBox*>();
    ASSERT_EQ(combos.size(), 2);
    for (QComboBox* combo : combos) {
        EXPECT_EQ(combo->currentText(), "Person neu anlegen");
        EXPECT_EQ(combo->count(), 2);
    }
    QPointer<TfrmPersonSelectListForm> guard = list;
    list->btnOK->click();
    Settle();
    EXPECT_TRUE(SameRows(gSeenActions, {{1, 1, 1}, {2, 2, 1}}));
    EXPECT_TRUE(MergeActions.empty());
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(calls, (Lines{"RestoreWindowLayout", "ShowDatabaseInfo"}));
    // Each new person brings surname, given names and note.
    EXPECT_EQ(messages, Lines{"Übernahme beendet. Geänderte Personen: 0, neu angelegte Personen: 2, übernommene Angaben: 6."});
    for (const auto& [given, note] : {std::pair{"Otto", "Ottos Notiz"}, std::pair{"Eva", "Evas Notiz"}}) {
        const int32_t id = FindInTarget(given, "Neu");
        ASSERT_GT(id, 0) << given;
        std::string text;
        ASSERT_TRUE(binding.GetPersText(id, text, false));
        EXPECT_EQ(text.substr(0, text.find_last_not_of("\r\n") + 1), note);
    }
}

TEST_F(PersonSelectList, KnownRowsByCodeAndASimilarRowTakenOver)
{
    TNLSRecordingScope nls(49);
    Show({"1\t3\tAnna Meier\tAnna Meier\t4", "2\t2\tKarl Meier\tEva Neu\t3"}, {"2\t3\tKarl Meier\tAnna Meier"}, {});
    EXPECT_EQ(Tabs(), (Lines{"tshSimilarPersons", "tshEqualPersons"}));
    EXPECT_EQ(list->pctClient->currentWidget(), list->tshEqualPersons);
    const auto& rows = list->RowControls();
    ASSERT_EQ(rows.size(), 3u);
    // Rows in the order the window makes them: similar, then known.
    EXPECT_EQ(rows[1].Action->currentText(), "Person verwerfen");
    EXPECT_EQ(rows[1].Reason->text(), "Zeitstempel in \"GData\" ist jünger.");
    EXPECT_EQ(rows[2].Action->currentText(), "Daten übernehmen");
    EXPECT_EQ(rows[2].Reason->text(), "Zeitstempel nur in \"Familie\" gefunden.");
    EXPECT_EQ(rows[0].Action->currentText(), "Person neu anlegen");
    EXPECT_EQ(rows[0].Action->count(), 3);
    EXPECT_EQ(rows[1].Action->count(), 2);
    // Every text of the window is in the language file.
    EXPECT_EQ(nls.Missing(), "");
    EXPECT_EQ(list->windowTitle(), "Liste der ermittelteten Personen");
    EXPECT_EQ(list->tshEqualPersons->findChild<TLabel*>("lblEqualPersonsHeaderNote")->text(), "Anmerkung");

    // Geometry: rows 34 pixels apart under the 32-pixel header.
    Show({}, {"1\t1\ta\tb", "1\t1\ta\tb", "1\t1\ta\tb", "1\t1\ta\tb"}, {});
    EXPECT_EQ(list->RowControls()[3].Action->y(), 3 * 34 + 32 + 4);
    EXPECT_EQ(list->RowControls()[3].Dest->y(), 3 * 34 + 32 + 8);
    list->close();
    Settle();

    // The similar row switched to taking over the data: Anna of the other
    // data space into Anna (1) of the target.
    Show({}, {"1\t3\tAnna Meier\tAnna Meier"}, {});
    QComboBox* action = list->RowControls()[0].Action;
    action->setCurrentIndex(action->findText("Daten übernehmen"));
    list->btnOK->click();
    Settle();
    EXPECT_TRUE(SameRows(gSeenActions, {{3, 1, 0}}));
    TPersRec anna;
    EXPECT_EQ(FindInTarget("Anna", "Meier", &anna), 1);
    EXPECT_EQ(anna.Occupation, "Müller");
    // The end of the merge says what changed and what stayed behind: the
    // link to her parents' family of the other data space.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Übernahme beendet. Geänderte Personen: 1, neu angelegte Personen: 0, übernommene "
                               "Angaben: 1.\r\n\r\nNicht übertragene Zeilen der Personen aus \"Familie\": 1 "
                               "(Verweise auf Familien, Medien und andere Datensätze sowie Einzelheiten wie "
                               "Quellenangaben zu Ereignissen).");
    EXPECT_EQ(FindInTarget("Otto", "Neu"), 0) << "an unlisted person is left out";
}

// The main window's part of the comparison: the pair list it opens is the
// real one, filled by the test.
class TPairListHost : public TMergeCommandHost {
public:
    bool CheckMergeInProgress() override { return true; }
    void CheckDataBaseVersion() override {}
    bool DataModified() const override { return false; }
    void SetDataModified(bool) override {}
    void SaveWindowLayout() override {}
    void RestoreWindowLayout() override {}
    void CloseChildWindows() override {}
    void SetMergeIsDuplicateSearch(bool) override {}
    void ShowBackupDelayed() override {}
    void HideBackup() override {}
    void ShowPersonMergeList(const TPersonMergeListRequest& request) override { Requests.push_back(request); }

    std::vector<TPersonMergeListRequest> Requests;
};

// Lewis as another program exports him, in two copies of one tree that
// differ in his occupation; the other copy also holds a new person.
std::string LewisSpace(const std::string& occupation, const std::string& more)
{
    return "0 HEAD\n1 SOUR Gramps\n"
           "0 @I0044@ INDI\n"
           "1 NAME Lewis Anderson /Garner/\n2 GIVN Lewis Anderson\n2 SURN Garner\n2 SOUR @S0001@\n3 PAGE Seite 11\n"
           "1 NAME Louis /Garner/\n2 GIVN Louis\n2 SURN Garner\n2 SOUR @S0000@\n2 FAMC @F0010@\n"
           "1 SEX M\n"
           "1 BIRT\n2 DATE INT 1990 (according to the family bible kept by his aunt Margaret in Duluth.)\n"
           "2 PLAC Lutheran Church Cemetery of St. Mary, 1200 North Avenue, Route 14, Hennepin County, Minnesota, "
           "United States of America\n"
           "1 OCCU " + occupation + "\n"
           "1 SSN 123-45-6789\n2 SOUR @S0000@\n"
           "1 RESI\n2 DATE 1994\n2 ADDR 1200 North Avenue\n2 SOUR @S0000@\n"
           "1 SLGC\n2 DATE 1995\n2 FAMC @F0010@\n"
           "1 FAMC @F0010@\n1 SOUR @S0000@\n"
           "1 NOTE @N0003@\n1 NOTE @N0013@\n1 NOTE @N0014@\n1 NOTE @N0015@\n"
           "1 CHAN\n2 DATE 10 JAN 2020\n3 TIME 12:00:00\n" + more +
           "0 @F0010@ FAM\n1 CHIL @I0044@\n"
           "0 @S0000@ SOUR\n1 TITL Import from gramps.ged\n"
           "0 @S0001@ SOUR\n1 TITL Taufbuch Minneapolis\n"
           "0 @N0003@ NOTE\n1 CONC Lewis farmed in Hennepin County.\n"
           "0 @N0013@ NOTE\n1 CONC Served in the National Guard.\n"
           "0 @N0014@ NOTE\n1 CONC Member of the Grange.\n"
           "0 @N0015@ NOTE\n1 CONC Buried beside his wife.\n"
           "0 TRLR\n";
}

// "Personen aus anderer Datenbank übernehmen" and Ok, twice: the first run
// lists Lewis as known (not similar) and the new person as new, and brings
// the occupation and the new person; the second lists nobody and leaves the
// target's files byte for byte as they were.
TEST_F(PersonSelectList, TakingOverACopyTwiceChangesNothingTheSecondTime)
{
    const std::string oldSysdata = CoreSettings().SysdataDir;
    std::filesystem::create_directories(dir.Path() + "Sysdata");
    CoreSettings().SysdataDir = dir.Path() + "Sysdata/";
    SetMergeBackupPauseMs(0);
    WriteSpace("GData", LewisSpace("Farmer", ""));
    WriteSpace("Familie", LewisSpace("Landwirt", "0 @I0099@ INDI\n1 NAME Neue /Person/\n2 GIVN Neue\n"
                                                 "2 SURN Person\n1 SEX F\n"));
    bool readOnly = false;
    ASSERT_TRUE(binding.DsSelect("Familie", readOnly));
    ASSERT_TRUE(binding.DsSelect("GData", readOnly));

    TPairListHost host;
    CombineDataSpaces(host);
    ASSERT_EQ(host.Requests.size(), 1u);
    const TComparisonLists& lists = host.Requests[0].Lists;
    ASSERT_EQ(lists.Known.size(), 1u);
    EXPECT_EQ(lists.Known[0].substr(0, 4), "1\t1\t");
    EXPECT_TRUE(lists.Similar.empty());
    ASSERT_EQ(lists.New.size(), 1u);
    Show(lists.Known, lists.Similar, lists.New);
    list->btnOK->click();
    Settle();
    // The new person (record 2 of the other copy) first, then Lewis.
    EXPECT_TRUE(SameRows(gSeenActions, {{2, 2, 1}, {1, 1, 0}}));
    // Lewis: the occupation; the new person: names and sex.
    EXPECT_EQ(messages, Lines{"Übernahme beendet. Geänderte Personen: 1, neu angelegte Personen: 1, übernommene "
                              "Angaben: 4."});
    TPersRec lewis;
    ASSERT_EQ(FindInTarget("Lewis Anderson", "Garner", &lewis), 1);
    EXPECT_EQ(lewis.Occupation, "Landwirt");
    EXPECT_EQ(lewis.BirthPlace, "Lutheran Church Cemetery of St. Mary, 1200 North Avenue, Route 14, Hennepin County, "
                                "Minnesota, United States of America");
    EXPECT_EQ(lewis.BirthDate, "INT 1990 (according to the family bible kept by his aunt Margaret in Duluth.)");
    TStringObjectList neue;
    ASSERT_TRUE(binding.GetPersComplete(FindInTarget("Neue", "Person"), neue));
    ASSERT_FALSE(neue.Count() == 0);
    EXPECT_EQ(neue.Strings(0), "1 NAME Neue /Person/");

    std::string field, block;
    ASSERT_TRUE(ReadWholeFile(FieldFilePath(dir.Path(), "GData"), field));
    ASSERT_TRUE(ReadWholeFile(BlockFilePath(dir.Path(), "GData"), block));
    messages.clear();
    host.Requests.clear();
    CombineDataSpaces(host);
    EXPECT_TRUE(host.Requests.empty()) << (host.Requests.empty() ? "" : host.Requests[0].Lists.Known[0]);
    EXPECT_EQ(messages, Lines{"Es sind keine Personen in der Auswahl, die übernommen würden. Das heisst, die Personen "
                              "in den beiden Datenbanken sind allesamt gleich und sind auch von den direkten Daten "
                              "her unverändert."});
    std::string fieldAfter, blockAfter;
    ASSERT_TRUE(ReadWholeFile(FieldFilePath(dir.Path(), "GData"), fieldAfter));
    ASSERT_TRUE(ReadWholeFile(BlockFilePath(dir.Path(), "GData"), blockAfter));
    EXPECT_TRUE(fieldAfter == field) << "the line file changed";
    EXPECT_TRUE(blockAfter == block) << "the record file changed";
    SetMergeBackupPauseMs(1125);
    CoreSettings().SysdataDir = oldSysdata;
}

// Phoebe as another program exports her, with her parents and her family;
// the other copy differs only in her birth day and one added citation.
std::string PhoebeSpace(const std::string& birthDay, const std::string& citation)
{
    return "0 HEAD\n1 SOUR Gramps\n1 CHAR UTF-8\n"
           "0 @I1@ INDI\n1 NAME Phoebe Emily /Zieliński/\n2 SURN Zieliński\n2 GIVN Phoebe Emily\n1 SEX F\n"
           "1 BIRT\n2 TYPE Birth of Zieliński, Phoebe Emily\n2 DATE " + birthDay + " APR 1827\n"
           "2 PLAC Görlitz, Sachsen\n3 MAP\n4 LATI N51.1528\n4 LONG E14.9872\n2 ADDR Petersstraße 5\n"
           "2 SOUR @S1@\n3 PAGE Taufen 1827, S. 12\n"
           "1 DEAT\n2 DATE 7 MAR 1882\n2 PLAC Bath, Somerset\n"
           "1 BURI\n2 DATE 11 MAR 1882\n2 PLAC Bath, Somerset\n2 ADDR Abbey Cemetery\n"
           "1 NAME Phoebe Emily /Hartley/\n2 TYPE married\n2 SURN Hartley\n2 GIVN Phoebe Emily\n"
           "1 FAMC @F1@\n1 FAMS @F2@\n" + citation +
           "1 CHAN\n2 DATE 3 FEB 2021\n3 TIME 10:00:00\n"
           "0 @I2@ INDI\n1 NAME Jan /Zieliński/\n1 SEX M\n1 BIRT\n2 DATE 1799\n1 FAMS @F1@\n"
           "0 @I3@ INDI\n1 NAME Maria /Nowak/\n1 SEX F\n1 FAMS @F1@\n"
           "0 @I4@ INDI\n1 NAME George /Hartley/\n1 SEX M\n1 BIRT\n2 DATE 1820\n1 FAMS @F2@\n"
           "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
           "0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I1@\n1 MARR\n2 DATE 1850\n"
           "0 @S1@ SOUR\n1 ABBR Kirchenbuch Görlitz\n"
           "0 @S2@ SOUR\n1 ABBR Zivilstandsregister Bath\n"
           "0 TRLR\n";
}

// The person's record as stored, line by line.
Lines StoredLines(TTavloImport& binding, const std::string& space, int32_t id)
{
    bool readOnly = false;
    binding.DsSelect(space, readOnly);
    TStringObjectList lines;
    EXPECT_TRUE(binding.GetPersComplete(id, lines));
    Lines out;
    for (const auto& line : lines)
        out.push_back(line.Text);
    return out;
}

// "Personen aus anderer Datenbank übernehmen" between two copies of a tree
// that differ in one birth day and one citation: Phoebe is listed as a
// similar person with the difference shown and "Daten übernehmen" preset;
// Ok takes the date and the citation over into her and makes no second
// Phoebe; every other line of hers stays as stored. Chosen "Person neu
// anlegen", the new person keeps every line she has in the other copy.
TEST_F(PersonSelectList, APersonDifferingInOneDateIsShownWithTheDifferenceAndTakenOver)
{
    const std::string oldSysdata = CoreSettings().SysdataDir;
    std::filesystem::create_directories(dir.Path() + "Sysdata");
    CoreSettings().SysdataDir = dir.Path() + "Sysdata/";
    SetMergeBackupPauseMs(0);
    const std::string added = "1 SOUR @S2@\n2 PAGE Sterbefälle 1882, Nr. 31\n";
    for (const bool anew : {false, true}) {
        SCOPED_TRACE(anew ? "made anew" : "taken over");
        WriteSpace("GData", PhoebeSpace("12", ""));
        WriteSpace("Familie", PhoebeSpace("14", added));
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect("Familie", readOnly));
        const Lines other = StoredLines(binding, "Familie", 1);
        ASSERT_TRUE(binding.DsSelect("GData", readOnly));
        const Lines before = StoredLines(binding, "GData", 1);
        const int persons = std::stoi(binding.DsCntPers());

        TPairListHost host;
        messages.clear();
        CombineDataSpaces(host);
        ASSERT_EQ(host.Requests.size(), 1u);
        const TComparisonLists& lists = host.Requests[0].Lists;
        EXPECT_TRUE(lists.Known.empty());
        EXPECT_TRUE(lists.New.empty());
        ASSERT_EQ(lists.Similar.size(), 1u);
        Show(lists.Known, lists.Similar, lists.New);
        EXPECT_EQ(Tabs(), Lines{"tshSimilarPersons"});
        ASSERT_EQ(list->RowControls().size(), 1u);
        const auto& row = list->RowControls()[0];
        // Both captions read the same; the difference is shown beside them.
        EXPECT_EQ(row.Dest->text(), row.Sub->text());
        ASSERT_NE(row.Difference, nullptr);
        EXPECT_EQ(row.Difference->text().toStdString(),
                  "Unterschiede: Geburt 12.04.1827 / 14.04.1827; nur in \"Familie\": Quellenangabe");
        // On a line of its own under the names, whole, above the row's rule.
        EXPECT_TRUE(row.Difference->isVisible());
        EXPECT_GE(row.Difference->width(), row.Difference->fontMetrics().horizontalAdvance(row.Difference->text()));
        EXPECT_GE(row.Difference->y(), row.Dest->y() + row.Dest->height());
        EXPECT_GE(row.Difference->height(), row.Difference->fontMetrics().height());
        ASSERT_NE(row.Bevel, nullptr);
        EXPECT_GE(row.Bevel->y(), row.Difference->y() + row.Difference->height());
        ASSERT_NE(row.Action, nullptr);
        EXPECT_EQ(row.Action->currentText(), "Daten übernehmen");
        if (anew)
            row.Action->setCurrentIndex(row.Action->findText("Person neu anlegen"));
        list->btnOK->click();
        Settle();

        ASSERT_TRUE(binding.DsSelect("GData", readOnly));
        if (!anew) {
            EXPECT_EQ(std::stoi(binding.DsCntPers()), persons) << "no second Phoebe";
            // The birth day and the citation came over; every other line
            // stands as it was, where it was.
            Lines expected = before;
            for (std::string& line : expected)
                if (line == "2 DATE 12 APR 1827")
                    line = "2 DATE 14 APR 1827";
            expected.push_back("1 SOUR Zivilstandsregister Bath");
            expected.push_back("2 PAGE Sterbefälle 1882, Nr. 31");
            // Where the person save writes a changed group is its own
            // matter: the groups are compared, each with its sub-lines,
            // without the change stamp and the lines a change blanked.
            const auto groups = [](const Lines& lines) {
                std::vector<Lines> out;
                for (const std::string& line : lines) {
                    if (line.find_first_not_of(' ', 2) == std::string::npos)
                        continue;
                    if (line[0] == '1')
                        out.emplace_back();
                    out.back().push_back(line);
                }
                for (Lines& group : out)
                    std::sort(group.begin() + 1, group.end());
                out.erase(std::remove_if(out.begin(), out.end(),
                                         [](const Lines& g) { return g.front().rfind("1 CHAN", 0) == 0; }),
                          out.end());
                std::sort(out.begin(), out.end());
                return out;
            };
            EXPECT_EQ(groups(StoredLines(binding, "GData", 1)), groups(expected));
            EXPECT_EQ(messages, Lines{"Übernahme beendet. Geänderte Personen: 1, neu angelegte Personen: 0, "
                                      "übernommene Angaben: 2."});
        } else {
            ASSERT_EQ(std::stoi(binding.DsCntPers()), persons + 1);
            // The new Phoebe: her lines as the other copy stores them, but
            // the links to her parents and her family, which mean nothing
            // here, and her change stamp, which is the target's own.
            const Lines made = StoredLines(binding, "GData", binding.DsCntDB());
            Lines wanted;
            bool stamp = false;
            for (const std::string& line : other) {
                if (line.rfind("1 ", 0) == 0)
                    stamp = line.rfind("1 CHAN", 0) == 0;
                if (!stamp && line.rfind("1 FAMC", 0) != 0 && line.rfind("1 FAMS", 0) != 0)
                    wanted.push_back(line);
            }
            Lines madeWithoutStamp;
            stamp = false;
            for (const std::string& line : made) {
                if (line.rfind("1 ", 0) == 0)
                    stamp = line.rfind("1 CHAN", 0) == 0;
                if (!stamp)
                    madeWithoutStamp.push_back(line);
            }
            EXPECT_EQ(madeWithoutStamp, wanted);
            EXPECT_EQ(StoredLines(binding, "GData", 1), before) << "the first Phoebe stays as she was";
        }
    }
    SetMergeBackupPauseMs(1125);
    CoreSettings().SysdataDir = oldSysdata;
}

TEST_F(PersonSelectList, AFailedMergeIsReportedAndTheTableEmptied)
{
    gMergeFails = true;
    Show({}, {}, {"NoPerson\t1\tNoPerson\tOtto Neu"});
    QPointer<TfrmPersonSelectListForm> guard = list;
    list->btnOK->click();
    Settle();
    EXPECT_EQ(gSeenActions.size(), 1u);
    EXPECT_TRUE(MergeActions.empty());
    EXPECT_EQ(messages, Lines{"Fehler beim Übernehmen der Personen!"});
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(calls, (Lines{"RestoreWindowLayout", "ShowDatabaseInfo"}));
    EXPECT_EQ(FindInTarget("Otto", "Neu"), 0);
}

TEST_F(PersonSelectList, ADuplicateListOnlyCloses)
{
    for (const char* button : {"btnOK", "btnCancel"}) {
        Show({"1\t2\tAnna Meier\tKarl Meier\t0"}, {}, {}, true);
        EXPECT_EQ(Tabs(), Lines{"tshEqualPersonsInSameDB"});
        EXPECT_TRUE(list->sbxEqualPersonsInSameDBClientPers->widget()->findChildren<QComboBox*>().isEmpty());
        QPointer<TfrmPersonSelectListForm> guard = list;
        list->findChild<QPushButton*>(button)->click();
        Settle();
        EXPECT_TRUE(guard.isNull());
        EXPECT_TRUE(gSeenActions.empty());
    }
    EXPECT_TRUE(calls.empty());
    // A merge list restores the layout however it closes.
    Show({}, {}, {"NoPerson\t1\tNoPerson\tOtto Neu"});
    list->btnCancel->click();
    Settle();
    EXPECT_EQ(calls, Lines{"RestoreWindowLayout"});
    EXPECT_EQ(FindInTarget("Otto", "Neu"), 0);
}

TEST_F(PersonSelectList, NamesOpenSheetsInTheirOwnDataSpace)
{
    // Merge list: the other data space's Anna in an import sheet.
    Show({}, {"1\t3\tAnna Meier\tAnna Meier"}, {});
    list->lblPersonsSubClick(list->RowControls()[0].Sub);
    auto imports = Windows<TfrmSingleNameImportForm>();
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0]->GetShownPersonName().trimmed(), "Anna Meier");
    EXPECT_NE(imports[0]->findChild<QWidget*>(), nullptr);
    EXPECT_EQ(binding.GetDataSpace(), "GData");

    // A persons list with only an import sheet open makes an ordinary sheet.
    EXPECT_EQ(PersonListLinks().FirstSheet(), nullptr);
    list->close();
    Settle();

    // Duplicate list: the first ordinary sheet is reused, Shift opens another.
    Show({"1\t2\tAnna Meier\tKarl Meier\t0"}, {}, {}, true);
    list->lblPersonsDestClick(list->RowControls()[0].Dest);
    ASSERT_EQ(Windows<TfrmSingleNameForm>().size(), 1u);
    list->lblPersonsSubClick(list->RowControls()[0].Sub);
    ASSERT_EQ(Windows<TfrmSingleNameForm>().size(), 1u);
    EXPECT_EQ(Windows<TfrmSingleNameForm>()[0]->GetShownPersonName().trimmed(), "Karl Meier");
    shift = true;
    list->lblPersonsDestClick(list->RowControls()[0].Dest);
    EXPECT_EQ(Windows<TfrmSingleNameForm>().size(), 2u);
    EXPECT_EQ(Windows<TfrmSingleNameImportForm>().size(), 1u);
    EXPECT_EQ(binding.GetDataSpace(), "GData");
}

TEST_F(PersonSelectList, HoverStartsTheTimerOnceAndReadsTheLabelsDataSpace)
{
    Show({}, {"1\t3\tAnna Meier\tAnna Meier"}, {});
    TLabel* other = list->RowControls()[0].Sub;
    TLabel* target = list->RowControls()[0].Dest;
    int starts = 0;
    for (int i = 0; i < 3; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(other, &move);
        if (list->timHint->isActive()) {
            ++starts;
            list->timHint->stop();
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(list->HoveredLabel(), other);
    list->timHintTimer();
    // The parents of the other data space's Anna.
    EXPECT_NE(other->toolTip().indexOf("Vinzenz"), -1) << other->toolTip().toStdString();
    EXPECT_NE(other->toolTip().indexOf("Waltraud"), -1);
    EXPECT_EQ(binding.GetDataSpace(), "GData");

    list->lblMouseMove(target);
    EXPECT_TRUE(list->timHint->isActive());
    list->timHintTimer();
    EXPECT_FALSE(list->timHint->isActive());
    EXPECT_NE(target->toolTip().indexOf("Anna"), -1);
    EXPECT_EQ(target->toolTip().indexOf("Vinzenz"), -1);
}

// ---- Pictures -------------------------------------------------------------------------------

class PersonSelectListPicture : public PersonSelectList {};

TEST_F(PersonSelectListPicture, KennedyDuplicateListAndAMergeList)
{
    const std::string gedcom = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    if (!std::filesystem::exists(gedcom))
        GTEST_SKIP() << "GEDCOM corpus not present";
    bool readOnly = false;
    binding.DsSelect("Kennedy", readOnly);
    ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
    ASSERT_TRUE(binding.ImpReplace());
    bool failed = false;
    ASSERT_TRUE(binding.SaveDB(DatabaseDir, failed));

    // The duplicate search "Genau" opens the list as the main window does.
    TPairListHost host;
    SearchDuplicates(host, TMergeSender::SearchDoubleOne);
    ASSERT_FALSE(host.Requests.empty());
    const TComparisonLists& lists = host.Requests.back().Lists;
    ASSERT_FALSE(lists.Known.empty());
    CreateForm<TfrmPersonSelectListForm>(list);
    list->ShowPersonMergeList(lists.Known, {}, {}, "Kennedy", "Kennedy", "Kennedy", "Kennedy", "Kennedy", true);
    list->resize(1000, 640);
    list->show();
    Settle();
    bool john = false;
    for (const auto& row : list->RowControls()) {
        EXPECT_LE(row.Dest->fontMetrics().horizontalAdvance(row.Dest->text()), row.Dest->width()) << "clipped";
        EXPECT_LE(row.Sub->fontMetrics().horizontalAdvance(row.Sub->text()), row.Sub->width()) << "clipped";
        john = john || (row.Dest->text().startsWith("John Fitzgerald Kennedy", Qt::CaseInsensitive) &&
                        row.Sub->text().startsWith("John Fitzgerald Kennedy", Qt::CaseInsensitive));
    }
    EXPECT_TRUE(john);
    // The two names share the page: nothing of it is left empty on the
    // right, also after the window grows.
    for (const int width : {1000, 1400}) {
        list->resize(width, 640);
        Settle();
        const int page = list->sbxEqualPersonsInSameDBClientPers->viewport()->width();
        for (const auto& row : list->RowControls()) {
            EXPECT_GE(row.Sub->geometry().right(), page - 16) << width;
            EXPECT_GT(row.Sub->x(), row.Dest->geometry().right()) << width;
        }
    }
    list->resize(1000, 640);
    Settle();
    EXPECT_TRUE(list->grab().save(QStringLiteral("person_select_list_kennedy.png")));
    list->close();
    Settle();

    // A merge list with all three tabs, its known tab in front.
    Show({"1\t3\tAnna Meier\tAnna Meier\t4", "2\t2\tKarl Meier\tEva Neu\t3", "1\t1\tAnna Meier\tOtto Neu\t6"},
         {"2\t3\tKarl Meier\tAnna Meier"}, {"NoPerson\t1\tNoPerson\tOtto Neu", "NoPerson\t2\tNoPerson\tEva Neu"});
    list->pctClient->setCurrentWidget(list->tshEqualPersons);
    Settle();
    for (const auto& row : list->RowControls()) {
        if (row.Reason) {
            EXPECT_LE(row.Reason->fontMetrics().horizontalAdvance(row.Reason->text()), row.Reason->width());
        }
    }
    EXPECT_TRUE(list->grab().save(QStringLiteral("person_select_list_merge.png")));
}

} // namespace
} // namespace tavlo
