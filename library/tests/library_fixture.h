// A library started on a temporary database folder, for the tests of the
// exports: data spaces are written from GEDCOM-like text, messages recorded.
#pragma once

#include "core/date_time.h"
#include "core/gedcom_dates.h"
#include "core/reply_escapes.h"
#include "core/file_io.h"
#include "core/messages.h"
#include "core/tests/temp_folder.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "store/record_files.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <string>
#include <vector>

namespace tavlo::testing {

// A person's reply as its 21 fields, the escapes restored.
inline std::vector<std::string> PersonReplyFields(const char* space, int32_t id)
{
    std::vector<char> buffer(1 << 16);
    if (GGetPersByID(space, id, buffer.data(), static_cast<int32_t>(buffer.size())) < 0)
        return {};
    std::istringstream reply(buffer.data());
    std::vector<std::string> fields;
    for (std::string field; std::getline(reply, field, '\t');)
        fields.push_back(UnescapeReplyText(field));
    fields.resize(21); // the reply leaves out its final TAB
    return fields;
}

// Saves a person's 21 fields the way the editor does: dates in display form,
// no change stamp given.
inline bool SavePersonAsTheEditorDoes(const char* space, int32_t id, std::vector<std::string> f)
{
    if (f.size() != 21)
        return false;
    for (const std::size_t date : {2u, 4u, 8u, 10u})
        f[date] = InternalDateToDisplay(f[date], false);
    const std::string idText = std::to_string(id);
    return GChangePerson(space, idText.c_str(), f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str(),
                         f[4].c_str(), f[5].c_str(), f[6].c_str(), f[7].c_str(), f[8].c_str(), f[9].c_str(),
                         f[10].c_str(), f[11].c_str(), f[12].c_str(), "", "", f[15].c_str(), f[16].c_str(),
                         f[17].c_str(), f[18].c_str(), f[19].c_str(), f[20].c_str()) == 0;
}

// The GEDCOM files of the shared corpus (none when it is absent), without
// the deliberately broken ones, in a fixed order.
inline std::vector<std::string> CorpusGedcomFiles(const std::string& corpus)
{
    std::vector<std::string> files;
    if (!std::filesystem::is_directory(corpus))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        const std::string path = entry.path().string();
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && path.find("/malformed/") == std::string::npos && (ext == ".ged" || ext == ".GED"))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Imports each file of the shared corpus in turn as the data space name
// (a file that does not import is passed over) and calls check with it.
// False, with nothing called, when the corpus is absent; messages are
// dropped.
template <class Check>
bool ForEachImportedCorpusFile(const std::string& name, Check&& check)
{
    const auto files = CorpusGedcomFiles(std::string(TAVLO_TESTDATA_DIR) + "/gedcom/");
    if (files.empty())
        return false;
    SetMessageSink([](const std::string&) {});
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        if (GImpLoadFile(file.c_str(), 0) <= 0 || GImpReplace(name.c_str(), 0) != 0)
            continue;
        check(file);
    }
    return true;
}

// A library on a temporary folder for the tests over the corpus: skipped
// when the corpus is absent; messages are dropped.
class TCorpusLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(Corpus()))
            GTEST_SKIP() << "GEDCOM corpus not present";
        ASSERT_EQ(GInit(0, 3, 1000, "."), 0);
        ASSERT_EQ(GDatabase(dir.Path().c_str(), "", "", ""), 0);
        SetMessageSink([](const std::string&) {});
    }
    void TearDown() override { SetMessageSink(nullptr); }
    static std::string Corpus() { return std::string(TAVLO_TESTDATA_DIR) + "/gedcom/"; }

    TempFolder dir;
};

class TLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GInit(0, 3, 1000, "."), 0);
        ASSERT_EQ(GDatabase(dir.Path().c_str(), "", "", ""), 0);
        SetMessageSink([this](const std::string& m) { messages.push_back(m); });
    }

    void TearDown() override
    {
        SetMessageSink(nullptr);
        SetClock(nullptr);
        SetWriteFaultHook(nullptr);
        Library().SpaceIsReadOnly = false;
    }

    // Writes the files of a data space (not loaded).
    void WriteSpace(const std::string& name, const std::string& text)
    {
        TSpace s = BuildSpace(text);
        int32_t saved = 0;
        ASSERT_EQ(SaveIndexFiles(FieldFilePath(dir.Path(), name), BlockFilePath(dir.Path(), name), s.BlockIndex,
                                 s.FieldIndex, saved),
                  0);
    }

    // Writes a data space and loads it.
    void LoadSpace(const std::string& name, const std::string& text)
    {
        WriteSpace(name, text);
        ASSERT_TRUE(LoadAlways(*DB(), name.c_str()));
    }

    // A copy of the loaded data space, for the fixture's readers.
    TSpace Loaded() const
    {
        TSpace s;
        s.BlockIndex = DB()->BlockIndex;
        s.FieldIndex = DB()->FieldIndex;
        s.BlockIDX = DB()->BlockIDX;
        return s;
    }

    TempFolder dir;
    std::vector<std::string> messages;
};

} // namespace tavlo::testing
