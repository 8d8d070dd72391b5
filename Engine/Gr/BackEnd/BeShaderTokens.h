// The Direct3D 9 shader token format (shader models 1.x to 3.0) as named
// constants, with the small helpers that build and take apart tokens. Shared
// by the vertex shader generator, the translator to GLSL and the reader of
// shader binaries; it needs no graphics API.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// --- version token: 0xFFFE (vertex) or 0xFFFF (pixel) in the high half,
// major version in bits 8-15, minor in bits 0-7 ---
enum : u32 {
    BE_VERSION_VERTEX = 0xFFFE0000,
    BE_VERSION_PIXEL = 0xFFFF0000,
    BE_VERSION_KIND_MASK = 0xFFFF0000,
};
constexpr u32 BeVersionVs(u32 major, u32 minor) {
    return BE_VERSION_VERTEX | (major << 8) | minor;
}
constexpr u32 BeVersionPs(u32 major, u32 minor) {
    return BE_VERSION_PIXEL | (major << 8) | minor;
}
enum : u32 {
    BE_VERSION_VS_1_1 = BeVersionVs(1, 1),
    BE_VERSION_VS_2_0 = BeVersionVs(2, 0),
    BE_VERSION_VS_3_0 = BeVersionVs(3, 0),
    BE_VERSION_PS_1_0 = BeVersionPs(1, 0),
    BE_VERSION_PS_1_1 = BeVersionPs(1, 1),
    BE_VERSION_PS_1_3 = BeVersionPs(1, 3),
    BE_VERSION_PS_1_4 = BeVersionPs(1, 4),
    BE_VERSION_PS_2_0 = BeVersionPs(2, 0),
    BE_VERSION_PS_3_0 = BeVersionPs(3, 0),
};
constexpr bool BeVersionIsVertex(u32 version) {
    return (version & BE_VERSION_KIND_MASK) == BE_VERSION_VERTEX;
}
constexpr bool BeVersionIsPixel(u32 version) {
    return (version & BE_VERSION_KIND_MASK) == BE_VERSION_PIXEL;
}
constexpr u32 BeVersionMajor(u32 version) {
    return (version >> 8) & 0xFF;
}
constexpr u32 BeVersionMinor(u32 version) {
    return version & 0xFF;
}

