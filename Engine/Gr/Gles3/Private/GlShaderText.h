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
