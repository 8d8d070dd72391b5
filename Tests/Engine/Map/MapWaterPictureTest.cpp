// The water drawn on llvmpipe in a small scene (a sky, a tower and a quay
// standing in the water), reflection and all, held against golden pictures:
// techniques 1 and 0, and the pregame scenes' settings, which ask for the
// fresnel technique that this device draws with the built-in program.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Private/MapWater.h"
#include "TestPaths.h"
#include "Tests/Base/Os/GoldenPicture.h"

namespace mapwaterpicture {

// Draws a fixed scene together with the water on a real device and compares the captured frame
// with a stored picture. SetUp builds the scene's models and the projection. Draw then runs one
// frame in a set order: water update, mirrored pass when the update asks for it, clear, scene and
// surface. Expect runs that frame twice, checks the technique the water settled on, compares the
// pixels and destroys the water. The tests differ only in the settings, quality and available
// techniques they hand over.
constexpr u32 WIDTH = 192, HEIGHT = 128;
constexpr u32 SKY_TOP = 0xFF3F6FB8, SKY_HORIZON = 0xFFC8DCEC;
// Negative z is up, so the eye at z -420 stands above the target at -120 and looks slightly down.
const Vec3 EYE = {0, -2600, -420}, TARGET = {0, 1200, -120}, UP = {0, 0, -1};
const Vec3 SUN = {0.35f, 0.6f, 0.72f};
const u8 SUN_COLOUR[3] = {255, 244, 210};

std::string Golden(const std::string& name) {
    return OvTestSourcePath("Tests/Engine/Map/Golden/" + name + ".ppm");
}

// Drops the alpha and writes red, green, blue in that order: 0xFF3F6FB8 becomes the bytes 3F 6F
// B8.
std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

// Blends channel by channel and forces the alpha to 0xFF. t must stay within 0 to 1, or a channel
// could spill into its neighbour. Halfway between the sky colours, red 63 and 200 give 131.5,
// which the added 0.5 turns into 132.
u32 Mix(u32 a, u32 b, float t) {
    u32 out = 0xFF000000;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const float x = (float)(a >> shift & 0xFF) * (1 - t) + (float)(b >> shift & 0xFF) * t;
        out |= (u32)(x + 0.5f) << shift;
    }
    return out;
}

// A texture of w x h texels, colour(x, y).
template <typename Colour>
HGrTexture Texture(u32 w, u32 h, Colour colour) {
    const u32 dims[2] = {w, h};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    // The image is reached through a table of pointers; entry 0 holds the texels of the single
    // level allocated here.
    u32* pixels = ((u32**)bits)[0];
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
            pixels[y * w + x] = colour(x, y);
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0);
    GrImageFree(bits);
    return texture;
}

// Takes over the texture handle and closes it, so a caller can pass a fresh Texture(...) straight
// in and must not use that handle afterwards.
HGrMaterial Material(HGrTexture texture, u32 flags) {
    const u32 op = GR_TEXOP_LOAD;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, flags, 0);
    HandleClose(texture);
    return material;
}

// Starts from identity, so the view set here does not build on the one left by an earlier pass.
void LookAt(const Vec3& eye, const Vec3& target) {
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, &eye, &target, &UP);
}

class MapWaterPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        MapWaterResetShared();
        // The sky: a gradient inside a cylinder around the eye.
        HGrMaterial sky = Material(Texture(4, 64, [](u32, u32 y) { return Mix(SKY_TOP, SKY_HORIZON, (float)y / 63); }),
                                   GR_MATERIAL_DISABLE_CULLING);
        const Vec2 centre = {EYE.x, EYE.y};
        // The sky reaches from far above the scene to z 2000, below the boxes' lower edge at 60.
        // Culling is off for its material because the camera looks at the cylinder from inside.
        const float skyRange[2] = {-14000, 2000};
        m_scene.Add(GrBuildCylinderModel(&centre, 29000, skyRange, 24, sky));
        HandleClose(sky);
        // A stone tower and a timber quay, standing in the water.
        HGrMaterial stone = Material(Texture(16, 16, [](u32 x, u32 y) {
            // Every fourth row is a joint. The upright joints lie 8 texels apart and shift by 4
            // with each course: x 0 and 8 in the first course, 4 and 12 in the second.
            const bool joint = y % 4 == 0 || (x + (y / 4) * 4) % 8 == 0;
            // At most 4 x 3 is taken from a channel, so the lowest one, 0x78, never borrows from
            // its neighbour.
            return joint ? 0xFF5A5048u : 0xFF9C8C78u - ((x * 7 + y * 13) % 5) * 0x030303u;
        }), 0);
        HGrMaterial timber = Material(Texture(16, 16, [](u32 x, u32) {
            return x % 4 == 0 ? 0xFF3C2A1Cu : 0xFF7A5634u;
        }), 0);
        HGrMaterial grass = Material(Texture(16, 16, [](u32 x, u32 y) {
            return 0xFF3E6B2Eu + ((x * 5 + y * 11) % 7) * 0x020301u;
        }), 0);
        // The far shore.
        Box({-16000, 9000, -700}, {-2500, 12000, 60}, grass);
        Box({-2500, 10500, -300}, {16000, 13000, 60}, grass);
        HandleClose(grass);
        // The boxes run from a negative z at the top down to 60, which is below level 0, so the
        // surface cuts through them.
        Box({-700, 900, -900}, {-300, 1300, 60}, stone);
        Box({-300, 1000, -260}, {900, 1250, 60}, timber);
        Box({500, 1300, -520}, {800, 1600, 60}, stone);
        HandleClose(stone);
        HandleClose(timber);
        // The box corners are already world positions, so the models get an identity transform.
        GrTransIdentity(GR_TRANSFORM_WORLD);
        for (HGrModel model : m_scene)
            GrModelSetTransform(model, 0);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.1f, 30000, GR_PERSPECTIVE_HORIZONTAL);
    }
    void TearDown() override {
        for (HGrModel model : m_scene)
            HandleClose(model);
    }
    // min carries the upper end, since up is negative z. The model's handle stays in m_scene until
    // TearDown closes it.
    void Box(const Vec3& min, const Vec3& max, HGrMaterial material) {
        HGrGeoset geoset = GrBuildBox(&min, &max);
        m_scene.Add(GrModelCreate(1, &geoset, &material, nullptr, nullptr));
        HandleClose(geoset);
    }

    // One frame: the update with the camera's view, the reflection, the
    // scene, then the water around the eye.
    std::vector<u32> Draw(MapWater* water, const MapWaterSettings& settings, float seconds) {
        LookAt(EYE, TARGET);
        u32 reflective = 0;
        MapWaterUpdate(water, seconds, &TARGET, &SUN, SUN_COLOUR, &settings, &reflective);
        if (reflective) {
            const float level = MapWaterGetZ(water);
            // Mirrors eye and target in the plane z = level. With level 0 the eye goes from -420
            // to 420 and the target from -120 to 120.
            const Vec3 eye = {EYE.x, EYE.y, 2 * level - EYE.z}, target = {TARGET.x, TARGET.y, 2 * level - TARGET.z};
            LookAt(eye, target);
            // The view state is attached after LookAt in each pass, so the models go out with the
            // view just set.
            GrModelAttachViewStateArray(m_scene.Count(), m_scene.Ptr());
            MapWaterRenderReflection(water, m_scene.Count(), m_scene.Ptr());
        }
        const u32 black = 0xFF000000;
        GrDeviceClear(m_device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
        // The mirrored pass left its own view behind; the scene needs the real camera again.
        LookAt(EYE, TARGET);
        TGrowArray<HGrModel> models;
        models.Append(m_scene.Ptr(), m_scene.Count());
        GrModelAttachViewStateArray(models.Count(), models.Ptr());
        TGrowArray<HGrModel> surface;
        MapWaterAddModel(water, &surface);
        // The surface is built around the eye, so its view keeps the eye's height and the viewing
        // direction but moves x and y to the origin: from (0, 0, -420) towards (0, 3800, -120).
        LookAt({0, 0, EYE.z}, {TARGET.x - EYE.x, TARGET.y - EYE.y, TARGET.z});
        if (surface.Count())
            GrModelAttachViewStateArray(surface.Count(), surface.Ptr());
        models.Append(surface.Ptr(), surface.Count());
        GrDeviceRenderModels(m_device.Handle(), models.Count(), models.Ptr(), 0);
        GrDeviceFlush(m_device.Handle());
        // The pixels are read after the flush and before the frame is ended.
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        return pixels;
    }
    // Takes ownership of the water. The technique is read before MapWaterDestroy, as it lives in
    // the water itself.
    void Expect(const std::string& name, MapWater* water, const MapWaterSettings& settings, u32 technique) {
        std::vector<u32> pixels;
        // A second frame draws with the reflection the first one made.
        for (int frame = 0; frame < 2; ++frame)
            pixels = Draw(water, settings, 0.5f);
        EXPECT_EQ(water->m_technique, technique);
        ExpectGoldenPicture(Golden(name), Rgb(pixels), WIDTH, HEIGHT, 2, 60);
        MapWaterDestroy(water);
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    TGrowArray<HGrModel> m_scene;
};

// With neither bump nor fresnel the settings ask for technique 1.
TEST_F(MapWaterPicture, Technique1ReflectsTheSceneThroughItsNoise) {
    MapWaterSettings settings = MapWaterGetDefaultSettings();
    settings.bumpScale = 0;
    settings.fresnel = 0;
    settings.waveHeight = 4;
    Expect("WaterTechnique1", MapWaterCreate(), settings, 1);
}

// The default settings ask for technique 3, so the others are marked unavailable before the first
// update, which leaves 0 as the only choice.
TEST_F(MapWaterPicture, Technique0DrawsThePatternAlone) {
    MapWater* water = MapWaterCreate();
    for (u32 t = 1; t < WATER_TECHNIQUES; ++t)
        water->techniqueAvailable[t] = 0;
    Expect("WaterTechnique0", water, MapWaterGetDefaultSettings(), 0);
}

// The pregame's chapters 2 and 3: the defaults with their tuning.
TEST_F(MapWaterPicture, ThePregameSettingsDrawTheRippledReflection) {
    const struct {
        const char* name;
        float values[8];
        u8 absorbAlpha, surfaceAlpha;
    } chapters[] = {
        {"WaterPregame2", {4.084084f, 1.69f, 1.409409f, 0.802803f, 0.802803f, 0.01f, 0.3f, 0.992993f}, 255, 30},
        {"WaterPregame3", {1.761762f, 0.736737f, 0.8008f, 0.638639f, 1, 0.1001f, 0.3f, 0.992993f}, 219, 22},
    };
    for (const auto& c : chapters) {
        SCOPED_TRACE(c.name);
        MapWaterSettings s = MapWaterGetDefaultSettings();
        // Level and wave height of 0 keep the surface at z 0 whatever time has passed.
        s.level = 0;
        s.waveHeight = 0;
        s.noiseScale = c.values[0];
        s.bumpScale = c.values[1];
        s.noiseSpeed = c.values[2];
        s.patternScale = c.values[3];
        s.patternSpeed = c.values[4];
        s.fresnel = c.values[5];
        s.specular = c.values[6];
        s.sunGlintSize = c.values[7];
        // Only the top byte is replaced; the default red, green and blue stay. The cast comes
        // before the shift because a u8 would be promoted to int, where 255 << 24 does not fit.
        s.absorbColor = (s.absorbColor & 0x00FFFFFF) | (u32)c.absorbAlpha << 24;
        s.surfaceColor = (s.surfaceColor & 0x00FFFFFF) | (u32)c.surfaceAlpha << 24;
        MapWater* water = MapWaterCreate();
        // Set before the first update, since a change of quality throws away water that is already
        // built.
        MapWaterSetReflectQuality(water, 1);
        Expect(c.name, water, s, 4);
    }
}

}  // namespace mapwaterpicture
