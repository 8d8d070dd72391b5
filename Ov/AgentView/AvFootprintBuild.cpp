// A footprint's geometry: the quad cut by the planes of the terrain's cell
// edges and diagonals into polygons that each lie on one terrain triangle,
// with every vertex (the cuts' new ones too) at the ground's altitude.
#include <cmath>
#include <cstring>
#include <utility>

#include "Base/Os/OsErr.h"
#include "Ov/AgentView/Private/AvFootprint.h"
#include "Ov/AgentView/Private/AvState.h"

namespace {

constexpr float SPLIT_EPSILON = 1e-8f;
constexpr float DIAGONAL = 0.70710677f;
// A print sits this far above the ground (smaller z is higher).
constexpr float GROUND_LIFT = 1.0f;

// Vertex indices of one polygon: eight inline, further ones in a vector.
class FootprintPolygon {
public:
    u32 Count() const { return m_count; }
    u16 operator[](u32 i) const { return i < INLINE ? m_inline[i] : m_more[i - INLINE]; }
    void Add(u16 index) {
        if (m_count < INLINE)
            m_inline[m_count] = index;
        else
            m_more.push_back(index);
        ++m_count;
    }
    void Clear() {
        m_count = 0;
        m_more.clear();
    }

private:
    static constexpr u32 INLINE = 8;
    u32 m_count = 0;
    u16 m_inline[INLINE] = {};
    std::vector<u16> m_more;
};

struct Plane {
    float nx, ny, nz, d;
};

struct FootprintBuildState {
    std::vector<FootprintPolygon> polygons{};
    std::vector<FootprintPolygon> split{};
    std::vector<Plane> planes{};
    std::vector<float> distances{};
};

FootprintBuildState& FootprintBuildPart() {
    return AvStateGet<FootprintBuildState>(AV_PART_FOOTPRINT_BUILD);
}

u16 MakeVertex(std::vector<AvFootprintVertex>* vertices, float x, float y, float u, float v) {
    const MapPoint point = {x, y, 0, 0};
    vertices->push_back({x, y, MapGetAltitude(&point, 0) - GROUND_LIFT, u, v});
    return (u16)(vertices->size() - 1);
}

float Distance(const Plane& plane, const AvFootprintVertex& v) {
    return plane.nx * v.x + plane.ny * v.y + plane.nz * v.z + plane.d;
}

// The polygon's halves on either side of the plane into out; the polygon
// whole when all of it lies on one side.
void SplitPolygon(FootprintPolygon&& poly, const Plane& plane, std::vector<AvFootprintVertex>* vertices,
                  std::vector<FootprintPolygon>* out) {
    ASSERTMSG(poly.Count(), "poly.Count()");
    std::vector<float>& distances = FootprintBuildPart().distances;
    bool front = false, back = false;
    distances.resize(poly.Count());
    for (u32 i = 0; i < poly.Count(); ++i) {
        const float d = distances[i] = Distance(plane, (*vertices)[poly[i]]);
        front = front || d > SPLIT_EPSILON;
        back = back || d < -SPLIT_EPSILON;
    }
    if (!front || !back) {
        out->push_back(std::move(poly));
        return;
    }
    FootprintPolygon a, b;
    for (u32 i = 0; i < poly.Count(); ++i) {
        const u32 next = i + 1 == poly.Count() ? 0 : i + 1;
        const u16 i0 = poly[i], i1 = poly[next];
        const float d0 = distances[i], d1 = distances[next];
        if (d0 >= -SPLIT_EPSILON)
            a.Add(i0);
        if (d0 <= SPLIT_EPSILON)
            b.Add(i0);
        if ((d0 > SPLIT_EPSILON && d1 < -SPLIT_EPSILON) || (d0 < -SPLIT_EPSILON && d1 > SPLIT_EPSILON)) {
            const float t = d0 / (d0 - d1);
            // Copies: making the vertex may move the array.
            const AvFootprintVertex v0 = (*vertices)[i0], v1 = (*vertices)[i1];
            const u16 cut = MakeVertex(vertices, v0.x + t * (v1.x - v0.x), v0.y + t * (v1.y - v0.y),
                                       v0.u + t * (v1.u - v0.u), v0.v + t * (v1.v - v0.v));
            a.Add(cut);
            b.Add(cut);
        }
    }
    out->push_back(std::move(a));
    out->push_back(std::move(b));
}

void Triangulate(std::vector<u16>* indices) {
    for (const FootprintPolygon& poly : FootprintBuildPart().polygons) {
        for (u32 i = 1; i + 1 < poly.Count(); ++i) {
            indices->push_back(poly[0]);
            indices->push_back(poly[i]);
            indices->push_back(poly[i + 1]);
        }
    }
}

}  // namespace

