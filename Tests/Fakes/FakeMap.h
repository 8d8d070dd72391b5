// A scripted map core (Engine/Map/Map.h): the expansions answer the scripted
// result, write the scripted converted copy and go to FakeCalls; the
// preferences are kept, and setting and applying them go to FakeCalls.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "Fakes/FakeCalls.h"

#include "Engine/Map/Map.h"

struct FakeMap {
    u32 expandResult = 1;
    std::vector<u8> expandOutput;  // MapConvertTerrainTexture's copy
    u32 prefs[MAP_PREFS] = {};
    // The map object: MapIsCreated's answer and the stored camera;
    // MapRenderFromCamera goes to FakeCalls with its camera and target;
    // "MapUpdate 1,2,3 -> 4,5,6", "MapRenderReflection" and "MapRender" (no
    // model, a black clear) too.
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
    // MapPathIsVerified's answer; MapEnvFade goes to FakeCalls as
    // "MapEnvFade 3 4 1.5", and so do "MapPause", "MapResume",
    // "MapUpdateTerrain 1" and "MapSetTerrainDisplayMode 2". MapGetTerrainAltitude reads the ground
    // below; MapGetMissionId answers missionId.
    bool pathVerified = true;
    u32 missionId = 0;
    // The ground: z = altitude + slope[0] * x + slope[1] * y with the normal
    // normalised (slope x, slope y, -1), or what heightField answers when
    // set (z, and the normal when it is not null). MapGetAltitude reads it
    // everywhere; MapQueryAltitude only inside groundRect (everywhere when
    // the rect is empty) and fails outside it with altitude 0 and normal
    // (0, 0, -1). altitudeQueries counts the MapQueryAltitude calls.
    float slope[2] = {0, 0};
    std::function<float(float x, float y, u32 plane, Vec3* normal)> heightField;
    MapRect groundRect = {};
    u32 altitudeQueries = 0;
    // The water (MapGetWaterLevel, MapGetWaterKind) and the surface code
    // under every point (MapGetSurface).
    float waterLevel = 0;
    u32 waterKind = 0;
    u32 surface = 4;
    // MapQueryTerrainLine: the ground every terrainLineStep units from the
    // start, then the end point; terrainLineFails makes it fail.
    float terrainLineStep = 96;
    bool terrainLineFails = false;
    // When not empty, MapQueryTerrainLine answers these points as they are.
    std::vector<Vec3> terrainLine;
    // The ground's height grid: heightColumns by heightRows vertices, row by
    // row, the vertex rect {0, 0, heightColumns, heightRows}.
    std::vector<float> heights;
    u32 heightColumns = 0, heightRows = 0;
    // MapIntersectTerrain: a hit at this share of the segment; negative: none.
    float terrainHitFraction = -1;
    // Visibility rows (MapVisGetLevel) in the map's layout, both types and
    // five levels: every bit set until a test changes them (FakeMapVisSet).
    std::vector<u32> vis[2];
    // MapGetEnvLight answers these (which 0: the current light, 1: the
    // global one); overlays not yet closed. The props' calls go to
    // FakeCalls: "MapPropPlaySequence 4 0x35e6ae29 7", "MapPropResetTexture 4 1",
    // "MapPropSetColorAdjust 4 <five values>", "MapSetPropMapEnabled 4 <layer> 1",
    // "MapSetSightPlacementState 4 2".
    float envLight[2][5] = {};
    u32 overlaysLive = 0;
    // MapIntersectRay: with rayHits, a hit at rayHit on plane rayPlane for
    // any ray; the last ray asked about is kept.
    bool rayHits = false;
    Vec3 rayHit = {};
    u32 rayPlane = 0;
    Vec3 rayOrigin = {}, rayDirection = {};
    // MapGetStartPoint's lists by type.
    std::map<u32, std::vector<MapStartPoint>> startPoints;
};
// An overlay as its calls left it: a rectangle or a circle, its first
// layer's texture and flags, colour, and where it was last placed.
struct FakeMapOverlay {
    bool circle = false;
    MapRect rect = {};
    float radius = 0;
    HGrTextureRef texture = nullptr;  // borrowed from the overlay's own reference
    u32 layerFlags = 0;
    u32 layerCount = 0;
    std::vector<MapOverlayParam> params;  // MapOverlaySetParams's changes in order
    u32 color = 0xFFFFFFFF;
    MapPoint at = {};
    float direction[2] = {};
    u32 moves = 0;
    u32 rectChanges = 0;
};
const FakeMapOverlay* FakeMapOverlayOf(HMapOverlay overlay);
// The script every call reads; reset it with FakeMapGet() = {}.
FakeMap& FakeMapGet();
// The fake ground's z at a point, as MapGetAltitude answers it.
float FakeMapGroundZ(float x, float y, u32 plane = 0, Vec3* normal = nullptr);
// Visibility: the window of rows is 400 by 400 blocks of 192 units, level L
// holds 400 >> L rows of ((400 >> L) + 31) / 32 words. Sets every bit of
// every level of a type to on, or one bit of a level.
void FakeMapVisSetAll(u32 visType, bool on);
void FakeMapVisSet(u32 visType, u32 level, u32 column, u32 row, bool on);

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
