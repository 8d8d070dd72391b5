// The terrain's light and tile blending, step by step as the update runs
// them on a test terrain with a texture task of its own: the light task's
// intensities, a chunk's light texture from its corner intensities and
// shadow sub-samples, the points in full shadow, the layers of each cell,
// the high-detail atlas coordinates, and the composed low-detail texture
// with its mips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Terrain/Private/TrnBlend.h"
#include "Engine/Map/Terrain/Private/TrnBlock.h"
#include "Engine/Map/Terrain/Private/TrnLight.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "TestContext.h"
#include "TrnTestTerrain.h"

namespace {

constexpr u8 FLAT_LIGHT = 251;
constexpr int PLENTY = 1 << 30;
using Step = int (*)(TrnTexState*, Terrain*, int*);

u16 Get16(const u8* p) {
    return (u16)(p[0] | p[1] << 8);
}
u32 Get32(const u8* p) {
    return (u32)Get16(p) | (u32)Get16(p + 2) << 16;
}

// An opaque layer block of two colours, or a block with the given alpha.
TrnLayerBlock Layer(u16 colour0, u16 colour1, u32 indices = 0xE4E4E4E4, u64 alpha = ~(u64)0) {
    TrnLayerBlock b;
    for (u32 i = 0; i < 8; ++i)
        b.bytes[i] = (u8)(alpha >> (8 * i));
    const u8 colour[8] = {(u8)colour0, (u8)(colour0 >> 8), (u8)colour1, (u8)(colour1 >> 8),
                          (u8)indices, (u8)(indices >> 8), (u8)(indices >> 16), (u8)(indices >> 24)};
    std::memcpy(b.bytes + 8, colour, 8);
    return b;
}

std::vector<u8> ColourPart(const TrnLayerBlock& b) {
    return std::vector<u8>(b.bytes + 8, b.bytes + 16);
}

class TrnTexSteps : public ::testing::Test {
protected:
    TestContext m_context{PROP_FLAG_INTERACTIVE};
    TrnTestTerrain m_t{2, 2};

    void SetUp() override { m_t.InitArrays(); }

    Terrain& T() { return m_t.terrain; }
    TrnTexState& Tex() { return m_t.terrain.tex; }

    // The texture task of chunk (cx, cy) at a level, in a phase; the chunk is
    // built, and a task or images left by the one before are dropped.
    TrnTaskTexture* Start(u32 cx, u32 cy, int level, u32 phase, bool high = false) {
        while (TrnTaskHead(&T().tasks, TASK_TEXTURE))
            TrnTaskFinish(&T().tasks, TASK_TEXTURE);
        TrnTexAbandon(&Tex());
        TrnChunk* chunk = m_t.Chunk(cx, cy);
        if (!chunk)
            chunk = m_t.BuildChunk(cx, cy);
        chunk->flags = high ? chunk->flags | CHUNK_FLAG_HIGH_DETAIL : chunk->flags & ~CHUNK_FLAG_HIGH_DETAIL;
        chunk->texLevel = chunk->prevTexLevel = level;
        const u32 coord[2] = {cx, cy};
        TrnTaskAdd(&T().tasks, TASK_TEXTURE, 0, coord);
        auto* task = (TrnTaskTexture*)TrnTaskHead(&T().tasks, TASK_TEXTURE);
        task->phase = phase;
        return task;
    }
    // Runs a phase's steps with plenty of units until the task leaves it;
    // the steps taken.
    u32 RunPhase(TrnTaskTexture* task, Step step) {
        const u32 phase = task->phase;
        u32 steps = 0;
        while (task->phase == phase) {
            int budget = PLENTY;
            EXPECT_EQ(step(&Tex(), &T(), &budget), 1);
            ++steps;
        }
        return steps;
    }
    // The light texels of a chunk as its compute steps leave them.
    std::vector<u8> LightTexels(u32 cx, u32 cy, int level) {
        TrnTaskTexture* task = Start(cx, cy, level, TRN_TEX_PHASE_SHADOW);
        RunPhase(task, TrnTexShadowStep);
        while (task->phaseState < TRN_LIGHT_ENCODE_STEP) {
            int budget = PLENTY;
            EXPECT_EQ(TrnTexLightStep(&Tex(), &T(), &budget), 1);
        }
        const u32 side = TRN_LIGHT_SIDE >> level;
        return std::vector<u8>(Tex().lightBuffer.get(), Tex().lightBuffer.get() + side * side);
    }
    static u8 Texel(const std::vector<u8>& texels, int level, u32 col, u32 row, u32 i, u32 j) {
        const u32 t = 8u >> level;
        return texels[(row * t + j) * CHUNK_SIZE * t + col * t + i];
    }
    // Every sample lit from the heights, as the light task lights them.
    void Relight() {
        const TrnRect all = {0, 0, T().dims[0] + 1, T().dims[1] + 1};
        TrnUpdateIntensity(&T(), &all);
    }

