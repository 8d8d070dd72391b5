// The public texture-level calls over the material layer's own.
#include "Engine/Model/Private/MdlApi.h"
#include "Engine/Model/Private/MdlTex.h"

void ModelSetTextureQuality(u32 level) {
    MdlTexSetTextureLevel(level);
}

u32 ModelGetTextureQuality() {
    return MdlTexGetTextureLevel();
}
