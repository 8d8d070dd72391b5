// The cloud layers on the recording back end: the disc, the two heaviest
// records, the fade by the viewer's height, and the alpha textures made from
// the terrain for each cloud altitude.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Environment/Private/EnvClouds.h"
#include "Fakes/FakeGrDdi.h"
#include "Fakes/FakeTerrain.h"
#include "TestContext.h"
#include "Tests/Base/Services/SvcTestLog.h"

namespace envclouds {

TEST(EnvCloudsDisc, HasACentreAndSevenRings) {
    EXPECT_EQ(CLOUD_VERTICES, 169u);
    EXPECT_EQ(CLOUD_INDICES, 900u);
    std::vector<EnvCloudVertex> v(CLOUD_VERTICES);
    std::vector<u16> indices(CLOUD_INDICES, 0xFFFF);
    EnvCloudsMakeDisc(v.data(), indices.data());
    for (u16 index : indices)
        ASSERT_LT(index, CLOUD_VERTICES);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    // The outer ring: at the disc's radius, clear, half a texture out.
    const EnvCloudVertex& rim = v[1 + 6 * 24];
    EXPECT_NEAR(rim.x, CLOUD_DISC_RADIUS, 0.01);
    EXPECT_EQ(rim.color, 0x00FFFFFFu);
    EXPECT_NEAR(rim.u, 0.5f, 1e-6);
    // Ring 3 (t = 1/2): alpha (1 - 1/4) * 255.
    EXPECT_EQ(v[1 + 3 * 24].color >> 24, 191u);
    // The fan closes on the first ring's first vertex; the last band ends on
    // the outer ring's last vertex.
    EXPECT_EQ(indices[3 * 23 + 0], 0);
    EXPECT_EQ(indices[3 * 23 + 1], 24);
    EXPECT_EQ(indices[3 * 23 + 2], 1);
    EXPECT_EQ(indices[CLOUD_INDICES - 1], 5 * 24 + 23 + 25);
}

TEST(EnvCloudsSelect, KeepsTheHeaviestTwoAndScalesThem) {
    const struct {
        std::vector<EnvSelect> in, out;
    } cases[] = {
        {{{-1, 0.5f}, {0, 0.3f}, {1, 0.2f}}, {{-1, 0.625f}, {0, 0.375f}}},
        {{{0, 0.2f}, {1, 0.3f}, {-1, 0.5f}}, {{-1, 0.625f}, {1, 0.375f}}},
        {{{0, 0.25f}, {1, 0.75f}}, {{1, 0.75f}, {0, 0.25f}}},
        {{{0, 0.5f}, {1, 0.5f}}, {{0, 0.5f}, {1, 0.5f}}},  // a tie keeps its order
        {{{-1, 1}}, {{-1, 1}}},
    };
    for (const auto& c : cases) {
        TGrowArray<EnvSelect> list(32);
        for (const EnvSelect& s : c.in)
            list.Add(s);
        EnvSelectKeepHeaviest(&list, CLOUD_LAYERS);
        ASSERT_EQ(list.Count(), c.out.size());
        for (u32 i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list[i].index, c.out[i].index) << i;
            EXPECT_FLOAT_EQ(list[i].weight, c.out[i].weight) << i;
        }
    }
}

TEST(EnvCloudsAlphaTexture, TheGroundCutsTheCloudsAwayInTheBand) {
    // Clouds at 4000 with band share 0.25: the band is 2000 deep, from 2000
    // up to 4000.
    const struct {
        float ground;
        u32 alpha;
    } cases[] = {{-500, 255}, {2000, 255}, {2500, 191}, {3000, 127}, {4000, 0}, {6000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(EnvCloudsAlphaByte(c.ground, 4000, 0.25f), c.alpha) << c.ground;
    // Clouds at altitude 0 have no band: ground at or below them keeps them.
    EXPECT_EQ(EnvCloudsAlphaByte(0, 0, 0.25f), 255u);
    EXPECT_EQ(EnvCloudsAlphaByte(10, 0, 0.25f), 0u);
}

class EnvCloudsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        FakeTerrainGet() = {};
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(m_device, nullptr);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        EnvDefaultSettings(&m_env.envGlobal);
        m_env.envGlobal.flags = ENV_GROUP_ALL;
        m_env.mapRect = {-6144, -6144, 6144, 6144};
        m_clouds = EnvCloudsInit();
        EnvCloudsSetup(m_clouds, &m_env);
    }
    void TearDown() override {
        EnvCloudsDestroy(m_clouds);
        if (m_terrain)
            TrnDestroy(m_terrain);
        HandleCloseSafe(m_device);
        m_prop.Stop();
        FakeGrDdiReset();
    }
    EnvRecord* Record(float altitude, float band = 0.25f, const wchar* texture = u"CloudsNoise1") {
        m_records.push_back(std::make_unique<EnvRecord>());
        EnvRecord* record = m_records.back().get();
        record->flags = ENV_GROUP_CLOUDS;
        record->cloudAltitude = altitude;
        record->cloudBand = band;
        record->cloudTexture = texture;
        record->cloudOpacity = 1;
        record->cloudTexScale = 1;
        record->cloudSpeed = 0.5f;
        m_env.envArray.Add(record);
        return record;
    }
    Terrain* Ground() {
        const MathRect rect = {-6144, -6144, 6144, 6144};  // 128 cells a side
        m_terrain = TrnCreateEmpty(&rect, 0);
        return m_terrain;
    }
    std::vector<HGrModel> Frame(std::vector<EnvSelect> select, float viewerZ) {
        const Vec3 wind = {1, 0, 0}, viewer = {0, 0, viewerZ};
        EnvCloudsUpdate(m_clouds, 0.1f, &wind, select.data(), (u32)select.size());
        TGrowArray<HGrModel> models(4);
        EnvCloudsRender(m_clouds, &viewer, &models);
        return std::vector<HGrModel>(models.Ptr(), models.Ptr() + models.Count());
    }

    TestContext m_prop;
    HGrDevice m_device = nullptr;
    Environment m_env;
    std::vector<std::unique_ptr<EnvRecord>> m_records;
    Terrain* m_terrain = nullptr;
    EnvClouds* m_clouds = nullptr;
};

