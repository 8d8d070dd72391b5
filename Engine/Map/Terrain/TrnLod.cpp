// Chunk level of detail: the box quadtree chosen by distance and roughness,
// the triangle bintrees refined so that meshes meet without cracks, and the
// index buffer emitted in the chunk's vertex numbering.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"

namespace {

// Chooses each chunk's boxes for the camera, turns them into triangles and writes these out as
// vertex indices. TrnChunkPredecimate compares a fresh box map with the last one and lists the
// chunks to redo; TrnChunkTriangulate rebuilds their triangles and TrnChunkModel emits them. A
// split on a chunk's border is kept in its edge lists and announced by a notice, which
// TrnChunkSendSplits carries out on the neighbour and which may raise further notices. The error
// field must be filled from the heights before boxes are chosen. Splits forced inside a chunk wait
// in s_deferred, which must be empty between calls.
float s_lodScale = 1.0f;  // the reciprocal of the scale set

// A point that must become a vertex: the middle of box's side dir.
struct Forced {
    // May name a box that the map does not hold because a larger leaf covers it; EnsureVertex then
    // looks up that leaf.
    u16 box;
    u8 dir;
};
// Forced splits inside the chunk being worked on; drained before it ends.
TGrowArray<Forced> s_deferred{64};

// Passed down through the recursive helpers. In TrnChunkSendSplits chunk is the neighbour that
// receives the splits, not the sender.
struct Work {
    TrnChunk* chunk;
    const u32* counts;
    TrnNoticeList* notices;
};

bool InGrid(const TrnChunk* chunk, const u32 counts[2], u32 dir) {
    switch (dir) {
        case DIR_LEFT:
            return chunk->coord[0] > 0;
        case DIR_RIGHT:
            return chunk->coord[0] + 1 < counts[0];
        case DIR_TOP:
            return chunk->coord[1] > 0;
        default:
            return chunk->coord[1] + 1 < counts[1];
    }
}

// The middle of box's side dir, in cells of the chunk.
void SideMiddle(u32 box, u32 dir, u32* x, u32* y) {
    const TrnBoxInfo& info = LodBox(box);
    // Needs a size of at least 2: for a size of 1 half is 0, and the result is a corner instead of
    // a new point.
    const u32 half = info.size / 2u;
    switch (dir) {
        case DIR_LEFT:
            *x = info.x, *y = info.y + half;
            break;
        case DIR_RIGHT:
            *x = info.x + info.size, *y = info.y + half;
            break;
        case DIR_TOP:
            *x = info.x + half, *y = info.y;
            break;
        default:
            *x = info.x + half, *y = info.y + info.size;
            break;
    }
}

// The middle of box's side dir became a vertex: the box across must have it.
void Propagate(const Work& work, u32 box, u32 dir) {
    const TrnBoxInfo& info = LodBox(box);
    const u32 across = info.across[dir];
    if (!(info.edgeMask >> dir & 1)) {
        s_deferred.Add(Forced{(u16)across, (u8)DirOpposite(dir)});
        return;
    }
    TrnChunk* chunk = work.chunk;
    if (!InGrid(chunk, work.counts, dir))
        return;
    TrnEdgeList* list = &chunk->edgeLists[dir];
    // Each box is listed once. TrnChunkTriangulate compares the lengths of the old and new lists,
    // which works only without duplicates.
    if (TrnEdgeListHas(list, across))
        return;
    TrnEdgeListAdd(list, across);
    TrnChunk* neighbour = chunk->neighbours[dir];
    if (!ChunkIsBuilt(neighbour))
        return;  // it picks the list up when it is linked
    // Tells the neighbour that this side holds splits for it, so that TrnChunkQueueNotices can ask
    // for them again after its triangles are rebuilt.
    neighbour->edgeBits |= (u8)(1 << DirOpposite(dir));
    // One pending notice per side is enough, since TrnChunkSendSplits walks the side's whole list.
    if (!(chunk->m_splitsToBeSent >> dir & 1)) {
        chunk->m_splitsToBeSent |= (u8)(1 << dir);
        work.notices->Add(TrnNotice{chunk->coord[0], chunk->coord[1], dir});
    }
}

void TriVertex(u32 box, u32 node, u32 which, u32* x, u32* y) {
    const TrnBoxInfo& info = LodBox(box);
    // The table describes a box of 32 cells, and its coordinates are scaled to the real size. For
    // size 8 a table value of 16 gives 16 * 8 >> 5 = 4.
    const TrnTriInfo& tri = LodTri(node);
    *x = info.x + ((tri.v[which][0] * info.size) >> CHUNK_SIZE_LOG2);
    *y = info.y + ((tri.v[which][1] * info.size) >> CHUNK_SIZE_LOG2);
}

// Both children are set together, so testing one is enough to know that a node is split. Roots 0
// and 1 have children 2, 3 and 4, 5; the parent of n is (n - 2) / 2.
void SetChildren(TrnChunkBox* map, u32 box, u32 node) {
    map->SetTri(box, 2 * node + 2);
    map->SetTri(box, 2 * node + 3);
}

void SplitTri(const Work& work, TrnChunkBox* map, u32 box, u32 node);

// Makes node exist by splitting its ancestors.
void EnsureTri(const Work& work, TrnChunkBox* map, u32 box, u32 node) {
    if (map->TriExists(box, node))
        return;
    ASSERTMSG(node >= 2, "success");
    const u32 parent = (node - 2) / 2;
    // The parent must exist before it can be split, so the recursion climbs first and splits on
    // the way back. It ends at the latest at roots 0 and 1, which TriangulateLeaf sets for its
    // leaf.
    EnsureTri(work, map, box, parent);
    SplitTri(work, map, box, parent);
}

// Splits a leaf triangle together with the triangle across its hypotenuse,
// so that no vertex lands on another triangle's edge.
void SplitTri(const Work& work, TrnChunkBox* map, u32 box, u32 node) {
    if (map->TriIsSplit(box, node))
        return;
    const u32 size = LodBox(box).size;
    ASSERT(node < LodTriSplittable(size));
    const TrnTriInfo& tri = LodTri(node);
    // A hypotenuse inside the box is split from both sides. Splitting root 0 also splits root 1
    // and sets nodes 2 to 5, which meet at the centre; no other box is concerned.
    if (tri.neighbour >= 0) {
        const u32 across = (u32)tri.neighbour;
        // The triangle across may still be covered by a larger one. EnsureTri then splits that one
        // first, which can run on through ever larger triangles of the box.
        EnsureTri(work, map, box, across);
        SetChildren(map, box, node);
        if (!map->TriIsSplit(box, across))
            SetChildren(map, box, across);
        return;
    }
    SetChildren(map, box, node);
    // The hypotenuse lies on the box's side: its middle is the middle of the
    // side of the box whose side the hypotenuse is.
    u32 ax, ay, bx, by;
    TriVertex(box, node, 1, &ax, &ay);
    TriVertex(box, node, 2, &bx, &by);
    const TrnBoxInfo& info = LodBox(box);
    const u32 length = ax == bx ? (ay > by ? ay - by : by - ay) : (ax > bx ? ax - bx : bx - ax);
    const u32 lowX = ax < bx ? ax : bx;
    const u32 lowY = ay < by ? ay : by;
    // On the right and bottom sides the line already belongs to the next box, so the corner is
    // stepped back by length to land in this one. For box 0 and a hypotenuse from (32, 0) to (32,
    // 32), x becomes 0 + 32 - 32 = 0.
    u32 x = lowX, y = lowY;
    if (tri.edge == DIR_RIGHT)
        x = info.x + info.size - length;
    else if (tri.edge == DIR_BOTTOM)
        y = info.y + info.size - length;
    Propagate(work, LodBoxAt(x, y, length), tri.edge);
}

bool OnSide(u32 dir, u32 line, u32 x, u32 y) {
    return (dir == DIR_LEFT || dir == DIR_RIGHT) ? x == line : y == line;
}

// Refines the chunk's triangles until the middle of box's side dir is a vertex.
void EnsureVertex(const Work& work, TrnChunkBox* map, u32 box, u32 dir) {
    if (map->IsSplit(box))
        return;  // the middle is a corner of its children
    // The triangles belong to the leaf that covers the box. Box's side must lie on the same side
    // of that leaf, or no triangle side would be found on the line.
    const u32 leaf = ChunkBoxFindLeaf(map, box);
    const TrnBoxInfo& info = LodBox(leaf);
    u32 mx, my;
    SideMiddle(box, dir, &mx, &my);
    const u32 line = dir == DIR_LEFT ? info.x
                     : dir == DIR_RIGHT ? info.x + info.size
                     : dir == DIR_TOP   ? info.y
                                        : info.y + info.size;
    const u32 along = (dir == DIR_LEFT || dir == DIR_RIGHT) ? my : mx;
    // Root 0 has the left and top sides of a box, root 1 the right and bottom ones.
    u32 node = (dir == DIR_LEFT || dir == DIR_TOP) ? 0 : 1;
    for (;;) {
        // The node's side on the line: its two vertices there.
        u32 ends[2];
        u32 found = 0;
        for (u32 v = 0; v < 3; ++v) {
            u32 x, y;
            TriVertex(leaf, node, v, &x, &y);
            if (OnSide(dir, line, x, y) && found < 2)
                ends[found++] = (dir == DIR_LEFT || dir == DIR_RIGHT) ? y : x;
        }
        ASSERT(found == 2);
        // Done once the point is an end of a triangle side. For a leaf of size 8 at the origin and
        // along = 4 on the left, node 0 spans 0 to 8, node 2 spans the same with its hypotenuse,
        // and splitting node 2 gives node 6 with an end at 4.
        if (ends[0] == along || ends[1] == along)
            return;
        if (!map->TriIsSplit(leaf, node))
            SplitTri(work, map, leaf, node);
        // Of the two children, the one whose side on the line holds the point.
        u32 next = 2 * node + 2;
        for (u32 child = 2 * node + 2; child <= 2 * node + 3; ++child) {
            u32 lo = 0xFFFFFFFF, hi = 0, count = 0;
            for (u32 v = 0; v < 3; ++v) {
                u32 x, y;
                TriVertex(leaf, child, v, &x, &y);
                if (!OnSide(dir, line, x, y))
                    continue;
                const u32 at = (dir == DIR_LEFT || dir == DIR_RIGHT) ? y : x;
                lo = at < lo ? at : lo;
                hi = at > hi ? at : hi;
                ++count;
            }
            // A child touching the line in one vertex is passed over. If the point is where two
            // halves meet, either has it as an end, so the first is taken.
            if (count == 2 && lo <= along && along <= hi) {
                next = child;
                break;
            }
        }
        node = next;
    }
}

void DrainDeferred(const Work& work, TrnChunkBox* map) {
    while (s_deferred.Count()) {
        // Copied and removed first, as EnsureVertex can add entries to the same array. The loop
        // ends because a triangle that is already split forces nothing more.
        const Forced forced = s_deferred.Ptr()[s_deferred.Count() - 1];
        s_deferred.Shrink(s_deferred.Count() - 1);
        EnsureVertex(work, map, forced.box, forced.dir);
    }
}

// Triangulates one leaf box against the boxes across its sides: wherever a
// box there is split, the middle of the facing side must be a vertex.
void TriangulateLeaf(const Work& work, TrnChunkBox* map, u32 box) {
    const TrnBoxInfo& info = LodBox(box);
    // A box shares its bit range with its descendants, so triangles of an earlier map can be left
    // here. They must go before the roots are set, or they would be emitted too.
    const u32 bits = 4u * info.size * info.size;
    for (u32 i = 0; i < bits; ++i) {
        const u32 bit = info.bitOffset + i;
        map->bits[LOD_BOX_BYTES + (bit >> 3)] &= (u8) ~(1 << (bit & 7));
    }
    map->SetTri(box, 0);
    map->SetTri(box, 1);
    if (info.size == 1)
        return;
    static const u8 SIDE_CHILDREN[DIRECTIONS][2] = {{1, 3}, {2, 4}, {1, 2}, {3, 4}};
    for (u32 dir = 0; dir < DIRECTIONS; ++dir) {
        u16 stack[64];
        u32 depth = 0;
        // Walks the boxes along this side of the leaf down to size 2, although the map holds none
        // below the leaf. Where the box across is not split, nothing smaller lies there and the
        // walk goes no deeper.
        stack[depth++] = (u16)box;
        while (depth) {
            const u32 q = stack[--depth];
            const TrnBoxInfo& qi = LodBox(q);
            const TrnChunkBox* other = map;
            if (qi.edgeMask >> dir & 1) {
                const TrnChunk* neighbour = work.chunk->neighbours[dir];
                if (!InGrid(work.chunk, work.counts, dir) || !ChunkIsBuilt(neighbour))
                    continue;
                other = &neighbour->current;
            }
            if (!other->IsSplit(qi.across[dir]))
                continue;
            EnsureVertex(work, map, q, dir);
            if (qi.size > 2) {
                stack[depth++] = (u16)(4 * q + SIDE_CHILDREN[dir][0]);
                stack[depth++] = (u16)(4 * q + SIDE_CHILDREN[dir][1]);
            }
        }
    }
}

float Bilinear(const float level[4], float fx, float fy) {
    // level: top-left, top-right, bottom-right, bottom-left
    const float top = level[0] + (level[1] - level[0]) * fx;
    const float bottom = level[3] + (level[2] - level[3]) * fx;
    return top + (bottom - top) * fy;
}

// Chooses the current box map for the camera; returns the chunk edges whose
// boxes changed split state.
u32 ComputeBoxMap(TrnChunk* chunk, const Vec3* camera) {
    const float ox = chunk->origin[0], oy = chunk->origin[1];
    // Grid y grows as world y falls, so the lower corners subtract CHUNK_WORLD_SIZE. The points
    // run round the chunk as Bilinear expects, while corners goes row by row, hence corners[3]
    // before corners[2].
    const Vec3 cornerPoints[4] = {{ox, oy, chunk->corners[0]},
                                  {ox + CHUNK_WORLD_SIZE, oy, chunk->corners[1]},
                                  {ox + CHUNK_WORLD_SIZE, oy - CHUNK_WORLD_SIZE, chunk->corners[3]},
                                  {ox, oy - CHUNK_WORLD_SIZE, chunk->corners[2]}};
    float level[4];
    for (u32 i = 0; i < 4; ++i)
        level[i] = TrnLodLevel(camera, &cornerPoints[i]);
    TrnChunkBox* map = &chunk->current;
    const TrnChunkBox* prev = &chunk->previous;
    const u8* error = chunk->m_errorField;
    // The triangle bits stay. If the new map proves equal to the old one, they are used again as
    // they are.
    map->ResetBoxes();
    u32 edgeMask = 0;
    u16 stack[4 * 5 + 4];
    u32 depth = 0;
    stack[depth++] = 0;
    while (depth) {
        const u32 b = stack[--depth];
        const TrnBoxInfo& info = LodBox(b);
        const u32 t = info.size;
        ASSERTMSG(t >= 2, "boxSize >= 2");
        const float fx = info.x / (float)CHUNK_SIZE, fy = info.y / (float)CHUNK_SIZE;
        const float lodAt = Bilinear(level, fx, fy);
        const float d = std::floor(lodAt * 2.0f / 3.0f);
        // Negative and NaN levels give 0 and huge ones 1000000, so neither the cast nor the
        // doubling of target can overflow.
        const u32 detail = d > 0 ? (d < 1e6f ? (u32)d : 1000000u) : 0;
        u32 target = 1;
        // The wanted size is the largest power of two not above 2 * detail + 1. A level of 7.2
        // gives d = 4, a limit of 9 and a target of 8.
        while (target * 2 <= 2 * detail + 1)
            target *= 2;
        u32 o = b;
        if (target >= t) {
            target = t;
        } else {
            // Leads to the box of size target in b's top-left corner. The way back up from there,
            // with the siblings met on it, decides whether b is coarsened.
            for (u32 s = t; s > target; s /= 2)
                o = 4 * o + 1;
            // Coarsen while the children add little over their parent.
            while (target < t) {
                const u32 parent = (o - 1) / 4;
                bool flat = true;
                for (u32 k = 4 * parent + 1; k <= 4 * parent + 4 && flat; ++k) {
                    // The error field has no entries for single cells, which count as exact.
                    const int childError = target < 2 ? 0 : error[k];
                    const int drop = (int)error[parent] - childError;
                    // All four children must pass. A parent of 10 over 6, 5, 7 and 10 is flat; a
                    // parent of 20 over a child of 10 is not.
                    flat = drop >= 0 && drop <= 6;
                }
                if (!flat)
                    break;
                o = parent;
                target *= 2;
            }
        }
        // An error above 40 splits the box at any distance.
        const bool split = target < t || error[b] > 40;
        if (split) {
            map->Split(b);
            // Neighbours care about changes alone. A box that is no longer split also stands for
            // its old descendants, since a chunk edge they touch is touched by the box as well.
            if (!prev->IsSplit(b))
                edgeMask |= info.edgeMask;
            if (t > 2) {
                // Pushed in reverse to be popped in ascending order. The order must stay fixed,
                // because the checksum built by Split depends on it.
                for (u32 q = 4; q >= 1; --q)
                    stack[depth++] = (u16)(4 * b + q);
            }
        } else if (prev->IsSplit(b)) {
            edgeMask |= info.edgeMask;
        }
    }
    return edgeMask;
}

void MarkForTriangulation(TrnChunk* chunk, TrnCoordList* list) {
    if (chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
        return;
    chunk->flags |= CHUNK_FLAG_AWAITING_TRIANGULATION;
    list->Add(TrnCoord{chunk->coord[0], chunk->coord[1]});
}

// The height sample (i, j) of a chunk.
float Height(const Terrain* terrain, const u32 coord[2], u32 i, u32 j) {
    // Sample 32 of one chunk is sample 0 of the next, so both read the same heights along their
    // border.
    return terrain->mapMgr.heights.At(coord[0] * CHUNK_SIZE + i, coord[1] * CHUNK_SIZE + j);
}

}  // namespace

void TrnLodSetScale(float scale) {
    // The floor keeps the reciprocal at 10 or less and catches zero, negative and NaN scales. A
    // scale of 2 halves every level and so can give smaller boxes.
    s_lodScale = 1.0f / (scale > 0.1f ? scale : 0.1f);
}

float TrnLodGetScaleReciprocal() {
    return s_lodScale;
}

float TrnLodLevel(const Vec3* camera, const Vec3* point) {
    const double dx = camera->x - point->x, dy = camera->y - point->y, dz = camera->z - point->z;
    const double dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double dist2 = dist * dist;
    // The fourth-power term is small up close and takes over far away. With a scale of 1, a
    // distance of 5000 gives about 1.01 and 20000 gives (20000 + 16000) / 5000 = 7.2.
    return (float)((dist + 1e-13 * dist2 * dist2) * s_lodScale / 5000.0);
}

void TrnChunkPredecimate(TrnChunk* chunk, const Vec3* camera, TrnCoordList* retriangulate) {
    // Also takes the leaf list out of current. It is handed back below if nothing changed, and
    // otherwise rebuilt by TrnChunkTriangulate.
    ChunkBoxCopy(&chunk->previous, &chunk->current);
    bool changed;
    u32 edgeMask;
    if (chunk->FlagTest(CHUNK_FLAG_FULL_DETAIL)) {
        chunk->current.MakeFull();
        changed = chunk->current.checksum != chunk->previous.checksum;
        edgeMask = changed ? 15 : 0;
    } else {
        edgeMask = ComputeBoxMap(chunk, camera);
        changed = chunk->current.leafCount != chunk->previous.leafCount ||
                  chunk->current.checksum != chunk->previous.checksum;
    }
    // The notices of the last pass must all have been carried out, as TrnChunkSendSplits is what
    // clears these bits.
    ASSERTMSG(!chunk->m_splitsToBeSent, "!m_splitsToBeSent");
    if (chunk->FlagTest(CHUNK_FLAG_REBUILT)) {
        chunk->flags &= ~CHUNK_FLAG_REBUILT;
        changed = true;
    }
    if (chunk->FlagTest(CHUNK_FLAG_NEW))
        edgeMask = 15;
    if (changed) {
        // The previous map still matches the mesh that is drawn.
        chunk->drawn = &chunk->previous;
        MarkForTriangulation(chunk, retriangulate);
    } else {
        chunk->current.leaves.MoveFrom(&chunk->previous.leaves);
    }
    for (u32 dir = 0; dir < DIRECTIONS; ++dir) {
        TrnChunk* neighbour = chunk->neighbours[dir];
        // Neighbours fit their triangles to the boxes along this edge, so a change here makes them
        // redo theirs even if their own boxes stay the same.
        if ((edgeMask >> dir & 1) && ChunkIsBuilt(neighbour))
            MarkForTriangulation(neighbour, retriangulate);
    }
}

// Rebuilds the chunk's triangles and lists afresh what it forces on its neighbours. Splits that
// the neighbours forced on this chunk are lost with the old triangles; TrnChunkQueueNotices has
// them sent again.
void TrnChunkTriangulate(TrnChunk* chunk, const u32 chunkCounts[2], TrnCoordList* retriangulate,
                         TrnNoticeList* notices) {
    ASSERTMSG(chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION), "FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION)");
    ASSERTMSG(!s_deferred.Count(), "!m_count");
    TrnChunkBox* map = &chunk->current;
    ChunkBoxBuildLeaves(map);
    TrnEdgeList old[DIRECTIONS];
    for (u32 dir = 0; dir < DIRECTIONS; ++dir) {
        // The nodes pass to old, which holds them until they are compared and returned to the pool
        // below.
        old[dir] = chunk->edgeLists[dir];
        chunk->edgeLists[dir] = TrnEdgeList{};
        if (ChunkIsBuilt(chunk->neighbours[dir]))
            chunk->neighbours[dir]->edgeBits &= (u8) ~(1 << DirOpposite(dir));
    }
    // At full detail MakeFull has set every triangle bit, so nothing is left to refine.
    if (!chunk->FlagTest(CHUNK_FLAG_FULL_DETAIL)) {
        const Work work{chunk, chunkCounts, notices};
        map->leaves.ForEach([&](u16 box) { TriangulateLeaf(work, map, box); });
        // Must follow all the leaves: TriangulateLeaf clears its leaf's bits and would wipe out a
        // split forced on it earlier.
        DrainDeferred(work, map);
    }
    // Forced splits the neighbour honoured may have gone: it starts over.
    // New ones reach it through notices.
    for (u32 dir = 0; dir < DIRECTIONS; ++dir) {
        TrnChunk* neighbour = chunk->neighbours[dir];
        if (ChunkIsBuilt(neighbour) && !neighbour->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION)) {
            // No step takes back a single split, so a neighbour that honoured one now gone has to
            // be rebuilt. A shorter list proves a loss at once; otherwise the old boxes are looked
            // up one by one.
            bool lost = chunk->edgeLists[dir].count < old[dir].count;
            for (const TrnEdgeNode* node = old[dir].head; node && !lost; node = node->next)
                lost = !TrnEdgeListHas(&chunk->edgeLists[dir], node->box);
            if (lost)
                MarkForTriangulation(neighbour, retriangulate);
        }
        TrnEdgeListClear(&old[dir]);
    }
    chunk->flags &= ~(CHUNK_FLAG_AWAITING_TRIANGULATION | CHUNK_FLAG_NEW);
    chunk->drawn = map;
    chunk->previous.leaves.Clear();
}

