#include "EvtLocal.h"

namespace {

void FreeTimer(EvtTimer* timer) {
    timer->~EvtTimer();
    MemFree(timer);
}

}  // namespace

void EventSetTimer(float seconds, EventHandler handler, u32 param) {
    EventContext* context = EventGetContext();
    ASSERT(handler);
    // Whole ms; a negative or absurd delay must not overflow the conversion.
    const float ms = seconds * 1000.0f;
    const u32 delay = ms > 0.0f ? (ms < 2147483647.0f ? (u32)ms : 0x7FFFFFFFu) : 0;

    EvtTimer* timer = new (MEMALLOC(sizeof(EvtTimer), MEM_FLAG_ZERO)) EvtTimer;
    timer->handler = handler;
    timer->param = param;
    timer->start = context->gameMs;
    context->timers.SetPriority(timer, context->gameMs + delay);
    context->timers.Insert(timer);

    const u32 flags = context->flags;
    if (!(flags & (EVT_FLAG_INTERACTIVE | EVT_FLAG_PLAYBACK))) {
        EvtTimer* first = context->timers.Root();
        ASSERTMSG(first, "timerValid");
        EventWake(context, context->lastTime + (first->node.GetPriority() - context->gameMs));
    }
}

void EventKillTimer(EventHandler handler, u32 param) {
    EventContext* context = EventGetContext();
    for (u32 i = 0; i < context->timers.Count(); ++i) {
        EvtTimer* timer = context->timers[i];
        if (timer->handler == handler && timer->param == param) {
            context->timers.Remove(i);
            FreeTimer(timer);
            return;
        }
    }
}

void EventFireTimers(EventContext* context, u32 gameMs) {
    // A handler may add timers, also one due now; it fires in this loop.
    while (EvtTimer* timer = context->timers.Root()) {
        if ((i32)(timer->node.GetPriority() - gameMs) > 0)
            break;
        const EventHandler handler = timer->handler;
        const EventTimerRecord record = {timer->param, (float)(u32)(gameMs - timer->start) / 1000.0f};
        context->timers.Remove(0u);
        FreeTimer(timer);
        ASSERT(handler);
        const EventInfo info = {0, EVENT_TIMER, sizeof(record), nullptr, nullptr};
        handler(&info, &record);
    }
}

void EventDestroyTimers(EventContext* context) {
    while (EvtTimer* timer = context->timers.Root()) {
        context->timers.Remove(0u);
        FreeTimer(timer);
    }
}

bool EventNextTimer(EventContext* context, u32* due) {
    EvtTimer* timer = context->timers.Root();
    if (!timer)
        return false;
    *due = timer->node.GetPriority();
    return true;
}
