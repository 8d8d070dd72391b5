// Default tables of the tracked states, and the list encoding.
#include "Engine/Gr/BackEnd/BeStateList.h"

#include <bit>

namespace {

// Marks a table slot whose state has no default. The masks below are built by comparing with it,
// so a real default must never have this value.
constexpr u32 N = SHADER_NODEF;

struct StateDefaults {
    u32 render[SHADER_RS_COUNT];
    u32 sampler[SHADER_SAMPLER_STATE_COUNT];
    u32 stage0[SHADER_TSS_COUNT];
    u32 stageN[SHADER_TSS_COUNT];  // stages above 0; TEXCOORDINDEX is the stage
};

constexpr StateDefaults MakeDefaults() {
    StateDefaults d{};
    // The initialiser above zeroes each slot, but 0 is a real default for states such as
    // SHADER_RS_ALPHAREF. Slots left at 0 would enter the masks as if they had a default, so all
    // start as N.
    for (u32& v : d.render)
        v = N;
    for (u32& v : d.sampler)
        v = N;
    for (u32& v : d.stage0)
        v = N;
    for (u32& v : d.stageN)
        v = N;
    // States not named from here on, such as SHADER_RS_FOGENABLE and SHADER_RS_TEXTUREFACTOR, stay
    // N, and RenderStateListCheck refuses a list that names them.
    d.render[SHADER_RS_FILLMODE] = SHADER_FILL_SOLID;
    d.render[SHADER_RS_ALPHATESTENABLE] = 0;
    d.render[SHADER_RS_SRCBLEND] = SHADER_BLEND_ONE;
    d.render[SHADER_RS_DESTBLEND] = SHADER_BLEND_ZERO;
    d.render[SHADER_RS_CULLMODE] = SHADER_CULL_CCW;
    d.render[SHADER_RS_ALPHAREF] = 0;
    d.render[SHADER_RS_ALPHAFUNC] = SHADER_CMP_ALWAYS;
    d.render[SHADER_RS_ALPHABLENDENABLE] = 0;
    d.render[SHADER_RS_FOGCOLOR] = 0;
    d.render[SHADER_RS_STENCILPASS] = SHADER_STENCILOP_KEEP;
    d.render[SHADER_RS_STENCILFUNC] = SHADER_CMP_ALWAYS;

    d.sampler[SHADER_SS_ADDRESSU] = SHADER_TADDRESS_WRAP;
    d.sampler[SHADER_SS_ADDRESSV] = SHADER_TADDRESS_WRAP;
    d.sampler[SHADER_SS_MAGFILTER] = SHADER_TEXF_POINT;
    d.sampler[SHADER_SS_MINFILTER] = SHADER_TEXF_POINT;
    d.sampler[SHADER_SS_MIPFILTER] = SHADER_TEXF_NONE;
    d.sampler[SHADER_SS_MIPMAPLODBIAS] = 0;
    d.sampler[SHADER_SS_MAXANISOTROPY] = 1;

    d.stage0[SHADER_TSS_COLOROP] = SHADER_TOP_MODULATE;
    d.stageN[SHADER_TSS_COLOROP] = SHADER_TOP_DISABLE;
    d.stage0[SHADER_TSS_ALPHAOP] = SHADER_TOP_SELECTARG1;
    d.stageN[SHADER_TSS_ALPHAOP] = SHADER_TOP_DISABLE;
    // Both stage tables must fill the same set of states, because the one stage mask is taken from
    // stage0 and used for every stage.
    for (u32* stage : {d.stage0, d.stageN}) {
        stage[SHADER_TSS_COLORARG1] = SHADER_TA_TEXTURE;
        stage[SHADER_TSS_COLORARG2] = SHADER_TA_CURRENT;
        stage[SHADER_TSS_ALPHAARG1] = SHADER_TA_TEXTURE;
        stage[SHADER_TSS_ALPHAARG2] = SHADER_TA_CURRENT;
        for (u32 s = SHADER_TSS_BUMPENVMAT00; s <= SHADER_TSS_BUMPENVMAT11; ++s)
            stage[s] = 0;
        // For stages above 0 this value is never handed out, as TextureStageStateDefault returns
        // the stage number instead. In stage0 it also puts the state into the mask.
        stage[SHADER_TSS_TEXCOORDINDEX] = 0;
        stage[SHADER_TSS_TEXTURETRANSFORMFLAGS] = 0;
    }
    return d;
}

constexpr StateDefaults s_defaults = MakeDefaults();

// Bit i stands for state first + i: with first 32, SHADER_RS_FOGCOLOR (34) becomes bit 2 of the
// second word.
constexpr u32 MaskOfDefaults(const u32* values, u32 first) {
    u32 mask = 0;
    for (u32 i = 0; i < 32; ++i)
        if (values[first + i] != N)
            mask |= 1u << i;
    return mask;
}

constexpr u32 s_renderMask[2] = {MaskOfDefaults(s_defaults.render, 0), MaskOfDefaults(s_defaults.render, 32)};
constexpr u32 s_samplerMask = MaskOfDefaults(s_defaults.sampler, 0);
constexpr u32 s_stageMask = MaskOfDefaults(s_defaults.stage0, 0);

// Shared check of the one-word lists. The size is tested before words[0] is read. Mask 0x6 has two
// bits, so the list takes 3 words and gives 0 if only 2 are available; an empty mask is a valid
// list of length 1.
u32 StageListCheck(const u32* words, u32 available, u32 allowed) {
    if (!available || (words[0] & ~allowed))
        return 0;
    const u64 length = 1 + (u64)StateBitCount(words[0]);
    return length <= available ? (u32)length : 0;
}

}  // namespace

