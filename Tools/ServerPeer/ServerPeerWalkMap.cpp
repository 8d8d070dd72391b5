// The map library under the loopback server's player walk: the program's
// loaded map answers the path to a clicked point, the walk of a direction
// move and whether a point lies on it; without a loaded map every point is
// on it and a walk goes straight.
#include "ServerPeer.h"

#include <algorithm>

#include "Engine/Map/Map.h"

namespace {

constexpr u32 PATH_SEARCH_LIMIT = 10000;
constexpr u32 PATH_POINTS = 16;

std::vector<DemoWorldPoint> FindPath(DemoWorldPoint from, u32 plane, DemoWorldPoint to, u32 toPlane) {
    if (!MapIsCreated())
        return {to};
    const MapPoint mapFrom = {from.x, from.y, plane, 0};
    const MapPoint mapTo = {to.x, to.y, toPlane, 0};
    MapPoint points[PATH_POINTS];
    u32 count = 0;
    MapFindPathTo(&mapFrom, &mapTo, PATH_SEARCH_LIMIT, PATH_POINTS, &count, points);
    std::vector<DemoWorldPoint> path;
    for (u32 i = 0; i < std::min(count, PATH_POINTS); ++i)
        path.push_back({points[i].x, points[i].y});
    return path;
}

// Slides along the walls it meets, as the client's direction walk.
constexpr u32 WALK_SLIDES = 0;

std::vector<DemoWorldPoint> WalkStraight(DemoWorldPoint from, u32 plane, DemoWorldPoint delta) {
    if (!MapIsCreated())
        return {{from.x + delta.x, from.y + delta.y}};
    const MapPoint mapFrom = {from.x, from.y, plane, 0};
    const float motion[2] = {delta.x, delta.y};
    MapPoint points[PATH_POINTS];
    u32 count = 0;
    MapFindPath(&mapFrom, motion, WALK_SLIDES, PATH_POINTS, &count, points);
    std::vector<DemoWorldPoint> path;
    for (u32 i = 0; i < std::min(count, PATH_POINTS); ++i)
        path.push_back({points[i].x, points[i].y});
    return path;
}

bool OnMap(DemoWorldPoint point) {
    if (!MapIsCreated())
        return true;
    MapRect rect;
    MapGetRect(&rect);
    return point.x >= rect.x0 && point.x <= rect.x1 && point.y >= rect.y0 && point.y <= rect.y1;
}

}  // namespace

void ServerPeerUseMap(ServerPeerScript* script) {
    script->findPath = FindPath;
    script->walkStraight = WalkStraight;
    script->onMap = OnMap;
}
