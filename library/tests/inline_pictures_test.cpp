// Pictures written inline under persons, families and sources, and picture
// links whose pointer a raw line break cut, as another program's test
// generator writes them: looking at them through every reply the windows
// use, and exporting them, leaves the data space as it was; only a window
// that is to change a picture turns it into an object record, line for line.
#include "core/file_io.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/block_index.h"
#include "store/line_chain.h"

#include "library/tests/library_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

const char* const kGenerated = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                               "0 @I1@ INDI\n"
                               "1 NAME Udikonano Ulimamasuda\n"
                               "1 OBJE\n"
                               "2 FILE http://www.example.com/bilder/hof.jpg\n"
                               "2 FORM jpg\n"
                               "2 TITL Der Hof der Familie \n"
                               "3 CONC am Bach\n"
                               "1 OBJE\n"
                               "2 FILE http://example.org/b.png\n"
                               "3 FORM png\n"
                               "2 TITL Zweites Bild\n"
                               "3 CONT zweite Zeile\n"
                               "1 OBJE\n@M1@\n"  // the pointer on a line of its own
                               "1 OBJE @\nM1@\n" // broken right after its "@"
                               "1 OBJE @M1\n@\n" // broken before its last "@"
                               "1 SOUR @S1@\n"
                               "1 FAMS @F1@\n"
                               "0 @F1@ FAM\n"
                               "1 HUSB @I1@\n"
                               "1 OBJE\n"
                               "2 FILE C:\\Bilder\\Grab.jpg\n"
                               "2 TITL Grab\n"
                               "0 @S1@ SOUR\n"
                               "1 TITL Kirchenbuch\n"
                               "1 OBJE\n"
                               "2 FILE http://example.org/kb.jpg\n"
                               "2 TITL Seite 1\n"
                               "0 @M1@ OBJE\n"
                               "1 FILE http://example.org/echt.jpg\n"
                               "1 TITL Echt\n"
                               "0 TRLR\n";

class InlinePicturesTest : public TLibraryTest {
protected:
    void SetUp() override
    {
        TLibraryTest::SetUp();
        const std::string path = dir.File("generiert.ged");
        ASSERT_TRUE(WriteFileAtomically(path, kGenerated));
        ASSERT_GT(GImpLoadFile(path.c_str(), 0), 0);
        ASSERT_EQ(GImpReplace("Bilder", 0), 0);
        ASSERT_EQ(GSaveDB("Bilder", dir.Path().c_str(), "Bilder"), 0);
    }

    static int32_t Record(std::string_view xref) { return FindBlockByXref(DB()->BlockIDX, xref); }

    // The data space's two files as they stand on disk.
    std::string Files()
    {
        std::string block, field;
        EXPECT_TRUE(ReadWholeFile(BlockFilePath(dir.Path(), "Bilder"), block));
        EXPECT_TRUE(ReadWholeFile(FieldFilePath(dir.Path(), "Bilder"), field));
        return block + '\n' + field;
    }

    std::string Export()
    {
        const std::string path = dir.File("aus.ged");
        EXPECT_EQ(GSaveDBAsGedCom("Bilder", path.c_str(), 1, 0), 0);
        std::string data;
        EXPECT_TRUE(ReadWholeFile(path, data));
        return data;
    }

    static std::string Reply(int32_t result, const std::vector<char>& buffer)
    {
        return result < 0 ? std::string("(failed)") : std::string(buffer.data());
    }

    // What the person sheet, the person editor, the full-text search and
    // the HTML export ask of the library about these records.
    std::vector<std::string> LookAtEverything()
    {
        std::vector<char> buf(1 << 16);
        const auto size = static_cast<int32_t>(buf.size());
        std::vector<std::string> replies;
        const int32_t person = Record("@I1@"), family = Record("@F1@");
        replies.push_back(Reply(GGetPersByID("Bilder", person, buf.data(), size), buf));
        replies.push_back(Reply(GGetPersMultiMedia("Bilder", person, buf.data(), size), buf));
        replies.push_back(Reply(GGetFamMultiMedia("Bilder", family, buf.data(), size), buf));
        replies.push_back(Reply(GGetPersComplete("Bilder", person, buf.data(), size), buf));
        replies.push_back(Reply(GGetFamComplete("Bilder", family, buf.data(), size), buf));
        replies.push_back(Reply(GGetFamData("Bilder", family, buf.data(), size, 1), buf));
        replies.push_back(Reply(GGetSourceByName("Bilder", "[Kirchenbuch]", buf.data(), size), buf));
        for (const char* title : {"Echt", "Der Hof der Familie ", "Grab", "Seite 1"})
            replies.push_back(Reply(GGetObjectByName("Bilder", title, buf.data(), size), buf));
        replies.push_back(Reply(GFindPersonsWithText("Bilder", "udikonano ulimamasuda", 0, 0,
                                                     static_cast<int32_t>(DB()->BlockIndex.size()), 100, 0,
                                                     buf.data(), size),
                                buf));
        return replies;
    }
};

