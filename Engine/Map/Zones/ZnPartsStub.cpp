// Population and ground cover that place and draw nothing yet. zpop replaces
// this file with ZnPopulate.cpp and ZnCluster.cpp.
#include "Engine/Map/Zones/Private/ZnParts.h"

void ZnPopulateCell(Zones*, u32, const i32*) {}
void ZnSetExportMode(Zones* zones, TGrowArray<ZonePlacement>* placements, int nonZeroOnly) {
    zones->set.exportArray = placements;
    zones->set.exportNonZeroOnly = nonZeroOnly;
    if (!placements)
        zones->set.placementChunks.clear();
}
void ZnClustersRebuild(Zones*) {}
void ZnClusterBuild(Zones*, const i32*, ZoneCluster* cluster) {
    // A null model keeps the cluster off the screen, since ZnRender adds a cluster only when both
    // its alpha and its model are set.
    cluster->model = nullptr;
}
void ZnClusterRelease(ZoneCluster* cluster) {
    cluster->model = nullptr;
}
void ZnClusterUpdate(Zones*, ZoneCluster*) {}
void ZnClusterSetTexTransform(ZoneCluster*) {}
void ZnClustersSetWind(Zones*, float, float) {}
void ZnClustersFree(Zones*) {}
ZoneCluster* ZnClusterAt(Zones* zones, u32 slotX, u32 slotY) {
    ZonePropMap& map = zones->propMap;
    // One record serves a block of 4 x 4 slots. With half = 16, side is 32 and a row holds 8
    // records, so slot (8, 12) gives (32 * 12 >> 4) + (8 >> 2) = 26. slotY must be a multiple of
    // 4.
    const u32 side = 2 * map.levels[0].half;
    const u32 index = ((side * slotY) >> 4) + (slotX >> 2);
    return index < map.cover.clusters.size() ? &map.cover.clusters[index] : nullptr;
}
void ZnClustersCollectVisible(Zones* zones, const i32*) {
    zones->propMap.clusterLists[0].clear();
    zones->propMap.clusterLists[1].clear();
}