    // A tile at an index with a priority, its variant image's block k of
    // cell c at level b given by block(b, c, k).
    void AddTile(u32 index, u8 priority, const std::function<TrnLayerBlock(u32, u32, u32)>& block) {
        TrnMapMgr& map = T().mapMgr;
        while (map.tileBytes.Count() <= index) {
            map.tileBytes.Add(0);
            map.tileIds.Add(0);
        }
        map.tileBytes[index] = priority;
        auto tile = std::make_unique<TrnTile>();
        for (u32 b = 0; b < TRN_TILE_LOW_LEVELS; ++b)
            for (u32 c = 0; c < TRN_TILE_CELLS; ++c)
                for (u32 k = 0; k < (8u >> b) * (8u >> b); ++k) {
                    const TrnLayerBlock l = block(b, c, k);
                    tile->lowBits.insert(tile->lowBits.end(), l.bytes, l.bytes + 16);
                }
        std::vector<TrnTile*>& byNumber = Tex().atlas.tileSet.byNumber;
        byNumber.resize(std::max<size_t>(byNumber.size(), index + 1));
        byNumber[index] = tile.get();
        Tex().atlas.tileSet.tiles.push_back(std::move(tile));
    }
    void SetTile(u32 x, u32 y, u8 tile) { T().mapMgr.tiles.At(x, y) = tile; }
    void SetSurface(u32 x, u32 y, u32 value) {
        u8& byte = T().mapMgr.surface.bits[y * (T().dims[0] / 4) + x / 4];
        byte = (u8)((byte & ~(3 << 2 * (x & 3))) | value << 2 * (x & 3));
    }
    // The cell orders of a chunk, corners by ascending priority, ties in
    // corner order; the chunk is remembered so that no other begin runs.
    void Orders(u32 cx, u32 cy) {
        for (u32 row = 0; row < CHUNK_SIZE; ++row)
            for (u32 col = 0; col < CHUNK_SIZE; ++col) {
                const u32 x = cx * CHUNK_SIZE + col, y = cy * CHUNK_SIZE + row;
                const u32 tiles[4] = {T().mapMgr.tiles.At(x, y), T().mapMgr.tiles.At(x + 1, y),
                                      T().mapMgr.tiles.At(x, y + 1), T().mapMgr.tiles.At(x + 1, y + 1)};
                Tex().cellOrders[row * CHUNK_SIZE + col] = Order(tiles);
            }
        Tex().rememberedChunk[0] = cx;
        Tex().rememberedChunk[1] = cy;
    }
    u8 Order(const u32 tiles[4]) {
        u32 corners[4] = {0, 1, 2, 3};
        std::stable_sort(corners, corners + 4, [&](u32 a, u32 b) {
            return T().mapMgr.tileBytes[tiles[a]] < T().mapMgr.tileBytes[tiles[b]];
        });
        return (u8)(corners[0] | corners[1] << 2 | corners[2] << 4 | corners[3] << 6);
    }
    // The colour image's block (x, y) of mip m.
    std::vector<u8> Composed(int level, u32 m, u32 x, u32 y) {
        const u32 side = TRN_COLOUR_SIDE >> level;
        const u32 perRow = (side >> m) >= 4 ? (side >> m) / 4 : 1;
        const u8* at = Tex().colourImage.data() + TrnImageLevelOffset(side, m, TRN_COLOUR_BLOCK_BYTES) +
                       (y * perRow + x) * TRN_COLOUR_BLOCK_BYTES;
        return std::vector<u8>(at, at + TRN_COLOUR_BLOCK_BYTES);
    }
};

using TrnLight = TrnTexSteps;
using TrnBlend = TrnTexSteps;

// ---------------------------------------------------------------------------
// Light

TEST_F(TrnLight, TheLightTaskLightsFlatGroundAt251WithinItsRect) {
    TrnMapMgr& map = T().mapMgr;
    m_t.Fill([](u32, u32) { return -50.0f; });
    for (u32 y = 0; y <= T().dims[1]; ++y)
        for (u32 x = 0; x <= T().dims[0]; ++x)
            map.intensity.At(x, y) = 7;
    const TrnRect chunk = {0, 0, 33, 33};
    TrnUpdateIntensity(&T(), &chunk);
    for (u32 y = 0; y < 33; ++y)
        for (u32 x = 0; x < 33; ++x)
            ASSERT_EQ(map.intensity.At(x, y), FLAT_LIGHT) << x << ", " << y;
    EXPECT_EQ(map.intensity.At(33, 0), 7) << "outside the rect";
    EXPECT_EQ(map.intensity.At(0, 33), 7) << "outside the rect";

    // A rect past the grid is cut at its last row and column.
    const TrnRect far = {60, 60, 1000, 1000};
    TrnUpdateIntensity(&T(), &far);
    EXPECT_EQ(map.intensity.At(64, 64), FLAT_LIGHT);

    // Heights that are not numbers give no light, and nothing worse.
    m_t.Height(10, 10) = std::numeric_limits<float>::quiet_NaN();
    m_t.Height(20, 20) = std::numeric_limits<float>::infinity();
    TrnUpdateIntensity(&T(), &chunk);
    EXPECT_EQ(map.intensity.At(10, 10), 0);
    EXPECT_EQ(map.intensity.At(11, 10), 0);
    EXPECT_EQ(map.intensity.At(12, 10), FLAT_LIGHT);
}

TEST_F(TrnLight, EachLevelChargesItsStepsAndMakesItsLightTexture) {
    struct Case {
        int level;
        bool high;
        std::vector<int> costs;  // shadow, compute steps, encode
        u32 side, levels, next;
    };
    const Case cases[] = {
        {0, false, {300, 1000, 1000, 1000}, 256, 9, TRN_TEX_PHASE_BLEND},
        {0, true, {300, 1000, 1000, 1000}, 256, 9, TRN_TEX_PHASE_MATERIAL},
        {1, false, {300, 1000, 601}, 128, 8, TRN_TEX_PHASE_BLEND},
        {2, false, {300, 210, 151}, 64, 7, TRN_TEX_PHASE_BLEND},
        {3, false, {300, 125, 38}, 32, 6, TRN_TEX_PHASE_BLEND},
    };
    Relight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TrnTaskTexture* task = Start(1, 1, c.level, TRN_TEX_PHASE_SHADOW, c.high);
        std::vector<int> charged;
        while (task->phase == TRN_TEX_PHASE_SHADOW || task->phase == TRN_TEX_PHASE_LIGHT) {
            int budget = PLENTY;
            const Step step = task->phase == TRN_TEX_PHASE_SHADOW ? TrnTexShadowStep : TrnTexLightStep;
            ASSERT_EQ(step(&Tex(), &T(), &budget), 1);
            charged.push_back(PLENTY - budget);
        }
        EXPECT_EQ(charged, c.costs);
        EXPECT_EQ(task->phase, c.next);
        EXPECT_EQ(task->phaseState, 0u);

        // Lit flat ground is 4 dark in every level.
        EXPECT_EQ(TrnImageLevels(c.side), c.levels);
        ASSERT_EQ(Tex().lightImage.size(), TrnImageBytes(c.side, TRN_INTENSITY_BLOCK_BYTES));
        const u32 dims[2] = {c.side, c.side};
        void* bits = TrnImageTake(&Tex().lightImage, GR_FORMAT_DXT5, c.side);
        EXPECT_TRUE(Tex().lightImage.empty());
        HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_DXT5, dims, c.levels, GR_TEXTURE_TRANSFER_OWNERSHIP);
        const float uv[2] = {0.3f, 0.7f};
        for (u32 m = 0; m < c.levels; ++m)
            EXPECT_EQ(GrTextureSampleAlpha(texture, uv, m), 255u - FLAT_LIGHT) << "level " << m;
        HandleClose(texture);
    }
}

