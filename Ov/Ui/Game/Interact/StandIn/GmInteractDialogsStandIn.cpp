// Stand-in for the windows the game view's key actions reach until they are
// built: no dialog opens, there is no world map and no developer key takes
// a key.
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

FrameId GmViewOpenDialog(FrameId, u32, u32, const void*) {
    return 0;
}

void GmViewToggleDialog(FrameId, u32, const void*) {}

void GmViewCloseInteractionDialogs(FrameId) {}

void GmViewToggleParty(FrameId) {}

void GmViewOpenExitPrompt(FrameId) {}

u32 GmViewGetWorldMapState(FrameId) {
    return GM_WORLD_MAP_ABSENT;
}

void GmViewToggleWorldMap(FrameId) {}

void GmViewShowWorldMap(FrameId, u32) {}

void GmViewRegisterDevKeys(FrameId) {}

u32 GmViewDevKey(FrameId, u32, u32) {
    return 0;
}
