// The binding with fakes behind single exports: what it sends, how it reads
// the replies, the busy cursor and the refusal while an export runs.
#include "core/convert_error.h"
#include "core/person_caption.h"
#include "services/link_to_tavlo_dll.h"
#include "services/tests/binding_fakes.h"
#include "services/var_const_type.h"
#include "services/wrapper_frame.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace tavlo;
using tavlo::testing::CopyCut;
using tavlo::testing::TBindingFakesTest;

namespace {

// What the fakes saw. Fakes are plain functions, so they share this record.
struct TFakeLog {
    // Counts how often a fake was entered; the refusal test relies on it staying 0 while the
    // library is busy and becoming 1 afterwards.
    int Calls = 0;
    // The buffer size of each call in call order, so a test can trace the binding's retries, for
    // example ListBufferSize and then the reply length plus one.
    std::vector<int32_t> Sizes;
    std::string SexText;
    // Starts at -1 so that a fake never reached fails the comparison with either 0 or 1.
    int32_t Flag = -1;
    std::string Ids;
    // Marriage switches from both GedCom exports, appended in call order.
    std::vector<int32_t> Switches;
    // The override cursor each fake saw while it ran, showing whether the binding had set the busy
    // cursor around the call.
    std::vector<Qt::CursorShape> Cursors;
    std::string Reply;
    // What the DsSelect fake returns; the fake is a lambda without captures, so it cannot take the
    // loop variable directly.
    int32_t Result = 0;
    TavloMergeCallback Cell = nullptr;
};

// Shared by fakes that are plain function pointers; SetUp resets it before each test.
TFakeLog Log;

Qt::CursorShape CurrentCursor()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Without an override cursor the arrow counts as current, so "none" and an explicit arrow look
    // the same here.
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

// A measured list reply of Log.Reply.
int32_t MeasuredReply(char* buffer, int32_t size)
{
    // Records the call, then copies at most size - 1 bytes and returns the whole length, so a
    // reply longer than the buffer tells the binding to ask again. For example, a 10-byte reply
    // into size 8 keeps 7 bytes plus the zero and returns 10. An empty reply returns -1 as a
    // refusal.
    ++Log.Calls;
    Log.Sizes.push_back(size);
    Log.Cursors.push_back(CurrentCursor());
    CopyCut(Log.Reply, buffer, size);
    return Log.Reply.empty() ? -1 : static_cast<int32_t>(Log.Reply.size());
}

class BindingFakes : public TBindingFakesTest {
protected:
    void SetUp() override
    {
        // Cleared before the base SetUp so that nothing a previous test logged is seen.
        Log = TFakeLog{};
        TBindingFakesTest::SetUp();
    }
    void TearDown() override
    {
        // Pops every cursor still pushed, so a test that stops early leaves none for the next one.
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }
};

std::string ManyNames(int count)
{
    std::string reply;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            reply += '\t';
        // Adding 100000 gives every name six digits: 120000 names run from Name100000 to
        // Name219999, each 10 bytes plus a tab.
        reply += "Name" + std::to_string(100000 + i);
    }
    return reply;
}

} // namespace

TEST_F(BindingFakes, ACutReplyIsReadAgainWhole)
{
    // More than the 1 MiB the name list starts with.
    Log.Reply = ManyNames(120000);
    binding.Exports().GGetNames = [](const char*, char* b, int32_t s, int32_t) { return MeasuredReply(b, s); };
    TStringObjectList names;
    ASSERT_TRUE(binding.GetNames(names, 0));
    ASSERT_EQ(names.Count(), 120000);
    EXPECT_EQ(names.Strings(119999), "Name219999");
    // The first reply is cut and reports its full length, so the second call gets that length plus
    // one for the zero byte.
    EXPECT_EQ(Log.Sizes, (std::vector<int32_t>{ListBufferSize, static_cast<int32_t>(Log.Reply.size()) + 1}));

    // A reply that fills the buffer exactly is complete: one call.
    Log = TFakeLog{};
    // ListBufferSize - 1 bytes and the zero fill the buffer exactly, and the reported length fits,
    // so the binding does not ask again.
    Log.Reply = std::string(ListBufferSize - 1, 'a');
    names.Clear();
    ASSERT_TRUE(binding.GetNames(names, 0));
    EXPECT_EQ(Log.Calls, 1);
    EXPECT_EQ(names.Strings(0).size(), static_cast<std::size_t>(ListBufferSize - 1));
}

