// Stand-in for the windows the game view's key actions reach until they are
// built: no developer key or start menu item takes a key and no hero holds a
// commander slot.
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

void GmViewRegisterDevKeys(FrameId) {}

u32 GmViewDevKey(FrameId, u32, u32) {
    return 0;
}

u32 StartMenuItemFromKey(u32, u32*) {
    return START_MENU_ITEMS;
}

bool StartMenuItemIsUsable(u32) {
    return false;
}

const GmHeroCommander* GmHeroCommanderEnum(u32*) {
    return nullptr;
}

const GmHeroCommander* GmHeroCommanderGetBySlot(u32) {
    return nullptr;
}
