#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Gr/GrMeshReduce.h"

// The format decides the vertex size and where the texture coordinate is:
// a quad of four 20-byte vertices with one texture set reduces like the
// same vertices described by hand, and a format without texture sets
// reduces like the same vertices with no texture term.
TEST(GrMeshReduce, FormatGivesTheVertexLayout) {
    const float verts[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0.2f, 1, 1}, {0, 1, 0, 0, 1}};
    const u16 idx[] = {0, 1, 2, 0, 2, 3};
    MeshAdjacency adj;
    ASSERT_EQ(MeshReduceBuildAdjacency(20, 4, verts, 6, idx, 0.1f, &adj), 0);
    for (u32 format : {GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_NORMAL}) {
        const u32 size = GrFvfGetVertexSize(format);
        std::vector<u8> bytes(4 * size, 0);
        for (u32 v = 0; v < 4; ++v)
            std::memcpy(&bytes[v * size], verts[v], (format & 0x100) ? 20 : 12);
        const MeshReduceVertices layout{size, (format & 0x100) ? 12u : 0u, 4, bytes.data()};
        TGrowArray<u16> byFormat, byLayout;
        ASSERT_TRUE(MeshReduceByCount(format, 4, bytes.data(), 6, idx, 0, nullptr, &adj, 0, 100, 100, &byFormat));
        ASSERT_TRUE(MeshReduceByCount(layout, 6, idx, 0, nullptr, &adj, 0, 100, 100, &byLayout));
        EXPECT_EQ(std::vector<u16>(byFormat.Ptr(), byFormat.Ptr() + byFormat.Count()),
                  std::vector<u16>(byLayout.Ptr(), byLayout.Ptr() + byLayout.Count()));
        byFormat.SetCount(0);
        byLayout.SetCount(0);
        ASSERT_TRUE(MeshReduceToError(format, 4, bytes.data(), 6, idx, 0, nullptr, &adj, 1e30f, 1, 1, &byFormat));
        ASSERT_TRUE(MeshReduceToError(layout, 6, idx, 0, nullptr, &adj, 1e30f, 1, 1, &byLayout));
        EXPECT_EQ(byFormat.Count(), byLayout.Count());
    }
}
