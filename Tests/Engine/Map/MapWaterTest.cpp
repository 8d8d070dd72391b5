// The water on the recording back end: its chunk, the technique it settles
// on for settings and device, its colours and its reflection's size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Map/Private/MapWater.h"
#include "Fakes/FakeGrDdi.h"
#include "TestContext.h"

namespace mapwater {

// Checks the water's state instead of its pictures, using a device whose size, capabilities and
// video memory each test can set. Mode writes those metrics, and the next Update reads them,
// settles the technique and builds textures, materials and model, which the tests then inspect.
// Update creates the water on first use and keeps it in m_water, so later calls meet the state
// left by earlier ones. A test that needs a fresh start destroys the water and clears or replaces
// the pointer; TearDown destroys whatever is left.
constexpr u32 ALL_CAPS = WATER_CAPS_BLEND_STAGES | WATER_CAPS_PIXEL_SHADERS | WATER_CAPS_SHADER_MODEL;

// The water's settings with a technique's wants: bump, fresnel, specular.
MapWaterSettings Asking(float bump, float fresnel, float specular) {
    MapWaterSettings s = MapWaterGetDefaultSettings();
    s.bumpScale = bump;
    s.fresnel = fresnel;
    s.specular = specular;
    return s;
}

// Writes the version lowest byte first, then the body: Chunk(1, {7}) is 01 00 00 00 07. A body
// left empty gives a chunk that ends right after its version.
std::vector<u8> Chunk(u32 version, std::vector<u8> rest) {
    std::vector<u8> bytes = {(u8)version, (u8)(version >> 8), (u8)(version >> 16), (u8)(version >> 24)};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// count names "noise<i>.tga", each ended by 0, the list by one more.
std::u16string Names(u32 count, u32 length = 0) {
    std::u16string names;
    for (u32 i = 0; i < count; ++i) {
        // The letter wraps after 26, so longer lists repeat names; only their number and length
        // matter here. A non-zero length pads each name with x to exactly that many characters.
        std::u16string name = u"noise" + std::u16string(1, (char16_t)(u'a' + i % 26)) + u".tga";
        if (length)
            name.resize(length, u'x');
        names += name;
        names.push_back(0);
    }
    // Follows the last name's own 0, so the list ends in two zeros.
    names.push_back(0);
    return names;
}

class MapWaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake's state outlives a single test, so it is reset before the device is created and
        // again in TearDown.
        FakeGrDdiReset();
        m_prop.Start(PROP_FLAG_INTERACTIVE);
        m_device = GrDeviceCreate(DDI_INTERFACE_NULL, 0, nullptr);
        ASSERT_NE(m_device, nullptr);
        GrDeviceSetMode(m_device, GR_MODE_WINDOWED);
        // The usual starting point: 1024 x 768, all three capabilities and 128 MiB of video
        // memory.
        Mode(1024, 768, ALL_CAPS, 0x8000000);
        MapWaterResetShared();
    }
    void TearDown() override {
        // MapWaterDestroy accepts null, so a test that never made any water ends here cleanly too.
        // The water goes before the device it was built on.
        MapWaterDestroy(m_water);
        HandleCloseSafe(m_device);
        m_prop.Stop();
        FakeGrDdiReset();
    }
    // Changes only the numbers reported for the windowed mode. Water that already exists reacts at
    // its next Update, not here.
    void Mode(u32 width, u32 height, u32 caps, u32 videoMemory) {
        const u32 mode = GR_MODE_WINDOWED;
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_WIDTH, width);
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_HEIGHT, height);
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_CAPS, caps);
        GrDeviceSetModeMetric(m_device, mode, GR_METRIC_VIDEO_MEMORY, videoMemory);
    }
    // Runs one update and returns the reflective flag it wrote.
    u32 Update(const MapWaterSettings& settings, float seconds = 0.1f) {
        if (!m_water)
            m_water = MapWaterCreate();
        const Vec3 focus = {0, 0, -100}, sun = {0.3f, 0.4f, 0.866f};
        const u8 sunColor[3] = {255, 240, 200};
        // Starts at 7, neither 0 nor 1, so an update that left the flag untouched would fail the
        // comparisons with either value.
        u32 reflective = 7;
        MapWaterUpdate(m_water, seconds, &focus, &sun, sunColor, &settings, &reflective);
        return reflective;
    }

    TestContext m_prop;
    HGrDevice m_device = nullptr;
    MapWater* m_water = nullptr;
};

