// Shader objects by material shader id: made on first use, a binary shader
// when the material has compiled shader data and a usable technique, else a
// stage shader; gone when the id dies or the device is reset.
#include "Engine/Gr/Gles3/Private/GlProgram.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"

#include "Engine/Gr/Gles3/Private/GlShaderCache.h"

namespace IGles3 {

namespace {

TList<GlShader>& ShaderList(IGlDeviceContext* context) {
    TList<GlShader>& list = context->shaders.shaderList;
    if (list.LinkOffset() == LINK_OFFSET_UNINIT)
        list.SetLinkOffset(LINK_OFFSET(GlShader, m_link));
    return list;
}

}  // namespace

GlShader::GlShader(IGlDeviceContext* context, u32 shaderId) : m_context(context), m_shaderId(shaderId) {
    TGrowArray<GlShader*>& shaders = context->shaders.shaderArray;
    ASSERTMSG(shaderId < shaders.Count(), "index < m_count");
    shaders[shaderId] = this;
    ShaderList(context).Link(this);
}

GlShader::~GlShader() {
    TGrowArray<GlShader*>& shaders = m_context->shaders.shaderArray;
    ASSERTMSG(m_shaderId < shaders.Count() && shaders[m_shaderId] == this,
              "m_context->shaderArray[m_shaderId] == this");
    shaders[m_shaderId] = nullptr;
    ShaderFreePrograms(this);
    m_link.Unlink();
}

GlShader* ShaderGet(IGlDeviceContext* context, u32 shaderId) {
    TGrowArray<GlShader*>& shaders = context->shaders.shaderArray;
    if (shaders.Count() <= shaderId)
        shaders.SetCount(shaderId + 1);
    if (!shaders[shaderId]) {
        ASSERT(context->shaders.callbacks);
        if (context->shaders.callbacks->MaterialIsBinary(shaderId)) {
            GlShader* binary = GlShaderBinaryCreate(context, shaderId);
            // Without a usable technique the material falls back to its stages.
            if (binary && !binary->GetPassCount()) {
                delete binary;
                ASSERTMSG(!shaders[shaderId], "!shader");
            }
        }
        if (!shaders[shaderId])
            GlShaderStageCreate(context, shaderId);
    }
    ASSERTMSG(shaders[shaderId], "shader");
    return shaders[shaderId];
}

u32 ShaderApplyPass(IGlDeviceContext* context, u32 shaderId, u32 pass, GlPassValues* out, bool* isLastPass) {
    GlShader* shader = ShaderGet(context, shaderId);
    const u32 passCount = shader->GetPassCount();
    if (!passCount)
        return 0;
    *isLastPass = pass == passCount - 1;
    return shader->ApplyPass(pass, out);
}

u32 ShaderValidate(IGlDeviceContext* context, u32 shaderId) {
    return ShaderGet(context, shaderId)->IsValid() ? DDI_RESULT_OK : DDI_RESULT_UNSUPPORTED;
}

void ShaderDestroy(IGlDeviceContext* context, u32 shaderId) {
    TGrowArray<GlShader*>& shaders = context->shaders.shaderArray;
    if (shaderId >= shaders.Count())
        return;
    delete shaders[shaderId];
    ASSERTMSG(!shaders[shaderId], "context->shaderArray[shaderId] == NULL");
}

void ShaderDestroyAll(IGlDeviceContext* context) {
    TList<GlShader>& list = ShaderList(context);
    while (GlShader* shader = list.Head())
        delete shader;
    // The objects have released their data ids; the next reset makes the
    // cache again, and the samplers.
    if (context->shaders.shaderCache) {
        ShaderCacheDestroy(context->shaders.shaderCache);
        context->shaders.shaderCache = nullptr;
    }
    if (context->shaders.sink)
        context->shaders.sink->DestroySamplers(context);
}

}  // namespace IGles3

u32 IGlShaderDestroy(IGlDeviceContext* context, u32 shaderId) {
    IGles3::ShaderDestroy(context, shaderId);
    return DDI_RESULT_OK;
}

u32 IGlShaderValidate(IGlDeviceContext* context, const DdiCommand* cmd) {
    return IGles3::ShaderValidate(context, DdiCommandRead<DdiCmdValidateMaterial>(cmd).shader);
}
