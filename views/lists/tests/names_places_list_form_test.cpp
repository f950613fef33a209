// The persons-list window on a data space of the real library: columns,
// rows of partners, couple data, growth, rebuilds, clicks and reopening.
#include "views/lists/tests/list_test_support.h"

#include "core/ui/radio_group.h"
#include "core/ui/string_grid_view.h"
#include "services/tests/nls_test_support.h"

#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// This minimal GEDCOM header starts every text imported in these tests.
const char* const Head = "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";

// Hans Meier with three wives, Karl Meier without partner or birth date,
// Otto Meier and Grete Berg married twice, Paul Müller in Köln.
std::string FamilyText(bool withKarl = true, bool withMaier = false)
{
    // The persons and families are written as GEDCOM text. The IDs the library gives them are
    // looked up later by name, never taken from the @I…@ tags.
    std::string t = Head;
    t += "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 3 APR 1850\n2 PLAC Hamburg\n"
         "1 DEAT\n2 DATE 1 JAN 1900\n2 PLAC Bremen\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n";
    t += "0 @I2@ INDI\n1 NAME Anna /Schulz/\n1 SEX F\n1 BIRT\n2 DATE 1852\n1 FAMS @F1@\n";
    t += "0 @I3@ INDI\n1 NAME Eva /Kurz/\n1 SEX F\n1 FAMS @F2@\n";
    t += "0 @I4@ INDI\n1 NAME Lena /Lang/\n1 SEX F\n1 FAMS @F3@\n";
    t += "0 @I6@ INDI\n1 NAME Otto /Meier/\n1 SEX M\n1 FAMS @F4@\n1 FAMS @F5@\n";
    t += "0 @I7@ INDI\n1 NAME Grete /Berg/\n1 SEX F\n1 FAMS @F4@\n1 FAMS @F5@\n";
    t += "0 @I8@ INDI\n1 NAME Paul /Müller/\n1 SEX M\n1 BIRT\n2 PLAC Köln\n";
    // Jakob Maier is added only for the synonym test; his surname differs from Meier by one
    // letter.
    if (withMaier)
        t += "0 @I9@ INDI\n1 NAME Jakob /Maier/\n1 SEX M\n";
    // Leaving Karl out lets a re-import act as his deletion. Karl has only a death place, no birth
    // date and no family.
    if (withKarl)
        t += "0 @I5@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 DEAT\n2 PLAC Husum\n";
    t += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 5 MAY 1870\n2 PLAC Kiel\n";
    t += "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n";
    t += "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I4@\n";
    t += "0 @F4@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 MARR\n2 DATE 1900\n2 PLAC Ulm\n";
    // F5 has the same couple as F4, with other dates and places and a divorce, so the couple
    // columns show which family wins.
    t += "0 @F5@ FAM\n1 HUSB @I6@\n1 WIFE @I7@\n1 MARR\n2 DATE 1910\n2 PLAC Rom\n1 DIV\n2 DATE 1920\n2 PLAC Paris\n";
    return t + "0 TRLR\n";
}

// One row of the grid as texts.
std::vector<std::string> RowOf(const TStringGrid& g, int32_t row)
{
    // Columns are read from 0 up to ColCount, so each result has as many cells as the grid's
    // current layout.
    std::vector<std::string> cells;
    for (int32_t c = 0; c < g.ColCount(); ++c)
        cells.push_back(g.Cells(c, row));
    return cells;
}

// The fixture imports FamilyText once per test and keeps the IDs of the persons the tests check.
class PersonList : public ListSpace {
protected:
    void SetUp() override
    {
        ListSpace::SetUp();
        Import(FamilyText());
        hans = IdOf("Meier", "Hans");
        karl = IdOf("Meier", "Karl");
        otto = IdOf("Meier", "Otto");
        anna = IdOf("Schulz", "Anna");
        eva = IdOf("Kurz", "Eva");
        lena = IdOf("Lang", "Lena");
        grete = IdOf("Berg", "Grete");
    }

