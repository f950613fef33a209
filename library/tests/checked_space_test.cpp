// The family count of a data space whose files passed the checks before:
// the mark beside the files, what makes the checks run again, and the counts
// against the full consistency check on a fresh load of the same files.
#include "library/tests/library_fixture.h"
#include "store/tests/random_gedcom_fixture.h"

#include "core/record_memory.h"
#include "core/version_numbers.h"
#include "library/db_defaults.h"
#include "library/space_files.h"
#include "store/pair_check.h"
#include "store/consistency_check.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace tavlo::testing {
namespace {

// Couples with children, one lone mother, a family with data only.
const char* const kSoundSpace = "0 HEAD\n1 CHAR UTF-8\n"
                                "0 @I1@ INDI\n1 NAME Karl /Adler/\n1 SEX M\n1 FAMS @F1@\n"
                                "0 @I2@ INDI\n1 NAME Berta /Engel/\n1 SEX F\n1 FAMS @F1@\n"
                                "0 @I3@ INDI\n1 NAME Emil /Adler/\n1 FAMC @F1@\n1 FAMS @F2@\n"
                                "0 @I4@ INDI\n1 NAME Dora /Dietz/\n1 FAMS @F2@\n"
                                "0 @I5@ INDI\n1 NAME Ida /Adler/\n1 FAMC @F2@\n"
                                "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                                "0 @F2@ FAM\n1 WIFE @I4@\n1 CHIL @I5@\n"
                                "0 @F3@ FAM\n1 MARR\n2 DATE 1850\n2 PLAC Köln\n"
                                "0 TRLR\n";

class CheckedSpace : public TLibraryTest {
protected:
    void TearDown() override
    {
        TRecordMemory::SetMappingRefused(false);
        TLibraryTest::TearDown();
    }

    std::string Mark(const std::string& name) const { return CheckedMarkPath(dir.Path(), name); }

    // Whether the mark beside the files vouches that they, as they stand,
    // passed every check and came through the consistency check unchanged.
    bool Vouched(const std::string& name) const
    {
        const TPairMark mark = ReadPairMark(Mark(name));
        return mark.Consistent &&
               mark.KnownSound(SpaceFilesStamp(BlockFilePath(dir.Path(), name), FieldFilePath(dir.Path(), name)));
    }

    // Leaves the files as a build before the check value left them: a mark
    // without it (or none).
    void DropCheckValue(const std::string& name) const
    {
        TPairMark mark = ReadPairMark(Mark(name));
        mark.Check.reset();
        ASSERT_TRUE(WritePairMark(Mark(name), mark));
    }

    // The old way: the full check on a load of its own, then the count.
    int32_t FullCheckCount(const std::string& name) const
    {
        TDBDefaults fresh;
        fresh.RootPath = dir.Path();
        EXPECT_TRUE(fresh.LoadSpace(name));
        return CountFamilies(fresh.BlockIndex, fresh.FieldIndex, fresh.BlockIDX, fresh.FirstPersBlock,
                             fresh.LastPersBlock, fresh.FirstFamBlock);
    }

