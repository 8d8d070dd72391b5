// The pages of the creation steps until they are built: each holds its
// step's place; the name page takes the name the character is made with.
#include "Base/Os/OsErr.h"
#include "Engine/Controls/Controls.h"
#include "Engine/Text/Text.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Private/CrLocal.h"

namespace {

enum : u32 {
    NAME_CHILD_TEXT = 0,
    NAME_CHILD_EDIT = 1,
};
constexpr TextId TEXT_NAME_PROMPT = 359;
constexpr u32 NAME_CHARS = 20;
constexpr u32 NAME_TEXT_STYLES = 768;
constexpr float NAME_TEXT_HEIGHT = 24, NAME_EDIT_HEIGHT = 28, NAME_GAP = 4;

CrContext* ContextOf(FrameId page) {
    return (CrContext*)FrameGetUserData(page);
}

void TakeContext(FrameId page, const void* msg) {
    const auto* create = (const FrameMsgCreate*)msg;
    ASSERTMSG(create && create->createParam, "msg.createParam");
    FrameSetUserData(page, (unsigned_ptr)create->createParam);
}

void PlaceName(FrameId page, const FrameMsgPlace& place) {
    const float w = place.clientWidth, h = place.clientHeight;
    FramePlace(FrameGetChild(page, NAME_CHILD_TEXT), {0, h - NAME_TEXT_HEIGHT}, {w, NAME_TEXT_HEIGHT});
    FramePlace(FrameGetChild(page, NAME_CHILD_EDIT), {0, h - NAME_TEXT_HEIGHT - NAME_GAP - NAME_EDIT_HEIGHT},
               {w, NAME_EDIT_HEIGHT});
}

}  // namespace

int CrPageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        TakeContext(hdr->frameId, msg);
    return FrameDefProc(hdr, msg, out);
}

int CrNamePageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            TakeContext(hdr->frameId, msg);
            const FrameId text = FrameCreate(hdr->frameId, NAME_TEXT_STYLES, NAME_CHILD_TEXT, CtlTextProc, nullptr, nullptr);
            CtlTextSetCoded(text, TextFromId(TEXT_NAME_PROMPT));
            const FrameId edit = FrameCreate(hdr->frameId, 0, NAME_CHILD_EDIT, CtlEditProc, nullptr, nullptr);
            FrameSubclass(edit, UiCtlEditBoxProc, 0);
            CtlEditSetMaxLength(edit, NAME_CHARS);
            FrameSetFocus(edit);
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (notify.controlId == NAME_CHILD_EDIT && notify.code == CTL_EDIT_NOTIFY_CHANGED)
                ContextOf(hdr->frameId)->SetNameValid(CtlEditGetTextLength(notify.frameId) > 0);
            return 1;
        }
        case FRAME_MSG_PLACE:
            PlaceName(hdr->frameId, *(const FrameMsgPlace*)msg);
            break;
        case CR_NAME_MSG_GET:
            if (out)
                CtlEditGetText(FrameGetChild(hdr->frameId, NAME_CHILD_EDIT), NAME_CHARS, (wchar*)out);
            return 1;
        case CR_NAME_MSG_CREATED:
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
