// Impostor calls that the animation code makes.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

struct HandleRec;

bool MdlImpostorsEnabled();
i32 MdlImpostorGetFade(HandleRec* impostor);
void MdlImpostorSetPlacement(HandleRec* impostor, const Vec3* position, const Vec3* forward, const Vec3* up);
void MdlImpostorFrame(i32 modelTime);