    // Rewrites the lines of the field file in place (same size) and puts
    // its old modification time back, as a program that hides its write.
    void ChangeLinesOnDisk(const std::string& name, const std::function<void(TFieldIndex&)>& change) const
    {
        const std::string path = FieldFilePath(dir.Path(), name);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        TDBDefaults copy;
        copy.RootPath = dir.Path();
        ASSERT_TRUE(copy.LoadSpace(name));
        TFieldIndex lines = copy.FieldIndex;
        copy.Unload();
        change(lines);
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const auto bytes = static_cast<ssize_t>(lines.size() * sizeof(TFieldRef));
        EXPECT_EQ(::pwrite(fd, lines.data(), static_cast<std::size_t>(bytes), 0), bytes);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        EXPECT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
};

// Nobody is a member of the family with the identifier any more: every
// HUSB, WIFE and CHIL line of it names nobody, and every FAMS and FAMC line
// naming it names a family not held instead.
void EmptyFamily(TFieldIndex& lines, const TBlockIndex& blocks, std::string_view xref)
{
    for (TFieldRef& line : lines) {
        const std::size_t record = static_cast<std::size_t>(line.BlockID - 1);
        if (line.BlockID > 0 && record < blocks.size() && blocks[record].Adress == xref &&
            (line.FieldName == "HUSB" || line.FieldName == "WIFE" || line.FieldName == "CHIL"))
            line.DataStr.assign("@I999@");
        if ((line.FieldName == "FAMS" || line.FieldName == "FAMC") && line.DataStr == xref)
            line.DataStr.assign("@F999@");
    }
}

TEST_F(CheckedSpace, SoundFilesAreMarkedAndCountedWithoutTheCheckAfterwards)
{
    WriteSpace("Sauber", kSoundSpace);
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    EXPECT_FALSE(DB()->LoadedFilesChecked);
    EXPECT_TRUE(DB()->UnchangedSinceLoad());
    EXPECT_EQ(GDsCntFam("Sauber"), 3);
    EXPECT_TRUE(DB()->LoadedFilesChecked);
    EXPECT_TRUE(Vouched("Sauber"));
    EXPECT_EQ(GDsCntFam("Sauber"), 3);

    // The next load knows the files; the count and every list stay the same.
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    EXPECT_TRUE(DB()->LoadedFilesChecked);
    EXPECT_EQ(GDsCntFam("Sauber"), 3);
    EXPECT_EQ(GDsCntFam("Sauber"), FullCheckCount("Sauber"));
    EXPECT_TRUE(messages.empty());
}

// A change in place that puts the old times back is seen: files of a build
// before the check value are checked again; files with one are refused, as
// the program did not write what they now hold.
TEST_F(CheckedSpace, FilesChangedInPlaceAreCheckedAgainDespiteTheirOldTime)
{
    for (const bool earlierBuild : {true, false}) {
        SCOPED_TRACE(earlierBuild ? "without a check value" : "with a check value");
        WriteSpace("Sauber", kSoundSpace);
        if (earlierBuild)
            DropCheckValue("Sauber");
        ASSERT_EQ(GDsSelect("Sauber"), 1);
        ASSERT_EQ(GDsCntFam("Sauber"), 3);
        ASSERT_TRUE(Vouched("Sauber"));
        const TBlockIndex blocks = DB()->BlockIndex;
        ChangeLinesOnDisk("Sauber", [&](TFieldIndex& lines) { EmptyFamily(lines, blocks, "@F2@"); });
        EXPECT_FALSE(Vouched("Sauber"));

        if (!earlierBuild) {
            EXPECT_EQ(GDsSelect("Sauber"), 0);
            EXPECT_FALSE(DB()->SpaceLoaded);
            continue;
        }
        ASSERT_EQ(GDsSelect("Sauber"), 1);
        EXPECT_FALSE(DB()->LoadedFilesChecked);
        // @F2@ has no member left and no data: the check removes it again.
        EXPECT_EQ(GDsCntFam("Sauber"), 2);
        EXPECT_EQ(FullCheckCount("Sauber"), 2);
    }
}

TEST_F(CheckedSpace, DamagedLineInMarkedFilesStillFailsTheLoad)
{
    WriteSpace("Sauber", kSoundSpace);
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    ASSERT_EQ(GDsCntFam("Sauber"), 3);
    ASSERT_TRUE(std::filesystem::exists(Mark("Sauber")));
    ChangeLinesOnDisk("Sauber", [](TFieldIndex& lines) { lines[3].Level = 500; });
    EXPECT_EQ(GDsSelect("Sauber"), 0);
    EXPECT_FALSE(DB()->SpaceLoaded);
}

// A mark of a load that did not test each line's record against the record
// file vouches for less than the load now checks: a pair whose record file
// was cut in half before such a mark was written is still refused.
TEST_F(CheckedSpace, MarkThatDidNotTestTheLinesOwnersDoesNotCount)
{
    WriteSpace("Sauber", kSoundSpace);
    const std::string block = BlockFilePath(dir.Path(), "Sauber");
    const std::string field = FieldFilePath(dir.Path(), "Sauber");
    std::string blocks;
    ASSERT_TRUE(ReadWholeFile(block, blocks));
    ASSERT_TRUE(WriteFileAtomically(block, blocks.substr(0, blocks.size() / 84 / 2 * 84)));
    const std::string stamp = SpaceFilesStamp(block, field);
    ASSERT_TRUE(WriteFileAtomically(Mark("Sauber"), "Tavlo " + ProgramVersionInfo().FileVersion + "\n" + stamp));
    EXPECT_EQ(GDsSelect("Sauber"), 0);
    EXPECT_FALSE(DB()->SpaceLoaded);
}

// Nor does the mark of a load that tested the owners but walked no chain:
// two records' first lines exchanged pass the owners' test. The refused
// load leaves that mark as it stood and writes none.
TEST_F(CheckedSpace, MarkThatWalkedNoChainDoesNotCount)
{
    WriteSpace("Sauber", kSoundSpace);
    const std::string block = BlockFilePath(dir.Path(), "Sauber");
    const std::string field = FieldFilePath(dir.Path(), "Sauber");
    std::string blocks;
    ASSERT_TRUE(ReadWholeFile(block, blocks));
    TBlockRef first{}, second{};
    std::memcpy(&first, blocks.data() + 1 * sizeof(TBlockRef), sizeof first);
    std::memcpy(&second, blocks.data() + 2 * sizeof(TBlockRef), sizeof second);
    std::swap(first.FieldID, second.FieldID);
    std::memcpy(blocks.data() + 1 * sizeof(TBlockRef), &first, sizeof first);
    std::memcpy(blocks.data() + 2 * sizeof(TBlockRef), &second, sizeof second);
    ASSERT_TRUE(WriteFileAtomically(block, blocks));
    const std::string oldMark =
        "Tavlo " + ProgramVersionInfo().FileVersion + " lines+owners\n" + SpaceFilesStamp(block, field);
    ASSERT_TRUE(WriteFileAtomically(Mark("Sauber"), oldMark));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(GDsSelect("Sauber"), 0);
        EXPECT_EQ(GDsCntFam("Sauber"), -1);
        std::string mark;
        ASSERT_TRUE(ReadWholeFile(Mark("Sauber"), mark));
        EXPECT_EQ(mark, oldMark);
    }
}

// The mark is written only after a load that made every check: a load that
// trusted a mark does not write one again, and a mark of the older kind
// makes the next load check everything before a new mark replaces it.
TEST_F(CheckedSpace, MarkIsWrittenOnlyAfterALoadThatMadeEveryCheck)
{
    WriteSpace("Sauber", kSoundSpace);
    const std::string block = BlockFilePath(dir.Path(), "Sauber");
    const std::string field = FieldFilePath(dir.Path(), "Sauber");
    const std::string stamp = SpaceFilesStamp(block, field);
    auto markInode = [&] {
        struct stat st {};
        return ::stat(Mark("Sauber").c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    const std::string olderKind = "Tavlo " + ProgramVersionInfo().FileVersion + " lines+owners\n" + stamp;
    ASSERT_TRUE(WriteFileAtomically(Mark("Sauber"), olderKind));
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    EXPECT_FALSE(DB()->LoadedFilesChecked);
    ASSERT_EQ(GDsCntFam("Sauber"), 3);
    EXPECT_TRUE(Vouched("Sauber"));
    EXPECT_EQ(ReadPairMark(Mark("Sauber")).Checks, kFullChecks);

    // A load that trusted it: the mark stays the very file it was.
    const ino_t written = markInode();
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    EXPECT_TRUE(DB()->LoadedFilesChecked);
    ASSERT_EQ(GDsCntFam("Sauber"), 3);
    EXPECT_EQ(markInode(), written);
}

// The mark of the build before the check value vouched for the lines,
// owners and chains: it is still taken, so the first start after an update
// does not check everything again; the next save gives the files their
// check value.
TEST_F(CheckedSpace, MarkOfTheBuildBeforeTheCheckValueIsTaken)
{
    WriteSpace("Sauber", kSoundSpace);
    const std::string block = BlockFilePath(dir.Path(), "Sauber");
    const std::string field = FieldFilePath(dir.Path(), "Sauber");
    ASSERT_TRUE(WriteFileAtomically(Mark("Sauber"), "Tavlo 7.2.9.0 lines+owners+chains\n" +
                                                        SpaceFilesStamp(block, field)));
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    EXPECT_TRUE(DB()->LoadedFilesChecked);
    EXPECT_EQ(GDsCntFam("Sauber"), 3);
    ASSERT_EQ(GSaveDB("Sauber", dir.Path().c_str(), "Sauber"), 0);
    EXPECT_EQ(ReadPairMark(Mark("Sauber")).Check, PairCheckOfFiles(block, field));
}

TEST_F(CheckedSpace, ChangeInMemoryBringsTheCheckBack)
{
    WriteSpace("Sauber", kSoundSpace);
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    ASSERT_EQ(GDsCntFam("Sauber"), 3);
    ASSERT_TRUE(DB()->LoadedFilesChecked);
    // A write into the loaded lines that no export announced.
    EmptyFamily(DB()->FieldIndex, DB()->BlockIndex, "@F1@");
    EXPECT_FALSE(DB()->UnchangedSinceLoad());
    EXPECT_EQ(GDsCntFam("Sauber"), 2);

    // A person added through an export: appended records.
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    ASSERT_TRUE(DB()->UnchangedSinceLoad());
    DB()->FieldIndex.push_back(DB()->FieldIndex[1]);
    EXPECT_FALSE(DB()->UnchangedSinceLoad());
}

TEST_F(CheckedSpace, RepairedOrStoppedChecksLeaveNoMark)
{
    // A family without members and data: the check repairs in memory, so
    // the files are not sound. (A link to a family not held stays.)
    WriteSpace("Kaputt", "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 FAMC @F9@\n"
                         "0 @F1@ FAM\n1 NOTE\n0 TRLR\n");
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(GDsSelect("Kaputt"), 1);
        EXPECT_EQ(GDsCntFam("Kaputt"), 0);
        EXPECT_FALSE(DB()->LoadedFilesChecked);
        EXPECT_FALSE(Vouched("Kaputt"));
    }

    // A chain running in a circle is damage the load refuses, every time.
    WriteSpace("Kreis", "0 HEAD\n1 NOTE h\n0 @I1@ INDI\n1 NOTE a\n1 NOTE b\n0 @I2@ INDI\n1 FAMS @F404@\n");
    ChangeLinesOnDisk("Kreis", [](TFieldIndex& lines) { lines[2].NextID = 1; });
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(GDsSelect("Kreis"), 0);
        EXPECT_EQ(GDsCntFam("Kreis"), -1);
        EXPECT_FALSE(Vouched("Kreis"));
    }
}

TEST_F(CheckedSpace, FilesReadRatherThanMappedAreCheckedEveryTime)
{
    WriteSpace("Sauber", kSoundSpace);
    TRecordMemory::SetMappingRefused(true);
    ASSERT_EQ(GDsSelect("Sauber"), 1);
    EXPECT_FALSE(DB()->UnchangedSinceLoad());
    EXPECT_EQ(GDsCntFam("Sauber"), 3);
    EXPECT_FALSE(DB()->LoadedFilesChecked);
    EXPECT_FALSE(Vouched("Sauber"));
}

// Generated spaces: counted, saved with the repairs and counted again until
// the files are sound and marked; every count equals the full check's.
TEST_F(CheckedSpace, CountsEqualTheFullCheckOnGeneratedSpaces)
{
    int marked = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        WriteSpace("Zufall", RandomGedcomText(seed));
        for (int round = 0; round < 4; ++round) {
            const int32_t expected = FullCheckCount("Zufall");
            ASSERT_EQ(GDsSelect("Zufall"), 1);
            EXPECT_EQ(GDsCntFam("Zufall"), expected);
            EXPECT_EQ(GDsCntFam("Zufall"), expected);
            if (DB()->LoadedFilesChecked) {
                ASSERT_EQ(GDsSelect("Zufall"), 1);
                EXPECT_TRUE(DB()->LoadedFilesChecked);
                EXPECT_EQ(GDsCntFam("Zufall"), expected);
                ++marked;
                break;
            }
            ASSERT_EQ(GSaveDB("Zufall", dir.Path().c_str(), "Zufall"), 0);
        }
    }
    EXPECT_EQ(marked, 6);
}

TEST_F(CheckedSpace, CountsEqualTheFullCheckOnTheCorpus)
{
    const bool corpus = ForEachImportedCorpusFile("Korpus", [&](const std::string&) {
        for (int round = 0; round < 3; ++round) {
            const int32_t expected = FullCheckCount("Korpus");
            ASSERT_EQ(GDsSelect("Korpus"), 1);
            EXPECT_EQ(GDsCntFam("Korpus"), expected);
            ASSERT_EQ(GDsSelect("Korpus"), 1);
            EXPECT_EQ(GDsCntFam("Korpus"), expected);
            ASSERT_EQ(GSaveDB("Korpus", dir.Path().c_str(), "Korpus"), 0);
        }
    });
    if (!corpus)
        GTEST_SKIP() << "GEDCOM corpus not present";
}

} // namespace
} // namespace tavlo::testing
