// The binding's readers of persons and families on the real library: the
// records, the export filter, the order of a person's families, the family
// lines and caption lists, media, texts and the godparent and witness links.
#include "services/tests/binding_space_fixture.h"

#include "core/convert_error.h"
#include "services/export_filter.h"
#include "services/person_family_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

using Texts = std::vector<std::string>;

// Gathers the Object value of each list item in list order, so a test can check the IDs attached
// to caption lines apart from their texts.
std::vector<int32_t> ObjectsOf(const TStringObjectList& list)
{
    std::vector<int32_t> out;
    for (const TStringObjectItem& item : list)
        out.push_back(item.Object);
    return out;
}

// Every test here hands a whole GEDCOM text to Use and then reads it back through binding; the
// fixture adds nothing of its own.
class PersonFamilyReaders : public TBindingSpaceTest {};

// ---- One person -------------------------------------------------------------------

struct TAgeCase {
    const char* Birth; // GEDCOM date or empty
    const char* Death;
    const char* Sex;
    // Expected Age text; it is empty where no age is given, as with a qualified birth year or a
    // missing death date.
    const char* Age;
    // Expected Sex code as the rows show it: M gives 1, f gives 2 whatever the case, X gives 3,
    // and U or no SEX line gives 0.
    uint8_t SexCode;
};

// Row i becomes person @I(i+1)@, and with the header as record 0 that is also the number read
// back. Worked case: born 12 MAR 1850 and died 11 MAR 1900, the fiftieth birthday is one day away,
// so the age is 49.
const TAgeCase AgeCases[] = {
    {"12 MAR 1850", "11 MAR 1900", "M", "49", 1}, // one day short of 50
    {"12 MAR 1850", "12 MAR 1900", "f", "50", 2}, // the birthday itself; sex in lower case
    {"1850", "12 MAR 1900", "X", "50", 3},        // a year alone: the difference of the years
    {"ABT 1850", "12 MAR 1900", "U", "", 0},      // a qualifier in front of the year
    {"12 MAR 1850", "", "", "", 0},               // no death date
    {"12 MAR 1900", "12 MAR 1850", "M", "-50", 1}, // dates the wrong way round
};

TEST_F(PersonFamilyReaders, PersonsGetTheirAgeAndSex)
{
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    for (std::size_t i = 0; i < std::size(AgeCases); ++i) {
        const TAgeCase& c = AgeCases[i];
        // All persons share one name, so the rows differ only in their dates and sex.
        text += "0 @I" + std::to_string(i + 1) + "@ INDI\n1 NAME Hans /Meier/\n";
        // An empty field leaves its whole line out: the row with an empty Sex has no SEX line, and
        // the row with an empty Death has no DEAT event at all.
        if (*c.Sex)
            text += std::string("1 SEX ") + c.Sex + "\n";
        if (*c.Birth)
            text += std::string("1 BIRT\n2 DATE ") + c.Birth + "\n";
        if (*c.Death)
            text += std::string("1 DEAT\n2 DATE ") + c.Death + "\n";
    }
    Use(text + "0 TRLR\n");
    for (std::size_t i = 0; i < std::size(AgeCases); ++i) {
        SCOPED_TRACE(std::string(AgeCases[i].Birth) + " - " + AgeCases[i].Death);
        TPersRec rec;
        // A stale age is set first, so an expected empty Age proves that the read overwrote it.
        rec.Age = "99";
        ASSERT_TRUE(binding.GetPersByID(static_cast<int32_t>(i + 1), rec));
        EXPECT_EQ(rec.PersID, std::to_string(i + 1));
        EXPECT_EQ(rec.Age, AgeCases[i].Age);
        EXPECT_EQ(rec.Sex, AgeCases[i].SexCode);
    }
}

