// Stand-in for the controls library until it is built: an image control is a
// plain frame that draws nothing.
#include "Engine/Controls/Controls.h"

int CtlImgProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

void CtlImgSetImage(FrameId frameId, HGrMaterial, const float*, const float*, const float*) {
    ASSERTMSG(frameId, "frameId");
}
