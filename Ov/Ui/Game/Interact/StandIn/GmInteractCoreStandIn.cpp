// Stand-in for the core actions and the item dialogs until they are built:
// no agent offers an action and the item dialogs and moves do nothing.
#include "Ov/Ui/Game/Controls/GmInteractCore.h"

u32 GmCoreActionGetWorldAction(u32) {
    return GM_WORLD_ACTION_NONE;
}

void GmCoreActionDoWorldAction(u32, u32, u32) {}

void GmGoldDlgOpen(FrameId, u32, TextId, TextId) {}

void GmSplitDlgOpen(FrameId, u32, TextId, TextId, u32) {}

void GmItemMove(u32, u32, u32, u32) {}
