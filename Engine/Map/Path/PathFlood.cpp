// The ground tracer: the walls of the ground's path map, traced from the
// terrain's heights each time the path chunk is expanded. A grid of
// triangles is classified by slope, flooded from each start point, and the
// boundary of the flooded region is simplified into segments.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Map/Path/Private/PathBuildInt.h"
#include "Engine/Services/Services.h"

namespace {

// ClassifyTri sets one of the first two bits or neither. Flood adds TRI_REACHED, and in
// PathTraceGround's order of calls nothing clears it again, so a later start point inside the same
// region finds its ground already taken.
enum : u32 {
    TRI_BLOCKED = 1,
    TRI_STEEP = 2,
    TRI_REACHED = 4,
    TRI_NEAR = 0x10,  // on a portal line or at a start point
    TRI_AROUND = 0x20,  // within two cells of one
    TRI_MARKS = TRI_NEAR | TRI_AROUND,
};

constexpr float HALF_PI = 1.5707964f;
// Ground this far below the zero level on all three corners is never walked.
constexpr float SUNKEN_Z = 40.0f;
// Simplification limits: a skipped vertex's squared distance from the run's
// chord, and the summed distances of a run's skipped vertices.
constexpr float MERGE_DIST_SQ = 18496.0f;
// Both limits hold at once. A single vertex may lie up to 136 units off the chord, since 136
// squared is 18496, but three vertices at 110 units each sum to 330 and end the run.
constexpr float MERGE_DIST_SUM = 300.0f;

// Half of a grid cell. The angle is the slope in radians between the triangle's normal and the
// vertical: 0 on flat ground, close to HALF_PI on a cliff.
struct Tri {
    float angle;
    u32 flags;
};

// A boundary vertex in world units, with the TRI_MARKS bits of the reached triangle whose edge
// starts here. Boundary also uses a record with flags 0x40 as the end mark of a chain.
struct ChainPoint {
    float x, y;
    u32 flags;
};

// A directed lattice edge with the reached triangle on its left (world y up).
struct TraceEdge {
    i32 c0, r0, c1, r1;
    u32 tri;
    bool removed;
};

class Tracer {
public:
    // The arguments in dims count height samples, not cells. Ten samples across give nine cells,
    // numbered 1 to 9, then column 10 as a copy of column 9, with columns 0 and 11 as the ring:
    // twelve in all. The grid's corner therefore lies one cell left of and above origin. The
    // heights are borrowed and must stay valid until Classify has run.
    Tracer(u32 version, const u32 dims[2], const float* heights, const float origin[2], u32 flag)
        : m_limits(PathTraceSlopeLimits(version)), m_w(dims[0]), m_h(dims[1]), m_cols(dims[0] + 2),
          m_rows(dims[1] + 2), m_gx(origin[0] - PATH_TRACE_CELL), m_gy(origin[1] + PATH_TRACE_CELL),
          m_heights(heights), m_flag(flag) {
        // Triangles start flat and unflagged, which means open to the flood. Cells that Classify
        // does not write keep that state unless MarkLine, MarkStart or BlockRing changes them.
        m_tris.assign((size_t)m_cols * m_rows * 2, Tri{0, 0});
        PartitionRect bounds = {m_gx, m_gy - PATH_TRACE_CELL * m_rows, m_gx + PATH_TRACE_CELL * m_cols, m_gy};
        const u32 gridDims[2] = {m_cols, m_rows};
        m_walker.Init(&bounds, gridDims);
    }

