// The map's queries: altitudes, rays, surfaces, line of sight, walking
// distances and paths, answered by the part that knows.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/PathEngine/PathEngine.h"
#include "Engine/Map/Private/MapParts.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Sight/Sight.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace {

// Counted in lengths of the ray's direction, so it is a distance in map units only when the
// direction has length 1.
constexpr float RAY_DISTANCE = 25000;
constexpr u32 PATH_DISTANCE_POINTS = 20;
// The search may run this far past the caller's limit; MapGetPathDistance still caps its answer at
// the limit plus 1.
constexpr float PATH_DISTANCE_SLACK = 500;
// A squared distance: points closer than about 0.00035 count as the same.
constexpr float SAME_POINT_SQ = 1.1920929e-07f;

// A path engine that has no mesh counts as absent, and the queries then fall back to the terrain
// and path parts.
bool PathEngineActive(const Map* map) {
    return map->pathEngine && PeHasMesh(map->pathEngine);
}

PathRect PathRectOf(const Map* map) {
    return {map->params.x0, map->params.y0, map->params.x1, map->params.y1};
}

}  // namespace

// The queries the clients make for their agents answer as over empty ground
// while no map exists (between maps, or before the first).
u32 MapQueryAltitude(const MapPoint* point, float, float* outAltitude, Vec3* outNormal) {
    ASSERT(point && outAltitude);
    Map* map = MapGetCurrent();
    if (!map) {
        *outAltitude = 0;
        if (outNormal)
            *outNormal = {0, 0, -1};
        return 0;
    }
    // With a mesh the path engine answers for ground and planes alike, and neither terrain nor
    // props are asked. It gives no slope, so the normal is straight up; up is negative z on this
    // map.
    if (PathEngineActive(map)) {
        if (outNormal)
            *outNormal = {0, 0, -1};
        const bool found = PeGetAltitude(map->pathEngine, point, outAltitude);
        if (!found)
            *outAltitude = 0;
        return found;
    }
    const MapParams& r = map->params;
    float x = point->x, y = point->y;
    // Written as a negated "inside" test so that NaN, which fails every comparison, takes the
    // correcting branch as well.
    if (!(x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)) {
        LogMsg(LOG_ERROR, u"MapQueryAltitude() invalid params point=(%f,%f,%u) mapRect=(%f,%f,%f,%f)", x, y,
               point->plane, r.x0, r.y0, r.x1, r.y1);
        // A point outside is moved to one unit inside the edge, or less on a map narrower than
        // that. With x from 0 to 1000, 1500 becomes 999 and NaN becomes 1. Points exactly on the
        // edge are not moved.
        const float dx = std::min(1.0f, r.x1 - r.x0), dy = std::min(1.0f, r.y1 - r.y0);
        // NaN coordinates land on the near edge rather than passing through.
        x = std::min(r.x1 - dx, std::max(r.x0 + dx, std::isnan(x) ? r.x0 : x));
        y = std::min(r.y1 - dy, std::max(r.y0 + dy, std::isnan(y) ? r.y0 : y));
    }
    const MathCircle at = {x, y, 0};
    u32 found = map->terrain && TrnQueryAltitude(map->terrain, &at, outAltitude, outNormal);
    if (!found && *outAltitude != 0)
        *outAltitude = 0;
    // A nonzero plane means the point stands on a prop rather than on the ground. The ground was
    // still queried first, as its altitude is needed for the comparison below and as the answer
    // when the map has no path part.
    if (point->plane) {
        if (outNormal)
            *outNormal = {0, 0, -1};
        if (map->path) {
            // Both start at -1 so that a plane without a prop is turned down by
            // MapPropQueryAltitude.
            i32 prop = -1, layer = -1;
            PathGetProp(map->path, point->plane, &prop, &layer);
            float propAltitude = 0;
            const u32 propFound = MapPropQueryAltitude(map, prop, layer, x, y, &propAltitude);
            // The smaller z is the higher one. Ground at -100 under a bridge at -250 gives -250,
            // while a prop surface at -50 lies beneath that ground and leaves -100.
            if (propFound)
                *outAltitude = std::min(*outAltitude, propAltitude);
            // Reports whether the prop was found, not the ground: a result of 0 here may still
            // come with the ground's altitude.
            return propFound;
        }
    }
    return found;
}

