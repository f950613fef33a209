// The two comparison commands through the binding over the real library, on
// data spaces written in a temporary database folder; message boxes are
// answered through the hook, the pick list by a script, and the person-pair
// list is a recording stand-in of the host.
#include "commands/merge_data_space.h"
#include "commands/tests/dialog_script.h"
#include "core/core_settings.h"
#include "core/file_io.h"
#include "core/utf8.h"
#include "services/message_box_hook.h"
#include "services/stammbaum_progress_form.h"
#include "services/tests/binding_space_fixture.h"
#include "services/tests/nls_test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavlo {
namespace {

using namespace tavlo::testing;
using Lines = std::vector<std::string>;

// Stands in for the merge host. It logs each call by name in order, so tests can compare whole
// call sequences; it keeps every person-merge list it is handed, and lets a test refuse the
// in-progress check through MergeAllowed.
class TRecordingMergeHost : public TMergeCommandHost {
public:
    // The comma operator logs the call first, then returns the flag.
    bool CheckMergeInProgress() override { return Log("CheckMergeInProgress"), MergeAllowed; }
    // Deliberately not logged, so it never appears in the expected call sequences.
    void CheckDataBaseVersion() override {}
    bool DataModified() const override { return Modified; }
    void SetDataModified(bool value) override { Modified = value; }
    void SaveWindowLayout() override { Log("SaveWindowLayout"); }
    void RestoreWindowLayout() override { Log("RestoreWindowLayout"); }
    void CloseChildWindows() override { Log("CloseChildWindows"); }
    void SetMergeIsDuplicateSearch(bool value) override { Log(value ? "DuplicateMode" : "MergeMode"); }
    void ShowBackupDelayed() override { Log("ShowBackupDelayed"); }
    void HideBackup() override { Log("HideBackup"); }
    void ShowPersonMergeList(const TPersonMergeListRequest& request) override
    {
        Log("ShowPersonMergeList");
        Lists.push_back(request);
    }

    bool Called(const std::string& call) const { return std::find(Calls.begin(), Calls.end(), call) != Calls.end(); }

