// The map core as the other modules use it.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"

struct HandleRec;

// Expands a fetched map file; 0 when the file is refused.
u32 MapExpandFile(u32 fileId, u32 bytes, const void* data, u32 reserved1, u32 reserved2, u32 reserved3);
// Expands a fetched "QTTX" map texture into expanded (left empty when the
// file needs no expanded copy); 0 when the file is refused.
u32 MapExpandTexture(u32 bytes, const void* data, TGrowArray<u8>* expanded);

// The map's preferences: 1 reflections, 2 terrain quality, 3 no level of
// detail; MapApplyTerrainPrefs applies them to the current map, if any.
enum : u32 {
    MAP_PREF_REFLECTIONS = 1,
    MAP_PREF_TERRAIN_QUALITY = 2,
    MAP_PREF_NO_LOD = 3,
    MAP_PREFS = 4,
};
u32 MapGetPref(u32 pref);
void MapSetPref(u32 pref, u32 value);
void MapApplyTerrainPrefs();

// The map object of the map the client is in: whether it exists, its stored
// camera, and a view of it drawn from a camera into a render target (null:
// the back buffer).
u32 MapIsCreated();
// Whether the line from one point to another is blocked, and at which
// fraction of the way; radius 0 for a thin line.
u32 MapQueryLineOfSight(const Vec3* from, const Vec3* to, u32 flags, float* outFraction, float radius);
void MapGetCamera(Vec3* eye, Vec3* target);
void MapRenderView(const Vec3* eye, const Vec3* target, const Vec3* up, HandleRec* renderTarget);

// The map the mission client names, loaded as the map object (false when it
// does not load), and its end. Its world rectangle {x0, y0, x1, y1}; its
// sounds and music, the music flag choosing the music state; and the camera
// the mission's camera record places at the map.
struct MapRect {
    float x0, y0, x1, y1;
};
bool MapLoadFile(const wchar* fileName);
void MapDestroy();
void MapGetRect(MapRect* out);
void MapPrepareSounds(u32 musicFlag);
void MapComputeView(const void* cameraRecord, Vec3* eye, Vec3* target);

// --- path finding on the current map ---
// A path search from a point to a point within searchLimit units: count
// takes the points the path has (it may exceed maxCount), points the first
// maxCount of them.
void MapFindPath(const AgentPoint& from, const AgentPoint& to, float searchLimit, u32 maxCount, u32* count,
                 AgentPoint* points);
// The same from the agent's current point, which start takes.
void MapFindPathFrom(AgentPoint* start, const AgentPoint& to, float searchLimit, u32 maxCount, u32* count,
                     AgentPoint* points);
// The map's height at the point; the character client passes 1.0 for scale.
float MapGetAltitude(const AgentPoint& point, float scale);
// The walking distance from a to b, at most maxDistance + 1; with straight
// set a straight line may be taken.
float MapGetPathDistance(const AgentPoint& a, const AgentPoint& b, float maxDistance, u32 straight);
// Whether the point is a valid position on the map.
bool MapIsPointValid(const AgentPoint& point);

// --- the map water object, which the pregame scenes use on their own ---
using HMapWater = HandleRec*;
using HGrModel = HandleRec*;
// The water's tuning, in this order; MapWaterGetDefaults fills in the defaults.
struct MapWaterSettings {
    float level;
    float second;
    float waveAmplitude;
    float values4to8[5];
    float fresnel;
    float specularIntensity;
    float eleventh;
    u32 absorptionColor;  // ARGB
    u32 patternColor;     // ARGB
};
void MapWaterGetDefaults(MapWaterSettings* settings);
// Closed with HandleClose.
HMapWater MapWaterCreate();
void MapWaterSetTextures(HMapWater water, u32 firstFileId, u32 secondFileId);
void MapWaterSetOption(HMapWater water, u32 option);
// Follows the camera and the sun; true when the water is on screen, so that a
// reflection pass is worth drawing.
bool MapWaterUpdate(HMapWater water, float seconds, const Vec3* camera, const Vec3* sunDirection,
                    const u8 specular[3], const MapWaterSettings* settings);
// Draws the models, seen in the mirrored view, as the water's reflection.
void MapWaterRenderReflection(HMapWater water, u32 count, const HGrModel* models);
// The water's surface model (null while it has none).
HGrModel MapWaterGetModel(HMapWater water);

