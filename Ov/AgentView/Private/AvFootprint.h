// Footprints: textured quads laid along a walker's facing and cut along the
// terrain's triangles, so that every vertex sits on the ground. They are
// kept in one vertex ring per 3072-unit square of the map and never fade;
// newer prints push the oldest out.
#pragma once

#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"

// The atlases' file references (two path characters, low half first).
constexpr u32 AV_FOOTPRINT_TEXTURE_BASIC = 0x010157FB;
constexpr u32 AV_FOOTPRINT_TEXTURE_ADVANCED = 0x0102EEBE;
constexpr float AV_FOOTPRINT_SQUARE = 3072.0f;
constexpr u32 AV_FOOTPRINT_CHUNK_VERTICES = 512;
constexpr u32 AV_FOOTPRINT_CHUNKS = 256;
constexpr float AV_FOOTPRINT_CELL = 96.0f;
// Device capability bits (metric 19) that choose the shaded prints.
constexpr u32 AV_FOOTPRINT_CAPS_NEEDED = 0x2000000 | 0x8000;
constexpr u32 AV_FOOTPRINT_CAPS_REFUSED = 0x200;
constexpr float AV_PATH_MARK_CELL = 1152.0f;

// Module life: the variant, texture and material, and the path-mark grid
// of the current map.
void AvFootprintInit();
void AvFootprintShutdown();
// kind 0..3: 0 and 1 the two feet of a shod walker, 2 and 3 of a bare one;
// 1 and 3 are mirrored.
void AvFootprintAdd(const MapPoint* point, const float foot[3], const float facing[2], float scale, u32 kind);
// The models of the chunks in the 3 x 3 squares around the camera's eye.
void AvFootprintRender(TGrowArray<HGrModel>* list);

// --- for the tests and the benchmark ---
struct AvFootprintVertex {
    float x, y, z;
    float u, v;
};
// One print's geometry: corners at P +- side +- front (x and y used), u
// from uStart to uEnd and v from vTop to vBottom, cut along the terrain's
// cells and diagonals, every vertex at the ground's altitude less 1. Fans of
// triangles with indices from 0.
void AvFootprintBuild(const float at[2], const float side[2], const float front[2], const float uv[4],
                      std::vector<AvFootprintVertex>* vertices, std::vector<u16>* indices);

bool AvFootprintIsAdvanced();
u32 AvFootprintChunkCount();
// The chunk of the square (null when there is none) and its state.
struct AvFootprintChunkInfo {
    bool exists;
    u32 vertexCount, vertexIndex, freedVertices, indexCount;
    u32 prints;  // footprints still held
    HGrModel model;
    float zMin, zMax;
};
AvFootprintChunkInfo AvFootprintGetChunk(i32 squareX, i32 squareY);
