// The engine controls in the game's skins on the whole frame system: the art
// each state draws, the looks the controls read, the touch style's thin
// bars, the fits of an image and the panels' looks.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlPage.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlSlider.h"
#include "FrInputFixture.h"
#include "UiCtlArtProbe.h"

namespace {

using uictltest::ArtFiles;
using uictltest::LayerArt;

// The tests change a control's state, call Settle, and then read the drawn art through LayerArt or
// ask the control for its look by message.
class UiCtlSkin : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        // The style flags are shared by all controls and outlive a test. They are cleared here and
        // again in TearDown, so a touch style set by one test cannot change the art in another.
        UiCtlSetStyleFlags(0, ~0u);
    }
    void TearDown() override {
        UiCtlSetStyleFlags(0, ~0u);
        FrInput::TearDown();
    }
    // A control of the class, laid out at (20, 20) with the size.
    FrameId Make(FrameProc proc, FramePoint dims, u32 styles = 0, void* param = nullptr) {
        // The code counts up, so several controls made in one test stay distinct children of the
        // root.
        const FrameId id = FrameCreate(0, styles, m_code++, proc, param, nullptr);
        FramePlace(id, {20, 20}, dims);
        Settle();
        return id;
    }
    // The second pass takes in layout asked for during the first. Contents come last, since
    // LayerArt sees only what the latest FrameUpdateContents built; without this call after a
    // change a test would read the old art.
    static void Settle() {
        FrameLayoutPass();
        FrameLayoutPass();
        FrameUpdateContents(0);
    }
    u32 m_code = 30;
};

TEST_F(UiCtlSkin, StyleFlagsAreSetAndClearedTogether) {
    struct Case {
        u32 set, clear, flags;
        bool touch;
    };
    // Each step starts from the flags the one before left.
    const Case cases[] = {
        {UI_CTL_STYLE_TOUCH, 0, 1, true}, {0x6, 0x2, 0x7, true}, {0x2, 0x7, 0x2, false}, {0, 0, 0x2, false},
        {0x1, 0x1, 0x3, true},  // a bit both set and cleared ends set
    };
    for (const Case& c : cases) {
        UiCtlSetStyleFlags(c.set, c.clear);
        EXPECT_TRUE(UiCtlTestStyleFlags(c.flags)) << c.set << " " << c.clear;
        EXPECT_EQ(UiCtlTestStyleFlags(UI_CTL_STYLE_TOUCH), c.touch) << c.set << " " << c.clear;
    }
    // The flags are 0x3 at this point. The test asks for all the given bits, so the absent 0x10
    // makes it fail although the other two are set.
    EXPECT_FALSE(UiCtlTestStyleFlags(0x3 | 0x10));
}

