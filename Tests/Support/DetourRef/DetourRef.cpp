// The trapezoids become Detour polygons on one tile: corners that a
// neighbour's edge ends on are added to the edge (T-junctions), so that
// touching polygons share vertices and Detour links them; a trapezoid with
// more corners than a polygon holds is cut into convex pieces from top to
// bottom.
#include "DetourRef.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Pieces advances in steps sized for six corners a polygon, which is Detour's value for this
// constant, so the two must change together.
constexpr int NVP = DT_VERTS_PER_POLYGON;
// Marks both an unused vertex slot and an edge without a neighbour, as Detour's builder expects,
// so no vertex may have it as its id.
constexpr unsigned short NONE = 0xffff;
constexpr float FINEST_CELL = 1.0f / 16;
// Snapped corners are stored in 16 bits, so the larger side of the map must stay below 65536
// cells.
constexpr float MAX_CELLS = 65000;
constexpr int MAX_NODES = 65000;
// How far from the mesh a route's end may be, in cells.
constexpr float SEARCH_CELLS = 4;

using Key = std::pair<float, float>;

// Collects vertices and polygons in the layout of dtNavMeshCreateParams. Build sets cell, minX and
// minY before the first Vertex call, and calls Link once after the last Polygon.
struct Builder {
    float cell = FINEST_CELL, minX = 0, minY = 0;
    std::map<Key, unsigned short> index;
    std::vector<unsigned short> verts;  // x, y, z in cells
    std::vector<unsigned short> polys;  // NVP vertices, NVP neighbours each
    bool full = false;

    // Corners are matched by their exact floats, before snapping, so polygons share a vertex only
    // where their coordinates compare equal. When ids run out it sets full and returns 0 as a
    // filler, so the polygons may not be used once full is set.
    unsigned short Vertex(float x, float y) {
        const auto it = index.find({x, y});
        if (it != index.end())
            return it->second;
        const unsigned short id = (unsigned short)index.size();
        if (index.size() >= NONE - 1) {
            full = true;
            return 0;
        }
        index.emplace(Key{x, y}, id);
        verts.push_back((unsigned short)std::lround((x - minX) / cell));
        // Every corner lies at height 1. With bmin[1] = -1 and ch = 1 that is -1 + 1 * 1 = 0, the
        // height at which FindPath asks.
        verts.push_back(1);
        verts.push_back((unsigned short)std::lround((y - minY) / cell));
        return id;
    }
    // The ring must have at most NVP corners, as further ones would be dropped. The neighbour half
    // stays NONE until Link fills it.
    void Polygon(const std::vector<unsigned short>& ring) {
        for (int i = 0; i < NVP; ++i)
            polys.push_back(i < (int)ring.size() ? ring[(size_t)i] : NONE);
        for (int i = 0; i < NVP; ++i)
            polys.push_back(NONE);
    }
    // Every edge that another polygon runs the other way is a link.
    void Link() {
        const size_t count = polys.size() / (2 * NVP);
        // Keyed by directed edge, from vertex to vertex. All rings wind the same way, so two
        // polygons on either side of an edge run it in opposite directions, and looking up the
        // reversed pair finds the neighbour.
        std::map<std::pair<unsigned short, unsigned short>, size_t> edges;
        auto sizeOf = [&](size_t p) {
            int n = 0;
            while (n < NVP && polys[p * 2 * NVP + (size_t)n] != NONE)
                ++n;
            return n;
        };
        for (size_t p = 0; p < count; ++p) {
            const int n = sizeOf(p);
            for (int e = 0; e < n; ++e)
                edges[{polys[p * 2 * NVP + (size_t)e], polys[p * 2 * NVP + (size_t)((e + 1) % n)]}] = p;
        }
        for (size_t p = 0; p < count; ++p) {
            const int n = sizeOf(p);
            for (int e = 0; e < n; ++e) {
                const auto it = edges.find({polys[p * 2 * NVP + (size_t)((e + 1) % n)], polys[p * 2 * NVP + (size_t)e]});
                if (it != edges.end() && it->second != p)
                    polys[p * 2 * NVP + NVP + (size_t)e] = (unsigned short)it->second;
            }
        }
    }
};

