// Agents' shadows against the fakes of the map (overlays, light), the
// models and the graphics device: the render targets each quality level
// makes, the nearest shadows taking them through a fade out and in, the
// fade with distance and the map's light, and the silhouette pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "AvShadow.h"
#include "Base/Rtl/RtlHandle.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeModel.h"

namespace {

constexpr u32 CAPS_RENDER_TARGETS = 0x100000;
constexpr float SWAP = 0.125f;  // half of a swap's fade

class AvShadowTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeGrDeviceReset();
        FakeGrSceneReset();
        FakeMapGet() = {};
        FakeModelGet() = {};
        FakeCalls().clear();
        FakeGrDevice().metrics[0][GR_METRIC_CAPS] = CAPS_RENDER_TARGETS;
        // A sun 60 degrees up; grey ambient, white sun.
        FakeMapGet().envLight[1][4] = 1.0471976f;
        SetLight(0x000000, 0.0f, 0xFFFFFF, 1.0f);
        // A figure about 90 units tall, 30 across: small enough for a silhouette.
        FakeModelGet().files[u""].boundPoints = {{30, 90, 0}, {40, 90, 0}};
        FakeModelGet().boundHalfHeight = 45;
    }
    void TearDown() override {
        for (HShadow shadow : m_shadows)
            HandleClose(shadow);
        for (HModel model : m_models)
            HandleClose(model);
        AvShadowShutdown();
        AvShadowSetQuality(0);
        EXPECT_EQ(FakeMapGet().overlaysLive, 0u);
    }

    void SetLight(u32 ambient, float ambientIntensity, u32 sun, float sunIntensity) {
        float* light = FakeMapGet().envLight[0];
        light[0] = (float)ambient;
        light[1] = ambientIntensity;
        light[2] = (float)sun;
        light[3] = sunIntensity;
    }
    void Start(u32 quality) {
        AvShadowSetQuality(quality);
        AvShadowInit();
    }
    HShadow Make(float x, float y, u32 priority = 0) {
        m_models.push_back(FakeModelCreateBare());
        const float at[3] = {x, y, 0};
        m_at.push_back({x, y, 0});
        m_shadows.push_back(AvShadowCreate(m_models.back(), at, priority));
        return m_shadows.back();
    }
    // Every shadow through one frame of seconds at distance (then the
    // frame's swaps).
    void Frame(float seconds, float distance = 100) {
        for (size_t i = 0; i < m_shadows.size(); ++i) {
            u32 rendered = 0;
            AvShadowUpdate(m_shadows[i], m_models[i], m_at[i].data(), 0, seconds, 1.0f, distance, &rendered);
        }
        AvShadowFinishTransitions();
    }
    AvShadowInfo Info(HShadow shadow) {
        AvShadowInfo info;
        AvShadowGetInfo(shadow, &info);
        return info;
    }

    std::vector<HShadow> m_shadows;
    std::vector<HModel> m_models;
    std::vector<std::array<float, 3>> m_at;
};

TEST_F(AvShadowTest, EachQualityMakesItsRenderTargets) {
    const struct {
        u32 quality, textures;
        u32 side;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 128}, {3, 9, 128}, {4, 32, 256}};
    AvShadowInit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        FakeGrSceneReset();
        AvShadowSetQuality(c.quality);
        EXPECT_EQ(AvShadowGetQuality(), c.quality);
        EXPECT_EQ(AvShadowTextureCount(), c.textures);
        const std::string side = std::to_string(c.side) + "x" + std::to_string(c.side);
        u32 made = 0;
        for (const std::string& line : FakeGrScene().textures)
            made += line.find(" " + side + " ") != std::string::npos;
        EXPECT_GE(made, c.textures);
    }
    // A device without render-target textures draws blobs at any level.
    AvShadowShutdown();
    AvShadowSetQuality(0);
    FakeGrDevice().metrics[0][GR_METRIC_CAPS] = 0;
    Start(4);
    EXPECT_EQ(AvShadowTextureCount(), 0u);
    HShadow shadow = Make(10, 0);
    AvShadowUpdateProximity(0, 0);
    Frame(1);
    EXPECT_EQ(Info(shadow).group, AV_SHADOW_NONE);
    EXPECT_TRUE(FakeMapOverlayOf(Info(shadow).overlay)->circle);
}

