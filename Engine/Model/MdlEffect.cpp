// Filled by the effect-animation work; until then no effect is animated.
#include "Engine/Model/Private/MdlEffect.h"

void MdlEffectRefreshSounds(CModel* model) {
    model->flagsA &= ~MODEL_INST_FLAG_SOUNDS_MOVED;
}
void MdlEffectSoundWindow(CModel*, const MdlSeqSlot*, i32, i32) {}
void MdlEffectColors(CModel*) {}
void MdlEffectConstants(CModel*) {}
bool MdlEffectCloudTime(CModel*, i32) {
    return false;
}
void MdlEffectCloths(CModel*, bool) {}
void MdlEffectLightnings(CModel*) {}
void MdlEffectStreaks(CModel*) {}
void MdlEffectLights(CModel*, i32) {}
void MdlEffectTexTransforms(CModel*) {}
void MdlEffectLightFromBone(CModel*, u32, const GrMatrix&) {}
void MdlEffectEmitterTransform(CModel*, u32, const GrMatrix&) {}
void MdlEffectStreakFrame(CModel*, u32, const GrMatrix&) {}
// Filled by the preload work.
void MdlPreloadStep() {}
