// Stand-in for the windows the game view's key actions reach until they are
// built: no developer key takes a key.
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

void GmViewRegisterDevKeys(FrameId) {}

u32 GmViewDevKey(FrameId, u32, u32) {
    return 0;
}