// --- instruction token: opcode bits 0-15, control bits 16-23, instruction
// length in tokens bits 24-27 (shader model 2 and up; 0 before), predicated
// bit 28, co-issue bit 30; bit 31 is clear ---
enum : u32 {
    BE_OP_NOP = 0,
    BE_OP_MOV = 1,
    BE_OP_ADD = 2,
    BE_OP_SUB = 3,
    BE_OP_MAD = 4,
    BE_OP_MUL = 5,
    BE_OP_RCP = 6,
    BE_OP_RSQ = 7,
    BE_OP_DP3 = 8,
    BE_OP_DP4 = 9,
    BE_OP_MIN = 10,
    BE_OP_MAX = 11,
    BE_OP_SLT = 12,
    BE_OP_SGE = 13,
    BE_OP_EXP = 14,
    BE_OP_LOG = 15,
    BE_OP_LIT = 16,
    BE_OP_DST = 17,
    BE_OP_LRP = 18,
    BE_OP_FRC = 19,
    BE_OP_M4X4 = 20,
    BE_OP_M4X3 = 21,
    BE_OP_M3X4 = 22,
    BE_OP_M3X3 = 23,
    BE_OP_M3X2 = 24,
    BE_OP_CALL = 25,
    BE_OP_CALLNZ = 26,
    BE_OP_LOOP = 27,
    BE_OP_RET = 28,
    BE_OP_ENDLOOP = 29,
    BE_OP_LABEL = 30,
    BE_OP_DCL = 31,
    BE_OP_POW = 32,
    BE_OP_CRS = 33,
    BE_OP_SGN = 34,
    BE_OP_ABS = 35,
    BE_OP_NRM = 36,
    BE_OP_SINCOS = 37,
    BE_OP_REP = 38,
    BE_OP_ENDREP = 39,
    BE_OP_IF = 40,
    BE_OP_IFC = 41,
    BE_OP_ELSE = 42,
    BE_OP_ENDIF = 43,
    BE_OP_BREAK = 44,
    BE_OP_BREAKC = 45,
    BE_OP_MOVA = 46,
    BE_OP_DEFB = 47,
    BE_OP_DEFI = 48,
    BE_OP_TEXCOORD = 64,  // texcrd in version 1.4
    BE_OP_TEXKILL = 65,
    BE_OP_TEX = 66,  // texld from version 1.4
    BE_OP_TEXBEM = 67,
    BE_OP_TEXBEML = 68,
    BE_OP_TEXREG2AR = 69,
    BE_OP_TEXREG2GB = 70,
    BE_OP_TEXM3X2PAD = 71,
    BE_OP_TEXM3X2TEX = 72,
    BE_OP_TEXM3X3PAD = 73,
    BE_OP_TEXM3X3TEX = 74,
    BE_OP_TEXM3X3SPEC = 76,
    BE_OP_TEXM3X3VSPEC = 77,
    BE_OP_EXPP = 78,
    BE_OP_LOGP = 79,
    BE_OP_CND = 80,
    BE_OP_DEF = 81,
    BE_OP_TEXREG2RGB = 82,
    BE_OP_TEXDP3TEX = 83,
    BE_OP_TEXM3X2DEPTH = 84,
    BE_OP_TEXDP3 = 85,
    BE_OP_TEXM3X3 = 86,
    BE_OP_TEXDEPTH = 87,
    BE_OP_CMP = 88,
    BE_OP_BEM = 89,
    BE_OP_DP2ADD = 90,
    BE_OP_DSX = 91,
    BE_OP_DSY = 92,
    BE_OP_TEXLDD = 93,
    BE_OP_SETP = 94,
    BE_OP_TEXLDL = 95,
    BE_OP_BREAKP = 96,
    BE_OP_PHASE = 0xFFFD,
    BE_OP_COMMENT = 0xFFFE,
    BE_OP_END = 0xFFFF,
};
enum : u32 {
    BE_TOKEN_END = 0x0000FFFF,
    BE_INSTR_OPCODE_MASK = 0x0000FFFF,
    BE_INSTR_CONTROL_SHIFT = 16,
    BE_INSTR_CONTROL_MASK = 0x00FF0000,
    BE_INSTR_LENGTH_SHIFT = 24,
    BE_INSTR_LENGTH_MASK = 0x0F000000,
    BE_INSTR_PREDICATED = 0x10000000,
    BE_INSTR_COISSUE = 0x40000000,
    BE_COMMENT_LENGTH_SHIFT = 16,
    BE_COMMENT_LENGTH_MASK = 0x7FFF0000,
};
// Control values: comparisons of ifc, breakc and setp; texld's flags.
enum : u32 {
    BE_COMPARE_GT = 1,
    BE_COMPARE_EQ = 2,
    BE_COMPARE_GE = 3,
    BE_COMPARE_LT = 4,
    BE_COMPARE_NE = 5,
    BE_COMPARE_LE = 6,
    BE_TEXLD_PROJECT = 1u << 16,
    BE_TEXLD_BIAS = 2u << 16,
};
constexpr u32 BeInstr(u32 opcode, u32 control = 0) {
    return opcode | (control << BE_INSTR_CONTROL_SHIFT);
}
constexpr u32 BeInstrOpcode(u32 token) {
    return token & BE_INSTR_OPCODE_MASK;
}
constexpr u32 BeInstrControl(u32 token) {
    return (token & BE_INSTR_CONTROL_MASK) >> BE_INSTR_CONTROL_SHIFT;
}
// Tokens after the instruction token (shader model 2 and up).
constexpr u32 BeInstrLength(u32 token) {
    return (token & BE_INSTR_LENGTH_MASK) >> BE_INSTR_LENGTH_SHIFT;
}
// Words of comment text after a comment token.
constexpr u32 BeCommentLength(u32 token) {
    return (token & BE_COMMENT_LENGTH_MASK) >> BE_COMMENT_LENGTH_SHIFT;
}
constexpr u32 BeCommentToken(u32 words) {
    return BE_OP_COMMENT | (words << BE_COMMENT_LENGTH_SHIFT);
}

