// Fragment shaders for passes described as Direct3D 9 style texture stages:
// each stage samples its texture into s<i> and combines colour and alpha of
// its two arguments by the stage's operations.
#include "GlShaderGenTss.h"

#include <bit>
#include <cstdio>

#include "Engine/Gr/BackEnd/BeStateList.h"

namespace {

constexpr u32 STAGE_MAX = 7;
// The 32 states a list can carry, and the constant colour after them, which
// no list reaches.
constexpr u32 STAGE_WORDS = 33;
// Coordinate sets v_texcoord0..7.
constexpr u32 COORD_SETS = 8;
constexpr u32 UNSET = 0xFFFFFFFF;
constexpr u32 ARG_CHARS = 128;

struct IGlTssGenerator {
    IGlText* text;
    IGlFragmentKey key;
    u32 stageCount;
    u32 coordMask;
    u32 stages[STAGE_MAX][STAGE_WORDS];
};

bool IsDiffuse(const IGlTssGenerator& gen) {
    return (gen.key.flags & IGL_FRAGMENT_FLAG_DIFFUSE) != 0;
}

// An unset state holds the device default the lists were built against: the
// stage lists leave out every state equal to it (stage 0's alpha operation
// select arg 1 among them), so reading anything else would change the pass.
u32 StageState(const IGlTssGenerator& gen, u32 stage, u32 state) {
    u32 value = gen.stages[stage][state];
    if (value == UNSET && state < SHADER_TSS_COUNT)
        return TextureStageStateDefault(stage, state);
    return value;
}

// Reads the stage lists into the stage records; false on a list that runs
// past the words or names a coordinate set that does not exist.
bool ParseStages(IGlTssGenerator* gen) {
    const u32* words = gen->key.words;
    const u64 count = gen->key.wordCount;
    u64 at = 0;
    for (u32 stage = 0; stage < STAGE_MAX; ++stage) {
        if (at >= count) {
            if (stage)
                break;
            LogMsgA(LOG_ERROR, "TSS fragment key has no stage");
            return false;
        }
        u32 mask = words[at++];
        if (at + (u64)std::popcount(mask) > count) {
            LogMsgA(LOG_ERROR, "TSS stage %u list runs past the key's %u words", stage, (u32)count);
            return false;
        }
        for (u32 bits = mask; bits; bits &= bits - 1)
            gen->stages[stage][std::countr_zero(bits)] = words[at++];

        u32 colorOp = gen->stages[stage][SHADER_TSS_COLOROP];
        if (stage && (colorOp == UNSET || colorOp == SHADER_TOP_DISABLE))
            break;
        u32 coordSet = StageState(*gen, stage, SHADER_TSS_TEXCOORDINDEX);
        if (coordSet >= COORD_SETS) {
            LogMsgA(LOG_ERROR, "TSS stage %u texture coordinate index 0x%x out of range", stage, coordSet);
            return false;
        }
        gen->coordMask |= 1u << coordSet;

        if (at >= count) {
            LogMsgA(LOG_ERROR, "TSS stage %u has no sampler list", stage);
            return false;
        }
        u32 samplerMask = words[at++];
        at += (u64)std::popcount(samplerMask);
        if (at > count) {
            LogMsgA(LOG_ERROR, "TSS sampler %u list runs past the key's %u words", stage, (u32)count);
            return false;
        }
        ++gen->stageCount;
    }
    return true;
}

// A byte of a colour word as n / 255 with six decimals, whatever the locale.
void AppendUnit(char* out, std::size_t size, u32 byte) {
    u32 micros = (byte * 1000000u + 127u) / 255u;
    std::snprintf(out, size, "%u.%06u", micros / 1000000u, micros % 1000000u);
}

// The text of argument selector arg for the channel suffix (".rgb" or ".a").
void ArgText(const IGlTssGenerator& gen, u32 stage, u32 arg, const char* channel, char* out) {
    const char* prefix = (arg & SHADER_TA_COMPLEMENT) ? "1.0 - " : "";
    const char* suffix = channel;
    if (arg & SHADER_TA_ALPHAREPLICATE)
        suffix = channel[2] ? ".aaa" : ".a";
    const bool colour = channel[2] != 0;
    u32 select = arg & SHADER_TA_SELECTMASK;
    if (select == SHADER_TA_CURRENT && stage == 0)
        select = SHADER_TA_DIFFUSE;
    switch (select) {
        case SHADER_TA_DIFFUSE:
            std::snprintf(out, ARG_CHARS, "%s%s%s", prefix, IsDiffuse(gen) ? "v_output0" : "vec4(1.0)", suffix);
            return;
        case SHADER_TA_CURRENT: {
            u32 previous = stage - 1;
            // A bump stage only perturbs the next stage's lookup: its
            // predecessor's result is still current.
            u32 previousOp = gen.stages[previous][colour ? SHADER_TSS_COLOROP : SHADER_TSS_ALPHAOP];
            if (previousOp == UNSET)
                previousOp = SHADER_TOP_MODULATE;
            if (previous > 0 && previousOp == SHADER_TOP_BUMPENVMAP)
                --previous;
            std::snprintf(out, ARG_CHARS, "%ss%u%s", prefix, previous, suffix);
            return;
        }
        case SHADER_TA_TEXTURE:
            std::snprintf(out, ARG_CHARS, "%ss%u%s", prefix, stage, suffix);
            return;
        case SHADER_TA_TFACTOR:
            std::snprintf(out, ARG_CHARS, "%sgr_fragmentRenderState.textureFactor%s", prefix, suffix);
            return;
        case SHADER_TA_CONSTANT: {
            u32 word = gen.stages[stage][SHADER_TSS_CONSTANT];
            char r[16], g[16], b[16], a[16];
            AppendUnit(r, sizeof(r), word == UNSET ? 255 : (word >> 16) & 0xFF);
            AppendUnit(g, sizeof(g), word == UNSET ? 255 : (word >> 8) & 0xFF);
            AppendUnit(b, sizeof(b), word == UNSET ? 255 : word & 0xFF);
            AppendUnit(a, sizeof(a), word == UNSET ? 255 : word >> 24);
            std::snprintf(out, ARG_CHARS, "%svec4(%s, %s, %s, %s)%s", prefix, r, g, b, a, suffix);
            return;
        }
        default:
            LogMsgA(LOG_DEBUG, "TSS texture argument type 0x%x not implemented", arg & SHADER_TA_SELECTMASK);
            std::snprintf(out, ARG_CHARS, "%svec4(1.0)%s", prefix, suffix);
            return;
    }
}

// One statement: s<stage><channel> = <expression of the operation>;
bool AppendStatement(IGlTssGenerator* gen, u32 stage, bool colour) {
    const char* channel = colour ? ".rgb" : ".a";
    u32 op = StageState(*gen, stage, colour ? SHADER_TSS_COLOROP : SHADER_TSS_ALPHAOP);
    u32 arg1 = StageState(*gen, stage, colour ? SHADER_TSS_COLORARG1 : SHADER_TSS_ALPHAARG1);
    u32 arg2 = StageState(*gen, stage, colour ? SHADER_TSS_COLORARG2 : SHADER_TSS_ALPHAARG2);
    if (op == SHADER_TOP_DISABLE) {
        // A counted stage never disables; stage lists that do are not ours.
        LogMsgA(LOG_ERROR, "TSS stage %u: op != D3DTOP_DISABLE", stage);
        return false;
    }
    char a1[ARG_CHARS] = "";
    char a2[ARG_CHARS] = "";
    char a1Alpha[ARG_CHARS] = "";
    if (op != SHADER_TOP_SELECTARG2)
        ArgText(*gen, stage, arg1, channel, a1);
    if (op != SHADER_TOP_SELECTARG1)
        ArgText(*gen, stage, arg2, channel, a2);
    if (op == SHADER_TOP_MODULATEALPHA_ADDCOLOR)
        ArgText(*gen, stage, arg1, ".a", a1Alpha);

    IGlText* text = gen->text;
    IGlTextAppendf(text, "    s%u%s = ", stage, channel);
    switch (op) {
        case SHADER_TOP_SELECTARG1: IGlTextAppendf(text, "(%s)", a1); break;
        case SHADER_TOP_SELECTARG2: IGlTextAppendf(text, "(%s)", a2); break;
        case SHADER_TOP_MODULATE: IGlTextAppendf(text, "(%s) * (%s)", a1, a2); break;
        case SHADER_TOP_MODULATE2X: IGlTextAppendf(text, "2.0 * (%s) * (%s)", a1, a2); break;
        case SHADER_TOP_MODULATE4X: IGlTextAppendf(text, "4.0 * (%s) * (%s)", a1, a2); break;
        case SHADER_TOP_ADD: IGlTextAppendf(text, "(%s) + (%s)", a1, a2); break;
        case SHADER_TOP_ADDSIGNED: IGlTextAppendf(text, "(%s) + (%s) - 0.5", a1, a2); break;
        case SHADER_TOP_ADDSIGNED2X: IGlTextAppendf(text, "2.0 * ((%s) + (%s) - 0.5)", a1, a2); break;
        case SHADER_TOP_SUBTRACT: IGlTextAppendf(text, "(%s) - (%s)", a1, a2); break;
        // The inner parentheses keep a complemented a1 from turning into 1.0 - 1.0 - x.
        case SHADER_TOP_ADDSMOOTH: IGlTextAppendf(text, "(%s) + (%s) * (1.0 - (%s))", a1, a2, a1); break;
        case SHADER_TOP_BLENDDIFFUSEALPHA:
            IGlTextAppendf(text, "mix((%s), (%s), %s)", a2, a1, IsDiffuse(*gen) ? "v_output0.a" : "1.0");
            break;
        case SHADER_TOP_BLENDTEXTUREALPHA: IGlTextAppendf(text, "mix((%s), (%s), s%u.a)", a2, a1, stage); break;
        case SHADER_TOP_BLENDTEXTUREALPHAPM:
            IGlTextAppendf(text, "(%s) + (%s) * (1.0 - s%u.a)", a1, a2, stage);
            break;
        case SHADER_TOP_BLENDCURRENTALPHA:
            IGlTextAppendf(text, "mix((%s), (%s), s%u.a)", a2, a1, stage ? stage - 1 : 0);
            break;
        case SHADER_TOP_MODULATEALPHA_ADDCOLOR: IGlTextAppendf(text, "(%s) + (%s) * (%s)", a1, a1Alpha, a2); break;
        default:
            LogMsgA(LOG_DEBUG, "TSS texture operation 0x%x not implemented", op);
            IGlTextAppendf(text, "(s%u%s)", stage, channel);
            break;
    }
    IGlTextAppend(text, ";\n");
    return true;
}

void AppendSample(IGlTssGenerator* gen, u32 stage) {
    IGlText* text = gen->text;
    u32 t = StageState(*gen, stage, SHADER_TSS_TEXCOORDINDEX);
    IGlTextAppendf(text, "    vec4 s%u = texture(s_tex%u, ", stage, stage);
    const bool flip = (gen->key.flipMask & (1u << t)) != 0;
    const bool projected = (gen->key.projectionMask & (1u << t)) != 0;
    // A render target's rows lie bottom-up: v becomes 1 - v after the divide,
    // which is w - v before it.
    if (flip && projected)
        IGlTextAppendf(text, "vec2(v_texcoord%u.x, v_texcoord%u.w - v_texcoord%u.y) / v_texcoord%u.w", t, t, t, t);
    else if (flip)
        IGlTextAppendf(text, "vec2(v_texcoord%u.x, 1.0 - v_texcoord%u.y)", t, t);
    else if (projected)
        IGlTextAppendf(text, "v_texcoord%u.xy / v_texcoord%u.w", t, t);
    else
        IGlTextAppendf(text, "v_texcoord%u.xy", t);
    if (gen->key.passFlags & GL_PASS_HALF_TEXEL)
        IGlTextAppendf(text, " - vec2(0.5, 0.5) / vec2(textureSize(s_tex%u, 0))", stage);
    IGlTextAppend(text, ");\n");
}

}  // namespace

