// The shadow copies of the Direct3D-9-numbered states GL holds: lists and
// single states reach the sink only where they differ from what GL has, and
// the reset brings GL and the copies to the defaults.
#include <bit>

#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/Gles3/Private/GlShaderObject.h"

namespace IGles3 {

namespace {

constexpr u32 DIRECT_RENDER_STATES[] = {SHADER_RS_TEXTUREFACTOR, SHADER_RS_FOGENABLE, SHADER_RS_FOGCOLOR};

GlStateSink* Sink(IGlDeviceContext* context) {
    ASSERT(context->shaders.sink);
    return context->shaders.sink;
}

// A reverted state's default; a state without one cannot be reverted.
u32 DefaultOrFatal(u32 (*lookup)(u32 state), u32 state, u32 count, const char* boundText) {
    ASSERTMSG(state < count, boundText);
    const u32 value = lookup(state);
    if (value == SHADER_NODEF) {
        LogMsgA(LOG_ERROR, "index %u", state);
        ErrFatal("result != NODEF", __FILE__, __LINE__);
    }
    return value;
}

u32 RenderDefaultOrFatal(u32 state) {
    return DefaultOrFatal(RenderStateDefault, state, SHADER_RS_COUNT, "index < SHADER_RS_COUNT");
}

u32 SamplerDefaultOrFatal(u32 state) {
    return DefaultOrFatal(SamplerStateDefault, state, SHADER_SAMPLER_STATE_COUNT,
                          "index < SHADER_SAMPLER_STATE_COUNT");
}

void SamplerDefaultRow(u32 row[SHADER_SAMPLER_STATE_COUNT]) {
    for (u32 state = 0; state < SHADER_SAMPLER_STATE_COUNT; ++state)
        row[state] = SamplerStateDefault(state);
}

void UploadIfDirty(IGlDeviceContext* context) {
    IGlShaderState& s = context->shaders;
    if (!s.blockDirty)
        return;
    s.sink->BlockUpload(context);
    s.blockDirty = false;
}

}  // namespace

u32 RenderStateCurrent(const IGlDeviceContext* context, u32 state) {
    ASSERTMSG(state < SHADER_RS_COUNT, "index < SHADER_RS_COUNT");
    const IGlShaderState& s = context->shaders;
    const u32 bit = 1u << (state & 31);
    if ((s.renderMask[state >> 5] | s.directMask[state >> 5]) & bit)
        return s.renderValues[state];
    return RenderDefaultOrFatal(state);
}

void ApplyRenderStates(IGlDeviceContext* context, u32 count, const u32* list) {
    ASSERT(count >= 2);
    ASSERTMSG(count == RenderStateListLength(list), "count == 2 + bits");
    GlStateSink* sink = Sink(context);
    IGlShaderState& s = context->shaders;

    // States the previous lists set and this one leaves out go back to their
    // defaults; the direct states keep what they hold.
    for (u32 w = 0; w < 2; ++w) {
        for (u32 bits = s.renderMask[w] & ~list[w] & ~s.directMask[w]; bits; bits &= bits - 1) {
            const u32 state = w * 32 + (u32)std::countr_zero(bits);
            s.renderMask[w] &= ~(1u << (state & 31));
            sink->RenderStateTranslate(context, state, RenderDefaultOrFatal(state), &s.blockDirty);
        }
    }
    const u32* value = list + 2;
    const u32* term = list + count;
    for (u32 w = 0; w < 2; ++w) {
        for (u32 bits = list[w]; bits; bits &= bits - 1) {
            const u32 state = w * 32 + (u32)std::countr_zero(bits);
            const u32 bit = 1u << (state & 31);
            ASSERTMSG(state < SHADER_RS_COUNT, "index < SHADER_RS_COUNT");
            const u32 v = *value++;
            if (!(s.renderMask[w] & bit) || s.renderValues[state] != v) {
                s.renderValues[state] = v;
                s.renderMask[w] |= bit;
                sink->RenderStateTranslate(context, state, v, &s.blockDirty);
            }
        }
    }
    ASSERTMSG(value == term, "state == term");
    UploadIfDirty(context);
}

void ApplySamplerStates(IGlDeviceContext* context, u32 sampler, u32 count, const u32* list) {
    ASSERT(sampler < SHADER_CACHED_SAMPLERS);
    ASSERT(count >= 1);
    ASSERTMSG(count == StageStateListLength(list), "count == 1 + bits");
    GlStateSink* sink = Sink(context);
    IGlShaderState& s = context->shaders;
    u32* row = s.samplerValues[sampler];

    // A reverted state's default goes into the row too: the minification
    // filter is made of two states, and the translation of either reads the
    // other from the row, which then always holds what GL is to have.
    for (u32 bits = s.samplerMask[sampler] & ~list[0]; bits; bits &= bits - 1) {
        const u32 state = (u32)std::countr_zero(bits);
        row[state] = SamplerDefaultOrFatal(state);
        sink->SamplerStateTranslate(context, sampler, state, row, &s.blockDirty);
    }
    const u32* value = list + 1;
    const u32* term = list + count;
    for (u32 bits = list[0]; bits; bits &= bits - 1) {
        const u32 state = (u32)std::countr_zero(bits);
        const u32 v = *value++;
        if (!(s.samplerMask[sampler] & (1u << state)) || row[state] != v) {
            row[state] = v;  // before the translation, which reads the row
            sink->SamplerStateTranslate(context, sampler, state, row, &s.blockDirty);
        }
    }
    ASSERTMSG(value == term, "state == term");
    s.samplerMask[sampler] = list[0];
    UploadIfDirty(context);
}

void ShaderSetRenderState(IGlDeviceContext* context, u32 state, u32 value) {
    if (value == RenderStateCurrent(context, state))
        return;
    GlStateSink* sink = Sink(context);
    IGlShaderState& s = context->shaders;
    sink->RenderStateTranslate(context, state, value, &s.blockDirty);
    const u32 bit = 1u << (state & 31);
    const u32 def = RenderStateDefault(state);
    if (def != SHADER_NODEF && value == def)
        s.renderMask[state >> 5] &= ~bit;
    else
        s.renderMask[state >> 5] |= bit;
    s.renderValues[state] = value;
    UploadIfDirty(context);
}

void ShaderStatesReset(IGlDeviceContext* context) {
    GlStateSink* sink = Sink(context);
    IGlShaderState& s = context->shaders;
    if (!s.shaderCache)
        s.shaderCache = ShaderCacheCreate(context);
    s.renderMask[0] = s.renderMask[1] = 0;
    for (u32& mask : s.samplerMask)
        mask = 0;
    for (u32& value : s.renderValues)
        value = 0;
    for (u32 sampler = 0; sampler < SHADER_CACHED_SAMPLERS; ++sampler)
        SamplerDefaultRow(s.samplerValues[sampler]);
    sink->ResetFrontFace(context);

    // The direct states: white texture factor, fog off. The cached texture
    // factor says white as the block does, so that a later set of any other
    // colour, black included, reaches the block.
    s.directMask[0] = s.directMask[1] = 0;
    for (u32 state : DIRECT_RENDER_STATES)
        s.directMask[state >> 5] |= 1u << (state & 31);
    s.renderValues[SHADER_RS_TEXTUREFACTOR] = 0xFFFFFFFF;
    sink->RenderStateTranslate(context, SHADER_RS_TEXTUREFACTOR, 0xFFFFFFFF, &s.blockDirty);
    sink->RenderStateTranslate(context, SHADER_RS_FOGENABLE, 0, &s.blockDirty);
    sink->RenderStateTranslate(context, SHADER_RS_FOGCOLOR, s.renderValues[SHADER_RS_FOGCOLOR], &s.blockDirty);

    sink->ResetCreateBlock(context);
    UploadIfDirty(context);

    for (u32 state = 0; state < SHADER_RS_COUNT; ++state) {
        const u32 def = RenderStateDefault(state);
        if (def != SHADER_NODEF)
            sink->RenderStateTranslate(context, state, def, &s.blockDirty);
    }
    sink->ResetCreateSamplers(context);
    u32 row[SHADER_SAMPLER_STATE_COUNT];
    SamplerDefaultRow(row);
    for (u32 sampler = 0; sampler < SHADER_RESET_SAMPLERS; ++sampler)
        for (u32 bits = SamplerStateDefaultMask(); bits; bits &= bits - 1)
            sink->SamplerStateTranslate(context, sampler, (u32)std::countr_zero(bits), row, &s.blockDirty);
}

}  // namespace IGles3
