// The ground under a circle or a quad as one geoset, the normals of the
// ground, and segments and rays against it.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsMem.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnQuery.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Services/Services.h"

namespace {

constexpr float RAY_MAX_LENGTH = 40000.0f;
// Divides by three, so the limit is 5461 whole triangles.
constexpr u32 OVERLAY_MAX_VERTICES = 16 * 1024 - 1;  // 16-bit indices
// Slack for points that land on a cell's edge or diagonal.
constexpr float HIT_EDGE_SLACK = 0.01f;

// Every overlay of the process fills this one array in turn.
TGrowArray<Vec3> s_overlay{3 * 256};

// The point is inside when it lies on the same side of all three edges, so the winding does not
// matter. Points on an edge count, unlike in InQuad.
bool OverlayPointInTriangle(const Vec2& pt, const Vec2 (&t)[3]) {
    const float a = TrnCross2(t[1].x - t[0].x, t[1].y - t[0].y, pt.x - t[0].x, pt.y - t[0].y);
    const float b = TrnCross2(t[2].x - t[1].x, t[2].y - t[1].y, pt.x - t[1].x, pt.y - t[1].y);
    const float c = TrnCross2(t[0].x - t[2].x, t[0].y - t[2].y, pt.x - t[2].x, pt.y - t[2].y);
    return (a <= 0 && b <= 0 && c <= 0) || (a >= 0 && b >= 0 && c >= 0);
}

// A region an overlay covers: a circle, or a convex quad.
struct OverlayRegion {
    // Chooses which of the two shapes below is valid; the other is left zeroed.
    bool isCircle;
    MathCircle circle;
    Vec2 quad[4];

    // Strictly inside the quad, whichever way its corners turn.
    bool InQuad(const Vec2& pt) const {
        // Holds the side found at the first edge; a later edge with the other side means the point
        // is outside. A zero, a point on an edge's line, is rejected at once.
        int sign = 0;
        for (u32 i = 0; i < 4; ++i) {
            const Vec2& a = quad[i];
            const Vec2& b = quad[(i + 1) & 3];
            const float c = TrnCross2(b.x - a.x, b.y - a.y, pt.x - a.x, pt.y - a.y);
            const int s = c < 0 ? -1 : c > 0 ? 1 : 0;
            if (!s || (sign && s != sign))
                return false;
            sign = s;
        }
        return true;
    }
    // A coarse filter ahead of the triangle tests. A circle is judged by its bounding square, so a
    // box near its corner may pass without being touched.
    bool OverlapsSquare(float x0, float y0, float x1, float y1) const {
        if (isCircle)
            return circle.x - circle.radius <= x1 && circle.x + circle.radius >= x0 &&
                   circle.y - circle.radius <= y1 && circle.y + circle.radius >= y0;
        float t0, t1;
        for (u32 i = 0; i < 4; ++i) {
            // An edge that enters the square settles it, which includes a quad lying wholly inside
            // the square.
            if (TrnClipSegment(quad[i], quad[(i + 1) & 3], x0, y0, x1, y1, &t0, &t1))
                return true;
        }
        // With no edge in the square, the one overlap left is a square lying inside the quad, and
        // its corners show that.
        const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (const Vec2& c : corners) {
            if (InQuad(c))
                return true;
        }
        return false;
    }
    bool OverlapsTriangle(const Vec3& a, const Vec3& b, const Vec3& c) const {
        if (isCircle) {
            const Vec3 p = {a.x - circle.x, a.y - circle.y, a.z}, q = {b.x - circle.x, b.y - circle.y, b.z},
                       r = {c.x - circle.x, c.y - circle.y, c.z};
            // The test wants a place for its altitude result; only the yes or no is used here.
            TrnAltitude unused = {INFINITY, {0, 0, 0}};
            return TrnTriangleTest(p, q, r, circle.radius, 0, &unused) != 0;
        }
        // Three cases make an overlap: crossing edges, a triangle corner inside the quad, or a
        // quad corner inside the triangle. The last two find one shape wholly within the other,
        // where no edges cross.
        const Vec2 t[3] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}};
        for (u32 i = 0; i < 4; ++i) {
            const Vec2& qa = quad[i];
            const Vec2 qd = {quad[(i + 1) & 3].x - qa.x, quad[(i + 1) & 3].y - qa.y};
            for (u32 k = 0; k < 3; ++k) {
                const Vec2 td = {t[(k + 1) % 3].x - t[k].x, t[(k + 1) % 3].y - t[k].y};
                if (MathSegmentsIntersect2d(qa, qd, t[k], td))
                    return true;
            }
        }
        for (const Vec2& v : t) {
            if (InQuad(v))
                return true;
        }
        for (const Vec2& v : quad) {
            if (OverlayPointInTriangle(v, t))
                return true;
        }
        return false;
    }
};