TEST_F(BindingFakes, AReplyWithoutItsLengthIsReadWithDoubledBuffers)
{
    // The data-space list answers with a count of entries.
    Log.Reply = ManyNames(60000); // about 600 KB
    // The list of data spaces is asked for with a null name; the fake returns a count of entries,
    // not a length, so the binding cannot learn the needed size.
    binding.Exports().GDsGet = [](const char* space, char* b, int32_t s) -> int32_t {
        EXPECT_EQ(space, nullptr);
        MeasuredReply(b, s);
        return 60000;
    };
    TStringObjectList spaces;
    ASSERT_TRUE(binding.DsGet(spaces));
    EXPECT_EQ(spaces.Count(), 60000);
    // Without a length the binding doubles the buffer until the reply is no longer cut; this reply
    // needs three tries.
    EXPECT_EQ(Log.Sizes, (std::vector<int32_t>{RecordBufferSize, 2 * RecordBufferSize, 4 * RecordBufferSize}));
}

TEST_F(BindingFakes, ACreatingCallIsNeverRepeated)
{
    // Sixteen bytes for an 18-character ID: CopyCut keeps 15 and the zero byte.
    TReplyBuffer buffer(16);
    int calls = 0;
    // NoRepeat takes the first reply as it stands, even though it was cut.
    const int32_t r = ReadReply(buffer, EReplyLength::NoRepeat, [&](char* b, int32_t s) {
        ++calls;
        CopyCut("@I123456789012345@", b, s);
        return 0;
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(buffer.Text(), "@I1234567890123");
}

TEST_F(BindingFakes, TheWholePersonListKeepsTheLargerBuffer)
{
    // Longer than the 32 MiB the list starts with.
    const std::string caption(150, 'x');
    std::string reply;
    // Each entry is the caption, a newline and the ID, and entries are split by tabs; 220000
    // entries come to about 34.6 million bytes.
    for (int i = 1; i <= 220000; ++i)
        reply += caption + "\n" + std::to_string(i) + "\t";
    // Drops the tab after the last entry.
    reply.pop_back();
    ASSERT_GT(reply.size(), static_cast<std::size_t>(WholeSpaceBufferSize));
    Log.Reply = reply;
    binding.Exports().GGetAllPersonsName = [](const char*, char* b, int32_t s, const char*, int32_t, int32_t, int32_t) {
        return MeasuredReply(b, s);
    };
    TStringObjectList persons;
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, -10000, 10000, false));
    ASSERT_EQ(persons.Count(), 220000);
    // The object of an entry is the number after its newline; the last one is 220000.
    EXPECT_EQ(persons.Objects(219999), 220000);
    const int32_t larger = static_cast<int32_t>(reply.size()) + 1;
    EXPECT_EQ(Log.Sizes, (std::vector<int32_t>{WholeSpaceBufferSize, larger}));
    // The next call starts with the size that fitted, so the library's cached
    // list (keyed by the buffer size) is hit.
    Log.Sizes.clear();
    persons.Clear();
    ASSERT_TRUE(binding.GetAllPersonsName(persons, 0, -10000, 10000, false));
    // Only one call, at the size that fitted the first time.
    EXPECT_EQ(Log.Sizes, (std::vector<int32_t>{larger}));
}

