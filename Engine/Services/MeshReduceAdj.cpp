#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "Engine/Services/Services.h"
#include "Base/Rtl/RtlLog.h"

namespace {

constexpr u32 kMaxVertices = 65535;

struct PosNode {
    float x, y, z;
    i32 head;  // latest welded vertex; the chain runs through useNext
};

// Bucket of x + y + z over ten weld distances; saturates so that huge or
// non-finite positions still get a key (NaN never welds anyway).
i32 BucketKey(float x, float y, float z, float width) {
    const double k = ((double)x + (double)y + (double)z) / (double)width;
    if (!(k == k))
        return 0;
    if (k >= (double)std::numeric_limits<i32>::max())
        return std::numeric_limits<i32>::max();
    if (k <= (double)std::numeric_limits<i32>::min())
        return std::numeric_limits<i32>::min();
    return (i32)k;
}

u32 EdgeKey(u32 from, u32 to) { return (from << 16) | to; }

}  // namespace

int MeshReduceBuildAdjacency(u32 vertexSize, u32 vertexCount, const void* vertices, u32 indexCount,
                             const u16* indices, float weldDistance, MeshAdjacency* result) {
    if (!result)
        return -1;
    result->byIndex.SetCount(0);
    result->byPosition.SetCount(0);
    result->groups.SetCount(0);

    const char* refused = nullptr;
    if (vertexSize < 3 * sizeof(float))
        refused = "vertex size below a position";
    else if (!vertexCount || !vertices || vertexCount > kMaxVertices)
        refused = "no vertices or more than 65535";
    else if (!indexCount || !indices || indexCount % 3)
        refused = "index count is 0 or not a multiple of 3";
    else if (!(weldDistance > 0.0f) || !std::isfinite(weldDistance))
        refused = "weld distance is not positive";
    else {
        for (u32 i = 0; i < indexCount; ++i) {
            if (indices[i] >= vertexCount) {
                refused = "index past the vertex count";
                break;
            }
        }
    }
    if (refused) {
        LogMsgA(LOG_ERROR, "MeshReduceBuildAdjacency: mesh refused: %s", refused);
        return -1;
    }

    // Scratch state lives in this call only, so models may expand on any thread.
    const float weldSq = weldDistance * weldDistance;
    const float bucketWidth = 10.0f * weldDistance;

    std::vector<PosNode> nodes;
    std::unordered_map<i32, std::vector<u32>> buckets;  // key -> nodes in creation order
    std::vector<u32> shared(vertexCount, 0);
    std::vector<i32> useNext(vertexCount, -1);
    const u8* bytes = static_cast<const u8*>(vertices);

    for (u32 v = 0; v < vertexCount; ++v) {
        float p[3];
        std::memcpy(p, bytes + (size_t)v * vertexSize, sizeof p);
        const i32 k = BucketKey(p[0], p[1], p[2], bucketWidth);
        i32 found = -1;
        for (i64 b = (i64)k - 1; b <= (i64)k + 1 && found < 0; ++b) {
            if (b < std::numeric_limits<i32>::min() || b > std::numeric_limits<i32>::max())
                continue;
            const auto it = buckets.find((i32)b);
            if (it == buckets.end())
                continue;
            for (u32 n : it->second) {
                const float dx = nodes[n].x - p[0], dy = nodes[n].y - p[1], dz = nodes[n].z - p[2];
                if (dx * dx + dy * dy + dz * dz <= weldSq) {
                    found = (i32)n;
                    break;
                }
            }
        }
        if (found < 0) {
            found = (i32)nodes.size();
            nodes.push_back({p[0], p[1], p[2], -1});
            buckets[k].push_back((u32)found);
        }
        useNext[v] = nodes[(u32)found].head;
        nodes[(u32)found].head = (i32)v;
        shared[v] = (u32)found;
    }

    // Node and vertex identities are both below 65536, so one u32 names a directed edge.
    std::unordered_map<u32, i32> posEdges, indexEdges;
    posEdges.reserve(indexCount);
    indexEdges.reserve(indexCount);
    int doubled = 0;
    for (u32 t = 0; t < indexCount / 3; ++t) {
        for (u32 k = 0; k < 3; ++k) {
            const u32 from = indices[3 * t + k], to = indices[3 * t + (k + 1) % 3];
            if (!posEdges.emplace(EdgeKey(shared[from], shared[to]), (i32)t).second)
                doubled = 1;
            indexEdges.emplace(EdgeKey(from, to), (i32)t);
        }
    }

    result->byIndex.SetCount(indexCount);
    result->byPosition.SetCount(indexCount);
    for (u32 t = 0; t < indexCount / 3; ++t) {
        for (u32 k = 0; k < 3; ++k) {
            const u32 from = indices[3 * t + k], to = indices[3 * t + (k + 1) % 3];
            const auto p = posEdges.find(EdgeKey(shared[to], shared[from]));
            result->byPosition[3 * t + k] = p == posEdges.end() ? -1 : p->second;
            const auto x = indexEdges.find(EdgeKey(to, from));
            result->byIndex[3 * t + k] = x == indexEdges.end() ? -1 : x->second;
        }
    }

    for (const PosNode& node : nodes) {
        if (node.head < 0 || useNext[(u32)node.head] < 0)
            continue;
        const u32 at = result->groups.Count();
        result->groups.Add(0);
        u16 n = 0;
        for (i32 v = node.head; v >= 0; v = useNext[(u32)v], ++n)
            result->groups.Add((u16)v);
        result->groups[at] = n;
    }
    return doubled;
}
