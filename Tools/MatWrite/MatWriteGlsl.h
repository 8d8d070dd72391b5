// Material data whose programs are GLSL ES 3.00 text: the text blob of the
// compiled-shader chunk, and a whole effect record of one technique, "high",
// of one pass, as the post-process passes draw with.
#pragma once

#include <string>
#include <vector>

#include "Tools/MatWrite/MatWriteShaderBin.h"

enum : u32 {
    MATWRITE_GLSL_TAG = 0x4C534C47,  // "GLSL"
    MATWRITE_SORT_TRANSLUCENT = 8,       // sort code of sort order 11
    MATWRITE_HEADER_TRANSLUCENT = 0x80,  // header flag: the material blends
    MATWRITE_GLES_ONLY = 0xFFFFFFFF,     // versions no Direct3D 9 adapter reports
    MATWRITE_PASS_TEX_MATRICES = 0x800,  // pass flag: the pass reads texture transforms
};

// A blob of the version token, one comment token (the tag, then the text
// with its terminator, padded to a word) and the end token; each constant
// gets one register of its own, in the order given.
MatWriteShaderBlob MatWriteGlslBlob(bool pixel, const std::string& text, const std::vector<std::string>& constants);

// The names of the "uniform vec4 NAME;" lines of a text, in their order.
std::vector<std::string> MatWriteGlslConstants(const std::string& text);
// The uniform names of a vertex program: its "uniform mat4" names, then its
// "uniform vec4" names, each in their order (an array by its name alone).
std::vector<std::string> MatWriteGlslVertexConstants(const std::string& text);

struct MatWriteEffectDesc {
    std::string vertexText;
    std::string pixelText;
    u32 textureCount = 1;     // samplers 0.. on layers 0..: bilinear, clamped
    bool alphaBlend = false;  // source-alpha blending, else replacement
    // Model materials: the back end makes the vertex program from the vertex
    // format (vertexText unused) with these coordinate words (BeTexGen), and
    // the samplers repeat.
    bool vertexFromFormat = false;
    std::vector<u32> texGen;
    // Per texGen word the record's texture transform (its index, with 0x100
    // when the coordinates are projected); empty: none.
    std::vector<u32> xform;
    bool clamp = false;    // model materials whose samplers clamp all the same
    bool mipmaps = false;  // samplers read the nearest mip level
    u16 cubeTextures = 0;  // bit i: texture i is a cube texture
    std::string technique = "high";
    // The technique's least shader versions (low 16 bits vertex, high 16 bits
    // pixel); MATWRITE_GLES_ONLY keeps a Direct3D 9 device from choosing it.
    u32 versions = 0;
};

// The QMAT record: the header chunk (textureCount textures) and the chunk.
std::vector<u8> MatWriteEffect(const MatWriteEffectDesc& desc);

// For the build-time writers of records from GLSL sources: a whole text file
// (false when it cannot be read), a C++ array of constant bytes appended to
// out, and the generated file written unless it already holds the text, so
// that nothing rebuilds (false when it cannot be written).
bool MatWriteReadText(const std::string& path, std::string* text);
void MatWriteByteArray(std::string* out, const std::string& name, const std::vector<u8>& bytes);
// A program's blob as the array name, and its constants' names as the array
// nameConstants, appended to out.
void MatWriteProgramArray(std::string* out, const std::string& name, bool pixel, const std::string& text,
                          const std::vector<std::string>& constants);
bool MatWriteSourceFile(const std::string& path, const std::string& text);