// Drops the found flag, so 0 may mean ground at height 0 or no ground at all. Call
// MapQueryAltitude where the difference matters.
float MapGetAltitude(const MapPoint* point, float reserved) {
    float altitude = 0;
    MapQueryAltitude(point, reserved, &altitude, nullptr);
    return altitude;
}

// Asks the terrain alone: planes, props and the path engine play no part, unlike in
// MapGetAltitude. The second parameter is unused.
float MapGetTerrainAltitude(const float xy[2], float) {
    ASSERT(xy);
    Map* map = MapRequire();
    float altitude = 0;
    // A point off the ground is a caller's mistake, not worth a crash.
    const MathCircle at = {xy[0], xy[1], 0};
    if (!map->terrain || !TrnQueryAltitude(map->terrain, &at, &altitude, nullptr)) {
        LogMsg(LOG_ERROR, u"MapGetTerrainAltitude: no ground at (%f,%f)", xy[0], xy[1]);
        return 0;
    }
    return altitude;
}

bool MapIntersectRay(const Vec3* origin, const Vec3* dir, Vec3* outHit, u32* outPathValue) {
    ASSERT(origin && dir && outHit && outPathValue);
    Map* map = MapRequire();
    // Carried from the props test into the terrain test. A terrain hit replaces the prop's result
    // and sets the path value back to 0, so this relies on the terrain reporting only hits nearer
    // than the distance it is given.
    float distance = RAY_DISTANCE;
    bool hit = false;
    *outPathValue = 0;
    u32 propIndex = 0, part = 0;
    if (MapPropsIntersectRay(map, origin, dir, &distance, &propIndex, &part)) {
        hit = true;
        // The props count a model's layers from 1, the path its maps of a prop from 0.
        *outPathValue = map->path ? PathGetPropMap(map->path, propIndex, part - 1) : 0;
    }
    if (map->terrain && TrnIntersectRay(map->terrain, origin, dir, &distance)) {
        hit = true;
        *outPathValue = 0;
    }
    *outHit = hit ? Vec3{origin->x + dir->x * distance, origin->y + dir->y * distance, origin->z + dir->z * distance}
                  : Vec3{0, 0, 0};
    return hit;
}

bool MapIntersectTerrain(const Vec3* from, const Vec3* to, float* outFraction) {
    Map* map = MapRequire();
    return map->terrain && TrnIntersectSegment(map->terrain, from, to, outFraction);
}

// The output is emptied on entry and again on failure, so a caller never sees part of a line. A
// query that yields no points also counts as a failure.
bool MapQueryTerrainLine(const Vec2* from, const Vec2* to, TGrowArray<Vec3>* out) {
    ASSERT(from && to && out);
    out->SetCount(0);
    Map* map = MapGetCurrent();
    if (!map || !map->terrain)
        return false;
    if (!TrnQueryLine(map->terrain, from, to, out)) {
        out->SetCount(0);
        return false;
    }
    return out->Count() != 0;
}

// Without a map or terrain the rectangle is all zeros, which is empty; MapGetTerrainHeightCursor
// depends on this.
void MapGetTerrainVertexRect(u32 out[4]) {
    ASSERT(out);
    out[0] = out[1] = out[2] = out[3] = 0;
    if (Map* map = MapGetCurrent(); map && map->terrain)
        TrnGetVertexRect(out, map->terrain);
}

