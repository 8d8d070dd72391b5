// The re-authentication panel: a line asking the player to log in again and
// a button that opens the re-authentication box. The button stays disabled
// while the box is open and after a login went through.
#include "Engine/Controls/CtlText.h"
#include "Ov/Ui/Dialog/UiDialog.h"
#include "UiShellLocal.h"

namespace {

constexpr u32 BUTTON_STYLES = 0x644000;
constexpr u32 TEXT_STYLES = 0x24000;
constexpr TextId TEXT_BUTTON = 485;
constexpr TextId TEXT_PROMPT = 484;
constexpr float TEXT_WIDTH = 0.75f;
constexpr float TEXT_HEIGHT = 0.5f;
constexpr float TEXT_X = 0.125f;
constexpr float TEXT_Y = 0.45f;
constexpr float BUTTON_Y = 0.25f;

// The panel's own state. It hangs from the frame's param slot between create and destroy; the
// children are not stored here but looked up by child id when needed.
struct Panel {
    FrameId frame;
};

// The param slot must be empty on entry, since a second create would overwrite the first Panel and
// leak it. The child ids given here are the ones OnNotify and Place search for.
void OnCreate(const FrameMsgHdr* hdr) {
    ASSERTMSG(!*hdr->param, "!obj");
    *hdr->param = new Panel{hdr->frameId};
    const FrameId button =
        FrameCreate(hdr->frameId, BUTTON_STYLES, UI_REAUTH_CHILD_BUTTON, UiCtlBtnProc, nullptr, nullptr);
    FrameSendMessage(button, CTL_BTN_MSG_SET_TEXT, TextFromId(TEXT_BUTTON), nullptr);
    const FrameId text = FrameCreate(hdr->frameId, TEXT_STYLES, UI_REAUTH_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
    CtlTextSetCoded(text, TextFromId(TEXT_PROMPT));
}

// The slot is untyped, so the cast back to Panel is what lets delete match the new in OnCreate.
void OnDestroy(const FrameMsgHdr* hdr) {
    ASSERTMSG(*hdr->param, "obj");
    delete (Panel*)*hdr->param;
    *hdr->param = nullptr;
}

void OnNotify(FrameId panel, const FrameMsgNotify& notify) {
    const FrameId button = FrameGetChild(panel, UI_REAUTH_CHILD_BUTTON);
    if (notify.controlId == UI_REAUTH_CHILD_BUTTON && notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
        // Disabled before the box is created, so a second click cannot ask for another box under
        // the same child id.
        FrameEnable(button, false);
        UiErrorCreateAuthFrame(panel, UI_REAUTH_CHILD_BOX);
    } else if (notify.controlId == UI_REAUTH_CHILD_BOX && notify.code == UI_ERROR_NOTIFY_CLOSED && button) {
        // Only the closed code brings the button back; any other notification from the box leaves
        // it disabled.
        FrameEnable(button, true);
    }
}

void Place(FrameId panel, FramePoint size) {
    // In a 400 by 200 panel the text lands at (50, 90) and measures 300 by 100.
    if (const FrameId text = FrameGetChild(panel, UI_REAUTH_CHILD_TEXT))
        FramePlace(text, {size.x * TEXT_X, size.y * TEXT_Y}, {size.x * TEXT_WIDTH, size.y * TEXT_HEIGHT});
    if (const FrameId button = FrameGetChild(panel, UI_REAUTH_CHILD_BUTTON)) {
        const FramePoint dims = FrameMeasure(button, size);
        // Centred across, with its middle at a quarter of the height: a 100 by 20 button in a 400
        // by 200 panel goes to (150, 40).
        FramePlace(button, {(size.x - dims.x) / 2, size.y * BUTTON_Y - dims.y / 2}, dims);
    }
}

}  // namespace

int UiReauthProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            OnCreate(hdr);
            return 1;
        case FRAME_MSG_DESTROY:
            OnDestroy(hdr);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY:
            OnNotify(hdr->frameId, *(const FrameMsgNotify*)msg);
            break;
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            Place(hdr->frameId, {place.clientWidth, place.clientHeight});
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
