// The persons grid against the fill as it was first built, kept here as the
// reference: the same cells, cell objects, rows and entries on generated
// data spaces and on the corpus files.
#include "views/lists/tests/list_test_support.h"

#include "core/gedcom_dates.h"
#include "core/parallel_slices.h"
#include "core/person_caption.h"
#include "core/text_trim.h"
#include "library/tavlo_exports.h"
#include "library/tests/library_fixture.h"
#include "views/lists/person_list_grid.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <random>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// ---- the fill as it was first built --------------------------------------

bool RefParseID(const std::string& text, int32_t& id)
{
    const std::string t = Trim(text);
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, id);
    return ec == std::errc() && p == end && !t.empty();
}

void RefEnsureRow(TStringGrid& grid, int32_t row)
{
    if (row >= grid.RowCount())
        grid.SetRowCount(row + 1 + grid.RowCount() / 2);
}

std::string RefCaption(const TPersRec& rec, const TPersonListCaptions& c)
{
    return BuildPersonCaption(rec, false, true, c.ShortNames, false, false, c.AddPersIDToName, c.AncestorCalculated);
}

void RefLifeData(TStringGrid& grid, int32_t row, const TPersRec& rec, int32_t col)
{
    grid.SetCell(col, row, LifeDateCell("*", rec.BirthDate));
    grid.SetCell(col + 1, row, rec.BirthPlace);
    grid.SetCell(col + 2, row, LifeDateCell("+", rec.DeathDate));
    grid.SetCell(col + 3, row, rec.DeathPlace);
}

bool RefIsSpouseOf(int32_t persId, const TStringObjectList& members)
{
    const std::string id = std::to_string(persId);
    for (int32_t i = 0; i < std::min<int32_t>(2, members.Count()); ++i)
        if (Trim(members.Strings(i)) == id)
            return true;
    return false;
}

void RefCoupleData(TStringGrid& grid, int32_t row, TTavloImport& binding, int32_t persId, int32_t partnerId,
                   const TPersonListColumns& cols)
{
    TStringObjectList fams;
    binding.GetFamIdsByPersId(partnerId, fams, false, false, false);
    std::vector<std::string> ids = fams.Texts();
    std::sort(ids.begin(), ids.end());
    std::string marrDate, marrPlace, divDate, divPlace;
    for (const std::string& text : ids) {
        int32_t famId = 0;
        if (!RefParseID(text, famId))
            continue;
        TStringObjectList members;
        binding.GetPersIdsByFamId(famId, members, false);
        if (!RefIsSpouseOf(partnerId, members) || !RefIsSpouseOf(persId, members))
            continue;
        TFamDataRec fam;
        if (!binding.GetFamData(famId, fam, false))
            continue;
        marrDate = InternalDateToDisplay(fam.MarrDate, false) + " ";
        marrPlace = fam.MarrPlace;
        divDate = InternalDateToDisplay(fam.DivDate, false) + " ";
        divPlace = fam.DivPlace;
    }
    if (cols.FColMarrDate >= 0) {
        grid.SetCell(cols.FColMarrDate, row, marrDate);
        grid.SetCell(cols.FColMarrPlace, row, marrPlace);
    }
    if (cols.FColDivDate >= 0) {
        grid.SetCell(cols.FColDivDate, row, divDate);
        grid.SetCell(cols.FColDivPlace, row, divPlace);
    }
}

