// The map's shores: bands of surf along the water's edge, read from the
// Shore chunk as chains of points and built as strips in the map cells
// around the camera, where two wave layers half a cycle apart slide over
// them.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsMap.h"

struct Shore;

// The chunk: signature, version, chain count, the chains, the end tag.
constexpr u32 SHORE_SIGNATURE = 0x53484F52;
constexpr u32 SHORE_VERSION = 3;
// A chain's flags: the last point joins the first.
constexpr u32 SHORE_CHAIN_LOOP = 0x1;
// A chain's fixed part before its points, and after them its name index.
constexpr u32 SHORE_CHAIN_HEAD_BYTES = 20;
constexpr u32 SHORE_POINT_BYTES = 8;

// The map cells the shore builds in: 3072 units, a terrain chunk.
constexpr float SHORE_CELL_SIZE = 3072;

struct ShoreRect {
    float x0, y0, x1, y1;
};

// A strip vertex: position, ARGB colour (alpha fades the surf), texture
// coordinates with u along the chain and v across the band.
struct ShoreVertex {
    float x, y, z;
    u32 color;
    float u, v;
};
constexpr u32 SHORE_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1);

Shore* ShrCreate(const MapParams* params);
// Null when the chunk does not read; names is the map's name list for the
// chunk (zero-terminated strings ended by an empty one), may be null.
Shore* ShrImport(const MapParams* params, u32 bytes, const u8* data, const wchar* names);
void ShrDestroy(Shore* shore);
// Moves the built window of cells with the camera, then advances the waves;
// the models stand at min(waterLevel, 0).
void ShrUpdate(Shore* shore, float elapsedSeconds, float waterLevel, const Vec3* camera);
// The surf's colour from the scene's light.
void ShrSetLight(Shore* shore, const Vec3* lightDirection, const u8 diffuse[3], float diffuseIntensity,
                 const u8 ambient[3], float ambientIntensity);
// Appends both wave layers of every built cell that the visibility shows;
// visibility is the map's chunk visibility rows (25 rows of one word, bit
// 12 of row 12 the camera's chunk, rows from the map's top edge). Returns
// the number appended.
u32 ShrGetModels(Shore* shore, const u32* visibility, TGrowArray<HGrModel>* models);

// The strip of one chain inside a cell; 0 when no point of the chain lies
// in it. texDims: the surf texture's width and height.
HGrGeoset ShrBuildStrip(const ShoreRect* cell, u32 pointCount, const Vec2* points, float height, int loop,
                        const u32 texDims[2], float alpha);
// The unit normal of a chain at a point (index taken modulo the count on a
// loop), pointing to the left of the chain's direction: the water side.
void ShrBuildNormal(Vec2* out, u32 pointCount, const Vec2* points, int loop, u32 index);
