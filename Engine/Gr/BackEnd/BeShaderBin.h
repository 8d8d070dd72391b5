// Compiled shaders in material data: the "DX9S" chunk with its samplers,
// Direct3D 9 shader blobs and techniques of passes, read the same way by both
// back ends. The chunk comes from files, so it is checked whole once
// (BeShaderBinValidate) and only then read; the readers copy words out, so a
// chunk need not be aligned.
//
// Offsets inside the chunk are signed and relative to the word that holds
// them. Everything a checked chunk points at lies inside it, each shader
// blob's tokens, constants and names inside the blob itself.
#pragma once

#include "Base/Rtl/Rtl.h"

enum : u32 {
    SHADERBIN_CHUNK_TAG = 0x53395844,          // "DX9S"
    QMAT_DATA_CHUNK_TECHNIQUE = 0x48434554,    // "TECH"
    QMAT_DATA_CHUNK_PASS = 0x53534150,         // "PASS"
    SHADERBIN_NONE = 0xFFFFFFFF,               // no technique, no shader

    // Limits on counts read from a chunk; a chunk beyond them is refused.
    SHADERBIN_MAX_SAMPLERS = 256,
    SHADERBIN_MAX_SHADERS = 256,
    SHADERBIN_MAX_TECHNIQUES = 64,
    SHADERBIN_MAX_PASSES = 64,                 // per technique
    SHADERBIN_MAX_CONSTANTS = 256,             // per shader blob
    SHADERBIN_MAX_NAME = 127,                  // characters of a constant name
    SHADERBIN_PASS_SAMPLERS = 7,               // samplers of one pass
    SHADERBIN_TEXGENS = 7,                     // texture-coordinate sets of one pass
    SHADERBIN_RS_WORDS = 2 + 64,               // longest render-state list
    SHADERBIN_SS_WORDS = 1 + 32,               // longest sampler-state list

    // Pass flags.
    SHADERBIN_PASS_CULL_CCW = 0x1,
    SHADERBIN_PASS_CULL_CW = 0x2,
    SHADERBIN_PASS_FOG_BLACK = 0x80,
    SHADERBIN_PASS_FOG_GREY = 0x100,
    SHADERBIN_PASS_FOG_WHITE = 0x200,

    SHADERBIN_XFORM_PROJECTED = 0x100,

    // A blob whose program is GLSL ES 3.00 text rather than tokens: the
    // version token, one comment token whose first word is this tag and whose
    // other words hold the NUL-terminated text, then the end token. Its
    // constants are bound by name, one register each.
    SHADERBIN_GLSL_TAG = 0x4C534C47,           // "GLSL"
};

// A checked chunk: byte positions from its start.
struct BeShaderBin {
    const u8* chunk;
    u32 end;  // 8 + the chunk's size word
    u32 samplerCount;
    u32 shaderCount;
    u32 techniqueCount;
    u32 samplerTable;
    u32 shaderTable;
    u32 techniqueTable;
    u64 pixelShaders[SHADERBIN_MAX_SHADERS / 64];  // bit per shader: its version token says pixel
};

struct BeShaderBinTechnique {
    char quality;  // the name's first character: 'h', 'm', 'l' or other
    u32 minVertexVersion;
    u32 minPixelVersion;
    u32 passCount;
};

// One pass record, decoded. A pass without a render-state list carries the
// empty list {0, 0}.
struct BeShaderBinPass {
    u32 renderStateCount;
    u32 renderStates[SHADERBIN_RS_WORDS];
    u32 samplerCount;
    u32 samplers[SHADERBIN_PASS_SAMPLERS];  // indices into the chunk's sampler table
    u32 pixelShader;                        // index into the shader table
    u32 vertexShader;                       // SHADERBIN_NONE for none
    u32 texGenCount;
    u32 texGen[SHADERBIN_TEXGENS];
    u32 xform[SHADERBIN_TEXGENS];           // -1 none, else table index | SHADERBIN_XFORM_PROJECTED
    u32 vertexFlags;
    u32 passFlags;
};