int32_t ReferenceFillPersonRows(TStringGrid& grid, std::vector<TPersRec>& found, TTavloImport& binding,
                                const TPersonListColumns& cols, const TPersonListCaptions& captions)
{
    int32_t row = 1;
    int32_t lastValid = 0;
    TIntArray partners;
    for (TPersRec& entry : found) {
        RefEnsureRow(grid, row);
        int32_t entryId = -1;
        const bool numeric = RefParseID(entry.PersID, entryId);
        grid.SetCell(cols.FColName, row, RefCaption(entry, captions));
        grid.SetObject(cols.FColName, row, TGridCellObject::Make(TPersonCellRec{numeric ? entryId : 0}));
        RefLifeData(grid, row, entry, cols.FColBirthDate);
        if (Trim(entry.PersID) != "0") {
            if (numeric)
                lastValid = entryId;
        } else {
            entry.PersID = std::to_string(lastValid);
            entryId = lastValid;
        }
        partners.clear();
        if (entryId < 0 || !binding.GetPartIdsByPersIdArray(entryId, partners))
            partners.clear();
        for (std::size_t k = 0; k < partners.size() && k < 256 && partners[k] != -1; ++k) {
            if (k > 0) {
                ++row;
                RefEnsureRow(grid, row);
            }
            const int32_t partnerId = partners[k];
            if (partnerId < 0)
                continue;
            TPersRec partner;
            binding.GetPersByID(partnerId, partner);
            grid.SetCell(cols.FColPartner, row, RefCaption(partner, captions));
            grid.SetObject(cols.FColPartner, row,
                           TGridCellObject::Make(TPersonCellRec{partnerId < 1 ? lastValid : partnerId}));
            RefLifeData(grid, row, partner, cols.FColPartnerBirthDate);
            if (cols.CoupleShown())
                RefCoupleData(grid, row, binding, lastValid, partnerId, cols);
        }
        ++row;
    }
    return row;
}

// ---- data spaces ------------------------------------------------------------------------

// A random data space: persons with a second NAME record, some married two
// or three times, families with one partner only (the other's ID is 0) and
// with the same partners twice, shared and inline NOTEs, places with tabs
// and umlauts, dates of every form.
std::string PartnerSpace(unsigned seed, int size)
{
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const std::vector<std::string> surnames = {"Müller", "Schmidt", "von Berg", "Öhler", "Weiß", "Tagelöhner"};
    const std::vector<std::string> givens = {"Anna", "Hans Peter", "Käthe", "Jo", "Ida", "Wilhelm"};
    const std::vector<std::string> places = {"Köln", "Ulm\tDonau", "Lippstadt, Westfalen", "", "Groß Särchen"};
    const std::vector<std::string> dates = {"1 JAN 1900", "ABT 1850", "1820", "BET 1700 AND 1710", "5 MAY 1799"};
    std::vector<std::string> persons(1);
    for (int p = 1; p <= size; ++p) {
        std::string t = "1 NAME " + pick(givens) + " /" + pick(surnames) + "/\n";
        if (chance(25))
            t += "1 NAME " + pick(givens) + " /" + pick(surnames) + "/\n2 TYPE aka\n";
        t += std::string("1 SEX ") + (chance(50) ? "M" : "F") + "\n";
        for (const char* event : {"BIRT", "DEAT"})
            if (chance(60))
                t += std::string("1 ") + event + "\n2 DATE " + pick(dates) + "\n2 PLAC " + pick(places) + "\n";
        if (chance(20))
            t += "1 NOTE @N" + std::to_string(1 + random() % 3) + "@\n";
        if (chance(10))
            t += "1 NOTE Knecht\tauf dem Hof\n";
        persons.push_back(t);
    }
    std::string families;
    for (int f = 1; f <= size * 2 / 3; ++f) {
        const std::string ref = "@F" + std::to_string(f) + "@";
        families += "0 " + ref + " FAM\n";
        for (const char* role : {"HUSB", "WIFE"})
            if (chance(80)) {
                // Small IDs come up often: persons with several partners.
                const int p = chance(30) ? 1 + static_cast<int>(random() % 12) : 1 + static_cast<int>(random() % size);
                families += std::string("1 ") + role + " @I" + std::to_string(p) + "@\n";
                persons[static_cast<std::size_t>(p)] += "1 FAMS " + ref + "\n";
            }
        if (chance(40))
            families += "1 MARR\n2 DATE " + pick(dates) + "\n2 PLAC " + pick(places) + "\n";
        if (chance(15))
            families += "1 DIV\n2 DATE " + pick(dates) + "\n";
        if (chance(15))
            families += "1 NOTE @N" + std::to_string(1 + random() % 3) + "@\n";
    }
    std::string text = "0 HEAD\n1 SOUR Other\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    for (int p = 1; p <= size; ++p)
        text += "0 @I" + std::to_string(p) + "@ INDI\n" + persons[static_cast<std::size_t>(p)];
    text += families;
    for (int n = 1; n <= 3; ++n)
        text += "0 @N" + std::to_string(n) + "@ NOTE Tagelöhner in\tder Mühle\n1 CONT zweite Zeile\n";
    return text + "0 TRLR\n";
}

