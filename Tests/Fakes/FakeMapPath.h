// A scripted path map (Engine/Map/Path/Path.h) for the map's tests: open
// ground everywhere (walks and searches go straight), and the walkable prop
// surfaces that the test names, each a plane with its prop and layer.
#pragma once

#include <map>
#include <utility>

#include "Engine/Map/Path/Path.h"

struct FakeMapPath {
    // plane -> {prop index, prop layer}; other planes name no prop.
    std::map<u32, std::pair<i32, i32>> propPlanes;
    u32 live = 0;
};
// The script every call reads; reset it with FakeMapPathGet() = {}.
FakeMapPath& FakeMapPathGet();
