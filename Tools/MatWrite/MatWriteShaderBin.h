// Writes the compiled-shader chunk ("DX9S") of material data from a
// description: samplers, shader blobs and techniques of passes, laid out one
// after another with every offset counted from its own word. The layout
// tells where each record went, so tests can break any word afterwards.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    MATWRITE_TAG_SHADERBIN = 0x53395844,  // "DX9S"
    MATWRITE_NO_SHADER = 0xFFFFFFFF,      // a pass's vertex shader: none
};

struct MatWriteShaderBlob {
    std::vector<u32> tokens;
    // Per constant its word (low 16 bits first register, high 16 bits count) and name.
    std::vector<std::pair<u32, std::string>> constants;
};

struct MatWriteSampler {
    u32 layer = 0;
    std::vector<u32> states;  // an encoded sampler-state list, or empty for none
};

struct MatWritePass {
    std::vector<u32> renderStates;  // an encoded render-state list, or empty for none
    std::vector<u32> samplers;      // indices into the sampler table
    u32 pixelShader = 0;
    u32 vertexShader = MATWRITE_NO_SHADER;
    std::vector<u32> texGen;
    std::vector<u32> xform;         // as many as texGen
    u32 vertexFlags = 0;
    u32 passFlags = 0;
};

struct MatWriteTechnique {
    std::string name = "high";
    u32 versions = 0;  // low 16 bits vertex, high 16 bits pixel shader version
    std::vector<MatWritePass> passes;
};

struct MatWriteShaderBinDesc {
    std::vector<MatWriteSampler> samplers;
    std::vector<MatWriteShaderBlob> shaders;
    std::vector<MatWriteTechnique> techniques;
};

// Byte positions of the records within the chunk.
struct MatWriteShaderBinLayout {
    std::vector<u32> samplers;
    std::vector<u32> shaders;
    std::vector<u32> techniques;
    std::vector<std::vector<u32>> passes;  // per technique
};

// The whole chunk, its tag and size words first.
std::vector<u8> MatWriteShaderBin(const MatWriteShaderBinDesc& desc, MatWriteShaderBinLayout* layout = nullptr);

// Small helpers for tests: a word of the chunk read or overwritten.
u32 MatWriteGet32(const std::vector<u8>& bytes, u32 at);
void MatWriteSet32(std::vector<u8>& bytes, u32 at, u32 value);
