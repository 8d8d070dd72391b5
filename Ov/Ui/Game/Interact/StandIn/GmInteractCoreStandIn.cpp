// Stand-in for the core actions, the floating dialogs, the chat's call key
// and the item dialogs until they are built: no agent offers an action, no
// dialog opens, the call key is never held and the item dialogs and moves do
// nothing.
#include "Ov/Ui/Game/Controls/GmInteractCore.h"

u32 GmCoreActionGetWorldAction(u32) {
    return GM_WORLD_ACTION_NONE;
}

void GmCoreActionDoWorldAction(u32, u32, u32) {}

FrameId GmViewOpenDialog(FrameId, u32, u32, const void*) {
    return 0;
}

void GmViewToggleDialog(FrameId, u32, const void*) {}

void GmViewCloseInteractionDialogs(FrameId) {}

u32 GmChatIsCallKeyDown() {
    return 0;
}

void GmGoldDlgOpen(FrameId, u32, TextId, TextId) {}

void GmSplitDlgOpen(FrameId, u32, TextId, TextId, u32) {}

void GmItemMove(u32, u32, u32, u32) {}
