// The stage shader: a material without compiled shader data describes each
// pass as a chain of fixed-function texture stages; every pass becomes, once,
// a block of words (a header, per-stage arrays, the stages' state lists and
// the output stage's render states) that drawing replays through the caches.
// The texture-stage lists do not reach GL: they key the pass's generated
// fragment shader.
#include "Engine/Gr/Gles3/Private/GlShaderStage.h"

#include <cstring>

namespace IGles3 {

namespace {

// Turns a texture operation number into a combiner operation plus changes to its arguments.
// BuildStageLists gives up on the block when top is SHADER_TOP_DISABLE, which makes BuildPass ask
// for a simpler version of the pass.
struct TexOp {
    u32 top;   // SHADER_TOP_*; SHADER_TOP_DISABLE: not supported
    bool swap;  // the arguments go the other way round
    bool complement;  // the complement bit that counts as no complement
};

constexpr TexOp UNSUPPORTED = {SHADER_TOP_DISABLE, false, false};

// By GR_TEXOP_ number.
constexpr TexOp s_texOps[GL_STAGE_TEXOPS] = {
    {SHADER_TOP_SELECTARG1, false, false},              // 0 load
    UNSUPPORTED,                                        // 1 cutout
    UNSUPPORTED,                                        // 2 cutout inverse
    {SHADER_TOP_ADD, false, false},                     // 3 add
    UNSUPPORTED,                                        // 4 add alpha
    {SHADER_TOP_MODULATEALPHA_ADDCOLOR, false, false},  // 5 add modulate alpha
    {SHADER_TOP_ADDSMOOTH, false, false},               // 6 add smooth
    {SHADER_TOP_BLENDTEXTUREALPHA, false, false},       // 7 blend
    UNSUPPORTED,                                        // 8 blend inverse
    UNSUPPORTED,                                        // 9 blend colour
    UNSUPPORTED,                                        // 10 blend colour inverse
    {SHADER_TOP_BLENDTEXTUREALPHAPM, false, false},     // 11 blend premultiplied
    UNSUPPORTED,                                        // 12 blend premultiplied inverse
    {SHADER_TOP_MODULATE, false, false},                // 13 modulate
    {SHADER_TOP_MODULATE2X, false, false},              // 14 modulate 2x
    {SHADER_TOP_MODULATE, false, true},                 // 15 modulate inverse
    {SHADER_TOP_SELECTARG2, false, false},              // 16 first effect
    UNSUPPORTED,                                        // 17 cutout inverse reversed
    UNSUPPORTED,                                        // 18 cutout reversed
    {SHADER_TOP_MODULATEALPHA_ADDCOLOR, true, false},   // 19 add modulate alpha reversed
    UNSUPPORTED,                                        // 20 add alpha reversed
    {SHADER_TOP_BLENDCURRENTALPHA, false, false},       // 21 blend inverse reversed
    {SHADER_TOP_BLENDCURRENTALPHA, true, false},        // 22 blend reversed
    {SHADER_TOP_BUMPENVMAP, false, false},              // 23 bump environment map
};

// src and dest go unchanged into SHADER_RS_SRCBLEND and SHADER_RS_DESTBLEND, so they must use that
// numbering; op 7 gives 5 and 6. alphaTest only switches the test on, and BuildOutputLists picks
// its function and reference.
struct BufferOp {
    u32 src;
    u32 dest;
    bool alphaTest;
};

// By GR_TEXOP_ number of the output stage; op 0 does not blend.
constexpr BufferOp s_bufferOps[GL_STAGE_TEXOPS] = {
    {0, 0, false}, {2, 1, true},  {2, 1, true},  {2, 2, false}, {5, 2, true},  {2, 5, true},
    {2, 4, false}, {5, 6, true},  {6, 5, true},  {3, 4, false}, {4, 3, false}, {2, 6, false},
    {6, 2, true},  {9, 1, false}, {9, 3, false}, {1, 4, false}, {1, 2, false}, {2, 1, true},
    {2, 1, true},  {5, 2, true},  {2, 5, true},  {5, 6, true},  {6, 5, true},  {1, 1, false},
};

constexpr u32 METRIC_TEXTURE_FILTER = 12;  // 1: anisotropic filtering everywhere
// The same bit that TexGenWord adds for a procedural stage. ApplyPass reads it back for the
// projection mask, so the two must change together.
constexpr u32 TEXGEN_FLAG_PROJECTED = 0x100;

// The fog colour a pass's frame-buffer op needs: passes that add to or
// multiply the frame fade towards what leaves it unchanged (black; white,
// grey for the doubling multiply), the others towards the context's colour.
u32 FogColorForOp(u32 op, u32 contextColor) {
    switch (op) {
        case 3: case 4: case 5: case 6: case 9: case 11: case 12: case 15: case 19: case 20:
            return 0;
        case 10: case 13:
            return 0xFFFFFFFF;
        case 14:
            // Doubling turns 127 into 254 of 255, so full fog leaves the frame all but unchanged.
            return 0xFF7F7F7F;
        default:
            return contextColor;
    }
}

// State lists hold only words, so a float travels as its bit pattern: -0.5f becomes 0xBF000000.
// Copying the bytes avoids reading a float through a u32 pointer, which is undefined.
u32 FloatBits(float value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// A colour or alpha argument from argBits: bits name the texture, diffuse,
// texture factor and complement flags of that side.
struct ArgBits {
    i32 texture, diffuse, factor, toggle, arg2Diffuse, arg2Factor, arg2Complement;
};
constexpr ArgBits COLOR_ARGS = {0x1, 0x10, 0x4, 0x40, 0x400, 0x100, 0x1000};
constexpr ArgBits ALPHA_ARGS = {0x2, 0x20, 0x8, 0x80, 0x800, 0x200, 0x2000};

// The first match wins for arg1: texture, diffuse, factor, then the current result. arg2 has no
// texture choice and falls back to the current result. Colour bits 0x401, for example, give
// texture and diffuse.
void StageArgs(const DdiStageDef& stage, u32 stageIndex, const ArgBits& bits, const TexOp& op, u32* arg1,
               u32* arg2) {
    const i32 a = stage.argBits;
    if (a & bits.texture) {
        *arg1 = SHADER_TA_TEXTURE;
    } else if (a & bits.diffuse) {
        *arg1 = SHADER_TA_DIFFUSE;
    } else if (a & bits.factor) {
        *arg1 = SHADER_TA_TFACTOR;
    } else {
        ASSERTMSG(stageIndex, "stage");  // the first stage has nothing current to read
        *arg1 = SHADER_TA_CURRENT;
    }
    // The two conditions cancel out: for modulate inverse a clear toggle bit complements arg1 and
    // a set one leaves it plain. For the other operations it is the set bit that complements.
    if (((a & bits.toggle) != 0) != op.complement)
        *arg1 |= SHADER_TA_COMPLEMENT;
    *arg2 = (a & bits.arg2Diffuse) ? SHADER_TA_DIFFUSE : (a & bits.arg2Factor) ? SHADER_TA_TFACTOR : SHADER_TA_CURRENT;
    if (a & bits.arg2Complement)
        *arg2 |= SHADER_TA_COMPLEMENT;
    // Swapping comes last so that each complement flag moves with its argument. Op 19 on texture
    // and current ends with arg1 current and arg2 texture.
    if (op.swap) {
        const u32 t = *arg1;
        *arg1 = *arg2;
        *arg2 = t;
    }
}

}  // namespace

// BuildPass sets m_passCount only on the pass reported as the last, which ends the loop. A pass
// that cannot be built ends it too, but with the count still zero, and that is what IsValid tests.
GlShaderStage::GlShaderStage(IGlDeviceContext* context, u32 shaderId) : GlShader(context, shaderId) {
    for (u32 pass = 0; !m_passCount && BuildPass(pass); ++pass) {
    }
    // Reached whether or not the passes could be built.
    m_context->shaders.callbacks->IdMarkRealised(m_context->deviceId, DDI_ID_SHADER, m_shaderId);
}

// Appends one pass's block to m_stateData and returns 1, or returns 0 when no version of the pass
// can be built. Passes must come in order from 0, because the last index also gives the pass
// count.
u32 GlShaderStage::BuildPass(u32 pass) {
    ASSERTMSG(pass < SHADER_MAX_PASSES, "pass < SHADER_MAX_PASSES");
    ASSERTMSG(m_stageCount[pass] <= SHADER_MAX_STAGES, "m_stageCount[pass] <= SHADER_MAX_STAGES");
    ASSERTMSG(!m_stateOffset[pass], "!m_stateOffset[pass]");
    m_stageCount[pass] = SHADER_MAX_STAGES;
    // An offset is kept, not a pointer, since later passes grow the array and may move its
    // storage.
    m_stateOffset[pass] = m_stateData.Count();
    const GrDdiCallbacks* callbacks = m_context->shaders.callbacks;
    for (;;) {
        // Remembered because the callback receives the count array and may lower this entry to the
        // number of stages it filled in.
        const u32 capacity = m_stageCount[pass];
        DdiStageDef stages[SHADER_MAX_STAGES];
        u32 shaderFlags = 0, renderTargetBits = 0, lastPass = 0;
        if (!callbacks->MaterialGetPass(m_shaderId, pass, m_stageCount, stages, &shaderFlags, &renderTargetBits,
                                        &lastPass))
            return 0;
        ASSERTMSG(m_stageCount[pass] <= capacity, "m_stageCount[pass] <= SHADER_MAX_STAGES");
        // One bit per texture layer, gathered over all passes; ApplyPass derives its flip mask
        // from it.
        m_renderTargetBits |= renderTargetBits;
        if (BuildBlock(pass, stages, shaderFlags)) {
            if (lastPass) {
                m_passCount = pass + 1;
                m_stateData.SetCountExact(m_stateData.Count());
            }
            return 1;
        }
        // The front end offers a simpler version of the pass with one stage fewer.
        m_stageCount[pass] = m_stageCount[pass] ? m_stageCount[pass] - 1 : 0;
        // A failed BuildBlock may already have added words. They are dropped so that the next
        // attempt starts at the recorded offset.
        m_stateData.Shrink(m_stateOffset[pass]);
        if (!capacity)
            return 0;
    }
}

// Packs a stage's coordinate source into one word whose parts use separate bits, so adding works
// as combining. Array 1 with a plain transform gives 0x8001; source -2 without a transform gives
// 43 + 0x200 = 0x22B. The value -1 is kept for a stage without a texture layer.
i32 GlShaderStage::TexGenWord(const DdiStageDef& stage) {
    if (stage.texLayer == -1)
        return -1;
    i32 word;
    if (stage.texArray >= 0) {
        word = stage.texArray;
    } else {
        switch (stage.texArray) {
            case -1: word = 44; break;
            case -2: word = 43; break;
            case -3: word = 0x2028; break;
            default: ErrFatal("No valid case for switch variable 'texArray'", __FILE__, __LINE__);
        }
    }
    if (stage.texFlags & GR_TEXFLAG_PROCEDURAL) {
        ASSERTMSG(stage.texFlags & DDI_TEXFLAG_PROCEDURAL_3D, "texFlags & DDI_TEXFLAG_PROCEDURAL_3D");
        ASSERTMSG(stage.texArray < 0, "texArray < 0");
        word += 0x100;
    }
    if (stage.texTransform != -1)
        word += (stage.texFlags & DDI_TEXFLAG_PROCEDURAL_3D) ? 0x10000 : 0x8000;
    else if (stage.texArray < 0)
        word += 0x200;
    return word;
}

// Writes the output operation, pass flags and vertex flags, then n coordinate words, n layers and
// n transforms, then the state lists. With n = 3 the lists start at word 12. ApplyPass and
// GetVertexShaderKey read by position, so a change of layout has to reach them as well. On false
// the partial block is left for BuildPass to remove.
bool GlShaderStage::BuildBlock(u32 pass, const DdiStageDef* stages, u32 shaderFlags) {
    const u32 n = m_stageCount[pass];
    ASSERTMSG(n >= 2, "stage");
    // The last stage describes how the pass meets the frame buffer, so at least one texture stage
    // must come before it.
    const DdiStageDef& output = stages[n - 1];
    m_stateData.Grow(m_stateData.Count() + 3 * n + 3, m_stateData.Count());
    m_stateData.Add((u32)output.colorOp);
    if (output.program != -1 || output.secondProgram != -1)
        return false;
    const u32 header = m_stateData.Count() - 1;
    // Placeholders for the pass and vertex flags, filled in by index once the stages have been
    // looked at.
    m_stateData.Add(0);
    m_stateData.Add(0);

    u32 passFlags = 0;
    u32 vertexFlags = 0;
    bool anyTransform = false, transformMarked = false, keepsEffect = false;
    for (u32 i = 0; i < n; ++i) {
        const DdiStageDef& stage = stages[i];
        m_stateData.Add((u32)TexGenWord(stage));
        // 0x30 joins the diffuse bits of COLOR_ARGS (0x10) and ALPHA_ARGS (0x20).
        if ((stage.texFlags & (GR_TEXFLAG_ARG_DIFFUSE_COLOR | GR_TEXFLAG_ARG_DIFFUSE_ALPHA)) ||
            (stage.argBits & 0x30))
            vertexFlags = 1;
        if (stage.texTransform != -1) {
            anyTransform = true;
            if (stage.texFlags & GL_STAGE_TEXFLAG_BUMP_TRANSFORM)
                transformMarked = true;
        }
        if (stage.texFlags & GL_STAGE_TEXFLAG_NO_LATER_LESSEQUAL)
            keepsEffect = true;
    }
    // The first pass never gets this flag, and a single stage that opts out is enough to withhold
    // it.
    if (pass && (shaderFlags & 0x44000000) && !keepsEffect)
        passFlags |= GL_PASS_LATER_LESSEQUAL;
    // The mask includes 0x800000 and 0x1000000, which BuildOutputLists turns into stencil
    // increment and decrement, so those passes write no colour. It takes precedence over the
    // alpha-only bit 0x40.
    if (shaderFlags & 0x1800020)
        passFlags |= GL_PASS_NO_COLOR_WRITE;
    else if (shaderFlags & 0x40)
        passFlags |= GL_PASS_ALPHA_WRITE_ONLY;
    if (anyTransform)
        passFlags |= transformMarked ? GL_PASS_TEXCOORD_MATRICES | GL_PASS_BUMP_MATRICES : GL_PASS_TEXCOORD_MATRICES;
    if (shaderFlags & 0x80000000)
        passFlags |= GL_PASS_HALF_TEXEL;
    m_stateData[header + 2] = vertexFlags;

    for (u32 i = 0; i < n; ++i)
        m_stateData.Add((u32)stages[i].texLayer);
    for (u32 i = 0; i < n; ++i) {
        const i32 xform = stages[i].texTransform;
        // Bit 0x100 marks a bump transform: index 2 is stored as 0x102. An absent transform stays
        // -1 whatever the flags say.
        m_stateData.Add(xform != -1 && (stages[i].texFlags & GL_STAGE_TEXFLAG_BUMP_TRANSFORM) ? (u32)xform | 0x100
                                                                                         : (u32)xform);
    }

    bool highAlphaRef = false;
    for (u32 i = 0; i + 1 < n; ++i)
        if (!BuildStageLists(i, stages[i], &highAlphaRef))
            return false;
    if (!BuildOutputLists(output, shaderFlags, highAlphaRef))
        return false;
    m_stateData[header + 1] |= passFlags;
    return true;
}

// Adds the texture-stage list and then the sampler list, the order in which ApplyPass steps
// through them. Nothing is added until every check has passed. Each stage with an alpha operation
// of its own overwrites highAlphaRef, so the last such stage decides.
bool GlShaderStage::BuildStageLists(u32 i, const DdiStageDef& stage, bool* highAlphaRef) {
    // The cast turns a negative number into a huge one, so one comparison rejects both ends and
    // protects the table lookup.
    if ((u32)stage.colorOp >= GL_STAGE_TEXOPS || (u32)stage.alphaOp >= GL_STAGE_TEXOPS)
        return false;
    const TexOp& colorOp = s_texOps[stage.colorOp];
    if (colorOp.top == SHADER_TOP_DISABLE)
        return false;
    ShaderStateSet tss{};
    u32 arg1, arg2;
    StageArgs(stage, i, COLOR_ARGS, colorOp, &arg1, &arg2);
    tss.Set(SHADER_TSS_COLOROP, colorOp.top);
    tss.Set(SHADER_TSS_COLORARG1, arg1);
    tss.Set(SHADER_TSS_COLORARG2, arg2);
    // The alpha argument bits are not read here, so even stage 0 can use this operation without
    // tripping the check in StageArgs.
    if (stage.alphaOp == GR_TEXOP_FIRST_EFFECT) {
        tss.Set(SHADER_TSS_ALPHAOP, SHADER_TOP_SELECTARG2);
    } else {
        const TexOp& alphaOp = s_texOps[stage.alphaOp];
        if (alphaOp.top == SHADER_TOP_DISABLE)
            return false;
        StageArgs(stage, i, ALPHA_ARGS, alphaOp, &arg1, &arg2);
        tss.Set(SHADER_TSS_ALPHAOP, alphaOp.top);
        tss.Set(SHADER_TSS_ALPHAARG1, arg1);
        tss.Set(SHADER_TSS_ALPHAARG2, arg2);
        *highAlphaRef = (stage.texFlags & GR_TEXFLAG_ALPHA_TEST) != 0;
    }

    ShaderStateSet sampler{};
    sampler.Set(SHADER_SS_MAGFILTER, SHADER_TEXF_LINEAR);
    const GrDdiCallbacks* callbacks = m_context->shaders.callbacks;
    u32 filterMode = 0;
    // A metric that cannot be read counts as off.
    const bool filterEverywhere =
        callbacks->DeviceGetMetric(m_context->deviceId, METRIC_TEXTURE_FILTER, &filterMode) && filterMode == 1;
    // A bump map in either operation keeps linear minification, even when anisotropic filtering is
    // on everywhere.
    const bool bump = stage.colorOp == GR_TEXOP_BUMP_ENV_MAP || stage.alphaOp == GR_TEXOP_BUMP_ENV_MAP;
    if (((stage.texFlags & GR_TEXFLAG_ANISOTROPIC) || filterEverywhere) && !bump) {
        sampler.Set(SHADER_SS_MINFILTER, SHADER_TEXF_ANISOTROPIC);
        sampler.Set(SHADER_SS_MAXANISOTROPY, 4);
    } else {
        sampler.Set(SHADER_SS_MINFILTER, SHADER_TEXF_LINEAR);
    }
    // The point flag overrides all three reasons for linear mip filtering.
    const bool mipLinear = (m_context->trilinear || (stage.texFlags & GR_TEXFLAG_MIP_LINEAR) || filterEverywhere) &&
                           !(stage.texFlags & GR_TEXFLAG_MIP_POINT);
    sampler.Set(SHADER_SS_MIPFILTER, mipLinear ? SHADER_TEXF_LINEAR : SHADER_TEXF_POINT);
    if (stage.texFlags & GR_TEXFLAG_MIP_BIAS_DOWN)
        sampler.Set(SHADER_SS_MIPMAPLODBIAS, FloatBits(-0.5f));
    else if (stage.texFlags & GR_TEXFLAG_MIP_BIAS_UP)
        sampler.Set(SHADER_SS_MIPMAPLODBIAS, FloatBits(0.5f));

    if (stage.texLayer != -1) {
        if (stage.texFlags & GR_TEXFLAG_PROCEDURAL) {
            ASSERTMSG(stage.texFlags & DDI_TEXFLAG_PROCEDURAL_3D, "stageDef.texFlags & DDI_TEXFLAG_PROCEDURAL_3D");
            ASSERTMSG(stage.texArray < 0, "stageDef.texArray < 0");
            tss.Set(SHADER_TSS_TEXTURETRANSFORMFLAGS, SHADER_TTFF_PROJECTED);
        }
        if (stage.texFlags & GR_TEXFLAG_CLAMP_U)
            sampler.Set(SHADER_SS_ADDRESSU, SHADER_TADDRESS_CLAMP);
        if (stage.texFlags & GR_TEXFLAG_CLAMP_V)
            sampler.Set(SHADER_SS_ADDRESSV, SHADER_TADDRESS_CLAMP);
    }
    // Has to follow the last Set. For the sampler nothing is lost, because ApplySamplerStates
    // returns states missing from a list to their defaults.
    tss.DropStageDefaults(i);
    sampler.DropDefaults(SamplerStateDefault);
    // The second argument is the number of mask words that open the list: one here, two for render
    // states. One value follows for each set bit.
    tss.AppendTo(&m_stateData, 1);
    sampler.AppendTo(&m_stateData, 1);
    return true;
}

// Op 0 sets neither blending nor alpha testing, so ApplyRenderStates takes both back to their
// defaults if an earlier pass had set them.
bool GlShaderStage::BuildOutputLists(const DdiStageDef& output, u32 shaderFlags, bool highAlphaRef) {
    const u32 op = (u32)output.colorOp;
    if (op >= GL_STAGE_TEXOPS)
        return false;
    ShaderStateSet rs{};
    if (op) {
        rs.Set(SHADER_RS_ALPHABLENDENABLE, 1);
        rs.Set(SHADER_RS_SRCBLEND, s_bufferOps[op].src);
        rs.Set(SHADER_RS_DESTBLEND, s_bufferOps[op].dest);
        if (s_bufferOps[op].alphaTest) {
            rs.Set(SHADER_RS_ALPHATESTENABLE, 1);
            // With reference 0 the comparison passes any alpha from 0 up.
            if (op == GR_TEXOP_ADD_MODULATE_ALPHA) {
                rs.Set(SHADER_RS_ALPHAFUNC, SHADER_CMP_GREATEREQUAL);
                rs.Set(SHADER_RS_ALPHAREF, 0);
            } else {
                // The inverse operations mirror the reference: 128 becomes "at most 127", 1
                // becomes "at most 254" and 192 becomes "at most 63".
                const u32 ref = highAlphaRef ? 192 : (op == GR_TEXOP_CUTOUT || op == GR_TEXOP_CUTOUT_INVERSE) ? 128 : 1;
                if (op == GR_TEXOP_CUTOUT_INVERSE || op == GR_TEXOP_BLEND_INVERSE) {
                    rs.Set(SHADER_RS_ALPHAFUNC, SHADER_CMP_LESSEQUAL);
                    rs.Set(SHADER_RS_ALPHAREF, 255 - ref);
                } else {
                    rs.Set(SHADER_RS_ALPHAFUNC, SHADER_CMP_GREATEREQUAL);
                    rs.Set(SHADER_RS_ALPHAREF, ref);
                }
            }
        }
    }
    rs.Set(SHADER_RS_CULLMODE, (shaderFlags & 0x4) ? SHADER_CULL_CCW : (shaderFlags & 0x8) ? SHADER_CULL_CW
                                                                                            : SHADER_CULL_NONE);
    // The first matching bit wins. 0x2000000 changes the comparison and leaves the pass operation
    // at its default; with none of the bits set, the pass replaces the stencil value.
    if (shaderFlags & 0x800000)
        rs.Set(SHADER_RS_STENCILPASS, SHADER_STENCILOP_INCRSAT);
    else if (shaderFlags & 0x1000000)
        rs.Set(SHADER_RS_STENCILPASS, SHADER_STENCILOP_DECRSAT);
    else if (shaderFlags & 0x2000000)
        rs.Set(SHADER_RS_STENCILFUNC, SHADER_CMP_LESS);
    else
        rs.Set(SHADER_RS_STENCILPASS, SHADER_STENCILOP_REPLACE);
    if (output.texFlags & GR_TEXFLAG_WIREFRAME)
        rs.Set(SHADER_RS_FILLMODE, SHADER_FILL_WIREFRAME);
    rs.DropDefaults(RenderStateDefault);
    // Empty lists for the output stage: they revert its sampler to the defaults.
    m_stateData.Add(0);
    m_stateData.Add(0);
    rs.AppendTo(&m_stateData, 2);
    return true;
}

// The pointer leads into m_stateData, which stays put because only the constructor's passes add to
// it.
const u32* GlShaderStage::Block(u32 pass, u32* n) const {
    ASSERT(pass < m_passCount);
    *n = m_stageCount[pass];
    return m_stateData.Ptr() + m_stateOffset[pass];
}

// The pointers stored in out lead into the pass's block, so they must not outlive this shader.
u32 GlShaderStage::ApplyPass(u32 pass, GlPassValues* out) {
    u32 n;
    const u32* q = Block(pass, &n);
    const i32* texGen = (const i32*)q + 3;
    const i32* layers = texGen + n;
    out->constantBinding = nullptr;
    out->constantBindingWords = 0;
    out->textureCount = n - 1;
    out->textureLayers = layers;
    out->texCoordCount = n - 1;
    out->texGen = texGen;
    out->xform = layers + n;
    out->passFlags = q[1];

    // Depends on the context's present fog colour, so it cannot be part of the prebuilt block.
    // ApplyRenderStates leaves it alone because fog colour is a direct state.
    if (m_context->fogOn)
        ShaderSetRenderState(m_context, SHADER_RS_FOGCOLOR, FogColorForOp(q[0], m_context->fogColor));

    const u32* lists = q + 3 + 3 * n;
    const u32* at = lists;
    // Runs over the output stage too, whose empty lists clear its sampler. Afterwards at stands on
    // the render-state list, which both calls below rely on.
    for (u32 i = 0; i < n; ++i) {
        at += StageStateListLength(at);  // texture-stage states key the fragment shader instead
        const u32 length = StageStateListLength(at);
        ApplySamplerStates(m_context, i, length, at);
        at += length;
    }

    u32 flipMask = 0, projectionMask = 0;
    for (u32 i = 0; i + 1 < n; ++i) {
        // The range check keeps the shift defined and skips layer -1. Render-target layer 3 on
        // stage 1 sets bit 1, so the mask is indexed by stage, not by layer.
        if (layers[i] >= 0 && layers[i] < 32 && (m_renderTargetBits & (1u << layers[i])))
            flipMask |= 1u << i;
        // -1 has every bit set and would otherwise pass as projected.
        if (texGen[i] != -1 && (texGen[i] & TEXGEN_FLAG_PROJECTED))
            projectionMask |= 1u << i;
    }
    // The words handed over run from the first stage list up to the render states, sampler lists
    // included.
    m_context->shaders.sink->SelectFragmentShader(m_context, flipMask, projectionMask, q[2], q[1],
                                                  (u32)(at - lists), lists);
    ApplyRenderStates(m_context, RenderStateListLength(at), at);
    return 1;
}

u32 GlShaderStage::GetPassCount() {
    return m_passCount;
}

void GlShaderStage::GetPassTextureInfo(u32 pass, i32* pixelShaderId, u32* samplerCount) {
    u32 n;
    // The count takes in the output stage, unlike textureCount in ApplyPass.
    Block(pass, &n);
    *pixelShaderId = -1;
    *samplerCount = n;
}

void GlShaderStage::GetVertexShaderKey(u32 pass, i32* vertexShaderId, u32* vertexFlags, u32* texGenCount,
                                       const i32** texGen) {
    u32 n;
    // texGen leads into the block, and its count leaves out the output stage.
    const u32* q = Block(pass, &n);
    *vertexShaderId = -1;
    *vertexFlags = q[2];
    *texGenCount = n - 1;
    *texGen = (const i32*)q + 3;
}

bool GlShaderStage::IsValid() {
    return m_passCount != 0;
}

// The object comes back even when no pass could be built, so IsValid has to be asked before
// drawing.
GlShader* GlShaderStageCreate(IGlDeviceContext* context, u32 shaderId) {
    return new GlShaderStage(context, shaderId);
}

}  // namespace IGles3
