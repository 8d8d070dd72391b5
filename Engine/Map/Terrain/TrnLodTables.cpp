// The level of detail's fixed tables (boxes, triangles, vertex numbering),
// the leaf-list chains, the box maps' bit work and the edge-list node pool.
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"

namespace {

// Builds the fixed tables that number boxes, triangles and vertices, and does the storage work
// beneath the box maps. The constructor derives the tables from one box of 32 cells, and the Lod
// functions read them. Leaf lists are chains whose nodes come from a TrnChainBuffer by index,
// while edge lists draw on one pool that lives as long as it has users. ChunkBoxBuildLeaves fills
// a map's leaf list from its box bits, so it has to run again after the boxes change.
struct Tables {
    TrnBoxInfo boxes[LOD_BOXES];
    TrnTriInfo tris[LOD_TRIANGLES];
    u16 indexMap[LOD_VERTICES];
    u16 points[LOD_VERTICES][2];

    // BuildNumbering reads the triangles and so follows them. Nothing called from here may read
    // the tables through GetTables, as the static object is still being built; LodBoxAt only
    // computes.
    Tables() {
        BuildBoxes();
        BuildTriangles();
        BuildNumbering();
    }

    void BuildBoxes() {
        boxes[0] = TrnBoxInfo{32, 0, 0, 0, 0, {}};
        for (u32 n = 0; n < LOD_SPLIT_BOXES; ++n) {
            const u32 s = boxes[n].size / 2u;
            for (u32 q = 0; q < 4; ++q) {
                TrnBoxInfo& child = boxes[4 * n + 1 + q];
                child.size = (u8)s;
                child.x = (u8)(boxes[n].x + s * (q % 2));
                child.y = (u8)(boxes[n].y + s * (q / 2));
                // The children's ranges tile the parent's own: the 256 bits of size 8 become four
                // times 64 for size 4. A box and its descendants can share bits because a box is
                // triangulated only while it is a leaf.
                child.bitOffset = (u16)(boxes[n].bitOffset + q * 4 * s * s);
            }
        }
        for (u32 n = 0; n < LOD_BOXES; ++n) {
            TrnBoxInfo& box = boxes[n];
            const u32 s = box.size;
            box.edgeMask = (u8)((box.x == 0 ? 1 : 0) | (box.x + s == CHUNK_SIZE ? 2 : 0) | (box.y == 0 ? 4 : 0) |
                                (box.y + s == CHUNK_SIZE ? 8 : 0));
            // Across a chunk edge the same position wraps into the neighbour.
            box.across[DIR_LEFT] = (u16)LodBoxAt((box.x - s) & 31, box.y, s);
            box.across[DIR_RIGHT] = (u16)LodBoxAt((box.x + s) & 31, box.y, s);
            box.across[DIR_TOP] = (u16)LodBoxAt(box.x, (box.y - s) & 31, s);
            box.across[DIR_BOTTOM] = (u16)LodBoxAt(box.x, (box.y + s) & 31, s);
        }
    }

    // Orders the two ends, so that an edge gets the same key from either direction.
    static u32 Key(const u8* a, const u8* b) {
        const u32 ka = a[1] * LOD_GRID + a[0];
        const u32 kb = b[1] * LOD_GRID + b[0];
        return ka < kb ? ka * LOD_VERTICES + kb : kb * LOD_VERTICES + ka;
    }

