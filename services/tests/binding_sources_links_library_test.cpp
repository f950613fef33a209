// The source, repository, multimedia, link and edit wrappers on the real
// library, shown as the GEDCOM lines of the records before and after.
#include "core/ui/tests/qt_test_app.h"
#include "services/link_to_tavlo_dll.h"
#include "services/tests/binding_space_fixture.h"
#include "store/block_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

using TLines = std::vector<std::string>;

// Each test starts from this space. It holds one family with the child 3, and persons 4, 5 and 6
// of male, undetermined and female sex, none of them in a family.
class BindingEditLibrary : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        Use("0 HEAD\n1 CHAR UTF-8\n"
            "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SEX M\n1 FAMS @F1@\n"
            "0 @I2@ INDI\n1 NAME Eva /Roth/\n1 SEX F\n1 FAMS @F1@\n"
            "0 @I3@ INDI\n1 NAME Paul /Berg/\n1 SEX M\n1 FAMC @F1@\n"
            "0 @I4@ INDI\n1 NAME Max /Kern/\n1 SEX M\n"
            "0 @I5@ INDI\n1 NAME Alex /Kern/\n1 SEX U\n"
            "0 @I6@ INDI\n1 NAME Lena /Kern/\n1 SEX F\n"
            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
            "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Kirchenbuch\n");
    }

    // The record's lines without the change stamps.
    TLines Record(const std::string& xref) const
    {
        // Drops every line containing CHAN, DATE or TIME. This also hides event dates, which is
        // why a birth shows only its place.
        const TSpace s = Loaded();
        TLines out;
        for (const std::string& line : RecordText(s, FindBlockByXref(s.BlockIDX, xref)))
            if (line.find("CHAN") == std::string::npos && line.find("DATE") == std::string::npos &&
                line.find("TIME") == std::string::npos)
                out.push_back(line);
        return out;
    }

    // Record numbers from the live database serve as the numeric person and family IDs the
    // wrappers take.
    int32_t RecordNo(const std::string& xref) const { return FindBlockByXref(DB()->BlockIDX, xref); }
};

} // namespace

