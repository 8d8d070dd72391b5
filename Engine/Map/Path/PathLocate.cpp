// Point location on the path maps: the exact trapezoid under a point, the
// nearest one within a 50-unit buffer, and the point a route aims for.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Map/Path/Private/PathData.h"

namespace {

// A point this close to the walkable area still locates; squared below.
constexpr float LOCATE_BUFFER = 50.0f;
// Compared with PathTrapezoidDistSq results, so no square root is needed: 50 units become 2500.
constexpr float LOCATE_BUFFER_SQ = LOCATE_BUFFER * LOCATE_BUFFER;
// Bounds both graph searches: the 50,000th pop logs and reports no trapezoid, so a graph that
// loops cannot hang the caller.
constexpr u32 LOCATE_MAX_POPS = 49999;
// The sides of an aim point stay this far inside the trapezoid.
constexpr float LOCATE_SIDE_INSET = 0.01f;

// Squared distance from (px, py) to the segment a-b; a zero-length segment
// gives the distance to a.
float LocateDistSqToSegment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSq = dx * dx + dy * dy;
    float cx = ax;
    float cy = ay;
    if (lengthSq > 0.0f) {
        // t is the projection of p along a-b, clamped to keep the result on the segment. From (0,
        // 0) to (10, 0), the point (13, 4) gives t = 1.3, clamped to 1, and a squared distance of
        // about 9 + 16 = 25.
        float t = ((px - ax) * dx + (py - ay) * dy) * MathFastRecip(lengthSq);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        cx = ax + t * dx;
        cy = ay + t * dy;
    }
    return (px - cx) * (px - cx) + (py - cy) * (py - cy);
}

// The point of a-b nearest to p, exact; a zero-length segment offers a.
Vec2 LocateNearestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSq = dx * dx + dy * dy;
    if (!(lengthSq > 0.0f))
        return a;
    float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return {a.x + t * dx, a.y + t * dy};
}

// The sign tells the side of the line a-b. For an edge running down from (0, 10) to (0, 0), the
// point (3, 5) gives 30: positive is to the right of a downward edge, zero is on the line.
float LocateSide(float px, float py, float ax, float ay, float bx, float by) {
    return (py - ay) * (bx - ax) - (by - ay) * (px - ax);
}

PathQueryNode* LocatePop(TGrowArray<PathQueryNode*>& stack) {
    PathQueryNode* node = stack[stack.Count() - 1];
    stack.Shrink(stack.Count() - 1);
    return node;
}

}  // namespace

// Top and bottom edges are excluded and the slanted sides included, so a point on a side shared by
// two trapezoids is in both, while one on a horizontal edge is in neither.
bool PathPointInTrapezoid(const PathTrapezoid* t, float x, float y) {
    if (!(y > t->bottom && y < t->top))
        return false;
    return LocateSide(x, y, t->leftTop, t->top, t->leftBottom, t->bottom) >= 0.0f &&
           LocateSide(x, y, t->rightTop, t->top, t->rightBottom, t->bottom) <= 0.0f;
}

float PathTrapezoidDistSq(const PathTrapezoid* t, float x, float y) {
    if (PathPointInTrapezoid(t, x, y))
        return 0.0f;
    // From outside, the nearest point lies on the boundary, so the smallest of the four edge
    // distances is the answer. Points exactly on the top or bottom edge also come through here.
    const float top = LocateDistSqToSegment(x, y, t->leftTop, t->top, t->rightTop, t->top);
    const float right = LocateDistSqToSegment(x, y, t->rightTop, t->top, t->rightBottom, t->bottom);
    const float bottom = LocateDistSqToSegment(x, y, t->rightBottom, t->bottom, t->leftBottom, t->bottom);
    const float left = LocateDistSqToSegment(x, y, t->leftBottom, t->bottom, t->leftTop, t->top);
    float best = top;
    if (right < best)
        best = right;
    if (bottom < best)
        best = bottom;
    if (left < best)
        best = left;
    return best;
}

