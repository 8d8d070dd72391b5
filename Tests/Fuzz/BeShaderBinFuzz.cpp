// The compiled-shader chunk of material data over any bytes: the first four
// bytes choose the quality, the device's shader versions, the shader flags
// and the anisotropy; the rest is the chunk. A chunk that passes the check is
// read as a back end reads it: the technique choice, every pass entry,
// every sampler and every shader blob with its tokens, GLSL text and
// constant names.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/BackEnd/BeShaderBin.h"

namespace {

constexpr size_t PARAM_BYTES = 4;

void ReadAll(const BeShaderBin& bin, const u8* params) {
    const u32 versions[2] = {(u32)params[1] << 8, (u32)params[1] << 4};
    const int transforms[4] = {0, 3, -1, 0x7F};
    BeShaderBinChooseTechnique(bin, params[0] & 3, 1, (params[0] & 4) ? versions : nullptr);
    const u32 anisotropy = (params[3] & 3) ? 2u << (params[3] & 3) : 0;
    for (u32 t = 0; t < bin.techniqueCount; ++t) {
        const BeShaderBinTechnique technique = BeShaderBinGetTechnique(bin, t);
        for (u32 p = 0; p < technique.passCount; ++p) {
            BeShaderBinPass pass;
            BeShaderBinGetPass(bin, t, p, &pass);
            BeShaderBinEntry entry;
            BeShaderBinBuildEntry(bin, pass, (u32)params[2] << 2, params[3] >> 6, transforms, anisotropy, &entry);
        }
    }
    for (u32 s = 0; s < bin.samplerCount; ++s) {
        BeShaderBinSampler sampler;
        BeShaderBinGetSampler(bin, s, &sampler);
    }
    TGrowArray<u32> tokens;
    for (u32 s = 0; s < bin.shaderCount; ++s) {
        const BeShaderBlob blob = BeShaderBinGetBlob(bin, s);
        BeShaderBlobGetTokens(blob.blob, &tokens);
        const char* text = nullptr;
        u32 length = 0;
        if (BeShaderBlobGetGlsl(blob.blob, &text, &length) == SHADERBIN_BLOB_GLSL && std::strlen(text) != length)
            __builtin_trap();
        for (u32 c = 0; c < blob.constCount; ++c) {
            BeShaderBlobGetConstWord(blob.blob, c);
            if (!std::strlen(BeShaderBlobGetConstName(blob.blob, c)))
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < PARAM_BYTES)
        return 0;
    // A copy of exactly the chunk's bytes, so any read past them is caught.
    u8* chunk = new u8[size - PARAM_BYTES];
    std::memcpy(chunk, data + PARAM_BYTES, size - PARAM_BYTES);
    BeShaderBin bin;
    if (BeShaderBinValidate(chunk, size - PARAM_BYTES, &bin))
        ReadAll(bin, data);
    delete[] chunk;
    return 0;
}
