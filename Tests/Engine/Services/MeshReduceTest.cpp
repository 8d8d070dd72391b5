#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "Engine/Services/Services.h"
#include "MeshTestUtil.h"

namespace {

struct Mesh {
    std::vector<MeshTestVertex> verts;
    std::vector<u16> idx;
    std::vector<std::pair<u16, u16>> seam;  // (left copy, right copy)
    MeshAdjacency adj;

    MeshReduceVertices Layout(bool tex = true) const {
        return {sizeof(MeshTestVertex), tex ? 12u : 0u, (u32)verts.size(), verts.data()};
    }
};

// A cols x rows grid of quads; with a seam, the quads right of the middle
// column use copies of its vertices with their own texture coordinates.
Mesh Grid(u32 cols, u32 rows, bool seam, float bump = 0.0f) {
    Mesh m;
    auto at = [&](u32 x, u32 y) { return (u16)(y * (cols + 1) + x); };
    for (u32 y = 0; y <= rows; ++y)
        for (u32 x = 0; x <= cols; ++x)
            m.verts.push_back({(float)x, (float)y, bump * (float)((x * 7 + y * 3) % 4), (float)x / cols, (float)y / rows});
    const u32 mid = cols / 2;
    std::vector<u16> copy(rows + 1);
    for (u32 y = 0; y <= rows; ++y) {
        copy[y] = at(mid, y);
        if (seam) {
            MeshTestVertex v = m.verts[at(mid, y)];
            v.u += 1.0f;
            copy[y] = (u16)m.verts.size();
            m.seam.push_back({at(mid, y), copy[y]});
            m.verts.push_back(v);
        }
    }
    for (u32 y = 0; y < rows; ++y)
        for (u32 x = 0; x < cols; ++x) {
            auto c = [&](u32 cx, u32 cy) { return cx == mid && x >= mid ? copy[cy] : at(cx, cy); };
            m.idx.insert(m.idx.end(), {c(x, y), c(x + 1, y), c(x + 1, y + 1), c(x, y), c(x + 1, y + 1), c(x, y + 1)});
        }
    EXPECT_EQ(MeshReduceBuildAdjacency(sizeof(MeshTestVertex), (u32)m.verts.size(), m.verts.data(), (u32)m.idx.size(),
                                       m.idx.data(), 0.1f, &m.adj),
              0);
    return m;
}

std::set<u16> Used(const std::vector<u16>& idx) { return std::set<u16>(idx.begin(), idx.end()); }

// Whole triangles over existing vertices, none with two equal corners, each
// one of the input's corners.
void ExpectValid(const Mesh& m, const std::vector<u16>& out) {
    ASSERT_EQ(out.size() % 3, 0u);
    const std::set<u16> input = Used(m.idx);
    for (size_t t = 0; t < out.size(); t += 3) {
        EXPECT_TRUE(out[t] != out[t + 1] && out[t + 1] != out[t + 2] && out[t + 2] != out[t]);
        for (u32 k = 0; k < 3; ++k)
            EXPECT_TRUE(input.count(out[t + k]));
    }
}

std::vector<u16> ByCount(const Mesh& m, u32 target, const std::vector<u16>& locked = {}, bool tex = true) {
    TGrowArray<u16> out;
    EXPECT_TRUE(MeshReduceByCount(m.Layout(tex), (u32)m.idx.size(), m.idx.data(), (u32)locked.size(), locked.data(),
                                  &m.adj, target, 100, 100, &out));
    return MeshTestCopy(out);
}

}  // namespace

TEST(MeshReduce, ByCountAsksHalfTheTriangleSurplus) {
    // 120 indices, target 20: (40 - 20) >> 1 = 10 collapses, each removing one vertex.
    const Mesh m = Grid(5, 4, false, 0.25f);
    ASSERT_EQ(m.idx.size(), 120u);
    for (bool tex : {true, false}) {
        const std::vector<u16> out = ByCount(m, 20, {}, tex);
        ExpectValid(m, out);
        EXPECT_EQ(Used(out).size(), m.verts.size() - 10);
        EXPECT_LT(out.size(), m.idx.size());
    }
    EXPECT_EQ(ByCount(m, 40), m.idx);  // no surplus, no collapse
    EXPECT_EQ(ByCount(m, 39), m.idx);  // a surplus of one asks for none
}