// Appends the drawn triangles of a built chunk that the region overlaps.
void OverlayChunkLod(const Terrain* terrain, const TrnChunk* chunk, const OverlayRegion& region) {
    auto takeBox = [&](u32 box) {
        const TrnBoxInfo& info = LodBox(box);
        // Box rows count south from the chunk's origin, so y1 is the box's top edge and the square
        // extends down from it.
        const float x0 = chunk->origin[0] + XY_DIST * info.x, y1 = chunk->origin[1] - XY_DIST * info.y;
        const float side = XY_DIST * info.size;
        return region.OverlapsSquare(x0, y1 - side, x0 + side, y1);
    };
    // A split triangle only reports whether it overlaps; vertices are added for unsplit ones, so
    // the same ground is not appended at two levels.
    auto takeTri = [&](u32, u32, const Vec3* v, bool split) {
        if (!region.OverlapsTriangle(v[0], v[1], v[2]))
            return false;
        if (!split)
            s_overlay.Append(v, 3);
        return true;
    };
    TrnWalkDrawn(terrain, chunk, takeBox, takeTri);
}

// Appends both triangles of every cell of a chunk that the region overlaps,
// on the full grid, wound as the drawn cells are.
void OverlayChunkFull(const Terrain* terrain, u32 cx, u32 cy, const OverlayRegion& region) {
    for (u32 y = cy * CHUNK_SIZE; y < (cy + 1) * CHUNK_SIZE; ++y) {
        for (u32 x = cx * CHUNK_SIZE; x < (cx + 1) * CHUNK_SIZE; ++x) {
            const float x0 = terrain->rect[0] + XY_DIST * x, y1 = terrain->rect[3] - XY_DIST * y;
            // The test is for the cell as a whole, so both triangles are taken even if the region
            // touches one of them.
            if (!region.OverlapsSquare(x0, y1 - XY_DIST, x0 + XY_DIST, y1))
                continue;
            for (u32 node = 0; node < 2; ++node) {
                for (u32 k = 0; k < 3; ++k) {
                    // Nodes 0 and 1 halve the whole chunk. Shifting their corners down by the
                    // chunk size turns them into the corners of one cell: 32 >> 5 = 1.
                    const TrnTriInfo& tri = LodTri(node);
                    s_overlay.Add(TrnSamplePos(terrain, x + (tri.v[k][0] >> CHUNK_SIZE_LOG2),
                                               y + (tri.v[k][1] >> CHUNK_SIZE_LOG2)));
                }
            }
        }
    }
}

// Closes the old geoset and reports a change even when there was none before. The zero hash goes
// with the null geoset.
void OverlayEmpty(HGrGeoset* inOutGeoset, u32* inOutHash, int* outChanged) {
    HandleCloseSafe(*inOutGeoset);
    *inOutGeoset = nullptr;
    *inOutHash = 0;
    *outChanged = 1;
}

