// The map's line-of-sight data: what blocks a line through props and zones.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Services/MsMap.h"

struct SightData;

SightData* SightCreate(const u32 guid[4], const MapParams* params);
// Null when the chunk is malformed.
SightData* SightImport(const u32 guid[4], const MapParams* params, u32 bytes, const u8* data);
u32 SightBloat(u32 bytes, const u8* data, const MapParams* params, Props* props, Zones* zones,
               TGrowArray<u8>* out);
void SightDestroy(SightData* sight);
// 1 when a solid blocks the line from start to end, with the nearest hit's
// fraction of the way; a created sight answers 0 and leaves the fraction.
// mask picks the solids' blocking classes 4 and 8 (0 acts as 8); a radius
// above 0 sweeps a sphere, one below 0 shrinks the solids.
u32 SightQuery(SightData* sight, const float start[3], const float end[3], u32 mask, float* fraction, float radius);
// State 1 or 2 lets the placement's solids of that condition block; an id
// that no placement carries is ignored.
void SightSetPlacementState(SightData* sight, u32 placementId, u32 state);