TEST(MeshReduce, LockedVerticesStay) {
    const Mesh m = Grid(6, 6, false, 0.25f);
    std::vector<u16> locked;
    for (u16 v = 0; v < m.verts.size(); v += 3)
        locked.push_back(v);
    for (u32 target : {40u, 10u, 0u}) {
        const std::vector<u16> out = ByCount(m, target, locked);
        ExpectValid(m, out);
        const std::set<u16> used = Used(out);
        for (u16 v : locked)
            EXPECT_TRUE(used.count(v)) << v;
    }
    // Every vertex locked: every edge costs +inf and the mesh comes back as it was.
    std::vector<u16> all(m.verts.size());
    for (u16 v = 0; v < all.size(); ++v)
        all[v] = v;
    EXPECT_EQ(ByCount(m, 0, all), m.idx);
    TGrowArray<u16> out;
    ASSERT_TRUE(MeshReduceToError(m.Layout(), (u32)m.idx.size(), m.idx.data(), (u32)all.size(), all.data(), &m.adj,
                                  1e30f, 100, 100, &out));
    EXPECT_EQ(MeshTestCopy(out), m.idx);
}

TEST(MeshReduce, SeamSidesCollapseTogether) {
    // Only the inner seam vertices may go: along the seam costs only texture
    // error, across it the seam planes.
    const Mesh m = Grid(6, 8, true);
    std::vector<u16> locked;
    for (u16 v = 0; v < m.verts.size(); ++v)
        if (std::none_of(m.seam.begin() + 1, m.seam.end() - 1, [&](auto p) { return p.first == v || p.second == v; }))
            locked.push_back(v);
    bool anyPairGone = false;
    const u32 tris = (u32)m.idx.size() / 3;
    for (u32 target : {tris - 2, tris - 4, tris - 6}) {
        const std::vector<u16> out = ByCount(m, target, locked);
        EXPECT_EQ(Used(out).size(), m.verts.size() - 2 * (tris - target) / 2);
        ExpectValid(m, out);
        const std::set<u16> used = Used(out);
        for (auto [left, right] : m.seam) {
            EXPECT_EQ(used.count(left), used.count(right)) << left << " " << right;
            anyPairGone |= !used.count(left);
        }
        // The sides keep their own texture coordinates: no triangle mixes them
        // (the copies are the right side's, the middle column the left side's).
        const size_t firstCopy = m.seam.front().second;
        auto right = [&](u16 v) { return v >= firstCopy || m.verts[v].x > 3.0f; };
        for (size_t t = 0; t < out.size(); t += 3)
            EXPECT_TRUE(right(out[t]) == right(out[t + 1]) && right(out[t]) == right(out[t + 2])) << t;
    }
    EXPECT_TRUE(anyPairGone);
}

TEST(MeshReduce, ToErrorStopsAtTheBound) {
    const Mesh m = Grid(6, 6, false, 0.5f);
    TGrowArray<u16> out;
    ASSERT_TRUE(MeshReduceToError(m.Layout(), (u32)m.idx.size(), m.idx.data(), 0, nullptr, &m.adj, 0.0f, 100, 100,
                                  &out));
    EXPECT_EQ(MeshTestCopy(out), m.idx);  // nothing is cheaper than 0
    out.SetCount(0);
    ASSERT_TRUE(MeshReduceToError(m.Layout(), (u32)m.idx.size(), m.idx.data(), 0, nullptr, &m.adj, 1e30f, 100, 100,
                                  &out));
    ExpectValid(m, MeshTestCopy(out));
    EXPECT_LT(out.Count(), m.idx.size() / 2);
}

