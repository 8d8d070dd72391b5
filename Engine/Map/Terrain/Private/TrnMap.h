// The map arrays laid over the height field: heights, tiles, intensity,
// shadows and the surface map.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"

struct Terrain;

// A world box: min and max corners.
struct TrnBox {
    Vec3 min, max;
};

struct TrnHeightBounds {
    float minZ, maxZ;
};

// A chunk's shadow runs (bytes from offset in the shared shadow data) and its
// 128-byte cell mask.
struct TrnChunkShadow {
    u32 bytes;
    u32 offset;
};

struct TrnSurfaceMap {
    u32 dims[2] = {};
    TGrowArray<u8> bits;  // two bits a cell, four cells a byte, row order
};

struct TrnMapMgr {
    u32 dims[2] = {};
    TrnGrid<float> heights;
    TGrowArray<TrnHeightBounds> bounds;  // per chunk, row order
    TrnGrid<u8> tiles;                   // per sample, an index into the tile tables
    TGrowArray<u32> tileIds;             // tile texture ids, 0 to 127
    TGrowArray<u8> tileBytes;
    TrnGrid<u8> intensity;
    TGrowArray<TrnChunkShadow> shadows;  // per chunk, row order
    TGrowArray<u8> m_shadowData;
    TGrowArray<u8> shadowBlocks;  // TRN_SHADOW_BLOCK_BYTES per chunk
    TrnSurfaceMap surface;

    u32 GetTileCount() const { return tileBytes.Count(); }
};

// Sets up the arrays for dims (cells): grids, zeroed bounds, empty tile
// tables, empty shadow records and a zero surface map.
void TrnMapInit(TrnMapMgr* mgr, u32 dimsX, u32 dimsY);
// Each chunk's smallest and largest z over its 33 x 33 samples.
void TrnMapComputeBounds(TrnMapMgr* mgr);
// Copies column dims.x - 1 into the extra column and row dims.y - 1 into the
// extra row, the corner included.
template <class T>
void TrnMapRepeatEdges(TrnGrid<T>* grid) {
    const u32 dx = grid->Dims()[0], dy = grid->Dims()[1];
    for (u32 y = 0; y < dy; ++y)
        grid->At(dx, y) = grid->At(dx - 1, y);
    for (u32 x = 0; x <= dx; ++x)
        grid->At(x, dy) = grid->At(x, dy - 1);
}
// Places surface bytes stored chunk by chunk (32 rows of 8 bytes each) into
// the row-order map.
void TrnMapPlaceSurface(TrnMapMgr* mgr, const u8* chunkOrder);

// Cursors over the height grid and the tile map, sought to (x0, y0); the
// rect may reach dims + 1.
void TrnMapHeightCursor(TrnGridCursor<float>* out, Terrain* terrain, const TrnRect* cells);
void TrnMapTileCursor(TrnGridCursor<u8>* out, Terrain* terrain, const TrnRect* cells);
// The tile id of the tile index stored at sample (x, y).
u32 TrnMapGetTileAt(const Terrain* terrain, const u32 coord[2]);
const u32* TrnMapGetTiles(const Terrain* terrain, u32* outCount);
// The world box of chunk (cx, cy) with its smallest and largest z.
void TrnMapGetChunkBounds(const Terrain* terrain, const u32 coord[2], TrnBox* out);
// Decodes chunk (cx, cy)'s shadow runs into a 272 x 272-bit bitmap (34
// bytes a row); 0 when the runs are malformed.
int TrnMapDecodeShadow(const Terrain* terrain, const u32 coord[2], u8* out);
// The chunk's 128-byte cell mask.
const u8* TrnMapShadowBlock(const Terrain* terrain, const u32 coord[2]);
