// The persons of a stretch of records read in one call against the single
// reads they stand for: the same persons, families, partners and family data,
// however the records are cut into stretches and the library into threads;
// the persons and partners of a list of IDs likewise.
#include "services/tests/binding_space_fixture.h"

#include "core/parallel_slices.h"
#include "services/export_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace tavlo;
using tavlo::testing::TBindingSpaceTest;

namespace {

// A reply the library might give: its result and its text, which a fake
// export copies into the binding's buffer as the library would.
struct TFakeReply {
    // Label shown in the trace of each damaged-reply case.
    const char* What;
    // -1 is passed on as the export's result; any other value only marks a reply as given, since
    // Into then returns the length copied.
    int32_t Result;
    const char* Reply;

    // Copies at most size - 1 bytes of Reply and ends them with a NUL, so size must be at least 1.
    // It returns -1 or the bytes copied, e.g. 13 for "P1:22:500:abc" into a large buffer.
    int32_t Into(char* buffer, int32_t size) const
    {
        const std::size_t n = std::min<std::size_t>(std::strlen(Reply), static_cast<std::size_t>(size) - 1);
        std::memcpy(buffer, Reply, n);
        buffer[n] = '\0';
        return Result == -1 ? -1 : static_cast<int32_t>(n);
    }
};

// Ties every compared field by reference, so two records are checked field by field in one
// EXPECT_EQ.
auto Fields(const TPersRec& p)
{
    return std::tie(p.PersID, p.Surname, p.GivenNames, p.BirthDate, p.BirthPlace, p.DeathDate, p.DeathPlace,
                    p.Religion, p.Occupation, p.BaptismDate, p.BaptismPlace, p.BurialDate, p.BurialPlace, p.Sex,
                    p.ChangeDate, p.ChangeTime, p.Title, p.NamePrefix, p.Nickname, p.SurnamePrefix, p.NameSuffix,
                    p.CallName, p.Age);
}

// The same for a family's data, with FamOrder and the joined Note included.
auto Fields(const TFamDataRec& f)
{
    return std::tie(f.FamID, f.MarrDate, f.MarrDate2, f.DivDate, f.MarrPlace, f.MarrPlace2, f.DivPlace, f.FamOrder,
                    f.Note, f.ChangeDate, f.ChangeTime);
}

// A data space as real files hold them: several NAME records (a married name
// among them), one-parent families and families of children alone, persons
// with several families with and without marriage dates and order numbers,
// NOTE records shared by persons and families, tabs and blanks in places,
// and source and note records between the persons, so that a stretch of
// record numbers holds records that are no persons.
std::string StretchSpace(unsigned seed, int size)
{
    // Seeded, so a given seed and size always give the same space and a failure can be repeated.
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<std::string>& pool) { return pool[random() % pool.size()]; };
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    const std::vector<std::string> surnames = {"Meier", "Müller", "von Berg", "Öhler", "Schulz", "Abel"};
    const std::vector<std::string> givens = {"Anna", "Hans Peter", "Käthe", "Jo", "Eva"};
    const std::vector<std::string> places = {"Ulm", "Bad\tTölz", "Berlin, Mitte", "  Köln ", "Zürich"};
    // Includes a qualifier, a range, a leap day and an empty text; an empty pick leaves the DATE
    // line out.
    const std::vector<std::string> dates = {"12 APR 1856", "1856", "ABT 1790", "BET 1700 AND 1710", "29 FEB 1904",
                                            "3 FEB 1950", ""};
    // Gives an event in 60 of 100 cases, with a DATE unless the empty date was picked, and a PLAC
    // in 70 of 100.
    const auto event = [&](const char* tag) {
        if (!chance(60))
            return std::string();
        std::string t = std::string("1 ") + tag + "\n";
        if (const std::string d = pick(dates); !d.empty())
            t += "2 DATE " + d + "\n";
        if (chance(70))
            t += "2 PLAC " + pick(places) + "\n";
        return t;
    };
    const int notes = 3;
    std::string text = "0 HEAD\n1 CHAR UTF-8\n";
    // The three shared NOTE records come right after the header, each with a CONT line holding a
    // tab, so persons start at record 4.
    for (int n = 1; n <= notes; ++n)
        text += "0 @N" + std::to_string(n) + "@ NOTE Gemeinsame Notiz " + std::to_string(n) +
                "\n1 CONT zweite\tZeile\n";
    // A planned family; 0 stands for a missing partner.
    struct TFam {
        int husband = 0, wife = 0;
        std::vector<int> children;
    };
    // Index 0 is left unused, so family f is written as @Ff@.
    std::vector<TFam> families(1);
    // size * 2 / 3 families: 160 for size 240, none for size 1.
    for (int f = 0; f < size * 2 / 3; ++f) {
        TFam fam;
        // Each partner is present in 80 of 100 cases and may be any person from 1 to size, so one
        // person can be both husband and wife or sit in many families.
        fam.husband = chance(80) ? 1 + static_cast<int>(random() % static_cast<unsigned>(size)) : 0;
        fam.wife = chance(80) ? 1 + static_cast<int>(random() % static_cast<unsigned>(size)) : 0;
        for (int c = static_cast<int>(random() % 3); c > 0; --c)
            fam.children.push_back(1 + static_cast<int>(random() % static_cast<unsigned>(size)));
        families.push_back(fam);
    }
    // The FAMS and FAMC lines of each person are gathered here, because the families are planned
    // before the persons are written.
    std::vector<std::string> links(static_cast<std::size_t>(size) + 1);
    std::string famText;
    for (int f = 1; f < static_cast<int>(families.size()); ++f) {
        const TFam& fam = families[static_cast<std::size_t>(f)];
        const std::string ref = "@F" + std::to_string(f) + "@";
        famText += "0 " + ref + " FAM\n";
        if (fam.husband) {
            famText += "1 HUSB @I" + std::to_string(fam.husband) + "@\n";
            links[static_cast<std::size_t>(fam.husband)] += "1 FAMS " + ref + "\n";
        }
        if (fam.wife) {
            famText += "1 WIFE @I" + std::to_string(fam.wife) + "@\n";
            links[static_cast<std::size_t>(fam.wife)] += "1 FAMS " + ref + "\n";
        }
        for (int c : fam.children) {
            famText += "1 CHIL @I" + std::to_string(c) + "@\n";
            links[static_cast<std::size_t>(c)] += "1 FAMC " + ref + "\n";
        }
        // Up to two marriages and a divorce, an order number from 0 to 2, and either a shared
        // note, an own note with a tab and CONT, or none.
        famText += event("MARR");
        if (chance(25))
            famText += event("MARR");
        if (chance(15))
            famText += event("DIV");
        if (chance(20))
            famText += "1 _FAMORD " + std::to_string(random() % 3) + "\n";
        if (chance(30))
            famText += "1 NOTE @N" + std::to_string(1 + random() % notes) + "@\n";
        else if (chance(20))
            famText += "1 NOTE Eigene\tNotiz\n2 CONT mit Zeile\n";
    }
    for (int p = 1; p <= size; ++p) {
        const std::string surname = pick(surnames), given = pick(givens);
        text += "0 @I" + std::to_string(p) + "@ INDI\n1 NAME " + given + " /" + surname + "/\n";
        // GIVN and SURN under the first NAME in 70 of 100 cases; otherwise only the NAME line
        // holds the parts.
        if (chance(70))
            text += "2 GIVN " + given + "\n2 SURN " + surname + "\n";
        if (chance(20))
            text += "2 NPFX Dr.\n2 SPFX von\n";
        // A second NAME of type married, with names picked anew.
        if (chance(30))
            text += "1 NAME " + pick(givens) + " /" + pick(surnames) + "/\n2 TYPE married\n";
        text += std::string("1 SEX ") + "MFUX"[random() % 4] + "\n";
        text += event("BIRT") + event("CHR") + event("DEAT") + event("BURI");
        if (chance(40))
            text += "1 OCCU Bauer\tund Müller\n";
        if (chance(20))
            text += "1 RELI ev.\n1 TITL Graf\n1 _RUFNAME Hansi\n";
        if (chance(50))
            text += "1 CHAN\n2 DATE " + pick(dates) + "\n3 TIME 12:00:00\n";
        if (chance(20))
            text += "1 NOTE @N" + std::to_string(1 + random() % notes) + "@\n";
        text += links[static_cast<std::size_t>(p)];
        // A SOUR record follows every 17th person, so a stretch of record numbers also holds
        // records that are no persons.
        if (p % 17 == 0)
            text += "0 @S" + std::to_string(p) + "@ SOUR\n1 TITL Kirchenbuch " + std::to_string(p) + "\n";
    }
    // All families follow all persons and sources.
    return text + famText + "0 TRLR\n";
}

