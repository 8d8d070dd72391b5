// The built-in shader constants that the draw code sets for every draw and
// that generated vertex shaders read; their names are also the GLSL uniform
// names. Material shader constants take the ids from BE_CONST_BUILTINS on.
#pragma once

#include "Base/Rtl/RtlTypes.h"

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
