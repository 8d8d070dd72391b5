// The route search: a best-first search over trapezoids, one node per
// trapezoid reached, then a funnel walk down the chain of trapezoids that
// keeps only the corners where the route bends and the points where it
// passes into another path map. Nodes come from a pool and are found through
// a table indexed by trapezoid, so a query allocates nothing once warm.
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlPool.h"
#include "Engine/Event/Event.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/Private/PathQuery.h"

// One reached trapezoid: where the route enters it, the length so far and
// the node it came from (after a successful search, the next node instead).
struct PathNode {
    u32 closed;
    float cost;
    bool queued;
    u32 heapIndex;
    float priority;  // minus cost plus heuristic: the greatest is taken first
    PathPoint point;
    PathNode* parent;
};

// A portal window the route passed while the funnel was open.
struct PathCrossing {
    float x, y, vx, vy;
    u32 map;
    PathTrapezoid* trapezoid;
};

struct PathSearch {
    CPool pool;
    TGrowArray<PathNode*> table;      // per trapezoid; null between queries
    TGrowArray<PathNode*> heap{256};  // the open list
    TGrowArray<PathNode*> handedOut{256};
    TGrowArray<PathCrossing> crossings{10};
};

namespace {

constexpr const char* NODE_TAG = "IPath::PathNode";
constexpr u32 MAX_WALK_ROUNDS = 3000;
constexpr float ORIENT_EPSILON = 0.01f;
constexpr float HEURISTIC_INSIDE_BONUS = 0.01f;
constexpr float CROSSING_SLACK = 0.01f;
constexpr float BLEND_NEAR = 0.9f;
constexpr float BLEND_FAR = 0.1f;
constexpr u32 NO_MAP = 0xFFFFFFFF;

u32 FloatBits(float v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

// Plain comparisons: the library's fmin and fmax are calls, and stored
// bounds are finite.
inline float Min(float a, float b) {
    return b < a ? b : a;
}
inline float Max(float a, float b) {
    return b > a ? b : a;
}

// --- the open list: a heap on the priority, greatest first ---

void HeapPlace(PathSearch* s, u32 at, PathNode* node) {
    s->heap[at] = node;
    node->heapIndex = at;
}

void SiftUp(PathSearch* s, u32 at) {
    PathNode* node = s->heap[at];
    while (at) {
        const u32 parent = (at - 1) / 2;
        if (!(node->priority > s->heap[parent]->priority))
            break;
        HeapPlace(s, at, s->heap[parent]);
        at = parent;
    }
    HeapPlace(s, at, node);
}

void SiftDown(PathSearch* s, u32 at) {
    PathNode* node = s->heap[at];
    const u32 count = s->heap.Count();
    for (;;) {
        u32 child = at * 2 + 1;
        if (child >= count)
            break;
        if (child + 1 < count && s->heap[child + 1]->priority > s->heap[child]->priority)
            ++child;
        if (s->heap[child]->priority < node->priority)
            break;
        HeapPlace(s, at, s->heap[child]);
        at = child;
    }
    HeapPlace(s, at, node);
}

void HeapInsert(PathSearch* s, PathNode* node) {
    ASSERT(!node->queued);
    node->queued = true;
    s->heap.Add(node);
    SiftUp(s, s->heap.Count() - 1);
}

void HeapRemove(PathSearch* s, PathNode* node) {
    ASSERT(node->queued);
    const u32 at = node->heapIndex;
    node->queued = false;
    const u32 last = s->heap.Count() - 1;
    PathNode* moved = s->heap[last];
    s->heap.SetCount(last);
    if (at == last)
        return;
    HeapPlace(s, at, moved);
    if (at && moved->priority > s->heap[(at - 1) / 2]->priority)
        SiftUp(s, at);
    else
        SiftDown(s, at);
}

// --- geometry ---

// a x b, taken as 0 when the two are nearly parallel: absolutely below 0.01,
// or, for short vectors, below 0.01 once both are scaled to unit length.
float Orient(float ax, float ay, float bx, float by) {
    if ((ax == 0 && ay == 0) || (bx == 0 && by == 0))
        return 0;
    const float o = ax * by - ay * bx;
    if (std::fabs(o) < ORIENT_EPSILON)
        return 0;
    if (std::fabs(o) < 1) {
        const float la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
        if (std::fabs((ax / la) * (by / lb) - (ay / la) * (bx / lb)) < ORIENT_EPSILON)
            return 0;
    }
    return o;
}

struct PortalSpan {
    float ax, ay, bx, by;  // upper end A, lower end B
};

// The stretch of C's left or right side that D's opposite side shares.
PortalSpan PortalWindow(const PathTrapezoid* c, const PathTrapezoid* d, bool leftPortal) {
    PortalSpan w;
    const float cTop = leftPortal ? c->leftTop : c->rightTop;
    const float cBottom = leftPortal ? c->leftBottom : c->rightBottom;
    const float dTop = leftPortal ? d->rightTop : d->leftTop;
    const float dBottom = leftPortal ? d->rightBottom : d->leftBottom;
    if (c->top < d->top) {
        w.ax = cTop;
        w.ay = c->top;
    } else {
        w.ax = dTop;
        w.ay = d->top;
    }
    if (c->bottom > d->bottom) {
        w.bx = cBottom;
        w.by = c->bottom;
    } else {
        w.bx = dBottom;
        w.by = d->bottom;
    }
    return w;
}

// Where the line from p towards g passes the window. When it meets the
// window's line before A, or runs parallel to it, the window end nearer the
// line is taken: the route then turns round that end.
void CrossWindow(const PortalSpan& w, float px, float py, float gx, float gy, float* outX, float* outY) {
    const float rx = gx - px, ry = gy - py;
    const float sx = w.bx - w.ax, sy = w.by - w.ay;
    const float denom = rx * sy - ry * sx;
    if (denom != 0) {
        const float u = ((w.ax - px) * ry - (w.ay - py) * rx) / denom;
        if (u >= 0) {
            const float k = u < 1 ? u : 1;
            *outX = w.ax + k * sx;
            *outY = w.ay + k * sy;
            return;
        }
    }
    float da, db;
    if (rx == 0 && ry == 0) {
        da = (w.ax - px) * (w.ax - px) + (w.ay - py) * (w.ay - py);
        db = (w.bx - px) * (w.bx - px) + (w.by - py) * (w.by - py);
    } else {
        da = std::fabs((w.ax - px) * ry - (w.ay - py) * rx);
        db = std::fabs((w.bx - px) * ry - (w.by - py) * rx);
    }
    const bool takeB = db < da;
    *outX = takeB ? w.bx : w.ax;
    *outY = takeB ? w.by : w.ay;
}

bool InRun(const PathPortal* portal, const PathTrapezoid* t) {
    for (u32 i = 0; i < portal->trapezoidCount; ++i)
        if (portal->trapezoids[i] == t)
            return true;
    return false;
}

// The portal of map with index i, when it leads somewhere: paired, open and
// into a map that is not switched off.
const PathPortal* OpenPortal(PathState* path, u32 map, i16 index) {
    const PathMap* m = PathGetMap(path, map);
    if (index < 0 || !m || (u32)index >= m->portalCount)
        return nullptr;
    const PathPortal* portal = &m->portals[index];
    if (!portal->pair || (portal->flags & PATH_PORTAL_NEVER))
        return nullptr;
    const u32 target = (u16)portal->target;
    if (target < path->mapFlags.Count() && (path->mapFlags[target] & PATH_MAP_DISABLED))
        return nullptr;
    return portal;
}

// --- the search ---

struct SearchRun {
    PathState* path;
    PathSearch* s;
    float maxDist;
    PathPoint aim;

    bool IsClosed(const PathTrapezoid* t) const {
        const PathNode* node = s->table[t->index];
        return node && node->closed;
    }

    void Push(const PathPoint& q, float g, float f, PathNode* parent) {
        PathNode*& slot = s->table[q.trapezoid->index];
        PathNode* node = slot;
        if (node && -f < node->priority)
            return;
        if (node) {
            if (node->queued)
                HeapRemove(s, node);
        } else {
            node = (PathNode*)s->pool.Alloc(sizeof(PathNode), NODE_TAG);
            node->priority = 0;
            node->queued = false;
            node->heapIndex = 0;
            slot = node;
            s->handedOut.Add(node);
        }
        node->closed = 0;
        node->cost = g;
        node->priority = -f;
        node->parent = parent;
        node->point = q;
        HeapInsert(s, node);
    }

    // Cost to q, and the distance from the aim to the nearer horizontal edge
    // of q's trapezoid as the estimate.
    void Relax(const PathPoint& q, PathNode* from) {
        const float dx = q.x - from->point.x, dy = q.y - from->point.y;
        const float g = from->cost + MathFastSqrt(dx * dx + dy * dy);
        const PathTrapezoid* n = q.trapezoid;
        const float topX = Max(n->leftTop, Min(aim.x, n->rightTop));
        const float bottomX = Max(n->leftBottom, Min(aim.x, n->rightBottom));
        const float top = MathFastSqrt((aim.x - topX) * (aim.x - topX) + (aim.y - n->top) * (aim.y - n->top));
        const float bottom =
            MathFastSqrt((aim.x - bottomX) * (aim.x - bottomX) + (aim.y - n->bottom) * (aim.y - n->bottom));
        float h = top < bottom ? top : bottom;
        if (n->bottom <= aim.y && aim.y <= n->top)
            h -= HEURISTIC_INSIDE_BONUS;
        if (maxDist > g)
            Push(q, g, g + h, from);
    }

    void CrossEdge(PathNode* from, PathTrapezoid* n, float start, float end, float y) {
        if (IsClosed(n))
            return;
        const PathPoint& p = from->point;
        const float t = aim.y == p.y ? -1 : (y - p.y) * MathFastRecip(aim.y - p.y);
        auto clamp = [&](float v) { return Min(Max(v, start), end); };
        const float x = t >= 0 ? clamp(p.x + t * (aim.x - p.x)) : BLEND_NEAR * clamp(p.x) + BLEND_FAR * clamp(aim.x);
        Relax({x, y, p.map, n}, from);
    }

    void CrossPortal(PathNode* from, i16 index, bool leftPortal) {
        const PathPortal* portal = OpenPortal(path, from->point.map, index);
        if (!portal)
            return;
        const PathPortal* pair = portal->pair;
        const PathTrapezoid* c = from->point.trapezoid;
        for (u32 i = 0; i < pair->trapezoidCount; ++i) {
            PathTrapezoid* d = pair->trapezoids[i];
            if (IsClosed(d))
                continue;
            const PortalSpan w = PortalWindow(c, d, leftPortal);
            if (w.by > w.ay)
                continue;
            float x, y;
            CrossWindow(w, from->point.x, from->point.y, aim.x, aim.y, &x, &y);
            Relax({x, y, (u16)pair->map, d}, from);
        }
    }

    void Expand(PathNode* from) {
        PathTrapezoid* c = from->point.trapezoid;
        for (PathTrapezoid* n : c->above)
            if (n)
                CrossEdge(from, n, Max(c->leftTop, n->leftBottom), Min(c->rightTop, n->rightBottom),
                          n->bottom);
        for (PathTrapezoid* n : c->below)
            if (n)
                CrossEdge(from, n, Max(c->leftBottom, n->leftTop), Min(c->rightBottom, n->rightTop),
                          n->top);
        if (c->portalLeft != -1)
            CrossPortal(from, c->portalLeft, true);
        if (c->portalRight != -1)
            CrossPortal(from, c->portalRight, false);
    }
};

// Turns the chain that ends at last round: each node then names the next
// node towards last. Returns the chain's first node.
PathNode* Reverse(PathNode* last) {
    PathNode* previous = nullptr;
    while (last) {
        PathNode* parent = last->parent;
        last->parent = previous;
        previous = last;
        last = parent;
    }
    return previous;
}

// --- the funnel ---

struct FunnelSide {
    PathPoint point;
    u32 crossingIndex;
};

struct Funnel {
    PathState* path;
    PathSearch* s;
    PathPoint start, goal;
    PathNode* goalNode;
    MapPoint* out;
    u32 maxCount;
    u32 count = 0;

    PathPoint apex;
    FunnelSide left, right;
    float leftVec[2] = {0, 0}, rightVec[2] = {0, 0};
    u32 currentMap;
    float lastX = INFINITY, lastY = INFINITY;
    u32 lastMap = NO_MAP;
    PathNode* cursor;

    void Write(const PathPoint& p) {
        if (p.x == lastX && p.y == lastY && p.map == lastMap)
            return;
        lastX = p.x;
        lastY = p.y;
        lastMap = p.map;
        if (count == maxCount)
            return;
        if (count && out[count - 1].x == p.x && out[count - 1].y == p.y)
            out[count - 1] = PathPointToMapPoint(p);
        else
            out[count++] = PathPointToMapPoint(p);
    }

    // The crossings passed since the apex, each where the straight line from
    // the apex to e meets its window, then e.
    void Emit(const PathPoint& e) {
        const float dx = e.x - apex.x, dy = e.y - apex.y;
        for (const PathCrossing& c : s->crossings) {
            PathPoint p = {c.x, c.y, c.map, c.trapezoid};
            if (c.vx != 0 || c.vy != 0) {
                const float denom = c.vx * dy - c.vy * dx;
                const float t = denom != 0 ? ((apex.x - c.x) * dy - (apex.y - c.y) * dx) / denom : 0;
                if (t > 1 + CROSSING_SLACK) {
                    p.x = c.x + c.vx;
                    p.y = c.y + c.vy;
                } else if (t >= -CROSSING_SLACK) {
                    p.x = c.x + t * c.vx;
                    p.y = c.y + t * c.vy;
                }
            }
            Write(p);
        }
        Write(e);
        s->crossings.SetCount(0);
    }

    void NewApex(const FunnelSide& side) {
        const PathPoint corner = side.point;
        s->crossings.SetCount(side.crossingIndex < s->crossings.Count() ? side.crossingIndex : s->crossings.Count());
        Emit(corner);
        apex = corner;
        leftVec[0] = leftVec[1] = rightVec[0] = rightVec[1] = 0;
        currentMap = corner.map;
    }

    // The apex moves to a side's point and the walk goes on from its node.
    void Restart(const FunnelSide& side) {
        const FunnelSide corner = side;
        left = right = corner;
        cursor = s->table[corner.point.trapezoid->index];
        NewApex(corner);
    }

    static bool Same(const FunnelSide& a, const FunnelSide& b) {
        return a.point.x == b.point.x && a.point.y == b.point.y;
    }

    void Corner(const FunnelSide& newLeft, const FunnelSide& newRight) {
        if (Same(newLeft, left)) {
            Restart(left);
        } else if (Same(newRight, right)) {
            Restart(right);
        } else {
            // The nearer side becomes the apex and the same window is taken
            // again from there.
            const float dl = (newLeft.point.x - apex.x) * (newLeft.point.x - apex.x) +
                             (newLeft.point.y - apex.y) * (newLeft.point.y - apex.y);
            const float dr = (newRight.point.x - apex.x) * (newRight.point.x - apex.x) +
                             (newRight.point.y - apex.y) * (newRight.point.y - apex.y);
            NewApex(dr <= dl ? right : left);
        }
    }

    void Narrow(float lx, float ly, float rx, float ry, PathTrapezoid* d) {
        const u32 crossings = s->crossings.Count();
        FunnelSide newLeft = left, newRight = right;
        float newLeftVec[2] = {leftVec[0], leftVec[1]}, newRightVec[2] = {rightVec[0], rightVec[1]};
        const float vlx = lx - apex.x, vly = ly - apex.y;
        if (Orient(vlx, vly, leftVec[0], leftVec[1]) >= 0) {
            newLeft = {{lx, ly, currentMap, d}, crossings};
            newLeftVec[0] = vlx;
            newLeftVec[1] = vly;
        }
        const float vrx = rx - apex.x, vry = ry - apex.y;
        if (Orient(vrx, vry, rightVec[0], rightVec[1]) <= 0) {
            newRight = {{rx, ry, currentMap, d}, crossings};
            newRightVec[0] = vrx;
            newRightVec[1] = vry;
        }
        const bool hadLeft = leftVec[0] != 0 || leftVec[1] != 0;
        if (hadLeft && Orient(newLeftVec[0], newLeftVec[1], newRightVec[0], newRightVec[1]) > 0) {
            Corner(newLeft, newRight);
            return;
        }
        left = newLeft;
        right = newRight;
        leftVec[0] = newLeftVec[0];
        leftVec[1] = newLeftVec[1];
        rightVec[0] = newRightVec[0];
        rightVec[1] = newRightVec[1];
        cursor = cursor->parent;
    }

    // The window from the cursor's trapezoid into the next one; false when
    // the next trapezoid is no neighbour.
    bool Step() {
        PathTrapezoid* c = cursor->point.trapezoid;
        PathTrapezoid* d = cursor->parent->point.trapezoid;
        if (d == c->above[0] || d == c->above[1]) {
            const float y = c->top;
            Narrow(Max(c->leftTop, d->leftBottom), y, Min(c->rightTop, d->rightBottom), y, d);
            return true;
        }
        if (d == c->below[0] || d == c->below[1]) {
            const float y = c->bottom;
            Narrow(Min(c->rightBottom, d->rightTop), y, Max(c->leftBottom, d->leftTop), y, d);
            return true;
        }
        for (const bool leftPortal : {false, true}) {
            const i16 index = leftPortal ? c->portalLeft : c->portalRight;
            const PathMap* map = PathGetMap(path, currentMap);
            if (index < 0 || !map || (u32)index >= map->portalCount)
                continue;
            const PathPortal* portal = &map->portals[index];
            if (!portal->pair || !InRun(portal->pair, d))
                continue;
            const PortalSpan w = PortalWindow(c, d, leftPortal);
            const u32 target = (u16)portal->target;
            s->crossings.Add({w.ax, w.ay, w.bx - w.ax, w.by - w.ay, target, d});
            currentMap = target;
            if (leftPortal)
                Narrow(w.bx, w.by, w.ax, w.ay, d);
            else
                Narrow(w.ax, w.ay, w.bx, w.by, d);
            return true;
        }
        if (!EventIsPlayback())
            LogMsg(LOG_PERF, u"Next pathing trapezoid not found");
        return false;
    }

    // True when the goal has been written.
    bool Finish() {
        const float vx = goal.x - apex.x, vy = goal.y - apex.y;
        if (Orient(vx, vy, leftVec[0], leftVec[1]) < 0) {
            Restart(left);
            return false;
        }
        if (Orient(vx, vy, rightVec[0], rightVec[1]) > 0) {
            Restart(right);
            return false;
        }
        Emit(goal);
        return true;
    }

    void Run(PathNode* first) {
        apex = start;
        left = right = {start, 0};
        currentMap = start.map;
        s->crossings.SetCount(0);
        cursor = first;
        for (u32 round = 0; round < MAX_WALK_ROUNDS; ++round) {
            if (cursor->parent && cursor != goalNode) {
                if (!Step())
                    return;
            } else if (Finish()) {
                return;
            }
        }
        if (!EventIsPlayback())
            LogMsg(LOG_PERF, u"PathFind: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x,%d)", PathLinkMissionId(),
                   FloatBits(start.x), FloatBits(start.y), start.map, FloatBits(goal.x), FloatBits(goal.y), goal.map);
    }
};

PathSearch* SearchOf(PathState* path) {
    if (!path->search)
        path->search = new PathSearch{};
    PathSearch* s = path->search;
    if (s->table.Count() != path->staticData->trapezoidTotal) {
        s->table.SetCount(0);
        s->table.SetCount(path->staticData->trapezoidTotal);
    }
    return s;
}

void CleanUp(PathSearch* s) {
    for (PathNode* node : s->heap)
        node->queued = false;
    s->heap.SetCount(0);
    for (PathNode* node : s->handedOut) {
        s->table[node->point.trapezoid->index] = nullptr;
        s->pool.Free(node);
    }
    s->handedOut.SetCount(0);
    s->crossings.SetCount(0);
}

u32 Walk(PathState* path, PathSearch* s, const PathPoint& start, const PathPoint& goal, PathNode* goalNode,
         u32 maxCount, MapPoint* out) {
    Funnel f{path, s, start, goal, goalNode, out, maxCount};
    f.Run(Reverse(goalNode));
    return f.count;
}

}  // namespace

void PathSearchFree(PathSearch* search) {
    ASSERT(search && !search->heap.Count() && !search->handedOut.Count());
    search->pool.FreeAll(NODE_TAG);
    delete search;
}

void PathFind(PathState* path, const MapPoint* from, const MapPoint* to, float maxDist, u32 maxCount, u32* pathCount,
              MapPoint* pathArray) {
    ASSERTMSG(pathCount, "pathCount");
    ASSERTMSG(pathArray, "pathArray");
    ASSERTMSG(maxCount, "maxCount");
    ASSERT(path && from && to);
    *pathCount = 0;
    PathTrapezoid* startTrapezoid = PathFindBufferTrapezoid(path, from);
    if (!startTrapezoid)
        return;
    PathPoint aim;
    if (!PathLocatePoint(path, to, &aim))
        aim = {to->x, to->y, to->plane, nullptr};
    if (aim.trapezoid == startTrapezoid) {
        pathArray[0] = PathPointToMapPoint(aim);
        *pathCount = 1;
        return;
    }

    PathSearch* s = SearchOf(path);
    SearchRun search{path, s, maxDist, aim};
    const PathPoint start = {from->x, from->y, from->plane, startTrapezoid};
    search.Push(start, 0, 0, nullptr);
    float best = INFINITY;
    PathTrapezoid* bestTrapezoid = nullptr;
    u32 bestMap = 0;
    bool walked = false;
    while (s->heap.Count()) {
        PathNode* node = s->heap[0];
        HeapRemove(s, node);
        node->closed = 1;
        PathTrapezoid* c = node->point.trapezoid;
        if (c == aim.trapezoid) {
            *pathCount = Walk(path, s, start, aim, node, maxCount, pathArray);
            walked = true;
            break;
        }
        const float d = PathTrapezoidDistSq(c, aim.x, aim.y);
        if (d < best) {
            best = d;
            bestTrapezoid = c;
            bestMap = node->point.map;
        }
        search.Expand(node);
    }
    if (!walked && bestTrapezoid && PathPointInTrapezoid(bestTrapezoid, aim.x, aim.y)) {
        // The aim lies on another path map than it was given on (a prop's
        // surface over the ground): the route ends in the trapezoid under it.
        const PathPoint goal = {aim.x, aim.y, bestMap, bestTrapezoid};
        *pathCount = Walk(path, s, start, goal, s->table[bestTrapezoid->index], maxCount, pathArray);
        walked = true;
    }
    CleanUp(s);
    if (walked)
        return;
    const float dx = to->x - from->x, dy = to->y - from->y;
    const float lengthSq = dx * dx + dy * dy;
    if (!(lengthSq > 0))
        return;
    const float r = MathFastRecipSqrt(lengthSq);
    const float dir[2] = {dx * r, dy * r};
    PathDir(path, from, dir, maxDist, 1, maxCount, pathCount, pathArray);
}
