#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AgentTestWorld.h"
#include "Base/Rtl/RtlLog.h"

namespace {

u32 s_logLines;
void CountLog(int, const wchar*) {
    ++s_logLines;
}

// Each timer writes its name and the time it ran at into a shared log.
struct NamedTimer final : AgentTimer {
    NamedTimer(std::string timerName, u32 tieWord, std::vector<std::string>* timerLog)
        : AgentTimer(tieWord), name(std::move(timerName)), log(timerLog) {}
    void OnTimer(u32 currTime) override {
        log->push_back(name + "@" + std::to_string(currTime));
        AgentTimerCancel(this);
    }
    std::string name;
    std::vector<std::string>* log;
};

using AgentTimers = AgentWorldTest;

AgentWorldQueue& SyncQueue() {
    return AgentContextGet()->world[WORLD_SYNC].timerQueue;
}

// Timers due together run by their owner's word (unsigned), then in the
// order they were queued; earlier targets first across the clock's wrap.
TEST_F(AgentTimers, OrderByTimeThenOwnerThenQueueing) {
    std::vector<std::string> log;
    TimerQueueSetTime(WORLD_SYNC, 0xFFFFFFF0u);  // 16 ms before the wrap
    const struct {
        const char* name;
        u32 tie;
        u32 at;
    } queued[] = {{"after", 1, 0x10}, {"b2", 9, 0xFFFFFFF8u}, {"big", 0x80000000u, 0xFFFFFFF8u},
                  {"b1", 9, 0xFFFFFFF8u}, {"a", 3, 0xFFFFFFF8u}, {"before", 7, 0xFFFFFFF4u}};
    std::vector<std::unique_ptr<NamedTimer>> timers;
    for (const auto& q : queued) {
        timers.push_back(std::make_unique<NamedTimer>(q.name, q.tie, &log));
        AgentTimerSchedule(timers.back().get(), q.at);
    }
    EXPECT_EQ(AGENT_TIMER_NONE, TimerQueueAdvance(WORLD_SYNC, 0x20));
    EXPECT_EQ((std::vector<std::string>{"before@4294967284", "a@4294967288", "b2@4294967288", "b1@4294967288",
                                        "big@4294967288", "after@16"}),
              log);
    EXPECT_EQ(0x10u, TimerQueueGetTime(WORLD_SYNC));
}

// Advance(0) fires what is due now; a timer exactly the elapsed time ahead
// fires and leaves the clock there; one more millisecond away waits.
TEST_F(AgentTimers, AdvanceFiresUpToAndIncludingTheElapsedTime) {
    std::vector<std::string> log;
    NamedTimer now("now", 0, &log), exact("exact", 0, &log), later("later", 0, &log);
    const u32 t0 = AgentGetTime();
    AgentTimerSchedule(&now, t0);
    AgentTimerSchedule(&exact, t0 + 10);
    EXPECT_EQ(10u, TimerQueueAdvance(WORLD_SYNC, 0));
    EXPECT_EQ((std::vector<std::string>{"now@" + std::to_string(t0)}), log);
    AgentTimerSchedule(&later, t0 + 21);
    EXPECT_EQ(11u, TimerQueueAdvance(WORLD_SYNC, 10));
    EXPECT_EQ(t0 + 10, AgentGetTime());
    EXPECT_EQ(1u, TimerQueueAdvance(WORLD_SYNC, 10));
    EXPECT_EQ(2u, log.size());
    EXPECT_EQ(AGENT_TIMER_NONE, TimerQueueAdvance(WORLD_SYNC, 1));
    EXPECT_EQ(3u, log.size());
}

// Setting the clock moves every target with it.
TEST_F(AgentTimers, SetTimeKeepsEveryDelay) {
    std::vector<std::string> log;
    std::vector<std::unique_ptr<NamedTimer>> timers;
    const u32 t0 = AgentGetTime();
    for (u32 i = 0; i < 5; ++i) {
        timers.push_back(std::make_unique<NamedTimer>(std::to_string(i), 4 - i, &log));
        AgentTimerSchedule(timers.back().get(), t0 + 100 * (i % 3) + 5);
    }
    TimerQueueSetTime(WORLD_SYNC, 0x7FFFFFF0u);
    EXPECT_EQ(5u, TimerQueueAdvance(WORLD_SYNC, 0));
    TimerQueueAdvance(WORLD_SYNC, 300);
    EXPECT_EQ((std::vector<std::string>{"3@2147483637", "0@2147483637", "4@2147483737", "1@2147483737",
                                        "2@2147483837"}),
              log);
}

// A client module's time already past fires at the clock, not before it.
TEST_F(AgentTimers, ClientTimersInThePastFireAtTheClock) {
    std::vector<std::string> log;
    NamedTimer late("late", 0, &log);
    AgentTimerSchedule(&late, AgentGetTime() - 50);
    EXPECT_EQ(AgentGetTime(), late.GetTargetMs());
    TimerQueueAdvance(WORLD_SYNC, 0);
    EXPECT_EQ(1u, log.size());
}

// A timer that keeps itself due at the same instant.
struct Repeater final : AgentTimer {
    void OnTimer(u32 currTime) override {
        fired.push_back(currTime);
        if (fired.size() < limit)
            AgentContextGet()->world[WORLD_SYNC].timerQueue.Schedule(this, currTime);
        else
            AgentTimerCancel(this);
    }
    std::vector<u32> fired;
    u32 limit = 0;
};

// More than 4,096 timers due at one instant (server data can do it) log
// once, and the rest fire a millisecond later; the clock stays where the elapsed time ends.
TEST_F(AgentTimers, TooManyAtOneInstantFireTheRestOneMillisecondLater) {
    s_logLines = 0;
    LogAddHandler(CountLog);
    std::vector<std::string> log;
    const u32 t0 = AgentGetTime();
    std::vector<std::unique_ptr<NamedTimer>> timers;
    for (u32 i = 0; i < 4100; ++i) {
        timers.push_back(std::make_unique<NamedTimer>("", i, &log));
        AgentTimerSchedule(timers.back().get(), t0 + 5);
    }
    TimerQueueAdvance(WORLD_SYNC, 5);
    EXPECT_EQ(4096u, log.size());
    EXPECT_EQ(4u, SyncQueue().Count());
    EXPECT_EQ(t0 + 5, AgentGetTime());
    TimerQueueAdvance(WORLD_SYNC, 1);
    EXPECT_EQ(4100u, log.size());
    EXPECT_EQ("@" + std::to_string(t0 + 6), log.back());

    Repeater repeater;
    repeater.limit = 5000;
    AgentTimerSchedule(&repeater, t0 + 7);
    TimerQueueAdvance(WORLD_SYNC, 100);
    EXPECT_EQ(5000u, repeater.fired.size());
    EXPECT_EQ(t0 + 7, repeater.fired[0]);
    // Past the warning count it could not queue at the same instant again.
    EXPECT_EQ(t0 + 7, repeater.fired[3072]);
    EXPECT_EQ(t0 + 8, repeater.fired[3073]);
    LogRemoveHandler(CountLog);
    EXPECT_EQ(1u, s_logLines);
}

// A timer that data keeps turning every millisecond (an agent sent on a
// detour and back, again and again).
struct Turner final : AgentTimer {
    void OnTimer(u32 currTime) override {
        ++fired;
        AgentContextGet()->world[WORLD_SYNC].timerQueue.Schedule(this, currTime + 1);
    }
    u32 fired = 0;
};

// An advance as long as a tick may be does not fire such a timer for each
// of its milliseconds: past the limit the world skips the rest of the span,
// says so once, and the timer keeps its distance from the clock.
TEST_F(AgentTimers, AnAdvancePastTheFiringLimitSkipsTheRestOfItsSpan) {
    s_logLines = 0;
    LogAddHandler(CountLog);
    const u32 t0 = AgentGetTime();
    Turner turner;
    AgentTimerSchedule(&turner, t0 + 1);
    EXPECT_EQ(1u, TimerQueueAdvance(WORLD_SYNC, 0x7FFFFFFF));
    EXPECT_EQ(AGENT_FIRINGS_PER_ADVANCE, turner.fired);
    EXPECT_EQ(t0 + 0x7FFFFFFFu, AgentGetTime());
    EXPECT_EQ(t0 + 0x7FFFFFFFu + 1, turner.GetTargetMs());
    // The next advances run as before.
    EXPECT_EQ(1u, TimerQueueAdvance(WORLD_SYNC, 10));
    EXPECT_EQ(AGENT_FIRINGS_PER_ADVANCE + 10, turner.fired);
    TimerQueueAdvance(WORLD_SYNC, 0x7FFFFFFF);
    AgentTimerCancel(&turner);
    LogRemoveHandler(CountLog);
    EXPECT_EQ(1u, s_logLines);
}

}  // namespace
