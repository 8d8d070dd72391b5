// Chunk level of detail: a quadtree of boxes decides where a chunk's mesh is
// fine, a triangle bintree inside every leaf box gives the triangles, and the
// triangles index a fixed vertex numbering ordered by refinement level.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

struct Terrain;
struct TrnChunk;

constexpr u32 DIRECTIONS = 4;  // left, right, top, bottom
constexpr u32 DIR_LEFT = 0;
constexpr u32 DIR_RIGHT = 1;
constexpr u32 DIR_TOP = 2;
constexpr u32 DIR_BOTTOM = 3;

constexpr u32 EDGE_VERTICAL = 0x10;
constexpr u32 EDGE_HORIZONTAL = 0x20;
constexpr u32 EDGE_LEFT = 0x11;
constexpr u32 EDGE_RIGHT = 0x12;
constexpr u32 EDGE_TOP = 0x24;
constexpr u32 EDGE_BOTTOM = 0x28;

constexpr u32 LOD_GRID = 33;                  // grid points along a chunk side
constexpr u32 LOD_VERTICES = LOD_GRID * LOD_GRID;
constexpr u32 LOD_BOXES = 1365;               // every box down to single cells
constexpr u32 LOD_SPLIT_BOXES = 341;          // boxes of size 2 and more
constexpr u32 LOD_TRIANGLES = 4094;           // nodes of a 32 box's triangle tree
constexpr u32 LOD_BOX_BYTES = 172;
constexpr u32 LOD_TRI_BYTES = 512;
constexpr u32 LOD_MAX_INDICES = 6144;
constexpr u32 LOD_FULL_CHECKSUM = 0xFFFFFFFF;

// The opposite direction and the edge code of a direction.
inline u32 DirOpposite(u32 dir) {
    return dir ^ 1;
}
u32 DirEdge(u32 dir);

// Tables built once at start.
struct TrnBoxInfo {
    u8 size;
    u8 x, y;          // origin cell inside the chunk
    u8 edgeMask;      // chunk edges the box touches: bit d for direction d
    u16 bitOffset;    // of its triangle bits
    u16 across[DIRECTIONS];  // box of the same size across each side
};
struct TrnTriInfo {
    u8 v[3][2];       // apex, left, right in cells of a 32 box
    i16 neighbour;    // node across the hypotenuse in the same tree, or -1
    u8 edge;          // the box side its hypotenuse lies on (direction), or 0xFF
};
const TrnBoxInfo& LodBox(u32 box);
const TrnTriInfo& LodTri(u32 node);
// Vertex number of grid point (x, y) of a chunk, and the point of a number.
u16 LodIndexMap(u32 x, u32 y);
void LodVertexPoint(u32 number, u32* x, u32* y);
// The box of the given size and origin cell.
u32 LodBoxAt(u32 x, u32 y, u32 size);
// Triangle nodes of a box of the given size; a node has children while it is
// below LodTriSplittable(size).
inline u32 LodTriCount(u32 size) {
    return 4 * size * size - 2;
}
inline u32 LodTriSplittable(u32 size) {
    return (4 * size * size - 2) / 2 - 1;
}

// The chain node buffer: 34-byte nodes shared by every leaf list of a chunk
// table, addressed by 16-bit indices. Node 0 is never used.
struct TrnChainNode {
    u16 next;
    u16 entries[16];
};
static_assert(sizeof(TrnChainNode) == 34);

class TrnChainBuffer {
public:
    TrnChainBuffer();
    u16 Alloc();
    void Free(u16 index);
    TrnChainNode& Node(u16 index);
    void Clear();
    u32 Count() const { return m_chunkBuffer.Count(); }
    u32 FreeCount() const;

private:
    TGrowArray<TrnChainNode> m_chunkBuffer{64};
    u16 m_freeHead = 0;
};

