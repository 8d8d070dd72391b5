/*
 * Takes an event context through its life: creation inside a property context, a place in the
 * scheduler's heap, single passes, and the end. Creation makes the new property context current
 * just long enough to register the start handler and, for a live context, post the start event.
 * EventRunPass then takes input and delivers either recorded events or posted ones with a tick and
 * frame of its own. Once the stopping flag is set, the same pass writes the recording and destroys
 * the property context, and the event context goes with it. The heap and the context count are
 * shared and change under EventLock.
 */
#include <cstring>

#include "Base/Os/Os.h"
#include "Base/Rtl/RtlFile.h"
#include "EvtLocal.h"

namespace {

EventContext* EventContextCreateInternal(EventHandler createHandler, u32 flags, u32 extraBytes,
                                         const void* extraData, const wchar* recordFilename,
                                         EvtStreamSource* source) {
    PropContext* property = PropContextCreate((flags & EVT_FLAG_INTERACTIVE) ? (u32)PROP_FLAG_INTERACTIVE : 0u);
    PropContext* previous = PropContextGet();
    // The slot lookup, the handler registration and the start event below act on the current
    // property context, so the new one stays current until they are done. The caller's is put back
    // afterwards.
    PropContextSet(property);
    ASSERT(property);
    EventContext* context = (EventContext*)PropGet(EVENT_SLOT);
    ASSERT(context);

    context->flags = flags;
    context->propContext = property;
    context->lastTime = ExeTimeGetMs();
    context->startTime = context->lastTime;
    if (!(flags & EVT_FLAG_PLAYBACK))
        context->posted.SetLiveSource();
    EventLock();
    EventSetDueLocked(context, context->lastTime, EventTakeSerial());
    EventUnlock();

    // The count leaves out the terminator, so a name may have at most EVENT_PATH_CHARS - 1
    // characters. A null or empty name leaves recordFile empty, which the other methods read as
    // "not recording".
    u32 nameLength = 0;
    if (recordFilename) {
        while (recordFilename[nameLength])
            ++nameLength;
        // A cut name would write the recording to some other file.
        if (nameLength && nameLength < EVENT_PATH_CHARS) {
            std::memcpy(context->recordFile, recordFilename, (nameLength + 1) * sizeof(wchar));
            context->recorder.limit = EVENT_RECORD_LIMIT;
        }
    }
    if (source) {
        context->streamSource = source;
        source->Attach(context);
    }

    EventRegisterHandler(EVENT_START, createHandler, 0);
    // A playback takes its start event from the recording. A live context posts its own, which
    // also carries the length of the extra data behind it.
    if (!(flags & EVT_FLAG_PLAYBACK)) {
        const EventStartRecord start = {ExeTimeGetFileTime(), context->lastTime, extraBytes};
        EventPostOwn(EVENT_START, sizeof(start), &start, extraBytes, extraData);
    }
    PropContextSet(previous);
    if (nameLength >= EVENT_PATH_CHARS)
        LogMsgA(LOG_ERROR, "Event: record file name too long (%u characters), not recording", nameLength);
    return context;
}

// Queues the new context unless a quit is under way; then it is destroyed at once.
bool EventContextQueue(EventContext* context) {
    // The quit check and the insert share one hold of the lock, so no quit can be declared between
    // them. The destroy comes after the unlock because EventContextObjectDestroy takes the lock
    // itself.
    EventLock();
    const bool queued = !EventIsQuitting();
    if (queued)
        EventHeapInsertLocked(context);
    EventUnlock();
    if (!queued)
        PropContextDestroy(context->propContext);
    return queued;
}

}  // namespace

// Has to run before the first context is created, or a new property context would have no event
// context in its slot.
void EventStaticInit() {
    BaseStaticInit();
    PropRegisterCreateProc(EVENT_SLOT, EventContextObjectCreate);
    PropRegisterDestroyProc(EVENT_SLOT, EventContextObjectDestroy);
}

void* EventContextObjectCreate() {
    EventLock();
    // The first context installs the scheduler and switches the clock; the last one to go undoes
    // both in EventContextObjectDestroy.
    if (EventContextCountAddLocked(1) == 1) {
        TimeUseContextClock();
        ExeAddIdleProc(EventSchedule);
    }
    EventUnlock();
    // The object is built in memory from MEMALLOC, so it must be ended by a direct destructor call
    // and MemFree, not by delete.
    return new (MEMALLOC(sizeof(EventContext), MEM_FLAG_ZERO)) EventContext;
}