    std::vector<std::string> Calls;
    std::vector<TPersonMergeListRequest> Lists;
    bool MergeAllowed = true;
    bool Modified = false;

private:
    void Log(const char* call) { Calls.emplace_back(call); }
};

// Builds an INDI record named "given /surname/"; extra must already end in a newline.
std::string Indi(int id, const std::string& given, const std::string& surname, const std::string& extra = "")
{
    return "0 @I" + std::to_string(id) + "@ INDI\n1 NAME " + given + " /" + surname + "/\n" + extra;
}

// Wraps the records in a header and a trailer, giving a data space to write out.
std::string SpaceOf(const std::vector<std::string>& records)
{
    std::string text = "0 HEAD\n";
    for (const std::string& r : records)
        text += r;
    return text + "0 TRLR\n";
}

// A change stamp with a date and, when given, a time at level 3.
std::string Chan(const std::string& date, const std::string& time = "")
{
    return "1 CHAN\n2 DATE " + date + "\n" + (time.empty() ? "" : "3 TIME " + time + "\n");
}

const char* const kBirth = "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Berlin\n";

// The fake order of the data-space list (empty: the library's own).
std::string gSpaceOrder;
// Counts the data-space selections, so tests can show that an early exit selected nothing.
int gSelects = 0;
// The data space whose selection fails (empty: none).
std::string gUnreadable;
// Off at -1; otherwise counted down at each person read, and the progress window closes at the
// read where it reaches 0.
int gReadsBeforeCancel = -1;
// false: the progress window closes during the read (the read loop stops);
// true: the close waits for the next pass of the event loop (the restart of
// the progress window for the comparison).
bool gQueuedCancel = false;

// Runs in a temporary database folder with its own Sysdata folder. The fixture routes the
// library's data-space list, selection and person reads through the globals above, and answers
// message boxes from a queue. TearDown checks that every scripted window and answer was used, then
// restores the settings.
class MergeCommands : public TBindingSpaceTest {
protected:
    void SetUp() override
    {
        TBindingSpaceTest::SetUp();
        EnsureQtApp();
        DatabaseDir = dir.Path();
        SpaceIsReadOnly = false;
        // The Sysdata folders are shared settings, redirected here so that SYNONYMS.INI is written
        // into the temporary folder.
        oldSysdata_ = CoreSettings().SysdataDir;
        oldProgramSysdata_ = CoreSettings().ProgramSysdataDir;
        std::filesystem::create_directories(dir.Path() + "Sysdata");
        CoreSettings().SysdataDir = dir.Path() + "Sysdata/";
        CoreSettings().ProgramSysdataDir = dir.Path() + "Sysdata/";
        // Makes Schmied a synonym of Schmidt; the similar-persons test relies on this for Hans
        // Schmidt and Hans Schmied.
        WriteSynonyms("[Schmidt]\nSchmied\n");
        // No pause before the backup notice, so the tests do not wait; TearDown sets the normal
        // value back.
        SetMergeBackupPauseMs(0);
        MakeDataSpaceDialogs();
        // Created only once and shared by every later test through the global pointer.
        if (!frmStammbaumProgressForm)
            frmStammbaumProgressForm = new TfrmStammbaumProgressForm();
        gSpaceOrder.clear();
        gSelects = 0;
        gReadsBeforeCancel = -1;
        gQueuedCancel = false;
        // Lambdas without captures convert to the function-pointer exports, which is why the fake
        // order lives in globals; with no fake order set, the library's own list is returned.
        binding.Exports().GDsGet = [](const char* n, char* buffer, int32_t size) -> int32_t {
            if (gSpaceOrder.empty())
                return ::GDsGet(n, buffer, size);
            CopyCut(gSpaceOrder, buffer, size);
            // Returns the full length even when the copy was cut short.
            return static_cast<int32_t>(gSpaceOrder.size());
        };
        gUnreadable.clear();
        // Counts each selection and runs the real one, but reports failure (-1) for the data space
        // named in gUnreadable.
        binding.Exports().GDsSelect = [](const char* n) {
            ++gSelects;
            const int32_t result = ::GDsSelect(n);
            return gUnreadable == n ? -1 : result;
        };
        // Cancel: the progress window closes after that many person reads.
        binding.Exports().GGetPersByID = [](const char* n, int32_t id, char* buffer, int32_t size) {
            // Post-decrement: with a value of 2, reads 0 and 1 take it down to 0, read 2 fires and
            // leaves -1, so the cancel fires exactly once.
            if (gReadsBeforeCancel >= 0 && gReadsBeforeCancel-- == 0) {
                if (gQueuedCancel)
                    QTimer::singleShot(0, [] { frmStammbaumProgressForm->close(); });
                else
                    frmStammbaumProgressForm->close();
            }
            return ::GGetPersByID(n, id, buffer, size);
        };
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            messages.push_back(request.Text);
            // Kind 3 is a question; every other box is answered with 1.
            if (request.Kind != 3)
                return 1;
            if (answers.empty()) {
                // A question with no scripted answer fails the test and is answered with 2.
                ADD_FAILURE() << "unexpected question " << request.Text;
                return 2;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    void TearDown() override
    {
        // A scripted window or answer left over means the command asked less than the test
        // expected.
        EXPECT_EQ(script.Left(), 0u) << "windows that never showed";
        EXPECT_TRUE(answers.empty()) << "questions never asked";
        SetMessageBoxHook({});
        SetWriteFaultHook(nullptr);
        SetMergeBackupPauseMs(1125);
        frmStammbaumProgressForm->close();
        CoreSettings().SysdataDir = oldSysdata_;
        CoreSettings().ProgramSysdataDir = oldProgramSysdata_;
        TBindingSpaceTest::TearDown();
    }

    static void CopyCut(const std::string& text, char* buffer, int32_t size)
    {
        // Copies at most size-1 bytes and always terminates the buffer, so a list longer than the
        // buffer is cut short.
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }

    void WriteSynonyms(const std::string& text)
    {
        // A temporary stream, so the file is closed before the next statement runs.
        std::ofstream(CoreSettings().SysdataDir + "SYNONYMS.INI", std::ios::binary) << text;
    }

    void Select(const std::string& name)
    {
        bool readOnly = false;
        ASSERT_TRUE(binding.DsSelect(name, readOnly)) << name;
    }

    // The merge of "Familie" into "GData" from "GData"; the lists handed on
    // (none when no list was opened).
    const TPersonMergeListRequest* MergeTwo(const std::vector<std::string>& target,
                                            const std::vector<std::string>& other)
    {
        // Always writes GData as the target and Familie as the other; with the library's own list
        // order, running from GData compares exactly these two.
        WriteSpace("GData", SpaceOf(target));
        WriteSpace("Familie", SpaceOf(other));
        Select("GData");
        // A fresh host, so Calls and Lists hold this run only; the returned pointer stays valid
        // until the next reset.
        host = TRecordingMergeHost();
        CombineDataSpaces(host);
        return host.Lists.empty() ? nullptr : &host.Lists.back();
    }

    // Counts the files in the database folder whose names contain "_GData_BlockRef", the backup
    // files of GData.
    int Backups() const
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().filename().string().find("_GData_BlockRef") != std::string::npos)
                ++count;
        return count;
    }

