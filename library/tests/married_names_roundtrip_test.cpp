// A person's later NAME records (a married name, an "aka") read from the
// files of the shared corpus go through an edit of the given names, a save
// and an export exactly as they came in, line for line. Skipped when the
// corpus is absent.
#include "library/tests/library_fixture.h"
#include "core/gedcom_dates.h"
#include "core/messages.h"
#include "core/reply_escapes.h"
#include "core/tests/temp_folder.h"
#include "core/utf8.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/block_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::CorpusGedcomFiles;
using tavlo::testing::TCorpusLibraryTest;

namespace {

using Lines = std::vector<std::string>;
// Per person (by cross-reference), its NAME records in file order, each the
// level-1 NAME line with every line below it (CONC lines joined to the line
// they continue).
using TNameRecords = std::map<std::string, std::vector<Lines>>;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line as compared: the export writes the blank behind the tag also when
// the value is empty ("3 DATA "), which the file read may not have.
std::string Compared(std::string line)
{
    const std::size_t first = line.find(' ');
    if (!line.empty() && line.back() == ' ' && first != std::string::npos && line.find(' ', first + 1) == line.size() - 1)
        line.pop_back();
    return line;
}

// An empty NAME line without anything below it holds no name; the export
// leaves such a line out.
bool IsEmptyRecord(const Lines& record)
{
    return record.size() == 1 && (record[0] == "1 NAME" || record[0] == "1 NAME ");
}

TNameRecords NameRecords(const std::string& text)
{
    TNameRecords records;
    std::istringstream in(text);
    std::string line, person;
    bool inName = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (line.rfind("0 ", 0) == 0) {
            const std::size_t blank = line.find(' ', 2);
            const bool isPerson = blank != std::string::npos && line.substr(blank + 1) == "INDI";
            person = isPerson ? line.substr(2, blank - 2) : std::string();
            inName = false;
            continue;
        }
        if (person.empty())
            continue;
        if (line.rfind("1 ", 0) == 0) {
            inName = line.rfind("1 NAME", 0) == 0;
            if (inName)
                records[person].emplace_back();
        }
        if (!inName)
            continue;
        // A value longer than a stored line goes on in a CONC line: compared
        // is the value as a whole.
        Lines& record = records[person].back();
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos && line.compare(blank, 6, " CONC ") == 0 && !record.empty()) {
            std::string& previous = record.back();
            const std::size_t first = previous.find(' ');
            if (previous.find(' ', first + 1) == std::string::npos)
                previous += ' ';
            previous += line.substr(blank + 6);
            continue;
        }
        record.push_back(Compared(line));
    }
    for (auto& [person, list] : records)
        std::erase_if(list, IsEmptyRecord);
    return records;
}

// The person's reply as its fields, restored.
std::vector<std::string> PersonFields(const char* space, int32_t id)
{
    return tavlo::testing::PersonReplyFields(space, id);
}

// Changes the person's given names as the editor does: every other field
// handed back as it was read.
bool ChangeGivenNames(const char* space, int32_t id, const std::string& givenNames)
{
    std::vector<std::string> f = PersonFields(space, id);
    if (f.size() != 21)
        return false;
    f[1] = givenNames;
    return tavlo::testing::SavePersonAsTheEditorDoes(space, id, std::move(f));
}

class MarriedNamesRoundTrip : public TCorpusLibraryTest {};

} // namespace

TEST_F(MarriedNamesRoundTrip, LaterNameRecordsLeaveAsTheyCameAfterAGivenNameIsEdited)
{
    int files = 0;
    int persons = 0;
    for (const std::string& path : CorpusGedcomFiles(Corpus())) {
        const std::string input = ReadFile(path);
        // The lines are compared as bytes: files in another character set
        // come out converted.
        if (!IsValidUtf8(input))
            continue;
        const TNameRecords before = NameRecords(input);
        bool severalNames = false;
        for (const auto& [person, records] : before)
            severalNames = severalNames || records.size() > 1;
        if (!severalNames)
            continue;
        SCOPED_TRACE(path);
        if (GImpLoadFile(path.c_str(), 0) <= 0 || GImpReplace("First", 0) != 0)
            continue;
        ++files;

        std::map<std::string, std::string> edited;
        for (const auto& [person, records] : before) {
            if (records.size() < 2)
                continue;
            const int32_t id = FindBlockByXref(DB()->BlockIDX, person);
            ASSERT_GT(id, 0) << person;
            const std::vector<std::string> fields = PersonFields("First", id);
            ASSERT_EQ(fields.size(), 21u) << person;
            const std::string given = fields[1] == "Anna Maria" ? "Berta" : "Anna Maria";
            ASSERT_TRUE(ChangeGivenNames("First", id, given)) << person;
            // The reply reads the edited first record alone.
            EXPECT_EQ(PersonFields("First", id)[1], given) << person;
            edited[person] = given;
        }
        ASSERT_EQ(GSaveDB("First", dir.Path().c_str(), "First"), 0);
        ASSERT_TRUE(LoadAlways(*DB(), "First"));
        const std::string exported = dir.File("export.ged");
        ASSERT_EQ(GSaveDBAsGedCom("First", exported.c_str(), 1, 0), 0);

        const TNameRecords after = NameRecords(ReadFile(exported));
        for (const auto& [person, given] : edited) {
            SCOPED_TRACE(person);
            const std::vector<Lines>& was = before.at(person);
            ASSERT_TRUE(after.count(person));
            const std::vector<Lines>& now = after.at(person);
            ASSERT_EQ(now.size(), was.size());
            // The given names stand in the first record's GIVN line, or, where
            // it had none, in its NAME value only: no GIVN line is added.
            const Lines& first = now.front();
            const auto isGivn = [](const std::string& l) { return l.rfind("2 GIVN", 0) == 0; };
            if (std::any_of(was.front().begin(), was.front().end(), isGivn))
                EXPECT_NE(std::find(first.begin(), first.end(), "2 GIVN " + given), first.end());
            else
                EXPECT_TRUE(std::none_of(first.begin(), first.end(), isGivn));
            EXPECT_NE(first.front().find(given), std::string::npos) << first.front();
            for (std::size_t k = 1; k < was.size(); ++k)
                EXPECT_EQ(now[k], was[k]) << "record " << k;
            ++persons;
        }
    }
    EXPECT_GT(files, 2);
    EXPECT_GT(persons, 40);
}
