// The straight walk: a walker moves from a point along a direction across the
// trapezoids of the path maps and through open portals. At a wall it stops
// (stop-at-contact mode) or slides along the wall until the wall turns
// against it, lets it go, or the length is used up. Waypoints mark where the
// walk meets a wall, turns a wall's corner, changes path map, and ends.
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Event/Event.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Path/Private/PathQuery.h"

namespace {

// Edges of a trapezoid, clockwise (x right, y up), so that the trapezoid
// lies on the right hand of each edge's vector.
enum : u32 { EDGE_TOP = 0, EDGE_RIGHT = 1, EDGE_BOTTOM = 2, EDGE_LEFT = 3, EDGES = 4, EDGE_NONE = 4 };
// Side of a wall stretch: 0 the walker moves along its vector (clockwise
// round the walkable area), 1 against it.
enum : u32 { DIR_SIDE_FORWARD = 0, DIR_SIDE_BACK = 1 };

constexpr u32 DIR_MAX_ROUNDS = 500;  // rounds per call, crossings per walk, wall steps per slide
constexpr u32 DIR_MAX_TRIES = 20;    // edges tried for the next wall stretch
constexpr float DIR_AXIS_MIN = 0.001f;
constexpr u32 DIR_AXIS_ONE_BITS = 0x3F7FFFEF;  // 0.99999899: (±this, 0.001) is a unit vector
constexpr float DIR_EDGE_SLACK = 0.001f;        // an exit may lie this far past an edge's ends
constexpr float DIR_TIE = 0.01f;                // exits this close along the ray are one corner
constexpr float DIR_LEVEL_SLACK = 0.01f;        // neighbours' edges meet within this in y
constexpr float DIR_PORTAL_SLACK = 0.01f;       // a portal crossing may lie this far past a side's ends
constexpr float DIR_STRETCH_MIN = 0.001f;       // shorter wall stretches are passed over
constexpr float DIR_RECT_REACH = 1024.0f;       // an end point further outside the map is not written

u32 DirBits(float value) {
    u32 bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

struct DirEdge {
    float x, y, dx, dy;  // start corner and vector
};

// A stretch of wall on one edge of a trapezoid, oriented as that edge.
struct DirBarrier {
    u32 side;
    float x0, y0, x1, y1;
    float dx, dy;
    u32 edge;
    u32 map;
    PathTrapezoid* trapezoid;
};

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

class CDirWalker {
public:
    CDirWalker(PathState* path, const MapPoint* from, float dx, float dy, u32 maxCount, MapPoint* out)
        : m_path(path), m_from(*from), m_dirX(dx), m_dirY(dy), m_out(out), m_max(maxCount) {
        PathLinkRect(&m_rect);
    }

    // False when a loop limit or a walk without an exit stops it.
    bool Run(float length, u32 stopAtContact);
    u32 Count() const { return m_count; }

private:
    enum Walk { WALK_END, WALK_BARRIER, WALK_FAIL };
    enum Slide { SLIDE_DONE, SLIDE_STRAIGHT, SLIDE_FAIL };

    void Enter(PathTrapezoid* t, u32 map, u32 entry);
    void Write(float x, float y);
    void LogLimit(u32 limit);
    void LogLine();

    const PathMap* Map(u32 map) const { return PathGetMap(m_path, map); }
    bool MapDisabled(i32 map) const {
        return map < 0 || (u32)map >= m_path->mapFlags.Count() || (m_path->mapFlags[(u32)map] & PATH_MAP_DISABLED);
    }
    const PathPortal* OpenPortal(const PathTrapezoid* t, u32 map, u32 edge) const;

    Walk Straight();
    bool FindExit(u32* edge, float* s);
    bool CrossHorizontal(u32 edge, DirBarrier* barrier);
    bool CrossSide(u32 edge, DirBarrier* barrier);
    void MakeBarrier(DirBarrier* b, u32 edge, float x0, float y0, float x1, float y1, u32 side);

    Slide SlideAlong(DirBarrier barrier);
    void MoveAlong(const DirBarrier& b);
    bool NextBarrier(const DirBarrier& current, DirBarrier* next);
    u32 NextEdgeKind(const PathTrapezoid* t, u32 edge, u32 side) const;

    PathState* m_path;
    const MapPoint m_from;
    PathRect m_rect;
    PathTrapezoid* m_trapezoid = nullptr;
    u32 m_map = 0;
    float m_x = 0, m_y = 0;
    float m_dirX, m_dirY;
    float m_remaining = 0;
    u32 m_entry = EDGE_NONE;
    DirEdge m_edges[EDGES] = {};
    DirBarrier m_barrier = {};
    MapPoint* m_out;
    u32 m_max;
    u32 m_count = 0;
    bool m_levelLogged = false;  // neighbours that do not meet: once a walk
};

void CDirWalker::Enter(PathTrapezoid* t, u32 map, u32 entry) {
    m_trapezoid = t;
    m_map = map;
    m_entry = entry;
    m_edges[EDGE_TOP] = {t->leftTop, t->top, t->rightTop - t->leftTop, 0};
    m_edges[EDGE_RIGHT] = {t->rightTop, t->top, t->rightBottom - t->rightTop, t->bottom - t->top};
    m_edges[EDGE_BOTTOM] = {t->rightBottom, t->bottom, t->leftBottom - t->rightBottom, 0};
    m_edges[EDGE_LEFT] = {t->leftBottom, t->bottom, t->leftTop - t->leftBottom, t->top - t->bottom};
}

void CDirWalker::Write(float x, float y) {
    if (m_count >= m_max)
        return;
    const MapPoint point = PathPointToMapPoint({x, y, m_map, m_trapezoid});
    if (m_count) {
        MapPoint& prev = m_out[m_count - 1];
        if (prev.x == x && prev.y == y) {
            if (prev.plane != m_map)
                prev = point;
            return;
        }
    }
    m_out[m_count++] = point;
}

void CDirWalker::LogLine() {
    LogMsg(LOG_PERF, u"PathDir: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x)", PathLinkMissionId(), DirBits(m_from.x),
           DirBits(m_from.y), m_from.plane, DirBits(m_dirX), DirBits(m_dirY));
}

void CDirWalker::LogLimit(u32 limit) {
    // Once a run: a map that traps one walker traps many.
    static bool s_logged = false;
    if (s_logged || EventIsPlayback())
        return;
    s_logged = true;
    LogMsg(LOG_PERF, u"PathDir: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x)  value < %d", PathLinkMissionId(),
           DirBits(m_from.x), DirBits(m_from.y), m_from.plane, DirBits(m_dirX), DirBits(m_dirY), limit);
}

// The portal on a side of t when it leads somewhere: paired, and its far
// map not switched off. The walk does not look at the portal's flags.
const PathPortal* CDirWalker::OpenPortal(const PathTrapezoid* t, u32 map, u32 edge) const {
    const PathMap* pathMap = Map(map);
    const i32 index = edge == EDGE_LEFT ? t->portalLeft : t->portalRight;
    if (!pathMap || index < 0 || (u32)index >= pathMap->portalCount)
        return nullptr;
    const PathPortal* portal = &pathMap->portals[index];
    if (!portal->pair || MapDisabled(portal->target))
        return nullptr;
    return portal->pair;
}

void CDirWalker::MakeBarrier(DirBarrier* b, u32 edge, float x0, float y0, float x1, float y1, u32 side) {
    *b = {side, x0, y0, x1, y1, x1 - x0, y1 - y0, edge, m_map, m_trapezoid};
}

// The edge the ray leaves the trapezoid through, and the distance to it.
bool CDirWalker::FindExit(u32* edge, float* s) {
    const u32 candidates[3] = {m_dirY > 0.0f ? EDGE_TOP : EDGE_BOTTOM, EDGE_LEFT, EDGE_RIGHT};
    const Vec2 at = {m_x, m_y};
    const Vec2 dir = {m_dirX, m_dirY};
    float best = -__builtin_inff();
    u32 ties[3];
    float tieT[3];
    u32 tieCount = 0;
    float bestOver = __builtin_inff();
    u32 overEdge = EDGE_NONE;
    float overS = 0;
    const bool flat = !(m_trapezoid->top > m_trapezoid->bottom);
    for (u32 e : candidates) {
        if (e == m_entry)
            continue;
        const DirEdge& g = m_edges[e];
        float along, t;
        if (!MathIntersectLines2d(at, dir, {g.x, g.y}, {g.dx, g.dy}, &along, &t))
            continue;
        if (t >= -DIR_EDGE_SLACK && t <= 1.0f + DIR_EDGE_SLACK) {
            if (along < best - DIR_TIE)
                continue;
            if (along > best + DIR_TIE) {
                best = along;
                tieCount = 0;
            }
            ties[tieCount] = e;
            tieT[tieCount] = t;
            ++tieCount;
        } else {
            const float over = t < -DIR_EDGE_SLACK ? -DIR_EDGE_SLACK - t : t - 1.0f - DIR_EDGE_SLACK;
            if (over < bestOver) {
                bestOver = over;
                overEdge = e;
                overS = along;
            }
        }
    }
    if (!tieCount) {
        if (overEdge == EDGE_NONE)
            return false;
        *edge = overEdge;
        *s = overS;
        return true;
    }
    *s = best;
    if (tieCount == 1) {
        *edge = ties[0];
        return true;
    }
    // At a corner: the edge that leads on most nearly along the walk.
    float bestDot = -__builtin_inff();
    u32 chosen = EDGE_NONE;
    for (u32 i = 0; i < tieCount; ++i) {
        if (flat && ties[i] == EDGE_LEFT)
            continue;
        const DirEdge& g = m_edges[ties[i]];
        const float length = std::sqrt(g.dx * g.dx + g.dy * g.dy);
        float dot = 0;
        if (length > 0.0f) {
            const float sign = tieT[i] < 0.5f ? 1.0f : -1.0f;
            dot = sign * (g.dx * m_dirX + g.dy * m_dirY) / length;
        }
        if (dot > bestDot) {
            bestDot = dot;
            chosen = ties[i];
        }
    }
    if (flat && chosen == EDGE_RIGHT)
        chosen = EDGE_BOTTOM;
    if (chosen == EDGE_NONE)
        return false;
    *edge = chosen;
    return true;
}

// Through the top or bottom edge into the neighbour the exit point lies
// against, or the stretch of the edge that no neighbour covers there.
bool CDirWalker::CrossHorizontal(u32 edge, DirBarrier* barrier) {
    PathTrapezoid* t = m_trapezoid;
    const bool top = edge == EDGE_TOP;
    PathTrapezoid* const* across = top ? t->above : t->below;
    const float e0 = top ? t->leftTop : t->leftBottom;
    const float e1 = top ? t->rightTop : t->rightBottom;
    const float y = top ? t->top : t->bottom;
    float a[2], b[2];
    PathTrapezoid* next[2];
    u32 count = 0;
    for (u32 i = 0; i < 2; ++i) {
        PathTrapezoid* n = across[i];
        if (!n)
            continue;
        if (std::fabs((top ? n->bottom : n->top) - y) >= DIR_LEVEL_SLACK && !m_levelLogged) {
            m_levelLogged = true;
            LogLine();
        }
        a[count] = std::fmax(e0, top ? n->leftBottom : n->leftTop);
        b[count] = std::fmin(e1, top ? n->rightBottom : n->rightTop);
        next[count++] = n;
    }
    const float x = m_x;
    PathTrapezoid* into = nullptr;
    float w0 = e0, w1 = e1;  // the wall met, in increasing x
    if (!count) {
    } else if (x < a[0]) {
        w1 = a[0];
    } else if (count == 2) {
        if (x > b[1])
            w0 = b[1];
        else if (x == b[0] && x == a[1])
            into = m_dirX > 0.0f ? next[1] : next[0];
        else if (x <= b[0])
            into = next[0];
        else if (x >= a[1])
            into = next[1];
        else
            w0 = b[0], w1 = a[1];
    } else if (x > b[0]) {
        w0 = b[0];
    } else {
        into = next[0];
    }
    if (into) {
        Enter(into, m_map, top ? EDGE_BOTTOM : EDGE_TOP);
        return true;
    }
    // Clockwise: the top runs towards larger x, the bottom towards smaller.
    if (top)
        MakeBarrier(barrier, edge, w0, y, w1, y, m_dirX > 0.0f ? DIR_SIDE_FORWARD : DIR_SIDE_BACK);
    else
        MakeBarrier(barrier, edge, w1, y, w0, y, m_dirX < 0.0f ? DIR_SIDE_FORWARD : DIR_SIDE_BACK);
    return false;
}

// Through an open portal on a side into the far trapezoid whose opposite
// side the exit point lies on, or the whole side as wall.
bool CDirWalker::CrossSide(u32 edge, DirBarrier* barrier) {
    PathTrapezoid* t = m_trapezoid;
    if (const PathPortal* far = OpenPortal(t, m_map, edge)) {
        for (u32 i = 0; i < far->trapezoidCount; ++i) {
            PathTrapezoid* d = far->trapezoids[i];
            // Its side that faces this one, from top to bottom.
            const float sx = edge == EDGE_LEFT ? d->rightTop : d->leftTop;
            const float ex = edge == EDGE_LEFT ? d->rightBottom : d->leftBottom;
            const float vx = ex - sx, vy = d->bottom - d->top;
            // The slack is in units, not in parts of the side: a long side
            // must not let the walker past its ends through the wall.
            const float length = std::sqrt(vx * vx + vy * vy);
            const float px = m_x - sx, py = m_y - d->top;
            const float along = length > 0.0f ? (px * vx + py * vy) / length : 0.0f;
            if (along < -DIR_PORTAL_SLACK || along > length + DIR_PORTAL_SLACK ||
                (!(length > 0.0f) && px * px + py * py >= DIR_PORTAL_SLACK * DIR_PORTAL_SLACK))
                continue;
            Enter(d, (u32)(u16)far->map, edge == EDGE_LEFT ? EDGE_RIGHT : EDGE_LEFT);
            Write(m_x, m_y);
            return true;
        }
    }
    const DirEdge& g = m_edges[edge];
    const float dot = g.dx * m_dirX + g.dy * m_dirY;
    MakeBarrier(barrier, edge, g.x, g.y, g.x + g.dx, g.y + g.dy, dot > 0.0f ? DIR_SIDE_FORWARD : DIR_SIDE_BACK);
    return false;
}

CDirWalker::Walk CDirWalker::Straight() {
    for (u32 round = 0; round < DIR_MAX_ROUNDS; ++round) {
        u32 edge;
        float s;
        if (!FindExit(&edge, &s))
            return WALK_FAIL;
        if (s < 0.0f)
            s = 0.0f;
        if (s > m_remaining) {
            m_x += m_dirX * m_remaining;
            m_y += m_dirY * m_remaining;
            m_remaining = 0;
            if (m_x >= m_rect.x0 - DIR_RECT_REACH && m_x < m_rect.x1 + DIR_RECT_REACH &&
                m_y >= m_rect.y0 - DIR_RECT_REACH && m_y < m_rect.y1 + DIR_RECT_REACH)
                Write(m_x, m_y);
            return WALK_END;
        }
        // The exit point, held on the edge.
        const PathTrapezoid* t = m_trapezoid;
        float x = m_x + m_dirX * s;
        float y = m_y + m_dirY * s;
        if (edge == EDGE_TOP || edge == EDGE_BOTTOM) {
            const DirEdge& g = m_edges[edge];
            x = Clamp(x, std::fmin(g.x, g.x + g.dx), std::fmax(g.x, g.x + g.dx));
            y = g.y;
        } else {
            const float xt = edge == EDGE_LEFT ? t->leftTop : t->rightTop;
            const float xb = edge == EDGE_LEFT ? t->leftBottom : t->rightBottom;
            y = Clamp(y, t->bottom, t->top);
            if (t->top > t->bottom)
                x = xb + (xt - xb) * (y - t->bottom) / (t->top - t->bottom);
            else
                x = Clamp(x, std::fmin(xb, xt), std::fmax(xb, xt));
        }
        m_x = x;
        m_y = y;
        m_remaining -= s;
        const bool crossed = edge == EDGE_TOP || edge == EDGE_BOTTOM ? CrossHorizontal(edge, &m_barrier)
                                                                     : CrossSide(edge, &m_barrier);
        if (!crossed) {
            Write(m_x, m_y);
            return WALK_BARRIER;
        }
    }
    LogLimit(DIR_MAX_ROUNDS);
    return WALK_FAIL;
}

// The edge kind the wall goes on along after the end of a stretch on edge.
u32 CDirWalker::NextEdgeKind(const PathTrapezoid* t, u32 edge, u32 side) const {
    const bool topOpen = t->above[0] || t->rightTop != t->leftTop;
    const bool bottomOpen = t->below[0] || t->rightBottom != t->leftBottom;
    switch (edge) {
    case EDGE_TOP:
        return side == DIR_SIDE_FORWARD ? EDGE_RIGHT : EDGE_LEFT;
    case EDGE_RIGHT:
        if (side == DIR_SIDE_FORWARD)
            return bottomOpen ? EDGE_BOTTOM : EDGE_LEFT;
        return topOpen ? EDGE_TOP : EDGE_LEFT;
    case EDGE_BOTTOM:
        return side == DIR_SIDE_FORWARD ? EDGE_LEFT : EDGE_RIGHT;
    default:
        if (side == DIR_SIDE_FORWARD)
            return topOpen ? EDGE_TOP : EDGE_RIGHT;
        return bottomOpen ? EDGE_BOTTOM : EDGE_RIGHT;
    }
}

// The stretch of wall that follows the current one round the walkable area,
// from the walker's position at the current stretch's end. The search moves
// through neighbours and open portals as the wall does.
bool CDirWalker::NextBarrier(const DirBarrier& current, DirBarrier* next) {
    const u32 side = current.side;
    PathTrapezoid* t = current.trapezoid;
    u32 map = current.map;
    // A top or bottom stretch may end where a neighbour begins on the same
    // edge; a side always ends at its corner.
    u32 edge = current.edge == EDGE_TOP || current.edge == EDGE_BOTTOM ? current.edge
                                                                       : NextEdgeKind(t, current.edge, side);
    const float cx = m_x, cy = m_y;
    for (u32 tries = 0; tries < DIR_MAX_TRIES; ++tries) {
        if (edge == EDGE_TOP || edge == EDGE_BOTTOM) {
            const bool top = edge == EDGE_TOP;
            // Which way along x the wall is followed.
            const bool right = top == (side == DIR_SIDE_FORWARD);
            PathTrapezoid* const* across = top ? t->above : t->below;
            const float e0 = top ? t->leftTop : t->leftBottom;
            const float e1 = top ? t->rightTop : t->rightBottom;
            const float y = top ? t->top : t->bottom;
            float end = right ? e1 : e0;
            PathTrapezoid* into = nullptr;
            for (u32 i = 0; i < 2 && !into; ++i) {
                PathTrapezoid* n = across[i];
                if (!n)
                    continue;
                const float a = std::fmax(e0, top ? n->leftBottom : n->leftTop);
                const float b = std::fmin(e1, top ? n->rightBottom : n->rightTop);
                if (right) {
                    if (a <= cx + DIR_STRETCH_MIN && b > cx + DIR_STRETCH_MIN)
                        into = n;
                    else if (a > cx + DIR_STRETCH_MIN && a < end)
                        end = a;
                } else {
                    if (b >= cx - DIR_STRETCH_MIN && a < cx - DIR_STRETCH_MIN)
                        into = n;
                    else if (b < cx - DIR_STRETCH_MIN && b > end)
                        end = b;
                }
            }
            if (into) {
                // The area goes on across the edge here: the wall goes on
                // along the neighbour's facing edge, back the other way in x.
                t = into;
                edge = top ? EDGE_BOTTOM : EDGE_TOP;
                continue;
            }
            if (std::fabs(end - cx) > DIR_STRETCH_MIN) {
                const float x0 = right ? cx : end, x1 = right ? end : cx;  // increasing x
                *next = {side, top ? x0 : x1, y, top ? x1 : x0, y, 0, 0, edge, map, t};
                next->dx = next->x1 - next->x0;
                return true;
            }
            edge = NextEdgeKind(t, edge, side);
            continue;
        }
        // A side: the whole of it, unless an open portal leads on to a far
        // trapezoid whose top or bottom continues the wall at this height.
        if (const PathPortal* far = OpenPortal(t, map, edge)) {
            const bool down = (edge == EDGE_RIGHT) == (side == DIR_SIDE_FORWARD);
            PathTrapezoid* into = nullptr;
            for (u32 i = 0; i < far->trapezoidCount && !into; ++i) {
                PathTrapezoid* d = far->trapezoids[i];
                if (std::fabs((down ? d->top : d->bottom) - cy) < DIR_LEVEL_SLACK)
                    into = d;
            }
            if (into) {
                t = into;
                map = (u32)(u16)far->map;
                edge = down ? EDGE_TOP : EDGE_BOTTOM;
                continue;
            }
        }
        const float xt = edge == EDGE_LEFT ? t->leftTop : t->rightTop;
        const float xb = edge == EDGE_LEFT ? t->leftBottom : t->rightBottom;
        if (edge == EDGE_RIGHT)
            *next = {side, xt, t->top, xb, t->bottom, xb - xt, t->bottom - t->top, edge, map, t};
        else
            *next = {side, xb, t->bottom, xt, t->top, xt - xb, t->top - t->bottom, edge, map, t};
        return true;
    }
    LogLimit(DIR_MAX_TRIES);
    return false;
}

// Along a stretch towards its end (side 0) or start (side 1) by what length
// remains; on a top or bottom edge the length counts in x.
void CDirWalker::MoveAlong(const DirBarrier& b) {
    const float tx = b.side == DIR_SIDE_FORWARD ? b.x1 : b.x0;
    const float ty = b.side == DIR_SIDE_FORWARD ? b.y1 : b.y0;
    const float dx = tx - m_x, dy = ty - m_y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= m_remaining) {
        m_x = tx;
        m_y = ty;
        m_remaining -= distance;
        return;
    }
    const float k = m_remaining / distance;
    m_x += dx * k;
    m_y += dy * k;
    m_remaining = 0;
}

CDirWalker::Slide CDirWalker::SlideAlong(DirBarrier current) {
    float ux = 0, uy = 0;  // the current stretch's unit vector
    {
        const float length = std::sqrt(current.dx * current.dx + current.dy * current.dy);
        if (length > 0.0f)
            ux = current.dx / length, uy = current.dy / length;
    }
    for (u32 step = 0; step < DIR_MAX_ROUNDS; ++step) {
        MoveAlong(current);
        if (m_remaining <= 0.0f) {
            Write(m_x, m_y);
            return SLIDE_DONE;
        }
        DirBarrier next;
        if (!NextBarrier(current, &next))
            return SLIDE_FAIL;
        const float vx0 = next.dx, vy0 = next.dy;
        const float lengthSq = vx0 * vx0 + vy0 * vy0;
        if (lengthSq >= 0.0001f) {
            const float length = std::sqrt(lengthSq);
            const float vx = vx0 / length, vy = vy0 / length;
            // The walk's direction leads off the wall into the stretch's own
            // trapezoid: walk straight on from this corner.
            if (m_dirY * vx - vy * m_dirX < 0.0f) {
                Enter(next.trapezoid, next.map, next.edge);
                Write(m_x, m_y);
                return SLIDE_STRAIGHT;
            }
            float d = m_dirX * vx + m_dirY * vy;
            if (next.side == DIR_SIDE_BACK)
                d = -d;
            if (d < 0.0f) {
                // The wall turns back against the walk: stop in the corner.
                Enter(next.trapezoid, next.map, EDGE_NONE);
                Write(m_x, m_y);
                m_remaining = 0;
                return SLIDE_DONE;
            }
            if (next.map != m_map) {
                Enter(next.trapezoid, next.map, EDGE_NONE);
                Write(m_x, m_y);
                return SLIDE_STRAIGHT;
            }
            if (std::fabs(ux * vy - uy * vx) > 1e-5f) {
                Enter(next.trapezoid, next.map, EDGE_NONE);
                Write(m_x, m_y);
            }
            ux = vx, uy = vy;
        }
        current = next;
        m_trapezoid = next.trapezoid;
        m_map = next.map;
    }
    LogLimit(DIR_MAX_ROUNDS);
    return SLIDE_FAIL;
}

bool CDirWalker::Run(float length, u32 stopAtContact) {
    PathPoint start;
    if (!PathLocatePoint(m_path, &m_from, &start))
        return true;
    Enter(start.trapezoid, start.map, EDGE_NONE);
    m_x = start.x;
    m_y = start.y;
    m_remaining = length;
    Walk walk = Straight();
    if (stopAtContact || walk != WALK_BARRIER)
        return walk != WALK_FAIL;
    const PathTrapezoid* previous = nullptr;
    for (u32 round = 0; walk == WALK_BARRIER && m_remaining > 0.0f; ++round) {
        if (round == DIR_MAX_ROUNDS) {
            LogLimit(DIR_MAX_ROUNDS);
            return false;
        }
        // Stuck against the same walls as last round.
        if (m_trapezoid == previous)
            return true;
        previous = m_trapezoid;
        const Slide slide = SlideAlong(m_barrier);
        if (slide == SLIDE_FAIL)
            return false;
        if (slide == SLIDE_DONE)
            return true;
        walk = Straight();
        if (walk == WALK_FAIL)
            return false;
    }
    return true;
}

}  // namespace

bool PathDir(PathState* path, const MapPoint* from, const float dir[2], float length, u32 stopAtContact,
             u32 maxCount, u32* pathCount, MapPoint* pathArray) {
    ASSERTMSG(pathCount, "pathCount");
    ASSERTMSG(pathArray, "pathArray");
    ASSERT(path && from && dir);
    *pathCount = 0;
    // Never along an axis, so that the walker never runs along a top or
    // bottom edge.
    float dx = dir[0], dy = dir[1];
    float one;
    const u32 oneBits = DIR_AXIS_ONE_BITS;
    std::memcpy(&one, &oneBits, 4);
    if (std::fabs(dy) < DIR_AXIS_MIN) {
        dx = dx > 0.0f ? one : -one;
        dy = DIR_AXIS_MIN;
    } else if (std::fabs(dx) < DIR_AXIS_MIN) {
        dx = DIR_AXIS_MIN;
        dy = dy > 0.0f ? one : -one;
    }
    CDirWalker walker(path, from, dx, dy, maxCount, pathArray);
    if (!walker.Run(length, stopAtContact))
        return false;
    *pathCount = walker.Count();
    return true;
}
