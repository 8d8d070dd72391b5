// The developers' windows: the text style viewer's descriptions of the
// game's text styles and its lines; the sound tuning window's values and what
// it hands the sound device.
#include <gtest/gtest.h>

#include <string>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlScroll.h"
#include "Fakes/FakeCalls.h"
#include "FrInputFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "DlgLocal.h"

namespace {

class DlgDev : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        PrefInitialize();
    }
};

// A literal as the fake text engine spells it.
std::u16string Literal(const std::u16string& text) {
    return u"\x100" u"8[7:" + text + u"]";
}

std::u16string TextOf(FrameId frame, u32 child) {
    TGrowArray<wchar> coded;
    CtlTextGetCoded(FrameGetChild(frame, child), &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

// The description up to its height, which is the font's.
std::u16string Describe(u32 style) {
    wchar text[DLG_DEV_TEXT_DESCRIPTION_CHARS];
    DlgDevTextDescribe(style, text, DLG_DEV_TEXT_DESCRIPTION_CHARS);
    const std::u16string all = text;
    return all.substr(0, all.find(u"    * Height: "));
}

TEST_F(DlgDev, TheViewerDescribesEachStyle) {
    struct Case {
        u32 style;
        std::u16string text;
    };
    const Case cases[] = {
        {0, u"    * Style: BODY (0)\n    * Font: BODY (0)\n    * Effects: 0\n    * Color (RGB): 0xF0F0F0 (240, 240, 240)\n"},
        {3, u"    * Style: CONTROL (3)\n    * Font: BODY (0)\n    * Effects: 0x42 [Hotkey, Shadow Soft]\n"
            u"    * Color (RGB): 0xFFEAB8 (255, 234, 184)\n"},
        // Past the named styles the name is "?"; the colour's digits are not padded.
        {13, u"    * Style: ? (13)\n    * Font: HEADER_1 (3)\n    * Effects: 0\n    * Color (RGB): 0x0A20 (0, 10, 32)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.style), c.text) << c.style;
}

TEST_F(DlgDev, TheViewerShowsEveryStyleAndColourInItsChrome) {
    const FrameId viewer = FrameCreate(0, 0, 18, DlgDevTextProc, nullptr, nullptr);
    EXPECT_TRUE(FrameHasClass(viewer, UiCtlDlgProc));
    const FrameId view = FrameGetChild(viewer, DLG_DEV_TEXT_CHILD_VIEW);
    FrameId list = 0;
    FrameSendMessage(view, CTL_VIEW_MSG_GET_PAGE, nullptr, &list);
    ASSERT_TRUE(list);
    // A sample and its description per style, then the mark-up colours.
    const u32 lines = 2 * CONST_TEXT_STYLES + 15;
    for (u32 code = 0; code < lines; ++code)
        EXPECT_TRUE(FrameGetChild(list, code)) << code;
    EXPECT_FALSE(FrameGetChild(list, lines));
    EXPECT_TRUE(FrameHasClass(FrameGetChild(list, 2 * CONST_TEXT_STYLES), CtlTextMlProc));
    FrameDestroy(viewer);
}

TEST_F(DlgDev, TheSoundWindowShowsItsValuesAndHandsChangesToTheDevice) {
    const FrameId window = FrameCreate(0, 0, 17, DlgDevSoundProc, nullptr, nullptr);
    EXPECT_TRUE(FrameHasClass(window, UiCtlDlgProc));
    // The starting tuning: roll-off 1.5, distances 30 % and 400 % of 40 feet.
    const std::pair<u32, std::u16string> opening[] = {
        {2, u"1.50"}, {5, u"30%"}, {8, u"400%"}, {11, u"40'"},
        {DLG_DEV_SOUND_CHILD_MIN_TEXT, u"DefMinDist: 12.00'"}, {DLG_DEV_SOUND_CHILD_MAX_TEXT, u"DefMaxDist: 160.00'"},
        {DLG_DEV_SOUND_CHILD_CATEGORIES + 2, u"0"}, {DLG_DEV_SOUND_CHILD_CATEGORIES + 3 * 22 + 2, u"0"},
    };
    for (const auto& [child, text] : opening)
        EXPECT_EQ(TextOf(window, child), Literal(text)) << child;
    EXPECT_EQ(CtlQueryMsg<CTL_SLIDER_MSG_GET_VALUE>(FrameGetChild(window, 1)), 150u);
    // The form lays the rows out 404 units wide, inside the chrome.
    const FrameRect insets = FrameGetInsets(window);
    EXPECT_EQ(FrameMeasureUnbounded(window).x - insets.left - insets.right, 404);
    FrameLayoutPass();
    const FrameRect slider = FrameGetFrameRect(FrameGetChild(window, DLG_DEV_SOUND_CHILD_CATEGORIES + 1));
    EXPECT_GT(slider.right - slider.left, 100);

    FakeCalls().clear();
    const auto slide = [&](u32 child, i32 value) {
        FrameNotifyParent(FrameGetChild(window, child), CTL_SLIDER_NOTIFY_CHANGED, (u32)value, nullptr);
    };
    slide(1, 200);
    slide(10, 10);
    EXPECT_EQ(TextOf(window, 2), Literal(u"2.00"));
    EXPECT_EQ(TextOf(window, 11), Literal(u"10'"));
    EXPECT_EQ(TextOf(window, DLG_DEV_SOUND_CHILD_MIN_TEXT), Literal(u"DefMinDist: 3.00'"));
    EXPECT_EQ(TextOf(window, DLG_DEV_SOUND_CHILD_MAX_TEXT), Literal(u"DefMaxDist: 40.00'"));
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"SndSetRolloff 2 0.3 4 480", "SndSetRolloff 2 0.3 4 120"}));

    // A category's level is kept and shown; the device is not told.
    FakeCalls().clear();
    slide(DLG_DEV_SOUND_CHILD_CATEGORIES + 3 * 5 + 1, -1200);
    EXPECT_EQ(TextOf(window, DLG_DEV_SOUND_CHILD_CATEGORIES + 3 * 5 + 2), Literal(u"-1200"));
    EXPECT_EQ(DlgDevSoundGetCategoryLevel(5), -1200);
    EXPECT_TRUE(FakeCalls().empty());
    // A label or value child's notification is no slider's.
    slide(DLG_DEV_SOUND_CHILD_CATEGORIES + 3 * 5 + 2, -5);
    EXPECT_EQ(DlgDevSoundGetCategoryLevel(5), -1200);
    FrameDestroy(window);

    // Opened again: the tuning stays, the levels start at 0.
    const FrameId again = FrameCreate(0, 0, 17, DlgDevSoundProc, nullptr, nullptr);
    EXPECT_EQ(TextOf(again, 2), Literal(u"2.00"));
    EXPECT_EQ(DlgDevSoundGetCategoryLevel(5), 0);
    // Put the tuning back for other tests.
    FrameNotifyParent(FrameGetChild(again, 1), CTL_SLIDER_NOTIFY_CHANGED, 150, nullptr);
    FrameNotifyParent(FrameGetChild(again, 10), CTL_SLIDER_NOTIFY_CHANGED, 40, nullptr);
    FrameDestroy(again);
}

int PlainWindowProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

// Every window with the game's chrome answers the pointer on its close
// button, whether the chrome is its base class or was added after it was
// made, and with or without a title bar (whose button sits higher).
TEST_F(DlgDev, AClickOnAnyChromedWindowsCloseButtonClosesIt) {
    struct Case {
        const char* name;
        FrameProc proc;
        u32 subclassOptions;  // 0: the window brings its chrome itself
        FramePoint fromTopRight;
    };
    const Case cases[] = {
        {"sound tuning", DlgDevSoundProc, 0, {-16, -10}},
        {"text styles", DlgDevTextProc, 0, {-16, -10}},
        {"titled", PlainWindowProc, UI_DLG_CLOSE | UI_DLG_TITLE, {-16, -10}},
        {"untitled", PlainWindowProc, UI_DLG_CLOSE, {-18, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameId window = FrameCreate(0, 0, 17, c.proc, nullptr, nullptr);
        if (c.subclassOptions)
            FrameSubclass(window, UiCtlDlgProc, c.subclassOptions);
        FramePlace(window, {200, 100}, {440, 300});
        FrameLayoutPass();
        FramePoint pos, dims;
        FrameGetPlacement(window, &pos, &dims, nullptr, nullptr);
        const float x = pos.x + dims.x + c.fromTopRight.x, y = pos.y + dims.y + c.fromTopRight.y;
        Input({OS_MSG_MOUSE_MOVE, Cx(x), Cy(y), 0, 0, nullptr});
        Input({OS_MSG_BUTTON_DOWN, Cx(x), Cy(y), OS_BUTTON_LEFT, 0, nullptr});
        EXPECT_TRUE(FrameIsValid(window)) << "not on the press";
        Input({OS_MSG_BUTTON_UP, Cx(x), Cy(y), OS_BUTTON_LEFT, 0, nullptr});
        EXPECT_FALSE(FrameIsValid(window));
        if (FrameIsValid(window))
            FrameDestroy(window);
    }
}

}  // namespace
