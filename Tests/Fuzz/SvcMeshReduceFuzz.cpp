// Meshes from any bytes, as a model file would hand them over: a vertex size,
// a weld distance, vertex records and 16-bit indices that may point anywhere.
// The adjacency either refuses the mesh or describes it; every triangle it
// names exists and every grouped vertex is named once. The reduction of a
// described mesh gives whole triangles of the input's vertices.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Services/Services.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"

namespace {

void CheckAdjacency(const MeshAdjacency& adj, u32 vertexCount, u32 indexCount) {
    if (adj.byIndex.Count() != indexCount || adj.byPosition.Count() != indexCount)
        __builtin_trap();
    const i32 tris = (i32)(indexCount / 3);
    for (u32 i = 0; i < indexCount; ++i)
        if (adj.byIndex[i] < -1 || adj.byIndex[i] >= tris || adj.byPosition[i] < -1 || adj.byPosition[i] >= tris)
            __builtin_trap();
    std::vector<u8> seen(vertexCount, 0);
    for (u32 at = 0; at < adj.groups.Count();) {
        const u32 n = adj.groups[at++];
        if (n < 2 || at + n > adj.groups.Count())
            __builtin_trap();
        for (u32 j = 0; j < n; ++j, ++at) {
            const u16 v = adj.groups[at];
            if (v >= vertexCount || seen[v]++)
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzReader in{data, size};
    const u32 vertexSize = in.Read(1) % 40;  // below 12 must be refused
    const u32 vertexCount = in.Read(2) % 1024;
    const u32 indexCount = in.Read(2) % 3072;
    float weld;
    const u32 weldBits = in.Read(4);
    std::memcpy(&weld, &weldBits, sizeof weld);

    // Vertex bytes past the input read as zero: many coincident positions.
    std::vector<u8> vertices((size_t)vertexCount * vertexSize + 1, 0);
    const size_t take = std::min(vertices.size() - 1, in.Left());
    if (take)
        std::memcpy(vertices.data(), data + in.at, take);
    in.at += take;
    std::vector<u16> indices(indexCount + 1, 0);
    for (u32 i = 0; i < indexCount; ++i)
        indices[i] = (u16)in.Read(2);

    MeshAdjacency adj;
    const int flag = MeshReduceBuildAdjacency(vertexSize, vertexCount, vertices.data(), indexCount, indices.data(),
                                              weld, &adj);
    if (flag < -1 || flag > 1)
        __builtin_trap();
    if (flag < 0) {
        if (adj.byIndex.Count() || adj.byPosition.Count() || adj.groups.Count())
            __builtin_trap();
        return 0;
    }
    CheckAdjacency(adj, vertexCount, indexCount);

    // The rest of the input picks the texture layout, the locks and the target.
    const u32 texCoordOffset = vertexSize >= 20 ? 12 + in.Read(1) % (vertexSize - 19) : 0;
    const u32 lockCount = in.Read(1) % 8;
    std::vector<u16> locked(lockCount + 1, 0);
    for (u32 i = 0; i < lockCount; ++i)
        locked[i] = (u16)(in.Read(2) % vertexCount);
    const u32 target = in.Read(2) % (indexCount / 3 + 1);
    const MeshReduceVertices layout{vertexSize, texCoordOffset, vertexCount, vertices.data()};
    TGrowArray<u16> out;
    if (!MeshReduceByCount(layout, indexCount, indices.data(), lockCount, locked.data(), &adj, target, 100, 100, &out))
        __builtin_trap();
    if (out.Count() % 3 || out.Count() > indexCount)
        __builtin_trap();
    std::vector<u8> usedBefore(vertexCount, 0);
    for (u32 i = 0; i < indexCount; ++i)
        usedBefore[indices[i]] = 1;
    for (u32 i = 0; i < out.Count(); ++i) {
        if (out[i] >= vertexCount || !usedBefore[out[i]])
            __builtin_trap();
    }
    return 0;
}