    void BuildTriangles() {
        tris[0] = TrnTriInfo{{{0, 0}, {32, 0}, {0, 32}}, -1, 0xFF};
        tris[1] = TrnTriInfo{{{32, 32}, {0, 32}, {32, 0}}, -1, 0xFF};
        for (u32 n = 0; n < LodTriSplittable(CHUNK_SIZE); ++n) {
            const TrnTriInfo& t = tris[n];
            // v[0] is the right angle and v[1] to v[2] the hypotenuse. The children meet at its
            // middle, and each takes one leg of the parent as its own hypotenuse.
            const u8 m[2] = {(u8)((t.v[1][0] + t.v[2][0]) / 2), (u8)((t.v[1][1] + t.v[2][1]) / 2)};
            tris[2 * n + 2] = TrnTriInfo{{{m[0], m[1]}, {t.v[2][0], t.v[2][1]}, {t.v[0][0], t.v[0][1]}}, -1, 0xFF};
            tris[2 * n + 3] = TrnTriInfo{{{m[0], m[1]}, {t.v[0][0], t.v[0][1]}, {t.v[1][0], t.v[1][1]}}, -1, 0xFF};
        }
        std::unordered_map<u32, u32> byHypotenuse;
        for (u32 n = 0; n < LOD_TRIANGLES; ++n) {
            TrnTriInfo& t = tris[n];
            ASSERTMSG(t.v[1][0] != t.v[2][0] || t.v[1][1] != t.v[2][1], "No hypotenuse found\n");
            // A hypotenuse occurs at most twice, since its length fixes the triangle's level, and
            // the second triangle is paired with the first. One left alone lies on the box's side
            // and gets an edge below.
            const auto [it, fresh] = byHypotenuse.emplace(Key(t.v[1], t.v[2]), n);
            if (!fresh) {
                t.neighbour = (i16)it->second;
                tris[it->second].neighbour = (i16)n;
            }
        }
        for (TrnTriInfo& t : tris) {
            if (t.neighbour >= 0)
                continue;
            if (t.v[1][0] == 0 && t.v[2][0] == 0)
                t.edge = DIR_LEFT;
            else if (t.v[1][0] == 32 && t.v[2][0] == 32)
                t.edge = DIR_RIGHT;
            else if (t.v[1][1] == 0 && t.v[2][1] == 0)
                t.edge = DIR_TOP;
            else if (t.v[1][1] == 32 && t.v[2][1] == 32)
                t.edge = DIR_BOTTOM;
        }
    }

    void BuildNumbering() {
        for (u16& number : indexMap)
            number = 0xFFFF;
        u32 next = 0;
        auto give = [&](u32 x, u32 y) {
            u16& number = indexMap[y * LOD_GRID + x];
            if (number != 0xFFFF)
                return;
            points[next][0] = (u16)x;
            points[next][1] = (u16)y;
            number = (u16)next++;
        };
        give(0, 32);
        give(0, 0);
        give(32, 0);
        give(32, 32);
        give(16, 16);
        // Nodes 2 to 5 have the centre as v[0], which is numbered already. From 6 on the levels
        // run from coarse to fine, and so do the numbers; 5 goes to (0, 16).
        for (u32 n = 6; n < LOD_TRIANGLES; ++n)
            give(tris[n].v[0][0], tris[n].v[0][1]);
        ASSERT(next == LOD_VERTICES);
    }
};

// A local static, so the tables are also ready for a static initializer that runs before
// s_startTables is set.
const Tables& GetTables() {
    static const Tables s_tables;
    return s_tables;
}
// Built at start, not on the first chunk.
const Tables& s_startTables = GetTables();

// The edge-list node pool shared by all terrains.
constexpr u32 EDGE_POOL_BLOCK = 32;
// Nodes are never freed singly. The blocks are linked so that the last user can release them
// whole.
struct EdgeBlock {
    EdgeBlock* next;
    TrnEdgeNode nodes[EDGE_POOL_BLOCK];
};
EdgeBlock* s_edgeBlocks;
TrnEdgeNode* s_edgeFree;
u32 s_edgeUsers;

TrnEdgeNode* EdgeNodeAlloc() {
    if (!s_edgeFree) {
        EdgeBlock* block = (EdgeBlock*)MEMALLOC(sizeof(EdgeBlock), 0);
        block->next = s_edgeBlocks;
        s_edgeBlocks = block;
        for (TrnEdgeNode& node : block->nodes) {
            node.next = s_edgeFree;
            s_edgeFree = &node;
        }
    }
    TrnEdgeNode* node = s_edgeFree;
    s_edgeFree = node->next;
    return node;
}

}  // namespace

u32 DirEdge(u32 dir) {
    static const u32 EDGES[DIRECTIONS] = {EDGE_LEFT, EDGE_RIGHT, EDGE_TOP, EDGE_BOTTOM};
    ASSERT(dir < DIRECTIONS);
    return EDGES[dir];
}

const TrnBoxInfo& LodBox(u32 box) {
    return GetTables().boxes[box];
}

const TrnTriInfo& LodTri(u32 node) {
    return GetTables().tris[node];
}

u16 LodIndexMap(u32 x, u32 y) {
    return GetTables().indexMap[y * LOD_GRID + x];
}

void LodVertexPoint(u32 number, u32* x, u32* y) {
    *x = GetTables().points[number][0];
    *y = GetTables().points[number][1];
}

