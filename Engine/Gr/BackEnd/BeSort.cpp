// Triangles of a transparent set, back to front for the draw's view.
#include "Engine/Gr/BackEnd/BeSort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Process-wide scratch, reused from draw to draw.
std::vector<u16> s_sortIndices;
std::vector<float> s_sortDepths;

struct SortTriangle {
    float key;
    u16 index[3];
};
std::vector<SortTriangle> s_sortTriangles;

// Farthest first, NaN keys after every other key, equal keys by their indices:
// a total order, so the result does not depend on the sort.
bool Before(const SortTriangle& x, const SortTriangle& y) {
    const bool xNan = std::isnan(x.key), yNan = std::isnan(y.key);
    if (xNan != yNan)
        return yNan;
    if (!xNan && x.key != y.key)
        return x.key > y.key;
    return std::lexicographical_compare(x.index, x.index + 3, y.index, y.index + 3);
}

}  // namespace

void BeSortTriangles(u16* indices, u32 count, const float* depths, u32 depthCount, u32 drawFlags) {
    if (count % 3)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "BeSortTriangles: %u indices are no whole triangles; the last %u stay unsorted", count,
                         count % 3);
    const u32 triangles = count / 3;
    if (triangles < 2)
        return;
    auto depth = [&](u16 index) { return index < depthCount ? depths[index] : 0.0f; };
    s_sortTriangles.resize(triangles);
    for (u32 t = 0; t < triangles; ++t) {
        SortTriangle& tri = s_sortTriangles[t];
        std::memcpy(tri.index, indices + 3 * t, sizeof tri.index);
        const float a = depth(tri.index[0]), b = depth(tri.index[1]), c = depth(tri.index[2]);
        if (drawFlags & BE_SORT_MIN)
            tri.key = std::min(std::min(a, b), c);
        else if (drawFlags & BE_SORT_SUM)
            tri.key = a + b + c;
        else if (drawFlags & BE_SORT_MAX)
            tri.key = std::max(std::max(a, b), c);
        else
            ErrFatal("func", __FILE__, __LINE__);
    }
    std::sort(s_sortTriangles.begin(), s_sortTriangles.end(), Before);
    for (u32 t = 0; t < triangles; ++t)
        std::memcpy(indices + 3 * t, s_sortTriangles[t].index, sizeof s_sortTriangles[t].index);
}

const u16* BeSortGeosetIndices(const GrDdiCallbacks& callbacks, const DdiCmdBatchDraw& draw, const u16* indices,
                               u32 count) {
    u32 vertexCount = 0;
    const void* vertices = nullptr;
    u32 fvf = 0;
    callbacks.GeosetGetVertices(draw.set, &vertexCount, &vertices, &fvf);
    const float (*rows)[4] = nullptr;
    callbacks.TransGetModelDepthRows(draw.view, draw.model, draw.part, &rows);
    if (s_sortDepths.size() < vertexCount)
        s_sortDepths.resize(vertexCount);
    callbacks.FvfComputeDepths(s_sortDepths.data(), vertices, fvf, vertexCount, rows);
    s_sortIndices.assign(indices, indices + count);
    s_sortIndices.reserve(1);  // a pointer to copy from even for no index
    BeSortTriangles(s_sortIndices.data(), count, s_sortDepths.data(), vertexCount, draw.drawFlags);
    return s_sortIndices.data();
}