// Returns the number only when the whole text is one, else -1: "12" gives 12, "12x" gives -1.
int32_t FamilyNumber(const std::string& entry)
{
    int32_t id = -1;
    const auto res = std::from_chars(entry.data(), entry.data() + entry.size(), id);
    return res.ec == std::errc{} && res.ptr == entry.data() + entry.size() ? id : -1;
}

// Reads the whole data space in stretches of the given length and compares
// every record with the single reads.
// Imports each file of the corpus in turn into a data space of its own
// (prefix and a number) and calls visit(n) with the number of files imported
// so far; a file the import refuses is passed over. Returns that number.
template <class Visit>
int ForEachCorpusSpace(TTavloImport& binding, const std::string& corpus, const std::string& prefix, Visit&& visit)
{
    int imported = 0;
    for (const std::string& path : tavlo::testing::CorpusGedcomFiles(corpus)) {
        SCOPED_TRACE(path);
        bool readOnly = false;
        // The space name takes the count of files imported so far, so the name of a refused file
        // is used again by the next file.
        binding.DsSelect(prefix + std::to_string(imported), readOnly);
        // A file counts only when both the load and the replace succeed.
        if (!binding.ImpLoadFile(path, false) || !binding.ImpReplace())
            continue;
        ++imported;
        visit(imported);
    }
    return imported;
}

