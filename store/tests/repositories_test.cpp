/*
 * Tests the repository records: creating them, listing their names, reading one by name, and
 * changing a repository's name, address, note, source links and existence. Most tests start from
 * the fixed space kRepos. Each change is wrapped by a helper into a TOp closure that holds its
 * arguments by value and runs on whatever TSpace it is given, so a table can apply it through
 * RunScenario or call it directly. FixedClock pins the CHAN stamp that changes write, and
 * SameArrays, compared with a copy taken first, shows that reads and refused changes leave the
 * arrays as they were.
 */
#include "store/repositories.h"

#include "store/block_index.h"
#include "store/source_records.h"
#include "store/tests/array_snapshot.h"
#include "store/tests/link_scenarios.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using Lines = std::vector<std::string>;

// Records: 0 HEAD, 1 @R1@ Stadtarchiv, 2 @R2@ Kirchenarchiv (note record),
// 3 @R3@ a second Stadtarchiv, 4 @R4@ with an empty first name, 5 @N1@,
// 6 @O1@ Grab, 7 @S1@ Kirchenbuch in @R1@ with a call number, 8 @S2@
// Taufregister whose first line is its repository link, 9 @S3@ Ohne, 10 @I1@.
const std::string kRepos = "0 HEAD\n"
                           "0 @R1@ REPO\n1 NAME Stadtarchiv\n1 ADDR Hauptstr. 1\n2 CONT 10115 Berlin\n"
                           "1 NOTE Offen\n2 CONC  nur\n2 CONT montags\n1 OBJE @O1@\n"
                           "1 RIN 7\n"
                           "0 @R2@ REPO\n1 NAME Kirchenarchiv\n1 NOTE @N1@\n"
                           "0 @R3@ REPO\n1 NAME Stadtarchiv\n1 ADDR anders\n"
                           "0 @R4@ REPO\n1 NAME\n1 NAME Spätname\n"
                           "0 @N1@ NOTE\n1 CONT Notiz aus\n1 CONC  Datensatz\n1 CONT zweite\n"
                           "0 @O1@ OBJE\n1 FILE a.jpg\n2 TITL Grab\n"
                           "0 @S1@ SOUR\n1 ABBR Kirchenbuch\n1 REPO @R1@\n2 CALN 42\n"
                           "0 @S2@ SOUR\n1 REPO @R1@\n1 ABBR Taufregister\n"
                           "0 @S3@ SOUR\n1 ABBR Ohne\n"
                           "0 @I1@ INDI\n1 NAME Hans\n";

// Result starts at -2 so that a value written by the call can be told apart from the default.
struct TRepoReply {
    int32_t Result = -2;
    Lines Items, Objects;
};

// Reads a repository by name into Items (name, address, note) and Objects (the titles of its
// objects), keeping the return code.
TRepoReply Read(const TSpace& s, std::string_view name)
{
    TRepoReply r;
    r.Result = GetRepoByName(name, r.Items, r.Objects, s.BlockIndex, s.FieldIndex, s.BlockIDX);
    return r;
}

TOp Link(std::string repo, std::string source)
{
    // Each op helper captures its strings by value, because the closure runs later, after the
    // helper's parameters are gone.
    return [=](TSpace& s) { return AddRepoToSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, repo, source); };
}
TOp Unlink(std::string repo, std::string source)
{
    return [=](TSpace& s) { return RemoveRepoFromSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, repo, source); };
}
TOp Rename(std::string oldName, std::string newName)
{
    return [=](TSpace& s) { return ChangeRepoName(s.BlockIndex, s.FieldIndex, s.BlockIDX, oldName, newName); };
}
TOp Address(std::string repo, std::string text)
{
    return [=](TSpace& s) { return ChangeRepoAdress(s.BlockIndex, s.FieldIndex, s.BlockIDX, repo, text); };
}
TOp Note(std::string repo, std::string text)
{
    return [=](TSpace& s) { return ChangeRepoNote(s.BlockIndex, s.FieldIndex, s.BlockIDX, repo, text); };
}
TOp Delete(std::string repo)
{
    return [=](TSpace& s) { return DeleteRepo(s.BlockIndex, s.FieldIndex, s.BlockIDX, repo); };
}

} // namespace

