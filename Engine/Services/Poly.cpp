// Polygon tests for the map's regions and the grid walker under path finding
// and the terrain's line queries.
#include <cmath>
#include <limits>

#include "Engine/Services/Services.h"

namespace {

// The sign of a cross product truncated toward zero, saturating: |c| < 1
// counts as on the line, and so does a NaN from a broken polygon.
int TruncatedSign(float cross) {
    if (cross >= 1.0f)
        return 1;
    if (cross <= -1.0f)
        return -1;
    return 0;
}

// NaN lands on lo, so a broken point never reaches a float-to-integer cast.
float ClampF(float v, float lo, float hi) {
    if (!(v > lo))
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// Floors to a cell number and clamps it to the grid: with size 100 and count 3, offset 250 gives
// 2, and offset 300, right on the far side, also gives 2 instead of 3. The count must not be 0, or
// count - 1 would wrap; Locate refuses such grids first.
u32 CellIndex(float offset, float size, u32 count) {
    const float cell = std::floor(offset / size);
    if (!(cell > 0.0f))
        return 0;
    if (cell >= (float)count)
        return count - 1;
    return (u32)cell;
}

// Limit bounds of a cell range may lie outside the grid when clip misses it;
// an empty range then allows nothing.
u32 LimitIndex(float cells, u32 count) {
    // Unlike CellIndex this may return count itself, because the upper limits are exclusive.
    if (!(cells > 0.0f))
        return 0;
    if (cells >= (float)count)
        return count;
    return (u32)cells;
}

// Where the ray point + t·dir meets a side, when the crossing lies on the side
// (both ends count) and t is in [0, maxT]; parallel lines never cross.
bool SideHit(const Vec2& point, const Vec2& dir, const CGridWalker::Edge& side, float maxT, float* t) {
    float u;
    if (!MathIntersectLines2d(point, dir, {side.x, side.y}, {side.dx, side.dy}, t, &u))
        return false;
    // The running maxT lets Locate narrow the search to the nearest side and stops Cross from
    // passing the end of the line.
    return u >= 0.0f && u <= 1.0f && *t >= 0.0f && *t <= maxT;
}

}  // namespace

// Counts windings: an edge going up with the point on its left adds one, an edge going down with
// the point on its right takes one off. For the square (0,0), (10,0), (10,10), (0,10) and the
// point (5,5) only the right edge counts, so the winding is 1. Either vertex order works, and an
// empty polygon contains nothing.
int PolyContainsPoint(const Vec2* point, const TArray<Vec2>* poly) {
    const u32 count = poly->Count();
    const Vec2* v = poly->Ptr();
    const Vec2 p = *point;
    int winding = 0;
    for (u32 i = 0; i < count; ++i) {
        const Vec2 a = v[i];
        // The last vertex joins back to the first, so the list need not repeat it.
        const Vec2 b = v[i + 1 < count ? i + 1 : 0];
        const int side = TruncatedSign((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y));
        // One end is compared with <= and the other with >, so a vertex exactly at the point's
        // height is not counted for both edges that meet there.
        if (a.y <= p.y) {
            if (b.y > p.y && side > 0)
                ++winding;
        } else if (b.y <= p.y && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

// The centre is the plain mean of the vertices, not weighted by area, and the extent is the
// squared distance to the farthest one. A 10 by 10 square at the origin gives (5,5) and 50. An
// empty polygon gives zeros.
void PolyGetCentroid(const TArray<Vec2>* poly, Vec2* centroid, float* extent) {
    const u32 count = poly->Count();
    *centroid = {0, 0};
    *extent = 0;
    if (!count)
        return;
    float sumX = 0, sumY = 0;
    for (const Vec2& v : *poly) {
        sumX += v.x;
        sumY += v.y;
    }
    const Vec2 c = {sumX / (float)count, sumY / (float)count};
    float best = 0;
    for (const Vec2& v : *poly) {
        const float d = (v.x - c.x) * (v.x - c.x) + (v.y - c.y) * (v.y - c.y);
        if (d > best)
            best = d;
    }
    *centroid = c;
    *extent = best;
}

// Also lifts the limits that BeginClipped sets; Begin leaves them in force. A zero dimension
// leaves a zero cell size, which Locate turns down.
void CGridWalker::Init(const PartitionRect* bounds, const u32 dims[2]) {
    m_bounds = *bounds;
    m_dims[0] = dims[0];
    m_dims[1] = dims[1];
    m_cellW = dims[0] ? (bounds->x1 - bounds->x0) / (float)dims[0] : 0.0f;
    m_cellH = dims[1] ? (bounds->y1 - bounds->y0) / (float)dims[1] : 0.0f;
    m_restricted = 0;
}

int CGridWalker::Begin(const Vec2* from, const Vec2* to) {
    const float dx = to->x - from->x;
    const float dy = to->y - from->y;
    // Equal end points would divide by zero below. With a zero direction Locate can still find the
    // cell of a point inside the grid, and Step then returns 0.
    if (dx == 0.0f && dy == 0.0f) {
        m_dir = {0, 0};
        m_remaining = 0;
    } else {
        const float length = std::sqrt(dx * dx + dy * dy);
        m_dir = {dx / length, dy / length};
        m_remaining = length;
    }
    m_point = *from;
    return Locate();
}

int CGridWalker::BeginClipped(const Vec2* from, const Vec2* dir, const PartitionRect* clip) {
    m_restricted = 1;
    m_point = *from;
    m_dir = *dir;
    // The ray has no end of its own, so the limits or the grid's sides stop the walk.
    m_remaining = std::numeric_limits<float>::infinity();
    if (m_cellW > 0.0f && m_cellH > 0.0f) {
        const PartitionRect& b = m_bounds;
        // Lower limits round down and upper ones round up, so partly covered cells are included.
        // Rows count downward from y1: with y1 = 100, cell height 10 and a clip from y 42 to 75,
        // the rows run from 2 up to but not including 6.
        m_limit[0] = LimitIndex(std::floor((std::fmax(clip->x0, b.x0) - b.x0) / m_cellW), m_dims[0]);
        m_limit[1] = LimitIndex(std::floor((b.y1 - std::fmin(clip->y1, b.y1)) / m_cellH), m_dims[1]);
        m_limit[2] = LimitIndex(std::ceil((std::fmin(clip->x1, b.x1) - b.x0) / m_cellW), m_dims[0]);
        m_limit[3] = LimitIndex(std::ceil((b.y1 - std::fmax(clip->y0, b.y0)) / m_cellH), m_dims[1]);
    } else {
        m_limit[0] = m_limit[1] = m_limit[2] = m_limit[3] = 0;
    }
    return Locate();
}

// On a miss the point and the remaining length stay untouched, so Step can go on to try another
// side.
bool CGridWalker::Cross(const Edge& side) {
    float t;
    if (!SideHit(m_point, m_dir, side, m_remaining, &t))
        return false;
    m_point.x += m_dir.x * t;
    m_point.y += m_dir.y * t;
    m_remaining -= t;
    return true;
}

int CGridWalker::Locate() {
    // An empty or inverted grid has no cells to walk.
    if (!m_dims[0] || !m_dims[1] || !(m_cellW > 0.0f) || !(m_cellH > 0.0f))
        return 0;
    const PartitionRect& b = m_bounds;
    const bool inside = m_point.x >= b.x0 && m_point.x < b.x1 && m_point.y >= b.y0 && m_point.y < b.y1;
    if (!inside) {
        if (m_dir.x == 0.0f && m_dir.y == 0.0f)
            return 0;
        const float gw = b.x1 - b.x0;
        const float gh = b.y1 - b.y0;
        const Edge sides[4] = {
            {b.x0, b.y1, gw, 0}, {b.x1, b.y0, -gw, 0}, {b.x0, b.y0, 0, gh}, {b.x1, b.y1, 0, -gh}};
        // Shrinks with each hit, so the walk enters through the nearest side the ray meets.
        float best = m_remaining;
        bool found = false;
        for (const Edge& side : sides) {
            float t;
            if (SideHit(m_point, m_dir, side, best, &t)) {
                best = t;
                found = true;
            }
        }
        if (!found)
            return 0;
        m_remaining -= best;
        m_point.x += m_dir.x * best;
        m_point.y += m_dir.y * best;
    }
    // Rounding in the move to the border can leave the point just outside the bounds.
    m_point.x = ClampF(m_point.x, b.x0, b.x1);
    m_point.y = ClampF(m_point.y, b.y0, b.y1);
    m_cell[0] = CellIndex(m_point.x - b.x0, m_cellW, m_dims[0]);
    m_cell[1] = CellIndex(b.y1 - m_point.y, m_cellH, m_dims[1]);
    if (!CellAllowed())
        return 0;
    const float x0 = b.x0 + m_cellW * (float)m_cell[0];
    const float y1 = b.y1 - m_cellH * (float)m_cell[1];
    const float y0 = y1 - m_cellH;
    const float x1 = x0 + m_cellW;
    m_edges[EDGE_TOP] = {x0, y1, m_cellW, 0};
    m_edges[EDGE_BOTTOM] = {x1, y0, -m_cellW, 0};
    m_edges[EDGE_LEFT] = {x0, y0, 0, m_cellH};
    m_edges[EDGE_RIGHT] = {x1, y1, 0, -m_cellH};
    return 1;
}

// Keeps the four sides in step with m_cell without recomputing them from the bounds.
void CGridWalker::MoveEdges(float dx, float dy) {
    for (Edge& e : m_edges) {
        e.x += dx;
        e.y += dy;
    }
}

// Moves one cell, trying the vertical neighbour first and the horizontal one only when no top or
// bottom side was crossed. Through an exact corner this takes two steps. Going up lowers the row,
// since row 0 lies at the top. After a refused step m_cell already names the refused cell.
int CGridWalker::Step() {
    bool moved = false;
    if (m_dir.y > 0.0f) {
        if (Cross(m_edges[EDGE_TOP])) {
            --m_cell[1];
            MoveEdges(0, m_cellH);
            moved = true;
        }
    } else if (m_dir.y < 0.0f) {
        if (Cross(m_edges[EDGE_BOTTOM])) {
            ++m_cell[1];
            MoveEdges(0, -m_cellH);
            moved = true;
        }
    }
    if (!moved) {
        if (m_dir.x > 0.0f) {
            if (!Cross(m_edges[EDGE_RIGHT]))
                return 0;
            ++m_cell[0];
            MoveEdges(m_cellW, 0);
        } else if (m_dir.x < 0.0f) {
            if (!Cross(m_edges[EDGE_LEFT]))
                return 0;
            --m_cell[0];
            MoveEdges(-m_cellW, 0);
        } else {
            return 0;
        }
    }
    return CellAllowed();
}

// Unsigned compares: a step off the left or top wraps and is refused.
bool CGridWalker::CellAllowed() const {
    if (m_restricted)
        return m_cell[0] >= m_limit[0] && m_cell[0] < m_limit[2] && m_cell[1] >= m_limit[1] && m_cell[1] < m_limit[3];
    return m_cell[0] < m_dims[0] && m_cell[1] < m_dims[1];
}

// The top side starts at the left upper corner and the bottom side at the right lower one, so
// these two hold all four bounds.
void CGridWalker::GetCellRect(PartitionRect* out) const {
    *out = {m_edges[EDGE_TOP].x, m_edges[EDGE_BOTTOM].y, m_edges[EDGE_BOTTOM].x, m_edges[EDGE_TOP].y};
}
