// Stand-in for the options dialog until its pages are built: an empty window
// in the game dialog's chrome that the options launcher opens and closes.
#include "Ov/Ui/Ui.h"

int UiOptionsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CREATE)
        FrameSetDefSize(hdr->frameId, 480, 360);
    return FrameDefProc(hdr, msg, out);
}
