// Timers: one "ExeTimer" thread runs due timer procedures one at a time; a
// procedure's result is its next interval.
#include <atomic>
#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "NtPrivate.h"

// Keeps timers in a priority queue by due time and has one thread run the earliest outside the
// lock, then queue it again by the interval it returns. Callers change the queue under s_timerLock
// and signal s_wakeEvent when their timer comes out on top, so that the thread works out its wait
// anew. Deleting only lists a timer; the thread frees it between procedures, or ExeTimerShutdown
// does at the end. The first ExeTimerCreate makes the queue, the event and the thread.
struct ExeTimer {
    CPriority priority;  // due time, ExeTimeGetMs scale
    ExeTimerProc proc;
    void* param;
    PropContext* context;
    ExeTimer* deleteNext;
    bool deleteLinked;
    // Limits the log to one message per timer, however often its interval is negative.
    bool negativeReported;
};

namespace {

constexpr i32 NEGATIVE_RETRY_MS = 120000;

CCritSect s_timerLock;
TPriQ<ExeTimer>* s_timerProcs;  // created with the thread, freed never: workers may race exit
ExeTimer* s_deleteHead;
ExeTimer* s_deleteTail;
NtEvent* s_wakeEvent;
ExeThreadHandle s_thread;
bool s_threadStarted;
std::atomic<bool> s_timerThreadRunning{false};
// Holds the procedure, not the timer, since a waiting delete may not touch the timer any more.
// Null between procedures.
std::atomic<ExeTimerProc> s_runningProc{nullptr};

// Callers handle -1, which means "not scheduled", before they come here. Another negative value
// such as -5 is logged and becomes two minutes.
i32 CheckInterval(ExeTimer* timer, i32 ms) {
    if (ms >= 0)
        return ms;
    if (!timer->negativeReported) {
        timer->negativeReported = true;
        LogMsgA(LOG_ERROR, "ExeTimer: negative sleep from %p", (void*)timer->proc);
    }
    return NEGATIVE_RETRY_MS;
}

void FreeTimer(ExeTimer* timer) {
    timer->~ExeTimer();  // takes it out of the heap if queued
    MemFree(timer);
}

// Caller holds the timer lock.
void FreeDeleted() {
    while (ExeTimer* timer = s_deleteHead) {
        s_deleteHead = timer->deleteNext;
        if (!s_deleteHead)
            s_deleteTail = nullptr;
        FreeTimer(timer);
    }
}

u32 ExeTimerThreadProc(ExeThreadRecord*) {
    s_timerLock.Enter();
    while (s_timerThreadRunning) {
        u32 now = ExeTimeGetMs();
        // Done before the queue is read, so a listed timer does not run again. As it happens only
        // between procedures, a timer deleted during its own procedure stays valid for the code
        // after the call.
        FreeDeleted();
        u32 wait = EXE_INFINITE;
        if (ExeTimer* timer = s_timerProcs->Root()) {
            // The signed difference holds across a clock wrap: due 0x10 at now 0xFFFFFFF0 leaves
            // 32 ms.
            const i32 due = (i32)(timer->priority.GetPriority() - now);
            if (due > 0) {
                wait = (u32)due;
            } else {
                // Taken out before the call, so that finding it linked afterwards means
                // ExeTimerSet scheduled it meanwhile.
                s_timerProcs->Remove(0u);
                // Published before the lock is released: a delete that lists the timer after this
                // point sees the procedure as running.
                s_runningProc = timer->proc;
                s_timerLock.Leave();
                PropContextSet(timer->context);
                i32 next = timer->proc(timer->param);
                PropContextSet(nullptr);
                s_runningProc = nullptr;
                s_timerLock.Enter();
                // The interval counts from the procedure's end: started at 1000, running 30 ms and
                // returning 100, it is next due at 1130.
                now = ExeTimeGetMs();
                if (next != -1) {
                    next = CheckInterval(timer, next);
                    const u32 at = now + (u32)next;
                    if (!timer->priority.IsLinked()) {
                        s_timerProcs->SetPriority(timer, at);
                        s_timerProcs->Insert(timer);
                    } else if (CPriority::IsBefore(at, timer->priority.GetPriority())) {
                        s_timerProcs->SetPriority(timer, at);
                    }
                }
                continue;
            }
        }
        s_timerLock.Leave();
        s_wakeEvent->Wait(wait);
        s_timerLock.Enter();
    }
    s_timerLock.Leave();
    return 0;
}

// A timer below the top does not shorten the thread's current wait, so it needs no signal.
void SignalIfTop(ExeTimer* timer) {
    if (s_timerProcs->Root() == timer)
        s_wakeEvent->Set();
}

}  // namespace

