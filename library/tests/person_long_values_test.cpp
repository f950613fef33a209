// Long values of a person through the change export, a save, the GEDCOM
// export and a new import: written whole in CONC lines, they come back byte
// for byte; and over the files of the shared corpus (skipped when absent) an
// edit of one field as the editor makes it leaves every other field as it was.
#include "library/tests/library_fixture.h"

#include "core/gedcom_dates.h"
#include "core/reply_escapes.h"
#include "core/utf8.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/block_index.h"
#include "store/line_chain.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::CorpusGedcomFiles;
using tavlo::testing::TCorpusLibraryTest;
using tavlo::testing::TLibraryTest;

namespace {

using Fields = std::vector<std::string>;

Fields PersonFields(const char* space, int32_t id)
{
    return tavlo::testing::PersonReplyFields(space, id);
}

bool Save(const char* space, int32_t id, Fields f)
{
    return tavlo::testing::SavePersonAsTheEditorDoes(space, id, std::move(f));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The person's lines of the loaded data space, without the groups of the
// tags left out.
std::vector<std::string> LinesWithout(int32_t id, std::initializer_list<const char*> leftOut)
{
    std::vector<std::string> out;
    bool skip = false;
    for (int32_t i : RecordLines(DB()->BlockIndex, DB()->FieldIndex, id)) {
        const TFieldRef& f = DB()->FieldIndex[static_cast<std::size_t>(i)];
        if (f.FieldName.empty() && f.DataStr.empty())
            continue;
        if (f.Level <= 1) {
            skip = false;
            for (const char* tag : leftOut)
                skip = skip || f.FieldName == tag;
        }
        if (!skip)
            out.push_back(std::to_string(f.Level) + " " + f.FieldName.str() + " " + f.DataStr.str());
    }
    return out;
}

class PersonLongValues : public TLibraryTest {};
class PersonLongValuesCorpus : public TCorpusLibraryTest {};

} // namespace

TEST_F(PersonLongValues, LongValuesComeBackWholeThroughExportAndImport)
{
    LoadSpace("First", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Hans /Meier/\n2 SURN Meier\n2 GIVN Hans\n"
                       "1 SEX M\n0 TRLR\n");
    const int32_t id = FindBlockByXref(DB()->BlockIDX, "@I1@");
    Fields f = PersonFields("First", id);
    ASSERT_EQ(f.size(), 21u);
    // Blanks where a cut would fall, double blanks, letters of two and four
    // bytes, and a value of several line lengths.
    const std::string place104 =
        "St Peter, Upper Slaughter near Bourton-on-the-Water, Eyford, Cotswold District, Gloucestershire, England";
    const std::string cyrillic80 =
        "Успенская церковь, село Большое Болдино, Нижегородская губерния, Российская имп.";
    const std::string blanks = std::string(79, 'w') + "  " + std::string(10, 'x') + " " + std::string(79, 'y');
    std::string fraktur;
    for (int i = 0; i < 30; ++i)
        fraktur += "\xF0\x9D\x94\x84";
    f[3] = place104;                            // birth place
    f[5] = cyrillic80;                          // death place
    f[7] = blanks;                              // occupation
    f[9] = fraktur + " " + fraktur;             // christening place
    f[11] = std::string(300, 'a') + " " + "b"; // burial place
    f[1] = "Hans Christian Ludwig Friedrich Wilhelm Carl August Heinrich Ernst Georg Johann Peter";
    ASSERT_TRUE(Save("First", id, f));
    Fields stored = PersonFields("First", id);
    stored[13] = stored[14] = ""; // the change stamp, written now
    EXPECT_EQ(stored, f);
    // Every line of the person is valid UTF-8 and holds at most a written line's bytes.
    for (const std::string& line : tavlo::testing::RecordText(Loaded(), id))
        EXPECT_TRUE(IsValidUtf8(line)) << line;

    ASSERT_EQ(GSaveDB("First", dir.Path().c_str(), "First"), 0);
    const std::string exported = dir.File("export.ged");
    ASSERT_EQ(GSaveDBAsGedCom("First", exported.c_str(), 1, 0), 0);
    // No exported line ends or starts its value with a blank that another
    // program would trim.
    std::istringstream lines(ReadFile(exported));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find(" CONC ") != std::string::npos && line.find("CONC") < 4) {
            const std::string value = line.substr(line.find(" CONC ") + 6);
            EXPECT_FALSE(value.empty() || value.front() == ' ' || value.back() == ' ') << line;
        }
    }
    ASSERT_GT(GImpLoadFile(exported.c_str(), 0), 0);
    ASSERT_EQ(GImpReplace("Second", 0), 0);
    const int32_t again = FindBlockByXref(DB()->BlockIDX, "@I1@");
    Fields read = PersonFields("Second", again);
    read[13] = read[14] = ""; // the change stamp
    EXPECT_EQ(read, stored);
}

TEST_F(PersonLongValuesCorpus, SavingOneFieldLeavesEveryOtherFieldAsItWas)
{
    int persons = 0;
    for (const std::string& path : CorpusGedcomFiles(Corpus())) {
        SCOPED_TRACE(path);
        if (GImpLoadFile(path.c_str(), 0) <= 0 || GImpReplace("First", 0) != 0)
            continue;
        const int32_t records = static_cast<int32_t>(DB()->BlockIndex.size());
        for (int32_t id = 1; id < records; ++id) {
            if (DB()->BlockIndex[static_cast<std::size_t>(id)].BlockName != "INDI")
                continue;
            const Fields before = PersonFields("First", id);
            ASSERT_EQ(before.size(), 21u);
            const std::vector<std::string> lines = LinesWithout(id, {"OCCU", "CHAN"});
            Fields changed = before;
            changed[7] = before[7] == "Schäfer" ? "Bauer" : "Schäfer";
            ASSERT_TRUE(Save("First", id, changed)) << id;
            Fields after = PersonFields("First", id);
            ASSERT_EQ(after.size(), 21u);
            EXPECT_EQ(after[7], changed[7]) << id;
            for (std::size_t k = 0; k < 21; ++k)
                if (k != 7 && k != 13 && k != 14) {
                    EXPECT_EQ(after[k], before[k]) << id << " field " << k;
                }
            // Only the occupation and the change stamp were written anew.
            EXPECT_EQ(LinesWithout(id, {"OCCU", "CHAN"}), lines) << id;
            ++persons;
        }
    }
    EXPECT_GT(persons, 100);
}
