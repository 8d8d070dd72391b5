#include <bit>
#include <cmath>
#include <limits>

#include "ItemPartsFixture.h"

namespace item_test {
namespace {

// A timer that writes each expiry and cancellation into a shared log.
std::vector<std::string>& TimerLog() {
    static std::vector<std::string> s_log;
    return s_log;
}

class LogTimer final : public CItemTimer {
public:
    LogTimer(CItemTimers* table, u32 key) : CItemTimer(table, key) {}

private:
    void OnExpire(u32 value, u32 argument) override {
        TimerLog().push_back("expire " + std::to_string(value) + "/" + std::to_string(argument) + " at " +
                             std::to_string(AgentGetTime()));
    }
    void OnCancel(u32 value, u32) override { TimerLog().push_back("cancel " + std::to_string(value)); }
};

class ItemTimers : public ItemPartsTest {
protected:
    void SetUp() override {
        ItemPartsTest::SetUp();
        TimerLog().clear();
        FakeAgentGet().time = 1000;
    }
    static Lines TakeLog() {
        Lines lines;
        lines.swap(TimerLog());
        return lines;
    }
};

// One queue node serves every entry: due times in order, the newest first
// among equal ones, across the wrap of the clock; a delay of 0 expires at
// once without an entry.
TEST_F(ItemTimers, EntriesRunInDueOrderNewestFirstAcrossTheWrap) {
    FakeAgentGet().time = 0xFFFFFFF0u;
    CItemTimers table;
    auto* timer = new LogTimer(&table, 77);
    timer->Add(1, 0x20, 0);  // due at 0x10, past the wrap
    timer->Add(2, 8, 0);
    timer->Add(3, 8, 5);
    timer->Add(4, 0, 9);
    EXPECT_EQ(Lines{"expire 4/9 at 4294967280"}, TakeLog());
    EXPECT_EQ(3u, timer->GetPendingCount());
    EXPECT_EQ(77u, timer->GetTieWord());
    EXPECT_EQ((Lines{"AgentTimerSchedule timer 1 at 16", "AgentTimerSchedule timer 1 at 4294967288",
                     "AgentTimerSchedule timer 1 at 4294967288"}),
              TakeCalls());

    FakeAgentRunTimers(0xFFFFFFF8u);
    EXPECT_EQ((Lines{"expire 3/5 at 4294967288", "expire 2/0 at 4294967288"}), TakeLog());
    FakeAgentRunTimers(0x10);
    EXPECT_EQ(Lines{"expire 1/0 at 16"}, TakeLog());
    EXPECT_EQ(0u, FakeAgentTimerCount());
    timer->Destroy();
    EXPECT_EQ(0u, table.Count());
}

// Cancelling the first entry moves the node to the next; cancelling the
// last takes it out; destroying cancels what is left.
TEST_F(ItemTimers, CancelAndDestroyKeepTheNodeOnTheFirstEntry) {
    CItemTimers table;
    auto* timer = new LogTimer(&table, 5);
    timer->Add(1, 100, 0);
    timer->Add(2, 200, 0);
    timer->Add(3, 300, 0);
    TakeCalls();
    timer->Cancel(1);
    timer->Cancel(9);
    EXPECT_EQ(Lines{"AgentTimerSchedule timer 1 at 1200"}, TakeCalls());
    EXPECT_EQ(Lines{"cancel 1"}, TakeLog());
    timer->Cancel(3);
    EXPECT_TRUE(TakeCalls().empty());
    timer->Cancel(2);
    EXPECT_EQ(Lines{"AgentTimerCancel timer 1"}, TakeCalls());
    EXPECT_EQ(0u, FakeAgentTimerCount());

    timer->Add(4, 50, 0);
    timer->Add(5, 60, 0);
    EXPECT_EQ(timer, table.Find(5));
    table.DestroyAll();
    EXPECT_EQ((Lines{"cancel 3", "cancel 2", "cancel 4", "cancel 5"}), TakeLog());
    EXPECT_EQ(0u, FakeAgentTimerCount());
    EXPECT_EQ(nullptr, table.Find(5));
}

// --- assignments ---

std::vector<u32>& Ended() {
    static std::vector<u32> s_ended;
    return s_ended;
}
bool s_assigned;
bool EndAssignment(u32 item) {
    Ended().push_back(item);
    const bool was = s_assigned;
    s_assigned = false;
    return was;
}

class ItemAssign : public ItemTimers {
protected:
    void SetUp() override {
        ItemTimers::SetUp();
        Ended().clear();
        s_assigned = true;
    }
};

TEST_F(ItemAssign, AnAssignmentEndsOnceItsTimeIsUp) {
    ItemAssignments assignments(EndAssignment);
    assignments.Assign(2500, 33, 12);
    EXPECT_EQ(33u, assignments.GetAssignee(12));
    FakeAgentRunTimers(3499);
    EXPECT_TRUE(Ended().empty());
    FakeAgentRunTimers(3500);
    EXPECT_EQ(std::vector<u32>{12}, Ended());
    EXPECT_EQ(0u, assignments.Timers().Count());
    EXPECT_EQ(0u, FakeAgentTimerCount());
    EXPECT_TRUE(TakeErrors().empty());
}

// Assigned again (the earlier timer dropped first, as the message does), the
// item's assignment ends once, at the new time.
TEST_F(ItemAssign, ReassignedExpiresOnce) {
    ItemAssignments assignments(EndAssignment);
    assignments.Assign(2500, 33, 12);
    FakeAgentRunTimers(2000);
    assignments.DropTimer(12);
    assignments.Assign(2500, 34, 12);
    EXPECT_EQ(34u, assignments.GetAssignee(12));
    FakeAgentRunTimers(3500);
    EXPECT_TRUE(Ended().empty());
    FakeAgentRunTimers(4500);
    FakeAgentRunTimers(9000);
    EXPECT_EQ(std::vector<u32>{12}, Ended());
}

// 0 ms ends the assignment at once and leaves no timer; a pick-up drops the
// timer and nothing expires later.
TEST_F(ItemAssign, ZeroLeavesNoTimerAndPickUpCancels) {
    ItemAssignments assignments(EndAssignment);
    assignments.Assign(0, 33, 12);
    EXPECT_EQ(std::vector<u32>{12}, Ended());
    EXPECT_EQ(nullptr, assignments.Timers().Find(12));
    EXPECT_EQ(0u, FakeAgentTimerCount());

    Ended().clear();
    assignments.Assign(1000, 33, 13);
    assignments.DropTimer(13);
    EXPECT_EQ(0u, FakeAgentTimerCount());
    FakeAgentRunTimers(5000);
    EXPECT_TRUE(Ended().empty());
    EXPECT_EQ(0u, assignments.GetAssignee(13));
}

// Two items due at the same time end in the order of their ids (the tie
// word), whatever the order they were assigned in; an expiry whose item is
// no longer assigned is logged, not fatal.
TEST_F(ItemAssign, ItemsDueTogetherRunByItemId) {
    ItemAssignments assignments(EndAssignment);
    assignments.Assign(100, 1, 30);
    assignments.Assign(100, 1, 20);
    FakeAgentRunTimers(1100);
    EXPECT_EQ((std::vector<u32>{20, 30}), Ended());
    EXPECT_EQ(1u, TakeErrors().size());
}

// Leaving with assignments running destroys their timers without ending
// anything on the records.
TEST_F(ItemAssign, ClearDestroysRunningTimers) {
    ItemAssignments assignments(EndAssignment);
    assignments.Assign(100, 1, 30);
    assignments.Assign(200, 1, 31);
    assignments.Clear();
    EXPECT_EQ(0u, FakeAgentTimerCount());
    FakeAgentRunTimers(5000);
    EXPECT_TRUE(Ended().empty());
}

TEST(ItemAssignDuration, FloatSecondsBecomeWholeMilliseconds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float seconds;
        bool ok;
        u32 ms;
    } cases[] = {
        {2.5f, true, 2500},      {0.0f, true, 0},          {-0.0f, true, 0},     {0.0004f, true, 0},
        {1.0006f, true, 1001},   {2147483.5f, true, 2147483500u}, {2147483.75f, false, 0},
        {-1.0f, false, 0},       {-0.001f, false, 0},      {nan, false, 0},      {inf, false, 0},
        {-inf, false, 0},        {1e30f, false, 0},
    };
    for (const auto& c : cases) {
        u32 ms = 12345;
        EXPECT_EQ(c.ok, ItemAssignDurationMs(std::bit_cast<u32>(c.seconds), &ms)) << c.seconds;
        EXPECT_EQ(c.ok ? c.ms : 12345u, ms) << c.seconds;
    }
}

}  // namespace
}  // namespace item_test