TEST_F(BindingEditLibrary, SourceRepositoryAndObjectAreMadeLinkedReadAndDeleted)
{
    const int32_t fam = RecordNo("@F1@");
    // Made and filled.
    ASSERT_EQ(binding.CreateSource("Urkunde"), "@S2@");
    ASSERT_TRUE(binding.ChangeSourceAbbrTitelAutorPubl("[Urkunde]", "Urkunde", "Geburtsurkunde", "Standesamt", "1901"));
    ASSERT_TRUE(binding.ChangeSourceText("[Urkunde]", "Zeile 1\r\nZeile\t2"));
    ASSERT_EQ(binding.CreateRepo("Archiv"), "@R1@");
    ASSERT_TRUE(binding.ChangeRepoAdress("Archiv", "Weg 1\nUlm"));
    ASSERT_TRUE(binding.ChangeRepoNote("Archiv", "offen"));
    ASSERT_EQ(binding.CreateObject("Bild"), "@O1@");
    ASSERT_TRUE(binding.ChangeObjectTitelNoteFile("Bild", "Bild", "Hochzeit", ".\\bild.jpg"));
    // A second source may not take the first one's short name.
    EXPECT_FALSE(binding.ChangeSourceAbbrTitelAutorPubl("[Urkunde]", "taufbuch", "", "", ""));

    // Linked to a person, a family, a source and a repository.
    EXPECT_TRUE(binding.AddSourceToPerson(1, "[Urkunde]"));
    EXPECT_TRUE(binding.AddSourceToFamilie(fam, "[Urkunde]"));
    EXPECT_TRUE(binding.AddSourceToSource("[Urkunde]", "[Taufbuch]"));
    EXPECT_TRUE(binding.AddRepoToSource("Archiv", "[Urkunde]"));
    EXPECT_TRUE(binding.AddObjectToPers(1, "Bild"));
    EXPECT_TRUE(binding.AddObjectToFam(fam, "Bild"));
    EXPECT_TRUE(binding.AddObjectToSource("[Urkunde]", "Bild"));
    EXPECT_TRUE(binding.AddObjectToRepo("Archiv", "Bild"));
    // 1 is the record number of person I1, not of a family, so the link is refused.
    EXPECT_FALSE(binding.AddObjectToFam(1, "Bild"));
    EXPECT_EQ(Record("@I1@"), (TLines{"1 NAME Karl /Berg/", "1 SEX M", "1 FAMS @F1@", "1 SOUR @S2@", "1 OBJE @O1@"}));
    EXPECT_EQ(Record("@F1@"),
              (TLines{"1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 SOUR @S2@", "1 OBJE @O1@"}));
    // The TAB in the text became eight blanks, and the CR LF split the text into a TEXT line and a
    // CONT line.
    EXPECT_EQ(Record("@S2@"), (TLines{"1 ABBR Urkunde", "1 TITL Geburtsurkunde", "1 AUTH Standesamt", "1 PUBL 1901",
                                      "1 TEXT Zeile 1", "2 CONT Zeile        2", "1 SOUR @S1@", "1 REPO @R1@",
                                      "1 OBJE @O1@"}));
    EXPECT_EQ(Record("@R1@"), (TLines{"1 NAME Archiv", "1 ADDR Weg 1", "2 CONT Ulm", "1 NOTE offen", "1 OBJE @O1@"}));

    // Read back through the wrappers.
    TSourceRec source;
    TStringObjectList notes, files, titles, cited;
    ASSERT_TRUE(binding.GetSourceByName("[Urkunde]", source, notes, files, titles, cited));
    EXPECT_EQ(source.Name, "Urkunde");
    EXPECT_EQ(source.Title, "Geburtsurkunde");
    EXPECT_EQ(source.Author, "Standesamt");
    EXPECT_EQ(source.Publication, "1901");
    EXPECT_EQ(source.Text, "Zeile 1\r\nZeile        2");
    EXPECT_EQ(source.Repository, "Archiv");
    EXPECT_EQ(source.RequestName, "@S2@");
    EXPECT_EQ(files.Texts(), (TLines{".\\bild.jpg"}));
    EXPECT_EQ(titles.Texts(), (TLines{"Bild"}));
    // The library ends every note line with LF; picture items come as they
    // are, record fields with CR LF.
    EXPECT_EQ(notes.Texts(), (TLines{"Hochzeit\n"}));
    EXPECT_EQ(cited.Texts(), (TLines{"[Taufbuch]"}));
    TRepoRec repo;
    TStringObjectList repoPictures;
    ASSERT_TRUE(binding.GetRepoByName("Archiv", repo, repoPictures));
    EXPECT_EQ(repo.Name, "Archiv");
    EXPECT_EQ(repo.Address, "Weg 1\r\nUlm");
    EXPECT_EQ(repo.Note, "offen");
    EXPECT_EQ(repoPictures.Texts(), (TLines{"Bild"}));
    TObjectRec object;
    ASSERT_TRUE(binding.GetObjectByName("Bild", object));
    EXPECT_EQ(object.Title, "Bild");
    EXPECT_EQ(object.Note, "Hochzeit\r\n");
    EXPECT_EQ(object.FileName, ".\\bild.jpg");
    TStringObjectList sources, repos, objects;
    ASSERT_TRUE(binding.GetSourceNames(sources));
    ASSERT_TRUE(binding.GetRepoNames(repos));
    ASSERT_TRUE(binding.GetObjectNames(objects));
    EXPECT_EQ(sources.Texts(), (TLines{"[Taufbuch]", "[Urkunde]"}));
    EXPECT_EQ(repos.Texts(), (TLines{"Archiv"}));
    EXPECT_EQ(objects.Texts(), (TLines{"Bild"}));
    EXPECT_EQ(binding.MapSourceName("[Taufbuch]"), "@S1@");
    // The lookup also finds a source by its title, regardless of case.
    EXPECT_EQ(binding.MapSourceName("kirchenbuch"), "@S1@");
    EXPECT_EQ(binding.MapSourceName("[Fehlt]"), "");

    // Unlinked.
    EXPECT_TRUE(binding.RemoveSourceFromSource("[Urkunde]", "[Taufbuch]"));
    EXPECT_TRUE(binding.RemoveObjectFromRepo("Archiv", "Bild"));
    EXPECT_TRUE(binding.RemoveObjectFromSource("[Urkunde]", "Bild"));
    EXPECT_TRUE(binding.RemoveRepoFromSource("Archiv", "[Urkunde]"));
    EXPECT_TRUE(binding.RemoveSourceFromFamilie(fam, "[Urkunde]"));
    EXPECT_EQ(Record("@S2@"), (TLines{"1 ABBR Urkunde", "1 TITL Geburtsurkunde", "1 AUTH Standesamt", "1 PUBL 1901",
                                      "1 TEXT Zeile 1", "2 CONT Zeile        2"}));
    EXPECT_EQ(Record("@R1@"), (TLines{"1 NAME Archiv", "1 ADDR Weg 1", "2 CONT Ulm", "1 NOTE offen"}));
    EXPECT_EQ(Record("@F1@"), (TLines{"1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 OBJE @O1@"}));

    // Deleted: the person's and the family's links go with the records.
    EXPECT_TRUE(binding.DeleteObject("Bild"));
    // A second delete of the same object finds nothing and returns false.
    EXPECT_FALSE(binding.DeleteObject("Bild"));
    binding.DeleteSource("[Urkunde]");
    binding.DeleteRepo("Archiv");
    EXPECT_EQ(Record("@I1@"), (TLines{"1 NAME Karl /Berg/", "1 SEX M", "1 FAMS @F1@"}));
    EXPECT_EQ(Record("@F1@"), (TLines{"1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@"}));
    sources.Clear();
    repos.Clear();
    objects.Clear();
    binding.GetSourceNames(sources);
    binding.GetRepoNames(repos);
    binding.GetObjectNames(objects);
    EXPECT_EQ(sources.Texts(), (TLines{"[Taufbuch]"}));
    EXPECT_EQ(repos.Count() + objects.Count(), 0);
    EXPECT_EQ(binding.MapSourceName("Urkunde"), "");
    // A name that names no source: every piece of the reply is empty, so the
    // record read before is emptied rather than kept.
    EXPECT_TRUE(binding.GetSourceByName("[Urkunde]", source, notes, files, titles, cited));
    EXPECT_EQ(source.Name + source.Title + source.Author + source.Publication + source.Text + source.Repository +
                  source.RequestName,
              "");
}