    // A names window for the given entries (IDs; 0 an entry "0").
    TfrmSingleNamesPlacesListForm* Build(const std::vector<int32_t>& ids, TPersonListMode mode = plmSurname,
                                         const QString& name = QStringLiteral("Meier"))
    {
        // FoundPersons is the input OpenPersonList reads. Each entry is the full record, but an ID
        // of 0 gives a default record whose PersID is "0".
        FoundPersons.clear();
        for (int32_t id : ids) {
            TPersRec rec;
            if (id > 0)
                rec = Person(id);
            rec.PersID = std::to_string(id);
            FoundPersons.push_back(rec);
        }
        // The first argument is true only for the place mode, which opens the places window
        // instead of the names window.
        return OpenPersonList(mode == plmPlace, name, mode, 0, 0);
    }

    int32_t hans = 0, karl = 0, otto = 0, anna = 0, eva = 0, lena = 0, grete = 0;
};

} // namespace

// The base layout has 10 columns. Each switch adds two columns in front of the partner. With both
// on, the marriage pair starts at 5, the divorce pair at 7 and the partner at 9, for 14 columns.
// The partner's death place is always the last column.
TEST(PersonListColumns, LayoutsFollowTheTwoSwitches)
{
    struct Case {
        bool marr, div;
        int32_t count, partner, marrDate, divDate;
    } cases[] = {{false, false, 10, 5, -1, -1}, {true, false, 12, 7, 5, -1}, {false, true, 12, 7, -1, 5},
                 {true, true, 14, 9, 5, 7}};
    for (const Case& c : cases) {
        const TPersonListColumns cols = PersonListColumns(c.marr, c.div);
        EXPECT_EQ(cols.ColCount(), c.count);
        EXPECT_EQ(cols.FColPartner, c.partner);
        EXPECT_EQ(cols.FColMarrDate, c.marrDate);
        EXPECT_EQ(cols.FColDivDate, c.divDate);
        EXPECT_EQ(cols.FColPartnerDeathPlace, c.count - 1);
    }
}

// There are 8 rows: the header, Hans with his three wives on three rows, the entry 0 repeating
// those three rows, and Karl on one row.
TEST_F(PersonList, PartnersGetRowsAndAZeroEntryRepeatsThePreviousPerson)
{
    auto* form = Build({hans, 0, karl});
    ASSERT_TRUE(form);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const TStringGrid& g = *form->Grid();
    ASSERT_EQ(g.ColCount(), 10);
    ASSERT_EQ(g.RowCount(), 8);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 0);
    EXPECT_EQ(RowOf(g, 0), (std::vector<std::string>{"Name", "Geburtsdatum", "Geburtsort", "Sterbedatum",
                                                      "Sterbeort", "Partner", "Geburtsdatum", "Geburtsort",
                                                      "Sterbedatum", "Sterbeort"}));
    EXPECT_EQ(RowOf(g, 1), (std::vector<std::string>{"Meier, Hans", "* 03.04.1850", "Hamburg", "+ 01.01.1900",
                                                      "Bremen", "Schulz, Anna", "* 1852", "", "", ""}));
    // The second and third wife stand in rows of their own, columns 0 to 4 empty.
    EXPECT_EQ(RowOf(g, 2), (std::vector<std::string>{"", "", "", "", "", "Kurz, Eva", "", "", "", ""}));
    EXPECT_EQ(RowOf(g, 3), (std::vector<std::string>{"", "", "", "", "", "Lang, Lena", "", "", "", ""}));
    // The entry "0" lists Hans's partners again.
    EXPECT_EQ(g.Cells(5, 4), "Schulz, Anna");
    EXPECT_EQ(g.Cells(5, 5), "Kurz, Eva");
    EXPECT_EQ(g.Cells(5, 6), "Lang, Lena");
    // The list rewrote the zero entry in FoundPersons to Hans's ID, which is how it knows whom to
    // repeat.
    EXPECT_EQ(FoundPersons[1].PersID, std::to_string(hans));
    // Karl: no birth date gives an empty cell (not "*"), no partner an empty partner.
    EXPECT_EQ(RowOf(g, 7), (std::vector<std::string>{"Meier, Karl", "", "", "", "Husum", "", "", "", "", ""}));

    TIntArray ids;
    // Entries are collected column by column, skipping empty cells. Rows 2 and 3 have no person in
    // column 0, so the result has 3 persons and 6 partners.
    form->GetSelectedPersons(ids);
    // Column by column: the persons of column 0, then the partners of column 5.
    EXPECT_EQ(ids, (TIntArray{hans, 0, karl, anna, eva, lena, anna, eva, lena}));
}