// Lets a chunk with rebuilt triangles receive its neighbours' splits again. A notice names the
// sender and the direction it sends in, hence the neighbour's coordinates and the opposite
// direction.
void TrnChunkQueueNotices(TrnChunk* chunk, TrnNoticeList* notices) {
    for (u32 dir = 0; dir < DIRECTIONS; ++dir) {
        TrnChunk* neighbour = chunk->neighbours[dir];
        const u32 back = DirOpposite(dir);
        if (!(chunk->edgeBits >> dir & 1) || !ChunkIsBuilt(neighbour) || (neighbour->m_splitsToBeSent >> back & 1))
            continue;
        neighbour->m_splitsToBeSent |= (u8)(1 << back);
        notices->Add(TrnNotice{neighbour->coord[0], neighbour->coord[1], back});
    }
}

void TrnChunkSendSplits(TrnChunk* chunk, const u32 chunkCounts[2], TrnChunk* neighbour, u32 direction,
                        TrnNoticeList* notices) {
    ASSERT(direction < DIRECTIONS);
    ASSERTMSG(!s_deferred.Count(), "!m_count");
    chunk->m_splitsToBeSent &= (u8) ~(1 << direction);
    // Splits that spread from here go into the neighbour's own edge lists, even on the side facing
    // the sender, and can raise notices back to it.
    const Work work{neighbour, chunkCounts, notices};
    const u32 facing = DirOpposite(direction);
    // The list holds boxes in the neighbour's numbering, ready for its map. A point that is
    // already a vertex changes nothing.
    for (const TrnEdgeNode* node = chunk->edgeLists[direction].head; node; node = node->next)
        EnsureVertex(work, &neighbour->current, node->box, facing);
    DrainDeferred(work, &neighbour->current);
}

