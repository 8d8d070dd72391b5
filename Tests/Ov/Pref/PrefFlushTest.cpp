// Delayed saving on a real event context, whose timers fire only in its
// passes, with the clock stepped by hand. The pool and the quit that releases
// ExeRun are process-wide and happen once, so every scenario runs in a child
// process of its own and reports through its exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EvtScenario.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Ov/Pref/Pref.h"

namespace {

#define EXPECT_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(120, scenario())

constexpr u32 STEP_MS = 50;

// A change to a row of the account location at a time after the start.
struct Change {
    u32 atMs;
    char kind;  // 'F' a flag, 'W' a window record
};

struct FlushCase {
    const char* name;
    std::vector<Change> changes;
    std::vector<u32> sendsAtMs;
};

// A window change every 2.5 s keeps moving the save, never past 30 s.
std::vector<Change> WindowEveryTwoAndAHalfSeconds() {
    std::vector<Change> changes = {{0, 'F'}};
    for (u32 at = 1000; at < 30000; at += 2500)
        changes.push_back({at, 'W'});
    return changes;
}

const FlushCase kCases[] = {
    {"two flags 1 s apart: one save 3 s after the first", {{0, 'F'}, {1000, 'F'}}, {3000}},
    {"a window alone waits 30 s", {{0, 'W'}}, {30000}},
    {"a flag 10 s after a window saves at once", {{0, 'W'}, {10000, 'F'}}, {10000}},
    {"a window 1 s after a flag: 4 s", {{0, 'F'}, {1000, 'W'}}, {4000}},
    {"each further window within 3 s moves it again", {{0, 'F'}, {1000, 'W'}, {3500, 'W'}}, {6500}},
    {"never past 30 s", WindowEveryTwoAndAHalfSeconds(), {30000}},
    {"a change after the save starts anew", {{0, 'F'}, {5000, 'F'}}, {3000, 8000}},
};

std::size_t s_case;
PrefId s_flag, s_window;
u32 s_startMs;
u32 s_endMs;
std::size_t s_nextChange;
std::size_t s_sendsSeen;
std::vector<u32> s_sendsAtMs;
std::atomic<u32> s_seenMs{0};
std::atomic<bool> s_created{false};

void FindRows() {
    PrefFlagInfo flag;
    PrefWindowInfo window;
    s_flag = s_window = 0;
    CHECK(PrConstNextFlag(PREF_LOCATION_ACCT, &s_flag, &flag));
    CHECK(PrConstNextWindow(PREF_LOCATION_ACCT, &s_window, &window));
}

void MakeChange(char kind) {
    if (kind == 'F') {
        PrefSetFlag(s_flag, !PrefGetFlag(s_flag));
    } else {
        PrefWindow window;
        PrefGetWindow(s_window, &window);
        window.number[0] += 10;
        PrefSetWindow(s_window, window);
    }
}

// Each pass: the changes that are due, then the sends seen so far.
void ScriptTick(const EventInfo*, const void*) {
    const u32 elapsed = TimeGetMs() - s_startMs;
    const auto& changes = kCases[s_case].changes;
    const std::size_t sends = FakeNetGameClientGet().accountPrefs.size();
    for (; s_sendsSeen < sends; ++s_sendsSeen)
        s_sendsAtMs.push_back(elapsed);
    while (s_nextChange < changes.size() && changes[s_nextChange].atMs <= elapsed)
        MakeChange(changes[s_nextChange++].kind);
    if (elapsed >= s_endMs)
        EventQuit();
    s_seenMs = elapsed;
}

// Keeps the context due at every step, so that each step is seen by a pass.
void Pulse(const EventInfo*, const void*) {
    EventSetTimer(STEP_MS / 1000.0f, Pulse, 0);
}

void ScriptCreate(const EventInfo*, const void*) {
    EventSetFrameRate(0);
    PrefSetCharacterSender(CharCliSendPrefData);
    PrefInitialize();
    FindRows();
    s_startMs = TimeGetMs();
    EventRegisterHandler(EVENT_TICK, ScriptTick, 0);
    Pulse(nullptr, nullptr);
    s_created = true;
}

HArchive OpenArchive() {
    FakeArchiveReset();
    u32 error = 0;
    HArchive archive = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    CHECK(archive);
    FileArchiveSetDefault(archive);
    return archive;
}

// Steps the clock once the context has seen the current time, until the
// context ends; however long a loaded machine keeps a pass waiting, the clock
// never moves past a pass. A context that stopped seeing the clock is ended
// by the scenario's alarm.
void StepUntilDone(std::atomic<bool>* done) {
    const auto wait = [&](auto seen) {
        while (!*done && !seen())
            std::this_thread::yield();
    };
    wait([] { return s_created.load(); });  // the start time is taken there
    for (u32 target = 0; !*done; target += STEP_MS) {
        wait([&] { return s_seenMs >= target; });
        ExeTimeTestStep(STEP_MS);
    }
}

void RunFlushCase() {
    OpenArchive();
    s_endMs = kCases[s_case].sendsAtMs.back() + 500;
    ExeTimeTestSetManual(true);
    CHECK(EventContextCreate(ScriptCreate, 0, nullptr, nullptr));
    std::atomic<bool> done{false};
    std::thread stepper(StepUntilDone, &done);
    ExeRun();
    done = true;
    stepper.join();
    const auto& expected = kCases[s_case].sendsAtMs;
    CHECK(s_sendsAtMs.size() == expected.size());
    for (std::size_t i = 0; i < expected.size() && i < s_sendsAtMs.size(); ++i) {
        // Seen in the pass of the timer or one of the next two: the timer
        // event is delivered after the pass's tick.
        if (s_sendsAtMs[i] < expected[i] || s_sendsAtMs[i] > expected[i] + 2 * STEP_MS) {
            std::fprintf(stderr, "send %zu at %u ms, expected %u\n", i, s_sendsAtMs[i], expected[i]);
            g_scenarioFailed = true;
        }
    }
}

}  // namespace

