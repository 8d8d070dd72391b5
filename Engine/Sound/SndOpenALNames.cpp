// The sound module's start-up step.
#include "Base/Os/OsInit.h"
#include "Engine/Sound/Sound.h"

void SndStaticInit() {
    BaseStaticInit();
}
