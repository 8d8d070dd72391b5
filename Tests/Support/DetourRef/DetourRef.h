// A reference route finder for the path search's tests and benchmarks: a
// Detour navigation mesh (Debian's librecast-dev) over the trapezoids of one
// walkable map, answering the shortest route between two points.
//
// Trapezoids have horizontal top and bottom edges; neighbours touch along
// them, and one edge may touch several neighbours (their corners become
// vertices of both). Corners are snapped to the mesh's grid: 1/16 unit while
// the map is under 4,000 units across, coarser above, so routes over
// non-integer corners may differ from exact ones by that much.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct DetourTrapezoid {
    float top, bottom;               // y; top > bottom
    float topLeft, topRight;         // x at the top
    float bottomLeft, bottomRight;   // x at the bottom
};

struct DetourPoint {
    float x, y;
};

struct DetourRoute {
    std::vector<DetourPoint> points;  // start, corners, end
    float length = 0;
};

class DetourRef {
public:
    // Null with the reason when the mesh cannot be made (no area, too many
    // corners for one tile, bad numbers).
    static std::unique_ptr<DetourRef> Build(const std::vector<DetourTrapezoid>& trapezoids, std::string* error);
    ~DetourRef();

    // False when either point is off the mesh or the end cannot be reached.
    bool FindPath(float fromX, float fromY, float toX, float toY, DetourRoute* out) const;
    // The mesh's polygons: trapezoids, or their pieces where one had more
    // corners than a polygon may.
    int PolygonCount() const;

    struct Mesh;

private:
    explicit DetourRef(std::unique_ptr<Mesh> mesh);
    std::unique_ptr<Mesh> m_mesh;
};