// The x of the corners along one edge at height y: its ends and every
// neighbour corner strictly between them, left to right.
std::vector<float> Chain(float left, float right, const std::vector<float>& corners) {
    // When left equals right the result is one point, the tip of a triangle. The corners come from
    // every trapezoid with an edge at this height, unsorted and with repeats: 0 to 50 with 0, 10,
    // 40, 50 gives 0, 10, 40, 50.
    std::vector<float> xs = {left};
    for (float x : corners)
        if (x > left && x < right)
            xs.push_back(x);
    if (right > left)
        xs.push_back(right);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

// Cuts the trapezoid between its bottom chain and its top chain into convex
// pieces of at most NVP corners, each cut running from a top corner to a
// bottom corner. Detour takes the corners clockwise in its x, z plane: the
// top left to right, then the bottom right to left.
void Pieces(Builder* b, float bottom, const std::vector<float>& B, float top, const std::vector<float>& T) {
    // b0 and t0 are the ends of the last cut, and both belong to the next piece too. A bar with
    // bottom 0, 70 and top 0, 10, ... 70 gives three pieces: top 0-20 with bottom 0-70, top 20-60
    // with bottom 70, and top 60-70 with bottom 70.
    const size_t nb = B.size(), nt = T.size();
    size_t b0 = 0, t0 = 0;
    while (b0 + 1 < nb || t0 + 1 < nt) {
        // Two steps on each chain make at most 3 + 3 corners. Where one chain is used up, its last
        // corner joins up to five of the other, again six.
        size_t b1 = std::min(b0 + 2, nb - 1), t1 = std::min(t0 + 2, nt - 1);
        if ((nb - b0) + (nt - t0) <= NVP) {
            // The rest fits in one.
            b1 = nb - 1;
            t1 = nt - 1;
        } else if (t1 == t0) {
            b1 = std::min(b0 + 4, nb - 1);
        } else if (b1 == b0) {
            t1 = std::min(t0 + 4, nt - 1);
        }
        std::vector<unsigned short> ring;
        for (size_t i = t0; i <= t1; ++i)
            ring.push_back(b->Vertex(T[i], top));
        // Counts down from b1 to b0 inclusive, and the test before the decrement ends the loop
        // properly even when b0 is 0.
        for (size_t i = b1 + 1; i-- > b0;)
            ring.push_back(b->Vertex(B[i], bottom));
        b->Polygon(ring);
        b0 = b1;
        t0 = t1;
    }
}

// NaN makes every ordering test in Build false, so it has to be caught separately.
bool Finite(const DetourTrapezoid& t) {
    return std::isfinite(t.top) && std::isfinite(t.bottom) && std::isfinite(t.topLeft) &&
           std::isfinite(t.topRight) && std::isfinite(t.bottomLeft) && std::isfinite(t.bottomRight);
}

}  // namespace

struct DetourRef::Mesh {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    float extents[3] = {};
    int polygons = 0;
    // Kept between routes, so that a route allocates nothing.
    std::vector<dtPolyRef> corridor;
    std::vector<float> points;
    // The query refers to the mesh, so it goes first. Either may still be null when Build gives up
    // halfway.
    ~Mesh() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};

DetourRef::DetourRef(std::unique_ptr<Mesh> mesh) : m_mesh(std::move(mesh)) {}
// Defined here because unique_ptr needs the complete Mesh to delete it, and the header only
// declares it.
DetourRef::~DetourRef() = default;