TEST_F(PersonList, CoupleColumnsShowTheFamilyWhoseIdSortsLast)
{
    // Both switches on give the 14-column layout, with the partner moved to column 9.
    ExpandedMarrPersList = ExpandedDiffPersList = true;
    auto* form = Build({hans, otto});
    const TStringGrid& g = *form->Grid();
    ASSERT_EQ(g.ColCount(), 14);
    EXPECT_EQ(g.Cells(5, 0), "Heiratsdatum");
    EXPECT_EQ(g.Cells(8, 0), "Scheidungsort");
    EXPECT_EQ(g.Cells(9, 0), "Partner");
    // Observed cell formats: a marriage date carries a trailing space, and a missing value shows
    // as a single space.
    EXPECT_EQ(RowOf(g, 1)[5], "05.05.1870 ");
    EXPECT_EQ(RowOf(g, 1)[6], "Kiel");
    EXPECT_EQ(RowOf(g, 1)[7], " ");
    // Eva's family F2 has no marriage event, so her row's marriage date is a single space.
    EXPECT_EQ(RowOf(g, 2)[5], " ");
    EXPECT_EQ(RowOf(g, 2)[9], "Kurz, Eva");

    // Otto and Grete share two families: the one whose ID text sorts last wins.
    TStringObjectList fams;
    // Grete's families are read from the binding and sorted as texts. Because the sort is by text,
    // "10" would come before "9".
    binding.GetFamIdsByPersId(grete, fams, false, false, false);
    std::vector<std::string> texts = fams.Texts();
    ASSERT_EQ(texts.size(), 2u);
    std::sort(texts.begin(), texts.end());
    TFamDataRec last;
    ASSERT_TRUE(binding.GetFamData(std::stoi(texts.back()), last, false));
    // Row 4 is Otto's first row, because Hans takes rows 1 to 3.
    EXPECT_EQ(g.Cells(9, 4), "Berg, Grete");
    EXPECT_EQ(g.Cells(6, 4), last.MarrPlace);
    EXPECT_EQ(g.Cells(8, 4), last.DivPlace);
}

// 30 men are imported, each with 5 wives in separate families, so the grid must grow beyond the
// rows it sets aside.
TEST_F(PersonList, ManyPartnersGrowPastThePresize)
{
    std::string t = Head;
    for (int m = 1; m <= 30; ++m) {
        const std::string ms = std::to_string(m);
        t += "0 @M" + ms + "@ INDI\n1 NAME Mann" + ms + " /Viel/\n1 SEX M\n";
        for (int w = 1; w <= 5; ++w)
            t += "1 FAMS @F" + ms + "_" + std::to_string(w) + "@\n";
        for (int w = 1; w <= 5; ++w)
            t += "0 @W" + ms + "_" + std::to_string(w) + "@ INDI\n1 NAME Frau" + std::to_string(w) + " /Ehe" + ms +
                 "/\n1 SEX F\n1 FAMS @F" + ms + "_" + std::to_string(w) + "@\n";
    }
    for (int m = 1; m <= 30; ++m)
        for (int w = 1; w <= 5; ++w)
            t += "0 @F" + std::to_string(m) + "_" + std::to_string(w) + "@ FAM\n1 HUSB @M" + std::to_string(m) +
                 "@\n1 WIFE @W" + std::to_string(m) + "_" + std::to_string(w) + "@\n";
    Import(t + "0 TRLR\n", "viel.ged");
    FoundPersons.clear();
    TStringObjectList ids;
    binding.GetPersIdsByName("Viel", ids, 0);
    // The count of 30 also proves the import kept every man.
    ASSERT_EQ(ids.Count(), 30);
    for (const std::string& id : ids.Texts())
        FoundPersons.push_back(Person(std::stoi(id)));
    auto* form = OpenPersonList(false, QStringLiteral("Viel"), plmSurname, 0, 0);
    const TStringGrid& g = *form->Grid();
    // 4 * 29 + 24 = 140 rows were set aside; 1 + 30 * 5 are needed.
    ASSERT_EQ(g.RowCount(), 151);
    // Man k starts at row 1 + 5·(k−1), so row 146 is the 30th man's first row and row 150 his
    // fifth wife.
    EXPECT_FALSE(g.Cells(0, 146).empty());
    EXPECT_EQ(g.Cells(5, 150).substr(0, 3), "Ehe");
}

