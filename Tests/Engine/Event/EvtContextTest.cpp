// Whole event contexts on the real worker pool. The pool and the quit that
// releases ExeRun are process-wide and happen once, so every scenario runs in
// a child process of its own and reports through its exit code.
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EvtScenario.h"

namespace {

#define EXPECT_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(60, scenario())

EventContext* s_context;
std::atomic<u32> s_created{0};
std::atomic<u32> s_frames{0};

void CountCreate(const EventInfo*, const void*) {
    ++s_created;
}

void QuitNow(const EventInfo*, const void*) {
    EventQuit();
}

}  // namespace

// ---------------------------------------------------------------------------
// Frame pacing, on the clocks stepped by hand
// ---------------------------------------------------------------------------
// Pacing reads the precise counter of the clocks' seam: with the clock stepped
// by hand, a frame comes only once the counter has moved a whole frame on. The
// stepper waits for the frames it drives and, where none may come, for the
// frames' worker to go twice round its idle procedures, the scheduler first:
// the second round began after the step, so its look at the clocks saw it.
namespace {

constexpr i64 US_PER_FRAME = 1000000 / 60;

std::atomic<u32> s_steppedFrames{0};
std::atomic<bool> s_steppedDone{false};
std::atomic<bool> s_oneThread{true};
std::atomic<bool> s_frameThreadKnown{false};
pthread_t s_frameThread;
std::atomic<u32> s_framePasses{0};
i64 s_steppedNs;

void SteppedFrame(const EventInfo* info, const void*) {
    CHECK(info->outData);
    CHECK(info->mode == EVENT_MODE_SOURCE);
    if (!s_frameThreadKnown) {
        s_frameThread = pthread_self();
        s_frameThreadKnown = true;
    } else if (!pthread_equal(s_frameThread, pthread_self())) {
        s_oneThread = false;
    }
    ++s_steppedFrames;
}

u32 CountFramePass(u32, u32) {
    if (s_frameThreadKnown && pthread_equal(s_frameThread, pthread_self()))
        ++s_framePasses;
    return EXE_INFINITE;
}

void SteppedPacingCreate(const EventInfo*, const void*) {
    EventSetFrameRate(60);  // 16666 us a frame
    EventRegisterHandler(EVENT_FRAME, SteppedFrame, 0);
    // After the scheduler's own procedure, which the context's making added.
    ExeAddIdleProc(CountFramePass);
}

// The frames once the worker has seen the clocks as they now stand.
u32 SettledFrames() {
    const u32 first = s_framePasses;
    while (s_framePasses < first + 2)
        std::this_thread::yield();
    return s_steppedFrames;
}

void WaitForFrames(u32 count) {
    while (s_steppedFrames < count)
        std::this_thread::yield();
}

// The precise counter by ns, and the tick clock by the whole milliseconds
// that the counter's total passed.
void StepBoth(i64 ns) {
    const i64 ms = (s_steppedNs + ns) / 1000000 - s_steppedNs / 1000000;
    s_steppedNs += ns;
    ExeTimeTestStepCounter(ns);
    ExeTimeTestStepTick((i32)ms);
}

// The quitting passes are paced too: the clocks move on until ExeRun is over.
void StepUntilDone() {
    EventQuit();
    while (!s_steppedDone) {
        ExeTimeTestStep(17);
        std::this_thread::yield();
    }
}

void RunSteppedScenario(void (*stepper)()) {
    ExeTimeTestSetManual(true);
    CHECK(EventContextCreate(SteppedPacingCreate, 0, nullptr, nullptr));
    std::thread thread(stepper);
    ExeRun();
    s_steppedDone = true;
    thread.join();
}

}  // namespace

// A stepped second of frames in halves: nothing at each half, one frame at
// each whole, sixty in all, every one on the worker the context is bound to.
// Coarse pacing keeps the rate as fine pacing does.
void RunPacesSixtyFramesASecondOnOneWorker(bool fine) {
    EventSetFinePacing(fine);
    RunSteppedScenario([] {
        WaitForFrames(1);
        CHECK(SettledFrames() == 1);
        for (u32 frame = 1; frame <= 60; ++frame) {
            StepBoth(US_PER_FRAME * 1000 / 2);
            CHECK(SettledFrames() == frame);
            StepBoth(US_PER_FRAME * 1000 - US_PER_FRAME * 1000 / 2);
            WaitForFrames(frame + 1);
            CHECK(SettledFrames() == frame + 1);
        }
        CHECK(s_steppedFrames == 61);
        CHECK(s_oneThread);
        StepUntilDone();
    });
}