// Goes down one level for each bit of x and y. LodBoxAt(16, 8, 8) takes child 2, then 4 * 2 + 1 +
// 0 + 2 = 11. Any point in the box will do, but size must be a power of two.
u32 LodBoxAt(u32 x, u32 y, u32 size) {
    u32 box = 0;
    for (u32 s = CHUNK_SIZE; s > size;) {
        s >>= 1;
        box = 4 * box + 1 + ((x / s) & 1) + 2 * ((y / s) & 1);
    }
    return box;
}

TrnChainBuffer::TrnChainBuffer() {
    Clear();
}

void TrnChainBuffer::Clear() {
    m_chunkBuffer.Clear();
    m_chunkBuffer.New()->next = 0;  // node 0 is never handed out
    m_freeHead = 0;
}

// Index 0 means no node and ends both the free list and a chain. Freed nodes are used first; the
// limit on new ones keeps indices within 16 bits.
u16 TrnChainBuffer::Alloc() {
    if (m_freeHead) {
        const u16 index = m_freeHead;
        m_freeHead = Node(index).next;
        Node(index).next = 0;
        return index;
    }
    ASSERT(m_chunkBuffer.Count() < (1 << 16) - 1);
    const u16 index = (u16)m_chunkBuffer.Count();
    m_chunkBuffer.New()->next = 0;
    return index;
}

void TrnChainBuffer::Free(u16 index) {
    Node(index).next = m_freeHead;
    m_freeHead = index;
}

TrnChainNode& TrnChainBuffer::Node(u16 index) {
    ASSERTMSG(index && index < m_chunkBuffer.Count(), "index < m_chunkBuffer.Count()");
    return m_chunkBuffer.Ptr()[index];
}

u32 TrnChainBuffer::FreeCount() const {
    u32 count = 0;
    for (u16 index = m_freeHead; index; index = m_chunkBuffer.Ptr()[index].next)
        ++count;
    return count;
}

void TrnChain::Append(u16 value) {
    if (m_count < 4) {
        m_inline[m_count++] = value;
        return;
    }
    // The fifth value opens the first node, and the twenty-first opens the second, as the 16
    // entries are then used up.
    if (m_count == 4 || m_filled == 16) {
        const u16 node = m_allocator->Alloc();
        if (m_count == 4)
            m_head = node;
        else
            m_allocator->Node(m_cursor).next = node;
        m_cursor = node;
        m_filled = 0;
    }
    m_allocator->Node(m_cursor).entries[m_filled++] = value;
    ++m_count;
}

void TrnChain::Clear() {
    if (m_count > 4) {
        u16 node = m_head;
        while (node) {
            // Read before Free, which reuses the field to link the free list.
            const u16 next = node == m_cursor ? 0 : m_allocator->Node(node).next;
            m_allocator->Free(node);
            node = next;
        }
    }
    m_head = m_cursor = m_count = m_filled = 0;
}

void TrnChain::MoveFrom(TrnChain* rhs) {
    ASSERT(rhs != this);
    // Nodes are handed over by index, and an index has meaning only within its own buffer.
    ASSERTMSG(rhs->m_allocator == m_allocator, "rhs->m_allocator == m_allocator");
    Clear();
    for (u32 i = 0; i < 4; ++i)
        m_inline[i] = rhs->m_inline[i];
    m_head = rhs->m_head;
    m_cursor = rhs->m_cursor;
    m_count = rhs->m_count;
    m_filled = rhs->m_filled;
    // rhs must forget the nodes, or both chains would free them.
    rhs->m_head = rhs->m_cursor = rhs->m_count = rhs->m_filled = 0;
}

void TrnChunkBox::Split(u32 box) {
    ASSERTMSG(box < LOD_SPLIT_BOXES, "index < (MathRaise4(CHUNK_SIZE_LOG2) - 1) / 3");
    if (IsSplit(box))
        return;
    // The four child bits 4 * box .. 4 * box + 3 share one nibble.
    bits[1 + (box >> 1)] |= (u8)(0xF << ((box & 1) * 4));
    leafCount += 3;
    // Mixes in the running leaf count, so the same splits made in another order can give another
    // sum. Maps compare reliably only if both were split in the same order.
    checksum += (box ^ leafCount) | (box << 16);
}

void TrnChunkBox::ResetBoxes() {
    // Stops at the end of the box bits; the triangle bits behind them keep their values.
    memset(bits, 0, LOD_BOX_BYTES);
    bits[0] = 0xFF;
    leafCount = 1;
    checksum = 0;
}

void TrnChunkBox::MakeFull() {
    memset(bits, 0xFF, sizeof(bits));
    leafCount = CHUNK_SIZE * CHUNK_SIZE;
    checksum = LOD_FULL_CHECKSUM;
}