// A sampler record; a record without a list carries the empty list {0}.
struct BeShaderBinSampler {
    u32 layer;
    u32 stateCount;
    u32 states[SHADERBIN_SS_WORDS];
};

// A shader blob inside the chunk: the whole blob (8 + its size word bytes),
// which a copy keeps whole since every offset inside stays inside.
struct BeShaderBlob {
    const u8* blob;
    u32 bytes;
    u32 tokenCount;  // at least 1: the version token
    u32 constCount;
    bool isPixelShader;
};

// Checks the chunk in the first `available` bytes at chunk; false when any
// count, offset, record or list is bad.
bool BeShaderBinValidate(const void* chunk, u64 available, BeShaderBin* bin);

BeShaderBinTechnique BeShaderBinGetTechnique(const BeShaderBin& bin, u32 technique);
void BeShaderBinGetPass(const BeShaderBin& bin, u32 technique, u32 pass, BeShaderBinPass* out);
void BeShaderBinGetSampler(const BeShaderBin& bin, u32 sampler, BeShaderBinSampler* out);
BeShaderBlob BeShaderBinGetBlob(const BeShaderBin& bin, u32 shader);

// Readers of a blob (a checked one, or a whole copy of one).
u32 BeShaderBlobGetToken(const u8* blob, u32 index);
void BeShaderBlobGetTokens(const u8* blob, TGrowArray<u32>* tokens);
// Constant index: low 16 bits the first register, high 16 bits the count.
u32 BeShaderBlobGetConstWord(const u8* blob, u32 index);
// A plain identifier, NUL-terminated inside the blob.
const char* BeShaderBlobGetConstName(const u8* blob, u32 index);

// What a blob's tokens hold: a token program, well-formed GLSL text, or a
// comment tagged GLSL that is malformed (no end token right behind it, no
// terminator, empty text), which no back end may compile.
enum BeShaderBlobKind : u32 {
    SHADERBIN_BLOB_TOKENS,
    SHADERBIN_BLOB_GLSL,
    SHADERBIN_BLOB_GLSL_BAD,
};
// For SHADERBIN_BLOB_GLSL, *text points into the blob and *length excludes
// the terminator.
BeShaderBlobKind BeShaderBlobGetGlsl(const u8* blob, const char** text, u32* length);

// The technique for a shader quality (0 chooses none), or SHADERBIN_NONE.
// deviceVersions {vertex, pixel} limits the eligible techniques; null makes
// every one eligible. A name of another letter is logged with shaderId and
// still chosen.
u32 BeShaderBinChooseTechnique(const BeShaderBin& bin, u32 quality, u32 shaderId, const u32* deviceVersions);

// What a pass entry keeps of its pass, in both back ends.
struct BeShaderBinEntry {
    u32 cullMode;
    u32 pixelShaderId;   // shader data ids, set by the back end
    u32 vertexShaderId;  // SHADERBIN_NONE: generated
    u32 vertexFlags;
    u32 layers[SHADERBIN_PASS_SAMPLERS];
    u32 xform[SHADERBIN_TEXGENS];
    // Word 0 the sampler count k, words 1..k where each sampler's list
    // starts, then the lists.
    TArray<u32> samplerWords;
};

// The anisotropy level for passes of material data: 0 for none.
u32 BeShaderBinAnisotropy(u32 textureFilterMode, u32 devCaps);

// Fills everything but the shader ids. Shader flags: 0x4, 0x8, 0x10 force
// the cull mode, 0x1000 adds vertex flag 0x10.
void BeShaderBinBuildEntry(const BeShaderBin& bin, const BeShaderBinPass& pass, u32 shaderFlags,
                           u32 transformCount, const int* transformTable, u32 anisotropy,
                           BeShaderBinEntry* entry);

// The fog colour a pass draws with while fog is on.
u32 BeShaderBinFogColor(u32 passFlags, u32 contextFogColor);
