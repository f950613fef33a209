#include "core/version_numbers.h"

#include "core/tests/temp_folder.h"
#include "core/file_io.h"
#include "platform/program_file.h"

#include <gtest/gtest.h>

using namespace tavlo;

TEST(CompareVersionNumbers, DottedPartsCompareAsNumbersWhereBothAreDigits)
{
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    const Case cases[] = {
        {"7.2.1.1", "7.2.1.2", -1},
        {"7.2.1.2", "7.2.1.1", 1},
        {"7.2.1.10", "7.2.1.9", 1},   // numbers, not texts
        {"7.10", "7.9", 1},
        {"7.9", "7.10", -1},
        {"7.02", "7.2", 0},           // leading zeros do not count
        {"7.2", "7.2.1", -1},         // a missing trailing part is older
        {"7.2.0", "7.2", 1},
        {"7.2", "7.2.0", -1},
        {"7..1", "7..2", 0},          // the comparison ends at a pair of empty parts
        {"7.2a", "7.2b", -1},         // texts where a part is not all digits
        {"7.2b", "7.2a", 1},
        {"7.10a", "7.9", -1},
        {"7.3.0.0", "7.3.0.0", 0},
        {"7.3.0.0", " 7.3.0.0\r\n", 0}, // a downloaded version ends with a line break
        {"7.3.0.1\n", "7.3.0.0", 1},
        {"7.3.0.0", "", 0},           // missing versions
        {"", "7.3.0.0", 0},
        {"<>", "7.3.0.0", 0},
        {"7.3.0.0", "<>", 0},
        {"99999999999999999999999.1", "99999999999999999999998.9", 1}, // no overflow
        {"7300", "7211", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersionNumbers(c.a, c.b), c.result) << '"' << c.a << "\" vs \"" << c.b << '"';
}

TEST(GetVersionInfo, TheProgramCarriesTheBuildVersion)
{
    const TVersionStrings own = GetVersionInfo(platform::ProgramFile());
    EXPECT_EQ(own.FileVersion, TAVLO_VERSION_TEXT);
    EXPECT_EQ(own.ProductVersion, TAVLO_VERSION_TEXT);
    EXPECT_EQ(own.ProductName, "Tavlo");
    EXPECT_EQ(own.CompanyName, "<>");
    EXPECT_EQ(ProgramVersionInfo().FileVersion, TAVLO_VERSION_TEXT);
    // The version is the dotted four-part form.
    EXPECT_EQ(std::count(own.FileVersion.begin(), own.FileVersion.end(), '.'), 3);
}

TEST(GetVersionInfo, OtherFilesHaveNoVersion)
{
    TempFolder dir;
    ASSERT_TRUE(WriteFileAtomically(dir.File("bild.jpg"), "x"));
    for (const std::string& file : {dir.File("bild.jpg"), dir.File("fehlt.exe"), std::string()}) {
        const TVersionStrings v = GetVersionInfo(file);
        for (const std::string* field : {&v.CompanyName, &v.FileDescription, &v.FileVersion, &v.InternalName,
                                         &v.LegalCopyright, &v.OriginalFilename, &v.ProductName, &v.ProductVersion})
            EXPECT_EQ(*field, "<>") << file;
    }
    EXPECT_EQ(CompareVersionNumbers(GetVersionInfo(dir.File("bild.jpg")).FileVersion, "7.3.0.0"), 0);
}
