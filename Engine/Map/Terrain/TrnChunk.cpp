// The chunk table: a grid of chunk pointers over the terrain's chunks, with
// released records recycled through a free list.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcSpace.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"

namespace {

// Keeps the terrain's chunks in a row-major grid of pointers and recycles their records through a
// free list. TrnChunkObtain fills an empty slot with a reset record, TrnChunkSetCoord places it,
// and TrnChunkLink joins it to its built neighbours. TrnChunkUnlink undoes the join and has to
// come before the record is reused, because releasing a chunk does not touch its neighbours. Apart
// from the grid, four memory areas are handed out by index, each acquired before use and released
// before it can be acquired again.
void* s_stack[4];

void CloseHandle(HandleRec** handle) {
    // The slot is nulled after closing, so closing it a second time does nothing.
    if (*handle) {
        HandleClose(*handle);
        *handle = nullptr;
    }
}

void CloseHandles(TrnChunk* chunk) {
    CloseHandle(&chunk->geoset);
    CloseHandle(&chunk->pendingGeoset);
    CloseHandle(&chunk->material);
    CloseHandle(&chunk->pendingMaterial);
    CloseHandle(&chunk->model);
    CloseHandle(&chunk->texture);
    CloseHandle(&chunk->debugModel);
}

void FreeIndices(TrnChunk* chunk) {
    MemFree(chunk->m_indexBuffer.indices);
    chunk->m_indexBuffer = TrnIndexBuffer{};
}

void ResetBoxMap(TrnChunkBox* map) {
    map->leaves.Clear();
    // An empty map counts as one leaf, with only the first byte of bits set.
    map->leafCount = 1;
    map->checksum = 0;
    memset(map->bits, 0, sizeof(map->bits));
    map->bits[0] = 0xFF;
}

// Serves new and recycled records alike. It frees indices and closes handles, so a new TrnChunk
// must start with those members in a valid empty state.
void Reset(TrnChunk* chunk) {
    chunk->coord[0] = chunk->coord[1] = 0;
    chunk->origin[0] = chunk->origin[1] = 0;
    chunk->cameraDistance = 0;
    for (float& corner : chunk->corners)
        corner = 0;
    chunk->minZ = chunk->maxZ = 0;
    for (TrnChunk*& neighbour : chunk->neighbours)
        neighbour = nullptr;
    FreeIndices(chunk);
    // The fields are allocated once and stay with the record through recycling. Only a new
    // allocation is zeroed; a recycled record still holds its former values here.
    if (!chunk->m_peakField) {
        chunk->m_peakField = (u16*)MEMALLOC(CHUNK_PEAK_BYTES, MEM_FLAG_ZERO);
        // The error field lies in the same allocation, after LOD_SPLIT_BOXES u16 peaks, so
        // m_peakField is the one pointer to free.
        chunk->m_errorField = (u8*)(chunk->m_peakField + LOD_SPLIT_BOXES);
    }
    ResetBoxMap(&chunk->current);
    ResetBoxMap(&chunk->previous);
    chunk->drawn = &chunk->current;
    // Overwriting the flags also drops CHUNK_FLAG_DESTROYED from a recycled record.
    chunk->flags = CHUNK_FLAG_NEW | CHUNK_FLAG_AWAITING_VERTICES;
    chunk->texLevel = chunk->prevTexLevel = -1;
    chunk->triangleCount = 0;
    chunk->edgeBits = 0;
    chunk->m_splitsToBeSent = 0;
    for (TrnEdgeList& list : chunk->edgeLists)
        TrnEdgeListClear(&list);
    CloseHandles(chunk);
}

// Everything a record owns; the record itself is deleted by the caller.
void FreeRecord(TrnChunk* chunk) {
    CloseHandles(chunk);
    FreeIndices(chunk);
    ASSERTMSG(chunk->m_peakField, "m_peakField");
    MemFree(chunk->m_peakField);
    chunk->m_peakField = nullptr;
    chunk->m_errorField = nullptr;
    // TrnChunkMgrDestroy takes the list's head until none is left, so a record has to leave the
    // list before it is deleted.
    chunk->freeLink.Unlink();
    for (TrnEdgeList& list : chunk->edgeLists) {
        TrnEdgeListClear(&list);
        // Balances the TrnEdgePoolAddUser calls made when the record was created.
        TrnEdgePoolRemoveUser();
    }
    chunk->current.leaves.Clear();
    chunk->previous.leaves.Clear();
    // The record goes too, so the caller's pointer is dead after this.
    delete chunk;
}

TrnChunk*& Slot(TrnChunkMgr* mgr, const u32 coord[2]) {
    ASSERTMSG(coord[0] < mgr->m_gridDims[0], "coord.x < m_gridDims.x");
    ASSERTMSG(coord[1] < mgr->m_gridDims[1], "coord.y < m_gridDims.y");
    // Returned by reference so that callers can fill or empty the slot. In a grid 8 chunks wide,
    // coord (3, 2) is slot 2 * 8 + 3 = 19.
    return mgr->grid[coord[1] * mgr->m_gridDims[0] + coord[0]];
}

void SetPending(TrnChunk* chunk, HandleRec** slot, HandleRec* handle) {
    ASSERTMSG(!chunk->FlagTest(CHUNK_FLAG_DESTROYED), "!FlagTest(CHUNK_FLAG_DESTROYED)");
    // The record owns a duplicate and closes the one it held before; a null handle just empties
    // the slot.
    CloseHandle(slot);
    *slot = handle ? HandleDuplicate(handle) : nullptr;
}

}  // namespace