TEST(EvtContext, PacesSixtyFramesASecondOnOneWorker) {
    for (bool fine : {true, false}) {
        SCOPED_TRACE(fine ? "fine" : "coarse");
        EXPECT_SCENARIO([&] { RunPacesSixtyFramesASecondOnOneWorker(fine); });
    }
}

void RunPacingFollowsTheSteppedClock() {
    RunSteppedScenario([] {
        WaitForFrames(1);
        const u32 first = SettledFrames();
        // The tick clock alone does not pace frames.
        ExeTimeTestStepTick(100);
        CHECK(SettledFrames() == first);
        // 16 ms of the counter leave 666 us of the frame.
        ExeTimeTestStepCounter(16 * 1000000ll);
        CHECK(SettledFrames() == first);
        ExeTimeTestStepCounter(1000000ll);
        WaitForFrames(first + 1);
        CHECK(SettledFrames() == first + 1);
        StepUntilDone();
    });
}

TEST(EvtContext, PacingFollowsTheSteppedClock) {
    EXPECT_SCENARIO(RunPacingFollowsTheSteppedClock);
}

// ---------------------------------------------------------------------------
// Posting from other threads
// ---------------------------------------------------------------------------
namespace {

constexpr u32 POSTERS = 4;
constexpr u32 POSTS = 2000;

std::atomic<u32> s_handled{0};
u32 s_step;
u32 s_nextSeq[POSTERS];

struct Posted {
    EventPostHeader header;
    u32 seq;
};

const Posted* AsPosted(const EventInfo* info, const void* data) {
    CHECK(info->id == EVENT_POSTED);
    CHECK(info->bytes == sizeof(Posted));
    CHECK(info->mode & EVENT_MODE_SOURCE);
    return (const Posted*)data;
}

void PostedFirst(const EventInfo* info, const void* data) {
    AsPosted(info, data);
    CHECK(s_step == 0);
    s_step = 1;
}

void PostedSecond(const EventInfo* info, const void* data) {
    AsPosted(info, data);
    CHECK(s_step == 1);
    s_step = 2;
}

void PostedThird(const EventInfo* info, const void* data) {
    const Posted* posted = AsPosted(info, data);
    CHECK(s_step == 2);
    s_step = 0;
    CHECK(posted->header.source == 1);
    CHECK(posted->header.bytes == sizeof(u32));
    CHECK(posted->header.type < POSTERS);
    if (posted->header.type < POSTERS) {
        // Each poster's events arrive in the order it posted them.
        CHECK(posted->seq == s_nextSeq[posted->header.type]);
        s_nextSeq[posted->header.type] = posted->seq + 1;
    }
    if (++s_handled == POSTERS * POSTS)
        EventQuit();
}

void PostingCreate(const EventInfo*, const void*) {
    // Equal priorities run in registration order, after the higher one.
    EventRegisterHandler(EVENT_POSTED, PostedSecond, 5);
    EventRegisterHandler(EVENT_POSTED, PostedThird, 5);
    EventRegisterHandler(EVENT_POSTED, PostedFirst, 10);
}

}  // namespace

void RunEventsFromFourThreadsReachEveryHandlerInOrder() {
    s_context = EventContextCreate(PostingCreate, 0, nullptr, nullptr);
    CHECK(s_context);
    std::vector<std::thread> posters;
    for (u32 t = 0; t < POSTERS; ++t) {
        posters.emplace_back([t] {
            for (u32 seq = 0; seq < POSTS; ++seq)
                CHECK(EventPost(s_context, 1, t, &seq, sizeof(seq)) == 1);
        });
    }
    ExeRun();
    for (std::thread& poster : posters)
        poster.join();
    CHECK(s_handled == POSTERS * POSTS);
    for (u32 t = 0; t < POSTERS; ++t)
        CHECK(s_nextSeq[t] == POSTS);
}

TEST(EvtContext, EventsFromFourThreadsReachEveryHandlerInOrder) {
    EXPECT_SCENARIO(RunEventsFromFourThreadsReachEveryHandlerInOrder);
}

