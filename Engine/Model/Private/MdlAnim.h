// The model clock, the per-instance update and the skeleton pose.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlModel.h"

struct MdlModelEvent;

// Model time units: 100000 a second.
constexpr i32 MDL_UNITS_PER_SECOND = 100000;
i32 MdlSecondsToUnits(float seconds);

i32 MdlGetModelTime();
// The instance's world rows (placement, orientation and scale).
void MdlAnimEvaluateWorld(const CModel* model, float rows[3][4]);
// The 0-unit sequence advance (settles the blend state without moving time).
void MdlSeqAdvanceZero(CModel* model);
// Advances both slots, the blend and the deformers; returns the blend weight.
float MdlSeqAdvance(CModel* model, i32 units);
// Whether the slot moved; fires the sound and model events it passed.
bool MdlSlotAdvance(CModel* model, MdlSeqSlot* slot, i32 units);

// The bodies of the public calls (MdlApi.h) on the instance itself.
void MdlAnimFrame(float seconds);
u32 MdlAnimUpdate(CModel* model, float seconds, TGrowArray<HGrModel>* queue, u32 flags);
void MdlAnimSetPosition(CModel* model, const Vec3* position, const Vec3* forward, const Vec3* up);
void MdlAnimSetPositionForward(CModel* model, const Vec3* position, const Vec3* forward);
void MdlAnimSetLocation(CModel* model, const Vec3* position);
void MdlAnimSetScale(CModel* model, float scale);
void MdlAnimSetWind(const Vec3& wind);
i32 MdlAnimCountSuppressImpostors(bool on);
void MdlAnimCountFullLod(bool on);
// ModelMakeWorldMatrix's rows.
void MdlAnimWorldRows(const Vec3& position, const Vec3& forward, const Vec3& up, float scale, float rows[3][4]);

// The bone matrices of the pose with blend weight w on top of base, in
// transform slot order (bones without a slot are left out); false when the
// skeleton's data does not allow a pose (logged). Also evaluates the action
// points and hands lights and emitters their frames.
bool MdlAnimPoseMatrices(CModel* model, float w, const GrMatrix& base, TGrowArray<GrMatrix>* out);
// Runs the visibility tracks at the current slot's time.
void MdlAnimVisibility(CModel* model);
// The skeleton that holds a sequence's tracks: the instance's own or a lineage
// entry; null when that entry failed to load.
const CModelSkeleton* MdlAnimSequenceSource(const CModel* model, const MdlSequence* sequence);
// The wind that cloths feel.
const Vec3& MdlAnimWind();
i32 MdlAnimSuppressImpostors();
i32 MdlAnimFullLod();

// Test seams: when set they receive the sound-event windows (offsets from the
// sequence's start) and the model events, instead of the effect and instance code.
using MdlSoundWindowSeam = void (*)(CModel* model, const MdlSeqSlot* slot, i32 from, i32 to);
using MdlModelEventSeam = void (*)(CModel* model, const MdlModelEvent* event);
void MdlAnimSetSeams(MdlSoundWindowSeam sounds, MdlModelEventSeam events);
