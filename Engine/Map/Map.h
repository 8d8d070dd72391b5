// The map core as the other modules use it: the one map the game shows,
// its queries, its frame update and drawing, and the expansion of fetched
// map files.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Services/MsProgress.h"

struct HandleRec;
using HGrModelRef = HandleRec*;
using HGrTextureRef = HandleRec*;

// --- the downloader's expansions ---
// Expands a fetched client map file into its ready form, stream 1 of the
// same archive file; with outBuffer the expanded bytes stay there. 0 when the
// file is refused or cannot be written.
u32 MapBloatFile(u32 fileId, u32 bytes, const u8* data, TGrowArray<u8>* outBuffer, MsProgressCallback callback,
                 u32 progressUser);
// Converts a fetched 256 by 256 DXT3 terrain tile texture into the form the
// terrain reads; false when the file is not such a texture. A texture already
// in that form is kept: true, out empty.
bool MapConvertTerrainTexture(u32 bytes, const u8* data, TGrowArray<u8>* out);

// --- preferences (program-wide, kept across maps) ---
enum : u32 {
    MAP_PREF_DEBUG = 0,            // 1 shows the visibility debug picture
    MAP_PREF_REFLECTIONS = 1,      // 0 to 3
    MAP_PREF_TERRAIN_QUALITY = 2,  // 0 to 4
    MAP_PREF_NO_LOD = 3,           // high detail: set only, not readable
    MAP_PREFS = 4,
};
constexpr u32 MAP_PREF_REFLECTIONS_TERM = 4;
constexpr u32 MAP_PREF_TEX_QUALITY_TERM = 5;
u32 MapGetPref(u32 pref);
void MapSetPref(u32 pref, u32 value);
void MapApplyTerrainPrefs();

// --- the map's life ---
// Loads the map file (an archive id name, a path, or "(null)") as the
// current map, replacing the one before; a file that does not load gives a
// 6144 by 6144 default map. The callback hears the load's progress.
bool MapCreate(const wchar* filename, u32 userArg, MsProgressCallback callback, u32 progressUser);
void MapDestroy();
u32 MapIsCreated();
// Bracket times when the game keeps the map but should not spend on it.
void MapPause();
void MapResume();
void MapSetMissionId(u32 missionId);
u32 MapGetMissionId();
// The map's rectangle in world units.
struct MapRect {
    float x0, y0, x1, y1;
};
void MapGetRect(MapRect* out);
// The map's sounds: the second layer (music-like) and the ambient sounds on
// or off.
void MapSetSoundsEnabled(bool layerEnabled, bool ambientEnabled);

// --- the mission's data ---
struct MapStartPoint {
    float x, y;
    float angle;
    u32 value;
};
void MapGetMissionCamera(Vec3* position, Vec3* direction);
// Null when index is past the list.
const MapStartPoint* MapGetStartPoint(u32 type, u32 index);
u32 MapGetStartPointCount(u32 type);

// --- the camera ---
// The camera of the last MapUpdate; before one, the mission's.
void MapGetCamera(Vec3* eye, Vec3* target);
// A mission's camera: where it looks on the map and the angle it looks
// along (radians from the x axis).
struct MapCameraRecord {
    float x, y;
    float angle;
};
// The camera such a record places on the map: behind and above the point,
// looking down at the ground there.
void MapComputeView(const void* cameraRecord, Vec3* eye, Vec3* target);

// --- once a frame ---
// Moves the map's camera and updates its parts; forward takes the unit
// direction of view.
void MapUpdate(float time, const Vec3* eye, const Vec3* target, const Vec3* up, Vec3* outForward);
// Fills the frame's model list and draws the map; outClear (may be null)
// says whether to clear to outClearColor (ARGB).
void MapRender(float time, TGrowArray<HGrModelRef>* models, TGrowArray<HGrModelRef>* extraModels, u32* outClear,
               u32* outClearColor);
// The water's reflection of the map and of the caller's models.
void MapRenderReflection(float time, u32 count, const HGrModelRef* models);
// One picture of the map from another camera, into renderTarget (null: the
// back buffer); the stored camera stays.
void MapRenderFromCamera(const Vec3* eye, const Vec3* target, const Vec3* up, HGrTextureRef renderTarget);
void MapTogglePathOverlay();
// A 565 picture of a path mask (nonzero cells red), scaled into a power-of-two
// picture at least as large.
void MapPathMaskToTexture(const u32 srcDims[2], const u8* mask, const u32 dstDims[2], u16* dst);
// The overlay picture's size for a mask: each side a power of two, the width
// at least the height.
void MapPathOverlaySize(const u32 maskDims[2], u32 out[2]);