    TNLSRecordingScope nls{49};
    TRecordingMergeHost host;
    TDialogScript script;
    std::vector<std::string> messages;
    std::deque<int> answers;
    std::string oldSysdata_, oldProgramSysdata_;
};

// The values the hook returns for yes and no when a question is asked.
constexpr int kYes = 6;
constexpr int kNo = 7;

const char* const kNothingToTake =
    "Es sind keine Personen in der Auswahl, die übernommen würden. Das heisst, die Personen in den beiden "
    "Datenbanken sind allesamt gleich und sind auch von den direkten Daten her unverändert.";

// ---- Choice of the data spaces ----------------------------------------------------------

TEST_F(MergeCommands, TheTargetAndTheOtherDataSpaceByTheList)
{
    struct Case {
        const char* order;   // the library's list
        const char* current; // current at the start
        const char* target;
        const char* other;
    };
    // GData is the target whenever it is present, whichever space is current; in the last case,
    // without GData, the current space Alpha becomes the other and Beta the target.
    const Case cases[] = {
        {"GData\tFamilie", "GData", "GData", "Familie"},
        {"Familie\tGData", "GData", "GData", "Familie"},
        {"Familie\tGData", "Familie", "GData", "Familie"},
        {"Alpha\tBeta", "Alpha", "Beta", "Alpha"},
    };
    for (const Case& c : cases) {
        // A distinct surname per space, so the two spaces differ and a list is always produced.
        for (const char* name : {"GData", "Familie", "Alpha", "Beta"})
            WriteSpace(name, SpaceOf({Indi(1, "Anna", std::string("Person") + name)}));
        gSpaceOrder = c.order;
        Select(c.current);
        host = TRecordingMergeHost();
        CombineDataSpaces(host);
        ASSERT_EQ(host.Lists.size(), 1u) << c.order;
        EXPECT_EQ(host.Lists[0].TargetSpace, c.target);
        EXPECT_EQ(host.Lists[0].OtherSpace, c.other);
        EXPECT_EQ(host.Lists[0].StartSpace, c.current);
        EXPECT_FALSE(host.Lists[0].SameDB);
        // The target is current after a merge of two.
        EXPECT_EQ(binding.GetDataSpace(), c.target);
    }
}

TEST_F(MergeCommands, ThreeDataSpacesOfferTheOthersButTheDefault)
{
    for (const char* name : {"GData", "Familie", "Dritte"})
        WriteSpace(name, SpaceOf({Indi(1, "Anna", std::string("Person") + name)}));
    gSpaceOrder = "Dritte\tFamilie\tGData";
    struct Case {
        const char* current;
        const char* pick;
        Lines offered;
    };
    // From GData, both other spaces are offered; from Familie, GData is not offered, only Dritte.
    // An empty pick cancels the choice.
    const Case cases[] = {
        {"GData", "Dritte", {"Dritte", "Familie"}},
        {"Familie", "Dritte", {"Dritte"}},
        {"Familie", "", {"Dritte"}}, // cancelled: nothing compared
    };
    for (const Case& c : cases) {
        Select(c.current);
        host = TRecordingMergeHost();
        std::vector<std::string> offered;
        // Queues a pick-list answer that chooses pick and records the entries that were offered.
        script.Add(Pick(c.pick, &offered));
        CombineDataSpaces(host);
        EXPECT_EQ(offered, c.offered) << c.current;
        if (*c.pick) {
            ASSERT_EQ(host.Lists.size(), 1u);
            EXPECT_EQ(host.Lists[0].TargetSpace, c.current);
            EXPECT_EQ(host.Lists[0].OtherSpace, c.pick);
        } else {
            EXPECT_TRUE(host.Lists.empty());
        }
        // The data space of the start is current again.
        EXPECT_EQ(binding.GetDataSpace(), c.current);
    }

    // Fewer than two: nothing happens after the save question.
    gSpaceOrder = "GData";
    host = TRecordingMergeHost();
    gSelects = 0;
    CombineDataSpaces(host);
    EXPECT_EQ(host.Calls, (Lines{"CheckMergeInProgress", "SaveWindowLayout"}));
    EXPECT_EQ(gSelects, 0);
}

// ---- Lines of the merge ----------------------------------------------------------------------

TEST_F(MergeCommands, KnownPairsByTheirChangeStamps)
{
    struct Case {
        std::string targetChan;
        std::string otherChan;
        const char* code;
    };
    // The code compares the two change stamps: 5 when the other is newer, 4 when the target is
    // newer, and 6 when both are the same to the second. The time breaks a tie on the date
    // (10:00:00 against 09:59:59 gives 4). Without stamps: 1 when neither has one, 2 when only the
    // target does, 3 when only the other does; an unreadable date counts as missing, giving 2.
    const Case cases[] = {
        {Chan("1 MAR 2020"), Chan("5 MAY 2021"), "5"},
        {Chan("5 MAY 2021"), Chan("1 MAR 2020"), "4"},
        {Chan("1 MAR 2020", "10:00:00"), Chan("1 MAR 2020", "10:00:00"), "6"},
        {Chan("1 MAR 2020", "10:00:00"), Chan("1 MAR 2020", "09:59:59"), "4"},
        {"", "", "1"},
        {Chan("1 MAR 2020"), "", "2"},
        {"", Chan("1 MAR 2020"), "3"},
        {Chan("1 MAR 2020"), Chan("irgendwann"), "2"}, // unreadable counts as missing
    };
    for (const Case& c : cases) {
        const auto* list = MergeTwo({Indi(1, "Anna", "Meier", kBirth + std::string("1 OCCU Bauer\n") + c.targetChan)},
                                    {Indi(1, "Anna", "Meier", kBirth + std::string("1 OCCU Müller\n") + c.otherChan)});
        ASSERT_NE(list, nullptr) << c.code;
        // Fields: both ids, both display names with birth year, the code, then the field name and
        // the two differing values separated by the unit separator \x1f.
        EXPECT_EQ(list->Lists.Known, Lines{std::string("1\t1\tAnna Meier *1900\tAnna Meier *1900\t") + c.code +
                                           "\tOccupation\x1f" "Bauer\x1fM\xc3\xbcller"});
        EXPECT_TRUE(list->Lists.Similar.empty());
        EXPECT_TRUE(list->Lists.New.empty());
        EXPECT_EQ(list->Hint, "Liste der Personen, die zusammengelegt werden sollen.");
    }
    // The full call order of the last merge run: the backup notice is shown and hidden before the
    // child windows close and the list opens.
    EXPECT_EQ(host.Calls, (Lines{"CheckMergeInProgress", "SaveWindowLayout", "MergeMode", "ShowBackupDelayed",
                                 "HideBackup", "CloseChildWindows", "ShowPersonMergeList"}));
    EXPECT_EQ(binding.GetDataSpace(), "GData");
}

TEST_F(MergeCommands, IdenticalPersonsLeaveNothingToTakeOver)
{
    const std::string anna = Indi(1, "Anna", "Meier", kBirth + std::string("1 OCCU Bauer\n1 NOTE Gleich\n"));
    messages.clear();
    // Identical persons give the message and no list.
    EXPECT_EQ(MergeTwo({anna}, {anna}), nullptr);
    EXPECT_EQ(messages, Lines{kNothingToTake});
    // The windows the comparison closed come back.
    EXPECT_EQ(host.Calls.back(), "RestoreWindowLayout");

    // Another note text is a change.
    const auto* list =
        MergeTwo({anna}, {Indi(1, "Anna", "Meier", kBirth + std::string("1 OCCU Bauer\n1 NOTE Anders\n"))});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Lists.Known.size(), 1u);
}

