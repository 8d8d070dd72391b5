// Record files from any bytes: the playback reader takes the header, posts
// the records into a playback context's stream queue and the stream step
// replays them. Nothing may crash or assert; a bad file is only refused or
// ends the playback, with a few log lines at most.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Engine/Event/Event.h"
#include "EvtLocal.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

void Ignore(const EventInfo*, const void*) {}

PropContext* s_anchor;

// Before the exit-time checks of the worker pool, which the context's idle work would fail.
void Stop() {
    PropContextDestroy(s_anchor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > EVENT_FILE_MAX_BYTES)
        return 0;
    // One context lives for the whole run, so the scheduler's count never drops to 0.
    if (!s_anchor) {
        s_anchor = PropContextCreate(0);
        std::atexit(Stop);
    }
    FuzzLogBudget logBudget;

    u8* bytes = (u8*)MEMALLOC(size ? size : 1, 0);
    if (size)
        std::memcpy(bytes, data, size);
    EvtStreamSource* source = EventFileCreateFromData(u"fuzz.rec", bytes, (u32)size);
    if (!source)
        return 0;

    PropContext* prop = PropContextCreate(PROP_FLAG_INTERACTIVE);
    PropContextSet(prop);
    EventContext* context = EventGetContext();
    context->flags |= EVT_FLAG_PLAYBACK | EVT_FLAG_QUIT_AT_STREAM_END;
    for (u32 id = 0; id < EVENTS; ++id) {
        if (id != EVENT_TIMER)
            EventRegisterHandler(id, Ignore, 0);
    }
    context->streamSource = source;
    source->Attach(context);
    // Every wait point is already signalled, so the stream runs to its end.
    for (u32 bit = 0; bit < 64; ++bit)
        EventSignalWaitBit(context, bit);
    for (size_t pass = 0; pass < size + 2 && (context->streamSource || !context->stream.IsEmpty()); ++pass)
        EventRunStream(context);
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    return 0;
}
