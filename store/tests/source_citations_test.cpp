/*
 * Tests for adding and removing source citations on persons, families and sources, which live in
 * the store's block and field arrays. Each helper wraps one citation call in a TOp closure over a
 * TSpace, so the table-driven tests can apply the same operation to a fresh space built from
 * record text. Expected results are written as text edits of the input records. Every refusal must
 * return -1 and leave all arrays equal to a snapshot taken before the call.
 */
#include "store/source_citations.h"

#include "store/source_records.h"
#include "store/tests/array_snapshot.h"
#include "store/tests/link_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

// Records: 0 HEAD, 1 @I1@, 2 @I2@ (deleted person), 3 @F1@, 4 @S1@
// Kirchenbuch, 5 @S2@ (title Census 1900 only), 6 @S3@ Parish register.
const std::string kRecords = "0 HEAD\n"
                             "0 @I1@ INDI\n1 NAME Hans\n"
                             "0 @I2@ INDI-\n1 NAME Alt\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n"
                             "0 @S1@ SOUR\n1 ABBR Kirchenbuch\n"
                             "0 @S2@ SOUR\n1 TITL Census 1900\n"
                             "0 @S3@ SOUR\n1 ABBR Parish register\n";

// The same records, with citations of @S1@ in every place a removal meets:
// the person's first line (with a PAGE), next to each other, under an
// event (level 2, not a removal's business) and beside another source.
const std::string kCited = "0 HEAD\n"
                           "0 @I1@ INDI\n1 SOUR @S1@\n2 PAGE 1\n1 NAME Hans\n1 BIRT\n2 SOUR @S1@\n"
                           "1 SOUR @S1@\n2 PAGE 7\n2 QUAY 3\n1 SOUR @S1@\n1 SOUR @S2@\n"
                           "0 @I2@ INDI-\n1 NAME Alt\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 SOUR @S9@\n1 SOUR @S2@\n"
                           "0 @S1@ SOUR\n1 ABBR Kirchenbuch\n"
                           "0 @S2@ SOUR\n1 TITL Census 1900\n"
                           "0 @S3@ SOUR\n1 ABBR Parish register\n1 SOUR @S2@\n2 PAGE 3\n";

// The first argument is a record index in BlockIndex, not an identifier: 1 is @I1@ and 3 is @F1@
// in both record texts.
TOp ToPerson(int32_t id, std::string source)
{
    // The lambda captures by value, so the closure keeps its own copy of the reference string
    // after the helper returns and can run later inside a scenario.
    return [=](TSpace& s) { return AddSourceToPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, source); };
}
TOp ToFamily(int32_t id, std::string source)
{
    return [=](TSpace& s) { return AddSourceToFamilie(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, source); };
}
// Both sides are source references, so the citing source is named in the same way as the cited
// one: by bracketed name, bare name or identifier.
TOp ToSource(std::string citing, std::string source)
{
    return [=](TSpace& s) { return AddSourceToSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, citing, source); };
}
TOp FromPerson(int32_t id, std::string source)
{
    return [=](TSpace& s) { return RemoveSourceFromPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, source); };
}
TOp FromFamily(int32_t id, std::string source)
{
    return [=](TSpace& s) { return RemoveSourceFromFamilie(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, source); };
}
TOp FromSource(std::string citing, std::string source)
{
    return [=](TSpace& s) {
        return RemoveSourceFromSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, citing, source);
    };
}

} // namespace

TEST(SourceCitations, AddAndRemove)
{
    // Each case gives a name, the input, the operation, the expected result code, the expected
    // text and the record index it targets. The expected text puts a new SOUR line after the
    // record's last line. Example: "census 1900" matches @S2@'s title, ignoring letter case,
    // because @S2@ has no short name. In the removal case, the three level-1 @S1@ citations go
    // along with PAGE 1, PAGE 7 and QUAY 3. The level-2 citation under BIRT stays.
    const TLinkScenario cases[] = {
        {"person cites a source by display name", kRecords, ToPerson(1, "[Kirchenbuch]"), 0,
         Replace(kRecords, "1 NAME Hans\n", "1 NAME Hans\n1 SOUR @S1@\n"), {1}},
        {"family cites a source by its title", kRecords, ToFamily(3, "census 1900"), 0,
         Replace(kRecords, "1 HUSB @I1@\n", "1 HUSB @I1@\n1 SOUR @S2@\n"), {3}},
        {"source cites a source", kRecords, ToSource("[Parish register]", "[Census 1900]"), 0,
         Replace(kRecords, "1 ABBR Parish register\n", "1 ABBR Parish register\n1 SOUR @S2@\n"), {6}},
        {"citing a source by identifier", kRecords, ToPerson(1, "@S3@"), 0,
         Replace(kRecords, "1 NAME Hans\n", "1 NAME Hans\n1 SOUR @S3@\n"), {1}},
        {"every level-1 citation goes with its sub-lines, level 2 stays", kCited, FromPerson(1, "Kirchenbuch"), 0,
         Replace(kCited,
                 "1 SOUR @S1@\n2 PAGE 1\n1 NAME Hans\n1 BIRT\n2 SOUR @S1@\n1 SOUR @S1@\n2 PAGE 7\n2 QUAY 3\n"
                 "1 SOUR @S1@\n",
                 "1 NAME Hans\n1 BIRT\n2 SOUR @S1@\n"),
         {1}},
        {"a source the person does not cite: only the stamp", kCited, FromPerson(1, "[Parish register]"), 0,
         kCited, {1}},
        {"family loses a citation of a source that is gone", kCited, FromFamily(3, "@S9@"), 0,
         Replace(kCited, "1 SOUR @S9@\n", ""), {3}},
        {"source loses a citation with its PAGE", kCited, FromSource("Parish register", "[Census 1900]"), 0,
         Replace(kCited, "1 ABBR Parish register\n1 SOUR @S2@\n2 PAGE 3\n", "1 ABBR Parish register\n"), {6}},
    };
    for (const TLinkScenario& c : cases)
        RunScenario(c);
}

