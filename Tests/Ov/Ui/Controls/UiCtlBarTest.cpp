// The game's bars: the fill strip's spans, the fades, the flash and the
// flash bar's spring, the rate arrows' places, and on the frame system the
// stat bar's skins, cross-fades, low cap and arrows, the action bar's flash
// and the colour bar's fades.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeGrScene.h"
#include "Ov/Const/Const.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlArtProbe.h"
#include "Engine/Controls/CtlSlider.h"

namespace {

using uictltest::ModelBounds;

// --- the pure parts ---

TEST(UiCtlBarMath, TheFillStripPutsTheImagesEdgeAtTheValue) {
    // The action art: 256 wide, its edge in columns 180 to 186; the stat art:
    // 16 wide with the edge columns the other way round (5, 4).
    const UiCtlProgressFillSource action = {nullptr, 0, 0, 1, 1, 256, 16, 180, 186};
    const UiCtlProgressFillSource stat = {nullptr, 0.25f, 0, 0.5f, 1, 16, 16, 5, 4};
    struct Case {
        const UiCtlProgressFillSource* source;
        float left, right;
        u32 curr, max;
        std::vector<UiCtlProgressFillSpan> spans;
    };
    const Case cases[] = {
        // Empty, and max 0 as empty: the edge at the left end, the art's
        // filled part cut off, its empty end stretched to the right.
        {&action, 0, 400, 0, 100, {{0, 76, 180.0f / 256, 1}, {76, 400, 1, 1}}},
        {&action, 0, 400, 7, 0, {{0, 76, 180.0f / 256, 1}, {76, 400, 1, 1}}},
        // Full: the filled start stretched, the empty end cut off.
        {&action, 0, 400, 100, 100, {{0, 214, 0, 0}, {214, 400, 0, 1 - 70.0f / 256}}},
        // More than the maximum stays inside the bar.
        {&action, 0, 400, 150, 100, {{0, 214, 0, 0}, {214, 400, 0, 1 - 70.0f / 256}}},
        // Half: all three spans.
        {&action, 0, 400, 50, 100, {{0, 17, 0, 0}, {17, 273, 0, 1}, {273, 400, 1, 1}}},
        // A bar not at the origin.
        {&action, 100, 500, 50, 100, {{100, 117, 0, 0}, {117, 373, 0, 1}, {373, 500, 1, 1}}},
        // The stat art inside its page: X = round(50.5) = 51, the edge one
        // column to its left.
        {&stat, 0, 100, 50, 100, {{0, 45, 0.25f, 0.25f}, {45, 63, 0.25f, 0.5f}, {63, 100, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.curr << "/" << c.max << " over " << c.left << ".." << c.right);
        UiCtlProgressFillSpan spans[3];
        const u32 n = UiCtlProgressFillSpans(c.left, c.right, *c.source, c.curr, c.max, spans);
        ASSERT_EQ(n, c.spans.size());
        for (u32 i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(spans[i].x0, c.spans[i].x0) << i;
            EXPECT_FLOAT_EQ(spans[i].x1, c.spans[i].x1) << i;
            EXPECT_FLOAT_EQ(spans[i].u0, c.spans[i].u0) << i;
            EXPECT_FLOAT_EQ(spans[i].u1, c.spans[i].u1) << i;
        }
    }
}

TEST(UiCtlBarMath, FadesColoursAndTheFlashFollowTheSmoothstep) {
    struct Fade {
        float remaining, duration, factor;
    };
    for (const Fade& f : {Fade{0.2f, 0.2f, 0}, Fade{0.1f, 0.2f, 0.5f}, Fade{0, 0.2f, 1}, Fade{0.05f, 0.2f, 0.84375f},
                          Fade{0.1f, 0, 1}, Fade{0.1f, -1, 1}})
        EXPECT_FLOAT_EQ(UiCtlProgressFadeFactor(f.remaining, f.duration), f.factor) << f.remaining << " " << f.duration;

    struct Blend {
        float time;
        u32 from, to, shown;
    };
    for (const Blend& b : {Blend{0.5f, 0xFF102030, 0x80F0E0D0, 0xFF102030}, Blend{0, 0xFF102030, 0x80F0E0D0, 0x80F0E0D0},
                           Blend{0.25f, 0xFF000000, 0xFFFFFFFF, 0xFF7F7F7F},  // 127.5 rounds down
                           Blend{0.25f, 0xFFFFFFFF, 0x00000000, 0x7F7F7F7F}})
        EXPECT_EQ(UiCtlProgressBlendColor(b.time, b.from, b.to), b.shown) << b.time;

    // The action bar's flash rises for 0.2 s, falls for 1.0 s and is over at 1.2 s.
    struct Flash {
        float time, intensity;
    };
    for (const Flash& f : {Flash{0, 0}, Flash{0.1f, 0.5f}, Flash{0.2f, 1}, Flash{0.7f, 0.5f}, Flash{1.2f, -1},
                           Flash{5, -1}})
        EXPECT_FLOAT_EQ(UiCtlProgressFlashIntensity(f.time), f.intensity) << f.time;
    EXPECT_GT(UiCtlProgressFlashIntensity(1.19f), 0);
    EXPECT_LT(UiCtlProgressFlashIntensity(1.19f), 0.01f);

    // The flash bar: the background black at opacity squared, the fill moved
    // toward white by the flash.
    struct Colors {
        float opacity, flash;
        u32 color, back, fore;
    };
    for (const Colors& c : {Colors{1, 0, 0xFF204080, 0xFF000000, 0xFF204080}, Colors{1, 1, 0xFF204080, 0xFF000000, 0xFFFFFFFF},
                            Colors{0.5f, 0.5f, 0xFF204080, 0x40000000, 0x4090A0C0}, Colors{0, 0, 0xFFFFFFFF, 0, 0x00FFFFFF}}) {
        u32 back = 0, fore = 0;
        UiCtlProgressFlashColors(c.opacity, c.flash, c.color, &back, &fore);
        EXPECT_EQ(back, c.back) << c.opacity << " " << c.flash;
        EXPECT_EQ(fore, c.fore) << c.opacity << " " << c.flash;
    }
}

TEST(UiCtlBarMath, TheStatSkinAndTeamColourChooseTheFillSource) {
    constexpr u32 NONE = UI_CTL_PROGRESS_STAT_FILL_SOURCES;
    constexpr u32 NO_TEAM = UI_CTL_PROGRESS_COLOR_IDS;
    struct Case {
        u32 skin, colorId, source;
    };
    const Case cases[] = {{0, NO_TEAM, 0}, {6, NO_TEAM, 6}, {7, NO_TEAM, 8}, {8, NO_TEAM, 9}, {9, NO_TEAM, NONE},
                          {5, 0, 10},      {5, 7, 17},      {0, 3, NONE},    {9, 2, NONE}};
    for (const Case& c : cases)
        EXPECT_EQ(UiCtlProgressStatFillSource(c.skin, c.colorId), c.source) << c.skin << " " << c.colorId;
}

TEST(UiCtlBarMath, RateArrowsKeepClearOfTheTextAndLoseTheFarOnesThatDoNotFit) {
    const FramePoint cell = {10, 16};  // arrows as wide as 10 / 16 of their height
    struct Case {
        FrameRect rect;
        i32 arrows;
        float textWidth;
        std::vector<float> lefts;
    };
    const Case cases[] = {
        // Rising to the right of the middle, past a gap of 1.5 arrows.
        {{0, 0, 200, 16}, 2, 0, {115, 125}},
        // Falling to its left, the first nearest the middle.
        {{0, 0, 200, 16}, -3, 0, {75, 65, 55}},
        // A text pushes them out: half its width and an arrow.
        {{0, 0, 200, 16}, 2, 100, {160, 170}},
        {{0, 0, 200, 16}, -1, 100, {30}},
        // Near the ends they stay inside the bar.
        {{0, 0, 200, 16}, 6, 100, {130, 140, 150, 160, 170, 180}},
        // More than the bar holds: the far ones are dropped.
        {{0, 0, 60, 16}, 7, 0, {0, 10, 20, 30, 40, 50}},
        {{0, 0, 60, 16}, -7, 0, {50, 40, 30, 20, 10, 0}},
        {{0, 0, 200, 16}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arrows << " arrows, text " << c.textWidth);
        FrameRect out[16];
        const u32 n = UiCtlProgressArrowRects(c.rect, c.arrows, 16, c.textWidth, cell, out, 16);
        ASSERT_EQ(n, c.lefts.size());
        for (u32 i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(out[i].left, c.lefts[i]) << i;
            EXPECT_FLOAT_EQ(out[i].right - out[i].left, 10) << i;
            EXPECT_FLOAT_EQ(out[i].bottom, 0) << i;
            EXPECT_FLOAT_EQ(out[i].top, 16) << i;
        }
    }
}

// --- on the frame system ---
class UiCtlBar : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    }
    FrameId Bar(FrameProc proc, u32 styles = 0, FrameRect rect = {100, 100, 300, 124}) {
        return MakeAt(proc, 0, rect, styles);
    }
    static void Send(FrameId id, u32 msgId, u32 value) {
        FrameSendMessage(id, msgId, (const void*)(unsigned_ptr)value, nullptr);
    }
    // The tick reaches the frames registered for it, exactly this long.
    static void Tick(FrameId, float seconds) {
        const FrameMsgTick tick = {seconds, seconds};
        FrameBroadcast(FRAME_MSG_TICK, &tick, nullptr);
    }
    static const TGrowArray<HGrModel>& Layer(FrameId id, u32 layer) {
        return FrameFromId(id)->content.layers[layer];
    }
    // Models of a layer that are no text.
    static std::vector<HGrModel> Pictures(FrameId id, u32 layer) {
        std::vector<HGrModel> out;
        for (HGrModel model : Layer(id, layer))
            if (FakeGrModelOf(model)->text.empty())
                out.push_back(model);
        return out;
    }
};

TEST_F(UiCtlBar, StatSkinsCrossFadeOnlyBetweenTwoRealFills) {
    struct Case {
        u32 styles;
        u32 colorId;
        u32 fromSkin, toSkin;
        bool fades;
        u32 fillModels;  // 1 a strip, 2 the flat fallback
    };
    const Case cases[] = {
        {0, UI_CTL_PROGRESS_COLOR_IDS, 0, 1, true, 1},
        // From no fill, or faded: at once.
        {0, UI_CTL_PROGRESS_COLOR_IDS, UI_CTL_PROGRESS_STAT_SKINS, 1, false, 1},
        {UI_CTL_PROGRESS_STAT_STYLE_FADED, UI_CTL_PROGRESS_COLOR_IDS, 0, 1, false, 1},
        // A team colour fills skin 5 only; other skins show the fallback.
        {0, 3, 0, 5, false, 1},
        {0, 3, 5, 2, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromSkin << " -> " << c.toSkin << " team " << c.colorId);
        const FrameId id = Bar(UiCtlProgressStatProc, c.styles);
        Send(id, CTL_PROGRESS_MSG_SET_CURR, 50);
        Send(id, UI_CTL_PROGRESS_STAT_MSG_COLOR_ID, c.colorId);
        Send(id, UI_CTL_PROGRESS_STAT_MSG_SKIN, c.fromSkin);
        Tick(id, 1);
        Send(id, UI_CTL_PROGRESS_STAT_MSG_SKIN, c.toSkin);
        FrameUpdateContents(0);
        EXPECT_EQ(Layer(id, 4).Count(), c.fillModels);
        ASSERT_EQ(Layer(id, 5).Count(), c.fades ? 1u : 0u);
        if (c.fades) {
            HGrModel old = Layer(id, 5)[0];
            EXPECT_EQ(FakeGrModelOf(old)->alpha, 255);
            Tick(id, 0.1f);
            EXPECT_EQ(FakeGrModelOf(old)->alpha, 128);  // halfway along the smoothstep
            Tick(id, 0.1f);
            FrameUpdateContents(0);
            EXPECT_EQ(Layer(id, 5).Count(), 0u);
        }
        if (c.styles & UI_CTL_PROGRESS_STAT_STYLE_FADED) {
            for (HGrModel model : Layer(id, 4))
                EXPECT_EQ(FakeGrModelOf(model)->alpha, 60);
        }
        FrameDestroy(id);
    }
}

TEST_F(UiCtlBar, TheTeamFillsAreTheGreyArtRecolouredPerTeam) {
    const FrameId id = Bar(UiCtlProgressStatProc);
    std::vector<std::string> adjusted;
    for (const std::string& line : FakeGrScene().textures)
        if (line.rfind("AdjustColor", 0) == 0)
            adjusted.push_back(line.substr(line.find(' ', std::string("AdjustColor #").size())));
    ASSERT_EQ(adjusted.size(), 8u);
    // Team colour 7 first, then 1 to 7 again for fill sources 11 to 17.
    for (u32 i = 0; i < 8; ++i) {
        const ColorShift& shift = *ConstColorGetTeamColorShift(i == 0 ? 7 : i);
        char expected[96];
        std::snprintf(expected, sizeof(expected), " %.3f %.3f %.3f %.3f %.3f", shift.brightness, shift.amount,
                      shift.hue, shift.saturation, shift.value);
        EXPECT_EQ(adjusted[i], expected) << i;
    }
    FrameDestroy(id);
}

TEST_F(UiCtlBar, TheLowCapShowsBelowTheMaximumInsteadOfACrossFade) {
    const FrameId id = Bar(UiCtlProgressStatProc);
    Send(id, CTL_PROGRESS_MSG_SET_CURR, 30);
    Send(id, UI_CTL_PROGRESS_STAT_MSG_SKIN, 0);
    Tick(id, 1);
    FrameUpdateContents(0);
    EXPECT_EQ(Layer(id, 5).Count(), 0u);  // 0xFFFFFFFF: no cap
    Send(id, UI_CTL_PROGRESS_STAT_MSG_LOW_MAX, 100);
    FrameUpdateContents(0);
    EXPECT_EQ(Layer(id, 5).Count(), 0u);  // at the maximum: none
    Send(id, UI_CTL_PROGRESS_STAT_MSG_LOW_MAX, 60);
    Send(id, UI_CTL_PROGRESS_STAT_MSG_SKIN, 1);  // a cross-fade would start now
    FrameUpdateContents(0);
    ASSERT_EQ(Layer(id, 5).Count(), 1u);
    // The cap's strip: its edge at 60 of the bar's 200 units less the insets.
    const FrameRect r = ModelBounds(Layer(id, 5)[0]);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(FakeGrModelOf(Layer(id, 5)[0])->alpha, 255);
    FrameDestroy(id);
}

TEST_F(UiCtlBar, ArrowsKeepTheRoomOfTheWidestTextAndNoneShowForZero) {
    const FrameId id = Bar(UiCtlProgressStatProc, CTL_PROGRESS_STYLE_PERCENT, {100, 100, 400, 130});
    Send(id, UI_CTL_PROGRESS_STAT_MSG_SKIN, 0);
    Send(id, UI_CTL_PROGRESS_STAT_MSG_ARROWS, 2);
    Send(id, CTL_PROGRESS_MSG_SET_CURR, 100);  // "100%"
    FrameUpdateContents(0);
    const std::vector<HGrModel> wide = Pictures(id, 8);
    ASSERT_EQ(wide.size(), 2u);
    const float firstWide = ModelBounds(wide[0]).left;
    // Past the arrow and a half kept free of the middle (148 of the 296
    // units inside the frame) when there is no text.
    const float arrow = 10.0f / 16 * FrameGetFontHeight(id);
    EXPECT_GT(firstWide, 148 + 1.5f * arrow + 4);
    Send(id, CTL_PROGRESS_MSG_SET_CURR, 5);  // "5%", narrower
    FrameUpdateContents(0);
    const std::vector<HGrModel> narrow = Pictures(id, 8);
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_EQ(ModelBounds(narrow[0]).left, firstWide);
    EXPECT_EQ(ModelBounds(narrow[1]).left - ModelBounds(narrow[0]).left,
              ModelBounds(narrow[0]).right - ModelBounds(narrow[0]).left);
    Send(id, UI_CTL_PROGRESS_STAT_MSG_ARROWS, 0);
    FrameUpdateContents(0);
    EXPECT_TRUE(Pictures(id, 8).empty());
    FrameDestroy(id);
}

TEST_F(UiCtlBar, AnActionFlashLastsExactlyItsTimeAndStartsOverWhenAskedAgain) {
    const FrameId id = Bar(UiCtlProgressActionProc);
    Send(id, UI_CTL_PROGRESS_ACTION_MSG_SKIN, 1);
    Send(id, UI_CTL_PROGRESS_ACTION_MSG_FLASH_A, 0);
    FrameUpdateContents(0);
    ASSERT_EQ(Layer(id, 9).Count(), 1u);
    EXPECT_EQ(uictltest::LayerArt(id, 9), uictltest::ArtFiles({UI_CTL_ART_PROGRESS_ACTION_FLASH_A}));
    Tick(id, 0.1f);
    EXPECT_EQ(FakeGrModelOf(Layer(id, 9)[0])->alpha, 128);
    Tick(id, 1.0f);
    Send(id, UI_CTL_PROGRESS_ACTION_MSG_FLASH_B, 0);  // restarted: another 1.2 s
    FrameUpdateContents(0);
    EXPECT_EQ(uictltest::LayerArt(id, 9), uictltest::ArtFiles({UI_CTL_ART_PROGRESS_ACTION_FLASH_B}));
    Tick(id, 1.0f);
    FrameUpdateContents(0);
    EXPECT_EQ(Layer(id, 9).Count(), 1u);
    Tick(id, 0.19f);
    FrameUpdateContents(0);
    EXPECT_EQ(Layer(id, 9).Count(), 1u);
    Tick(id, 0.01f);
    FrameUpdateContents(0);
    EXPECT_EQ(Layer(id, 9).Count(), 0u);
    // The frame's opacity reaches every model but the finished flash.
    FrameSetOpacity(id, 0.5f);
    for (u32 layer : {4u, 8u})
        for (HGrModel model : Layer(id, layer))
            EXPECT_EQ(FakeGrModelOf(model)->alpha, 128) << layer;
    FrameDestroy(id);
}

TEST_F(UiCtlBar, ATallBarIsDrawnLyingDownAndTurnedUpright) {
    struct Case {
        FrameRect rect;
        float turn;  // the world matrix's first row, second column
    };
    for (const Case& c : {Case{{100, 100, 300, 124}, 0}, Case{{100, 100, 124, 300}, -1}}) {
        const FrameId id = Bar(UiCtlProgressActionProc, 0, c.rect);
        Send(id, UI_CTL_PROGRESS_ACTION_MSG_SKIN, 2);
        Send(id, CTL_PROGRESS_MSG_SET_CURR, 60);
        FrameUpdateContents(0);
        for (u32 layer : {4u, 8u}) {
            ASSERT_EQ(Layer(id, layer).Count(), 1u) << layer;
            EXPECT_EQ(FakeGrModelOf(Layer(id, layer)[0])->world.m[1], c.turn) << layer;
        }
        // Lying down, the fill runs along the bar's long side.
        const FrameRect r = ModelBounds(Layer(id, 4)[0]);
        EXPECT_EQ(r.right - r.left, 200);
        EXPECT_EQ(r.top - r.bottom, 24);
        FrameDestroy(id);
    }
}

TEST_F(UiCtlBar, AColourSetDuringAFadeFadesFromTheColourShownThen) {
    const FrameId id = Bar(UiCtlProgressColorProc);
    Send(id, CTL_PROGRESS_MSG_SET_CURR, 40);
    FrameUpdateContents(0);
    ASSERT_EQ(Layer(id, 4).Count(), 1u);
    HGrModel fill = Layer(id, 4)[0];
    EXPECT_EQ(FakeGrModelOf(fill)->color, 0xFFFFFFFFu);
    const u32 red = 0xFFFF0000, blue = 0xFF0000FF;
    FrameSendMessage(id, UI_CTL_PROGRESS_COLOR_MSG_FILL, &red, nullptr);
    Tick(id, 0.25f);
    const u32 halfway = UiCtlProgressBlendColor(0.25f, 0xFFFFFFFF, red);
    EXPECT_EQ(FakeGrModelOf(fill)->color, halfway);
    FrameSendMessage(id, UI_CTL_PROGRESS_COLOR_MSG_FILL, &blue, nullptr);
    EXPECT_EQ(FakeGrModelOf(fill)->color, halfway);
    Tick(id, 0.25f);
    EXPECT_EQ(FakeGrModelOf(fill)->color, UiCtlProgressBlendColor(0.25f, halfway, blue));
    Tick(id, 1);
    EXPECT_EQ(FakeGrModelOf(fill)->color, blue);
    // The border fades on its own.
    ASSERT_EQ(Layer(id, 8).Count(), 1u);
    EXPECT_EQ(FakeGrModelOf(Layer(id, 8)[0])->color, 0xFFFFFFFFu);
    FrameDestroy(id);
}

TEST_F(UiCtlBar, TheFlashBarsFlashSettlesOnItsSpring) {
    const FrameId id = Bar(UiCtlProgressFlashProc, 0, {100, 100, 300, 103});
    Send(id, CTL_PROGRESS_MSG_SET_CURR, 50);
    FrameUpdateContents(0);
    ASSERT_EQ(Layer(id, 1).Count(), 1u);
    HGrModel fore = Layer(id, 1)[0];
    const u32 color = 0xFF3080C0;
    FrameSendMessage(id, UI_CTL_PROGRESS_FLASH_MSG_COLOR, &color, nullptr);
    EXPECT_EQ(FakeGrModelOf(fore)->color, color);
    Send(id, UI_CTL_PROGRESS_FLASH_MSG_FLASH, 0);
    EXPECT_EQ(FakeGrModelOf(fore)->color, 0xFFFFFFFFu);
    // The critically damped step written out: smooth time 0.5 s, target 0.
    float flash = 1, velocity = 0;
    for (float dt : {0.1f, 0.1f, 0.3f}) {
        Tick(id, dt);
        const float omega = 2 / 0.5f, x = omega * dt;
        const float k = 1 / (1 + x + x * x / 2 + x * x * x / 6);
        const float temp = (velocity + omega * flash) * dt;
        velocity = (velocity - omega * temp) * k;
        flash = (flash + temp) * k;
        u32 back = 0, expected = 0;
        UiCtlProgressFlashColors(1, flash, color, &back, &expected);
        EXPECT_EQ(FakeGrModelOf(fore)->color, expected) << flash;
    }
    EXPECT_LT(flash, 0.5f);
    // The fill: half of the width between one-pixel borders.
    const FrameRect r = ModelBounds(fore);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right, 100);
    FrameDestroy(id);
}

}  // namespace
