/*
 * Replaces the map's zones with empty objects that are only counted and with placements taken from
 * the shared FakeZones record. A handle from ZnCreate or ZnImport raises the live count and must
 * go back through ZnDestroy, so a count above 0 at the end shows a leak.
 */
#include "Fakes/FakeZones.h"

#include <string>

#include "Base/Os/OsErr.h"

struct Zones {
    int unused;
};

FakeZones& FakeZonesGet() {
    static FakeZones s_zones;
    return s_zones;
}

Zones* ZnCreate(const MapParams*, u32) {
    ++FakeZonesGet().live;
    return new Zones{};
}
Zones* ZnImport(const MapParams* params, u32 flags, u32, const u8*, const wchar*) {
    return ZnCreate(params, flags);
}
u32 ZnBloat(MapBloatState*, u32, u32 bytes, const u8* data, TGrowArray<u8>* dst) {
    // The bytes are appended unchanged and reported as a success.
    dst->Append(data, bytes);
    return 1;
}
void ZnDestroy(Zones* zones) {
    ASSERT(zones);
    --FakeZonesGet().live;
    FakeCalls().push_back("ZnDestroy");
    delete zones;
}
void ZnZoneSetTerrain(Zones*, Terrain*) {}
void ZnZoneSetEnvironment(Zones*, Environment*) {}
void ZnSetOcclusionFade(Zones*, bool on) {
    FakeCalls().push_back("ZnSetOcclusionFade " + std::to_string(on));
}
void ZnUpdate(Zones*, const Vec3*, const Vec3*) {}
void ZnRender(Zones*, u32, float, float, u32, TGrowArray<HGrModel>*) {}
void ZnEnumeratePlacements(const Zones* zones, u32 minMipLevel, u32 nonZeroOnly, TGrowArray<ZonePlacement>* out) {
    ASSERT(zones && out && minMipLevel < ZONE_LEVEL_COUNT);
    // Script order is kept. With minMipLevel 1 and nonZeroOnly set, a level 0 placement and one of
    // collision radius 0 are both left out.
    for (const FakeZonePlacement& scripted : FakeZonesGet().placements)
        if (scripted.level >= minMipLevel && (!nonZeroOnly || scripted.placement.collisionRadius != 0.0f))
            out->Add(scripted.placement);
}
void ZnSetDensity(u32) {}
void ZnSetVisLookup(ZnVisLookup) {}