TEST_F(UiCtlSkin, ScrollBarsDrawTheGamesArtAndThinBarsInTheTouchStyle) {
    // The back arrow uses image 0 and the forward arrow image 1, and 2 is added when the active
    // part is that same arrow. An active back arrow leaves the forward one at 1.
    EXPECT_EQ(UiCtlScrollArrowImage(CTL_SCROLL_ELEMENT_FORWARD_ARROW, CTL_SCROLL_PART_NONE), 1u);
    EXPECT_EQ(UiCtlScrollArrowImage(CTL_SCROLL_ELEMENT_FORWARD_ARROW, CTL_SCROLL_PART_FORWARD_ARROW), 3u);
    EXPECT_EQ(UiCtlScrollArrowImage(CTL_SCROLL_ELEMENT_FORWARD_ARROW, CTL_SCROLL_PART_BACK_ARROW), 1u);
    EXPECT_EQ(UiCtlScrollArrowImage(CTL_SCROLL_ELEMENT_BACK_ARROW, CTL_SCROLL_PART_NONE), 0u);
    EXPECT_EQ(UiCtlScrollArrowImage(CTL_SCROLL_ELEMENT_BACK_ARROW, CTL_SCROLL_PART_BACK_ARROW), 2u);

    struct Case {
        bool touch, horizontal;
        CtlScrollLook look;
        u32 track, thumb;
    };
    const Case cases[] = {
        {false, false, {16, 16}, UI_CTL_ART_SCROLL_TRACK_V, UI_CTL_ART_SCROLL_THUMB_V},
        {false, true, {16, 16}, UI_CTL_ART_SCROLL_TRACK_H, UI_CTL_ART_SCROLL_THUMB_H},
        {true, false, {8, -1}, UI_CTL_ART_SCROLL_TRACK_TOUCH_V, UI_CTL_ART_SCROLL_THUMB_TOUCH_V},
        {true, true, {8, -1}, UI_CTL_ART_SCROLL_TRACK_TOUCH_H, UI_CTL_ART_SCROLL_THUMB_TOUCH_H},
    };
    for (const Case& c : cases) {
        // Gives 0 to 3, which is the index of the case in the table.
        SCOPED_TRACE(c.touch * 2 + c.horizontal);
        // The touch bit is cleared in each round and set again only for touch cases, before the
        // bar is made.
        UiCtlSetStyleFlags(c.touch ? (u32)UI_CTL_STYLE_TOUCH : 0u, UI_CTL_STYLE_TOUCH);
        const FrameId bar = Make(UiCtlScrollBarProc, c.horizontal ? FramePoint{200, 16} : FramePoint{16, 200},
                                 c.horizontal ? (u32)CTL_SCROLL_STYLE_HORIZONTAL : 0u);
        // A page of 10 in a range of 100 leaves something to scroll; the contents are then rebuilt
        // before the thumb is checked.
        const CtlScrollRange range = {0, 100};
        CtlSendData<CTL_SCROLL_MSG_SET_RANGE>(bar, &range);
        CtlSendValue<CTL_SCROLL_MSG_SET_PAGE>(bar, 10);
        Settle();
        CtlScrollLook look = {};
        FrameSendMessage(bar, CTL_SCROLL_MSG_GET_LOOK, nullptr, &look);
        EXPECT_EQ(look.thickness, c.look.thickness);
        EXPECT_EQ(look.arrowLength, c.look.arrowLength);
        const std::vector<std::u16string> frame = LayerArt(bar, CTL_SCROLL_LAYER_FRAME);
        // Only the first model of the frame layer is compared, as the track is drawn first and
        // other art may follow. Calling front() on an empty vector is undefined, so the test stops
        // here if nothing was drawn.
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame.front(), uictltest::ArtFile(c.track));
        EXPECT_EQ(LayerArt(bar, CTL_SCROLL_LAYER_THUMB), ArtFiles({c.thumb}));
        FrameDestroy(bar);
    }
}

TEST_F(UiCtlSkin, AViewGivesItsBarsTheGameSkin) {
    // Starts as null, so a view that leaves the message unanswered fails the comparison.
    FrameProc proc = nullptr;
    const FrameId view = Make(UiCtlScrollViewProc, {100, 100});
    FrameSendMessage(view, CTL_VIEW_MSG_GET_SCROLL_PROC, nullptr, &proc);
    EXPECT_EQ(proc, &UiCtlScrollBarProc);
}

TEST_F(UiCtlSkin, ADropListShowsItsOpenBoxEvenWhenDisabled) {
    struct Case {
        bool open, enabled;
        u32 art;
    };
    // The open state is looked at first: an open box shows the same art enabled or disabled, and
    // the disabled art appears only while it is closed. The live control is taken through the same
    // order below, opened first and disabled afterwards.
    const Case cases[] = {{false, true, UI_CTL_ART_DROP},
                          {false, false, UI_CTL_ART_DROP_DISABLED},
                          {true, true, UI_CTL_ART_DROP_OPEN},
                          {true, false, UI_CTL_ART_DROP_OPEN}};
    for (const Case& c : cases)
        EXPECT_EQ(UiCtlDropListArt(c.open, c.enabled), c.art) << c.open << c.enabled;

    const FrameId drop = Make(UiCtlDropListProc, {160, 32});
    // A hex escape takes in every hex digit that follows it. The item names can stand directly
    // behind \x0101 because their first letters, O and T, are not hex digits; a name starting with
    // A to F would need a split literal.
    CtlDropListAddItem(drop, u"\x0108\x0101One", 0);
    CtlDropListAddItem(drop, u"\x0108\x0101Two", 1);
    Settle();
    EXPECT_EQ(LayerArt(drop, 0), ArtFiles({UI_CTL_ART_DROP}));
    uictltest::ExpectRect(FrameGetInsets(drop), {14, 9, 36, 11});

    CtlDropListOpen(drop);
    Settle();
    const FrameId list = FrameGetChild(drop, CTL_LIST);
    ASSERT_NE(list, 0u);
    EXPECT_EQ(LayerArt(list, 0), ArtFiles({UI_CTL_ART_DROP_POPUP}));
    uictltest::ExpectRect(FrameGetInsets(list), {4, 4, 4, 2});
    FrameEnable(drop, false);
    Settle();
    EXPECT_EQ(LayerArt(drop, 0), ArtFiles({UI_CTL_ART_DROP_OPEN}));
}

