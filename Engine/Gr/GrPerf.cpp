// Performance counters: the current frame's values and a window of frame-end
// snapshots reaching back about one second, from which per-frame and
// per-window figures are read.
#include "Engine/Gr/GrPerf.h"

#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Private/GrInt.h"

namespace {

constexpr u32 GR_PERF_WINDOW_MS = 1000;

// The counters are running totals since the last reset, not amounts for one frame, so figures for
// a period come from subtracting two snapshots.
struct PerfSnapshot {
    u32 counter[GR_COUNTERS];
    u32 timeMs;
};

// Snapshots oldest first, in a ring whose storage is reused as frames come
// and go.
struct PerfState {
    u32 counter[GR_COUNTERS] = {};
    TGrowArray<PerfSnapshot> ring{16};
    u32 head = 0;
    u32 count = 0;
    bool started = false;

    // Positions count from the oldest and wrap at the end of the storage: with 16 slots and head
    // 14, index 3 is slot 1. The ring must not be empty, which IGrPerfReset ensures by adding a
    // first snapshot.
    PerfSnapshot& At(u32 index) { return ring[(head + index) % ring.Count()]; }
    PerfSnapshot& Oldest() { return At(0); }
    PerfSnapshot& Newest() { return At(count - 1); }
};

PerfState s_perf;

// Starts the counters on first use, so no caller has to reset them beforehand.
PerfState& Perf() {
    if (!s_perf.started)
        IGrPerfReset();
    return s_perf;
}

// Returns a slot whose contents are left over or unset, so the caller must fill in every field.
// Growing replaces the storage, which ends the life of earlier references into the ring.
PerfSnapshot& AppendSnapshot(PerfState& perf) {
    if (perf.count == perf.ring.Count()) {
        // Full: unroll the ring into a larger array, oldest first.
        TGrowArray<PerfSnapshot> grown(16);
        grown.SetCount(perf.count ? perf.count * 2 : 16);
        for (u32 i = 0; i < perf.count; ++i)
            grown[i] = perf.At(i);
        perf.ring = std::move(grown);
        // The copy was laid out from the oldest snapshot, so the head goes back to slot 0.
        perf.head = 0;
    }
    ++perf.count;
    return perf.Newest();
}

}  // namespace

void IGrPerfReset() {
    s_perf.started = true;
    std::memset(s_perf.counter, 0, sizeof s_perf.counter);
    s_perf.head = 0;
    s_perf.count = 0;
    // A zeroed snapshot stamped with the current time serves as the baseline for the first frame's
    // differences.
    PerfSnapshot& start = AppendSnapshot(s_perf);
    std::memset(start.counter, 0, sizeof start.counter);
    start.timeMs = TimeGetMs();
}

void GrPerfAddCounter(u32 counter, u32 amount) {
    ASSERTMSG((counter == GR_COUNTER_DRAW_CALLS) || (counter == GR_COUNTER_MATERIALS) ||
                  (counter == GR_COUNTER_MATERIAL_PASSES) || (counter == GR_COUNTER_VERTICES_HARDWARE_TRANSFORM) ||
                  (counter == GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM) ||
                  (counter == GR_COUNTER_VIDMEM_RESOURCES) || (counter == GR_COUNTER_VIDMEM_TOTAL),
              "(counter == GR_COUNTER_DRAW_CALLS) || (counter == GR_COUNTER_MATERIALS) || "
              "(counter == GR_COUNTER_MATERIAL_PASSES) || (counter == GR_COUNTER_VERTICES_HARDWARE_TRANSFORM) || "
              "(counter == GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM) || (counter == GR_COUNTER_VIDMEM_RESOURCES) || "
              "(counter == GR_COUNTER_VIDMEM_TOTAL)");
    Perf().counter[counter] += amount;
}

void GrPerfAdd(u32 counter, u32 amount) {
    ASSERTMSG(counter < GR_COUNTERS, "counter < GR_COUNTERS");
    Perf().counter[counter] += amount;
}

u32 GrPerfGetCounter(u32 counter, u32 period) {
    ASSERTMSG(counter < GR_COUNTERS, "counter < GR_COUNTERS");
    ASSERTMSG(period < GR_PERIODS, "period < GR_PERIODS");
    PerfState& perf = Perf();
    const PerfSnapshot& newest = perf.Newest();
    const PerfSnapshot& oldest = perf.Oldest();
    switch (period) {
        // Needs at least one ended frame in the window, as the frame count is the divisor. Adding
        // half the divisor rounds to nearest: a total of 10 over 4 frames gives (10 + 2) / 4 = 3.
        case GR_PERIOD_AVERAGE: {
            const u32 frames = newest.counter[GR_COUNTER_FRAMES] - oldest.counter[GR_COUNTER_FRAMES];
            ASSERT(frames);
            const u64 total = newest.counter[counter] - oldest.counter[counter];
            return (u32)((total + frames / 2) / frames);
        }
        // Amount added since the last frame end.
        case GR_PERIOD_CURRENT:
            return perf.counter[counter] - newest.counter[counter];
        case GR_PERIOD_LAST_FRAME:
            // A single snapshot has no predecessor to subtract, so the result is 0.
            return perf.count < 2 ? 0 : newest.counter[counter] - perf.At(perf.count - 2).counter[counter];
        case GR_PERIOD_WINDOW:
            return newest.counter[counter] - oldest.counter[counter];
        default:
            // Total up to the last frame end, without what the current frame has added.
            return newest.counter[counter];
    }
}

void GrPerfEndFrame() {
    PerfState& perf = Perf();
    // The frame is counted before the snapshot is taken, so the snapshot includes it.
    ++perf.counter[GR_COUNTER_FRAMES];
    // Copied as a value, because appending may replace the ring's storage.
    const u32 previousFrames = perf.Newest().counter[GR_COUNTER_FRAMES];
    const u32 now = TimeGetMs();
    PerfSnapshot& snapshot = AppendSnapshot(perf);
    std::memcpy(snapshot.counter, perf.counter, sizeof snapshot.counter);
    snapshot.timeMs = now;
    ASSERTMSG(snapshot.counter[GR_COUNTER_FRAMES] == previousFrames + 1,
              "counter[GR_COUNTER_FRAMES] == m_frameList.Tail()->counter[GR_COUNTER_FRAMES] + 1");
    // The window keeps the newest snapshot that is at least a second old.
    while (perf.count >= 2 && (i32)(now - perf.At(1).timeMs) >= (i32)GR_PERF_WINDOW_MS) {
        // Drops the oldest while its successor is old enough to take its place. At time 5000, a
        // second snapshot from 3990 is 1010 ms old, so the first goes; one from 4010 is 990 ms
        // old, so it stays. The signed difference holds when the millisecond clock wraps.
        perf.head = (perf.head + 1) % perf.ring.Count();
        --perf.count;
    }
}

void GrPerfLogSlowBlt(const char* sourceFile, u32 line, const char* label, GR_FORMAT destFormat,
                      GR_FORMAT sourceFormat, u32 blitFlags) {
    // Only logs. The formats are printed source first, although the parameters list the
    // destination first.
    DebugMsg("%s: No direct blitter for conversion from %S to %S%s%s%s", label, ImgFmtGetName(sourceFormat),
             ImgFmtGetName(destFormat), (blitFlags & GR_BLT_BLEND) ? " (blending)" : "",
             (blitFlags & GR_BLT_PRESERVE_DEST_RGB) ? " (preserve rgb)" : "",
             (blitFlags & GR_BLT_PRESERVE_DEST_ALPHA) ? " (preserve alpha)" : "");
    (void)sourceFile;
    (void)line;
}