std::unique_ptr<DetourRef> DetourRef::Build(const std::vector<DetourTrapezoid>& trapezoids, std::string* error) {
    Builder b;
    float maxX = -INFINITY, maxY = -INFINITY;
    b.minX = b.minY = INFINITY;
    // Filled for all trapezoids before any is cut, since a neighbour may come later in the list.
    // Heights are matched as exact floats.
    std::map<float, std::vector<float>> bottomsAt, topsAt;  // corners of the edges at each y
    for (const DetourTrapezoid& t : trapezoids) {
        if (!Finite(t) || t.top < t.bottom || t.topLeft > t.topRight || t.bottomLeft > t.bottomRight) {
            *error = "a trapezoid with bad numbers";
            return nullptr;
        }
        b.minX = std::min({b.minX, t.topLeft, t.bottomLeft});
        maxX = std::max({maxX, t.topRight, t.bottomRight});
        b.minY = std::min(b.minY, t.bottom);
        maxY = std::max(maxY, t.top);
        auto& bottoms = bottomsAt[t.bottom];
        bottoms.push_back(t.bottomLeft);
        bottoms.push_back(t.bottomRight);
        auto& tops = topsAt[t.top];
        tops.push_back(t.topLeft);
        tops.push_back(t.topRight);
    }
    // Must come before the grid is sized, as the bounds are still infinite here.
    if (trapezoids.empty()) {
        *error = "no trapezoids";
        return nullptr;
    }
    // A map 5,000 units across would need 80,000 cells of 1/16, so it gets cells of 1/8 and needs
    // 40,000.
    while (std::max(maxX - b.minX, maxY - b.minY) / b.cell > MAX_CELLS)
        b.cell *= 2;
    // Puts the origin on a multiple of the cell, so that corners on such multiples snap without
    // error.
    b.minX = std::floor(b.minX / b.cell) * b.cell;
    b.minY = std::floor(b.minY / b.cell) * b.cell;

    static const std::vector<float> NO_CORNERS;
    for (const DetourTrapezoid& t : trapezoids) {
        if (t.top == t.bottom)
            continue;  // no area: nothing walks through it
        // The top edge takes the bottom corners of whatever stands on it, and the bottom edge the
        // top corners of whatever lies beneath.
        const auto above = bottomsAt.find(t.top);
        const auto below = topsAt.find(t.bottom);
        const std::vector<float> T = Chain(t.topLeft, t.topRight, above == bottomsAt.end() ? NO_CORNERS : above->second);
        const std::vector<float> B =
            Chain(t.bottomLeft, t.bottomRight, below == topsAt.end() ? NO_CORNERS : below->second);
        if (T.size() + B.size() < 3)
            continue;  // a segment
        Pieces(&b, t.bottom, B, t.top, T);
    }
    if (b.full) {
        *error = "more corners than one tile holds";
        return nullptr;
    }
    const int polyCount = (int)(b.polys.size() / (2 * NVP));
    if (!polyCount || polyCount >= NONE) {
        *error = polyCount ? "more polygons than one tile holds" : "no area";
        return nullptr;
    }
    b.Link();

    // The default query filter passes only polygons with some flag set, so zero here would leave
    // nothing to walk on.
    std::vector<unsigned short> flags((size_t)polyCount, 1);
    std::vector<unsigned char> areas((size_t)polyCount, 0);
    dtNavMeshCreateParams params = {};
    params.verts = b.verts.data();
    params.vertCount = (int)(b.verts.size() / 3);
    params.polys = b.polys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = polyCount;
    params.nvp = NVP;
    params.walkableHeight = 2;
    params.walkableRadius = 0;
    params.walkableClimb = 1;
    params.bmin[0] = b.minX;
    params.bmin[1] = -1;
    params.bmin[2] = b.minY;
    params.bmax[0] = maxX;
    params.bmax[1] = 1;
    params.bmax[2] = maxY;
    params.cs = b.cell;
    params.ch = 1;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int bytes = 0;
    if (!dtCreateNavMeshData(&params, &data, &bytes)) {
        *error = "Detour refused the polygons";
        return nullptr;
    }
    auto mesh = std::make_unique<Mesh>();
    mesh->polygons = polyCount;
    mesh->corridor.resize((size_t)polyCount);
    mesh->points.resize(((size_t)polyCount + 2) * 3);
    mesh->nav = dtAllocNavMesh();
    // The mesh owns data only once init succeeds, so the failing branch frees it here.
    if (!mesh->nav || dtStatusFailed(mesh->nav->init(data, bytes, DT_TILE_FREE_DATA))) {
        dtFree(data);
        *error = "Detour could not make the mesh";
        return nullptr;
    }
    mesh->query = dtAllocNavMeshQuery();
    if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->nav, MAX_NODES))) {
        *error = "Detour could not make the query";
        return nullptr;
    }
    // Half the size of the search box: at the finest cell, 4 / 16 = 0.25 units to each side.
    mesh->extents[0] = mesh->extents[2] = SEARCH_CELLS * b.cell;
    mesh->extents[1] = 2;
    return std::unique_ptr<DetourRef>(new DetourRef(std::move(mesh)));
}

// Finds the polygons under both ends, then a corridor of polygons between them, then pulls a line
// tight through it. The route is empty whenever this returns false. Although const, it writes to
// the buffers in Mesh, so calls on one DetourRef must not overlap.
bool DetourRef::FindPath(float fromX, float fromY, float toX, float toY, DetourRoute* out) const {
    Mesh& m = *m_mesh;
    out->points.clear();
    out->length = 0;
    const float from[3] = {fromX, 0, fromY}, to[3] = {toX, 0, toY};
    dtPolyRef start = 0, end = 0;
    float onStart[3], onEnd[3];
    // The search also succeeds when the box holds no polygon, and then leaves the reference 0.
    if (dtStatusFailed(m.query->findNearestPoly(from, m.extents, &m.filter, &start, onStart)) || !start ||
        dtStatusFailed(m.query->findNearestPoly(to, m.extents, &m.filter, &end, onEnd)) || !end)
        return false;
    int count = 0;
    const dtStatus found = m.query->findPath(start, end, onStart, onEnd, &m.filter, m.corridor.data(), &count,
                                             (int)m.corridor.size());
    // For an end that cannot be reached, Detour reports success with a corridor to the closest
    // polygon it found, marked as partial.
    if (dtStatusFailed(found) || (found & DT_PARTIAL_RESULT) || !count)
        return false;
    int pointCount = 0;
    if (dtStatusFailed(m.query->findStraightPath(onStart, onEnd, m.corridor.data(), count, m.points.data(), nullptr,
                                                 nullptr, &pointCount, count + 2)))
        return false;
    // Detour's points are x, height, z, and z is the map's y.
    for (int i = 0; i < pointCount; ++i) {
        const DetourPoint p = {m.points[(size_t)i * 3], m.points[(size_t)i * 3 + 2]};
        if (!out->points.empty())
            out->length += std::hypot(p.x - out->points.back().x, p.y - out->points.back().y);
        out->points.push_back(p);
    }
    return true;
}

int DetourRef::PolygonCount() const {
    return m_mesh->polygons;
}
