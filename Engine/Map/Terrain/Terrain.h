// The map's ground: its heights, drawing and queries. World z grows
// downward: a smaller z is higher ground, flat ground faces (0, 0, -1). A
// cell is 96 units and a chunk 32 cells; vertex and chunk rows count from
// the map's top edge (its largest y). Integer rects are u32[4] {x0, y0, x1,
// y1} with x1 and y1 one past the last row and column.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsProgress.h"

struct Terrain;

// --- Life with the map ---
// An empty, flat terrain over the map's rectangle; the terrain of a bloated
// Terrain chunk, null (and logged) when its bytes do not read; the expansion
// of a stripped chunk into buffer (0 when it does not read); the end.
Terrain* TrnCreateEmpty(const MathRect* mapRect, u32 flags);
Terrain* TrnCreate(const MathRect* mapRect, u32 flags, u32 bytes, const u8* data, const wchar* deps,
                   MsProgress* progress);
int TrnBloat(const MathRect* mapRect, u32 bytes, const u8* data, MsProgress* progress, TGrowArray<u8>* buffer);
void TrnDestroy(Terrain* terrain);

// --- Preferences: process-wide, like the options they come from ---
constexpr int TRN_PREF_REFLECTIONS = 1;   // 0 to 3
constexpr int TRN_PREF_TEX_QUALITY = 2;   // 0 to 4
int TrnGetPref(int pref);
void TrnSetPref(int pref, int value);
// Brings a terrain's built chunks in line with the texture quality.
void TrnApplyPrefs(Terrain* terrain);
// The view distance of the map's terrain record sets how many chunks around
// the camera are kept built.
void TrnSetViewDistance(float distance);

// --- Update: the map hands over the camera once a frame; the work runs in
// budgeted steps ---
// run nonzero runs an update step at once with the terrain's own budget.
void TrnSetCamera(Terrain* terrain, const Vec3* position, const Vec3* direction, int run);
// Budget 0 means the terrain's own budget (and its boost after a jump).
void TrnRunUpdate(Terrain* terrain, u32 budget);
// Work budget per update: 0, 1 (while a map loads) or 2.
constexpr u32 MAP_TERRAIN_BUDGETS = 3;
void TrnSetBudget(Terrain* terrain, u32 budget);
// 0 pauses the update; the map enables it when loading ends.
void TrnSetUpdating(Terrain* terrain, int enable);
// Rebuilds a rect of chunks: TRN_REFRESH_TEXTURE the textures of high-detail
// chunks, TRN_REFRESH_LIGHT the light.
constexpr u32 TRN_REFRESH_TEXTURE = 0x1;
constexpr u32 TRN_REFRESH_LIGHT = 0x2;
void TrnRefresh(Terrain* terrain, const u32 chunks[4], u32 flags);
// Detail: the factor widens the built area (0 counts as 1); the scale
// (at least 0.1) sharpens the level of detail, and a terrain given
// reschedules its chunks.
void TrnSetRadiusFactor(u32 factor);
void TrnSetLodScale(Terrain* terrain, float scale);
// Appends the models to draw; visibility is the map's chunk visibility rows
// (one bit a chunk, centred on the camera's chunk).
void TrnGetModels(Terrain* terrain, const u32* visibility, TGrowArray<HGrModel>* models);

// --- Texturing and light ---
// 0 the ground as it is; 1 the overlay texture stretched over the whole
// terrain (set the texture first); 2 to 4 development views.
constexpr int TRN_DISPLAY_NORMAL = 0;
constexpr int TRN_DISPLAY_OVERLAY = 1;
constexpr int TRN_DISPLAY_MODES = 5;
void TrnSetDisplayMode(Terrain* terrain, int mode);
void TrnSetOverlayTexture(Terrain* terrain, HGrTexture texture);
// The shader constants of the ground's light, shared by every terrain (so no
// terrain is needed): colours in blue, green, red order, the light direction
// as the environment gives it.
void TrnSetLightConstants(Terrain* terrain, const u8 diffuseBgr[3], float diffuseScale, const u8 ambientBgr[3],
                          float ambientScale, const Vec3* lightDir);
// The light texture of the chunk that holds a sample (a new reference, or
// null while the chunk is not lit), and its texturing level.
HGrTexture TrnGetLightTexture(Terrain* terrain, const u32 sample[2], u32* outLevel);
// 1 where the ground lies in full shadow.
int TrnIsPointShadowed(Terrain* terrain, const Vec2* point);

