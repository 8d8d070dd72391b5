// Encoded state lists: the render, sampler and texture-stage states a
// material pass sets, numbered and valued as Direct3D 9 numbers them. Both
// back ends, the stage shaders' builders and the compiled shader data in
// material files share this encoding.
//
// Render-state list: word 0 a bit mask of states 0-31, word 1 of states 32-63,
// then one value per set bit in ascending state order. Sampler-state and
// texture-stage-state lists (one sampler or stage): word 0 the mask, then one
// value per set bit. A list only names states that have a default.
#pragma once

#include "Base/Rtl/Rtl.h"

enum : u32 {
    SHADER_RS_COUNT = 64,              // trackable render states
    SHADER_SAMPLER_STATE_COUNT = 32,
    SHADER_TSS_COUNT = 32,
    SHADER_CACHED_SAMPLERS = 7,        // samplers and stages a pass can use
    SHADER_RESET_SAMPLERS = 8,         // samplers and stages the resets set
    SHADER_NODEF = 0xFFFFFFFF,         // no default: no default value is all ones
};

// Render states.
enum : u32 {
    SHADER_RS_FILLMODE = 8,
    SHADER_RS_ALPHATESTENABLE = 15,
    SHADER_RS_SRCBLEND = 19,
    SHADER_RS_DESTBLEND = 20,
    SHADER_RS_CULLMODE = 22,
    SHADER_RS_ALPHAREF = 24,
    SHADER_RS_ALPHAFUNC = 25,
    SHADER_RS_ALPHABLENDENABLE = 27,
    SHADER_RS_FOGENABLE = 28,
    SHADER_RS_FOGCOLOR = 34,
    SHADER_RS_STENCILPASS = 55,
    SHADER_RS_STENCILFUNC = 56,
    SHADER_RS_TEXTUREFACTOR = 60,
};

// Sampler states.
enum : u32 {
    SHADER_SS_ADDRESSU = 1,
    SHADER_SS_ADDRESSV = 2,
    SHADER_SS_ADDRESSW = 3,
    SHADER_SS_MAGFILTER = 5,
    SHADER_SS_MINFILTER = 6,
    SHADER_SS_MIPFILTER = 7,
    SHADER_SS_MIPMAPLODBIAS = 8,
    SHADER_SS_MAXANISOTROPY = 10,
};

// Texture-stage states.
enum : u32 {
    SHADER_TSS_COLOROP = 1,
    SHADER_TSS_COLORARG1 = 2,
    SHADER_TSS_COLORARG2 = 3,
    SHADER_TSS_ALPHAOP = 4,
    SHADER_TSS_ALPHAARG1 = 5,
    SHADER_TSS_ALPHAARG2 = 6,
    SHADER_TSS_BUMPENVMAT00 = 7,
    SHADER_TSS_BUMPENVMAT11 = 10,
    SHADER_TSS_TEXCOORDINDEX = 11,
    SHADER_TSS_TEXTURETRANSFORMFLAGS = 24,
    SHADER_TSS_CONSTANT = 32,  // beyond what a list can carry
};

// State values.
enum : u32 {
    SHADER_FILL_WIREFRAME = 2,
    SHADER_FILL_SOLID = 3,

    SHADER_BLEND_ZERO = 1,
    SHADER_BLEND_ONE = 2,
    SHADER_BLEND_SRCCOLOR = 3,
    SHADER_BLEND_INVSRCCOLOR = 4,
    SHADER_BLEND_SRCALPHA = 5,
    SHADER_BLEND_INVSRCALPHA = 6,
    SHADER_BLEND_DESTALPHA = 7,
    SHADER_BLEND_INVDESTALPHA = 8,
    SHADER_BLEND_DESTCOLOR = 9,
    SHADER_BLEND_INVDESTCOLOR = 10,
    SHADER_BLEND_SRCALPHASAT = 11,

    SHADER_CULL_NONE = 1,
    SHADER_CULL_CW = 2,
    SHADER_CULL_CCW = 3,

    SHADER_CMP_NEVER = 1,
    SHADER_CMP_LESS = 2,
    SHADER_CMP_EQUAL = 3,
    SHADER_CMP_LESSEQUAL = 4,
    SHADER_CMP_GREATER = 5,
    SHADER_CMP_NOTEQUAL = 6,
    SHADER_CMP_GREATEREQUAL = 7,
    SHADER_CMP_ALWAYS = 8,