void TrnChunkModel(TrnChunk* chunk) {
    ASSERTMSG(chunk->FlagTest(CHUNK_FLAG_AWAITING_MODELING), "FlagTest(CHUNK_FLAG_AWAITING_MODELING)");
    ASSERTMSG(!chunk->m_indexBuffer.indices, "!m_indexBuffer.indices");
    chunk->flags &= ~CHUNK_FLAG_AWAITING_MODELING;
    // This case sets the count alone and leaves indices null.
    if (chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL)) {
        chunk->m_indexBuffer.indexCount = 4096;
        return;
    }
    // One scratch array serves all calls, so two of them must not overlap.
    static u16 s_indices[LOD_MAX_INDICES];
    u32 count = 0;
    u32 largest = 0;
    const TrnChunkBox* map = &chunk->current;
    map->leaves.ForEach([&](u16 box) {
        const u32 splittable = LodTriSplittable(LodBox(box).size);
        u16 stack[32];
        u32 depth = 0;
        stack[depth++] = 1;
        stack[depth++] = 0;
        while (depth) {
            const u32 node = stack[--depth];
            if (!map->TriExists(box, node))
                continue;
            // A triangle with children is replaced by them. The bound matters after MakeFull,
            // which sets every bit: without it the walk would go past the smallest triangles.
            if (node < splittable && map->TriExists(box, 2 * node + 2)) {
                stack[depth++] = (u16)(2 * node + 3);
                stack[depth++] = (u16)(2 * node + 2);
                continue;
            }
            ASSERT(count + 3 <= LOD_MAX_INDICES);
            for (u32 v = 0; v < 3; ++v) {
                u32 x, y;
                TriVertex(box, node, v, &x, &y);
                const u16 index = LodIndexMap(x, y);
                largest = index > largest ? index : largest;
                s_indices[count++] = index;
            }
        }
    });
    TrnIndexBuffer& buffer = chunk->m_indexBuffer;
    buffer.indexCount = count;
    // Coarse vertices have the lowest numbers, so a chunk left as one box of two triangles uses 0
    // to 3 and gets a range of 4.
    buffer.vertexRange = count ? largest + 1 : 1;
    buffer.indices = (u16*)MEMALLOC((count ? count : 1) * sizeof(u16), 0);
    memcpy(buffer.indices, s_indices, count * sizeof(u16));
}

