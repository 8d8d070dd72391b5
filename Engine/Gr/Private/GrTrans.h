// The transform stacks behind GrScene.h's GrTrans calls, for the scene code
// that reads them whole (the kept inverse of the projection) and its tests.
#pragma once

#include "Engine/Gr/GrScene.h"

struct GrTransStack {
    static constexpr int PUSH_COUNT = 30;
    static constexpr int MATRIX_COUNT = 96;

    int m_push[PUSH_COUNT];  // the slot current at each push; entry 0 is slot 0
    int m_pushIndex;
    GrMatrix m_matrix[MATRIX_COUNT];  // slot 0 is the identity and is never written
    int m_matrixIndex;
};

// The stack of a transform below GR_TRANSFORMS, or GR_TRANSFORMS for the kept
// inverse of the projection.
GrTransStack* IGrTransGetStack(u32 index);

// Appends current x r on the transform's stack in a new slot; for the
// projection also rInverse x the kept inverse's current.
void IGrTransAppend(u32 transform, const GrMatrix& r, const GrMatrix& rInverse);

// The projection the back ends load: an orthographic one as it is, a
// perspective one with its depth row.
void IGrTransProjectionTo4x4(const GrMatrix* projection, float out[16]);
