// The sky on the recording back end: the dome's geometry, the haze and the
// second dome's scale, and when the materials are built again.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Environment/Private/EnvSky.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace envsky {

constexpr u32 SHADER_CAPS = SKY_CAPS_SHADER_MODEL | SKY_CAPS_PIXEL_SHADERS | SKY_CAPS_PROGRAMS;

TEST(EnvSkyDome, HasElevenRingsOfTwentyFourVertices) {
    EXPECT_EQ(SKY_DOME_VERTICES, 264u);
    EXPECT_EQ(SKY_DOME_INDICES, 1380u);
    std::vector<EnvSkyVertex> v(SKY_DOME_VERTICES);
    std::vector<u16> indices(SKY_DOME_INDICES, 0xFFFF);
    EnvSkyMakeDome(1000, v.data(), indices.data());
    for (u16 index : indices)
        ASSERT_LT(index, SKY_DOME_VERTICES);
    // The horizon ring: full radius at z 0, darkest grey (never 0), t 1.
    EXPECT_NEAR(v[0].x, 1000, 0.01);
    EXPECT_EQ(v[0].z, 0);
    EXPECT_EQ(v[0].color, 0xFF010101u);
    EXPECT_EQ(v[0].u, 1);
    EXPECT_EQ(v[0].v, 1);
    // A ring's last vertex lies on its first, its u at 0.
    EXPECT_NEAR(v[23].x, v[0].x, 0.01);
    EXPECT_NEAR(v[23].y, v[0].y, 0.01);
    EXPECT_EQ(v[23].u, 0);
    // Ring 5 is the rim of the cap, up at the full radius; ring 6 half way in.
    EXPECT_NEAR(v[5 * 24].z, -1000, 0.01);
    EXPECT_NEAR(v[6 * 24].x, 500, 0.01);
    EXPECT_EQ(v[5 * 24].color, 0xFF8F8F8Fu);  // (1 - 0.25)^2 * 255 = 143.4
    // The zenith ring gathers at the centre, nearly white.
    EXPECT_NEAR(v[10 * 24 + 7].x, 0, 0.01);
    EXPECT_EQ(v[10 * 24].color, 0xFFFEFEFEu);
    // The first and last triangles.
    const u16 first[6] = {0, 25, 1, 0, 24, 25};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], first[i]);
    EXPECT_EQ(indices[SKY_DOME_INDICES - 1], 9 * 24 + 24 + 23);
}

TEST(EnvSkyDome, HazeAndSecondDomeScale) {
    const struct {
        float distance, bias, domeScale;
        float haze0, haze1, scale;
    } cases[] = {
        {0, 0, 1, 100000000.0f, 0, 0.975f},
        {0.5f, 0.25f, 0.5f, 4, -0.25f, 0.75f},
        {1, 0, 0, 1, 0, 0.5f},
    };
    for (const auto& c : cases) {
        EnvSettings s{};
        s.skyHazeDistance = c.distance;
        s.skyHazeBias = c.bias;
        s.skyDomeScale = c.domeScale;
        float haze[4] = {-1, -1, -1, -1};
        EnvSkyHazeScale(&s, haze);
        EXPECT_EQ(haze[0], c.haze0) << c.distance;
        EXPECT_EQ(haze[1], c.haze1) << c.distance;
        EXPECT_EQ(haze[2], 0);
        EXPECT_EQ(haze[3], 0);
        EXPECT_FLOAT_EQ(EnvSkyDome2Scale(&s), c.scale) << c.domeScale;
    }
}

class EnvSkyTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDdiReset();
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(m_device, nullptr);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        Caps(SHADER_CAPS);
        EnvDefaultSettings(&m_env.envGlobal);
        m_env.envGlobal.flags = ENV_GROUP_ALL;
        m_env.envGlobal.skyTextures[0] = u"SkyRampDay";
        m_env.envGlobal.skyTextures[1] = u"SkyCloudsHigh";
        m_env.envGlobal.skyTextures[2] = u"SkyCloudsLow";
        m_env.envGlobal.skyDomeScale = 1;
        m_env.current = m_env.envGlobal;
        for (auto& record : m_records) {
            record.flags = ENV_GROUP_SKY;
            record.skyTextures[0] = u"SkyRampDusk";
            m_env.envArray.Add(&record);
        }
        m_sky = EnvSkyInit();
        EnvSkySetup(m_sky, &m_env, ENV_FAR_DISTANCE);
    }
    void TearDown() override {
        EnvSkyDestroy(m_sky);
        HandleCloseSafe(m_device);
        m_prop.Stop();
        FakeGrDdiReset();
    }
    void Caps(u32 caps) { GrDeviceSetModeMetric(m_device, GR_MODE_WINDOWED, GR_METRIC_CAPS, caps); }
    void Update(std::vector<EnvSelect> select) {
        EnvSkyUpdate(m_sky, 0.1f, &m_env, &m_env.current, select.data(), (u32)select.size());
    }
    std::vector<HGrModel> Render() {
        TGrowArray<HGrModel> models(4);
        EnvSkyRender(m_sky, &m_env.current, &models);
        return std::vector<HGrModel>(models.Ptr(), models.Ptr() + models.Count());
    }

    TestContext m_prop;
    HGrDevice m_device = nullptr;
    Environment m_env;
    EnvRecord m_records[3];
    EnvSky* m_sky = nullptr;
};