// A person whose compared texts, sex and note are equal is still listed
// when the other data space holds more of it than the target: a take-over
// would bring it. Lines a take-over never brings (family links, the change
// stamp) or that the target holds already list nothing.
TEST_F(MergeCommands, WhatATakeOverWouldBringIsListed)
{
    const std::string source = "0 @S1@ SOUR\n1 TITL Taufbuch\n";
    const std::string anna = kBirth + std::string("1 OCCU Bauer\n1 NOTE Gleich\n");
    // Each case adds lines only to the other space's person: new events, names, source citations
    // or residences are listed, while family links and the change stamp are not.
    const struct {
        const char* more;
        bool listed;
    } cases[] = {
        {"1 BAPM\n2 DATE 5 JAN 1900\n2 PLAC Berlin\n", true},
        {"1 NAME Anne /Meyer/\n", true},
        {"1 SOUR @S1@\n2 PAGE 3\n", true},
        {"1 RESI\n2 PLAC Kiel\n", true},
        {"1 FAMC @F1@\n", false},
        {"1 CHAN\n2 DATE 1 MAR 2021\n", false},
    };
    for (const auto& c : cases) {
        const auto* list = MergeTwo({Indi(1, "Anna", "Meier", anna + "1 RESI\n2 PLAC Bonn\n"), source},
                                    {Indi(1, "Anna", "Meier", anna + "1 RESI\n2 PLAC Bonn\n" + c.more), source});
        if (!c.listed) {
            EXPECT_EQ(list, nullptr) << c.more;
            continue;
        }
        ASSERT_NE(list, nullptr) << c.more;
        EXPECT_EQ(list->Lists.Known.size(), 1u) << c.more;
        EXPECT_TRUE(list->Lists.Similar.empty()) << c.more;
    }
}