// The delete-islands button is visible only when the first argument is "debug" in any letter case;
// "debugx" and an empty argument hide it.
TEST_F(PersonList, IslandButtonOnlyForTheDebugArgumentInAnyCase)
{
    for (const auto& [argument, shown] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("debug"), true}, {QStringLiteral("DEBUG"), true}, {QString(), false},
             {QStringLiteral("debugx"), false}}) {
        // The argument is copied into the lambda, because the loop variable is gone once the
        // window calls it later.
        PersonListLinks().FirstArgument = [a = argument] { return a; };
        auto* form = Build({karl});
        auto* button = form->findChild<QPushButton*>(QStringLiteral("btnDelSmallIslands"));
        ASSERT_TRUE(button);
        EXPECT_EQ(button->isVisible(), shown) << argument.toStdString();
        // Each window is closed before the next case, so the findChild lookup sees only the new
        // one.
        form->close();
    }
}

TEST_F(PersonList, ComponentsAndRadioGroupsFollowTheMode)
{
    auto* names = Build({karl}, plmSurname, QStringLiteral("Meier"));
    EXPECT_TRUE(qobject_cast<TfrmSingleNamesListForm*>(names));
    EXPECT_EQ(names->windowTitle(), QStringLiteral("Namensliste"));
    auto* rdgNames = names->findChild<TRadioGroup*>(QStringLiteral("rdgNamesToView"));
    ASSERT_TRUE(rdgNames);
    EXPECT_TRUE(rdgNames->isVisible());
    EXPECT_EQ(rdgNames->title(), QStringLiteral("Angezeigter Name - Meier"));
    // The names window offers 5 choices of name to view and the places window 7; the places window
    // starts at the event kind passed in (3).
    EXPECT_EQ(rdgNames->Count(), 5);
    EXPECT_FALSE(names->findChild<QWidget*>(QStringLiteral("pnlTopPlaces"))->isVisible());
    for (const char* b : {"btnPrint", "btnFindName", "btnCopyGrid", "btnCompressedView", "btnExport", "btnExportHTML"})
        EXPECT_TRUE(names->findChild<QPushButton*>(QString::fromLatin1(b))) << b;
    EXPECT_EQ(names->GridView()->objectName(), QStringLiteral("stgClient"));
    EXPECT_EQ(names->Grid()->DefaultRowHeight() >= 22, true);

    FoundPersons = {Person(karl)};
    auto* places = OpenPersonList(true, QStringLiteral("Kiel"), plmPlace, 3, 9);
    EXPECT_TRUE(qobject_cast<TfrmSinglePlacesListForm*>(places));
    EXPECT_EQ(places->windowTitle(), QStringLiteral("Ortsliste"));
    auto* rdgPlaces = places->findChild<TRadioGroup*>(QStringLiteral("rdgPlacesToView"));
    EXPECT_EQ(rdgPlaces->title(), QStringLiteral("Angezeigter Ort - Kiel"));
    EXPECT_EQ(rdgPlaces->ItemIndex(), 3);
    EXPECT_EQ(rdgPlaces->Count(), 7);
    // The out-of-range sex filter selects nothing and is kept all the same.
    QString name;
    TRect bounds;
    int32_t eventKind = -1, sexFilter = -1;
    places->setGeometry(40, 50, 1100, 400);
    // The returned bounds are left/top plus the geometry's size: 40 + 1100 = 1140 and 50 + 400 =
    // 450.
    places->GetFormPlacement(name, bounds, eventKind, sexFilter);
    EXPECT_EQ(name, QStringLiteral("Kiel"));
    EXPECT_EQ(bounds.Left, 40);
    EXPECT_EQ(bounds.Top, 50);
    EXPECT_EQ(bounds.Right, 1140);
    EXPECT_EQ(bounds.Bottom, 450);
    EXPECT_EQ(eventKind, 3);
    EXPECT_EQ(sexFilter, 9);
}

