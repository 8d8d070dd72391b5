// Delayed saving: each location is saved a fixed time after its first
// unsaved change, on a timer of the game's event context.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Event/Event.h"
#include "PrefInt.h"

namespace {

// Keeps a dirty bit, the time of the first unsaved change and a pending delay for each location,
// in the state shared through IPrefState(). PrefMarkDirty sets one timer per location; the timer's
// callback saves or sends that location and clears its marks on success. PrefFlushInit has to run
// before the first mark, because a zeroed delay would win the minimum taken there and save at
// once. PrefFlushAll does the timers' work early, and PrefFlushForget drops the marks and the
// timer without saving.
constexpr u32 NO_DELAY = 0xFFFFFFFF;
const u32 s_delay[] = {PREF_SAVE_DELAY_MS, PREF_SAVE_DELAY_WINDOW_MS};  // by volatility

PrefFlushState& Marks() {
    return IPrefState().flush;
}

void FlushTimerProc(const EventInfo* info, const void* data);

void ResetLocation(u32 location) {
    PrefFlushState& marks = Marks();
    // As the largest u32 it exceeds every delay PrefMarkDirty can compute, so the first change
    // sets its own delay.
    marks.flushDelay[location] = NO_DELAY;
    marks.firstChange[location] = TimeGetMs();
    marks.dirtyFlags &= ~(1u << location);
    marks.firstChangeValid &= ~(1u << location);
}

// Saves or sends the location; a failure keeps it dirty, without a timer,
// so that its next change schedules the save again.
void Flush(u32 location) {
    if (!(Marks().dirtyFlags & (1u << location)))
        return;
    bool saved;
    switch (location) {
        case PREF_LOCATION_ACCT:
        case PREF_LOCATION_CHAR:
            saved = PrefDataSend(location) != 0;
            break;
        case PREF_LOCATION_LOCAL:
            saved = PrefDataSaveLocal();
            break;
        default:
            ErrFatal("No valid case for switch variable 'location'", __FILE__, __LINE__);
    }
    // After a failure the first-change time stays as well, so the next change counts from it and
    // may get a delay of 0.
    if (saved)
        ResetLocation(location);
}

void FlushTimerProc(const EventInfo*, const void* data) {
    ASSERTMSG(Marks().dirtyFlags != 0, "s_dirtyFlags != 0");
    Flush(((const EventTimerRecord*)data)->param);
}

}  // namespace

void PrefFlushInit() {
    for (u32 location = 0; location < PREF_LOCATION_COUNT; ++location)
        ResetLocation(location);
}

void PrefFlushForget(u32 location) {
    ResetLocation(location);
    // A timer left running could fire with no location dirty and fail the assertion in
    // FlushTimerProc.
    EventKillTimer(FlushTimerProc, location);
}

u32 PrefGetDirtyFlags() {
    return Marks().dirtyFlags;
}

void PrefMarkDirty(u32 location, u32 volatility) {
    ASSERTMSG(location < PREF_LOCATION_COUNT, "location < PREF_LOCATION_COUNT");
    ASSERTMSG(volatility < arrsize(s_delay), "volatility < arrsize(s_delay)");
    if (EventIsPlayback())
        return;
    PrefFlushState& marks = Marks();
    const u32 now = TimeGetMs();
    i32 elapsed = 0;
    if (!(marks.firstChangeValid & (1u << location))) {
        marks.firstChange[location] = now;
        marks.firstChangeValid |= 1u << location;
    } else {
        // Unsigned subtraction stays right when the millisecond count wraps: from 0xFFFFFFF0 to
        // 0x10 gives 32.
        elapsed = (i32)(now - marks.firstChange[location]);
    }
    // Signed, so that an overdue save comes out negative and becomes a delay of 0 instead of a
    // huge one.
    const i32 remaining = (i32)s_delay[volatility] - elapsed;
    u32 delay = remaining < 0 ? 0 : (u32)remaining;
    // The stored delay only shrinks until ResetLocation, so a change of slower volatility cannot
    // raise it.
    if (marks.flushDelay[location] < delay)
        delay = marks.flushDelay[location];
    // The old timer goes first, which leaves one timer per location; EventSetTimer takes seconds,
    // hence the division.
    EventKillTimer(FlushTimerProc, location);
    EventSetTimer((float)delay / 1000.0f, FlushTimerProc, location);
    marks.flushDelay[location] = delay;
    marks.dirtyFlags |= 1u << location;
}

// Writes the file without touching the marks, so the pending timer still runs.
void PrefFlushLocal() {
    if (PrefIsInitialized() && (Marks().dirtyFlags & (1u << PREF_LOCATION_LOCAL)) && !EventIsPlayback())
        PrefDataSaveLocal();
}

void PrefFlushAll() {
    if (!PrefIsInitialized() || EventIsPlayback())
        return;
    for (u32 location = 0; location < PREF_LOCATION_COUNT; ++location) {
        // Killed before the save, so a location that fails here stays dirty with no timer until
        // its next change.
        EventKillTimer(FlushTimerProc, location);
        Flush(location);
    }
}