TEST_F(MergeCommands, SimilarNewAndNamelessPersons)
{
    // Anna differs only by birth place and Hans only by a synonym surname, so both are similar.
    // The nameless I3 is neither similar nor new; Otto exists only in the other space, so he is
    // new.
    const auto* list = MergeTwo(
        {Indi(1, "Anna", "Meier", kBirth), Indi(2, "Hans", "Schmidt"), Indi(3, "Karl", "Wagner")},
        {Indi(1, "Anna", "Meier", "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC Hamburg\n"), Indi(2, "Hans", "Schmied"),
         "0 @I3@ INDI\n1 SEX M\n", Indi(4, "Otto", "Neu", "1 BIRT\n2 DATE 1850\n")});
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Lists.Known.empty());
    EXPECT_EQ(list->Lists.Similar,
              (Lines{"1\t1\tAnna Meier *1900\tAnna Meier *1900\t\tBirthPlace\x1f" "Berlin\x1fHamburg\t0",
                     "2\t2\tHans Schmidt\tHans Schmied\t\tSurname\x1fSchmidt\x1fSchmied\t"}));
    // A new person has no target, so its target id and name are shown as NoPerson.
    EXPECT_EQ(list->Lists.New, Lines{"NoPerson\t4\tNoPerson\tOtto Neu *1850"});
    EXPECT_EQ(list->TargetDisplayName, "GData");
    EXPECT_EQ(list->OtherDisplayName, "Familie");
}

// ---- The duplicate search ----------------------------------------------------------------------

