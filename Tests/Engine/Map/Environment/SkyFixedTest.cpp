// The sky on a device without programs, on the graphics fake: the layers of
// the fixed-function material for the selected records' textures, the
// placeholder for a missing one, and the dome's colour carrying the blend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Map/Environment/Private/EnvSky.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "TestContext.h"

namespace envskyfixed {

class EnvSkyFixed : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrSceneReset();
        FakeGrDevice().imageDims = {{u"day", {4, 4}}, {u"dusk", {4, 4}}};
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        EnvDefaultSettings(&m_env.envGlobal);
        m_env.envGlobal.flags = ENV_GROUP_ALL;
        m_env.current = m_env.envGlobal;
        m_local.flags = ENV_GROUP_SKY;
        m_env.envArray.Add(&m_local);
        m_sky = EnvSkyInit();
        EnvSkySetup(m_sky, &m_env, ENV_FAR_DISTANCE);
    }
    void TearDown() override {
        EnvSkyDestroy(m_sky);
        m_prop.Stop();
        FakeGrDevice().imageDims.clear();
    }
    // The dome's layers as "file:op": a ramp loaded as RGB 565 "ramp", the
    // placeholder "clear".
    std::vector<std::string> Layers(std::vector<EnvSelect> select) {
        EnvSkyUpdate(m_sky, 0.1f, &m_env, &m_env.current, select.data(), (u32)select.size());
        const FakeGrMaterial* material = FakeGrMaterialOf(FakeGrModelOf(m_sky->dome1)->material);
        std::vector<std::string> out;
        for (size_t i = 0; i < material->textures.size(); ++i) {
            const FakeGrTexture* t = FakeGrTextureOf(material->textures[i]);
            const std::string name = t->format == GR_FORMAT_RGB565          ? "ramp"
                                     : t->file.empty() && t->color == 0 ? "clear"
                                                                        : t->file;
            out.push_back(name + ":" + std::to_string(material->texOps[i]));
        }
        return out;
    }

    TestContext m_prop;
    Environment m_env;
    EnvRecord m_local;
    EnvSky* m_sky = nullptr;
};