TEST_F(BindingFakes, PersonListSendsTheSexLetterAndReadsCaptionAndId)
{
    binding.Exports().GGetAllPersonsName = [](const char*, char* b, int32_t s, const char* sex, int32_t, int32_t,
                                              int32_t flag) {
        Log.SexText = sex;
        Log.Flag = flag;
        return MeasuredReply(b, s);
    };
    // The empty entry between the two tabs and the newline after the last ID leave no person
    // behind, so two entries remain.
    Log.Reply = "Meier, Hans 1850\n12\t\tSchulz, Eva\n7\n";
    // Codes 1, 2 and 3 give their letters; 0 and the unknown 7 both give "U".
    const std::vector<std::pair<uint8_t, std::string>> sexes = {{0, "U"}, {1, "M"}, {2, "F"}, {3, "X"}, {7, "U"}};
    for (const auto& [sex, text] : sexes) {
        TStringObjectList persons;
        // The last argument is true only for code 1, so the flag's 1 or 0 shows it is passed on as
        // it stands.
        ASSERT_TRUE(binding.GetAllPersonsName(persons, sex, -10000, 10000, sex == 1));
        EXPECT_EQ(Log.SexText, text);
        EXPECT_EQ(Log.Flag, sex == 1 ? 1 : 0);
        ASSERT_EQ(persons.Count(), 2);
        EXPECT_EQ(persons.Items()[0], (TStringObjectItem{"Meier, Hans 1850", 12}));
        EXPECT_EQ(persons.Items()[1], (TStringObjectItem{"Schulz, Eva", 7}));
    }
    // A refused call adds nothing.
    Log.Reply.clear();
    TStringObjectList none;
    EXPECT_FALSE(binding.GetAllPersonsName(none, 0, -10000, 10000, false));
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(BindingFakes, PersonExportSendsTheObjectsAsIdText)
{
    binding.Exports().GSavePersonsAsGedCom = [](const char*, const char* ids, const char*, int32_t marriage, int32_t) {
        Log.Ids = ids;
        Log.Switches.push_back(marriage);
        return 0;
    };
    TStringObjectList persons;
    persons.AddObject("Meier, Hans", 12);
    persons.AddObject("Schulz, Eva", 7);
    // The ID text is built from the objects alone, each followed by ';', so an empty caption still
    // sends 40.
    persons.AddObject("", 40);
    EXPECT_TRUE(binding.SavePersonsAsGedCom("/tmp/a.ged", persons, false, 1));
    EXPECT_EQ(Log.Ids, "12;7;40;");
    EXPECT_TRUE(binding.SavePersonsAsGedCom("/tmp/a.ged", TStringObjectList{}, true, 1));
    EXPECT_EQ(Log.Ids, "");

    // The whole export gets the inverse of the reduce-marriages switch too.
    binding.Exports().GSaveDBAsGedCom = [](const char*, const char*, int32_t marriage, int32_t) {
        Log.Switches.push_back(marriage);
        return 0;
    };
    EXPECT_TRUE(binding.SaveDBAsGedCom("/tmp/a.ged", false, 1));
    EXPECT_TRUE(binding.SaveDBAsGedCom("/tmp/a.ged", true, 1));
    // False sends 1 and true sends 0, for the person export and the whole export alike.
    EXPECT_EQ(Log.Switches, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(BindingFakes, SearchesGiveTheIdsOnly)
{
    // Only the numeric entries are kept: the empty first one and "Anna" do not appear in the
    // result.
    Log.Reply = "\t12\tAnna\t7";
    binding.Exports().GGetPersIdsByName = [](const char*, const char*, char* b, int32_t s, int32_t) {
        return MeasuredReply(b, s);
    };
    binding.Exports().GGetPersIdsByPlace = [](const char*, const char*, char* b, int32_t s, int32_t) {
        return MeasuredReply(b, s);
    };
    TStringObjectList byName, byPlace;
    ASSERT_TRUE(binding.GetPersIdsByName("Meier", byName, 0));
    ASSERT_TRUE(binding.GetPersIdsByPlace("Hamburg", byPlace, 0));
    EXPECT_EQ(byName.Texts(), (std::vector<std::string>{"12", "7"}));
    EXPECT_EQ(byPlace.Texts(), (std::vector<std::string>{"12", "7"}));
}

TEST_F(BindingFakes, HeaderTextsAreNormalisedOrTrimmed)
{
    Log.Reply = "  Tavlo\r\nTavlo - Database\n\n\n\n\n7.3\n ";
    binding.Exports().GDsGetSour = [](const char*, char* b, int32_t s) -> int32_t {
        MeasuredReply(b, s);
        // Reports one byte less than the reply's length.
        return static_cast<int32_t>(Log.Reply.size()) - 1;
    };
    binding.Exports().GDsGetTitle = binding.Exports().GDsGetSour;
    // The source text loses its outer blanks, and every line break becomes CRLF; the run of five
    // line feeds becomes one empty line.
    EXPECT_EQ(binding.DsGetSour(), "Tavlo\r\nTavlo - Database\r\n\r\n7.3");
    // The title is only trimmed; its line feeds stay.
    EXPECT_EQ(binding.DsGetTitle(), "Tavlo\r\nTavlo - Database\n\n\n\n\n7.3");
    binding.Exports().GDsGetTitle = [](const char*, char*, int32_t) { return -1; };
    EXPECT_EQ(binding.DsGetTitle(), "");
}

TEST_F(BindingFakes, SelectionMakesTheNameCurrentWhateverTheLibrarySays)
{
    const std::vector<std::pair<int32_t, bool>> answers = {
        {1, true}, {0, false}, {-1, false}, {static_cast<int32_t>(0x80000001u), false}};
    for (const auto& [answer, result] : answers) {
        Log.Result = answer;
        binding.Exports().GDsSelect = [](const char*) { return Log.Result; };
        // Flipped before each call, so the check shows that DsSelect writes readOnly every time.
        readOnly = !readOnly;
        const std::string name = "Raum" + std::to_string(answer);
        EXPECT_EQ(binding.DsSelect(name, readOnly), result);
        EXPECT_EQ(readOnly, answer == static_cast<int32_t>(0x80000001u));
        // The name becomes current and reaches the caption settings even when selection fails.
        EXPECT_EQ(binding.GetDataSpace(), name);
        EXPECT_EQ(CaptionSettings().DataSpace, name);
    }
}

TEST_F(BindingFakes, MergeGetsTheCellOfItsCallback)
{
    binding.Exports().GImpMergeSpacesEX = [](const char*, const char*, TavloMergeCallback* cell) {
        Log.Cell = *cell;
        int32_t matched = -1;
        // Calls the callback through the cell with 5, and succeeds only if it answers 1 and
        // reports 9.
        return (*cell)(5, &matched) == 1 && matched == 9 ? 0 : -1;
    };
    const TavloMergeCallback decide = [](int32_t id, int32_t* matched) -> int32_t {
        *matched = id + 4;
        return 1;
    };
    EXPECT_TRUE(binding.ImpMergeSpacesEX("Ziel", "Quelle", decide));
    EXPECT_EQ(Log.Cell, decide);
}

TEST_F(BindingFakes, CursorIsRestoredAfterFailuresAndConversionErrors)
{
    // A cursor pushed by the test itself, so the binding must pop only its own busy cursor.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    // A call the library refuses.
    binding.Exports().GDsCreate = [](const char*, const char*, const char*, const char*, const char*) -> int32_t {
        Log.Cursors.push_back(CurrentCursor());
        return -1;
    };
    EXPECT_FALSE(binding.DsCreate("Neu", "", "", "", ""));
    EXPECT_EQ(CurrentCursor(), Qt::CrossCursor);

    // A person entry whose ID is no number.
    binding.Exports().GGetAllPersonsName = [](const char*, char* b, int32_t s, const char*, int32_t, int32_t, int32_t) {
        return MeasuredReply(b, s);
    };
    // The second entry's ID "x" is no number: it throws after the first entry has been added.
    Log.Reply = "Meier, Hans\n12\tSchulz, Eva\nx";
    TStringObjectList persons;
    EXPECT_THROW(binding.GetAllPersonsName(persons, 0, -10000, 10000, false), EConvertError);
    EXPECT_EQ(CurrentCursor(), Qt::CrossCursor);
    EXPECT_EQ(persons.Count(), 1);
    // One busy cursor from the refused create and one from the person list.
    EXPECT_EQ(Log.Cursors, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));

    // Saving runs the header stamp inside: the busy cursor stays until the
    // outer wrapper ends, then the cross comes back.
    Log.Cursors.clear();
    binding.Exports().GDsChangeHeadTime = [](const char*, double) -> int32_t {
        Log.Cursors.push_back(CurrentCursor());
        return 0;
    };
    binding.Exports().GSaveDB = [](const char*, const char*, const char*) -> int32_t {
        Log.Cursors.push_back(CurrentCursor());
        return 0;
    };
    bool failed = true;
    EXPECT_TRUE(binding.SaveDB("/tmp/", failed));
    EXPECT_FALSE(failed);
    // Both the header stamp and the save ran under the busy cursor.
    EXPECT_EQ(Log.Cursors, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
    EXPECT_EQ(CurrentCursor(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    // After the test pops its cross, nothing is left, so the binding's pushes and pops were
    // paired.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

// Plain globals because the queued lambda captures nothing; each starts opposite to its expected
// value, so the checks show the nested calls ran and wrote them.
TTavloImport* PumpBinding = nullptr;
std::string CountDuringPump;
bool ChangedDuringPump = false;
bool SavedDuringPump = true;
bool FailedDuringPump = false;

} // namespace

TEST_F(BindingFakes, WrappersReachedFromTheBackupsMessagePumpAreRefused)
{
    PumpBinding = &binding;
    binding.Exports().GDsCntPers = [](const char*) -> int32_t {
        ++Log.Calls;
        return 42;
    };
    // BackUpDB(..., true) passes prune 1; ProcessMessages then runs pending events, including the
    // queued lambda, while this export has not yet returned.
    binding.Exports().GBackUpDB = [](const char*, const char*, int32_t prune, TavloApplication* app) -> int32_t {
        // A timer fires while old backups are pruned.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                CountDuringPump = PumpBinding->DsCntPers();
                ChangedDuringPump = PumpBinding->IsDBChanged();
                SavedDuringPump = PumpBinding->SaveDB("/tmp/", FailedDuringPump);
            },
            Qt::QueuedConnection);
        if (prune == 1 && app != nullptr && app->ProcessMessages != nullptr)
            app->ProcessMessages(app->Context);
        return 0;
    };
    EXPECT_TRUE(binding.BackUpDB("/tmp/", true));
    // During the export every wrapper is refused: the count gives "-1", the space is reported
    // changed, and saving fails with failed set; the count fake is never reached.
    EXPECT_EQ(CountDuringPump, "-1");
    EXPECT_TRUE(ChangedDuringPump);
    EXPECT_FALSE(SavedDuringPump);
    EXPECT_TRUE(FailedDuringPump);
    EXPECT_EQ(Log.Calls, 0);
    // Afterwards the library is free again.
    EXPECT_EQ(binding.DsCntPers(), "42");
    EXPECT_EQ(Log.Calls, 1);
    EXPECT_FALSE(LibraryBusy());
}