void EventContextObjectDestroy(void* object) {
    EventContext* context = (EventContext*)object;
    if (context->flags & EVT_FLAG_INTERACTIVE) {
        EventLock();
        // The hook is taken under the lock but called outside it, and before quitting is declared.
        const EventEndHook hook = EventTakeEndHookLocked();
        EventUnlock();
        if (hook)
            hook();
        EventLock();
        // Set before the wake, so that a context woken here finds the quit in EventRunPass.
        EventSetQuittingLocked();
        EventWakeAllLocked(context->lastTime);
        EventUnlock();
    }
    if (context->flags & EVT_FLAG_PLAYBACK)
        FileSetReadsFinishOnPoll(false);
    delete context->streamSource;
    context->streamSource = nullptr;
    EventRecFree(&context->recorder);
    MemFree(context->waitBits);
    EventDestroyTimers(context);
    EventLock();
    // The context leaves the heap before its memory is freed, or the scheduler could still pick
    // it.
    EventHeapRemoveLocked(context);
    EventUnlock();
    context->~EventContext();
    MemFree(context);

    EventLock();
    // Waiting for the count to reach zero gives the other contexts time to receive their own quit
    // before the program ends.
    if (!EventContextCountAddLocked(-1)) {
        ExeRemoveIdleProc(EventSchedule);
        TimeUseSystemClock();
        ExeQuit();
    }
    EventUnlock();
}

EventContext* EventContextCreate(EventHandler createHandler, u32 extraBytes, const void* extraData,
                                 const wchar* recordFilename) {
    ASSERT(!PropContextGet());
    ASSERT(createHandler);
    EventContext* context = EventContextCreateInternal(createHandler, EVT_FLAG_INTERACTIVE, extraBytes, extraData,
                                                       recordFilename, nullptr);
    ASSERT(context);
    // If a quit is under way the context has already been destroyed, so the caller gets null
    // instead of a dead pointer.
    return EventContextQueue(context) ? context : nullptr;
}

bool EventContextCreatePlayback(EventHandler createHandler, const wchar* recordFilename) {
    ASSERT(PropIsDefault());
    ASSERT(createHandler);
    ASSERT(recordFilename);
    EvtStreamSource* source = EventFileCreate(recordFilename);
    if (!source)
        return false;
    EventContext* context = EventContextCreateInternal(
        createHandler, EVT_FLAG_INTERACTIVE | EVT_FLAG_PLAYBACK | EVT_FLAG_QUIT_AT_STREAM_END, 0, nullptr, nullptr,
        source);
    // Must come before the queuing: a context refused because of a quit is destroyed inside that
    // call, and its destroy turns this setting off again. The result is true even then, since it
    // only tells whether the file was accepted.
    FileSetReadsFinishOnPoll(true);
    EventContextQueue(context);
    return true;
}

EventContext* EventContextGetActive() {
    ASSERT(PropContextGet());
    return (EventContext*)PropGet(EVENT_SLOT);
}

bool EventIsPlayback() {
    // Tools load maps and models on threads without an event context.
    EventContext* context = PropContextGet() ? (EventContext*)PropGet(EVENT_SLOT) : nullptr;
    return context && (context->flags & EVT_FLAG_PLAYBACK) != 0;
}

void EventSetMapId(u32 mapId) {
    EventGetContext()->mapId = mapId;
}

void EventSetPlaybackUnpaced() {
    EventGetContext()->flags |= EVT_FLAG_UNPACED;
}

void EventPostQuit() {
    EventContext* context = EventGetContext();
    EventPostOwn(EVENT_QUIT, 0, nullptr);
    EventWake(context, context->lastTime);
}

void EventSignalWaitBit(EventContext* context, u32 bit) {
    ASSERT(context);
    if (!(context->flags & EVT_FLAG_PLAYBACK)) {
        // The recording keeps a wait point here.
        context->posted.Write(EVENT_WAIT_POINT, sizeof(bit), &bit, 0, nullptr);
        return;
    }
    // The bit may let a playback run to its end on its worker, which frees the
    // context: the scheduler's lock, which that end takes before the context
    // goes, keeps it alive until the wake is done with it.
    EventLock();
    bool wake = false;
    {
        std::lock_guard<CCritSect> guard(context->lock);
        // Bit 37 lands in word 1 under mask 1 << 5; if the array is still empty, it grows to two
        // words.
        const u32 word = bit / 32;
        if (word >= context->waitBitWords) {
            const u32 words = word + 1;
            context->waitBits = (u32*)MEMREALLOC(context->waitBits, words * sizeof(u32), 0);
            // Only the added words are cleared. Earlier signals stay, and a stray bit in the new
            // part would let a later wait point pass too soon.
            std::memset(context->waitBits + context->waitBitWords, 0, (words - context->waitBitWords) * sizeof(u32));
            context->waitBitWords = words;
        }
        context->waitBits[word] |= 1u << (bit % 32);
        // A bit that comes before the replay reaches its wait point needs no wake: it stays set
        // and is found there.
        wake = bit == context->waitBit;
    }
    if (wake)
        EventWakeLocked(context, ExeTimeGetMs());
    EventUnlock();
}

