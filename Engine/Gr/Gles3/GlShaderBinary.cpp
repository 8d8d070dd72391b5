// The binary shader: a material's compiled shaders ("DX9S" chunk) read once
// at construction into one entry per pass of the technique the shader
// quality chooses. Its shaders are kept by the generated-shader cache, which
// translates them into GLSL.
#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"
#include "Engine/Gr/Gr.h"

namespace IGles3 {

namespace {

// The constructor does all the reading. After it the passes do not change, so the pointers that
// ApplyPass and GetVertexShaderKey hand out hold for as long as the object lives.
class GlShaderBinary final : public GlShader {
public:
    GlShaderBinary(IGlDeviceContext* context, u32 shaderId);
    ~GlShaderBinary() override;

    u32 ApplyPass(u32 pass, GlPassValues* out) override;
    u32 GetPassCount() override { return m_passes.Count(); }
    void GetPassTextureInfo(u32 pass, i32* pixelShaderId, u32* samplerCount) override;
    void GetVertexShaderKey(u32 pass, i32* vertexShaderId, u32* vertexFlags, u32* texGenCount,
                            const i32** texGen) override;
    // Covers each way the constructor can give up: no chunk, bad data, no suitable technique or a
    // technique without passes.
    bool IsValid() override { return m_technique != SHADERBIN_NONE; }

private:
    // The data is the pass as read from the chunk, where shaders are indices. The entry is what
    // was worked out from it, where shaders are ids given by the cache.
    struct Pass {
        BeShaderBinEntry entry;
        BeShaderBinPass data;
    };

    u32 Anisotropy() const;
    void ReadTechnique();
    // Needs a chosen technique; with SHADERBIN_NONE there is nothing to look up.
    u32 TechniquePassCount() const { return BeShaderBinGetTechnique(m_data, m_technique).passCount; }

