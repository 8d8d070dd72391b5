// No zones until they are built: an empty set that places and draws nothing.
#include "Engine/Map/Zones/Zones.h"

#include "Base/Os/OsErr.h"

// Gives callers a real heap object, so create, import and destroy pair up, while update, render
// and the placement listing leave everything as it was. ZnImport goes through ZnCreate and ignores
// the chunk's bytes and names, so no chunk is refused. ZnBloat appends the stored bytes unchanged
// and returns 1.
struct Zones {
    int unused;
};

Zones* ZnCreate(const MapParams*, u32) {
    return new Zones{};
}
Zones* ZnImport(const MapParams* params, u32 flags, u32, const u8*, const wchar*) {
    return ZnCreate(params, flags);
}
u32 ZnBloat(MapBloatState* state, u32, u32 bytes, const u8* data, TGrowArray<u8>* dst) {
    ASSERT(state && dst);
    dst->Append(data, bytes);
    return 1;
}
void ZnDestroy(Zones* zones) {
    delete zones;
}
void ZnZoneSetTerrain(Zones* zones, Terrain*) {
    ASSERT(zones);
}
void ZnZoneSetEnvironment(Zones* zones, Environment*) {
    ASSERT(zones);
}
void ZnSetOcclusionFade(Zones*, bool) {}
void ZnUpdate(Zones*, const Vec3*, const Vec3*) {}
void ZnRender(Zones*, u32, float, float, u32, TGrowArray<HGrModel>* models) {
    ASSERT(models);
}
void ZnEnumeratePlacements(const Zones* zones, u32 minMipLevel, u32, TGrowArray<ZonePlacement>* out) {
    ASSERT(zones && out && minMipLevel < ZONE_LEVEL_COUNT);
}
