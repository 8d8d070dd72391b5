// Scripted zones (Engine/Map/Zones/Zones.h) for the map's tests: they hand
// out scripted placements (each with its zone level); "ZnSetOcclusionFade 0" and "ZnDestroy" go to
// FakeCalls.
#pragma once

#include <vector>

#include "Fakes/FakeCalls.h"

#include "Engine/Map/Zones/Zones.h"

struct FakeZonePlacement {
    ZonePlacement placement;
    u32 level;
};
struct FakeZones {
    std::vector<FakeZonePlacement> placements;
    u32 live = 0;
};
FakeZones& FakeZonesGet();
