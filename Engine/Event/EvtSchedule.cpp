#include <atomic>
#include <cstdio>
#include <vector>

#include "Base/Os/OsSys.h"
#include "EvtLocal.h"

namespace {

constexpr i64 SPIN_US = 250;  // the last part of a frame is spun, not slept
constexpr u32 MAX_UNBOUND_WAIT_MS = 16;

// Guards everything below except the serial counter.
CCritSect s_eventLock;
TPriQ<EventContext> s_heap{&EventContext::heapNode};
u32 s_contextCount;
u32 s_quitting;
u32 s_frameRate;
u64 s_usPerFrame;
std::atomic<bool> s_finePacing{true};
EventEndHook s_endHook;
std::atomic<u32> s_serial{0};

// Microseconds of the current frame still ahead of the bound worker.
i64 FrameRemaining(const EventContext* context, u64 counter) {
    return (i64)s_usPerFrame - (i64)OsTimeTicksToUs(counter - context->lastFrameCounter);
}

u32 NextDue(EventContext* context) {
    const u32 lastTime = context->lastTime;
    const u32 flags = context->flags;
    if (flags & EVT_FLAG_INTERACTIVE) {
        if (!s_usPerFrame)
            return lastTime;
        const i64 remaining = FrameRemaining(context, OsTimeGetTicks());
        return remaining > 0 ? lastTime + (u32)(remaining / 1000) : lastTime;
    }
    if (s_quitting)
        return lastTime;
    if (!EventIsWaitBitReady(context))
        return lastTime + EVENT_MAX_ELAPSED_MS;
    if (!context->stream.IsEmpty())
        return lastTime;
    if (context->streamSource)
        return lastTime + EVENT_MAX_ELAPSED_MS;
    if (!context->posted.IsEmpty())
        return lastTime;
    u32 timerDue;
    if (EventNextTimer(context, &timerDue) && timerDue - context->gameMs < EVENT_MAX_ELAPSED_MS)
        return lastTime + (timerDue - context->gameMs);
    return lastTime + EVENT_MAX_ELAPSED_MS;
}

constexpr u8 OPCODE_INT3 = 0xCC;
constexpr u8 OPCODE_RET = 0xC3;

// Wraps every pass, as a structured exception block would.
int EventCrashFilter(ErrException* exception) {
    const u8* next = (const u8*)ErrExceptionPc(exception);
    if (ErrExceptionCode(exception) == ERR_EXCEPTION_BREAKPOINT && next) {
        // The pc is already past the one-byte int3: go on unless a return or another int3 follows.
        if (next[-1] == OPCODE_INT3 && next[0] != OPCODE_RET && next[0] != OPCODE_INT3)
            return ERR_FILTER_CONTINUE_EXECUTION;
    }
    EventContext* context = PropContextGet() ? (EventContext*)PropGet(EVENT_SLOT) : nullptr;
    if (context && (context->flags & EVT_FLAG_INTERACTIVE)) {
        const u32 seconds = (context->lastTime - context->startTime) / 1000;
        char text[64];
        std::snprintf(text, sizeof(text), "MapId: %u\r\nFlags: 0x%x\r\nElapsedTime: %02u:%02u:%02u\r\n",
                      context->mapId, context->flags.load(), seconds / 3600, seconds / 60 % 60, seconds % 60);
        ErrReportAddSection("Game Context", text);
    }
    ErrHandleExceptionFilter(exception);
}

// Wait until due, by signed difference: the clock wraps within a minute of start.
u32 WaitUntil(u32 due, u32 now) {
    return (i32)(due - now) <= 0 ? 0 : due - now;
}

}  // namespace

void EventLock() {
    s_eventLock.Enter();
}

void EventUnlock() {
    s_eventLock.Leave();
}

u32 EventTakeSerial() {
    return s_serial.fetch_add(1) + 1;
}

bool EventIsQuitting() {
    std::lock_guard<CCritSect> guard(s_eventLock);
    return s_quitting != 0;
}

void EventSetQuittingLocked() {
    s_quitting = 1;
}

void EventWakeAllLocked(u32 time) {
    // Waking re-orders the heap, so walk a copy.
    std::vector<EventContext*> contexts;
    contexts.reserve(s_heap.Count());
    for (u32 i = 0; i < s_heap.Count(); ++i)
        contexts.push_back(s_heap[i]);
    for (EventContext* context : contexts)
        EventWake(context, time);
}

void EventHeapInsertLocked(EventContext* context) {
    s_heap.Insert(context);
}

void EventHeapRemoveLocked(EventContext* context) {
    s_heap.Remove(context);
}

void EventSetDueLocked(EventContext* context, u32 due, u32 serial) {
    context->serial = serial;
    s_heap.SetPriority(context, due);
}

