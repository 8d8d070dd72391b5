// Chunk level of detail: the fixed tables, box maps by distance and
// roughness, the emitted meshes, and meshes without cracks between boxes and
// between chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "TrnTestTerrain.h"

namespace {

const Vec3 FAR_ABOVE = {1536, 1536, -400000};

std::vector<u16> Installed(const TrnTestTerrain& test, u32 cx, u32 cy) {
    const auto it = test.installed.find(cy * test.terrain.chunks[0] + cx);
    return it == test.installed.end() ? std::vector<u16>{} : it->second;
}

// One built chunk of flat ground and the lists its steps fill.
class TrnLodOneChunk : public testing::Test {
protected:
    TrnLodOneChunk() {
        test.BuildAll();
        chunk = test.Chunk(0, 0);
    }
    TrnTestTerrain test{1, 1};
    TrnChunk* chunk = nullptr;
    TrnCoordList list{32};
    TrnNoticeList notices{21};
};
using TrnLodDeathTest = TrnLodOneChunk;

TEST(TrnLodTables, VertexNumberingByRefinementLevel) {
    const u32 expected[][2] = {{0, 32}, {0, 0}, {32, 0}, {32, 32}, {16, 16}, {0, 16}, {16, 0}, {32, 16}, {16, 32}, {8, 8}};
    for (u32 n = 0; n < std::size(expected); ++n) {
        u32 x, y;
        LodVertexPoint(n, &x, &y);
        EXPECT_EQ(x, expected[n][0]) << n;
        EXPECT_EQ(y, expected[n][1]) << n;
    }
    std::set<u16> numbers;
    for (u32 y = 0; y < LOD_GRID; ++y)
        for (u32 x = 0; x < LOD_GRID; ++x)
            numbers.insert(LodIndexMap(x, y));
    EXPECT_EQ(numbers.size(), (size_t)LOD_VERTICES);
    EXPECT_EQ(*numbers.rbegin(), LOD_VERTICES - 1);
}

TEST(TrnLodTables, BoxesTheirBitsAndTheBoxesAcross) {
    struct Case {
        u32 box, size, x, y, edgeMask;
    };
    const Case cases[] = {{0, 32, 0, 0, 15}, {1, 16, 0, 0, 5}, {2, 16, 16, 0, 6}, {3, 16, 0, 16, 9},
                          {4, 16, 16, 16, 10}, {85, 2, 0, 0, 5}, {340, 2, 30, 30, 10}, {1364, 1, 31, 31, 10}};
    for (const Case& c : cases) {
        const TrnBoxInfo& info = LodBox(c.box);
        EXPECT_EQ(info.size, c.size) << c.box;
        EXPECT_EQ(info.x, c.x) << c.box;
        EXPECT_EQ(info.y, c.y) << c.box;
        EXPECT_EQ(info.edgeMask, c.edgeMask) << c.box;
        EXPECT_EQ(LodBoxAt(c.x, c.y, c.size), c.box);
    }
    // Bits: every leaf box of a full map owns its own range of the 4096.
    EXPECT_EQ(LodBox(4).bitOffset, 3 * 1024);
    std::set<u32> bits;
    for (u32 box = 341; box < LOD_BOXES; ++box)
        for (u32 node = 0; node < 4; ++node)
            EXPECT_TRUE(bits.insert(LodBox(box).bitOffset + node).second);
    // Across the left side of box 1 lies the neighbour's box 2; inside, box 2's left is box 1.
    EXPECT_EQ(LodBox(1).across[DIR_LEFT], 2);
    EXPECT_EQ(LodBox(2).across[DIR_LEFT], 1);
    EXPECT_EQ(LodBox(3).across[DIR_BOTTOM], 1);
    EXPECT_EQ(LodTri(0).edge, 0xFF);  // its hypotenuse is the box's diagonal
    EXPECT_EQ(LodTri(0).neighbour, 1);
    EXPECT_EQ(DirEdge(DIR_TOP), EDGE_TOP);
}

TEST(TrnLodTables, LevelAndScale) {
    const Vec3 camera = {0, 0, 0};
    const Vec3 point = {3000, 0, -4000};  // 5000 away
    EXPECT_NEAR(TrnLodLevel(&camera, &point), 1.0f + 1e-13f * 625e12f / 5000.0f, 1e-6f);
    TrnLodSetScale(10);
    EXPECT_FLOAT_EQ(TrnLodGetScaleReciprocal(), 0.1f);
    EXPECT_NEAR(TrnLodLevel(&camera, &point), 0.1f * (1.0f + 0.0125f), 1e-6f);
    TrnLodSetScale(0.01f);  // at least 0.1
    EXPECT_FLOAT_EQ(TrnLodGetScaleReciprocal(), 10.0f);
    TrnLodSetScale(1);
}

TEST(TrnLod, AFarCameraOverFlatGroundDrawsTwoTriangles) {
    TrnTestTerrain test(1, 1);
    test.BuildAll();
    TrnChunk* chunk = test.Chunk(0, 0);
    for (u32 box = 0; box < LOD_SPLIT_BOXES; ++box)
        ASSERT_EQ(chunk->m_errorField[box], 0);
    test.Decimate(FAR_ABOVE);
    EXPECT_EQ(chunk->current.leafCount, 1u);
    const std::vector<u16> indices = Installed(test, 0, 0);
    EXPECT_EQ(indices, (std::vector<u16>{1, 2, 0, 3, 0, 2}));
    EXPECT_EQ(chunk->drawn, &chunk->current);
    EXPECT_FALSE(chunk->FlagTest(CHUNK_FLAG_NEW));
    // Nothing changed: a second pass leaves the mesh alone.
    test.installed.clear();
    test.Decimate(FAR_ABOVE);
    EXPECT_TRUE(test.installed.empty());
}

TEST(TrnLod, ErrorBytesMeasureTheGroundAgainstTheHalfSquares) {
    TrnTestTerrain test(1, 1);
    // A slope fits every half-square's plane.
    test.Fill([](u32 x, u32 y) { return 37.0f * x - 11.0f * y; });
    test.BuildAll();
    for (u32 box = 0; box < LOD_SPLIT_BOXES; ++box)
        ASSERT_EQ(test.Chunk(0, 0)->m_errorField[box], 0) << box;
    // One sample 90 above flat ground: 4 * 90 / (s + 1)^2 for the boxes
    // that hold it, capped at 255.
    struct Case {
        float height;
        u32 box;
        u8 error;
    };
    const Case cases[] = {{-90, 85, 40}, {-90, 21, 14}, {-90, 5, 4}, {-90, 0, 0}, {-90, 86, 0}, {-9000, 85, 255}};
    for (const Case& c : cases) {
        TrnTestTerrain bump(1, 1);
        bump.Height(1, 1) = c.height;
        bump.BuildAll();
        EXPECT_EQ(bump.Chunk(0, 0)->m_errorField[c.box], c.error) << c.box;
    }
}

TEST(TrnLod, NearCameraFlatGroundStaysCoarseRoughGroundDoesNot) {
    const Vec3 near = {1536, 1536, -100};
    TrnTestTerrain flat(1, 1);
    flat.BuildAll();
    flat.Decimate(near);
    EXPECT_EQ(flat.Chunk(0, 0)->current.leafCount, 1u);
    TrnTestTerrain rough(1, 1);
    rough.Fill([](u32 x, u32 y) { return 200.0f * std::sin(x * 0.8f + y * 0.3f); });
    rough.BuildAll();
    rough.Decimate(near);
    EXPECT_GT(rough.Chunk(0, 0)->current.leafCount, 256u);
    EXPECT_EQ(rough.CheckMeshes(), "");
}

TEST_F(TrnLodDeathTest, BrokenInvariants) {
    EXPECT_DEATH(TrnChunkTriangulate(chunk, test.terrain.chunks, &list, &notices),
                 "FlagTest\\(CHUNK_FLAG_AWAITING_TRIANGULATION\\)");
    EXPECT_DEATH(TrnChunkModel(chunk), "FlagTest\\(CHUNK_FLAG_AWAITING_MODELING\\)");
    EXPECT_DEATH(TrnChunkSendSplits(chunk, test.terrain.chunks, chunk, 4, &notices), "direction < DIRECTIONS");
    // The chain buffer holds at most 65534 nodes.
    TrnChainBuffer buffer;
    for (u32 i = 1; i < (1 << 16) - 1; ++i)
        buffer.Alloc();
    EXPECT_DEATH(buffer.Alloc(), "m_chunkBuffer.Count\\(\\) < \\(1 << 16\\) - 1");
    buffer.Free(7);
    EXPECT_EQ(buffer.Alloc(), 7u);
}

TEST_F(TrnLodOneChunk, VertexRangeOfACoarseMesh) {
    TrnChunkPredecimate(chunk, &FAR_ABOVE, &list);
    ASSERT_EQ(list.Count(), 1u);
    TrnChunkTriangulate(chunk, test.terrain.chunks, &list, &notices);
    chunk->flags |= CHUNK_FLAG_AWAITING_MODELING;
    TrnChunkModel(chunk);
    EXPECT_EQ(chunk->m_indexBuffer.indexCount, 6u);
    EXPECT_EQ(chunk->m_indexBuffer.vertexRange, 4u);
    EXPECT_TRUE(notices.Count() == 0);
}

TEST(TrnLod, FullDetailSplitsEveryBox) {
    TrnTestTerrain test(2, 1);
    test.BuildAll([](u32 cx, u32) { return cx == 0 ? CHUNK_FLAG_FULL_DETAIL : 0u; });
    test.Decimate(FAR_ABOVE);
    TrnChunk* full = test.Chunk(0, 0);
    EXPECT_EQ(full->current.leafCount, 1024u);
    EXPECT_EQ(full->current.leaves.Count(), 1024u);
    EXPECT_EQ(full->current.checksum, 0xFFFFFFFFu);
    EXPECT_EQ(Installed(test, 0, 0).size(), 6144u);
    // The flat neighbour meets it with every vertex of the shared edge, and
    // stays coarse elsewhere.
    const std::vector<u16> coarse = Installed(test, 1, 0);
    std::set<std::pair<u32, u32>> points;
    for (u16 index : coarse) {
        u32 x, y;
        LodVertexPoint(index, &x, &y);
        points.insert({x, y});
    }
    for (u32 y = 0; y <= 32; ++y)
        EXPECT_TRUE(points.count({0, y})) << y;
    for (const auto& [x, y] : points)
        EXPECT_TRUE(x <= 16 || y == 0 || y == 32) << x << ", " << y;
    EXPECT_EQ(test.CheckMeshes(), "");
}

TEST(TrnLod, SplitStateOfTheBoxMap) {
    // The checksum grows by (i ^ leaves) | (i << 16) per split box.
    TrnChunkBox map;
    map.Split(0);
    map.Split(2);
    EXPECT_EQ(map.leafCount, 7u);
    EXPECT_EQ(map.checksum, (0u ^ 4u) + ((2u ^ 7u) | (2u << 16)));
    map.Split(2);  // already split
    EXPECT_EQ(map.leafCount, 7u);
    EXPECT_TRUE(map.IsSplit(2));
    EXPECT_FALSE(map.IsSplit(1));
    // 9 is a child of 2 that exists: it is its own leaf; its children are not.
    EXPECT_EQ(ChunkBoxFindLeaf(&map, 9), 9u);
    EXPECT_EQ(ChunkBoxFindLeaf(&map, 4 * 9 + 1), 9u);
    EXPECT_EQ(ChunkBoxFindLeaf(&map, 4 * 5 + 1), 1u);
    TrnChunkBox empty;
    EXPECT_EQ(ChunkBoxFindLeaf(&empty, 1000), 0u);
}

// Consecutive leaves of the list share a piece of their sides: the list
// walks one continuous path over the chunk.
TEST(TrnLod, LeafListFollowsOneContinuousPath) {
    TrnChainBuffer buffer;
    CRandom random;
    random.Seed(7);
    for (u32 round = 0; round < 20; ++round) {
        TrnChunkBox map;
        map.leaves.SetAllocator(&buffer);
        if (round == 0) {
            map.MakeFull();
        } else {
            for (u32 box = 0; box < LOD_SPLIT_BOXES; ++box) {
                const bool parentSplit = box == 0 || map.IsSplit((box - 1) / 4);
                if (parentSplit && random.Get() % 3)
                    map.Split(box);
            }
        }
        ChunkBoxBuildLeaves(&map);
        std::vector<u16> leaves;
        map.leaves.ForEach([&](u16 box) { leaves.push_back(box); });
        ASSERT_EQ(leaves.size(), map.leafCount);
        u32 area = 0;
        for (size_t i = 0; i < leaves.size(); ++i) {
            const TrnBoxInfo& a = LodBox(leaves[i]);
            area += a.size * a.size;
            if (i == 0)
                continue;
            const TrnBoxInfo& b = LodBox(leaves[i - 1]);
            const int ox = std::min(a.x + a.size, b.x + b.size) - std::max(a.x, b.x);
            const int oy = std::min(a.y + a.size, b.y + b.size) - std::max(a.y, b.y);
            EXPECT_TRUE((ox == 0 && oy > 0) || (oy == 0 && ox > 0)) << round << ": " << leaves[i - 1] << " " << leaves[i];
        }
        EXPECT_EQ(area, 1024u);
        map.leaves.Clear();
    }
    EXPECT_EQ(buffer.FreeCount(), buffer.Count() - 1);
}

TEST(TrnLod, RoughGroundSplitsWhereDistanceAloneWouldNot) {
    TrnTestTerrain test(1, 1);
    // A hill in the top-left quarter only, its top at (8, 8).
    for (u32 y = 6; y <= 10; ++y)
        for (u32 x = 6; x <= 10; ++x)
            test.Height(x, y) = -3000;
    test.Height(8, 8) = -4000;
    test.BuildAll();
    TrnChunk* chunk = test.Chunk(0, 0);
    EXPECT_GT(chunk->m_errorField[0], 40);
    EXPECT_EQ(chunk->m_errorField[4], 0);  // the bottom-right quarter is flat
    EXPECT_EQ(chunk->minZ, -4000.0f);
    EXPECT_EQ(chunk->maxZ, 0.0f);
    u32 x, y;
    LodVertexPoint(chunk->m_peakField[0], &x, &y);
    EXPECT_EQ(x * 100 + y, 808u);
    LodVertexPoint(chunk->m_peakField[4], &x, &y);
    EXPECT_EQ(x * 100 + y, 1616u);  // flat: the first sample scanned
    test.Decimate(FAR_ABOVE);
    EXPECT_TRUE(chunk->current.IsSplit(0));
    EXPECT_FALSE(chunk->current.IsSplit(4));
    EXPECT_EQ(test.CheckMeshes(), "");
}

TEST(TrnLod, ANeighbourTurningCoarserTakesTheForcedSplitsAway) {
    // Rough ground on the left chunk, flat ground on the right one.
    TrnTestTerrain test(2, 1);
    test.Fill([](u32 x, u32 y) { return x < CHUNK_SIZE ? 300.0f * std::sin(x * 0.7f) * std::cos(y * 0.9f) : 0.0f; });
    test.BuildAll();
    TrnChunk* left = test.Chunk(0, 0);
    TrnChunk* right = test.Chunk(1, 0);
    // Close over the shared edge: the flat chunk stays one box and follows
    // the rough one's fine boxes along the edge with forced splits.
    test.Decimate(Vec3{3072, 1536, -300});
    EXPECT_EQ(test.CheckMeshes(), "");
    EXPECT_EQ(right->current.leafCount, 1u);
    EXPECT_GT(left->current.leafCount, 64u);
    EXPECT_GT(right->edgeLists[DIR_LEFT].count, 8u);
    EXPECT_GT(Installed(test, 1, 0).size(), 6u);
    // Far away the rough chunk coarsens; the flat one drops its splits.
    test.installed.clear();
    test.Decimate(FAR_ABOVE);
    EXPECT_LT(left->current.leafCount, 64u);
    EXPECT_EQ(Installed(test, 1, 0).size(), 6u);
    EXPECT_EQ(right->edgeLists[DIR_LEFT].count, 0u);
    EXPECT_EQ(left->m_splitsToBeSent | right->m_splitsToBeSent, 0);
    EXPECT_EQ(test.CheckMeshes(), "");
}

// Random terrains and cameras, decimated a few times each: the installed
// meshes never have a T-junction, inside chunks or across their edges.
TEST(TrnLod, NoCracksOnRandomTerrainsAndCameras) {
    CRandom random;
    random.Seed(0x5EED);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * (float)(random.Get() % 100000) / 100000.0f; };
    for (u32 round = 0; round < 1000; ++round) {
        const u32 cx = 2 + random.Get() % 3, cy = 2 + random.Get() % 3;
        TrnTestTerrain test(cx, cy);
        const float amplitude = std::pow(10.0f, uniform(0, 3.5f));
        const float wave = uniform(2, 40);
        const float phase = uniform(0, 6);
        test.Fill([&](u32 x, u32 y) {
            float z = amplitude * std::sin(x / wave + phase) * std::cos(y / (wave * 0.7f));
            if (random.Get() % 50 == 0)
                z -= uniform(0, amplitude * 3);
            return z;
        });
        // Chunks come up in a random order, some of them at full detail.
        std::vector<u32> order(cx * cy);
        for (u32 i = 0; i < order.size(); ++i)
            order[i] = i;
        for (u32 i = (u32)order.size(); i > 1; --i)
            std::swap(order[i - 1], order[random.Get() % i]);
        u32 built = 1 + random.Get() % (u32)order.size();
        for (u32 i = 0; i < built; ++i)
            test.BuildChunk(order[i] % cx, order[i] / cx, random.Get() % 8 == 0 ? CHUNK_FLAG_FULL_DETAIL : 0);
        const u32 steps = 1 + random.Get() % 6;
        Vec3 camera = {};
        for (u32 step = 0; step < steps; ++step) {
            // Later steps may bring one more chunk up next to the others.
            if (step && built < order.size() && random.Get() % 2) {
                test.BuildChunk(order[built] % cx, order[built] / cx);
                ++built;
            }
            // New ground inside a built chunk: it is built again.
            if (step && random.Get() % 2) {
                const u32 at = order[random.Get() % built];
                const u32 ox = at % cx * CHUNK_SIZE, oy = at / cx * CHUNK_SIZE;
                const float height = amplitude * uniform(-3, 3);
                const u32 spots = random.Get() % 4;
                for (u32 y = 1; y < CHUNK_SIZE; ++y)
                    for (u32 x = 1; x < CHUNK_SIZE; ++x)
                        test.Height(ox + x, oy + y) = 0;
                for (u32 spot = 0; spot < spots; ++spot)
                    test.Height(ox + 1 + random.Get() % 31, oy + 1 + random.Get() % 31) = height;
                test.BuildChunk(at % cx, at / cx);
            }
            // New places, and small moves that change a few boxes at a time.
            if (!step || random.Get() % 2)
                camera = {uniform(-3000, 3072.0f * cx + 3000), uniform(-3000, 3072.0f * cy + 3000),
                          -std::pow(10.0f, uniform(1, 5))};
            else
                camera = {camera.x + uniform(-800, 800), camera.y + uniform(-800, 800), camera.z * uniform(0.7f, 1.3f)};
            test.Decimate(camera);
            const std::string fault = test.CheckMeshes();
            ASSERT_EQ(fault, "") << "round " << round << " step " << step;
            for (u32 y = 0; y < cy; ++y) {
                for (u32 x = 0; x < cx; ++x) {
                    if (TrnChunk* chunk = test.Chunk(x, y)) {
                        ASSERT_EQ(chunk->m_splitsToBeSent, 0) << "round " << round;
                    }
                }
            }
        }
    }
}

}  // namespace
