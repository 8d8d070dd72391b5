/*
 * Packed cloth sections are expanded by MdlDecompCloth, and the resulting bytes are read back into
 * a Cloth and compared with the description they were packed from. Expand runs the decoder, and
 * ExpandOne adds the framing checks and ReadRecord. Because the decoder may reorder vertices,
 * tests use NewIndexOf to find where each one went before comparing per-vertex data. A cloth comes
 * out either with a smaller simulation mesh and transition weights, or in a plain form in which
 * every vertex is simulated. Several tests also count log lines, so the log throttle is flushed
 * before they run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlBytes.h"
#include "Engine/Model/Private/MdlDecomp.h"
#include "Engine/Model/Private/MdlGeometryData.h"
#include "MdlFileFixture.h"

namespace {

using PackedCloth = ModelWritePackedClothDesc;

// An expanded record read back field by field.
struct Cloth {
    // v counts all vertices, k the locked ones and m the simulated ones. In a reduced cloth the
    // locked vertices come first, the other simulated ones follow up to m, and the render-only
    // ones fill m to v.
    u32 flags = 0, v = 0, indexCount = 0, k = 0, spheres = 0, soft = 0, m = 0, texSets = 0;
    std::vector<float> lockValues, vertices, softWeights, lengths0, lengths1, transitionWeights;
    std::vector<u16> render, sim, transitionVertices;
    // edges0 belongs to the full mesh and edges1 to the simulation mesh; lengths0 and lengths1
    // hold the rest length for the same position. In the plain form edges1 is empty.
    std::vector<std::pair<u16, u16>> edges0, edges1;
    std::vector<u8> sphereBytes;

    // A vertex is three position floats and two per texture set. With one set that is 5 floats, so
    // Vertex(2) starts at float 10.
    u32 Floats() const { return 3 + 2 * texSets; }
    const float* Vertex(u32 n) const { return &vertices[(size_t)n * Floats()]; }
};

// Each read moves the position on, so the order of the calls is the order of the fields in the
// record.
struct Reader {
    const u8* at;
    u16 U16() {
        const u16 v = MdlLe16(at);
        at += 2;
        return v;
    }
    u32 U32() {
        const u32 v = MdlLe32(at);
        at += 4;
        return v;
    }
    float F() {
        const float v = MdlLeFloat(at);
        at += 4;
        return v;
    }
    // The count is 64 bits wide so that products such as vertices times floats do not wrap on the
    // way in.
    template <class T, class Fn>
    std::vector<T> Many(u64 n, Fn read) {
        std::vector<T> out;
        for (u64 i = 0; i < n; ++i)
            out.push_back(read());
        return out;
    }
};

// The arrays follow the header back to back with no stored offsets, so each start depends on the
// counts of all arrays before it. One wrong count or a changed order shifts everything after it,
// which the byte total returned through bytes brings to light.
Cloth ReadRecord(const u8* record, size_t* bytes) {
    Cloth c;
    const u8* h = record;
    c.flags = h[MODEL_CLOTH_FLAGS];
    c.texSets = h[MODEL_CLOTH_TEX_SETS];
    c.v = MdlLe16(h + MODEL_CLOTH_VERTICES);
    c.indexCount = MdlLe32(h + MODEL_CLOTH_INDICES);
    c.k = MdlLe32(h + MODEL_CLOTH_LOCKS);
    c.spheres = MdlLe32(h + MODEL_CLOTH_SPHERES);
    c.soft = MdlLe16(h + MODEL_CLOTH_SOFT_LOCKS);
    c.m = MdlLe16(h + MODEL_CLOTH_SIMULATED);
    const u32 e0 = MdlLe16(h + MODEL_CLOTH_EDGES), e1 = MdlLe16(h + MODEL_CLOTH_SIM_EDGES);
    const u32 simCount = MdlLe32(h + MODEL_CLOTH_SIM_INDICES);
    Reader r{h + MODEL_CLOTH_HEADER_BYTES};
    // Vertex groups and node references are skipped, four bytes for each entry.
    r.at += 4 * (MdlLe32(h + MODEL_CLOTH_GROUPS) + MdlLe32(h + MODEL_CLOTH_NODE_REFS));
    // With soft locks there is a value for every vertex, otherwise only for the locked ones: 25
    // against 5 for the cape.
    c.lockValues = r.Many<float>((c.flags & MODEL_CLOTH_FLAG_SOFT_LOCKS) ? c.v : c.k, [&] { return r.F(); });
    c.vertices = r.Many<float>((u64)c.v * c.Floats(), [&] { return r.F(); });
    c.render = r.Many<u16>(c.indexCount, [&] { return r.U16(); });
    c.sphereBytes.assign(r.at, r.at + 36ull * c.spheres);
    r.at += 36ull * c.spheres;
    c.softWeights = r.Many<float>(c.soft, [&] { return r.F(); });
    auto pairs = [&](u32 n) {
        return r.Many<std::pair<u16, u16>>(n, [&] {
            const u16 a = r.U16();
            return std::pair<u16, u16>{a, r.U16()};
        });
    };
    c.edges0 = pairs(e0);
    c.lengths0 = r.Many<float>(e0, [&] { return r.F(); });
    c.edges1 = pairs(e1);
    c.lengths1 = r.Many<float>(e1, [&] { return r.F(); });
    c.sim = r.Many<u16>(simCount, [&] { return r.U16(); });
    // Only render-only vertices have transitions, three weights and three vertices each. The count
    // is taken from v - m, so 25 vertices with 9 simulated would have 16. All weights are stored
    // before the first vertex number.
    const u32 transitions = (c.flags & MODEL_CLOTH_FLAG_NO_TRANSITIONS) ? 0 : c.v - c.m;
    c.transitionWeights = r.Many<float>(3ull * transitions, [&] { return r.F(); });
    c.transitionVertices = r.Many<u16>(3ull * transitions, [&] { return r.U16(); });
    *bytes = (size_t)(r.at - record);
    return c;
}

class MdlDecompClothTest : public MdlFileFixture {
protected:
    void SetUp() override {
        MdlFileFixture::SetUp();
        LogThrottleFlush();
    }

    // The expanded section of a packed one; false when the decoder refused it.
    static bool Expand(const std::vector<u8>& section, std::vector<u8>* expanded) {
        TGrowArray<u8> out;
        // A section starts with two words, of which the second is the number of cloths. The
        // decoder gets that number and the bytes from offset 8 on.
        const bool ok = MdlDecompCloth(MdlLe32(section.data() + 4), section.data() + 8, section.size() - 8, &out);
        expanded->assign(out.Ptr(), out.Ptr() + out.Count());
        return ok;
    }
    // One cloth, expanded and read back; the section's framing checked.
    static Cloth ExpandOne(const PackedCloth& desc) {
        // EXPECT is used here because a fatal gtest assertion cannot be placed in a function that
        // returns a value. When the output is too short for a header, an empty Cloth goes back,
        // and the caller's own checks fail on it.
        std::vector<u8> expanded;
        EXPECT_TRUE(Expand(ModelWritePackedClothSection({desc}), &expanded));
        Cloth c;
        if (expanded.size() < 8 + MODEL_CLOTH_HEADER_BYTES)
            return c;
        // The size word counts neither itself nor the cloth count, hence the 8.
        EXPECT_EQ(MdlLe32(expanded.data()), expanded.size() - 8);
        EXPECT_EQ(MdlLe32(expanded.data() + 4), 1u);
        size_t bytes = 0;
        c = ReadRecord(expanded.data() + 8, &bytes);
        EXPECT_EQ(bytes, expanded.size() - 8);
        return c;
    }

};

// Two triangles over a unit square, every vertex locked.
PackedCloth LockedQuad(u8 bendEdges) {
    PackedCloth d;
    d.vertices = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 1};
    // The triangles share the edge from 1 to 2, which leaves 0 and 3 as the corners opposite each
    // other across it.
    d.indices = {0, 1, 2, 2, 1, 3};
    d.lockCount = 4;
    d.lockValues.assign(4, 0.0f);
    d.bendEdges = bendEdges;
    return d;
}

// Only the first three floats are read, so texture coordinates have no part in the length.
float Dist(const float* a, const float* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(MdlDecompClothTest, EveryVertexLockedIsPlainAndBendEdgesAddTheFarDiagonal) {
    // The two triangles have five distinct edges, as 1 to 2 is shared. With bend edges on, the
    // corners 0 and 3 are joined too, at a rest length of the square root of 2.
    const struct {
        u8 bend;
        std::set<std::pair<u16, u16>> edges;
    } cases[] = {
        {0, {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3}}},
        {1, {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {2, 3}, {0, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bend);
        const PackedCloth desc = LockedQuad(c.bend);
        const Cloth x = ExpandOne(desc);
        EXPECT_EQ(x.flags, (u32)(MODEL_CLOTH_FLAG_OBJECT | MODEL_CLOTH_FLAG_NO_TRANSITIONS));
        EXPECT_EQ(x.m, x.v);
        EXPECT_TRUE(x.sim.empty());
        EXPECT_TRUE(x.edges1.empty());
        EXPECT_TRUE(x.transitionWeights.empty());
        EXPECT_EQ(x.vertices, desc.vertices);
        EXPECT_EQ(x.render, desc.indices);
        using EdgeSet = std::set<std::pair<u16, u16>>;
        EXPECT_EQ(EdgeSet(x.edges0.begin(), x.edges0.end()), c.edges);
        ASSERT_EQ(x.edges0.size(), c.edges.size());  // each once
        for (size_t e = 0; e < x.edges0.size(); ++e) {
            // The smaller index comes first in a pair, which lets the set comparison above work
            // without sorting.
            const auto [a, b] = x.edges0[e];
            EXPECT_LT(a, b);
            EXPECT_FLOAT_EQ(x.lengths0[e], Dist(x.Vertex(a), x.Vertex(b)));
        }
    }
}

// Where each original vertex went: vertices are told apart by their bytes.
std::vector<u32> NewIndexOf(const PackedCloth& desc, const Cloth& x) {
    // The match needs vertices that differ in at least one byte and a decoder that copies them
    // unchanged. For equal vertices the last match would win, and one without a match keeps ~0u.
    const u32 floats = 3 + 2 * desc.texSets, v = (u32)desc.vertices.size() / floats;
    std::vector<u32> out(v, ~0u);
    for (u32 o = 0; o < v; ++o)
        for (u32 n = 0; n < x.v; ++n)
            if (!std::memcmp(&desc.vertices[(size_t)o * floats], x.Vertex(n), 4 * floats))
                out[o] = n;
    return out;
}

TEST_F(MdlDecompClothTest, CapeIsReducedRenumberedAndItsRenderVerticesRebuildOnTheSimulationMesh) {
    const PackedCloth cape = ModelWritePackedCape();
    const Cloth x = ExpandOne(cape);
    // The counts are asserted because the code below uses 25 and 5 as fixed numbers.
    ASSERT_EQ(x.v, 25u);
    ASSERT_EQ(x.k, 5u);
    EXPECT_EQ(x.flags, (u32)MODEL_CLOTH_FLAG_OBJECT);
    // Fewer triangles; every simulated vertex before the render-only ones.
    ASSERT_FALSE(x.sim.empty());
    EXPECT_LT(x.sim.size(), cape.indices.size());
    EXPECT_LT(x.m, x.v);
    EXPECT_GE(x.m, x.k);
    // The highest index used is m - 1, so no simulated vertex lies behind the last one that the
    // triangles use.
    EXPECT_EQ(*std::max_element(x.sim.begin(), x.sim.end()) + 1u, x.m);
    EXPECT_TRUE(MdlClothValidate(x.m, (u32)x.sim.size(), x.sim.data(), x.k));

    // The vertex buffer is the packed one reordered, the locked row in front.
    const std::vector<u32> newOf = NewIndexOf(cape, x);
    // Only the five locked vertices must keep their numbers; for the others both sides are the
    // same value. The set after the loop shows that no two vertices got the same new number.
    for (u32 o = 0; o < newOf.size(); ++o)
        EXPECT_EQ(o < 5 ? o : newOf[o], newOf[o]) << o;
    EXPECT_EQ(std::set<u32>(newOf.begin(), newOf.end()).size(), 25u);
    // The render triangles are the packed ones, renumbered.
    ASSERT_EQ(x.render.size(), cape.indices.size());
    for (size_t i = 0; i < x.render.size(); ++i)
        EXPECT_EQ(x.render[i], newOf[cape.indices[i]]);
    // The simulation mesh's first-used vertices come right after the locked ones.
    u32 next = x.k;
    for (u16 i : x.sim)
        if (i >= x.k) {
            EXPECT_LE(i, next);
            next = std::max<u32>(next, i + 1u);
        }

    // The cape is flat: each render-only vertex lies on a simulation
    // triangle, and its weights rebuild it there.
    ASSERT_EQ(x.transitionWeights.size(), 3u * (x.v - x.m));
    // Entry t belongs to vertex m + t. Weights that are not negative and add up to 1 place the
    // point inside its triangle; 0.5, 0.5 and 0 would give the middle of an edge.
    for (u32 t = 0; t < x.v - x.m; ++t) {
        const float* w = &x.transitionWeights[3 * t];
        const u16* tri = &x.transitionVertices[3 * t];
        float rebuilt[3] = {};
        for (u32 c = 0; c < 3; ++c) {
            EXPECT_LT(tri[c], x.m);
            EXPECT_GE(w[c], 0.0f);
            for (u32 i = 0; i < 3; ++i)
                rebuilt[i] += w[c] * x.Vertex(tri[c])[i];
        }
        EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-6f);
        for (u32 i = 0; i < 3; ++i)
            EXPECT_NEAR(rebuilt[i], x.Vertex(x.m + t)[i], 1e-4f) << "vertex " << x.m + t;
    }
    // Edges of both meshes are within their meshes, with their lengths.
    for (size_t e = 0; e < x.edges1.size(); ++e) {
        EXPECT_LT(x.edges1[e].second, x.m);
        EXPECT_FLOAT_EQ(x.lengths1[e], Dist(x.Vertex(x.edges1[e].first), x.Vertex(x.edges1[e].second)));
    }
    // A 5 by 5 grid has 20 edges along its rows, 20 along its columns and 16 diagonals, 56 in all
    // before any bend edges.
    EXPECT_GE(x.edges0.size(), 56u);  // 56 grid edges and 16 diagonals, plus bend edges
}

// The character's geometry chunk with its cloth section replaced.
std::vector<u8> CharacterWithCloth(const std::vector<u8>& section) {
    // The cloth section follows the header, the light and three one-stage materials.
    constexpr size_t AT =
        MODEL_GEOM_HEADER_BYTES + MODEL_GEOM_LIGHT_BYTES + 3 * (MODEL_GEOM_MTL_BYTES + 2 + 1 + 4 + 1 + 1);
    std::vector<u8> chunk = ModelWriteGeometry(ModelWriteKind::Character);
    // The size word leaves out the two leading words, so 8 is added to cover the whole section.
    // Removing it and inserting the new one at the same offset keeps the rest of the chunk in
    // order.
    const size_t old = 8 + MdlLe32(chunk.data() + AT);
    chunk.erase(chunk.begin() + AT, chunk.begin() + AT + old);
    chunk.insert(chunk.begin() + AT, section.begin(), section.end());
    return chunk;
}

TEST_F(MdlDecompClothTest, ExpandedSectionsLoadAsTheCharactersCloth) {
    // The second section puts a reduced cape next to an all-locked quad in the plain form, so the
    // parser has to step from one form to the other.
    const std::vector<std::vector<u8>> sections = {
        ModelWritePackedClothSection(ModelWriteKind::Character),
        ModelWritePackedClothSection({ModelWritePackedCape(), LockedQuad(1)}),
    };
    for (size_t s = 0; s < sections.size(); ++s) {
        SCOPED_TRACE(s);
        std::vector<u8> expanded;
        ASSERT_TRUE(Expand(sections[s], &expanded));
        const std::vector<u8> chunk = CharacterWithCloth(expanded);
        MdlGeometryData data{};
        // Filled in by hand, since only the geometry chunk is parsed here and no texture names are
        // read.
        data.textureNameCount = MODEL_WRITE_CHARACTER_TEXTURES;
        EXPECT_EQ(MdlGeometryParse(&data, chunk.data(), (u32)chunk.size()), 0u);
        EXPECT_EQ(data.clothCount, MdlLe32(sections[s].data() + 4));
        MdlGeometryFree(&data);
    }
    EXPECT_TRUE(ModelWritePackedClothSection(ModelWriteKind::Prop).empty());
}

TEST_F(MdlDecompClothTest, SoftWeightsAndLockValuesFollowTheNewVertexOrder) {
    PackedCloth d = ModelWritePackedCape();
    // A packed 0x2 is the decoder's to set: this cloth has transitions all the same.
    d.flags |= MODEL_CLOTH_FLAG_SOFT_LOCKS | MODEL_CLOTH_FLAG_NO_TRANSITIONS;
    d.lockValues.clear();
    for (u32 i = 0; i < 25; ++i)
        d.lockValues.push_back((float)i);  // a value per vertex, telling them apart
    // Each entry is a vertex in packed order and a weight from 0 to 255.
    d.weights = {{24, 255}, {7, 51}, {12, 0}};
    const Cloth x = ExpandOne(d);
    EXPECT_EQ(x.flags, (u32)(MODEL_CLOTH_FLAG_OBJECT | MODEL_CLOTH_FLAG_SOFT_LOCKS));
    ASSERT_EQ(x.soft, 20u);
    const std::vector<u32> newOf = NewIndexOf(d, x);
    for (u32 o = 0; o < 25; ++o)
        EXPECT_EQ(x.lockValues[newOf[o]], (float)o);
    // Soft weights start at the first unlocked vertex, so the new number less 5 is the index. The
    // byte 51 becomes 51 / 255 = 0.2, and vertex 12 with 0 ends up like a vertex that was not
    // named.
    std::vector<float> expected(20, 0.0f);
    expected[newOf[24] - 5] = 1.0f;
    expected[newOf[7] - 5] = 51 / 255.0f;
    EXPECT_EQ(x.softWeights, expected);
}

TEST_F(MdlDecompClothTest, ValidateNeedsEveryEdgeReachableFromALockedVertex) {
    // The vertices below locks are the locked ones. A null line means that nothing may be logged,
    // which also holds for the refused case whose locked vertex is on no triangle. The island's
    // line gives edge (3, 4) although its triangle lists 4 first.
    const struct {
        const char* name;
        u32 vertices;
        std::vector<u16> indices;
        u32 locks;
        bool valid;
        const char* line;
    } cases[] = {
        {"connected", 5, {0, 1, 2, 2, 1, 3, 3, 1, 4}, 1, true, nullptr},
        {"island", 6, {0, 1, 2, 4, 3, 5}, 1, false, "Cloth edge (3, 4) is not connected to a locked vertex."},
        {"locked vertex unused", 4, {1, 2, 3}, 1, false, nullptr},
        {"no locked vertex", 3, {0, 1, 2}, 0, false, "refused"},
        {"index past the vertices", 3, {0, 1, 3}, 1, false, "past 3 vertices"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the counts below concern this case alone.
        Lines().clear();
        LogThrottleFlush();
        EXPECT_EQ(MdlClothValidate(c.vertices, (u32)c.indices.size(), c.indices.data(), c.locks), c.valid);
        EXPECT_EQ(Lines().size(), c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_EQ(CountLines(c.line), 1u);
        }
    }
}

TEST_F(MdlDecompClothTest, SimulationMeshWithAnIslandFallsBackToThePlainForm) {
    // The cape, and apart from it a second grid that no locked vertex holds.
    PackedCloth d = ModelWritePackedCape();
    // The cape has 25 vertices, so the island's index 0 becomes 25 when its triangles are
    // appended.
    const PackedCloth island = ModelWritePackedClothGrid(5, 5, 20.0f, -63.0f, 3.5f, 8.25f, -5.0f);
    const u16 base = 25;
    d.vertices.insert(d.vertices.end(), island.vertices.begin(), island.vertices.end());
    for (u16 i : island.indices)
        d.indices.push_back((u16)(base + i));
    const Cloth x = ExpandOne(d);
    // The fallback takes in the whole cloth: the cape's part is not reduced either, and all
    // vertices are simulated. ExpandOne still expects success, so the logged line does not mean a
    // refusal.
    EXPECT_EQ(x.flags, (u32)(MODEL_CLOTH_FLAG_OBJECT | MODEL_CLOTH_FLAG_NO_TRANSITIONS));
    EXPECT_EQ(x.m, x.v);
    EXPECT_TRUE(x.sim.empty());
    EXPECT_TRUE(x.edges1.empty());
    EXPECT_TRUE(x.transitionVertices.empty());
    EXPECT_EQ(x.render.size(), d.indices.size());
    EXPECT_EQ(CountLines("is not connected to a locked vertex."), 1u);
}

TEST_F(MdlDecompClothTest, BrokenRecordsAreRefusedWithALogLine) {
    using DescEdit = void (*)(PackedCloth*);
    using ByteEdit = void (*)(std::vector<u8>*);
    // A case edits either the description before it is packed or the finished bytes, and the other
    // pointer stays null. The zero rest length comes from copying the position of vertex 6, three
    // of its five floats, onto vertex 7.
    const struct {
        const char* name;
        DescEdit desc;
        ByteEdit bytes;
        const char* line;
    } cases[] = {
        {"index past the vertices", [](PackedCloth* d) { d->indices[4] = 25; }, nullptr, "past the vertices"},
        {"no locked vertex",
         [](PackedCloth* d) {
             // The values are cleared along with the count, so that the packed section agrees with
             // itself and the decoder gets as far as the check for locked vertices.
             d->lockCount = 0;
             d->lockValues.clear();
         },
         nullptr, "no locked vertex"},
        {"more locked than vertices",
         [](PackedCloth* d) {
             d->lockCount = 26;
             d->lockValues.resize(26);
         },
         nullptr, "more locked vertices"},
        {"indices not in threes", [](PackedCloth* d) { d->indices.pop_back(); }, nullptr, "multiple of 3"},
        {"zero rest length", [](PackedCloth* d) { std::copy_n(&d->vertices[5 * 6], 3, &d->vertices[5 * 7]); }, nullptr,
         "rest length"},
        {"weight on a locked vertex",
         [](PackedCloth* d) {
             // With this flag a lock value is packed for every vertex, hence 25. The weight then
             // names vertex 2, one of the five locked ones.
             d->flags |= MODEL_CLOTH_FLAG_SOFT_LOCKS;
             d->lockValues.assign(25, 0.0f);
             d->weights = {{2, 10}};
         },
         nullptr, "weight names a locked vertex"},
        {"vertex on no triangle",
         [](PackedCloth* d) { d->vertices.insert(d->vertices.end(), {9, 9, 9, 0, 0}); }, nullptr,
         "neither locked nor used"},
        {"9 texture sets",
         [](PackedCloth* d) {
             *d = ModelWritePackedClothGrid(2, 2, 0, 0, 1, 1, 0);
             // Nine sets make a vertex 3 + 18 = 21 floats long, so the four vertices of the small
             // grid are resized to 84 floats.
             d->texSets = 9;
             d->vertices.resize(4 * (3 + 2 * 9));
         },
         nullptr, "more than 8 texture sets"},
        {"257 vertex groups",
         [](PackedCloth* d) {
             // One group more than the limit, each with a single node, so the node list needs 257
             // entries as well.
             d->groupNodeCounts.assign(257, 1);
             d->nodes.assign(257, 0);
         },
         nullptr, "256 vertex groups"},
        {"record cut short", nullptr, [](std::vector<u8>* s) { s->pop_back(); }, "do not fit"},
        {"bytes after the record", nullptr, [](std::vector<u8>* s) { s->push_back(0); },
         "after the last cloth record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines().clear();
        LogThrottleFlush();
        PackedCloth d = ModelWritePackedCape();
        if (c.desc)
            c.desc(&d);
        std::vector<u8> section = ModelWritePackedClothSection({d});
        if (c.bytes)
            c.bytes(&section);
        std::vector<u8> expanded;
        EXPECT_FALSE(Expand(section, &expanded));
        // Exactly one matching line is expected, so a refusal must not report the same reason
        // twice.
        EXPECT_EQ(CountLines(c.line), 1u);
    }
}

}  // namespace
