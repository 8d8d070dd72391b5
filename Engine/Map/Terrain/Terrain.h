// The map's ground: its heights, drawing and queries. World z grows
// downward: a smaller z is higher ground, flat ground faces (0, 0, -1).
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Services/MsProgress.h"

struct Terrain;

// Life with the map: an empty terrain over the rectangle, the terrain of a
// bloated Terrain chunk (null when it does not read), the expansion of a
// stripped chunk, and the end.
Terrain* TrnCreateEmpty(const MapParams* params, u32 flags);
Terrain* TrnCreate(const MapParams* params, u32 flags, u32 bytes, const u8* data, const wchar* names,
                   MsProgress* progress);
u32 TrnBloat(MapBloatState* state, u32 bytes, const u8* data, MsProgress* progress, TGrowArray<u8>* dst);
void TrnDestroy(Terrain* terrain);

// Work budget per update: 0, 1 (while a map loads or is paused) or 2.
constexpr u32 MAP_TERRAIN_BUDGETS = 3;
void TrnSetBudget(Terrain* terrain, u32 budget);
void TrnShow(Terrain* terrain, bool show);
void TrnApplyPrefs(Terrain* terrain);
// Preference 2 is the texture quality.
u32 TrnGetPref(u32 pref);
void TrnSetLodScale(Terrain* terrain, float scale);
void TrnSetRadiusFactor(float factor);
void TrnRefresh(Terrain* terrain);

// Once a frame: the camera, whether to refresh fully, the sun, and the
// models of a pass (0 normal, 1 the water's reflection).
void TrnUpdate(Terrain* terrain, const Vec3* eye, const Vec3* target, u32 refreshAll);
void TrnSetLighting(Terrain* terrain, const Vec3* sunDirection, const float lighting[5]);
void TrnGetModels(Terrain* terrain, u32 pass, TGrowArray<HGrModel>* models);
void TrnSetOverlayTexture(Terrain* terrain, HGrTexture texture);
void TrnShowOverlay(Terrain* terrain, bool show);

// Queries. Altitudes are world z.
bool TrnQueryAltitude(const Terrain* terrain, const float xy[2], float* outAltitude, Vec3* outNormal);
void TrnQueryGroundNormal(const Terrain* terrain, float x, float y, float radius, Vec3* out);
// A hit no farther than *inOutDistance along dir (unit length), which it
// shortens.
bool TrnIntersectRay(const Terrain* terrain, const Vec3* origin, const Vec3* dir, float* inOutDistance);
bool TrnIntersectSegment(const Terrain* terrain, const Vec3* from, const Vec3* to, float* outFraction);
// The texture class bits of the ground under a point; false off the terrain.
bool TrnGetTileClass(const Terrain* terrain, float x, float y, u32* outClass);
void TrnGetTileCount(const Terrain* terrain, u32* out);
// The world z of the vertices of a rectangle of cells, row by row from the
// map's top edge (cells are 96 units; x1 and y1 are one past the last
// vertex); false when the rectangle is off the terrain.
bool TrnGetMapRect(const Terrain* terrain, u32 x0, u32 y0, u32 x1, u32 y1, float* out);
// The ground's height samples for the path build: dims takes the samples
// per row and the rows; heights is resized to their product and filled with
// world z, row by row from the map's top edge, 96 units apart, the first
// sample at the map's top-left corner.
void TerrainGetHeights(const Terrain* terrain, u32 dims[2], TGrowArray<float>* heights);
// The triangles of the ground within a circle {x, y, radius} or a
// quadrilateral, as one geoset: changed says whether it was rebuilt; a zero
// radius or no ground gives no geoset.
void TerrainGetGeosetInCircle(const Terrain* terrain, const float circle[3], HGrGeoset* geoset, u32* checksum,
                              int* changed);
void TerrainGetGeosetInQuad(const Terrain* terrain, const float corners[4][2], HGrGeoset* geoset, u32* checksum,
                            int* changed);

// What a converted tile texture file carries for the terrain besides the
// picture: a low-detail copy and one colour, added to the file's chunk
// container from the 256 by 256 DXT3 picture with its mips.
void TrnTexAddLowDetail(HandleRec* riff, const void* bits);
void TrnTexAddColour(HandleRec* riff, const void* bits);
