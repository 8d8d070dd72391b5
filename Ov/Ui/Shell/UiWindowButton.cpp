// The window buttons of the root: close, restore and minimise, buttons of
// the control library drawn from one picture strip, lit under the pointer.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Ov/Ui/UiShellArt.h"
#include "UiShellLocal.h"

namespace {

HFrameImageList s_images;

// The lit picture of each button; the one before it is its idle picture.
u32 ImageIndex(FrameId frameId, u32 styles) {
    const u32 lit = styles & UI_WINDOW_BUTTON_RESTORE ? 3 : styles & UI_WINDOW_BUTTON_MIN ? 5 : 1;
    return FrameIsMouseOver(frameId) ? lit : lit - 1;
}

}  // namespace

int UiWindowButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = CtlBtnProc;
            return 1;
        case FRAME_MSG_CLASS_INIT: {
            ASSERTMSG(!s_images, "!s_images");
            wchar name[FILE_ID_PATH_CHARS];
            FileIdToPath(UI_ART_WINDOW_BUTTONS, name);
            const u32 cell[2] = {UI_ART_WINDOW_BUTTON_SIZE, UI_ART_WINDOW_BUTTON_SIZE};
            const u32 art[2] = {UI_ART_WINDOW_BUTTONS_WIDTH, UI_ART_WINDOW_BUTTONS_HEIGHT};
            s_images = FrameImageListCreateFromArt(GR_FORMAT_ARGB8888, UI_IMAGE_LIST_TEXOP, UI_IMAGE_LIST_FLAGS, cell, art, name,
                                                   UI_ART_WINDOW_BUTTON_CELLS);
            return 1;
        }
        case FRAME_MSG_CLASS_TERM:
            if (s_images)
                HandleClose(s_images);
            s_images = nullptr;
            return 1;
        case FRAME_MSG_CREATE:
            CtlBtnSetImage(hdr->frameId, s_images, ImageIndex(hdr->frameId, hdr->styles));
            return 1;
        case FRAME_MSG_MOUSE_HOVER:
            FrameSendMessage(hdr->frameId, CTL_BTN_MSG_SET_IMAGE_INDEX,
                             (const void*)(unsigned_ptr)ImageIndex(hdr->frameId, hdr->styles), nullptr);
            break;
        case FRAME_MSG_GET_INSETS:
            // The picture fills the button.
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
