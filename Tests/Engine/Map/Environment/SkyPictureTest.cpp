// The sky drawn on llvmpipe: the demo's day ramp with its high and low
// clouds, and the sun, seen from near the ground looking out over the
// horizon, held against a golden picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Environment/Private/EnvClouds.h"
#include "Engine/Map/Environment/Private/EnvSky.h"
#include "Fakes/FakeArchive.h"
#include "Fakes/FakeTerrain.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "TestPaths.h"
#include "Tests/Base/Os/GoldenPicture.h"
#include "Tests/Base/Services/SvcTestLog.h"
#include "Tools/SkyWrite/SkyWrite.h"

namespace envskypicture {

constexpr u32 WIDTH = 192, HEIGHT = 128;
const Vec3 UP = {0, 0, -1};
// At most this many frames for the texture files to come in, which the
// frames' ends pump.
constexpr int LOAD_FRAMES = 300;

std::string Golden(const std::string& name) {
    return OvTestSourcePath(std::string(OV_GOLDEN_DIR) + "/" + name + ".ppm");
}

std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

// A 32 by 32 TGA of a soft white disc.
std::string SunFile() {
    std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 32, 0, 32, 0x28};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot((float)x - 15.5f, (float)y - 15.5f) / 16;
            const float a = std::fmax(0.0f, 1 - d * d);
            bytes += {(char)0xE8, (char)0xF8, (char)0xFF, (char)(std::uint8_t)(a * a * 255)};
        }
    return bytes;
}

class EnvSkyPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        for (const char* name : {"SkyRampDay", "SkyCloudsHigh", "SkyCloudsLow", "CloudsNoise1"}) {
            const std::vector<u8> bytes = SkyWriteTexture(SkyWriteTextureId(name));
            FakeStandalonePut(Path(name), std::string(bytes.begin(), bytes.end()));
        }
        FakeStandalonePut(u"/sky/Sun.tga", SunFile());
        m_names = {Path("SkyRampDay"), Path("SkyCloudsHigh"), Path("SkyCloudsLow")};
        m_cloudNoise = Path("CloudsNoise1");
        EnvDefaultSettings(&m_env.envGlobal);
        EnvSettings& s = m_env.envGlobal;
        s.flags = ENV_GROUP_ALL;
        for (u32 i = 0; i < ENV_SKY_TEXTURES; ++i)
            s.skyTextures[i] = m_names[i].c_str();
        s.sunTexture = u"/sky/Sun.tga";
        s.sunSize = 0.12f;
        s.skyDomeScale = 0.6f;
        s.skyHazeDistance = 1;
        s.skyScroll1 = 0.2f;
        s.skyScroll2 = 0.5f;
        m_env.current = s;
        // The sun high in the south-west of the view, shining down.
        const Vec3 toSun = {-0.35f, 0.75f, -0.56f};
        const float length = std::sqrt(toSun.x * toSun.x + toSun.y * toSun.y + toSun.z * toSun.z);
        m_env.light.sunDir = {-toSun.x / length, -toSun.y / length, -toSun.z / length};
        m_sky = EnvSkyInit();
        EnvSkySetup(m_sky, &m_env, ENV_FAR_DISTANCE);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.3f, 50000, GR_PERSPECTIVE_HORIZONTAL);
    }
    void TearDown() override {
        EnvSkyDestroy(m_sky);
        EnvCloudsDestroy(m_clouds);
    }
    static std::u16string Path(const char* name) {
        return u"/sky/" + std::u16string(name, name + std::char_traits<char>::length(name)) + u".tga";
    }

    // Frames without time passing until the picture stops changing (the
    // files are in), then one half a second on.
    std::vector<u32> Settled(const Vec3& target) {
        std::vector<u32> last = Draw(target, 0), pixels;
        for (int frame = 0; frame < LOAD_FRAMES; ++frame, last = pixels) {
            pixels = Draw(target, 0);
            if (frame > 2 && pixels == last)
                break;
        }
        EXPECT_EQ(pixels, last) << "the textures did not settle";
        return Draw(target, 0.5f);
    }
    std::vector<u32> Draw(const Vec3& target, float seconds) {
        const EnvSelect global = {ENV_SELECT_GLOBAL, 1};
        EnvSkyUpdate(m_sky, seconds, &m_env, &m_env.current, &global, 1);
        const Vec3 wind = {0.6f, 0.8f, 0};
        if (m_clouds)
            EnvCloudsUpdate(m_clouds, seconds, &wind, &global, 1);
        const Vec3 eye = {0, 0, -200};
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &UP);
        TGrowArray<HGrModel> models;
        if (m_clouds)
            EnvCloudsRender(m_clouds, &eye, &models);
        EnvSkyRender(m_sky, &m_env.current, &models);
        GrModelAttachViewStateArray(models.Count(), models.Ptr());
        const u32 black = 0xFF000000;
        GrDeviceClear(m_device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
        GrDeviceRenderModels(m_device.Handle(), models.Count(), models.Ptr(), 0);
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        return pixels;
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    Environment m_env;
    std::vector<std::u16string> m_names;
    std::u16string m_cloudNoise;
    EnvSky* m_sky = nullptr;
    EnvClouds* m_clouds = nullptr;
};