TEST_F(MapWaterTest, TheDiscHasItsRingsAndTriangles) {
    // One centre vertex and 16 rings of 24 make 385, so ring r starts at vertex 1 + 24 * r. The
    // 2142 indices are 714 triangles.
    EXPECT_EQ(WATER_VERTICES, 385u);
    EXPECT_EQ(WATER_INDICES, 2142u);
    std::vector<float> vertices(6 * WATER_VERTICES, -1);
    // 0xFFFF is no valid vertex, so an index left unwritten fails the range check below.
    std::vector<u16> indices(WATER_INDICES, 0xFFFF);
    MapWaterBuildDisc(1000, vertices.data(), indices.data());
    for (u16 index : indices)
        ASSERT_LT(index, WATER_VERTICES);
    // The outer ring lies at the far distance, its last vertex on its first;
    // every vertex faces up.
    const float* outer = &vertices[6 * (1 + 15 * WATER_RING_VERTICES)];
    EXPECT_NEAR(std::hypot(outer[0], outer[1]), 1000, 0.01);
    // Vertex 23 of a ring repeats vertex 0, so a ring of 24 vertices has 23 segments. Each vertex
    // takes six floats, the last being the z of its normal, where -1 is up.
    const float* last = outer + 6 * 23;
    EXPECT_NEAR(last[0], outer[0], 0.01);
    EXPECT_NEAR(last[1], outer[1], 0.01);
    for (u32 v = 0; v < WATER_VERTICES; ++v)
        ASSERT_EQ(vertices[6 * v + 5], -1);
    // Ring 1 (the second) lies at (1/15)^2 of the distance.
    EXPECT_NEAR(vertices[6 * (1 + WATER_RING_VERTICES)], 1000.0f / 225, 0.001);
    // The last triangles join the last two rings.
    EXPECT_EQ(indices[WATER_INDICES - 3], 1 + 14 * 24 + 22);
    // 1 + 15 * 24 + 22 is 383, the vertex before the outer ring's closing one.
    EXPECT_EQ(indices[WATER_INDICES - 1], 1 + 15 * 24 + 22);
}

