// Texture-stage words of any content, as material data may hand them to the
// fragment generator: the first byte picks the key bits, the rest are the
// words, little-endian. Only the text is generated; nothing reaches GL.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size)
        return 0;
    const u32 bits = data[0];
    std::vector<u32> words((size - 1) / 4);
    for (size_t i = 0; i < words.size(); ++i) {
        const uint8_t* p = data + 1 + i * 4;
        words[i] = (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
    }
    const IGlFragmentKey key{bits & 0x0F, bits >> 4, bits & 1, (bits & 2) ? (u32)GL_PASS_HALF_TEXEL : 0u,
                             (u32)words.size(), words.data()};
    IGlText text;
    IGlShaderGenFragmentText(&text, key);
    return 0;
}
