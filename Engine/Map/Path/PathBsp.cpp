// The segments of one map already inserted, as a partition of the plane by
// their lines, so that a new segment is cut wherever it meets them before it
// enters the trapezoidal map: the map's walls then meet only at endpoints.
#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Path/Private/PathBuildInt.h"

namespace {

constexpr const char* BSP_NODE_TAG = "IPath::BspNode";
// A fraction this close to a wall's end is the end: a wall that passes
// through another's end computes it a rounding off, and must still be cut
// there rather than graze it.
constexpr double END_FRACTION = 1e-12;

// A wall whose line parameter lies this far outside 0..1 of a node's line
// cannot touch any wall on that line.
constexpr double LINE_REACH = 1e-9;

double Settle(double f) {
    if (std::fabs(f) <= END_FRACTION)
        return 0;
    if (std::fabs(f - 1) <= END_FRACTION)
        return 1;
    return f;
}

// Where s crosses n's interior: along s, but on an upright or flat wall
// the one coordinate the wall fixes is taken from it, so that the point
// lies on both.
template <typename Node>
PathSplit CrossingPoint(const PathSegment& seg, const Node* n, double t) {
    double x = seg.startX + t * seg.vectorX, y = seg.startY + t * seg.vectorY;
    if (n->vectorY == 0)
        y = n->startY;
    if (n->vectorX == 0)
        x = n->startX;
    if (seg.vectorY == 0)
        y = seg.startY;
    if (seg.vectorX == 0)
        x = seg.startX;
    return {t, 1, x, y};
}

}  // namespace

PathBsp::~PathBsp() {
    m_nodePool.FreeAll(BSP_NODE_TAG);
}

void PathBsp::AddRange(double a, double b) {
    // Disjoint ranges sorted by start; touching ranges join.
    Range merged = {a, b};
    std::vector<Range> out;
    out.reserve(m_ranges.size() + 1);
    bool placed = false;
    for (const Range& r : m_ranges) {
        if (r.end < merged.start) {
            out.push_back(r);
        } else if (r.start > merged.end) {
            if (!placed) {
                out.push_back(merged);
                placed = true;
            }
            out.push_back(r);
        } else {
            merged.start = std::min(merged.start, r.start);
            merged.end = std::max(merged.end, r.end);
        }
    }
    if (!placed)
        out.push_back(merged);
    m_ranges.swap(out);
}

void PathBsp::Clip(const PathSegment& s, PathSegment* clipped, std::vector<PathSplit>* splits) {
    *clipped = s;
    splits->clear();
    auto makeNode = [&](const PathSegment& seg) {
        Node* n = (Node*)m_nodePool.Alloc(sizeof(Node), BSP_NODE_TAG);
        *n = {seg.startX, seg.startY, seg.endX, seg.endY, seg.vectorX, seg.vectorY, seg.portal != -1 ? 1u : 0u,
              nullptr, nullptr, nullptr};
        return n;
    };
    if (!m_root) {
        m_root = makeNode(s);
        splits->push_back({0, 1, s.startX, s.startY});
        splits->push_back({1, 1, s.endX, s.endY});
        return;
    }
    m_ranges.clear();
    m_leaves.clear();
    m_lines.clear();
    m_stack.clear();
    m_temp.clear();
    m_temp.push_back({0, 1, s.startX, s.startY});
    m_temp.push_back({1, 1, s.endX, s.endY});
    m_stack.push_back({&m_root, true});
    auto treatBoth = [&](Node* n, bool store) {
        for (Node** slot : {&n->negative, &n->positive}) {
            if (*slot)
                m_stack.push_back({slot, store});
            else if (store)
                m_leaves.push_back(slot);
        }
    };
    while (!m_stack.empty()) {
        Node* n = *m_stack.back().slot;
        const bool store = m_stack.back().store;
        m_stack.pop_back();
        for (;;) {
            // The node's own wall decides the way on; the walls that share
            // its line only add their cut points, and only to a wall that
            // reaches the line.
            const Meeting own = Meet(s, n);
            if (own.nearLine) {
                for (const Node* m = n->sameLine; m; m = m->sameLine)
                    Meet(s, m);
            }
            if (own.crossesInside) {
                treatBoth(n, store);
                break;
            }
            if (own.collinear) {
                // The wall joins the line's walls: every wall that meets it
                // reaches this node. It is looked for on both sides.
                if (store)
                    m_lines.push_back(n);
                treatBoth(n, false);
                break;
            }
            const double sa = (s.startX - n->startX) * n->vectorY - (s.startY - n->startY) * n->vectorX;
            const double sb = (s.endX - n->startX) * n->vectorY - (s.endY - n->startY) * n->vectorX;
            Node** next = nullptr;
            if (sa < 0 && sb < 0)
                next = &n->negative;
            else if (sa > 0 && sb > 0)
                next = &n->positive;
            if (!next) {
                treatBoth(n, store);
                break;
            }
            if (!*next) {
                if (store)
                    m_leaves.push_back(next);
                break;
            }
            n = *next;
        }
    }

    // Wholly on earlier segments: nothing to insert.
    for (const Range& r : m_ranges) {
        if (r.end < 0)
            continue;
        if (r.start <= 0 && r.end >= 1)
            return;
        break;
    }
    std::stable_sort(m_temp.begin(), m_temp.end(), [](const PathSplit& a, const PathSplit& b) { return a.t < b.t; });
    for (const PathSplit& e : m_temp) {
        bool inside = false;
        for (const Range& r : m_ranges)
            inside |= r.start < e.t && e.t < r.end;
        if (inside)
            continue;
        if (!splits->empty() && splits->back().t == e.t)
            splits->back().makesVertex &= e.makesVertex;
        else
            splits->push_back(e);
    }
    if (splits->empty())
        return;
    const double t0 = splits->front().t, t1 = splits->back().t;
    clipped->startX = s.startX + t0 * s.vectorX;
    clipped->startY = s.startY + t0 * s.vectorY;
    clipped->endX = s.startX + t1 * s.vectorX;
    clipped->endY = s.startY + t1 * s.vectorY;
    clipped->vectorX = clipped->endX - clipped->startX;
    clipped->vectorY = clipped->endY - clipped->startY;
    for (Node** slot : m_leaves)
        *slot = makeNode(*clipped);
    // In the order they came, as the walls of a line were met before.
    for (Node* n : m_lines) {
        Node** tail = &n->sameLine;
        while (*tail)
            tail = &(*tail)->sameLine;
        *tail = makeNode(*clipped);
    }
}

