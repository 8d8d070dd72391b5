// Stand-in for character creation until it is built: an empty screen that
// never owns the game's end.
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"

int UiCharCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
