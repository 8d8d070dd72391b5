// Stand-in until the interaction windows are built: every skill is described
// at rank 0.
#include "Ov/Ui/Game/Controls/GmInteract.h"

u32 GmSkGetAttributeRank(u32, u32) {
    return 0;
}