TEST_F(MergeCommands, DuplicateSearchListsEachPairOnce)
{
    // Persons 1, 2 and 4 have identical names, 3 differs only by Meyer, and 5 matches no one.
    WriteSpace("Test", SpaceOf({Indi(1, "Anna", "Meier"), Indi(2, "Anna", "Meier"), Indi(3, "Anna", "Meyer"),
                                Indi(4, "Anna", "Meier"), Indi(5, "Hans", "Wagner")}));
    struct Case {
        TMergeSender sender;
        Lines pairs;
    };
    // SearchDoubleOne matches equal names only (three pairs); SearchDoubleThree also matches
    // Meyer, listing all six pairs among persons 1 to 4, each once with the lower id first.
    const Case cases[] = {
        {TMergeSender::SearchDoubleOne,
         {"1\t2\tAnna Meier\tAnna Meier\t0", "1\t4\tAnna Meier\tAnna Meier\t0", "2\t4\tAnna Meier\tAnna Meier\t0"}},
        {TMergeSender::SearchDoubleThree,
         {"1\t2\tAnna Meier\tAnna Meier\t0", "1\t3\tAnna Meier\tAnna Meyer\t0", "1\t4\tAnna Meier\tAnna Meier\t0",
          "2\t3\tAnna Meier\tAnna Meyer\t0", "2\t4\tAnna Meier\tAnna Meier\t0", "3\t4\tAnna Meyer\tAnna Meier\t0"}},
    };
    for (const Case& c : cases) {
        Select("Test");
        host = TRecordingMergeHost();
        SearchDuplicates(host, c.sender);
        ASSERT_EQ(host.Lists.size(), 1u);
        const TPersonMergeListRequest& r = host.Lists[0];
        EXPECT_EQ(r.Lists.Known, c.pairs);
        EXPECT_TRUE(r.SameDB);
        EXPECT_EQ(r.TargetSpace, "Test");
        EXPECT_EQ(r.OtherSpace, "Test");
        EXPECT_EQ(r.StartSpace, "Test");
        EXPECT_EQ(r.Hint, "Liste der Personen, die möglicherweise gleich sind.");
        // No backup, no windows closed.
        EXPECT_EQ(host.Calls, (Lines{"CheckMergeInProgress", "SaveWindowLayout", "DuplicateMode",
                                     "ShowPersonMergeList"}));
        EXPECT_EQ(binding.GetDataSpace(), "Test");
    }
    // The duplicate search makes no backup file.
    EXPECT_EQ(Backups(), 0);

    // Nothing found still opens the (empty) list; any other sender does nothing.
    WriteSpace("Test", SpaceOf({Indi(1, "Anna", "Meier"), Indi(2, "Hans", "Wagner")}));
    host = TRecordingMergeHost();
    // No duplicates still opens the empty list.
    SearchDuplicates(host, TMergeSender::SearchDoubleTwo);
    ASSERT_EQ(host.Lists.size(), 1u);
    EXPECT_TRUE(host.Lists[0].Lists.Empty());
    host = TRecordingMergeHost();
    // A sender that is not a search makes no host call at all.
    SearchDuplicates(host, TMergeSender::AddPersonsFromOtherDB);
    EXPECT_TRUE(host.Calls.empty());
}

TEST_F(MergeCommands, DuplicateSearchShowsTheFirstThousandPairs)
{
    std::vector<std::string> persons;
    // Fifty identical persons give 50·49/2 = 1225 pairs, more than the 1000 shown, which triggers
    // the notice and cuts the list.
    for (int i = 1; i <= 50; ++i)
        persons.push_back(Indi(i, "Anna", "Meier"));
    WriteSpace("Test", SpaceOf(persons));
    Select("Test");
    SearchDuplicates(host, TMergeSender::SearchDoubleOne);
    EXPECT_EQ(messages, Lines{"Es sind zu viele Personen in der Auswahl, als dass eine Selektion per Hand sinnvoll "
                              "wäre!\r\n\r\nEs werden nur die ersten 1000 ähnlichen Personen angezeigt."});
    ASSERT_EQ(host.Lists.size(), 1u);
    EXPECT_EQ(host.Lists[0].Lists.Known.size(), 1000u);
}

TEST_F(MergeCommands, AnOpenMergeListRefusesTheDuplicateSearch)
{
    WriteSpace("Test", SpaceOf({Indi(1, "Anna", "Meier"), Indi(2, "Anna", "Meier")}));
    Select("Test");
    host.MergeAllowed = false;
    gSelects = 0;
    SearchDuplicates(host, TMergeSender::SearchDoubleOne);
    // When the check refuses, nothing else runs and no data space is selected.
    EXPECT_EQ(host.Calls, Lines{"CheckMergeInProgress"});
    EXPECT_EQ(gSelects, 0);
}

// ---- Limits -----------------------------------------------------------------------------------