// At quality 2 the one texture goes to the shadow nearest the followed
// point: it fades out as a blob for a quarter second, takes the texture,
// and fades in for another quarter second as a silhouette.
TEST_F(AvShadowTest, TheNearestShadowSwapsToTheTextureThroughAFade) {
    Start(2);
    HShadow mid = Make(100, 0);
    HShadow nearest = Make(0, 50);
    HShadow far = Make(300, 0);
    for (HShadow shadow : {mid, nearest, far}) {
        EXPECT_EQ(Info(shadow).group, AV_SHADOW_NONE);  // all textures wait for the first pass
        EXPECT_TRUE(FakeMapOverlayOf(Info(shadow).overlay)->circle);
        EXPECT_FLOAT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->radius, 30);  // 40 x 0.75
    }
    AvShadowUpdateProximity(0, 0);
    EXPECT_TRUE(Info(nearest).inTransition);
    EXPECT_EQ(Info(nearest).targetGroup, 0u);
    EXPECT_FLOAT_EQ(Info(nearest).fadeRate, AV_SHADOW_SWAP_RATE);
    EXPECT_FALSE(Info(mid).inTransition);
    // A second pass waits for the running swap.
    AvShadowUpdateProximity(0, 0);

    Frame(SWAP);
    EXPECT_FLOAT_EQ(Info(nearest).fade, 0.5f);
    EXPECT_EQ(Info(nearest).group, AV_SHADOW_NONE);
    Frame(SWAP);
    AvShadowInfo info = Info(nearest);
    EXPECT_EQ(info.group, 0u);
    EXPECT_EQ(info.texture, 0u);
    EXPECT_FALSE(info.inTransition);
    EXPECT_FLOAT_EQ(info.fade, 0);
    EXPECT_FLOAT_EQ(info.fadeRate, -AV_SHADOW_SWAP_RATE);
    Frame(SWAP);
    EXPECT_FLOAT_EQ(Info(nearest).fade, 0.5f);
    Frame(SWAP);
    EXPECT_FLOAT_EQ(Info(nearest).fade, 1);
    EXPECT_FLOAT_EQ(Info(nearest).fadeRate, 0);
    // Drawn as a silhouette now: a rectangle stretched away from the sun.
    const FakeMapOverlay* overlay = FakeMapOverlayOf(Info(nearest).overlay);
    EXPECT_FALSE(overlay->circle);
    EXPECT_GT(overlay->rect.x1, -overlay->rect.x0);
    EXPECT_EQ(Info(mid).group, AV_SHADOW_NONE);
    EXPECT_EQ(Info(far).group, AV_SHADOW_NONE);

    // The followed point moves to the far one: the texture moves with it,
    // the old holder turning back into a blob.
    m_at[1] = {900, 900, 0};
    m_at[2] = {5, 0, 0};
    Frame(0);
    AvShadowUpdateProximity(0, 0);
    EXPECT_EQ(Info(nearest).targetGroup, AV_SHADOW_NONE);
    EXPECT_EQ(Info(far).targetGroup, 0u);
    Frame(SWAP);
    Frame(SWAP);
    EXPECT_EQ(Info(far).group, 0u);
    EXPECT_EQ(Info(nearest).group, AV_SHADOW_NONE);
    Frame(SWAP);
    EXPECT_TRUE(FakeMapOverlayOf(Info(nearest).overlay)->circle);
}

TEST_F(AvShadowTest, APriorityShadowTakesTheTextureAtOnce) {
    Start(2);
    HShadow other = Make(0, 10);
    AvShadowUpdateProximity(0, 0);
    Frame(SWAP);
    Frame(SWAP);
    ASSERT_EQ(Info(other).group, 0u);
    HShadow own = Make(500, 500, 1);
    EXPECT_EQ(Info(own).group, 0u);
    EXPECT_EQ(Info(own).texture, 0u);
    EXPECT_EQ(Info(other).group, AV_SHADOW_NONE);
    EXPECT_FALSE(Info(other).inTransition);
    // Once the priority shadow goes, its texture is free for the next pass.
    HandleClose(own);
    m_shadows.pop_back();
    AvShadowUpdateProximity(0, 0);
    EXPECT_EQ(Info(other).targetGroup, 0u);
}

