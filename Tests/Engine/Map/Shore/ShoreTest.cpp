// The Shore chunk read and refused, the window of built cells following the
// camera, the two wave layers, the surf's colour and the models drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Engine/Map/Shore/Private/ShrLocal.h"
#include "Tests/Engine/Map/MapChunkBytes.h"

namespace {

using Bytes = MapChunkBytes;

struct Chain {
    std::vector<Vec2> points;
    u32 flags = 0;
    float rate = 0;
    float alpha = 1;
    u32 name = 0;
    float height = 0;
};

Bytes ChainBytes(const Chain& c) {
    Bytes b;
    b.U32(c.flags).F32(c.height).F32(c.alpha).F32(c.rate).U32((u32)c.points.size());
    for (const Vec2& p : c.points)
        b.F32(p.x).F32(p.y);
    return b.U32(c.name);
}

Bytes Chunk(const std::vector<Chain>& chains) {
    Bytes b;
    b.U32(SHORE_SIGNATURE).U32(SHORE_VERSION).U32((u32)chains.size());
    for (const Chain& c : chains) {
        const Bytes one = ChainBytes(c);
        b.b.insert(b.b.end(), one.b.begin(), one.b.end());
    }
    return b.U8(MS_CHUNK_TAG_END).U32(0);
}

const char16_t NAMES[] = u"surf.tga\0foam.tga\0";

// 40 chunks east to west, 2 north to south, centred on 0.
const MapParams WIDE = {-61440, -3072, 61440, 3072, 0, {}};

Shore* Import(const Bytes& chunk, const MapParams& params = WIDE, const wchar* names = NAMES) {
    return ShrImport(&params, (u32)chunk.b.size(), chunk.b.data(), names);
}

class ShoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrSceneReset();
        FakeGrDeviceReset();
        FakeGrDevice().imageDims = {{u"surf.tga", {64, 64}}, {u"foam.tga", {128, 64}}};
    }
    void TearDown() override {
        if (shore)
            ShrDestroy(shore);
    }
    Shore* shore = nullptr;
};

// A chain along y = 100 over the whole map's width, a point every 1000 units.
Chain LongChain(float rate = 0) {
    Chain c;
    for (float x = -61000; x <= 61000; x += 1000)
        c.points.push_back({x, 100});
    c.rate = rate;
    return c;
}

void Update(Shore* shore, float x, float y, float elapsed = 0, float level = -150) {
    const Vec3 camera = {x, y, -500};
    ShrUpdate(shore, elapsed, level, &camera);
}

