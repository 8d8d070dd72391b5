#include "Fakes/FakeTerrain.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"

struct Terrain {
    MapParams params;
};

FakeTerrain& FakeTerrainGet() {
    static FakeTerrain s_terrain;
    return s_terrain;
}

namespace {

bool Ground(const Terrain* terrain, float x, float y) {
    const MapParams& p = terrain->params;
    return x >= p.x0 && x <= p.x1 && y >= p.y0 && y <= p.y1 && FakeTerrainGet().hasGround(x, y);
}

// Marches from a point along a step until it passes below the ground.
bool March(const Terrain* terrain, const Vec3& from, const Vec3& step, u32 steps, float* outStep) {
    for (u32 i = 0; i <= steps; ++i) {
        const Vec3 at = {from.x + step.x * i, from.y + step.y * i, from.z + step.z * i};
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

}  // namespace

Terrain* TrnCreateEmpty(const MapParams* params, u32) {
    ++FakeTerrainGet().live;
    return new Terrain{*params};
}
Terrain* TrnCreate(const MapParams* params, u32 flags, u32, const u8*, const wchar*, MsProgress*) {
    return TrnCreateEmpty(params, flags);
}
u32 TrnBloat(MapBloatState*, u32 bytes, const u8* data, MsProgress*, TGrowArray<u8>* dst) {
    dst->Append(data, bytes);
    return 1;
}
void TrnDestroy(Terrain* terrain) {
    ASSERT(terrain);
    --FakeTerrainGet().live;
    Call("TrnDestroy");
    delete terrain;
}
void TrnSetBudget(Terrain*, u32 budget) {
    Call("TrnSetBudget " + std::to_string(budget));
}
void TrnShow(Terrain*, bool show) {
    Call("TrnShow " + std::to_string(show));
}
void TrnApplyPrefs(Terrain*) {
    Call("TrnApplyPrefs");
}
u32 TrnGetPref(u32) {
    return 0;
}
void TrnSetLodScale(Terrain*, float scale) {
    Call("TrnSetLodScale " + std::to_string((int)scale));
}
void TrnSetRadiusFactor(float factor) {
    Call("TrnSetRadiusFactor " + std::to_string((int)factor));
}
void TrnRefresh(Terrain*) {}
void TrnUpdate(Terrain*, const Vec3*, const Vec3*, u32 refreshAll) {
    Call("TrnUpdate " + std::to_string(refreshAll));
}
void TrnSetLighting(Terrain*, const Vec3*, const float*) {}
void TrnGetModels(Terrain*, u32, TGrowArray<HGrModel>*) {}
void TrnSetOverlayTexture(Terrain*, HGrTexture) {}
void TrnShowOverlay(Terrain*, bool show) {
    Call("TrnShowOverlay " + std::to_string(show));
}

bool TrnQueryAltitude(const Terrain* terrain, const float xy[2], float* outAltitude, Vec3* outNormal) {
    if (!Ground(terrain, xy[0], xy[1]))
        return false;
    *outAltitude = FakeTerrainGet().altitude(xy[0], xy[1]);
    if (outNormal)
        *outNormal = {0, 0, -1};
    return true;
}
void TrnQueryGroundNormal(const Terrain*, float, float, float, Vec3* out) {
    *out = {0, 0, -1};
}
bool TrnIntersectRay(const Terrain* terrain, const Vec3* origin, const Vec3* dir, float* inOutDistance) {
    float at;
    if (!March(terrain, *origin, *dir, (u32)*inOutDistance, &at))
        return false;
    *inOutDistance = at;
    return true;
}
bool TrnIntersectSegment(const Terrain* terrain, const Vec3* from, const Vec3* to, float* outFraction) {
    constexpr u32 STEPS = 1000;
    const Vec3 step = {(to->x - from->x) / STEPS, (to->y - from->y) / STEPS, (to->z - from->z) / STEPS};
    float at;
    if (!March(terrain, *from, step, STEPS, &at))
        return false;
    *outFraction = at / STEPS;
    return true;
}
bool TrnGetTileClass(const Terrain* terrain, float x, float y, u32* outClass) {
    *outClass = FakeTerrainGet().tileClass;
    return Ground(terrain, x, y);
}
void TrnGetTileCount(const Terrain*, u32* out) {
    *out = 0;
}
bool TrnGetMapRect(const Terrain* terrain, u32 x0, u32 y0, u32 x1, u32 y1, float* out) {
    // Vertex rows count from the map's top edge, 96 units a cell.
    const MapParams& p = terrain->params;
    for (u32 y = y0; y < y1; ++y)
        for (u32 x = x0; x < x1; ++x)
            *out++ = FakeTerrainGet().altitude(p.x0 + 96.0f * x, p.y1 - 96.0f * y);
    return true;
}
void TerrainGetHeights(const Terrain* terrain, u32 dims[2], TGrowArray<float>* heights) {
    // One sample per 96-unit cell of the map's rect, from its top-left corner.
    const MapParams& p = terrain->params;
    dims[0] = MathRoundToUnsigned((p.x1 - p.x0) / 96.0f);
    dims[1] = MathRoundToUnsigned((p.y1 - p.y0) / 96.0f);
    heights->SetCount(dims[0] * dims[1]);
    for (u32 row = 0; row < dims[1]; ++row)
        for (u32 col = 0; col < dims[0]; ++col)
            (*heights)[row * dims[0] + col] = FakeTerrainGet().altitude(p.x0 + 96.0f * col, p.y1 - 96.0f * row);
}
namespace {

// The quadrilateral itself at the altitude under its middle, when there is
// ground there; its checksum is that of the corners.
void OverlayGeoset(const Terrain* terrain, const float corners[4][2], HGrGeoset* geoset, u32* checksum,
                   int* changed) {
    const float cx = (corners[0][0] + corners[2][0]) / 2, cy = (corners[0][1] + corners[2][1]) / 2;
    const bool found = (corners[0][0] != corners[2][0] || corners[0][1] != corners[2][1]) && Ground(terrain, cx, cy);
    const u32 sum = found ? CrcCompute(0, corners, 4 * sizeof(corners[0])) | 1 : 0;
    *changed = sum != *checksum || (found && !*geoset);
    if (!*changed)
        return;
    HandleCloseSafe(*geoset);
    *checksum = sum;
    *geoset = nullptr;
    if (!found)
        return;
    const float z = FakeTerrainGet().altitude(cx, cy);
    float vertices[12];
    for (u32 i = 0; i < 4; ++i) {
        vertices[i * 3] = corners[i][0];
        vertices[i * 3 + 1] = corners[i][1];
        vertices[i * 3 + 2] = z;
    }
    const u16 indices[] = {0, 1, 2, 0, 2, 3};
    *geoset = GrGeosetCreate(4, GR_FVF_POSITION, vertices, 6, indices, 0);
    ++FakeTerrainGet().geosetsMade;
}

}  // namespace

void TerrainGetGeosetInCircle(const Terrain* terrain, const float circle[3], HGrGeoset* geoset, u32* checksum,
                              int* changed) {
    char line[96];
    std::snprintf(line, sizeof(line), "Circle %.2f %.2f %.2f", circle[0], circle[1], circle[2]);
    FakeTerrainGet().overlayQueries.push_back(line);
    const float x = circle[0], y = circle[1], r = circle[2];
    const float square[4][2] = {{x - r, y - r}, {x - r, y + r}, {x + r, y + r}, {x + r, y - r}};
    OverlayGeoset(terrain, square, geoset, checksum, changed);
}
void TerrainGetGeosetInQuad(const Terrain* terrain, const float corners[4][2], HGrGeoset* geoset, u32* checksum,
                            int* changed) {
    char line[160];
    std::snprintf(line, sizeof(line), "Quad %.2f,%.2f %.2f,%.2f %.2f,%.2f %.2f,%.2f", corners[0][0], corners[0][1],
                  corners[1][0], corners[1][1], corners[2][0], corners[2][1], corners[3][0], corners[3][1]);
    FakeTerrainGet().overlayQueries.push_back(line);
    OverlayGeoset(terrain, corners, geoset, checksum, changed);
}
void TrnTexAddLowDetail(HandleRec*, const void*) {}
void TrnTexAddColour(HandleRec*, const void*) {}
