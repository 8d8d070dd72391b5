// Altitude queries: the highest ground under a disc, on the full grid or on
// the triangles the chunks draw.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsSys.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnQuery.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

namespace {

// The origin inside the triangle or on its edge, whatever the winding.
bool TriangleHoldsOrigin(const Vec3& p, const Vec3& q, const Vec3& r) {
    // The three cross products share a sign when the origin is on the same side of each edge. A
    // zero counts for both signs, so a point on an edge passes.
    const float a = TrnCross2(q.x - p.x, q.y - p.y, -p.x, -p.y);
    const float b = TrnCross2(r.x - q.x, r.y - q.y, -q.x, -q.y);
    const float c = TrnCross2(p.x - r.x, p.y - r.y, -r.x, -r.y);
    return (a <= 0 && b <= 0 && c <= 0) || (a >= 0 && b >= 0 && c >= 0);
}

// Strict, so a point exactly on the rim is not inside. TrnTriangleTest still catches such a point
// as a rim crossing at t 0 or 1.
bool DiscHolds(const Vec3& v, float rr) {
    return v.x * v.x + v.y * v.y < rr;
}

// The box of a chunk the point (in samples) lies in, its corners as world
// positions relative to the disc's centre.
struct DiscCorners {
    Vec3 v[4];  // top-left, top-right, bottom-left, bottom-right
};

// Only x and y move to the disc's centre. z stays absolute, so heights from different samples and
// chunks compare directly in bestZ.
Vec3 CircleRelative(const Terrain* terrain, u32 x, u32 y, const MathCircle& circle) {
    const Vec3 p = TrnSamplePos(terrain, x, y);
    return {p.x - circle.x, p.y - circle.y, p.z};
}

void FinishNormal(Vec3* outNormal, const TrnAltitude& acc, int found) {
    // normalSum adds up unit normals, so each touched triangle weighs the same whatever its area,
    // and normalizing the sum gives the mean direction.
    if (!outNormal)
        return;
    *outNormal = found ? acc.normalSum : Vec3{0, 0, 0};
    MathNormalizeInPlace(outNormal);
}

// The drawn triangles of one chunk under the disc.
int AltitudeChunkLod(Terrain* terrain, const TrnChunk* chunk, const MathCircle& circle, TrnAltitude* acc) {
    const u32 baseX = chunk->coord[0] * CHUNK_SIZE, baseY = chunk->coord[1] * CHUNK_SIZE;
    const float rr = circle.radius * circle.radius;
    // The disc's bounding square in samples of the chunk, rows downward.
    const float sx0 = (circle.x - circle.radius - chunk->origin[0]) / XY_DIST;
    const float sx1 = (circle.x + circle.radius - chunk->origin[0]) / XY_DIST;
    // World y grows upward but rows grow downward, so the disc's upper edge gives the smaller row.
    // With the origin at y 10, the centre at 6 and a radius of 2, all in units of XY_DIST, the
    // rows run from 2 to 6.
    const float sy0 = (chunk->origin[1] - (circle.y + circle.radius)) / XY_DIST;
    const float sy1 = (chunk->origin[1] - (circle.y - circle.radius)) / XY_DIST;
    int found = 0;
    // Returns false when the box needs no triangle tests, either because it is answered here or
    // because it lies outside the bounding square.
    auto takeBox = [&](u32 box) {
        const TrnBoxInfo& info = LodBox(box);
        const u32 s = info.size;
        DiscCorners c;
        // Bit 0 of k picks the right column and bit 1 the lower row, so k = 2 is the bottom-left
        // corner.
        for (u32 k = 0; k < 4; ++k)
            c.v[k] = CircleRelative(terrain, baseX + info.x + s * (k & 1), baseY + info.y + s * (k >> 1), circle);
        // A disc is convex, so four corners inside it put the whole square inside.
        if (DiscHolds(c.v[0], rr) && DiscHolds(c.v[1], rr) && DiscHolds(c.v[2], rr) && DiscHolds(c.v[3], rr)) {
            // The whole box lies under the disc: its highest sample answers.
            float z = INFINITY;
            // A box of size 1 has no samples besides its corners, so the corner loop is enough.
            // The peak's point is relative to the chunk and needs baseX and baseY added.
            if (s > 1 && chunk->m_peakField) {
                u32 px, py;
                LodVertexPoint(chunk->m_peakField[box], &px, &py);
                z = terrain->mapMgr.heights.At(baseX + px, baseY + py);
            } else {
                // Ground has negative z, so the smallest z is the highest point.
                for (const Vec3& v : c.v)
                    z = v.z < z ? v.z : z;
            }
            acc->bestZ = z < acc->bestZ ? z : acc->bestZ;
            found = 1;
            return false;
        }
        // The comparisons are inclusive and use the square around the disc, so a box near the
        // square's corner can pass without touching the disc. The triangle test then sorts it out.
        return (float)info.x <= sx1 && (float)(info.x + s) >= sx0 && (float)info.y <= sy1 && (float)(info.y + s) >= sy0;
    };
    // Split triangles only steer the descent; the leaves answer.
    auto takeTri = [&](u32, u32, const Vec3* w, bool split) {
        Vec3 v[3];
        for (u32 k = 0; k < 3; ++k)
            v[k] = {w[k].x - circle.x, w[k].y - circle.y, w[k].z};
        // With bits 0 the test reports contact and leaves acc alone. The plane of a split triangle
        // is not the drawn surface, so its height must not enter bestZ.
        const int touched = TrnTriangleTest(v[0], v[1], v[2], circle.radius, split ? 0 : TRN_TEST_ALTITUDE, acc);
        if (!split)
            found |= touched;
        return touched != 0;
    };
    TrnWalkDrawn(terrain, chunk, takeBox, takeTri);
    return found;
}

// The floor plane caps the ground at z 0; a disc off the terrain stays
// unanswered.
int FinishAltitude(const Terrain* terrain, const TrnAltitude& acc, int found, float* outZ, Vec3* outNormal) {
    // With nothing found, bestZ is still INFINITY and this test passes too, so the floor also
    // answers there. A bestZ of 5 lies below the plane and becomes 0, while -3 rises above it and
    // is kept.
    if ((terrain->flags & TERRAIN_FLAG_FLOOR) && !(acc.bestZ <= 0)) {
        *outZ = 0;
        if (outNormal)
            *outNormal = {0, 0, -1};
        return 1;
    }
    if (!found) {
        *outZ = 0;
        FinishNormal(outNormal, acc, 0);
        return 0;
    }
    *outZ = acc.bestZ;
    FinishNormal(outNormal, acc, 1);
    return 1;
}

// A radius below 1 is measured as 1; 0 when the disc misses the terrain.
bool BeginAltitude(const Terrain* terrain, const MathCircle& circle, MathCircle* out, TrnRect* cells,
                   TrnRect* chunks) {
    *out = circle;
    // The enlarged circle must be used for both the cell range and the triangle tests, so callers
    // go on with *out and not with their own circle. It also keeps a radius of 0 away from the
    // assert in TrnCircleToCellRect.
    out->radius = circle.radius < 1 ? 1 : circle.radius;
    return TrnCircleToCellRect(terrain, *out, cells, chunks) != 0;
}

}  // namespace

