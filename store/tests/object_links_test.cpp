/*
 * Tests linking media objects to sources, repositories, persons and families, unlinking them, and
 * deleting an object record together with every link to it. The helpers below wrap each store call
 * in a TOp that takes a space, so one table can hold many operations. RunScenario builds a space
 * from a text, runs the operation, then checks its return, the resulting text and a list of record
 * indices. Objects are named as a title in brackets, a bare title in any letter case, or an
 * identifier in at signs.
 */
#include "store/object_links.h"

#include "store/block_index.h"
#include "store/media_objects.h"
#include "store/tests/array_snapshot.h"
#include "store/tests/link_scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// Records: 0 HEAD, 1 @I1@, 2 @I2@ whose first line is a link, 3 @I3@
// (deleted person), 4 @F1@ with a link that has a sub-line, 5 @S1@
// Kirchenbuch, 6 @R1@ Stadtarchiv, 7 @O1@ Grab, 8 @O2@ Haus.
const std::string kLinked = "0 HEAD\n"
                            "0 @I1@ INDI\n1 NAME Hans\n1 OBJE @O1@\n"
                            "0 @I2@ INDI\n1 OBJE @O1@\n1 NAME Grete\n"
                            "0 @I3@ INDI-\n1 NAME Alt\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 OBJE @O1@\n2 NOTE Unterzeile\n1 MARR\n"
                            "0 @S1@ SOUR\n1 ABBR Kirchenbuch\n1 OBJE @O1@\n"
                            "0 @R1@ REPO\n1 NAME Stadtarchiv\n1 OBJE @O2@\n"
                            "0 @O1@ OBJE\n1 FILE grab.jpg\n2 TITL Grab\n"
                            "0 @O2@ OBJE\n1 FILE haus.jpg\n2 TITL Haus\n";

// Arguments are captured by value, so the returned operation stays valid after the factory returns
// and can run on any space. Sources and repositories are named by text, persons and families by
// their record index.
TOp ToSource(std::string owner, std::string object)
{
    return [=](TSpace& s) { return AddObjectToSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, owner, object); };
}
TOp ToRepo(std::string owner, std::string object)
{
    return [=](TSpace& s) { return AddObjectToRepo(s.BlockIndex, s.FieldIndex, s.BlockIDX, owner, object); };
}
TOp ToPers(int32_t id, std::string object)
{
    return [=](TSpace& s) { return AddObjectToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, object); };
}
TOp ToFam(int32_t id, std::string object)
{
    return [=](TSpace& s) { return AddObjectToFam(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, object); };
}
TOp FromSource(std::string owner, std::string object)
{
    return [=](TSpace& s) {
        return RemoveObjectFromSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, owner, object);
    };
}
TOp FromRepo(std::string owner, std::string object)
{
    return [=](TSpace& s) { return RemoveObjectFromRepo(s.BlockIndex, s.FieldIndex, s.BlockIDX, owner, object); };
}
TOp FromPers(int32_t id, std::string object)
{
    return [=](TSpace& s) { return RemoveObjectFromPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, object); };
}
TOp FromFam(int32_t id, std::string object)
{
    return [=](TSpace& s) { return RemoveObjectFromFam(s.BlockIndex, s.FieldIndex, s.BlockIDX, id, object); };
}
// In these tests DeleteObject returns 1 when it removed the object and -1 when it refused.
TOp Delete(std::string object)
{
    return [=](TSpace& s) { return DeleteObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, object); };
}

} // namespace

