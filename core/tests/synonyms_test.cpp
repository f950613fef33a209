#include "core/file_io.h"
#include "core/synonyms.h"
#include "settings_guard.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlo {
namespace {

using Pairs = std::vector<std::string>;

class LoadSynonymsTest : public ::testing::Test {
protected:
    LoadSynonymsTest()
    {
        CoreSettings().SysdataDir = work_.Path();
        CoreSettings().ProgramSysdataDir = program_.Path();
    }

    CoreSettingsGuard guard_;
    TempFolder work_;
    TempFolder program_;
};

TEST_F(LoadSynonymsTest, OnePairPerSynonymLine)
{
    ASSERT_TRUE(WriteFileAtomically(work_.File("SYNONYMS.INI"),
                                    "Vorspann=ignored\r\n"
                                    "[MAIER]\r\n"
                                    "1=Meier\r\n"
                                    "Mayer\r\n"
                                    "3=\r\n"
                                    "\r\n"
                                    "4=Maier=alt\r\n"
                                    "[Schmidt]\n"
                                    "1= Schmitt \n"
                                    "[]\r\n"
                                    "1=nobody"));
    Pairs pairs = {"kept=entry"};
    LoadSynonyms(pairs);
    EXPECT_EQ(pairs, (Pairs{"kept=entry", "MAIER=Meier", "MAIER=Mayer", "MAIER=Maier", "Schmidt= Schmitt "}));
}

TEST_F(LoadSynonymsTest, CopiesTheShippedListWhenTheWorkingFolderHasNone)
{
    ASSERT_TRUE(WriteFileAtomically(program_.File("SYNONYMS.INI"), "[Meyer]\r\n1=Meier\r\n"));
    Pairs pairs;
    LoadSynonyms(pairs);
    EXPECT_EQ(pairs, (Pairs{"Meyer=Meier"}));
    std::string copied;
    ASSERT_TRUE(ReadWholeFile(work_.File("SYNONYMS.INI"), copied));
    EXPECT_EQ(copied, "[Meyer]\r\n1=Meier\r\n");

    // From now on the working copy counts.
    ASSERT_TRUE(WriteFileAtomically(program_.File("SYNONYMS.INI"), "[Other]\r\n1=Name\r\n"));
    pairs.clear();
    LoadSynonyms(pairs);
    EXPECT_EQ(pairs, (Pairs{"Meyer=Meier"}));
}

TEST_F(LoadSynonymsTest, NoFileAnywhereGivesNoPairs)
{
    Pairs pairs;
    LoadSynonyms(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_FALSE(FileExists(work_.File("SYNONYMS.INI")));
}

TEST_F(LoadSynonymsTest, TheShippedListIsEmpty)
{
    CoreSettings().ProgramSysdataDir = std::string(TAVLO_SOURCE_DIR) + "/assets/Tavlo/Sysdata/";
    ASSERT_TRUE(FileExists(CoreSettings().ProgramSysdataDir + "SYNONYMS.INI"));
    Pairs pairs;
    LoadSynonyms(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(FileExists(work_.File("SYNONYMS.INI")));
}

// ---- Writing the list ------------------------------------------------------------------

class SynonymListTest : public LoadSynonymsTest {
protected:
    ~SynonymListTest() override { SetWriteFaultHook(nullptr); }
    std::string List() const
    {
        std::string data;
        EXPECT_TRUE(ReadWholeFile(work_.File("SYNONYMS.INI"), data));
        return data;
    }
    Pairs Loaded() const
    {
        Pairs pairs;
        LoadSynonyms(pairs);
        return pairs;
    }
};

TEST_F(SynonymListTest, KeysCountOnFromTheHighestAndEqualValuesAreNotWrittenTwice)
{
    ASSERT_TRUE(AddSynonymPair("Meier", "Meyer"));
    EXPECT_EQ(List(), "[Meier]\r\n1=Meyer\r\n");
    ASSERT_TRUE(AddSynonymPair("Meier", "Mayer"));
    EXPECT_EQ(List(), "[Meier]\r\n1=Meyer\r\n2=Mayer\r\n");
    // The same pair again writes nothing; another case is another value.
    ASSERT_TRUE(AddSynonymPair("Meier", "Meyer"));
    ASSERT_TRUE(AddSynonymPair("MEIER", "meyer"));
    EXPECT_EQ(List(), "[Meier]\r\n1=Meyer\r\n2=Mayer\r\n3=meyer\r\n");
    // After deleting key 1 the next pair still gets a new highest key; the
    // section line stays when its last key goes.
    ASSERT_TRUE(DeleteSynonymPair("meier", "Meyer"));
    ASSERT_TRUE(AddSynonymPair("Meier", "Maier"));
    EXPECT_EQ(List(), "[Meier]\r\n2=Mayer\r\n3=meyer\r\n4=Maier\r\n");
    for (const char* value : {"Mayer", "meyer", "Maier"})
        ASSERT_TRUE(DeleteSynonymPair("Meier", value));
    EXPECT_EQ(List(), "[Meier]\r\n");
    // Deleting what is not there changes nothing.
    ASSERT_TRUE(DeleteSynonymPair("Meier", "Meyer"));
    ASSERT_TRUE(DeleteSynonymPair("Kunz", "Kuntz"));
    EXPECT_EQ(List(), "[Meier]\r\n");
    // Searches read the file again each time and see every change at once.
    ASSERT_TRUE(AddSynonymPair("Meier", "Meyer"));
    Pairs found{"MEYER"};
    FindSynonyms("Meyer", Loaded(), found);
    EXPECT_EQ(found, (Pairs{"MEYER", "MEIER"}));
}

TEST_F(SynonymListTest, KeysOfOtherFormsAreSkippedAndOnlyTheFirstEqualValueGoes)
{
    ASSERT_TRUE(WriteFileAtomically(work_.File("SYNONYMS.INI"),
                                    "[Schmidt]\r\nx=Schmitt\r\n7=Schmied\r\n12a=Smith\r\n9=Schmied\r\n"));
    ASSERT_TRUE(AddSynonymPair("Schmidt", "Schmid"));
    ASSERT_TRUE(DeleteSynonymPair("Schmidt", "Schmied"));
    EXPECT_EQ(List(), "[Schmidt]\r\nx=Schmitt\r\n12a=Smith\r\n9=Schmied\r\n10=Schmid\r\n");
    // A value holding "=" is stored whole, listed up to that "=".
    ASSERT_TRUE(AddSynonymPair("Meier", "Me=ier"));
    EXPECT_NE(List().find("[Meier]\r\n1=Me=ier\r\n"), std::string::npos);
    const Pairs loaded = Loaded();
    EXPECT_EQ(loaded.back(), "Meier=Me");
}

TEST_F(SynonymListTest, OuterBlanksAreNeitherWrittenNorInTheWayOfDeleting)
{
    // The list object reads names and values trimmed: a pair written with
    // blanks could not be found again.
    ASSERT_TRUE(AddSynonymPair(" Kunz ", " Kuntz "));
    ASSERT_TRUE(AddSynonymPair("Kunz", "Kuntz"));
    EXPECT_EQ(List(), "[Kunz]\r\n1=Kuntz\r\n");
    // A hand-written line with blanks, as the editor lists it, is deleted too.
    ASSERT_TRUE(WriteFileAtomically(work_.File("SYNONYMS.INI"), "[ Kunz ]\r\n1= Kuntz \r\n2=Cunz\r\n"));
    EXPECT_EQ(Loaded(), (Pairs{" Kunz = Kuntz ", " Kunz =Cunz"}));
    ASSERT_TRUE(DeleteSynonymPair(" Kunz ", " Kuntz "));
    EXPECT_EQ(Loaded(), (Pairs{"Kunz=Cunz"}));
    // Replacing writes once: the old pair stays when the write fails.
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_FALSE(ReplaceSynonymPair("Kunz", "Cunz", "Kunz", "Kunze"));
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(Loaded(), (Pairs{"Kunz=Cunz"}));
    ASSERT_TRUE(ReplaceSynonymPair("Kunz", "Cunz", "Kunz", "Kunze"));
    EXPECT_EQ(Loaded(), (Pairs{"Kunz=Kunze"}));
    EXPECT_FALSE(ReplaceSynonymPair("Kunz", "Kunze", " ", "Kunze"));
    EXPECT_EQ(Loaded(), (Pairs{"Kunz=Kunze"}));
}

TEST_F(SynonymListTest, AFailedWriteIsReportedAndTheListStaysWhole)
{
    ASSERT_TRUE(AddSynonymPair("Meier", "Meyer"));
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_FALSE(AddSynonymPair("Meier", "Mayer"));
    EXPECT_FALSE(DeleteSynonymPair("Meier", "Meyer"));
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(List(), "[Meier]\r\n1=Meyer\r\n");
    // Texts no line of the list can hold are refused.
    EXPECT_FALSE(AddSynonymPair("", "Meyer"));
    EXPECT_FALSE(AddSynonymPair("Meier", "Me\r\n[Kunz]"));
    EXPECT_EQ(List(), "[Meier]\r\n1=Meyer\r\n");
}

TEST_F(SynonymListTest, ImportAddsInFileOrderOnceAndReadsWindows1252)
{
    TempFolder source;
    // "Müller" in Windows-1252; a line of valid UTF-8 beside it stays as it is.
    const std::string file = source.File("liste.ini");
    ASSERT_TRUE(WriteFileAtomically(file, "[Meier]\r\n1=Meyer\r\nzwei=Mayer\r\n3=\r\n"
                                          "[M\xfcller]\r\n1=Mueller\r\n2=Möller\r\n"
                                          "[MEIER]\r\n5=Maier\r\n"));
    ASSERT_TRUE(AddSynonymPair("Meier", "Meyer"));
    std::vector<int32_t> progress;
    EXPECT_EQ(ImportSynonyms(
                  file, [&](int32_t count) { progress.push_back(-count); },
                  [&](int32_t position) { progress.push_back(position); }),
              ESynonymImport::Done);
    // The repeated section joins the first, as the list object reads it.
    EXPECT_EQ(progress, (std::vector<int32_t>{-2, 1, 2}));
    const std::string once = List();
    EXPECT_EQ(once, "[Meier]\r\n1=Meyer\r\n2=Mayer\r\n3=\r\n4=Maier\r\n\r\n"
                    "[Müller]\r\n1=Mueller\r\n2=Möller\r\n");
    // The empty value is ignored by the lists.
    EXPECT_EQ(Loaded(), (Pairs{"Meier=Meyer", "Meier=Mayer", "Meier=Maier", "Müller=Mueller", "Müller=Möller"}));
    // Twice adds nothing.
    EXPECT_EQ(ImportSynonyms(file, nullptr, nullptr), ESynonymImport::Done);
    EXPECT_EQ(List(), once);
}

TEST_F(SynonymListTest, ImportAndExportFailures)
{
    ASSERT_TRUE(AddSynonymPair("Meier", "Meyer"));
    const std::string before = List();
    TempFolder other;
    EXPECT_EQ(ImportSynonyms(other.File("fehlt.ini"), nullptr, nullptr), ESynonymImport::Unreadable);
    const std::string file = other.File("liste.ini");
    ASSERT_TRUE(WriteFileAtomically(file, "[Kunz]\r\n1=Kuntz\r\n"));
    SetWriteFaultHook([](const std::string&) { return false; });
    EXPECT_EQ(ImportSynonyms(file, nullptr, nullptr), ESynonymImport::NotWritten);
    EXPECT_FALSE(ExportSynonyms(other.File("kopie.ini")));
    SetWriteFaultHook(nullptr);
    EXPECT_EQ(List(), before);
    EXPECT_FALSE(FileExists(other.File("kopie.ini")));

    // The export is a byte copy, replacing a file that is there.
    ASSERT_TRUE(WriteFileAtomically(work_.File("SYNONYMS.INI"), "; eigene Liste\n[A]\n1=B\n\n"));
    ASSERT_TRUE(WriteFileAtomically(other.File("kopie.ini"), "alt"));
    ASSERT_TRUE(ExportSynonyms(other.File("kopie.ini")));
    std::string copy;
    ASSERT_TRUE(ReadWholeFile(other.File("kopie.ini"), copy));
    EXPECT_EQ(copy, "; eigene Liste\n[A]\n1=B\n\n");
}

TEST(FindSynonyms, FollowsPairsBothWaysAndTransitively)
{
    struct Case {
        const char* name;
        Pairs pairs;
        Pairs before;
        Pairs expected;
    };
    const Case cases[] = {
        // Through 'Meier' to 'Meyer'; the name itself stays as the caller put it.
        {"Maier", {"Maier=Meier", "Meyer=Meier"}, {"Maier"}, {"Maier", "MEIER", "MEYER"}},
        // Case is ignored in the pairs and in the result list.
        {"meier", {"MAIER=meier", "Meier=mayr"}, {"Meier"}, {"Meier", "MAIER", "MAYR"}},
        // A ring ends where it started.
        {"A", {"A=B", "B=C", "C=A"}, {"A"}, {"A", "B", "C"}},
        // Without the name in the list, a chain back to it adds it.
        {"A", {"A=B", "B=A"}, {}, {"B", "A"}},
        {"Kunz", {"Maier=Meier"}, {"Kunz"}, {"Kunz"}},
        {"Maier", {}, {}, {}},
    };
    for (const Case& c : cases) {
        Pairs result = c.before;
        FindSynonyms(c.name, c.pairs, result);
        EXPECT_EQ(result, c.expected) << c.name;
    }
}

} // namespace
} // namespace tavlo
