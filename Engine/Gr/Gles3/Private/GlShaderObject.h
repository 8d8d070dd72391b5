// Shader objects of the OpenGL ES 3 back end: one per material shader id,
// knowing for every pass of the material which states to set, which textures
// to bind and which shaders to use; the state caches under them; and the
// stage shader built from a material's texture stages.
#pragma once

#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/Gles3/Private/GlInt.h"

namespace IGles3 {

struct GlProgramTable;

// Where the Direct3D-9-numbered states become GL: each state's translation,
// the fragment render-state block's upload, the objects the reset makes, and
// the fragment shader a stage pass selects. The program code realises it on
// GL; tests record the calls.
class GlStateSink {
public:
    virtual ~GlStateSink() = default;
    // Realises one render state; may change the block and raise *dirty instead of calling GL.
    virtual void RenderStateTranslate(IGlDeviceContext* context, u32 state, u32 value, bool* dirty) = 0;
    // Realises one sampler state from the sampler's row of 32 values.
    virtual void SamplerStateTranslate(IGlDeviceContext* context, u32 sampler, u32 state, const u32* row,
                                       bool* dirty) = 0;
    // Binds the block's buffer unless it is bound and uploads the whole block.
    virtual void BlockUpload(IGlDeviceContext* context) = 0;
    // The reset's GL steps: the front face, then (after the direct states)
    // the block's buffer with its binding point, the 8 samplers bound to
    // their units and the depth sampler.
    virtual void ResetFrontFace(IGlDeviceContext* context) = 0;
    virtual void ResetCreateBlock(IGlDeviceContext* context) = 0;
    virtual void ResetCreateSamplers(IGlDeviceContext* context) = 0;
    virtual void DestroySamplers(IGlDeviceContext* context) = 0;
    // The fragment shader for a stage pass, from the generated-shader cache;
    // it becomes the context's current fragment shader.
    virtual void SelectFragmentShader(IGlDeviceContext* context, u32 flipMask, u32 projectionMask, u32 vertexFlags,
                                      u32 passFlags, u32 wordCount, const u32* words) = 0;
    // Compiled shaders of material data, kept by the generated-shader cache
    // once per content: a checked blob's record id with one more reference,
    // and the release of one reference.
    virtual u32 ShaderDataAdd(IGlDeviceContext* context, const u8* blob) = 0;
    virtual void ShaderDataRelease(IGlDeviceContext* context, u32 shaderDataId) = 0;
    // The fragment shader of a pixel shader record (the masks of its first
    // request decide it), made the context's current fragment shader; answers
    // the record's constant binding and its length in words.
    virtual const u32* SelectPixelShader(IGlDeviceContext* context, u32 pixelShaderId, u32 flipMask,
                                         u32 projectionMask, u32* bindingWords) = 0;
};

using GlPassValues = BePassValues;

struct GlShader {
    GlShader(IGlDeviceContext* context, u32 shaderId);
    virtual ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Sets every state of the pass; nonzero on success.
    virtual u32 ApplyPass(u32 pass, GlPassValues* out) = 0;
    // 0: nothing drawable.
    virtual u32 GetPassCount() = 0;
    virtual void GetPassTextureInfo(u32 pass, i32* pixelShaderId, u32* samplerCount) = 0;
    // vertexShaderId -1: generate the vertex shader.
    virtual void GetVertexShaderKey(u32 pass, i32* vertexShaderId, u32* vertexFlags, u32* texGenCount,
                                    const i32** texGen) = 0;
    virtual bool IsValid() = 0;

    TLink<GlShader> m_link;
    IGlDeviceContext* m_context;
    u32 m_shaderId;
    GlProgramTable* m_programs = nullptr;  // linked programs by shader pair, made at the first link
};

// ---------------------------------------------------------------------------
// Shader objects of a context

GlShader* ShaderGet(IGlDeviceContext* context, u32 shaderId);
// Null (0) and nothing set for a shader without passes.
u32 ShaderApplyPass(IGlDeviceContext* context, u32 shaderId, u32 pass, GlPassValues* out, bool* isLastPass);
u32 ShaderValidate(IGlDeviceContext* context, u32 shaderId);
void ShaderDestroy(IGlDeviceContext* context, u32 shaderId);
void ShaderDestroyAll(IGlDeviceContext* context);

// The binary shader of a material with compiled shader data; null when it
// cannot be made.
GlShader* GlShaderBinaryCreate(IGlDeviceContext* context, u32 shaderId);
// The stage shader: every pass built at construction.
GlShader* GlShaderStageCreate(IGlDeviceContext* context, u32 shaderId);

// ---------------------------------------------------------------------------
// State caches

// Brings GL and the caches to the defaults; after the device's creation or reset.
void ShaderStatesReset(IGlDeviceContext* context);
// Lists in the shared encoding; a malformed list is a caller's error.
void ApplyRenderStates(IGlDeviceContext* context, u32 count, const u32* list);
void ApplySamplerStates(IGlDeviceContext* context, u32 sampler, u32 count, const u32* list);
void ShaderSetRenderState(IGlDeviceContext* context, u32 state, u32 value);
// The value GL holds for a render state.
u32 RenderStateCurrent(const IGlDeviceContext* context, u32 state);

}  // namespace IGles3
