// The effects that the instance update drives: sounds, colours, constants,
// clouds, cloths, lightnings, streaks, lights and texture transforms.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlModel.h"

struct MdlSkeletonData;
struct MdlTexAnim;
struct MdlLightAnim;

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
// w: the pose's blend weight (0 without a cross-fade).
void MdlEffectTexTransforms(CModel* model, float w = 0.0f);
// A bone's frame for light index light of the geometry.
void MdlEffectLightFromBone(CModel* model, u32 light, const GrMatrix& frame);
// The frame (already at the action point) of sorted emitter index emitter.
void MdlEffectEmitterTransform(CModel* model, u32 emitter, const GrMatrix& frame);
// The frame of streak emitter index streak.
void MdlEffectStreakFrame(CModel* model, u32 streak, const GrMatrix& frame);
// The time at which a track of keys runs: on the model clock (loop) the model
// time modulo the track's span (0 for a span of 0), else the slot's time.
i32 MdlEffectTrackTime(bool loop, u32 count, const u32* times, i32 slotTime);
// The acceleration a cloth of mass feels in the wind (z points down).
Vec3 MdlEffectClothForce(const Vec3& wind, float mass);
// The file a sound path of the skeleton names: beside the skeleton's own file
// when that is a plain file and the path is relative.
void MdlEffectSoundFile(const CModelSkeleton* skel, u32 pathIndex, wchar* out, unsigned outChars);
// A sound's place in the model's frame put into the world (without the scale).
Vec3 MdlEffectSoundWorld(const CModel* model, const Vec3& local);
// The kinds of submodel, in the order the graphics model holds them.
enum : u32 {
    MDL_EFFECT_PART_GEOSET,
    MDL_EFFECT_PART_CLOUD,
    MDL_EFFECT_PART_CLOTH,
    MDL_EFFECT_PART_LIGHTNING,
    MDL_EFFECT_PART_STREAK,
};
// The colour a submodel of material (layered first, then binary) gets from
// the colour tracks, or when the colours are dirty the default; false when it
// gets none this time.
bool MdlEffectSubmodelColor(const CModel* model, const MdlSkeletonData& tracks, u32 material, u32 part, bool dirty,
                            u32* color);
// A texture animation's offset (base and translation) and scale at the
// instance's time, mixed by the cross-fade weight w when it runs on the slot's
// time; false when it has no scale keys (scale left at 1).
bool MdlEffectTexAnimAt(const CModel* model, const MdlTexAnim& anim, float w, float offset[3], float scale[3]);
// A light at a time of its animation: the record's (28 bytes) values with
// the animated ones in their place.
struct MdlLightState {
    u8 rgb[3];
    float intensity, nearDist, farDist;
};
void MdlEffectLightAt(const u8* record, const MdlLightAnim& anim, i32 time, MdlLightState* out);
