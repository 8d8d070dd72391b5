// The dispatch of frame messages to the handlers of a UiCtlInstance.
#include "Ov/Ui/Controls/UiControls.h"

namespace {

// A plain cast without a check: the message id is all that tells the record's type, so each case
// must name the type that belongs to its id.
template <class T>
const T* Msg(const void* msg) {
    return (const T*)msg;
}

}  // namespace

// Every message goes on to FrameDefProc after its handler, and the result is always the one from
// there. A handler therefore cannot hold a message back; it answers through out, where its case
// passes that on. The header is read again at the end and has to outlive the handler.
int UiCtlInstance::DispatchFrameMsg(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_UPDATE: OnFrameUpdate(Msg<FrameMsgUpdate>(msg)); break;
        case FRAME_MSG_TICK: OnFrameTick(Msg<FrameMsgTick>(msg)); break;
        case FRAME_MSG_DRAW_ELEMENT: OnFrameDrawElement(Msg<FrameMsgDrawElement>(msg)); break;
        case FRAME_MSG_KEY_CHAR: OnFrameKeyChar(Msg<FrameMsgKeyChar>(msg)); break;
        case FRAME_MSG_CLOSE: OnFrameClose((u32*)out); break;
        case FRAME_MSG_DRAW: OnFrameDraw(Msg<FrameMsgDraw>(msg)); break;
        // Creation calls two handlers in a fixed order, so the second can count on what the first
        // has made. Only the second gets the class flags.
        case FRAME_MSG_CREATE:
            OnFrameCreate(Msg<FrameMsgCreate>(msg));
            OnFramePostCreate(Msg<FrameMsgCreate>(msg), hdr->flags);
            break;
        case FRAME_MSG_DESTROY: OnFrameDestroy(); break;
        // These two carry their value in place of a record.
        case FRAME_MSG_ENABLE: OnFrameEnable((unsigned_ptr)msg != 0); break;
        case FRAME_MSG_SHOW: OnFrameShow((unsigned_ptr)msg != 0); break;
        case FRAME_MSG_GAMEPAD_BUTTON: OnFrameGamepadButton(Msg<FrameMsgGamepadButton>(msg), (u32*)out); break;
        case FRAME_MSG_GAMEPAD_NAVIGATE:
            OnFrameGamepadNavigate(Msg<FrameMsgGamepadNavigate>(msg), (FrameGamepadNavigateReply*)out);
            break;
        case FRAME_MSG_GET_INSETS: OnFrameGetInsets((FrameRect*)out); break;
        case FRAME_MSG_KEY_ACTION: OnFrameKeyAction(Msg<FrameMsgKey>(msg)); break;
        case FRAME_MSG_KEY_REMAP: OnFrameKeyRemap(); break;
        case FRAME_MSG_LANGUAGE: OnFrameLanguage(Msg<FrameMsgLanguage>(msg)); break;
        case FRAME_MSG_MOUSE_DOWN: OnFrameMouseDown(Msg<FrameMouseEvent>(msg)); break;
        // The pointer may be a bare 1 or 0 here, as the toggle's handler shows, so an override
        // should test it and not read through it.
        case FRAME_MSG_MOUSE_HOVER: OnFrameMouseHover(Msg<FrameMouseEvent>(msg)); break;
        case FRAME_MSG_MOUSE_MOVE: OnFrameMouseMove(Msg<FrameMouseEvent>(msg)); break;
        case FRAME_MSG_MOUSE_UP: OnFrameMouseUp(Msg<FrameMouseEvent>(msg)); break;
        // The names are easily mixed up: the plain wheel message goes to OnFrameMouseScroll, and
        // the X one to OnFrameMouseWheel.
        case FRAME_MSG_WHEEL: OnFrameMouseScroll(Msg<FrameMouseEvent>(msg)); break;
        case FRAME_MSG_WHEEL_X: OnFrameMouseWheel(Msg<FrameMouseEvent>(msg)); break;
        case FRAME_MSG_NET: OnFrameNet(Msg<FrameMsgNet>(msg)); break;
        case FRAME_MSG_CHILD_NOTIFY: OnFrameChildNotify(Msg<FrameMsgNotify>(msg)); break;
        case FRAME_MSG_NOTIFY_SELF: OnFrameNotifySelf(Msg<FrameMsgNotify>(msg), (u32*)out); break;
        case FRAME_MSG_RECT_CHANGED: OnFrameRectChanged(Msg<FrameMsgRectChanged>(msg)); break;
        case FRAME_MSG_PREPARE: OnFramePrepare(Msg<FrameMsgPrepare>(msg)); break;
        case FRAME_MSG_RENDER_3D: OnFrameRender3d(Msg<FrameMsgRender3d>(msg)); break;
        case FRAME_MSG_PLACE: OnFramePlace(Msg<FrameMsgPlace>(msg)); break;
        case FRAME_MSG_MEASURE: OnFrameMeasure(Msg<FrameMsgMeasure>(msg)); break;
        case FRAME_MSG_DECODED_TEXT: OnFrameDecodedText(Msg<FrameMsgDecodedText>(msg)); break;
        case FRAME_MSG_TIMER: OnFrameTimer(Msg<FrameMsgTimer>(msg)); break;
        default: break;
    }
    return FrameDefProc(hdr, msg, out);
}
