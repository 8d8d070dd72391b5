// Flat ground at z -100 over the map's rectangle until the terrain is built:
// every query answers for that plane, and nothing is drawn but the overlays
// laid on it.
#include "Engine/Map/Terrain/Terrain.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/GrScene.h"

struct Terrain {
    MapParams params;
};

namespace {

constexpr float GROUND_Z = -100;

bool Inside(const Terrain* terrain, float x, float y) {
    const MapParams& p = terrain->params;
    return x >= p.x0 && x <= p.x1 && y >= p.y0 && y <= p.y1;
}

}  // namespace

Terrain* TrnCreateEmpty(const MapParams* params, u32) {
    ASSERT(params);
    return new Terrain{*params};
}

Terrain* TrnCreate(const MapParams* params, u32 flags, u32, const u8*, const wchar*, MsProgress*) {
    return TrnCreateEmpty(params, flags);
}

u32 TrnBloat(MapBloatState* state, u32 bytes, const u8* data, MsProgress*, TGrowArray<u8>* dst) {
    ASSERT(state && dst);
    dst->Append(data, bytes);
    return 1;
}

void TrnDestroy(Terrain* terrain) {
    delete terrain;
}

void TrnSetBudget(Terrain*, u32 budget) {
    ASSERT(budget < MAP_TERRAIN_BUDGETS);
}
void TrnShow(Terrain*, bool) {}
void TrnApplyPrefs(Terrain*) {}
u32 TrnGetPref(u32) {
    return 0;
}
void TrnSetLodScale(Terrain*, float) {}
void TrnSetRadiusFactor(float) {}
void TrnRefresh(Terrain*) {}
void TrnUpdate(Terrain*, const Vec3*, const Vec3*, u32) {}
void TrnSetLighting(Terrain*, const Vec3*, const float*) {}
void TrnGetModels(Terrain*, u32, TGrowArray<HGrModel>* models) {
    ASSERT(models);
}
void TrnSetOverlayTexture(Terrain*, HGrTexture) {}
void TrnShowOverlay(Terrain*, bool) {}

bool TrnQueryAltitude(const Terrain* terrain, const float xy[2], float* outAltitude, Vec3* outNormal) {
    ASSERT(terrain && xy && outAltitude);
    if (!Inside(terrain, xy[0], xy[1]))
        return false;
    *outAltitude = GROUND_Z;
    if (outNormal)
        *outNormal = {0, 0, -1};
    return true;
}

void TrnQueryGroundNormal(const Terrain*, float, float, float radius, Vec3* out) {
    ASSERT(radius >= 0 && out);
    *out = {0, 0, -1};
}

bool TrnIntersectRay(const Terrain* terrain, const Vec3* origin, const Vec3* dir, float* inOutDistance) {
    ASSERT(terrain && origin && dir && inOutDistance);
    if (dir->z == 0)
        return false;
    const float t = (GROUND_Z - origin->z) / dir->z;
    if (t < 0 || t > *inOutDistance || !Inside(terrain, origin->x + dir->x * t, origin->y + dir->y * t))
        return false;
    *inOutDistance = t;
    return true;
}

bool TrnIntersectSegment(const Terrain* terrain, const Vec3* from, const Vec3* to, float* outFraction) {
    ASSERT(terrain && from && to && outFraction);
    // The segment is blocked where it passes below the ground.
    if ((from->z > GROUND_Z) == (to->z > GROUND_Z) || from->z == to->z)
        return false;
    *outFraction = (GROUND_Z - from->z) / (to->z - from->z);
    return true;
}

bool TrnGetTileClass(const Terrain* terrain, float x, float y, u32* outClass) {
    ASSERT(terrain && outClass);
    *outClass = 0;
    return Inside(terrain, x, y);
}

void TrnGetTileCount(const Terrain*, u32* out) {
    ASSERT(out);
    *out = 0;
}

bool TrnGetMapRect(const Terrain* terrain, u32 x0, u32 y0, u32 x1, u32 y1, float* out) {
    ASSERT(terrain && out && x0 <= x1 && y0 <= y1);
    for (u32 i = 0, n = (x1 - x0) * (y1 - y0); i < n; ++i)
        out[i] = GROUND_Z;
    return true;
}

