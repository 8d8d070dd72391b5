// Stand-in for the in-game interaction windows until they are built: every
// skill is allowed and the skill and item tooltips are empty frames.
#include "Ov/Ui/Game/Controls/GmInteract.h"

u32 GmSkIsSkillAllowed(u32) {
    return 1;
}

int GmTipSkillProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int ItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int ItemTipCountedProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int PvpItemTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int PvpUnlockTipProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
