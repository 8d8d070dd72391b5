/*
 * Checks shader text on its way to the screen: the growing buffer it is written into, the fixed
 * fragment blocks, the token translator that fills the buffer, and the compile and link calls that
 * turn text into a program. Text is checked as strings and by glslang. Programs are also drawn
 * with on a 4 by 4 context, which has to exist before any GL call, so those tests stop at once if
 * it is not Ok. Hand-written shaders cover the fixed blocks alone; the token arrays further down
 * feed both the string checks and the transpiled draw.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "Engine/Gr/Gles3/Private/GlShader.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/GlTestGlslang.h"

namespace {

// The partner of the shaders built by Fragment. It writes constant white to v_output0 and zero to
// v_fog, so differences in a drawn pixel come from the fragment side.
const char s_vertex[] =
    "#version 300 es\nprecision highp float;\n"
    "layout(location = 0) in vec3 a_position;\n"
    "out vec4 v_fog;\nout vec4 v_output0;\n"
    "void main () {\n    gl_Position = vec4(a_position, 1.0);\n    v_fog = vec4(0.0);\n    v_output0 = vec4(1.0);\n}\n";

// A fragment shader made of the fixed blocks around one line of body.
std::string Fragment(const char* varyings, const char* body = "    fragColor = v_output0;\n") {
    // GLSL ES accepts #version only on the first line, so this has to go in before the header
    // block.
    std::string text = "#version 300 es // fragment shader\nprecision highp float;\n";
    text += IGlGlslFragmentHeader();
    text += varyings;
    text += "out vec4 fragColor;\nvoid main () {\n\n";
    text += body;
    // The epilogue is statements, not declarations: it goes inside main, after the body has
    // written fragColor and before the closing brace.
    text += IGlGlslFragmentEpilogue();
    text += "}\n";
    return text;
}

TEST(GlShaderText, TextBufferAppendsFormattedText) {
    IGlText text;
    // A buffer that was never written still gives a readable, terminated string.
    EXPECT_STREQ(IGlTextPtr(&text), "");
    EXPECT_EQ(IGlTextLength(&text), 0u);
    std::string expected;
    // The hundred lines come to 2379 characters (21 for the first, 22 for each of the next 9, 24
    // for each of the last 90), so the text has to survive repeated appends. Comparing with a
    // std::string built alongside shows up a lost or doubled character at any point.
    for (u32 i = 0; i < 100; ++i) {
        IGlTextAppendf(&text, "vec4 r%u = vec4(%d.0);\n", i, -(int)i);
        // An empty append must change neither the text nor the length.
        IGlTextAppend(&text, "");
        expected += "vec4 r" + std::to_string(i) + " = vec4(" + std::to_string(-(int)i) + ".0);\n";
    }
    EXPECT_EQ(IGlTextPtr(&text), expected);
    EXPECT_EQ(IGlTextLength(&text), expected.size());
    // The append after the clear has to start at the front again; leftovers of the old text would
    // show behind the x.
    IGlTextClear(&text);
    IGlTextAppend(&text, "x");
    EXPECT_STREQ(IGlTextPtr(&text), "x");
}

TEST(GlShaderText, FixedBlocksCompileLinkAndDraw) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    // White, with the texture factor's alpha.
    const std::string fragment =
        Fragment("in vec4 v_fog;\nin vec4 v_output0;\n",
                 "    fragColor = vec4(v_output0.rgb, gr_fragmentRenderState.textureFactor.a);\n");
    // glslang judges the text apart from the driver, so a driver that is too lenient does not hide
    // an error in the fixed blocks.
    EXPECT_EQ(GlTestGlslangCheck({fragment}, "frag"), "");
    GLuint vs = IGlShaderCompile(GL_VERTEX_SHADER, (u32)std::strlen(s_vertex), s_vertex);
    GLuint fs = IGlShaderCompile(GL_FRAGMENT_SHADER, (u32)fragment.size(), fragment.c_str());
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    GLuint program = IGlProgramLink(vs, fs);
    ASSERT_NE(program, 0u);

    // The block's size and members are what the state code uploads.
    GLuint block = glGetUniformBlockIndex(program, "GlFragmentRenderState");
    ASSERT_NE(block, GL_INVALID_INDEX);
    GLint size = 0;
    glGetActiveUniformBlockiv(program, block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    // 208 bytes are 52 floats, or 13 vec4s, the same size as the state array uploaded below.
    EXPECT_EQ(size, 208);

    // Fog off (r < 0). The alpha test passes the sides of the reference
    // that w names: 1 below, 2 equal, 4 above.
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffer);
    // The program's block and the buffer meet only through binding point 0: the line before last
    // puts the buffer there, this one points the block at it.
    glUniformBlockBinding(program, block, 0);
    glUseProgram(program);
    // Four corners of clip space as a triangle strip, so that every pixel is covered and a dark
    // one can only come from a discard.
    const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    GLuint vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    struct Case {
        float on, sides, alpha;
        const char* drawn;  // with the reference bytes 129, 128 and 127: alpha below, equal, above
    } cases[] = {
        {0, 0, 128, "###"},  // off
        {1, 0, 128, "..."},
        {1, 1, 128, "#.."},
        {1, 2, 128, ".#."},
        {1, 3, 128, "##."},
        {1, 4, 128, "..#"},
        {1, 5, 128, "#.#"},
        {1, 6, 128, ".##"},
        {1, 7, 128, "###"},
        // Within a float rounding of the reference is equal to it; a tenth
        // of a byte off is not.
        {1, 2, 128.001f, ".#."},
        {1, 2, 127.999f, ".#."},
        {1, 6, 127.999f, ".##"},
        {1, 2, 128.1f, "..."},
        {1, 6, 127.9f, "..#"},
    };
    // Each case is drawn three times, and the marks are joined in the order of the references.
    // Sides 5 is 1 + 4: alpha 128 is below 129 and passes, equals 128 and is discarded, is above
    // 127 and passes, giving "#.#". The near cases bracket the tolerance: 0.001 of a byte is about
    // 0.000004 and counts as equal, 0.1 is about 0.0004 and does not.
    for (const Case& c : cases) {
        std::string drawn;
        for (float reference : {129.0f, 128.0f, 127.0f}) {
            // Indexed by float, four to a vec4: 3 is the w of the first, 4 the x of the second,
            // and 48, 49 and 51 are x, y and w of the thirteenth and last.
            float state[52] = {};
            state[3] = c.alpha / 255.0f;  // textureFactor.a
            // The fragment body takes its alpha from the texture factor, so this is the alpha
            // being tested.
            state[4] = -1.0f;             // fogColor.r
            state[48] = c.on;             // discardSettings
            state[49] = reference / 255.0f;
            state[51] = c.sides;
            // New storage for the same buffer object; its place at binding point 0 stays, so
            // nothing has to be bound again.
            glBufferData(GL_UNIFORM_BUFFER, sizeof(state), state, GL_DYNAMIC_DRAW);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // Index 5 is an inner pixel of the 4 by 4 target. The alpha byte is masked off because
            // a passing pixel carries the tested alpha, about 128, and not 255.
            drawn += (gl.ReadPixels()[5] & 0xFFFFFF) == 0xFFFFFF ? '#' : '.';
        }
        EXPECT_EQ(drawn, c.drawn) << "on " << c.on << ", sides " << c.sides << ", alpha " << c.alpha;
    }
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &buffer);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(GlShaderText, FailuresAnswerZeroAndKeepTheShaders) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    // The #error directive forces the compile to fail whatever the rest of the text says.
    const char broken[] = "#version 300 es\n#error Not implemented GLSL function lit.\nvoid main () {}\n";
    EXPECT_EQ(IGlShaderCompile(GL_FRAGMENT_SHADER, (u32)std::strlen(broken), broken), 0u);
    // The length, not a terminator, ends the text.
    const std::string fragment = Fragment("in vec4 v_fog;\nin vec4 v_output0;\n") + "garbage";
    // Seven is the length of "garbage", so the text given ends after main's closing brace. The
    // same pointer with the full length must fail below.
    GLuint cut = IGlShaderCompile(GL_FRAGMENT_SHADER, (u32)fragment.size() - 7, fragment.c_str());
    EXPECT_NE(cut, 0u);
    glDeleteShader(cut);
    EXPECT_EQ(IGlShaderCompile(GL_FRAGMENT_SHADER, (u32)fragment.size(), fragment.c_str()), 0u);

    // Varyings that do not match: the link fails, the shaders stay alive.
    const std::string mismatched = Fragment("in vec4 v_fog;\nin vec4 v_output0;\nin vec4 v_texcoord5;\n");
    // Declaring an unmatched input is not enough: the link has to fail only if the shader reads
    // it. The 22 characters replaced are the whole statement "fragColor = v_output0;".
    const std::string reading = std::string(mismatched).replace(mismatched.find("fragColor = v_output0;"),
                                                                22, "fragColor = v_texcoord5;");
    GLuint vs = IGlShaderCompile(GL_VERTEX_SHADER, (u32)std::strlen(s_vertex), s_vertex);
    GLuint fs = IGlShaderCompile(GL_FRAGMENT_SHADER, (u32)reading.size(), reading.c_str());
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    EXPECT_EQ(IGlProgramLink(vs, fs), 0u);
    EXPECT_TRUE(glIsShader(vs));
    EXPECT_TRUE(glIsShader(fs));
    // A failed link leaves both shaders with the caller, who still has to delete them.
    glDeleteShader(vs);
    glDeleteShader(fs);
}

// vs_2_0: position through grWorldViewProj, the vertex colour passed on;
// no fog written.
const u32 s_vertexTokens[] = {
    BE_VERSION_VS_2_0,
    BeInstr(BE_OP_DCL), BeDclUsage(BE_USAGE_POSITION), BeDst(BE_REG_INPUT, 0),
    BeInstr(BE_OP_DCL), BeDclUsage(BE_USAGE_COLOR), BeDst(BE_REG_INPUT, 1),
    BeInstr(BE_OP_M4X4), BeDst(BE_REG_RASTOUT, BE_RASTOUT_POSITION), BeSrc(BE_REG_INPUT, 0), BeSrc(BE_REG_CONST, 0),
    BeInstr(BE_OP_MOV), BeDst(BE_REG_ATTROUT, 0), BeSrc(BE_REG_INPUT, 1),
    BE_TOKEN_END,
};
const char* const s_rangeNames[] = {"grWorldViewProj"};
// One word per named range: 0 in the low half and the count 4 in the high half, 0x00040000. That
// covers the four constants the m4x4 reads and becomes grWorldViewProj[4] in the text.
const u32 s_rangeWords[] = {0 | 4u << 16};

// ps_2_0: the colour input straight out; no sampler, uniform or constant.
const u32 s_pixelTokens[] = {
    BE_VERSION_PS_2_0,
    BeInstr(BE_OP_DCL), BeDclUsage(BE_USAGE_COLOR), BeDst(BE_REG_INPUT, 0),
    BeInstr(BE_OP_MOV), BeDst(BE_REG_COLOROUT, 0), BeSrc(BE_REG_INPUT, 0),
    BE_TOKEN_END,
};

// Runs one token stream through a fresh translator and stores the GL shader type in *type. The
// constant range is offered to pixel streams too; one that reads no constant declares no uniform.
std::string Translate(const u32* tokens, u32 count, u32 fvf, u32* type) {
    IGlGlslTranslator state;
    IGlGlslTranslatorInit(&state, 1, s_rangeNames, s_rangeWords, fvf, 0, 0);
    IGlText text;
    *type = IGlGlslTranslate(&state, tokens, count, &text);
    // The translator goes before the text is read, so the text must not depend on it. The returned
    // string is a copy, made before the buffer leaves scope.
    IGlGlslTranslatorDestroy(&state);
    return IGlTextPtr(&text);
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}
bool EndsWith(const std::string& text, const std::string& end) {
    // The size test has to come first: for a shorter text the subtraction would wrap and compare
    // would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(GlShaderText, TranslatedProgramTexts) {
    u32 type = 0;
    // The colour's location counts the format bits below it: position only.
    const std::string vertex =
        Translate(s_vertexTokens, (u32)std::size(s_vertexTokens), GR_FVF_POSITION | GR_FVF_DIFFUSE, &type);
    EXPECT_EQ(type, (u32)GL_VERTEX_SHADER);
    EXPECT_TRUE(StartsWith(vertex, "#version 300 es // vertex shader\nprecision highp float;\nuniform vec4 grWorldViewProj[4];\n\n"))
        << vertex;
    EXPECT_NE(vertex.find("layout(location = 0) in vec3 a_position;\n"), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("layout(location = 1) in vec4 a_color;\n"), std::string::npos) << vertex;
    // The colour word lies in memory as blue, green, red, alpha; the swizzle brings red to the
    // front.
    EXPECT_NE(vertex.find("a_color.zyxw"), std::string::npos) << vertex;
    // Never written, the fog still goes out, as zero; the colour goes out
    // saturated, as Direct3D's does.
    EXPECT_NE(vertex.find("out vec4 v_fog;\n\nvoid main () {\n\n"), std::string::npos) << vertex;
    EXPECT_TRUE(EndsWith(vertex, "    v_fog = vec4(0.0);\n    v_output0 = clamp(v_output0, 0.0, 1.0);\n}\n"))
        << vertex;

    // No empty sections: the block, then the inputs, then the output.
    const std::string pixel = Translate(s_pixelTokens, (u32)std::size(s_pixelTokens), 0, &type);
    EXPECT_EQ(type, (u32)GL_FRAGMENT_SHADER);
    EXPECT_TRUE(StartsWith(pixel, std::string("#version 300 es // fragment shader\nprecision highp float;\n") +
                                      IGlGlslFragmentHeader() +
                                      "in vec4 v_output0;\nin vec4 v_fog;\n\nout vec4 fragColor;\nvoid main () {\n\n"))
        << pixel;
    EXPECT_TRUE(EndsWith(pixel, std::string(IGlGlslFragmentEpilogue()) + "}\n")) << pixel;
    // The searches above see only parts of the text; glslang has to accept each one whole.
    EXPECT_EQ(GlTestGlslangCheck({vertex}, "vert"), "");
    EXPECT_EQ(GlTestGlslangCheck({pixel}, "frag"), "");
}

TEST(GlShaderText, TranspiledShadersLink) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    GLuint vs = IGlShaderTranspileVertex(s_vertexTokens, (u32)std::size(s_vertexTokens), 1, s_rangeNames,
                                         s_rangeWords, GR_FVF_POSITION | GR_FVF_DIFFUSE);
    GLuint fs = IGlShaderTranspilePixel(s_pixelTokens, (u32)std::size(s_pixelTokens), 0, nullptr, nullptr, 0, 0);
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    GLuint program = IGlProgramLink(vs, fs);
    ASSERT_NE(program, 0u);

    // Drawn: the colour word's bytes come in as blue, green, red, alpha and
    // leave as the colour; fog off, identity transform.
    glUseProgram(program);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The location of the array's name is that of its first element, so one call fills all four
    // vec4s.
    glUniform4fv(glGetUniformLocation(program, "grWorldViewProj"), 4, identity);
    float state[52] = {};
    state[4] = -1.0f;  // fogColor.r
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    // Binding to the indexed point also binds the general target, which is why glBufferData on the
    // next line fills this buffer.
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, buffers[0]);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(state), state, GL_DYNAMIC_DRAW);
    glUniformBlockBinding(program, glGetUniformBlockIndex(program, "GlFragmentRenderState"), 0);
    struct Vertex {
        float position[3];
        u32 color;
    };
    const Vertex quad[] = {{{-1, -1, 0}, 0xFF336699}, {{1, -1, 0}, 0xFF336699},
                           {{-1, 1, 0}, 0xFF336699},  {{1, 1, 0}, 0xFF336699}};
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // Normalised bytes: on a little-endian machine 0xFF336699 is stored as 99 66 33 FF and arrives
    // as (0.6, 0.4, 0.2, 1.0). The swizzle turns it into (0.2, 0.4, 0.6, 1.0), which reads back as
    // the same word.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), (const void*)offsetof(Vertex, color));
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EXPECT_EQ(gl.ReadPixels()[5], 0xFF336699u);
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);

    // What the translator cannot handle, and a stream cut short, give 0.
    const u32 lit[] = {BE_VERSION_VS_2_0, BeInstr(BE_OP_LIT), BeDst(BE_REG_TEMP, 0), BeSrc(BE_REG_TEMP, 1),
                       BE_TOKEN_END};
    EXPECT_EQ(IGlShaderTranspileVertex(lit, (u32)std::size(lit), 0, nullptr, nullptr, GR_FVF_POSITION), 0u);
    // Five of the eight tokens: the stream stops right after the mov, before its operands and the
    // end token.
    EXPECT_EQ(IGlShaderTranspilePixel(s_pixelTokens, 5, 0, nullptr, nullptr, 0, 0), 0u);
}

}  // namespace
