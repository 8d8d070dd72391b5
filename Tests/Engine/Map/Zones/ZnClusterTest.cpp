// Ground cover: the atlas packing, the clusters built from the level-0 props
// of each block, their fade with distance, wind and light transform.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeTerrain.h"

#include "Engine/Map/Zones/Private/ZnCluster.h"
#include "Engine/Map/Zones/Private/ZnParts.h"
#include "ZnTestZones.h"

using zntest::ZoneWorld;

namespace {

class ZnClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeModelGet() = {};
        FakeTerrainGet() = {};
        ZnSetDensity(1);
    }
};

struct Packed {
    bool fits;
    u32 atlas[2];
    std::vector<std::array<u32, 2>> pos, slots;
};

Packed Pack(const std::vector<std::array<u32, 2>>& dims) {
    Packed p;
    p.pos.resize(dims.size());
    p.slots.resize(dims.size());
    p.fits = ZnAtlasPack((u32)dims.size(), reinterpret_cast<const u32(*)[2]>(dims.data()),
                         reinterpret_cast<u32(*)[2]>(p.pos.data()), p.atlas,
                         reinterpret_cast<u32(*)[2]>(p.slots.data()));
    return p;
}

std::vector<std::array<u32, 2>> Many(u32 n, u32 w, u32 h) {
    return std::vector<std::array<u32, 2>>(n, {w, h});
}

