// Vertex shaders generated from a small key: vertex format, lighting word and
// texture-coordinate words. The result is a vs_1_1 token stream
// (BeShaderTokens.h) and a constant map of pairs {built-in constant id,
// first register | register count << 16} in order of first use.
#pragma once

#include "Base/Rtl/Rtl.h"

// lightKey
enum : u32 {
    BE_LIGHTKEY_DIR_MASK = 0x7,
    BE_LIGHTKEY_POINT_SHIFT = 3,
    BE_LIGHTKEY_POINT_MASK = 0x38,
    BE_LIGHTKEY_HAZE_SHIFT = 6,
    BE_LIGHTKEY_HAZE_MASK = 0xC0,
    BE_LIGHTKEY_DIFFUSE = 0x100,
    BE_LIGHTKEY_DUAL_LIGHTING = 0x200,
    BE_LIGHTKEY_VIEW_FACTOR = 0x400,
    BE_LIGHTKEY_WRAPPED = 0x800,
    BE_LIGHTKEY_HALVE = 0x1000,
};
// hazeMode
enum : u32 {
    BE_HAZE_LINEAR = 0,
    BE_HAZE_LINEAR_HEIGHT = 1,
    BE_HAZE_NONE = 2,
};
constexpr u32 BeLightKey(u32 dirCount, u32 pointCount, u32 hazeMode, u32 flags) {
    return (dirCount & 7) | ((pointCount & 7) << BE_LIGHTKEY_POINT_SHIFT) | ((hazeMode & 3) << BE_LIGHTKEY_HAZE_SHIFT) | flags;
}

// texGen words: one per output coordinate.
enum : u32 {
    BE_TEXGEN_NONE = 0xFFFFFFFF,
    BE_TEXGEN_INDEX_MASK = 0xF,
    BE_TEXGEN_SPACE_SHIFT = 4,
    BE_TEXGEN_SPACE_MASK = 0xF0,
    BE_TEXGEN_PROJECTED = 0x100,
    BE_TEXGEN_VECTOR = 0x200,
    BE_TEXGEN_SPHERE_MAP = 0x400,
    BE_TEXGEN_REFLECT = 0x2000,
    BE_TEXGEN_TRANSFORM_2D = 0x8000,
    BE_TEXGEN_TRANSFORM = 0x10000,
    BE_TEXGEN_TO_COLOR = 0x20000,
    BE_TEXGEN_COLOR_SWIZZLE = 0x40000,
    BE_TEXGEN_MAX = 7,
};
// coordIndex: 0..7 a vertex coordinate set, then:
enum : u32 {
    BE_TEXSRC_EYE_DIR = 8,
    BE_TEXSRC_HALF_ANGLE = 9,
    BE_TEXSRC_LIGHT_DIR = 10,
    BE_TEXSRC_NORMAL = 11,
    BE_TEXSRC_POSITION = 12,
    BE_TEXSRC_DEPTH = 13,  // only as the whole word
};
// space
enum : u32 {
    BE_SPACE_OBJECT = 0,
    BE_SPACE_TANGENT = 1,
    BE_SPACE_VIEW = 2,
    BE_SPACE_WORLD = 3,
};
constexpr u32 BeTexGen(u32 coordIndex, u32 space = 0, u32 flags = 0) {
    return (coordIndex & BE_TEXGEN_INDEX_MASK) | ((space & 0xF) << BE_TEXGEN_SPACE_SHIFT) | flags;
}

// The generator as each back end reads the vertex format: the Direct3D
// 9-style word, or the GR_FVF word. tokens is emptied; constMap is appended
// to, so callers pass it empty. Answers false, with tokens empty, constMap as
// it came and a log line, when the key needs more constant registers than the named
// constants may take (the texture-coordinate words come from material data):
// callers treat it as a shader the device refused.
bool IDxShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, u32 fvf, u32 texGenCount,
                        const u32* texGen, u32 boneCount);
bool IGlShaderGenVertex(TGrowArray<u32>* tokens, TGrowArray<u32>* constMap, u32 lightKey, u32 fvf, u32 texGenCount,
                        const u32* texGen, u32 boneCount);