u32 RenderStateDefault(u32 state) {
    ASSERT(state < SHADER_RS_COUNT);
    return s_defaults.render[state];
}

u32 SamplerStateDefault(u32 state) {
    ASSERT(state < SHADER_SAMPLER_STATE_COUNT);
    return s_defaults.sampler[state];
}

u32 TextureStageStateDefault(u32 stage, u32 state) {
    ASSERT(state < SHADER_TSS_COUNT);
    if (!stage)
        return s_defaults.stage0[state];
    // Each stage reads its own coordinate set by default: stage 3 gives 3, which one shared table
    // cannot hold.
    if (state == SHADER_TSS_TEXCOORDINDEX)
        return stage;
    return s_defaults.stageN[state];
}

u32 RenderStateDefaultMask(u32 word) {
    ASSERT(word < 2);
    return s_renderMask[word];
}

u32 SamplerStateDefaultMask() {
    return s_samplerMask;
}

u32 TextureStageStateDefaultMask() {
    return s_stageMask;
}

u32 StateBitCount(u32 mask) {
    return (u32)std::popcount(mask);
}

// Reads both mask words with no bounds test, unlike RenderStateListCheck.
u32 RenderStateListLength(const u32* words) {
    return 2 + StateBitCount(words[0]) + StateBitCount(words[1]);
}

u32 StageStateListLength(const u32* words) {
    return 1 + StateBitCount(words[0]);
}

u32 RenderStateListCheck(const u32* words, u32 available) {
    // The size test must come first, since it guards the reads of both mask words. Masks 0x100 and
    // 0x4 name states 8 and 34, so the length is 2 + 2 = 4.
    if (available < 2 || (words[0] & ~s_renderMask[0]) || (words[1] & ~s_renderMask[1]))
        return 0;
    const u64 length = 2 + (u64)StateBitCount(words[0]) + StateBitCount(words[1]);
    return length <= available ? (u32)length : 0;
}

u32 SamplerStateListCheck(const u32* words, u32 available) {
    return StageListCheck(words, available, s_samplerMask);
}

u32 TextureStageStateListCheck(const u32* words, u32 available) {
    return StageListCheck(words, available, s_stageMask);
}

// State 34 lands in word 1 (34 >> 5), bit 2 (34 & 31). Setting a state twice keeps the last value.
// The struct has no initialisers, so both masks must be zero before the first call; values need
// not be.
void ShaderStateSet::Set(u32 state, u32 value) {
    ASSERT(state < SHADER_RS_COUNT);
    mask[state >> 5] |= 1u << (state & 31);
    values[state] = value;
}

void ShaderStateSet::DropDefaults(u32 (*defaults)(u32 state)) {
    for (u32 w = 0; w < 2; ++w)
        for (u32 bits = mask[w]; bits; bits &= bits - 1) {
            // The loop walks a copy of the word, lowest bit first, so clearing bits in mask does
            // not disturb it. The dropped value stays in values but is no longer read.
            const u32 state = w * 32 + (u32)std::countr_zero(bits);
            if (values[state] == defaults(state))
                mask[w] &= ~(1u << (state & 31));
        }
}

// Separate from DropDefaults because a stage default depends on the stage:
// SHADER_TSS_TEXCOORDINDEX set to 2 is dropped for stage 2 but kept for stage 0.
void ShaderStateSet::DropStageDefaults(u32 stage) {
    ASSERT(!mask[1]);
    for (u32 bits = mask[0]; bits; bits &= bits - 1) {
        const u32 state = (u32)std::countr_zero(bits);
        if (values[state] == TextureStageStateDefault(stage, state))
            mask[0] &= ~(1u << state);
    }
}

void ShaderStateSet::AppendTo(TGrowArray<u32>* out, u32 maskWords) const {
    ASSERT(maskWords == 1 || maskWords == 2);
    // With one mask word, states from 32 up would be lost without notice.
    if (maskWords == 1)
        ASSERT(!mask[1]);
    for (u32 w = 0; w < maskWords; ++w)
        out->Add(mask[w]);
    // Lowest bit first gives the ascending order the encoding needs, whatever the order of the Set
    // calls. States 34 and 8 come out as 0x100, 0x4, the value of 8, then the value of 34.
    for (u32 w = 0; w < maskWords; ++w)
        for (u32 bits = mask[w]; bits; bits &= bits - 1)
            out->Add(values[w * 32 + (u32)std::countr_zero(bits)]);
}