TEST_F(ZnClusterTest, AtlasPacking) {
    struct Case {
        std::vector<std::array<u32, 2>> dims;
        u32 w, h;
    };
    std::vector<std::array<u32, 2>> mixed = {{32, 32}, {16, 16}, {16, 8}, {16, 16}, {16, 16}, {16, 8}, {16, 16}};
    const Case cases[] = {
        {Many(16, 8, 8), 32, 32},    // class 4
        {Many(1, 16, 16), 16, 16},   //
        {Many(3, 8, 8), 16, 16},     // two make a 16 x 8, two of those a 16 x 16
        {{{8, 8}, {16, 8}}, 16, 16},  // one of each class is no single block of either
        {Many(1, 64, 8), 8, 8},      // too thin: packs as 8 x 8
        {Many(1, 1024, 512), 8, 8},  // too large: packs as 8 x 8
        {Many(2, 512, 512), 1024, 512},
        {mixed, 64, 64},
    };
    for (const Case& c : cases) {
        const Packed p = Pack(c.dims);
        ASSERT_TRUE(p.fits);
        EXPECT_EQ(p.atlas[0], c.w) << c.dims.size() << " of " << c.dims[0][0] << "x" << c.dims[0][1];
        EXPECT_EQ(p.atlas[1], c.h) << c.dims.size() << " of " << c.dims[0][0] << "x" << c.dims[0][1];
        // Every place lies inside the atlas, and no two overlap.
        for (size_t i = 0; i < c.dims.size(); ++i) {
            EXPECT_LE(p.pos[i][0] + p.slots[i][0], p.atlas[0]);
            EXPECT_LE(p.pos[i][1] + p.slots[i][1], p.atlas[1]);
            for (size_t j = 0; j < i; ++j) {
                const bool apart = p.pos[i][0] + p.slots[i][0] <= p.pos[j][0] ||
                                   p.pos[j][0] + p.slots[j][0] <= p.pos[i][0] ||
                                   p.pos[i][1] + p.slots[i][1] <= p.pos[j][1] ||
                                   p.pos[j][1] + p.slots[j][1] <= p.pos[i][1];
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
    }
    EXPECT_EQ(ZnAtlasClass(64, 8), 0u);
    EXPECT_EQ(ZnAtlasClass(16, 8), 1u);
    EXPECT_EQ(ZnAtlasClass(512, 512), 12u);
}

TEST_F(ZnClusterTest, MoreThanOneLargestBlockPutsEveryTextureAtTheCorner) {
    const Packed p = Pack(Many(17, 512, 512));
    EXPECT_FALSE(p.fits);
    EXPECT_EQ(p.atlas[0], 2048u);
    EXPECT_EQ(p.atlas[1], 2048u);
    for (const auto& pos : p.pos) {
        EXPECT_EQ(pos[0], 0u);
        EXPECT_EQ(pos[1], 0u);
    }
    // Sixteen of them fill it exactly.
    EXPECT_TRUE(Pack(Many(16, 512, 512)).fits);
}

TEST_F(ZnClusterTest, ClustersAreOpaqueTo1440AndGonePast2208) {
    // {density, distance, alpha}
    const std::tuple<u32, float, u32> cases[] = {
        {1, 0, 255},    {1, 1440, 255}, {1, 1824, 128}, {1, 2100, 36},
        {1, 2208, 0},   {1, 2209, 0},   {1, 90000, 0},  {2, 7200, 255},
        {2, 7968, 0},   {2, 7584, 128},
    };
    for (const auto& [density, d, alpha] : cases)
        EXPECT_EQ(ZnClusterAlpha(density, d), alpha) << density << " " << d;
}

// A zone of ground cover over part of a map, populated around a camera.
struct CoverWorld : ZoneWorld {
    CoverWorld() {
        const u32 def = AddDef({{5, 1, 4, 0, 0, u"Tuft.cmdl"}, {12, 1, 4, 0, 0, u"Bush.cmdl"}});
        SetTextures({u"Tuft.cmdl"}, {{16, 16}});
        // Blocks of 4 x 4 cells: x from 5760 (block 60) to 6528 (block 68).
        AddSquare(def, 5760, 5760, 6528, 6528);
        ZnPropMapFinish(zones);
        Look(6144, 6144);
    }
    ZoneCluster* Block(i32 bx, i32 by) {
        ZonePropLevel& lv = zones->propMap.levels[0];
        const i32 side = 2 * (i32)lv.half;
        const i32 sx = ((bx - lv.origin[0] + lv.ring[0]) % side + side) % side;
        const i32 sy = ((by - lv.origin[1] + lv.ring[1]) % side + side) % side;
        return ZnClusterAt(zones, (u32)sx, (u32)sy);
    }
};

TEST_F(ZnClusterTest, BlocksWithGroundCoverBecomeOneModelEach) {
    CoverWorld world;
    const ZoneGroundCover& cover = world.zones->propMap.cover;
    // No file here builds a sprite: the default white quad, 32 x 32 and
    // upright, in a 16 x 16 atlas.
    ASSERT_EQ(cover.geometries.size(), 2u);
    const ZoneCoverGeometry& g = cover.geometries[1];
    ASSERT_NE(g.geoset, nullptr);
    const FakeGrGeoset* quad = FakeGrGeosetOf(g.geoset);
    EXPECT_EQ(quad->fvf, 0x105u);
    EXPECT_EQ(quad->vertices, (std::vector<float>{-16, 0, 0, 0, 0, -1, 0, 1, -16, 0, -32, 0, 0, -1, 0, 0,
                                                  16, 0, 0, 0, 0, -1, 1, 1, 16, 0, -32, 0, 0, -1, 1, 0}));
    EXPECT_EQ(quad->indices, (std::vector<u16>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(cover.atlasDims[0], 16u);
    EXPECT_EQ(cover.atlasDims[1], 16u);
    EXPECT_FLOAT_EQ(g.rowU[0], 1.0f);
    EXPECT_FLOAT_EQ(g.rowV[1], 1.0f);
    EXPECT_EQ(FakeGrTextureOf(cover.atlas)->format, GR_FORMAT_DXT3);
    // The white texture went into the atlas.
    const std::string copy = "Copy #" + std::to_string(FakeGrTextureOf(cover.atlas)->serial) + " 0,0 <- #";
    bool copied = false;
    for (const std::string& line : FakeGrScene().textures)
        copied |= line.rfind(copy, 0) == 0;
    EXPECT_TRUE(copied);

    // A block inside the zone: its 16 cells of five props each, centred on
    // the block, drawn plainly without a device.
    ZoneCluster* inside = world.Block(64, 64);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(inside->model, nullptr);
    const FakeGrModel* model = FakeGrModelOf(inside->model);
    u32 props = 0;
    for (i32 y = 64; y < 68; ++y)
        for (i32 x = 64; x < 68; ++x)
            props += (u32)world.Cell(0, x, y).size();
    EXPECT_GT(props, 60u);
    EXPECT_EQ(model->mergedSets, props);
    EXPECT_EQ(model->layer, ZONE_CLUSTER_LAYER);
    EXPECT_FLOAT_EQ(inside->x, 64 * 96 + 192);
    EXPECT_FLOAT_EQ(inside->y, 64 * 96 + 192);
    EXPECT_EQ(inside->alpha, 0xFF);
    EXPECT_FALSE(inside->flags & CLUSTER_FLAG_MULTITEXTURED);
    const FakeGrMaterial* material = FakeGrMaterialOf(model->material);
    EXPECT_EQ(material->texOps, (std::vector<u32>{7}));
    EXPECT_EQ(material->layerFlags, (std::vector<u32>{0x12}));
    EXPECT_EQ(material->renderFlags, 0x10080u);
    EXPECT_EQ(material->sortOrder, 10u);

    // A block outside has no model and is never listed.
    ZoneCluster* outside = world.Block(48, 48);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->model, nullptr);
    const auto& listed = world.zones->propMap.clusterLists[0];
    EXPECT_EQ(listed.size(), 4u);  // the zone spans two blocks each way
    for (const ZoneCluster* c : listed)
        EXPECT_NE(c->model, nullptr);
}

TEST_F(ZnClusterTest, FadeSetsTheModelsAlpha) {
    CoverWorld world;
    ZoneCluster* cluster = world.Block(64, 64);
    ASSERT_NE(cluster->model, nullptr);
    // 1824 units off: half faded.
    world.zones->propMap.camera = {cluster->x + 1824, cluster->y, -500};
    ZnClusterUpdate(world.zones, cluster);
    EXPECT_EQ(cluster->alpha, 128);
    EXPECT_EQ(FakeGrModelOf(cluster->model)->color, 0x80FFFFFFu);
    world.zones->propMap.camera = {cluster->x, cluster->y + 1000, -500};
    ZnClusterUpdate(world.zones, cluster);
    EXPECT_EQ(FakeGrModelOf(cluster->model)->color, 0xFFFFFFFFu);
}

TEST_F(ZnClusterTest, LightTransformSpansTheClustersTerrainChunk) {
    CoverWorld world;
    ZoneCluster* cluster = world.Block(64, 64);
    ASSERT_NE(cluster->model, nullptr);
    // The block at (6144, 6144) lies in the chunk from 6144 to 9216 each way
    // (chunk rows count down from the map's top at 12288).
    EXPECT_FLOAT_EQ(cluster->u, -6144);
    EXPECT_FLOAT_EQ(cluster->v, -6144);
    cluster->flags |= CLUSTER_FLAG_MULTITEXTURED;
    ZnClusterSetTexTransform(cluster);
    const auto& transforms = FakeGrModelOf(cluster->model)->texTransforms;
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].first, 0u);
    float uv[3];
    FakeGrTransformPoint(transforms[0].second, 6144, 9216, 0, uv);  // top left
    EXPECT_NEAR(uv[0], 0, 1e-6f);
    EXPECT_NEAR(uv[1], 0, 1e-6f);
    FakeGrTransformPoint(transforms[0].second, 9216, 6144, 0, uv);  // bottom right
    EXPECT_NEAR(uv[0], 1, 1e-6f);
    EXPECT_NEAR(uv[1], 1, 1e-6f);
}

TEST_F(ZnClusterTest, WindPhaseWrapsAtAFullTurn) {
    ZoneWorld world;
    ZnClustersSetWind(world.zones, 1.0f, 7.0f);
    EXPECT_NEAR(world.zones->propMap.cover.windPhase, 7.0f - 6.2831855f, 1e-5f);
    ZnClustersSetWind(world.zones, 0.5f, 1.0f);
    EXPECT_NEAR(world.zones->propMap.cover.windPhase, 7.5f - 6.2831855f, 1e-5f);
}

TEST_F(ZnClusterTest, FreeingClosesEveryClusterAndTheAtlas) {
    CoverWorld world;
    const u32 live = FakeGrScene().liveObjects;
    ZnClustersFree(world.zones);
    EXPECT_LT(FakeGrScene().liveObjects, live);
    EXPECT_EQ(world.zones->propMap.cover.atlas, nullptr);
    for (const ZoneCluster& c : world.zones->propMap.cover.clusters)
        EXPECT_EQ(c.model, nullptr);
    EXPECT_TRUE(world.zones->propMap.propsInvalid);
}

}  // namespace