// Collects the triangles under the region, then replaces the caller's geoset only if their hash
// differs. The caller keeps geoset and hash together between calls, as the pair decides whether
// the old one stands.
void BuildOverlay(Terrain* terrain, const OverlayRegion& region, float x0, float y0, float x1, float y1,
                  HGrGeoset* inOutGeoset, u32* inOutHash, int* outChanged) {
    const float* rect = terrain->rect;
    // Clipping to the terrain keeps the offsets below from going negative, which the casts to u32
    // could not take.
    x0 = std::fmax(x0, rect[0]);
    y0 = std::fmax(y0, rect[1]);
    x1 = std::fmin(x1, rect[2]);
    y1 = std::fmin(y1, rect[3]);
    s_overlay.SetCount(0);
    TrnRect window;
    if (x0 < x1 && y0 < y1 && TrnQueryWindow(terrain, &window)) {
        // Floor for the start and ceil for the end give a half-open range: offsets of 1.5 and 2.2
        // chunks cover chunks 1 and 2. Rows count from the top, so y1 gives the first row and y0
        // the last.
        TrnRect chunks = {(u32)std::floor((x0 - rect[0]) / CHUNK_WORLD_SIZE),
                          (u32)std::floor((rect[3] - y1) / CHUNK_WORLD_SIZE),
                          (u32)std::ceil((x1 - rect[0]) / CHUNK_WORLD_SIZE),
                          (u32)std::ceil((rect[3] - y0) / CHUNK_WORLD_SIZE)};
        // Narrowed to the active window. Without a common part the start is not below the end, and
        // the loops do not run.
        chunks.x0 = std::max(chunks.x0, window.x0);
        chunks.y0 = std::max(chunks.y0, window.y0);
        chunks.x1 = std::min(chunks.x1, window.x1);
        chunks.y1 = std::min(chunks.y1, window.y1);
        for (u32 cy = chunks.y0; cy < chunks.y1; ++cy) {
            for (u32 cx = chunks.x0; cx < chunks.x1; ++cx) {
                // A chunk with a built mesh gives the triangles as drawn, so the overlay matches
                // them; elsewhere the full grid stands in.
                if (const TrnChunk* chunk = TrnQueryChunk(terrain, cx, cy))
                    OverlayChunkLod(terrain, chunk, region);
                else
                    OverlayChunkFull(terrain, cx, cy, region);
            }
        }
    }
    const u32 count = s_overlay.Count();
    if (!count) {
        OverlayEmpty(inOutGeoset, inOutHash, outChanged);
        return;
    }
    if (count > OVERLAY_MAX_VERTICES) {
        LogMsgA(LOG_ERROR, "Terrain: an overlay of %u vertices is past the 16-bit index limit.", count);
        OverlayEmpty(inOutGeoset, inOutHash, outChanged);
        return;
    }
    // A circle's vertices are stored relative to its centre, a quad's stay in world positions.
    // This happens before hashing, so the hash describes exactly what the geoset holds.
    if (region.isCircle) {
        for (Vec3& v : s_overlay) {
            v.x -= region.circle.x;
            v.y -= region.circle.y;
        }
    }
    u32 hash;
    HashBytes(&hash, s_overlay.Ptr(), (size_t)count * sizeof(Vec3));
    hash ^= count;
    // An equal hash is not enough alone: without a geoset there is nothing to keep, and one is
    // built.
    if (hash == *inOutHash && *inOutGeoset) {
        *outChanged = 0;
        return;
    }
    // 0, 1, 2, ... padded to whole pairs; the geoset takes the block over.
    const u32 padded = (count + 1) & ~1u;
    // Not freed here, because the geoset adopts it.
    u16* indices = (u16*)MEMALLOC(padded * sizeof(u16), 0);
    // Triangles make the count a multiple of three, so it may be odd. The spare index repeats the
    // last vertex: 3 vertices give 0, 1, 2, 2.
    for (u32 i = 0; i < padded; ++i)
        indices[i] = (u16)(i < count ? i : count - 1);
    HandleCloseSafe(*inOutGeoset);
    *inOutGeoset = GrGeosetCreate(count, GR_FVF_POSITION, s_overlay.Ptr(), count, indices, GR_GEOSET_ADOPT_INDICES);
    *inOutHash = *inOutGeoset ? hash : 0;
    *outChanged = 1;
}

// The two triangles of a cell, wound as the queries expect: (TL, TR, BL)
// and (TR, BR, BL), in world positions.
void HitCellCorners(const Terrain* terrain, u32 x, u32 y, Vec3* tl, Vec3* tr, Vec3* bl, Vec3* br) {
    *tl = TrnSamplePos(terrain, x, y);
    *tr = TrnSamplePos(terrain, x + 1, y);
    *bl = TrnSamplePos(terrain, x, y + 1);
    *br = TrnSamplePos(terrain, x + 1, y + 1);
}