TEST(CreateRepo, NumbersFollowTheExistingRepositories)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n");
    EXPECT_EQ(CreateRepo(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Archiv"), 1);
    EXPECT_EQ(s.BlockIndex[1].BlockName.view(), "REPO");
    // The first repository gets identifier @R1@ and is entered in BlockIDX, so a lookup by that
    // identifier finds block 1.
    EXPECT_EQ(s.BlockIndex[1].Adress.view(), "@R1@");
    EXPECT_EQ(FindBlockByXref(s.BlockIDX, "@R1@"), 1);
    // The new record holds its NAME line and a CHAN stamp whose date and time come from
    // FixedClock.
    EXPECT_EQ(RecordText(s, 1), (Lines{"1 NAME Archiv", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));

    s = BuildSpace(kRepos);
    // In kRepos the last repository, @R4@, is at index 4, and the new one gets index 5; a name
    // that @R1@ already has does not stop it.
    EXPECT_EQ(CreateRepo(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Stadtarchiv"), 5);
}

TEST(GetRepoNames, FirstNameOfEveryRepository)
{
    const TSpace s = BuildSpace(kRepos);
    Lines names;
    EXPECT_EQ(GetRepoNames(names, s.BlockIndex, s.FieldIndex), 0);
    // Names come in record order. @R4@'s first NAME is empty, so its entry is "Spätname" from its
    // next NAME line, and both Stadtarchiv entries are kept.
    EXPECT_EQ(names, (Lines{"Stadtarchiv", "Kirchenarchiv", "Stadtarchiv", "Spätname"}));
}

TEST(GetRepoByName, ExactNameOnly)
{
    const TSpace s = BuildSpace(kRepos);
    TRepoReply r = Read(s, "Stadtarchiv");
    EXPECT_EQ(r.Result, 0);
    // Two records share this name, and the first, @R1@, is read. CONT lines join with a newline
    // and CONC text is appended as it stands, so " nur" keeps its space; the pointer @O1@ gives
    // that object's title, Grab.
    EXPECT_EQ(r.Items, (Lines{"Stadtarchiv", "Hauptstr. 1\n10115 Berlin", "Offen nur\nmontags"}));
    EXPECT_EQ(r.Objects, Lines{"Grab"});

    // The note of a note record; the repository follows others.
    r = Read(s, "Kirchenarchiv");
    // With no ADDR the address is empty, and the NOTE pointer @N1@ is replaced by that note
    // record's text.
    EXPECT_EQ(r.Items, (Lines{"Kirchenarchiv", "", "Notiz aus Datensatz\nzweite"}));
    EXPECT_TRUE(r.Objects.empty());

    // Other letter case, brackets or an identifier name no repository.
    for (const char* name : {"stadtarchiv", "[Stadtarchiv]", "@R1@", "Spätname", ""}) {
        r = Read(s, name);
        EXPECT_EQ(r.Result, 0) << name;
        EXPECT_EQ(r.Items, (Lines{"", "", ""})) << name;
        EXPECT_TRUE(r.Objects.empty()) << name;
    }
}

TEST(GetRepoByName, ReadingEndsAtAnotherNameAndFailsOnABrokenNote)
{
    TSpace s = BuildSpace("0 HEAD\n0 @R1@ REPO\n1 ADDR davor\n1 NAME A\n1 ADDR hier\n1 NAME B\n1 ADDR danach\n"
                          "0 @R2@ REPO\n1 NAME C\n1 NOTE @N9@\n");
    // Reading starts at the matching NAME line and stops at the next NAME, so neither "davor"
    // before A nor "danach" after B is read.
    EXPECT_EQ(Read(s, "A").Items, (Lines{"A", "hier", ""}));
    // A NOTE pointer to @N9@, which no record has, makes the whole read fail with -1.
    EXPECT_EQ(Read(s, "C").Result, -1);
}

TEST(GetRepoByName, InlineObjectIsReadWithoutChangingTheData)
{
    FixedClock clock;
    TSpace s = BuildSpace("0 HEAD\n0 @R1@ REPO\n1 NAME A\n1 OBJE\n2 FILE C:\\b.jpg\n2 TITL Bild\n1 OBJE @O9@\n");
    const TSpace before = s;
    const TRepoReply r = Read(s, "A");
    EXPECT_EQ(r.Result, 0);
    // The inline OBJE gives its TITL, while the pointer to @O9@, which has no record, gives an
    // empty title.
    EXPECT_EQ(r.Objects, (Lines{"Bild", ""}));
    EXPECT_TRUE(SameArrays(before, s));
}

TEST(Repositories, ChangesAndLinks)
{
    // Each case holds a description, the start text, the op, its expected return, the expected
    // text afterwards and a list of record indices for RunScenario. Rename matches the old name
    // regardless of case. Link, unlink and delete accept a name in brackets. Delete returns 1 and
    // leaves the repository as an empty "0 " line.
    const TLinkScenario cases[] = {
        {"rename: only the first NAME line of the first match", kRepos, Rename("stadtarchiv", "Landesarchiv"), 0,
         Replace(kRepos, "1 NAME Stadtarchiv\n1 ADDR Hauptstr", "1 NAME Landesarchiv\n1 ADDR Hauptstr"), {1}},
        {"rename replaces the old continuation",
         "0 HEAD\n0 @R1@ REPO\n1 NAME Stadt\n2 CONC archiv\n1 ADDR x\n", Rename("Stadt", "Landesarchiv"), 0,
         "0 HEAD\n0 @R1@ REPO\n1 NAME Landesarchiv\n1 ADDR x\n", {1}},
        {"address by name, several lines", kRepos, Address("Kirchenarchiv", "Domplatz 1\nKöln"), 0,
         Replace(kRepos, "1 NOTE @N1@\n", "1 NOTE @N1@\n1 ADDR Domplatz 1\n2 CONT Köln\n"), {2}},
        {"address replaced by identifier", kRepos, Address("@R3@", "neu"), 0,
         Replace(kRepos, "1 ADDR anders\n", "1 ADDR neu\n"), {3}},
        {"note replaces the note pointer", kRepos, Note("Kirchenarchiv", "eigene Notiz"), 0,
         Replace(kRepos, "1 NOTE @N1@\n", "1 NOTE eigene Notiz\n"), {2}},
        {"linking A to a source without repository", kRepos, Link("Stadtarchiv", "Ohne"), 0,
         Replace(kRepos, "1 ABBR Ohne\n", "1 ABBR Ohne\n1 REPO @R1@\n"), {9}},
        {"linking B replaces A; the old call number goes", kRepos, Link("[Kirchenarchiv]", "[Kirchenbuch]"), 0,
         Replace(kRepos, "1 REPO @R1@\n2 CALN 42\n", "1 REPO @R2@\n"), {7}},
        {"linking the same repository again keeps the call number", kRepos, Link("Stadtarchiv", "Kirchenbuch"), 0,
         kRepos, {7}},
        {"a link that is the first line is replaced, not doubled", kRepos, Link("Kirchenarchiv", "Taufregister"),
         0, Replace(kRepos, "0 @S2@ SOUR\n1 REPO @R1@\n", "0 @S2@ SOUR\n1 REPO @R2@\n"), {8}},
        {"unlinking takes the link with its call number", kRepos, Unlink("[Stadtarchiv]", "Kirchenbuch"), 0,
         Replace(kRepos, "1 REPO @R1@\n2 CALN 42\n", ""), {7}},
        {"unlinking another repository: only the stamp", kRepos, Unlink("Kirchenarchiv", "Kirchenbuch"), 0, kRepos,
         {7}},
        {"deleting empties every link to it", kRepos, Delete("[Stadtarchiv]"), 1,
         Replace(Replace(Replace(kRepos,
                                 "0 @R1@ REPO\n1 NAME Stadtarchiv\n1 ADDR Hauptstr. 1\n2 CONT 10115 Berlin\n"
                                 "1 NOTE Offen\n2 CONC  nur\n2 CONT montags\n1 OBJE @O1@\n1 RIN 7\n",
                                 "0 \n"),
                         "1 REPO @R1@\n2 CALN 42\n", ""),
                 "0 @S2@ SOUR\n1 REPO @R1@\n", "0 @S2@ SOUR\n"),
         {}},
    };
    for (const TLinkScenario& c : cases)
        RunScenario(c);
}

TEST(Repositories, LinkingAThenBLeavesOneLink)
{
    FixedClock clock;
    TSpace s = BuildSpace(kRepos);
    // The first link puts REPO @R1@ after ABBR; the second replaces it, so only @R2@ remains,
    // followed by the CHAN stamp.
    ASSERT_EQ(AddRepoToSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Stadtarchiv", "Ohne"), 0);
    ASSERT_EQ(AddRepoToSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Kirchenarchiv", "Ohne"), 0);
    EXPECT_EQ(RecordText(s, 9), (Lines{"1 ABBR Ohne", "1 REPO @R2@", "1 CHAN", "2 DATE 05 JAN 2020",
                                       "3 TIME 10:11:12"}));
    ASSERT_EQ(RemoveRepoFromSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Kirchenarchiv", "Ohne"), 0);
    // Counted after the first unlink, so the growth checked below comes from the second unlink
    // alone.
    const std::size_t lines = s.FieldIndex.size();
    // Ohne no longer links to Stadtarchiv, yet the call still returns 0.
    ASSERT_EQ(RemoveRepoFromSource(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Stadtarchiv", "Ohne"), 0);
    EXPECT_EQ(RecordText(s, 9), (Lines{"1 ABBR Ohne", "1 CHAN", "2 DATE 05 JAN 2020", "3 TIME 10:11:12"}));
    // The three new lines are the CHAN, DATE and TIME of a fresh stamp. The record text shows a
    // single stamp, so the earlier one is no longer in its chain.
    EXPECT_EQ(s.FieldIndex.size(), lines + 3); // only a new stamp
}

TEST(Repositories, DeletedRepositoryIsGoneFromItsSources)
{
    FixedClock clock;
    TSpace s = BuildSpace(kRepos);
    const std::size_t lines = s.FieldIndex.size();
    ASSERT_EQ(DeleteRepo(s.BlockIndex, s.FieldIndex, s.BlockIDX, "Stadtarchiv"), 1);
    // Deleting adds exactly one line to FieldIndex.
    EXPECT_EQ(s.FieldIndex.size(), lines + 1);
    std::vector<std::string> items, objects, citations;
    std::string date, time;
    ASSERT_EQ(GetSourceByName("Kirchenbuch", items, objects, citations, s.BlockIndex, s.FieldIndex, date, time,
                              s.BlockIDX),
              0);
    // Kirchenbuch was linked to @R1@ with call number 42, and after the delete its repository item
    // is empty.
    EXPECT_EQ(items[siRepository], "");
    Lines names;
    GetRepoNames(names, s.BlockIndex, s.FieldIndex);
    // Only the first Stadtarchiv, @R1@, is gone; @R3@ has the same name and is still listed.
    EXPECT_EQ(names, (Lines{"Kirchenarchiv", "Stadtarchiv", "Spätname"}));
}

TEST(Repositories, RefusalsChangeNothing)
{
    struct Case {
        const char* name;
        TOp op;
    };
    // Every refused op must return -1 and leave all arrays equal to a copy taken first. Rename
    // compares names regardless of case, so it refuses a new name differing only in capitals or
    // matching another repository in any case. Address and note take the reference as it stands,
    // while unlink strips the brackets from "[]" and is left with an empty name.
    const Case cases[] = {
        {"rename to the old name in capitals", Rename("Stadtarchiv", "STADTARCHIV")},
        {"rename to another repository's name", Rename("Stadtarchiv", "kirchenarchiv")},
        {"rename an unknown repository", Rename("Unbekannt", "Neu")},
        {"rename takes no identifier", Rename("@R1@", "Neu")},
        {"rename takes no brackets", Rename("[Stadtarchiv]", "Neu")},
        {"address: brackets are not removed", Address("[Stadtarchiv]", "x")},
        {"address of an unknown repository", Address("Unbekannt", "x")},
        {"address of a source", Address("@S1@", "x")},
        {"address with empty reference", Address("", "x")},
        {"note: brackets are not removed", Note("[Kirchenarchiv]", "x")},
        {"link to a repository that does not exist", Link("Unbekannt", "Kirchenbuch")},
        {"link to a record that is no repository", Link("@I1@", "Kirchenbuch")},
        {"link an unknown source", Link("Stadtarchiv", "Unbekannt")},
        {"link a person as source", Link("Stadtarchiv", "@I1@")},
        {"link with empty repository", Link("", "Kirchenbuch")},
        {"unlink from an unknown source", Unlink("Stadtarchiv", "Unbekannt")},
        {"unlink a name no repository has", Unlink("Unbekannt", "Kirchenbuch")},
        {"unlink with empty repository", Unlink("[]", "Kirchenbuch")},
        {"delete an unknown name", Delete("Unbekannt")},
        {"delete a source's identifier", Delete("@S1@")},
        {"delete an identifier no record has", Delete("@R9@")},
        {"delete with empty reference", Delete("")},
        {"delete with only brackets", Delete("[]")},
    };
    for (const Case& c : cases) {
        TSpace s = BuildSpace(kRepos);
        const TSpace before = s;
        EXPECT_EQ(c.op(s), -1) << c.name;
        EXPECT_TRUE(SameArrays(before, s)) << c.name;
    }
}