TEST_F(PersonFamilyReaders, PersonFieldsAreTrimmedAndWholeHoweverLong)
{
    // Longer than the nominal 100 bytes of the record's field: the editor
    // writes back what it was given, so nothing may be cut on the way.
    const std::string longGiven = std::string(99, 'a') + "\xC3\xA4" + "b";
    // The given name is 99 bytes, a two-byte umlaut and one more byte, 102 in all; the place is
    // 150 + 2 + 60 = 212 bytes, cut at 177 into a PLAC line and a CONC line that the reader must
    // join without a blank.
    const std::string longPlace = std::string(150, 'p') + "\xC3\xA4" + std::string(60, 'q');
    Use("0 HEAD\n"
        "0 @I1@ INDI\n1 NAME x /y/\n1 GIVN " + longGiven + "\n1 SURN M\xC3\xBCller\n1 OCCU Bauer  \n"
        "1 BIRT\n2 DATE 3 APR 1850\n2 PLAC Hamburg\n1 DEAT\n2 PLAC " + longPlace.substr(0, 177) + "\n3 CONC " +
        longPlace.substr(177) + "\n1 RELI rk\n1 TITL Dr.\n1 _RUFNAME Otto\n1 SEX m\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
    TPersRec rec;
    ASSERT_TRUE(binding.GetPersByID(1, rec));
    // The given names come from the GIVN line, not from the x on the NAME line.
    EXPECT_EQ(rec.GivenNames, longGiven);
    EXPECT_EQ(rec.DeathPlace, longPlace);
    EXPECT_EQ(rec.Surname, "M\xC3\xBCller");
    EXPECT_EQ(rec.Occupation, "Bauer");
    // A full date comes back as year, month and day in eight digits: 3 APR 1850 gives 18500403.
    // The trailing blanks after Bauer are trimmed, _RUFNAME fills CallName, and a lower-case m
    // still gives 1.
    EXPECT_EQ(rec.BirthDate, "18500403");
    EXPECT_EQ(rec.BirthPlace, "Hamburg");
    EXPECT_EQ(rec.Religion, "rk");
    EXPECT_EQ(rec.Title, "Dr.");
    EXPECT_EQ(rec.CallName, "Otto");
    EXPECT_EQ(rec.Sex, 1);

    // The header gives the placeholder person; a family is no person.
    ASSERT_TRUE(binding.GetPersByID(0, rec));
    EXPECT_EQ(rec.GivenNames, "NN");
    EXPECT_EQ(rec.Surname, "NN");
    // Record 2 is @F1@, a family, so the read fails.
    EXPECT_FALSE(binding.GetPersByID(2, rec));
    // A failed read resets the record: PersID still holds the number asked for, the other fields
    // are emptied and Sex is 0.
    EXPECT_EQ(rec.PersID, "2");
    EXPECT_EQ(rec.Surname, "");
    EXPECT_EQ(rec.BirthDate, "");
    EXPECT_EQ(rec.Sex, 0);
}

// The fake export below is a lambda without captures, so it counts its calls through this
// namespace-level variable.
int PersonReads = 0;

TEST_F(PersonFamilyReaders, NegativeIdIsRefusedWithoutAskingTheLibrary)
{
    // Only the person reader of the export table is filled in; the fake answers -1 and counts each
    // call.
    TTavloExports exports;
    exports.GGetPersByID = [](const char*, int32_t, char*, int32_t) -> int32_t {
        ++PersonReads;
        return -1;
    };
    // The import is built over the fake table, so any call that reached the library would show in
    // PersonReads.
    TTavloImport fake(exports);
    TPersRec rec;
    rec.Surname = "Alt";
    rec.Sex = 2;
    PersonReads = 0;
    EXPECT_FALSE(fake.GetPersByID(-5, rec));
    // The negative ID is turned away before the export is called, yet the record is still reset,
    // with PersID "-5".
    EXPECT_EQ(PersonReads, 0);
    EXPECT_EQ(rec.PersID, "-5");
    EXPECT_EQ(rec.Surname, "");
    EXPECT_EQ(rec.Sex, 0);
}

// ---- The export filter -------------------------------------------------------------------

// Lets only the persons of one surname pass.
class TSurnameFilter : public TExportFilterCriteria {
public:
    explicit TSurnameFilter(std::string surname) : surname_(std::move(surname)) {}
    // Reports the public noFilter flag, so a test can set the dialog to no filter while the filter
    // stays installed.
    bool NoFilterChosen() const override { return noFilter; }
    // The person's ID is ignored; only an exact surname match passes.
    bool MeetsCriteria(int32_t, const TPersRec& person) const override { return person.Surname == surname_; }
    bool noFilter = false;

private:
    std::string surname_;
};

// Records: header 0, Hans Meier 1, Eva Schulz 2, the family 3. Hans was born 12 MAR 1850 and died
// 12 MAR 1900, so his age is 50.
const char* const TwoPersons = "0 HEAD\n"
                               "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n"
                               "1 DEAT\n2 DATE 12 MAR 1900\n1 OCCU Bauer\n"
                               "0 @I2@ INDI\n1 NAME Eva /Schulz/\n1 SEX F\n"
                               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 TRLR\n";

TEST_F(PersonFamilyReaders, ExportFilterBlanksThePersonsItKeepsOut)
{
    Use(TwoPersons);
    TSurnameFilter filter("Schulz");
    // Both the form and HTMLExportFilterData are needed; the end of the test shows that removing
    // either one gives unfiltered records.
    SetExportFilterForm(&filter);
    HTMLExportFilterData = true;

    TPersRec rec;
    // Meier fails the filter, yet the read still succeeds and gives the placeholder Person
    // Filtrated with every other field emptied.
    EXPECT_TRUE(binding.GetPersByID(1, rec));
    EXPECT_EQ(rec.PersID, "1");
    EXPECT_EQ(rec.GivenNames, "Person");
    EXPECT_EQ(rec.Surname, "Filtrated");
    EXPECT_EQ(rec.Sex, 0);
    EXPECT_EQ(rec.BirthDate, "");
    EXPECT_EQ(rec.DeathDate, "");
    EXPECT_EQ(rec.Age, "");
    EXPECT_EQ(rec.Occupation, "");
    EXPECT_TRUE(binding.GetPersByID(2, rec));
    EXPECT_EQ(rec.Surname, "Schulz");

    // A failed read is filtered as well, and stays failed.
    EXPECT_FALSE(binding.GetPersByID(3, rec));
    // Record 3 is the family: the read fails, and the placeholder is still written into rec.
    EXPECT_EQ(rec.Surname, "Filtrated");

    // Re-reading looks at the stored person, not at the record given.
    EXPECT_FALSE(PersonPassesExportFilter(&filter, 1, TPersRec{}, true));
    // With the last argument true, the stored person of the ID is judged, so the empty record
    // passed in makes no difference: 1 is Meier and fails, 2 is Schulz and passes. With false, the
    // record given is judged, and its empty surname is not Schulz.
    EXPECT_TRUE(PersonPassesExportFilter(&filter, 2, TPersRec{}, true));
    EXPECT_FALSE(PersonPassesExportFilter(&filter, 2, TPersRec{}, false));
    TPersRec blanked;
    blanked.Surname = "Filtrated";
    blanked.GivenNames = "Person";
    TSurnameFilter everyone("Filtrated");
    // The placeholder record is refused even by a filter that accepts its surname, Filtrated.
    EXPECT_FALSE(PersonPassesExportFilter(&everyone, 7, blanked, false));

    // The dialog set to no filter, the setting off, no dialog: all as stored.
    filter.noFilter = true;
    // noFilter true, HTMLExportFilterData false and a null form each switch the filter off; after
    // each one, person 1 reads as stored, age included.
    EXPECT_TRUE(binding.GetPersByID(1, rec));
    EXPECT_EQ(rec.Surname, "Meier");
    filter.noFilter = false;
    HTMLExportFilterData = false;
    EXPECT_TRUE(binding.GetPersByID(1, rec));
    EXPECT_EQ(rec.Surname, "Meier");
    EXPECT_EQ(rec.Age, "50");
    HTMLExportFilterData = true;
    SetExportFilterForm(nullptr);
    EXPECT_TRUE(binding.GetPersByID(1, rec));
    EXPECT_EQ(rec.Surname, "Meier");
}

// ---- One family --------------------------------------------------------------------------

TEST_F(PersonFamilyReaders, FamilyRecordTakesEveryFieldWithWindowsLineBreaks)
{
    // Records: header 0, Hans 1, @F1@ 2, @F2@ 3. The first MARR fills MarrDate and MarrPlace, the
    // second fills MarrDate2 and MarrPlace2, and a year alone stays four digits.
    Use("0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Hans /Meier/\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 12 MAY 1880\n2 PLAC Kirche A\n1 MARR\n2 DATE 1885\n2 PLAC B\n"
        "1 DIV\n2 DATE 1890\n2 PLAC C\n1 _FAMORD 3\n1 NOTE Zeile 1\n2 CONT Zeile 2\n"
        "0 @F2@ FAM\n1 HUSB @I1@\n1 _FAMORD x\n0 TRLR\n");
    TFamDataRec fam;
    fam.FamOrder = 9;
    // The last argument is the sources flag, as the stretch tests pass it; it is false here.
    ASSERT_TRUE(binding.GetFamData(2, fam, false));
    EXPECT_EQ(fam.FamID, "2");
    EXPECT_EQ(fam.MarrDate, "18800512");
    EXPECT_EQ(fam.MarrPlace, "Kirche A");
    EXPECT_EQ(fam.MarrDate2, "1885");
    EXPECT_EQ(fam.MarrPlace2, "B");
    EXPECT_EQ(fam.DivDate, "1890");
    EXPECT_EQ(fam.DivPlace, "C");
    EXPECT_EQ(fam.FamOrder, 3);
    // The NOTE and its CONT line are joined with CR LF, and a CR LF also closes the last line.
    EXPECT_EQ(fam.Note, "Zeile 1\r\nZeile 2\r\n");

    // An order another program wrote as text does not make the family unreadable.
    ASSERT_TRUE(binding.GetFamData(3, fam, false));
    // _FAMORD x is read as order 0 and the read still succeeds; the marriage of the earlier family
    // is cleared.
    EXPECT_EQ(fam.FamOrder, 0);
    EXPECT_EQ(fam.MarrDate, "");

    // A person is no family: the texts are emptied, the order stays.
    fam.FamOrder = 4;
    fam.Note = "alt";
    // Record 1 is a person, so the family read fails.
    EXPECT_FALSE(binding.GetFamData(1, fam, false));
    EXPECT_EQ(fam.Note, "");
    // Unlike a failed person read, FamID is emptied rather than set to the number asked for, and
    // FamOrder keeps its old 4.
    EXPECT_EQ(fam.FamID, "");
    EXPECT_EQ(fam.FamOrder, 4);
}

// ---- The order of a person's families ------------------------------------------------------

// Each person has two families, stored so that the library's order (IDs
// sorted as texts) is the wrong one.
const char* const FamilyOrderSpace =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"   // 1
    "0 @I2@ INDI\n1 NAME Anna /Zander/\n1 SEX F\n1 FAMS @F2@\n"               // 2
    "0 @I3@ INDI\n1 NAME Berta /Adler/\n1 SEX F\n1 FAMS @F1@\n"               // 3
    "0 @I4@ INDI\n1 NAME Otto /Lang/\n1 SEX M\n1 FAMS @F3@\n1 FAMS @F4@\n"    // 4
    "0 @I5@ INDI\n1 NAME Paul /Kurz/\n1 SEX M\n1 FAMS @F5@\n1 FAMS @F6@\n"    // 5
    "0 @I6@ INDI\n1 NAME Rita /Berg/\n1 SEX F\n1 FAMS @F7@\n1 FAMS @F8@\n"    // 6
    "0 @I7@ INDI\n1 NAME Max /Meier/\n1 SEX M\n1 FAMS @F7@\n"                 // 7
    "0 @I8@ INDI\n1 NAME Emil /Roth/\n1 SEX M\n1 FAMS @F9@\n1 FAMS @F10@\n"   // 8
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I3@\n"                                  // 9: Meier / Adler
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"                                  // 10: Meier / Zander
    "0 @F3@ FAM\n1 HUSB @I4@\n1 _FAMORD 2\n"                                  // 11
    "0 @F4@ FAM\n1 HUSB @I4@\n"                                               // 12: no order
    "0 @F5@ FAM\n1 HUSB @I5@\n1 _FAMORD 2\n1 MARR\n2 DATE 1880\n"             // 13
    "0 @F6@ FAM\n1 HUSB @I5@\n1 _FAMORD 1\n1 MARR\n2 DATE 1900\n"             // 14
    "0 @F7@ FAM\n1 HUSB @I7@\n1 WIFE @I6@\n"                                  // 15: Meier / Berg
    "0 @F8@ FAM\n1 WIFE @I6@\n"                                               // 16: Berg alone
    "0 @F9@ FAM\n1 HUSB @I8@\n1 MARR\n2 DATE 3 JUN 1900\n"                    // 17
    "0 @F10@ FAM\n1 HUSB @I8@\n1 MARR\n2 DATE 1880\n"                         // 18
    "0 TRLR\n";

// One person's families as IDs: Unsorted as the library lists them, Sorted in display order.
struct TOrderCase {
    const char* What;
    int32_t PersId;
    Texts Unsorted;
    Texts Sorted;
};

TEST_F(PersonFamilyReaders, FamiliesOfAPersonComeInDisplayOrder)
{
    Use(FamilyOrderSpace);
    // Worked case: person 1's families come as 10 then 9, because as texts 10 sorts first; by the
    // partners' surnames Adler (9) comes before Zander (10). Person 6: family 16 has Berg alone
    // and 15 has Meier, so Berg sorts first, whereas the placeholder NN would sort after Meier.
    const TOrderCase cases[] = {
        {"neither order nor dates: the spouses' surnames", 1, {"10", "9"}, {"9", "10"}},
        {"no order number before order number 2", 4, {"11", "12"}, {"12", "11"}},
        {"order numbers before marriage dates", 5, {"13", "14"}, {"14", "13"}},
        {"one spouse missing: the present surname, not the placeholder NN", 6, {"15", "16"}, {"16", "15"}},
        {"marriage dates alone", 8, {"17", "18"}, {"18", "17"}},
    };
    for (const TOrderCase& c : cases) {
        SCOPED_TRACE(c.What);
        TStringObjectList unsorted;
        // The flags after the list are, as the variable names below show, sorting, the partner
        // network and wife first.
        ASSERT_TRUE(binding.GetFamIdsByPersId(c.PersId, unsorted, false, false, false));
        EXPECT_EQ(unsorted.Texts(), c.Unsorted);
        TStringObjectList sorted;
        ASSERT_TRUE(binding.GetFamIdsByPersId(c.PersId, sorted, true, false, false));
        EXPECT_EQ(sorted.Texts(), c.Sorted);
        TStringObjectList wifeFirst;
        // Wife first changes nothing in the order of a person's families.
        ASSERT_TRUE(binding.GetFamIdsByPersId(c.PersId, wifeFirst, true, false, true));
        EXPECT_EQ(wifeFirst.Texts(), c.Sorted);
    }

    // Entries already in the list stay where they are.
    TStringObjectList list;
    // The readers append, so an entry already present keeps its place in front.
    list.Add("keep");
    ASSERT_TRUE(binding.GetFamIdsByPersId(1, list, true, false, false));
    EXPECT_EQ(list.Texts(), (Texts{"keep", "9", "10"}));

    // The partner network reaches the families of the partners' partners.
    TStringObjectList own;
    ASSERT_TRUE(binding.GetFamIdsByPersId(2, own, false, false, false));
    EXPECT_EQ(own.Texts(), (Texts{"10"}));
    TStringObjectList network;
    // Anna belongs to family 10 alone; the network flag adds family 9, her husband Karl's family
    // with Berta Adler, after her own.
    ASSERT_TRUE(binding.GetFamIdsByPersId(2, network, false, true, false));
    EXPECT_EQ(network.Texts(), (Texts{"10", "9"}));
}

// ---- Relations, lines and lists -------------------------------------------------------------

const char* const RelationSpace =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME Karl /Meier/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1900\n"
    "1 ASSO @I3@\n2 RELA Godparent\n1 FAMS @F1@\n1 FAMS @F4@\n"                              // 1
    "0 @I2@ INDI\n1 NAME Eva /Schulz/\n1 SEX F\n1 BIRT\n2 DATE 1855\n1 FAMS @F2@\n1 FAMS @F4@\n"
    "1 OBJE @O1@\n"                                                                          // 2
    "0 @I3@ INDI\n1 NAME Otto /Zeuge/\n1 SEX M\n"                                             // 3
    "0 @I4@ INDI\n1 NAME Kind /Meier/\n1 FAMC @F3@\n1 FAMC @F4@\n"                           // 4
    "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 DATE 12 MAY 1880\n1 _ASSO @I3@\n2 RELA Witness_of_marriage\n" // 5
    "0 @F2@ FAM\n1 WIFE @I2@\n"                                                               // 6
    "0 @F3@ FAM\n1 CHIL @I4@\n"                                                               // 7
    "0 @F4@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 MARR\n2 DATE 1 JAN 1890\n1 MARR\n2 DATE 1895\n" // 8
    "0 @O1@ OBJE\n1 FILE a\n1 TITL b\n1 NOTE c\n"                                             // 9
    "0 TRLR\n";

TEST_F(PersonFamilyReaders, RelationsAreReadAsIdLists)
{
    Use(RelationSpace);
    TStringObjectList parents;
    // Person 4 is a child in family 7, which has no parents, and in family 8 with Karl 1 and Eva
    // 2. The father comes first unless the flag asks for the mother first.
    ASSERT_TRUE(binding.GetParentIdsByPersId(4, parents, false));
    EXPECT_EQ(parents.Texts(), (Texts{"1", "2"}));
    TStringObjectList motherFirst;
    ASSERT_TRUE(binding.GetParentIdsByPersId(4, motherFirst, true));
    EXPECT_EQ(motherFirst.Texts(), (Texts{"2", "1"}));
    TStringObjectList members;
    // The members of family 8 with the flag set: the wife 2, the husband 1, then the child 4.
    ASSERT_TRUE(binding.GetPersIdsByFamId(8, members, true));
    EXPECT_EQ(members.Texts(), (Texts{"2", "1", "4"}));
    TStringObjectList partners;
    // Karl's family 5 has no wife and so contributes 0; family 8 gives Eva, 2.
    ASSERT_TRUE(binding.GetPartIdsByPersId(1, partners));
    EXPECT_EQ(partners.Texts(), (Texts{"0", "2"}));

    // The array is sized for the partners and the end mark.
    TIntArray array{99};
    // The 99 is replaced, not appended to: the partners come in the list reader's order, then -1
    // closes the array.
    ASSERT_TRUE(binding.GetPartIdsByPersIdArray(1, array));
    EXPECT_EQ(array, (TIntArray{0, 2, -1}));
    ASSERT_TRUE(binding.GetPartIdsByPersIdArray(3, array));
    EXPECT_EQ(array, (TIntArray{-1}));
    // A refused read leaves the array as it was.
    Library().SpaceIsReadOnly = true;
    // A read-only space makes this read refused.
    EXPECT_FALSE(binding.GetPartIdsByPersIdArray(1, array));
    EXPECT_EQ(array, (TIntArray{-1}));
    Library().SpaceIsReadOnly = false;

    // Person 4 with 2 and 1 finds family 8; with 0 and 0 nothing is found, though family 7 holds
    // person 4 without partners.
    EXPECT_EQ(binding.FindFamilyByMembers(4, 2, 1), 8);
    EXPECT_EQ(binding.FindFamilyByMembers(4, 0, 0), -1);

    TStringObjectList lines;
    // The complete lines are the record's lines below level 0. For Karl, NAME, SEX, BIRT with its
    // DATE, DEAT with its DATE, ASSO, RELA and two FAMS lines make 10.
    ASSERT_TRUE(binding.GetPersComplete(1, lines));
    EXPECT_EQ(lines.Strings(0), "1 NAME Karl /Meier/");
    EXPECT_EQ(lines.Count(), 10);
    TStringObjectList famLines;
    ASSERT_TRUE(binding.GetFamComplete(6, famLines));
    // In a family's lines, a partner pointer is replaced by the partner's name and birth year.
    EXPECT_EQ(famLines.Texts(), (Texts{"1 WIFE Eva Schulz *1855"}));
    // Record 1 is no family: the read fails and the list keeps the line from the call before.
    EXPECT_FALSE(binding.GetFamComplete(1, famLines));
    EXPECT_EQ(famLines.Count(), 1);
}

TEST_F(PersonFamilyReaders, FamilyLinesShowThePresentPartnersAndTheDates)
{
    Use(RelationSpace);
    TStringObjectList witnessed;
    ASSERT_TRUE(binding.GetPersForWitness(3, witnessed, true, false));
    // The witness line names the family's partner with life years and, in brackets, the marriage
    // date as day.month.year; its Object is the family's record, 5.
    EXPECT_EQ(witnessed.Texts(), (Texts{"Karl Meier 1850 - 1900 ( 12.05.1880 )"}));
    EXPECT_EQ(ObjectsOf(witnessed), (std::vector<int32_t>{5}));
    TStringObjectList withoutDates;
    ASSERT_TRUE(binding.GetPersForWitness(3, withoutDates, false, false));
    EXPECT_EQ(withoutDates.Texts(), (Texts{"Karl Meier"}));

    TStringObjectList all;
    // A line gives surname, given name and life years, with partners joined by " / " and marriages
    // in brackets, also joined by " / ". Family 7, a child alone, gets no line.
    ASSERT_TRUE(binding.GetAllFamilies(all, 0, 0, false));
    EXPECT_EQ(all.Texts(), (Texts{"Meier, Karl 1850 - 1900 ( 12.05.1880 )", "Schulz, Eva *1855",
                                  "Meier, Karl 1850 - 1900 / Schulz, Eva *1855 ( 01.01.1890 / 1895 )"}));
    EXPECT_EQ(ObjectsOf(all), (std::vector<int32_t>{5, 6, 8}));
    TStringObjectList wifeFirst;
    ASSERT_TRUE(binding.GetAllFamilies(wifeFirst, 0, 0, true));
    // Wife first swaps the partners of family 8; the dates stay at the end.
    EXPECT_EQ(wifeFirst.Strings(2), "Schulz, Eva *1855 / Meier, Karl 1850 - 1900 ( 01.01.1890 / 1895 )");
}

TEST_F(PersonFamilyReaders, CaptionListsCarryThePersonIds)
{
    Use(RelationSpace);
    TStringObjectList godparents;
    ASSERT_TRUE(binding.GetPersGodparentNames(1, godparents));
    EXPECT_EQ(godparents.Texts(), (Texts{"Otto Zeuge"}));
    // Each caption carries the godparent's record number as its Object; the godchild's caption
    // also carries life years.
    EXPECT_EQ(ObjectsOf(godparents), (std::vector<int32_t>{3}));
    TStringObjectList godchildren;
    ASSERT_TRUE(binding.GetPersForGodparentNames(3, godchildren));
    EXPECT_EQ(godchildren.Texts(), (Texts{"Karl Meier 1850 - 1900"}));
    EXPECT_EQ(ObjectsOf(godchildren), (std::vector<int32_t>{1}));
    // From here on, captions begin with # and the person's record number.
    AddPersIDToName = true;
    TStringObjectList witnesses;
    ASSERT_TRUE(binding.GetFamWitnessNames(5, witnesses));
    EXPECT_EQ(witnesses.Texts(), (Texts{"#3 Otto Zeuge"}));
    EXPECT_EQ(ObjectsOf(witnesses), (std::vector<int32_t>{3}));

    // The bare ID lists.
    TStringObjectList ids;
    // The bare readers append IDs as texts to one list that is not cleared between calls: 3 for
    // Karl's godparent, 1 for Otto's godchild, 3 for family 5's witness.
    ASSERT_TRUE(binding.GetPersGodparent(1, ids));
    ASSERT_TRUE(binding.GetPersForGodparent(3, ids));
    ASSERT_TRUE(binding.GetFamWitness(5, ids));
    EXPECT_EQ(ids.Texts(), (Texts{"3", "1", "3"}));
}

TEST_F(PersonFamilyReaders, GodparentAndWitnessLinksAreAddedAndRemoved)
{
    Use(RelationSpace);
    // Eva and family 6 have no such links in the space, so only the added ones can show
    // afterwards.
    ASSERT_TRUE(binding.AddGodparentToPers(2, 3));
    ASSERT_TRUE(binding.AddWitnessToFam(6, 1));
    TStringObjectList godparents;
    TStringObjectList witnesses;
    binding.GetPersGodparent(2, godparents);
    binding.GetFamWitness(6, witnesses);
    EXPECT_EQ(godparents.Texts(), (Texts{"3"}));
    EXPECT_EQ(witnesses.Texts(), (Texts{"1"}));

    ASSERT_TRUE(binding.RemoveGodparentFromPers(2, 3));
    ASSERT_TRUE(binding.RemoveWitnessFromFam(6, 1));
    // Cleared because the readers append to whatever the list holds.
    godparents.Clear();
    witnesses.Clear();
    binding.GetPersGodparent(2, godparents);
    binding.GetFamWitness(6, witnesses);
    EXPECT_TRUE(godparents.Empty());
    EXPECT_TRUE(witnesses.Empty());
}

TEST_F(PersonFamilyReaders, MediaPartsGoToTheirListsAndLongTextsComeBackWhole)
{
    // Over 256 KiB of note lines.
    std::string note;
    // The trailer is cut off, so the new person goes in as record 10, after the media object at 9.
    std::string text = std::string(RelationSpace);
    text.erase(text.size() - std::string("0 TRLR\n").size());
    text += "0 @I5@ INDI\n1 NAME Lang /Text/\n1 NOTE Anfang\n";
    note = "Anfang";
    // 1500 lines, each a number and 180 x's; with "Anfang" and the CR LF breaks the note comes to
    // 277,898 bytes, beyond 262,144.
    for (int i = 0; i < 1500; ++i) {
        const std::string line = std::to_string(i) + std::string(180, 'x');
        text += "2 CONT " + line + "\n";
        note += "\r\n" + line;
    }
    note += "\r\n";
    Use(text + "0 TRLR\n");

    TStringObjectList a, b, c;
    // The object's parts land in three lists: the note c with its line break in the first, the
    // file a in the second and the title b in the third.
    ASSERT_TRUE(binding.GetPersMultiMedia(2, a, b, c));
    EXPECT_EQ(a.Texts(), (Texts{"c\n"}));
    EXPECT_EQ(b.Texts(), (Texts{"a"}));
    EXPECT_EQ(c.Texts(), (Texts{"b"}));
    TStringObjectList fa, fb, fc;
    ASSERT_TRUE(binding.GetFamMultiMedia(8, fa, fb, fc));
    // Family 8 has no media: all three lists stay empty and the read still succeeds.
    EXPECT_TRUE(fa.Empty() && fb.Empty() && fc.Empty());

    std::string read = "alt";
    ASSERT_TRUE(binding.GetPersText(10, read, false));
    EXPECT_GT(read.size(), 262144u);
    EXPECT_EQ(read, note);
    // A failed read leaves the text alone.
    EXPECT_FALSE(binding.GetPersText(9999, read, false));
    // Unlike a person record, a failed text read leaves the string as it was.
    EXPECT_EQ(read, note);
}

// ---- Replies that do not hold what they should ------------------------------------------

TEST(MediaReply, ItemsWithMissingPartsGiveEmptyTexts)
{
    TStringObjectList a, b, c;
    // Items are split at tabs and parts at vertical tabs, in the order file, title, note. The
    // empty item between the two tabs is passed over, x lacks a title and note, and y\vz lacks its
    // note, so the missing parts come out empty.
    AddMediaItems("a\vb\vc\t\tx\ty\vz", a, b, c);
    EXPECT_EQ(a.Texts(), (Texts{"c", "", ""}));
    EXPECT_EQ(b.Texts(), (Texts{"a", "x", "y"}));
    EXPECT_EQ(c.Texts(), (Texts{"b", "", "z"}));
}

TEST_F(PersonFamilyReaders, IdPieceThatIsNoNumberRaisesAfterTheFrame)
{
    TTavloExports exports;
    // The fake reply holds "12x" where the reader expects a number.
    exports.GGetPersForWitness = [](const char*, int32_t, char* buffer, int32_t size) -> int32_t {
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", "12x");
        return 1;
    };
    TTavloImport fake(exports);
    TStringObjectList list;
    // The conversion error reaches the caller and the list stays empty; the next line shows that
    // the library is no longer marked busy afterwards.
    EXPECT_THROW(fake.GetPersForWitness(1, list, true, false), EConvertError);
    EXPECT_TRUE(list.Empty());
    EXPECT_FALSE(LibraryBusy());
}

} // namespace