// Cuts the records 0 .. records-1 into stretches with inclusive ends: 10 records at length 7 give
// 0..6 and 7..9.
void ExpectStretchesMatchSingleReads(TTavloImport& binding, int32_t stretchLength, bool withFamilies)
{
    SCOPED_TRACE("stretch " + std::to_string(stretchLength) + (withFamilies ? " with families" : ""));
    const int32_t records = binding.DsCntDB();
    int32_t persons = 0;
    for (int32_t from = 0; from < records; from += stretchLength) {
        const int32_t to = std::min(records, from + stretchLength) - 1;
        TPersonStretch stretch;
        // The stretch lists only the records that are persons, in record order; next walks that
        // list alongside the single reads.
        ASSERT_TRUE(binding.GetPersonsOfStretch(from, to, withFamilies, stretch));
        std::size_t next = 0;
        for (int32_t id = from; id <= to; ++id) {
            SCOPED_TRACE("record " + std::to_string(id));
            TPersRec single;
            if (!binding.GetPersByID(id, single)) {
                // A record the single read refuses must not be the next stretch entry.
                EXPECT_TRUE(next >= stretch.Persons.size() || stretch.Persons[next].PersID != id);
                continue;
            }
            ++persons;
            ASSERT_LT(next, stretch.Persons.size());
            const TStretchPerson& entry = stretch.Persons[next++];
            ASSERT_EQ(entry.PersID, id);
            // Every field must match the single read, including any blanking by the export filter.
            EXPECT_EQ(Fields(entry.Person), Fields(single));
            if (!withFamilies) {
                EXPECT_TRUE(entry.Families.Empty());
                continue;
            }
            TStringObjectList families;
            // The families come sorted in display order and must equal the stretch's list text by
            // text.
            ASSERT_TRUE(binding.GetFamIdsByPersId(id, families, true, false, false));
            ASSERT_EQ(entry.Families.Texts(), families.Texts());
            for (const std::string& famText : families.Texts()) {
                const int32_t famId = FamilyNumber(famText);
                // Each family a person names must be in the stretch's map, keyed by family record
                // number.
                const auto it = stretch.Families.find(famId);
                ASSERT_NE(it, stretch.Families.end()) << famText;
                TStringObjectList partners;
                // The success flags, the partners and the data read without sources must all match
                // the single reads.
                EXPECT_EQ(it->second.PartnersRead, binding.GetPartnerIdsByFamId(famId, partners, false));
                EXPECT_EQ(it->second.Partners.Texts(), partners.Texts());
                TFamDataRec data;
                EXPECT_EQ(it->second.DataRead, binding.GetFamData(famId, data, false));
                EXPECT_EQ(Fields(it->second.Data), Fields(data));
            }
        }
        // No persons beyond those that the single reads found.
        EXPECT_EQ(next, stretch.Persons.size());
        if (!withFamilies) {
            EXPECT_TRUE(stretch.Families.empty());
        }
    }
    // Ensures at least one person was compared, so the checks did not all pass on empty stretches.
    EXPECT_GT(persons, 0);
}

class PersonStretch : public TBindingSpaceTest {
protected:
    // Slicing goes back to what the machine gives before the fixture's own tear-down, so no later
    // test inherits forced threads.
    void TearDown() override
    {
        SetSlicesForced(false);
        TBindingSpaceTest::TearDown();
    }
};

TEST_F(PersonStretch, GeneratedSpacesGiveWhatTheSingleReadsGive)
{
    // Size 1 gives a space with one person and no family.
    for (const auto& [seed, size] : std::vector<std::pair<unsigned, int>>{{3, 240}, {8, 60}, {13, 1}}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Use(StretchSpace(seed, size));
        for (const bool forced : {false, true}) {
            SetSlicesForced(forced);
            // Length 1 reads each record alone and 100000 reads the whole space in one stretch; 7
            // and 64 end stretches inside the persons.
            for (const int32_t length : {1, 7, 64, 100000})
                for (const bool withFamilies : {true, false})
                    ExpectStretchesMatchSingleReads(binding, length, withFamilies);
        }
    }
}

class TSurnameFilter : public TExportFilterCriteria {
public:
    explicit TSurnameFilter(std::string surname) : surname_(std::move(surname)) {}
    // This filter is always on; no dialog setting switches it off.
    bool NoFilterChosen() const override { return false; }
    bool MeetsCriteria(int32_t, const TPersRec& person) const override { return person.Surname == surname_; }

private:
    std::string surname_;
};

TEST_F(PersonStretch, ThePersonsTheExportFilterKeepsOutComeBlankedAsSingly)
{
    Use(StretchSpace(21, 80));
    TSurnameFilter filter("Meier");
    SetExportFilterForm(&filter);
    HTMLExportFilterData = true;
    // Blanked persons must match the blanked single reads.
    ExpectStretchesMatchSingleReads(binding, 16, true);
    TPersonStretch stretch;
    // One stretch ending at DsCntDB covers the whole space.
    ASSERT_TRUE(binding.GetPersonsOfStretch(0, binding.DsCntDB(), false, stretch));
    int blanked = 0;
    for (const TStretchPerson& p : stretch.Persons)
        blanked += p.Person.Surname == "Filtrated" ? 1 : 0;
    // Seed 21 gives Meier and other surnames alike, so some persons come back as Filtrated, but
    // not all.
    EXPECT_GT(blanked, 0);
    EXPECT_LT(blanked, static_cast<int>(stretch.Persons.size()));
}