// --- Queries. Altitudes are world z ---
// The ground under a disc (radius 0: a point); the normal is the mean of the
// touched triangles'.
int TrnQueryAltitude(Terrain* terrain, const MathCircle* circle, float* outZ, Vec3* outNormal);
void TrnQueryPointNormal(Terrain* terrain, const Vec2* point, Vec3* outNormal);
void TrnQueryCircleNormal(Terrain* terrain, const MathCircle* circle, Vec3* outNormal);
// Only hits from above count; outFraction is the way along at the first.
int TrnIntersectSegment(Terrain* terrain, const Vec3* from, const Vec3* to, float* outFraction);
// Searches min(*inOutLength, 40000) along dir; a hit shortens *inOutLength
// (a distance for a unit dir), so a nearer hit found before stays.
int TrnIntersectRay(Terrain* terrain, const Vec3* origin, const Vec3* dir, float* inOutLength);
// The segment laid on the ground as drawn, appended to an empty array; at
// least its two end points (at z 0 off the ground).
int TrnQueryLine(Terrain* terrain, const Vec2* from, const Vec2* to, TGrowArray<Vec3>* outVertices);

// --- Grid coordinates ---
constexpr u32 TRN_ELEMENT_CHUNK = 0;
constexpr u32 TRN_ELEMENT_CELL = 1;
constexpr u32 TRN_ELEMENTS = 2;
Vec2* TrnGetElementSize(Vec2* out, u32 element);
// The nearest vertex; 0 more than half a cell off the terrain.
int TrnPointToVertex(Terrain* terrain, const Vec2* point, u32 outCoord[2]);
// {0, 0, cells + 1, rows + 1}.
void TrnGetVertexRect(u32 outRect[4], Terrain* terrain);
// The height (world z) of a vertex inside the vertex rect.
float TrnGetVertexHeight(Terrain* terrain, u32 column, u32 row);
// The vertices under a world rect snapped to the grid, widened to a power of
// two alignment; 0 when none. Centre and size are optional.
int TrnWorldRectToVertexRect(Terrain* terrain, const MathRect* worldRect, u32 alignment, u32 outVertexRect[4],
                             u32 outCentre[2], u32 outSize[2]);

// --- The map's arrays ---
// The height samples for the path build: outDims gets the cells per row and
// the rows; out is resized to their product and filled with world z, row by
// row from the map's top edge, 96 units apart, the first sample at the map's
// top-left corner.
void TrnMapGetHeights(const Terrain* terrain, u32 outDims[2], TGrowArray<float>* out);

// --- Overlays: the ground under a circle or a convex quadrilateral (corners
// clockwise) as one geoset, for decals laid on it. The hash names the
// geometry: an equal hash leaves the geoset as it is (*outChanged 0); no
// ground, or a zero radius, closes it (null, hash 0, *outChanged 1). Circle
// vertices are relative to the centre in x and y (z is world z), so the
// caller places the model; quad vertices are world positions ---
void TrnBuildOverlayCircle(Terrain* terrain, const MathCircle* circle, HGrGeoset* inOutGeoset, u32* inOutHash,
                           int* outChanged);
void TrnBuildOverlayQuad(Terrain* terrain, const Vec2 corners[4], HGrGeoset* inOutGeoset, u32* inOutHash,
                         int* outChanged);

// --- What the map needs beyond the terrain's own interface ---
// The texture class bits of the tile under a point (the map's surface
// sounds); false off the terrain.
bool TrnGetTileClass(const Terrain* terrain, float x, float y, u32* outClass);
// The world z of the vertices of a rect (x1, y1 one past), row by row, for
// the map's visibility heights; false when the rect is off the terrain.
bool TrnGetMapRect(const Terrain* terrain, u32 x0, u32 y0, u32 x1, u32 y1, float* out);
// The chunks the downloader adds to a converted tile texture file from its
// 256 by 256 DXT3 picture with mips: a low-detail copy and one colour.
void TrnTexAddLowDetail(HandleRec* riff, const void* bits);
void TrnTexAddColour(HandleRec* riff, const void* bits);
// The downloader's conversion of a tile picture into the file the terrain
// reads; false (out empty) when the bytes are no 256 by 256 DXT3 picture.
bool TrnTexConvertTile(u32 bytes, const u8* data, TGrowArray<u8>* out);
// The cube texture the shiny ground reflects at a point, borrowed; null for
// the terrain's own grey one. Set once by the map.
using TrnCubeLookupFn = HGrTextureCube (*)(const Vec3* point);
void TrnSetCubeLookup(TrnCubeLookupFn lookup);
