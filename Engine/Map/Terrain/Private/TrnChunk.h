// The chunk records and the chunk table. Chunks exist only inside the active
// window; a released record waits on the free list for reuse.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"
#include "Engine/Map/Terrain/Private/TrnLod.h"

constexpr u32 CHUNK_FLAG_DETAIL_PENDING = 0x1;
constexpr u32 CHUNK_FLAG_AWAITING_TRIANGULATION = 0x2;
constexpr u32 CHUNK_FLAG_AWAITING_MODELING = 0x4;
constexpr u32 CHUNK_FLAG_AWAITING_INSTALL = 0x8;
constexpr u32 CHUNK_FLAG_BUILT = 0x10;
constexpr u32 CHUNK_FLAG_AWAITING_GEOSET = 0x20;
constexpr u32 CHUNK_FLAG_LIGHTING = 0x40;
constexpr u32 CHUNK_FLAG_TEXTURING = 0x80;
constexpr u32 CHUNK_FLAG_DESTROYED = 0x100;
constexpr u32 CHUNK_FLAG_AWAITING_VERTICES = 0x200;
constexpr u32 CHUNK_FLAG_MODEL_HIGH = 0x400;
constexpr u32 CHUNK_FLAG_NEW = 0x800;
constexpr u32 CHUNK_FLAG_REBUILT = 0x1000;
constexpr u32 CHUNK_FLAG_HIGH_DETAIL = 0x2000;
constexpr u32 CHUNK_FLAG_FULL_DETAIL = 0x4000;
constexpr u32 CHUNK_FLAG_GEOSET_HIGH = 0x8000;
constexpr u32 CHUNK_FLAG_MATERIAL_HIGH = 0x10000;
constexpr u32 CHUNK_FLAG_QUEUED_BUILD = 0x20000;
constexpr u32 CHUNK_FLAG_QUEUED_LIGHT = 0x40000;
constexpr u32 CHUNK_FLAG_QUEUED_PREDECIMATE = 0x80000;
constexpr u32 CHUNK_FLAG_QUEUED_TEXTURE = 0x100000;

constexpr u32 CHUNK_PEAK_BYTES = 1023;  // 341 u16 peaks, then 341 error bytes

struct TrnIndexBuffer {
    u32 indexCount = 0;
    u32 vertexRange = 0;
    u16* indices = nullptr;
};

struct TrnChunk {
    u32 coord[2] = {};
    float origin[2] = {};
    TrnChunk* neighbours[DIRECTIONS] = {};
    float cameraDistance = 0;
    float corners[4] = {};  // top-left, top-right, bottom-left, bottom-right
    u8* m_errorField = nullptr;
    TrnIndexBuffer m_indexBuffer;
    u16* m_peakField = nullptr;
    float maxZ = 0;
    float minZ = 0;
    TrnChunkBox current;
    TrnChunkBox previous;
    TrnChunkBox* drawn = nullptr;
    u32 flags = 0;
    int texLevel = -1;
    int prevTexLevel = -1;
    u32 triangleCount = 0;
    TrnEdgeList edgeLists[DIRECTIONS];
    u8 edgeBits = 0;
    u8 m_splitsToBeSent = 0;
    HGrGeoset geoset = nullptr;
    HGrGeoset pendingGeoset = nullptr;
    HGrMaterial material = nullptr;
    HGrMaterial pendingMaterial = nullptr;
    HGrModel model = nullptr;
    HGrTexture texture = nullptr;
    HGrModel debugModel = nullptr;
    TLink<TrnChunk> freeLink;

    bool FlagTest(u32 flag) const { return (flags & flag) != 0; }
};

inline bool ChunkIsBuilt(const TrnChunk* chunk) {
    return chunk && chunk->FlagTest(CHUNK_FLAG_BUILT);
}

struct TrnChunkMgr {
    TrnChunkMgr();
    ~TrnChunkMgr();
    TrnChunkMgr(const TrnChunkMgr&) = delete;
    TrnChunkMgr& operator=(const TrnChunkMgr&) = delete;

    TrnChainBuffer m_chunkBuffer;
    TrnChunk** grid = nullptr;
    u32 m_gridDims[2] = {};
    TList<TrnChunk> freeList;
};

// Sizes the table to chunks.x * chunks.y empty slots.
void TrnChunkMgrInit(TrnChunkMgr* mgr, const u32 chunks[2]);
// Frees every chunk, the records on the free list, the grid and the chains.
void TrnChunkMgrDestroy(TrnChunkMgr* mgr);

TrnChunk* TrnChunkGet(TrnChunkMgr* mgr, const u32 coord[2]);
TrnChunk* TrnChunkObtain(TrnChunkMgr* mgr, const u32 coord[2]);
void TrnChunkRelease(TrnChunkMgr* mgr, const u32 coord[2]);
void TrnChunkSetCoord(TrnChunk* chunk, const u32 coord[2], const float terrainRect[4]);
void TrnChunkSetCorners(TrnChunk* chunk, float z0, float z1, float z2, float z3);
void TrnChunkSetGeoset(TrnChunk* chunk, HGrGeoset geoset);
void TrnChunkSetMaterial(TrnChunk* chunk, HGrMaterial material);
void TrnChunkSetTexture(TrnChunk* chunk, HGrTexture texture);
// Points a chunk and its built neighbours at each other and sets the edge
// bits of the forced splits each one keeps for the other; unlinking undoes it.
void TrnChunkLink(TrnChunkMgr* mgr, TrnChunk* chunk);
void TrnChunkUnlink(TrnChunk* chunk);

// Walks the chunk slots of a rect (x1, y1 exclusive) row by row.
class TrnChunkRectIter {
public:
    TrnChunkRectIter(TrnChunkMgr* mgr, const TrnRect& rect);
    bool Done() const { return m_y >= m_rect.y1 || m_rect.x0 >= m_rect.x1; }
    TrnChunk* Chunk() const { return m_mgr->grid[m_y * m_mgr->m_gridDims[0] + m_x]; }
    u32 X() const { return m_x; }
    u32 Y() const { return m_y; }
    void Step();

private:
    TrnChunkMgr* m_mgr;
    TrnRect m_rect;
    u32 m_x, m_y;
};

// Four scratch buffers of 16376 bytes shared by the terrain code.
constexpr u32 TRN_STACK_BYTES = 16376;
void* TrnStackAcquire(u32 index);
void* TrnStackGet(u32 index);
void TrnStackRelease(u32 index);