class PersonRows : public ListSpace {
protected:
    void TearDown() override
    {
        SetSlicesForced(false);
        ListSpace::TearDown();
    }

    // Every person record of the open data space, in record order.
    std::vector<int32_t> AllPersons()
    {
        std::vector<int32_t> ids;
        const int32_t highest = binding.DsCntDB();
        for (int32_t id = binding.DsFirstPersID(); id <= highest; ++id) {
            TPersRec rec;
            if (id > 0 && binding.GetPersByID(id, rec))
                ids.push_back(id);
        }
        return ids;
    }

    // The entries of a list: a person read, or an entry with only this ID
    // text (as a search result writes "0" after a person).
    static TPersRec Entry(TTavloImport& binding, int32_t id)
    {
        TPersRec rec;
        binding.GetPersByID(id, rec);
        return rec;
    }

    // The grid and entries of both fills for the entries, every cell, cell
    // object and row compared, with and without the couple columns, the
    // rows' texts made on one thread and on several (forced onto small
    // lists); and a second fill of the entries in reverse order into the
    // filled grids, over the rows and cells the first one left.
    void ExpectSameRows(const std::vector<TPersRec>& entries, const std::string& what)
    {
        bool relationShown = false;
        for (const bool forced : {false, true})
            for (const auto& [marr, div] :
                 std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, true}}) {
                SCOPED_TRACE(what + (marr ? " Heirat" : "") + (div ? " Scheidung" : "") +
                             (forced ? " Fäden" : ""));
                SetSlicesForced(forced);
                const TPersonListColumns cols = PersonListColumns(marr, div);
                const TPersonListCaptions captions{marr, div, true};
                TStringGrid expected, found;
                for (TStringGrid* g : {&expected, &found}) {
                    g->SetColCount(cols.ColCount());
                    g->SetRowCount(2);
                }
                for (const bool reversed : {false, true}) {
                    SCOPED_TRACE(reversed ? "zweite Füllung" : "erste Füllung");
                    std::vector<TPersRec> expectedEntries = entries;
                    if (reversed)
                        std::reverse(expectedEntries.begin(), expectedEntries.end());
                    std::vector<TPersRec> foundEntries = expectedEntries;
                    const int32_t expectedEnd =
                        ReferenceFillPersonRows(expected, expectedEntries, binding, cols, captions);
                    const int32_t foundEnd = FillPersonRows(found, foundEntries, binding, cols, captions);
                    ASSERT_EQ(foundEnd, expectedEnd);
                    ASSERT_EQ(found.RowCount(), expected.RowCount());
                    for (int32_t row = 0; row < expected.RowCount(); ++row) {
                        ASSERT_EQ(found.StoredCells(row).size(), expected.StoredCells(row).size()) << "row " << row;
                        for (int32_t col = 0; col < expected.ColCount(); ++col) {
                            ASSERT_EQ(found.Cells(col, row), expected.Cells(col, row))
                                << "col " << col << " row " << row;
                            ASSERT_EQ(PersonCellID(found, col, row), PersonCellID(expected, col, row))
                                << "col " << col << " row " << row;
                        }
                    }
                    for (int32_t row = 1; row < found.RowCount() && !relationShown; ++row)
                        relationShown = found.Cells(cols.FColName, row).find(" (Ahn ") != std::string::npos;
                    ASSERT_EQ(foundEntries.size(), expectedEntries.size());
                    for (std::size_t i = 0; i < expectedEntries.size(); ++i)
                        EXPECT_EQ(foundEntries[i].PersID, expectedEntries[i].PersID) << i;
                }
            }
        SetSlicesForced(false);
        EXPECT_TRUE(relationShown) << what;
    }

    // The lists a search hands over: every person, every seventh with an
    // entry "0" after some, and a few odd entries (an ID text that is no
    // number, one of a record that is no person, ID 0 first); every fifth
    // person has a relationship text in the data space's _ANCESTOR.INI.
    void ExpectSameRowsForListsOf(const std::string& what)
    {
        const std::vector<int32_t> all = AllPersons();
        ASSERT_FALSE(all.empty());
        std::string relations = "[Anchestors]\r\n";
        for (std::size_t i = 0; i < all.size(); i += 5)
            relations += std::to_string(all[i]) + "=Ahn " + std::to_string(i) + "\r\n";
        ASSERT_TRUE(WriteFileAtomically(CoreSettings().SysdataDir + binding.GetDataSpace() + "_ANCESTOR.INI", relations));
        std::vector<TPersRec> every, sparse;
        for (int32_t id : all)
            every.push_back(Entry(binding, id));
        TPersRec zero;
        zero.PersID = "0";
        sparse.push_back(zero);
        for (std::size_t i = 0; i < all.size(); i += 7) {
            sparse.push_back(Entry(binding, all[i]));
            if (i % 3 == 0)
                sparse.push_back(zero);
        }
        TPersRec odd = Entry(binding, all.front());
        odd.PersID = " 12x";
        sparse.push_back(odd);
        odd.PersID = std::to_string(binding.DsCntDB());
        sparse.push_back(odd);
        ExpectSameRows(every, what + ", alle");
        ExpectSameRows(sparse, what + ", jede siebte");
    }
};

