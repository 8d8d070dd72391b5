// What the ground queries share: the disc to cell rect step, the triangle
// test under a disc, and the geometry of the drawn triangles of a chunk.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Terrain/Private/TrnChunk.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"

struct Terrain;

// Bits of the triangle test: without either it only tells whether the disc
// touches the triangle.
constexpr u32 TRN_TEST_ALTITUDE = 0x1;
constexpr u32 TRN_TEST_NORMAL = 0x2;

// The running answer of an altitude walk: the highest ground (smallest z)
// and the sum of the touched triangles' unit normals.
struct TrnAltitude {
    float bestZ;
    Vec3 normalSum;
};

// The cells under a disc (radius > 0) clipped to the terrain, and the chunks
// that hold them; 0 when the disc misses the terrain.
int TrnCircleToCellRect(const Terrain* terrain, const MathCircle& circle, TrnRect* outCells, TrnRect* outChunks);

// Tests triangle (p, q, r), given relative to the disc's centre, against a
// disc of radius about the origin; 1 when the disc touches it.
int TrnTriangleTest(const Vec3& p, const Vec3& q, const Vec3& r, float radius, u32 bits, TrnAltitude* acc);

// The triangle test on both triangles of each cell of cells that lies in
// chunk (cx, cy), on the full-resolution grid.
int TrnAltitudeChunkFull(const Terrain* terrain, u32 cx, u32 cy, const TrnRect& cells, const MathCircle& circle,
                         u32 bits, TrnAltitude* acc);

// A grid sample as a world position.
Vec3 TrnSamplePos(const Terrain* terrain, u32 x, u32 y);

// The box map a chunk draws now (its current map until one is drawn).
const TrnChunkBox* TrnDrawnMap(const TrnChunk* chunk);
// Grid point (in samples of the chunk) of vertex which of a triangle node of
// a box: the tables' 32-box triangle scaled to the box.
void TrnTriPoint(u32 box, u32 node, u32 which, u32* x, u32* y);

// Walks the mesh a chunk draws. takeBox(box) says whether a box takes part;
// one that does descends into its split children, or walks its triangle
// tree: takeTri(box, node, corners, split) with the corners as world
// positions, where a split triangle's answer says whether to descend.
template <class BoxFn, class TriFn>
void TrnWalkDrawn(const Terrain* terrain, const TrnChunk* chunk, BoxFn&& takeBox, TriFn&& takeTri) {
    const TrnChunkBox* map = TrnDrawnMap(chunk);
    const u32 side = LOD_GRID - 1;  // cells a chunk
    const u32 baseX = chunk->coord[0] * side, baseY = chunk->coord[1] * side;
    // Depth-first, four children a level: far below 64 entries.
    u16 boxes[64];
    u32 depth = 0;
    boxes[depth++] = 0;
    while (depth) {
        const u32 box = boxes[--depth];
        if (!takeBox(box))
            continue;
        if (map->IsSplit(box)) {
            for (u32 k = 4; k >= 1; --k)
                boxes[depth++] = (u16)(4 * box + k);
            continue;
        }
        const u32 splittable = LodTriSplittable(LodBox(box).size);
        u16 nodes[64];
        u32 count = 0;
        nodes[count++] = 1;
        nodes[count++] = 0;
        while (count) {
            const u32 node = nodes[--count];
            Vec3 v[3];
            for (u32 k = 0; k < 3; ++k) {
                u32 x, y;
                TrnTriPoint(box, node, k, &x, &y);
                v[k] = TrnSamplePos(terrain, baseX + x, baseY + y);
            }
            const bool split = node < splittable && map->TriIsSplit(box, node);
            if (takeTri(box, node, v, split) && split) {
                nodes[count++] = (u16)(2 * node + 3);
                nodes[count++] = (u16)(2 * node + 2);
            }
        }
    }
}

// The part t0..t1 of segment a..b over the rect [x0, x1] x [y0, y1]; false
// when it misses.
bool TrnClipSegment(const Vec2& a, const Vec2& b, float x0, float y0, float x1, float y1, float* t0, float* t1);

// The chunk at (cx, cy) with its pending work done, when it is built; null
// where the full grid has to answer.
TrnChunk* TrnQueryChunk(Terrain* terrain, u32 cx, u32 cy);

// The chunks the overlays may use: the update keeps chunk objects only inside
// its active window, so the rect of those that exist stands for the window.
bool TrnQueryWindow(Terrain* terrain, TrnRect* out);

// The ground as drawn under a disc: the drawn triangles where a chunk exists,
// the full grid elsewhere. No normal.
int TrnQueryAltitudeLod(Terrain* terrain, const MathCircle* circle, float* outZ);

// Frees the work arrays the overlay and line queries share, for the
// terrain's destroy.
void TrnQueryReleaseScratch();
// The line query's work array (TrnLine.cpp).
void TrnLineReleaseScratch();

// The z of the cross product of two ground vectors.
inline float TrnCross2(float ax, float ay, float bx, float by) {
    return ax * by - ay * bx;
}
