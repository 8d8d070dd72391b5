// The highlight behind a list row, and the edit that lets go of the key focus
// once its text is done with.
#include "Engine/Controls/CtlInstance.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

// The two bits are kept and drawn independently, so a row can be highlighted and selected at once.
enum : u32 { SELECTION_HIGHLIGHTED = 0x1, SELECTION_SELECTED = 0x2 };
constexpr u32 SELECTION_LAYER = 0;

class Selection : public CtlInstance {
public:
    void OnCreate(const FrameMsgCreate*) { FrameSetMouseFlags(frameId, 0, ~0u); }
    void OnMessage(const FrameMsgHdr* hdr, const void* msg, void*) {
        if (hdr->msgId != FRAME_MSG_DRAW)
            return;
        const auto& draw = *(const FrameMsgDraw*)msg;
        // The shift binds before the mask, so with layer 0 this tests bit 0 of the drawn layers.
        if (!(draw.layers & 1u << SELECTION_LAYER))
            return;
        const FrameRect rect = {draw.frameRect[0], draw.frameRect[1], draw.frameRect[2], draw.frameRect[3]};
        UiArtAddHighlight(frameId, rect, SELECTION_LAYER, m_flags & SELECTION_SELECTED,
                          m_flags & SELECTION_HIGHLIGHTED, nullptr);
    }
    // Invalidates only when a bit really changes, so repeating the same state causes no redraw.
    void SetFlag(u32 flag, bool on) {
        const u32 flags = on ? m_flags | flag : m_flags & ~flag;
        if (flags == m_flags)
            return;
        m_flags = flags;
        FrameInvalidate(frameId);
    }
    u32 m_flags = 0;
};

}  // namespace

int GmCtlSelectionProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case GM_CTL_SELECTION_MSG_SET_HIGHLIGHTED:
            // The message pointer itself is the boolean and is not read through: null clears the
            // bit, anything else sets it.
            CtlInstanceGet<Selection>(hdr)->SetFlag(SELECTION_HIGHLIGHTED, msg != nullptr);
            return 1;
        case GM_CTL_SELECTION_MSG_SET_SELECTED:
            CtlInstanceGet<Selection>(hdr)->SetFlag(SELECTION_SELECTED, msg != nullptr);
            return 1;
        default:
            break;
    }
    return CtlInstanceProc<Selection>(hdr, msg, out);
}

int GmCtlEditReleaseFocusProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &UiCtlEditProc;
            break;
        case FRAME_MSG_NOTIFY_SELF: {
            // The class flags keep the focus for the codes whose bit is set.
            const u32 code = ((const FrameMsgNotify*)msg)->code;
            // The range test comes first because a code below 10 would wrap the unsigned
            // subtraction and give a bad shift. Code 11 tests bit 1 of the flags: if it is clear
            // the focus is dropped, if it is set the focus stays.
            if (code >= 10 && code <= 12 && !(hdr->flags & 1u << (code - 10)))
                FrameSetFocus(0);
            break;
        }
        default:
            break;
    }
    // Notifications come here too, even after the focus was dropped, so the default handling still
    // sees them.
    return FrameDefProc(hdr, msg, out);
}
