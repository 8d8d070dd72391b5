// Fragment shaders generated from a pass's texture-stage lists: the key the
// fragment shader cache files a shader under, and the generator.
#pragma once

#include "Engine/Gr/Gles3/Private/GlShaderStage.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"

// What a fragment shader is generated from. words are the pass's stage
// lists: per stage its texture-stage-state list and its sampler-state list,
// ended by an empty stage (0, 0).
struct IGlFragmentKey {
    u32 flipMask;        // bit t: coordinate set t is flipped vertically
    u32 projectionMask;  // bit t: coordinate set t is divided by its w
    u32 flags;           // bit 0: the vertex shader writes v_output0; bit 1: the lean form
    u32 passFlags;       // GL_PASS_HALF_TEXEL: coordinates move back half a texel
    u32 wordCount;
    const u32* words;
};

constexpr u32 IGL_FRAGMENT_FLAG_DIFFUSE = 0x1;
// The lean form for draws with alpha test, fragment depth test and fog all
// off: no epilogue and no fog input, the same pixels for less work a pixel.
constexpr u32 IGL_FRAGMENT_FLAG_LEAN = 0x2;

// Writes the fragment shader's text for the key into text (emptied first).
// False, with a log line, when the words are not well-formed lists.
bool IGlShaderGenFragmentText(IGlText* text, const IGlFragmentKey& key);

// Generates and compiles the fragment shader for the key; 0 when the words
// are malformed or the text does not compile.
GLuint IGlShaderGenFragment(u32 flipMask, u32 projectionMask, u32 flags, u32 passFlags, u32 wordCount,
                            const u32* words);
