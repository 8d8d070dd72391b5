// The Direct3D-9-numbered render and sampler states realised on GL: GL calls,
// sampler-object settings or values in the fragment render-state block; the
// GL state sink that carries them; the program state's life with the device;
// and the lights.
#include <cstring>
#include <iterator>

#include "Engine/Gr/BackEnd/BeDraw.h"
#include "Engine/Gr/Gles3/Private/GlProgram.h"
#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"

namespace {

// ---------------------------------------------------------------------------
// GL entry points

const IGlApi s_realApi = {
    glEnable,
    glDisable,
    glBlendFunc,
    glCullFace,
    glFrontFace,
    glStencilOp,
    glStencilFunc,
    glGenBuffers,
    glDeleteBuffers,
    glBindBuffer,
    glBindBufferBase,
    glBufferData,
    glGenSamplers,
    glDeleteSamplers,
    glBindSampler,
    glSamplerParameteri,
    glSamplerParameterf,
    glUseProgram,
    glDeleteProgram,
    glGetUniformLocation,
    glUniform1i,
    glGetUniformBlockIndex,
    glUniformBlockBinding,
    glUniform4f,
};

// Usable only between IGlProgramInit and IGlProgramFree; outside them the pointer is null.
IGlProgramState& State(IGlDeviceContext* context) {
    ASSERT(context->programState);
    return *context->programState;
}

const IGlApi& Gl(IGlDeviceContext* context) {
    return *State(context).gl;
}

// ---------------------------------------------------------------------------
// Value tables

// A Direct3D value numbered from 1 through its table; others are logged
// with the message (which names the fallback) and give the fallback.
template <size_t N>
GLenum FromTable(const GLenum (&table)[N], u32 value, const char* message, GLenum fallback) {
    // Zero has no entry and takes the fallback as well. For example, blend value 5 reads table[4],
    // which is GL_SRC_ALPHA.
    if (value >= 1 && value <= N)
        return table[value - 1];
    LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__, message, value);
    return fallback;
}

GLenum Blend(u32 value) {
    static constexpr GLenum s_blend[] = {
        GL_ZERO,      GL_ONE,           GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
        GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,     GL_ONE_MINUS_DST_ALPHA,
        GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    // Ties the table's length to the highest blend number, so that a missing or extra entry stops
    // the build instead of shifting the modes behind it.
    static_assert(std::size(s_blend) == SHADER_BLEND_SRCALPHASAT);
    return FromTable(s_blend, value, "unsupported DX blend mode 0x%x, using GL_ONE", GL_ONE);
}

GLenum StencilOp(u32 value) {
    // Direct3D's saturating steps are numbers 4 and 5 and its wrapping ones 7 and 8, so GL_INCR
    // and GL_DECR stand before GL_INVERT and the _WRAP forms after it.
    static constexpr GLenum s_ops[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                       GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    static_assert(std::size(s_ops) == SHADER_STENCILOP_DECR);
    return FromTable(s_ops, value, "unsupported DX stencil operation 0x%x, using GL_KEEP", GL_KEEP);
}

GLenum CompareFunc(u32 value) {
    static constexpr GLenum s_funcs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                         GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    static_assert(std::size(s_funcs) == SHADER_CMP_ALWAYS);
    return FromTable(s_funcs, value, "unsupported DX comparison function 0x%x, using GL_ALWAYS", GL_ALWAYS);
}

// Border and mirror-once have no GL ES 3.0 counterpart; clamping keeps the
// edge texels, which is closest to what both give inside the texture.
GLenum Wrap(u32 value) {
    switch (value) {
        case SHADER_TADDRESS_WRAP:
            return GL_REPEAT;
        case SHADER_TADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case SHADER_TADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        default:
            LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__,
                             "unsupported DX texture address mode 0x%x, using GL_CLAMP_TO_EDGE", value);
            return GL_CLAMP_TO_EDGE;
    }
}

void LogFilter(u32 value) {
    LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__, "unsupported DX texture filter type 0x%x, using GL_NEAREST", value);
}

GLenum MagFilter(u32 value) {
    if (value == SHADER_TEXF_POINT)
        return GL_NEAREST;
    // Anisotropy is no filter of its own in GL: the filter is linear, and the degree is set apart
    // by SHADER_SS_MAXANISOTROPY.
    if (value == SHADER_TEXF_LINEAR || value == SHADER_TEXF_ANISOTROPIC)
        return GL_LINEAR;
    LogFilter(value);
    return GL_NEAREST;
}