    void Classify();
    void MarkLine(const float a[2], const float b[2]);
    void MarkStart(const float p[2]);
    void BlockRing();
    void TraceFrom(const float p[2], TGrowArray<PathSegment>* out);

private:
    // The index packs row, column and half. Flood and Boundary undo it with t / 2 for the cell and
    // t % 2 for the half, so the layout has to change in all three places together.
    Tri& At(u32 col, u32 row, u32 k) { return m_tris[((size_t)row * m_cols + col) * 2 + k]; }
    float Height(u32 col, u32 row) const { return m_heights[(size_t)row * m_w + col]; }
    void ClassifyTri(Tri* tri, const float corner[3][3]);
    void MarkAround(u32 col, u32 row);
    void Flood(u32 start);
    void Boundary(std::vector<ChainPoint>* chain);
    bool NextEdge(u32 current, u32 first, u32* next);
    bool ChordTouchesNear(const ChainPoint& a, const ChainPoint& b);
    void Simplify(std::vector<ChainPoint>* chain);
    void Emit(const std::vector<ChainPoint>& chain, TGrowArray<PathSegment>* out);
    static u64 PointKey(i32 c, i32 r) { return ((u64)(u32)c << 32) | (u32)r; }

    PathSlopeLimits m_limits;
    u32 m_w, m_h, m_cols, m_rows;
    float m_gx, m_gy;
    const float* m_heights;
    u32 m_flag;
    std::vector<Tri> m_tris;
    CGridWalker m_walker;
    // The triangles taken by the latest Flood call only, which Boundary turns into edges. It is
    // empty when the start was blocked or already reached.
    std::vector<u32> m_newlyReached;
    std::vector<TraceEdge> m_edges;
    // Indices into m_edges by the lattice point where the edge starts. Several edges share a point
    // where the region touches itself at a corner.
    std::unordered_map<u64, std::vector<u32>> m_edgesFrom;
};

// The slope comes from the cross product of two edges. Its z part is negative for both corner
// orders that Classify passes in, hence the fabs. The fmin keeps rounding in the reciprocal root
// from lifting the cosine above 1, where acos would return NaN.
void Tracer::ClassifyTri(Tri* tri, const float c[3][3]) {
    const float e1[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
    const float e2[3] = {c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
    const float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    const float cosine = std::fmin(1.0f, std::fabs(n[2]) * MathFastRecipSqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    tri->angle = std::acos(cosine);
    // Heights grow downward here, so a value of 0 or more is at or below the zero level. With the
    // flag set, such a triangle is open whatever its slope or depth. Only the first corner
    // decides: top left for half 0, top right for half 1.
    if (m_flag && c[0][2] >= 0.0f)
        tri->flags = 0;
    else if ((c[0][2] > SUNKEN_Z && c[1][2] > SUNKEN_Z && c[2][2] > SUNKEN_Z) || tri->angle > m_limits.blocked)
        tri->flags = TRI_BLOCKED;
    else if (tri->angle > m_limits.steep)
        tri->flags = TRI_STEEP;
    else
        tri->flags = 0;
}

void Tracer::Classify() {
    if (m_w < 2 || m_h < 2)
        return;
    const float s = PATH_TRACE_CELL;
    for (u32 row = 1; row < m_h; ++row) {
        for (u32 col = 1; col < m_w; ++col) {
            // Cell (col, row) lies between samples col - 1 and col, and likewise for rows, so cell
            // (1, 1) uses samples 0 and 1.
            const float tl = Height(col - 1, row - 1), tr = Height(col, row - 1);
            const float bl = Height(col - 1, row), br = Height(col, row);
            // The cell is cut along the diagonal from top right to bottom left. Half 0 is the
            // upper left triangle and half 1 the lower right. Flood, Boundary and TraceFrom rely
            // on the same cut.
            const float first[3][3] = {{0, 0, tl}, {s, 0, tr}, {0, -s, bl}};
            const float second[3][3] = {{s, 0, tr}, {s, -s, br}, {0, -s, bl}};
            ClassifyTri(&At(col, row, 0), first);
            ClassifyTri(&At(col, row, 1), second);
        }
        // The last real column is repeated once to the right, so walkable ground runs one cell
        // past the last sample before it meets the ring.
        At(m_w, row, 0) = At(m_w - 1, row, 0);
        At(m_w, row, 1) = At(m_w - 1, row, 1);
    }
    // The bottom row is copied after the columns, because its last cell at (m_w, m_h) takes its
    // value from the repeated column.
    for (u32 col = 1; col <= m_w; ++col) {
        At(col, m_h, 0) = At(col, m_h - 1, 0);
        At(col, m_h, 1) = At(col, m_h - 1, 1);
    }
}

void Tracer::MarkAround(u32 col, u32 row) {
    // The lower bounds are tested before subtracting, since an unsigned column 1 minus 2 would
    // wrap. At column 1 the block covers columns 0 to 3 instead of five.
    const u32 c0 = col >= 2 ? col - 2 : 0, r0 = row >= 2 ? row - 2 : 0;
    const u32 c1 = std::min(col + 2, m_cols - 1), r1 = std::min(row + 2, m_rows - 1);
    for (u32 r = r0; r <= r1; ++r)
        for (u32 c = c0; c <= c1; ++c) {
            At(c, r, 0).flags |= TRI_AROUND;
            At(c, r, 1).flags |= TRI_AROUND;
        }
}

void Tracer::MarkLine(const float a[2], const float b[2]) {
    // The ground under a portal line is opened so that the flood reaches the
    // portal whatever its slope.
    const Vec2 from = {a[0], a[1]}, to = {b[0], b[1]};
    if (!m_walker.Begin(&from, &to))
        return;
    do {
        const u32 col = m_walker.Column(), row = m_walker.Row();
        MarkAround(col, row);
        // Plain assignment, unlike in MarkAround, because it has to drop TRI_BLOCKED and TRI_STEEP
        // as well. The angle stays, and Flood still compares steep neighbours against it.
        At(col, row, 0).flags = TRI_NEAR | TRI_AROUND;
        At(col, row, 1).flags = TRI_NEAR | TRI_AROUND;
    } while (m_walker.Step());
}

void Tracer::MarkStart(const float p[2]) {
    // Marked only: a start point on blocked ground must stay blocked.
    const float fx = std::floor((p[0] - m_gx) / PATH_TRACE_CELL), fy = std::floor((m_gy - p[1]) / PATH_TRACE_CELL);
    // Clamped while still a float, since converting a negative or too large float to u32 is
    // undefined. A point outside the grid marks the nearest border cell, although TraceFrom later
    // refuses to flood from it.
    const u32 col = (u32)std::clamp(fx, 0.0f, (float)(m_cols - 1));
    const u32 row = (u32)std::clamp(fy, 0.0f, (float)(m_rows - 1));
    MarkAround(col, row);
    At(col, row, 0).flags |= TRI_NEAR | TRI_AROUND;
    At(col, row, 1).flags |= TRI_NEAR | TRI_AROUND;
}

// Runs after the marking, because MarkLine can open cells in the ring. A closed ring keeps the
// flood at least one cell from the grid's edge, so Boundary can look across each side of a reached
// triangle without leaving m_tris.
void Tracer::BlockRing() {
    for (u32 row = 0; row < m_rows; ++row)
        for (u32 col = 0; col < m_cols; ++col)
            if (row == 0 || col == 0 || row == m_rows - 1 || col == m_cols - 1)
                for (u32 k = 0; k < 2; ++k)
                    At(col, row, k) = Tri{HALF_PI, TRI_BLOCKED};
}

void Tracer::Flood(u32 start) {
    m_newlyReached.clear();
    // A blocked start leaves m_newlyReached empty, and so does a start inside an earlier region,
    // whose only queue entry is skipped below. TraceFrom takes either as nothing to trace.
    if (m_tris[start].flags & TRI_BLOCKED)
        return;
    std::deque<u32> queue;
    queue.push_back(start);
    while (!queue.empty()) {
        const u32 t = queue.front();
        queue.pop_front();
        Tri& tri = m_tris[t];
        // Two neighbours can queue the same triangle before its turn comes. The second entry is
        // dropped here, so m_newlyReached holds no duplicates and Boundary makes no doubled edges.
        if (tri.flags & TRI_REACHED)
            continue;
        tri.flags |= TRI_REACHED;
        m_newlyReached.push_back(t);
        const u32 cell = t / 2, col = cell % m_cols, row = cell / m_cols;
        u32 next[3];
        u32 count = 0;
        // The upper left half borders the cell to the left, its own other half and the cell above.
        // The lower right half borders its other half, the cell to the right and the cell below.
        if (t % 2 == 0) {
            if (col > 0)
                next[count++] = (cell - 1) * 2 + 1;
            next[count++] = t + 1;
            if (row > 0)
                next[count++] = (cell - m_cols) * 2 + 1;
        } else {
            next[count++] = t - 1;
            if (col + 1 < m_cols)
                next[count++] = (cell + 1) * 2;
            if (row + 1 < m_rows)
                next[count++] = (cell + m_cols) * 2;
        }
        for (u32 i = 0; i < count; ++i) {
            const Tri& n = m_tris[next[i]];
            if (n.flags & (TRI_BLOCKED | TRI_REACHED))
                continue;
            // Steep ground is entered only from ground of similar slope. With a step limit of 0.2,
            // a triangle at 0.9 can be entered from one at 0.75 but not from one at 0.6. A refusal
            // leaves no mark, so another neighbour may still let the flood in.
            if ((n.flags & TRI_STEEP) && !(std::fabs(n.angle - tri.angle) < m_limits.step))
                continue;
            queue.push_back(next[i]);
        }
    }
}

bool Tracer::NextEdge(u32 current, u32 first, u32* next) {
    // At a point where the region meets itself, the sharpest left turn keeps
    // to the wedge the walk came along, so the region stays on the left.
    const TraceEdge& e = m_edges[current];
    const auto it = m_edgesFrom.find(PointKey(e.c1, e.r1));
    if (it == m_edgesFrom.end())
        return false;
    // Lattice rows grow downward: flip them to world y.
    const float inX = (float)(e.c1 - e.c0), inY = (float)(e.r0 - e.r1);
    // Lower than anything atan2 returns, so the first usable edge is accepted even at a turn of
    // minus pi.
    float best = -10.0f;
    bool found = false;
    for (u32 id : it->second) {
        const TraceEdge& c = m_edges[id];
        // The walk's first edge is already marked removed but has to stay eligible, or the walk
        // could not see that it has come back to its start.
        if (c.removed && id != first)
            continue;
        const float outX = (float)(c.c1 - c.c0), outY = (float)(c.r0 - c.r1);
        // The signed turn from the incoming to the outgoing direction, left being positive. Coming
        // in along (1, 0), leaving along (0, 1) gives pi / 2, going straight on gives 0 and
        // leaving along (0, -1) gives minus pi / 2.
        const float turn = std::atan2(inX * outY - inY * outX, inX * outX + inY * outY);
        if (turn > best) {
            best = turn;
            *next = id;
            found = true;
        }
    }
    return found;
}

void Tracer::Boundary(std::vector<ChainPoint>* chain) {
    m_edges.clear();
    m_edgesFrom.clear();
    for (u32 t : m_newlyReached) {
        const u32 cell = t / 2;
        const i32 col = (i32)(cell % m_cols), row = (i32)(cell / m_cols);
        if (col == 0 || row == 0 || col == (i32)m_cols - 1 || row == (i32)m_rows - 1)
            continue;
        // Corners counter-clockwise in world terms, each edge with the
        // triangle across it.
        struct Side {
            i32 c0, r0, c1, r1;
            u32 across;
        };
        Side sides[3];
        if (t % 2 == 0) {
            sides[0] = {col, row, col, row + 1, (cell - 1) * 2 + 1};           // TL -> BL
            sides[1] = {col, row + 1, col + 1, row, t + 1};                    // BL -> TR
            sides[2] = {col + 1, row, col, row, (cell - m_cols) * 2 + 1};      // TR -> TL
        } else {
            sides[0] = {col + 1, row, col, row + 1, t - 1};                    // TR -> BL
            sides[1] = {col, row + 1, col + 1, row + 1, (cell + m_cols) * 2};  // BL -> BR
            sides[2] = {col + 1, row + 1, col + 1, row, (cell + 1) * 2};       // BR -> TR
        }
        for (const Side& s : sides) {
            // A side is a wall only when the triangle across it is unreached, by this flood or an
            // earlier one. Sides between two reached triangles leave no edge.
            if (m_tris[s.across].flags & TRI_REACHED)
                continue;
            m_edgesFrom[PointKey(s.c0, s.r0)].push_back((u32)m_edges.size());
            m_edges.push_back({s.c0, s.r0, s.c1, s.r1, t, false});
        }
    }
    chain->clear();
    // A region with holes has several closed walks. Each edge still unwalked starts another, the
    // outer border running counter-clockwise and the holes clockwise.
    for (u32 first = 0; first < m_edges.size(); ++first) {
        if (m_edges[first].removed)
            continue;
        // One closed walk; an empty record ends each chain.
        m_edges[first].removed = true;
        u32 current = first;
        for (;;) {
            const TraceEdge& e = m_edges[current];
            chain->push_back({m_gx + PATH_TRACE_CELL * (float)e.c0, m_gy - PATH_TRACE_CELL * (float)e.r0,
                              m_tris[e.tri].flags & TRI_MARKS});
            u32 next = first;
            if (!NextEdge(current, first, &next) || next == first)
                break;
            m_edges[next].removed = true;
            current = next;
        }
        // The value 0x40 lies outside TRI_MARKS, so no real vertex can be taken for the end mark.
        // The closing edge back to the first point is implied, not stored.
        chain->push_back({0, 0, 0x40});
    }
}

bool Tracer::ChordTouchesNear(const ChainPoint& a, const ChainPoint& b) {
    const Vec2 from = {a.x, a.y}, to = {b.x, b.y};
    if (!m_walker.Begin(&from, &to))
        return false;
    do {
        if ((At(m_walker.Column(), m_walker.Row(), 0).flags | At(m_walker.Column(), m_walker.Row(), 1).flags) &
            TRI_NEAR)
            return true;
    } while (m_walker.Step());
    return false;
}

// Expects a chain that is not empty, as v[0] is read at once; TraceFrom passes three points or
// more. The chain is treated as closed throughout.
void Tracer::Simplify(std::vector<ChainPoint>* chain) {
    std::vector<ChainPoint>& v = *chain;
    const u32 n = (u32)v.size();
    auto at = [&](u32 i) -> const ChainPoint& { return v[i % n]; };
    // Greedy merge: each run from a kept vertex reaches as far as its
    // skipped vertices stay near the chord; the first failure ends it.
    std::vector<ChainPoint> kept;
    kept.push_back(v[0]);
    u32 i = 0;
    while (i < n) {
        // The next vertex is always acceptable, as nothing is skipped on the way to it, so each
        // pass moves on by at least one. With j equal to n the run closes onto v[0].
        u32 end = i + 1;
        for (u32 j = i + 2; j <= n; ++j) {
            const ChainPoint& a = at(i);
            const ChainPoint& b = at(j);
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float len2 = dx * dx + dy * dy;
            // The chord has no length when a run from v[0] comes all the way round to v[0]. The
            // zero factor then makes t zero, and distances are measured from that point.
            const float recip = len2 > 0 ? MathFastRecip(len2) : 0.0f;
            float sum = 0;
            bool ok = true;
            bool needChord = false;
            for (u32 k = i + 1; k < j && ok; ++k) {
                const ChainPoint& p = at(k);
                const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) * recip, 0.0f, 1.0f);
                const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
                const float d2 = ex * ex + ey * ey;
                sum += std::sqrt(d2);
                ok = d2 <= MERGE_DIST_SQ && sum <= MERGE_DIST_SUM;
                needChord |= (p.flags & TRI_AROUND) != 0;
            }
            // The grid walk along the chord is spent only when a skipped vertex lay in a marked
            // neighbourhood. A chord through a TRI_NEAR cell is refused, which keeps the traced
            // detail at portals and start points.
            if (ok && needChord)
                ok = !ChordTouchesNear(a, b);
            if (!ok)
                break;
            end = j;
        }
        // When end is n the run has closed on v[0], which is kept already, so adding it again
        // would repeat the point.
        if (end < n) {
            const ChainPoint& c = at(end);
            const u32 k = (u32)kept.size();
            if (k >= 2) {
                const ChainPoint &p0 = kept[k - 2], &p1 = kept[k - 1];
                // A zero cross product means the last two kept points and the new one are in line.
                // The middle one is replaced, which joins straight runs that the merge limits had
                // cut.
                if ((p1.x - p0.x) * (c.y - p1.y) - (p1.y - p0.y) * (c.x - p1.x) == 0.0f) {
                    kept[k - 1] = c;
                    i = end;
                    continue;
                }
            }
            kept.push_back(c);
        }
        i = end;
    }
    v.swap(kept);

    // Sharp corners move onto their longer leg.
    const u32 m = (u32)v.size();
    // The corners are changed in place, so each one is measured against a previous corner that may
    // already have moved.
    for (u32 k = 0; k < m && m >= 3; ++k) {
        ChainPoint& p = v[k];
        const ChainPoint& a = v[(k + m - 1) % m];
        const ChainPoint& b = v[(k + 1) % m];
        const float ax = a.x - p.x, ay = a.y - p.y, bx = b.x - p.x, by = b.y - p.y;
        const float u = ax * bx + ay * by;
        if (!(u > 0))
            continue;
        const float la = ax * ax + ay * ay, lb = bx * bx + by * by;
        const double c = (double)u * u / ((double)la * lb);
        // The value c is the squared cosine of the corner, and la and lb are squared lengths.
        // Corners under 30 degrees are moved, and those under about 45 degrees if a leg is 136
        // units or shorter.
        if (c > 0.75 || (c > 0.49999997 && (la <= MERGE_DIST_SQ || lb <= MERGE_DIST_SQ))) {
            // The corner goes to the foot of the shorter leg's end on the longer leg. With p at
            // (0, 0), a at (1000, 0) and b at (100, 50), u is 100000 and la is 1000000, so p moves
            // to (100, 0), straight below b.
            if (la > lb) {
                p.x += ax * u / la;
                p.y += ay * u / la;
            } else {
                p.x += bx * u / lb;
                p.y += by * u / lb;
            }
            p.x = MathRoundF(p.x);
            p.y = MathRoundF(p.y);
        }
    }

    // Consecutive equal points go, the closing pair included.
    std::vector<ChainPoint> out;
    for (const ChainPoint& p : v)
        if (out.empty() || out.back().x != p.x || out.back().y != p.y)
            out.push_back(p);
    while (out.size() > 1 && out.back().x == out.front().x && out.back().y == out.front().y)
        out.pop_back();
    v.swap(out);
}

void Tracer::Emit(const std::vector<ChainPoint>& chain, TGrowArray<PathSegment>* out) {
    const u32 n = (u32)chain.size();
    for (u32 i = 0; i < n; ++i) {
        const ChainPoint& a = chain[i];
        const ChainPoint& b = chain[(i + 1) % n];
        if (a.x == b.x && a.y == b.y)
            continue;
        // Segments run from the upper end to the lower, and on equal y from the larger x to the
        // smaller, whichever way the boundary was walked. A wall from (0, 0) to (96, 96) is stored
        // from (96, 96) with the delta (-96, -96).
        const bool aUpper = a.y > b.y || (a.y == b.y && a.x > b.x);
        const ChainPoint& s = aUpper ? a : b;
        const ChainPoint& e = aUpper ? b : a;
        PathSegment seg = {s.x, s.y, e.x, e.y, (double)e.x - s.x, (double)e.y - s.y, 0, -1};
        out->Add(seg);
    }
}

void Tracer::TraceFrom(const float p[2], TGrowArray<PathSegment>* out) {
    const float fx = (p[0] - m_gx) / PATH_TRACE_CELL, fy = (m_gy - p[1]) / PATH_TRACE_CELL;
    const float col = std::floor(fx), row = std::floor(fy);
    // Written as a negated test so that a NaN coordinate is refused too, before the conversions to
    // u32.
    if (!(col >= 0 && row >= 0 && col < (float)m_cols && row < (float)m_rows))
        return;
    const u32 cell = (u32)row * m_cols + (u32)col;
    // The two fractions tell the half of the cell. At 0.7 across and 0.5 down the sum is 1.2, past
    // the diagonal, so half 1 is taken; a point exactly on the diagonal goes to half 0.
    Flood(cell * 2 + ((fx - col) + (fy - row) > 1.0f ? 1 : 0));
    if (m_newlyReached.empty())
        return;
    std::vector<ChainPoint> all;
    Boundary(&all);
    std::vector<ChainPoint> chain;
    for (const ChainPoint& q : all) {
        if (q.flags != 0x40) {
            chain.push_back(q);
            continue;
        }
        if (chain.size() >= 3) {
            Simplify(&chain);
            // A chain that simplifies to a triangle or less is dropped, so small holes and islands
            // leave no walls. Their ground still counts as reached.
            if (chain.size() >= 4)
                Emit(chain, out);
        }
        chain.clear();
    }
}

}  // namespace

// The limits are in radians: 30, 35 and 15 degrees below version 2, and 40, 45 and 10 degrees from
// version 2 on.
PathSlopeLimits PathTraceSlopeLimits(u32 version) {
    if (version < 2)
        return {0.5235988f, 0.6108653f, 0.2617994f};
    return {0.69813174f, 0.7853982f, 0.17453294f};
}

void PathTraceGround(u32 version, const u32 dims[2], const float* heights, const float origin[2], u32 flag,
                     u32 startCount, const float (*startPoints)[2], u32 portalPointCount,
                     const float (*portalPoints)[2], TGrowArray<PathSegment>* out) {
    ASSERT(dims && origin && out);
    ASSERT(heights || !dims[0] || !dims[1]);
    if (portalPointCount % 2) {
        // Portal points come in pairs; an odd one out names no line.
        LogMsgA(1, "Path: odd portal point count %u, the last point is dropped", portalPointCount);
        --portalPointCount;
    }
    // Only the lowest bit of flag has an effect; it opens ground at or below the zero level in
    // ClassifyTri.
    Tracer tracer(version, dims, heights, origin, flag & 1);
    tracer.Classify();
    // The marks come after Classify, which assigns the flags and would erase them. They are all
    // set before the first trace, so simplifying one region already respects every portal line and
    // start point.
    for (u32 i = 0; i < portalPointCount; i += 2)
        tracer.MarkLine(portalPoints[i], portalPoints[i + 1]);
    for (u32 i = 0; i < startCount; ++i)
        tracer.MarkStart(startPoints[i]);
    tracer.BlockRing();
    // The list may hold segments from before. Only those added from here on are shuffled, and the
    // earlier ones keep their places.
    const u32 first = out->Count();
    for (u32 i = 0; i < startCount; ++i)
        tracer.TraceFrom(startPoints[i], out);
    // A seeded shuffle: the build's result depends on the insertion order,
    // which must be the same every time and free of the walk's long runs.
    const u32 count = out->Count() - first;
    if (!count)
        return;
    CRandom random;
    random.Seed(0);
    PathSegment* segs = out->Ptr() + first;
    // Each slot from the last to the first is swapped with one drawn from the whole new range.
    // Changing the seed, the direction or the range changes the order the build receives.
    for (u32 i = count; i-- > 0;)
        std::swap(segs[i], segs[random.Get() % count]);
}
