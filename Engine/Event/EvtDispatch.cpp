/*
 * Keeps a list of handlers for each event id, ordered by priority, and passes events to them.
 * EventDeliver takes live, queued and replayed events alike: it updates the context's own state
 * for the id, then offers the event to the recorder, and last calls the handlers through Dispatch.
 * An event it drops returns before the last two steps, so it is neither recorded nor handled.
 * Handlers may register, unregister or dispatch again while a dispatch runs.
 */
#include <cstring>

#include "EvtLocal.h"

namespace {

constexpr i32 HANDLER_LINK = LINK_OFFSET(EvtHandlerNode, link);

void CheckHandlerArgs(u32 id, EventHandler handler) {
    ASSERT(id < EVENTS);
    ASSERT(id != EVENT_TIMER);
    ASSERT(handler);
}

}  // namespace

EvtDispatcher::EvtDispatcher() {
    for (TList<EvtHandlerNode>& list : m_handler)
        list.SetLinkOffset(HANDLER_LINK);
}

EvtDispatcher::~EvtDispatcher() {
    for (TList<EvtHandlerNode>& list : m_handler) {
        while (EvtHandlerNode* node = list.Head()) {
            list.Unlink(node);
            node->~EvtHandlerNode();
            MemFree(node);
        }
    }
}

void EvtDispatcher::Register(u32 id, EventHandler handler, i32 priority) {
    TList<EvtHandlerNode>& list = m_handler[id];
    EvtHandlerNode* node = new (MEMALLOC(sizeof(EvtHandlerNode), 0)) EvtHandlerNode;
    node->removed = 0;
    node->handler = handler;
    node->priority = priority;
    // Higher priorities come first, and equal ones keep their order of registration. With 5, 0, 0
    // in the list, a new 3 goes before the first 0 and a new 0 goes to the tail. Cursors of
    // running dispatches are stepped over, as their priority means nothing.
    EvtHandlerNode* before = list.Head();
    while (before && (before->removed || before->priority >= priority))
        before = list.Next(before);
    // A null position links at the tail.
    list.Link(node, LIST_LINK_BEFORE, before);
}

// Removes the first match only, so a handler registered twice needs two calls; no match is no
// error. Cursors are passed over because they live on the stack of a running Dispatch and must not
// be freed.
void EvtDispatcher::Unregister(u32 id, EventHandler handler) {
    TList<EvtHandlerNode>& list = m_handler[id];
    for (EvtHandlerNode* node = list.Head(); node; node = list.Next(node)) {
        if (!node->removed && node->handler == handler) {
            list.Unlink(node);
            node->~EvtHandlerNode();
            MemFree(node);
            return;
        }
    }
}

void EvtDispatcher::Dispatch(u32 mode, u32 id, u32 bytes, const void* data, void* outData) {
    ASSERTMSG(id < arrsize(m_handler), "id < arrsize(m_handler)");
    TList<EvtHandlerNode>& list = m_handler[id];
    u32 stop = 0;
    const EventInfo info = {mode, id, bytes, &stop, outData};

    // The cursor walks the list ahead of the handlers, so handlers may add and
    // remove handlers (also their own) while they run.
    EvtHandlerNode cursor;
    cursor.removed = 1;
    cursor.handler = nullptr;
    cursor.priority = 0;
    list.Link(&cursor, LIST_LINK_AFTER, nullptr);
    // Suppose handlers A, B and C, and B sends the same id once more. The inner walk runs A and B,
    // then meets the outer cursor behind B and stops. The outer walk goes on with C, which is thus
    // called once.
    while (EvtHandlerNode* node = list.Next(&cursor)) {
        // The cursor moves past the node before the call, and the node is not read after it, so a
        // handler can free its own node. A handler added after the cursor still runs in this
        // dispatch; one added before it waits for the next.
        list.Link(&cursor, LIST_LINK_AFTER, node);
        // Another dispatch of this id is under way further out: it goes on from there.
        if (node->removed)
            break;
        node->handler(&info, data);
        if (stop)
            break;
    }
    // The cursor is a local, so it must be out of the list before the return.
    list.Unlink(&cursor);
}

// Needs a current property context with an event context in it; the callers use the result without
// a null check.
EventContext* EventGetContext() {
    EventContext* context = PropContextGet() ? (EventContext*)PropGet(EVENT_SLOT) : nullptr;
    ASSERT(context);
    return context;
}

void EventRegisterHandler(u32 id, EventHandler handler, i32 priority) {
    EventContext* context = EventGetContext();
    CheckHandlerArgs(id, handler);
    context->dispatcher.Register(id, handler, priority);
}