// --- queries ---
// Altitudes are world z (smaller is higher). False when none was found.
// Without a map the agents' queries (altitude, walking distance, walks and
// paths, points on the path map, the rectangle) answer as over empty
// ground: altitude 0, no path, maxDist + 1.
u32 MapQueryAltitude(const MapPoint* point, float reserved, float* outAltitude, Vec3* outNormal);
float MapGetAltitude(const MapPoint* point, float reserved);
float MapGetTerrainAltitude(const float xy[2], float reserved);
bool MapIntersectRay(const Vec3* origin, const Vec3* dir, Vec3* outHit, u32* outPathValue);
bool MapIntersectProps(const Vec3* from, const Vec3* to, Vec3* inOutHit, u32* outPropIndex);
bool MapIntersectTerrain(const Vec3* from, const Vec3* to, float* outFraction);
// The ground along the segment from one point to the other: points (x, y, z)
// in order, the last at the end point, into out (emptied first). False
// (out empty) without a map or its ground.
bool MapQueryTerrainLine(const Vec2* from, const Vec2* to, TGrowArray<Vec3>* out);
// The ground's height grid: vertex (column c, row r) lies at x0 + 96 c,
// y1 - 96 r of the map's rectangle. The vertex rect is {first column, first
// row, end column, end row} (ends exclusive); all 0 without a map or its
// ground.
void MapGetTerrainVertexRect(u32 out[4]);
// Reads the heights (world z) of the vertices of a rect; a vertex outside
// the rect reads the rect's first one, an empty cursor reads 0.
struct MapHeightCursor {
    u32 rect[4] = {};
    const void* grid = nullptr;
    float (*read)(const void* grid, u32 column, u32 row) = nullptr;

    float At(u32 column, u32 row) const {
        if (column < rect[0] || column >= rect[2] || row < rect[1] || row >= rect[3]) {
            column = rect[0];
            row = rect[1];
        }
        return read ? read(grid, column, row) : 0;
    }
};
// False (an empty cursor) without a map or its ground, or when the rect is
// not inside the vertex rect. The cursor is good until the map goes.
bool MapGetTerrainHeightCursor(MapHeightCursor* out, const u32 vertexRect[4]);
// The ground's surface code under a point (4 for plain ground, 0 unknown),
// and the code of a prop's walkable surface from its model's file flags.
u32 MapGetSurface(const MapPoint* point);
u32 MapSurfaceOfModelFlags(u32 fileFlags);
// Nonzero when the line from one point to the other is blocked, with the
// fraction of the way; flags 0x10 tests the terrain as well.
u32 MapQueryLineOfSight(const Vec3* from, const Vec3* to, u32 flags, float* outFraction, float radius);
// The walking distance from a to b, at most maxDist + 1; straight takes the
// straight line.
float MapGetPathDistance(const MapPoint* a, const MapPoint* b, float maxDist, bool straight);
// A walk from a point along a displacement, and a path from a point to a
// point searched within option world units: at most maxCount points and
// their number.
void MapFindPath(const MapPoint* from, const float delta[2], u32 option, u32 maxCount, u32* outCount,
                 MapPoint* outPath);
void MapFindPathTo(const MapPoint* from, const MapPoint* to, u32 option, u32 maxCount, u32* outCount,
                   MapPoint* outPath);
void MapGetGroundNormal(const MapPoint* point, float radius, Vec3* out);
float MapGetWaterLevel();

// --- the path map ---
bool MapPathIsPointOnMap(const MapPoint* point);
bool MapPathIsPointFree(const MapPoint* point);
// Time (in units of velocity's length: seconds for units a second) until a
// circle of radius at point, moving with velocity, touches an obstacle of the
// path map searched within area; the obstacle's centre and radius. +infinity
// when nothing is hit or there is no map.
float MapPathQueryObstacle(const MapPoint* point, const float velocity[2], float radius, const MapRect* area,
                           float outCenter[2], float* outRadius);
bool MapPathIsVerified();
void MapPathDebugToggle(u32 arg);
void MapSetPropMapEnabled(u32 propId, u32 layer, bool enable);

// --- forwarders to the map's parts ---
void MapShowTerrain(bool show);
// The ground's display mode (0 as it is, 2 to 4 development views; the path
// map's overlay, mode 1, comes with MapTogglePathOverlay); others are ignored.
void MapSetTerrainDisplayMode(int mode);
void MapRefreshTerrain();
void MapUpdateTerrain(u32 budget);
void MapEnvFade(u32 targetTagId, u32 sourceTagId, float seconds);
// The environment's night mode with a fireworks show: its four particle
// textures, the night sky's ramp, the show's sound and its palette; 0 while a
// show runs (nothing changes then).
u32 MapStartFireworks(const wchar* texture0, const wchar* texture1, const wchar* texture2, const wchar* texture3,
                      const wchar* rampName, const wchar* soundName, u32 palette);
