// The tip button driven like a button through its tip, and the mode icon's
// tooltip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "UiCtlArtProbe.h"
#include "UiCtlPointer.h"

namespace {

// Checks that a tip with a button inside behaves to its owner as one button, and that a mode
// icon's tooltip changes with its icon. The fixture makes a parent frame whose procedure writes
// child notifications into one static list as "controlId:code", so a test can compare what came
// out, and in which order. Messages are sent to the outer frame and the results read from the
// inner button or that list. The list outlives a test, so set-up clears it before the parent
// exists.
std::vector<std::string>& Notes() {
    static std::vector<std::string> notes;
    return notes;
}

// Codes below FRAME_NOTIFY_EX are left out of the list, so only the control's own reports are
// compared. The message still goes on to the default procedure.
int TipBtnListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.code >= FRAME_NOTIFY_EX)
            Notes().push_back(std::to_string(notify.controlId) + ":" + std::to_string(notify.code));
    }
    return FrameDefProc(hdr, msg, out);
}

class UiCtlTipBtn : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        FakeGrSceneReset();
        FakeTextReset();
        Notes().clear();
        parent = MakeAt(TipBtnListenerProc, 0, {0, 0, 1024, 768});
    }
    void TearDown() override {
        uictltest::PointAt(0);
        FakeTextReset();
        FrInput::TearDown();
    }
    FrameId parent = 0;
};

TEST_F(UiCtlTipBtn, ItIsDrivenLikeAButtonThroughTheTip) {
    // The frame system's bits stay with the tip.
    const u32 styles = CTL_BTN_STYLE_CHECKBOX | UI_BTN_STYLE_FACE | FRAME_STYLE_RELAYOUT_PARENT;
    const FrameId id = FrameCreate(parent, styles, 9, UiCtlTipBtnProc, (void*)TextFromId(55), nullptr);
    const FrameId button = FrameGetChild(id, 0);
    ASSERT_TRUE(FrameHasClass(button, UiCtlBtnProc));
    EXPECT_TRUE(FrameHasClass(id, UiCtlTipProc));
    // The exact match over the low twelve bits shows that the button got no style there beyond
    // these two.
    EXPECT_EQ(FrameTestStyles(button, 0xFFF), 0x280u);
    EXPECT_TRUE(FrameTestStyles(button, CTL_BTN_STYLE_CHECKBOX | UI_BTN_STYLE_FACE));
    EXPECT_EQ(FakeText().pending.back().coded, u"\x100" u"55");
    // The small face set: its insets.
    uictltest::ExpectRect(FrameGetInsets(button), UiCtlBtnInsets(UI_BTN_SMALL, false));
    // The tip's insets less two.
    uictltest::ExpectRect(FrameGetInsets(id), {5, 7, 5, 7});

    // Button messages go to the button; its reports come out as the tip button's.
    FrameSendMessage(id, CTL_BTN_MSG_SET_TEXT, TextFromId(66), nullptr);
    EXPECT_EQ(FakeText().pending.back().coded, u"\x100" u"66");
    FrameSendMessage(id, CTL_BTN_MSG_PRESS, nullptr, nullptr);
    u32 checked = 0;
    FrameSendMessage(id, CTL_BTN_MSG_GET_CHECKED, nullptr, &checked);
    EXPECT_EQ(checked, 1u);
    // One press gives two reports, in this order. Both carry 9, the id given to the outer frame;
    // the button itself is child 0, so a report passed on unchanged would start with "0:".
    EXPECT_EQ(Notes(), (std::vector<std::string>{"9:8", "9:7"}));

    // Disabled, neither takes the pointer; enabled again, both do.
    FrameEnable(id, false);
    EXPECT_FALSE(FrameIsEnabled(button));
    EXPECT_EQ(FrameFromId(id)->mouse.m_flags, 0u);
    EXPECT_EQ(FrameFromId(button)->mouse.m_flags, 0u);
    FrameEnable(id, true);
    EXPECT_TRUE(FrameIsEnabled(button));
    EXPECT_EQ(FrameFromId(id)->mouse.m_flags & 0x11, 0x11u);
    EXPECT_EQ(FrameFromId(button)->mouse.m_flags & 0x11, 0x11u);
}

TEST_F(UiCtlTipBtn, TheModeIconsTooltipFollowsItsIcon) {
    // The last entry is for the value one past the icons, which has no text, like icon 2.
    const u32 texts[UI_MODE_ICONS + 1] = {79790, 79878, 0, 79792, 0};
    for (u32 icon = 0; icon <= UI_MODE_ICONS; ++icon)
        EXPECT_EQ(UiCtlModeIconTipText(icon), texts[icon]) << icon;

    const FrameId id = MakeAt(UiCtlModeIconProc, parent, {100, 100, 164, 164});
    FrameSetMouseFlags(id, FRAME_MOUSE_HOVER, 0);
    // Moves the pointer off and on again so that the tip is built afresh, then reads the coded
    // text from its first child. With no tip up it returns an empty string.
    const auto tipText = [&] {
        uictltest::PointAt(0);
        uictltest::PointAt(id);
        const FrameId tip = FrameGetChild(0, (u32)-1);
        if (!tip)
            return std::u16string();
        EXPECT_TRUE(FrameHasClass(tip, UiTipTextProc));
        TGrowArray<wchar> coded;
        FrameSendMessage(FrameGetChild(tip, 0), CTL_TEXTML_MSG_GET_CODED, nullptr, &coded);
        return std::u16string(coded.Ptr());
    };
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET, (const void*)2, nullptr);
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET_TIP, (const void*)1, nullptr);
    EXPECT_FALSE(FrameHasTip(id));  // icon 2 has no text
    // Icon 3 has a text, yet no tip appears: the request made under icon 2 was not kept, so it has
    // to be sent again.
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET, (const void*)3, nullptr);
    EXPECT_FALSE(FrameHasTip(id));
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET_TIP, (const void*)1, nullptr);
    EXPECT_EQ(tipText(), u"\x100" u"79792");
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET, (const void*)0, nullptr);  // the tip follows
    EXPECT_EQ(tipText(), u"\x100" u"79790");
    FrameSendMessage(id, UI_MODE_ICON_MSG_SET_TIP, nullptr, nullptr);
    EXPECT_FALSE(FrameHasTip(id));
    EXPECT_EQ(tipText(), u"");
}

}  // namespace
