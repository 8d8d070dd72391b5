/*
 * Plays the terrain engine with a rect and two scripted functions, altitude and hasGround. Point
 * queries sample those functions directly, rays and segments step along their line until a sample
 * is under the ground, and grid queries turn vertex columns and rows into points 96 units apart.
 * World z grows downwards, so a larger z is lower, and vertex rows count down from the rect's y1
 * edge. A terrain carries only its rect: the ground, the counters and the preferences are shared
 * between terrains.
 */
#include "Fakes/FakeTerrain.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"

struct Terrain {
    MathRect rect;
};

FakeTerrain& FakeTerrainGet() {
    static FakeTerrain s_terrain;
    return s_terrain;
}

namespace {

constexpr float CELL = 96;

// The rect's edges count as inside. hasGround is asked only about points within the rect, so a
// script need not handle others.
bool Ground(const Terrain* terrain, float x, float y) {
    const MathRect& r = terrain->rect;
    return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1 && FakeTerrainGet().hasGround(x, y);
}

// Marches from a point along a step until it passes below the ground.
bool March(const Terrain* terrain, const Vec3& from, const Vec3& step, u32 steps, float* outStep) {
    // Both ends are tested, which makes steps + 1 samples when nothing is hit. From z -200 with a
    // z step of 10 over ground at -100, i = 10 is the first sample with z >= altitude.
    for (u32 i = 0; i <= steps; ++i) {
        const Vec3 at = {from.x + step.x * i, from.y + step.y * i, from.z + step.z * i};
        // Points without ground are passed over, so a line can cross a hole and still hit beyond
        // it.
        if (Ground(terrain, at.x, at.y) && at.z >= FakeTerrainGet().altitude(at.x, at.y)) {
            *outStep = (float)i;
            return true;
        }
    }
    return false;
}

void Call(const std::string& call) {
    FakeCalls().push_back(call);
}

// Cells of the map's rect, as the path build reads them.
void Dims(const Terrain* terrain, u32 dims[2]) {
    const MathRect& r = terrain->rect;
    dims[0] = MathRoundToUnsigned((r.x1 - r.x0) / CELL);
    dims[1] = MathRoundToUnsigned((r.y1 - r.y0) / CELL);
}

}  // namespace

Terrain* TrnCreateEmpty(const MathRect* mapRect, u32) {
    // Paired with the decrement in TrnDestroy. The count lives in the script, so destroy the
    // terrains before resetting it.
    ++FakeTerrainGet().live;
    return new Terrain{*mapRect};
}
Terrain* TrnCreate(const MathRect* mapRect, u32 flags, u32, const u8*, const wchar*, MsProgress*) {
    return TrnCreateEmpty(mapRect, flags);
}
int TrnBloat(const MathRect*, u32 bytes, const u8* data, MsProgress*, TGrowArray<u8>* buffer) {
    buffer->Append(data, bytes);
    return 1;
}
void TrnDestroy(Terrain* terrain) {
    ASSERT(terrain);
    --FakeTerrainGet().live;
    Call("TrnDestroy");
    delete terrain;
}

int TrnGetPref(int pref) {
    ASSERT(pref == TRN_PREF_REFLECTIONS || pref == TRN_PREF_TEX_QUALITY);
    return FakeTerrainGet().prefs[pref];
}
void TrnSetPref(int pref, int value) {
    ASSERT(pref == TRN_PREF_REFLECTIONS || pref == TRN_PREF_TEX_QUALITY);
    FakeTerrainGet().prefs[pref] = value;
}
void TrnApplyPrefs(Terrain*) {
    Call("TrnApplyPrefs");
}
void TrnSetViewDistance(float) {}