PathTrapezoid* PathFindTrapezoid(PathState* path, const MapPoint* p) {
    const PathMap* map = PathGetMap(path, p->plane);
    if (!map)
        return nullptr;
    // PathFindBufferTrapezoid uses the same scratch stack, so the two searches may follow each
    // other but never nest.
    TGrowArray<PathQueryNode*>& stack = path->nodeStack;
    stack.Shrink(0);
    stack.Add(map->root);
    PathTrapezoid* found = nullptr;
    u32 pops = 0;
    while (stack.Count()) {
        if (++pops > LOCATE_MAX_POPS) {
            LogMsg(LOG_PERF, u"Path: FindTrapezoid loop count exceeded");
            found = nullptr;
            break;
        }
        PathQueryNode* curr = LocatePop(stack);
        if (!curr)
            continue;
        if (curr->kind == PATH_SINK_NODE) {
            found = static_cast<PathSinkNode*>(curr)->trapezoid;
            break;
        }
        if (curr->kind == PATH_Y_NODE) {
            const PathYNode* y = static_cast<PathYNode*>(curr);
            // Points are ordered by y, then by x. At a vertex (100, 50), the point (120, 50) goes
            // above and (80, 50) goes below.
            if (p->y > y->y || (p->y == y->y && p->x > y->x)) {
                stack.Add(y->above);
            } else if (p->y < y->y || p->x < y->x) {
                stack.Add(y->below);
            } else {
                // On the vertex itself: both sides, above first.
                stack.Add(y->below);
                // The side pushed last is popped first; the other is tried only if that branch
                // ends in a null node.
                stack.Add(y->above);
            }
            continue;
        }
        ASSERTMSG(curr->kind == PATH_X_NODE, "curr->type == X_NODE");
        const PathXNode* x = static_cast<PathXNode*>(curr);
        const float c = (p->y - x->y) * x->dx - (p->x - x->x) * x->dy;
        if (c > 0.0f) {
            stack.Add(x->right);
        } else if (c < 0.0f) {
            stack.Add(x->left);
        } else {
            // On the segment: both sides, the left one first, as a plain
            // descent takes it.
            stack.Add(x->right);
            stack.Add(x->left);
        }
    }
    stack.Shrink(0);
    return found;
}

// Descends like PathFindTrapezoid, but takes both children wherever the dividing line is within
// the buffer, then compares real distances at the sinks. The visited set must be empty on entry.
PathTrapezoid* PathFindBufferTrapezoid(PathState* path, const MapPoint* p) {
    const PathMap* map = PathGetMap(path, p->plane);
    if (!map)
        return nullptr;
    CIdCache& visited = path->visited;
    ASSERTMSG(!visited.Count(), "nodeCache.IsEmpty()");
    if (!visited.SlotCount())
        visited.Init(512);
    TGrowArray<PathQueryNode*>& stack = path->nodeStack;
    stack.Shrink(0);
    stack.Add(map->root);
    float best = __builtin_inff();
    PathTrapezoid* bestTrapezoid = nullptr;
    u32 pops = 0;
    while (stack.Count()) {
        if (++pops > LOCATE_MAX_POPS) {
            LogMsg(LOG_PERF, u"Path: FindBufferTrapezoid loop count exceeded");
            bestTrapezoid = nullptr;
            break;
        }
        PathQueryNode* curr = LocatePop(stack);
        // Reaching a node by a second route would only measure the same trapezoids again. Two
        // nodes sharing an id would hide one of them.
        if (!curr || visited.Contains(curr->id))
            continue;
        // Grows the set when a large map fills it.
        visited.AddMany(1, &curr->id);
        if (curr->kind == PATH_Y_NODE) {
            const PathYNode* y = static_cast<PathYNode*>(curr);
            // Signed height over the vertex. With y->y at 1000, a point at 1030 takes both sides,
            // 1060 only above and 940 only below.
            const float d = p->y - y->y;
            if (d > LOCATE_BUFFER) {
                stack.Add(y->above);
            } else {
                stack.Add(y->below);
                if (d >= -LOCATE_BUFFER)
                    stack.Add(y->above);
            }
        } else if (curr->kind == PATH_X_NODE) {
            const PathXNode* x = static_cast<PathXNode*>(curr);
            // Scaling the cross product by the direction's length gives a signed distance in map
            // units. It is taken to the endless line, not the segment, so a sink reached may still
            // lie beyond the buffer.
            const float s =
                ((p->y - x->y) * x->dx - (p->x - x->x) * x->dy) * MathFastRecipSqrt(x->dx * x->dx + x->dy * x->dy);
            if (s > LOCATE_BUFFER) {
                stack.Add(x->right);
            } else {
                stack.Add(x->left);
                if (s >= -LOCATE_BUFFER)
                    stack.Add(x->right);
            }
        } else {
            ASSERTMSG(curr->kind == PATH_SINK_NODE, "curr->type == SINK_NODE");
            PathTrapezoid* t = static_cast<PathSinkNode*>(curr)->trapezoid;
            const float d = PathTrapezoidDistSq(t, p->x, p->y);
            if (d == 0.0f) {
                bestTrapezoid = t;
                break;
            }
            // Both tests are strict: a trapezoid exactly 50 units away is refused, and of two
            // equally near the first one reached is kept.
            if (d < best && d < LOCATE_BUFFER_SQ) {
                best = d;
                bestTrapezoid = t;
            }
        }
    }
    stack.Shrink(0);
    // Left filled, the set would trip the assertion on the next call and hide nodes from it.
    visited.Clear();
    return bestTrapezoid;
}