TEST_F(PersonStretch, CorpusFilesGiveWhatTheSingleReadsGive)
{
    // GEDCOM files under the test data directory; the test is skipped when the directory is
    // missing.
    const std::string corpus = TAVLO_TESTDATA_DIR "/gedcom";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "GEDCOM corpus not present";
    // Forced, the library reads in chunks of two records, so even small files are split across
    // threads.
    SetSlicesForced(true);
    const int compared =
        ForEachCorpusSpace(binding, corpus, "Corpus", [&](int) { ExpectStretchesMatchSingleReads(binding, 500, true); });
    EXPECT_GT(compared, 0);
}

// The marks of the pieces of a stretch reply, "P" or "F" with the record
// number; empty when the reply does not read as pieces.
std::vector<std::pair<char, int32_t>> ReplyMarks(std::string_view reply)
{
    // Reads this format: a mark P or F, the record number and a colon, then two pieces, each a
    // result, a length and colons before that many bytes. "P1:22:0:0:0:" reads as person 1 with
    // two empty pieces.
    std::vector<std::pair<char, int32_t>> marks;
    // Reads a number that must be followed by a colon, and drops both from the reply.
    const auto number = [&](int64_t& value) {
        const auto [end, error] = std::from_chars(reply.data(), reply.data() + reply.size(), value);
        if (error != std::errc() || end == reply.data() + reply.size() || *end != ':')
            return false;
        reply.remove_prefix(static_cast<std::size_t>(end - reply.data()) + 1);
        return true;
    };
    const auto piece = [&] {
        int64_t result = 0, length = 0;
        // A negative length, or one that runs past the end of the reply, makes the reply
        // unreadable.
        if (!number(result) || !number(length) || length < 0 || static_cast<uint64_t>(length) > reply.size())
            return false;
        reply.remove_prefix(static_cast<std::size_t>(length));
        return true;
    };
    while (!reply.empty()) {
        const char mark = reply.front();
        reply.remove_prefix(1);
        int64_t id = 0;
        // Any other mark, or a damaged number or piece, discards all the marks found so far.
        if ((mark != 'P' && mark != 'F') || !number(id) || !piece() || !piece())
            return {};
        marks.emplace_back(mark, static_cast<int32_t>(id));
    }
    return marks;
}

TEST_F(PersonStretch, EachFamilyIsSentOncePerCallAfterThePersons)
{
    Use(StretchSpace(3, 240));
    // Static, so the lambda without captures can keep the last reply.
    static std::string reply;
    binding.Exports().GGetPersonsOfStretch = [](const char* name, int32_t fromId, int32_t toId, int32_t withFamilies,
                                                char* buffer, int32_t size) -> int32_t {
        // The real export is still called; the wrapper only keeps a copy.
        const int32_t result = ::GGetPersonsOfStretch(name, fromId, toId, withFamilies, buffer, size);
        // Kept only when the whole reply fit: a result of size or more means the buffer holds just
        // its beginning.
        reply.assign(buffer, result > 0 && result < size ? static_cast<std::size_t>(result) : 0);
        return result;
    };
    // Forced, the library reads chunks of two records: a family's partners
    // then lie in different chunks.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced threads" : "threads as the machine gives");
        SetSlicesForced(forced);
        TPersonStretch stretch;
        ASSERT_TRUE(binding.GetPersonsOfStretch(0, binding.DsCntDB(), true, stretch));
        const auto marks = ReplyMarks(reply);
        // An empty list here means the reply did not read as pieces.
        ASSERT_FALSE(marks.empty());
        std::vector<int32_t> families;
        bool familySeen = false;
        for (const auto& [mark, id] : marks) {
            if (mark == 'F') {
                familySeen = true;
                families.push_back(id);
            } else {
                // Every person piece comes before the first family piece.
                EXPECT_FALSE(familySeen) << "person " << id << " after a family";
            }
        }
        // As many family pieces as families in the stretch, and after sorting no number appears
        // twice, so each family is sent once even when its partners lie in different chunks.
        EXPECT_EQ(families.size(), stretch.Families.size());
        std::sort(families.begin(), families.end());
        EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
    }
}

TEST_F(PersonStretch, ARefusedOrDamagedReplyGivesAnEmptyStretch)
{
    Use(StretchSpace(5, 30));
    TPersonStretch stretch;
    // A real read comes first, so each damaged case starts from a full stretch.
    ASSERT_TRUE(binding.GetPersonsOfStretch(0, 100, true, stretch));
    ASSERT_FALSE(stretch.Persons.empty());

    // Each reply has a result other than -1 and is damaged: a length past the end, a mark other
    // than P or F, a letter as record number, a person with one piece where two are needed, or a
    // person whose result is -1.
    static const TFakeReply cases[] = {
        {"refused", -1, ""},
        {"a piece longer than the reply", -2, "P1:22:500:abc"},
        {"an unknown mark", -2, "X1:22:0:"},
        {"a record number that is none", -2, "Pa:22:0:0:0:"},
        {"a person without its families", -2, "P1:22:3:a\tb"},
        {"a failed person", -2, "P1:-1:0:0:0:"},
    };
    for (const TFakeReply& c : cases) {
        SCOPED_TRACE(c.What);
        // Static, so the lambda without captures can reach the current case.
        static const TFakeReply* current = nullptr;
        current = &c;
        binding.Exports().GGetPersonsOfStretch = [](const char*, int32_t, int32_t, int32_t, char* buffer,
                                                    int32_t size) -> int32_t {
            return current->Into(buffer, size);
        };
        // Starts from the full stretch, so the checks below show that a failure empties it.
        TPersonStretch read = stretch;
        EXPECT_FALSE(binding.GetPersonsOfStretch(0, 100, true, read));
        EXPECT_TRUE(read.Persons.empty());
        EXPECT_TRUE(read.Families.empty());
    }
}

} // namespace