// Name and operand tokens of an opcode for a shader version: the tokens that
// follow the instruction token in shader model 1, where there is no length
// field (dcl counts its usage token, def and defi their four values). The
// forms that changed across versions (texcoord, tex, sincos) answer for the
// version given. Unknown opcodes answer a null name and ~0u.
struct BeOpInfo {
    const char* name;
    u32 operands;
};
constexpr BeOpInfo BeOpGetInfo(u32 opcode, u32 version) {
    const bool pixel = BeVersionIsPixel(version);
    const u32 major = BeVersionMajor(version);
    const u32 minor = BeVersionMinor(version);
    switch (opcode) {
    case BE_OP_NOP: return {"nop", 0};
    case BE_OP_MOV: return {"mov", 2};
    case BE_OP_ADD: return {"add", 3};
    case BE_OP_SUB: return {"sub", 3};
    case BE_OP_MAD: return {"mad", 4};
    case BE_OP_MUL: return {"mul", 3};
    case BE_OP_RCP: return {"rcp", 2};
    case BE_OP_RSQ: return {"rsq", 2};
    case BE_OP_DP3: return {"dp3", 3};
    case BE_OP_DP4: return {"dp4", 3};
    case BE_OP_MIN: return {"min", 3};
    case BE_OP_MAX: return {"max", 3};
    case BE_OP_SLT: return {"slt", 3};
    case BE_OP_SGE: return {"sge", 3};
    case BE_OP_EXP: return {"exp", 2};
    case BE_OP_LOG: return {"log", 2};
    case BE_OP_LIT: return {"lit", 2};
    case BE_OP_DST: return {"dst", 3};
    case BE_OP_LRP: return {"lrp", 4};
    case BE_OP_FRC: return {"frc", 2};
    case BE_OP_M4X4: return {"m4x4", 3};
    case BE_OP_M4X3: return {"m4x3", 3};
    case BE_OP_M3X4: return {"m3x4", 3};
    case BE_OP_M3X3: return {"m3x3", 3};
    case BE_OP_M3X2: return {"m3x2", 3};
    case BE_OP_CALL: return {"call", 1};
    case BE_OP_CALLNZ: return {"callnz", 2};
    case BE_OP_LOOP: return {"loop", 2};
    case BE_OP_RET: return {"ret", 0};
    case BE_OP_ENDLOOP: return {"endloop", 0};
    case BE_OP_LABEL: return {"label", 1};
    case BE_OP_DCL: return {"dcl", 2};
    case BE_OP_POW: return {"pow", 3};
    case BE_OP_CRS: return {"crs", 3};
    case BE_OP_SGN: return {"sgn", 4};
    case BE_OP_ABS: return {"abs", 2};
    case BE_OP_NRM: return {"nrm", 2};
    case BE_OP_SINCOS: return {"sincos", major >= 3 ? 2u : 4u};
    case BE_OP_REP: return {"rep", 1};
    case BE_OP_ENDREP: return {"endrep", 0};
    case BE_OP_IF: return {"if", 1};
    case BE_OP_IFC: return {"ifc", 2};
    case BE_OP_ELSE: return {"else", 0};
    case BE_OP_ENDIF: return {"endif", 0};
    case BE_OP_BREAK: return {"break", 0};
    case BE_OP_BREAKC: return {"breakc", 2};
    case BE_OP_MOVA: return {"mova", 2};
    case BE_OP_DEFB: return {"defb", 2};
    case BE_OP_DEFI: return {"defi", 5};
    case BE_OP_TEXCOORD:
        return pixel && major == 1 && minor == 4 ? BeOpInfo{"texcrd", 2} : BeOpInfo{"texcoord", 1};
    case BE_OP_TEXKILL: return {"texkill", 1};
    case BE_OP_TEX:
        if (pixel && major == 1)
            return minor == 4 ? BeOpInfo{"texld", 2} : BeOpInfo{"tex", 1};
        return {"texld", 3};
    case BE_OP_TEXBEM: return {"texbem", 2};
    case BE_OP_TEXBEML: return {"texbeml", 2};
    case BE_OP_TEXREG2AR: return {"texreg2ar", 2};
    case BE_OP_TEXREG2GB: return {"texreg2gb", 2};
    case BE_OP_TEXM3X2PAD: return {"texm3x2pad", 2};
    case BE_OP_TEXM3X2TEX: return {"texm3x2tex", 2};
    case BE_OP_TEXM3X3PAD: return {"texm3x3pad", 2};
    case BE_OP_TEXM3X3TEX: return {"texm3x3tex", 2};
    case BE_OP_TEXM3X3SPEC: return {"texm3x3spec", 3};
    case BE_OP_TEXM3X3VSPEC: return {"texm3x3vspec", 2};
    case BE_OP_EXPP: return {"expp", 2};
    case BE_OP_LOGP: return {"logp", 2};
    case BE_OP_CND: return {"cnd", 4};
    case BE_OP_DEF: return {"def", 5};
    case BE_OP_TEXREG2RGB: return {"texreg2rgb", 2};
    case BE_OP_TEXDP3TEX: return {"texdp3tex", 2};
    case BE_OP_TEXM3X2DEPTH: return {"texm3x2depth", 2};
    case BE_OP_TEXDP3: return {"texdp3", 2};
    case BE_OP_TEXM3X3: return {"texm3x3", 2};
    case BE_OP_TEXDEPTH: return {"texdepth", 1};
    case BE_OP_CMP: return {"cmp", 4};
    case BE_OP_BEM: return {"bem", 3};
    case BE_OP_DP2ADD: return {"dp2add", 4};
    case BE_OP_DSX: return {"dsx", 2};
    case BE_OP_DSY: return {"dsy", 2};
    case BE_OP_TEXLDD: return {"texldd", 5};
    case BE_OP_SETP: return {"setp", 3};
    case BE_OP_TEXLDL: return {"texldl", 3};
    case BE_OP_BREAKP: return {"breakp", 1};
    case BE_OP_PHASE: return {"phase", 0};
    case BE_OP_COMMENT: return {"comment", 0};
    case BE_OP_END: return {"end", 0};
    default: return {nullptr, ~0u};
    }
}

