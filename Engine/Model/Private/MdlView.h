// The view stack, the level-of-detail choice and the impostor decision.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Model/Private/MdlModel.h"

void MdlViewChooseDetail(CModel* model, u32 flags);
// 0 when the model itself is drawn, else what ModelUpdate returns.
u32 MdlViewImpostorDecision(CModel* model, TGrowArray<HGrModel>* queue, u32 flags);
// The billboard rows of the top view; false leaves the bone's rotation.
bool MdlViewBillboard(bool upright, float rows[3][4]);
// With stop, ends the emitters of the instance and of every linked child and
// marks them stopping; without, only reads. The longest particle life left, in seconds.
float MdlViewStopEmitting(CModel* model, bool stop);
// The top view's camera position and the number of views on the stack.
const Vec3& MdlViewCamera();
u32 MdlViewDepth();