TEST_F(ShoreTest, BadChunksAreRefusedWithALogLine) {
    const Chain two = {{{0, 0}, {100, 0}}};
    const Bytes good = Chunk({two});
    struct Case {
        const char* what;
        Bytes chunk;
        const wchar* names = NAMES;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", Bytes{}});
    {
        Bytes b = good;
        b.b[0] ^= 1;
        cases.push_back({"signature", b});
    }
    {
        Bytes b = good;
        b.b[4] = 2;
        cases.push_back({"version", b});
    }
    {
        Bytes b = good;
        b.b.resize(b.b.size() - 5);
        cases.push_back({"no end tag", b});
    }
    {
        Bytes b = good;
        b.b.back() = 1;  // the end tag's count reaches past the chunk
        cases.push_back({"end tag count", b});
    }
    {
        Bytes b = good;
        b.b.resize(30);
        cases.push_back({"cut in the points", b});
    }
    cases.push_back({"one point", Chunk({Chain{{{0, 0}}}})});
    cases.push_back({"no points", Chunk({Chain{}})});
    {
        Chain c = two;
        c.alpha = 1.5f;
        cases.push_back({"alpha above 1", Chunk({c})});
        c.alpha = -0.01f;
        cases.push_back({"alpha below 0", Chunk({c})});
        c.alpha = std::numeric_limits<float>::quiet_NaN();
        cases.push_back({"alpha NaN", Chunk({c})});
        c.alpha = 1;
        c.name = 2;
        cases.push_back({"name past the list", Chunk({c})});
    }
    cases.push_back({"no names", good, nullptr});
    {
        // A point count whose bytes would wrap in 32 bits.
        Bytes b;
        b.U32(SHORE_SIGNATURE).U32(SHORE_VERSION).U32(1).U32(0).F32(0).F32(1).F32(0).U32(0x20000000);
        b.F32(0).F32(0).F32(1).F32(1).U32(0).U8(255).U32(0);
        cases.push_back({"point count wraps", b});
    }
    {
        // More chains than the chunk holds.
        Bytes b = good;
        b.b[8] = 3;
        cases.push_back({"chain count", b});
    }
    for (const Case& c : cases) {
        SvcLogCapture log;
        EXPECT_EQ(ShrImport(&WIDE, (u32)c.chunk.b.size(), c.chunk.b.data(), c.names), nullptr) << c.what;
        EXPECT_EQ(log.Count(u"Shore: ", LOG_ERROR), 1u) << c.what << "\n" << log.Text();
    }
    // The same chunk whole reads; so does one with no chains, and the
    // second name.
    Chain second = two;
    second.name = 1;
    for (const Bytes& b : {good, Chunk({}), Chunk({two, second})}) {
        Shore* s = Import(b);
        ASSERT_TRUE(s);
        ShrDestroy(s);
    }
    shore = Import(Chunk({two, second}));
    ASSERT_EQ(shore->chains.Count(), 2u);
    EXPECT_EQ(shore->chains[1]->texture, u"foam.tga");
    EXPECT_EQ(shore->chains[0]->bounds.x1, 100);
}

TEST_F(ShoreTest, FirstUpdateBuildsAndTheWindowFollowsTheCamera) {
    const u32 startLive = FakeGrScene().liveObjects;
    shore = Import(Chunk({LongChain()}));
    ASSERT_TRUE(shore);
    EXPECT_EQ(FakeGrScene().modelsCreated, 0u);  // nothing until the first update
    // Cell 20 of 40: the window is cells 15 to 24 east to west; the chain
    // (y = 100) runs through row 1 only, and along it, lying flat in y.
    Update(shore, 100, 50);
    EXPECT_EQ(shore->map.active.x0, 15);
    EXPECT_EQ(shore->map.active.x1, 25);
    EXPECT_EQ(shore->map.active.y0, 0);
    EXPECT_EQ(shore->map.active.y1, 2);
    EXPECT_EQ(FakeGrScene().modelsCreated, 20u);  // two layers in each of 10 cells
    // Within the cell nothing is built.
    Update(shore, 2000, 900);
    EXPECT_EQ(FakeGrScene().modelsCreated, 20u);
    // One cell east: the strip of cells coming in is built, the one leaving
    // released.
    const u32 live = FakeGrScene().liveObjects;
    Update(shore, 3100, 900);
    EXPECT_EQ(shore->map.active.x0, 16);
    EXPECT_EQ(FakeGrScene().modelsCreated, 22u);
    EXPECT_EQ(FakeGrScene().liveObjects, live);
    // The kept cells' models stay where the new origin puts them.
    TGrowArray<HGrModel> before(64);
    const u32 all[25] = {0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF,
                         0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF,
                         0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF,
                         0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF, 0x1FFFFFF};
    EXPECT_EQ(ShrGetModels(shore, all, &before), 20u);
    // A jump rebuilds the whole window.
    Update(shore, -50000, 900);  // cell 3: the window is cells 0 to 7
    EXPECT_EQ(shore->map.active.x0, 0);
    EXPECT_EQ(shore->map.active.x1, 8);
    EXPECT_EQ(FakeGrScene().modelsCreated, 38u);
    // A camera beyond the map's edge stays at its border cells.
    Update(shore, -1e9f, -1e9f);
    EXPECT_EQ(shore->map.active.x0, 0);
    EXPECT_EQ(shore->map.active.x1, 5);
    EXPECT_EQ(shore->map.active.y0, 0);
    Update(shore, 1e9f, 1e9f);
    EXPECT_EQ(shore->map.active.x0, 35);
    EXPECT_EQ(shore->map.active.x1, 40);
    EXPECT_EQ(shore->map.active.y1, 2);
    // Every model, geometry and material goes with the shore.
    ShrDestroy(shore);
    shore = nullptr;
    EXPECT_EQ(FakeGrScene().liveObjects, startLive);
}

TEST_F(ShoreTest, NarrowMapsClampTheWindowToTheirCells) {
    struct Case {
        MapParams params;
        ShoreCellRect window;
    };
    for (const Case& c : {Case{{0, 0, 3 * 3072, 2 * 3072, 0, {}}, {0, 0, 3, 2}},
                          Case{{-3072, -3072, 3072, 3072, 0, {}}, {0, 0, 2, 2}},
                          Case{{0, 0, 1000, 1000, 0, {}}, {0, 0, 0, 0}}}) {
        Shore* s = ShrCreate(&c.params);
        Update(s, 100, 100);
        EXPECT_EQ(s->map.active.x0, c.window.x0);
        EXPECT_EQ(s->map.active.y0, c.window.y0);
        EXPECT_EQ(s->map.active.x1, c.window.x1);
        EXPECT_EQ(s->map.active.y1, c.window.y1);
        ShrDestroy(s);
    }
}

TEST_F(ShoreTest, AnyMapRectangleKeepsItsCellsInRange) {
    // The rectangle comes from the map's file: enormous, inverted or not a
    // number, the window stays inside the cells there are.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const MapParams& params : {MapParams{-1e30f, -1e30f, 1e30f, 1e30f, 0, {}},
                                    MapParams{3072, 3072, -3072, -3072, 0, {}}, MapParams{nan, nan, nan, nan, 0, {}}}) {
        Shore* s = Import(Chunk({Chain{{{0, 0}, {100, 0}}}}), params);
        ASSERT_TRUE(s);
        Update(s, 0, 0);
        Update(s, 1e20f, -1e20f);
        EXPECT_LE(s->map.active.x1 - s->map.active.x0, 10);
        EXPECT_LE(s->map.active.y1 - s->map.active.y0, 10);
        u32 visibility[25];
        for (u32& row : visibility)
            row = 0x1FFFFFF;
        TGrowArray<HGrModel> models(16);
        ShrGetModels(s, visibility, &models);
        ShrDestroy(s);
    }
}

