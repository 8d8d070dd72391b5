// 4 x 4 matrices as both back ends' draw code uses them: sixteen floats, row
// after row, vectors as rows (v' = v M).
#pragma once

#include "Base/Rtl/RtlTypes.h"

// out = a b; out may be a or b.
void IDxMatrixMultiply(float out[16], const float a[16], const float b[16]);
// In place, by cofactors; a determinant at or below 1e-8 gives the zero matrix.
void IDxMatrixInverse(float m[16]);
void IDxMatrixTranspose(float m[16]);
// Folds one clip plane (a, b, c, d in world space) into the projection: the
// plane goes into clip space through the transpose of the inverse of
// view x proj and becomes the third column of an identity that proj is
// multiplied by on the right, so the plane clips as the near plane does.
void IDxMatrixClipIntoProjection(float proj[16], const float view[16], const float plane[4]);