TEST(MeshReduce, RandomMeshesGiveValidIndices) {
    std::mt19937 rng(7);
    for (u32 round = 0; round < 30; ++round) {
        Mesh m = Grid(2 + round % 5, 2 + round % 3, round % 2 == 0, 0.3f);
        // Shuffled corners and a few stray triangles, fins and repeated corners.
        for (u32 extra = 0; extra < round % 6; ++extra)
        {
            const u32 n = (u32)m.verts.size(), a = rng() % n, b = (a + 1 + rng() % (n - 1)) % n;
            u32 c = rng() % n;
            while (c == a || c == b)
                c = (c + 1) % n;
            m.idx.insert(m.idx.end(), {(u16)a, (u16)b, (u16)c});
        }
        MeshReduceBuildAdjacency(sizeof(MeshTestVertex), (u32)m.verts.size(), m.verts.data(), (u32)m.idx.size(),
                                 m.idx.data(), 0.1f, &m.adj);
        SCOPED_TRACE(round);
        ExpectValid(m, ByCount(m, 0));
        ExpectValid(m, ByCount(m, (u32)m.idx.size() / 6));
    }
}

// The result depends on the whole collapse order, so any change to how the
// reduction finds its next edge shows here. The sums were taken from the plain
// form of the reduction, before its queue and records were tuned for speed.
TEST(MeshReduce, ResultsStayAsRecorded) {
    // Rolling bumpy terrain with a texture seam down the middle.
    Mesh terrain = Grid(40, 30, true);
    u32 hash = 12345;
    for (MeshTestVertex& v : terrain.verts) {
        hash = hash * 1664525u + 1013904223u;
        v.z = 3.0f * std::sin(v.x * 0.21f) * std::cos(v.y * 0.17f) + (float)(hash >> 8) / (float)(1u << 24) * 0.05f;
    }
    for (auto [left, right] : terrain.seam)
        terrain.verts[right].z = terrain.verts[left].z;
    // A tangle of triangles over few positions, with copies welded together.
    Mesh soup;
    std::mt19937 rng(5);
    auto coord = [&] { return (float)(rng() % 1000) / 300.0f; };
    for (u32 i = 0; i < 40; ++i)
        soup.verts.push_back({coord(), coord(), coord(), coord(), coord()});
    for (u32 i = 0; i < 20; ++i)
        soup.verts.push_back(soup.verts[rng() % 40]);
    for (u32 i = 0; i < 3 * 120; ++i)
        soup.idx.push_back((u16)(rng() % soup.verts.size()));
    MeshReduceBuildAdjacency(sizeof(MeshTestVertex), (u32)soup.verts.size(), soup.verts.data(), (u32)soup.idx.size(),
                             soup.idx.data(), 0.3f, &soup.adj);
    MeshReduceBuildAdjacency(sizeof(MeshTestVertex), (u32)terrain.verts.size(), terrain.verts.data(),
                             (u32)terrain.idx.size(), terrain.idx.data(), 0.1f, &terrain.adj);
    const std::vector<u16> soupLocked = {3, 17, 41};

    struct Case {
        const Mesh* mesh;
        bool tex;
        const std::vector<u16>* locked;
        bool byCount;
        float bound;  // a triangle target or an error bound
        u64 sum;
    } cases[] = {
        {&terrain, true, nullptr, true, 240, 14888505185140425764ull},
        {&terrain, false, nullptr, true, 240, 13703652317010313691ull},
        {&terrain, true, nullptr, false, 0.5f, 922108594983375949ull},
        {&terrain, false, nullptr, false, 0.2f, 17299878307610066492ull},
        {&soup, true, &soupLocked, true, 30, 4384164555890001816ull},
        {&soup, false, nullptr, true, 0, 12638153115695167455ull},  // collapses until the queue runs dry
        {&soup, true, &soupLocked, false, 0.5f, 17577257407721944889ull},
    };
    // FNV-1a over the indices, then their count.
    auto reduce = [](const Mesh& m, bool tex, const std::vector<u16>& locked, bool byCount, float bound, u64 sum) {
        TGrowArray<u16> out;
        EXPECT_TRUE(byCount ? MeshReduceByCount(m.Layout(tex), (u32)m.idx.size(), m.idx.data(), (u32)locked.size(),
                                                locked.data(), &m.adj, (u32)bound, 100, 100, &out)
                            : MeshReduceToError(m.Layout(tex), (u32)m.idx.size(), m.idx.data(), (u32)locked.size(),
                                                locked.data(), &m.adj, bound, 100, 100, &out));
        for (u16 i : MeshTestCopy(out))
            sum = (sum ^ i) * 1099511628211ull;
        return (sum ^ out.Count()) * 1099511628211ull;
    };
    constexpr u64 kFnvBasis = 14695981039346656037ull;
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(reduce(*c.mesh, c.tex, c.locked ? *c.locked : std::vector<u16>{}, c.byCount, c.bound, kFnvBasis),
                  c.sum);
    }
    // Many small tangles at once, each reduced to a random count and to an
    // error bound: rare turns of the queue (ties, copies, locks) show here.
    u64 sum = kFnvBasis;
    for (u32 round = 0; round < 200; ++round) {
        Mesh m;
        const u32 n = 4 + rng() % 40;
        for (u32 i = 0; i < n; ++i)
            m.verts.push_back({coord(), coord(), coord(), coord(), coord()});
        for (u32 i = 0; i < n / 2; ++i)
            m.verts.push_back(m.verts[rng() % n]);
        for (u32 i = 0; i < 9 * n; ++i)
            m.idx.push_back((u16)(rng() % m.verts.size()));
        MeshReduceBuildAdjacency(sizeof(MeshTestVertex), (u32)m.verts.size(), m.verts.data(), (u32)m.idx.size(),
                                 m.idx.data(), round % 3 ? 0.01f : 0.3f, &m.adj);
        std::vector<u16> locked;
        for (u32 i = rng() % 4; i > 0; --i)
            locked.push_back((u16)(rng() % m.verts.size()));
        const bool tex = round % 4 != 0;
        sum = reduce(m, tex, locked, true, (float)(rng() % (3 * n)), sum);
        sum = reduce(m, tex, locked, false, (float)(rng() % 100) / 50.0f, sum);
    }
    EXPECT_EQ(sum, 15868767497915773726ull);
}