// An exact hit keeps the asked point unchanged; only a miss pays for the buffer search. On failure
// aim still holds the asked point, with a null trapezoid.
bool PathLocatePoint(PathState* path, const MapPoint* p, PathPoint* aim) {
    *aim = {p->x, p->y, p->plane, nullptr};
    if (PathTrapezoid* t = PathFindTrapezoid(path, p)) {
        aim->trapezoid = t;
        return true;
    }
    PathTrapezoid* t = PathFindBufferTrapezoid(path, p);
    if (!t)
        return false;
    const Vec2 goal = {p->x, p->y};
    const Vec2 tl = {t->leftTop, t->top};
    const Vec2 tr = {t->rightTop, t->top};
    const Vec2 bl = {t->leftBottom, t->bottom};
    const Vec2 br = {t->rightBottom, t->bottom};
    // The sides' corners move inwards so that an aim point on a side is not
    // taken for the neighbour across it.
    Vec2 itl = tl, itr = tr, ibl = bl, ibr = br;
    // Top and bottom are tested separately, as either may be too narrow. A width of 0.015 is left
    // alone, because moving both corners by 0.01 would make them cross.
    if (tr.x - tl.x >= 2.0f * LOCATE_SIDE_INSET) {
        itl.x += LOCATE_SIDE_INSET;
        itr.x -= LOCATE_SIDE_INSET;
    }
    if (br.x - bl.x >= 2.0f * LOCATE_SIDE_INSET) {
        ibl.x += LOCATE_SIDE_INSET;
        ibr.x -= LOCATE_SIDE_INSET;
    }
    // Only the slanted sides use the moved corners. An aim point on the top or bottom edge fails
    // PathPointInTrapezoid, so rely on the trapezoid stored in aim instead of testing again.
    const Vec2 candidates[4] = {LocateNearestOnSegment(goal, tl, tr), LocateNearestOnSegment(goal, bl, br),
                                LocateNearestOnSegment(goal, itr, ibr), LocateNearestOnSegment(goal, itl, ibl)};
    float best = __builtin_inff();
    Vec2 nearest = candidates[0];
    for (const Vec2& c : candidates) {
        const float d = (c.x - goal.x) * (c.x - goal.x) + (c.y - goal.y) * (c.y - goal.y);
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    *aim = {nearest.x, nearest.y, p->plane, t};
    return true;
}