// Fresnel is looked at first: with it, specular decides between 4 and 3 and bump makes no
// difference. Without it, a positive bump gives 2 and anything else 1. The last case shows that a
// negative bump counts as none and that specular alone asks for nothing.
TEST_F(MapWaterTest, SettingsAskForATechnique) {
    const struct {
        float bump, fresnel, specular;
        u32 wanted;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {0, 0.5f, 0, 3}, {1, 0.5f, 0, 3}, {0, 0.5f, 0.3f, 4}, {-1, 0, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(MapWaterWantedTechnique(Asking(c.bump, c.fresnel, c.specular)), c.wanted)
            << c.bump << " " << c.fresnel << " " << c.specular;
    EXPECT_EQ(MapWaterWantedTechnique(MapWaterGetDefaultSettings()), 3u);
}

TEST_F(MapWaterTest, TheTechniqueFollowsTheDevicesCapabilities) {
    // The settings ask for technique 4 throughout. Losing pixel shaders or the shader model drops
    // it to 2, and losing the blend stages drops it to 0 even with both shader bits present. The
    // programs bit on top of the rest changes nothing.
    const struct {
        u32 caps;
        u32 technique;
    } cases[] = {{ALL_CAPS, 4},
                 {ALL_CAPS & ~WATER_CAPS_PIXEL_SHADERS, 2},
                 {ALL_CAPS & ~WATER_CAPS_SHADER_MODEL, 2},
                 {WATER_CAPS_BLEND_STAGES, 2},
                 {WATER_CAPS_PIXEL_SHADERS | WATER_CAPS_SHADER_MODEL, 0},
                 {ALL_CAPS | WATER_CAPS_PROGRAMS, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caps);
        // Techniques marked unavailable stay so for the life of the water, so each case needs new
        // water. Clearing the pointer makes Update create it.
        MapWaterDestroy(m_water);
        m_water = nullptr;
        Mode(1024, 768, c.caps, 0x8000000);
        Update(Asking(1, 0.5f, 0.3f));
        EXPECT_EQ(m_water->m_technique, c.technique);
        ASSERT_NE(m_water->m_model, nullptr);
    }
}

// The wanted technique stays unavailable, so the water is not built again
// every frame.
TEST_F(MapWaterTest, ATechniqueTheDeviceLacksSettlesWithoutRebuilding) {
    Mode(1024, 768, WATER_CAPS_BLEND_STAGES, 0x8000000);
    const MapWaterSettings settings = Asking(1, 0.5f, 0.3f);
    Update(settings);
    ASSERT_EQ(m_water->m_technique, 2u);
    // The handles are kept for comparison: a rebuild in any of the three later frames would put
    // other ones in their place.
    const HGrModel model = m_water->m_model;
    const HGrMaterial material = m_water->m_material[0];
    const HGrTexture perturbation = m_water->m_texturePerturbation;
    for (int frame = 0; frame < 3; ++frame)
        Update(settings);
    EXPECT_EQ(m_water->m_model, model);
    EXPECT_EQ(m_water->m_material[0], material);
    EXPECT_EQ(m_water->m_texturePerturbation, perturbation);
    // Asking for less builds the water again with that technique.
    Update(Asking(0, 0, 0));
    EXPECT_EQ(m_water->m_technique, 1u);
    // Technique 1 has no use for the perturbation texture, so it is gone after the rebuild, while
    // the noise textures are there up to the last of the 32.
    EXPECT_EQ(m_water->m_texturePerturbation, nullptr);
    EXPECT_NE(m_water->m_textureNoise[31], nullptr);
}

// The environment's values come from the map file: no bump, a bump past
// what the device's bump matrices take, no glint size.
TEST_F(MapWaterTest, TuningAtItsEdgesStillDraws) {
    // The water is kept between cases, so it also has to move from technique 3 to 4 and then down
    // to 2.
    const struct {
        float bump, fresnel, specular, glint;
        u32 technique;
    } cases[] = {{0, 0.5f, 0, 0.5f, 3}, {100, 0.5f, 0.3f, 0.5f, 4}, {-3, 0.5f, 0.3f, 0, 4}, {100, 0, 0, 0.5f, 2}};
    for (const auto& c : cases) {
        MapWaterSettings s = Asking(c.bump, c.fresnel, c.specular);
        s.sunGlintSize = c.glint;
        Update(s);
        EXPECT_EQ(m_water->m_technique, c.technique) << c.bump;
        // The first update may build the water; this one runs the same values through water that
        // is already built.
        Update(s);
    }
}

TEST_F(MapWaterTest, RefusedMaterialsFallToTheCheapestTechniqueForGood) {
    // Every material validation now fails, so the water works its way down from technique 4 to 0,
    // the one that remains.
    FakeGrDdiSetResult(DDI_CMD_VALIDATE_MATERIAL, DDI_RESULT_UNSUPPORTED);
    Update(Asking(1, 0.5f, 0.3f));
    EXPECT_EQ(m_water->m_technique, 0u);
    for (u32 t = 1; t < WATER_TECHNIQUES; ++t)
        EXPECT_EQ(m_water->techniqueAvailable[t], 0u) << t;
    EXPECT_NE(m_water->m_model, nullptr);
    // Technique 0 reads only the pattern.
    EXPECT_EQ(m_water->reflectTarget, nullptr);
    EXPECT_EQ(m_water->m_textureFresnel, nullptr);
    EXPECT_NE(m_water->m_texturePattern, nullptr);
    FakeGrDdiSetResult(DDI_CMD_VALIDATE_MATERIAL, DDI_RESULT_OK);
    // The driver accepts materials again and technique 1 is asked for, but the cleared flags are
    // not tried a second time.
    Update(Asking(0, 0, 0));
    EXPECT_EQ(m_water->m_technique, 0u);
}

// Full and no absorption would let the blend drop the water or the floor.
TEST_F(MapWaterTest, AbsorptionAlphaStaysWithinOneAnd254) {
    // Only the ends move: 0 becomes 1 and 255 becomes 254. The colour bits 0x123456 pass through
    // unchanged.
    const struct {
        u32 alpha, used;
    } cases[] = {{0, 1}, {1, 1}, {0x80, 0x80}, {254, 254}, {255, 254}};
    for (const auto& c : cases) {
        MapWaterSettings s = Asking(0, 0, 0);
        s.absorbColor = c.alpha << 24 | 0x123456;
        s.surfaceColor = 0x60808080;
        Update(s);
        ASSERT_EQ(m_water->m_technique, 1u);
        EXPECT_EQ(m_water->cachedAbsorbColor, c.used << 24 | 0x123456) << c.alpha;
    }
}

TEST_F(MapWaterTest, WaterWithoutColourHidesAndReflectsNothing) {
    // The surface disappears only when both colours are 0. A reflection is asked for in the first
    // case alone: without absorption, or under a surface alpha of 0xFF, the flag is 0 though the
    // water is still drawn.
    const struct {
        u32 absorb, surface, reflective, visible;
    } cases[] = {{0xC0000000, 0x60000000, 1, 1}, {0, 0, 0, 0}, {0, 0x60000000, 0, 1}, {0xC0000000, 0xFF000000, 0, 1}};
    for (const auto& c : cases) {
        MapWaterSettings s = Asking(0, 0, 0);
        s.absorbColor = c.absorb;
        s.surfaceColor = c.surface;
        EXPECT_EQ(Update(s), c.reflective) << std::hex << c.absorb << " " << c.surface;
        TGrowArray<HGrModel> models;
        MapWaterAddModel(m_water, &models);
        EXPECT_EQ(models.Count(), c.visible);
    }
    // Technique 0 draws no reflection whatever the colours.
    FakeGrDdiSetResult(DDI_CMD_VALIDATE_MATERIAL, DDI_RESULT_UNSUPPORTED);
    // The existing water has already had its materials accepted, so new water is needed to meet
    // the refusal.
    MapWaterDestroy(m_water);
    m_water = nullptr;
    EXPECT_EQ(Update(Asking(0, 0, 0)), 0u);
}

TEST_F(MapWaterTest, WavesMoveTheSurfaceAboutTheLevel) {
    MapWaterSettings s = Asking(0, 0, 0);
    s.level = 100;
    s.waveHeight = 3;
    Update(s, 1);
    // The three sine arguments belong to one second of time, which is why Update is given 1. The
    // sum is about 0.795, so waves of height 3 move the surface by about 4.77 from z -100 to about
    // -95.2.
    const float sum = 0.75f * std::sin(0.2861196f) + 0.5f * std::sin(0.9336085f) + 0.25f * std::sin(2.327106f);
    EXPECT_NEAR(MapWaterGetZ(m_water), 2 * sum * 3 - 100, 1e-4);
    s.waveHeight = 0;
    Update(s, 1);
    // Level counts upwards and z downwards, so level 100 lies at z -100, exactly so when there are
    // no waves.
    EXPECT_EQ(MapWaterGetZ(m_water), -100);
}

TEST_F(MapWaterTest, TheReflectionIsSizedByTheModeAndQuality) {
    // Both sides come out as powers of two, or as 0 when no reflection is possible, as for 100 x
    // 1. Video memory of 0x3FFFFFF, one byte under 64 MiB, turns quality 1 back into 0, so 1920 x
    // 1080 gets the same 512 x 256 as the lower quality.
    const struct {
        u32 width, height, quality, videoMemory;
        u32 w, h, keptQuality;
    } cases[] = {
        {1024, 768, 0, 0x8000000, 512, 256, 0},  {1024, 768, 1, 0x8000000, 1024, 512, 1},
        {1920, 1080, 0, 0x8000000, 512, 256, 0}, {1920, 1080, 1, 0x3FFFFFF, 512, 256, 0},
        {256, 1024, 1, 0x8000000, 256, 256, 1},  {2048, 3, 1, 0x8000000, 16, 2, 1},
        {100, 1, 1, 0x8000000, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " q" + std::to_string(c.quality));
        MapWaterDestroy(m_water);
        m_water = MapWaterCreate();
        // Quality is only stored here; the size, and any drop in quality for lack of memory, is
        // settled in Update, after Mode has set the metrics.
        MapWaterSetReflectQuality(m_water, c.quality);
        Mode(c.width, c.height, ALL_CAPS, c.videoMemory);
        Update(Asking(0, 0, 0));
        EXPECT_EQ(m_water->reflectWidth, c.w);
        EXPECT_EQ(m_water->reflectHeight, c.h);
        EXPECT_EQ(m_water->m_reflectQuality, c.keptQuality);
        // Without a reflection only technique 0 draws.
        EXPECT_EQ(m_water->m_technique, c.w ? 1u : 0u);
    }
}

// A new device size makes the target again, and the technique's materials
// and model with it.
TEST_F(MapWaterTest, ANewModeSizeMakesTheReflectionAgain) {
    Update(Asking(0, 0, 0));
    const HGrModel model = m_water->m_model;
    Update(Asking(0, 0, 0));
    // An unchanged mode keeps the model, so the rebuild further down is due to the new size.
    EXPECT_EQ(m_water->m_model, model);
    Mode(2048, 2048, ALL_CAPS, 0x8000000);
    Update(Asking(0, 0, 0));
    // The width is 512 for both modes, so it does not show the rebuild by itself; the technique,
    // model and materials must be in place again after it.
    EXPECT_EQ(m_water->reflectWidth, 512u);
    EXPECT_EQ(m_water->m_technique, 1u);
    ASSERT_NE(m_water->m_model, nullptr);
    for (HGrMaterial material : m_water->m_material)
        ASSERT_NE(material, nullptr);
}

TEST_F(MapWaterTest, TheChunkSetsTheReflectionQuality) {
    const std::u16string names = Names(32);
    // An empty chunk is accepted and means quality 1. Otherwise five bytes are needed, version 1
    // and a quality byte, where any non-zero value such as 7 becomes 1. A wrong version or a
    // shorter chunk gives no water and one logged error.
    const struct {
        std::vector<u8> bytes;
        bool loads;
        u32 quality;
    } cases[] = {
        {{}, true, 1},
        {Chunk(1, {0}), true, 0},
        {Chunk(1, {7}), true, 1},
        {Chunk(1, {0, 9, 9}), true, 0},  // later bytes are another version's
        {Chunk(2, {1}), false, 0},
        {Chunk(1, {}), false, 0},
        {{1, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the error count starts from zero.
        SvcLogCapture log;
        MapWater* water = MapWaterImport((u32)c.bytes.size(), c.bytes.data(), names.c_str());
        EXPECT_EQ(water != nullptr, c.loads) << c.bytes.size();
        EXPECT_EQ(log.Count(u"Map water", LOG_ERROR), c.loads ? 0u : 1u);
        if (water) {
            EXPECT_EQ(water->m_reflectQuality, c.quality);
            // The names are kept with their own zeros; only the 0 that closes the list is left
            // out.
            EXPECT_EQ(water->noiseNames.Count(), names.size() - 1);
        }
        MapWaterDestroy(water);
    }
}

// A list without 32 usable names draws grey noise rather than failing the map.
TEST_F(MapWaterTest, MissingNoiseNamesGiveGreyNoise) {
    const std::vector<u8> chunk = Chunk(1, {1});
    // One name too few, names of 260 characters, which are too long to be used, and eight names
    // more than needed.
    const std::u16string shortList = Names(31), longNames = Names(32, 260), longer = Names(40);
    const struct {
        const char16_t* names;
        bool copied;
    } cases[] = {{nullptr, false}, {u"\0", false}, {shortList.c_str(), false}, {longNames.c_str(), false},
                 {longer.c_str(), true}};
    for (const auto& c : cases) {
        SvcLogCapture log;
        MapWater* water = MapWaterImport((u32)chunk.size(), chunk.data(), c.names);
        ASSERT_NE(water, nullptr);
        // A refused list still gives water, but with one logged error and no names kept.
        EXPECT_EQ(log.Count(u"grey noise", LOG_ERROR), c.copied ? 0u : 1u);
        if (c.copied) {
            // The first 32 names, each ended by 0.
            u32 ends = 0;
            for (wchar ch : water->noiseNames)
                ends += ch == 0;
            EXPECT_EQ(ends, 32u);
        } else {
            EXPECT_EQ(water->noiseNames.Count(), 0u);
        }
        MapWaterDestroy(water);
    }
    // Grey noise draws technique 1 all the same.
    m_water = MapWaterImport((u32)chunk.size(), chunk.data(), nullptr);
    // This water sits in m_water, so Update uses it instead of creating its own, and TearDown
    // destroys it.
    Update(Asking(0, 0, 0));
    EXPECT_EQ(m_water->m_technique, 1u);
    for (HGrTexture noise : m_water->m_textureNoise)
        EXPECT_NE(noise, nullptr);
}

TEST_F(MapWaterTest, NamesAndQualityBuildTheWaterAgain) {
    m_water = MapWaterCreate();
    MapWaterDestroy(nullptr);
    Update(Asking(0, 0, 0));
    ASSERT_NE(m_water->m_model, nullptr);
    MapWaterSetTexture1(m_water, u"pattern.tga");
    // Setting a name drops the built model and the technique at once; the next Update builds them
    // again.
    EXPECT_EQ(m_water->m_model, nullptr);
    EXPECT_EQ(m_water->m_technique, (u32)WATER_TECHNIQUE_NONE);
    EXPECT_EQ(std::u16string(m_water->texture1Name.Ptr()), u"pattern.tga");
    Update(Asking(0, 0, 0));
    ASSERT_NE(m_water->m_model, nullptr);
    // The same quality again changes nothing.
    MapWaterSetReflectQuality(m_water, 0);
    // New water starts with quality 0, so setting 0 leaves the model alone, while the 1 that
    // follows drops it.
    EXPECT_NE(m_water->m_model, nullptr);
    MapWaterSetReflectQuality(m_water, 1);
    EXPECT_EQ(m_water->m_model, nullptr);
    MapWaterSetTexture2(m_water, u"");
    Update(Asking(1, 0, 0));
    EXPECT_EQ(m_water->m_technique, 2u);
}

TEST_F(MapWaterTest, GeneratedTexturesFollowTheirFormulas) {
    EXPECT_EQ(MapWaterFresnelTexel(0, 256), 255);
    // The value falls with the eighth power: halfway across, 255 / 1.5^8 is about 9.95 and is cut
    // to 9. At 255 of 256 the divisor is about 252, which leaves 1.
    EXPECT_EQ(MapWaterFresnelTexel(128, 256), (u8)std::floor(255 / std::pow(1.5, 8)));
    EXPECT_EQ(MapWaterFresnelTexel(255, 256), 1);
    EXPECT_EQ(MapWaterSpecularTexel(128, 128), 255);
    EXPECT_EQ(MapWaterSpecularTexel(0, 0), 0);  // past the glint's radius
    i8 texel[2];
    // At the centre every angle is 0: cosines 4 x 56 / 2, sines 0.
    MapWaterPerturbTexel(128, 128, 256, 1, texel);
    // 4 x 56 / 2 = 112 still fits a signed byte.
    EXPECT_EQ(texel[0], 112);
    EXPECT_EQ(texel[1], 0);
    // Texel 64 of 128 is the centre again, so only the scale changes the result: 112 x 0.75 = 84.
    MapWaterPerturbTexel(64, 64, 128, 0.75f, texel);
    EXPECT_EQ(texel[0], 84);
}

}  // namespace mapwater
