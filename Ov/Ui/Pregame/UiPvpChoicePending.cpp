// The PvP/PvE choice until it is built: an empty frame, so that the pregame
// that opens it runs.
#include "Ov/Ui/Pregame/UiPregame.h"

int UiPvpChoiceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
