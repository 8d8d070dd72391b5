// Flat ground at z -100 over the map's rectangle until the terrain is built:
// every query answers for that plane and nothing is drawn.
#include "Engine/Map/Terrain/Terrain.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"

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

void TerrainGetGeosetInCircle(const Terrain*, const float*, HGrGeoset* geoset, u32* checksum, int* changed) {
    ASSERT(geoset && checksum && changed);
    if (*geoset)
        HandleClose(*geoset);
    *geoset = nullptr;
    *checksum = 0;
    *changed = 1;
}

void TerrainGetGeosetInQuad(const Terrain* terrain, const float (*)[2], HGrGeoset* geoset, u32* checksum,
                            int* changed) {
    TerrainGetGeosetInCircle(terrain, nullptr, geoset, checksum, changed);
}

void TrnTexAddLowDetail(HandleRec*, const void*) {}
void TrnTexAddColour(HandleRec*, const void*) {}