PathBsp::Meeting PathBsp::Meet(const PathSegment& s, const Node* n) {
    ++m_meetings;
    Meeting meeting;
    const double d = s.vectorX * n->vectorY - n->vectorX * s.vectorY;
    if (d != 0) {
        const double ox = s.startX - n->startX, oy = s.startY - n->startY;
        const double rawT = (oy * n->vectorX - ox * n->vectorY) / d;
        const double t = Settle(rawT);
        const double u = Settle((oy * s.vectorX - ox * s.vectorY) / d);
        meeting.nearLine = rawT >= -LINE_REACH && rawT <= 1 + LINE_REACH;
        if (t > 0 && t < 1) {
            if (u == 0)
                m_temp.push_back({t, 0, n->startX, n->startY});
            else if (u == 1)
                m_temp.push_back({t, 0, n->endX, n->endY});
            else if (u > 0 && u < 1)
                m_temp.push_back(CrossingPoint(s, n, t));
            meeting.crossesInside = true;
            return meeting;
        }
        if (u == 0 || u == 1) {
            if (t == 0)
                m_temp[0].makesVertex = 0;
            else if (t == 1)
                m_temp[1].makesVertex = 0;
        }
        return meeting;
    }
    const double off = s.vectorX * (n->endY - s.startY) - s.vectorY * (n->endX - s.startX);
    // Walls of one line may be a rounding off each other's line.
    meeting.nearLine = std::fabs(off) <= LINE_REACH * (std::fabs(s.vectorX) + std::fabs(s.vectorY)) *
                                             (std::fabs(n->endX - s.startX) + std::fabs(n->endY - s.startY) + 1);
    if (off != 0)
        return meeting;
    // Collinear: the stretch along n is already present.
    meeting.collinear = true;
    if ((s.startX == n->startX && s.startY == n->startY) || (s.startX == n->endX && s.startY == n->endY))
        m_temp[0].makesVertex = 0;
    if ((s.endX == n->startX && s.endY == n->startY) || (s.endX == n->endX && s.endY == n->endY))
        m_temp[1].makesVertex = 0;
    double a, b;
    if (std::fabs(s.vectorY) >= std::fabs(s.vectorX)) {
        a = (n->startY - s.startY) / s.vectorY;
        b = (n->endY - s.startY) / s.vectorY;
    } else {
        a = (n->startX - s.startX) / s.vectorX;
        b = (n->endX - s.startX) / s.vectorX;
    }
    // Each cut lands on one of n's ends, exactly.
    double ax = n->startX, ay = n->startY, bx = n->endX, by = n->endY;
    if (a > b) {
        std::swap(a, b);
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    if (a > 0 && a < 1)
        m_temp.push_back({a, 0, ax, ay});
    if (b > 0) {
        if (b < 1)
            m_temp.push_back({b, 0, bx, by});
        if (a < 1)
            AddRange(a, b);
    }
    return meeting;
}

bool PathBsp::Covers(double t0, double t1) const {
    for (const Range& r : m_ranges)
        if (r.start <= t0 && t1 <= r.end)
            return true;
    return false;
}