bool MapGetTerrainHeightCursor(MapHeightCursor* out, const u32 vertexRect[4]) {
    ASSERT(out && vertexRect);
    *out = {};
    u32 all[4];
    MapGetTerrainVertexRect(all);
    // The request must lie within the terrain and must not be empty. Against an all-zero rectangle
    // nothing passes, as the right edge would have to be at most 0 and yet above the left one.
    // Past this test a current map with terrain therefore exists, and it is used below without a
    // null check.
    if (!(vertexRect[0] >= all[0] && vertexRect[1] >= all[1] && vertexRect[2] <= all[2] && vertexRect[3] <= all[3] &&
          vertexRect[0] < vertexRect[2] && vertexRect[1] < vertexRect[3]))
        return false;
    std::copy_n(vertexRect, 4, out->rect);
    // The cursor keeps a bare pointer to the terrain, so it must not be used once that terrain is
    // gone.
    out->grid = MapGetCurrent()->terrain;
    // The lambda captures nothing, so it can serve as a plain function pointer. Column and row
    // reach the terrain unchanged: they are vertices of the map, not offsets into rect.
    out->read = [](const void* grid, u32 column, u32 row) {
        return TrnGetVertexHeight((Terrain*)grid, column, row);
    };
    return true;
}

// The first match wins, so the order of the tests is a priority: flags 0x110 give 28, and 0x90
// give 40.
u32 MapSurfaceOfModelFlags(u32 fileFlags) {
    if (fileFlags & 0x100)
        return 28;
    if (fileFlags & 0x10)
        return 40;
    if (fileFlags & 0x80)
        return 12;
    return 0;
}

// On a plane the surface comes from the flags of the prop's model, on the ground from the
// terrain's tile class.
u32 MapGetSurface(const MapPoint* point) {
    ASSERT(point);
    Map* map = MapRequire();
    if (point->plane) {
        if (!map->path)
            return 0;
        i32 prop = -1, layer = -1;
        PathGetProp(map->path, point->plane, &prop, &layer);
        return MapSurfaceOfModelFlags(MapPropGetFileFlags(map, prop));
    }
    u32 tileClass = 0;
    if (!map->terrain || !TrnGetTileClass(map->terrain, point->x, point->y, &tileClass))
        return 0;
    // Keeps bits 2 to 5, so the result is a multiple of 4 up to 60: class 0x4D gives 12. A class
    // with none of these bits, such as 0x43, becomes 4, which leaves 0 on the ground to mean no
    // answer.
    tileClass &= 0x3C;
    return tileClass ? tileClass : 4;
}

u32 MapQueryLineOfSight(const Vec3* from, const Vec3* to, u32 flags, float* outFraction, float radius) {
    ASSERT(from && to && outFraction);
    Map* map = MapGetCurrent();
    // A line of no length is never blocked. On this return outFraction is not written.
    if (!map || (from->x == to->x && from->y == to->y && from->z == to->z))
        return 0;
    const float start[3] = {from->x, from->y, from->z};
    const float end[3] = {to->x, to->y, to->z};
    u32 blocked = map->sight ? SightQuery(map->sight, start, end, flags, outFraction, radius) : 0;
    // The terrain is tested only when this flag is set.
    if (flags & 0x10) {
        float fraction = 1;
        // The nearer of the two blocks wins. The order of the tests matters: outFraction is
        // compared only when the sight part has already reported a block.
        if (map->terrain && TrnIntersectSegment(map->terrain, from, to, &fraction) &&
            (!blocked || fraction < *outFraction)) {
            *outFraction = fraction;
            blocked = 1;
        }
    }
    return blocked;
}

