// Constants of the current program for a draw: where each built-in lives
// (the register map the draw code fills them through) and the values of the
// material constants, uploaded only when they differ from the program's
// uniform cache.
#pragma once

#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/Gles3/Private/GlProgram.h"

namespace IGles3 {

// Fills map (BE_CONST_BUILTINS entries: count << 16 | uniform location, -1
// where the program lacks the built-in) and uploads the material constants
// of binding (pairs, bindingWords words; grBones counts three registers a
// bone) from the draw's constants, else the
// device's global ones; a constant with neither keeps what it held.
void ShaderBindConstants(const IGlApi* gl, GlProgram* program, const u32* binding, u32 bindingWords,
                         const GrDdiCallbacks& callbacks, u32 deviceId, const DdiDrawConstant* drawConstants,
                         u32 drawConstantCount, u32 boneCount, i32* map);

}  // namespace IGles3