TrnChunkMgr::TrnChunkMgr() {
    // The list finds its link inside a record through this offset, so it must be set before the
    // first Link.
    freeList.SetLinkOffset(LINK_OFFSET(TrnChunk, freeLink));
}

TrnChunkMgr::~TrnChunkMgr() {
    TrnChunkMgrDestroy(this);
}

void TrnChunkMgrInit(TrnChunkMgr* mgr, const u32 chunks[2]) {
    // Allows a manager to be initialised again: the old grid and its records go first, while the
    // old dimensions are still known.
    TrnChunkMgrDestroy(mgr);
    mgr->m_gridDims[0] = chunks[0];
    mgr->m_gridDims[1] = chunks[1];
    const size_t count = (size_t)chunks[0] * chunks[1];
    // At least one pointer is allocated, so even an empty grid asks for a nonzero size.
    mgr->grid = (TrnChunk**)MEMALLOC((count ? count : 1) * sizeof(TrnChunk*), MEM_FLAG_ZERO);
}

void TrnChunkMgrDestroy(TrnChunkMgr* mgr) {
    if (mgr->grid) {
        const u32 count = mgr->m_gridDims[0] * mgr->m_gridDims[1];
        for (u32 i = 0; i < count; ++i) {
            if (mgr->grid[i])
                FreeRecord(mgr->grid[i]);
        }
        MemFree(mgr->grid);
        mgr->grid = nullptr;
    }
    while (TrnChunk* chunk = mgr->freeList.Head())
        FreeRecord(chunk);
    mgr->m_gridDims[0] = mgr->m_gridDims[1] = 0;
    // The leaf lists allocate from this buffer, so it is cleared after every record has let go of
    // its leaves.
    mgr->m_chunkBuffer.Clear();
}

TrnChunk* TrnChunkGet(TrnChunkMgr* mgr, const u32 coord[2]) {
    return Slot(mgr, coord);
}

TrnChunk* TrnChunkObtain(TrnChunkMgr* mgr, const u32 coord[2]) {
    TrnChunk*& slot = Slot(mgr, coord);
    // An occupied slot is returned as it is, without a reset.
    if (slot)
        return slot;
    TrnChunk* chunk = mgr->freeList.Head();
    if (chunk) {
        ASSERT(chunk->FlagTest(CHUNK_FLAG_DESTROYED));
        chunk->freeLink.Unlink();
    } else {
        chunk = new TrnChunk;
        chunk->current.leaves.SetAllocator(&mgr->m_chunkBuffer);
        chunk->previous.leaves.SetAllocator(&mgr->m_chunkBuffer);
        // One pool user per edge list, added for new records only; a recycled record still has its
        // users.
        for (u32 i = 0; i < DIRECTIONS; ++i)
            TrnEdgePoolAddUser();
    }
    Reset(chunk);
    slot = chunk;
    return chunk;
}

// The slot must be occupied. Handles, indices and leaves go at once, while the peak field and the
// edge lists stay with the record until it is reset or freed.
void TrnChunkRelease(TrnChunkMgr* mgr, const u32 coord[2]) {
    TrnChunk*& slot = Slot(mgr, coord);
    TrnChunk* chunk = slot;
    ASSERT(chunk);
    CloseHandles(chunk);
    FreeIndices(chunk);
    chunk->current.leaves.Clear();
    chunk->previous.leaves.Clear();
    // Marks the record as unusable: the setters that test this flag assert on it, and
    // TrnChunkObtain expects it on whatever it takes from the list.
    chunk->flags |= CHUNK_FLAG_DESTROYED;
    mgr->freeList.Link(chunk);
    slot = nullptr;
}

void TrnChunkSetCoord(TrnChunk* chunk, const u32 coord[2], const float terrainRect[4]) {
    ASSERTMSG(!chunk->FlagTest(CHUNK_FLAG_DESTROYED), "!FlagTest(CHUNK_FLAG_DESTROYED)");
    chunk->coord[0] = coord[0];
    chunk->coord[1] = coord[1];
    chunk->origin[0] = terrainRect[0] + CHUNK_WORLD_SIZE * (float)coord[0];
    // Rows count down from terrainRect[3] while columns count up from terrainRect[0]: coord (2, 1)
    // lies two chunk widths along x and one below the y start.
    chunk->origin[1] = terrainRect[3] - CHUNK_WORLD_SIZE * (float)coord[1];
}