// Keeps for each splittable box the number of the vertex with the smallest height value, first
// from the samples of the boxes of size 2, then upwards through the tree.
void TrnChunkComputePeaks(Terrain* terrain, const u32 coord[2]) {
    TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, coord);
    ASSERT(chunk);
    float peakZ[LOD_SPLIT_BOXES];
    float minZ = INFINITY, maxZ = -INFINITY;
    // The 1 + 4 + 16 + 64 = 85 larger boxes come first, so these have size 2. Together their
    // samples cover the whole chunk, which also settles minZ and maxZ.
    for (u32 box = 85; box < LOD_SPLIT_BOXES; ++box) {
        const TrnBoxInfo& info = LodBox(box);
        float best = INFINITY;
        u32 bestX = info.x, bestY = info.y;
        for (u32 j = 0; j <= 2; ++j) {
            for (u32 i = 0; i <= 2; ++i) {
                const float z = Height(terrain, coord, info.x + i, info.y + j);
                minZ = z < minZ ? z : minZ;
                maxZ = z > maxZ ? z : maxZ;
                if (z < best) {
                    best = z;
                    bestX = info.x + i;
                    bestY = info.y + j;
                }
            }
        }
        peakZ[box] = best;
        chunk->m_peakField[box] = LodIndexMap(bestX, bestY);
    }
    // Runs from 84 down to 0, so the children are done before their parent; those of 84 are 337 to
    // 340.
    for (u32 box = 85; box-- > 0;) {
        u32 bestChild = 4 * box + 1;
        for (u32 k = 4 * box + 2; k <= 4 * box + 4; ++k) {
            if (peakZ[k] < peakZ[bestChild])
                bestChild = k;
        }
        peakZ[box] = peakZ[bestChild];
        chunk->m_peakField[box] = chunk->m_peakField[bestChild];
    }
    chunk->minZ = minZ;
    chunk->maxZ = maxZ;
}

