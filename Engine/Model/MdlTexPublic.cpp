// The public texture-level calls, in an object of their own: the module's
// tests link the old model fake, which still defines them.
#include "Engine/Model/Private/MdlApi.h"
#include "Engine/Model/Private/MdlTex.h"

void ModelSetTextureQuality(u32 level) {
    MdlTexSetTextureLevel(level);
}

u32 ModelGetTextureQuality() {
    return MdlTexGetTextureLevel();
}
