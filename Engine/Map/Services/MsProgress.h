// Load progress of a map as nested shares of one range.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// One fraction from 0 to 1 however deeply a load or bloat nests its work:
// each Begin opens a share of the range above it, starting where the last
// sibling ended, and the callback hears the fraction each time a range ends,
// so a loading screen sees it grow to 1.0.
using MsProgressCallback = void (*)(u32 reserved, u32 user, float fraction);
struct MsProgressRange {
    float begin;
    float end;
};
struct MsProgress {
    MsProgressCallback callback = nullptr;
    u32 user = 0;
    float current = 0;
    float position = 0;
    float reported = 0;
    TGrowArray<MsProgressRange> m_tasks{32};  // never empty once initialised: the bottom is {0, 1}
};
void MsProgressInit(MsProgress* progress, MsProgressCallback callback, u32 user);
// Opens a sub-range of cost (at most 1) times the top range.
void MsProgressBegin(MsProgress* progress, float cost);
// Closes the top range (never the bottom one) and reports its end.
void MsProgressEnd(MsProgress* progress);
