// The map arrays laid over the height field: heights, tiles, intensity,
// shadows and the surface map.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"

struct TrnMapMgr {
    u32 dims[2] = {};
    TrnGrid<float> heights;
};