// Lets the thread compare due times afresh after a test moved the clock. Without an event, before
// the first timer or after shutdown, it does nothing.
void ExeTimerWake() {
    std::lock_guard<CCritSect> lock(s_timerLock);
    if (s_wakeEvent)
        s_wakeEvent->Set();
}

void ExeTimerCreate(ExeTimer** timerOut, ExeTimerProc proc, i32 firstDelayMs, void* param, PropContext* context) {
    ASSERT(timerOut);
    ASSERT(proc);
    ExeInitialize();
    auto* timer = new (MEMALLOC(sizeof(ExeTimer), MEM_FLAG_ZERO)) ExeTimer{};
    timer->proc = proc;
    timer->param = param;
    timer->context = context;
    *timerOut = timer;
    // The caller's pointer is already stored, so a procedure that fires at once can find its timer
    // there.
    std::lock_guard<CCritSect> lock(s_timerLock);
    if (!s_timerProcs)
        s_timerProcs = new TPriQ<ExeTimer>(&ExeTimer::priority);
    s_timerProcs->SetPriority(timer, ExeTimeGetMs() + (u32)firstDelayMs);
    if (!s_threadStarted) {
        s_threadStarted = true;
        // Must be true before the thread starts, or its loop would end at once.
        s_timerThreadRunning = true;
        s_wakeEvent = new NtEvent(false);
        s_thread = ExeThreadCreate(ExeTimerThreadProc, nullptr, u"ExeTimer");
    }
    // A delay of -1 creates the timer idle; it first runs after an ExeTimerSet.
    if (firstDelayMs != -1) {
        s_timerProcs->Insert(timer);
        SignalIfTop(timer);
    }
}

void ExeTimerSet(ExeTimer* timer, i32 ms, u32 flags) {
    ASSERT(timer);
    std::lock_guard<CCritSect> lock(s_timerLock);
    if (ms == -1) {
        // "Never" is not earlier than anything, so with the only-earlier flag the present schedule
        // stays.
        if (!(flags & EXE_TIMER_SET_ONLY_EARLIER))
            s_timerProcs->Remove(timer);
        return;
    }
    ms = CheckInterval(timer, ms);
    const u32 due = ExeTimeGetMs() + (u32)ms;
    if (!timer->priority.IsLinked()) {
        s_timerProcs->SetPriority(timer, due);
        s_timerProcs->Insert(timer);
    } else if (!(flags & EXE_TIMER_SET_ONLY_EARLIER) || CPriority::IsBefore(due, timer->priority.GetPriority())) {
        s_timerProcs->SetPriority(timer, due);
    }
    SignalIfTop(timer);
}

// The timer must not be used after this call. Waiting matches by procedure, so it also sits out
// another timer that shares it, and a procedure must not wait for its own deletion: it would never
// end.
void ExeTimerDelete(ExeTimer* timer, bool wait) {
    ASSERT(timer);
    ASSERTMSG(!timer->deleteLinked, "!timer->deleteLink.IsLinked()");
    // The thread may free the timer as soon as it is listed: keep what the wait needs.
    const ExeTimerProc proc = timer->proc;
    {
        std::lock_guard<CCritSect> lock(s_timerLock);
        timer->deleteLinked = true;
        timer->deleteNext = nullptr;
        (s_deleteTail ? s_deleteTail->deleteNext : s_deleteHead) = timer;
        s_deleteTail = timer;
    }
    if (wait) {
        AssertCanWait();
        while (s_runningProc.load() == proc)
            ExeSleep(1);
    }
}

void ExeTimerShutdown(u32 ms) {
    s_timerThreadRunning = false;
    if (s_threadStarted) {
        // Wakes the thread after the flag was cleared, so that it leaves its loop and can be
        // joined.
        s_wakeEvent->Set();
        NtThreadJoin(s_thread, ms);
    }
    std::lock_guard<CCritSect> lock(s_timerLock);
    delete s_wakeEvent;
    s_wakeEvent = nullptr;
    s_threadStarted = false;
    FreeDeleted();
    // Checked after the listed timers are freed, which takes them off the queue; one still
    // scheduled here was never deleted.
    ASSERTMSG(!s_timerProcs || !s_timerProcs->Root(), "!s_timerProcs.Root()");
    ASSERTMSG(!ExeIdleProcCount(), "!s_idleProcs.Count()");
}
