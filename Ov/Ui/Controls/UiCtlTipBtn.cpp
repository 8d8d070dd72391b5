// The tip button: a small game button set inside a tip frame, driven like a
// button through the tip.
#include "Ov/Ui/Controls/UiControls.h"
#include "UiCtlLocal.h"

namespace {

constexpr u32 TIP_BTN_CHILD = 0;
constexpr u32 TIP_BTN_CHILD_STYLES = 0x280;
// The low 12 bits of the tip's styles are its own and are not passed on; the button gets the
// higher bits plus TIP_BTN_CHILD_STYLES. Styles 0x80345 become 0x80280.
constexpr u32 OWN_STYLE_MASK = 0xFFF;
constexpr u32 MOUSE_ENABLED = FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER;
// Lets the button reach further into the tip's border: the tip's insets 7, 9, 7, 9 become 5, 7, 5,
// 7.
constexpr float INSET_SHRINK = 2;

}  // namespace

int UiCtlTipBtnProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId frameId = hdr->frameId;
    // Class messages concern the class and not a finished frame, so no child is looked up for
    // them. The cases below check for 0 before using it.
    const FrameId child = hdr->msgId == FRAME_MSG_CLASS_CREATE || hdr->msgId == FRAME_MSG_CLASS_INIT ||
                                  hdr->msgId == FRAME_MSG_CLASS_TERM
                              ? 0
                              : FrameGetChild(frameId, TIP_BTN_CHILD);
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &UiCtlTipProc;
            return 1;
        case FRAME_MSG_CREATE: {
            const FrameId button = FrameCreate(frameId, (hdr->styles & ~OWN_STYLE_MASK) | TIP_BTN_CHILD_STYLES,
                                               TIP_BTN_CHILD, UiCtlBtnProc, ((const FrameMsgCreate*)msg)->createParam,
                                               nullptr);
            // Sent to the new button directly, because child was looked up before the button was
            // created.
            FrameSetSubclassFlags(button, UiCtlBtnProc, UI_BTN_SMALL, 0);
            break;
        }
        case FRAME_MSG_ENABLE: {
            // The state travels in the msg pointer: null disables, anything else enables.
            const bool enabled = msg != nullptr;
            if (child)
                FrameEnable(child, enabled);
            // Tip and button switch their mouse input together, so a disabled tip button does not
            // react at its border either.
            for (FrameId id : {frameId, child}) {
                if (!id)
                    continue;
                if (enabled)
                    FrameSetMouseFlags(id, MOUSE_ENABLED, 0);
                else
                    FrameSetMouseFlags(id, 0, MOUSE_ALL);
            }
            break;
        }
        case FRAME_MSG_GET_INSETS: {
            const int result = FrameDefProc(hdr, msg, out);
            *(FrameRect*)out = UiCtlRectAdd(*(FrameRect*)out, {-INSET_SHRINK, -INSET_SHRINK, -INSET_SHRINK, -INSET_SHRINK});
            return result;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // Control notifications are sent on in this frame's name, so the parent can treat the
            // tip button as a plain button. Lower codes go to the base.
            if (notify.code < FRAME_NOTIFY_EX)
                break;
            FrameNotifyParent(frameId, notify.code, notify.notifyParam, notify.notifyData);
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            // The size wanted is that of the button; without one, out is left untouched.
            if (measure.out && child)
                *measure.out = FrameMeasure(child, {measure.maxWidth, measure.maxHeight});
            return 1;
        }
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            FrameRect margins = {0, 0, place.clientWidth, place.clientHeight};
            if (child)
                FramePlaceInMargins(child, FRAME_PLACE_FILL_X | FRAME_PLACE_FILL_Y, &margins, nullptr);
            break;
        }
        default:
            // The tip's own colour message stays with the tip.
            if (hdr->msgId >= FRAME_MSG_EX && hdr->msgId != UI_CTL_MSG_SET_BACKGROUND && child)
                return FrameSendMessage(child, hdr->msgId, msg, out);
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
