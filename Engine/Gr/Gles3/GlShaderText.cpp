// The text buffer shaders are built in, the fragment shader's fixed blocks,
// compiling and linking.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "GlShaderText.h"

namespace {

// Under std140 each vec4 takes 16 bytes, so the biases start at 32, the bump matrices at 64 and
// discardSettings at 192, 208 bytes in all. The buffer's filler must keep to these offsets. The
// shadow sampler names its precision because GLSL ES 3.00 gives that type no default.
const char s_fragmentHeader[] =
    "layout (std140) uniform GlFragmentRenderState {\n"
    "    vec4  textureFactor;\n"
    "    vec4  fogColor;\n"
    "    vec4  samplerBiases[2];\n"
    "    vec4  bumpEnvMat[8];\n"
    "    vec4  discardSettings;\n"
    "} gr_fragmentRenderState;\n"
    "uniform highp sampler2DShadow s_fragmentDepth;\n";

// Goes inside main after fragColor is written. The alpha test sorts the difference into 1 (below),
// 2 (equal) or 4 (above) and keeps the fragment if w has that bit: with w = 6 and reference 0.5,
// alpha 0.6 stays and 0.4 is discarded. A negative fog red turns fog off.
const char s_fragmentEpilogue[] =
    "    // Handle alpha testing\n"
    "    if (gr_fragmentRenderState.discardSettings.x != 0.0) {\n"
    "        float alphaOff = fragColor.a - gr_fragmentRenderState.discardSettings.y;\n"
    "        int alphaSide = alphaOff < -1.0e-5 ? 1 : alphaOff > 1.0e-5 ? 4 : 2;\n"
    "        if ((int(gr_fragmentRenderState.discardSettings.w) & alphaSide) == 0) {\n"
    "            discard;\n"
    "        }\n"
    "    }\n"
    "    // Handle fragment depth testing\n"
    "    if (gr_fragmentRenderState.discardSettings.z != 0.0) {\n"
    "        vec2 depthUV = gl_FragCoord.xy / vec2(textureSize(s_fragmentDepth, 0));"
    "        float fragmentCompare = texture(s_fragmentDepth, vec3(depthUV, gl_FragCoord.z));\n"
    "        if (fragmentCompare == 0.0) {\n"
    "            discard;\n"
    "        }\n"
    "    }\n"
    "    // Handle fog shading\n"
    "    if (gr_fragmentRenderState.fogColor.r >= 0.0) {\n"
    "       fragColor.rgb = mix(gr_fragmentRenderState.fogColor.rgb, fragColor.rgb, clamp(v_fog.x, 0.0, 1.0));\n"
    "    }\n";

// Driver logs can be long; the first part says what failed.
constexpr GLsizei INFO_LOG_MAX = 1024;

void IGlLogInfo(const char* what, GLuint object, bool program) {
    char info[INFO_LOG_MAX];
    GLsizei length = 0;
    // Leaves an empty string should the driver write nothing.
    info[0] = 0;
    if (program)
        glGetProgramInfoLog(object, INFO_LOG_MAX, &length, info);
    else
        glGetShaderInfoLog(object, INFO_LOG_MAX, &length, info);
    if (length < 0 || length >= INFO_LOG_MAX)
        length = 0;
    info[length] = 0;
    LogMsgA(LOG_ERROR, "GLSL %s failed: %s", what, info);
}

}  // namespace

// An empty text still holds its terminator, so the count is the length plus one.
void IGlTextClear(IGlText* text) {
    text->chars.SetCount(1);
    text->chars[0] = 0;
}

void IGlTextAppend(IGlText* text, const char* str) {
    if (!text->chars.Count())
        IGlTextClear(text);
    // Appending "cd" to "ab" shrinks 3 characters to 2, then adds 3 with the new terminator,
    // giving 5.
    u32 length = (u32)std::strlen(str);
    // The terminator moves to the new end.
    text->chars.Shrink(text->chars.Count() - 1);
    text->chars.Append(str, length + 1);
}

void IGlTextAppendf(IGlText* text, const char* format, ...) {
    if (!text->chars.Count())
        IGlTextClear(text);
    va_list args;
    va_start(args, format);
    // The measuring call uses up args, so the writing call needs its own copy.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // An empty result or a formatting error leaves the text as it was.
    if (length > 0) {
        u32 at = text->chars.Count() - 1;
        text->chars.SetCount(at + (u32)length + 1);
        std::vsnprintf(text->chars.Ptr() + at, (std::size_t)length + 1, format, again);
    }
    va_end(again);
}

// Never null, but an append may move the storage and leave an earlier pointer stale.
const char* IGlTextPtr(const IGlText* text) {
    return text->chars.Count() ? text->chars.Ptr() : "";
}

u32 IGlTextLength(const IGlText* text) {
    return text->chars.Count() ? text->chars.Count() - 1 : 0;
}

const char* IGlGlslFragmentHeader() {
    return s_fragmentHeader;
}

const char* IGlGlslFragmentEpilogue() {
    return s_fragmentEpilogue;
}

// Returns 0 on failure, with the log written and the shader object deleted. The length is passed
// explicitly, so GL does not look for a terminator.
GLuint IGlShaderCompile(GLenum type, u32 length, const char* text) {
    GLuint shader = glCreateShader(type);
    if (!shader)
        return 0;
    const GLchar* source = text;
    const GLint sourceLength = (GLint)length;
    glShaderSource(shader, 1, &source, &sourceLength);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        IGlLogInfo(type == GL_FRAGMENT_SHADER ? "fragment shader compile" : "vertex shader compile", shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The shaders are neither detached nor deleted here, so releasing them is left to the caller, also
// when linking fails and 0 is returned.
GLuint IGlProgramLink(GLuint vertexShader, GLuint fragmentShader) {
    GLuint program = glCreateProgram();
    if (!program)
        return 0;
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        IGlLogInfo("program link", program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
