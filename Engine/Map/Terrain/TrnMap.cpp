// The map arrays over the height field and their accessors.
#include <cstring>
#include <limits>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"

namespace {

void CheckTerrain(const Terrain* terrain) {
    ASSERTMSG(terrain, "terrain");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
}

// An end may lie one past the cell count, because the height field has a closing row and column of
// vertices: on 64 cells x1 may be 65. An empty rect, x0 == x1, passes.
void CheckCells(const Terrain* terrain, const TrnRect* rect) {
    ASSERT(rect);
    ASSERTMSG(rect->x1 <= terrain->dims[0] + 1, "rect.x1 <= terrain->dims.x + 1");
    ASSERTMSG(rect->y1 <= terrain->dims[1] + 1, "rect.y1 <= terrain->dims.y + 1");
    ASSERTMSG(rect->x0 <= rect->x1, "rect.x0 <= rect.x1");
    ASSERTMSG(rect->y0 <= rect->y1, "rect.y0 <= rect.y1");
}

// Row-major index shared by the per-chunk arrays: on a map 4 chunks wide, chunk (1, 2) is 2 * 4 +
// 1 = 9. Both coordinates are checked, since a column past the end would otherwise land in the
// next row.
u32 ChunkIndex(const Terrain* terrain, const u32 coord[2]) {
    ASSERT(coord);
    ASSERTMSG(coord[0] < terrain->chunks[0] && coord[1] < terrain->chunks[1], "chunk < terrain->chunks");
    return coord[1] * terrain->chunks[0] + coord[0];
}

}  // namespace

// Sizes the arrays for one map. The dims must be whole multiples of CHUNK_SIZE, as the divisions
// drop any rest. Heights, tiles and intensity get no values here, so the creator has to fill them
// and then call TrnMapComputeBounds.
void TrnMapInit(TrnMapMgr* mgr, u32 dimsX, u32 dimsY) {
    ASSERT(mgr);
    const u32 chunks = (dimsX / CHUNK_SIZE) * (dimsY / CHUNK_SIZE);
    mgr->dims[0] = dimsX;
    mgr->dims[1] = dimsY;
    mgr->heights.Init(dimsX, dimsY);
    mgr->bounds.SetCount(chunks);
    for (TrnHeightBounds& b : mgr->bounds)
        b = {0, 0};
    mgr->tiles.Init(dimsX, dimsY);
    mgr->tileIds.SetCount(0);
    mgr->tileBytes.SetCount(0);
    mgr->intensity.Init(dimsX, dimsY);
    mgr->shadows.SetCount(chunks);
    for (TrnChunkShadow& s : mgr->shadows)
        s = {0, 0};
    mgr->m_shadowData.SetCount(0);
    mgr->shadowBlocks.SetCount(chunks * TRN_SHADOW_BLOCK_BYTES);
    std::memset(mgr->shadowBlocks.Ptr(), 0, mgr->shadowBlocks.Count());
    mgr->surface.dims[0] = dimsX;
    mgr->surface.dims[1] = dimsY;
    // A byte holds four cells, two bits each: 64 by 64 cells take 16 * 64 = 1024 bytes.
    mgr->surface.bits.SetCount(dimsX / 4 * dimsY);
    std::memset(mgr->surface.bits.Ptr(), 0, mgr->surface.bits.Count());
}

// Must run again after heights change: segment queries skip a chunk by these bounds, so stale ones
// would lose hits.
void TrnMapComputeBounds(TrnMapMgr* mgr) {
    const u32 chunksX = mgr->dims[0] / CHUNK_SIZE, chunksY = mgr->dims[1] / CHUNK_SIZE;
    for (u32 cy = 0; cy < chunksY; ++cy)
        for (u32 cx = 0; cx < chunksX; ++cx) {
            // Inverted infinities let the first sample replace both ends.
            TrnHeightBounds b = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
            // The end is inclusive, as a chunk's last cells use the vertices it shares with its
            // neighbour: chunk 0 reads 0 to 32, chunk 1 reads 32 to 64.
            for (u32 y = cy * CHUNK_SIZE; y <= (cy + 1) * CHUNK_SIZE; ++y)
                for (u32 x = cx * CHUNK_SIZE; x <= (cx + 1) * CHUNK_SIZE; ++x) {
                    const float z = mgr->heights.At(x, y);
                    b.minZ = z < b.minZ ? z : b.minZ;
                    b.maxZ = z > b.maxZ ? z : b.maxZ;
                }
            mgr->bounds[cy * chunksX + cx] = b;
        }
}