// The free texture is promised to the swap under way: a shadow made
// meanwhile stays a blob.
TEST_F(AvShadowTest, ANewShadowGetsNoTextureReservedByASwap) {
    Start(2);
    HShadow first = Make(0, 10);
    AvShadowUpdateProximity(0, 0);
    HShadow late = Make(0, 5);
    EXPECT_EQ(Info(late).group, AV_SHADOW_NONE);
    Frame(SWAP);
    Frame(SWAP);
    EXPECT_EQ(Info(first).group, 0u);
    // With nothing reserved by a pass that moved nothing, a free texture is
    // taken at once.
    AvShadowSetQuality(3);
    AvShadowUpdateProximity(0, 0);
    Frame(SWAP);
    Frame(SWAP);
    EXPECT_NE(Info(first).group, AV_SHADOW_NONE);
    EXPECT_NE(Info(late).group, AV_SHADOW_NONE);
    AvShadowUpdateProximity(0, 0);
    HShadow third = Make(0, 500);
    EXPECT_EQ(Info(third).group, 0u);
}

TEST_F(AvShadowTest, ChangingTheQualityCancelsSwapsAndLeavesBlobs) {
    Start(2);
    HShadow a = Make(0, 10);
    HShadow b = Make(0, 20);
    AvShadowUpdateProximity(0, 0);
    Frame(SWAP);
    Frame(SWAP);
    Frame(SWAP);
    ASSERT_EQ(Info(a).group, 0u);
    m_at[1] = {0, 1, 0};
    Frame(0);
    AvShadowUpdateProximity(0, 0);
    ASSERT_TRUE(Info(a).inTransition && Info(b).inTransition);
    AvShadowSetQuality(4);
    for (HShadow shadow : {a, b}) {
        const AvShadowInfo info = Info(shadow);
        EXPECT_EQ(info.group, AV_SHADOW_NONE);
        EXPECT_FALSE(info.inTransition);
        EXPECT_FLOAT_EQ(info.fade, 1);
        EXPECT_FLOAT_EQ(info.fadeRate, 0);
    }
    EXPECT_EQ(AvShadowTextureCount(), 32u);
    Frame(SWAP);
    EXPECT_TRUE(FakeMapOverlayOf(Info(a).overlay)->circle);
    // The next pass hands the new textures out.
    AvShadowUpdateProximity(0, 0);
    EXPECT_TRUE(Info(a).inTransition && Info(b).inTransition);
}

// 2,000 units away the shadow is gone at quality 3 (it fades out by 1,500)
// and at a third of its strength at quality 4 (by 2,500); the map's light
// sets how dark it is.
TEST_F(AvShadowTest, DistanceAndLightSetTheOverlayColour) {
    // Ambient grey 0x80 at 0.2, a white sun at full strength: darkness 0.2.
    SetLight(0x808080, 0.2f, 0xFFFFFF, 1.0f);
    const struct {
        u32 quality;
        float distance;
        u32 color;
    } cases[] = {
        {3, 500, 0xFFE5E5E5},   // 255 - 128 x 0.2 = 229.4
        {3, 2000, 0xFF000000},  // visibility -1: nothing
        {4, 2000, 0xFF4C4C4C},  // 229.4 / 3
        {4, 1000, 0xFFE5E5E5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        AvShadowSetQuality(c.quality);
        AvShadowInit();
        HShadow shadow = Make(0, 0);
        const u32 moves = FakeMapOverlayOf(Info(shadow).overlay)->moves;
        Frame(0.01f, c.distance);
        EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->color, c.color);
        // A hidden shadow is not moved.
        EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->moves, moves + (c.color != 0xFF000000));
        HandleClose(shadow);
        m_shadows.clear();
        AvShadowShutdown();
    }
    // A dim sun darkens no further than 0.75.
    SetLight(0x404040, 0.9f, 0x000000, 0.0f);
    AvShadowInit();
    HShadow shadow = Make(0, 0);
    Frame(0.01f);
    EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->color, 0xFFCFCFCFu);  // 255 - 64 x 0.75
}