TEST_F(MergeCommands, ManyPersonsAskFirstAndTooManyLinesShowNoList)
{
    std::vector<std::string> target, other;
    // All 1000 persons differ in occupation, giving a thousand known pairs; person 1001 differs by
    // birth place, so it would be similar.
    for (int i = 1; i <= 1000; ++i) {
        target.push_back(Indi(i, "Anna", "Meier" + std::to_string(i), "1 OCCU Bauer\n"));
        other.push_back(Indi(i, "Anna", "Meier" + std::to_string(i), "1 OCCU Müller\n"));
    }
    other.push_back(Indi(1001, "Hans", "Schmidt", "1 BIRT\n2 PLAC Kiel\n"));
    target.push_back(Indi(1001, "Hans", "Schmidt"));
    const std::string question =
        "In der Datenbank \"Familie\" sind mehr als eintausend Personen vorhanden. Wenn diese Personen in der "
        "Datenbank \"GData\" nicht bereits vorhanden sind, kann das Programm die manuelle Auswahl nicht "
        "unterstützen.\r\nWollen Sie dennoch Fortfahren?";

    // Answering no ends the merge after the question, and the layout is restored.
    answers = {kNo};
    EXPECT_EQ(MergeTwo(target, other), nullptr);
    EXPECT_EQ(messages, Lines{question});
    EXPECT_EQ(host.Calls.back(), "RestoreWindowLayout");

    // Yes: a thousand known pairs skip the similar stage (the Schmidts would
    // be similar) and are too many to choose from.
    messages.clear();
    answers = {kYes};
    EXPECT_EQ(MergeTwo(target, other), nullptr);
    EXPECT_EQ(messages, (Lines{question, "Es sind zu viele Personen in der Auswahl, als dass eine Selektion per Hand "
                                         "sinnvoll wäre! Bitte exportieren Sie aus der Datenbank \"Familie\" "
                                         "Teilmengen, die Sie danach schrittweise in den Datenbestand \"GData\" "
                                         "einpflegen."}));
}

// ---- Faults ------------------------------------------------------------------------------------

TEST_F(MergeCommands, AFailedSaveEndsBeforeAnySelection)
{
    WriteSpace("GData", SpaceOf({Indi(1, "Anna", "Meier")}));
    WriteSpace("Familie", SpaceOf({Indi(1, "Otto", "Neu")}));
    Select("GData");
    // An unsaved person, so the command asks to save; with every write failing, the save fails.
    ASSERT_FALSE(binding.CreatePerson("Eva", "Ungespeichert", "F").empty());
    const std::string persons = binding.DsCntPers();
    SetWriteFaultHook([](const std::string&) { return false; });
    for (const bool duplicates : {false, true}) {
        answers = {kYes};
        messages.clear();
        gSelects = 0;
        host = TRecordingMergeHost();
        if (duplicates)
            SearchDuplicates(host, TMergeSender::SearchDoubleOne);
        else
            CombineDataSpaces(host);
        EXPECT_EQ(messages, (Lines{"Geänderte Daten jetzt speichern?", "Fehler beim Sichern der Daten!"}));
        EXPECT_EQ(host.Calls, Lines{"CheckMergeInProgress"});
        EXPECT_EQ(gSelects, 0);
        // The fresh host starts unmodified, so after the failed save the command itself marks the
        // data as modified; the unsaved person is still counted.
        EXPECT_TRUE(host.Modified);
        EXPECT_EQ(binding.DsCntPers(), persons);
    }
}

TEST_F(MergeCommands, AFailedBackupComparesNothing)
{
    WriteSpace("GData", SpaceOf({Indi(1, "Anna", "Meier")}));
    WriteSpace("Familie", SpaceOf({Indi(1, "Otto", "Neu")}));
    Select("Familie");
    // Started from Familie, but GData comes first in the list and becomes the target; its backup
    // fails, so no windows are closed, nothing is compared, and GData is left selected.
    gSpaceOrder = "GData\tFamilie";
    SetWriteFaultHook([](const std::string&) { return false; });
    CombineDataSpaces(host);
    EXPECT_EQ(messages, Lines{"Fehler beim Sichern der Backupdaten!"});
    EXPECT_TRUE(host.Lists.empty());
    EXPECT_FALSE(host.Called("CloseChildWindows"));
    EXPECT_EQ(Backups(), 0);
    EXPECT_EQ(binding.GetDataSpace(), "GData");
}

