// A scripted map core (Engine/Map/Map.h): the expansions answer the scripted
// result, write the scripted converted copy and go to FakeCalls; the
// preferences are kept, and setting and applying them go to FakeCalls.
#pragma once

#include <vector>

#include "Fakes/FakeCalls.h"

#include "Engine/Map/Map.h"

struct FakeMap {
    u32 expandResult = 1;
    std::vector<u8> expandOutput;  // MapConvertTerrainTexture's copy
    u32 prefs[MAP_PREFS] = {};
    // The map object: MapIsCreated's answer and the stored camera;
    // MapRenderFromCamera goes to FakeCalls with its camera and target.
    u32 created = 0;
    Vec3 eye = {}, target = {};
    // A MapCreate always leaves a map (a default one when the file does not
    // load); the map's rectangle, and the view MapComputeView gives; creates,
    // destroys, sound switches and views go to FakeCalls.
    MapRect rect = {};
    Vec3 viewEye = {}, viewTarget = {};
    // Path finding: MapFindPathTo finds path (its first maxCount points) and
    // goes to FakeCalls as "MapFindPathTo 1,2 plane 0 -> 3,4 plane 0 limit 10000 max 9".
    // MapGetPathDistance answers pathDistance, or with a negative one the
    // straight distance, both at most max + 1.
    std::vector<MapPoint> path;
    float pathDistance = -1;
    float altitude = 0;
    bool pointValid = true;
    // The path map is a flat plane with these circle obstacles:
    // MapPathQueryObstacle answers the time until a moving circle touches the
    // first one (0 when it already overlaps one it approaches), MapFindPath
    // walks straight on the starting plane. obstacleAnswer, when set, replaces
    // the obstacle query's answer (time, centre, radius) as scripted.
    std::vector<MathCircle> obstacles;
    struct ObstacleAnswer {
        bool set = false;
        float time = 0;
        float x = 0, y = 0, radius = 0;
    } obstacleAnswer;
    // Line of sight: a query goes to FakeCalls as
    // "MapQueryLineOfSight 1,2,3 -> 4,5,6 flags 0x1c" and answers sightBlocked,
    // writing sightFraction when blocked.
    u32 sightBlocked = 0;
    float sightFraction = 1;
};
// The script every call reads; reset it with FakeMapGet() = {}.
FakeMap& FakeMapGet();

// The water object: creation, textures, reflection quality, reflections and
// destruction go to FakeCalls ("MapWaterCreate", "MapWaterSetTexture1 <name>",
// "MapWaterSetTexture2 <name>", "MapWaterSetReflectQuality 1",
// "MapWaterRenderReflection <count>", "MapWaterDestroy"); an update keeps
// what it was given and answers reflective; MapWaterAddModel adds model
// when there is one. The default settings are the fake's own.
struct FakeMapWater {
    u32 reflective = 0;           // MapWaterUpdate's outReflective
    MapWaterSettings settings{};  // the last update's
    u8 sunColor[3] = {};
    u32 updates = 0;
    u32 live = 0;                 // water objects not yet destroyed
    HGrModel model = nullptr;
    float z = 0;                  // MapWaterGetZ
};
FakeMapWater& FakeMapWaterGet();
// What MapWaterGetDefaultSettings answers: recognisable values of its own.
MapWaterSettings FakeMapWaterDefaults();
