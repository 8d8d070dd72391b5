/*
 * Makes empty cube-map sets and counts the live ones; CubeMapImport goes through CubeMapCreate, so
 * imported sets count too.
 */
#include "Fakes/FakeCubeMap.h"

#include "Engine/Map/Services/MsRead.h"

struct CubeMap {
    int unused;
};

FakeCubeMap& FakeCubeMapGet() {
    static FakeCubeMap s_cubeMaps;
    return s_cubeMaps;
}

CubeMap* CubeMapCreate() {
    ++FakeCubeMapGet().live;
    return new CubeMap{};
}
int CubeMapExpand(const u8* data, u32 bytes, TGrowArray<u8>* out) {
    out->Append(data, bytes);
    return 1;
}
CubeMap* CubeMapImport(const u8* data, u32 bytes, const wchar*) {
    // Only the leading 32-bit word decides; the rest of the chunk is ignored.
    return MsReader(data, bytes).U32() == CUBE_MAP_MAGIC ? CubeMapCreate() : nullptr;
}
void CubeMapDestroy(CubeMap* cubeMaps) {
    // Null leaves before the counter is lowered.
    if (!cubeMaps)
        return;
    --FakeCubeMapGet().live;
    delete cubeMaps;
}
HGrTextureCube CubeMapFindNearest(CubeMap*, const Vec3*) {
    return nullptr;
}
HGrTextureCube CubeMapGetGlobal(CubeMap*, u32) {
    return nullptr;
}