TEST_F(InlinePicturesTest, LookingAndExportingLeaveTheDataSpaceByteForByte)
{
    const std::string files = Files();
    const std::string exported = Export();
    const std::size_t records = DB()->BlockIndex.size(), lines = DB()->FieldIndex.size();

    const std::vector<std::string> first = LookAtEverything();
    // Every picture is shown: the inline ones from their own lines, the cut
    // links through the record they name.
    const std::string media = first[1];
    EXPECT_NE(media.find("http://www.example.com/bilder/hof.jpg\x0B" "Der Hof der Familie "), std::string::npos)
        << media;
    EXPECT_NE(media.find("http://example.org/b.png\x0BZweites Bild"), std::string::npos) << media;
    std::size_t links = 0;
    for (std::size_t at = media.find("http://example.org/echt.jpg\x0B" "Echt"); at != std::string::npos;
         at = media.find("http://example.org/echt.jpg\x0B" "Echt", at + 1))
        ++links;
    EXPECT_EQ(links, 3u) << media;
    EXPECT_NE(first[2].find("C:\\Bilder\\Grab.jpg\x0BGrab"), std::string::npos) << first[2];
    EXPECT_NE(first[6].find("http://example.org/kb.jpg"), std::string::npos) << first[6];
    EXPECT_NE(first.back().find(std::to_string(Record("@I1@"))), std::string::npos) << first.back();

    // The same answers again, and nothing changed: no record, no line, no
    // change mark; saved and exported, the files are what they were.
    EXPECT_EQ(LookAtEverything(), first);
    EXPECT_EQ(DB()->BlockIndex.size(), records);
    EXPECT_EQ(DB()->FieldIndex.size(), lines);
    EXPECT_EQ(GIsDBChanged("Bilder"), 1);
    ASSERT_EQ(GSaveDB("Bilder", dir.Path().c_str(), "Bilder"), 0);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Export(), exported);
}

TEST_F(InlinePicturesTest, APictureToBeChangedBecomesARecordLineForLine)
{
    const int32_t person = Record("@I1@");
    EXPECT_EQ(GConvertInlineObjects("Bilder", person, ""), 2);
    EXPECT_EQ(GConvertInlineObjects("Bilder", person, ""), 0);
    EXPECT_EQ(GConvertInlineObjects("Bilder", -1, "@S1@"), 1);
    EXPECT_EQ(GConvertInlineObjects("Bilder", -1, "@S9@"), -1);
    EXPECT_EQ(GConvertInlineObjects("Bilder", 100000, ""), -1);

    const std::string out = Export();
    const auto has = [&](const std::string& text) { return out.find(text) != std::string::npos; };
    // The person points to the new records; the cut links are as they were.
    EXPECT_TRUE(has("1 NAME Udikonano Ulimamasuda\r\n1 OBJE @O2@\r\n1 OBJE @O3@\r\n1 OBJE \r\n2 CONT @M1@\r\n"
                    "1 OBJE @\r\n2 CONT M1@\r\n1 OBJE @M1@\r\n"))
        << out;
    // Each record holds the picture's lines in their places, no empty FILE
    // line, the title's second line under the title; then the stamp.
    EXPECT_TRUE(has("0 @O2@ OBJE\r\n1 FILE http://www.example.com/bilder/hof.jpg\r\n1 FORM jpg\r\n"
                    "1 TITL Der Hof der Familie \r\n2 CONC am Bach\r\n1 CHAN \r\n"))
        << out;
    EXPECT_TRUE(has("0 @O3@ OBJE\r\n1 FILE http://example.org/b.png\r\n2 FORM png\r\n1 TITL Zweites Bild\r\n"
                    "2 CONT zweite Zeile\r\n1 CHAN \r\n"))
        << out;
    EXPECT_TRUE(has("0 @O4@ OBJE\r\n1 FILE http://example.org/kb.jpg\r\n1 TITL Seite 1\r\n1 CHAN \r\n")) << out;
    EXPECT_FALSE(has("No Titel!")) << out;
    EXPECT_FALSE(has("1 FILE \r\n")) << out;

    // The windows now find each by its title, with the file it had.
    std::vector<char> buf(4096);
    ASSERT_GE(GGetObjectByName("Bilder", "Zweites Bild", buf.data(), static_cast<int32_t>(buf.size())), 0);
    EXPECT_EQ(std::string(buf.data()), "Zweites Bild\t\thttp://example.org/b.png");
}

} // namespace
