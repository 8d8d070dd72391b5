// Shader tokens into GLSL over any bytes: the first four bytes give the
// vertex format (two bytes), the flip mask and the projection mask; the rest
// are the tokens, little-endian. Whatever the tokens, the pieces hold only
// printable text, no comment or directive of their own: "#" only starts the
// translator's "#error" lines, and the only comments are the translator's.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Fuzz/FuzzInit.h"

#include "Engine/Gr/Gles3/Private/GlShader.h"

namespace {

constexpr size_t MAX_TOKENS = 4096;

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

void CheckText(const IGlText* piece) {
    const char* text = IGlTextPtr(piece);
    for (const char* c = text; *c; ++c)
        Check(*c == '\n' || (*c >= ' ' && *c <= '~'));
    for (const char* hash = std::strchr(text, '#'); hash; hash = std::strchr(hash + 1, '#')) {
        const char* line = hash;
        while (line > text && line[-1] == ' ')
            --line;
        Check((line == text || line[-1] == '\n') && !std::strncmp(hash, "#error ", 7));
    }
    for (const char* slash = std::strstr(text, "//"); slash; slash = std::strstr(slash + 2, "//"))
        Check(!std::strncmp(slash, "// phase\n", 9) || !std::strncmp(slash, "// EmitTexldl ", 14));
    for (const char* open = std::strstr(text, "/*"); open; open = std::strstr(open + 2, "/*"))
        Check(!std::strncmp(open, "/*??? ", 6));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const u32 fvf = data[0] | (data[1] << 8);
    const u32 flipMask = data[2];
    const u32 projectionMask = data[3];
    std::vector<u32> tokens;
    for (size_t at = 4; at + 4 <= size && tokens.size() < MAX_TOKENS; at += 4)
        tokens.push_back((u32)data[at] | ((u32)data[at + 1] << 8) | ((u32)data[at + 2] << 16) |
                         ((u32)data[at + 3] << 24));

    static const char* const s_names[] = {"grWorldViewProj", "grBones", "M", nullptr, "u_tint"};
    static const u32 s_words[] = {0 | (4u << 16), 53 | (60u << 16), 10 | (2u << 16), 20 | (4u << 16),
                                  30 | (1u << 16)};
    IGlGlslTranslator state;
    IGlGlslTranslatorInit(&state, 5, s_names, s_words, fvf, flipMask, projectionMask);
    const bool ok = IGlGlslTranslateTokens(&state, tokens.data(), (u32)tokens.size());
    Check(ok == !state.failed);
    Check(ok || std::strstr(IGlTextPtr(&state.body), "#error "));
    for (const IGlText* piece : {&state.constants, &state.uniformDecls, &state.samplerDecls, &state.varyings,
                                 &state.temporaries, &state.body})
        CheckText(piece);
    IGlGlslTranslatorDestroy(&state);
    return 0;
}