namespace {

// Every record number of the data space and some beyond it, numbers below 0
// and repeats, in a shuffled order: the list the found persons of a search
// and their partners make.
std::vector<int32_t> MixedIdList(TTavloImport& binding, unsigned seed)
{
    std::vector<int32_t> ids;
    // Every record number and three past the last, then -1, -7, a second 0, 2 twice more and 5.
    for (int32_t id = 0; id <= binding.DsCntDB() + 3; ++id)
        ids.push_back(id);
    ids.insert(ids.end(), {-1, -7, 0, 2, 2, 5});
    std::mt19937 random(seed);
    // Shuffled with the seed; then the first ID is repeated at the end, so the first and last
    // entries are equal.
    std::shuffle(ids.begin(), ids.end(), random);
    ids.push_back(ids.front());
    return ids;
}

void ExpectIdListMatchesSingleReads(TTavloImport& binding, const std::vector<int32_t>& ids, bool withPersons,
                                    bool withPartners)
{
    SCOPED_TRACE(std::string(withPersons ? "persons" : "") + (withPartners ? " partners" : ""));
    TPersonsOfIds read;
    ASSERT_TRUE(binding.GetPersonsOfIds(ids, withPersons, withPartners, read));
    // Persons and PersonRead have one entry per ID, repeats and bad IDs included, or none when
    // persons were not asked for; the partners follow the same rule.
    EXPECT_EQ(read.Persons.size(), withPersons ? ids.size() : 0);
    EXPECT_EQ(read.PersonRead.size(), read.Persons.size());
    EXPECT_EQ(read.Partners.size(), withPartners ? ids.size() : 0);
    EXPECT_EQ(read.PartnersRead.size(), read.Partners.size());
    int persons = 0, partnered = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE("ID " + std::to_string(ids[i]) + " at " + std::to_string(i));
        if (withPersons) {
            TPersRec single;
            const bool singleRead = binding.GetPersByID(ids[i], single);
            // A failed single read must fail in the list too, and the record must still match the
            // one reset by the failed read.
            EXPECT_EQ(read.PersonRead[i] != 0, singleRead);
            EXPECT_EQ(Fields(read.Persons[i]), Fields(single));
            persons += singleRead ? 1 : 0;
        }
        if (withPartners) {
            TIntArray single{99};
            const bool singleRead = binding.GetPartIdsByPersIdArray(ids[i], single);
            EXPECT_EQ(read.PartnersRead[i] != 0, singleRead);
            // Partner arrays are compared only where the read succeeded.
            if (singleRead) {
                EXPECT_EQ(read.Partners[i], single);
            }
            // More than two entries means at least two partners before the -1 end mark, as in {0,
            // 2, -1}.
            partnered += singleRead && single.size() > 2 ? 1 : 0;
        }
    }
    if (withPersons) {
        EXPECT_GT(persons, 0);
    }
    if (withPartners) {
        EXPECT_GT(partnered, 0) << "no person with several partners reached";
    }
}

} // namespace

TEST_F(PersonStretch, AListOfIdsGivesWhatTheSingleReadsGive)
{
    for (const auto& [seed, size] : std::vector<std::pair<unsigned, int>>{{3, 240}, {8, 60}}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Use(StretchSpace(seed, size));
        const std::vector<int32_t> ids = MixedIdList(binding, seed);
        for (const bool forced : {false, true}) {
            SetSlicesForced(forced);
            // All three flag combinations that ask for something, in both slicing modes.
            ExpectIdListMatchesSingleReads(binding, ids, true, true);
            ExpectIdListMatchesSingleReads(binding, ids, true, false);
            ExpectIdListMatchesSingleReads(binding, ids, false, true);
        }
        TPersonsOfIds read;
        // An empty ID list succeeds and empties a result that held three persons.
        read.Persons.resize(3);
        EXPECT_TRUE(binding.GetPersonsOfIds({}, true, true, read));
        EXPECT_TRUE(read.Persons.empty());
    }
}

TEST_F(PersonStretch, AListOfIdsKeepsThePersonsTheExportFilterKeepsOutBlankedAsSingly)
{
    Use(StretchSpace(21, 80));
    TSurnameFilter filter("Meier");
    SetExportFilterForm(&filter);
    HTMLExportFilterData = true;
    ExpectIdListMatchesSingleReads(binding, MixedIdList(binding, 21), true, true);
}

