// The link to the outside path-finding engine, for maps that carry its mesh.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Services/MsMap.h"

struct PeObject;

PeObject* PeCreate();
// Null when the mesh does not load.
PeObject* PeCreateFromData(u32 bytes, const void* data);
void PeDestroy(PeObject* pe);
bool PeHasMesh(const PeObject* pe);
bool PeGetAltitude(PeObject* pe, const MapPoint* point, float* outAltitude);
void PeMove(PeObject* pe, const MapPoint* from, const float vector[2], u32 stopAtContact, u32 maxCount,
            u32* pathCount, MapPoint* pathArray);
void PePathFind(PeObject* pe, const MapPoint* from, const MapPoint* to, u32 smooth, float unused, u32 maxCount,
                u32* pathCount, MapPoint* pathArray);
