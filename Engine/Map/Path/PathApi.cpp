// The path object as the map sees it: its life, the tables that tie path
// maps to pathable props, the per-map switches and the point tests.
#include <algorithm>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/Private/PathQuery.h"

namespace {

// Carries questions in both directions: s_link takes the path code's questions to the map, and the
// functions below answer the map's own. PathCreate allocates a PathState and the PathStaticData
// under it, and PathDestroy releases the pair. Both point tests go through PathLocatePoint, and
// the free test then asks the obstacles too. PathGetTileMap needs a link that gives a rect, or its
// result is empty.
const PathMapLink* s_link = nullptr;

}  // namespace

// The pointer is kept and the struct is not copied, so the link must outlive the calls made
// through it. Null brings the defaults back.
void PathSetMapLink(const PathMapLink* link) {
    s_link = link;
}

u32 PathLinkMissionId() {
    return s_link && s_link->getMissionId ? s_link->getMissionId() : 0;
}

void PathLinkRect(PathRect* out) {
    ASSERT(out);
    if (s_link && s_link->getRect) {
        s_link->getRect(out);
        return;
    }
    // Finite, but the width of 6e38 is more than a float holds, so PathGetTileMap's size test
    // turns this rect down.
    constexpr float UNBOUNDED = 3.0e38f;
    *out = {-UNBOUNDED, -UNBOUNDED, UNBOUNDED, UNBOUNDED};
}

float PathLinkAltitude(const MapPoint* point, float reserved) {
    return s_link && s_link->getAltitude ? s_link->getAltitude(point, reserved) : 0;
}

PathState* PathCreate(const u32 guid[4], u32 startCount, const float (*startPoints)[2]) {
    ASSERTMSG(!startCount || startPoints, "!startCount || startPoints");
    ASSERT(guid);
    PathStaticData* data = new PathStaticData{};
    std::memcpy(data->guid, guid, sizeof(data->guid));
    data->startPoints.Append(&startPoints[0][0], startCount * 2);
    PathState* path = new PathState{};
    path->staticData = data;
    return path;
}

void PathDestroy(PathState* path) {
    ASSERTMSG(path, "path");
    PathDebugClose(path);
    if (path->search)
        PathSearchFree(path->search);
    PathStaticDataDestroy(path->staticData);
    delete path;
}

void PathGetProp(PathState* path, u32 map, i32* propIndex, i32* propLayer) {
    ASSERT(path);
    ASSERTMSG(propIndex && propLayer, "propIndex && propLayer");
    const PathStaticData* data = path->staticData;
    if (map >= data->map.Count()) {
        // A plane that no path map has: the point lies on no prop.
        LogMsg(LOG_PERF, u"PathGetProp: Map=%d (guid=%08x-%08x-%08x-%08x)", map, data->guid[0], data->guid[1],
               data->guid[2], data->guid[3]);
        LogMsg(LOG_PERF, u"PathGetProp: mission=%d map=%d", PathLinkMissionId(), map);
        *propIndex = -1;
        *propLayer = -1;
        return;
    }
    *propIndex = data->map[map].propIndex;
    *propLayer = data->map[map].propLayer;
}

// The key holds the prop in its high 16 bits and the layer in its low 16: prop 3, layer 2 is
// 0x00030002. The binary search needs the table sorted by key, and a layer must stay below 65536.
// A pair not found gives 0, which is also the ground's map.
u32 PathGetPropMap(PathState* path, u32 propIndex, u32 layer) {
    ASSERT(path);
    const TGrowArray<PathPropKey>& table = path->staticData->propTable;
    const u32 key = propIndex << 16 | layer;
    const PathPropKey* found = std::lower_bound(table.begin(), table.end(), key,
                                                [](const PathPropKey& a, u32 k) { return a.key < k; });
    return found != table.end() && found->key == key ? found->map : 0;
}

void PathDisableMap(PathState* path, u32 map) {
    ASSERT(path);
    ASSERTMSG(map < path->mapFlags.Count(), "index < m_count");
    path->mapFlags[map] |= PATH_MAP_DISABLED;
}

void PathEnableMap(PathState* path, u32 map) {
    ASSERT(path);
    ASSERTMSG(map < path->mapFlags.Count(), "index < m_count");
    path->mapFlags[map] &= ~PATH_MAP_DISABLED;
}

bool PathIsVerified(PathState* path) {
    ASSERT(path);
    return !path->staticData->mismatch;
}

bool PathIsPointOnMap(PathState* path, const MapPoint* p) {
    ASSERT(path && p);
    PathPoint aim;
    return PathLocatePoint(path, p, &aim);
}

bool PathIsPointFree(PathState* path, const PathRect* mapRect, const MapPoint* p) {
    ASSERT(path && mapRect && p);
    PathPoint aim;
    // PathLocatePoint may answer with another point than the one asked for; here only an exact
    // match counts, while PathIsPointOnMap accepts either.
    if (!PathLocatePoint(path, p, &aim) || aim.x != p->x || aim.y != p->y)
        return false;
    return !PathObstacleTestPoint(&path->staticData->obstacles, mapRect, p->x, p->y);
}

void PathGetTileMap(PathState* path, u32 tileDims[2], TGrowArray<u8>* tileMap) {
    ASSERT(path);
    ASSERTMSG(tileDims, "tileDims");
    ASSERTMSG(tileMap, "tileMap");
    PathRect rect;
    PathLinkRect(&rect);
    const float columns = (rect.x1 - rect.x0) / PATH_TILE_SIZE, rows = (rect.y1 - rect.y0) / PATH_TILE_SIZE;
    // Tested before rounding, because a negative, infinite or NaN side has no unsigned value; NaN
    // fails these comparisons too.
    const bool fits = columns >= 0 && columns < PATH_MAX_TILE_SIDE && rows >= 0 && rows < PATH_MAX_TILE_SIDE;
    tileDims[0] = fits ? MathRoundToUnsigned(columns) : 0;
    tileDims[1] = fits ? MathRoundToUnsigned(rows) : 0;
    const u64 count = (u64)tileDims[0] * tileDims[1];
    // A rect too large for a tile map (no map link, or a broken rect) gives none.
    if (!fits || count > PATH_MAX_TILES) {
        tileDims[0] = tileDims[1] = 0;
        tileMap->SetCount(0);
        return;
    }
    tileMap->SetCount(0);
    tileMap->SetCount((u32)count);
    std::memset(tileMap->Ptr(), 1, (std::size_t)count);
    // Tiles count from the corner of least x and greatest y. With 96-unit tiles, a rect 960 wide
    // and 480 high gives 10 columns, 5 rows and 50 bytes.
    const float origin[2] = {rect.x0, rect.y1};
    PathMarkTiles(path, origin, tileDims, tileMap->Ptr(), (u32)count);
}
