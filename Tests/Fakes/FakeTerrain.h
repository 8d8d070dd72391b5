// A scripted terrain (Engine/Map/Terrain/Terrain.h) for the map's tests: the
// ground's altitude is a function of the point, rays and segments meet it by
// marching, and the overlay geosets are counted. Budget, updating, detail,
// display-mode and camera calls go to FakeCalls ("TrnSetBudget 1",
// "TrnSetUpdating 1", "TrnSetLodScale 10", "TrnSetRadiusFactor 2",
// "TrnSetDisplayMode 1", "TrnSetCamera 1" with the run flag, "TrnRefresh
// x0 y0 x1 y1 flags", "TrnApplyPrefs", "TrnDestroy").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"

#include "Engine/Map/Terrain/Terrain.h"

struct FakeTerrain {
    // World z at a point; no ground where hasGround says so.
    std::function<float(float x, float y)> altitude = [](float, float) { return -100.0f; };
    std::function<bool(float x, float y)> hasGround = [](float, float) { return true; };
    u32 tileClass = 0;
    // What TrnGetLightTexture hands out (a new reference each time), or null.
    HGrTexture lightTexture = nullptr;
    // Terrains alive, and overlay geosets made (a circle or quad with a radius).
    u32 live = 0;
    u32 geosetsMade = 0;
    // Model collections (TrnGetModels) and the visibility rows they were given.
    u32 modelsAsked = 0;
    const u32* lastVisibility = nullptr;
    // The preferences TrnSetPref stored (index 1 reflections, 2 quality).
    int prefs[3] = {};
    // The overlay queries in order: "Circle x y radius" and
    // "Quad x,y x,y x,y x,y" (%.2f). Ground under the area's middle gives a
    // geoset of one quad (the circle's square, relative to its centre) at the
    // altitude there; the hash is that of its vertices, so an unchanged area,
    // or a circle moved over ground of the same height, keeps its geoset.
    std::vector<std::string> overlayQueries;
};
// The script every call reads; reset it with FakeTerrainGet() = {}.
FakeTerrain& FakeTerrainGet();