// Returns null for a chunk that is absent or still not built after the completion call. The caller
// must then have another source, as TrnQueryAltitudeLod has in the full grid.
TrnChunk* TrnQueryChunk(Terrain* terrain, u32 cx, u32 cy) {
    const u32 coord[2] = {cx, cy};
    TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, coord);
    if (!chunk)
        return nullptr;
    // This has to run before the built check, so that a chunk it completes is accepted.
    TrnCompleteChunk(terrain, chunk, 3);
    return ChunkIsBuilt(chunk) ? chunk : nullptr;
}

// Sample (0, 0) is the corner at rect[0], rect[3], and rows go down from there. Cells read x + 1
// and y + 1, so an index may equal the terrain's dims.
Vec3 TrnSamplePos(const Terrain* terrain, u32 x, u32 y) {
    return {terrain->rect[0] + XY_DIST * (float)x, terrain->rect[3] - XY_DIST * (float)y,
            terrain->mapMgr.heights.At(x, y)};
}

// The pointer belongs to the chunk, and may point at a member inside it, so it must not outlive
// the chunk.
const TrnChunkBox* TrnDrawnMap(const TrnChunk* chunk) {
    return chunk->drawn ? chunk->drawn : &chunk->current;
}

// Triangle corners are stored on the scale of a whole chunk and shrunk to the box. If CHUNK_SIZE
// is 32, a corner at 16 in a box of size 8 lands at 16 * 8 >> 5 = 4. Multiplying before the shift
// keeps the fraction that shifting first would lose.
void TrnTriPoint(u32 box, u32 node, u32 which, u32* x, u32* y) {
    const TrnBoxInfo& info = LodBox(box);
    const TrnTriInfo& tri = LodTri(node);
    *x = info.x + ((tri.v[which][0] * info.size) >> CHUNK_SIZE_LOG2);
    *y = info.y + ((tri.v[which][1] * info.size) >> CHUNK_SIZE_LOG2);
}