TEST_F(TrnLight, TexelsFollowTheCornersOnEitherSideOfTheDiagonal) {
    TrnGrid<u8>& light = T().mapMgr.intensity;
    light.At(0, 0) = 0;
    light.At(1, 0) = 80;
    light.At(0, 1) = 160;
    light.At(1, 1) = 240;
    struct Case {
        int level;
        u32 i, j;
        u8 expected;
    };
    const Case cases[] = {
        {3, 0, 0, 0},   {2, 0, 0, 0},    {2, 1, 0, 40},   {2, 0, 1, 80},   {2, 1, 1, 120},
        {0, 0, 0, 0},   {0, 7, 0, 70},   {0, 0, 7, 140},  {0, 4, 4, 120},  {0, 7, 7, 210},
    };
    for (const Case& c : cases) {
        const std::vector<u8> texels = LightTexels(0, 0, c.level);
        EXPECT_EQ(Texel(texels, c.level, 0, 0, c.i, c.j), c.expected)
            << "level " << c.level << " texel " << c.i << ", " << c.j;
    }
}

TEST_F(TrnLight, ShadowedSubSamplesDarkenTheirTexels) {
    Relight();
    // Sub-samples x, y of the chunk's cells; the border lies at -8 to -1.
    std::vector<u8> bits(TRN_SHADOW_BITMAP_BYTES);
    auto shade = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0 + 8; y < y1 + 8; ++y)
            for (int x = x0 + 8; x < x1 + 8; ++x)
                bits[y * TRN_SHADOW_STRIDE + x / 8] |= (u8)(0x80 >> (x & 7));
    };
    shade(40, 56, 48, 64);    // cell (5, 7) whole
    shade(160, 80, 168, 84);  // cell (20, 10), its top half
    shade(-8, 32, 0, 40);     // the border left of cell (0, 4)
    m_t.SetShadow(1, 0, bits.data());
    // Cell (12, 3) is marked dark whatever its sub-samples.
    u8* mask = T().mapMgr.shadowBlocks.Ptr() + 1 * TRN_SHADOW_BLOCK_BYTES;
    mask[(3 * 32 + 12) / 8] |= 0x80 >> ((3 * 32 + 12) % 8);

    struct Case {
        int level;
        u32 col, row, i, j;
        u8 expected;
    };
    const Case cases[] = {
        // A texel keeps its own share of light.
        {3, 5, 7, 0, 0, 0},     {3, 20, 10, 0, 0, 125}, {3, 0, 4, 0, 0, FLAT_LIGHT}, {3, 12, 3, 0, 0, 0},
        {3, 6, 7, 0, 0, FLAT_LIGHT},
        {2, 5, 7, 1, 1, 0},     {2, 20, 10, 0, 0, 0},   {2, 20, 10, 0, 1, FLAT_LIGHT}, {2, 12, 3, 1, 0, 0},
        // The finer levels weigh in the neighbours, across cells and the
        // chunk's edge.
        {1, 5, 7, 1, 1, 0},     {1, 5, 7, 0, 1, 62},    {1, 6, 7, 0, 1, 188},  {1, 0, 4, 0, 1, 188},
        {0, 5, 7, 3, 3, 0},     {0, 5, 7, 0, 3, 62},    {0, 4, 7, 7, 3, 188},  {0, 0, 4, 0, 3, 188},
        {0, 20, 10, 3, 1, 0},   {0, 20, 10, 3, 3, 62},  {0, 20, 10, 3, 4, 188}, {0, 12, 3, 4, 4, 0},
        {0, 9, 9, 4, 4, FLAT_LIGHT},
    };
    for (const Case& c : cases) {
        const std::vector<u8> texels = LightTexels(1, 0, c.level);
        EXPECT_EQ(Texel(texels, c.level, c.col, c.row, c.i, c.j), c.expected)
            << "level " << c.level << " cell " << c.col << ", " << c.row << " texel " << c.i << ", " << c.j;
    }
}