// --- operand tokens: bit 31 set; register number bits 0-10; register type
// bits 28-30 (low three bits) and 11-12 (high two bits); relative addressing
// bit 13 (shader model 2 and up follow it with a relative-address token) ---
enum : u32 {
    BE_REG_TEMP = 0,         // r
    BE_REG_INPUT = 1,        // v
    BE_REG_CONST = 2,        // c
    BE_REG_ADDR = 3,         // a0 in vertex shaders
    BE_REG_TEXTURE = 3,      // t in pixel shaders
    BE_REG_RASTOUT = 4,      // oPos, oFog, oPts
    BE_REG_ATTROUT = 5,      // oD
    BE_REG_TEXCRDOUT = 6,    // oT
    BE_REG_OUTPUT = 6,       // o in vertex shaders of version 3
    BE_REG_CONSTINT = 7,     // i
    BE_REG_COLOROUT = 8,     // oC
    BE_REG_DEPTHOUT = 9,     // oDepth
    BE_REG_SAMPLER = 10,     // s
    BE_REG_CONST2 = 11,      // c2048..
    BE_REG_CONST3 = 12,      // c4096..
    BE_REG_CONST4 = 13,      // c6144..
    BE_REG_CONSTBOOL = 14,   // b
    BE_REG_LOOP = 15,        // aL
    BE_REG_TEMPFLOAT16 = 16,
    BE_REG_MISCTYPE = 17,    // vPos, vFace
    BE_REG_LABEL = 18,       // l
    BE_REG_PREDICATE = 19,   // p
    BE_REG_TYPES = 20,
};
// Register numbers within a type.
enum : u32 {
    BE_RASTOUT_POSITION = 0,
    BE_RASTOUT_FOG = 1,
    BE_RASTOUT_POINT_SIZE = 2,
    BE_MISCTYPE_POSITION = 0,
    BE_MISCTYPE_FACE = 1,
};
enum : u32 {
    BE_PARAM_BIT = 0x80000000,
    BE_REGNUM_MASK = 0x000007FF,
    BE_REGTYPE_SHIFT = 28,
    BE_REGTYPE_MASK = 0x70000000,
    BE_REGTYPE_SHIFT2 = 8,  // bits 11-12 hold type bits 3-4
    BE_REGTYPE_MASK2 = 0x00001800,
    BE_ADDRESS_RELATIVE = 0x00002000,
};
constexpr u32 BeRegType(u32 token) {
    return ((token & BE_REGTYPE_MASK) >> BE_REGTYPE_SHIFT) | ((token & BE_REGTYPE_MASK2) >> BE_REGTYPE_SHIFT2);
}
constexpr u32 BeRegNum(u32 token) {
    return token & BE_REGNUM_MASK;
}
constexpr bool BeRegIsRelative(u32 token) {
    return (token & BE_ADDRESS_RELATIVE) != 0;
}
// The register part of an operand token: bit 31, type and number.
constexpr u32 BeReg(u32 type, u32 number) {
    return BE_PARAM_BIT | ((type << BE_REGTYPE_SHIFT) & BE_REGTYPE_MASK) |
           ((type << BE_REGTYPE_SHIFT2) & BE_REGTYPE_MASK2) | (number & BE_REGNUM_MASK);
}