// The first fraction at which from..to comes down through one of the cell's
// triangles; the points are relative to the cell's top-left corner.
bool HitCell(const Terrain* terrain, u32 x, u32 y, const Vec3& fromWorld, const Vec3& toWorld, float* outFraction) {
    Vec3 c[4];
    HitCellCorners(terrain, x, y, &c[0], &c[1], &c[2], &c[3]);
    // Small local coordinates keep the float precision that large world positions would lose in
    // the plane equations.
    const float ox = c[0].x, oy = c[0].y;
    for (Vec3& v : c) {
        v.x -= ox;
        v.y -= oy;
    }
    const Vec3 from = {fromWorld.x - ox, fromWorld.y - oy, fromWorld.z};
    const Vec3 to = {toWorld.x - ox, toWorld.y - oy, toWorld.z};
    const Vec3 dir = {to.x - from.x, to.y - from.y, to.z - from.z};
    const Vec3* tris[2][3] = {{&c[0], &c[1], &c[2]}, {&c[1], &c[3], &c[2]}};
    bool hit = false;
    for (u32 k = 0; k < 2; ++k) {
        MathPlane plane;
        MathPlaneFromPoints(&plane, *tris[k][0], *tris[k][1], *tris[k][2]);
        // Only ground met from above counts.
        if (plane.nx * dir.x + plane.ny * dir.y + plane.nz * dir.z > 0)
            continue;
        const float dFrom = plane.nx * from.x + plane.ny * from.y + plane.nz * from.z + plane.d;
        const float dTo = plane.nx * to.x + plane.ny * to.y + plane.nz * to.z + plane.d;
        // Skips a segment with both ends on one side of the plane. Equal distances, as for a
        // segment lying in the plane, are skipped too, since the division below would be by zero.
        if (dFrom * dTo > 0 || dFrom == dTo)
            continue;
        // The signed distance falls linearly along the segment: 3 at the start and -1 at the end
        // put the crossing at 3 / 4 = 0.75.
        const float f = dFrom / (dFrom - dTo);
        if (!(f >= 0 && f <= 1))
            continue;
        // The crossing must lie in this triangle of this cell: u east and v
        // south of the top-left corner.
        const float u = from.x + f * dir.x, v = -(from.y + f * dir.y);
        if (u < -HIT_EDGE_SLACK || v < -HIT_EDGE_SLACK || u > XY_DIST + HIT_EDGE_SLACK || v > XY_DIST + HIT_EDGE_SLACK)
            continue;
        // The diagonal runs along u + v = XY_DIST, with triangle 0 on the top-left side. Slack on
        // both sides lets a point on the diagonal count for both triangles, so it cannot slip
        // between them.
        if (k == 0 ? u + v > XY_DIST + HIT_EDGE_SLACK : u + v < XY_DIST - HIT_EDGE_SLACK)
            continue;
        // Both triangles may be hit, so the smaller fraction is kept.
        if (!hit || f < *outFraction)
            *outFraction = f;
        hit = true;
    }
    return hit;
}

// The ends of a may come in either order, since a segment can run both ways; b must be ordered.
// Touching spans overlap.
bool SpanOverlap(float a0, float a1, float b0, float b1) {
    return std::min(a0, a1) <= b1 && std::max(a0, a1) >= b0;
}

// The first hit on the ground grid, chunk by chunk along the segment.
bool HitGround(Terrain* terrain, const Vec3& from, const Vec3& to, float* outFraction) {
    const float* rect = terrain->rect;
    const PartitionRect bounds = {rect[0], rect[1], rect[2], rect[3]};
    CGridWalker chunks;
    chunks.Init(&bounds, terrain->chunks);
    const Vec2 a = {from.x, from.y}, b = {to.x, to.y};
    if (!chunks.Begin(&a, &b))
        return false;
    do {
        const u32 coord[2] = {chunks.Column(), chunks.Row()};
        if (coord[0] >= terrain->chunks[0] || coord[1] >= terrain->chunks[1])
            break;
        TrnBox box;
        TrnMapGetChunkBounds(terrain, coord, &box);
        // Tests the whole segment's extent against the chunk's box, which quickly passes over
        // chunks the segment stays above. In a do-while loop, continue goes on to the condition,
        // so the walker still steps.
        if (!SpanOverlap(from.x, to.x, box.min.x, box.max.x) || !SpanOverlap(from.y, to.y, box.min.y, box.max.y) ||
            !SpanOverlap(from.z, to.z, box.min.z, box.max.z))
            continue;
        const PartitionRect square = {box.min.x, box.min.y, box.max.x, box.max.y};
        const u32 cellDims[2] = {CHUNK_SIZE, CHUNK_SIZE};
        CGridWalker cells;
        cells.Init(&square, cellDims);
        if (!cells.Begin(&a, &b))
            continue;
        do {
            // A point on the chunk's far edge can yield column 32; it is held to 31 so that the
            // cell stays in this chunk.
            const u32 x = coord[0] * CHUNK_SIZE + std::min(cells.Column(), CHUNK_SIZE - 1);
            const u32 y = coord[1] * CHUNK_SIZE + std::min(cells.Row(), CHUNK_SIZE - 1);
            // Cells come in order along the segment, so the first hit ends the search. The
            // fraction is measured on the full segment, not on the part inside the cell.
            if (HitCell(terrain, x, y, from, to, outFraction))
                return true;
        } while (cells.Step());
    } while (chunks.Step());
    return false;
}

}  // namespace

