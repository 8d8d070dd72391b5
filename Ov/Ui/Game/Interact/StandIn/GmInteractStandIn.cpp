// Stand-in for the in-game interaction windows until they are built: every
// skill is allowed and the skill and item tooltips are empty frames.
#include "Ov/Ui/Game/Controls/GmContext.h"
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

// No inventory windows yet: no agent's inventory is known.
u32 GmItemGetAgentInventory(u32) {
    return 0;
}
