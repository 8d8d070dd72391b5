// The game dialog's chrome on the whole frame system: insets and hit tests of
// its option sets, the close keys with the player's option and the maximised
// state, the body art its options choose, and the background colour; and
// every chrome of the game drawn over its own frame, whatever its insets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlArtProbe.h"

namespace {

using uictltest::LayerArt;

u32 s_draws;

// The frame's own class under the chrome: counts the draws passed on.
int ChromeBaseProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_DRAW)
        ++s_draws;
    return FrameDefProc(hdr, msg, out);
}

class UiCtlChrome : public frtest::FrInput {
protected:
    UiCtlChrome() : FrInput({.identityKeys = true}) {}
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
        s_draws = 0;
    }
    void TearDown() override {
        PrefSetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE, 0);
        FrInput::TearDown();
    }
    // A 200 x 100 dialog with the options.
    FrameId Dialog(u32 options) {
        const FrameId id = MakeAt(ChromeBaseProc, 0, {100, 100, 300, 200});
        m_index = FrameSubclass(id, UiCtlDlgProc, options);
        return id;
    }
    // The chrome's answer to a hit test at (x, y) of a 200 x 100 frame; 1 when
    // it leaves the point to the frame.
    i32 Hit(FrameId id, u32 options, float x, float y) const {
        return uictltest::HitTest(UiCtlDlgProc, id, options, m_index, x, y, 200, 100);
    }
    static void PressEscape() {
        Input({OS_MSG_KEY_DOWN, 0, 0, OS_KEY_ESCAPE, 0, nullptr});
        Input({OS_MSG_KEY_UP, 0, 0, OS_KEY_ESCAPE, 0, nullptr});
    }
    static void SetMaximized(FrameId id, bool on) {
        FramePosition position;
        FrameGetPosition(id, &position);
        position.anchorFlags = on ? position.anchorFlags | FRAME_ANCHOR_TOGGLE : position.anchorFlags & ~FRAME_ANCHOR_TOGGLE;
        FrameSetPosition(id, &position);
    }
    // The maximise button clicked: the frame system toggles, then tells the frame.
    void Toggle(FrameId id, u32 options) {
        FramePosition position;
        FrameGetPosition(id, &position);
        SetMaximized(id, !(position.anchorFlags & FRAME_ANCHOR_TOGGLE));
        FrameGetPosition(id, &position);
        const FrameMsgNcToggle toggle = {id, (position.anchorFlags & FRAME_ANCHOR_TOGGLE) ? 1u : 0u};
        void* cell = nullptr;
        const FrameMsgHdr hdr = {id, FRAME_MSG_NC_TOGGLE, &cell, 0, options, m_index};
        UiCtlDlgProc(&hdr, &toggle, nullptr);
    }
    u32 m_index = 0;
};

struct HitCase {
    float x, y;
    i32 element;  // 1: none of the chrome's
};

struct OptionsCase {
    u32 options;
    FrameRect insets;
    std::vector<HitCase> hits;
};

TEST_F(UiCtlChrome, InsetsAndHitTestsFollowTheOptions) {
    const OptionsCase cases[] = {
        // No title bar, no buttons: nothing of the chrome answers.
        {0, {14, 16, 14, 10}, {{190, 95, 1}, {190, 10, 1}, {100, 90, 1}}},
        // A close button without a title bar sits 2 units left of and 4 above the drawn one.
        {UI_DLG_CLOSE,
         {14, 16, 14, 16},
         {{174, 86, FRAME_NC_CLOSE}, {189.9f, 101.9f, FRAME_NC_CLOSE}, {190, 95, 1}, {180, 85, 1}, {100, 95, 1}}},
        // Resizable in width: a title bar comes with it, and the width grip.
        {UI_DLG_RESIZE_H,
         {14, 16, 14, 30},
         {{172, 0, FRAME_NC_SIZE_RIGHT}, {199, 23, FRAME_NC_SIZE_RIGHT}, {171, 10, 1}, {190, 24, 1},
          {0, 80, FRAME_NC_CAPTION}, {190, 99, FRAME_NC_CAPTION}, {100, 79, 1}}},
        // Title, both grips, close.
        {UI_DLG_TITLE | UI_DLG_RESIZE_V | UI_DLG_RESIZE_H | UI_DLG_CLOSE,
         {14, 16, 14, 30},
         {{180, 5, FRAME_NC_SIZE_BOTTOMRIGHT}, {176, 82, FRAME_NC_CLOSE}, {191, 97, FRAME_NC_CLOSE},
          {192, 90, FRAME_NC_CAPTION}, {175, 90, FRAME_NC_CAPTION}, {100, 50, 1}}},
        // The same filling the root.
        {UI_DLG_FILL_ROOT | UI_DLG_TITLE | UI_DLG_RESIZE_V | UI_DLG_RESIZE_H | UI_DLG_CLOSE,
         {14, 16, 14, 30},
         {{199, 0, FRAME_NC_SIZE_BOTTOMRIGHT}, {184, 90, FRAME_NC_CLOSE}, {10, 99, FRAME_NC_CAPTION}}},
        // No margin; the maximise button beside the close one.
        {UI_DLG_NO_MARGIN | UI_DLG_CLOSE | UI_DLG_MAXIMIZE,
         {9, 10, 9, 16},
         {{156, 86, FRAME_NC_TOGGLE}, {171.9f, 101.9f, FRAME_NC_TOGGLE}, {155, 90, 1}, {172, 90, 1},
          {176, 90, FRAME_NC_CLOSE}}},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.options);
        const FrameId id = Dialog(c.options);
        const FrameRect insets = FrameGetInsets(id);
        EXPECT_EQ(insets.left, c.insets.left);
        EXPECT_EQ(insets.bottom, c.insets.bottom);
        EXPECT_EQ(insets.right, c.insets.right);
        EXPECT_EQ(insets.top, c.insets.top);
        for (const HitCase& hit : c.hits)
            EXPECT_EQ(Hit(id, c.options, hit.x, hit.y), hit.element) << hit.x << ", " << hit.y;
        FrameDestroy(id);
    }
}

