// Ground-grid culling: the cells of a grid on the x-y plane that the view
// frustum covers when it is projected straight down.
#include "Engine/Gr/Private/GrViewState.h"

namespace {

constexpr u32 MAX_LINE_COUNT = 5;
constexpr float CULL_TOLERANCE = 0.1f;

// An edge of the frustum pyramid between two of its planes, with the other
// points of each plane's face (for the faces that project to a segment).
struct CullEdge {
    u8 planeA, planeB;
    u8 e0, e1;
    u8 p, p2;  // plane A's other points
    u8 q, q2;  // plane B's other points
};

// Edges 0 to 3 run from the eye to the far corners, 4 to 7 around the far rectangle.
constexpr CullEdge s_edges[8] = {
    {0, 1, 0, 1, 4, 4, 2, 2}, {1, 2, 0, 2, 1, 1, 3, 3}, {2, 3, 0, 3, 2, 2, 4, 4}, {3, 0, 0, 4, 3, 3, 1, 1},
    {0, 4, 1, 4, 0, 0, 3, 2}, {1, 4, 2, 1, 0, 0, 4, 4}, {2, 4, 3, 2, 0, 0, 1, 4}, {3, 4, 4, 3, 0, 0, 2, 1},
};

float DistanceSq(const Vec3& a, const Vec3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// A face seen edge-on from above projects to a segment: only its longest
// edge bounds the footprint.
bool LongestOfFace(const Vec3* points, const CullEdge& edge, u8 other, u8 other2) {
    const Vec3& e0 = points[edge.e0];
    const Vec3& e1 = points[edge.e1];
    const float length = DistanceSq(e0, e1);
    return length >= DistanceSq(e0, points[other]) && length >= DistanceSq(e1, points[other]) &&
           length >= DistanceSq(e0, points[other2]) && length >= DistanceSq(e1, points[other2]);
}

// The silhouette of the frustum seen from above: the edges between a face
// turned up and one turned down.
u32 FootprintLines(const GrPlane* planes, const Vec3* points, GrCullLine lines[MAX_LINE_COUNT]) {
    u32 lineCount = 0;
    for (const CullEdge& edge : s_edges) {
        const Vec3& e0 = points[edge.e0];
        const Vec3& e1 = points[edge.e1];
        if (e0.x == e1.x && e0.y == e1.y)
            continue;
        const GrPlane& a = planes[edge.planeA];
        const GrPlane& b = planes[edge.planeB];
        if ((a.nz < 0 && b.nz < 0) || (a.nz > 0 && b.nz > 0))
            continue;
        if (a.nz == 0 && !LongestOfFace(points, edge, edge.p, edge.p2))
            continue;
        if (b.nz == 0 && !LongestOfFace(points, edge, edge.q, edge.q2))
            continue;
        GrCullLine line = {e0.y - e1.y, e1.x - e0.x, 0};
        const float scale = MathFastRecipSqrt(line.a * line.a + line.b * line.b);
        line.a *= scale;
        line.b *= scale;
        line.c = -(line.a * e0.x + line.b * e0.y);
        // A boundary along x lies at the footprint's least or greatest y,
        // which the rows' range covers already.
        if (line.a == 0)
            continue;
        // Outside is where the two faces' normals lean.
        const float dx = e1.x - e0.x, dy = e1.y - e0.y;
        const float sumX = a.nx + b.nx, sumY = a.ny + b.ny;
        const float normalSide = sumX * dy - sumY * dx;
        const float lineSide = line.a * dy - line.b * dx;
        if ((normalSide < 0) != (lineSide < 0))
            line = {-line.a, -line.b, -line.c};
        bool listed = false;
        for (u32 i = 0; i < lineCount && !listed; ++i)
            listed = lines[i].a == line.a && lines[i].b == line.b && lines[i].c == line.c;
        if (listed)
            continue;
        ASSERTMSG(lineCount < MAX_LINE_COUNT, "*lineCount < MAX_LINE_COUNT");
        lines[lineCount++] = line;
    }
    return lineCount;
}

}  // namespace

void GrCullGrid(const Vec2* gridStep, const int horzLineRange[2], GrCullSpan* horzLineData, int overallBounds[4]) {
    ASSERTMSG(gridStep->x > 0, "gridStep.x > 0");
    ASSERTMSG(gridStep->y > 0, "gridStep.y > 0");
    const int rowMin = horzLineRange[0], rowMax = horzLineRange[1];
    ASSERTMSG(horzLineData || rowMin == rowMax, "horzLineData || (horzLineRange.min == horzLineRange.max)");
    ASSERTMSG(horzLineData || overallBounds, "horzLineData || overallBounds");

    const GrPlane* planes;
    const Vec3* points;
    GrTransViewStateGetPlanes(GrTransGetViewState(), &planes, &points);

    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < 5; ++i) {
        minX = points[i].x < minX ? points[i].x : minX;
        maxX = points[i].x > maxX ? points[i].x : maxX;
        minY = points[i].y < minY ? points[i].y : minY;
        maxY = points[i].y > maxY ? points[i].y : maxY;
    }
    const int firstRow = MathFloorToInt(minY / gridStep->y);
    const int endRow = MathCeilToInt(maxY / gridStep->y);
    if (overallBounds) {
        overallBounds[0] = MathFloorToInt(minX / gridStep->x);
        overallBounds[1] = firstRow;
        overallBounds[2] = MathCeilToInt(maxX / gridStep->x);
        overallBounds[3] = endRow;
    }
    if (!horzLineData)
        return;

    GrCullLine lines[MAX_LINE_COUNT];
    const u32 lineCount = FootprintLines(planes, points, lines);
    int row = rowMin;
    for (; row < rowMax && row < firstRow; ++row)
        horzLineData[row - rowMin] = {0, 0};
    for (; row < rowMax && row < endRow; ++row) {
        // Each line is taken at the end of the row where it lets most through,
        // so the span covers the footprint over the row's whole height.
        const float lowY = (float)row * gridStep->y, highY = (float)(row + 1) * gridStep->y;
        float left = minX, right = maxX;
        for (u32 i = 0; i < lineCount; ++i) {
            const GrCullLine& curr = lines[i];
            ASSERTMSG(curr.a != 0, "curr->x");
            const float y = curr.b > 0 ? lowY : highY;
            const float x = (-curr.b * y - curr.c) / curr.a;
            if (curr.a < 0)
                left = x > left ? x : left;
            else
                right = x < right ? x : right;
        }
        ASSERTMSG(right + CULL_TOLERANCE >= left, "x1 + TOLERANCE >= x0");
        horzLineData[row - rowMin] = {MathFloorToInt(left / gridStep->x), MathCeilToInt(right / gridStep->x)};
    }
    for (; row < rowMax; ++row)
        horzLineData[row - rowMin] = {0, 0};
}