void MapStopFireworks();
void MapSelectLightZone(u32 zone);
// which 0: the current light settings, 1: the global ones (five values).
void MapGetEnvLight(u32 which, float out[5]);
u32 MapGetWaterKind();
// The cube texture nearest to the point, borrowed.
HGrTextureRef MapGetCubeMapAt(const Vec3* point);
// The global cube texture (which 1) as a new reference; null without a map.
HGrTextureRef MapGetGlobalCubeMap(u32 which);
void MapRenderOcclusionPlanes();
void MapSetSightPlacementState(u32 placementId, u32 state);
void MapPropResetTexture(u32 propId, u32 texture);
void MapPropPlaySequence(u32 propId, u32 sequence, u32 flags);
void MapPropSetColorAdjust(u32 propId, const float values[5]);
void MapPropsCycleVisMode();
// Null past the props or while the prop has no model.
const wchar* MapGetPropModelName(u32 index);

// --- visibility rows, which the ground, zones and props draw by ---
const u32* MapVisGetLevel(u32 visType, u32 level, const u32** outTerm);
void MapVisToggleHeights();

// --- overlays: textured decals laid on the ground (selection circles,
// blob shadows, markers) ---
// Closing the last handle of an overlay destroys it; every overlay must be
// closed before its map goes.
using HMapOverlay = HandleRec*;
// The settings of a layer that MapOverlaySetParams addresses.
enum : u32 {
    MAP_OVERLAY_PARAM_ALPHA_DEPTH = 0,  // opacity pulse: depth (0, 1], phase (seconds), cycles a second
    MAP_OVERLAY_PARAM_ALPHA_PHASE = 1,
    MAP_OVERLAY_PARAM_ALPHA_FREQUENCY = 2,
    MAP_OVERLAY_PARAM_SIZE_DEPTH = 3,  // size pulse: the same three
    MAP_OVERLAY_PARAM_SIZE_PHASE = 4,
    MAP_OVERLAY_PARAM_SIZE_FREQUENCY = 5,
    MAP_OVERLAY_PARAM_SPIN_SPEED = 6,  // radians a second
    MAP_OVERLAY_PARAMS = 7,
};
// Layer flags. Layers that pulse in opacity share their three settings.
enum : u32 {
    MAP_OVERLAY_LAYER_PULSE_ALPHA = 0x01,
    MAP_OVERLAY_LAYER_CONSTANT_COLOR = 0x02,  // the layer takes the overlay colour as its argument
    MAP_OVERLAY_LAYER_PULSE_SIZE = 0x04,
    MAP_OVERLAY_LAYER_MODULATE_INVERSE = 0x08,  // instead of blending
    MAP_OVERLAY_LAYER_SPIN = 0x10,
};
struct MapOverlayParam {
    u32 layerIndex;
    u32 param;  // MAP_OVERLAY_PARAM_*
    float value;
};
// A rectangle {minX, minY, maxX, maxY} about the centre (not empty) or a
// circle of a radius, with layerCount texture layers (layerFlags may be
// null). Both are at least one unit across. The ground under it is first
// cut at the update after a change (normally MapOverlaySetPosition) or a
// camera move.
HMapOverlay MapOverlayCreate(const MapRect* rect, u32 layerCount, const HGrTextureRef textures[],
                             const u32 layerFlags[]);
HMapOverlay MapOverlayCreateCircle(float radius, u32 layerCount, const HGrTextureRef textures[],
                                   const u32 layerFlags[]);
// A new handle to the layer's texture.
HGrTextureRef MapOverlayGetTexture(HMapOverlay overlay, u32 layerIndex);
void MapOverlaySetTexture(HMapOverlay overlay, u32 layerIndex, HGrTextureRef texture);
void MapOverlayHide(HMapOverlay overlay);
void MapOverlayShow(HMapOverlay overlay);
// ARGB; the opacity byte 0 leaves the overlay out.
void MapOverlaySetColor(HMapOverlay overlay, const u32* argb);
void MapOverlaySetAlpha(HMapOverlay overlay, u8 alpha);
void MapOverlaySetParams(HMapOverlay overlay, u32 count, const MapOverlayParam changes[]);
// The centre on the ground (plane 0) or on a prop's walkable surface, and a
// unit direction (dx, dy) that turns the rectangle counter-clockwise by the
// angle whose cosine is dy and sine dx ((0, 1): unturned).
void MapOverlaySetPosition(HMapOverlay overlay, const MapPoint* centre, const float direction[2]);
// The texture grows by 1 / scale; scale in (0, 1].
void MapOverlaySetScale(HMapOverlay overlay, float scale);
// Make it a rectangle or a circle, taken as given.
void MapOverlaySetRect(HMapOverlay overlay, const MapRect* rect);
void MapOverlaySetRadius(HMapOverlay overlay, float radius);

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
