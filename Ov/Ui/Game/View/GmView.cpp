// The in-game view: for now an empty screen over the map, a context that
// holds nothing and no inventories.
#include "Ov/Ui/Game/View/Gm.h"

int GmViewProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

void GmContextCreate() {}
void GmContextDestroy() {}
void GmContextReset() {}

u32 GmItemGetAgentInventory(u32) {
    return 0;
}

const UiScreenRow g_gmViewScreenRow = {UI_SCREEN_VERSION, "GameView", UiScreenCreateFrame<GmViewProc>, nullptr, nullptr,
                                       nullptr};
