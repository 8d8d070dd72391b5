#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharTimer.h"
#include "Fakes/FakeAgent.h"

namespace {

// A timer object as the client's have them: pending bits and their due times.
struct TestTimer final : AgentTimer {
    u32 bits = 0;
    u32 due[3] = {};
    std::vector<u32> fired;  // the times OnTimer ran at
    void OnTimer(u32 currTime) override {
        fired.push_back(currTime);
        for (u32 bit = 0; bit < 3; ++bit) {
            if ((bits & (1u << bit)) && (int)(due[bit] - currTime) <= 0)
                bits &= ~(1u << bit);
        }
        CharTimerSchedule(this, bits, 3, due);
    }
};

struct CharTimer : ::testing::Test {
    void SetUp() override {
        FakeAgentGet() = {};
        FakeCalls().clear();
    }
};

TEST_F(CharTimer, QueuesAtTheEarliestPendingDueTime) {
    const struct {
        u32 bits;
        u32 due[3];
        const char* line;
    } cases[] = {
        {0b001, {500, 100, 300}, "AgentTimerSchedule timer 1 at 500"},
        {0b111, {500, 100, 300}, "AgentTimerSchedule timer 1 at 100"},
        {0b101, {500, 100, 300}, "AgentTimerSchedule timer 1 at 300"},
        // Across the wrap of the millisecond clock the time before it is earlier.
        {0b011, {0x10, 0xFFFFFFF0, 0x20}, "AgentTimerSchedule timer 1 at 4294967280"},
        {0b101, {0x7FFFFFF0, 0, 0x80000010}, "AgentTimerSchedule timer 1 at 2147483632"},
    };
    TestTimer timer;
    for (const auto& c : cases) {
        FakeCalls().clear();
        CharTimerSchedule(&timer, c.bits, 3, c.due);
        EXPECT_EQ(std::vector<std::string>{c.line}, FakeCalls()) << c.bits;
        EXPECT_TRUE(timer.IsLinked());
        EXPECT_EQ(1u, FakeAgentTimerCount());  // requeued, not queued twice
    }
    CharTimerSchedule(&timer, 0, 3, timer.due);
}

TEST_F(CharTimer, NoPendingBitTakesTheObjectOutOfTheQueue) {
    TestTimer timer;
    CharTimerSchedule(&timer, 0, 3, timer.due);  // not queued: nothing to take out
    EXPECT_TRUE(FakeCalls().empty());

    timer.bits = 0b10;
    timer.due[1] = 250;
    CharTimerSchedule(&timer, timer.bits, 3, timer.due);
    CharTimerSchedule(&timer, 0, 3, timer.due);
    EXPECT_EQ((std::vector<std::string>{"AgentTimerSchedule timer 1 at 250", "AgentTimerCancel timer 1"}), FakeCalls());
    EXPECT_FALSE(timer.IsLinked());
    EXPECT_EQ(0u, FakeAgentTimerCount());
    FakeAgentRunTimers(1000);
    EXPECT_TRUE(timer.fired.empty());
}

// The object fires at each pending due time in turn, over the clock's wrap,
// and leaves the queue when no bit is pending.
TEST_F(CharTimer, FiresThroughTheWrapUntilNothingIsPending) {
    TestTimer timer;
    timer.bits = 0b011;
    timer.due[0] = 0x40;
    timer.due[1] = 0xFFFFFFC0;
    CharTimerSchedule(&timer, timer.bits, 3, timer.due);

    FakeAgentRunTimers(0xFFFFFFB0);  // before both
    FakeAgentRunTimers(0xFFFFFFC0);
    FakeAgentRunTimers(0x20);
    FakeAgentRunTimers(0x40);
    EXPECT_EQ((std::vector<u32>{0xFFFFFFC0, 0x40}), timer.fired);
    EXPECT_EQ(0u, timer.bits);
    EXPECT_FALSE(timer.IsLinked());
}

}  // namespace