TEST_F(PersonStretch, AListOfIdsOfCorpusFilesGivesWhatTheSingleReadsGive)
{
    const std::string corpus = TAVLO_TESTDATA_DIR "/gedcom";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "GEDCOM corpus not present";
    SetSlicesForced(true);
    const int compared = ForEachCorpusSpace(binding, corpus, "CorpusIds", [&](int imported) {
        // The count of imported files seeds the shuffle, so each file gets its own order.
        std::vector<int32_t> ids = MixedIdList(binding, static_cast<unsigned>(imported));
        TPersonsOfIds read;
        ASSERT_TRUE(binding.GetPersonsOfIds(ids, true, true, read));
        ASSERT_EQ(read.Persons.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            TPersRec single;
            // Stops at the first ID whose result differs from the single reads.
            ASSERT_EQ(read.PersonRead[i] != 0, binding.GetPersByID(ids[i], single)) << ids[i];
            ASSERT_EQ(Fields(read.Persons[i]), Fields(single)) << ids[i];
            TIntArray partners;
            ASSERT_EQ(read.PartnersRead[i] != 0, binding.GetPartIdsByPersIdArray(ids[i], partners)) << ids[i];
            if (read.PartnersRead[i]) {
                ASSERT_EQ(read.Partners[i], partners) << ids[i];
            }
        }
    });
    EXPECT_GT(compared, 0);
}

TEST_F(PersonStretch, ARefusedOrDamagedReplyForAListOfIdsGivesNothing)
{
    Use(StretchSpace(5, 30));
    // The binding asks for 1 and 2 with persons only, so a reply holds one piece per ID: mark, ID,
    // result, length and the bytes.
    const std::vector<int32_t> ids{1, 2};
    // Each reply must be refused: a piece past the end, a wrong, missing or extra ID, a family
    // mark, or a piece cut off after its result.
    static const TFakeReply cases[] = {
        {"refused", -1, ""},
        {"a piece longer than the reply", -2, "P1:22:500:abcP2:22:0:"},
        {"another ID than asked for", -2, "P1:22:0:P3:22:0:"},
        {"an ID missing", -2, "P1:22:0:"},
        {"more than asked for", -2, "P1:22:0:P2:22:0:P3:22:0:"},
        {"an unknown mark", -2, "P1:22:0:F2:22:0:"},
        {"a piece without its length", -2, "P1:22:0:P2:22:"},
    };
    for (const TFakeReply& c : cases) {
        SCOPED_TRACE(c.What);
        static const TFakeReply* current = nullptr;
        current = &c;
        binding.Exports().GGetPersonsOfIds = [](const char*, const int32_t*, int32_t, int32_t, int32_t, char* buffer,
                                                int32_t size) -> int32_t {
            return current->Into(buffer, size);
        };
        TPersonsOfIds read;
        // Pre-sized, so the checks show that a failure empties the result.
        read.Persons.resize(2);
        EXPECT_FALSE(binding.GetPersonsOfIds(ids, true, false, read));
        EXPECT_TRUE(read.Persons.empty());
        EXPECT_TRUE(read.PersonRead.empty());
    }
}

// A buffer too small for the reply gets what fits and the whole length, so
// that the binding asks again with room enough.
TEST_F(PersonStretch, AListOfIdsAnswersASmallBufferWithItsBeginningAndTheWholeLength)
{
    Use(StretchSpace(8, 60));
    SetSlicesForced(true);
    const std::vector<int32_t> ids = MixedIdList(binding, 8);
    // The raw export is called with the space's name, as the binding calls it.
    const std::string space = binding.GetDataSpace();
    std::vector<char> whole(1 << 20);
    // The two 1 flags ask for persons and partners; 1 MiB is ample for this space.
    const int32_t length = ::GGetPersonsOfIds(space.c_str(), ids.data(), static_cast<int32_t>(ids.size()), 1, 1,
                                              whole.data(), static_cast<int32_t>(whole.size()));
    ASSERT_GT(length, 600);
    // The reply holds no NUL of its own, so its length is the length of the text.
    ASSERT_EQ(std::strlen(whole.data()), static_cast<std::size_t>(length));
    // Every size gets back the whole length, even a size equal to length, where only length - 1
    // bytes fit; so only a result below size marks a complete reply.
    for (const int32_t size : {1, 2, 37, 513, length, length + 1}) {
        SCOPED_TRACE(size);
        std::vector<char> small(static_cast<std::size_t>(size) + 1, 'x');
        EXPECT_EQ(::GGetPersonsOfIds(space.c_str(), ids.data(), static_cast<int32_t>(ids.size()), 1, 1, small.data(),
                                     size),
                  length);
        // A buffer of a given size keeps size - 1 bytes and the NUL: 36 bytes for 37, the whole
        // reply for length + 1.
        const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(size) - 1, static_cast<std::size_t>(length));
        EXPECT_EQ(std::string(small.data()), std::string(whole.data(), kept));
        // The byte at size stays x, so nothing is written beyond the buffer.
        EXPECT_EQ(small[static_cast<std::size_t>(size)], 'x');
    }
    // A null ID list with a count, or a negative count, is refused with -1.
    EXPECT_EQ(::GGetPersonsOfIds(space.c_str(), nullptr, 3, 1, 1, whole.data(), 10), -1);
    EXPECT_EQ(::GGetPersonsOfIds(space.c_str(), ids.data(), -1, 1, 1, whole.data(), 10), -1);
}

// ---- the families of a stretch of records -----------------------------------------------------

