// Without the outside engine no map has its mesh: the link stays inactive and
// the map's own path map answers.
#include "Engine/Map/PathEngine/PathEngine.h"

#include "Base/Os/OsErr.h"

struct PeObject {
    int unused;
};

PeObject* PeCreate() {
    return new PeObject{};
}
PeObject* PeCreateFromData(u32, const void*) {
    return PeCreate();
}
void PeDestroy(PeObject* pe) {
    delete pe;
}
bool PeHasMesh(const PeObject*) {
    return false;
}
bool PeGetAltitude(PeObject*, const MapPoint*, float* outAltitude) {
    ASSERT(outAltitude);
    *outAltitude = 0;
    return false;
}
void PeMove(PeObject*, const MapPoint*, const float*, u32, u32, u32* pathCount, MapPoint*) {
    ASSERT(pathCount);
    *pathCount = 0;
}
void PePathFind(PeObject*, const MapPoint*, const MapPoint*, u32, float, u32, u32* pathCount, MapPoint*) {
    ASSERT(pathCount);
    *pathCount = 0;
}