TEST_F(BindingEditLibrary, PersonsAreMadeChangedLinkedAndDeleted)
{
    // The new person's ID is its record number, returned as text, and it matches the new
    // cross-reference I7.
    const std::string id = binding.CreatePerson("Anna", "Berg", "F");
    ASSERT_EQ(id, std::to_string(RecordNo("@I7@")));
    ASSERT_TRUE(binding.ChangePerson(id, "Berg", "Anna Maria", "1.2.1900", "Ulm", "", "", "", "", "", "", "", "", "F",
                                     "", "", "", "", "", "Anni"));
    ASSERT_TRUE(binding.ChangePersNote(std::stoi(id), "erste\tZeile"));
    // The edited name stays where it stood, before the sex.
    EXPECT_EQ(Record("@I7@"), (TLines{"1 NAME Anna Maria /Berg/", "2 SURN Berg", "2 GIVN Anna Maria", "2 _RUFNAME Anni",
                                      "1 SEX F", "1 BIRT", "2 PLAC Ulm", "1 NOTE erste        Zeile"}));
    EXPECT_FALSE(binding.ChangePerson("999", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                      ""));

    // Marriage, note and the order of the spouses of a new family.
    ASSERT_TRUE(binding.AssignSpouseToPerson(4, std::stoi(id), 2));
    const int32_t fam = RecordNo("@F2@");
    EXPECT_TRUE(binding.ChangeFamMarriedData(fam, "12.05.1925", "Ulm", "", "", "", "", 2));
    EXPECT_TRUE(binding.ChangeFamNote(fam, "a\tb"));
    EXPECT_TRUE(binding.ChangeSpouses(4, std::stoi(id)));
    // The spouses were swapped by ChangeSpouses, and the order number 2 is stored as _FAMORD.
    EXPECT_EQ(Record("@F2@"), (TLines{"1 WIFE @I4@", "1 HUSB @I7@", "1 MARR", "2 PLAC Ulm", "2 PLAC", "1 DIV", "1 _FAMORD 2",
                                      "1 NOTE a        b"}));
    // Persons 4 and 5 share no family in this data, so there is nothing to swap.
    EXPECT_FALSE(binding.ChangeSpouses(4, 5));

    // One parent after the other; both removed.
    ASSERT_TRUE(binding.AssignParentToPerson(5, 4, 0, 1));
    ASSERT_TRUE(binding.AssignParentToPerson(5, 6, 0, 2));
    // The same parent given again with another sex code is refused.
    EXPECT_FALSE(binding.AssignParentToPerson(5, 6, 0, 3));
    TLines before = Record("@I5@");
    EXPECT_EQ(before.back().substr(0, 6), "1 FAMC");
    // Parents 4 and 6 of child 5 are removed, along with the FAMC link that the two calls above
    // created.
    EXPECT_TRUE(binding.RemoveParentsFromPerson(4, 6, 5));
    EXPECT_EQ(Record("@I5@"), (TLines{"1 NAME Alex /Kern/", "1 SEX U"}));

    // Spouse replaced, removed; a person deleted.
    EXPECT_TRUE(binding.ReplaceSpouseOfPerson(fam, 4, 1));
    EXPECT_EQ(Record("@F2@")[0], "1 WIFE @I1@");
    EXPECT_TRUE(binding.RemoveSpouseFromPerson(fam, std::stoi(id)));
    binding.DeletePerson(1);
    EXPECT_EQ(Record("@F1@"), (TLines{"1 WIFE @I2@", "1 CHIL @I3@"}));
    // The deleted person keeps its place in the block index; its block name is only marked.
    EXPECT_EQ(DB()->BlockIndex[1].BlockName.view(), "INDI-");
}

