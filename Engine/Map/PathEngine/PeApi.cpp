// The queries the map sends to the engine: the altitude under a point, a
// straight move that slides along one wall, and a shortest path. The engine
// works on integer positions; points and walls that do not fit its integers
// end the query with what it has so far.
#include <cmath>
#include <cstdint>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/PathEngine/Private/PeObject.h"

namespace {

// Products of two coordinate differences need 66 bits.
__extension__ typedef __int128 Wide;

bool ToInt(double v, i64* out) {
    if (!(v >= (double)INT32_MIN && v <= (double)INT32_MAX))
        return false;
    *out = (i64)v;
    return true;
}

bool Fits(i64 v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// The unit step that takes a point off the right-hand side of the line with
// direction d back onto it.
void OffSide(i64 dx, i64 dy, i64* sx, i64* sy) {
    *sx = *sy = 0;
    if ((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy))
        *sx = dy <= 0 ? 1 : -1;
    else
        *sy = dx < 0 ? -1 : 1;
}

bool RightOf(i64 px, i64 py, const i32 line[4], i64 dx, i64 dy) {
    return (Wide)(px - line[0]) * dy > (Wide)(py - line[1]) * dx;
}

void Write(i64 x, i64 y, u32 maxCount, u32* pathCount, MapPoint* pathArray) {
    if (*pathCount < maxCount)
        pathArray[(*pathCount)++] = {(float)x, (float)y, 0, 0};
}

// Where the move from pos to (tx, ty) meets the wall; pos when it runs along
// the wall or the meeting point is out of range.
void Contact(const PathEnginePosition& pos, i64 tx, i64 ty, const i32 line[4], i64* cx, i64* cy) {
    const i64 dx = (i64)line[2] - line[0], dy = (i64)line[3] - line[1];
    const i64 mx = tx - pos.x, my = ty - pos.y;
    *cx = pos.x;
    *cy = pos.y;
    const double den = (double)dx * (double)my - (double)dy * (double)mx;
    if (den == 0)
        return;
    const double s = ((double)mx * (double)((i64)line[1] - pos.y) - (double)my * (double)((i64)line[0] - pos.x)) / den;
    i64 x, y;
    if (!ToInt(std::trunc(line[0] + s * (double)dx), &x) || !ToInt(std::trunc(line[1] + s * (double)dy), &y))
        return;
    if (RightOf(x, y, line, dx, dy)) {
        i64 sx, sy;
        OffSide(dx, dy, &sx, &sy);
        if (!Fits(x + sx) || !Fits(y + sy))
            return;
        x += sx;
        y += sy;
    }
    *cx = x;
    *cy = y;
}

}  // namespace

bool PePositionNear(PeObject* pe, double x, double y, PathEnginePosition* out) {
    ASSERT(PeHasMesh(pe) && out);
    i64 ix, iy;
    if (!ToInt(std::round(x), &ix) || !ToInt(std::round(y), &iy))
        return false;
    const PathEngineRequest request = {(i32)ix, (i32)iy, PE_POSITION_RANGE};
    *out = {0, 0, PATH_ENGINE_NO_CELL};
    PathEngineMeshPositionNear(pe->mesh, out, &request);
    return out->cell != PATH_ENGINE_NO_CELL;
}

bool PeGetAltitude(PeObject* pe, const MapPoint* point, float* outAltitude) {
    ASSERT(point && outAltitude);
    *outAltitude = 0;
    PathEnginePosition pos;
    if (!PeHasMesh(pe) || !PePositionNear(pe, point->x, point->y, &pos))
        return false;
    const float height = PathEngineMeshHeightAt(pe->mesh, &pos);
    if (!std::isfinite(height))
        return false;
    *outAltitude = -height;
    return true;
}

void PeMove(PeObject* pe, const MapPoint* from, const float vector[2], u32 stopAtContact, u32 maxCount,
            u32* pathCount, MapPoint* pathArray) {
    ASSERT(from && vector && pathCount && (pathArray || !maxCount));
    *pathCount = 0;
    PathEnginePosition pos;
    if (!PeHasMesh(pe) || !PePositionNear(pe, from->x, from->y, &pos))
        return;
    double vx = vector[0], vy = vector[1];
    for (u32 leg = 0; leg < PE_MOVE_LEGS; ++leg) {
        i64 tx, ty;
        if (!ToInt(std::round(pos.x + vx), &tx) || !ToInt(std::round(pos.y + vy), &ty)) {
            LogMsg(LOG_ERROR, u"PeMove: the move from (%d, %d) by (%f, %f) leaves the mesh's range", pos.x, pos.y, vx,
                   vy);
            return;
        }
        i32 endCell = PATH_ENGINE_NO_CELL;
        PathEngineCollision* hit =
            PathEngineMeshFirstCollision(pe->mesh, pe->shape, nullptr, &pos, (i32)tx, (i32)ty, &endCell);
        if (!hit) {
            Write(tx, ty, maxCount, pathCount, pathArray);
            return;
        }
        i32 line[4];
        PathEngineCollisionBlockingLine(hit, line);
        PathEngineCollisionDestroy(hit);
        i64 cx, cy;
        Contact(pos, tx, ty, line, &cx, &cy);
        Write(cx, cy, maxCount, pathCount, pathArray);
        if (stopAtContact || leg + 1 == PE_MOVE_LEGS)
            return;

        // Slide: what is left of the move, along the wall.
        const i64 dx = (i64)line[2] - line[0], dy = (i64)line[3] - line[1];
        const double length2 = (double)dx * (double)dx + (double)dy * (double)dy;
        if (length2 == 0 || !PePositionNear(pe, (double)cx, (double)cy, &pos))
            return;
        const double k = ((double)dx * vx + (double)dy * vy) / length2;
        vx = k * (double)dx;
        vy = k * (double)dy;
        i64 ex, ey;
        if (!ToInt(std::round(vx) + pos.x, &ex) || !ToInt(std::round(vy) + pos.y, &ey))
            continue;  // the next leg's target is out of range too, and says so
        if (RightOf(ex, ey, line, dx, dy)) {
            i64 sx, sy;
            OffSide(dx, dy, &sx, &sy);
            vx += (double)sx;
            vy += (double)sy;
        }
    }
}

void PePathFind(PeObject* pe, const MapPoint* from, const MapPoint* to, u32 smooth, float, u32 maxCount,
                u32* pathCount, MapPoint* pathArray) {
    ASSERT(from && to && pathCount && (pathArray || !maxCount));
    *pathCount = 0;
    PathEnginePosition start, end;
    if (!PeHasMesh(pe) || !PePositionNear(pe, from->x, from->y, &start) || !PePositionNear(pe, to->x, to->y, &end))
        return;
    PathEnginePath* path = PathEngineMeshShortestPath(pe->mesh, pe->shape, nullptr, &start, &end);
    if (!path)
        return;
    if (smooth) {
        if (PathEnginePath* smoothed = PathEngineMeshSmoothedPath(pe->mesh, pe->shape, path, &PE_SMOOTHING)) {
            PathEnginePathDestroy(path);
            path = smoothed;
        }
    }
    const PathEnginePosition* positions = PathEnginePathPositions(path);
    const u32 size = positions ? PathEnginePathSize(path) : 0;
    const u32 n = size < maxCount ? size : maxCount;
    for (u32 i = 0; i < n; ++i)
        Write(positions[i].x, positions[i].y, maxCount, pathCount, pathArray);
    PathEnginePathDestroy(path);
}