// Each expected text is kLinked with one stretch replaced. A new OBJE line goes to the end of the
// owner's record, and a removal takes the link's sub-lines with it. Deleting Grab clears the links
// in persons 1 and 2, family 4 and source 5. It leaves the repository's link to Haus and cuts the
// object record down to a bare "0 " line.
TEST(ObjectLinks, AddAndRemove)
{
    const TLinkScenario cases[] = {
        {"source and object in brackets", kLinked, ToSource("[Kirchenbuch]", "[Grab]"), 0,
         Replace(kLinked, "1 ABBR Kirchenbuch\n1 OBJE @O1@\n", "1 ABBR Kirchenbuch\n1 OBJE @O1@\n1 OBJE @O1@\n"),
         {5}},
        {"repository by name, object in other letter case", kLinked, ToRepo("[Stadtarchiv]", "GRAB"), 0,
         Replace(kLinked, "1 NAME Stadtarchiv\n1 OBJE @O2@\n", "1 NAME Stadtarchiv\n1 OBJE @O2@\n1 OBJE @O1@\n"),
         {6}},
        {"person by identifier of the object", kLinked, ToPers(1, "@O2@"), 0,
         Replace(kLinked, "1 NAME Hans\n1 OBJE @O1@\n", "1 NAME Hans\n1 OBJE @O1@\n1 OBJE @O2@\n"), {1}},
        {"family", kLinked, ToFam(4, "Haus"), 0, Replace(kLinked, "1 MARR\n", "1 MARR\n1 OBJE @O2@\n"), {4}},
        {"person loses its link", kLinked, FromPers(1, "Grab"), 0, Replace(kLinked, "1 NAME Hans\n1 OBJE @O1@\n",
                                                                           "1 NAME Hans\n"),
         {1}},
        {"an object the person does not link: only the stamp", kLinked, FromPers(1, "Haus"), 0, kLinked, {1}},
        {"family link goes with its sub-line", kLinked, FromFam(4, "[Grab]"), 0,
         Replace(kLinked, "1 OBJE @O1@\n2 NOTE Unterzeile\n", ""), {4}},
        {"source", kLinked, FromSource("Kirchenbuch", "@O1@"), 0,
         Replace(kLinked, "1 ABBR Kirchenbuch\n1 OBJE @O1@\n", "1 ABBR Kirchenbuch\n"), {5}},
        {"repository", kLinked, FromRepo("Stadtarchiv", "[Haus]"), 0,
         Replace(kLinked, "1 NAME Stadtarchiv\n1 OBJE @O2@\n", "1 NAME Stadtarchiv\n"), {6}},
        {"a link to an object that is gone can still be taken out",
         "0 HEAD\n0 @I1@ INDI\n1 NAME Hans\n1 OBJE @O9@\n", FromPers(1, "@O9@"), 0,
         "0 HEAD\n0 @I1@ INDI\n1 NAME Hans\n", {1}},
        {"deleting: persons, families and sources lose their links", kLinked, Delete("[grab]"), 1,
         Replace(Replace(Replace(Replace(Replace(kLinked, "1 NAME Hans\n1 OBJE @O1@\n", "1 NAME Hans\n"),
                                         "0 @I2@ INDI\n1 OBJE @O1@\n", "0 @I2@ INDI\n"),
                                 "1 OBJE @O1@\n2 NOTE Unterzeile\n", ""),
                         "1 ABBR Kirchenbuch\n1 OBJE @O1@\n", "1 ABBR Kirchenbuch\n"),
                 "0 @O1@ OBJE\n1 FILE grab.jpg\n2 TITL Grab\n", "0 \n"),
         {1, 2, 4, 5}},
    };
    // Each case starts from its own freshly built space.
    for (const TLinkScenario& c : cases)
        RunScenario(c);
}

// Person 1 already links O1, and adding O1 again is not refused: it gives a second identical line.
// A single removal then takes out every line linking that object.
TEST(ObjectLinks, LinkingTwiceGivesTwoLinesOneRemovalTakesBoth)
{
    // Keeps the time written into change stamps fixed while in scope, so the stamp lines the store
    // appends match on every run.
    FixedClock clock;
    TSpace s = BuildSpace(kLinked);
    ASSERT_EQ(AddObjectToPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "Grab"), 0);
    Lines lines = RecordText(s, 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 OBJE @O1@"), 2);
    ASSERT_EQ(RemoveObjectFromPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 1, "Grab"), 0);
    lines = RecordText(s, 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 OBJE @O1@"), 0);
}