TEST_F(UiCtlChrome, FillingTheRootKeepsEightUnitsOff) {
    const FrameId id = FrameCreate(0, 0, 50, ChromeBaseProc, nullptr, nullptr);
    FrameSubclass(id, UiCtlDlgProc, UI_DLG_FILL_ROOT | UI_DLG_TITLE | UI_DLG_CLOSE);
    FrameInvalidateLayout(id);
    FrameLayoutPass();
    FrameLayoutPass();
    const FrameRect r = FrameGetFrameRect(id);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.bottom, 8);
    EXPECT_EQ(r.right, frtest::ROOT_W - 8);
    EXPECT_EQ(r.top, frtest::ROOT_H - 8);
}

TEST_F(UiCtlChrome, EscapeClosesADialogWithACloseButtonUnlessThePlayerTurnedItOff) {
    // Without a close button Escape is not the dialog's.
    FrameId plain = Dialog(UI_DLG_TITLE);
    PressEscape();
    EXPECT_TRUE(FrameIsValid(plain));
    FrameDestroy(plain);

    FrameId id = Dialog(UI_DLG_CLOSE | UI_DLG_TITLE);
    PressEscape();
    EXPECT_FALSE(FrameIsValid(id));

    // The option takes Escape away at once; the pad's key still closes.
    id = Dialog(UI_DLG_CLOSE | UI_DLG_TITLE);
    PrefSetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE, 1);
    PressEscape();
    EXPECT_TRUE(FrameIsValid(id));
    const FrameMsgKey pad = {UI_KEY_PAD_CLOSE, 0, 0};
    void* cell = nullptr;
    const FrameMsgHdr hdr = {id, FRAME_MSG_KEY_ACTION, &cell, 0, UI_DLG_CLOSE | UI_DLG_TITLE, m_index};
    UiCtlDlgProc(&hdr, &pad, nullptr);
    EXPECT_FALSE(FrameIsValid(id));

    // The option off again: the keys come back on the change.
    id = Dialog(UI_DLG_CLOSE | UI_DLG_TITLE);
    PrefSetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE, 0);
    PressEscape();
    EXPECT_FALSE(FrameIsValid(id));

    // Options that keep the keys away.
    id = Dialog(UI_DLG_CLOSE | UI_DLG_NO_CLOSE_KEYS);
    PressEscape();
    EXPECT_TRUE(FrameIsValid(id));
}

TEST_F(UiCtlChrome, AMaximisedDialogHasNoCloseKeysUntilRestored) {
    const u32 options = UI_DLG_CLOSE | UI_DLG_MAXIMIZE | UI_DLG_TITLE;
    const FrameId id = Dialog(options);
    Toggle(id, options);
    EXPECT_TRUE(UiCtlFrameIsMaximized(id));
    PressEscape();
    EXPECT_TRUE(FrameIsValid(id));
    Toggle(id, options);
    EXPECT_FALSE(UiCtlFrameIsMaximized(id));
    PressEscape();
    EXPECT_FALSE(FrameIsValid(id));
}