TEST_F(TrnLight, UndecodableShadowRunsLeaveTheChunkUnshadowed) {
    Relight();
    std::vector<u8> dark(TRN_SHADOW_BITMAP_BYTES, 0xFF);
    m_t.SetShadow(0, 0, dark.data());
    EXPECT_EQ(LightTexels(0, 0, 3)[0], 0);
    // Runs of chunk (1, 1) that end in the middle of a row.
    TrnMapMgr& map = T().mapMgr;
    const u8 broken[3] = {100, 255, 3};
    map.shadows[3] = {sizeof(broken), map.m_shadowData.Count()};
    map.m_shadowData.Append(broken, sizeof(broken));
    SvcLogCapture log;
    const std::vector<u8> texels = LightTexels(1, 1, 3);
    EXPECT_EQ(log.Count(u"Shadow decompression failure", LOG_ERROR), 1u) << log.Text();
    EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](u8 t) { return t == FLAT_LIGHT; }))
        << "the chunk before's shadow stays behind";
}

TEST_F(TrnLight, TheLightTextureCarriesTheShadowTint) {
    Relight();
    const u8 white[3] = {255, 255, 255};
    TrnSetShadowTint(&Tex(), &T(), white);
    // (38, 38, 38): 15% of white.
    const u32 grey38 = 5 << 11 | 9 << 5 | 5;
    TrnTaskTexture* task = Start(0, 1, 3, TRN_TEX_PHASE_SHADOW);
    RunPhase(task, TrnTexShadowStep);
    RunPhase(task, TrnTexLightStep);
    const std::vector<u8>& image = Tex().lightImage;
    ASSERT_EQ(image.size() % TRN_INTENSITY_BLOCK_BYTES, 0u);
    for (size_t at = 0; at < image.size(); at += TRN_INTENSITY_BLOCK_BYTES) {
        EXPECT_EQ(Get32(&image[at + 8]), grey38 << 16 | grey38);
        EXPECT_EQ(Get32(&image[at + 12]), 0u);
    }
}

