// The baked light of the height samples.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"

// The intensity byte of sample O from its neighbours north, west, east and
// south (a missing neighbour takes O's height) and the light direction.
u8 TrnSampleIntensity(float zN, float zW, float zO, float zE, float zS, const Vec3* lightDir);
// The intensity of a grid of dims[0] x dims[1] samples (multiples of 32)
// whose heights come in 32 x 32 block order, appended to out in that order.
void TrnComputeIntensity(const u32 dims[2], const Vec3* lightDir, const float* blockHeights, TGrowArray<u8>* out);
