#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Agent/Agent.h"

namespace {

// Each timer writes its name and the time it ran at into a shared log.
struct NamedTimer final : AgentTimer {
    NamedTimer(std::string timerName, std::vector<std::string>* timerLog) : name(std::move(timerName)), log(timerLog) {}
    void OnTimer(u32 currTime) override {
        log->push_back(name + "@" + std::to_string(currTime - base));
        if (again) {
            const u32 next = again;
            again = 0;
            AgentTimerSet(this, currTime + next);
        }
    }
    std::string name;
    std::vector<std::string>* log;
    u32 base = 0;
    u32 again = 0;  // queue again this much later, once
};

// The stand-in's clock runs on the ticks, and its queue runs the timers a
// tick reaches, earliest first and those due together in the order queued.
TEST(AgentTimer, TicksRunTheDueTimersInOrder) {
    std::vector<std::string> log;
    const u32 base = AgentGetTime();
    std::vector<std::unique_ptr<NamedTimer>> timers;
    const struct {
        const char* name;
        u32 at;
    } queued[] = {{"c", 30}, {"a", 10}, {"d", 30}, {"b", 20}, {"e", 50}, {"f", 40}};
    for (const auto& q : queued) {
        timers.push_back(std::make_unique<NamedTimer>(q.name, &log));
        timers.back()->base = base;
        AgentTimerSet(timers.back().get(), base + q.at);
    }
    timers[3]->again = 25;  // b runs again at 45
    AgentTimerSet(timers[4].get(), base + 15);  // e moves forward

    AgentTick(9);
    EXPECT_TRUE(log.empty());
    for (u32 step = 0; step < 24; ++step)
        AgentTick(step ? 5 : 1);
    EXPECT_EQ(base + 125, AgentGetTime());
    EXPECT_EQ((std::vector<std::string>{"a@10", "e@15", "b@20", "c@30", "d@30", "f@40", "b@45"}), log);
    log.clear();
    AgentTimerSet(timers[0].get(), base + 130);
    AgentTimerSet(timers[1].get(), base + 130);
    AgentTick(50);  // both late, in the order queued
    EXPECT_EQ((std::vector<std::string>{"c@175", "a@175"}), log);
    for (const auto& timer : timers)
        EXPECT_FALSE(timer->IsLinked());
}

// Timers taken out anywhere in the heap, also by their objects' end, leave
// the others in order; the order holds across the wrap of the clock.
TEST(AgentTimer, RemovalKeepsTheOrderAcrossTheWrap) {
    std::vector<std::string> log;
    const u32 base = AgentGetTime();
    AgentTick(0xFFFFFF00u - base);  // 256 ms before the wrap
    const u32 now = AgentGetTime();
    std::vector<std::unique_ptr<NamedTimer>> timers;
    for (u32 i = 0; i < 12; ++i) {
        timers.push_back(std::make_unique<NamedTimer>(std::to_string(i), &log));
        timers.back()->base = now;
        // 0, 11, 1, 10, ... interleaved, half of them after the wrap
        AgentTimerSet(timers.back().get(), now + 100 * (i % 2 ? 12 - i : i) + 50);
    }
    AgentTimerRemove(timers[4]->GetQueue(), timers[4]->GetHeapIndex());
    timers[7].reset();
    timers[0].reset();
    EXPECT_FALSE(timers[4]->IsLinked());

    for (u32 step = 0; step < 40; ++step)
        AgentTick(50);
    EXPECT_EQ((std::vector<std::string>{"11@150", "2@250", "9@350", "6@650", "5@750", "8@850", "3@950", "10@1050",
                                        "1@1150"}),
              log);
}

// No agent exists in the stand-in's world, and its views call back at once.
TEST(AgentTimer, StandInWorldIsEmpty) {
    u32 definition = 7;
    void* object = &definition;
    EXPECT_EQ(0u, AgentGetDef(1, &definition, &object));
    EXPECT_EQ(0u, definition);
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0u, AgentValidate(1));
    static u32 s_calls;
    s_calls = 0;
    AvQueueCallback([] { ++s_calls; });
    EXPECT_EQ(1u, s_calls);
}

}  // namespace