// GL holds the minifying and the mipmap filter in one value, so both are needed to choose it.
// Linear with point mips, for example, gives GL_LINEAR_MIPMAP_NEAREST. A mip filter that is
// neither point nor linear samples the base level only and is not logged; only an unknown min
// filter is.
GLenum MinFilter(u32 min, u32 mip) {
    if (min == SHADER_TEXF_POINT)
        return mip == SHADER_TEXF_POINT    ? GL_NEAREST_MIPMAP_NEAREST
               : mip == SHADER_TEXF_LINEAR ? GL_NEAREST_MIPMAP_LINEAR
                                           : GL_NEAREST;
    if (min == SHADER_TEXF_LINEAR || min == SHADER_TEXF_ANISOTROPIC)
        return mip == SHADER_TEXF_POINT    ? GL_LINEAR_MIPMAP_NEAREST
               : mip == SHADER_TEXF_LINEAR ? GL_LINEAR_MIPMAP_LINEAR
                                           : GL_LINEAR;
    LogFilter(min);
    return GL_NEAREST;
}

// Stores four floats where they differ from the block's; true when any did.
bool StoreVec4(float* dst, const float src[4]) {
    // Compares bits, not values: a NaN equals itself and so does not mark the block dirty again on
    // each call, while 0 and -0 count as different, which costs one needless store.
    if (!std::memcmp(dst, src, 4 * sizeof(float)))
        return false;
    std::memcpy(dst, src, 4 * sizeof(float));
    return true;
}