TEST_F(UiCtlSkin, AListHighlightsItsSelectedRow) {
    const FrameId list = Make(UiCtlListProc, {160, 120});
    for (const char16_t* text : {u"\x0108\x0101One", u"\x0108\x0101Two"}) {
        CtlListItemMsg item = {};
        // The mask tells the list which fields of the zeroed message count, so only the text is
        // taken from it.
        item.fieldMask = CtlListItem::FIELD_TEXT;
        item.text = text;
        CtlSendData<CTL_LIST_MSG_INSERT>(list, &item);
    }
    Settle();
    // The highlight layer is checked empty first, which shows that the art found after the
    // selection comes from the selection.
    EXPECT_TRUE(LayerArt(list, 4).empty());
    CtlSendValue<CTL_LIST_MSG_SELECT>(list, 1);
    Settle();
    EXPECT_EQ(LayerArt(list, 4), ArtFiles({UI_ART_HIGHLIGHT_LIT}));
    CtlListMetrics metrics = {};
    FrameSendMessage(list, CTL_LIST_MSG_GET_METRICS, nullptr, &metrics);
    EXPECT_EQ(metrics.scrollProc, &UiCtlScrollBarProc);
    EXPECT_EQ(metrics.leftBorder, 4);
    EXPECT_EQ(metrics.rowSpacing, 2);
}

TEST_F(UiCtlSkin, ASliderDimsItsArtWhenDisabled) {
    const FrameId slider = Make(UiCtlSliderProc, {160, 32});
    EXPECT_EQ(LayerArt(slider, CTL_SLIDER_LAYER_TRACK), ArtFiles({UI_CTL_ART_SLIDER_TRACK}));
    EXPECT_EQ(LayerArt(slider, CTL_SLIDER_LAYER_THUMB), ArtFiles({UI_CTL_ART_SLIDER_THUMB}));
    FrameEnable(slider, false);
    Settle();
    EXPECT_EQ(LayerArt(slider, CTL_SLIDER_LAYER_TRACK), ArtFiles({UI_CTL_ART_SLIDER_TRACK_DISABLED}));
    EXPECT_EQ(LayerArt(slider, CTL_SLIDER_LAYER_THUMB), ArtFiles({UI_CTL_ART_SLIDER_THUMB_DISABLED}));
    CtlSliderLook look = {};
    FrameSendMessage(slider, CTL_SLIDER_MSG_GET_LOOK, nullptr, &look);
    EXPECT_EQ(look.trackThickness, 16);
    EXPECT_EQ(look.thumbHeight, 32);
}

TEST_F(UiCtlSkin, TabsAndPagesWearTheirArtAndTheChosenTabStandsTaller) {
    const FrameId pages = Make(UiCtlPagesProc, {300, 200});
    for (u32 code : {1u, 2u}) {
        const CtlPageItem item = {u"\x0108\x0101Tab", 0, code, FrameDefProc, nullptr};
        CtlPageAddPage(pages, &item);
    }
    CtlSendValue<CTL_PAGE_MSG_SHOW>(pages, 1);
    Settle();
    // A tab is found under the complement of its page's code, so tab and page can both be children
    // of the same control.
    const FrameId chosen = FrameGetChild(pages, ~1u);
    const FrameId other = FrameGetChild(pages, ~2u);
    ASSERT_TRUE(chosen && other);
    EXPECT_EQ(LayerArt(chosen, 0), ArtFiles({UI_CTL_ART_TAB_SELECTED}));
    EXPECT_EQ(LayerArt(other, 0), ArtFiles({UI_CTL_ART_TAB}));
    // The insets read left, bottom, right, top. Both tabs give up 16 units of height, as 4 + 12
    // and as 2 + 14, so the chosen tab's label sits two units higher.
    uictltest::ExpectRect(FrameGetInsets(chosen), {16, 4, 16, 12});
    uictltest::ExpectRect(FrameGetInsets(other), {16, 2, 16, 14});
    FrameId page = 0;
    FrameSendMessage(pages, CTL_PAGE_MSG_GET_PAGE_FRAME, (const void*)(unsigned_ptr)1, &page);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(LayerArt(page, 0), ArtFiles({UI_CTL_ART_TAB_PAGE}));
    uictltest::ExpectRect(FrameGetInsets(page), {8, 8, 8, 12});
}