TEST(PrefFlush, DelayedSaveOnTheSteppedClock) {
    for (s_case = 0; s_case < std::size(kCases); ++s_case) {
        SCOPED_TRACE(kCases[s_case].name);
        EXPECT_SCENARIO(RunFlushCase);
    }
}

// At the quit, every location with unsaved changes is saved at once, before
// its delay; a location without changes sends nothing.
namespace {

HArchive s_archive;

void FlushAllOnQuit(const EventInfo*, const void*) {
    PrefFlushAll();
}

void ShutdownCreate(const EventInfo*, const void*) {
    PrefSetCharacterSender(CharCliSendPrefData);
    PrefInitialize();
    FindRows();
    EventRegisterHandler(EVENT_QUIT, FlushAllOnQuit, 0);
    PrefSetFlag(s_flag, !PrefGetFlag(s_flag));
    PrefSetValue(PREF_VALUE_CAMERA_FOV, 90);
    EventQuit();
}

void RunFlushAllAtTheQuit() {
    s_archive = OpenArchive();
    CHECK(EventContextCreate(ShutdownCreate, 0, nullptr, nullptr));
    ExeRun();
    CHECK(FakeNetGameClientGet().accountPrefs.size() == 1);
    CHECK(FakeCharCliGet().prefs.empty());
    const std::string local =
        FakeArchiveData((ExeFileArchive*)FileGetContainer(s_archive), PREF_LOCAL_FILE_ID, 0);
    CHECK(!local.empty());
    const std::string fov = "CameraFov=90";
    std::string wide;
    for (char c : fov)
        wide += std::string{c, 0};
    CHECK(local.find(wide) != std::string::npos);
}

}  // namespace

TEST(PrefFlush, PendingChangesAreSavedAtTheQuit) {
    EXPECT_SCENARIO(RunFlushAllAtTheQuit);
}

#undef EXPECT_SCENARIO
