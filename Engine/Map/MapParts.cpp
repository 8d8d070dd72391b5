// The parts of the map that are not in this build yet answer as a map
// without them: no props, no water, every block visible, the mission's
// defaults.
#include "Engine/Map/Private/MapParts.h"

#include "Base/Os/OsErr.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Private/MapVis.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace {

// The vertex heights of one chunk of the ground, cells counted from the
// map's top edge.
bool ChunkHeights(void* user, u32 cx, u32 cy, float out[MAP_VIS_CHUNK_VERTS * MAP_VIS_CHUNK_VERTS]) {
    const Map* map = static_cast<const Map*>(user);
    const u32 x0 = cx * MAP_CHUNK_SIZE, y0 = cy * MAP_CHUNK_SIZE;
    return map->terrain &&
           TrnGetMapRect(map->terrain, x0, y0, x0 + MAP_VIS_CHUNK_VERTS, y0 + MAP_VIS_CHUNK_VERTS, out);
}

}  // namespace

void MapPartsSetVisSource(Map* map) {
    ASSERT(map);
    MapVisSource source = {};
    source.rect = {map->params.x0, map->params.y0, map->params.x1, map->params.y1};
    source.visData = map->visData;
    source.chunkHeights = ChunkHeights;
    source.user = map;
    MapVisSetSource(&source);
}

void MapPartsInit(Map*) {}
void MapPartsFree(Map* map) {
    MapMissionFree(&map->mission);
}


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

