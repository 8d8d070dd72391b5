// The draw batch's items and per-draw steps.
#pragma once

#include "Engine/Gr/BackEnd/BeMatrix.h"
#include "Engine/Gr/Gles3/Private/GlBuffer.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"
#include "Engine/Gr/Gles3/Private/GlShaderStage.h"

// Declares the steps that carry a draw batch from command to GL state: a list of items is built
// from the batch, and per-draw setters then supply depth state, lights, haze, matrices and
// constants from an item, its draw record or a pass. Draw flags and shader flags are separate
// words. The matrix helpers only forward to the shared routines.
enum : u32 {
    // Draw flags.
    GL_DRAW_DEPTH_EQUAL = 0x4,
    GL_DRAW_NO_FOG = 0x100,
    GL_DRAW_NO_DIRECTIONAL = 0x1000,
    // Shader flags.
    GL_SHADER_FACTOR_COLOR = BE_SHADER_FACTOR_COLOR,
    GL_SHADER_FACTOR_ZERO = BE_SHADER_FACTOR_ZERO,
    GL_SHADER_LIT = GL_SHADER_NORMAL_UNLESS_DIFFUSE,
    GL_SHADER_DEPTH_BIAS = 0x40000000,
};

namespace IGles3 {
struct GlBufferAlloc;
}

// Points at the commands instead of copying them, so an item is usable only as long as their
// memory is.
struct IGlDrawItem {
    const DdiCommand* draw;
    const DdiCommand* textures;  // null: no texture set in force
    const DdiCommand* shader;
    bool softwareTransformed;
    IGles3::GlBufferAlloc* vertex;  // null: nothing could be written, the draw is skipped
    IGles3::GlBufferAlloc* index;
    u32 vertexCount;
    // An index into the item array, which stays right when the array grows and moves; the order
    // starts at IGlDrawHead.
    i32 next;  // -1 ends the order
};

void IGlDrawBuildList(IGlDeviceContext* context, const DdiCommand* cmd);
// The last list built and its head; for tests.
const TGrowArray<IGlDrawItem>& IGlDrawItems();
i32 IGlDrawHead();

void IGlDrawApplyDepth(IGlDeviceContext* context, u32 shaderFlags, u32 drawFlags, u32 pass, u32 passFlags);
void IGlDrawSetLightConstants(IGlDeviceContext* context);
void IGlDrawSetModelColor(IGlDeviceContext* context, u32 color);
void IGlDrawSetHaze(IGlDeviceContext* context);
void IGlDrawSetTransforms(IGlDeviceContext* context, const IGlDrawItem& item, const DdiCmdBatchDraw& draw);
void IGlDrawSetTime(IGlDeviceContext* context);
void IGlDrawSetPixelConstants(IGlDeviceContext* context, const IGles3::GlPassValues& pass,
                              const DdiCmdBatchDraw& draw);
void IGlDrawSetTexCoordMatrices(IGlDeviceContext* context, const IGles3::GlPassValues& pass, u32 model);
void IGlDrawSetBumpMatrices(IGlDeviceContext* context, const IGles3::GlPassValues& pass, u32 model);

void IGlSetVertexUniform(IGlDeviceContext* context, i32 mapEntry, const float value[4]);
void IGlSetVertexUniforms(IGlDeviceContext* context, i32 mapEntry, const float* values);
void IGlSetPixelUniform(IGlDeviceContext* context, i32 location, const float value[4]);

// The matrix arithmetic both back ends share.
inline void IGlMatrixMultiply(float out[16], const float a[16], const float b[16]) {
    IDxMatrixMultiply(out, a, b);
}
// Overwrites m, so a caller that still needs the original has to copy it first.
inline void IGlMatrixInverse(float m[16]) {
    IDxMatrixInverse(m);
}
inline void IGlMatrixTranspose(float m[16]) {
    IDxMatrixTranspose(m);
}
// Changes proj in place; view and plane are only read.
inline void IGlMatrixClipIntoProjection(float proj[16], const float view[16], const float plane[4]) {
    IDxMatrixClipIntoProjection(proj, view, plane);
}
