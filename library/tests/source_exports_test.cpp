/*
 * Checks the library's exported calls for sources, repositories and media objects against the
 * small data space "Q" that SetUp writes. The tests compare reply texts byte for byte, return
 * values, cutting at the buffer size, lookups by name or xref, creation, renaming and deletion.
 * Each test gets a fresh fixture and shares its 4096-byte buffer. The last test checks that the
 * export table is complete.
 */
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/export_table.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

class SourceExportsTest : public TLibraryTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the library is ready before the data space is written.
        TLibraryTest::SetUp();
        WriteSpace("Q", "0 HEAD\n1 CHAR UTF-8\n"
                        "0 @I1@ INDI\n1 NAME A /B/\n1 SOUR @S1@\n2 PAGE 12\n"  // 1
                        "0 @S1@ SOUR\n1 ABBR Taufbuch\n1 TITL Taufen\n1 TEXT Zeile 1\n2 CONT Zeile 2\n"
                        "1 SOUR @S2@\n1 REPO @R1@\n1 CHAN\n2 DATE 31 JAN 2024\n3 TIME 14:30:05\n" // 2
                        "0 @S2@ SOUR\n1 TITL Chronik\n"                         // 3
                        "0 @R1@ REPO\n1 NAME Archiv\n1 ADDR Weg 1\n2 CONT Kiel\n" // 4
                        "0 @O1@ OBJE\n1 FILE bild.jpg\n2 TITL Bild\n1 NOTE Notiz\n"); // 5
    }
    char buf[4096] = {};
};

} // namespace

TEST_F(SourceExportsTest, SourceRepliesByteForByte)
{
    EXPECT_EQ(GGetSourceByName("Q", "[Taufbuch]", buf, sizeof buf), 11);
    EXPECT_EQ(std::string(buf), "Taufbuch\tTaufen\t\t\tZeile 1\nZeile 2\t\tArchiv\t@S1@\t\t\x04\x04[Chronik]\t\x04"
                                "2024013114" "3005");
    // A name that names no source: empty items.
    EXPECT_EQ(GGetSourceByName("Q", "Unbekannt", buf, sizeof buf), 11);
    EXPECT_EQ(std::string(buf), std::string(9, '\t') + "\x04\x04\x04");
    // Cut at the buffer size, result as if it had fitted.
    char small[6];
    // Looking up by the xref finds the same source. With a 6-byte buffer, five characters and the
    // terminator fit.
    EXPECT_EQ(GGetSourceByName("Q", "@S1@", small, sizeof small), 11);
    EXPECT_STREQ(small, "Taufb");
    EXPECT_EQ(GGetSourceNames("Q", buf, sizeof buf), 1);
    // The list shows S1 by its bracketed abbreviation and S2, which has no ABBR, by its bracketed
    // title. Across these tests the return is one less than the number of names: 1 for two, 0 for
    // one and -1 for none.
    EXPECT_STREQ(buf, "[Taufbuch]\t[Chronik]");
    char map[1024];
    // The lower-case title finds S2, while the bracketed list form gives 0.
    EXPECT_EQ(GMapSourceName("Q", "chronik", map), 4);
    EXPECT_STREQ(map, "@S2@");
    EXPECT_EQ(GMapSourceName("Q", "[Chronik]", map), 0);
    // The new source gets the next free xref, @S3@.
    EXPECT_EQ(GCreateSource("Q", "Neu", buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "@S3@");
    // An abbreviation that differs from "Taufbuch" only in case is refused.
    EXPECT_EQ(GChangeSourceAbbrTitelAutorPubl("Q", "@S3@", "TAUFBUCH", "", "", ""), -1);
}

TEST_F(SourceExportsTest, RepositoryAndObjectReplies)
{
    EXPECT_EQ(GGetRepoByName("Q", "Archiv", buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf), "Archiv\tWeg 1\nKiel\t\t");
    // Repository lookup by name is case-sensitive: "ARCHIV" gives empty items but still returns 5.
    EXPECT_EQ(GGetRepoByName("Q", "ARCHIV", buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf), "\t\t\t");
    EXPECT_EQ(GGetRepoNames("Q", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Archiv");
    // Every note line is followed by a line feed.
    EXPECT_EQ(GGetObjectByName("Q", "Bild", buf, sizeof buf), 21);
    EXPECT_EQ(std::string(buf), "Bild\tNotiz\n\tbild.jpg");
    EXPECT_EQ(GGetObjectByName("Q", "Fehlt", buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf), "\t\t");
    EXPECT_EQ(GGetObjectNames("Q", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "Bild");
    EXPECT_EQ(GCreateObject("Q", "Zweites", buf, sizeof buf), 2);
    EXPECT_STREQ(buf, "@O2@");
    // Renaming to "BILD" clashes with "Bild" and is refused. Afterwards the record is still found
    // by its xref under the new title.
    EXPECT_EQ(GChangeObjectTitelNoteFile("Q", "Zweites", "BILD", "", "x.jpg"), -1);
    EXPECT_EQ(GChangeObjectTitelNoteFile("Q", "Zweites", "Drittes", "N", "x.jpg"), 0);
    EXPECT_EQ(GGetObjectByName("Q", "@O2@", buf, sizeof buf), 17);
    EXPECT_EQ(std::string(buf), "Drittes\tN\n\tx.jpg");
}

TEST_F(SourceExportsTest, DeletesCheckTheirRecord)
{
    const std::size_t lines = [&] {
        // Counting persons first loads Q, so the line count is taken from loaded data.
        GDsCntPers("Q");
        return DB()->FieldIndex.size();
    }();
    // Unknown names and records of another kind change nothing.
    EXPECT_EQ(GDeleteSource("Q", "Niemand"), -1);
    EXPECT_EQ(GDeleteSource("Q", "@I1@"), -1);
    EXPECT_EQ(GDeleteRepo("Q", "@S1@"), -1);
    EXPECT_EQ(GDeleteObject("Q", "Niemand"), -1);
    // None of the failed deletes added or removed a line.
    EXPECT_EQ(DB()->FieldIndex.size(), lines);
    // Delete matches the abbreviation without regard to case.
    EXPECT_EQ(GDeleteSource("Q", "[TAUFBUCH]"), 1);
    // The citation goes with its page.
    GGetPersComplete("Q", 1, buf, sizeof buf);
    EXPECT_EQ(std::string(buf).find("12"), std::string::npos);
    EXPECT_EQ(GGetSourceNames("Q", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "[Chronik]");
    // The object is linked to person 1 first, so deleting it must also clear that link.
    EXPECT_EQ(GAddObjectToPers("Q", 1, "Bild"), 0);
    EXPECT_EQ(GDeleteObject("Q", "Bild"), 1);
    EXPECT_EQ(GGetPersMultiMedia("Q", 1, buf, sizeof buf), 0);
    EXPECT_EQ(GDeleteRepo("Q", "Archiv"), 1);
    EXPECT_EQ(GGetRepoNames("Q", buf, sizeof buf), -1);
    EXPECT_STREQ(buf, "");
}

// On failure the message names the entry's published name.
TEST(ExportTableComplete, EveryExportIsBuilt)
{
    for (const auto& e : ExportTable())
        EXPECT_NE(e.Function, nullptr) << e.PublishedName;
}