TEST_F(EnvSkyPicture, TheDayRampWithCloudsAndTheSun) {
    SvcLogCapture log;
    const std::vector<u32> pixels = Settled({0, 1000, -420});
    EXPECT_EQ(log.Total(), 0u) << log.Text();
    EXPECT_TRUE(m_sky->useShaders);
    ASSERT_NE(m_sky->sunModel, nullptr);
    // Up at the top is a deeper blue than the haze over the horizon (below
    // it the ground would be).
    const u32 top = pixels[WIDTH - 4], low = pixels[88 * WIDTH + WIDTH - 4];
    EXPECT_GT(top & 0xFF, (top >> 16) & 0xFF);
    EXPECT_GT((low >> 16) & 0xFF, (top >> 16) & 0xFF);
    ExpectGoldenPicture(Golden("SkyDay"), Rgb(pixels), WIDTH, HEIGHT, 2, 60);
}

// A cloud layer over the map, seen from near the ground looking up: its
// disc faded towards the rim, and cut away over a hill that rises into it.
TEST_F(EnvSkyPicture, ACloudLayerOverTheMapOpensOverAHill) {
    EnvSettings& s = m_env.envGlobal;
    s.cloudTexture = m_cloudNoise.c_str();
    s.cloudOpacity = 1;
    s.cloudAltitude = 3000;
    s.cloudBand = 0.3f;
    s.cloudTexScale = 16;
    s.cloudSpeed = 0.5f;
    s.skyTextures[1] = s.skyTextures[2] = nullptr;  // the dome's own clouds out of the way
    m_env.current = s;
    m_env.mapRect = {-6144, -6144, 6144, 6144};
    FakeTerrainGet() = {};
    // A hill north of the eye whose top reaches 2800.
    FakeTerrainGet().altitude = [](float x, float y) {
        const float d2 = (x * x + (y - 3000) * (y - 3000)) / (2500.0f * 2500.0f);
        return -2800 / (1 + d2 * d2);
    };
    const MathRect rect = {-6144, -6144, 6144, 6144};
    Terrain* terrain = TrnCreateEmpty(&rect, 0);
    m_clouds = EnvCloudsInit();
    EnvCloudsSetup(m_clouds, &m_env);
    EnvCloudsBuildAlpha(m_clouds, terrain);
    TrnDestroy(terrain);
    ASSERT_EQ(m_clouds->alphaCount, 1u);
    SvcLogCapture log;
    const std::vector<u32> pixels = Settled({0, 1500, -1800});
    EXPECT_EQ(log.Total(), 0u) << log.Text();
    EXPECT_EQ(m_clouds->usesAlpha[0], 1u);
    ExpectGoldenPicture(Golden("CloudLayer"), Rgb(pixels), WIDTH, HEIGHT, 2, 60);
}

}  // namespace envskypicture