TEST_F(UiCtlSkin, AnImageFitsItsFrameByItsMode) {
    struct Case {
        u32 mode;
        FramePoint image, frame, size;
    };
    // Growing takes the larger ratio: 64/32 = 2 and 64/16 = 4 give 4, hence 128 by 64. Shrinking
    // takes the smaller: 100/200 = 0.5 and 100/100 = 1 give 0.5, hence 100 by 50. A ratio that
    // would scale the wrong way leaves the image as it is, and a zero width must not be divided
    // by.
    const Case cases[] = {
        {UI_CTL_FIT_NONE, {32, 16}, {100, 100}, {32, 16}},
        {UI_CTL_FIT_STRETCH, {32, 16}, {100, 50}, {100, 50}},
        {UI_CTL_FIT_GROW, {32, 16}, {64, 64}, {128, 64}},  // covers the frame
        {UI_CTL_FIT_GROW, {200, 100}, {64, 64}, {200, 100}},  // never shrinks
        {UI_CTL_FIT_SHRINK, {200, 100}, {100, 100}, {100, 50}},
        {UI_CTL_FIT_SHRINK, {32, 16}, {100, 100}, {32, 16}},  // never grows
        {UI_CTL_FIT_GROW, {0, 16}, {64, 64}, {0, 16}},       // an empty image stays empty
    };
    for (const Case& c : cases) {
        const FramePoint size = UiCtlImageFitSize(c.mode, c.image, c.frame);
        EXPECT_EQ(size.x, c.size.x) << c.mode << " " << c.image.x << " " << c.frame.x;
        EXPECT_EQ(size.y, c.size.y) << c.mode << " " << c.image.x << " " << c.frame.x;
    }
}

TEST_F(UiCtlSkin, PanelsTakeTheirLookFromTheClassFlags) {
    struct Case {
        u32 flags;
        u32 art, layer;
        FrameRect insets;
    };
    // The overlay flag wins over the glow flag in the art, the layer and the insets. The tint flag
    // leaves art and insets alone and shows only in the model's colour.
    const Case cases[] = {
        {0, UI_CTL_ART_PANEL, 0, {6, 4, 6, 4}},
        {UI_CTL_PANEL_DARK, UI_CTL_ART_PANEL_DARK, 0, {6, 4, 6, 4}},
        {UI_CTL_PANEL_LIGHT, UI_CTL_ART_PANEL_LIGHT, 0, {6, 4, 6, 4}},
        {UI_CTL_PANEL_GLOW, UI_CTL_ART_PANEL_GLOW, 0, {4, 9, 4, 10}},
        {UI_CTL_PANEL_WARM | UI_CTL_PANEL_TINTED, UI_CTL_ART_PANEL_WARM, 0, {6, 4, 6, 4}},
        // The overlay goes over the contents and leaves the insets alone.
        {UI_CTL_PANEL_OVERLAY | UI_CTL_PANEL_GLOW, UI_CTL_ART_PANEL_OVERLAY, 9, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(UiCtlPanelArt(c.flags), c.art);
        const FrameId id = MakeAt(FrameDefProc, 0, {100, 100, 300, 200});
        // The look is added to a plain frame by subclassing, with the panel flags passed as the
        // class flags.
        FrameSubclass(id, UiCtlPanelProc, c.flags);
        FrameUpdateContents(0);
        EXPECT_EQ(LayerArt(id, c.layer), ArtFiles({c.art}));
        uictltest::ExpectRect(FrameGetInsets(id), c.insets);
        const auto& layer = FrameFromId(id)->content.layers[c.layer];
        ASSERT_EQ(layer.Count(), 1u);
        // The tint changes only the top byte, from 0xFF to 0x80, and leaves the rest of the colour
        // white.
        EXPECT_EQ(FakeGrModelOf(layer[0])->color, (c.flags & UI_CTL_PANEL_TINTED) ? 0x80FFFFFFu : 0xFFFFFFFFu);
        FrameDestroy(id);
    }
}

}  // namespace