void TerrainGetHeights(const Terrain* terrain, u32 dims[2], TGrowArray<float>* heights) {
    ASSERT(terrain && dims && heights);
    // One sample per 96-unit cell of the map's rect.
    const MapParams& p = terrain->params;
    dims[0] = MathRoundToUnsigned((p.x1 - p.x0) / 96.0f);
    dims[1] = MathRoundToUnsigned((p.y1 - p.y0) / 96.0f);
    heights->SetCount(dims[0] * dims[1]);
    for (float& z : *heights)
        z = GROUND_Z;
}

namespace {

constexpr float CELL = 96;
// More cells than this under one overlay give none.
constexpr u32 OVERLAY_MAX_CELLS = 128;

// The flat ground's cells that the box touches, as one grid of triangles; the
// checksum names the cells, so a move within them keeps the geoset.
void GroundUnder(const Terrain* terrain, float x0, float y0, float x1, float y1, HGrGeoset* geoset, u32* checksum,
                 int* changed) {
    const MapParams& p = terrain->params;
    x0 = std::fmax(x0, p.x0);
    y0 = std::fmax(y0, p.y0);
    x1 = std::fmin(x1, p.x1);
    y1 = std::fmin(y1, p.y1);
    u32 sum = 0;
    float cx0 = 0, cy0 = 0;
    u32 nx = 0, ny = 0;
    if (x1 > x0 && y1 > y0) {
        cx0 = std::floor((x0 - p.x0) / CELL) * CELL + p.x0;
        cy0 = std::floor((y0 - p.y0) / CELL) * CELL + p.y0;
        const float cellsX = std::ceil((x1 - cx0) / CELL), cellsY = std::ceil((y1 - cy0) / CELL);
        if (cellsX <= OVERLAY_MAX_CELLS && cellsY <= OVERLAY_MAX_CELLS) {
            nx = (u32)cellsX;
            ny = (u32)cellsY;
            const float key[4] = {cx0, cy0, cellsX, cellsY};
            sum = CrcCompute(0, key, sizeof(key)) | 1;
        }
    }
    *changed = sum != *checksum || (sum && !*geoset);
    if (!*changed)
        return;
    HandleCloseSafe(*geoset);
    *geoset = nullptr;
    *checksum = sum;
    if (!sum)
        return;
    TGrowArray<Vec3> vertices;
    TGrowArray<u16> indices;
    for (u32 y = 0; y <= ny; ++y)
        for (u32 x = 0; x <= nx; ++x)
            vertices.Add({cx0 + CELL * x, cy0 + CELL * y, GROUND_Z});
    for (u32 y = 0; y < ny; ++y) {
        for (u32 x = 0; x < nx; ++x) {
            const u16 a = (u16)(y * (nx + 1) + x), b = (u16)(a + 1), c = (u16)(a + nx + 1), d = (u16)(c + 1);
            const u16 quad[6] = {a, b, c, b, d, c};
            indices.Append(quad, 6);
        }
    }
    *geoset = GrGeosetCreate(vertices.Count(), GR_FVF_POSITION, vertices.Ptr(), indices.Count(), indices.Ptr(), 0);
}

}  // namespace

void TerrainGetGeosetInCircle(const Terrain* terrain, const float circle[3], HGrGeoset* geoset, u32* checksum,
                              int* changed) {
    ASSERT(terrain && circle && geoset && checksum && changed);
    const float r = circle[2];
    GroundUnder(terrain, circle[0] - r, circle[1] - r, circle[0] + r, circle[1] + r, geoset, checksum, changed);
}

void TerrainGetGeosetInQuad(const Terrain* terrain, const float corners[4][2], HGrGeoset* geoset, u32* checksum,
                            int* changed) {
    ASSERT(terrain && corners && geoset && checksum && changed);
    float x0 = corners[0][0], y0 = corners[0][1], x1 = x0, y1 = y0;
    for (u32 i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, corners[i][0]);
        y0 = std::fmin(y0, corners[i][1]);
        x1 = std::fmax(x1, corners[i][0]);
        y1 = std::fmax(y1, corners[i][1]);
    }
    GroundUnder(terrain, x0, y0, x1, y1, geoset, checksum, changed);
}

void TrnTexAddLowDetail(HandleRec*, const void*) {}
void TrnTexAddColour(HandleRec*, const void*) {}
