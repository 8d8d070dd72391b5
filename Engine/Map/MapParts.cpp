// The parts of the map that are not in this build yet answer as a map
// without them: no props, no water, every block visible, the mission's
// defaults.
#include "Engine/Map/Private/MapParts.h"

#include "Base/Os/OsErr.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Private/MapRecord.h"

void MapPartsInit(Map*) {}
void MapPartsFree(Map* map) {
    MapMissionFree(&map->mission);
}

void MapVisReset() {}
void MapVisRelease() {}
void MapPartsVisCompute(Map*, const Vec3*, float, u32* outChanged, u32* outWaterVisible) {
    *outChanged = 1;
    *outWaterVisible = 1;
}
void MapPartsVisSetAllVisible() {}
void MapPartsVisDebugUpdate() {}
void MapPartsVisDebugModels(TGrowArray<HGrModel>*) {}
u32* MapVisGetLevel(u32, u32, u32** outTerm) {
    static u32 s_all = 0xFFFFFFFF;
    if (outTerm)
        *outTerm = &s_all + 1;
    return &s_all;
}
void MapVisToggleHeights() {}

void MapPropsSetDetail(Map*, u32) {}
void MapPropsSetOcclusionFade(Map*, bool) {}
u32 MapPropQueryAltitude(Map*, i32, i32, float, float, float*) {
    return 0;
}
bool MapPropsIntersectRay(Map*, const Vec3*, const Vec3*, float*, u32*, u32*) {
    return false;
}
u32 MapPropGetFileFlags(Map*, i32) {
    return 0;
}
i32 MapPropsFindById(Map*, u32) {
    return -1;
}
void MapPartsUpdateProps(Map*, const Vec3*, const Vec3*, float) {}
void MapPartsAnimateProps(Map*, u32, float, TGrowArray<HGrModel>*, TGrowArray<HGrModel>*) {}
bool MapIntersectProps(const Vec3*, const Vec3*, Vec3*, u32* outPropIndex) {
    ASSERT(outPropIndex);
    *outPropIndex = 0;
    return false;
}
void MapPropResetTexture(u32, u32) {}
void MapPropPlaySequence(u32, u32, u32) {}
void MapPropsCycleVisMode() {}
const wchar* MapGetPropModelName(u32) {
    return u"";
}

float MapPartsWaterZ(Map*) {
    return 0;
}
void MapPartsAddWater(Map*, TGrowArray<HGrModel>*) {}
void MapPartsRenderWaterReflection(Map*, u32, const HGrModel*) {}
float MapGetWaterLevel() {
    return 0;
}

void MapPartsInvalidateOverlays(Map*) {}
void MapPartsUpdateOverlays(Map*, TGrowArray<HGrModel>*) {}