// A leaf list: the first 4 entries inline, the rest in chained nodes of 16.
class TrnChain {
public:
    void SetAllocator(TrnChainBuffer* allocator) { m_allocator = allocator; }
    void Append(u16 value);
    void Clear();  // gives the nodes back
    void MoveFrom(TrnChain* rhs);
    u32 Count() const { return m_count; }
    template <class F>
    void ForEach(F&& f) const {
        const u32 inlineCount = m_count < 4 ? m_count : 4;
        for (u32 i = 0; i < inlineCount; ++i)
            f(m_inline[i]);
        u32 left = m_count - inlineCount;
        for (u16 node = m_head; left; node = m_allocator->Node(node).next) {
            const TrnChainNode& n = m_allocator->Node(node);
            const u32 take = left < 16 ? left : 16;
            for (u32 i = 0; i < take; ++i)
                f(n.entries[i]);
            left -= take;
        }
    }

private:
    TrnChainBuffer* m_allocator = nullptr;
    u16 m_inline[4] = {};
    u16 m_head = 0;
    u16 m_cursor = 0;  // the last node
    u16 m_count = 0;
    u16 m_filled = 0;  // entries in the last node
};

// A box map: which boxes exist, the triangle bits of its leaf boxes, its
// leaf list, and two words that tell maps apart.
struct TrnChunkBox {
    u32 leafCount = 1;
    TrnChain leaves;
    u8 bits[LOD_BOX_BYTES + LOD_TRI_BYTES] = {0xFF};
    u32 checksum = 0;

    bool BoxExists(u32 box) const {
        return !box || (bits[1 + ((box - 1) >> 3)] >> ((box - 1) & 7) & 1);
    }
    bool IsSplit(u32 box) const { return box < LOD_SPLIT_BOXES && BoxExists(4 * box + 1); }
    bool TriExists(u32 box, u32 node) const {
        const u32 bit = LodBox(box).bitOffset + node;
        return bits[LOD_BOX_BYTES + (bit >> 3)] >> (bit & 7) & 1;
    }
    bool TriIsSplit(u32 box, u32 node) const {
        return node < LodTriSplittable(LodBox(box).size) && TriExists(box, 2 * node + 2);
    }
    void SetTri(u32 box, u32 node) {
        const u32 bit = LodBox(box).bitOffset + node;
        bits[LOD_BOX_BYTES + (bit >> 3)] |= (u8)(1 << (bit & 7));
    }
    void Split(u32 box);
    void ResetBoxes();  // only box 0; the triangle bits stay for the drawn map
    void MakeFull();
};
// Copies count, bitmaps and checksum and moves the leaf list over.
void ChunkBoxCopy(TrnChunkBox* dst, TrnChunkBox* src);
// The deepest existing box that is box itself or one of its ancestors.
u32 ChunkBoxFindLeaf(const TrnChunkBox* map, u32 box);
// Lists the leaf boxes in a continuous order over the chunk.
void ChunkBoxBuildLeaves(TrnChunkBox* map);

// Forced splits along one chunk edge: boxes of the neighbour's index space.
struct TrnEdgeNode {
    u32 box;
    TrnEdgeNode* next;
};
struct TrnEdgeList {
    u32 count = 0;
    TrnEdgeNode* head = nullptr;
};
// The node pool shared by all terrains; it frees its blocks when its last
// user leaves.
void TrnEdgePoolAddUser();
void TrnEdgePoolRemoveUser();
u32 TrnEdgePoolUsers();
bool TrnEdgeListHas(const TrnEdgeList* list, u32 box);
void TrnEdgeListAdd(TrnEdgeList* list, u32 box);
void TrnEdgeListClear(TrnEdgeList* list);

struct TrnCoord {
    u32 x, y;
};
struct TrnNotice {
    u32 x, y, direction;
};
using TrnCoordList = TGrowArray<TrnCoord>;
using TrnNoticeList = TGrowArray<TrnNotice>;

// The level-of-detail scale, kept as the reciprocal of max(scale, 0.1).
void TrnLodSetScale(float scale);
float TrnLodGetScaleReciprocal();

float TrnLodLevel(const Vec3* camera, const Vec3* point);
void TrnChunkPredecimate(TrnChunk* chunk, const Vec3* camera, TrnCoordList* retriangulate);
void TrnChunkTriangulate(TrnChunk* chunk, const u32 chunkCounts[2], TrnCoordList* retriangulate,
                         TrnNoticeList* notices);
void TrnChunkQueueNotices(TrnChunk* chunk, TrnNoticeList* notices);
void TrnChunkSendSplits(TrnChunk* chunk, const u32 chunkCounts[2], TrnChunk* neighbour, u32 direction,
                        TrnNoticeList* notices);
void TrnChunkModel(TrnChunk* chunk);
void TrnChunkComputePeaks(Terrain* terrain, const u32 coord[2]);
void TrnChunkComputeErrors(Terrain* terrain, const u32 coord[2]);
