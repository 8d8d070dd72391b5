// The draw batch's items and per-draw steps on Direct3D 9.
#pragma once

#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/BackEnd/BeMatrix.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/Dx9/Private/Dx9Shader.h"

enum : u32 {
    // Draw flags beside those of BeDraw.h.
    DX_DRAW_NO_FOG = 0x100,
    DX_DRAW_NO_MULTISAMPLE = 0x200,
    // Shader flags.
    DX_SHADER_FACTOR_COLOR = BE_SHADER_FACTOR_COLOR,
    DX_SHADER_FACTOR_ZERO = BE_SHADER_FACTOR_ZERO,
    DX_SHADER_LIT = 0x80000,
    // Pass flags.
    DX_PASS_NO_COLOR_WRITE = BE_PASS_NO_COLOR_WRITE,
    DX_PASS_ALPHA_WRITE_ONLY = BE_PASS_ALPHA_WRITE_ONLY,
    DX_PASS_BUMP_MATRICES = BE_PASS_BUMP_MATRICES,
    DX_PASS_TEXCOORD_MATRICES = BE_PASS_TEXCOORD_MATRICES,

    DX_REGISTER_UNUSED = 0xFFFFFFFF,  // register map entry of a constant the shader does not read
    DX_SHADOW_VS_REGISTERS = 53,
    DX_SHADOW_PS_REGISTERS = 8,
};

struct IDxDrawItem {
    const DdiCommand* draw;
    const DdiCommand* textures;  // null: no texture set in force
    const DdiCommand* shader;
    u32 softwareTransformed;
    IDx9::DxBufferAlloc* vertex;  // null: nothing could be written, the draw is skipped
    IDx9::DxBufferAlloc* index;
    u32 vertexCount;
    i32 next;  // -1 ends the order
};

// False, with a log line and no item, when the batch's records are malformed.
bool IDxDrawBuildList(DxContext* context, const DdiCommand* cmd);
// The last list built and its head; for tests.
const TGrowArray<IDxDrawItem>& IDxDrawItems();
i32 IDxDrawHead();

void IDxDrawApplyDepth(DxContext* context, u32 shaderFlags, u32 drawFlags, u32 pass, u32 passFlags);
void IDxDrawSetLightConstants(DxContext* context);
void IDxDrawSetModelColor(DxContext* context, u32 color);
void IDxDrawSetHaze(DxContext* context);
void IDxDrawSetTransforms(DxContext* context, const IDxDrawItem& item, const DdiCmdBatchDraw& draw);
void IDxDrawSetTime(DxContext* context);
void IDxDrawSetPixelConstants(DxContext* context, const IDx9::DxPassValues& pass, const DdiCmdBatchDraw& draw);
void IDxDrawSetTexCoordMatrices(DxContext* context, const IDx9::DxPassValues& pass, u32 model);
void IDxDrawSetBumpMatrices(DxContext* context, const IDx9::DxPassValues& pass, u32 model);

// A render state whose failure is fatal.
inline void IDxDrawSetRenderState(DxContext* context, u32 state, u32 value) {
    DX_ASSERT_RESULT(context->device->SetRenderState(state, value));
}

// Uploads through the context's shadow copies: a map entry is
// (register count << 16) | first register, DX_REGISTER_UNUSED uploads nothing.
void IDxSetVertexConstant(DxContext* context, u32 mapEntry, const float value[4]);
void IDxSetVertexConstants(DxContext* context, u32 mapEntry, const float* values);
void IDxSetPixelConstant(DxContext* context, u32 reg, const float value[4]);
