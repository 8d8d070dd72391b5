// Stand-in for the item tooltips until they are built: empty frames.
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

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
