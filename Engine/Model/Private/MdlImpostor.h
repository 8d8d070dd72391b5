// The instance's distant picture. Impostors are switched off in this build:
// no instance gets one, and every query answers as for an instance without.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

struct HandleRec;
struct CModel;

bool MdlImpostorsEnabled();
// Null when the instance gets no impostor.
HandleRec* MdlImpostorCreate(CModel* model);
void MdlImpostorRelease(HandleRec* impostor);
// The fade in model time units while the picture is in use, -1 when it is not.
i32 MdlImpostorGetFade(HandleRec* impostor);
void MdlImpostorSetPlacement(HandleRec* impostor, const Vec3* position, const Vec3* forward, const Vec3* up);
void MdlImpostorFrame(i32 clock);
