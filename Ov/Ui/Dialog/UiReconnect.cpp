// The reconnect dialog: it offers the way back to the game server the client
// lost. With a countdown, Yes stays disabled for the first seconds so that a
// key held from the game does not confirm it by accident.
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlLayout.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "Ov/Ui/UiMath.h"

namespace {

// Added to the class's styles in UiReconnectProc, so each dialog of the class gets it.
constexpr u32 DIALOG_STYLE = 0x10;
constexpr u32 MESSAGE_STYLES = 0x20000;
constexpr u32 TIMER_STYLES = 0x28000;
constexpr u32 YES_STYLES = 0x444000;
constexpr u32 NO_STYLES = 0x442000;
constexpr TextId TEXT_YES = 25;
constexpr TextId TEXT_NO = 26;
constexpr u32 ICON_IMAGE = 1;
// The 256 by 64 art has room for four cells of 64; the list takes three, and the dialog shows the
// one with index 1.
constexpr u32 ICON_COUNT = 3;
constexpr u32 ICONS_WIDTH = 256;
constexpr u32 ICONS_HEIGHT = 64;
constexpr u32 ICON_SIZE = 64;
constexpr float SPACING = 8;
constexpr float MESSAGE_WIDTH = 280;
constexpr float TIMER_HEIGHT = 20;
constexpr float BUTTON_WIDTH = 100;
constexpr float BUTTON_HEIGHT = 32;

// Shared by the dialogs of the class, from class init to class term.
HFrameImageList s_imageList;

// Builds the dialog's children, runs the optional countdown and passes the player's answer to the
// parent. While counting, ticks drive the timer text; at zero OnTick enables Yes and ends the
// ticks.
class UiReconnectCtl : public CtlInstance {
public:
    // The creation parameter is required: it supplies the message and says whether to count down.
    void OnCreate(const FrameMsgCreate* create) {
        ASSERTMSG(create && create->createParam, "msg.createParam");
        const auto& param = *(const UiReconnectParam*)create->createParam;
        FrameSubclass(frameId, UiCtlDlgProc, 0);
        const FrameId yes = FrameCreate(frameId, YES_STYLES, UI_RECONNECT_CHILD_YES, UiCtlBtnProc, nullptr, u"BtnYes");
        FrameSendMessage(yes, CTL_BTN_MSG_SET_TEXT, TextFromId(TEXT_YES), nullptr);
        const FrameId no = FrameCreate(frameId, NO_STYLES, UI_RECONNECT_CHILD_NO, UiCtlBtnProc, nullptr, u"BtnNo");
        FrameSendMessage(no, CTL_BTN_MSG_SET_TEXT, TextFromId(TEXT_NO), nullptr);
        const FrameId text =
            FrameCreate(frameId, MESSAGE_STYLES, UI_RECONNECT_CHILD_MESSAGE, CtlTextMlProc, nullptr, u"TxtMessage");
        // A null message is shown as an empty text.
        CtlTextMlSetCoded(text, param.message ? param.message : u"");
        const CtlImageListImage icon{s_imageList, ICON_IMAGE};
        FrameCreate(frameId, 0, UI_RECONNECT_CHILD_ICON, CtlImageListProc, const_cast<CtlImageListImage*>(&icon),
                    u"ImgIcon");
        // Kept in a field because BuildLayout must know whether there is a timer to lay out.
        m_counting = param.countdown != 0;
        if (m_counting) {
            // The counter starts below zero and runs up, so the time is over once its value
            // reaches 0.
            SecondsCounterSet(&m_countdown, -UI_RECONNECT_COUNTDOWN_SECONDS);
            // No stays enabled, so the player can decline at once.
            FrameEnable(yes, false);
            const FrameId timer =
                FrameCreate(frameId, TIMER_STYLES, UI_RECONNECT_CHILD_TIMER, CtlTextProc, nullptr, u"TxtTimer");
            // Sets the first text here, since OnTick writes a new one only after the counter
            // reports a crossing.
            CtlTextSetCoded(timer, SecondsCounterFormat(m_countdown));
            // Registered only when counting; without a countdown OnTick does not run and Yes is
            // enabled from the start.
            FrameRegisterMessage(frameId, FRAME_MSG_TICK);
        }
        FrameApplyForm(frameId, u"DlgReconnect");
    }