void ChunkBoxCopy(TrnChunkBox* dst, TrnChunkBox* src) {
    ASSERTMSG(src != dst, "rhs != this");
    dst->leafCount = src->leafCount;
    memcpy(dst->bits, src->bits, sizeof(dst->bits));
    dst->checksum = src->checksum;
    // Moved, not copied: src is left with an empty leaf list.
    dst->leaves.MoveFrom(&src->leaves);
}

u32 ChunkBoxFindLeaf(const TrnChunkBox* map, u32 box) {
    // A box that exists is returned even if it is split, so EnsureVertex rules that case out
    // beforehand.
    while (box && !map->BoxExists(box))
        box = (box - 1) / 4;
    return box;
}

namespace {

// The eight symmetries of a square on quadrant coordinates: swap, then flips.
struct Orient {
    u8 swap, fx, fy;
};
void Apply(Orient o, u32 x, u32 y, u32* ox, u32* oy) {
    if (o.swap) {
        const u32 t = x;
        x = y;
        y = t;
    }
    *ox = x ^ o.fx;
    *oy = y ^ o.fy;
}
// o after s: the symmetry that maps p to o(s(p)).
Orient Compose(Orient o, Orient s) {
    // Tries the eight symmetries for the one that agrees on all four quadrants. Two in a row
    // always make one of the eight, so the last return is not reached.
    for (u8 code = 0; code < 8; ++code) {
        const Orient c{(u8)(code & 1), (u8)(code >> 1 & 1), (u8)(code >> 2)};
        bool same = true;
        for (u32 p = 0; p < 4 && same; ++p) {
            u32 sx, sy, ox, oy, cx, cy;
            Apply(s, p & 1, p >> 1, &sx, &sy);
            Apply(o, sx, sy, &ox, &oy);
            Apply(c, p & 1, p >> 1, &cx, &cy);
            same = ox == cx && oy == cy;
        }
        if (same)
            return c;
    }
    return o;
}

// Top-left, top-right, bottom-right, bottom-left; the first quadrant runs
// transposed and the last anti-transposed, so the path stays continuous.
const u32 HILBERT[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Orient HILBERT_CHILD[4] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}};

void ListLeaves(TrnChunkBox* map, u32 box, Orient o) {
    if (!map->IsSplit(box)) {
        map->leaves.Append((u16)box);
        return;
    }
    for (u32 i = 0; i < 4; ++i) {
        u32 qx, qy;
        Apply(o, HILBERT[i][0], HILBERT[i][1], &qx, &qy);
        // The quadrant is numbered as in BuildBoxes, x first. A split root is visited in the order
        // 1, 2, 4, 3.
        ListLeaves(map, 4 * box + 1 + qx + 2 * qy, Compose(o, HILBERT_CHILD[i]));
    }
}

}  // namespace

void ChunkBoxBuildLeaves(TrnChunkBox* map) {
    map->leaves.Clear();
    ListLeaves(map, 0, Orient{0, 0, 0});
}

void TrnEdgePoolAddUser() {
    ++s_edgeUsers;
}

void TrnEdgePoolRemoveUser() {
    ASSERT(s_edgeUsers);
    if (--s_edgeUsers)
        return;
    // The nodes of all edge lists lie in these blocks, so no list may be used after this. The free
    // list points into them too and is reset.
    while (EdgeBlock* block = s_edgeBlocks) {
        s_edgeBlocks = block->next;
        MemFree(block);
    }
    s_edgeFree = nullptr;
}

u32 TrnEdgePoolUsers() {
    return s_edgeUsers;
}

bool TrnEdgeListHas(const TrnEdgeList* list, u32 box) {
    for (const TrnEdgeNode* node = list->head; node; node = node->next) {
        if (node->box == box)
            return true;
    }
    return false;
}

// Does not look for duplicates; Propagate asks TrnEdgeListHas first.
void TrnEdgeListAdd(TrnEdgeList* list, u32 box) {
    ASSERT(s_edgeUsers);
    TrnEdgeNode* node = EdgeNodeAlloc();
    node->box = box;
    node->next = list->head;
    list->head = node;
    ++list->count;
}

void TrnEdgeListClear(TrnEdgeList* list) {
    while (TrnEdgeNode* node = list->head) {
        list->head = node->next;
        // The node returns to the shared pool for another list, and its block stays allocated.
        node->next = s_edgeFree;
        s_edgeFree = node;
    }
    list->count = 0;
}
