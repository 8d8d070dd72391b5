// Cells that remember how far down the point-location graph all of their
// points go alike, so that locating a point while walls go in does not walk
// the graph from the root each time.
#include <algorithm>
#include <cmath>

#include "Engine/Map/Path/Private/PathBuildInt.h"
#include "Engine/Map/Path/Private/PathData.h"

namespace {

// A wall's box split this many times gives cells a little finer than the
// walls of the densest chunks.
constexpr u32 MAX_LEVELS = 12;
// A rounding of the side value stays far below this share of its terms.
constexpr double SIDE_ROUNDING = 1e-12;

struct Box {
    double x0, y0, x1, y1;
};

// The child every point of the box takes at n: 0 or 1, or -1 when they part.
// A point on the box's edge counts, so a box split in four shares its
// midlines with no loss.
int Decide(const PathBuildNode* n, const Box& b) {
    if (n->kind == PATH_Y_NODE) {
        if (n->y < b.y0 || (n->y == b.y0 && n->x <= b.x0))
            return 0;
        if (n->y > b.y1 || (n->y == b.y1 && n->x > b.x1))
            return 1;
        return -1;
    }
    // The side value is linear, so the corners bound it; the margin covers
    // its rounding at the corners and at any point inside.
    const PathSegment& s = n->segment;
    const double dy = std::max(std::fabs(b.y0 - s.startY), std::fabs(b.y1 - s.startY));
    const double dx = std::max(std::fabs(b.x0 - s.startX), std::fabs(b.x1 - s.startX));
    const double margin = SIDE_ROUNDING * (dy * std::fabs(s.vectorX) + dx * std::fabs(s.vectorY));
    double lo = PATH_BUILD_INF, hi = -PATH_BUILD_INF;
    for (double y : {b.y0, b.y1})
        for (double x : {b.x0, b.x1}) {
            const double v = (y - s.startY) * s.vectorX - (x - s.startX) * s.vectorY;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    if (hi < -margin)
        return 0;
    if (lo > margin)
        return 1;
    return -1;
}

}  // namespace

void PathLocateCells::Reset(const PathSegment* segments, u32 count) {
    m_cells.clear();
    m_rows.clear();
    m_steps = 0;
    m_x0 = m_y0 = PATH_BUILD_INF;
    m_x1 = m_y1 = -PATH_BUILD_INF;
    for (u32 i = 0; i < count; ++i) {
        const PathSegment& s = segments[i];
        m_x0 = std::min({m_x0, s.startX, s.endX});
        m_x1 = std::max({m_x1, s.startX, s.endX});
        m_y0 = std::min({m_y0, s.startY, s.endY});
        m_y1 = std::max({m_y1, s.startY, s.endY});
    }
    // Split cells are kept in proportion to the walls, so a map that parts
    // every cell still has a bounded table.
    m_cellLimit = 1 + 32 * std::max(count, 64u);
    m_cells.push_back({nullptr, 0});
}

PathBuildNode* PathLocateCells::Start(PathBuildNode* root, double x, double y) {
    if (m_cells.empty() || !(x >= m_x0 && x <= m_x1 && y >= m_y0 && y <= m_y1))
        return root;
    Box b = {m_x0, m_y0, m_x1, m_y1};
    u32 at = 0;
    bool row = false;
    for (u32 level = 0;; ++level) {
        PathBuildNode* n = m_cells[at].start ? m_cells[at].start : root;
        while (n->kind != PATH_SINK_NODE) {
            const int d = Decide(n, b);
            if (d < 0 || !n->children[d])
                break;
            n = n->children[d];
            ++m_steps;
        }
        m_cells[at].start = n;
        if (n->kind == PATH_SINK_NODE)
            return n;
        if (!row && n->kind == PATH_Y_NODE && n->y == y) {
            // The row's cells start where their cell stopped.
            const auto it = m_rows.find({at, y});
            if (it != m_rows.end() || m_cells.size() < m_cellLimit) {
                row = true;
                level = 0;
                b.y0 = b.y1 = y;
                if (it != m_rows.end()) {
                    at = it->second;
                } else {
                    m_cells.push_back({n, 0});
                    at = m_rows[{at, y}] = (u32)m_cells.size() - 1;
                }
                continue;
            }
        }
        const u32 parts = row ? 2 : 4;
        if (!m_cells[at].children) {
            if (level >= MAX_LEVELS || m_cells.size() + parts > m_cellLimit)
                return n;
            m_cells[at].children = (u32)m_cells.size();
            for (u32 i = 0; i < parts; ++i)
                m_cells.push_back({n, 0});
        }
        const double mx = b.x0 + (b.x1 - b.x0) / 2, my = b.y0 + (b.y1 - b.y0) / 2;
        u32 part = x > mx ? 1u : 0u;
        (x > mx ? b.x0 : b.x1) = mx;
        if (!row) {
            part |= y > my ? 2u : 0u;
            (y > my ? b.y0 : b.y1) = my;
        }
        at = m_cells[at].children + part;
    }
}