TEST_F(BindingEditLibrary, ParentsAreReplacedOnlyWhenTheNewOnesCanBeLinked)
{
    const auto parentsOf = [this](int32_t child) {
        TStringObjectList parents;
        binding.GetParentIdsByPersId(child, parents, false);
        return parents.Texts();
    };
    const TLines child = Record("@I3@");
    const TLines family = Record("@F1@");
    // A new father of undetermined sex, or a person's ID as family: false,
    // and the child keeps its parents' family.
    EXPECT_FALSE(binding.AssignParentsToPerson(0, 5, 6, 3));
    EXPECT_FALSE(binding.AssignParentsToPerson(RecordNo("@I4@"), 0, 0, 3));
    EXPECT_EQ(Record("@I3@"), child);
    EXPECT_EQ(Record("@F1@"), family);
    EXPECT_EQ(parentsOf(3), (TLines{"1", "2"}));

    // A family: the child becomes its child alone.
    ASSERT_TRUE(binding.AssignSpouseToPerson(4, 6, 2));
    // With a family given, the father and mother arguments are ignored.
    ASSERT_TRUE(binding.AssignParentsToPerson(RecordNo("@F2@"), 1, 2, 3));
    EXPECT_EQ(Record("@F2@"), (TLines{"1 NOTE", "1 HUSB @I4@", "1 WIFE @I6@", "1 CHIL @I3@"}));
    EXPECT_EQ(parentsOf(3), (TLines{"4", "6"}));

    // Father and mother: the old parents replaced.
    ASSERT_TRUE(binding.AssignParentsToPerson(0, 1, 2, 3));
    EXPECT_EQ(parentsOf(3), (TLines{"1", "2"}));
}

