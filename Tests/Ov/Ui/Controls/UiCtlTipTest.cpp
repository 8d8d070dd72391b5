// The tip frame's chrome with and without its close button and background
// colour, the running light's phase, the mode icon and the web page button's
// pages.
#include <gtest/gtest.h>

#include <cmath>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "UiCtlArtProbe.h"

namespace {

using uictltest::ArtFiles;
using uictltest::LayerArt;

class UiCtlTip : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeUiGet() = {};
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    }
    // A 200 x 100 tip with the class flags.
    FrameId Tip(u32 flags) {
        const FrameId id = MakeAt(FrameDefProc, 0, {100, 100, 300, 200});
        m_index = FrameSubclass(id, UiCtlTipProc, flags);
        return id;
    }
    i32 Hit(FrameId id, u32 flags, float x, float y) const {
        return uictltest::HitTest(UiCtlTipProc, id, flags, m_index, x, y, 200, 100);
    }
    u32 m_index = 0;
};

TEST_F(UiCtlTip, TheCloseFlagAddsTheButtonItsHitAreaAndTheTallerTopInset) {
    struct Case {
        u32 flags;
        u32 background;
        float top;
        bool closeImage, colour;
        u32 art;
    };
    const Case cases[] = {
        {0, 0, 9, false, false, UI_CTL_ART_TIP},
        {UI_TIP_CLOSE, 0, 20, true, false, UI_CTL_ART_TIP},
        {0, 0xC0102030, 9, false, true, UI_CTL_ART_TIP_COLOR},
        {0, 0x00102030, 9, false, false, UI_CTL_ART_TIP},  // no alpha, no colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags * 2 + c.colour);
        const FrameId id = Tip(c.flags);
        FrameSendMessage(id, UI_CTL_MSG_SET_BACKGROUND, (const void*)(unsigned_ptr)c.background, nullptr);
        FrameUpdateContents(0);
        const FrameRect insets = FrameGetInsets(id);
        EXPECT_EQ(insets.left, 7);
        EXPECT_EQ(insets.bottom, 9);
        EXPECT_EQ(insets.top, c.top);
        EXPECT_EQ(LayerArt(id, 1), ArtFiles({c.art}));
        EXPECT_EQ(FrameFromId(id)->content.layers[0].Count(), c.colour ? 1u : 0u);
        EXPECT_EQ(LayerArt(id, 2).size(), c.closeImage ? 1u : 0u);
        // The close area is [w - 20, w - 4) x [h - 20, h - 4); without the
        // flag the tip answers nothing.
        const i32 close = c.flags ? (i32)FRAME_NC_CLOSE : 1;
        EXPECT_EQ(Hit(id, c.flags, 180, 80), close);
        EXPECT_EQ(Hit(id, c.flags, 195.9f, 95.9f), close);
        EXPECT_EQ(Hit(id, c.flags, 196, 90), 1);
        EXPECT_EQ(Hit(id, c.flags, 179.9f, 90), 1);
        EXPECT_EQ(Hit(id, c.flags, 190, 79.9f), 1);
        FrameDestroy(id);
    }
    EXPECT_EQ(UiCtlTipCloseImage(0, 0), 0u);
    EXPECT_EQ(UiCtlTipCloseImage(FRAME_NC_CLOSE, 0), 1u);
    EXPECT_EQ(UiCtlTipCloseImage(FRAME_NC_CLOSE, FRAME_NC_CLOSE), 2u);
    EXPECT_EQ(UiCtlTipCloseImage(0, FRAME_NC_CLOSE), 0u);  // pressed, then the pointer left
}

TEST_F(UiCtlTip, TheRunningLightStaysInItsRangeHoweverLongItRuns) {
    struct Case {
        float phase, speed, seconds, next;
    };
    const Case cases[] = {
        {0, 0.5f, 0.01666f, 0.00833f},
        {0.99f, 0.5f, 0.04f, 0.01f},       // wraps
        {0.5f, 0.5f, 1.0f, 0},              // exactly a turn on
        {0.25f, 0.2f, 1000003.0f, 0.85f},  // a long stall
    };
    for (const Case& c : cases)
        EXPECT_NEAR(UiCtlAnimSelectionStep(c.phase, c.speed, c.seconds), c.next, 2e-2f) << c.seconds;
    float phase = 0;
    for (int i = 0; i < 100000; ++i) {
        phase = UiCtlAnimSelectionStep(phase, 0.5f, 0.01666f + (float)(i % 7) * 0.3f);
        ASSERT_GE(phase, 0);
        ASSERT_LT(phase, 1);
    }

    // On the frame system: one model of the band's two halves on layer 9.
    const FrameId id = MakeAt(UiCtlAnimSelectionProc, 0, {100, 100, 300, 200});
    FrameUpdateContents(0);
    const auto& layer = FrameFromId(id)->content.layers[UI_ANIM_SELECTION_LAYER];
    ASSERT_EQ(layer.Count(), 1u);
    EXPECT_EQ(FakeGrModelOf(layer[0])->submodels, 2u);  // the outer and the inner half of the band
    FrameDestroy(id);
}

TEST_F(UiCtlTip, AModeIconShowsItsPictureAndNoneDrawsNothing) {
    const u32 images[UI_MODE_ICONS + 1] = {2, 3, 0, 1, ~0u};
    for (u32 icon = 0; icon <= UI_MODE_ICONS; ++icon)
        EXPECT_EQ(UiCtlModeIconImage(icon), images[icon]) << icon;
    // A null create parameter is icon 0.
    const FrameId id = MakeAt(UiCtlModeIconProc, 0, {100, 100, 200, 164});
    FrameUpdateContents(0);
    EXPECT_EQ(LayerArt(id, 4), ArtFiles({UI_CTL_ART_MODE_ICONS}));
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET, (const void*)(unsigned_ptr)UI_MODE_ICONS, nullptr);
    FrameUpdateContents(0);
    EXPECT_TRUE(LayerArt(id, 4).empty());
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET, (const void*)(unsigned_ptr)1, nullptr);
    FrameUpdateContents(0);
    ASSERT_EQ(LayerArt(id, 4), ArtFiles({UI_CTL_ART_MODE_ICONS}));
    // Centred in the frame at the largest whole size.
    const FrameRect r = uictltest::ModelBounds(FrameFromId(id)->content.layers[4][0]);
    uictltest::ExpectRect(r, {18, 0, 82, 64});
    const FramePoint size = FrameMeasure(id, {48, 0});
    EXPECT_EQ(size.x, 48);
    EXPECT_EQ(size.y, 64);
}

TEST_F(UiCtlTip, AWebPageButtonOpensItsPage) {
    // Rows 1 and 6 share a label and open different pages.
    EXPECT_EQ(UiCtlUrlId(1), 27u);
    EXPECT_EQ(UiCtlUrlId(6), 32u);
    EXPECT_EQ(UiCtlUrlId(UI_CTL_URLS - 1), 51u);
    const FrameId id = FrameCreate(0, 0, 70, UiCtlUrlProc, (void*)(unsigned_ptr)6, nullptr);
    CtlSendMsg<CTL_TEXTBTN_MSG_PRESS>(id);
    FrameSendMessage(id, UI_CTL_URL_MSG_SET, (const void*)(unsigned_ptr)11, nullptr);
    CtlSendMsg<CTL_TEXTBTN_MSG_PRESS>(id);
    EXPECT_EQ(FakeUiGet().urlsOpened, (std::vector<u32>{32, 4}));
}

}  // namespace