bool TrnQueryWindow(Terrain* terrain, TrnRect* out) {
    // Chunks exist only inside the update's active window.
    *out = terrain->update.window;
    // The window is written in either case; false says that it is empty.
    return out->x0 < out->x1 && out->y0 < out->y1;
}

void TrnQueryReleaseScratch() {
    s_overlay.Clear();
    TrnLineReleaseScratch();
}

void TrnBuildOverlayCircle(Terrain* terrain, const MathCircle* circle, HGrGeoset* inOutGeoset, u32* inOutHash,
                           int* outChanged) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERT(circle && inOutGeoset && inOutHash && outChanged);
    // A radius of zero, below zero or NaN clears the overlay instead of building one.
    if (!(circle->radius > 0)) {
        OverlayEmpty(inOutGeoset, inOutHash, outChanged);
        return;
    }
    OverlayRegion region = {true, *circle, {}};
    BuildOverlay(terrain, region, circle->x - circle->radius, circle->y - circle->radius, circle->x + circle->radius,
                 circle->y + circle->radius, inOutGeoset, inOutHash, outChanged);
}

void TrnBuildOverlayQuad(Terrain* terrain, const Vec2 corners[4], HGrGeoset* inOutGeoset, u32* inOutHash,
                         int* outChanged) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERT(corners && inOutGeoset && inOutHash && outChanged);
    // The corners must follow the outline of a convex quad, in either direction, since neighbours
    // in the array are joined as edges.
    OverlayRegion region = {false, {}, {corners[0], corners[1], corners[2], corners[3]}};
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (u32 i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, corners[i].x);
        y0 = std::fmin(y0, corners[i].y);
        x1 = std::fmax(x1, corners[i].x);
        y1 = std::fmax(y1, corners[i].y);
    }
    BuildOverlay(terrain, region, x0, y0, x1, y1, inOutGeoset, inOutHash, outChanged);
}

void TrnQueryPointNormal(Terrain* terrain, const Vec2* point, Vec3* outNormal) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERT(point && outNormal);
    // A point off the terrain takes the nearest edge cell's ground.
    const float dx = point->x - terrain->rect[0], dy = terrain->rect[3] - point->y;
    const float cellX = std::floor(dx / XY_DIST), cellY = std::floor(dy / XY_DIST);
    // Clamped as floats before the cast, because a negative value has no defined conversion to
    // u32.
    const u32 x = (u32)std::clamp(cellX, 0.0f, (float)(terrain->dims[0] - 1));
    const u32 y = (u32)std::clamp(cellY, 0.0f, (float)(terrain->dims[1] - 1));
    const float u = dx - XY_DIST * (float)x, v = dy - XY_DIST * (float)y;
    const TrnGrid<float>& h = terrain->mapMgr.heights;
    const float tl = h.At(x, y), tr = h.At(x + 1, y), bl = h.At(x, y + 1), br = h.At(x + 1, y + 1);
    Vec3 n;
    // Picks the triangle by the side of the cell's diagonal, as HitCell does. On level ground the
    // differences are zero and the normal is (0, 0, -1), which points up as z grows downward.
    if (u + v <= XY_DIST)
        n = {XY_DIST * (tr - tl), XY_DIST * (tl - bl), -XY_DIST * XY_DIST};
    else
        n = {XY_DIST * (br - bl), XY_DIST * (tr - br), -XY_DIST * XY_DIST};
    MathNormalize(outNormal, n);
}

