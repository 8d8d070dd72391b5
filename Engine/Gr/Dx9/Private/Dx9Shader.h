// What the draw batches ask of the Direct3D 9 shader state objects: a pass
// made current with what it reports, the per-draw vertex shader with its
// register map, and the state lists in the shared encoding.
#pragma once

#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

namespace IDx9 {

using DxPassValues = BePassValues;

// Sets every state of the pass. 0, with nothing set, for a shader without passes.
u32 ShaderApplyPass(DxContext* context, u32 shaderId, u32 pass, DxPassValues* out, bool* isLastPass);

// Binds the vertex shader of the draw's pass, sets the vertex format when it
// differs from the batch's, fills registerMap (one word per built-in constant,
// -1 where the shader does not read it) and uploads the material constants
// the shader reads: the draw's own, else the device's.
void ShaderSelectVertexShader(DxContext* context, u32 shaderId, u32 drawFlags, u32 pass, u32 fvf, u32 dirCount,
                              u32 pointCount, const DdiDrawConstant* constants, u32 constantCount,
                              u32 registerMap[BE_CONST_BUILTINS]);

// Lists in the shared encoding (BeStateList.h); a malformed list is a caller's error.
void ApplyRenderStates(DxContext* context, u32 count, const u32* list);
void ApplySamplerStates(DxContext* context, u32 sampler, u32 count, const u32* list);
void ApplyTextureStageStates(DxContext* context, u32 stage, u32 count, const u32* list);

// For tests of the draw code while the shader objects are not built: the
// passes a shader reports, and the constant binding of its vertex shader;
// null keeps the plain answers.
using FDxApplyPassScript = u32 (*)(DxContext* context, u32 shaderId, u32 pass, DxPassValues* out,
                                   bool* isLastPass);
using FDxVertexBindingScript = const u32* (*)(u32 shaderId, u32 pass, u32* words);
void ShaderSetTestScript(FDxApplyPassScript applyPass, FDxVertexBindingScript vertexBinding);

}  // namespace IDx9