bool IGlShaderGenFragmentText(IGlText* text, const IGlFragmentKey& key) {
    IGlTssGenerator gen;
    gen.text = text;
    gen.key = key;
    gen.stageCount = 0;
    gen.coordMask = 0;
    for (auto& stage : gen.stages)
        for (u32& word : stage)
            word = UNSET;
    IGlTextClear(text);
    if (!ParseStages(&gen))
        return false;

    IGlTextAppendf(text, "#version 300 es\nprecision highp float;\n%s", IGlGlslFragmentHeader());
    for (u32 i = 0; i < gen.stageCount; ++i)
        IGlTextAppendf(text, "uniform sampler2D s_tex%u;\n", i);
    const bool lean = (gen.key.flags & IGL_FRAGMENT_FLAG_LEAN) != 0;
    if (!lean)
        IGlTextAppend(text, "in vec4 v_fog;\n");
    if (IsDiffuse(gen))
        IGlTextAppend(text, "in vec4 v_output0;\n");
    for (u32 bits = gen.coordMask; bits; bits &= bits - 1)
        IGlTextAppendf(text, "in vec4 v_texcoord%u;\n", (u32)std::countr_zero(bits));
    IGlTextAppend(text, "out vec4 fragColor;\nvoid main() {\n");
    for (u32 i = 0; i < gen.stageCount; ++i) {
        AppendSample(&gen, i);
        if (!AppendStatement(&gen, i, true) || !AppendStatement(&gen, i, false))
            return false;
    }
    IGlTextAppendf(text, "    fragColor = s%u;\n%s}\n", gen.stageCount - 1, lean ? "" : IGlGlslFragmentEpilogue());
    return true;
}

GLuint IGlShaderGenFragment(u32 flipMask, u32 projectionMask, u32 flags, u32 passFlags, u32 wordCount,
                            const u32* words) {
    // One text for every generation: once grown it is only reused.
    static IGlText s_text;
    if (!s_text.chars.Alloc())
        s_text.chars.Grow(512, 0);
    const IGlFragmentKey key{flipMask, projectionMask, flags, passFlags, wordCount, words};
    if (!IGlShaderGenFragmentText(&s_text, key))
        return 0;
    return IGlShaderCompile(GL_FRAGMENT_SHADER, IGlTextLength(&s_text), IGlTextPtr(&s_text));
}