// ---------------------------------------------------------------------------
// Event timers
// ---------------------------------------------------------------------------
namespace {

std::atomic<u32> s_timerFired{0}, s_zeroFired{0}, s_killedFired{0}, s_chainedFired{0};
std::atomic<u32> s_timerFrame{0}, s_zeroFrame{99}, s_chainedFrame{0};
float s_timerSeconds;
u32 s_tickMs;

void TimerFrame(const EventInfo*, const void*) {
    // Everything in one pass sees the same time.
    CHECK(TimeGetMs() == s_tickMs);
    ++s_frames;
}

void TimerTick(const EventInfo* info, const void*) {
    CHECK(info->bytes == sizeof(u32));
    s_tickMs = TimeGetMs();
}

void Chained(const EventInfo* info, const void* data) {
    ++s_chainedFired;
    s_chainedFrame = s_frames.load();
    CHECK(((const EventTimerRecord*)data)->param == 3);
}

void Timer(const EventInfo* info, const void* data) {
    const EventTimerRecord* record = (const EventTimerRecord*)data;
    CHECK(info->id == EVENT_TIMER);
    CHECK(info->bytes == sizeof(EventTimerRecord));
    CHECK(info->mode == 0);
    CHECK(!info->stop && !info->outData);
    CHECK(record->param == 7);
    ++s_timerFired;
    s_timerFrame = s_frames.load();
    s_timerSeconds = record->seconds;
    // Due at once: fires in the same round.
    EventSetTimer(0.0f, Chained, 3);
}

void ZeroTimer(const EventInfo*, const void*) {
    ++s_zeroFired;
    s_zeroFrame = s_frames.load();
}

void KilledTimer(const EventInfo*, const void*) {
    ++s_killedFired;
}

void TimerCreate(const EventInfo*, const void*) {
    EventSetFrameRate(60);
    EventRegisterHandler(EVENT_TICK, TimerTick, 0);
    EventRegisterHandler(EVENT_FRAME, TimerFrame, 0);
    EventSetTimer(0.05f, Timer, 7);
    EventSetTimer(0.0f, ZeroTimer, 1);
    EventSetTimer(0.1f, KilledTimer, 2);
    EventSetTimer(0.1f, KilledTimer, 4);
    EventKillTimer(KilledTimer, 2);
    EventKillTimer(KilledTimer, 4);
    EventKillTimer(KilledTimer, 5);  // none: nothing happens
    EventSetTimer(0.4f, QuitNow, 0);
}

}  // namespace

void RunOneShotTimersFireOnceOnGameTime() {
    CHECK(EventContextCreate(TimerCreate, 0, nullptr, nullptr));
    ExeRun();
    CHECK(s_timerFired == 1);
    CHECK(s_timerSeconds >= 0.05f && s_timerSeconds < 0.4f);
    CHECK(s_chainedFired == 1);
    CHECK(s_chainedFrame == s_timerFrame);
    // A timer of 0 s fires at the first frame event, before its handlers.
    CHECK(s_zeroFired == 1);
    CHECK(s_zeroFrame == 0);
    CHECK(s_killedFired == 0);
    CHECK(s_frames > 5);
}

TEST(EvtContext, OneShotTimersFireOnceOnGameTime) {
    EXPECT_SCENARIO(RunOneShotTimersFireOnceOnGameTime);
}

// ---------------------------------------------------------------------------
// Start record, own quit, end hook
// ---------------------------------------------------------------------------
namespace {

std::atomic<u32> s_ticks{0}, s_quits{0}, s_hooks{0}, s_frameCount{0};
std::atomic<int> s_postAfterQuit{-1};

void StartTick(const EventInfo*, const void*) {
    if (++s_ticks == 3) {
        EventPostQuit();
        // The quit closed the queue.
        s_postAfterQuit = EventPost(EventContextGetActive(), 1, 0, nullptr, 0);
    }
}

void StartFrame(const EventInfo*, const void*) {
    ++s_frameCount;
}

void StartQuit(const EventInfo* info, const void*) {
    CHECK(info->bytes == 0);
    ++s_quits;
}

void EndHook() {
    ++s_hooks;
}

void StartCreate(const EventInfo* info, const void* data) {
    const EventStartRecord* start = (const EventStartRecord*)data;
    CHECK(info->id == EVENT_START);
    CHECK(info->mode == EVENT_MODE_SOURCE);
    CHECK(info->bytes == sizeof(EventStartRecord) + 5);
    CHECK(start->extraBytes == 5);
    CHECK(!std::memcmp(start + 1, "hello", 5));
    // The context clock starts from the record.
    CHECK(TimeGetFileTime() == start->fileTime);
    CHECK(TimeGetMs() == start->startMs);
    const u64 now = ExeTimeGetFileTime();
    CHECK(now >= start->fileTime && now - start->fileTime < 10ull * 10000000ull);
    CHECK(EventContextGetActive() == s_context);
    CHECK(!EventIsPlayback());
    EventSetMapId(12);
    EventSetEndHook(EndHook);
    EventRegisterHandler(EVENT_TICK, StartTick, 0);
    EventRegisterHandler(EVENT_FRAME, StartFrame, 0);
    EventRegisterHandler(EVENT_QUIT, StartQuit, 0);
    ++s_created;
}

}  // namespace

