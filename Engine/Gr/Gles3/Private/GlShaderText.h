// GLSL ES 3.00 program text: the growable text that shader sources are built
// in, the two fixed blocks every fragment shader carries, and the compile and
// link sequences every shader of this back end goes through.
#pragma once

#include <GLES3/gl3.h>

#include "Base/Rtl/Rtl.h"

// A growable character buffer, always NUL-terminated after its text.
struct IGlText {
    TGrowArray<char> chars{256};
};

void IGlTextClear(IGlText* text);
void IGlTextAppend(IGlText* text, const char* str);
void IGlTextAppendf(IGlText* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The text so far (never null) and its length without the terminator.
const char* IGlTextPtr(const IGlText* text);
u32 IGlTextLength(const IGlText* text);

// The fragment uniform block with the depth sampler, and the alpha-test,
// depth-test and fog lines that end every fragment shader's main.
const char* IGlGlslFragmentHeader();
const char* IGlGlslFragmentEpilogue();

// Compiles a text of length bytes as a shader of the type (GL_VERTEX_SHADER or
// GL_FRAGMENT_SHADER). The shader, or 0 when it did not compile (its
// information log is logged).
GLuint IGlShaderCompile(GLenum type, u32 length, const char* text);

// Links the two shaders into a program, or 0 (the program is deleted, the
// shaders stay the caller's).
GLuint IGlProgramLink(GLuint vertexShader, GLuint fragmentShader);

// Translates Direct3D 9 shader tokens (at most tokenCount words) into GLSL and
// compiles them. The constant map: range i is names[i], covering registers
// rangeWords[i] & 0xFFFF onwards, (rangeWords[i] >> 16) of them. fvf gives a
// vertex shader's attribute locations; the masks say which pixel-shader
// samplers read flipped textures and which stages read projected. The
// shader, or 0 when the tokens do not translate or the text does not compile.
GLuint IGlShaderTranspile(const u32* tokens, u32 tokenCount, u32 rangeCount, const char* const* names,
                          const u32* rangeWords, u32 fvf, u32 flipMask, u32 projectionMask);
GLuint IGlShaderTranspileVertex(const u32* tokens, u32 tokenCount, u32 rangeCount, const char* const* names,
                                const u32* rangeWords, u32 fvf);
GLuint IGlShaderTranspilePixel(const u32* tokens, u32 tokenCount, u32 rangeCount, const char* const* names,
                               const u32* rangeWords, u32 flipMask, u32 projectionMask);
