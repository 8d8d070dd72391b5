// Performance counters of the graphics code and performance graphs. The
// counters count up from program start; at each frame end a snapshot of them
// is kept, for about the last second, so that they can be read per frame or
// over that window. A graph is a titled set of series whose samples go to the
// back end, which draws them in its overlay.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Img/GrFormat.h"

enum : u32 {
    GR_COUNTER_RENDER_CALLS = 0,
    GR_COUNTER_MODEL_NODES = 1,
    GR_COUNTER_DRAW_CALLS = 2,
    GR_COUNTER_FONT = 3,
    GR_COUNTER_FRAMES = 4,
    GR_COUNTER_LIGHTS = 5,
    GR_COUNTER_MATERIALS = 6,
    GR_COUNTER_MATERIAL_PASSES = 7,
    GR_COUNTER_MODELS = 8,
    GR_COUNTER_CLOUDS = 9,
    GR_COUNTER_PARTS = 10,
    GR_COUNTER_PARTS_DRAWN = 11,
    GR_COUNTER_TRIANGLES = 12,
    GR_COUNTER_VERTICES = 13,
    GR_COUNTER_VERTICES_HARDWARE_TRANSFORM = 14,
    GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM = 15,
    GR_COUNTER_VIDMEM_RESOURCES = 16,
    GR_COUNTER_VIDMEM_TOTAL = 17,
    GR_COUNTERS = 18,
};

// How a counter is read.
enum : u32 {
    GR_PERIOD_AVERAGE = 0,     // per frame over the snapshot window, rounded
    GR_PERIOD_CURRENT = 1,     // the frame in progress so far
    GR_PERIOD_LAST_FRAME = 2,  // the last complete frame
    GR_PERIOD_WINDOW = 3,      // total over the snapshot window (about a second)
    GR_PERIOD_TOTAL = 4,       // since start, as of the last frame end
    GR_PERIODS = 5,
};

enum : u32 {
    GR_PERF_GRAPH_TOGGLES = 32,  // at most this many toggles per graph
};

// The back ends' way in (callback slot 20): only the counters they own.
void GrPerfAddCounter(u32 counter, u32 amount);
// The other counters' owners add to them here.
void GrPerfAdd(u32 counter, u32 amount);
u32 GrPerfGetCounter(u32 counter, u32 period);
// Closes the frame's counters; the device's frame end calls it.
void GrPerfEndFrame();
// Traces a format conversion that needed two passes for want of a direct
// converter; blitFlags are GR_BLT_*.
void GrPerfLogSlowBlt(const char* sourceFile, u32 line, const char* label, GR_FORMAT destFormat,
                      GR_FORMAT sourceFormat, u32 blitFlags);

// ---------------------------------------------------------------------------
// Performance graphs; closed with HandleClose.
struct HandleRec;
using HGrPerfGraph = HandleRec*;
struct GrPerfRange {
    float min;
    float max;
};
// Titles and names are copied; interactive context only.
HGrPerfGraph GrPerfGraphCreate(const wchar* title, u32 seriesCount, const wchar* const seriesNames[],
                               const u32 seriesColors[], const GrPerfRange* range, u32 toggleCount,
                               const wchar* const toggleNames[]);
// One value per series; queued for the default device's back end.
void GrPerfGraphAddSample(HGrPerfGraph graph, const float values[]);
