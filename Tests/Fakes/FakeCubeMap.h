// Cube maps without pictures (Engine/Map/CubeMap/CubeMap.h), for the map's
// tests on the graphics fake: a set takes any chunk with the cube-map magic,
// expansion copies, and lookups find nothing.
#pragma once

#include "Engine/Map/CubeMap/CubeMap.h"

struct FakeCubeMap {
    u32 live = 0;  // sets made and not destroyed
};
FakeCubeMap& FakeCubeMapGet();