u32 EventContextCountAddLocked(i32 delta) {
    if (delta < 0)
        ASSERT(s_contextCount);
    s_contextCount += (u32)delta;
    return s_contextCount;
}

EventEndHook EventTakeEndHookLocked() {
    const EventEndHook hook = s_endHook;
    s_endHook = nullptr;
    return hook;
}

void EventSetEndHook(EventEndHook hook) {
    std::lock_guard<CCritSect> guard(s_eventLock);
    s_endHook = hook;
}

void EventSetFrameRate(u32 rate) {
    std::lock_guard<CCritSect> guard(s_eventLock);
    s_frameRate = rate;
    s_usPerFrame = rate ? 1000000 / rate : 0;
}

void EventSetFinePacing(bool fine) {
    s_finePacing = fine;
}

void EventWakeLocked(EventContext* context, u32 time) {
    // Only ever earlier: a wake from another thread never delays a context.
    if ((i32)(time - context->Due()) <= 0)
        EventSetDueLocked(context, time, EventTakeSerial());
}

void EventWake(EventContext* context, u32 time) {
    std::lock_guard<CCritSect> guard(s_eventLock);
    EventWakeLocked(context, time);
}

void EventQuit() {
    if (PropContextGet()) {
        EventContext* context = (EventContext*)PropGet(EVENT_SLOT);
        if (context && (context->flags & EVT_FLAG_PLAYBACK))
            return;
    }
    std::lock_guard<CCritSect> guard(s_eventLock);
    s_quitting = 1;
    if (s_contextCount)
        EventWakeAllLocked(ExeTimeGetMs());
    else
        ExeQuit();
}

u32 EventSchedule(u32 now, u32 worker) {
    ASSERTMSG(worker, "threadId");
    const u32 mySerial = EventTakeSerial();
    u32 result = EXE_INFINITE;
    bool isInteractive = false;
    bool haveNextDue = false;
    u32 nextDue = 0;

    s_eventLock.Enter();
    for (;;) {
        EventContext* context = s_heap.Root();
        if (!context)
            break;
        const bool interactive = (context->flags & EVT_FLAG_INTERACTIVE) != 0;
        if (interactive) {
            if (!context->boundWorker) {
                context->boundWorker = worker;
            } else if (context->boundWorker != worker) {
                // Owned by another worker: back off a little; coarsely paced,
                // until it is due, as long as an unbound wait at most.
                const u32 due = s_finePacing ? 1 : WaitUntil(context->Due(), now);
                result = due < 1 ? 1 : due > MAX_UNBOUND_WAIT_MS ? MAX_UNBOUND_WAIT_MS : due;
                break;
            }
            isInteractive = true;
            result = 0;
        } else {
            now = ExeTimeGetMs();
        }

        // One run per context per call; a context due again at once waits for the next call.
        if ((i32)(mySerial - context->serial) <= 0 || (i32)(now - context->Due()) < 0) {
            result = (isInteractive && !s_frameRate) ? 0 : WaitUntil(context->Due(), now);
            break;
        }

        if (interactive && s_usPerFrame) {
            u64 counter = OsTimeGetTicks();
            i64 remaining = FrameRemaining(context, counter);
            if (remaining > SPIN_US) {
                result = 1;
                break;
            }
            while (remaining > 0 && s_finePacing) {
                counter = OsTimeGetTicks();
                remaining = FrameRemaining(context, counter);
            }
            context->lastFrameCounter = counter;
        }

        s_heap.Remove(0u);
        s_eventLock.Leave();
        const ErrExceptionFilter previousFilter = ErrSetThreadFilter(EventCrashFilter);
        const int alive = EventRunPass(context, now);
        ErrSetThreadFilter(previousFilter);
        s_eventLock.Enter();

        if (alive) {
            // Wakes during the pass only moved due and serial; the pass decides anew.
            EventSetDueLocked(context, NextDue(context), EventTakeSerial());
            s_heap.Insert(context);
        }
        if (!isInteractive) {
            if (EventContext* top = s_heap.Root()) {
                haveNextDue = true;
                nextDue = top->Due();
            }
        }
    }
    s_eventLock.Leave();
    PropContextSet(nullptr);

    if (isInteractive && result) {
        // Yield while much of the frame is left, else sleep a tick; coarsely
        // paced, sleep until the frame is due.
        if (s_finePacing)
            ExeSleep(result == 1 ? 0 : 1);
        else
            ExeSleep(result);
        result = 0;
    }
    if (haveNextDue) {
        const u32 wait = WaitUntil(nextDue, now);
        if (!wait)
            result = 0;
        else {
            if (wait < result)
                result = wait;
            if (MAX_UNBOUND_WAIT_MS < result)
                result = MAX_UNBOUND_WAIT_MS;
        }
    }
    const bool sleep = result != 0;
    ASSERTMSG(!isInteractive || !sleep, "!isInteractive || !sleep");
    return result;
}