// Turns chunk-after-chunk data into rows that span the map. The source must hold 32 rows of 8
// bytes for each chunk.
void TrnMapPlaceSurface(TrnMapMgr* mgr, const u8* chunkOrder) {
    const u32 stride = mgr->dims[0] / 4;
    const u32 chunksX = mgr->dims[0] / CHUNK_SIZE, chunksY = mgr->dims[1] / CHUNK_SIZE;
    constexpr u32 ROW_BYTES = CHUNK_SIZE / 4;
    for (u32 cy = 0; cy < chunksY; ++cy)
        for (u32 cx = 0; cx < chunksX; ++cx)
            for (u32 r = 0; r < CHUNK_SIZE; ++r) {
                // On a map 64 cells wide the stride is 16, so row 2 of chunk (1, 0) goes to byte 2
                // * 16 + 8 = 40.
                std::memcpy(mgr->surface.bits.Ptr() + (size_t)(CHUNK_SIZE * cy + r) * stride + ROW_BYTES * cx, chunkOrder,
                            ROW_BYTES);
                chunkOrder += ROW_BYTES;
            }
}

void TrnMapHeightCursor(TrnGridCursor<float>* out, Terrain* terrain, const TrnRect* cells) {
    CheckTerrain(terrain);
    CheckCells(terrain, cells);
    out->Init(&terrain->mapMgr.heights, *cells);
}

float TrnGetVertexHeight(Terrain* terrain, u32 column, u32 row) {
    CheckTerrain(terrain);
    ASSERT(terrain->mapMgr.heights.Contains(column, row));
    return terrain->mapMgr.heights.At(column, row);
}

void TrnMapTileCursor(TrnGridCursor<u8>* out, Terrain* terrain, const TrnRect* cells) {
    CheckTerrain(terrain);
    CheckCells(terrain, cells);
    out->Init(&terrain->mapMgr.tiles, *cells);
}

// The grid stores a small index into the map's own tile list; the result is the id listed there.
u32 TrnMapGetTileAt(const Terrain* terrain, const u32 coord[2]) {
    CheckTerrain(terrain);
    ASSERT(coord && terrain->mapMgr.tiles.Contains(coord[0], coord[1]));
    const u32 tileId = terrain->mapMgr.tiles.At(coord[0], coord[1]);
    ASSERTMSG(tileId < terrain->mapMgr.GetTileCount(), "tileId < terrain->mapMgr.GetTileCount()");
    return terrain->mapMgr.tileIds[tileId];
}

const u32* TrnMapGetTiles(const Terrain* terrain, u32* outCount) {
    CheckTerrain(terrain);
    ASSERTMSG(outCount, "count");
    *outCount = terrain->mapMgr.GetTileCount();
    return terrain->mapMgr.tileIds.Ptr();
}

// Copies one height per cell, row 0 being the map's top edge. The closing row and column of
// vertices are left out.
void TrnMapGetHeights(const Terrain* terrain, u32 outDims[2], TGrowArray<float>* out) {
    CheckTerrain(terrain);
    ASSERT(outDims && out);
    const u32 dx = terrain->dims[0], dy = terrain->dims[1];
    out->SetCount(dx * dy);
    for (u32 y = 0; y < dy; ++y)
        for (u32 x = 0; x < dx; ++x)
            (*out)[y * dx + x] = terrain->mapMgr.heights.At(x, y);
    outDims[0] = dx;
    outDims[1] = dy;
}

void TrnMapGetChunkBounds(const Terrain* terrain, const u32 coord[2], TrnBox* out) {
    CheckTerrain(terrain);
    ASSERT(out);
    const TrnHeightBounds& b = terrain->mapMgr.bounds[ChunkIndex(terrain, coord)];
    const float x0 = terrain->rect[0] + CHUNK_WORLD_SIZE * (float)coord[0];
    // Rows count down from the top edge while world y grows upward, so the chunk's top is its
    // largest y.
    const float top = terrain->rect[3] - CHUNK_WORLD_SIZE * (float)coord[1];
    out->min = {x0, top - CHUNK_WORLD_SIZE, b.minZ};
    out->max = {x0 + CHUNK_WORLD_SIZE, top, b.maxZ};
}

int TrnMapDecodeShadow(const Terrain* terrain, const u32 coord[2], u8* out) {
    CheckTerrain(terrain);
    ASSERT(out);
    const TrnMapMgr& map = terrain->mapMgr;
    const TrnChunkShadow& s = map.shadows[ChunkIndex(terrain, coord)];
    // The sum is taken in 64 bits, since a large offset could wrap in 32 and pass. This test also
    // comes before the one for an empty record, so an offset past the data fails even with no
    // bytes.
    if ((u64)s.offset + s.bytes > map.m_shadowData.Count())
        return 0;
    // Terrain data may carry no shadows: every chunk's record is then empty,
    // and the chunk lies in full light.
    if (!s.bytes) {
        std::memset(out, 0, (size_t)TRN_SHADOW_BITS * TRN_SHADOW_STRIDE);
        return 1;
    }
    return TrnShadowDecode(s.bytes, map.m_shadowData.Ptr() + s.offset, out, TRN_SHADOW_BITS, TRN_SHADOW_STRIDE,
                           TRN_SHADOW_BITS);
}

const u8* TrnMapShadowBlock(const Terrain* terrain, const u32 coord[2]) {
    CheckTerrain(terrain);
    return terrain->mapMgr.shadowBlocks.Ptr() + (size_t)ChunkIndex(terrain, coord) * TRN_SHADOW_BLOCK_BYTES;
}