TEST_F(EnvSkyTest, ASecondRecordEnteringRebuildsOnce) {
    Update({{ENV_SELECT_GLOBAL, 1}});
    EXPECT_EQ(m_sky->materialBuilds, 1u);
    EXPECT_EQ(m_sky->select.Count(), 1u);
    Update({{ENV_SELECT_GLOBAL, 1}});
    EXPECT_EQ(m_sky->materialBuilds, 1u);
    // A record comes in: one rebuild, then the weights change without one.
    Update({{ENV_SELECT_GLOBAL, 0.7f}, {0, 0.3f}});
    EXPECT_EQ(m_sky->materialBuilds, 2u);
    Update({{ENV_SELECT_GLOBAL, 0.6f}, {0, 0.4f}});
    EXPECT_EQ(m_sky->materialBuilds, 2u);
    // The order by weight is what counts: the heavier one first.
    Update({{ENV_SELECT_GLOBAL, 0.4f}, {0, 0.6f}});
    EXPECT_EQ(m_sky->materialBuilds, 3u);
    EXPECT_EQ(m_sky->select[0].index, 0);
    // Three records: the two heaviest, their weights summing to 1.
    Update({{ENV_SELECT_GLOBAL, 0.2f}, {0, 0.5f}, {1, 0.3f}});
    ASSERT_EQ(m_sky->select.Count(), 2u);
    EXPECT_FLOAT_EQ(m_sky->select[0].weight, 0.625f);
    EXPECT_EQ(m_sky->select[1].index, 1);
    EXPECT_FLOAT_EQ(m_sky->select[1].weight, 0.375f);
    // A fade marks it dirty: the same selection builds again.
    const u32 builds = m_sky->materialBuilds;
    EnvSkyMarkDirty(m_sky);
    Update({{ENV_SELECT_GLOBAL, 0.2f}, {0, 0.5f}, {1, 0.3f}});
    EXPECT_EQ(m_sky->materialBuilds, builds + 1);
}

TEST_F(EnvSkyTest, RampsLoadOncePerNameAndWaitForTheDevice) {
    // Asked for before the first update (a night mode started early).
    EXPECT_EQ(EnvSkyLoadRamp(m_sky, u"SkyRampNight"), 1u);
    EXPECT_EQ(EnvSkyLoadRamp(m_sky, nullptr), 0u);
    ASSERT_EQ(m_sky->ramps.size(), 1u);
    EXPECT_EQ(m_sky->ramps[0].texture, nullptr);
    Update({{ENV_SELECT_GLOBAL, 1}});
    // The global record's ramp, the local records' one ramp, and the early one.
    ASSERT_EQ(m_sky->ramps.size(), 3u);
    for (const EnvSkyRamp& ramp : m_sky->ramps)
        EXPECT_NE(ramp.texture, nullptr);
    EXPECT_EQ(EnvSkyLoadRamp(m_sky, u"SkyRampDusk"), 1u);
    EXPECT_EQ(m_sky->ramps.size(), 3u);
    // Names are told apart by case.
    EnvSkyLoadRamp(m_sky, u"skyrampdusk");
    EXPECT_EQ(m_sky->ramps.size(), 4u);
}

TEST_F(EnvSkyTest, RenderingAppendsTheDomesAndTheSun) {
    m_env.current.sunTexture = u"Sun";
    m_env.current.sunSize = 0.1f;
    Update({{ENV_SELECT_GLOBAL, 1}});
    ASSERT_TRUE(m_sky->useShaders);
    std::vector<HGrModel> models = Render();
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0], m_sky->dome1);
    EXPECT_EQ(models[1], m_sky->dome2);
    EXPECT_EQ(models[2], m_sky->sunModel);
    // The second dome at dome scale 1: 0.5 + 0.5 * 0.95.
    GrTransPush(GR_TRANSFORM_WORLD);
    GrModelLoadTransform(m_sky->dome2, 0);
    EXPECT_FLOAT_EQ(GrTransGetMatrix(GR_TRANSFORM_WORLD)->m[0][0], 0.975f);
    EXPECT_FLOAT_EQ(GrTransGetMatrix(GR_TRANSFORM_WORLD)->m[2][2], 0.975f);
    GrTransPop(GR_TRANSFORM_WORLD, 1);

    // No second cloud texture among the selected: the second dome stays out.
    m_records[0].skyTextures[2] = nullptr;
    Update({{0, 1}});
    EXPECT_EQ(m_sky->hasCloud2, 0u);
    EXPECT_EQ(Render().size(), 2u);
}

TEST_F(EnvSkyTest, WithoutProgramsOneDomeCarriesTheBlend) {
    Caps(0);
    Update({{ENV_SELECT_GLOBAL, 1}});
    EXPECT_FALSE(m_sky->useShaders);
    EXPECT_EQ(m_sky->dome2, nullptr);
    ASSERT_NE(m_sky->dome1, nullptr);
    Update({{ENV_SELECT_GLOBAL, 0.25f}, {0, 0.75f}});
    EXPECT_EQ(m_sky->materialBuilds, 2u);
    EXPECT_EQ(Render().size(), 1u);
}

}  // namespace envsky
