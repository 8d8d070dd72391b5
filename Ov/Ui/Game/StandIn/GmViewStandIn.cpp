// Stand-in for the in-game view until it is built: an empty screen over the
// map, and a context that holds nothing.
#include "Ov/Ui/Game/Gm.h"

int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

void GmContextCreate() {}
void GmContextDestroy() {}
void GmContextReset() {}