TEST_F(UiCtlChrome, ADialogThatCannotMaximiseIsRestoredAtTheNextRectangle) {
    const FrameId id = Dialog(UI_DLG_CLOSE | UI_DLG_TITLE);
    SetMaximized(id, true);
    FrameLayoutPass();
    EXPECT_FALSE(UiCtlFrameIsMaximized(id));
}

TEST_F(UiCtlChrome, TheOptionsChooseTheBodyArt) {
    struct Case {
        u32 options;
        u32 background;
        std::vector<u32> art;  // layer 1, in drawing order
        bool colour;           // a colour quad in layer 0
    };
    const Case cases[] = {
        {0, 0, {UI_CTL_ART_DLG_PLAIN}, false},
        {0, 0xFF102030, {UI_CTL_ART_DLG_PLAIN}, false},
        {UI_DLG_TITLE, 0, {UI_CTL_ART_DLG_TITLE, UI_CTL_ART_DLG_BODY}, false},
        {UI_DLG_TITLE, 0xFF102030, {UI_CTL_ART_DLG_TITLE, UI_CTL_ART_DLG_BODY}, true},
        {UI_DLG_RESIZE_H, 0, {UI_CTL_ART_DLG_TITLE, UI_CTL_ART_DLG_BODY_SIZE_H}, false},
        {UI_DLG_RESIZE_V, 0, {UI_CTL_ART_DLG_TITLE, UI_CTL_ART_DLG_BODY_SIZE_V}, false},
        {UI_DLG_RESIZE_H | UI_DLG_RESIZE_V, 0, {UI_CTL_ART_DLG_TITLE, UI_CTL_ART_DLG_BODY_SIZE}, false},
        {UI_DLG_RESIZE_H, 0xFF102030, {UI_CTL_ART_DLG_TITLE, UI_CTL_ART_DLG_BODY_COLOR}, true},
        // A colour without alpha is no colour.
        {UI_DLG_RESIZE_H, 0x00102030, {UI_CTL_ART_DLG_TITLE, UI_CTL_ART_DLG_BODY_SIZE_H}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const FrameId id = Dialog(c.options);
        FrameSendMessage(id, UI_CTL_MSG_SET_BACKGROUND, (const void*)(unsigned_ptr)c.background, nullptr);
        FrameUpdateContents(0);
        std::vector<std::u16string> art;
        for (u32 file : c.art)
            art.push_back(uictltest::ArtFile(file));
        EXPECT_EQ(LayerArt(id, 1), art);
        EXPECT_EQ(FrameFromId(id)->content.layers[0].Count(), c.colour ? 1u : 0u);
        FrameDestroy(id);
    }
}

// Contents are drawn from the client's origin: a chrome that took the draw
// message's frame rectangle as it stands would sit up and right of its frame
// by its insets, and the text inside would touch its left edge.
TEST_F(UiCtlChrome, EveryChromeCoversItsOwnFrameWhateverItsInsets) {
    struct Case {
        const char* what;
        FrameProc proc;
        bool subclass;  // else the frame's own procedure
        u32 flags;
        u32 layer;
        FrameRect outset;  // of the art around the frame
    };
    const Case cases[] = {
        {"titled dialog", UiCtlDlgProc, true, UI_DLG_TITLE | UI_DLG_CLOSE, 1, {-3, -5, 3, 12}},
        {"plain dialog", UiCtlDlgProc, true, 0, 1, {-3, -5, 3, 12}},
        {"tip", UiCtlTipProc, true, UI_TIP_CLOSE, 1, {0, 0, 0, 0}},
        {"glowing panel", UiCtlPanelProc, true, UI_CTL_PANEL_GLOW, 0, {0, 0, 0, 0}},
        {"framed panel", UiArtPanelProc, true, 0, 0, {0, 0, 0, 0}},
        {"top bar text", UiCtlTopBarTextProc, false, 0, 2, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FrameId id = MakeAt(c.subclass ? ChromeBaseProc : c.proc, 0, {100, 100, 300, 200});
        if (c.subclass)
            FrameSubclass(id, c.proc, c.flags);
        uictltest::InsetClient(id);
        FrameUpdateContents(0);
        const FrameRect insets = FrameGetInsets(id);
        ASSERT_TRUE(insets.left > 0 && insets.bottom > 0);
        const auto& layers = FrameFromId(id)->content.layers;
        ASSERT_GT(layers.Count(), c.layer);
        ASSERT_GT(layers[c.layer].Count(), 0u);
        // On the screen: the bounds of the layer's art from the client's corner.
        FrameRect art = uictltest::ModelBounds(layers[c.layer][0]);
        for (HGrModel model : layers[c.layer]) {
            const FrameRect r = uictltest::ModelBounds(model);
            art = {std::min(art.left, r.left), std::min(art.bottom, r.bottom), std::max(art.right, r.right),
                   std::max(art.top, r.top)};
        }
        const FrameRect client = FrameGetClientRect(id);
        uictltest::ExpectRect({art.left + client.left, art.bottom + client.bottom, art.right + client.left,
                               art.top + client.bottom},
                              UiCtlRectAdd(FrameGetFrameRect(id), c.outset));
        FrameDestroy(id);
    }
}

TEST_F(UiCtlChrome, TheSameBackgroundTwiceDrawsNothingAgain) {
    const FrameId id = Dialog(UI_DLG_TITLE);
    FrameUpdateContents(0);
    const u32 first = s_draws;
    FrameSendMessage(id, UI_CTL_MSG_SET_BACKGROUND, (const void*)(unsigned_ptr)0x80FFFFFF, nullptr);
    FrameUpdateContents(0);
    EXPECT_EQ(s_draws, first + 1);
    FrameSendMessage(id, UI_CTL_MSG_SET_BACKGROUND, (const void*)(unsigned_ptr)0x80FFFFFF, nullptr);
    FrameUpdateContents(0);
    EXPECT_EQ(s_draws, first + 1);
}

// The pad's close glyph shows beside the close box only while the pad drives
// the UI and its key closes the window.
TEST_F(UiCtlChrome, ThePadsCloseGlyphShowsWhileItsKeyCloses) {
    const u32 cell[2] = {64, 64};
    const u32 art[2] = {256, 512};
    HFrameImageList glyphs = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, GR_TEXOP_BLEND, 0, cell, art,
                                                         u"PadGlyphs", 32);
    struct Case {
        const char* what;
        u32 options;
        bool pad, maximized, glyph;
        bool shown;
    };
    // Keyboard and mouse first: the pad's mode, once on, stays for the rest.
    const Case cases[] = {
        {"keyboard and mouse", UI_DLG_CLOSE | UI_DLG_TITLE, false, false, true, false},
        {"pad active, close box", UI_DLG_CLOSE | UI_DLG_TITLE, true, false, true, true},
        {"without a title bar", UI_DLG_CLOSE, true, false, true, true},
        {"no close box", UI_DLG_TITLE, true, false, true, false},
        {"no close keys", UI_DLG_CLOSE | UI_DLG_NO_CLOSE_KEYS, true, false, true, false},
        {"maximised", UI_DLG_CLOSE | UI_DLG_MAXIMIZE | UI_DLG_TITLE, true, true, true, false},
        {"the key bound to nothing", UI_DLG_CLOSE | UI_DLG_TITLE, true, false, false, false},
    };
    FrameEnableGamepad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pad && !FrameIsGamepadActive()) {
            // The pad's cursor over a focusable area, and a touch of the stick.
            const u32 dims[2] = {2, 2};
            const u32 hotSpot[2] = {0, 2};
            FrameSetGamepadCursorArt(u"Cursor.tga", dims, hotSpot, 8);
            const FrameId area = MakeAt(FrameDefProc, 0, {0, 0, 600, 500});
            FrameSetGamepadFlags(area, FRAME_GAMEPAD_FOCUSABLE, 0);
            FrameSetGamepadFocus(area);
            const EventPadAxisRecord stick = {0, EVENT_PAD_AXIS_LEFT_STICK, 0, 0};
            EventTestDispatch(EVENT_PAD_AXIS, sizeof(stick), &stick);
            ASSERT_TRUE(FrameIsGamepadActive());
        }
        FakeUiGet().actionGlyphs = c.glyph ? glyphs : nullptr;
        FakeUiGet().actionGlyphIndex = 1;
        FakeUiGet().actionsAsked.clear();
        const FrameId id = Dialog(c.options);
        SetMaximized(id, c.maximized);
        FrameUpdateContents(0);
        const auto& layers = FrameFromId(id)->content.layers;
        const u32 drawn = layers.Count() > 5 ? layers[5].Count() : 0;
        ASSERT_EQ(drawn, c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(FakeUiGet().actionsAsked, std::vector<u32>{UI_KEY_PAD_CLOSE});
            uictltest::ExpectRect(uictltest::ModelBounds(layers[5][0]), {184, 78, 197, 91});
        }
        FrameDestroy(id);
    }
    FakeUiGet().actionGlyphs = nullptr;
    HandleClose(glyphs);
}

}  // namespace
