// Stand-in for the account wizards and the concise skill text offer until
// they are built: empty frames.
#include "Ov/Ui/Account/UiAccount.h"

int UiAccountCreateProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int UiAccountEditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int UiConciseSkillOfferProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