    void BuildLayout(Ui::CLayout& layout) override {
        using L = Ui::CLayout;
        // Icon and message side by side, the countdown under them, the
        // buttons centred along the bottom.
        layout.BeginColumn(L::PLACE_FILL, L::PLACE_FILL, 1);
        // The row takes the full width at the top, leaving the bottom to the button row.
        layout.BeginRow(L::PLACE_FILL, L::PLACE_NEAR, 1);
        layout.AddFrame(UI_RECONNECT_CHILD_ICON, L::PLACE_NEAR, L::PLACE_NEAR, 1)
            ->SetDims({(float)ICON_SIZE, (float)ICON_SIZE}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.AddSpace(SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        // The size is a minimum, so a longer message can grow beyond 280 by 64, and a short one is
        // centred beside the icon.
        layout.AddFrame(UI_RECONNECT_CHILD_MESSAGE, L::PLACE_FILL, L::PLACE_CENTER, 1)
            ->SetDims({MESSAGE_WIDTH, (float)ICON_SIZE}, L::SizeNode::DIMS_TYPE_MIN);
        layout.End();
        // The countdown's space and row are added only for a dialog created with one; otherwise no
        // gap appears between message and buttons.
        if (m_counting) {
            layout.AddSpace(SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
            layout.AddFrame(UI_RECONNECT_CHILD_TIMER, L::PLACE_FILL, L::PLACE_NEAR, 1)
                ->SetDims({0, TIMER_HEIGHT}, L::SizeNode::DIMS_TYPE_MIN);
        }
        // The far placement holds the buttons at the lower edge however tall the message becomes.
        layout.BeginRow(L::PLACE_CENTER, L::PLACE_FAR, 1);
        layout.AddFrame(UI_RECONNECT_CHILD_YES, L::PLACE_NEAR, L::PLACE_CENTER, 1)
            ->SetDims({BUTTON_WIDTH, BUTTON_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.AddSpace(SPACING, L::PLACE_NEAR, L::PLACE_NEAR);
        layout.AddFrame(UI_RECONNECT_CHILD_NO, L::PLACE_NEAR, L::PLACE_CENTER, 1)
            ->SetDims({BUTTON_WIDTH, BUTTON_HEIGHT}, L::SizeNode::DIMS_TYPE_FIXED);
        layout.End();
        layout.End();
    }

    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId == FRAME_MSG_TICK)
            OnTick(((const FrameMsgTick*)msg)->raw);
        else if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY)
            OnChildNotify(*(const FrameMsgNotify*)msg);
    }

private:
    // Advances the counter by the tick's elapsed seconds and either finishes the countdown or
    // refreshes its text.
    void OnTick(float seconds) {
        u32 crossed = 0;
        SecondsCounterAdvance(&m_countdown, seconds, &crossed);
        // Testing for 0 or more also catches a long tick that jumps past zero.
        if (SecondsCounterGet(m_countdown) >= 0) {
            if (const FrameId timer = FrameGetChild(frameId, UI_RECONNECT_CHILD_TIMER))
                FrameDestroy(timer);
            FrameEnable(FrameGetChild(frameId, UI_RECONNECT_CHILD_YES), true);
            // With the ticks stopped, this ending runs once. The return then keeps the code below
            // from addressing the destroyed timer.
            FrameUnregisterMessage(frameId, FRAME_MSG_TICK);
            return;
        }
        // The text is rewritten only when the counter reports a crossing, not on each tick.
        if (crossed)
            CtlTextSetCoded(FrameGetChild(frameId, UI_RECONNECT_CHILD_TIMER), SecondsCounterFormat(m_countdown));
    }

    // Only tells the parent which button was activated; the dialog neither closes itself nor
    // reconnects.
    void OnChildNotify(const FrameMsgNotify& notify) {
        if (notify.code != CTL_BTN_NOTIFY_ACTIVATED)
            return;
        if (notify.controlId == UI_RECONNECT_CHILD_YES)
            FrameNotifyParent(frameId, UI_RECONNECT_NOTIFY_YES, 0, nullptr);
        else if (notify.controlId == UI_RECONNECT_CHILD_NO)
            FrameNotifyParent(frameId, UI_RECONNECT_NOTIFY_NO, 0, nullptr);
    }

    SecondsCounter m_countdown{0};
    bool m_counting = false;
};

}  // namespace

// Handles what belongs to the class, its styles and the icon list, and leaves the rest to the
// instance.
int UiReconnectProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->styles |= DIALOG_STYLE;
            return 1;
        case FRAME_MSG_CLASS_INIT: {
            // The list must not exist yet, or its handle would be overwritten and never closed.
            ASSERTMSG(!s_imageList, "!s_imageList");
            const UiCtlArtName art(UI_ART_RECONNECT_ICONS);
            const u32 cell[2] = {ICON_SIZE, ICON_SIZE};
            const u32 dims[2] = {ICONS_WIDTH, ICONS_HEIGHT};
            s_imageList = FrameImageListCreateFromArt(
                GR_FORMAT_ARGB8888, GR_TEXOP_BLEND,
                GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_CONSTANT_ALPHA | GR_TEXFLAG_CLAMP_U | GR_TEXFLAG_CLAMP_V, cell,
                dims, art.name, ICON_COUNT);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            HandleClose(s_imageList);
            // Cleared so that the assertion holds if the class is initialised again.
            s_imageList = nullptr;
            return 1;
        default:
            return CtlInstanceProc<UiReconnectCtl>(hdr, msg, out);
    }
}