void AvFootprintBuild(const float at[2], const float side[2], const float front[2], const float uv[4],
                      std::vector<AvFootprintVertex>* vertices, std::vector<u16>* indices) {
    FootprintBuildState& scratch = FootprintBuildPart();
    vertices->clear();
    indices->clear();
    scratch.polygons.clear();
    scratch.planes.clear();
    const float uStart = uv[0], uEnd = uv[1], vTop = uv[2], vBottom = uv[3];
    FootprintPolygon quad;
    quad.Add(MakeVertex(vertices, at[0] - side[0] + front[0], at[1] - side[1] + front[1], uStart, vTop));
    quad.Add(MakeVertex(vertices, at[0] + side[0] + front[0], at[1] + side[1] + front[1], uEnd, vTop));
    quad.Add(MakeVertex(vertices, at[0] + side[0] - front[0], at[1] + side[1] - front[1], uEnd, vBottom));
    quad.Add(MakeVertex(vertices, at[0] - side[0] - front[0], at[1] - side[1] - front[1], uStart, vBottom));
    float xMin = (*vertices)[0].x, xMax = xMin, yMin = (*vertices)[0].y, yMax = yMin;
    for (const AvFootprintVertex& v : *vertices) {
        xMin = v.x < xMin ? v.x : xMin;
        xMax = v.x > xMax ? v.x : xMax;
        yMin = v.y < yMin ? v.y : yMin;
        yMax = v.y > yMax ? v.y : yMax;
    }
    const i32 i0 = (i32)std::floor(xMin / AV_FOOTPRINT_CELL), i1 = (i32)std::ceil(xMax / AV_FOOTPRINT_CELL);
    const i32 j0 = (i32)std::floor(yMin / AV_FOOTPRINT_CELL), j1 = (i32)std::ceil(yMax / AV_FOOTPRINT_CELL);
    // The diagonal of cell (i, j) runs from its corner (96 i, 96 j) to (96 (i + 1), 96 (j + 1)).
    auto diagonal = [](i32 k) {
        return Plane{-DIAGONAL, DIAGONAL, 0, -DIAGONAL * AV_FOOTPRINT_CELL * (float)k};
    };
    if (i1 - i0 < 2 && j1 - j0 < 2) {
        scratch.planes.push_back(diagonal(j0 - i0));
    } else {
        // A plane that misses the print's bounds leaves every piece whole:
        // only those through its inside are tried.
        for (i32 i = i0; i <= i1; ++i)
            if (AV_FOOTPRINT_CELL * (float)i > xMin && AV_FOOTPRINT_CELL * (float)i < xMax)
                scratch.planes.push_back({1, 0, 0, -AV_FOOTPRINT_CELL * (float)i});
        for (i32 j = j0; j <= j1; ++j)
            if (AV_FOOTPRINT_CELL * (float)j > yMin && AV_FOOTPRINT_CELL * (float)j < yMax)
                scratch.planes.push_back({0, 1, 0, -AV_FOOTPRINT_CELL * (float)j});
        for (i32 k = j0 - i1; k <= j1 - i0; ++k)
            if (AV_FOOTPRINT_CELL * (float)k > yMin - xMax && AV_FOOTPRINT_CELL * (float)k < yMax - xMin)
                scratch.planes.push_back(diagonal(k));
    }
    scratch.polygons.push_back(std::move(quad));
    for (const Plane& plane : scratch.planes) {
        scratch.split.clear();
        for (FootprintPolygon& poly : scratch.polygons)
            SplitPolygon(std::move(poly), plane, vertices, &scratch.split);
        scratch.polygons.swap(scratch.split);
    }
    Triangulate(indices);
}
