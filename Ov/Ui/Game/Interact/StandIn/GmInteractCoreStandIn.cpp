// Stand-in for the core actions, the chat's call key
// and the item dialogs until they are built: no agent offers an action,
// the call key is never held and the item dialogs and moves do
// nothing.
#include "Ov/Ui/Game/Controls/GmInteractCore.h"

u32 GmCoreActionGetWorldAction(u32) {
    return GM_WORLD_ACTION_NONE;
}

void GmCoreActionDoWorldAction(u32, u32, u32) {}

u32 GmChatIsCallKeyDown() {
    return 0;
}

void GmGoldDlgOpen(FrameId, u32, TextId, TextId) {}

void GmSplitDlgOpen(FrameId, u32, TextId, TextId, u32) {}

void GmItemMove(u32, u32, u32, u32) {}