TEST_F(PersonList, RebuildClosesAnEmptyPlaceListAndBlanksKeptAndSearchLists)
{
    FoundPersons = {Person(karl)};
    // QPointer is used so the test can see whether a window was deleted by a rebuild.
    QPointer<TfrmSingleNamesPlacesListForm> place = OpenPersonList(true, QStringLiteral("Husum"), plmPlace, 0, 0);
    QPointer<TfrmSingleNamesPlacesListForm> kept = Build({hans, karl}, plmKept, SearchListCaption());
    QPointer<TfrmSingleNamesPlacesListForm> search = Build({hans, karl}, plmSurname, SearchListCaption());
    QPointer<TfrmSingleNamesPlacesListForm> surname = Build({hans, otto, karl});
    // Another pair is no rebuild.
    place->WMRefresh(1111, 9998);
    ASSERT_TRUE(place);

    // Karl, the only person of Husum, is gone.
    Import(FamilyText(false));
    place->WMRefresh(1111, 9999);
    // The place list closes through a deferred delete, so posted deletions must run before the
    // QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(place);
    for (auto* list : {kept.data(), search.data()}) {
        ASSERT_TRUE(list);
        list->WMRefresh(1111, 9999);
        const TStringGrid& g = *list->Grid();
        // The kept and search lists keep their 5 rows (header, Hans's three rows, Karl's row).
        // Karl's row is blanked: its cells are empty and the person ID is 0.
        EXPECT_EQ(g.RowCount(), 5);
        EXPECT_EQ(g.Cells(0, 1), "Meier, Hans");
        EXPECT_EQ(RowOf(g, 4)[0], "");
        EXPECT_EQ(RowOf(g, 4)[4], "");
        EXPECT_EQ(PersonCellID(g, 0, 4), 0);
        EXPECT_EQ(g.Cells(5, 3), "Lang, Lena");
    }
    // The surname list is rebuilt from the data, so Karl's row is dropped instead of blanked.
    surname->WMRefresh(1111, 9999);
    ASSERT_TRUE(surname);
    EXPECT_EQ(surname->Grid()->Cells(0, surname->Grid()->RowCount() - 1).find("Karl"), std::string::npos);
}

TEST_F(PersonList, SurnameListPicksUpNewPersonsAlsoThroughSynonyms)
{
    // SYNONYMS.INI goes into the data directory that SetUp made the sysdata dir. It makes Maier a
    // synonym of Meier.
    ASSERT_TRUE(WriteFileAtomically(dir.File("SYNONYMS.INI"), "[Meier]\nMaier\n"));
    auto* form = Build({hans, otto, karl});
    Import(FamilyText(true, true));
    form->WMRefresh(1111, 9999);
    std::vector<std::string> names;
    // Empty column-0 cells are partner rows and are skipped; the names are sorted because row
    // order is not what this test checks.
    for (int32_t r = 1; r < form->Grid()->RowCount(); ++r)
        if (!form->Grid()->Cells(0, r).empty())
            names.push_back(form->Grid()->Cells(0, r));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Maier, Jakob", "Meier, Hans", "Meier, Karl", "Meier, Otto"}));
    // No messages means the rebuild with synonyms raised no error or information message.
    EXPECT_TRUE(messages.empty());
}