// Adding the same citation twice is not deduplicated. A single removal then takes every matching
// level-1 line.
TEST(SourceCitations, CitingTwiceGivesTwoLinesOneRemovalTakesBoth)
{
    // FixedClock pins the change stamp to 05 JAN 2020 10:11:12, which is why the expected lines
    // can spell it out.
    FixedClock clock;
    TSpace s = BuildSpace(kRecords);
    ASSERT_EQ(AddSourceToPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "Kirchenbuch"), 0);
    ASSERT_EQ(AddSourceToPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "Kirchenbuch"), 0);
    const auto lines = RecordText(s, 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 SOUR @S1@"), 2);
    ASSERT_EQ(RemoveSourceFromPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "Kirchenbuch"), 0);
    // Only the name and the fresh stamp remain, so both citation lines are gone and no empty line
    // is left in the chain.
    EXPECT_EQ(RecordText(s, 1), (std::vector<std::string>{"1 NAME Hans", "1 CHAN", "2 DATE 05 JAN 2020",
                                                          "3 TIME 10:11:12"}));
}

// When the citation is the record's first line, the block's FieldID points at it. The line is
// emptied in place, so the chain keeps its head, while its PAGE sub-line is both emptied and
// unlinked.
TEST(SourceCitations, FirstLineCitationIsBlankedWhereItStands)
{
    FixedClock clock;
    TSpace s = BuildSpace(kCited);
    // Read before the removal, so it still names the citation line that the record starts with.
    const int32_t first = s.BlockIndex[1].FieldID;
    // PAGE 1 identifies the sub-line of the first-line citation, as distinct from PAGE 7.
    const int32_t page = LineIndexOf(s, "PAGE", "1");
    ASSERT_EQ(RemoveSourceFromPerson(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "Kirchenbuch"), 0);
    const auto chain = ChainOf(s, 1);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front(), first);
    EXPECT_TRUE(s.FieldIndex[static_cast<std::size_t>(first)].FieldName.empty());
    EXPECT_TRUE(s.FieldIndex[static_cast<std::size_t>(first)].DataStr.empty());
    // Its PAGE line is blank and no longer in the chain, so no export can
    // put it under another line.
    EXPECT_TRUE(s.FieldIndex[static_cast<std::size_t>(page)].FieldName.empty());
    EXPECT_EQ(std::count(chain.begin(), chain.end(), page), 0);
}

// A stored citation is reported as the cited source's bracketed display name, not as its @S2@
// identifier.
TEST(SourceCitations, CitationIsReadBackAsDisplayName)
{
    FixedClock clock;
    TSpace s = BuildSpace(kRecords);
    ASSERT_EQ(AddSourceToSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "[Parish register]", "[Census 1900]"), 0);
    std::vector<std::string> items, objects, citations;
    std::string date, time;
    ASSERT_EQ(GetSourceByName("Parish register", items, objects, citations, s.BlockIndex, s.FieldIndex, date, time,
                              s.BlockIDX),
              0);
    EXPECT_EQ(citations, std::vector<std::string>{"[Census 1900]"});
}

TEST(SourceCitations, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        // A reference is safe here because it only ever binds to the namespace-level strings,
        // which outlive the array.
        const std::string& space;
        TOp op;
    };
    // kRecords holds indices 0 to 6, so 7 is one past the end. An identifier such as @I1@ that
    // exists but is no SOUR record is refused, just like an unknown one. "[]" leaves an empty name
    // once its brackets are stripped.
    const Case cases[] = {
        {"a family is no person", kRecords, ToPerson(3, "Kirchenbuch")},
        {"a person is no family", kRecords, ToFamily(1, "Kirchenbuch")},
        {"a deleted person", kRecords, ToPerson(2, "Kirchenbuch")},
        {"index beyond the last record", kRecords, ToPerson(7, "Kirchenbuch")},
        {"negative index", kRecords, ToFamily(-1, "Kirchenbuch")},
        {"a name no source has", kRecords, ToPerson(1, "Unbekannt")},
        {"an identifier no record has", kRecords, ToPerson(1, "@S9@")},
        {"a person's identifier as source", kRecords, ToPerson(1, "@I1@")},
        {"empty reference", kRecords, ToPerson(1, "")},
        {"only brackets", kRecords, ToFamily(3, "[]")},
        {"citing source unknown", kRecords, ToSource("Unbekannt", "Kirchenbuch")},
        {"citing record is a person", kRecords, ToSource("@I1@", "Kirchenbuch")},
        {"remove from a family index as person", kCited, FromPerson(3, "Census 1900")},
        {"remove from a deleted person", kCited, FromPerson(2, "Kirchenbuch")},
        {"remove a name no source has", kCited, FromPerson(1, "Unbekannt")},
        {"remove with empty reference", kCited, FromFamily(3, "")},
        {"remove from an unknown source", kCited, FromSource("Unbekannt", "Census 1900")},
    };
    for (const Case& c : cases) {
        TSpace s = BuildSpace(c.space);
        // A copy taken before the call, so SameArrays can prove that a refused operation wrote
        // nothing, including to hidden fields.
        const TSpace before = s;
        EXPECT_EQ(c.op(s), -1) << c.name;
        EXPECT_TRUE(SameArrays(before, s)) << c.name;
    }
}
