// The device's calls into texture, material and font code at frame ends and
// cursor changes. Those parts of the front end take these over when they are
// built; until then there is nothing to pump, age or make ready.
#include "Engine/Gr/Private/GrInt.h"

void IGrTexturePump() {}
void IGrTextureCubePump() {}
void IGrTextureMakeReady(HGrTexture) {}
void GrMaterialPollFiles() {}
void GrFontFrameUpdate() {}
void FntColorAge(u32) {}