TEST_F(MergeCommands, CancelInEachLoopRestoresTheLayoutAndHandsOverNothing)
{
    struct Case {
        bool duplicates;
        int readsBeforeCancel; // the cancel comes at that read (counted from 0)
        bool queued;
    };
    // Two persons in each data space: the first array's loop, the second
    // array's loop, and the comparison after the last read.
    const Case cases[] = {{false, 0, false}, {false, 2, false}, {false, 3, true}, {true, 0, false}, {true, 1, true}};
    for (const Case& c : cases) {
        WriteSpace("GData", SpaceOf({Indi(1, "Anna", "Meier"), Indi(2, "Hans", "Wagner")}));
        WriteSpace("Familie", SpaceOf({Indi(1, "Otto", "Neu"), Indi(2, "Eva", "Neu")}));
        Select("GData");
        host = TRecordingMergeHost();
        gReadsBeforeCancel = c.readsBeforeCancel;
        gQueuedCancel = c.queued;
        if (c.duplicates)
            SearchDuplicates(host, TMergeSender::SearchDoubleThree);
        else
            CombineDataSpaces(host);
        // Shows that the cancel actually fired during the run.
        EXPECT_EQ(gReadsBeforeCancel, -1) << "the cancel never came";
        EXPECT_TRUE(host.Lists.empty()) << c.duplicates << c.readsBeforeCancel;
        EXPECT_EQ(host.Calls.back(), "RestoreWindowLayout") << c.duplicates << c.readsBeforeCancel;
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(binding.GetDataSpace(), "GData");
    }
}

TEST_F(MergeCommands, AnUnreadableDataSpaceEndsTheComparison)
{
    WriteSpace("GData", SpaceOf({Indi(1, "Anna", "Meier")}));
    WriteSpace("Familie", SpaceOf({Indi(1, "Otto", "Neu")}));
    Select("GData");
    // The selection of Familie runs but is reported as failed.
    gUnreadable = "Familie";
    CombineDataSpaces(host);
    EXPECT_EQ(messages, Lines{"Die Datenbank konnte nicht gelesen werden!"});
    EXPECT_TRUE(host.Lists.empty());
    EXPECT_EQ(host.Calls.back(), "RestoreWindowLayout");
    EXPECT_EQ(binding.GetDataSpace(), "GData");
}

// ---- Real data -------------------------------------------------------------------------------

TEST_F(MergeCommands, ExactDuplicateSearchOnTheKennedyFamily)
{
    // The macro and the literal are joined into one string at compile time.
    const std::string gedcom = TAVLO_TESTDATA_DIR "/gedcom/D-Jeffrey-gedcom-samples/Kennedy+Family.ged";
    if (!std::filesystem::exists(gedcom))
        GTEST_SKIP() << "GEDCOM corpus not present";
    bool readOnly = false;
    binding.DsSelect("Kennedy", readOnly);
    ASSERT_TRUE(binding.ImpLoadFile(gedcom, false));
    ASSERT_TRUE(binding.ImpReplace());
    bool failed = false;
    // The imported data is saved to the database folder before the search runs.
    ASSERT_TRUE(binding.SaveDB(DatabaseDir, failed));
    SearchDuplicates(host, TMergeSender::SearchDoubleOne);
    ASSERT_EQ(host.Lists.size(), 1u);
    const Lines& pairs = host.Lists[0].Lists.Known;
    int johns = 0;
    for (const std::string& line : pairs) {
        // Each pair names two persons of equal names.
        const auto f = [&](int n) {
            std::size_t start = 0;
            for (int i = 0; i < n; ++i)
                start = line.find('\t', start) + 1;
            return line.substr(start, line.find('\t', start) - start);
        };
        // The two ids differ, and the fifth field is 0 for every pair.
        EXPECT_NE(f(0), f(1));
        EXPECT_EQ(f(4), "0");
        // Compares in upper case, so the prefix match ignores letter case.
        if (UpperCase(f(2)).rfind("JOHN FITZGERALD KENNEDY", 0) == 0 &&
            UpperCase(f(3)).rfind("JOHN FITZGERALD KENNEDY", 0) == 0)
            ++johns;
    }
    EXPECT_GE(johns, 1);
    EXPECT_FALSE(pairs.empty());
}

} // namespace
} // namespace tavlo
