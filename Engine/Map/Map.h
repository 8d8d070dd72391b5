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
// A flat disc at the water level, moved by slow waves and drawn with the most
// detailed of five techniques that the settings ask for and the device can
// draw. Each map owns one; the pregame scenes make their own.
struct MapWater;
using HGrModel = HandleRec*;
// The water's tuning, built each frame, in this order. Colours are ARGB
// words (stored blue, green, red, alpha); the wind is a unit direction.
struct MapWaterSettings {
    float level;
    float farDistance;  // radius of the disc
    float waveHeight;
    float noiseScale;
    float bumpScale;
    float noiseSpeed;
    float patternScale;
    float patternSpeed;
    float fresnel;
    float specular;
    float sunGlintSize;
    float windX, windY;
    u32 absorbColor;
    u32 surfaceColor;
};
// The built-in settings the pregame scenes start from.
MapWaterSettings MapWaterGetDefaultSettings();
MapWater* MapWaterCreate();
// The map's Water chunk: its bytes and the names of its Dependencies list
// (terminated names ended by an empty one, or null); null when refused.
MapWater* MapWaterImport(u32 bytes, const void* data, const wchar* names);
// Null is ignored.
void MapWaterDestroy(MapWater* water);
// The pattern and the perturbation texture by file name ("" for none); the
// technique is built again at the next update.
void MapWaterSetTexture1(MapWater* water, const wchar* name);
void MapWaterSetTexture2(MapWater* water, const wchar* name);
// 0 or 1: the size class of the reflection's render target.
void MapWaterSetReflectQuality(MapWater* water, u32 quality);
// Once a frame, with the camera's view current: the waves, the technique,
// and the surface's stages. outReflective tells whether a reflection pass
// would show. sunColor is red, green, blue.
void MapWaterUpdate(MapWater* water, float elapsedSeconds, const Vec3* focusPos, const Vec3* sunDir,
                    const u8 sunColor[3], const MapWaterSettings* settings, u32* outReflective);
// Appends the surface's model when the water shows; the disc lies around
// the origin, so the caller draws it with the view's x and y made 0.
void MapWaterAddModel(MapWater* water, TGrowArray<HGrModel>* models);
// Draws the models, seen in the view mirrored in the water plane, into the
// reflection.
void MapWaterRenderReflection(MapWater* water, u32 count, const HGrModel* models);
// The z of the water plane this frame.
float MapWaterGetZ(const MapWater* water);