void RunOwnQuitEndsTheContextAndExeRun() {
    s_context = EventContextCreate(StartCreate, 5, "hello", nullptr);
    CHECK(s_context);
    ExeRun();
    CHECK(s_created == 1);
    CHECK(s_ticks == 3);
    // The quitting pass delivers no frame.
    CHECK(s_frameCount == 2);
    CHECK(s_quits == 1);
    CHECK(s_postAfterQuit == 0);
    CHECK(s_hooks == 1);
}

TEST(EvtContext, OwnQuitEndsTheContextAndExeRun) {
    EXPECT_SCENARIO(RunOwnQuitEndsTheContextAndExeRun);
}

void RunQuitWithoutContextEndsTheLoop() {
    EventQuit();
    ExeRun();
    // A context created while quitting never runs.
    CHECK(!EventContextCreate(CountCreate, 0, nullptr, nullptr));
    CHECK(!EventContextCreatePlayback(CountCreate, u"none.rec"));
    CHECK(s_created == 0);
}

TEST(EvtContext, QuitWithoutContextEndsTheLoop) {
    EXPECT_SCENARIO(RunQuitWithoutContextEndsTheLoop);
}

void RunPlaybackOfAMissingFileMakesNoContext() {
    CHECK(!EventContextCreatePlayback(CountCreate, u"none.rec"));
    CHECK(s_created == 0);
    CHECK(!EventPlaybackFailed());
}

TEST(EvtContext, PlaybackOfAMissingFileMakesNoContext) {
    EXPECT_SCENARIO(RunPlaybackOfAMissingFileMakesNoContext);
}

// ---------------------------------------------------------------------------
// The end of one interactive context ends the others
// ---------------------------------------------------------------------------
namespace {

std::atomic<u32> s_leaderTicks{0}, s_leaderQuits{0}, s_followerQuits{0}, s_followerTicks{0};
std::atomic<bool> s_leaderQuitPosted{false};

void LeaderTick(const EventInfo*, const void*) {
    // The follower runs on another worker: on a loaded machine it may not have
    // ticked yet after the leader's fifth tick.
    if (++s_leaderTicks >= 5 && s_followerTicks > 0 && !s_leaderQuitPosted.exchange(true))
        EventPostQuit();
}

void LeaderQuit(const EventInfo*, const void*) {
    ++s_leaderQuits;
}

void LeaderCreate(const EventInfo*, const void*) {
    EventRegisterHandler(EVENT_TICK, LeaderTick, 0);
    EventRegisterHandler(EVENT_QUIT, LeaderQuit, 0);
}

void FollowerTick(const EventInfo*, const void*) {
    ++s_followerTicks;
}

void FollowerQuit(const EventInfo*, const void*) {
    ++s_followerQuits;
}

void FollowerCreate(const EventInfo*, const void*) {
    EventRegisterHandler(EVENT_TICK, FollowerTick, 0);
    EventRegisterHandler(EVENT_QUIT, FollowerQuit, 0);
}

}  // namespace

void RunEndOfOneContextEndsTheOthers() {
    CHECK(EventContextCreate(FollowerCreate, 0, nullptr, nullptr));
    CHECK(EventContextCreate(LeaderCreate, 0, nullptr, nullptr));
    ExeRun();
    CHECK(s_leaderTicks >= 5);
    CHECK(s_leaderQuits == 1);
    CHECK(s_followerQuits == 1);
    CHECK(s_followerTicks > 0);
}

TEST(EvtContext, EndOfOneContextEndsTheOthers) {
    EXPECT_SCENARIO(RunEndOfOneContextEndsTheOthers);
}