// Each axis yields the span of t in which the segment is between its two bounds, and the result is
// the overlap of both spans. From (-1, 0) to (3, 0) against a box from 0 to 1, t0 is 0.25 and t1
// is 0.5. The outputs mean something only when the result is true.
bool TrnClipSegment(const Vec2& a, const Vec2& b, float x0, float y0, float x1, float y1, float* t0, float* t1) {
    *t0 = 0;
    *t1 = 1;
    const float p[2] = {a.x, a.y}, d[2] = {b.x - a.x, b.y - a.y};
    const float lo[2] = {x0, y0}, hi[2] = {x1, y1};
    for (u32 k = 0; k < 2; ++k) {
        // A segment parallel to this axis's bounds never crosses them, so it is in or out as a
        // whole. Dividing by its zero length is avoided.
        if (d[k] == 0) {
            if (!(p[k] >= lo[k] && p[k] <= hi[k]))
                return false;
            continue;
        }
        float ta = (lo[k] - p[k]) / d[k], tb = (hi[k] - p[k]) / d[k];
        // A segment running toward smaller values meets the high bound first.
        if (ta > tb)
            std::swap(ta, tb);
        *t0 = std::max(*t0, ta);
        *t1 = std::min(*t1, tb);
        // Equal values pass, so touching a corner of the box counts as a hit.
        if (*t0 > *t1)
            return false;
    }
    return true;
}

// Both rectangles are half-open: x1 and y1 are one past the last cell or chunk. Chunk ends round
// up, so with 32 cells to a chunk, cells 30 to 33 give chunks 0 to 2. A circle that only touches
// the terrain's border from outside is a miss, and the outputs are then not written.
int TrnCircleToCellRect(const Terrain* terrain, const MathCircle& circle, TrnRect* outCells, TrnRect* outChunks) {
    ASSERTMSG(circle.radius, "circle.radius");
    const float* rect = terrain->rect;
    const float left = std::fmax(circle.x - circle.radius, rect[0]);
    const float right = std::fmin(circle.x + circle.radius, rect[2]);
    const float bottom = std::fmax(circle.y - circle.radius, rect[1]);
    const float top = std::fmin(circle.y + circle.radius, rect[3]);
    // Written so that a NaN centre misses too.
    if (!(left < right && bottom < top))
        return 0;
    TrnRect& cells = *outCells;
    // Starts round down and ends round up so that partly covered cells are included. A span from
    // 2.5 to 4.2 cells gives x0 = 2 and x1 = 5.
    cells.x0 = (u32)std::floor((left - rect[0]) / XY_DIST);
    cells.y0 = (u32)std::floor((rect[3] - top) / XY_DIST);
    cells.x1 = (u32)std::ceil((right - rect[0]) / XY_DIST);
    cells.y1 = (u32)std::ceil((rect[3] - bottom) / XY_DIST);
    // Float rounding near the far edges must not reach past the grid.
    cells.x1 = cells.x1 < terrain->dims[0] ? cells.x1 : terrain->dims[0];
    cells.y1 = cells.y1 < terrain->dims[1] ? cells.y1 : terrain->dims[1];
    // Comes after the clamp of x1, because it relies on the final end to keep at least one cell in
    // the range.
    cells.x0 = cells.x0 < cells.x1 ? cells.x0 : cells.x1 - 1;
    cells.y0 = cells.y0 < cells.y1 ? cells.y0 : cells.y1 - 1;
    *outChunks = {cells.x0 >> CHUNK_SIZE_LOG2, cells.y0 >> CHUNK_SIZE_LOG2, (cells.x1 + 31) >> CHUNK_SIZE_LOG2,
                  (cells.y1 + 31) >> CHUNK_SIZE_LOG2};
    return 1;
}