TEST_F(TrnLight, PointsInFullShadowAreFoundInTheLightTextures) {
    Relight();
    // Chunk (1, 1), the bottom right, has two dark cells: (5, 7), and (10,
    // 31) on the terrain's bottom edge.
    u8* mask = T().mapMgr.shadowBlocks.Ptr() + 3 * TRN_SHADOW_BLOCK_BYTES;
    for (const u32 cell : {7u * 32 + 5, 31u * 32 + 10})
        mask[cell / 8] |= (u8)(0x80 >> cell % 8);
    TrnTaskTexture* task = Start(1, 1, 1, TRN_TEX_PHASE_SHADOW);
    RunPhase(task, TrnTexShadowStep);
    RunPhase(task, TrnTexLightStep);
    const u32 side = TRN_LIGHT_SIDE >> 1, dims[2] = {side, side};
    HGrTexture texture = GrTextureCreate(TrnImageTake(&Tex().lightImage, GR_FORMAT_DXT5, side), GR_FORMAT_DXT5, dims,
                                         TrnImageLevels(side), GR_TEXTURE_TRANSFER_OWNERSHIP);
    TrnChunkSetTexture(m_t.Chunk(1, 1), texture);
    HandleClose(texture);

    const u32 sample[2] = {40, 40};
    u32 level = 9;
    HGrTexture got = TrnGetLightTexture(&T(), sample, &level);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, m_t.Chunk(1, 1)->texture) << "a handle of its own";
    const float cell57[2] = {5.5f / 32, 7.5f / 32};
    EXPECT_EQ(GrTextureSampleAlpha(got, cell57, 0), 255u);
    EXPECT_EQ(level, 1u);
    HandleClose(got);
    const u32 unlit[2] = {3, 40};
    level = 9;
    EXPECT_EQ(TrnGetLightTexture(&T(), unlit, &level), nullptr) << "chunk (0, 1) has none";
    EXPECT_EQ(level, 0u);

    // Cell (col, row) of chunk (1, 1) is 96 units a side from x 3072 + 96 col
    // and down from y 3072 - 96 row.
    auto at = [](float col, float row) { return Vec2{3072 + 96 * col, 3072 - 96 * row}; };
    struct Case {
        Vec2 point;
        int shadowed;
    };
    const Case cases[] = {
        {at(5.5f, 7.5f), 1},
        {at(6.5f, 7.5f), 0},
        {at(20, 20), 0},
        {at(10.5f, 32), 1},  // the terrain's bottom edge, y0 itself
        {at(10.5f, 33), 0},  // below it
        {at(-1, 7), 0},      // chunk (0, 1), which has no light texture
        {Vec2{std::numeric_limits<float>::quiet_NaN(), 100}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrnIsPointShadowed(&T(), &c.point), c.shadowed) << c.point.x << ", " << c.point.y;
}