TEST(ShoreWave, PhasesGiveAlphaAndOffset) {
    struct Case {
        float t, alpha, offset;
    };
    const float pi = 3.1415927f;
    for (const Case c : {Case{0, 0.5f, -1}, Case{0.25f, 0.5f + 0.4f / 256, std::sin(pi / 4) * 1.0625f - 1},
                         Case{0.5f, 0.9f, 0.0625f}, Case{0.75f, 0.9f * std::cos(pi / 4), std::cos(pi / 8) * 1.0625f - 1}}) {
        float alpha, offset;
        ShrWave(c.t, &alpha, &offset);
        EXPECT_FLOAT_EQ(alpha, c.alpha) << c.t;
        EXPECT_FLOAT_EQ(offset, c.offset) << c.t;
    }
}

// Submodel 0's colour and last texture transform of a model.
struct Layer {
    u32 color;
    float u, v;
};
Layer LayerOf(HGrModel model) {
    const FakeGrModel* m = FakeGrModelOf(model);
    EXPECT_FALSE(m->texTransforms.empty());
    const FakeGrMatrix& t = m->texTransforms.back().second;
    return {m->color, t.m[12], t.m[13]};
}

TEST_F(ShoreTest, StillWavesShowBothLayersHalfWay) {
    shore = Import(Chunk({Chain{{{100, 100}, {600, 100}}}}));
    Update(shore, 100, 100, 0.37f);
    HGrModel model1 = nullptr, model2 = nullptr;
    for (const ShoreCell& c : shore->map.grid)
        if (c.model1) {
            model1 = c.model1;
            model2 = c.model2;
        }
    ASSERT_TRUE(model1 && model2);
    // Rate 0: alpha 0.9 and offset 0.0625 on both layers, the second moved
    // along u.
    const Layer a = LayerOf(model1), b = LayerOf(model2);
    EXPECT_EQ(a.color, 229u << 24 | 0xFFFFFF);
    EXPECT_EQ(b.color, 229u << 24 | 0xFFFFFF);
    EXPECT_FLOAT_EQ(a.v, 0.0625f);
    EXPECT_FLOAT_EQ(b.v, 0.0625f);
    EXPECT_EQ(a.u, 0);
    EXPECT_FLOAT_EQ(b.u, -0.65f);
}

TEST_F(ShoreTest, MovingWavesRunHalfACycleApartAndRideTheWater) {
    Chain c = {{{100, 100}, {600, 100}}};
    c.rate = 2;  // a wave every half second
    shore = Import(Chunk({c}));
    Update(shore, 100, 100, 0.125f, -150);
    HGrModel model1 = nullptr, model2 = nullptr;
    for (const ShoreCell& cell : shore->map.grid)
        if (cell.model1) {
            model1 = cell.model1;
            model2 = cell.model2;
        }
    ASSERT_TRUE(model1 && model2);
    float alpha, offset;
    ShrWave(0.25f, &alpha, &offset);
    EXPECT_EQ(LayerOf(model1).color >> 24, (u32)(alpha * 255));
    EXPECT_FLOAT_EQ(LayerOf(model1).v, offset);
    ShrWave(0.75f, &alpha, &offset);
    EXPECT_EQ(LayerOf(model2).color >> 24, (u32)(alpha * 255));
    EXPECT_FLOAT_EQ(LayerOf(model2).v, offset);
    // Both layers stand on the water's surface as it moves; water above 0
    // leaves them where they are.
    EXPECT_EQ(FakeGrModelOf(model1)->world.m[14], -150);
    EXPECT_EQ(FakeGrModelOf(model2)->world.m[14], -150);
    Update(shore, 100, 100, 0, -163.5f);
    EXPECT_EQ(FakeGrModelOf(model1)->world.m[14], -163.5f);
    Update(shore, 100, 100, 0, 40);
    EXPECT_EQ(FakeGrModelOf(model1)->world.m[14], 0);
}

