// The effects that the instance update drives: sounds, colours, constants,
// clouds, cloths, lightnings, streaks, lights and texture transforms.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlModel.h"

void MdlEffectRefreshSounds(CModel* model);
// Sound events of the slot's sequence in [from, to), offsets from its start.
void MdlEffectSoundWindow(CModel* model, const MdlSeqSlot* slot, i32 from, i32 to);
void MdlEffectColors(CModel* model);
void MdlEffectConstants(CModel* model);
// Advances the clouds; whether particles are still pending.
bool MdlEffectCloudTime(CModel* model, i32 units);
void MdlEffectCloths(CModel* model, bool allowDetail);
void MdlEffectLightnings(CModel* model);
void MdlEffectStreaks(CModel* model);
void MdlEffectLights(CModel* model, i32 time);
void MdlEffectTexTransforms(CModel* model);
// A bone's frame for light index light of the geometry.
void MdlEffectLightFromBone(CModel* model, u32 light, const GrMatrix& frame);
// The frame (already at the action point) of sorted emitter index emitter.
void MdlEffectEmitterTransform(CModel* model, u32 emitter, const GrMatrix& frame);
// The frame of streak emitter index streak.
void MdlEffectStreakFrame(CModel* model, u32 streak, const GrMatrix& frame);
// The model preload's once-a-frame step.
void MdlPreloadStep();
