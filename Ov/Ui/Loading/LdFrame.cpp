#include "Ov/Ui/Loading/UiLoading.h"

int LdFrameProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