TEST(MeshReduce, RefusesBadInput) {
    const Mesh m = Grid(2, 2, false);
    const u16 past[] = {9};
    MeshAdjacency shortAdj;
    MeshAdjacency badGroup;
    badGroup.byIndex.SetCount((u32)m.idx.size());
    badGroup.byPosition.SetCount((u32)m.idx.size());
    for (u32 i = 0; i < m.idx.size(); ++i)
        badGroup.byIndex[i] = badGroup.byPosition[i] = -1;
    badGroup.groups.Add(5);  // runs past the list
    badGroup.groups.Add(1);
    struct Case {
        MeshReduceVertices layout;
        u32 indexCount;
        u32 lockCount;
        const u16* locked;
        const MeshAdjacency* adj;
    } cases[] = {
        {{11, 0, 9, m.verts.data()}, 24, 0, nullptr, &m.adj},
        {{sizeof(MeshTestVertex), 16, 9, m.verts.data()}, 24, 0, nullptr, &m.adj},  // texture pair past the record
        {{sizeof(MeshTestVertex), 12, 9, m.verts.data()}, 23, 0, nullptr, &m.adj},
        {{sizeof(MeshTestVertex), 12, 8, m.verts.data()}, 24, 0, nullptr, &m.adj},  // index 8 past the vertices
        {m.Layout(), 24, 1, past, &m.adj},
        {m.Layout(), 24, 0, nullptr, &shortAdj},
        {m.Layout(), 24, 0, nullptr, &badGroup},
        {m.Layout(), 24, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TGrowArray<u16> out;
        out.Add(77);
        EXPECT_FALSE(MeshReduceByCount(c.layout, c.indexCount, m.idx.data(), c.lockCount, c.locked, c.adj, 0, 100, 100,
                                       &out));
        EXPECT_EQ(MeshTestCopy(out), std::vector<u16>{77});
    }
}
