// A drop menu's button for the tests and pictures: a toggle that shows the
// drop list's box, its open look while it is on.
#pragma once

#include "Engine/Gr/Gr.h"
#include "Ov/Ui/Controls/UiControls.h"

namespace uictltest {

constexpr FramePoint MENU_BUTTON_SIZE = {140, 32};

inline int MenuButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &UiCtlToggleProc;
            return 1;
        case FRAME_MSG_DRAW_ELEMENT: {
            const auto& e = *(const FrameMsgDrawElement*)msg;
            if (e.element != UI_TOGGLE_ELEMENT_FACE && e.element != UI_TOGGLE_ELEMENT_FACE_DOWN)
                break;
            const u32 dims[2] = {128, 32};
            const u32 art = e.element == UI_TOGGLE_ELEMENT_FACE_DOWN ? UI_CTL_ART_DROP_OPEN : UI_CTL_ART_DROP;
            FrameContentAddArtSlicedThirds(hdr->frameId, {e.rect[0], e.rect[1], e.rect[2], e.rect[3]},
                                           UiCtlArtName(art).name, dims, GR_TEXOP_BLEND, 0, e.layer, nullptr);
            return 1;
        }
        case FRAME_MSG_MEASURE:
            if (const auto* measure = (const FrameMsgMeasure*)msg; measure->out)
                *measure->out = MENU_BUTTON_SIZE;
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace uictltest