void TrnChunkSetCorners(TrnChunk* chunk, float z0, float z1, float z2, float z3) {
    chunk->corners[0] = z0;
    chunk->corners[1] = z1;
    chunk->corners[2] = z2;
    chunk->corners[3] = z3;
}

void TrnChunkSetGeoset(TrnChunk* chunk, HGrGeoset geoset) {
    SetPending(chunk, &chunk->pendingGeoset, geoset);
    // Records the detail level in force when the geoset was set, so a later change of
    // CHUNK_FLAG_HIGH_DETAIL can be told from it.
    chunk->flags = (chunk->flags & ~CHUNK_FLAG_GEOSET_HIGH) |
                   (chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL) ? CHUNK_FLAG_GEOSET_HIGH : 0);
}

void TrnChunkSetMaterial(TrnChunk* chunk, HGrMaterial material) {
    SetPending(chunk, &chunk->pendingMaterial, material);
    chunk->flags = (chunk->flags & ~CHUNK_FLAG_MATERIAL_HIGH) |
                   (chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL) ? CHUNK_FLAG_MATERIAL_HIGH : 0);
}

void TrnChunkSetTexture(TrnChunk* chunk, HGrTexture texture) {
    SetPending(chunk, &chunk->texture, texture);
}

// Needs the chunk's coord to be set. Both sides of each join are updated, so one call for a new
// chunk is enough.
void TrnChunkLink(TrnChunkMgr* mgr, TrnChunk* chunk) {
    static const int STEP[DIRECTIONS][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (u32 dir = 0; dir < DIRECTIONS; ++dir) {
        // Signed 64-bit, so that stepping left of column 0 gives -1 and is caught below instead of
        // wrapping.
        const i64 x = (i64)chunk->coord[0] + STEP[dir][0];
        const i64 y = (i64)chunk->coord[1] + STEP[dir][1];
        chunk->neighbours[dir] = nullptr;
        if (x < 0 || y < 0 || x >= mgr->m_gridDims[0] || y >= mgr->m_gridDims[1])
            continue;
        const u32 at[2] = {(u32)x, (u32)y};
        TrnChunk* neighbour = TrnChunkGet(mgr, at);
        if (!ChunkIsBuilt(neighbour))
            continue;
        const u32 back = DirOpposite(dir);
        chunk->neighbours[dir] = neighbour;
        neighbour->neighbours[back] = chunk;
        // A bit in edgeBits says that the neighbour on that side has entries in the edge list
        // facing this chunk.
        if (chunk->edgeLists[dir].count)
            neighbour->edgeBits |= (u8)(1 << back);
        if (neighbour->edgeLists[back].count)
            chunk->edgeBits |= (u8)(1 << dir);
    }
}

void TrnChunkUnlink(TrnChunk* chunk) {
    for (u32 dir = 0; dir < DIRECTIONS; ++dir) {
        TrnChunk* neighbour = chunk->neighbours[dir];
        if (!neighbour)
            continue;
        const u32 back = DirOpposite(dir);
        neighbour->neighbours[back] = nullptr;
        // Only the neighbour's bit is cleared; the chunk's own edgeBits stay until Reset.
        neighbour->edgeBits &= (u8) ~(1 << back);
        chunk->neighbours[dir] = nullptr;
    }
}

TrnChunkRectIter::TrnChunkRectIter(TrnChunkMgr* mgr, const TrnRect& rect) : m_mgr(mgr), m_rect(rect) {
    ASSERTMSG(rect.x1 <= m_mgr->m_gridDims[0] && rect.y1 <= m_mgr->m_gridDims[1],
              "rect.x1 <= m_mgr->m_gridDims.x && rect.y1 <= m_mgr->m_gridDims.y");
    ASSERT(rect.x1 >= rect.x0 && rect.y1 >= rect.y0);
    m_x = rect.x0;
    m_y = rect.y0;
}

// Walks row by row with x1 exclusive: for x from 2 to 4 the order is (2, 0), (3, 0), (2, 1).
// Nothing here stops at y1.
void TrnChunkRectIter::Step() {
    if (++m_x < m_rect.x1)
        return;
    m_x = m_rect.x0;
    ++m_y;
}

void* TrnStackAcquire(u32 index) {
    ASSERT(index < arrsize(s_stack));
    // An area still held may not be acquired again, as its pointer would be overwritten and lost.
    ASSERT(!s_stack[index]);
    s_stack[index] = SpaceAlloc(TRN_STACK_BYTES, false);
    return s_stack[index];
}

void* TrnStackGet(u32 index) {
    ASSERT(index < arrsize(s_stack));
    ASSERT(s_stack[index]);
    return s_stack[index];
}

void TrnStackRelease(u32 index) {
    ASSERT(index < arrsize(s_stack));
    ASSERT(s_stack[index]);
    SpaceFree(s_stack[index]);
    // A null entry marks the index as free for the next TrnStackAcquire.
    s_stack[index] = nullptr;
}