void TrnSetCamera(Terrain*, const Vec3*, const Vec3*, int run) {
    Call("TrnSetCamera " + std::to_string(run));
}
void TrnRunUpdate(Terrain*, u32) {}
void TrnSetBudget(Terrain*, u32 budget) {
    Call("TrnSetBudget " + std::to_string(budget));
}
void TrnSetUpdating(Terrain*, int enable) {
    Call("TrnSetUpdating " + std::to_string(enable));
}
void TrnRefresh(Terrain*, const u32 chunks[4], u32 flags) {
    char line[96];
    std::snprintf(line, sizeof(line), "TrnRefresh %u %u %u %u %u", chunks[0], chunks[1], chunks[2], chunks[3], flags);
    Call(line);
}
void TrnSetRadiusFactor(u32 factor) {
    Call("TrnSetRadiusFactor " + std::to_string(factor));
}
void TrnSetLodScale(Terrain*, float scale) {
    Call("TrnSetLodScale " + std::to_string((int)scale));
}
void TrnGetModels(Terrain*, const u32* visibility, TGrowArray<HGrModel>*) {
    ++FakeTerrainGet().modelsAsked;
    // Only the pointer is kept, so a test may read the rows only while the caller's array still
    // exists.
    FakeTerrainGet().lastVisibility = visibility;
}

void TrnSetDisplayMode(Terrain*, int mode) {
    Call("TrnSetDisplayMode " + std::to_string(mode));
}
void TrnSetOverlayTexture(Terrain*, HGrTexture) {}
void TrnSetLightConstants(Terrain*, const u8*, float, const u8*, float, const Vec3*) {}
HGrTexture TrnGetLightTexture(Terrain*, const u32*, u32* outLevel) {
    if (outLevel)
        *outLevel = 0;
    HGrTexture light = FakeTerrainGet().lightTexture;
    // The caller gets a reference of its own, and the script's handle stays open.
    return light ? HandleDuplicate(light) : nullptr;
}
int TrnIsPointShadowed(Terrain*, const Vec2*) {
    return 0;
}

// Samples only the circle's centre and ignores the radius. Without ground there it returns 0 and
// leaves both outputs untouched.
int TrnQueryAltitude(Terrain* terrain, const MathCircle* circle, float* outZ, Vec3* outNormal) {
    if (!Ground(terrain, circle->x, circle->y))
        return 0;
    *outZ = FakeTerrainGet().altitude(circle->x, circle->y);
    if (outNormal)
        *outNormal = {0, 0, -1};
    return 1;
}
void TrnQueryPointNormal(Terrain*, const Vec2*, Vec3* outNormal) {
    *outNormal = {0, 0, -1};
}
void TrnQueryCircleNormal(Terrain*, const MathCircle*, Vec3* outNormal) {
    *outNormal = {0, 0, -1};
}
int TrnIntersectSegment(Terrain* terrain, const Vec3* from, const Vec3* to, float* outFraction) {
    constexpr u32 STEPS = 1000;
    // The fraction is a multiple of 1/1000: a hit at sample 500 gives 0.5. Ground that rises and
    // falls between two samples goes unnoticed.
    const Vec3 step = {(to->x - from->x) / STEPS, (to->y - from->y) / STEPS, (to->z - from->z) / STEPS};
    float at;
    if (!March(terrain, *from, step, STEPS, &at))
        return 0;
    *outFraction = at / STEPS;
    return 1;
}
int TrnIntersectRay(Terrain* terrain, const Vec3* origin, const Vec3* dir, float* inOutLength) {
    float at;
    // Each step adds dir once, so the result is a distance only when dir has unit length. The
    // length must not be negative, as it is cast to unsigned; 250.7 tests steps 0 to 250, and
    // nothing past step 40000 is tested.
    if (!March(terrain, *origin, *dir, (u32)std::fmin(*inOutLength, 40000.0f), &at))
        return 0;
    *inOutLength = at;
    return 1;
}
int TrnQueryLine(Terrain* terrain, const Vec2* from, const Vec2* to, TGrowArray<Vec3>* outVertices) {
    // The end points on the scripted ground, or flat at 0 off it.
    const bool on = Ground(terrain, from->x, from->y) && Ground(terrain, to->x, to->y);
    // Both vertices are appended even when the result is 0, and one end without ground flattens
    // the other too.
    outVertices->Add({from->x, from->y, on ? FakeTerrainGet().altitude(from->x, from->y) : 0});
    outVertices->Add({to->x, to->y, on ? FakeTerrainGet().altitude(to->x, to->y) : 0});
    return on;
}

