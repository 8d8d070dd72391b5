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
// 1 when something blocks the line, with the fraction of the way.
u32 SightQuery(SightData* sight, const float start[3], const float end[3], u32 mask, float* fraction, float radius);
void SightSetPlacementState(SightData* sight, u32 placementId, u32 state);