// A dying character's shadow fades over 5 seconds and stays gone; a
// fade of 0 seconds shows it again.
TEST_F(AvShadowTest, AFadedOutShadowStaysGoneUntilShownAgain) {
    Start(0);
    HShadow shadow = Make(0, 0);
    AvShadowFadeOut(shadow, 5);
    Frame(2.5f);
    EXPECT_FLOAT_EQ(Info(shadow).fade, 0.5f);
    EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->color, 0xFF808080u);
    Frame(2.5f);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(Info(shadow).fade, 0);
    EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->color, 0xFF000000u);
    AvShadowFadeOut(shadow, 0);
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Info(shadow).fadeRate, 0);
    EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->color, 0xFFFFFFFFu);
}

// A figure that grows gets a larger silhouette at once; one that shrinks
// keeps its footprint for 500 frames.
TEST_F(AvShadowTest, TheFootprintGrowsAtOnceAndShrinksLate) {
    Start(2);
    HShadow shadow = Make(0, 0, 1);
    ASSERT_EQ(Info(shadow).group, 0u);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(Info(shadow).heightExtent, 55);  // 45 + 10
    FakeModelGet().boundHalfHeight = 80;
    Frame(0.01f);
    EXPECT_FLOAT_EQ(Info(shadow).heightExtent, 90);
    const u32 cuts = FakeMapOverlayOf(Info(shadow).overlay)->rectChanges;
    FakeModelGet().boundHalfHeight = 40;
    for (u32 i = 0; i < 499; ++i)
        Frame(0.01f);
    EXPECT_FLOAT_EQ(Info(shadow).heightExtent, 90);
    EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->rectChanges, cuts);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(Info(shadow).heightExtent, 40);
    EXPECT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->rectChanges, cuts + 1);
    // The rectangle reaches away from the sun by the height's shadow.
    const MapRect& rect = FakeMapOverlayOf(Info(shadow).overlay)->rect;
    EXPECT_NEAR(rect.x1 - rect.y1, 40 * 0.57735f, 1e-3f);
}

// A too-large model casts a blob and never joins the grouping.
TEST_F(AvShadowTest, AnOversizedModelKeepsItsBlob) {
    FakeModelGet().files[u""].boundPoints = {{30, 200, 0}, {400, 0, 0}};
    Start(4);
    HShadow shadow = Make(0, 0, 1);
    EXPECT_EQ(AvShadowListedCount(), 0u);
    AvShadowUpdateProximity(0, 0);
    Frame(1);
    EXPECT_EQ(Info(shadow).group, AV_SHADOW_NONE);
    EXPECT_FLOAT_EQ(FakeMapOverlayOf(Info(shadow).overlay)->radius, 150);  // 400 x 0.75, capped
}

// The silhouette pass: white fog over everything, the model advanced by
// the scaled time into the shared target, copied into the shadow's texture.
TEST_F(AvShadowTest, TheSilhouetteIsDrawnInFogIntoTheShadowsTexture) {
    Start(2);
    HShadow shadow = Make(0, 0, 1);
    FakeGrDevice().calls.clear();
    FakeCalls().clear();
    u32 rendered = 0;
    AvShadowUpdate(shadow, m_models[0], m_at[0].data(), 0, 0.1f, 0.5f, 100, &rendered);
    EXPECT_EQ(rendered, 1u);
    const std::vector<std::string>& calls = FakeGrDevice().calls;
    const auto at = [&](const std::string& prefix) {
        return std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }) -
               calls.begin();
    };
    ASSERT_LT(at("PushFog"), (long)calls.size());
    EXPECT_LT(at("PushFog"), at("SetFog ffffffff 0.000976562 1.00098"));
    EXPECT_LT(at("SetFog ffffffff"), at("SetRenderTarget"));
    EXPECT_LT(at("SetRenderTarget"), at("PopFog"));
    EXPECT_EQ(calls.back(), "PopFog");
    u32 targets = 0;
    for (const std::string& c : calls)
        targets += c.rfind("SetRenderTarget", 0) == 0;
    EXPECT_EQ(targets, 2u);
    EXPECT_NE(std::find(FakeCalls().begin(), FakeCalls().end(), "ModelUpdate #1 0.050 6"), FakeCalls().end());
}

}  // namespace
