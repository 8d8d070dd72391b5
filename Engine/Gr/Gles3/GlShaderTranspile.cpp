// Translated shaders: the translator's pieces put together as one program
// text, then compiled.
#include "GlShader.h"

namespace {

void AppendSection(IGlText* text, const IGlText& piece) {
    if (IGlTextLength(&piece)) {
        IGlTextAppend(text, IGlTextPtr(&piece));
        IGlTextAppend(text, "\n");
    }
}

}  // namespace

u32 IGlGlslTranslate(IGlGlslTranslator* state, const u32* tokens, u32 tokenCount, IGlText* text) {
    IGlTextClear(text);
    IGlGlslTranslateTokens(state, tokens, tokenCount);
    const u32 type = IGlGlslShaderType(state);
    const bool fragment = type == GL_GLSL_SHADER_FRAGMENT;

    // Every fragment shader's epilogue reads v_fog, so every vertex shader
    // writes it, if only with zero.
    const bool fogWritten = IGlGlslHasName(state, "v_fog");
    if (!fogWritten)
        IGlGlslDeclareVarying(state, "v_fog", -1);

    IGlTextAppendf(text, "#version 300 es // %s shader\nprecision highp float;\n", fragment ? "fragment" : "vertex");
    if (fragment)
        IGlTextAppend(text, IGlGlslFragmentHeader());
    AppendSection(text, state->samplerDecls);
    AppendSection(text, state->uniformDecls);
    AppendSection(text, state->varyings);
    if (fragment)
        IGlTextAppend(text, "out vec4 fragColor;\n");
    IGlTextAppend(text, "void main () {\n\n");
    AppendSection(text, state->constants);
    AppendSection(text, state->temporaries);
    IGlTextAppend(text, IGlTextPtr(&state->body));
    if (fragment)
        IGlTextAppend(text, IGlGlslFragmentEpilogue());
    else if (!fogWritten)
        IGlTextAppend(text, "    v_fog = vec4(0.0);\n");
    // Direct3D saturates the colour outputs: ambient and key light together
    // would otherwise light a modulated texture brighter than itself.
    if (!fragment)
        for (const char* colour : {"v_output0", "v_output1"})
            if (IGlGlslHasName(state, colour))
                IGlTextAppendf(text, "    %s = clamp(%s, 0.0, 1.0);\n", colour, colour);
    IGlTextAppend(text, "}\n");
    return type;
}

GLuint IGlShaderTranspile(const u32* tokens, u32 tokenCount, u32 rangeCount, const char* const* names,
                          const u32* rangeWords, u32 fvf, u32 flipMask, u32 projectionMask) {
    IGlGlslTranslator state;
    IGlGlslTranslatorInit(&state, rangeCount, names, rangeWords, fvf, flipMask, projectionMask);
    IGlText text;
    const u32 type = IGlGlslTranslate(&state, tokens, tokenCount, &text);
    GLuint shader = 0;
    // A failed translation is logged already; its text would only fail again.
    if (!state.failed)
        shader = IGlShaderCompile(type, IGlTextLength(&text), IGlTextPtr(&text));
    IGlGlslTranslatorDestroy(&state);
    return shader;
}

GLuint IGlShaderTranspileVertex(const u32* tokens, u32 tokenCount, u32 rangeCount, const char* const* names,
                                const u32* rangeWords, u32 fvf) {
    return IGlShaderTranspile(tokens, tokenCount, rangeCount, names, rangeWords, fvf, 0, 0);
}

GLuint IGlShaderTranspilePixel(const u32* tokens, u32 tokenCount, u32 rangeCount, const char* const* names,
                               const u32* rangeWords, u32 flipMask, u32 projectionMask) {
    return IGlShaderTranspile(tokens, tokenCount, rangeCount, names, rangeWords, 0, flipMask, projectionMask);
}
