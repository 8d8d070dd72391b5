// Until the path map is built the whole map rectangle is open ground: walks
// go straight and searches give the straight line; no prop has a level.
#include "Engine/Map/Path/Path.h"

#include "Base/Os/OsErr.h"

// Keeps one heap record per path, holding only a copy of the caller's guid, and answers queries
// from their arguments alone. PathCreate makes the record, PathImport goes through it too, and
// PathDestroy frees it. Routes are a single end point, and plane 0 is the only plane that counts
// as walkable.
struct PathState {
    u32 guid[4];
};

PathState* PathCreate(const u32 guid[4], u32 startCount, const float (*startPoints)[2]) {
    ASSERT(!startCount || startPoints);
    PathState* path = new PathState{};
    for (u32 i = 0; i < 4; ++i)
        path->guid[i] = guid[i];
    return path;
}

// The stored bytes are not parsed, so the content of data cannot make an import fail.
PathState* PathImport(const u32 guid[4], u32 bytes, const void* data, MsProgress*) {
    ASSERT(data || !bytes);
    return PathCreate(guid, 0, nullptr);
}

u32 PathBloat(u32, const MapBloatState*, u32, u32 bytes, const void* data, MsProgress*, TGrowArray<u8>* buffer) {
    ASSERT(buffer && (data || !bytes));
    // Appends the chunk's bytes unchanged after whatever the buffer already holds.
    buffer->Append((const u8*)data, bytes);
    return 1;
}

void PathDestroy(PathState* path) {
    ASSERT(path);
    delete path;
}

bool PathDir(PathState*, const MapPoint* from, const float dir[2], float length, u32, u32 maxCount, u32* pathCount,
             MapPoint* pathArray) {
    ASSERT(pathCount && pathArray && maxCount);
    // dir is not normalised: from (10, 20) with dir (2, 0) and length 50 the walk ends at (110,
    // 20). The end is on plane 0 whatever plane from has.
    pathArray[0] = {from->x + dir[0] * length, from->y + dir[1] * length, 0, 0};
    *pathCount = 1;
    return true;
}

void PathFind(PathState*, const MapPoint*, const MapPoint* to, float, u32 maxCount, u32* pathCount,
              MapPoint* pathArray) {
    ASSERT(pathCount && pathArray && maxCount);
    pathArray[0] = *to;
    *pathCount = 1;
}

float PathQueryObstacle(PathState*, const PathRect*, const float*, const float*, float, const PathRect*,
                        float outCenter[2], float* outRadius) {
    ASSERT(outCenter && outRadius);
    // Infinity means no obstacle; outCenter and outRadius stay unwritten, so test the result
    // before reading them.
    return __builtin_inff();
}

void PathGetProp(PathState*, u32, i32* propIndex, i32* propLayer) {
    ASSERT(propIndex && propLayer);
    *propIndex = -1;
    *propLayer = -1;
}
u32 PathGetPropMap(PathState*, u32, u32) {
    return 0;
}
void PathDisableMap(PathState*, u32) {}
void PathEnableMap(PathState*, u32) {}
bool PathIsVerified(PathState*) {
    return true;
}
bool PathIsPointOnMap(PathState*, const MapPoint* p) {
    // Only the plane decides; x and y are not looked at.
    return p->plane == 0;
}
bool PathIsPointFree(PathState* path, const PathRect*, const MapPoint* p) {
    return PathIsPointOnMap(path, p);
}
void PathGetTileMap(PathState*, u32 dims[2], TGrowArray<u8>* mask) {
    ASSERT(mask && dims);
    mask->Clear();
    dims[0] = dims[1] = 0;
}
void PathSetMapLink(const PathMapLink*) {}
void PathDebugToggle(PathState*, u32) {}
void PathDebugRender(PathState*, TGrowArray<HGrModel>* models) {
    ASSERT(models);
}
