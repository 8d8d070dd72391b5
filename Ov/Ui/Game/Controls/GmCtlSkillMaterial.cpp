// The skill icons' materials, from the records written at build time from Fx/.
#include "GmCtlSkillImage.h"

namespace {
#include "GmCtlSkillIconFx.inc"

constexpr u32 ICON_MATERIAL_FLAGS = 0x20003E2;

}  // namespace

// Returns null when a needed texture is missing, and callers must allow for that. The fallback is
// required only for the desaturated material.
HGrMaterial SkillImageCreateMaterial(HGrTexture icon, HGrTexture frames, HGrTexture fallback, bool desaturated) {
    if (!icon || !frames || (desaturated && !fallback))
        return nullptr;
    // The order is fixed by the geosets' texture sets: icon first, then frames. The plain material
    // takes just these two.
    const HGrTexture textures[3] = {icon, frames, fallback};
    if (desaturated)
        return GrMaterialCreateFromData(sizeof(kSkillIconGreyMaterial), kSkillIconGreyMaterial, 3, textures, 0, nullptr,
                                        ICON_MATERIAL_FLAGS);
    return GrMaterialCreateFromData(sizeof(kSkillIconMaterial), kSkillIconMaterial, 2, textures, 0, nullptr,
                                    ICON_MATERIAL_FLAGS);
}