class PersonListClicks : public PersonList {
protected:
    void SetUp() override
    {
        PersonList::SetUp();
        bar = std::make_unique<QToolBar>();
        UsePersonSheetClass<TStandInSheet>();
        PersonListLinks().WindowBar = bar.get();
        SetShiftKeyQuery([this] { return shift; });
        form = Build({hans, karl});
        form->resize(1000, 400);
        QCoreApplication::processEvents();
        // Pending events and the view sync run first, so the cell rectangles used for clicks match
        // the shown grid.
        form->GridView()->SyncNow();
    }
    void TearDown() override
    {
        SetShiftKeyQuery(nullptr);
        PersonList::TearDown();
        // The toolbar is freed only after the base TearDown has deleted the windows that may still
        // point at it.
        bar.reset();
    }

    QPoint CellCenter(int32_t col, int32_t row)
    {
        TStringGridView* v = form->GridView();
        // Model rows start below the header, so grid row r is model row r − 1.
        return v->visualRect(v->model()->index(row - 1, col)).center();
    }
    // The press and release can land on different cells, to test that a click needs both on the
    // same cell.
    void Click(int32_t col, int32_t row, Qt::MouseButton button = Qt::LeftButton, int32_t upCol = -1,
               int32_t upRow = -1)
    {
        QWidget* vp = form->GridView()->viewport();
        QTest::mousePress(vp, button, {}, CellCenter(col, row));
        QTest::mouseRelease(vp, button, {}, CellCenter(upCol < 0 ? col : upCol, upRow < 0 ? row : upRow));
    }
    std::vector<TStandInSheet*> Sheets()
    {
        std::vector<TStandInSheet*> sheets;
        for (QWidget* w : ApplicationWindows().Windows())
            if (auto* s = qobject_cast<TStandInSheet*>(w))
                sheets.push_back(s);
        return sheets;
    }

    std::unique_ptr<QToolBar> bar;
    bool shift = false;
    TfrmSingleNamesPlacesListForm* form = nullptr;
};

TEST_F(PersonListClicks, PressAndReleaseOnOnePersonOpensTheSheet)
{
    Click(0, 1);
    ASSERT_EQ(Sheets().size(), 1u);
    TStringObjectList fams;
    // The expected BuildSheet line lists Hans's family IDs in the order the binding returns them
    // with the flags (true, false, false).
    binding.GetFamIdsByPersId(hans, fams, true, false, false);
    std::string famText;
    for (const std::string& f : fams.Texts())
        famText += (famText.empty() ? "" : " ") + f;
    EXPECT_EQ(Sheets()[0]->Calls, (std::vector<std::string>{"SetPerson " + std::to_string(hans),
                                                            "BuildSheet " + std::to_string(hans) + " [" + famText + "]"}));
    EXPECT_TRUE(Sheets()[0]->Button);
    EXPECT_TRUE(Sheets()[0]->isVisible()) << "the sheet shows itself";

    // A partner cell opens the partner in the same sheet.
    Click(5, 2);
    ASSERT_EQ(Sheets().size(), 1u);
    EXPECT_EQ(Sheets()[0]->Calls[2], "SetPerson " + std::to_string(eva));

    // With Shift a second sheet opens.
    shift = true;
    // Karl is on row 4, after Hans's three rows.
    Click(0, 4);
    ASSERT_EQ(Sheets().size(), 2u);
    EXPECT_EQ(Sheets()[1]->Calls[0], "SetPerson " + std::to_string(karl));
}

TEST_F(PersonListClicks, OtherClicksOpenNothing)
{
    Click(0, 1, Qt::LeftButton, 5, 1); // released on another cell
    Click(0, 1, Qt::RightButton);
    Click(1, 1);                        // a data cell without a person
    EXPECT_TRUE(Sheets().empty());

    // Karl is deleted: his blanked cell opens nothing.
    auto* kept = Build({hans, karl}, plmKept, SearchListCaption());
    kept->resize(1000, 400);
    Import(FamilyText(false));
    kept->WMRefresh(1111, 9999);
    form = kept;
    QCoreApplication::processEvents();
    form->GridView()->SyncNow();
    Click(0, 4);
    EXPECT_TRUE(Sheets().empty());
}