    const void* m_chunk = nullptr;  // owned by the front end's material
    BeShaderBin m_data{};
    TGrowArray<Pass> m_passes;
    u32 m_technique = SHADERBIN_NONE;
    u32 m_shaderFlags = 0;
    // One bit per texture layer, set where the layer is a render target; ApplyPass turns them into
    // a mask by sampler.
    u32 m_renderTargetBits = 0;
    u32 m_transformCount = 0;
    const int* m_transforms = nullptr;
};

GlShaderBinary::GlShaderBinary(IGlDeviceContext* context, u32 shaderId) : GlShader(context, shaderId) {
    const GrDdiCallbacks* callbacks = context->shaders.callbacks;
    const u8* chunk = static_cast<const u8*>(callbacks->MaterialGetChunk(
        shaderId, SHADERBIN_CHUNK_TAG, &m_shaderFlags, &m_renderTargetBits, &m_transformCount, &m_transforms));
    if (!chunk)
        return;
    // The front end found the chunk whole inside the material's data.
    const u64 bytes = 8 + ((u64)chunk[4] | (u64)chunk[5] << 8 | (u64)chunk[6] << 16 | (u64)chunk[7] << 24);
    // The length is the little-endian size in bytes 4 to 7 plus the 8 bytes of header: 00 01 00 00
    // gives 256 + 8 = 264. It is summed in 64 bits so that a huge size cannot wrap to a small one.
    if (!BeShaderBinValidate(chunk, bytes, &m_data)) {
        LogMsgA(2, "Invalid shader data for %u.", shaderId);
        // Removes whatever the failed check left behind, so the object is as empty as one without
        // a chunk.
        m_data = BeShaderBin{};
        return;
    }
    m_chunk = chunk;
    m_technique = BeShaderBinChooseTechnique(m_data, context->shaderLevel, shaderId, nullptr);
    if (m_technique != SHADERBIN_NONE)
        ReadTechnique();
    // The id is marked as realised only when there is at least one pass to draw with.
    if (m_passes.Count()) {
        callbacks->IdMarkRealised(context->deviceId, DDI_ID_SHADER, shaderId);
    } else {
        m_chunk = nullptr;
        m_technique = SHADERBIN_NONE;
    }
}

// Gives back one reference for each ShaderDataAdd in ReadTechnique, also where passes share a
// shader. The sink must still be installed, so shaders have to go before IGlProgramFree.
GlShaderBinary::~GlShaderBinary() {
    GlStateSink* sink = m_context->shaders.sink;
    for (const Pass& pass : m_passes) {
        sink->ShaderDataRelease(m_context, pass.entry.pixelShaderId);
        if (pass.entry.vertexShaderId != SHADERBIN_NONE)
            sink->ShaderDataRelease(m_context, pass.entry.vertexShaderId);
    }
}

u32 GlShaderBinary::Anisotropy() const {
    const GrDdiCallbacks* callbacks = m_context->shaders.callbacks;
    u32 filterMode = 0, caps = 0;
    // Anisotropy is asked for only in filter mode 1; any other mode, or a metric that cannot be
    // read, gives 0.
    if (!callbacks->DeviceGetMetric(m_context->deviceId, GR_METRIC_TEXTURE_FILTER, &filterMode) || filterMode != 1)
        return 0;
    callbacks->DeviceGetMetric(m_context->deviceId, GR_METRIC_CAPS, &caps);
    return BeShaderBinAnisotropy(filterMode, caps);
}

void GlShaderBinary::ReadTechnique() {
    const u32 passCount = TechniquePassCount();
    const u32 anisotropy = Anisotropy();
    GlStateSink* sink = m_context->shaders.sink;
    m_passes.SetCount(passCount);
    for (u32 i = 0; i < passCount; ++i) {
        Pass& pass = m_passes[i];
        BeShaderBinGetPass(m_data, m_technique, i, &pass.data);
        // Builds the whole entry first; the cache's ids are written over it afterwards. A pass
        // without a vertex shader keeps the id set here, which the destructor compares with
        // SHADERBIN_NONE.
        BeShaderBinBuildEntry(m_data, pass.data, m_shaderFlags, m_transformCount, m_transforms, anisotropy,
                              &pass.entry);
        ASSERTMSG(pass.data.pixelShader < m_data.shaderCount, "passData->pixelShader < m_data->shaderCount");
        pass.entry.pixelShaderId = sink->ShaderDataAdd(m_context, BeShaderBinGetBlob(m_data, pass.data.pixelShader).blob);
        if (pass.data.vertexShader != SHADERBIN_NONE)
            pass.entry.vertexShaderId =
                sink->ShaderDataAdd(m_context, BeShaderBinGetBlob(m_data, pass.data.vertexShader).blob);
    }
}

u32 GlShaderBinary::ApplyPass(u32 index, GlPassValues* out) {
    // An index past the last pass is no error: 0 tells the caller that nothing was applied.
    if (index >= m_passes.Count())
        return 0;
    ASSERTMSG(m_chunk, "m_data");
    ASSERTMSG(m_technique != SHADERBIN_NONE, "m_technique != (unsigned)-1");
    ASSERTMSG(index < TechniquePassCount(), "index < technique->passCount");
    const Pass& pass = m_passes[index];
    const BeShaderBinEntry& entry = pass.entry;
    out->textureCount = pass.data.samplerCount;
    out->textureLayers = (const i32*)entry.layers;
    out->texCoordCount = pass.data.texGenCount;
    out->texGen = (const i32*)pass.data.texGen;
    out->xform = (const i32*)entry.xform;
    out->passFlags = pass.data.passFlags;

    ApplyRenderStates(m_context, pass.data.renderStateCount, pass.data.renderStates);
    // Comes after the pass's own list, so the entry's cull mode wins over one set there.
    ShaderSetRenderState(m_context, SHADER_RS_CULLMODE, entry.cullMode);
    const u32* words = entry.samplerWords.Ptr();
    for (u32 i = 0; i < pass.data.samplerCount; ++i) {
        // Word 1 + i holds the offset of sampler i's list, counted from the start of the words: if
        // words[1] is 9, sampler 0's list begins at words + 9.
        const u32* list = words + words[1 + i];
        ApplySamplerStates(m_context, i, StageStateListLength(list), list);
    }

    u32 flipMask = 0, projectionMask = 0;
    for (u32 i = 0; i < pass.data.samplerCount; ++i) {
        // Translates from layers to samplers: if sampler 2 shows layer 5 and bit 5 is set,
        // flipMask gets the value 4. Layers from 32 up have no bit, and shifting by them would be
        // undefined.
        if (entry.layers[i] < 32 && (m_renderTargetBits & (1u << entry.layers[i])))
            flipMask |= 1u << i;
        // There may be fewer texGen entries than samplers. SHADERBIN_NONE has all bits set and
        // would look projected, so it is ruled out first.
        if (i < pass.data.texGenCount && pass.data.texGen[i] != SHADERBIN_NONE &&
            (pass.data.texGen[i] & SHADERBIN_XFORM_PROJECTED))
            projectionMask |= 1u << i;
    }
    u32 bindingWords = 0;
    const u32* binding = m_context->shaders.sink->SelectPixelShader(m_context, entry.pixelShaderId, flipMask,
                                                                    projectionMask, &bindingWords);

    // Also set after the pass's list, so that the pass flags decide the fog colour whatever the
    // list held.
    if (m_context->fogOn)
        ShaderSetRenderState(m_context, SHADER_RS_FOGCOLOR,
                             BeShaderBinFogColor(pass.data.passFlags, m_context->fogColor));
    out->constantBinding = binding;
    out->constantBindingWords = binding ? bindingWords : 0;
    return 1;
}

// ShaderGetProgram calls this for the current pass to learn how many sampler units a new program
// needs.
void GlShaderBinary::GetPassTextureInfo(u32 pass, i32* pixelShaderId, u32* samplerCount) {
    ASSERTMSG(pass < m_passes.Count(), "pass < m_passes.Count()");
    ASSERTMSG(pass < TechniquePassCount(), "pass < technique->passCount");
    *pixelShaderId = (i32)m_passes[pass].entry.pixelShaderId;
    *samplerCount = m_passes[pass].data.samplerCount;
}

void GlShaderBinary::GetVertexShaderKey(u32 passIndex, i32* vertexShaderId, u32* vertexFlags, u32* texGenCount,
                                        const i32** texGen) {
    ASSERTMSG(passIndex < m_passes.Count(), "passIndex < m_passes.Count()");
    ASSERTMSG(passIndex < TechniquePassCount(), "passIndex < technique->passCount");
    // The texGen pointer is lent, not copied. A vertex shader id of SHADERBIN_NONE reaches the
    // caller as -1.
    const Pass& pass = m_passes[passIndex];
    *vertexShaderId = (i32)pass.entry.vertexShaderId;
    *vertexFlags = pass.entry.vertexFlags;
    *texGenCount = pass.data.texGenCount;
    *texGen = (const i32*)pass.data.texGen;
}

}  // namespace

GlShader* GlShaderBinaryCreate(IGlDeviceContext* context, u32 shaderId) {
    // Returns an object even if the chunk was unusable, so the caller has to ask IsValid.
    return new GlShaderBinary(context, shaderId);
}

}  // namespace IGles3