// --- destination: write mask bits 16-19 (x = bit 16), modifiers bits 20-23,
// shift bits 24-27 (4-bit signed: 1..3 multiply by 2^n, 13..15 divide) ---
enum : u32 {
    BE_MASK_X = 0x1u << 16,
    BE_MASK_Y = 0x2u << 16,
    BE_MASK_Z = 0x4u << 16,
    BE_MASK_W = 0x8u << 16,
    BE_MASK_XY = BE_MASK_X | BE_MASK_Y,
    BE_MASK_XYZ = BE_MASK_X | BE_MASK_Y | BE_MASK_Z,
    BE_MASK_ZW = BE_MASK_Z | BE_MASK_W,
    BE_MASK_XYZW = BE_MASK_XYZ | BE_MASK_W,
    BE_MASK_SHIFT = 16,
    BE_MASK_MASK = 0x000F0000,
    BE_DSTMOD_SATURATE = 0x1u << 20,
    BE_DSTMOD_PARTIAL_PRECISION = 0x2u << 20,
    BE_DSTMOD_CENTROID = 0x4u << 20,
    BE_DSTMOD_MASK = 0x00F00000,
    BE_DSTSHIFT_SHIFT = 24,
    BE_DSTSHIFT_MASK = 0x0F000000,
};
constexpr u32 BeDst(u32 type, u32 number, u32 mask = BE_MASK_XYZW) {
    return BeReg(type, number) | (mask & BE_MASK_MASK);
}
constexpr u32 BeDstMask(u32 token) {
    return (token & BE_MASK_MASK) >> BE_MASK_SHIFT;  // bit 0 = x
}
constexpr u32 BeDstShift(u32 token) {
    return (token & BE_DSTSHIFT_MASK) >> BE_DSTSHIFT_SHIFT;
}

// --- source: swizzle bits 16-23 (two bits per component, x first), source
// modifier bits 24-27 ---
enum : u32 {
    BE_SWIZZLE_SHIFT = 16,
    BE_SWIZZLE_MASK = 0x00FF0000,
    BE_SWZ_XYZW = 0xE4,
    BE_SWZ_XXXX = 0x00,
    BE_SWZ_YYYY = 0x55,
    BE_SWZ_ZZZZ = 0xAA,
    BE_SWZ_WWWW = 0xFF,
    BE_SWZ_WYZX = 0x27,
};
// Components 0..3 (x..w) read for destination components x, y, z, w.
constexpr u32 BeSwizzle(u32 x, u32 y, u32 z, u32 w) {
    return (x & 3) | ((y & 3) << 2) | ((z & 3) << 4) | ((w & 3) << 6);
}
// The swizzle that reads component c (0..3) into all four.
constexpr u32 BeSwizzleReplicate(u32 c) {
    return BeSwizzle(c, c, c, c);
}
enum : u32 {
    BE_SRCMOD_NONE = 0,
    BE_SRCMOD_NEG = 1,
    BE_SRCMOD_BIAS = 2,
    BE_SRCMOD_BIASNEG = 3,
    BE_SRCMOD_SIGN = 4,
    BE_SRCMOD_SIGNNEG = 5,
    BE_SRCMOD_COMP = 6,
    BE_SRCMOD_X2 = 7,
    BE_SRCMOD_X2NEG = 8,
    BE_SRCMOD_DZ = 9,
    BE_SRCMOD_DW = 10,
    BE_SRCMOD_ABS = 11,
    BE_SRCMOD_ABSNEG = 12,
    BE_SRCMOD_NOT = 13,
    BE_SRCMOD_COUNT = 14,
    BE_SRCMOD_SHIFT = 24,
    BE_SRCMOD_MASK = 0x0F000000,
};
constexpr u32 BeSrc(u32 type, u32 number, u32 swizzle = BE_SWZ_XYZW, u32 modifier = BE_SRCMOD_NONE) {
    return BeReg(type, number) | ((swizzle << BE_SWIZZLE_SHIFT) & BE_SWIZZLE_MASK) |
           ((modifier << BE_SRCMOD_SHIFT) & BE_SRCMOD_MASK);
}
constexpr u32 BeSrcSwizzle(u32 token) {
    return (token & BE_SWIZZLE_MASK) >> BE_SWIZZLE_SHIFT;
}
// Which component (0..3) the swizzle reads for destination component i.
constexpr u32 BeSwizzleComponent(u32 swizzle, u32 i) {
    return (swizzle >> (2 * i)) & 3;
}
constexpr u32 BeSrcModifier(u32 token) {
    return (token & BE_SRCMOD_MASK) >> BE_SRCMOD_SHIFT;
}
// The same source with another swizzle / modifier.
constexpr u32 BeSrcWithSwizzle(u32 token, u32 swizzle) {
    return (token & ~BE_SWIZZLE_MASK) | ((swizzle << BE_SWIZZLE_SHIFT) & BE_SWIZZLE_MASK);
}
constexpr u32 BeSrcWithModifier(u32 token, u32 modifier) {
    return (token & ~BE_SRCMOD_MASK) | ((modifier << BE_SRCMOD_SHIFT) & BE_SRCMOD_MASK);
}

