/*
 * Tests the edit history. AddEditHistoryEntry stores typed texts in DEFAULTS.INI inside the folder
 * given by CoreSettings().SysdataDir, one section per kind, and EditHistoryLookup offers
 * completions from those entries. The fixture points SysdataDir at a fresh temporary folder and
 * clears it afterwards. Sections are read back through TIniFile as "text=number" lines. The tests
 * cover numbering, duplicates that differ only in case, the limit of 64 entries, texts that are
 * refused, and how a completion is chosen.
 */
#include "core/edit_history.h"

#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavlo;

namespace {

class EditHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { CoreSettings().SysdataDir = dir.Path(); }
    void TearDown() override { CoreSettings().SysdataDir.clear(); }

    std::string IniPath() const { return dir.File("DEFAULTS.INI"); }
    std::vector<std::string> Lines(const std::string& section) const
    {
        return TIniFile(IniPath()).ReadSectionValues(section);
    }

    TempFolder dir;
};

} // namespace

TEST_F(EditHistoryTest, SectionsByKind)
{
    EXPECT_EQ(EditHistorySection(ehDate), "EditHist");
    EXPECT_EQ(EditHistorySection(ehPlace), "EditHistPlace");
    EXPECT_EQ(EditHistorySection(ehName), "EditHistName");
    EXPECT_EQ(EditHistorySection(ehOccupation), "EditHistOccu");
    // A kind with no section of its own, here 7, falls back to the date section.
    EXPECT_EQ(EditHistorySection(7), "EditHist");
}

TEST_F(EditHistoryTest, EntriesAreNumberedOldestFirstAndUniqueIgnoringCase)
{
    AddEditHistoryEntry("Berlin", ehPlace);
    AddEditHistoryEntry("Frankfurt/Main", ehPlace);
    AddEditHistoryEntry("Müller", ehName);
    EXPECT_EQ(Lines("EditHistPlace"), (std::vector<std::string>{"Berlin=0", "Frankfurt/Main=1"}));
    EXPECT_EQ(Lines("EditHistName"), (std::vector<std::string>{"Müller=0"}));

    // Known entries, in any case, leave the file exactly as it is.
    std::string before;
    ASSERT_TRUE(ReadWholeFile(IniPath(), before));
    AddEditHistoryEntry("berlin", ehPlace);
    AddEditHistoryEntry("MÜLLER", ehName);
    // "B" is new, but it is a single character and is not stored either.
    AddEditHistoryEntry("B", ehPlace);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(IniPath(), after));
    EXPECT_EQ(after, before);
}

TEST_F(EditHistoryTest, OtherSettingsOfTheFileStay)
{
    ASSERT_TRUE(WriteFileAtomically(IniPath(), "[Common]\r\nSortSchema=1\r\n[EditHist]\r\n01.02.1900=0\r\n"));
    AddEditHistoryEntry("ABT 1850", ehDate);
    const TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadInteger("Common", "SortSchema", 0), 1);
    EXPECT_EQ(ini.ReadSectionValues("EditHist"), (std::vector<std::string>{"01.02.1900=0", "ABT 1850=1"}));
}

TEST_F(EditHistoryTest, The65thEntryDropsTheOldestAndRenumbers)
{
    // Sixty-five adds are one more than the 64 entries kept. Ort0 is dropped and the others shift
    // down, so the numbers again run from 0 to 63.
    for (int i = 0; i < 65; ++i)
        AddEditHistoryEntry("Ort" + std::to_string(i), ehPlace);
    const auto lines = Lines("EditHistPlace");
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines.front(), "Ort1=0");
    EXPECT_EQ(lines.back(), "Ort64=63");
    EXPECT_EQ(EditHistoryLookup("Ort0", ehPlace), "");
}

TEST_F(EditHistoryTest, TextsThatWouldDamageTheFileAreNotStored)
{
    for (const char* text : {"a=b", "Zeile1\nZeile2", "Zeile1\rZeile2", "[Common]", ";Kommentar"})
        AddEditHistoryEntry(text, ehPlace);
    // Refused above: texts containing '=' or a line break, and texts starting with '[' or ';'.
    // Here brackets and a ';' inside the text are kept.
    AddEditHistoryEntry("Bad Homburg [Hessen]; Ort", ehPlace);
    EXPECT_EQ(Lines("EditHistPlace"), (std::vector<std::string>{"Bad Homburg [Hessen]; Ort=0"}));
    // The refused texts create no section, so "[Common]" does not add a Common section.
    EXPECT_EQ(TIniFile(IniPath()).ReadSections(), (std::vector<std::string>{"EditHistPlace"}));
}

TEST_F(EditHistoryTest, LookupOffersTheRestOfTheShortestEntry)
{
    for (const char* place : {"Berlin-Spandau", "Berlin", "Bern", "Überlingen"})
        AddEditHistoryEntry(place, ehPlace);
    struct Case {
        const char* typed;
        const char* completion;
    };
    const Case cases[] = {
        {"Be", "rn"},        // Bern has the fewest characters
        {"Berl", "in"},
        {"berl", "in"},      // ignoring case
        {"Berlin-", "Spandau"},
        {"Bern", ""},        // the whole entry typed
        {"B", ""},           // too short to look up
        {"übe", "rlingen"},  // upper-casing beyond ASCII
        {"Hamburg", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditHistoryLookup(c.typed, ehPlace), c.completion) << c.typed;
    EXPECT_EQ(EditHistoryLookup("Be", ehName), "");
}

TEST_F(EditHistoryTest, LookupKeepsTheFirstOfEqualLengthAndSkipsOverlongEntries)
{
    AddEditHistoryEntry("Maier", ehName);
    AddEditHistoryEntry("Mayer", ehName);
    // An entry of 1032 characters is never offered, even for "Max". "Ma" still completes to "ier"
    // from Maier, which was added before Mayer.
    AddEditHistoryEntry("Ma" + std::string(1030, 'x'), ehName);
    EXPECT_EQ(EditHistoryLookup("Ma", ehName), "ier");
    EXPECT_EQ(EditHistoryLookup("Max", ehName), "");
}

TEST_F(EditHistoryTest, MissingFileReadsAsEmptyHistory)
{
    EXPECT_EQ(EditHistoryLookup("Berlin", ehPlace), "");
    // A lookup on a missing file must not create the file.
    EXPECT_FALSE(FileExists(IniPath()));
}