float MapGetPathDistance(const MapPoint* a, const MapPoint* b, float maxDist, bool straight) {
    ASSERT(a && b);
    Map* map = MapGetCurrent();
    if (!map)
        return maxDist + 1;
    // The start is chosen by plane, then y, then x, so a to b and b to a
    // search the same way.
    const bool aFirst = a->plane != b->plane ? a->plane > b->plane : a->y != b->y ? a->y > b->y : a->x >= b->x;
    const MapPoint& start = aFirst ? *a : *b;
    const MapPoint& end = aFirst ? *b : *a;
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float d2 = dx * dx + dy * dy;
    float distance;
    // Points within one unit on the same plane skip the search, and straight skips it even across
    // planes. Heights are not counted in any of the distances here.
    if ((start.plane == end.plane && d2 <= 1) || straight) {
        distance = std::sqrt(d2);
    } else {
        MapPoint points[PATH_DISTANCE_POINTS];
        u32 count = 0;
        if (map->path)
            PathFind(map->path, &start, &end, maxDist + PATH_DISTANCE_SLACK, PATH_DISTANCE_POINTS, &count, points);
        // Without a path part, or with no path found, the answer is just over the limit, so
        // callers can test for a result greater than maxDist.
        if (!count) {
            distance = maxDist + 1;
        } else {
            // Keeps the loop inside the array whatever count the search reports.
            count = std::min(count, PATH_DISTANCE_POINTS);
            distance = 0;
            MapPoint last = start;
            for (u32 i = 0; i < count; ++i) {
                distance += std::hypot(points[i].x - last.x, points[i].y - last.y);
                last = points[i];
            }
            // Adds the leg from the last point to the end; it is 0 when the path already stops
            // there. From (0,0) through (3,4) to (3,10) gives 5 + 6 = 11.
            distance += std::hypot(end.x - last.x, end.y - last.y);
        }
    }
    // Long detours are capped: with maxDist 100, a path of 480 returns 101.
    return std::min(distance, maxDist + 1);
}

// Moves from a point by delta, which gives both direction and length. There is at least one point
// in the answer for a zero delta or a missing path part: the start itself. Between maps the count
// is 0.
void MapFindPath(const MapPoint* from, const float delta[2], u32 option, u32 maxCount, u32* outCount,
                 MapPoint* outPath) {
    ASSERTMSG(maxCount, "maxCount");
    ASSERTMSG(outCount, "pathCount");
    ASSERTMSG(outPath, "pathArray");
    ASSERT(from && delta);
    Map* map = MapGetCurrent();
    if (!map) {
        *outCount = 0;
        return;
    }
    if (PathEngineActive(map)) {
        PeMove(map->pathEngine, from, delta, option, maxCount, outCount, outPath);
    } else {
        const float length = std::hypot(delta[0], delta[1]);
        // A zero length must be caught here, as the direction below is divided by it.
        if (length == 0 || !map->path) {
            outPath[0] = *from;
            *outCount = 1;
        } else {
            // Delta (3,4) has length 5, so the direction is (0.6,0.8) and the trace may run 5.5.
            const float dir[2] = {delta[0] / length, delta[1] / length};
            PathDir(map->path, from, dir, length + 0.5f, option, maxCount, outCount, outPath);
        }
    }
    ASSERTMSG(*outCount <= maxCount, "*pathCount <= maxCount");
}

void MapFindPathTo(const MapPoint* from, const MapPoint* to, u32 option, u32 maxCount, u32* outCount,
                   MapPoint* outPath) {
    ASSERTMSG(maxCount, "maxCount");
    ASSERTMSG(outCount, "pathCount");
    ASSERTMSG(outPath, "pathArray");
    ASSERT(from && to);
    Map* map = MapGetCurrent();
    if (!map) {
        *outCount = 0;
        return;
    }
    const float dx = to->x - from->x, dy = to->y - from->y;
    const float d2 = dx * dx + dy * dy;
    // Also keeps the division by the distance below away from zero.
    if (d2 <= SAME_POINT_SQ) {
        outPath[0] = *to;
        *outCount = 1;
        return;
    }
    if (PathEngineActive(map)) {
        PePathFind(map->pathEngine, from, to, 0, 0, maxCount, outCount, outPath);
        return;
    }
    *outCount = 0;
    if (!map->path)
        return;
    const float distance = std::sqrt(d2);
    const float dir[2] = {dx / distance, dy / distance};
    // Tries the straight line first; the full search below runs only when the trace does not reach
    // the target.
    const bool traced = PathDir(map->path, from, dir, distance + 0.5f, 1, maxCount, outCount, outPath);
    if (traced && *outCount) {
        const MapPoint& last = outPath[*outCount - 1];
        const float covered = std::hypot(last.x - from->x, last.y - from->y);
        // The trace may overshoot by half a unit, so reaching the target means covering the
        // distance, ending on the target's plane and the target itself being on the map.
        if (covered >= distance && last.plane == to->plane && PathIsPointOnMap(map->path, to)) {
            // The overshot end is replaced by the exact target, and the loop then shortens the
            // path while the point before the end has the same x and y.
            outPath[*outCount - 1] = *to;
            while (*outCount > 1 && outPath[*outCount - 2].x == to->x && outPath[*outCount - 2].y == to->y)
                --*outCount;
            return;
        }
    }
    // Here option fills the argument that MapGetPathDistance uses for its distance limit; the
    // straight trace above does not look at it.
    PathFind(map->path, from, to, (float)option, maxCount, outCount, outPath);
}