// --- dcl: the instruction, a usage token, the destination. The usage token
// has bit 31 set, usage bits 0-4 and usage index bits 16-19; for a sampler,
// the texture type in bits 27-30 instead ---
enum : u32 {
    BE_USAGE_POSITION = 0,
    BE_USAGE_BLENDWEIGHT = 1,
    BE_USAGE_BLENDINDICES = 2,
    BE_USAGE_NORMAL = 3,
    BE_USAGE_PSIZE = 4,
    BE_USAGE_TEXCOORD = 5,
    BE_USAGE_TANGENT = 6,
    BE_USAGE_BINORMAL = 7,
    BE_USAGE_TESSFACTOR = 8,
    BE_USAGE_POSITIONT = 9,
    BE_USAGE_COLOR = 10,
    BE_USAGE_FOG = 11,
    BE_USAGE_DEPTH = 12,
    BE_USAGE_SAMPLE = 13,
    BE_USAGE_MASK = 0x0000001F,
    BE_USAGEINDEX_SHIFT = 16,
    BE_USAGEINDEX_MASK = 0x000F0000,
    BE_SAMPLER_TYPE_SHIFT = 27,
    BE_SAMPLER_TYPE_MASK = 0x78000000,
    BE_SAMPLER_2D = 2,
    BE_SAMPLER_CUBE = 3,
    BE_SAMPLER_VOLUME = 4,
};
constexpr u32 BeDclUsage(u32 usage, u32 index = 0) {
    return BE_PARAM_BIT | (usage & BE_USAGE_MASK) | ((index << BE_USAGEINDEX_SHIFT) & BE_USAGEINDEX_MASK);
}
constexpr u32 BeDclSampler(u32 samplerType) {
    return BE_PARAM_BIT | ((samplerType << BE_SAMPLER_TYPE_SHIFT) & BE_SAMPLER_TYPE_MASK);
}
constexpr u32 BeDclGetUsage(u32 token) {
    return token & BE_USAGE_MASK;
}
constexpr u32 BeDclGetUsageIndex(u32 token) {
    return (token & BE_USAGEINDEX_MASK) >> BE_USAGEINDEX_SHIFT;
}
constexpr u32 BeDclGetSamplerType(u32 token) {
    return (token & BE_SAMPLER_TYPE_MASK) >> BE_SAMPLER_TYPE_SHIFT;
}

// Float literals of def travel as their bit patterns.
constexpr u32 BeFloatBits(float f) {
    return __builtin_bit_cast(u32, f);
}
constexpr float BeBitsFloat(u32 bits) {
    return __builtin_bit_cast(float, bits);
}
