/*
 * Answers path queries from one script object, held by FakeMapPathGet, instead of real map data.
 * Walks end where the straight line ends, searches reach their goal in a single point, and a plane
 * counts as map when it is 0 or a key of propPlanes. PathCreate and PathDestroy keep the live
 * count, so a test can check that paths are released. The queries never look into the PathState
 * they are given.
 */
#include "Fakes/FakeMapPath.h"

#include "Base/Os/OsErr.h"

struct PathState {
    u32 guid[4];
};

FakeMapPath& FakeMapPathGet() {
    static FakeMapPath s_path;
    return s_path;
}

PathState* PathCreate(const u32 guid[4], u32, const float (*)[2]) {
    ++FakeMapPathGet().live;
    return new PathState{{guid[0], guid[1], guid[2], guid[3]}};
}
PathState* PathImport(const u32 guid[4], u32, const void*, MsProgress*) {
    // Goes through PathCreate so that imported paths enter the live count too.
    return PathCreate(guid, 0, nullptr);
}
u32 PathBloat(u32, const MapBloatState*, u32, u32 bytes, const void* data, MsProgress*, TGrowArray<u8>* buffer) {
    buffer->Append((const u8*)data, bytes);
    return 1;
}
void PathDestroy(PathState* path) {
    ASSERT(path);
    // live is unsigned, so reset the script only while no path is alive, or this would wrap.
    --FakeMapPathGet().live;
    delete path;
}
bool PathDir(PathState*, const MapPoint* from, const float dir[2], float length, u32, u32, u32* pathCount,
             MapPoint* pathArray) {
    // From (10, 20) with dir (0, 1) and length 5 the end is (10, 25). dir is used as given, so
    // length is a distance only for a unit dir.
    pathArray[0] = {from->x + dir[0] * length, from->y + dir[1] * length, from->plane, 0};
    *pathCount = 1;
    return true;
}
void PathFind(PathState*, const MapPoint*, const MapPoint* to, float, u32, u32* pathCount, MapPoint* pathArray) {
    pathArray[0] = *to;
    *pathCount = 1;
}
float PathQueryObstacle(PathState*, const PathRect*, const float*, const float*, float, const PathRect*, float*,
                        float*) {
    // Infinity stands for no obstacle at any distance.
    return __builtin_inff();
}
void PathGetProp(PathState*, u32 map, i32* propIndex, i32* propLayer) {
    const auto& planes = FakeMapPathGet().propPlanes;
    const auto it = planes.find(map);
    *propIndex = it == planes.end() ? -1 : it->second.first;
    *propLayer = it == planes.end() ? -1 : it->second.second;
}
u32 PathGetPropMap(PathState*, u32 propIndex, u32 layer) {
    // The reverse of PathGetProp. If two planes name the same prop and layer, the lowest plane
    // wins, as std::map iterates in key order.
    for (const auto& [plane, prop] : FakeMapPathGet().propPlanes)
        if (prop.first == (i32)propIndex && prop.second == (i32)layer)
            return plane;
    return 0;
}
void PathDisableMap(PathState*, u32) {}
void PathEnableMap(PathState*, u32) {}
bool PathIsVerified(PathState*) {
    return true;
}
bool PathIsPointOnMap(PathState*, const MapPoint* p) {
    return p->plane == 0 || FakeMapPathGet().propPlanes.count(p->plane);
}
bool PathIsPointFree(PathState* path, const PathRect*, const MapPoint* p) {
    return PathIsPointOnMap(path, p);
}
void PathGetTileMap(PathState*, u32 dims[2], TGrowArray<u8>* mask) {
    mask->Clear();
    dims[0] = dims[1] = 0;
}
void PathSetMapLink(const PathMapLink*) {}
void PathDebugToggle(PathState*, u32) {}
void PathDebugRender(PathState*, TGrowArray<HGrModel>*) {}
