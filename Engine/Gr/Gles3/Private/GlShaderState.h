// The device context's part for shader objects: the shadow copies of the
// Direct3D-9-numbered states GL holds, and the shader objects by material
// shader id. Kept apart from GlInt.h so that the context can hold it by value.
#pragma once

#include "Base/Rtl/Rtl.h"
#include "Engine/Gr/BackEnd/BeStateList.h"

struct GrDdiCallbacks;

namespace IGles3 {
struct GlShader;
class GlShaderCache;
class GlStateSink;
}  // namespace IGles3

struct IGlShaderState {
    // A set mask bit: the state was last set by a list or a single set and
    // GL holds the cached value; a clear bit: GL holds the default.
    u32 renderMask[2];
    u32 renderValues[SHADER_RS_COUNT];
    u32 samplerMask[SHADER_CACHED_SAMPLERS];
    u32 samplerValues[SHADER_CACHED_SAMPLERS][SHADER_SAMPLER_STATE_COUNT];
    // States whose cached value is always what GL holds and that no list
    // reverts: FOGENABLE, FOGCOLOR, TEXTUREFACTOR, marked at reset.
    u32 directMask[2];
    bool blockDirty;  // the fragment render-state block changed since its upload

    TGrowArray<IGles3::GlShader*> shaderArray;  // by material shader id, null where none
    TList<IGles3::GlShader> shaderList;         // every live object, in creation order
    IGles3::GlShaderCache* shaderCache;         // the generated shaders, made at the first reset

    IGles3::GlStateSink* sink;         // where states reach GL; set with the device
    const GrDdiCallbacks* callbacks;  // the front end's; set with the device
};