TEST_F(EnvCloudsTest, AViewerInsideTheHeavierLayerHidesBoth) {
    Record(3000);
    Record(6000);
    const std::vector<EnvSelect> select = {{0, 0.6f}, {1, 0.4f}};
    const struct {
        float viewerZ;
        u32 drawn;
    } cases[] = {{-3000, 0}, {-6000, 1}, {-10000, 2}, {0, 2}, {-2750, 2}};
    for (const auto& c : cases) {
        const std::vector<HGrModel> models = Frame(select, c.viewerZ);
        EXPECT_EQ(models.size(), c.drawn) << c.viewerZ;
        if (!models.empty()) {
            EXPECT_EQ(models[0], m_clouds->models[0]);
        }
    }
    EXPECT_EQ(m_clouds->modelBuilds, 1u);
    // 250 units off the heavy layer: half the fade distance, a quarter alpha.
    const Vec3 near = {0, 0, -2750};
    EXPECT_EQ(EnvCloudsAlpha(m_records[0].get(), 0.6f, &near), (u32)(0.25f * 0.6f * 255));
}

TEST_F(EnvCloudsTest, LayersWithoutATextureAreNotDrawn) {
    Record(3000, 0.25f, nullptr);
    Record(6000);
    const std::vector<HGrModel> models = Frame({{0, 0.6f}, {1, 0.4f}}, -10000);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0], m_clouds->models[1]);
}

TEST_F(EnvCloudsTest, AlphaTexturesOnePerAltitudeUpToFive) {
    Record(3000);
    Record(3000);                          // shares the first one's
    Record(4000, 0);                       // no band
    Record(4500, 0.25f, nullptr);          // no texture
    Record(5000)->flags = ENV_GROUP_FOG;   // sets no clouds
    for (float altitude : {6000.0f, 7000.0f, 8000.0f, 9000.0f})
        Record(altitude);
    SvcLogCapture log;
    EnvCloudsBuildAlpha(m_clouds, Ground());
    EXPECT_EQ(m_clouds->alphaCount, CLOUD_ALPHA_MAX);
    const float keys[CLOUD_ALPHA_MAX] = {3000, 6000, 7000, 8000, 9000};
    for (u32 i = 0; i < CLOUD_ALPHA_MAX; ++i) {
        EXPECT_EQ(m_clouds->alphaAltitudes[i], keys[i]);
        EXPECT_NE(m_clouds->alphaMaps[i], nullptr);
    }
    // The global record sets clouds but has no texture; the sixth altitude
    // (9000 was the fifth) is turned away with one line.
    EXPECT_EQ(log.Count(u"Maps can have a maximum of 5 cloud alpha textures."), 0u) << log.Text();
    Record(10000);
    EnvCloudsBuildAlpha(m_clouds, m_terrain);
    EXPECT_EQ(log.Count(u"Maps can have a maximum of 5 cloud alpha textures.", LOG_PERF), 1u) << log.Text();
    // That layer is drawn without one.
    const std::vector<HGrModel> models = Frame({{(i32)m_env.envArray.Count() - 1, 1}}, 0);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(m_clouds->usesAlpha[0], 0u);
    Frame({{0, 1}}, 0);
    EXPECT_EQ(m_clouds->usesAlpha[0], 1u);
}

}  // namespace envclouds