TEST_F(EnvSkyFixed, TheLayersFollowTheSelectedTextures) {
    using L = std::vector<std::string>;
    const struct {
        const wchar *ramp0, *cloud0, *ramp1, *cloud1;
        bool two;
        L layers;
    } cases[] = {
        {u"day", u"high", nullptr, nullptr, false, L{"ramp:0", "high:7"}},
        {u"day", nullptr, nullptr, nullptr, false, L{"ramp:0"}},
        {nullptr, u"high", nullptr, nullptr, false, L{"clear:0", "high:7"}},
        {u"night", u"high", nullptr, nullptr, false, L{"clear:0", "high:7"}},  // no such file
        {u"day", u"high", u"dusk", nullptr, true, L{"ramp:0", "high:7", "ramp:7", "clear:7"}},
        {u"day", nullptr, u"dusk", nullptr, true, L{"ramp:0", "ramp:7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layers.size());
        // The names are the map's from the start: its ramps load with the domes.
        EnvSkyDestroy(m_sky);
        m_sky = EnvSkyInit();
        EnvSkySetup(m_sky, &m_env, ENV_FAR_DISTANCE);
        m_env.envGlobal.skyTextures[0] = c.ramp0;
        m_env.envGlobal.skyTextures[1] = c.cloud0;
        m_local.skyTextures[0] = c.ramp1;
        m_local.skyTextures[1] = c.cloud1;
        if (c.two)
            EXPECT_EQ(Layers({{ENV_SELECT_GLOBAL, 0.75f}, {0, 0.25f}}), c.layers);
        else
            EXPECT_EQ(Layers({{ENV_SELECT_GLOBAL, 1}}), c.layers);
    }
    EXPECT_FALSE(m_sky->useShaders);
    EXPECT_EQ(m_sky->dome2, nullptr);
}

TEST_F(EnvSkyFixed, TheDomesColourCarriesTheSecondLayersShare) {
    m_env.envGlobal.skyTextures[0] = u"day";
    m_local.skyTextures[0] = u"dusk";
    Layers({{ENV_SELECT_GLOBAL, 0.75f}, {0, 0.25f}});
    // b = 0.75 * 255 = 191: 255 - 191 in every channel.
    EXPECT_EQ(FakeGrModelOf(m_sky->dome1)->color, 0x40404040u);
    Layers({{ENV_SELECT_GLOBAL, 0.5f}, {0, 0.5f}});
    EXPECT_EQ(FakeGrModelOf(m_sky->dome1)->color, 0x80808080u);
}

TEST_F(EnvSkyFixed, TheSunFacesTheEyeFromAgainstItsLight) {
    m_env.light.sunDir = {0, 0.6f, 0.8f};  // shining north and down
    m_env.current.sunTexture = u"sun";
    m_env.current.sunSize = 0.1f;
    Layers({{ENV_SELECT_GLOBAL, 1}});
    ASSERT_NE(m_sky->sunModel, nullptr);
    const FakeGrGeoset* quad = FakeGrGeosetOf(FakeGrModelOf(m_sky->sunModel)->geoset);
    ASSERT_EQ(quad->indices.size(), 6u);
    // Six words a vertex (position, colour, coordinates): the quad's centre
    // lies up in the south, at the dome's radius, 5000 on a side; seen from
    // the eye its right runs west.
    const float* v = quad->vertices.data();
    const float cx = (v[0] + v[18]) / 2, cy = (v[1] + v[19]) / 2, cz = (v[2] + v[20]) / 2;
    EXPECT_NEAR(cx, 0, 0.5f);
    EXPECT_NEAR(cy, -0.6f * ENV_FAR_DISTANCE, 0.5f);
    EXPECT_NEAR(cz, -0.8f * ENV_FAR_DISTANCE, 0.5f);
    EXPECT_NEAR(v[6] - v[0], -5000, 0.5f);
    // A sun of size 0 has no sprite.
    EnvSettings next = m_env.current;
    next.sunSize = 0;
    const EnvSelect global = {ENV_SELECT_GLOBAL, 1};
    EnvSkyUpdate(m_sky, 0.1f, &m_env, &next, &global, 1);
    EXPECT_EQ(m_sky->sunModel, nullptr);
}

TEST_F(EnvSkyFixed, TheCloudsScrollByTheLastFramesSpeed) {
    m_env.envGlobal.skyTextures[0] = u"day";
    m_env.envGlobal.skyTextures[1] = u"high";
    m_env.current = m_env.envGlobal;
    const struct {
        float speed, seconds, offset;
    } cases[] = {
        // A phase of speed * seconds / 32 radians, in turns, keeping its sign.
        {1, 32 * 3.1415927f, 0.5f},
        {-1, 32 * 3.1415927f, -0.5f},
        {0.5f, 32 * 2 * 3.1415927f * 1.25f, 0.625f},
    };
    for (const auto& c : cases) {
        EnvSkyDestroy(m_sky);
        m_sky = EnvSkyInit();
        EnvSkySetup(m_sky, &m_env, ENV_FAR_DISTANCE);
        m_env.current.skyScroll1 = c.speed;
        const EnvSelect global = {ENV_SELECT_GLOBAL, 1};
        EnvSkyUpdate(m_sky, c.seconds, &m_env, &m_env.current, &global, 1);
        TGrowArray<HGrModel> models(4);
        EnvSkyRender(m_sky, &m_env.current, &models);
        const FakeGrModel* dome = FakeGrModelOf(m_sky->dome1);
        ASSERT_FALSE(dome->texTransforms.empty());
        EXPECT_EQ(dome->texTransforms.back().first, 0u);
        EXPECT_NEAR(dome->texTransforms.back().second.m[12], c.offset, 1e-4f) << c.speed;
    }
}

}  // namespace envskyfixed
