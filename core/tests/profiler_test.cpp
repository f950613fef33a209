/*
 * Checks the profiler's slot table and its report using a test clock. SetUp clears ProfilerSlots,
 * turns profiling on and installs a clock that returns now, which only Wait advances. TearDown
 * removes the clock, turns profiling off and clears the table, so no test sees another test's
 * slots. Each report line gives a label's total seconds, its number of calls and the mean per
 * call.
 */
#include "core/profiler.h"

#include "core/core_settings.h"
#include "core/date_time.h"

#include <gtest/gtest.h>

#include <string>

using namespace tavlo;

namespace {

// A clock that only moves when the test moves it.
class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProfilerSlots() = {};
        CoreSettings().ProfilerActive = true;
        SetClock([this] { return now; });
    }
    void TearDown() override
    {
        SetClock(nullptr);
        CoreSettings().ProfilerActive = false;
        ProfilerSlots() = {};
    }
    // Converts seconds into TDateTime units through OneSecond.
    void Wait(double seconds) { now += seconds * OneSecond; }

    TDateTime now = 45000.5;
};

} // namespace

TEST_F(ProfilerTest, InactiveLeavesTheTableEmpty)
{
    CoreSettings().ProfilerActive = false;
    ProfilerStart("TavloMain");
    Wait(1);
    ProfilerStop("TavloMain");
    ProfilerStop("Font");
    EXPECT_EQ(ProfilerReport(), "");
    // An inactive profiler does not claim a slot, even on a stop.
    EXPECT_TRUE(ProfilerSlots()[0].Name.empty());
}

TEST_F(ProfilerTest, ReportSumsTheRunsOfALabel)
{
    // Three runs of 0.5 s with 2 s gaps between them: only time between start and stop counts,
    // giving a total of 1.50 and a mean of 0.5.
    for (int i = 0; i < 3; ++i) {
        ProfilerStart("P1");
        Wait(0.5);
        ProfilerStop("P1");
        Wait(2);
    }
    EXPECT_EQ(ProfilerReport(), "P1 : 1.50 sec. - 3 calls, each 0.500000 sec.\r\n");
    // The report does not clear the table.
    EXPECT_EQ(ProfilerReport(), "P1 : 1.50 sec. - 3 calls, each 0.500000 sec.\r\n");
}

TEST_F(ProfilerTest, LabelsTakeSlotsInOrderAndMayNest)
{
    ProfilerStart("A");
    Wait(1);
    ProfilerStart("B");
    Wait(0.25);
    ProfilerStop("B");
    ProfilerStop("A");
    ProfilerStart("A");
    Wait(0.75);
    ProfilerStop("A");
    EXPECT_EQ(ProfilerSlots()[0].Name, "A");
    EXPECT_EQ(ProfilerSlots()[1].Name, "B");
    // A's first run lasts 1.25 s, the nested B included; with the second run of 0.75 s that makes
    // 2.00 s in two calls.
    EXPECT_EQ(ProfilerReport(), "A : 2.00 sec. - 2 calls, each 1.000000 sec.\r\n"
                                "B : 0.25 sec. - 1 calls, each 0.250000 sec.\r\n");
}

TEST_F(ProfilerTest, StopWithoutStartIsRecordedWithNoCalls)
{
    ProfilerStop("GetAhnen");
    ProfilerStop("GetAhnen");
    // Each stop without a start adds its own error line; the two are not merged.
    EXPECT_EQ(ProfilerReport(), "Profilerfehler : Stop ohne Start : GetAhnen : 0.00 sec. - 0 calls, each 0.000000 sec.\r\n"
                                "Profilerfehler : Stop ohne Start : GetAhnen : 0.00 sec. - 0 calls, each 0.000000 sec.\r\n");
}

TEST_F(ProfilerTest, RestartAndSecondStop)
{
    ProfilerStart("Comp");
    Wait(5);
    ProfilerStart("Comp"); // restarts the clock, counts one more call
    Wait(1);
    ProfilerStop("Comp");
    Wait(1);
    ProfilerStop("Comp"); // adds the time since the start again
    // Trace: the second start at 5 s resets the start time and raises the count to 2. The first
    // stop adds 1 s and the second adds 2 s since that start, giving 3 s over 2 calls, a mean of
    // 1.5.
    EXPECT_EQ(ProfilerReport(), "Comp : 3.00 sec. - 2 calls, each 1.500000 sec.\r\n");
}

TEST_F(ProfilerTest, A129thLabelIsNeitherTimedNorReported)
{
    // L0 to L127 fill all 128 slots, so L128 finds no free slot.
    for (int i = 0; i < 128; ++i)
        ProfilerStart(std::string("L").append(std::to_string(i)));
    ProfilerStart("L128");
    Wait(1);
    ProfilerStop("L128");
    EXPECT_EQ(ProfilerSlots()[127].Name, "L127");
    EXPECT_EQ(ProfilerReport().find("L128"), std::string::npos);
}

TEST_F(ProfilerTest, LongLabelsAreCutAndFoundAgain)
{
    const std::string label = std::string(126, 'x') + "äöü";
    // 126 bytes plus the two-byte ä make exactly 128. The second run cuts its label the same way,
    // so it finds slot 0 again: Count is 2 and slot 1 stays empty.
    for (int i = 0; i < 2; ++i) {
        ProfilerStart(label);
        Wait(1);
        ProfilerStop(label);
    }
    // Cut at 128 bytes without splitting a character.
    EXPECT_EQ(ProfilerSlots()[0].Name, std::string(126, 'x') + "ä");
    EXPECT_EQ(ProfilerSlots()[0].Count, 2);
    EXPECT_TRUE(ProfilerSlots()[1].Name.empty());
}
