// Flat ground at z -100 over the map's rectangle until the terrain is built:
// every query answers for that plane, and nothing is drawn but the overlays
// laid on it.
#include "Engine/Map/Terrain/Terrain.h"

#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"

// Holds all that a terrain is here: TrnCreateEmpty fills both fields once, the queries and overlay
// builders read them and nothing changes them, and TrnDestroy frees the record. Queries may
// therefore come in any order between those two calls. World positions are tested against rect,
// while vertex coordinates are derived from rect and dims together, with rows counted down from
// rect.y1.
struct Terrain {
    MathRect rect;
    u32 dims[2];  // cells
};

namespace {

// World z grows downward, so the plane lies 100 units above z 0.
constexpr float GROUND_Z = -100;
constexpr float CELL = 96;
// 32 cells of 96 units.
constexpr float CHUNK = 3072;
constexpr float RAY_MAX = 40000;
// More cells than this under one overlay give none.
constexpr u32 OVERLAY_MAX_CELLS = 128;

// Indexed directly by the preference constants 1 and 2, hence three entries. Shared by the whole
// process and 0 until set.
int s_prefs[3];

// All four edges count as inside. A NaN coordinate fails every comparison and so counts as
// outside.
bool Inside(const Terrain* terrain, float x, float y) {
    const MathRect& r = terrain->rect;
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

// Nearest integer, halves away from zero, of a value the caller has bounded.
u32 Nearest(float value) {
    // The cast needs a value that is not negative, so callers clip to the rect or clamp at 0
    // first.
    return (u32)MathRound(value);
}

}  // namespace

// The caller owns the result and ends it with TrnDestroy; the rect is copied, so mapRect need not
// outlive the call. A rect 3072 units wide gives 32 cells, and an inverted one is clamped to 0
// cells instead of reaching the unsigned rounding as a negative.
Terrain* TrnCreateEmpty(const MathRect* mapRect, u32) {
    ASSERT(mapRect);
    // One sample per 96-unit cell of the map's rect.
    const u32 dims[2] = {MathRoundToUnsigned(std::fmax(0.0f, mapRect->x1 - mapRect->x0) / CELL),
                         MathRoundToUnsigned(std::fmax(0.0f, mapRect->y1 - mapRect->y0) / CELL)};
    return new Terrain{*mapRect, {dims[0], dims[1]}};
}

// The chunk's bytes are not read, so their content cannot make the creation fail; the result is
// the same flat ground as TrnCreateEmpty gives.
Terrain* TrnCreate(const MathRect* mapRect, u32 flags, u32, const u8*, const wchar*, MsProgress*) {
    return TrnCreateEmpty(mapRect, flags);
}

// Nothing is expanded: the bytes go unchanged behind whatever buffer already holds, and the result
// is 1 for any content.
int TrnBloat(const MathRect* mapRect, u32 bytes, const u8* data, MsProgress*, TGrowArray<u8>* buffer) {
    ASSERT(mapRect && buffer);
    buffer->Append(data, bytes);
    return 1;
}

void TrnDestroy(Terrain* terrain) {
    ASSERTMSG(terrain, "terrain");
    delete terrain;
}

int TrnGetPref(int pref) {
    // The check also guards the array index below.
    ASSERTMSG(pref == TRN_PREF_REFLECTIONS || pref == TRN_PREF_TEX_QUALITY,
              "No valid case for switch variable '\"Invalid pref\"'");
    return s_prefs[pref];
}
void TrnSetPref(int pref, int value) {
    ASSERTMSG(pref == TRN_PREF_REFLECTIONS || pref == TRN_PREF_TEX_QUALITY,
              "No valid case for switch variable '\"Invalid pref\"'");
    // The value is stored as given, and in this implementation TrnGetPref is its one reader.
    s_prefs[pref] = value;
}
// No chunks are built for this flat ground, so there is nothing to bring in line. The other empty
// setters below follow the same reasoning.
void TrnApplyPrefs(Terrain*) {}
void TrnSetViewDistance(float) {}

// The arguments are checked and then dropped, since no update depends on the camera.
void TrnSetCamera(Terrain* terrain, const Vec3* position, const Vec3* direction, int) {
    ASSERT(terrain && position && direction);
}
void TrnRunUpdate(Terrain*, u32) {}
// Budgets 0 to 2 pass the check; none is stored.
void TrnSetBudget(Terrain*, u32 budget) {
    ASSERTMSG(budget < MAP_TERRAIN_BUDGETS, "budget < MAP_TERRAIN_BUDGETS");
}
void TrnSetUpdating(Terrain*, int) {}
// Equal bounds pass, so an empty rect of chunks is a valid request.
void TrnRefresh(Terrain* terrain, const u32 chunks[4], u32) {
    ASSERT(terrain && chunks && chunks[0] <= chunks[2] && chunks[1] <= chunks[3]);
}
void TrnSetRadiusFactor(u32) {}
void TrnSetLodScale(Terrain*, float) {}
// Appends nothing, so entries the caller collected earlier stay in models.
void TrnGetModels(Terrain* terrain, const u32*, TGrowArray<HGrModel>* models) {
    ASSERT(terrain && models);
}

void TrnSetDisplayMode(Terrain* terrain, int mode) {
    ASSERT(terrain);
    ASSERTMSG(mode >= 0 && mode < TRN_DISPLAY_MODES, "No valid case for switch variable 'm_displayMode'");
}
void TrnSetOverlayTexture(Terrain*, HGrTexture) {}
void TrnSetLightConstants(Terrain*, const u8*, float, const u8*, float, const Vec3*) {}

// The sample must lie below the cell counts, so the vertices on the far right and bottom edges are
// not valid here. No chunk is ever lit, which gives a null texture with level 0.
HGrTexture TrnGetLightTexture(Terrain* terrain, const u32 sample[2], u32* outLevel) {
    ASSERT(terrain && sample);
    ASSERTMSG(sample[0] < terrain->dims[0] && sample[1] < terrain->dims[1],
              "coord.x < terrainPtr->dims.x && coord.y < terrainPtr->dims.y");
    if (outLevel)
        *outLevel = 0;
    return nullptr;
}
int TrnIsPointShadowed(Terrain* terrain, const Vec2* point) {
    ASSERT(terrain && point);
    return 0;
}

// The centre alone decides whether there is ground: a disc that overlaps the rect with its centre
// outside gives 0, and the outputs are then left untouched. On a plane the radius cannot change
// the height.
int TrnQueryAltitude(Terrain* terrain, const MathCircle* circle, float* outZ, Vec3* outNormal) {
    ASSERTMSG(terrain, "terrain");
    ASSERT(circle && outZ);
    ASSERTMSG(circle->radius >= 0, "circle.radius >= 0");
    if (!Inside(terrain, circle->x, circle->y))
        return 0;
    *outZ = GROUND_Z;
    // The normal is optional. Up is negative z, hence -1.
    if (outNormal)
        *outNormal = {0, 0, -1};
    return 1;
}

void TrnQueryPointNormal(Terrain* terrain, const Vec2* point, Vec3* outNormal) {
    ASSERT(terrain && point && outNormal);
    *outNormal = {0, 0, -1};
}

void TrnQueryCircleNormal(Terrain* terrain, const MathCircle* circle, Vec3* outNormal) {
    ASSERT(terrain && circle && outNormal);
    ASSERTMSG(circle->radius >= 0, "circle.radius >= 0");
    *outNormal = {0, 0, -1};
}

// Works on z alone. From z -200 to z 0 the fraction is (-100 + 200) / 200 = 0.5. The test before
// the division makes the divisor positive and keeps the fraction above 0 and at most 1; a NaN
// height counts as a miss.
int TrnIntersectSegment(Terrain* terrain, const Vec3* from, const Vec3* to, float* outFraction) {
    ASSERTMSG(terrain, "terrain");
    ASSERT(from && to && outFraction);
    // Only a segment coming down through the ground hits it.
    if (!(from->z < GROUND_Z && to->z >= GROUND_Z))
        return 0;
    *outFraction = (GROUND_Z - from->z) / (to->z - from->z);
    return 1;
}

// Solves origin.z + t * dir.z = -100. From z -500 with dir.z 0.5, t is 800, a hit if *inOutLength
// is at least 800 and the point lies over the rect. Unlike the segment test, a ray that meets the
// plane from below hits too.
int TrnIntersectRay(Terrain* terrain, const Vec3* origin, const Vec3* dir, float* inOutLength) {
    ASSERTMSG(terrain, "terrain");
    ASSERT(origin && dir && inOutLength);
    // A level ray would divide by zero below; it gives no hit even when it runs within the plane.
    if (dir->z == 0)
        return 0;
    const float length = std::fmin(*inOutLength, RAY_MAX);
    const float t = (GROUND_Z - origin->z) / dir->z;
    // Reached with t in units of dir's length. The range is tested first, and a miss leaves
    // *inOutLength as it was, so a nearer hit found earlier survives.
    if (!(t >= 0 && t <= length) || !Inside(terrain, origin->x + dir->x * t, origin->y + dir->y * t))
        return 0;
    *inOutLength = t;
    return 1;
}

// Clips the segment against the rect one axis at a time, keeping the range t0 to t1 that lies
// between both pairs of edges. With the rect from x 0 to 960 and a segment from x -96 to 864, the
// x axis gives a = 0.1 and b = 1.1, so the line runs from t 0.1 (x 0) to t 1. Either way two
// vertices are appended, in the direction of travel.
int TrnQueryLine(Terrain* terrain, const Vec2* from, const Vec2* to, TGrowArray<Vec3>* outVertices) {
    ASSERT(terrain && from && to);
    ASSERTMSG(outVertices, "lineVertices");
    // The part of the segment over the rect lies flat on the ground.
    const MathRect& r = terrain->rect;
    const float d[2] = {to->x - from->x, to->y - from->y};
    const float p[2] = {from->x, from->y};
    const float lo[2] = {r.x0, r.y0}, hi[2] = {r.x1, r.y1};
    float t0 = 0, t1 = 1;
    for (u32 axis = 0; axis < 2 && t0 <= t1; ++axis) {
        // A segment parallel to this axis's edges cannot be divided by d; it lies between them for
        // its whole length or not at all.
        if (d[axis] == 0) {
            // An end below t0 stops the loop and leads to the case without ground.
            if (!(p[axis] >= lo[axis] && p[axis] <= hi[axis]))
                t1 = -1;
            continue;
        }
        float a = (lo[axis] - p[axis]) / d[axis], b = (hi[axis] - p[axis]) / d[axis];
        // A segment that runs towards smaller coordinates meets the high edge first.
        if (a > b)
            std::swap(a, b);
        t0 = std::fmax(t0, a);
        t1 = std::fmin(t1, b);
    }
    // The ranges of the two axes do not overlap, so the segment misses the rect; its own end
    // points are returned at z 0.
    if (!(t0 <= t1)) {
        outVertices->Add({from->x, from->y, 0});
        outVertices->Add({to->x, to->y, 0});
        return 0;
    }
    outVertices->Add({p[0] + d[0] * t0, p[1] + d[1] * t0, GROUND_Z});
    outVertices->Add({p[0] + d[0] * t1, p[1] + d[1] * t1, GROUND_Z});
    return 1;
}

// Returns out itself, so the call can be used inside an expression.
Vec2* TrnGetElementSize(Vec2* out, u32 element) {
    ASSERT(out);
    ASSERTMSG(element < TRN_ELEMENTS, "No valid case for switch variable 'element'");
    const float size = element == TRN_ELEMENT_CHUNK ? CHUNK : CELL;
    *out = {size, size};
    return out;
}

// Columns count from the left edge and rows from the top, which is why y is subtracted from y1.
// Points less than 48 units outside still snap to the border: 40 units left of the rect, dx is -40
// and the column is 0. With 32 columns of cells the result runs from 0 to 32, matching
// TrnGetVertexRect.
int TrnPointToVertex(Terrain* terrain, const Vec2* point, u32 outCoord[2]) {
    ASSERT(terrain && point);
    ASSERTMSG(outCoord, "coord");
    const float dx = point->x - terrain->rect.x0, dy = terrain->rect.y1 - point->y;
    const float half = CELL / 2;
    if (!(dx > -half && dy > -half && dx < CELL * terrain->dims[0] + half && dy < CELL * terrain->dims[1] + half))
        return 0;
    // Points in the left or top margin give small negative values, which must be 0 before the
    // unsigned conversion.
    outCoord[0] = Nearest(std::fmax(0.0f, dx / CELL));
    outCoord[1] = Nearest(std::fmax(0.0f, dy / CELL));
    return 1;
}

void TrnGetVertexRect(u32 outRect[4], Terrain* terrain) {
    ASSERT(outRect && terrain);
    outRect[0] = outRect[1] = 0;
    // A row of 32 cells has 33 vertices, 0 to 32, and the bound is one past the last.
    outRect[2] = terrain->dims[0] + 1;
    outRect[3] = terrain->dims[1] + 1;
}

// Snaps the rect's centre to a multiple of 96 and keeps its extent, clips it to the terrain, then
// converts the edges to vertices. With the terrain's left edge at 0, x from 100 to 300 has its
// centre 200 moved to 192, so the rect becomes 92 to 292 and the columns 1 to 3, returned as 1 and
// 4.
int TrnWorldRectToVertexRect(Terrain* terrain, const MathRect* worldRect, u32 alignment, u32 outVertexRect[4],
                             u32 outCentre[2], u32 outSize[2]) {
    ASSERTMSG(terrain, "terrain");
    ASSERTMSG(outVertexRect, "vertexRect");
    ASSERT(worldRect);
    ASSERTMSG(worldRect->x1 >= worldRect->x0, "worldRect.x1 >= worldRect.x0");
    ASSERTMSG(worldRect->y1 >= worldRect->y0, "worldRect.y1 >= worldRect.y0");
    // The masks below work for powers of two alone.
    ASSERTMSG(alignment && !(alignment & (alignment - 1)), "MathBitCount(alignment) == 1");
    const MathRect& r = terrain->rect;
    const float hx = (worldRect->x1 - worldRect->x0) / 2, hy = (worldRect->y1 - worldRect->y0) / 2;
    const float cx = CELL * MathRoundF((worldRect->x0 + hx) / CELL);
    const float cy = CELL * MathRoundF((worldRect->y0 + hy) / CELL);
    // Size and centre describe the snapped rect before clipping, so they are written even when the
    // function returns 0.
    if (outSize) {
        outSize[0] = (u32)(MathRound((cx + hx) / CELL) - MathRound((cx - hx) / CELL) + 1);
        outSize[1] = (u32)(MathRound((cy + hy) / CELL) - MathRound((cy - hy) / CELL) + 1);
    }
    const float left = std::fmax(cx - hx, r.x0), right = std::fmin(cx + hx, r.x1);
    const float bottom = std::fmax(cy - hy, r.y0), top = std::fmin(cy + hy, r.y1);
    if (outCentre) {
        outCentre[0] = (u32)MathRound((cx - r.x0) / CELL);
        outCentre[1] = (u32)MathRound((r.y1 - cy) / CELL);
    }
    // The snapped rect lies wholly off the terrain. Touching an edge still counts as overlap.
    if (!(left <= right && bottom <= top)) {
        outVertexRect[0] = outVertexRect[1] = outVertexRect[2] = outVertexRect[3] = 0;
        return 0;
    }
    u32 x0 = Nearest((left - r.x0) / CELL), x1 = Nearest((right - r.x0) / CELL) + 1;
    // Rows grow downward, so the top edge gives the first row and the bottom edge the last.
    u32 y0 = Nearest((r.y1 - top) / CELL), y1 = Nearest((r.y1 - bottom) / CELL) + 1;
    // Starts are rounded down and ends up, then capped at the cell count rather than the vertex
    // count. With alignment 4, columns 1 to 4 become 0 to 4.
    if (alignment > 1) {
        x0 &= ~(alignment - 1);
        y0 &= ~(alignment - 1);
        x1 = std::min((x1 + alignment - 1) & ~(alignment - 1), terrain->dims[0]);
        y1 = std::min((y1 + alignment - 1) & ~(alignment - 1), terrain->dims[1]);
    }
    outVertexRect[0] = x0;
    outVertexRect[1] = y0;
    outVertexRect[2] = x1;
    outVertexRect[3] = y1;
    // The cap can leave nothing: with 32 cells and alignment 32, a rect on the right edge alone
    // gives 32 to 32 and the result 0.
    return x0 < x1 && y0 < y1;
}

void TrnMapGetHeights(const Terrain* terrain, u32 outDims[2], TGrowArray<float>* out) {
    ASSERTMSG(terrain, "terrain");
    ASSERT(outDims && out);
    outDims[0] = terrain->dims[0];
    outDims[1] = terrain->dims[1];
    // One sample a cell, not a vertex, so the last column and row of vertices are not included.
    out->SetCount(outDims[0] * outDims[1]);
    for (float& z : *out)
        z = GROUND_Z;
}

namespace {

// The flat ground's cells that the box touches, as one grid of triangles,
// moved by -origin; the hash is over the vertices, so the same cells under
// the same origin keep the geoset.
void GroundUnder(const Terrain* terrain, float x0, float y0, float x1, float y1, const Vec2& origin,
                 HGrGeoset* geoset, u32* hash, int* changed) {
    const MathRect& r = terrain->rect;
    x0 = std::fmax(x0, r.x0);
    y0 = std::fmax(y0, r.y0);
    x1 = std::fmin(x1, r.x1);
    y1 = std::fmin(y1, r.y1);
    TGrowArray<Vec3> vertices;
    u32 nx = 0, ny = 0;
    // A box without area, such as that of a circle of radius 0, leaves both counts at 0 and so
    // ends in the closing branch.
    if (x1 > x0 && y1 > y0) {
        // Cell edges are counted from the rect's corner, not from world 0. With that corner at 0,
        // a box from 100 to 300 starts at 96 and takes ceil(204 / 96) = 3 cells, up to 384.
        const float cx0 = std::floor((x0 - r.x0) / CELL) * CELL + r.x0;
        const float cy0 = std::floor((y0 - r.y0) / CELL) * CELL + r.y0;
        const float cellsX = std::ceil((x1 - cx0) / CELL), cellsY = std::ceil((y1 - cy0) / CELL);
        // Compared as floats, before the conversion to u32. The limit also keeps the 16-bit
        // indices valid: 128 x 128 cells have 129 x 129 = 16641 vertices.
        if (cellsX <= OVERLAY_MAX_CELLS && cellsY <= OVERLAY_MAX_CELLS) {
            nx = (u32)cellsX;
            ny = (u32)cellsY;
            for (u32 y = 0; y <= ny; ++y)
                for (u32 x = 0; x <= nx; ++x)
                    vertices.Add({cx0 + CELL * x - origin.x, cy0 + CELL * y - origin.y, GROUND_Z});
        }
    }
    // No ground to cover: the caller's geoset is closed and the change is reported even if there
    // was none before.
    if (!nx || !ny) {
        HandleCloseSafe(*geoset);
        *geoset = nullptr;
        *hash = 0;
        *changed = 1;
        return;
    }
    // The vertices are already relative to the origin, so the hash changes when the origin moves,
    // even over the same cells.
    const u32 sum = CrcCompute(0, vertices.Ptr(), vertices.Count() * sizeof(Vec3)) ^ vertices.Count();
    *changed = sum != *hash || !*geoset;
    if (!*changed)
        return;
    HandleCloseSafe(*geoset);
    *hash = sum;
    TGrowArray<u16> indices;
    for (u32 y = 0; y < ny; ++y) {
        for (u32 x = 0; x < nx; ++x) {
            // Vertices lie row by row, nx + 1 to a row, so c is the one in the next row from a.
            // With nx 2, cell (1, 1) has a 4, b 5, c 7 and d 8, giving triangles 4 5 7 and 5 8 7,
            // both wound the same way.
            const u16 a = (u16)(y * (nx + 1) + x), b = (u16)(a + 1), c = (u16)(a + nx + 1), d = (u16)(c + 1);
            const u16 quad[6] = {a, b, c, b, d, c};
            indices.Append(quad, 6);
        }
    }
    *geoset = GrGeosetCreate(vertices.Count(), GR_FVF_POSITION, vertices.Ptr(), indices.Count(), indices.Ptr(), 0);
}

}  // namespace

void TrnBuildOverlayCircle(Terrain* terrain, const MathCircle* circle, HGrGeoset* inOutGeoset, u32* inOutHash,
                           int* outChanged) {
    ASSERT(terrain && circle && inOutGeoset && inOutHash && outChanged);
    // A negative or NaN radius becomes 0, which closes the geoset.
    const float r = circle->radius > 0 ? circle->radius : 0;
    // Covers the cells under the circle's bounding square. The centre is the origin, so any move
    // of the circle that alters the relative vertices builds a new geoset.
    GroundUnder(terrain, circle->x - r, circle->y - r, circle->x + r, circle->y + r, {circle->x, circle->y},
                inOutGeoset, inOutHash, outChanged);
}

// Takes the bounding box of the corners, so their order does not matter here. The vertices stay in
// world positions, and a quad that moves within the same cells keeps its geoset.
void TrnBuildOverlayQuad(Terrain* terrain, const Vec2 corners[4], HGrGeoset* inOutGeoset, u32* inOutHash,
                         int* outChanged) {
    ASSERT(terrain && corners && inOutGeoset && inOutHash && outChanged);
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (u32 i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, corners[i].x);
        y0 = std::fmin(y0, corners[i].y);
        x1 = std::fmax(x1, corners[i].x);
        y1 = std::fmax(y1, corners[i].y);
    }
    GroundUnder(terrain, x0, y0, x1, y1, {0, 0}, inOutGeoset, inOutHash, outChanged);
}

bool TrnGetTileClass(const Terrain* terrain, float x, float y, u32* outClass) {
    ASSERT(terrain && outClass);
    *outClass = 0;
    return Inside(terrain, x, y);
}

// The caller provides room for (x1 - x0) * (y1 - y0) floats; an empty rect writes nothing.
bool TrnGetMapRect(const Terrain* terrain, u32 x0, u32 y0, u32 x1, u32 y1, float* out) {
    ASSERT(terrain && out && x0 <= x1 && y0 <= y1);
    for (u32 i = 0, n = (x1 - x0) * (y1 - y0); i < n; ++i)
        out[i] = GROUND_Z;
    return true;
}

// Neither function adds a chunk to the riff.
void TrnTexAddLowDetail(HandleRec*, const void*) {}
void TrnTexAddColour(HandleRec*, const void*) {}