namespace {

// The stretch space with families whose notes the single read puts
// together: CONC and CONT lines, an empty CONT, tabs and umlauts, a shared
// NOTE record beside an own note, cited sources with a short name, with a
// title only, with neither, one that is missing and one the note names
// already; families of one partner, of a child alone and with partner
// @I0@. Then a family and a person are deleted.
std::string FamilyNoteSpace(unsigned seed, int size)
{
    std::string text = StretchSpace(seed, size);
    // The trailer is cut off, so the sources and G families go after all other records.
    text.erase(text.rfind("0 TRLR"));
    text += "0 @Q1@ SOUR\n1 ABBR KB Ulm\n1 TITL Kirchenbuch Ulm\n";
    text += "0 @Q2@ SOUR\n1 TITL Standesamt Köln\n";
    text += "0 @Q3@ SOUR\n1 PUBL nur Verlag\n";
    // The CONC value begins with a blank, so the join meets a leading blank.
    text += "0 @G1@ FAM\n1 HUSB @I1@\n1 NOTE Trauung in der\n2 CONC  Kirche St. Märtin\n2 CONT zweite\tZeile\n"
            "1 SOUR @Q1@\n1 SOUR @Q2@\n";
    // @Q9@ names no record in the space.
    text += "0 @G2@ FAM\n1 WIFE @I2@\n1 NOTE [KB Ulm] schon genannt\n1 SOUR @Q1@\n1 SOUR @Q3@\n1 SOUR @Q9@\n";
    text += "0 @G3@ FAM\n1 CHIL @I3@\n1 NOTE @N1@\n1 NOTE Zweite Notiz\n2 CONT\n2 CONT nach Leerzeile\n";
    // @I0@ is the header's record, the placeholder person.
    text += "0 @G4@ FAM\n1 HUSB @I0@\n1 WIFE @I1@\n1 MARR\n2 DATE 1 MAY 1900\n2 PLAC Bad\tTölz\n1 SOUR @Q2@\n";
    return text + "0 TRLR\n";
}

// Reads the records 0 to one past the last in stretches of the given length
// and compares every family with its single read.
struct TFamiliesCompared {
    // Families whose single read succeeded and were compared.
    int Families = 0;
    int Marked = 0; // notes that end in a source's name
};

TFamiliesCompared ExpectFamilyStretchesMatchSingleReads(TTavloImport& binding, int32_t stretchLength, bool withSources)
{
    SCOPED_TRACE("stretch " + std::to_string(stretchLength) + (withSources ? " with sources" : ""));
    const int32_t records = binding.DsCntDB();
    TFamiliesCompared compared;
    for (int32_t from = 0; from <= records; from += stretchLength) {
        const int32_t to = std::min(records, from + stretchLength - 1);
        // Starts with one entry, so the checks show that the read replaces what the vector held.
        std::vector<TFamilyOfStretch> stretch(1);
        EXPECT_TRUE(binding.GetFamiliesOfStretch(from, to, withSources, stretch));
        std::size_t next = 0;
        for (int32_t id = from; id <= to; ++id) {
            SCOPED_TRACE("record " + std::to_string(id));
            TFamDataRec single;
            if (!binding.GetFamData(id, single, withSources)) {
                EXPECT_TRUE(next >= stretch.size() || stretch[next].FamID != id);
                continue;
            }
            ++compared.Families;
            // Counts notes that carry a line ending in ] and CR LF, to show that source names
            // appear only when asked for.
            compared.Marked += single.Note.find("]\r\n") != std::string::npos ? 1 : 0;
            if (next >= stretch.size()) {
                ADD_FAILURE() << "family missing";
                // Returns at once, since every later comparison would be off by one.
                return compared;
            }
            const TFamilyOfStretch& entry = stretch[next++];
            EXPECT_EQ(entry.FamID, id);
            EXPECT_EQ(Fields(entry.Data), Fields(single));
        }
        // No families beyond those of the single reads.
        EXPECT_EQ(next, stretch.size());
    }
    return compared;
}

} // namespace

TEST_F(PersonStretch, FamiliesOfAStretchGiveWhatTheSingleReadsGive)
{
    for (const auto& [seed, size] : std::vector<std::pair<unsigned, int>>{{3, 240}, {8, 60}, {13, 1}}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Use(FamilyNoteSpace(seed, size));
        const int32_t firstFamily = binding.DsFirstFamID();
        ASSERT_GT(firstFamily, 0);
        // Deleting the family after the first one gives 0. For size 1 there are no F families, so
        // G2 goes and G1, G3 and G4 remain, the three the checks below require.
        EXPECT_EQ(binding.DeleteFamily(firstFamily + 1), 0);
        binding.DeletePerson(1);
        TFamDataRec deleted;
        // The deleted family no longer reads, sources or not.
        ASSERT_FALSE(binding.GetFamData(firstFamily + 1, deleted, true));
        for (const bool forced : {false, true}) {
            SetSlicesForced(forced);
            for (const int32_t length : {1, 7, 64, 100000})
                for (const bool withSources : {true, false}) {
                    const TFamiliesCompared compared =
                        ExpectFamilyStretchesMatchSingleReads(binding, length, withSources);
                    EXPECT_GE(compared.Families, 3);
                    // Source names appear in notes exactly when sources are asked for.
                    EXPECT_EQ(compared.Marked > 0, withSources);
                }
        }
    }
}

