// The back-to-front triangle sort of transparent geometry sets, which both
// back ends run on a set's indices before they upload them.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/GrDdi.h"

enum : u32 {
    BE_SORT_MIN = 0x20000,  // draw flags: triangles keyed by their nearest,
    BE_SORT_SUM = 0x40000,  // summed
    BE_SORT_MAX = 0x80000,  // or farthest vertex depth
    BE_SORTED = BE_SORT_MIN | BE_SORT_SUM | BE_SORT_MAX,
};
static_assert((u32)BE_SORTED == (u32)DDI_DRAW_SORT_MASK);

// Sorts count / 3 triangles in place, farthest first; equal keys by ascending
// first, second, third index, a NaN key last. Indices come from model files:
// one past the depths counts as depth 0, and a count that is not a multiple
// of 3 is logged and its stray indices stay at the end. Fewer than two
// triangles stay as they are.
void BeSortTriangles(u16* indices, u32 count, const float* depths, u32 depthCount, u32 drawFlags);

// A copy of the set's count indices sorted for the draw's view state, model
// part and draw flags, with depths the front end computes from the set's
// vertices. The copy is process-wide scratch, valid until the next call.
const u16* BeSortGeosetIndices(const GrDdiCallbacks& callbacks, const DdiCmdBatchDraw& draw, const u16* indices,
                               u32 count);