void TrnQueryCircleNormal(Terrain* terrain, const MathCircle* circle, Vec3* outNormal) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERT(circle && outNormal);
    ASSERTMSG(circle->radius >= 0, "circle.radius >= 0");
    const Vec2 centre = {circle->x, circle->y};
    // A circle smaller than a cell may hold no grid vertex, so the triangle under its centre
    // answers.
    if (circle->radius < XY_DIST) {
        TrnQueryPointNormal(terrain, &centre, outNormal);
        return;
    }
    const float* rect = terrain->rect;
    const float x0 = std::fmax(circle->x - circle->radius, rect[0]);
    const float x1 = std::fmin(circle->x + circle->radius, rect[2]);
    const float y0 = std::fmax(circle->y - circle->radius, rect[1]);
    const float y1 = std::fmin(circle->y + circle->radius, rect[3]);
    // A circle off the terrain measures the ground nearest its centre.
    if (!(x0 < x1 && y0 < y1)) {
        TrnQueryPointNormal(terrain, &centre, outNormal);
        return;
    }
    const u32 dimsX = terrain->dims[0], dimsY = terrain->dims[1];
    u32 vx0 = (u32)std::floor((x0 - rect[0]) / XY_DIST), vx1 = (u32)std::ceil((x1 - rect[0]) / XY_DIST);
    u32 vy0 = (u32)std::floor((rect[3] - y1) / XY_DIST), vy1 = (u32)std::ceil((rect[3] - y0) / XY_DIST);
    // Every vertex used has its four neighbours.
    vx0 = std::max(vx0, 1u);
    vy0 = std::max(vy0, 1u);
    vx1 = std::min(vx1, dimsX - 1);
    vy1 = std::min(vy1, dimsY - 1);
    // Near the map's border the trimmed range can be empty; the centre's triangle is then used.
    if (vx0 >= vx1 || vy0 >= vy1) {
        TrnQueryPointNormal(terrain, &centre, outNormal);
        return;
    }
    const TrnGrid<float>& h = terrain->mapMgr.heights;
    const float rr = circle->radius * circle->radius;
    Vec3 sum = {0, 0, 0};
    for (u32 y = vy0; y < vy1; ++y) {
        for (u32 x = vx0; x < vx1; ++x) {
            const float ddx = rect[0] + XY_DIST * (float)x - circle->x;
            const float ddy = rect[3] - XY_DIST * (float)y - circle->y;
            // The weight falls from 1 at the centre to 0 at the rim: at half the radius it is 1 -
            // 0.25 = 0.75. Corners of the square beyond the rim come out negative and are skipped.
            const float w = 1 - (ddx * ddx + ddy * ddy) / rr;
            if (w < 0)
                continue;
            // The slope comes from the neighbours on both sides, two cells apart, hence the
            // factors 2 and 4 where the single-cell normal has 1.
            Vec3 n = {2 * XY_DIST * (h.At(x + 1, y) - h.At(x - 1, y)), 2 * XY_DIST * (h.At(x, y - 1) - h.At(x, y + 1)),
                      -4 * XY_DIST * XY_DIST};
            // Normalized before weighting, so that each vertex counts by its distance from the
            // centre and not by its steepness.
            MathNormalizeInPlace(&n);
            sum.x += w * n.x;
            sum.y += w * n.y;
            sum.z += w * n.z;
        }
    }
    MathNormalize(outNormal, sum);
}

int TrnIntersectSegment(Terrain* terrain, const Vec3* from, const Vec3* to, float* outFraction) {
    ASSERTMSG(terrain, "terrain");
    ASSERT(from && to && outFraction);
    float ground = 0;
    bool hit = HitGround(terrain, *from, *to, &ground);
    if (terrain->flags & TERRAIN_FLAG_FLOOR) {
        // The floor plane z = 0, met from above inside the terrain rect.
        const float dFrom = -from->z, dTo = -to->z;
        // Downward motion means z does not decrease. From z = -30 to 10 the distances are 30 and
        // -10, so the floor is met at 30 / 40 = 0.75.
        if (to->z >= from->z && dFrom * dTo <= 0 && dFrom != dTo) {
            const float f = dFrom / (dFrom - dTo);
            const float x = from->x + f * (to->x - from->x), y = from->y + f * (to->y - from->y);
            const float* rect = terrain->rect;
            // The floor wins only if it is met before the ground. The rect is half-open, so its
            // right and top edges do not count.
            if (f >= 0 && x >= rect[0] && x < rect[2] && y >= rect[1] && y < rect[3] && (!hit || f < ground)) {
                ground = f;
                hit = true;
            }
        }
    }
    *outFraction = hit ? ground : 0;
    return hit;
}

int TrnIntersectRay(Terrain* terrain, const Vec3* origin, const Vec3* dir, float* inOutLength) {
    ASSERTMSG(terrain, "terrain");
    ASSERT(origin && dir && inOutLength);
    // The length counts multiples of dir, so it is a distance only when dir has unit length.
    const float length = std::fmin(*inOutLength, RAY_MAX_LENGTH);
    if (!(length > 0))
        return 0;
    const Vec3 to = {origin->x + dir->x * length, origin->y + dir->y * length, origin->z + dir->z * length};
    float fraction;
    // A miss leaves the caller's length as it was. A hit at fraction 0.25 of a length of 400 sets
    // it to 100.
    if (!TrnIntersectSegment(terrain, origin, &to, &fraction))
        return 0;
    *inOutLength = fraction * length;
    return 1;
}
