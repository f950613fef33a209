// The date conversions over every DATE value of the shared GEDCOM corpus:
// nothing throws, and plain dates survive the way to the display form and
// back unchanged.
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/gedcom_dates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace tavlo {
namespace {

// Collects the text after DATE from every .ged or .GED file below the corpus folder, including
// subfolders. A missing folder gives an empty list, and files that cannot be read are skipped.
std::vector<std::string> CorpusDateValues()
{
    std::vector<std::string> values;
    const std::filesystem::path root = std::filesystem::path(TAVLO_TESTDATA_DIR) / "gedcom";
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec))
        return values;
    // Matches a level number, the tag DATE and at most one blank, and captures the rest of the
    // line, which may be empty.
    static const std::regex dateLine(R"(^\s*\d+\s+DATE\s?(.*)$)");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".ged" && ext != ".GED"))
            continue;
        std::string content;
        if (!ReadWholeFile(entry.path().string(), content))
            continue;
        std::size_t pos = 0;
        // Splits the content at CR or LF alone. A CRLF pair yields an empty line between the two
        // characters, and the regex never matches an empty line.
        while (pos < content.size()) {
            std::size_t end = content.find_first_of("\r\n", pos);
            if (end == std::string::npos)
                end = content.size();
            std::smatch m;
            const std::string line = content.substr(pos, end - pos);
            // The plain find skips most lines before the slower regex runs.
            if (line.find("DATE") != std::string::npos && std::regex_match(line, m, dateLine))
                values.push_back(m[1].str());
            pos = end + 1;
        }
    }
    return values;
}

TEST(GedcomDatesCorpus, EveryDateValueConvertsAndPlainDatesComeBack)
{
    const std::vector<std::string> values = CorpusDateValues();
    if (values.empty())
        GTEST_SKIP() << "GEDCOM corpus not found under " << TAVLO_TESTDATA_DIR;

    // A fixed clock makes any date that depends on today come out the same on every run.
    SetClock([] { return 45000.0; }); // a fixed day in 2023
    // Only values with a day of one or two digits, a month in capitals and a four-digit year are
    // checked for the round trip. Every other value only has to convert without throwing.
    static const std::regex plain(R"(^(\d{1,2}) (JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC) (\d{4})$)");
    int plainDates = 0;
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        std::string internal, display, back;
        bool valid = false;
        EXPECT_NO_THROW({
            internal = GedcomDateToInternal(value);
            display = InternalDateToDisplay(internal, false);
            InternalDateToDisplay(internal, true);
            DateToYearText(internal);
            back = DisplayDateToGedcomChecked(display, valid);
        });
        std::smatch m;
        if (std::regex_match(value, m, plain)) {
            ++plainDates;
            EXPECT_TRUE(valid);
            // The day comes back padded to two digits, so "5 MAY 1900" must return as "05 MAY
            // 1900".
            const std::string day = m[1].str().size() == 1 ? "0" + m[1].str() : m[1].str();
            // The year comes back with its four digits ('05 MAY 0005').
            EXPECT_EQ(back, day + " " + m[2].str() + " " + m[3].str());
        }
    }
    // Resets the clock so that later tests see the real date.
    SetClock(nullptr);
    // More than 100 plain dates must be found, so the round trip is checked on a good number of
    // real values.
    EXPECT_GT(plainDates, 100);
}

} // namespace
} // namespace tavlo