// ---------------------------------------------------------------------------
// A stray breakpoint in a pass is stepped over
// ---------------------------------------------------------------------------
namespace {

std::atomic<u32> s_afterBreakpoint{0};

void BreakpointCreate(const EventInfo*, const void*) {
    __asm__ volatile("int3\n\tnop");
    ++s_afterBreakpoint;
    EventQuit();
}

// Two in a row is a deliberate stop: the crash reporter ends the process.
void BreakpointPairCreate(const EventInfo*, const void*) {
    __asm__ volatile("int3\n\tint3\n\tnop");
    // Still here: report it through a clean exit.
    _exit(0);
}

void RunBreakpointPair() {
    alarm(60);
    EventContextCreate(BreakpointPairCreate, 0, nullptr, nullptr);
    ExeRun();
}

bool CrashedNotExited(int status) {
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

}  // namespace

void RunBreakpointInPassIsSteppedOver() {
    CHECK(EventContextCreate(BreakpointCreate, 0, nullptr, nullptr));
    ExeRun();
    CHECK(s_afterBreakpoint == 1);
}

TEST(EvtContext, BreakpointInPassIsSteppedOver) {
    EXPECT_SCENARIO(RunBreakpointInPassIsSteppedOver);
    EXPECT_EXIT(RunBreakpointPair(), CrashedNotExited, "");
}

// ---------------------------------------------------------------------------
// Elapsed time of a pass, on a clock stepped by hand
// ---------------------------------------------------------------------------
namespace {

std::vector<u32> s_elapsed;
std::vector<u32> s_gameMs;

void SteppedTick(const EventInfo*, const void* data) {
    u32 elapsed;
    std::memcpy(&elapsed, data, sizeof(elapsed));
    s_elapsed.push_back(elapsed);
    s_gameMs.push_back(TimeGetMs());
    if (s_elapsed.size() == 2)
        ExeTimeTestStep(700000);
    else if (s_elapsed.size() == 4)
        EventQuit();
}

void SteppedCreate(const EventInfo*, const void*) {
    EventSetFrameRate(0);
    EventRegisterHandler(EVENT_TICK, SteppedTick, 0);
}

}  // namespace

void RunElapsedIsClampedPerPass() {
    ExeTimeTestSetManual(true);
    CHECK(EventContextCreate(SteppedCreate, 0, nullptr, nullptr));
    ExeRun();
    CHECK(s_elapsed.size() == 4);
    if (s_elapsed.size() == 4) {
        // A frozen clock gives ticks of 0; a 700 s jump gives 600 s.
        CHECK(s_elapsed[0] == 0 && s_elapsed[1] == 0);
        CHECK(s_elapsed[2] == 600000);
        CHECK(s_elapsed[3] == 0);
        CHECK(s_gameMs[2] - s_gameMs[1] == 600000);
    }
}

TEST(EvtContext, ElapsedIsClampedPerPass) {
    EXPECT_SCENARIO(RunElapsedIsClampedPerPass);
}

// ---------------------------------------------------------------------------
// Misuse
// ---------------------------------------------------------------------------
namespace {

u32 s_badId;

void BadCreate(const EventInfo*, const void*) {
    EventRegisterHandler(s_badId, CountCreate, 0);
}

void RunBadCreate() {
    EventContextCreate(BadCreate, 0, nullptr, nullptr);
    ExeRun();
}

void CreateWithOwnContext() {
    PropContextSet(PropContextCreate(PROP_FLAG_NO_CREATE));
    EventContextCreate(CountCreate, 0, nullptr, nullptr);
}

}  // namespace

TEST(EvtContextDeathTest, MisuseIsFatal) {
    EXPECT_DEATH(EventRegisterHandler(EVENT_TICK, CountCreate, 0), "context");
    EXPECT_DEATH(EventSetTimer(1.0f, CountCreate, 0), "context");
    EXPECT_DEATH(EventPost(nullptr, 0, 0, nullptr, 0), "context");
    EXPECT_DEATH(EventContextCreate(nullptr, 0, nullptr, nullptr), "createHandler");
    EXPECT_DEATH(EventContextGetActive(), "PropContextGet()");
    EXPECT_DEATH(CreateWithOwnContext(), "!PropContextGet\\(\\)");
    struct Case {
        u32 id;
        const char* text;
    };
    const Case cases[] = {{EVENT_TIMER, "id != EVENT_TIMER"}, {EVENTS, "id < EVENTS"}};
    for (const Case& c : cases) {
        s_badId = c.id;
        EXPECT_DEATH(RunBadCreate(), c.text);
    }
}

#undef EXPECT_SCENARIO