// Unpacks alpha from the top byte and writes it last: 0x80FF0000 becomes (1, 0, 0, 0.502).
void ColorToVec4(u32 argb, float out[4]) {
    out[0] = (float)((argb >> 16) & 0xFF) / 255.0f;
    out[1] = (float)((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (float)(argb & 0xFF) / 255.0f;
    out[3] = (float)(argb >> 24) / 255.0f;
}

// The fragment's alpha passes when it lies on one of the sides of the
// reference that the comparison lets through: 1 below, 2 equal, 4 above.
// Direct3D numbers its comparisons as that mask plus one. The shader counts
// an alpha within a float rounding of the reference as equal to it: a
// texel's byte converted by the GPU may differ from the reference converted
// here in the last place.
void AlphaTest(IGlDeviceContext* context, bool enabled, u32 reference, u32 func, bool* dirty) {
    // Pins the single-bit comparisons and both ends of the range. The others are sums:
    // less-or-equal is number 4, so its mask is 3, below (1) plus equal (2).
    static_assert(SHADER_CMP_NEVER - 1 == 0 && SHADER_CMP_LESS - 1 == 1 && SHADER_CMP_EQUAL - 1 == 2 &&
                  SHADER_CMP_GREATER - 1 == 4 && SHADER_CMP_ALWAYS - 1 == 7);
    // These values stand for no test. They are the same whatever the reference and function are,
    // so changing either while the test is off leaves the block clean.
    float on = 0.0f;
    float ref = -1.0f;
    float sides = 0.0f;
    // An unknown function leaves the test off, so every fragment passes; it is logged only while
    // the test is enabled.
    if (enabled && (func < SHADER_CMP_NEVER || func > SHADER_CMP_ALWAYS)) {
        LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__, "unsupported DX alpha function 0x%x, not testing", func);
    } else if (enabled && func != SHADER_CMP_ALWAYS) {
        // SHADER_CMP_NEVER comes here too: the test is on with an empty mask, so no side is let
        // through. SHADER_CMP_ALWAYS does not, which lets EpilogueIdle see the test as off.
        on = 1.0f;
        // Only the low byte of the reference counts: 0x180 is read as 0x80 and gives 0.502.
        ref = (float)(reference & 0xFF) / 255.0f;
        sides = (float)(func - 1);
    }
    // Slot 2 is not written here, although EpilogueIdle reads it together with slot 0.
    float* settings = State(context).block.discardSettings;
    if (settings[0] != on || settings[1] != ref || settings[3] != sides) {
        settings[0] = on;
        settings[1] = ref;
        settings[3] = sides;
        *dirty = true;
    }
}

void FogColor(IGlDeviceContext* context, bool enabled, u32 color, bool* dirty) {
    // A negative red means no fog: EpilogueIdle tests fogColor[0] >= 0. A real colour comes from
    // bytes and lies in 0 to 1, so it cannot be mistaken for this mark, and black fog still counts
    // as fog.
    float value[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    if (enabled)
        ColorToVec4(color, value);
    if (StoreVec4(State(context).block.fogColor, value))
        *dirty = true;
}

using IGles3::RenderStateCurrent;

// ---------------------------------------------------------------------------
// The sink

class GlStateSinkGl final : public IGles3::GlStateSink {
public:
    void RenderStateTranslate(IGlDeviceContext* context, u32 state, u32 value, bool* dirty) override {
        IGles3::RenderStateTranslate(context, state, value, dirty);
    }
    void SamplerStateTranslate(IGlDeviceContext* context, u32 sampler, u32 state, const u32* row,
                               bool* dirty) override {
        IGles3::SamplerStateTranslate(context, sampler, state, row, dirty);
    }
    // Sends the whole block, whichever value changed. BufferData replaces the buffer's store
    // rather than writing into it, so draws already issued keep the values they were given.
    void BlockUpload(IGlDeviceContext* context) override {
        IGlProgramState& s = State(context);
        // boundUniformBuffer mirrors GL's GL_UNIFORM_BUFFER binding to save repeated binds. Code
        // that binds another buffer there must record it here, or the upload goes into the wrong
        // buffer.
        if (s.boundUniformBuffer != s.blockBuffer) {
            s.gl->BindBuffer(GL_UNIFORM_BUFFER, s.blockBuffer);
            s.boundUniformBuffer = s.blockBuffer;
        }
        s.gl->BufferData(GL_UNIFORM_BUFFER, sizeof(s.block), &s.block, GL_DYNAMIC_DRAW);
    }
    // Clockwise is not GL's default. SHADER_RS_CULLMODE counts on this setting when it turns a
    // winding into a front or back face.
    void ResetFrontFace(IGlDeviceContext* context) override { Gl(context).FrontFace(GL_CW); }
    void ResetCreateBlock(IGlDeviceContext* context) override {
        IGlProgramState& s = State(context);
        // The context outlives surface rebuilds: the last reset's buffer is ours to drop.
        if (s.blockBuffer)
            s.gl->DeleteBuffers(1, &s.blockBuffer);
        s.gl->GenBuffers(1, &s.blockBuffer);
        s.gl->BindBuffer(GL_UNIFORM_BUFFER, s.blockBuffer);
        // Recorded even if the name looks unchanged: GL may hand out a deleted name again, and
        // deleting a bound buffer has undone its binding.
        s.boundUniformBuffer = s.blockBuffer;
        // The flag is cleared along with the upload, so the same values are not sent a second time
        // on its account.
        if (context->shaders.blockDirty) {
            BlockUpload(context);
            context->shaders.blockDirty = false;
        }
        // Attaches the buffer to the indexed binding point that BindProgramInputs gives each
        // program's block. The call also sets the general GL_UNIFORM_BUFFER binding, but to the
        // same buffer, so boundUniformBuffer stays true.
        s.gl->BindBufferBase(GL_UNIFORM_BUFFER, GL_PROGRAM_BLOCK_BINDING, s.blockBuffer);
    }
    void ResetCreateSamplers(IGlDeviceContext* context) override {
        IGlProgramState& s = State(context);
        // Drops the samplers of an earlier reset first, as GenSamplers would overwrite their names
        // and leak them.
        DestroySamplers(context);
        s.gl->GenSamplers(GL_PROGRAM_SAMPLERS, s.samplers);
        // Sampler object i stays on unit i, the unit BindProgramInputs assigns to s_tex followed
        // by i. A bound sampler object overrides the texture's own filter and wrap settings.
        for (u32 unit = 0; unit < GL_PROGRAM_SAMPLERS; ++unit)
            s.gl->BindSampler(unit, s.samplers[unit]);
        // The depth texture has a unit and sampler of its own, because comparison must be on for
        // it and off for the colour units. With GL_LEQUAL a lookup gives 1 where the reference is
        // no greater than the stored depth.
        s.gl->GenSamplers(1, &s.depthSampler);
        s.gl->BindSampler(GL_PROGRAM_DEPTH_UNIT, s.depthSampler);
        s.gl->SamplerParameteri(s.depthSampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        s.gl->SamplerParameteri(s.depthSampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    void DestroySamplers(IGlDeviceContext* context) override {
        IGlProgramState& s = State(context);
        // The first name speaks for the whole array, since all of them are generated in one call.
        // Clearing the names afterwards makes a second call do nothing.
        if (s.samplers[0])
            s.gl->DeleteSamplers(GL_PROGRAM_SAMPLERS, s.samplers);
        if (s.depthSampler)
            s.gl->DeleteSamplers(1, &s.depthSampler);
        std::memset(s.samplers, 0, sizeof(s.samplers));
        s.depthSampler = 0;
    }
    // Selects two variants of the same words: the full shader and a lean one. ShaderGetProgram
    // takes the lean one at the draw if the block's values make the epilogue idle, and reads 0 as
    // no lean variant.
    void SelectFragmentShader(IGlDeviceContext* context, u32 flipMask, u32 projectionMask, u32 vertexFlags,
                              u32 passFlags, u32 wordCount, const u32* words) override {
        IGlProgramState& s = State(context);
        s.fragmentShader = IGles3::ShaderCacheGetFragmentShader(Cache(context), flipMask, projectionMask, vertexFlags,
                                                                passFlags, wordCount, words);
        s.leanFragmentShader = IGles3::ShaderCacheGetFragmentShader(
            Cache(context), flipMask, projectionMask, vertexFlags | IGL_FRAGMENT_FLAG_LEAN, passFlags, wordCount, words);
        // Words that fell back to the default shader have no lean form.
        if (IGles3::ShaderCacheIsDefaultFragmentShader(Cache(context), s.leanFragmentShader))
            s.leanFragmentShader = 0;
    }
    u32 ShaderDataAdd(IGlDeviceContext* context, const u8* blob) override {
        return IGles3::ShaderDataAdd(Cache(context), blob);
    }
    void ShaderDataRelease(IGlDeviceContext* context, u32 shaderDataId) override {
        IGles3::ShaderDataRelease(Cache(context), shaderDataId);
    }
    const u32* SelectPixelShader(IGlDeviceContext* context, u32 pixelShaderId, u32 flipMask, u32 projectionMask,
                                 u32* bindingWords) override {
        const IGles3::GlBinding* binding = nullptr;
        // Binary pixel shaders have no lean variant. Without this reset, ShaderGetProgram could
        // prefer the lean shader of an earlier pass to the one chosen here.
        State(context).leanFragmentShader = 0;
        State(context).fragmentShader =
            IGles3::ShaderCacheGetPixelShader(Cache(context), &binding, pixelShaderId, flipMask, projectionMask);
        *bindingWords = binding ? binding->Count() : 0;
        // The caller gets null whenever the count is 0. Otherwise the words still belong to the
        // binding and are not copied.
        return *bindingWords ? binding->Ptr() : nullptr;
    }

private:
    static IGles3::GlShaderCache* Cache(IGlDeviceContext* context) {
        ASSERT(context->shaders.shaderCache);
        return context->shaders.shaderCache;
    }
};

}  // namespace

const IGlApi* IGlApiReal() {
    return &s_realApi;
}

namespace IGles3 {

// Turns one state into a GL call or a value in the block. The new value comes in as a parameter,
// and a state that GL couples with it is looked up with RenderStateCurrent. The dirty flag is only
// ever raised here, when the block has changed, so the caller must clear it beforehand.
void RenderStateTranslate(IGlDeviceContext* context, u32 state, u32 value, bool* dirty) {
    const IGlApi& gl = Gl(context);
    switch (state) {
        case SHADER_RS_FILLMODE:
            // Wireframe draws lines in place of the triangles (see the draw).
            if (value != SHADER_FILL_SOLID && value != SHADER_FILL_WIREFRAME)
                LogMsgThrottledA(LOG_DEBUG, __FILE__, __LINE__, "DRS_FILLMODE 0x%x not supported", value);
            break;
        case SHADER_RS_ALPHATESTENABLE:
            AlphaTest(context, value != 0, RenderStateCurrent(context, SHADER_RS_ALPHAREF),
                      RenderStateCurrent(context, SHADER_RS_ALPHAFUNC), dirty);
            break;
        case SHADER_RS_ALPHAREF:
            AlphaTest(context, RenderStateCurrent(context, SHADER_RS_ALPHATESTENABLE) != 0, value,
                      RenderStateCurrent(context, SHADER_RS_ALPHAFUNC), dirty);
            break;
        case SHADER_RS_ALPHAFUNC:
            AlphaTest(context, RenderStateCurrent(context, SHADER_RS_ALPHATESTENABLE) != 0,
                      RenderStateCurrent(context, SHADER_RS_ALPHAREF), value, dirty);
            break;
        // GL sets both blend factors in one call, so each of these two states has to fetch the
        // other and pass it along unchanged.
        case SHADER_RS_SRCBLEND:
            gl.BlendFunc(Blend(value), Blend(RenderStateCurrent(context, SHADER_RS_DESTBLEND)));
            break;
        case SHADER_RS_DESTBLEND:
            gl.BlendFunc(Blend(RenderStateCurrent(context, SHADER_RS_SRCBLEND)), Blend(value));
            break;
        // Direct3D names the winding to drop, GL the face. With clockwise faces in front,
        // SHADER_CULL_CCW drops the back faces; any other value except SHADER_CULL_NONE drops the
        // front ones.
        case SHADER_RS_CULLMODE:
            if (value == SHADER_CULL_NONE) {
                gl.Disable(GL_CULL_FACE);
            } else {
                gl.Enable(GL_CULL_FACE);
                // Clockwise faces are the front ones (see ResetFrontFace).
                gl.CullFace(value == SHADER_CULL_CCW ? GL_BACK : GL_FRONT);
            }
            break;
        case SHADER_RS_ALPHABLENDENABLE:
            if (value)
                gl.Enable(GL_BLEND);
            else
                gl.Disable(GL_BLEND);
            break;
        // Switching fog on needs the colour already set, and a new colour matters only while fog
        // is on. Both cases therefore go through FogColor with the pair.
        case SHADER_RS_FOGENABLE:
            FogColor(context, value != 0, RenderStateCurrent(context, SHADER_RS_FOGCOLOR), dirty);
            break;
        case SHADER_RS_FOGCOLOR:
            FogColor(context, RenderStateCurrent(context, SHADER_RS_FOGENABLE) != 0, value, dirty);
            break;
        case SHADER_RS_STENCILPASS:
            // Only the operation for a full pass can be set; failing the stencil or the depth test
            // leaves the stencil value alone.
            gl.StencilOp(GL_KEEP, GL_KEEP, StencilOp(value));
            break;
        case SHADER_RS_STENCILFUNC:
            // The reference is fixed at 0 with all bits compared, and GL puts the reference on the
            // left: GL_LESS passes where 0 < stencil, that is, wherever the stencil is not zero.
            gl.StencilFunc(CompareFunc(value), 0, 0xFFFFFFFF);
            break;
        case SHADER_RS_TEXTUREFACTOR: {
            float factor[4];
            ColorToVec4(value, factor);
            if (StoreVec4(State(context).block.textureFactor, factor))
                *dirty = true;
            break;
        }
        default:
            ErrFatal("No valid case for switch variable 'type'", __FILE__, __LINE__);
    }
}

// The row holds the sampler's values indexed by state number, so a case can read a neighbouring
// state as well as its own. Only the bias goes into the block and can raise the dirty flag; the
// others act on the sampler object at once.
void SamplerStateTranslate(IGlDeviceContext* context, u32 sampler, u32 state, const u32* row, bool* dirty) {
    ASSERT(sampler < GL_PROGRAM_SAMPLERS);
    IGlProgramState& s = State(context);
    const GLuint object = s.samplers[sampler];
    const u32 value = row[state];
    switch (state) {
        case SHADER_SS_ADDRESSU:
            s.gl->SamplerParameteri(object, GL_TEXTURE_WRAP_S, (GLint)Wrap(value));
            break;
        case SHADER_SS_ADDRESSV:
            s.gl->SamplerParameteri(object, GL_TEXTURE_WRAP_T, (GLint)Wrap(value));
            break;
        case SHADER_SS_ADDRESSW:
            s.gl->SamplerParameteri(object, GL_TEXTURE_WRAP_R, (GLint)Wrap(value));
            break;
        case SHADER_SS_MAGFILTER:
            s.gl->SamplerParameteri(object, GL_TEXTURE_MAG_FILTER, (GLint)MagFilter(value));
            break;
        // Either state changes the same combined GL filter, so both are read from the row.
        case SHADER_SS_MINFILTER:
        case SHADER_SS_MIPFILTER:
            s.gl->SamplerParameteri(object, GL_TEXTURE_MIN_FILTER,
                                    (GLint)MinFilter(row[SHADER_SS_MINFILTER], row[SHADER_SS_MIPFILTER]));
            break;
        // GL ES 3.0 samplers have no bias setting, so the value goes into the block for the
        // shader. It arrives as the bits of a float, 0x3F800000 being 1.0, and the biases are
        // packed four to a vector: sampler 5 uses [1][1].
        case SHADER_SS_MIPMAPLODBIAS: {
            float bias;
            std::memcpy(&bias, &value, sizeof(bias));
            float& entry = s.block.samplerBiases[sampler / 4][sampler % 4];
            // Compared as bits: a NaN bias from data still settles.
            if (std::memcmp(&entry, &bias, sizeof(bias))) {
                entry = bias;
                *dirty = true;
            }
            break;
        }
        case SHADER_SS_MAXANISOTROPY:
            // With a limit of 1 or less the parameter is not touched at all. Otherwise the value
            // is held between 1 and the limit: for a limit of 16, 32 becomes 16 and 0 becomes 1,
            // as GL rejects values below 1.
            if (context->maxAnisotropy > 1.0f) {
                float anisotropy = (float)value < context->maxAnisotropy ? (float)value : context->maxAnisotropy;
                if (anisotropy < 1.0f)
                    anisotropy = 1.0f;
                s.gl->SamplerParameterf(object, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
            }
            break;
        default:
            ErrFatal("No valid case for switch variable 'type'", __FILE__, __LINE__);
    }
}

}  // namespace IGles3

// ---------------------------------------------------------------------------
// Life with the device

void IGlProgramInit(IGlDeviceContext* context) {
    ASSERT(!context->programState);
    // The braces zero the GL names, which the reset functions read as nothing to delete yet.
    IGlProgramState* s = new IGlProgramState{};
    s->gl = IGlApiReal();
    s->sink = new GlStateSinkGl;
    context->programState = s;
    // Points into the program state itself, so it must not be used after IGlProgramFree, which
    // clears it.
    context->fragmentState = &s->block;
    context->shaders.sink = s->sink;
}

void IGlProgramFree(IGlDeviceContext* context) {
    IGlProgramState* s = context->programState;
    // Makes a second call, or one without an earlier IGlProgramInit, harmless.
    if (!s)
        return;
    // A sink that someone else has put in its place is left alone.
    if (context->shaders.sink == s->sink)
        context->shaders.sink = nullptr;
    delete s->sink;
    delete s;
    context->programState = nullptr;
    context->fragmentState = nullptr;
}

// Forgets the chosen pass, shaders and program before the states are set anew, so nothing from
// before the reset is taken for current. Only the pointer to the program is dropped: the object
// belongs to its shader's table.
void IGlProgramResetState(IGlDeviceContext* context) {
    IGlProgramState& s = State(context);
    s.currentPass = 0;
    s.fragmentShader = 0;
    s.leanFragmentShader = 0;
    s.vertexShader = 0;
    s.program = nullptr;
    IGles3::ShaderStatesReset(context);
}

// The shader objects go with their programs, the samplers with them; the
// next use makes the objects again.
void IGlProgramDestroyAll(IGlDeviceContext* context) {
    // Must run while the program state still exists: ShaderFreePrograms deletes the GL programs
    // through its function table and skips them without it.
    IGles3::ShaderDestroyAll(context);
    if (IGlProgramState* s = context->programState)
        s->program = nullptr;
}

// What the destruction took (samplers, the shader cache) comes back with a
// reset; without a surface the surface build does it.
void IGlProgramCreateAll(IGlDeviceContext* context) {
    // IGlProgramResetState leads to GL calls, which need a context made current on a surface.
    if (context->devSurface != EGL_NO_SURFACE)
        IGlProgramResetState(context);
}

u32 IGlSetLight(IGlDeviceContext* context, const DdiCommand* cmd) {
    const DdiCmdSetLight& rec = DdiCommandRead<DdiCmdSetLight>(cmd);
    // The slot indexes the array directly, so this range check has to come before the write below.
    ASSERTMSG(rec.slot < GL_LIGHTS, "index < GL_LIGHTS");
    BeLightFromCommand(rec, &context->lights[rec.slot]);
    return DDI_RESULT_OK;
}
