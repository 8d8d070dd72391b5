// The character selection screen until it is built: an empty frame, so that
// the pregame that opens it runs.
#include "Ov/Ui/Char/UiChar.h"

int UiCharSelectProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