// The disc is centred on the origin, so the corners must already be relative to it. Contact is a
// corner inside the disc, an edge crossing the rim, or the disc lying wholly within the triangle.
// Returns 1 on contact, and acc changes only for the results asked for in bits.
int TrnTriangleTest(const Vec3& p, const Vec3& q, const Vec3& r, float radius, u32 bits, TrnAltitude* acc) {
    const float rr = radius * radius;
    const Vec3* ends[3][2] = {{&p, &q}, {&q, &r}, {&r, &p}};
    bool touched = false;
    float edgeMin = INFINITY;
    for (const auto& edge : ends) {
        const Vec3& s = *edge[0];
        const Vec3& e = *edge[1];
        // An end inside the disc is ground under it, whether or not the
        // other end is.
        if (DiscHolds(s, rr)) {
            touched = true;
            edgeMin = s.z < edgeMin ? s.z : edgeMin;
        }
        const float dx = e.x - s.x, dy = e.y - s.y;
        // Solves |s + t * (e - s)| = radius for t. An edge from (-2, 0) to (2, 0) with radius 1
        // gives a = 16, b = -16, c = 3, so t is 0.25 and 0.75.
        const float a = dx * dx + dy * dy;
        const float b = 2 * (s.x * dx + s.y * dy);
        const float c = s.x * s.x + s.y * s.y - rr;
        const float disc = b * b - 4 * a * c;
        // a is 0 when both ends share x and y, which would divide by zero below. A negative disc
        // means the edge's line misses the rim.
        if (!(a > 0) || disc < 0)
            continue;
        const float root = std::sqrt(disc);
        const float ts[2] = {(-b - root) / (2 * a), (-b + root) / (2 * a)};
        for (float t : ts) {
            if (t >= 0 && t <= 1) {
                touched = true;
                // Height is linear along an edge, so its highest point under the disc is either an
                // end inside the disc or a rim crossing. Those are the candidates edgeMin gathers.
                const float z = s.z + t * (e.z - s.z);
                edgeMin = z < edgeMin ? z : edgeMin;
            }
        }
    }
    bool discInside = false;
    if (!touched) {
        // With no edge in contact, the disc is either wholly inside the triangle or wholly
        // outside, and its centre tells which.
        if (!TriangleHoldsOrigin(p, q, r))
            return 0;
        discInside = true;
    }
    // The plane: n = (r - q) x (p - q), upward for ground (negative z).
    const Vec3 u = {r.x - q.x, r.y - q.y, r.z - q.z};
    const Vec3 w = {p.x - q.x, p.y - q.y, p.z - q.z};
    // The sign depends on the winding. Top-left, top-right, bottom-left on flat ground gives n.z
    // below 0; swapping two corners would turn the normal downward.
    Vec3 n = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    MathNormalizeInPlace(&n);
    if (bits & TRN_TEST_ALTITUDE) {
        float best = edgeMin;
        if (n.z == 0) {
            // A vertical triangle: its edges gave its highest points.
        } else if (n.x == 0 && n.y == 0) {
            // A level plane has no uphill direction, and g would be 0 as a divisor below. When the
            // disc is inside the triangle edgeMin is still INFINITY, so the height must come from
            // a corner.
            best = p.z < best ? p.z : best;
        } else {
            // The rim point where the plane is highest: uphill from the centre.
            const float gx = -n.x / n.z, gy = -n.y / n.z;  // dz/dx, dz/dy
            // The rim point is a step of one radius against the gradient, toward smaller z. With
            // gx = 0.5, gy = 0 and radius 2 it is (-2, 0), where z is 1 less than at the centre.
            const float g = std::sqrt(gx * gx + gy * gy);
            const Vec3 rim = {-radius * gx / g, -radius * gy / g, 0};
            const Vec3 pr = {p.x - rim.x, p.y - rim.y, 0}, qr = {q.x - rim.x, q.y - rim.y, 0},
                       rr2 = {r.x - rim.x, r.y - rim.y, 0};
            // The rim point counts only where the triangle covers it. Otherwise the highest
            // covered point is on an edge and already in edgeMin.
            if (discInside || TriangleHoldsOrigin(pr, qr, rr2)) {
                const float z = p.z + gx * (rim.x - p.x) + gy * (rim.y - p.y);
                best = z < best ? z : best;
            }
        }
        acc->bestZ = best < acc->bestZ ? best : acc->bestZ;
    }
    if (bits & TRN_TEST_NORMAL) {
        acc->normalSum.x += n.x;
        acc->normalSum.y += n.y;
        acc->normalSum.z += n.z;
    }
    return 1;
}