// Texts read from another program's file may hold a TAB (a title copied from
// a spreadsheet); each comes back whole in its own field, and the fields
// after it keep their places.
TEST_F(BindingEditLibrary, TextsWithATabComeBackWholeInTheirFields)
{
    // A new space replaces the fixture's, with a TAB inside every text field.
    Use("0 HEAD\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Karl /Berg/\n1 SOUR @S1@\n1 OBJE @O1@\n"
        "0 @S1@ SOUR\n1 ABBR Taufen\tSt. Marien\n1 TITL Kirchenbuch\t1850-1870\n1 AUTH Pfarramt\tBerlin\n"
        "1 PUBL 1871\tBand 2\n1 TEXT Seite\t12\n1 SOUR @S2@\n1 REPO @R1@\n1 OBJE @O1@\n"
        "0 @S2@ SOUR\n1 ABBR Heiraten\t1872\n"
        "0 @R1@ REPO\n1 NAME Archiv\tUlm\n1 ADDR Weg 1\tHof\n1 NOTE offen\tmittwochs\n1 OBJE @O1@\n"
        "0 @O1@ OBJE\n1 FILE bilder\tneu/taufe.jpg\n2 TITL Taufe\tKarl\n1 NOTE Seite\t3\n");

    TSourceRec source;
    TStringObjectList notes, files, titles, cited;
    ASSERT_TRUE(binding.GetSourceByName("@S1@", source, notes, files, titles, cited));
    EXPECT_EQ(source.Name, "Taufen\tSt. Marien");
    EXPECT_EQ(source.Title, "Kirchenbuch\t1850-1870");
    EXPECT_EQ(source.Author, "Pfarramt\tBerlin");
    EXPECT_EQ(source.Publication, "1871\tBand 2");
    EXPECT_EQ(source.Text, "Seite\t12");
    EXPECT_EQ(source.Repository, "Archiv\tUlm");
    EXPECT_EQ(source.RequestName, "@S1@");
    EXPECT_EQ(files.Texts(), (TLines{"bilder\tneu/taufe.jpg"}));
    EXPECT_EQ(titles.Texts(), (TLines{"Taufe\tKarl"}));
    // The object note keeps its bare LF here, but GetObjectByName below returns it with CR LF.
    EXPECT_EQ(notes.Texts(), (TLines{"Seite\t3\n"}));
    EXPECT_EQ(cited.Texts(), (TLines{"[Heiraten\t1872]"}));

    TRepoRec repo;
    TStringObjectList repoPictures;
    // The repository is found by a name that contains a TAB.
    ASSERT_TRUE(binding.GetRepoByName("Archiv\tUlm", repo, repoPictures));
    EXPECT_EQ(repo.Name, "Archiv\tUlm");
    EXPECT_EQ(repo.Address, "Weg 1\tHof");
    EXPECT_EQ(repo.Note, "offen\tmittwochs");
    EXPECT_EQ(repoPictures.Texts(), (TLines{"Taufe\tKarl"}));

    TObjectRec object;
    ASSERT_TRUE(binding.GetObjectByName("@O1@", object));
    EXPECT_EQ(object.Title, "Taufe\tKarl");
    EXPECT_EQ(object.Note, "Seite\t3\r\n");
    EXPECT_EQ(object.FileName, "bilder\tneu/taufe.jpg");

    TStringObjectList sources, repos, objects;
    ASSERT_TRUE(binding.GetSourceNames(sources));
    ASSERT_TRUE(binding.GetRepoNames(repos));
    ASSERT_TRUE(binding.GetObjectNames(objects));
    EXPECT_EQ(sources.Texts(), (TLines{"[Taufen\tSt. Marien]", "[Heiraten\t1872]"}));
    EXPECT_EQ(repos.Texts(), (TLines{"Archiv\tUlm"}));
    EXPECT_EQ(objects.Texts(), (TLines{"Taufe\tKarl"}));
}
