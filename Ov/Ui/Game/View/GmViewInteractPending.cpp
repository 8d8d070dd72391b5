// The pointer's interaction with an agent until its commands are in: a key
// that interacts with the target does nothing yet.
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

void GmViewInteract(u32, u32, u32) {}