Vec2* TrnGetElementSize(Vec2* out, u32 element) {
    ASSERT(element < TRN_ELEMENTS);
    const float size = element == TRN_ELEMENT_CHUNK ? 32 * CELL : CELL;
    *out = {size, size};
    return out;
}
int TrnPointToVertex(Terrain* terrain, const Vec2* point, u32 outCoord[2]) {
    if (!Ground(terrain, point->x, point->y))
        return 0;
    // With x0 = 0 and y1 = 960, the point (200, 700) gives column 200 / 96 = 2.08, so 2, and row
    // 260 / 96 = 2.71, so 3.
    outCoord[0] = MathRoundToUnsigned((point->x - terrain->rect.x0) / CELL);
    outCoord[1] = MathRoundToUnsigned((terrain->rect.y1 - point->y) / CELL);
    return 1;
}
void TrnGetVertexRect(u32 outRect[4], Terrain* terrain) {
    u32 dims[2];
    Dims(terrain, dims);
    outRect[0] = outRect[1] = 0;
    // The end is exclusive: 32 cells have vertices 0 to 32, so it is 33.
    outRect[2] = dims[0] + 1;
    outRect[3] = dims[1] + 1;
}
float TrnGetVertexHeight(Terrain* terrain, u32 column, u32 row) {
    return FakeTerrainGet().altitude(terrain->rect.x0 + CELL * column, terrain->rect.y1 - CELL * row);
}
int TrnWorldRectToVertexRect(Terrain* terrain, const MathRect* worldRect, u32, u32 outVertexRect[4], u32*, u32*) {
    // The vertices within the rect, without snapping or alignment.
    const MathRect& r = terrain->rect;
    const float x0 = std::fmax(worldRect->x0, r.x0), x1 = std::fmin(worldRect->x1, r.x1);
    const float y0 = std::fmax(worldRect->y0, r.y0), y1 = std::fmin(worldRect->y1, r.y1);
    if (!(x0 <= x1 && y0 <= y1)) {
        outVertexRect[0] = outVertexRect[1] = outVertexRect[2] = outVertexRect[3] = 0;
        return 0;
    }
    // The first vertex rounds up, the last rounds down, and 1 makes the end exclusive. With r.x0 =
    // 0, x from 100 to 300 gives 2 and 3 + 1 = 4, so columns 2 and 3. From 100 to 150 gives 2 and
    // 2: the rect overlaps the map but holds no vertex, and the result is 0.
    outVertexRect[0] = (u32)std::ceil((x0 - r.x0) / CELL);
    outVertexRect[1] = (u32)std::ceil((r.y1 - y1) / CELL);
    outVertexRect[2] = (u32)std::floor((x1 - r.x0) / CELL) + 1;
    outVertexRect[3] = (u32)std::floor((r.y1 - y0) / CELL) + 1;
    return outVertexRect[0] < outVertexRect[2] && outVertexRect[1] < outVertexRect[3];
}

void TrnMapGetHeights(const Terrain* terrain, u32 outDims[2], TGrowArray<float>* out) {
    // One sample per 96-unit cell of the map's rect, from its top-left corner.
    const MathRect& r = terrain->rect;
    Dims(terrain, outDims);
    out->SetCount(outDims[0] * outDims[1]);
    for (u32 row = 0; row < outDims[1]; ++row)
        for (u32 col = 0; col < outDims[0]; ++col)
            (*out)[row * outDims[0] + col] = FakeTerrainGet().altitude(r.x0 + CELL * col, r.y1 - CELL * row);
}

