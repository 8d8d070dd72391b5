// Facts about the loaded map that the views read often, kept from the views'
// start-up on the map to their shutdown.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"

void AvMapInitialize();
void AvMapShutdown();
// MISSION_MAP_OUTPOST, MISSION_MAP_GAME, or MISSION_MAPS with no map.
u32 AvMapGetMapKind();
// Word 2 and word 4 (the map flags) of the map's client data; 0 when the map
// has none (an id outside the table, or no map).
u32 AvMapGetClientType();
u32 AvMapGetClientFlags();
// The ground under the point: (x, y, altitude).
void AvMapGroundPoint(float out[3], const MapPoint* point);
