// The network client on a real event context and worker pool, against peers
// on 127.0.0.1. The pool and the quit that releases ExeRun are process-wide
// and happen once, so every scenario runs in a child process of its own: a
// driver thread calls the client on its context and waits, bounded, for what
// the context's net events and the peers report.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Event/Event.h"
#include "GcTrans.h"
#include "Engine/Event/EvtScenario.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace GcScenario {

constexpr u32 TYPE_RUN = 1000;  // a test-only posted type: run a function on the context
// A safety net only: every wait ends on an event. A drawn world's first
// frames (its shaders and materials) take seconds on a loaded machine, and
// tens of seconds where llvmpipe has two cores.
constexpr int WAIT_MS = 120000;

struct NetEvent {
    u32 type;
    std::vector<u8> data;
};

inline std::mutex s_lock;
inline std::condition_variable s_changed;
inline std::vector<NetEvent> s_events;
inline std::vector<std::u16string> s_logs;
inline EventContext* s_context;
// Sees each net event first, under the lock; true when it took the event.
inline bool (*s_tap)(u32 type, const void* data, u32 bytes);

// Net events come straight from the client on the context's thread.
inline void OnNetEvent(u32 type, const void* data, u32 bytes) {
    std::lock_guard<std::mutex> lock(s_lock);
    if (!(s_tap && s_tap(type, data, bytes)))
        s_events.push_back({type, std::vector<u8>((const u8*)data, (const u8*)data + bytes)});
    s_changed.notify_all();
}

inline void OnPosted(const EventInfo*, const void* data) {
    const auto* header = (const EventPostHeader*)data;
    if (header->type != TYPE_RUN)
        return;
    std::function<void()>* fn;
    std::memcpy(&fn, header + 1, sizeof(fn));
    (*fn)();
    std::lock_guard<std::mutex> lock(s_lock);
    delete fn;
    s_changed.notify_all();
}

// The context's passes: each ends with a frame.
inline std::atomic<u64> s_frames{0};

inline void OnFrame(const EventInfo*, const void*) {
    ++s_frames;
}

inline void OnLog(int, const wchar* text) {
    std::lock_guard<std::mutex> lock(s_lock);
    s_logs.emplace_back(text);
    s_changed.notify_all();
}

// The first steps of a context's create handler: the runner of OnContext and
// the catch of net events.
inline void CreateBase() {
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    EventRegisterHandler(EVENT_FRAME, OnFrame, 0);
    GcNetSetEventProc(OnNetEvent);
}

// Runs fn on the context and waits until it ran.
inline void OnContext(std::function<void()> fn) {
    std::atomic<bool> done{false};
    auto* call = new std::function<void()>([&] {
        fn();
        done = true;
    });
    if (!EventPost(s_context, 0, TYPE_RUN, &call, sizeof(call))) {
        CHECK(!"the run was posted");
        delete call;
        return;
    }
    std::unique_lock<std::mutex> lock(s_lock);
    CHECK(s_changed.wait_for(lock, std::chrono::milliseconds(WAIT_MS), [&] { return done.load(); }));
    // A late run still writes into this frame and the caller's: wait it out;
    // a context that never runs it is ended by the scenario's alarm.
    s_changed.wait(lock, [&] { return done.load(); });
}

// Waits until a pass of the context has begun after this call: the pass
// that runs the first look may have read the clock before it.
inline void NextPass() {
    u64 first = 0;
    OnContext([&] { first = s_frames; });
    for (u64 frames = first; frames < first + 2;)
        OnContext([&] { frames = s_frames; });
}

// The same on frozen clocks that were just frozen or moved: a wake may be
// due a millisecond ahead of the context's clock, so the clocks move on a
// millisecond at a time until a pass has run.
inline void NextPassNudged() {
    std::atomic<bool> passed{false};
    std::thread nudge([&] {
        while (!passed) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!passed)
                ExeTimeTestStep(1);
        }
    });
    NextPass();
    passed = true;
    nudge.join();
}

// Waits until pred holds, flushing the client's queue between looks.
template <class Pred>
bool WaitFor(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        OnContext([] {
            NetGameClientSetFlushInterval(0);
            NetGameClientFlush();
        });
        {
            std::unique_lock<std::mutex> lock(s_lock);
            if (s_changed.wait_for(lock, std::chrono::milliseconds(20), pred))
                return true;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

// Waits until pred, asked on the context, holds.
inline bool WaitOnContext(bool (*pred)()) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        bool holds = false;
        OnContext([&] { holds = pred(); });
        if (holds)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Under the lock.
inline u32 Count(u32 type) {
    u32 count = 0;
    for (const NetEvent& e : s_events)
        count += e.type == type;
    return count;
}

// The first word of the n-th event of the type (its result, for transactions).
inline u32 WaitResult(u32 type, u32 n = 1) {
    u32 result = 0xFFFFFFFF;
    const bool seen = WaitFor([&] {
        u32 seenCount = 0;
        for (const NetEvent& e : s_events) {
            if (e.type == type && ++seenCount == n && e.data.size() >= 4) {
                std::memcpy(&result, e.data.data(), 4);
                return true;
            }
        }
        return false;
    });
    CHECK(seen);
    return result;
}

template <class T>
T LastEvent(u32 type) {
    std::lock_guard<std::mutex> lock(s_lock);
    T out{};
    for (const NetEvent& e : s_events) {
        if (e.type == type && e.data.size() == sizeof(T))
            std::memcpy(&out, e.data.data(), sizeof(T));
    }
    return out;
}

inline bool Logged(const std::u16string& part) {
    std::lock_guard<std::mutex> lock(s_lock);
    for (const std::u16string& text : s_logs) {
        if (text.find(part) != std::u16string::npos)
            return true;
    }
    return false;
}

// Waits until a line with part was logged.
inline bool WaitLogged(const std::u16string& part) {
    std::unique_lock<std::mutex> lock(s_lock);
    return s_changed.wait_for(lock, std::chrono::milliseconds(WAIT_MS), [&] {
        for (const std::u16string& text : s_logs) {
            if (text.find(part) != std::u16string::npos)
                return true;
        }
        return false;
    });
}

// Every line logged, on standard error: for a scenario that failed.
inline void PrintLogs() {
    std::lock_guard<std::mutex> lock(s_lock);
    for (const std::u16string& line : s_logs)
        std::fprintf(stderr, "  %s\n", std::string(line.begin(), line.end()).c_str());
}

// The context made by create, the scenario on a driver thread, then the
// end (on the context) and the quit.
inline void Run(EventHandler create, void (*scenario)(), void (*end)()) {
    s_context = EventContextCreate(create, 0, nullptr, nullptr);
    CHECK(s_context);
    std::thread driver([scenario, end] {
        scenario();
        if (end)
            OnContext(end);
        EventQuit();
    });
    ExeRun();
    driver.join();
}

}  // namespace GcScenario