namespace {

// The quadrilateral at the altitude under its middle, moved by -origin, when
// there is ground there; its hash is that of those vertices, so a circle
// moved over ground of the same height keeps its geoset.
void OverlayGeoset(const Terrain* terrain, const Vec2 corners[4], const Vec2& origin, HGrGeoset* geoset, u32* hash,
                   int* changed) {
    // Corners 0 and 2 must be opposite ones. When they coincide, as for a circle of radius 0,
    // there is no area and so no geoset.
    const float cx = (corners[0].x + corners[2].x) / 2, cy = (corners[0].y + corners[2].y) / 2;
    const bool found = (corners[0].x != corners[2].x || corners[0].y != corners[2].y) && Ground(terrain, cx, cy);
    float vertices[12] = {};
    if (found) {
        const float z = FakeTerrainGet().altitude(cx, cy);
        for (u32 i = 0; i < 4; ++i) {
            vertices[i * 3] = corners[i].x - origin.x;
            vertices[i * 3 + 1] = corners[i].y - origin.y;
            vertices[i * 3 + 2] = z;
        }
    }
    // The low bit is forced on so that an area with ground never hashes to 0, the value kept for
    // having no geoset.
    const u32 sum = found ? CrcCompute(0, vertices, sizeof(vertices)) | 1 : 0;
    *changed = !found || sum != *hash || !*geoset;
    if (!*changed)
        return;
    // The old geoset is closed before its handle is overwritten, and both outputs are set before
    // the early return, so an area that lost its ground ends with hash 0 and a null geoset.
    HandleCloseSafe(*geoset);
    *hash = sum;
    *geoset = nullptr;
    if (!found)
        return;
    const u16 indices[] = {0, 1, 2, 0, 2, 3};
    *geoset = GrGeosetCreate(4, GR_FVF_POSITION, vertices, 6, indices, 0);
    ++FakeTerrainGet().geosetsMade;
}

}  // namespace

void TrnBuildOverlayCircle(Terrain* terrain, const MathCircle* circle, HGrGeoset* inOutGeoset, u32* inOutHash,
                           int* outChanged) {
    char line[96];
    std::snprintf(line, sizeof(line), "Circle %.2f %.2f %.2f", circle->x, circle->y, circle->radius);
    FakeTerrainGet().overlayQueries.push_back(line);
    const float x = circle->x, y = circle->y, r = circle->radius;
    // Going round the square keeps corners 0 and 2 opposite, as OverlayGeoset needs. Radius 10 at
    // (100, 50) spans (90, 40) to (110, 60), stored as offsets of -10 and 10.
    const Vec2 square[4] = {{x - r, y - r}, {x - r, y + r}, {x + r, y + r}, {x + r, y - r}};
    OverlayGeoset(terrain, square, {x, y}, inOutGeoset, inOutHash, outChanged);
}
void TrnBuildOverlayQuad(Terrain* terrain, const Vec2 corners[4], HGrGeoset* inOutGeoset, u32* inOutHash,
                         int* outChanged) {
    char line[160];
    std::snprintf(line, sizeof(line), "Quad %.2f,%.2f %.2f,%.2f %.2f,%.2f %.2f,%.2f", corners[0].x, corners[0].y,
                  corners[1].x, corners[1].y, corners[2].x, corners[2].y, corners[3].x, corners[3].y);
    FakeTerrainGet().overlayQueries.push_back(line);
    // A zero origin leaves the vertices in world coordinates, so a quad that moves gets a new
    // geoset even over level ground.
    OverlayGeoset(terrain, corners, {0, 0}, inOutGeoset, inOutHash, outChanged);
}

bool TrnGetTileClass(const Terrain* terrain, float x, float y, u32* outClass) {
    *outClass = FakeTerrainGet().tileClass;
    return Ground(terrain, x, y);
}
bool TrnGetMapRect(const Terrain* terrain, u32 x0, u32 y0, u32 x1, u32 y1, float* out) {
    // Vertex rows count from the map's top edge, 96 units a cell.
    const MathRect& r = terrain->rect;
    // The ends are exclusive, and out needs room for (x1 - x0) * (y1 - y0) floats, written row by
    // row.
    for (u32 y = y0; y < y1; ++y)
        for (u32 x = x0; x < x1; ++x)
            *out++ = FakeTerrainGet().altitude(r.x0 + CELL * x, r.y1 - CELL * y);
    return true;
}
void TrnTexAddLowDetail(HandleRec*, const void*) {}
void TrnTexAddColour(HandleRec*, const void*) {}
bool TrnTexConvertTile(u32, const u8*, TGrowArray<u8>* out) {
    out->Clear();
    return false;
}
void TrnSetCubeLookup(TrnCubeLookupFn) {}
