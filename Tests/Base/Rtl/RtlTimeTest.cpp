/*
 * Tests the file time conversions, the splitting of durations and the two sources the TimeGet
 * calls can read: the platform clock and a clock kept in the current context. The fixture starts a
 * context and switches to context clocks, then undoes both in reverse order. The clock comparisons
 * run on a manual platform clock, moved by ExeTimeTestStep, so that differences are exact.
 */
#include <gtest/gtest.h>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "TestContext.h"

namespace {

constexpr u64 MS = 10000;  // file time units per ms

// A property context made current with context clocks on, as the event loop runs it.
class ContextClock : public ::testing::Test {
protected:
    void SetUp() override {
        m_context.Start(PROP_FLAG_INTERACTIVE);
        TimeUseContextClock();
    }
    void TearDown() override {
        TimeUseSystemClock();
        m_context.Stop();
    }
    TestContext m_context;
};

TEST(RtlTime, EpochConversions) {
    EXPECT_EQ(TimeSecondsToFileTime(0), TIME_EPOCH);
    EXPECT_EQ(TimeFileTimeToSeconds(TIME_EPOCH), 0u);
    // One unit short of the next second: the conversion rounds down, so the 9999999 extra units
    // vanish.
    EXPECT_EQ(TimeFileTimeToSeconds(TIME_EPOCH + 10000000ull * 86400 + 9999999), 86400u);
    EXPECT_EQ(TimeSecondsToFileTime(0xFFFFFFFF), 0xFFFFFFFFull * 10000000ull + TIME_EPOCH);
    // 2001-01-01 is 146097 days after 1601-01-01.
    EXPECT_EQ(TIME_EPOCH, 146097ull * 86400ull * 10000000ull);
}

TEST(RtlTime, SplitDuration) {
    struct Case {
        u32 seconds;
        u32 unit;
        u32 count;
    };
    // The values sit on the edges between units. 31556925 is one second short of a year and gives
    // 11 months, and 0xFFFFFFFF / 31556926 is a little over 136.
    const Case cases[] = {
        {0, TIME_UNIT_SECOND, 0},       {59, TIME_UNIT_SECOND, 59},      {60, TIME_UNIT_MINUTE, 1},
        {3599, TIME_UNIT_MINUTE, 59},   {3600, TIME_UNIT_HOUR, 1},       {86400 * 6, TIME_UNIT_DAY, 6},
        {604800 * 3, TIME_UNIT_WEEK, 3}, {31556925, TIME_UNIT_MONTH, 11}, {31556926, TIME_UNIT_YEAR, 1},
        {0xFFFFFFFF, TIME_UNIT_YEAR, 136},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a field left unwritten fails.
        TimeDuration duration = {99, 99};
        TimeSplitDuration(c.seconds, &duration);
        EXPECT_EQ(duration.unit, c.unit) << c.seconds;
        EXPECT_EQ(duration.count, c.count) << c.seconds;
    }
}

TEST(RtlTime, SystemClockWithoutContext) {
    TestManualClock clock;
    const u32 before = TimeGetMs();
    EXPECT_EQ(before, ExeTimeGetMs());
    ExeTimeTestStep(250);
    EXPECT_EQ(TimeGetMs() - before, 250u);
    EXPECT_EQ(TimeGetPlatformMs(), ExeTimeGetMs());
    clock.Stop();
    // A thread without a context never reads a context clock, whatever the mode.
    TimeUseContextClock();
    EXPECT_NE(TimeGetFileTime(), 0u);
    TimeUseSystemClock();
}

TEST_F(ContextClock, ContextTimeStandsStillBetweenAdvances) {
    TestManualClock clock;
    // The two arguments are separate clocks: minutes and seconds follow the file time (60 s after
    // the epoch), not the counter of 1000 ms.
    TimeContextSet(TIME_EPOCH + 60 * 10000000ull, 1000);
    EXPECT_EQ(TimeGetMs(), 1000u);
    EXPECT_EQ(TimeGetMinutes(), 1u);
    EXPECT_EQ(TimeGetSeconds(), 60u);
    const u32 platform = TimeGetPlatformMs();
    ExeTimeTestStep(5000);
    EXPECT_EQ(TimeGetMs(), 1000u);
    EXPECT_EQ(TimeGetPlatformMs() - platform, 5000u);

    EXPECT_EQ(TimeContextAdvance(1500), 2500u);
    EXPECT_EQ(TimeGetMs(), 2500u);
    EXPECT_EQ(TimeGetFileTime(), TIME_EPOCH + 60 * 10000000ull + 1500 * MS);
    // The counter wraps like every ms clock.
    EXPECT_EQ(TimeContextAdvance(0xFFFFFFFF - 2499), 0u);
    clock.Stop();

    // Modes 0 and 2 behave alike: back to the platform clock.
    TimeUseSystemClock();
    EXPECT_NE(TimeGetFileTime(), TIME_EPOCH + 60 * 10000000ull + 1500 * MS);
}

TEST_F(ContextClock, MisuseIsFatal) {
    // The first three checks need a context whose time is still unset, so they come before the set
    // below. Each statement runs in a child process and leaves this context as it was.
    EXPECT_DEATH(TimeGetMs(), "context->realTime");
    EXPECT_DEATH(TimeContextAdvance(1), "context->realTime");
    EXPECT_DEATH(TimeContextSet(0, 1), "realTime");
    TimeContextSet(TIME_EPOCH, 0);
    // The time can be set once; after that it moves by TimeContextAdvance.
    EXPECT_DEATH(TimeContextSet(TIME_EPOCH, 0), "!context->realTime");
}

}  // namespace
