// The texture task end to end on the graphics fake: an imported terrain's
// update runs until its queue drains, and every chunk in the window ends
// with a material of real images - a light texture, and at low detail a
// composed colour texture, of the sizes their level asks - never the
// default texture the material step falls back to when an image is missing
// or of another size.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Fakes/FakeGrScene.h"
#include "Tests/TestContext.h"
#include "Tools/MapWrite/MapWriteTerrain.h"

namespace {

constexpr float CHUNK = 32 * 96.0f;
constexpr u32 CHUNKS = 3;
const wchar NO_NAMES[] = u"\0";

class TrnTexRun : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrSceneReset();
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        TrnSetRadiusFactor(1);
        TrnSetLodScale(nullptr, 1);
    }
    void TearDown() override {
        if (m_terrain)
            TrnDestroy(m_terrain);
        m_prop.Stop();
        TrnSetPref(TRN_PREF_TEX_QUALITY, 0);
    }
    // Rolling ground of two tiles over CHUNKS x CHUNKS chunks, imported.
    void Import(int quality) {
        TrnSetPref(TRN_PREF_TEX_QUALITY, quality);
        MapTerrainDesc d;
        d.dims[0] = d.dims[1] = CHUNKS * 32;
        for (u32 y = 0; y < d.dims[1]; ++y)
            for (u32 x = 0; x < d.dims[0]; ++x) {
                d.heights.push_back(std::round(-200 - 150 * std::sin((float)x * 0.2f) * std::cos((float)y * 0.15f)));
                d.tileMap.push_back((u8)((x / 5 + y / 7) % 2));
                d.shadowCells.push_back(x % 11 == 0);
            }
        d.tileBytes = {0, 1};
        d.tileIds = {0x04, 0x09};
        d.viewChunks = 8;
        d.lightAngle = 113;
        const std::vector<u8> stripped = MapTerrainEncode(d, nullptr);
        const float half = CHUNK * CHUNKS / 2;
        const MathRect rect = {-half, -half, half, half};
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        TGrowArray<u8> bloated;
        ASSERT_TRUE(TrnBloat(&rect, (u32)stripped.size(), stripped.data(), &progress, &bloated));
        m_terrain = TrnCreate(&rect, 0, bloated.Count(), bloated.Ptr(), NO_NAMES, &progress);
        ASSERT_TRUE(m_terrain);
        TrnSetUpdating(m_terrain, 1);
    }
    // The camera over the centre, the update run until nothing is left.
    void Drain(float height) {
        const Vec3 eye = {0, 0, -height}, down = {0, 0, 1};
        TrnSetCamera(m_terrain, &eye, &down, 0);
        for (u32 guard = 0; m_terrain->tasks.total && guard < 20000; ++guard)
            TrnRunUpdate(m_terrain, 2);
        ASSERT_EQ(m_terrain->tasks.total, 0u);
    }
    static const FakeGrTexture* TextureOf(HGrTexture texture) { return FakeGrTextureOf(texture); }
    // Each built chunk's light texture and material textures against the
    // sizes of its level; the chunks seen at each detail.
    void Check(u32* high, u32* low) {
        *high = *low = 0;
        const HGrTexture fallback = m_terrain->tex.defaultTexture;
        ASSERT_TRUE(fallback);
        for (TrnChunkRectIter it(&m_terrain->chunkMgr, m_terrain->update.window); !it.Done(); it.Step()) {
            const TrnChunk* chunk = it.Chunk();
            if (!ChunkIsBuilt(chunk))
                continue;
            SCOPED_TRACE(testing::Message() << "chunk " << chunk->coord[0] << ", " << chunk->coord[1]);
            ASSERT_TRUE(chunk->material && chunk->texture);
            const int level = chunk->prevTexLevel;
            const bool isHigh = chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL);
            ++*(isHigh ? high : low);
            const u32 colourSide = 1024u >> (level < 3 ? level : 3);
            const u32 lightSide = isHigh ? 256 : colourSide / 4;
            const FakeGrTexture* light = TextureOf(chunk->texture);
            EXPECT_NE(chunk->texture, fallback);
            EXPECT_EQ(light->duplicateOf, 0u);
            EXPECT_EQ(light->dims[0], lightSide) << "level " << level;
            EXPECT_EQ(light->dims[1], lightSide);
            const FakeGrMaterial* material = FakeGrMaterialOf(chunk->material);
            bool lightUsed = false, colourFound = false;
            for (HGrTexture t : material->textures) {
                EXPECT_NE(t, fallback);
                lightUsed |= TextureOf(t)->format == light->format && TextureOf(t)->dims[0] == lightSide;
                colourFound |= !isHigh && TextureOf(t)->dims[0] == colourSide && TextureOf(t)->dims[1] == colourSide;
            }
            EXPECT_TRUE(lightUsed);
            EXPECT_EQ(colourFound, !isHigh) << "level " << level;
        }
    }

    TestContext m_prop;
    Terrain* m_terrain = nullptr;
};

TEST_F(TrnTexRun, EveryDrainedChunkCarriesItsOwnImages) {
    // Quality 0: low detail everywhere, levels by distance; quality 2 draws
    // the chunks near the camera at high detail from the atlas.
    const struct {
        int quality;
        float height;
        bool wantHigh;
    } cases[] = {{0, 1500, false}, {2, 1500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        Import(c.quality);
        Drain(c.height);
        u32 high = 0, low = 0;
        Check(&high, &low);
        EXPECT_EQ(c.wantHigh ? high : low, CHUNKS * CHUNKS);
        TrnDestroy(m_terrain);
        m_terrain = nullptr;
    }
}

}  // namespace