TEST_F(PersonStretch, FamiliesOfAStretchOfCorpusFilesGiveWhatTheSingleReadsGive)
{
    const std::string corpus = TAVLO_TESTDATA_DIR "/gedcom";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "GEDCOM corpus not present";
    for (const bool forced : {false, true}) {
        SetSlicesForced(forced);
        int families = 0;
        // Separate prefixes, so the second pass imports into spaces of its own.
        const int compared = ForEachCorpusSpace(binding, corpus, forced ? "CorpusFamForced" : "CorpusFam", [&](int) {
            families += ExpectFamilyStretchesMatchSingleReads(binding, 500, true).Families;
        });
        EXPECT_GT(compared, 0);
        EXPECT_GT(families, 0);
    }
}

TEST_F(PersonStretch, ARefusedOrDamagedFamilyReplyGivesNoFamilies)
{
    Use(FamilyNoteSpace(5, 30));
    // A real read from the first family on, so the space is known to give families.
    const int32_t from = binding.DsFirstFamID();
    std::vector<TFamilyOfStretch> families;
    ASSERT_TRUE(binding.GetFamiliesOfStretch(from, from + 20, true, families));
    ASSERT_FALSE(families.empty());

    // The binding asks for the records 10 to 20.
    static const TFakeReply cases[] = {
        {"refused", -1, ""},
        {"a piece longer than the reply", -2, "F10:10:500:abc"},
        {"a person's mark", -2, "F10:10:0:P11:10:0:"},
        {"a record number that is none", -2, "Fx:10:0:"},
        {"a failed family", -2, "F10:-1:0:"},
        {"a family twice", -2, "F10:10:0:F10:10:0:"},
        {"out of order", -2, "F12:10:0:F11:10:0:"},
        {"before the stretch", -2, "F9:10:0:"},
        {"after the stretch", -2, "F21:10:0:"},
        {"a piece without its length", -2, "F10:10:"},
    };
    for (const TFakeReply& c : cases) {
        SCOPED_TRACE(c.What);
        static const TFakeReply* current = nullptr;
        current = &c;
        // Each reply names records from 10 to 20 with one piece per family; a family twice, a
        // lower number after a higher, a number outside 10..20, a person mark and a result of -1
        // must each be refused.
        binding.Exports().GGetFamiliesOfStretch = [](const char*, int32_t, int32_t, int32_t, char* buffer,
                                                     int32_t size) -> int32_t { return current->Into(buffer, size); };
        // Two entries to start with, so the check shows that a failure empties the vector.
        std::vector<TFamilyOfStretch> read(2);
        EXPECT_FALSE(binding.GetFamiliesOfStretch(10, 20, true, read));
        EXPECT_TRUE(read.empty());
    }
}

// Ranges that are none are refused; a buffer too small for the reply gets
// what fits and the whole length, so that the binding asks again with room
// enough.
TEST_F(PersonStretch, FamiliesOfAStretchRefuseNoRangeAndAnswerASmallBufferWithTheWholeLength)
{
    Use(FamilyNoteSpace(8, 60));
    SetSlicesForced(true);
    const std::string space = binding.GetDataSpace();
    const int32_t records = binding.DsCntDB();
    std::vector<char> whole(1 << 20);
    const int32_t length = ::GGetFamiliesOfStretch(space.c_str(), 0, records, 1, whole.data(),
                                                   static_cast<int32_t>(whole.size()));
    ASSERT_GT(length, 600);
    ASSERT_EQ(std::strlen(whole.data()), static_cast<std::size_t>(length));
    for (const int32_t size : {1, 2, 37, 513, length, length + 1}) {
        SCOPED_TRACE(size);
        std::vector<char> small(static_cast<std::size_t>(size) + 1, 'x');
        // The same rule as for ID lists: the whole length comes back for every size, so only a
        // result below size is a complete reply.
        EXPECT_EQ(::GGetFamiliesOfStretch(space.c_str(), 0, records, 1, small.data(), size), length);
        const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(size) - 1, static_cast<std::size_t>(length));
        EXPECT_EQ(std::string(small.data()), std::string(whole.data(), kept));
        EXPECT_EQ(small[static_cast<std::size_t>(size)], 'x');
    }
    // A stretch beyond the records is empty, one reaching past them ends with
    // the last record.
    EXPECT_EQ(::GGetFamiliesOfStretch(space.c_str(), records + 5, INT32_MAX, 1, whole.data(), 10), 0);
    // Starting past the records gives an empty reply of length 0, not a refusal; an end of
    // INT32_MAX is clipped to the last record and gives the same reply as 0..records.
    EXPECT_EQ(::GGetFamiliesOfStretch(space.c_str(), 0, INT32_MAX, 1, whole.data(),
                                      static_cast<int32_t>(whole.size())),
              length);
    struct TRange {
        int32_t From, To;
    };
    // A negative start, or a start after the end, is refused with -1 before anything is written to
    // the buffer.
    for (const TRange r : {TRange{-1, 10}, TRange{INT32_MIN, INT32_MAX}, TRange{10, 9}, TRange{5, -5}}) {
        SCOPED_TRACE(std::to_string(r.From) + ".." + std::to_string(r.To));
        whole[0] = 'x';
        EXPECT_EQ(::GGetFamiliesOfStretch(space.c_str(), r.From, r.To, 1, whole.data(), 10), -1);
        EXPECT_EQ(whole[0], 'x');
        std::vector<TFamilyOfStretch> read(1);
        // The binding refuses the same ranges and empties the result.
        EXPECT_FALSE(binding.GetFamiliesOfStretch(r.From, r.To, true, read));
        EXPECT_TRUE(read.empty());
    }
}
