// An open drop menu and the game's edit boxes drawn for real on the OpenGL ES
// 3 device (Mesa's surfaceless llvmpipe) with the data set's art: a game
// dialog holding a drop menu whose list of mode entries hangs open, with a
// rule and a disabled entry, a vertical bar, and a focused and an idle edit
// box over a rule, held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ov/Ui/Controls/UiControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/Controls/UiCtlMenuButton.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {
namespace menuedit {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 2, CODE_DIALOG = 1, CODE_MENU = 10, CODE_EDIT = 11, CODE_IDLE_EDIT = 12, CODE_RULE = 13, CODE_CAPTURE = 9000 };
constexpr u32 PICTURE_W = 440, PICTURE_H = 440;

// A mode icon as an entry's icon: 32 x 32, and the entry's lighting (its
// message 85) leaves the picture alone.
int MenuIconProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &UiCtlModeIconProc;
            return 1;
        case 85:
            return 1;
        case FRAME_MSG_MEASURE:
            *((const FrameMsgMeasure*)msg)->out = {32, 32};
            return 1;
        default:
            return FrameDefProc(hdr, msg, out);
    }
}

// The dialog fills its menu with three modes, a rule and a disabled mode.
int OwnerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY && ((const FrameMsgNotify*)msg)->code == UI_DROPMENU_NOTIFY_FILL) {
        const FrameId menu = ((const FrameMsgNotify*)msg)->frameId;
        static const UiCtlDropMenuEntryCreate modes[4] = {
            {&MenuIconProc, (void*)0, nullptr},
            {&MenuIconProc, (void*)1, nullptr},
            {&MenuIconProc, (void*)2, nullptr},
            {&MenuIconProc, (void*)3, nullptr},
        };
        for (u32 i = 0; i < 3; ++i) {
            const UiCtlDropMenuEntry entry = {i, nullptr, &modes[i]};
            FrameSendMessage(menu, UI_DROPMENU_MSG_ADD, &entry, nullptr);
        }
        FrameSendMessage(menu, UI_DROPMENU_MSG_ADD_SEPARATOR, nullptr, nullptr);
        const UiCtlDropMenuEntry disabled = {3, nullptr, &modes[3]};
        FrameSendMessage(menu, UI_DROPMENU_MSG_ADD_DISABLED, &disabled, nullptr);
    }
    return FrameDefProc(hdr, msg, out);
}

void BuildPicture() {
    UiPictureBackdrop(CODE_BACKDROP, 0xFF0F1218);
    const FrameId dialog = FrameCreate(0, 0, CODE_DIALOG, FrameDefProc, nullptr, nullptr);
    FrameSubclass(dialog, UiCtlDlgProc, UI_DLG_TITLE | UI_DLG_CLOSE);
    FrameSubclass(dialog, OwnerProc, 0);
    FramePlace(dialog, {24, 24}, {PICTURE_W - 48, PICTURE_H - 48});
    static const UiCtlDropMenuCreate create = {&uictltest::MenuButtonProc, nullptr};
    const FrameId menu = FrameCreate(dialog, 0, CODE_MENU, UiCtlDropMenuProc, (void*)&create, nullptr);
    FramePlace(menu, {16, 300}, uictltest::MENU_BUTTON_SIZE);
    const FrameId edit = FrameCreate(dialog, 0, CODE_EDIT, UiCtlEditProc, nullptr, nullptr);
    FramePlace(edit, {180, 302}, {170, 28});
    const FrameId idle = FrameCreate(dialog, 0, CODE_IDLE_EDIT, UiCtlEditProc, nullptr, nullptr);
    FramePlace(idle, {180, 262}, {170, 28});
    // A bar between the menu and the edits, and a rule under the edits.
    const FrameId bar = FrameCreate(dialog, UI_SEPARATOR_STYLE_BAR | UI_SEPARATOR_STYLE_VERTICAL, CODE_RULE,
                                    UiCtlDropMenuSeparatorProc, nullptr, nullptr);
    FramePlace(bar, {164, 150}, {12, 180});
    const FrameId rule = FrameCreate(dialog, 0, CODE_RULE + 1, UiCtlDropMenuSeparatorProc, nullptr, nullptr);
    FramePlace(rule, {180, 240}, {170, 8});
    FrameSetFocus(edit);
}

// The button turned on opens the list under the laid-out menu, as a click would.
void OpenMenu() {
    const FrameId menu = FrameGetChild(FrameGetChild(0, CODE_DIALOG), CODE_MENU);
    FrameId button = 0;
    FrameSendMessage(menu, UI_DROPMENU_MSG_GET_BUTTON, nullptr, &button);
    FrameSendMessage(button, UI_TOGGLE_MSG_SET_ON, (const void*)1, nullptr);
    FrameNotifyParent(button, CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
}

TEST(UiCtlMenuEditPicture, AnOpenDropMenuAndEditBoxesMatchTheGoldenPicture) {
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    BuildPicture();
    MakeCaptureFrame(CODE_CAPTURE);
    DrawAndCapture();
    OpenMenu();
    DrawAndCapture();
    const std::vector<u32> pixels = DrawAndCapture();
    scene.Close();
    ExpectGoldenPart(pixels, 0, 0, PICTURE_W, PICTURE_H, "UiCtlMenuEdit.ppm");
}

}  // namespace menuedit
}  // namespace
