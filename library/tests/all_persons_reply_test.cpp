// The reply of GGetAllPersonsName, built on several threads and kept joined
// between calls, is byte for byte what one pass over the records joined at
// every call gave: the same text, the same result, the same cut in a buffer
// that is too small, also when the reply comes from the cache and after the
// data changed. Over random data spaces and over the files of the corpus.
#include "core/digits.h"
#include "core/parallel_slices.h"
#include "library/export_frame.h"
#include "library/tavlo_exports.h"
#include "library/tests/library_fixture.h"
#include "store/tests/all_persons_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tavlo;
using namespace tavlo::testing;

namespace {

struct TReply {
    int32_t Result = 0;
    std::string Text;
    bool operator==(const TReply&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TReply& r)
{
    return out << r.Result << " '" << r.Text.substr(0, 200) << "'";
}

// The reply as it was made: the entries of one pass, joined at each call.
TReply ReferenceReply(const char* sex, int32_t lower, int32_t upper, int32_t flag, int32_t size)
{
    const TDBDefaults& db = *DB();
    const TStringList entries =
        ReferenceAllPersonsName(db.BlockIndex, db.FieldIndex, db.FirstPersBlock, sex, lower, upper, flag > 0);
    std::string text = Join(entries, '\t');
    TReply r;
    if (text.empty()) {
        r.Result = -1;
        return r;
    }
    text.pop_back();
    r.Result = static_cast<int32_t>(text.size());
    r.Text = text.substr(0, size > 0 ? static_cast<std::size_t>(size - 1) : 0);
    return r;
}

TReply Reply(const char* space, const char* sex, int32_t lower, int32_t upper, int32_t flag, int32_t size)
{
    std::vector<char> buffer(static_cast<std::size_t>(std::max(size, 1)), 'x');
    buffer[0] = '\0';
    TReply r;
    r.Result = GGetAllPersonsName(space, buffer.data(), size, sex, lower, upper, flag);
    r.Text = size > 0 ? std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size())) : std::string();
    return r;
}

struct TCall {
    const char* sex;
    int32_t lower, upper, flag;
};

const TCall kCalls[] = {
    {"U", 0, 0, 0}, {"U", -10000, 10000, 1}, {"M", 0, 0, 0}, {"F", 1800, 1850, 1}, {"", 0, 0, 0}, {"x", 0, 0, 1},
};

// Every call twice (built, then from the cache), in a buffer that takes the
// reply and in buffers that cut it.
void ExpectSameReplies(const char* space, const std::string& what)
{
    // The first call loads the data space for the yardstick to read.
    Reply(space, "U", 0, 0, 0, 1);
    for (const TCall& c : kCalls) {
        const TReply whole = ReferenceReply(c.sex, c.lower, c.upper, c.flag, 0x7fffffff);
        for (const int32_t size : {whole.Result + 64, whole.Result + 1, whole.Result, 100, 1}) {
            if (size < 1)
                continue;
            const TReply expected = ReferenceReply(c.sex, c.lower, c.upper, c.flag, size);
            for (int round = 0; round < 2; ++round)
                EXPECT_EQ(Reply(space, c.sex, c.lower, c.upper, c.flag, size), expected)
                    << what << ", sex '" << c.sex << "' " << c.lower << "-" << c.upper << " flag " << c.flag
                    << ", buffer " << size << (round ? ", cached" : "");
        }
    }
}

class AllPersonsReplyTest : public TLibraryTest {
protected:
    void TearDown() override
    {
        SetSlicesForced(false);
        TLibraryTest::TearDown();
    }
};

TEST_F(AllPersonsReplyTest, RandomSpacesAnswerAsBefore)
{
    SetSlicesForced(true);
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string name = "R" + std::to_string(seed);
        LoadSpace(name, RandomPersonsSpace(seed * 7u, 300));
        ExpectSameReplies(name.c_str(), "seed " + std::to_string(seed));
    }
}

TEST_F(AllPersonsReplyTest, AChangedDataSpaceIsReadAgain)
{
    SetSlicesForced(true);
    LoadSpace("C", RandomPersonsSpace(5, 200));
    const TReply before = Reply("C", "U", 0, 0, 1, 1 << 22);
    char id[32] = {};
    ASSERT_GT(GCreatePerson("C", "Erna", "Zwanzig", "F", id, sizeof id), 0);
    const TReply after = Reply("C", "U", 0, 0, 1, 1 << 22);
    EXPECT_NE(after, before);
    EXPECT_NE(after.Text.find("Zwanzig, Erna"), std::string::npos);
    EXPECT_EQ(after, ReferenceReply("U", 0, 0, 1, 1 << 22));
    ASSERT_EQ(GChangePerson("C", id, "Zwanzig", "Ernestine", "", "", "", "", "", "", "", "", "", "", "F", "", "", "",
                            "", "", "", "", ""),
              0);
    EXPECT_EQ(Reply("C", "U", 0, 0, 1, 1 << 22), ReferenceReply("U", 0, 0, 1, 1 << 22));
}

TEST_F(AllPersonsReplyTest, EmptyDataSpaceAnswersMinusOne)
{
    LoadSpace("E", "0 HEAD\n0 @F1@ FAM\n0 TRLR\n");
    for (int round = 0; round < 2; ++round) {
        const TReply r = Reply("E", "U", 0, 0, 0, 64);
        EXPECT_EQ(r.Result, -1);
        EXPECT_EQ(r.Text, "");
    }
}

TEST_F(AllPersonsReplyTest, ATabInANameStaysInItsOwnEntry)
{
    LoadSpace("T", "0 HEAD\n0 @I1@ INDI\n1 NAME Anna\tMaria /Ost\twald/\n1 SEX F\n"
                   "0 @I2@ INDI\n1 NAME Karl /Ostwald/\n1 SEX M\n0 TRLR\n");
    const TReply r = Reply("T", "U", 0, 0, 0, 1 << 16);
    ASSERT_GT(r.Result, 0);
    std::vector<std::string> entries;
    for (std::size_t from = 0;;) {
        const std::size_t tab = r.Text.find('\t', from);
        entries.push_back(r.Text.substr(from, tab - from));
        if (tab == std::string::npos)
            break;
        from = tab + 1;
    }
    ASSERT_EQ(entries.size(), 2u) << r.Text;
    for (const std::string& entry : entries) {
        const std::size_t lf = entry.find('\n');
        ASSERT_NE(lf, std::string::npos) << entry;
        EXPECT_TRUE(AllDigits(entry.substr(lf + 1))) << entry;
    }
    EXPECT_NE(entries[0].find("Anna Maria"), std::string::npos) << entries[0];
}

class AllPersonsCorpusTest : public TCorpusLibraryTest {};

TEST_F(AllPersonsCorpusTest, CorpusFilesAnswerAsBefore)
{
    const std::vector<std::string> files = CorpusGedcomFiles(Corpus());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        if (GImpLoadFile(file.c_str(), 0) <= 0 || GImpReplace("Corpus", 0) != 0)
            continue;
        for (const bool sliced : {false, true}) {
            SetSlicesForced(sliced);
            GClearPersonNameCache();
            ExpectSameReplies("Corpus", file + (sliced ? ", sliced" : ""));
        }
        SetSlicesForced(false);
    }
}

} // namespace