    SHADER_STENCILOP_KEEP = 1,
    SHADER_STENCILOP_ZERO = 2,
    SHADER_STENCILOP_REPLACE = 3,
    SHADER_STENCILOP_INCRSAT = 4,
    SHADER_STENCILOP_DECRSAT = 5,
    SHADER_STENCILOP_INVERT = 6,
    SHADER_STENCILOP_INCR = 7,
    SHADER_STENCILOP_DECR = 8,

    SHADER_TADDRESS_WRAP = 1,
    SHADER_TADDRESS_MIRROR = 2,
    SHADER_TADDRESS_CLAMP = 3,

    SHADER_TEXF_NONE = 0,
    SHADER_TEXF_POINT = 1,
    SHADER_TEXF_LINEAR = 2,
    SHADER_TEXF_ANISOTROPIC = 3,

    SHADER_TOP_DISABLE = 1,
    SHADER_TOP_SELECTARG1 = 2,
    SHADER_TOP_SELECTARG2 = 3,
    SHADER_TOP_MODULATE = 4,
    SHADER_TOP_MODULATE2X = 5,
    SHADER_TOP_MODULATE4X = 6,
    SHADER_TOP_ADD = 7,
    SHADER_TOP_ADDSIGNED = 8,
    SHADER_TOP_ADDSIGNED2X = 9,
    SHADER_TOP_SUBTRACT = 10,
    SHADER_TOP_ADDSMOOTH = 11,
    SHADER_TOP_BLENDDIFFUSEALPHA = 12,
    SHADER_TOP_BLENDTEXTUREALPHA = 13,
    SHADER_TOP_BLENDTEXTUREALPHAPM = 15,
    SHADER_TOP_BLENDCURRENTALPHA = 16,
    SHADER_TOP_MODULATEALPHA_ADDCOLOR = 18,
    SHADER_TOP_BUMPENVMAP = 22,

    SHADER_TA_DIFFUSE = 0,
    SHADER_TA_CURRENT = 1,
    SHADER_TA_TEXTURE = 2,
    SHADER_TA_TFACTOR = 3,
    SHADER_TA_CONSTANT = 6,
    SHADER_TA_SELECTMASK = 0xF,
    SHADER_TA_COMPLEMENT = 0x10,
    SHADER_TA_ALPHAREPLICATE = 0x20,

    SHADER_TTFF_PROJECTED = 0x100,
};

// Defaults, SHADER_NODEF where a state has none. Indices beyond the counts
// are a caller's error.
u32 RenderStateDefault(u32 state);
u32 SamplerStateDefault(u32 state);
u32 TextureStageStateDefault(u32 stage, u32 state);

// Bit masks of the states that have a default: the only states a list may
// name.
u32 RenderStateDefaultMask(u32 word);  // word 0: states 0-31, 1: states 32-63
u32 SamplerStateDefaultMask();
u32 TextureStageStateDefaultMask();

u32 StateBitCount(u32 mask);

// Lengths of the lists at words, from their masks alone.
u32 RenderStateListLength(const u32* words);
u32 StageStateListLength(const u32* words);  // a sampler or texture-stage list

// Checks of lists that come from outside (material data): the length in words
// of the list at words, or 0 when it does not fit in the available words or
// names a state without a default.
u32 RenderStateListCheck(const u32* words, u32 available);
u32 SamplerStateListCheck(const u32* words, u32 available);
u32 TextureStageStateListCheck(const u32* words, u32 available);

// A list being built: states set in any order, written in the encoding's
// ascending order. Building a list for one sampler or stage uses word 0 only.
struct ShaderStateSet {
    u32 mask[2];
    u32 values[SHADER_RS_COUNT];

    void Set(u32 state, u32 value);
    // Leaves out every state whose value equals defaults(state).
    void DropDefaults(u32 (*defaults)(u32 state));
    void DropStageDefaults(u32 stage);
    // Appends the mask words (two for a render-state list, else one) and the values.
    void AppendTo(TGrowArray<u32>* out, u32 maskWords) const;
};
