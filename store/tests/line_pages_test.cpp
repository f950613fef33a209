// Giving back the mapped line file's pages behind a pass: no record may
// change by it, neither one read again after its page went, nor one written
// since the load (a changed line, lines appended to a record, a new person).
#include "core/tests/mapping_rss.h"
#include "core/tests/temp_folder.h"
#include "store/line_editing.h"
#include "store/line_pages.h"
#include "store/person_family_records.h"
#include "store/record_files.h"
#include "store/tests/long_note_persons.h"
#include "store/tests/store_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

std::size_t Page()
{
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::string Bytes(const TFieldIndex& fields)
{
    return std::string(reinterpret_cast<const char*>(fields.data()), fields.size() * sizeof(TFieldRef));
}

// Reads every byte of the line array, as a pass does.
void ReadAll(const TFieldIndex& fields)
{
    volatile char sum = 0;
    const char* p = reinterpret_cast<const char*>(fields.data());
    for (std::size_t i = 0; i < fields.size() * sizeof(TFieldRef); i += 64)
        sum = static_cast<char>(sum + p[i]);
    (void)sum;
}

class LinePages : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TSpace built = BuildSpace(LongNotePersonsGedcom(400));
        int32_t saved = 0;
        ASSERT_EQ(SaveIndexFiles(FieldFilePath(dir_.Path(), "Test"), BlockFilePath(dir_.Path(), "Test"),
                                 built.BlockIndex, built.FieldIndex, saved),
                  0);
        int32_t lines = 0, lastPers = 0;
        ASSERT_EQ(LoadBlockIndex(s_.BlockIndex, s_.FirstPersBlock, s_.FirstFamBlock, lastPers, s_.BlockIDX,
                                 dir_.Path(), "Test"),
                  0);
        s_.LastPersBlock = lastPers;
        ASSERT_EQ(LoadFieldIndex(s_.FieldIndex, dir_.Path(), "Test", lines), 0);
        ASSERT_EQ(s_.FieldIndex.MappedRecords(), s_.FieldIndex.size());
    }

    // Edits as the editors make them: a line in the middle of a person
    // blanked, a note appended to another (its lines go to the end, its
    // last line's NextID is written in place), a new person.
    void Edit()
    {
        TFieldRef work{};
        BlankField(s_.FieldIndex[static_cast<std::size_t>(s_.BlockIndex[100].FieldID + 3)]);
        AddFieldText(s_.BlockIndex, s_.FieldIndex, s_.BlockIDX, s_.BlockIndex[200], work, "OCCU", "Tagelöhner");
        CreatePerson(s_.BlockIndex, s_.FieldIndex, s_.BlockIDX, "Neu", "Tagelöhner", "M");
        UpdateMarkers(s_);
    }

    TempFolder dir_;
    TSpace s_;
};

TEST_F(LinePages, GivingBackEveryRecordKeepsEveryByteAndLeavesOnlyWrittenAndBorderPages)
{
    Edit();
    const std::string before = Bytes(s_.FieldIndex);
    std::vector<std::vector<std::string>> texts;
    for (std::size_t r = 0; r < s_.BlockIndex.size(); ++r)
        texts.push_back(RecordText(s_, static_cast<int32_t>(r)));
    ReadAll(s_.FieldIndex);
    const std::size_t resident = MappingRss(s_.FieldIndex.data());
    const std::size_t fileBytes = s_.FieldIndex.MappedRecords() * sizeof(TFieldRef);
    ASSERT_GE(resident, fileBytes / Page() * Page());

    // Half of the records first, the rest in pieces of seven, as stretches
    // of a scan do.
    const auto count = static_cast<int32_t>(s_.BlockIndex.size());
    std::size_t given = GiveBackRecordLines(s_.BlockIndex, s_.FieldIndex, 0, count / 2);
    EXPECT_GT(given, fileBytes / 3);
    EXPECT_LE(MappingRss(s_.FieldIndex.data()), resident - given);
    for (int32_t from = count / 2; from < count; from += 7)
        given += GiveBackRecordLines(s_.BlockIndex, s_.FieldIndex, from, std::min(count, from + 7));
    // Kept: the pages written by the edits and the part pages at the borders
    // of the pieces; everything else of the file went.
    EXPECT_GT(given, fileBytes * 8 / 10);
    EXPECT_LT(MappingRss(s_.FieldIndex.data()), fileBytes / 10);
    EXPECT_EQ(Bytes(s_.FieldIndex), before);
    for (std::size_t r = 0; r < s_.BlockIndex.size(); ++r)
        EXPECT_EQ(RecordText(s_, static_cast<int32_t>(r)), texts[r]) << r;
    EXPECT_EQ(RecordText(s_, 200).back(), "1 OCCU Tagelöhner");
    EXPECT_EQ(RecordText(s_, count - 1)[0], "1 NAME Neu /Tagelöhner/");
}

TEST_F(LinePages, ARecordGivesBackOnlyItsOwnLines)
{
    ReadAll(s_.FieldIndex);
    const std::size_t resident = MappingRss(s_.FieldIndex.data());
    // One person alone: its lines fill more than a page, so at least one
    // whole page lies inside them, and only pages inside them count. (Where
    // the file sits in huge folios, the kernel may unmap the whole folio
    // around a page given back; its other pages come back on their next
    // read, so the process holds at most what it held less the pages given.)
    const int32_t person = 150;
    const std::size_t first = static_cast<std::size_t>(s_.BlockIndex[person].FieldID);
    const std::size_t end = static_cast<std::size_t>(s_.BlockIndex[person + 1].FieldID);
    const std::size_t given = GiveBackRecordLines(s_.BlockIndex, s_.FieldIndex, person, person + 1);
    EXPECT_GE(given, Page());
    EXPECT_LE(given, (end - first) * sizeof(TFieldRef));
    EXPECT_LE(MappingRss(s_.FieldIndex.data()), resident - given);

    // A person whose first line is no longer its own (moved by an edit) and
    // record numbers outside the array give nothing.
    ReadAll(s_.FieldIndex);
    s_.BlockIndex[person].FieldID = s_.BlockIndex[person + 1].FieldID;
    EXPECT_EQ(GiveBackRecordLines(s_.BlockIndex, s_.FieldIndex, person, person + 1), 0U);
    EXPECT_EQ(GiveBackRecordLines(s_.BlockIndex, s_.FieldIndex, -5, 0), 0U);
    const auto count = static_cast<int32_t>(s_.BlockIndex.size());
    EXPECT_EQ(GiveBackRecordLines(s_.BlockIndex, s_.FieldIndex, count, count + 10), 0U);
}

} // namespace