int TrnAltitudeChunkFull(const Terrain* terrain, u32 cx, u32 cy, const TrnRect& cells, const MathCircle& circle,
                         u32 bits, TrnAltitude* acc) {
    // Cuts the query's cells down to this chunk, so neighbouring chunks do not test a cell twice.
    // With 32 cells to a chunk, cells 30 to 33 leave only cell 32 for chunk 1.
    const u32 x0 = std::max(cells.x0, cx * CHUNK_SIZE), x1 = std::min(cells.x1, (cx + 1) * CHUNK_SIZE);
    const u32 y0 = std::max(cells.y0, cy * CHUNK_SIZE), y1 = std::min(cells.y1, (cy + 1) * CHUNK_SIZE);
    int found = 0;
    for (u32 y = y0; y < y1; ++y) {
        for (u32 x = x0; x < x1; ++x) {
            const Vec3 tl = CircleRelative(terrain, x, y, circle), tr = CircleRelative(terrain, x + 1, y, circle);
            const Vec3 bl = CircleRelative(terrain, x, y + 1, circle), br = CircleRelative(terrain, x + 1, y + 1, circle);
            // The two triangles share the diagonal from top-right to bottom-left and have the same
            // winding, so their normals point the same way and add up.
            found |= TrnTriangleTest(tl, tr, bl, circle.radius, bits, acc);
            found |= TrnTriangleTest(tr, br, bl, circle.radius, bits, acc);
        }
    }
    return found;
}

// Measures the full grid whatever the chunks draw, so its answer can differ from
// TrnQueryAltitudeLod. Returns 0 with a height of 0 if there is no ground to report; outNormal may
// be null.
int TrnQueryAltitude(Terrain* terrain, const MathCircle* circle, float* outZ, Vec3* outNormal) {
    ASSERTMSG(terrain, "terrain");
    ASSERT(circle && outZ);
    ASSERTMSG(circle->radius >= 0, "circle.radius >= 0");
    MathCircle c;
    TrnRect cells, chunks;
    if (!BeginAltitude(terrain, *circle, &c, &cells, &chunks)) {
        *outZ = 0;
        if (outNormal)
            *outNormal = {0, 0, 0};
        return 0;
    }
    // INFINITY lets the first height found win, and it marks an empty result for FinishAltitude.
    TrnAltitude acc = {INFINITY, {0, 0, 0}};
    const u32 bits = TRN_TEST_ALTITUDE | (outNormal ? TRN_TEST_NORMAL : 0);
    int found = 0;
    for (u32 cy = chunks.y0; cy < chunks.y1; ++cy)
        for (u32 cx = chunks.x0; cx < chunks.x1; ++cx)
            found |= TrnAltitudeChunkFull(terrain, cx, cy, cells, c, bits, &acc);
    return FinishAltitude(terrain, acc, found, outZ, outNormal);
}

int TrnQueryAltitudeLod(Terrain* terrain, const MathCircle* circle, float* outZ) {
    ASSERTMSG(terrain, "terrainPtr");
    ASSERTMSG(terrain->type == TERRAIN_TYPE_CLIENT, "terrainPtr->type == TERRAIN_TYPE_CLIENT");
    ASSERT(circle && outZ);
    ASSERTMSG(circle->radius >= 0, "circle.radius >= 0");
    MathCircle c;
    TrnRect cells, chunks;
    if (!BeginAltitude(terrain, *circle, &c, &cells, &chunks)) {
        *outZ = 0;
        return 0;
    }
    TrnAltitude acc = {INFINITY, {0, 0, 0}};
    int found = 0;
    for (u32 cy = chunks.y0; cy < chunks.y1; ++cy) {
        for (u32 cx = chunks.x0; cx < chunks.x1; ++cx) {
            // A chunk that is not built has no drawn triangles to walk, so its part of the disc is
            // measured on the full grid. Both paths lower the same bestZ.
            if (TrnChunk* chunk = TrnQueryChunk(terrain, cx, cy))
                found |= AltitudeChunkLod(terrain, chunk, c, &acc);
            else
                found |= TrnAltitudeChunkFull(terrain, cx, cy, cells, c, TRN_TEST_ALTITUDE, &acc);
        }
    }
    return FinishAltitude(terrain, acc, found, outZ, nullptr);
}
