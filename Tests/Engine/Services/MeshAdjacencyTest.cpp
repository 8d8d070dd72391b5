/*
 * Checks the neighbour tables that MeshReduceBuildAdjacency makes for a triangle list, once by
 * vertex index and once by welded position, together with its groups of welded vertices. Generated
 * meshes go through both the builder and a slow reference, and the results must be equal entry for
 * entry. Small meshes with answers written out by hand cover seams, welding and edges used twice.
 * The rest covers refused input and positions that are not finite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "Engine/Services/Services.h"
#include "MeshTestUtil.h"

namespace {

// Returns the builder's result: 0 for a normal mesh, 1 if a directed edge is used twice, -1 if the
// input is refused. The default weld distance is the one ExpectMatchesBruteForce gives to the
// reference, so the two must be changed together.
int Build(const std::vector<MeshTestVertex>& verts, const std::vector<u16>& idx, MeshAdjacency* adj, float weld = 0.1f) {
    return MeshReduceBuildAdjacency(sizeof(MeshTestVertex), (u32)verts.size(), verts.data(), (u32)idx.size(), idx.data(),
                                    weld, adj);
}

// Reference: clusters by plain pairwise distance (test meshes keep clusters
// far apart, so this is unambiguous), then quadratic edge scans.
struct Expected {
    // Entry 3 * t + k belongs to the edge of triangle t from corner k to the next, and holds the
    // number of the triangle across it, or -1 at a border.
    std::vector<i32> byIndex, byPosition;
    // Runs of a count followed by that many vertices, so {2, 4, 2} is one group of two: vertices 4
    // and 2.
    std::vector<u16> groups;
    int doubled = 0;
};

Expected BruteForce(const std::vector<MeshTestVertex>& verts, const std::vector<u16>& idx, float weld) {
    const u32 n = (u32)verts.size();
    // Holds the lowest vertex of each cluster. A vertex takes over the cluster of the first
    // earlier one within reach, or else starts its own.
    std::vector<u32> cluster(n);
    for (u32 v = 0; v < n; ++v) {
        cluster[v] = v;
        for (u32 w = 0; w < v; ++w) {
            const float dx = verts[v].x - verts[w].x, dy = verts[v].y - verts[w].y, dz = verts[v].z - verts[w].z;
            // Compares squares to save the root. A distance equal to the weld still joins.
            if (dx * dx + dy * dy + dz * dz <= weld * weld) {
                cluster[v] = cluster[w];
                break;
            }
        }
    }
    Expected e;
    const u32 tris = (u32)idx.size() / 3;
    // The remainder closes the triangle: for k = 2 the edge runs from corner 2 back to corner 0.
    auto edge = [&](u32 t, u32 k) { return std::pair<u32, u32>(idx[3 * t + k], idx[3 * t + (k + 1) % 3]); };
    std::map<std::pair<u32, u32>, u32> posCount;
    for (u32 t = 0; t < tris; ++t)
        for (u32 k = 0; k < 3; ++k) {
            auto [a, b] = edge(t, k);
            // Counts edges by cluster and with their direction, so two triangles that use
            // different copies of the same corners also count as doubled.
            if (++posCount[{cluster[a], cluster[b]}] == 2)
                e.doubled = 1;
        }
    for (u32 t = 0; t < tris; ++t)
        for (u32 k = 0; k < 3; ++k) {
            auto [a, b] = edge(t, k);
            i32 byIdx = -1, byPos = -1;
            // Scans upwards and keeps the first hit, so the lowest triangle wins where several
            // fit. The triangle itself is not left out: one with two equal corners can be its own
            // neighbour.
            for (u32 s = 0; s < tris && (byIdx < 0 || byPos < 0); ++s)
                for (u32 j = 0; j < 3; ++j) {
                    auto [c, d] = edge(s, j);
                    // A neighbour runs along the shared edge the other way, so b->a is looked for.
                    // The same direction would be a doubled edge, not a neighbour.
                    if (byIdx < 0 && c == b && d == a)
                        byIdx = (i32)s;
                    if (byPos < 0 && cluster[c] == cluster[b] && cluster[d] == cluster[a])
                        byPos = (i32)s;
                }
            e.byIndex.push_back(byIdx);
            e.byPosition.push_back(byPos);
        }
    // Groups come out by ascending root. Within a group the vertices run downwards, so the root,
    // being the lowest, is last; vertices that stand alone are left out.
    for (u32 root = 0; root < n; ++root) {
        std::vector<u16> members;
        for (u32 v = n; v-- > 0;)
            if (cluster[v] == root)
                members.push_back((u16)v);
        if (members.size() >= 2) {
            e.groups.push_back((u16)members.size());
            e.groups.insert(e.groups.end(), members.begin(), members.end());
        }
    }
    return e;
}

void ExpectMatchesBruteForce(const std::vector<MeshTestVertex>& verts, const std::vector<u16>& idx) {
    MeshAdjacency adj;
    const int flag = Build(verts, idx, &adj);
    const Expected e = BruteForce(verts, idx, 0.1f);
    EXPECT_EQ(flag, e.doubled);
    EXPECT_EQ(MeshTestCopy(adj.byIndex), e.byIndex);
    EXPECT_EQ(MeshTestCopy(adj.byPosition), e.byPosition);
    EXPECT_EQ(MeshTestCopy(adj.groups), e.groups);
}

// A grid of quads whose right half uses its own copies of the middle column
// (a texture seam), the copies moved by up to 0.05 per axis from the originals.
void SeamedGrid(std::mt19937& rng, u32 size, std::vector<MeshTestVertex>* verts, std::vector<u16>* idx) {
    // Moving 0.028 on each of three axes gives at most about 0.049 in distance, so a copy stays
    // within the weld of 0.1 of its original.
    std::uniform_real_distribution<float> jitter(-0.028f, 0.028f);
    // A grid of size quads has size + 1 vertices in each row.
    auto at = [&](u32 x, u32 y) { return (u16)(y * (size + 1) + x); };
    for (u32 y = 0; y <= size; ++y)
        for (u32 x = 0; x <= size; ++x)
            verts->push_back({(float)x, (float)y, 0.3f * (float)((x * 7 + y * 3) % 5), 0.0f, 0.0f});
    const u32 mid = size / 2;
    std::vector<u16> copy(size + 1);
    for (u32 y = 0; y <= size; ++y) {
        MeshTestVertex v = (*verts)[at(mid, y)];
        v.x += jitter(rng);
        v.y += jitter(rng);
        v.z += jitter(rng);
        v.u = 1.0f;
        copy[y] = (u16)verts->size();
        verts->push_back(v);
    }
    std::vector<std::array<u16, 3>> tris;
    for (u32 y = 0; y < size; ++y)
        for (u32 x = 0; x < size; ++x) {
            // Quads from the middle column onwards use the copy, while the quad to its left keeps
            // the original. Edges along the middle therefore have a neighbour by position but none
            // by index.
            auto c = [&](u32 cx, u32 cy) { return cx == mid && x >= mid ? copy[cy] : at(cx, cy); };
            tris.push_back({c(x, y), c(x + 1, y), c(x + 1, y + 1)});
            tris.push_back({c(x, y), c(x + 1, y + 1), c(x, y + 1)});
        }
    // Moves whole triangles, so their winding stays while their numbers no longer follow the grid.
    std::shuffle(tris.begin(), tris.end(), rng);
    for (auto& t : tris)
        idx->insert(idx->end(), t.begin(), t.end());
}

}  // namespace

TEST(MeshAdjacency, MatchesBruteForceOnSeamedGrids) {
    std::mt19937 rng(1234);
    for (u32 round = 0; round < 20; ++round) {
        std::vector<MeshTestVertex> verts;
        std::vector<u16> idx;
        // Sizes run from 2 to 8. The fixed seed makes a failing round repeatable.
        SeamedGrid(rng, 2 + round % 7, &verts, &idx);
        SCOPED_TRACE(round);
        ExpectMatchesBruteForce(verts, idx);
    }
}

TEST(MeshAdjacency, MatchesBruteForceOnRandomSoups) {
    // Positions on a unit lattice plus near copies: doubled edges, fins and
    // shared positions all occur.
    std::mt19937 rng(99);
    // There are 7 * 7 * 7 = 343 lattice points and at most 43 vertices, so the search for a free
    // point comes to an end.
    std::uniform_int_distribution<int> coord(-3, 3);
    std::uniform_real_distribution<float> jitter(-0.028f, 0.028f);
    for (u32 round = 0; round < 40; ++round) {
        std::vector<MeshTestVertex> verts;
        const u32 count = 4 + round;
        while (verts.size() < count) {
            MeshTestVertex v{(float)coord(rng), (float)coord(rng), (float)coord(rng), 0, 0};
            if (!verts.empty() && rng() % 3 == 0) {
                v = verts[rng() % verts.size()];
                v.x += jitter(rng);
                v.z += jitter(rng);
            } else if (std::any_of(verts.begin(), verts.end(),
                                   [&](const MeshTestVertex& w) { return w.x == v.x && w.y == v.y && w.z == v.z; })) {
                continue;  // distinct lattice points keep clusters apart
            }
            verts.push_back(v);
        }
        std::vector<u16> idx;
        // Three triangles per vertex with corners drawn freely make repeated edges common, and a
        // triangle may name the same vertex twice.
        for (u32 t = 0; t < 3 * count; ++t)
            for (u32 k = 0; k < 3; ++k)
                idx.push_back((u16)(rng() % count));
        SCOPED_TRACE(round);
        ExpectMatchesBruteForce(verts, idx);
    }
}

TEST(MeshAdjacency, SharedEdgeBorderAndSeam) {
    // Quad 0-1-2-3 split along 0-2; vertex 4 is vertex 2 with other texture
    // coordinates, used by the second triangle.
    std::vector<MeshTestVertex> verts = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}, {1, 1, 0, 5, 5}};
    MeshAdjacency adj;
    EXPECT_EQ(Build(verts, {0, 1, 2, 0, 2, 3}, &adj), 0);
    // Edge 2->0 of triangle 0 is entry 2 and edge 0->2 of triangle 1 is entry 3, so these two name
    // each other and the other four are borders.
    EXPECT_EQ(MeshTestCopy(adj.byIndex), (std::vector<i32>{-1, -1, 1, 0, -1, -1}));
    EXPECT_EQ(MeshTestCopy(adj.byPosition), MeshTestCopy(adj.byIndex));
    // Vertex 4 is grouped with 2 although no triangle uses it here: groups depend on positions
    // alone.
    EXPECT_EQ(MeshTestCopy(adj.groups), (std::vector<u16>{2, 4, 2}));

    EXPECT_EQ(Build(verts, {0, 1, 2, 0, 4, 3}, &adj), 0);
    // The second triangle now starts with 0->4, which does not match 2->0 by index. By position it
    // still does, since 4 and 2 are welded.
    EXPECT_EQ(MeshTestCopy(adj.byIndex), (std::vector<i32>{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(MeshTestCopy(adj.byPosition), (std::vector<i32>{-1, -1, 1, 0, -1, -1}));
}

TEST(MeshAdjacency, WeldsAcrossBucketsInEitherOrder) {
    // x + y + z of 0.99 and 1.04 fall into neighbouring buckets of width 1.
    for (bool swap : {false, true}) {
        std::vector<MeshTestVertex> verts = {{0.99f, 0, 0, 0, 0}, {1.04f, 0, 0, 0, 0}, {5, 5, 5, 0, 0}, {-5, 0, 0, 0, 0}};
        if (swap)
            std::swap(verts[0], verts[1]);
        MeshAdjacency adj;
        // Edge 2->3 of the first triangle and 3->2 of the second share indices, so entries 1 and 4
        // match in both tables. The other edges touch vertex 0 or 1 and meet only if those two are
        // welded.
        EXPECT_EQ(Build(verts, {0, 2, 3, 1, 3, 2}, &adj), 0);
        EXPECT_EQ(MeshTestCopy(adj.groups), (std::vector<u16>{2, 1, 0}));
        EXPECT_EQ(MeshTestCopy(adj.byPosition), (std::vector<i32>{1, 1, 1, 0, 0, 0}));
        EXPECT_EQ(MeshTestCopy(adj.byIndex), (std::vector<i32>{-1, 1, -1, -1, 0, -1}));
    }
}

TEST(MeshAdjacency, DoublyUsedEdgeReturnsOne) {
    std::vector<MeshTestVertex> verts = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}};
    MeshAdjacency adj;
    EXPECT_EQ(Build(verts, {0, 1, 2, 0, 1, 3}, &adj), 1);  // fin: 0->1 twice
    EXPECT_EQ(Build(verts, {0, 1, 2, 0, 1, 2}, &adj), 1);  // duplicated triangle
    // Here 1->0 runs against 0->1, which is an ordinary shared edge, so the result is 0.
    EXPECT_EQ(Build(verts, {0, 1, 2, 1, 0, 3}, &adj), 0);
}

// The table has one fault per case. Size 11 is one byte less than three floats need, and index 3
// is the first past three vertices. The count of 65536 has to be refused without reading the
// vertices, as the vector holds just three.
TEST(MeshAdjacency, RefusesBadInputWithEmptyResult) {
    std::vector<MeshTestVertex> verts = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    const u16 good[] = {0, 1, 2};
    const u16 past[] = {0, 1, 3};
    struct Case {
        u32 vertexSize, vertexCount, indexCount;
        const u16* indices;
        float weld;
    } cases[] = {
        {11, 3, 3, good, 0.1f},       {sizeof(MeshTestVertex), 0, 3, good, 0.1f},     {sizeof(MeshTestVertex), 3, 0, good, 0.1f},
        {sizeof(MeshTestVertex), 3, 2, good, 0.1f}, {sizeof(MeshTestVertex), 3, 3, past, 0.1f}, {sizeof(MeshTestVertex), 3, 3, good, 0.0f},
        {sizeof(MeshTestVertex), 3, 3, good, -1.0f}, {sizeof(MeshTestVertex), 3, 3, nullptr, 0.1f},
        {sizeof(MeshTestVertex), 65536, 3, good, 0.1f},
    };
    for (const Case& c : cases) {
        MeshAdjacency adj;
        // Fills the result first, so that the empty tables below show that the refusal cleared it.
        ASSERT_EQ(Build(verts, {0, 1, 2}, &adj), 0);
        EXPECT_EQ(MeshReduceBuildAdjacency(c.vertexSize, c.vertexCount, verts.data(), c.indexCount, c.indices, c.weld,
                                           &adj),
                  -1);
        EXPECT_EQ(adj.byIndex.Count() + adj.byPosition.Count() + adj.groups.Count(), 0u);
    }
    EXPECT_EQ(MeshReduceBuildAdjacency(sizeof(MeshTestVertex), 3, verts.data(), 3, good, 0.1f, nullptr), -1);
}

TEST(MeshAdjacency, NonFinitePositionsDoNotCrash) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<MeshTestVertex> verts = {{inf, 0, 0, 0, 0}, {-inf, 1e30f, 0, 0, 0}, {NAN, 0, 0, 0, 0}, {NAN, 0, 0, 0, 0}};
    MeshAdjacency adj;
    // NaN is not within any distance of anything, so vertices 2 and 3 must stay apart. Were they
    // welded, 1->2 and 1->3 would be the same edge and the result would be 1.
    EXPECT_EQ(Build(verts, {0, 1, 2, 2, 1, 3}, &adj), 0);
    EXPECT_EQ(adj.byPosition.Count(), 6u);
}