TEST_F(TrnLight, AStepShortOfUnitsLeavesEverythingAsItWas) {
    Relight();
    AddTile(0, 0, [](u32, u32, u32) { return Layer(0xFFFF, 0); });
    Orders(0, 0);
    struct Case {
        const char* name;
        u32 phase, phaseState;
        int level;
        int cost;
        Step step;
    };
    const Case cases[] = {
        {"shadow", TRN_TEX_PHASE_SHADOW, 0, 3, 300, TrnTexShadowStep},
        {"compute", TRN_TEX_PHASE_LIGHT, 1, 0, 1000, TrnTexLightStep},
        {"encode", TRN_TEX_PHASE_LIGHT, TRN_LIGHT_ENCODE_STEP, 2, 151, TrnTexLightStep},
        {"blend", TRN_TEX_PHASE_BLEND, 0, 3, 1000, TrnTexBlendStep},
        {"blend on", TRN_TEX_PHASE_BLEND, 1 << 16 | 8, 1, 1000, TrnTexBlendStep},
        {"reduce", TRN_TEX_PHASE_REDUCE, 0, 3, 265, TrnTexReduceStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrnTaskTexture* task = Start(0, 0, c.level, c.phase);
        task->phaseState = c.phaseState;
        if ((c.phase == TRN_TEX_PHASE_BLEND && c.phaseState) || c.phase == TRN_TEX_PHASE_REDUCE)
            Tex().colourImage.assign(TrnImageBytes(TRN_COLOUR_SIDE >> c.level, TRN_COLOUR_BLOCK_BYTES), 0);
        const size_t light = Tex().lightImage.size(), colour = Tex().colourImage.size();
        int budget = c.cost - 1;
        EXPECT_EQ(c.step(&Tex(), &T(), &budget), 0);
        EXPECT_EQ(budget, c.cost - 1);
        EXPECT_EQ(task->phase, c.phase);
        EXPECT_EQ(task->phaseState, c.phaseState);
        EXPECT_EQ(Tex().lightImage.size(), light);
        EXPECT_EQ(Tex().colourImage.size(), colour);
        budget = c.cost;
        EXPECT_EQ(c.step(&Tex(), &T(), &budget), 1);
        EXPECT_EQ(budget, 0);
        EXPECT_TRUE(task->phase != c.phase || task->phaseState != c.phaseState) << "the step moved on";
    }
}

// ---------------------------------------------------------------------------
// Blending

TEST_F(TrnBlend, CellsTakeTheirBaseAndUpToTwoLayersAboveIt) {
    // Tiles 0 to 3 have their own index as priority; tile 4 shares 1's.
    for (u32 tile = 0; tile < 5; ++tile)
        AddTile(tile, (u8)(tile == 4 ? 1 : tile), [](u32, u32, u32) { return Layer(0xFFFF, 0); });
    constexpr u32 NONE = TRN_LAYER_NONE;
    auto piece = [](u32 tile, u32 p) { return tile | p << 16; };
    struct Case {
        u32 corners[4];  // tiles at TL, TR, BL, BR
        u32 surface;
        u32 high[3];
        u32 low[3];
    };
    const Case cases[] = {
        // One tile: the base quadrant alone.
        {{0, 0, 0, 0}, 2, {piece(0, 2), NONE, NONE}, {piece(0, 5), NONE, NONE}},
        // A higher tile at the bottom right spreads from there.
        {{0, 0, 0, 1}, 1, {piece(0, 1), piece(1, 3), NONE}, {piece(0, 2), piece(1, 8), NONE}},
        // Its diagonal pair needs two pieces; the fourth layer is left out.
        {{0, 2, 2, 3}, 3, {piece(0, 3), piece(2, 0x8001), piece(2, 1)}, {piece(0, 8), piece(2, 6), piece(3, 8)}},
        // Four priorities: the three lowest.
        {{0, 1, 2, 3}, 1, {piece(0, 1), piece(1, 1), piece(2, 0x8001)}, {piece(0, 2), piece(1, 2), piece(2, 4)}},
        // Equal priorities are one layer, of the first corner's tile.
        {{1, 4, 0, 1}, 1, {piece(0, 1), piece(1, 0x8000), piece(1, 3)}, {piece(0, 2), piece(1, 11), NONE}},
        // Corners of the base's priority add nothing.
        {{2, 0, 0, 2}, 2, {piece(0, 2), piece(2, 0x8003), piece(2, 3)}, {piece(0, 5), piece(2, 9), NONE}},
    };
    for (const Case& c : cases) {
        const u8 order = Order(c.corners);
        u32 high[3], low[3];
        TrnCellLayers(&Tex(), &T(), c.corners, order, c.surface, high);
        TrnCellLowLayers(&Tex(), &T(), c.corners, order, c.surface, low);
        const std::vector<u32> h(high, high + 3), l(low, low + 3);
        EXPECT_EQ(h, std::vector<u32>(c.high, c.high + 3)) << c.corners[0] << c.corners[1] << c.corners[2] << c.corners[3];
        EXPECT_EQ(l, std::vector<u32>(c.low, c.low + 3)) << c.corners[0] << c.corners[1] << c.corners[2] << c.corners[3];
    }

    // A quadrant drawn or not, every cell takes one draw.
    const u32 one[4] = {0, 0, 0, 0};
    const u32 chunk[2] = {1, 0};
    auto quadrants = [&](u32 firstSurface) {
        TrnTexReseed(&Tex(), chunk);
        std::vector<u32> q;
        for (u32 cell = 0; cell < 40; ++cell) {
            u32 layers[3];
            TrnCellLayers(&Tex(), &T(), one, 0xE4, cell ? 0 : firstSurface, layers);
            q.push_back(layers[0] >> 16);
        }
        return q;
    };
    std::vector<u32> drawn = quadrants(0), after = quadrants(3);
    EXPECT_EQ(after[0], 3u);
    EXPECT_TRUE(std::equal(drawn.begin() + 1, drawn.end(), after.begin() + 1));
    EXPECT_EQ(std::set<u32>(drawn.begin(), drawn.end()).size(), 4u);
}

TEST_F(TrnBlend, HighDetailVerticesSampleTheirPiecesInTheAtlas) {
    AddTile(0, 0, [](u32, u32, u32) { return Layer(0xFFFF, 0); });
    AddTile(1, 1, [](u32, u32, u32) { return Layer(0xFFFF, 0); });
    AddTile(2, 2, [](u32, u32, u32) { return Layer(0xFFFF, 0); });
    TrnAtlas& atlas = Tex().atlas;
    atlas.blankCentre[0] = 0.125f;
    atlas.blankCentre[1] = 0.25f;
    atlas.texelSize[0] = atlas.texelSize[1] = 1.0f / 1024;
    atlas.quadWindow[0] = atlas.quadWindow[1] = 0.1875f;
    for (u32 q = 0; q < 4; ++q) {
        atlas.quadOrigin[q][0] = q & 1 ? 0.25f : 0.0078125f;
        atlas.quadOrigin[q][1] = q & 2 ? 0.25f : 0.0078125f;
    }
    atlas.tileSet.byNumber[0]->atlasUv[0] = 0.5f;
    atlas.tileSet.byNumber[1]->atlasUv[1] = 0.5f;
    atlas.tileSet.byNumber[2]->atlasUv[0] = atlas.tileSet.byNumber[2]->atlasUv[1] = 0.5f;
    using Uv = std::vector<float>;
    // Layers as (u, v) at TL, TR, BL, BR.
    auto layer = [](float u, float v, float w, float h) { return Uv{u, v, u + w, v, u, v + h, u + w, v + h}; };
    const Uv blank = layer(0.125f, 0.25f, 1.0f / 1024, 1.0f / 1024);
    struct Case {
        u32 corners[4];
        u32 surface;
        Uv layers[3];
    };
    const Case cases[] = {
        // Tile 0's quadrant 1, tile 1's quadrant 3, and the blank slot.
        {{0, 0, 0, 1}, 1, {layer(0.75f, 0.0078125f, 0.1875f, 0.1875f), layer(0.25f, 0.75f, 0.1875f, 0.1875f), blank}},
        // Tile 2's quadrant 3 turned: its corners swap across the middle.
        {{2, 0, 0, 2},
         2,
         {layer(0.5078125f, 0.25f, 0.1875f, 0.1875f),
          layer(0.9375f, 0.9375f, -0.1875f, -0.1875f),
          layer(0.75f, 0.75f, 0.1875f, 0.1875f)}},
        // A tile the atlas does not hold samples the blank slot.
        {{0, 0, 0, 7}, 1, {layer(0.75f, 0.0078125f, 0.1875f, 0.1875f), blank, blank}},
    };
    T().mapMgr.tileBytes.Add(0);  // tiles 3 to 7: known to the map, not to the atlas
    T().mapMgr.tileBytes.Add(0);
    T().mapMgr.tileBytes.Add(0);
    T().mapMgr.tileBytes.Add(0);
    T().mapMgr.tileBytes.Add(9);
    for (const Case& c : cases) {
        TrnHighVertex vertices[4];
        TrnTexVertexLayers(&Tex(), &T(), c.corners, Order(c.corners), c.surface, vertices);
        for (u32 k = 0; k < 3; ++k) {
            Uv got;
            for (const TrnHighVertex& v : vertices) {
                got.push_back(v.tile[2 * k]);
                got.push_back(v.tile[2 * k + 1]);
            }
            EXPECT_EQ(got, c.layers[k]) << "layer " << k << " of corners " << c.corners[3];
        }
    }
}

TEST_F(TrnBlend, AChunkOfOneTileComposesThatTilesPicture) {
    // Every block of the tile's variant image is its own colour.
    auto colour = [](u32 b, u32 cell, u32 k) { return (u16)(0x8000 | b << 13 | cell << 9 | k << 1); };
    AddTile(0, 0, [&](u32 b, u32 c, u32 k) { return Layer(colour(b, c, k), 1, k * 0x01010101u); });
    // Some cells name their quadrant; the others draw it.
    for (u32 row = 0; row < CHUNK_SIZE; ++row)
        for (u32 col = 0; col < CHUNK_SIZE; ++col)
            if ((col + row) % 3 == 0)
                SetSurface(CHUNK_SIZE + col, row, col % 3 + 1);
    Orders(1, 0);
    for (const int level : {3, 1, 0}) {
        SCOPED_TRACE(level);
        std::vector<u8> first;
        for (u32 run = 0; run < 2; ++run) {
            TrnTaskTexture* task = Start(1, 0, level, TRN_TEX_PHASE_BLEND);
            u32 steps = 0;
            while (task->phase == TRN_TEX_PHASE_BLEND) {
                Tex().random.Get();  // whatever draws between the steps
                int budget = PLENTY;
                ASSERT_EQ(TrnTexBlendStep(&Tex(), &T(), &budget), 1);
                ++steps;
            }
            EXPECT_EQ(steps, std::vector<u32>({32 + 8 + 2 + 1, 8 + 2 + 1, 2 + 1, 1})[level]);
            EXPECT_EQ(task->phase, TRN_TEX_PHASE_REDUCE);
            if (run) {
                EXPECT_EQ(Tex().colourImage, first) << "the same quadrants every time";
                continue;
            }
            first = Tex().colourImage;
            std::set<u32> drawn;
            for (u32 row = 0; row < CHUNK_SIZE; ++row)
                for (u32 col = 0; col < CHUNK_SIZE; ++col) {
                    const bool named = (col + row) % 3 == 0;
                    // The quadrant: named, or the one the first block shows.
                    const u16 shown = Get16(Composed(level, 0, col * (8 >> level), row * (8 >> level)).data());
                    u32 q = named ? col % 3 + 1 : 4;
                    for (u32 k = 0; k < 4 && !named; ++k)
                        if (shown == colour(level, TRN_QUADRANT_CELLS[k], 0))
                            q = k;
                    ASSERT_LT(q, 4u) << "cell " << col << ", " << row;
                    if (!named)
                        drawn.insert(q);
                    for (u32 m = 0; level + m < TRN_TEX_LEVELS; ++m) {
                        const u32 b = level + m, n = 8 >> b;
                        for (u32 k = 0; k < n * n; ++k) {
                            const std::vector<u8> want =
                                ColourPart(Layer(colour(b, TRN_QUADRANT_CELLS[q], k), 1, k * 0x01010101u));
                            ASSERT_EQ(Composed(level, m, col * n + k % n, row * n + k / n), want)
                                << "mip " << m << " cell " << col << ", " << row << " block " << k;
                        }
                    }
                }
            EXPECT_EQ(drawn.size(), 4u);
        }
    }
}

TEST_F(TrnBlend, AnUpperLayerTakesTheVariantCellOfItsCorners) {
    const u16 base = 0x07E0, over = 0x001F, wrong = 0xF800;
    AddTile(0, 0, [&](u32, u32, u32) { return Layer(base, base, 0); });
    // Half transparent in the cell of the bottom-right corner alone.
    AddTile(1, 1, [&](u32, u32 cell, u32) {
        return cell == 8 ? Layer(over, over, 0, 0x8888888888888888) : Layer(wrong, wrong, 0);
    });
    SetTile(4, 5, 1);  // the bottom right of cell (3, 4), the top left of (4, 5)
    Orders(0, 0);
    TrnTaskTexture* task = Start(0, 0, 3, TRN_TEX_PHASE_BLEND);
    RunPhase(task, TrnTexBlendStep);
    const TrnLayerBlock a = Layer(base, base, 0), b = Layer(over, over, 0, 0x8888888888888888), none = {};
    const TrnLayerBlock* layers[3] = {&a, &b, &none};
    TrnColourBlock blended;
    TrnBlendLayers(layers, &blended);
    EXPECT_EQ(Composed(3, 0, 3, 4), std::vector<u8>(blended.bytes, blended.bytes + 8));
    EXPECT_EQ(Get16(Composed(3, 0, 4, 5).data()), wrong) << "cell 1 of the upper tile, opaque";
    EXPECT_EQ(Get16(Composed(3, 0, 2, 4).data()), base);
}

TEST_F(TrnBlend, TheSmallerMipsAreHalvedFromTheComposedOnes) {
    const u16 left = 0x07E0, right = 0x001F;
    AddTile(0, 0, [&](u32, u32, u32) { return Layer(left, left, 0); });
    AddTile(1, 0, [&](u32, u32, u32) { return Layer(right, right, 0); });
    for (u32 y = 0; y <= T().dims[1]; ++y)
        for (u32 x = 16; x <= T().dims[0]; ++x)
            SetTile(x, y, 1);
    Orders(0, 0);
    for (const int level : {0, 3}) {
        SCOPED_TRACE(level);
        TrnTaskTexture* task = Start(0, 0, level, TRN_TEX_PHASE_BLEND);
        RunPhase(task, TrnTexBlendStep);
        int budget = 265;
        ASSERT_EQ(TrnTexReduceStep(&Tex(), &T(), &budget), 1);
        EXPECT_EQ(budget, 0);
        EXPECT_EQ(task->phase, TRN_TEX_PHASE_MATERIAL);
        const u32 side = TRN_COLOUR_SIDE >> level, levels = TrnImageLevels(side);
        for (u32 m = 0; m < levels; ++m) {
            const u32 perRow = (side >> m) / 4;
            if (perRow > 1) {
                for (u32 x = 0; x < perRow; ++x)
                    EXPECT_EQ(Get16(Composed(level, m, x, perRow - 1).data()), x < perRow / 2 ? left : right)
                        << "mip " << m << " block " << x;
                continue;
            }
            // The last blocks mix both halves.
            const std::vector<u8> block = Composed(level, m, 0, 0);
            const u16 c0 = Get16(block.data()), c1 = Get16(block.data() + 2);
            EXPECT_TRUE(m + 1 < levels ? c0 == left && c1 == right : c0 != left && c0 != right)
                << "mip " << m << ": " << c0 << ", " << c1;
        }
    }
}

}  // namespace