// Person 2's record begins with its OBJE line, and BlockIndex[2].FieldID points at that line.
// Removing the link does not move the record's start: the field stays first in the chain and only
// loses its name. RecordText leaves the blank line out but shows the appended CHAN stamp.
TEST(ObjectLinks, FirstLineLinkIsBlankedWhereItStands)
{
    FixedClock clock;
    TSpace s = BuildSpace(kLinked);
    const int32_t first = s.BlockIndex[2].FieldID;
    ASSERT_EQ(RemoveObjectFromPers(s.BlockIndex, s.FieldIndex, s.BlockIDX, 2, "Grab"), 0);
    const auto chain = ChainOf(s, 2);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front(), first);
    EXPECT_TRUE(s.FieldIndex[static_cast<std::size_t>(first)].FieldName.empty());
    EXPECT_EQ(RecordText(s, 2), (Lines{"1 NAME Grete", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
}

// The field array grows by 13. That is one empty line, plus three stamp lines (CHAN, DATE, TIME)
// for each of persons 1 and 2, family 4 and source 5: 1 + 4 × 3. Record 7 keeps its slot but loses
// its name, its address and its first field.
TEST(DeleteObject, RecordGoesWithEveryLinkToIt)
{
    FixedClock clock;
    TSpace s = BuildSpace(kLinked);
    const std::size_t lines = s.FieldIndex.size();
    ASSERT_EQ(DeleteObject(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Grab"), 1);
    // One empty line and a stamp for each of the two persons, the family and
    // the source.
    EXPECT_EQ(s.FieldIndex.size(), lines + 1 + 4 * 3);
    EXPECT_TRUE(s.BlockIndex[7].BlockName.empty());
    EXPECT_TRUE(s.BlockIndex[7].Adress.empty());
    EXPECT_EQ(s.BlockIndex[7].FieldID, -1);
    EXPECT_TRUE(RecordText(s, 7).empty());
    // The outputs start as "x", so the check below shows that GetObjectByName clears them and
    // returns 0 for an identifier whose record is gone.
    std::string title = "x", note = "x", file = "x";
    EXPECT_EQ(GetObjectByName("@O1@", title, note, file, s.BlockIndex, s.FieldIndex, s.BlockIDX), 0);
    EXPECT_EQ(title + note + file, "");
    Lines names;
    GetObjectNames(names, "", s.BlockIndex, s.FieldIndex);
    EXPECT_EQ(names, Lines{"Haus"});
}

// Every operation here must return -1 and leave both arrays as they were. The cases cover a wrong
// record kind given by index or identifier, a deleted person, an index past the end or below zero,
// unknown titles and identifiers, and references that are empty or only brackets.
TEST(ObjectLinks, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        TOp op;
    };
    const Case cases[] = {
        {"a family index as person", ToPers(4, "Grab")},
        {"a person index as family", ToFam(1, "Grab")},
        {"a deleted person", ToPers(3, "Grab")},
        {"index beyond the last record", ToPers(9, "Grab")},
        {"negative index", ToFam(-1, "Grab")},
        {"a title no object has", ToPers(1, "Unbekannt")},
        {"an identifier no record has", ToPers(1, "@O9@")},
        {"a person's identifier as object", ToFam(4, "@I1@")},
        {"empty object reference", ToPers(1, "")},
        {"only brackets", ToSource("Kirchenbuch", "[]")},
        {"unknown source", ToSource("Unbekannt", "Grab")},
        {"a person as source", ToSource("@I1@", "Grab")},
        {"unknown repository", ToRepo("[Unbekannt]", "Grab")},
        {"a source as repository", ToRepo("@S1@", "Grab")},
        {"remove a title no object has", FromPers(1, "Unbekannt")},
        {"remove from a family index as person", FromPers(4, "Grab")},
        {"remove from a deleted person", FromPers(3, "Grab")},
        {"remove with empty reference", FromSource("Kirchenbuch", "")},
        {"remove from an unknown repository", FromRepo("Unbekannt", "Haus")},
        {"delete a title no object has", Delete("Unbekannt")},
        {"delete an identifier no record has", Delete("@O9@")},
        {"delete a person's identifier", Delete("@I1@")},
        {"delete a source's identifier", Delete("[@S1@]")},
        {"delete with empty reference", Delete("")},
        {"delete with only brackets", Delete("[]")},
    };
    for (const Case& c : cases) {
        TSpace s = BuildSpace(kLinked);
        // A full copy taken before the call, compared array by array with SameArrays.
        const TSpace before = s;
        EXPECT_EQ(c.op(s), -1) << c.name;
        EXPECT_TRUE(SameArrays(before, s)) << c.name;
    }
}