TEST_F(PersonRows, FillMatchesTheFirstFillOnGeneratedSpaces)
{
    for (const auto& [seed, size] : std::vector<std::pair<unsigned, int>>{{7, 60}, {11, 400}, {23, 2500}}) {
        Import(PartnerSpace(seed, size));
        ExpectSameRowsForListsOf("seed " + std::to_string(seed));
    }
}

// The library reads the partners and their records for the whole list on
// several threads (forced onto small lists with the rows' texts); where it
// refuses that call, or answers it for only some, the rows come from single
// reads and are the same.
TEST_F(PersonRows, FillMatchesTheFirstFillWhetherTheListReadIsThreadedOrRefused)
{
    Import(PartnerSpace(31, 300));
    static int calls = 0;
    static int refuseFrom = 0;
    binding.Exports().GGetPersonsOfIds = [](const char* name, const int32_t* ids, int32_t count, int32_t persons,
                                            int32_t partners, char* buffer, int32_t size) -> int32_t {
        if (++calls > refuseFrom)
            return -1;
        return ::GGetPersonsOfIds(name, ids, count, persons, partners, buffer, size);
    };
    for (const int from : {0, 1}) {
        calls = 0;
        refuseFrom = from;
        ExpectSameRowsForListsOf(from == 0 ? "abgelehnt" : "Partner einzeln");
        EXPECT_GT(calls, 0);
    }
}

TEST_F(PersonRows, FillMatchesTheFirstFillOnCorpusFiles)
{
    const std::vector<std::string> files = CorpusGedcomFiles(TAVLO_TESTDATA_DIR "/gedcom");
    if (files.empty())
        GTEST_SKIP() << "corpus absent";
    int compared = 0;
    for (const std::string& file : files) {
        bool readOnly = false;
        binding.DsSelect("Liste", readOnly);
        if (!binding.ImpLoadFile(file, false) || !binding.ImpReplace())
            continue;
        if (binding.DsCntPers() == "0")
            continue;
        ++compared;
        ExpectSameRowsForListsOf(std::filesystem::path(file).filename().string());
    }
    EXPECT_GT(compared, 0);
}

} // namespace