void MapGetGroundNormal(const MapPoint* point, float radius, Vec3* out) {
    ASSERT(point && out);
    Map* map = MapRequire();
    // A prop's plane or a missing terrain counts as level, and radius is then ignored.
    if (point->plane || !map->terrain) {
        *out = {0, 0, -1};
        return;
    }
    const MathCircle circle = {point->x, point->y, radius};
    TrnQueryCircleNormal(map->terrain, &circle, out);
}

bool MapPathIsPointOnMap(const MapPoint* point) {
    Map* map = MapGetCurrent();
    if (!map)
        return false;
    return map->path && PathIsPointOnMap(map->path, point);
}

float MapPathQueryObstacle(const MapPoint* point, const float velocity[2], float radius, const MapRect* area,
                           float outCenter[2], float* outRadius) {
    ASSERT(point && velocity && area && outCenter && outRadius);
    // Set before the map is looked up, so the early return leaves a consistent answer of no
    // obstacle: infinite distance and centre, radius 0.
    outCenter[0] = outCenter[1] = __builtin_inff();
    *outRadius = 0;
    Map* map = MapGetCurrent();
    if (!map || !map->path)
        return __builtin_inff();
    const PathRect rect = PathRectOf(map);
    const PathRect limit = {area->x0, area->y0, area->x1, area->y1};
    const float origin[2] = {point->x, point->y};
    return PathQueryObstacle(map->path, &rect, origin, velocity, radius, &limit, outCenter, outRadius);
}

bool MapPathIsPointFree(const MapPoint* point) {
    Map* map = MapGetCurrent();
    if (!map)
        return false;
    const PathRect rect = PathRectOf(map);
    return map->path && PathIsPointFree(map->path, &rect, point);
}

bool MapPathIsVerified() {
    Map* map = MapRequire();
    return map->path && PathIsVerified(map->path);
}

void MapPathDebugToggle(u32 arg) {
    Map* map = MapRequire();
    if (map->path)
        PathDebugToggle(map->path, arg);
}

// Goes from prop id to prop index to path map. The layer counts from 0, unlike the part numbers
// that the props' ray test returns.
void MapSetPropMapEnabled(u32 propId, u32 layer, bool enable) {
    Map* map = MapRequire();
    const i32 index = MapPropsFindById(map, propId);
    if (index < 0 || !map->path)
        return;
    const u32 pathMap = PathGetPropMap(map->path, (u32)index, layer);
    // 0 means that the prop has no path map for this layer; there is nothing to switch then.
    if (!pathMap)
        return;
    if (enable)
        PathEnableMap(map->path, pathMap);
    else
        PathDisableMap(map->path, pathMap);
}

// Without a sight part the state is dropped, not kept for later.
void MapSetSightPlacementState(u32 placementId, u32 state) {
    Map* map = MapRequire();
    if (map->sight)
        SightSetPlacementState(map->sight, placementId, state);
}