bool EventIsWaitBitReady(EventContext* context) {
    std::lock_guard<CCritSect> guard(context->lock);
    // Zero means that no wait is set. A bit beyond the end of the array has not been signalled
    // yet.
    const u32 bit = context->waitBit;
    if (!bit)
        return true;
    const u32 word = bit / 32;
    return word < context->waitBitWords && (context->waitBits[word] & (1u << (bit % 32)));
}

namespace {

// A playback's input is the recording's. The window's own is still pumped,
// so that the window lives, but dropped: a pointer resting on the window or
// a size the live window reports would otherwise reach the game between the
// recorded events, at moments no two replays share. A quit stays.
void DropLiveInput(EventContext* context) {
    EventPumpOsInput(&context->liveInput);
    EvtQueueReader reader;
    EvtRecord record;
    bool quit = false;
    context->liveInput.Attach(&reader);
    // Reads on after a quit so that no input is left over. The quit then goes through the posted
    // queue, which EventRunStream delivers before the next recorded frame.
    while (context->liveInput.Read(&reader, &record))
        quit = quit || record.id == EVENT_QUIT;
    context->liveInput.Detach(&reader);
    if (quit)
        context->posted.Write(EVENT_QUIT, 0, nullptr, 0, nullptr);
}

}  // namespace

int EventRunPass(EventContext* context, u32 now) {
    // The signed difference survives a wrap of the millisecond counter: from 0xFFFFFFFB to 5 gives
    // 10. A clock that steps back, say from 120 to 100, gives 0 elapsed.
    const i32 diff = (i32)(now - context->lastTime);
    u32 elapsed = diff <= 0 ? 0 : (u32)diff;
    if (elapsed > EVENT_MAX_ELAPSED_MS)
        elapsed = EVENT_MAX_ELAPSED_MS;
    // Time above the cap is dropped, not made up in later passes.
    context->lastTime = now;
    PropContextSet(context->propContext);

    const u32 flags = context->flags;
    const u32 mode = (flags & EVT_FLAG_PLAYBACK) ? 0u : (u32)EVENT_MODE_SOURCE;
    if (flags & EVT_FLAG_PLAYBACK)
        DropLiveInput(context);
    else if (flags & EVT_FLAG_INTERACTIVE)
        EventPumpOsInput(&context->posted);

    // The order of the cases matters. A quit wins over records still in the stream. A playback
    // with no source and an empty stream has ended. A live context that has not started delivers
    // just its posted queue, where the start event is, because EventDeliver drops a tick that
    // comes before it.
    if (EventIsQuitting()) {
        EventDeliver(context, mode, EVENT_QUIT, 0, nullptr);
        context->flags |= EVT_FLAG_STOPPING;
    } else if (context->streamSource || !context->stream.IsEmpty()) {
        EventRunStream(context);
    } else if (flags & EVT_FLAG_PLAYBACK) {
        // The recording has been replayed.
        EventDeliver(context, mode, EVENT_QUIT, 0, nullptr);
        context->flags |= EVT_FLAG_STOPPING;
    } else if (!(flags & EVT_FLAG_STARTED)) {
        EventDeliverQueue(context, &context->posted);
    } else {
        EventDeliver(context, mode, EVENT_TICK, sizeof(elapsed), &elapsed);
        EventDeliverQueue(context, &context->posted);
        // The queue may have held a quit, and then no frame follows.
        if (!(context->flags & EVT_FLAG_STOPPING)) {
            EventDeliver(context, mode, EVENT_FRAME, sizeof(elapsed), &elapsed);
            // The frame handlers have filled this through outData. Sent as an event of its own, it
            // enters the recording, and a replay can compare it with what its own handlers
            // produce.
            const u64 frameData = context->frameData;
            EventDeliver(context, mode, EVENT_FRAME_DATA, sizeof(frameData), &frameData);
        }
    }

    // The flags are read again because the deliveries may have changed them since the copy above.
    // After a return of 0 the context is gone and the caller must not touch it.
    if (context->flags & EVT_FLAG_STOPPING) {
        EventContextEnd(context);
        return 0;
    }
    return 1;
}

void EventContextEnd(EventContext* context) {
    // Written first, because the destroy frees the recorder.
    if ((context->flags & EVT_FLAG_INTERACTIVE) && context->recordFile[0])
        EventRecWriteFile(&context->recorder, context->recordFile);
    PropContextDestroy(context->propContext);
}
