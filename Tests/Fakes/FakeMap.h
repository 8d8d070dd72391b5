// A scripted map core (Engine/Map/Map.h): the expanders answer the scripted
// result, write the scripted expanded copy and go to FakeCalls.
#pragma once

#include <vector>

#include "Fakes/FakeCalls.h"

#include "Engine/Map/Map.h"

struct FakeMap {
    u32 expandResult = 1;
    std::vector<u8> expandOutput;  // MapExpandTexture's expanded copy
};
// The script every call reads; reset it with FakeMapGet() = {}.
FakeMap& FakeMapGet();
