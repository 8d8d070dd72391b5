// Stand-in for the core actions until they are built: no agent offers an
// action.
#include "Ov/Ui/Game/Controls/GmInteractCore.h"

u32 GmCoreActionGetWorldAction(u32) {
    return GM_WORLD_ACTION_NONE;
}

void GmCoreActionDoWorldAction(u32, u32, u32) {}
