// The manager: supported and surface masks, the HD level count, the faders
// and the active mask, and the frame's pass sequences as golden logs.
#include <functional>

#include "Engine/Gr/GrTestGolden.h"
#include "PostProcTestUtil.h"

namespace {

// Both masks here are plain arithmetic on their arguments, so these tests need neither the fixture
// nor an initialised manager.
TEST(PostProcMasks, SupportedFromCapsAndMemory) {
    const struct {
        // Memory is in bytes and its lower bound is inclusive: 0x2000000 (32 MiB) still gives
        // 0x7F, and one byte less gives 0. A missing 0x100000 or a set 0x200 clears the whole
        // mask, not just one effect.
        u32 caps, memory, supported;
    } cases[] = {
        {0x07B3C1F1, 64u << 20, 0x1D},            // the GLES back end today
        {0x07B3C1F1 | 0x40000, 64u << 20, 0x3F},  // HD bloom and FXAA, no SSAO without 0x400000
        {kCapsAll, 64u << 20, 0x7F},
        {kCapsAll, 0x2000000, 0x7F},
        {kCapsAll, 0x1FFFFFF, 0},
        {kCapsAll | 0x200, 64u << 20, 0},  // 0x200 must be clear
        {kCapsAll & ~0x100000u, 64u << 20, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PostProcSupportedMask(c.caps, c.memory), c.supported) << std::hex << c.caps << " " << c.memory;
}

// The result is a union over the effects, with bit n standing for surface n. Going from 0x1D to
// 0x1F adds 0x0C, surfaces 2 and 3; 0x20 adds 0x80, surface 7; 0x40 adds 0x18C, surfaces 2, 3, 7
// and 8, so effects may share a surface.
TEST(PostProcMasks, SurfacesForTheEffects) {
    EXPECT_EQ(PostProcSurfaceMask(0x1D), 0x70u);
    EXPECT_EQ(PostProcSurfaceMask(0x1F), 0x7Cu);
    EXPECT_EQ(PostProcSurfaceMask(0x3D), 0x70u | 0x80u);
    EXPECT_EQ(PostProcSurfaceMask(0x5D), 0x70u | 0x18Cu);
    // The union is 0x1FC, bits 2 to 8, the same indices the Init test below looks up.
    EXPECT_EQ(PostProcSurfaceMask(0x7F), 0x7Cu | 0x80u | 0x18Cu);
}

// The diagonals are about 2203, 1469 and 91 pixels for 4, 3 and 1 levels. An empty size still
// yields one level, so a caller can count on at least one.
TEST(PostProcMasks, HdLevelsFollowTheDiagonal) {
    EXPECT_EQ(PostProcHdLevels(1920, 1080), 4);
    EXPECT_EQ(PostProcHdLevels(1280, 720), 3);
    EXPECT_EQ(PostProcHdLevels(64, 64), 1);
    EXPECT_EQ(PostProcHdLevels(0, 0), 1);
}

TEST(PostProcSprings, CriticallyDampedStep) {
    // Smooth time, then channel count. Value and velocity start at zero.
    PostProcSpring one(1.0f, 1);
    one.target[0] = 1;
    one.Step(0.1f);
    // omega 2, x 0.2, e = 1 / (1 + 0.2 + 0.02 + 0.0013333).
    const float e = 1.0f / (1.0f + 0.2f + 0.02f + 0.16666667f * 0.008f);
    // The offset from the target is 0 - 1 = -1, and (velocity + omega * offset) * dt = (0 + 2 *
    // -1) * 0.1 = -0.2. Their sum -1.2, scaled by e (about 0.8188), is added to the target, giving
    // about 0.0175.
    EXPECT_FLOAT_EQ(one.value[0], 1.0f - 1.2f * e);
    // Velocity becomes (0 - omega * -0.2) * e = 0.4 * e, about 0.3275.
    EXPECT_FLOAT_EQ(one.velocity[0], 0.4f * e);
    // Channels share omega and e, and step apart from each other.
    PostProcSpring three(0.5f, 3);
    // Channel 0 rests on its target, channel 1 falls from 2 to 0 and channel 2 heads for -1, so a
    // mix-up between channels would show in at least one of them.
    three.value[1] = 2;
    three.target[2] = -1;
    three.Step(0.05f);
    PostProcSpring single(0.5f, 1);
    single.value[0] = 2;
    single.Step(0.05f);
    // Exact comparison holds because a resting channel has zero offset and velocity, and channel 1
    // goes through the same float operations as the single spring.
    EXPECT_EQ(three.value[0], 0.0f);
    EXPECT_EQ(three.value[1], single.value[0]);
    EXPECT_LT(three.value[2], 0.0f);
    // Many steps settle on the target.
    for (int i = 0; i < 200; ++i)
        one.Step(0.05f);
    // 200 steps of 0.05 s are ten smooth times.
    EXPECT_NEAR(one.value[0], 1.0f, 1e-4f);
}

using PostProcManager = PostProcTest;

TEST_F(PostProcManager, InitEnablesRequestedAndSupported) {
    PostProcInit(0x7F);
    EXPECT_TRUE(PostProcIsInitialized());
    EXPECT_EQ(PostProcGetEnabled(), 0x7Fu);
    for (int s : {2, 3, 4, 5, 6, 7, 8})
        EXPECT_NE(PostProcGetSurface(s), nullptr) << s;
    PostProcShutdown();
    EXPECT_FALSE(PostProcIsInitialized());
    EXPECT_EQ(PostProcGetSurface(6), nullptr);
    // Too little memory: initialised, nothing enabled, no surfaces.
    SetMetric(GR_METRIC_VIDEO_MEMORY, 16u << 20);
    PostProcInit(0x7F);
    EXPECT_TRUE(PostProcIsInitialized());
    EXPECT_EQ(PostProcGetEnabled(), 0u);
    EXPECT_EQ(PostProcGetSurface(6), nullptr);
}

TEST_F(PostProcManager, FirstFrameAfterInit) {
    // Init makes, validates and presents the surfaces; the frame that follows
    // in the same frame count validates nothing more.
    PostProcInit(0x1D);
    PostProcSetBloom(0.5f, 0);
    PostProcUpdate(0);
    TGrowArray<HGrModel> scene;
    scene.Add(Model(0xFF203040));
    PostProcRender(&scene, nullptr, false, nullptr);
    ExpectGolden("FirstFrameAfterInit", Normalise(TakeLog()));
}

TEST_F(PostProcManager, EffectsWithoutRecordsAreNotEnabled) {
    // An empty record for one effect is enough to leave all of them disabled, while Init itself
    // still counts as done.
    PostProcSetFxSource([](PostProcFx fx) { return fx == POST_FX_SSAO ? PostProcFxRecord{} : PostProcTestFx(fx); });
    PostProcInit(0x7F);
    EXPECT_TRUE(PostProcIsInitialized());
    EXPECT_EQ(PostProcGetEnabled(), 0u);
    EXPECT_EQ(PostProcGetSurface(6), nullptr);
}

TEST_F(PostProcManager, FadeOutZeroDropsEffectsAtTheNextUpdate) {
    PostProcInit(0x1D);
    PostProcFadeIn(0.1f);
    PostProcSetZoomBlur(0.5f, 1.2f);
    PostProcUpdate(0.5f);
    EXPECT_EQ(PostProcGetEffectFlags(), 4u);
    EXPECT_TRUE(PostProcGetFrame().active & POST_PROC_ZOOM_BLUR);
    // A fade over time keeps them while the master amount is above 1/512.
    PostProcFadeOut(1.0f);
    PostProcUpdate(0.01f);
    EXPECT_EQ(PostProcGetEffectFlags(), 4u);
    PostProcFadeOut(0);
    // The master amount drops to zero inside the call, but the effect flags are cleared by the
    // update after it.
    EXPECT_EQ(PostProcGetMaster(), 0.0f);
    PostProcUpdate(0.01f);
    EXPECT_EQ(PostProcGetEffectFlags(), 0u);
    EXPECT_EQ(PostProcGetFrame().zoomAmount, 0.0f);
    // A dropped effect reports neutral values: scale 1, not the 1.2 that was set.
    EXPECT_EQ(PostProcGetFrame().zoomScale, 1.0f);
    EXPECT_FALSE(PostProcGetFrame().active & POST_PROC_ZOOM_BLUR);
}

TEST_F(PostProcManager, SetterWhileStartedOnlyMovesTargets) {
    PostProcInit(0x1D);
    PostProcFadeIn(0.001f);
    PostProcSetDistortion(0.2f, 3.0f, 4.0f);
    // Amplitude starts at 0, frequency and speed at their targets.
    PostProcUpdate(0);
    PostProcUpdate(0.001f);
    PostProcSetBloomFade(0.8f);
    PostProcSetZoomBlur(0.5f, 1.2f);
    PostProcUpdate(0.001f);
    // The first call starts the effect, so its values are taken at once and scaled by the master
    // amount. The second call finds it running and moves the targets alone.
    EXPECT_NEAR(PostProcGetFrame().zoomAmount, 0.5f * PostProcGetMaster(), 1e-6f);
    PostProcSetZoomBlur(0.1f, 1.0f);
    PostProcUpdate(0.001f);
    // The values glide with a smoothTime of 1 s: a millisecond barely moves them.
    EXPECT_GT(PostProcGetFrame().zoomAmount, 0.49f);
    // Ten seconds in all, long enough for the glide to end and for the master amount to reach 1,
    // which the unscaled 0.1 below relies on.
    for (int i = 0; i < 100; ++i)
        PostProcUpdate(0.1f);
    EXPECT_NEAR(PostProcGetFrame().zoomAmount, 0.1f, 1e-3f);
    EXPECT_NEAR(PostProcGetFrame().intensity, 0.8f, 1e-3f);
}

TEST_F(PostProcManager, DistortionStartsAtZeroAmplitudeWithFrequencyAndSpeedSet) {
    PostProcInit(0x1D);
    PostProcSetBloom(0.5f, 0);
    PostProcFadeIn(0.001f);
    PostProcSetDistortion(0.2f, 3.0f, 4.0f);
    PostProcUpdate(0.25f);
    TGrowArray<HGrModel> scene;
    scene.Add(Model(0xFF000000));
    const u32 clear = 0;
    PostProcRender(&scene, nullptr, true, &clear);
    // The phase ran at full speed from the start; the amplitude is on its way up.
    const std::vector<float> aft = Constant(POST_CONST_DISTORT_AFT);
    // An assertion that stops the test, since the lines below index the vector.
    ASSERT_EQ(aft.size(), 4u);
    EXPECT_GT(aft[0], 0.0f);
    EXPECT_LT(aft[0], 0.2f * 0.5f);
    EXPECT_FLOAT_EQ(aft[1], 3.0f * 3.1415927f);
    // Phase is speed times time: 4 * 0.25 = 1. Had the speed glided up from zero, it would be
    // smaller.
    EXPECT_FLOAT_EQ(aft[2], 1.0f);
}

TEST_F(PostProcManager, MakingFullScreenModelsLeavesTheCallersTransforms) {
    GrTransPush(GR_TRANSFORM_PROJECTION);
    // Neither matrix is an identity, so a transform left behind or reset by the manager would
    // change the comparison.
    GrTransPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 500.0f, 1.5f, GR_PERSPECTIVE_HORIZONTAL);
    const float eye[3] = {3, 4, 5};
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransTranslate(GR_TRANSFORM_VIEW, eye);
    float view[16], proj[16];
    GrTransGetViewProjection(view, proj);
    TGrowArray<HGrModel> scene;
    scene.Add(Model(0xFF000000));
    const u32 clear = 0;
    // The glow quad on the fallback path, then every pass model of a frame.
    PostProcSetBloom(0.5f, 0);
    PostProcUpdate(0);
    PostProcRender(&scene, nullptr, true, &clear);
    PostProcInit(0x7F);
    PostProcUpdate(0);
    // Back to the one scene model, whatever the fallback render did to the list.
    scene.SetCount(1);
    PostProcRender(&scene, nullptr, true, &clear);
    float viewAfter[16], projAfter[16];
    GrTransGetViewProjection(viewAfter, projAfter);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    for (int i = 0; i < 16; ++i) {
        // Bitwise equal values are expected, as a pop restores the saved matrix instead of
        // computing it again.
        EXPECT_EQ(viewAfter[i], view[i]) << i;
        EXPECT_EQ(projAfter[i], proj[i]) << i;
    }
}

TEST_F(PostProcManager, ActivationThresholds) {
    PostProcInit(0x1D);
    // Bloom and tint must exceed 1/512 (about 0.00195), so the exact value stays inactive.
    // Saturation has its own bound: 0.98 is still off, 0.979 turns the tint pass on even with a
    // tint amount of 0.
    const struct {
        float bloom, tint, saturation;
        u32 active;
    } cases[] = {
        {1.0f / 512, 0, 1, 0},
        {1.0f / 512 + 1e-6f, 0, 1, POST_PROC_BLOOM},
        {0, 1.0f / 512, 0.98f, 0},
        {0, 0, 0.979f, POST_PROC_TINT},
        {0, 0.003f, 1, POST_PROC_TINT},
    };
    for (const auto& c : cases) {
        // Start from the defaults so that no value carries over from the row before.
        PostProcReset();
        PostProcSetBloom(c.bloom, 0);
        const u32 white = 0xFFFFFFFF;
        PostProcSetBaseTint(c.tint, &white, c.saturation);
        PostProcUpdate(0.016f);
        EXPECT_EQ(PostProcGetFrame().active, c.active) << c.bloom << " " << c.tint << " " << c.saturation;
    }
}

TEST_F(PostProcManager, BaseTintColourFromTheArgbBytes) {
    const u32 argb = 0x80FF8040;
    PostProcSetBaseTint(0.5f, &argb, 0.7f);
    // A step of zero time already shows the new values, so the base tint does not glide. It also
    // works without PostProcInit.
    PostProcUpdate(0);
    const PostProcFrame& f = PostProcGetFrame();
    // Red, green and blue come from bytes 0xFF, 0x80 and 0x40, scaled by about 1/255. The top byte
    // does not scale the tint amount, which stays 0.5.
    EXPECT_FLOAT_EQ(f.tintColor[0], 255 * 0.003921569f);
    EXPECT_FLOAT_EQ(f.tintColor[1], 128 * 0.003921569f);
    EXPECT_FLOAT_EQ(f.tintColor[2], 64 * 0.003921569f);
    EXPECT_EQ(f.tintAmount, 0.5f);
    EXPECT_EQ(f.saturation, 0.7f);
}

// One frame of the pass sequence: requested mask, set-up, multisampling,
// overlay, and the expected golden.
struct FrameCase {
    // Both the trace label and the name of the golden, so it must be unique among the rows.
    const char* name;
    u32 requested;
    std::function<void()> setUp;
    // The rows are positional: to change a later field, a row must spell out those before it.
    u32 multisample = 0;
    bool overlay = false;
    u32 shaderQuality = 3;
    u32 width = 1280, height = 720;
};

TEST_F(PostProcManager, PassSequences) {
    // The set-up lambdas capture this by reference, so it has to outlive the cases.
    const u32 tint = 0xFF4080C0;
    // FallbackGlowAtThreshold sits exactly on the exclusive 1/512 bound: bloom is not active, yet
    // its amount is not zero.
    const std::vector<FrameCase> cases = {
        {"ClassicBloom", 0x1D, [] { PostProcSetBloom(0.5f, 0); }},
        {"ScreenBloom", 0x1D, [] { PostProcSetBloom(0.5f, 1); }},
        {"HdBloom", 0x1F, [] { PostProcSetBloom(0.5f, 0); }},
        // One level: only the first downsample, and the combine reads surface 2.
        {"HdBloomOneLevel", 0x1F, [] { PostProcSetBloom(0.5f, 0); }, 0, false, 3, 256, 192},
        {"Tint", 0x1D, [&] { PostProcSetBaseTint(0.5f, &tint, 1); }},
        {"TintOverScreenBloom", 0x1D, [&] { PostProcSetBloom(0.5f, 1), PostProcSetBaseTint(0.5f, &tint, 1); }},
        {"Saturation", 0x1D, [&] { PostProcSetBaseTint(0, &tint, 0.5f); }},
        {"Distortion", 0x1D, [] { PostProcSetBloom(0.5f, 0), PostProcFadeIn(0.001f), PostProcSetDistortion(0.02f, 2, 1); }},
        {"ZoomBlur", 0x1D, [] { PostProcFadeIn(0.001f), PostProcSetZoomBlur(0.5f, 1.1f); }},
        {"Fxaa", 0x3D, [] { PostProcSetBloom(0.5f, 0); }},
        {"Ssao", 0x5D, [] {}},
        {"SsaoWithZoomBlur", 0x5D, [] { PostProcFadeIn(0.001f), PostProcSetZoomBlur(0.5f, 1.1f); }},
        {"Multisampling", 0x1D, [] { PostProcSetBloom(0.5f, 0); }, 4},
        {"OverlayOnly", 0x1D, [] {}, 0, true},
        {"FallbackNothingActive", 0x1D, [] {}},
        {"FallbackGlowAtThreshold", 0x1D, [] { PostProcSetBloom(1.0f / 512, 1); }},
        {"FallbackShaderQualityZeroWithOverlay", 0x1D, [] { PostProcSetBloom(0.5f, 0); }, 0, true, 0},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Metrics and size go in before PostProcInit, which decides from them what to enable and
        // make.
        SetMetric(GR_METRIC_ANTIALIAS, c.multisample);
        SetMetric(GR_METRIC_SHADER_QUALITY, c.shaderQuality);
        SetSize(c.width, c.height);
        PostProcInit(c.requested);
        c.setUp();
        // Half a second is far beyond the 0.001 fade-in that the zoom blur and distortion rows
        // start.
        PostProcUpdate(0.5f);
        TGrowArray<HGrModel> scene, overlay;
        scene.Add(Model(0xFF203040));
        if (c.overlay)
            overlay.Add(Model(0x80FFFFFF, GR_SORTS - 1));
        const u32 clear = 0xFF102030;
        // The first frame makes the surfaces; the second is the steady one.
        PostProcRender(&scene, &overlay, true, &clear);
        GrDeviceEndFrame(nullptr);
        // Drop the log and constants of the first frame, so the golden holds the second one alone.
        TakeLog();
        ClearConstants();
        scene.SetCount(1);
        PostProcRender(&scene, &overlay, true, &clear);
        ExpectGolden(c.name, Normalise(TakeLog()));
        GrDeviceEndFrame(nullptr);
        // Restart before the next row's Init, then discard what it logged, or those calls would
        // open the next row's log.
        PostProcRestart();
        FakeGrDdiTakeLog();
    }
}

}  // namespace
