// No cube maps until they are built: nothing to reflect.
#include "Engine/Map/CubeMap/CubeMap.h"

struct CubeMap {
    int unused;
};

CubeMap* CubeMapCreate() {
    return new CubeMap{};
}
CubeMap* CubeMapImport(const u8*, u32, const wchar*) {
    return CubeMapCreate();
}
void CubeMapDestroy(CubeMap* cubeMaps) {
    delete cubeMaps;
}
HGrTextureCube CubeMapFindNearest(CubeMap*, const Vec3*) {
    return nullptr;
}
HGrTextureCube CubeMapGetGlobal(CubeMap*, u32) {
    return nullptr;
}