// Each window's placement is saved, the window closed and the list restored from those values; a
// restored list must hold rows again.
TEST_F(PersonList, LayoutValuesReopenTheList)
{
    QToolBar bar;
    PersonListLinks().WindowBar = &bar;
    FoundPersons = {Person(IdOf("Müller", "Paul"))};
    auto* names = OpenPersonList(false, QStringLiteral("Müller"), plmSurname, 0, 1);
    names->setGeometry(30, 40, 1100, 300);
    FoundPersons = {Person(karl)};
    auto* places = OpenPersonList(true, QStringLiteral("Husum"), plmPlace, 3, 0);
    places->setGeometry(60, 70, 1150, 320);

    struct Saved {
        std::string kind;
        QString name;
        TRect bounds;
        int32_t eventKind, sexFilter;
    };
    std::vector<Saved> saved;
    for (auto* w : {names, places}) {
        Saved s;
        s.kind = qobject_cast<TfrmSinglePlacesListForm*>(w) ? "SinglePlacesList" : "SingleNamesList";
        w->GetFormPlacement(s.name, s.bounds, s.eventKind, s.sexFilter);
        saved.push_back(s);
        w->close();
    }
    // The toolbar is cleared, so the captions checked below come only from the restored lists.
    bar.clear();
    for (const Saved& s : saved) {
        auto* w = RestorePersonList(s.kind, s.name, s.bounds, s.eventKind, s.sexFilter);
        ASSERT_TRUE(w) << s.kind;
        QString name;
        TRect bounds;
        int32_t eventKind = -1, sexFilter = -1;
        w->GetFormPlacement(name, bounds, eventKind, sexFilter);
        EXPECT_EQ(name, s.name);
        EXPECT_EQ(bounds.Left, s.bounds.Left);
        EXPECT_EQ(bounds.Bottom, s.bounds.Bottom);
        EXPECT_EQ(eventKind, s.eventKind);
        EXPECT_EQ(sexFilter, s.sexFilter);
        EXPECT_GT(w->Grid()->RowCount(), 1);
    }
    QStringList captions;
    for (QAction* a : bar.actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Namensliste Müller"), QStringLiteral("Ortsliste Husum")}));
    // The kind "SearchList" is not restored, so RestorePersonList returns nothing for it.
    EXPECT_FALSE(RestorePersonList("SearchList", QStringLiteral("x"), TRect{}, 0, 0));
}

TEST_F(PersonList, EveryTextIsInBothLanguageFiles)
{
    for (int32_t language : {49, 44}) {
        // The scope records every text looked up that is missing from the language file for the
        // given code.
        TNLSRecordingScope nls(language);
        // Both switches are on so the marriage and divorce headers are fetched too. Both modes and
        // the search caption cover the remaining texts.
        ExpandedMarrPersList = ExpandedDiffPersList = true;
        Build({hans, karl}, plmSurname);
        Build({karl}, plmPlace, QStringLiteral("Husum"));
        (void)SearchListCaption();
        EXPECT_EQ(nls.Missing(), "") << language;
    }
}

TEST_F(ListSpace, ScreenshotOfTheWillisSurnameList)
{
    const std::string file = std::string(TAVLO_TESTDATA_DIR) + "/gedcom/frizbog-gedcom4j/willis.ged";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "corpus absent";
    ImportFile(file);
    // With both switches on, the partner sits in column 9, the column counted below.
    ExpandedMarrPersList = ExpandedDiffPersList = true;
    FillFoundPersons(QStringLiteral("Willis"), plmSurname, 0, 0);
    ASSERT_FALSE(FoundPersons.empty());
    auto* form = OpenPersonList(false, QStringLiteral("Willis"), plmSurname, 0, 0);
    form->resize(2300, 600);
    QCoreApplication::processEvents();
    form->GridView()->SyncNow();
    const TStringGrid& g = *form->Grid();
    int32_t partners = 0;
    for (int32_t r = 1; r < g.RowCount(); ++r)
        partners += g.Cells(9, r).empty() ? 0 : 1;
    EXPECT_GT(partners, 0);
    // The picture is saved relative to the current directory, the test's folder.
    EXPECT_TRUE(form->grab().save(QStringLiteral("persons_list_willis.png")));
}