void TrnChunkComputeErrors(Terrain* terrain, const u32 coord[2]) {
    TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, coord);
    ASSERT(chunk);
    for (u32 box = 0; box < LOD_SPLIT_BOXES; ++box) {
        const TrnBoxInfo& info = LodBox(box);
        const u32 s = info.size;
        const double zTL = Height(terrain, coord, info.x, info.y);
        const double zTR = Height(terrain, coord, info.x + s, info.y);
        const double zBL = Height(terrain, coord, info.x, info.y + s);
        const double zBR = Height(terrain, coord, info.x + s, info.y + s);
        const double span = XY_DIST * (double)s;
        // Slopes of the two half-squares along the cell axes (world units).
        const double upperGx = (zTR - zTL) / span, upperGy = (zBL - zTL) / span;
        const double lowerGx = (zBR - zBL) / span, lowerGy = (zBR - zTR) / span;
        // Dividing by this turns a height difference into the distance at right angles to the
        // sloped plane.
        const double upperNorm = std::sqrt(1 + upperGx * upperGx + upperGy * upperGy);
        const double lowerNorm = std::sqrt(1 + lowerGx * lowerGx + lowerGy * lowerGy);
        double sum = 0;
        for (u32 j = 0; j <= s; ++j) {
            for (u32 i = 0; i <= s; ++i) {
                const double z = Height(terrain, coord, info.x + i, info.y + j);
                double d;
                // The diagonal runs from top-right to bottom-left, like the hypotenuse shared by
                // roots 0 and 1. Samples on it lie in both planes, so either branch would do.
                if (i + j <= s) {
                    const double plane = zTL + upperGx * XY_DIST * i + upperGy * XY_DIST * j;
                    d = (z - plane) / upperNorm;
                } else {
                    const double plane = zBR - lowerGx * XY_DIST * (s - i) - lowerGy * XY_DIST * (s - j);
                    d = (z - plane) / lowerNorm;
                }
                sum += d * d;
            }
        }
        // For a level box of size 2 with just the middle sample off by 90, this is 4 * 90 / 9 =
        // 40, which ComputeBoxMap does not yet split for its roughness; 92 gives 41 and is split.
        const double value = std::round(4.0 * std::sqrt(sum) / ((double)(s + 1) * (s + 1)));
        // A broken sample must not wrap the byte: it counts as rough.
        chunk->m_errorField[box] = value >= 0 && value <= 255 ? (u8)value : 255;
    }
}
