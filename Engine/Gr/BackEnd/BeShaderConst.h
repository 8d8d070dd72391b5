// The built-in shader constants that the draw code sets for every draw and
// that generated vertex shaders read; their names are also the GLSL uniform
// names. Material shader constants take the ids from BE_CONST_BUILTINS on.
#pragma once

#include "Base/Rtl/Rtl.h"

struct DdiDrawConstant;
struct GrDdiCallbacks;

enum : u32 {
    BE_CONST_PROJECTION = 0,
    BE_CONST_VIEW = 1,
    BE_CONST_VIEW_PROJ = 2,
    BE_CONST_WORLD = 3,
    BE_CONST_WORLD_VIEW = 4,
    BE_CONST_WORLD_VIEW_PROJ = 5,
    BE_CONST_LIGHT_AMBIENT = 6,
    BE_CONST_LIGHT_DIR_DIFFUSE0 = 7,  // .. 14
    BE_CONST_LIGHT_DIR_DIR0 = 15,     // .. 22
    BE_CONST_LIGHT_PT_DIFFUSE0 = 23,  // .. 30
    BE_CONST_LIGHT_PT_POS0 = 31,      // .. 38
    BE_CONST_TEX_TRANS0 = 39,         // .. 46
    BE_CONST_CAMERA_POSITION = 47,
    BE_CONST_MODEL_COLOR = 48,
    BE_CONST_TIME = 49,
    BE_CONST_HAZE_COLOR = 50,
    BE_CONST_HAZE_HEIGHT = 51,
    BE_CONST_HAZE_PARAMS = 52,
    BE_CONST_BONES = 53,
    BE_CONST_BUILTINS = 54,
    BE_CONST_LIGHTS = 8,  // of each kind
    BE_CONST_TEX_TRANSFORMS = 8,
};

// The name of a built-in constant, null for any id from BE_CONST_BUILTINS on.
const char* BuiltinConstantName(u32 id);
// The built-in id of a constant name, BE_CONST_BUILTINS when it is none.
u32 BuiltinConstantId(const char* name);

// Registers a built-in occupies; grBones holds three per bone.
u32 BuiltinConstantRegisterCount(u32 id, u32 boneCount);

// A shader's constant binding: pairs {constant id, register word}, the word
// being the first register in the low 16 bits and the count in the high 16,
// sorted by id. Material constants (ids from BE_CONST_BUILTINS on) are
// registered with the front end under their names and counts. Appends to
// binding, which the caller passes empty.
void ShaderBindingBuild(const char* const* names, const u32* words, u32 count, const GrDdiCallbacks& callbacks,
                        TGrowArray<u32>* binding);
// The same for the constant table of a shader blob (BeShaderBin.h).
void ShaderBindingBuildBlob(const u8* blob, u32 constCount, const GrDdiCallbacks& callbacks,
                            TGrowArray<u32>* binding);

// The draw's own value of material constant n, null when the draw has none;
// constants are sorted by id.
const DdiDrawConstant* ShaderDrawConstantFind(const DdiDrawConstant* constants, u32 count, u32 n);

// The vertex shader key word of a draw: vertex flags, fog mode, point and
// directional light counts. Fog mode 2 (none) when fog is off or the draw
// has BE_DRAW_NO_FOG, else 1 for height fog, 0 for plain fog.
enum : u32 {
    BE_DRAW_NO_FOG = 0x100,
    BE_DRAW_VERTEX_FLAG8 = 0x800,  // adds vertex flag 8
    BE_KEY_LIGHTS_MAX = 7,         // per kind in the key word
};
u32 ShaderVertexKeyWord(u32 vertexFlags, u32 drawFlags, bool fogOn, bool heightFogOn, u32 dirCount, u32 pointCount);