TEST_F(ShoreTest, LightColoursTheSurf) {
    shore = Import(Chunk({Chain{{{100, 100}, {600, 100}}}}));
    const u8 diffuse[3] = {255, 128, 0}, ambient[3] = {0, 51, 255};
    struct Case {
        float z, diffuseIntensity, ambientIntensity;
        u32 rgb;
    };
    for (const Case c : {Case{1, 1, 0, 0xFF8000}, Case{0.5f, 1, 0.2f, 0x7F4A33}, Case{1, 2, 1, 0xFFFFFF},
                         Case{-1, 1, 0, 0x000000}}) {
        const Vec3 light = {0, 0, c.z};
        ShrSetLight(shore, &light, diffuse, c.diffuseIntensity, ambient, c.ambientIntensity);
        Update(shore, 100, 100);
        for (const ShoreCell& cell : shore->map.grid) {
            if (cell.model1) {
                EXPECT_EQ(LayerOf(cell.model1).color & 0xFFFFFF, c.rgb) << c.z << " " << c.ambientIntensity;
            }
        }
    }
}

TEST_F(ShoreTest, ModelsOfVisibleCellsFromTheTopRowDown) {
    // A chain down the map at x = 100 with a point in each row, and one in
    // the cell east of it.
    Chain down = {{{100, -3000}, {100, 100}, {100, 3000}}};
    Chain east = {{{3200, 100}, {3500, 100}}};
    shore = Import(Chunk({down, east}));
    Update(shore, 100, 100);  // cell (20, 1)
    u32 vis[25] = {};
    // The camera's cell is bit 12 of row 12; the row below it (the map's
    // southern row) is row 13.
    vis[12] = 1u << 12 | 1u << 13;
    vis[13] = 1u << 12;
    TGrowArray<HGrModel> models(16);
    EXPECT_EQ(ShrGetModels(shore, vis, &models), 6u);
    const ShoreCell& north = shore->map.grid[(1 - shore->map.origin[1]) * SHORE_GRID + (20 - shore->map.origin[0])];
    const ShoreCell& northEast = shore->map.grid[(1 - shore->map.origin[1]) * SHORE_GRID + (21 - shore->map.origin[0])];
    const ShoreCell& south = shore->map.grid[(0 - shore->map.origin[1]) * SHORE_GRID + (20 - shore->map.origin[0])];
    EXPECT_EQ(models[0], north.model1);
    EXPECT_EQ(models[1], north.model2);
    EXPECT_EQ(models[2], northEast.model1);
    EXPECT_EQ(models[4], south.model1);
    EXPECT_EQ(models[5], south.model2);
    vis[13] = 0;
    TGrowArray<HGrModel> fewer(16);
    EXPECT_EQ(ShrGetModels(shore, vis, &fewer), 4u);
}

TEST_F(ShoreTest, DeviceDecidesTheMaterialOnce) {
    Chain a = {{{100, 100}, {600, 100}}};
    Chain b = {{{3200, 100}, {3500, 100}}};
    b.name = 1;
    for (const int accepted : {1, 0}) {
        SetUp();
        FakeGrDevice().validateResult = accepted;
        Shore* s = Import(Chunk({a, b}));
        Update(s, 100, 100);
        u32 validations = 0;
        for (const std::string& call : FakeGrDevice().calls)
            validations += call == "ValidateMaterial";
        EXPECT_EQ(validations, 1u) << accepted;
        EXPECT_EQ(s->map.materialState, accepted ? (u32)SHORE_MATERIAL_ACCEPTED : 0u);
        for (const ShoreCell& cell : s->map.grid)
            if (cell.model1) {
                const FakeGrMaterial* m = FakeGrMaterialOf(FakeGrModelOf(cell.model1)->material);
                EXPECT_EQ(m->textures.size(), accepted ? 2u : 1u);
                EXPECT_EQ(m->layerFlags[0], accepted ? 0x2900u : 0x2962u);
                EXPECT_EQ(m->renderFlags, 64u);
                EXPECT_EQ(m->sortOrder, 15u);  // after the water's surface
            }
        ShrDestroy(s);
    }
}

TEST_F(ShoreTest, UnreadableTextureIsTakenAs128Square) {
    FakeGrDevice().imageDims.clear();
    shore = Import(Chunk({Chain{{{100, 100}, {600, 100}}}}));
    SvcLogCapture log;
    Update(shore, 100, 100);
    EXPECT_EQ(log.Count(u"Could not get texture dimensions for shore texture.", LOG_ERROR), 1u);
    EXPECT_EQ(shore->chains[0]->texDims[0], 128u);
    EXPECT_EQ(shore->chains[0]->texDims[1], 128u);
    // Asked once a chain.
    Update(shore, -50000, 100);
    Update(shore, 100, 100);
    EXPECT_EQ(log.Count(u"Could not get texture dimensions", LOG_ERROR), 1u);
}

}  // namespace
