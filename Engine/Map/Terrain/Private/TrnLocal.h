// The terrain object and the pieces it owns. Every source of the terrain
// includes this header; each piece's own records live in its header below.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/Private/TrnChunk.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"
#include "Engine/Map/Terrain/Private/TrnMap.h"
#include "Engine/Map/Terrain/Private/TrnTask.h"
#include "Engine/Map/Terrain/Private/TrnTex.h"
#include "Engine/Map/Terrain/Private/TrnUpdate.h"

constexpr u32 TERRAIN_TYPE_CLIENT = 0;
constexpr u32 CHUNK_SIZE = 32;
constexpr u32 CHUNK_SIZE_LOG2 = 5;
constexpr float XY_DIST = 96.0f;
constexpr float CHUNK_WORLD_SIZE = 3072.0f;  // CHUNK_SIZE * XY_DIST
constexpr u32 TERRAIN_MAX_DIM = 4096;

constexpr u32 TERRAIN_FLAG_FLOOR = 0x1;
constexpr u32 TERRAIN_FLAG_SHINY_MAP = 0x8;
constexpr u32 TERRAIN_FLAG_ALT_MATERIAL = 0x20;

struct Terrain {
    u32 type = TERRAIN_TYPE_CLIENT;
    u32 dims[2] = {};    // cells
    u32 chunks[2] = {};  // dims / 32
    u32 flags = 0;
    float rect[4] = {};  // x0, y0, x1, y1 in world units
    TrnMapMgr mapMgr;
    int debug = 0;
    TrnChunkMgr chunkMgr;
    TrnTaskQueue tasks;
    TrnTexState tex;
    TrnUpdateState update;
};