void EventUnregisterHandler(u32 id, EventHandler handler) {
    EventContext* context = EventGetContext();
    CheckHandlerArgs(id, handler);
    context->dispatcher.Unregister(id, handler);
}

void EventDeliver(EventContext* context, u32 mode, u32 id, u32 bytes, const void* data) {
    EventInputHook(id, bytes, data);

    void* outData = nullptr;
    switch (id) {
        case EVENT_TICK: {
            // Only a replayed stream can tick before its start; the game clock does not run yet.
            if (!(context->flags & EVT_FLAG_STARTED)) {
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Event: tick before the start dropped");
                return;
            }
            // A tick too short to hold its time counts as zero milliseconds.
            u32 elapsed = 0;
            if (bytes >= sizeof(elapsed))
                std::memcpy(&elapsed, data, sizeof(elapsed));
            context->gameMs = TimeContextAdvance(elapsed);
            break;
        }
        case EVENT_FRAME:
            // Timers go by the game time of the last tick, not by the real clock, so a replay
            // fires them at the recorded times. They run before the frame handlers.
            EventFireTimers(context, context->gameMs);
            // Each frame starts from zero, and its handlers build the value through outData.
            context->frameData = 0;
            outData = &context->frameData;
            break;
        case EVENT_START: {
            EventStartRecord start;
            // Only a replayed stream can carry a malformed start; it must not reach the clock's assertions.
            if (bytes < sizeof(start) || (context->flags & EVT_FLAG_STARTED)) {
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Event: start event dropped (%u bytes)", bytes);
                return;
            }
            // Takes just the fixed part; extra data behind it reaches the handlers through the
            // full payload.
            std::memcpy(&start, data, sizeof(start));
            if (!start.fileTime) {
                LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Event: start event dropped (no time)");
                return;
            }
            TimeContextSet(start.fileTime, start.startMs);
            context->flags |= EVT_FLAG_STARTED;
            // Game time starts from the number in the record, so a replay counts from the same
            // start as the recorded run.
            context->gameMs = start.startMs;
            context->gameStartMs = start.startMs;
            break;
        }
        case EVENT_QUIT:
            context->flags |= EVT_FLAG_STOPPING;
            break;
        case EVENT_FRAME_DATA:
            // In a live pass the payload is a copy of frameData and matches it. In a replay it is
            // the recorded value, and a mismatch sends EVENT_DIVERGE with the recorded eight bytes
            // first and the replayed eight after them.
            if (bytes == sizeof(u64) && std::memcmp(data, &context->frameData, sizeof(u64))) {
                u8 both[2 * sizeof(u64)];
                std::memcpy(both, data, sizeof(u64));
                std::memcpy(both + sizeof(u64), &context->frameData, sizeof(u64));
                context->dispatcher.Dispatch(0, EVENT_DIVERGE, sizeof(both), both, nullptr);
            }
            break;
        default:
            break;
    }

    const bool secret = (mode & EVENT_DELIVER_SECRET) != 0;
    // The secret bit is meant for the recorder alone and is taken out before handlers see the
    // mode.
    mode &= ~EVENT_DELIVER_SECRET;
    if (context->recordFile[0] &&
        !EventRecAppend(&context->recorder, id, bytes, data, (mode & EVENT_MODE_SOURCE) != 0, secret)) {
        // Over the limit: the recording is dropped for good.
        EventRecFree(&context->recorder);
        // The empty name stops further appends and keeps EventContextEnd from writing a file.
        context->recordFile[0] = 0;
    }

    // An id from EVENTS upwards cannot have handlers, as registration asserts; it ends here, after
    // the recorder has been offered it.
    if (id < EVENTS) {
        u32 flags = context->flags & ~(EVT_FLAG_MODE_STREAM | EVT_FLAG_MODE_SOURCE);
        if (mode & EVENT_MODE_STREAM)
            flags |= EVT_FLAG_MODE_STREAM;
        if (mode & EVENT_MODE_SOURCE)
            flags |= EVT_FLAG_MODE_SOURCE;
        context->flags = flags;
        context->dispatcher.Dispatch(mode, id, bytes, data, outData);
    }
}

void EventDeliverQueue(EventContext* context, EvtQueue* queue) {
    EvtQueueReader reader;
    EvtRecord record;
    queue->Attach(&reader);
    // A quit does not end the loop: records behind it are still delivered, and callers check the
    // stopping flag afterwards.
    while (queue->Read(&reader, &record)) {
        const u32 mode = (record.source ? (u32)EVENT_MODE_SOURCE : 0u) | (record.secret ? EVENT_DELIVER_SECRET : 0u);
        EventDeliver(context, mode, record.id, record.bytes, record.payload);
    }
    queue->Detach(&reader);
}
