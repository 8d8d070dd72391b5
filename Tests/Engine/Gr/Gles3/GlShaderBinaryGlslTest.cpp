// A material's compiled pixel shader, read from its chunk, translated and
// compiled on Mesa with its constant names: the names the chunk check lets
// through become the shader's uniforms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/Private/GlShaderText.h"
#include "Tools/MatWrite/MatWriteShaderBin.h"

namespace {

// Builds a one-instruction pixel shader in memory, carries it through the chunk format and a
// detached blob copy, then links the translated result with a small vertex shader. The vertex
// stage writes v_fog so that a fragment input of that name has a matching output at link time.
const char s_fogOnlyVertex[] =
    "#version 300 es\nprecision highp float;\n"
    "layout(location = 0) in vec3 a_position;\n"
    "out vec4 v_fog;\n"
    "void main () {\n    gl_Position = vec4(a_position, 1.0);\n    v_fog = vec4(0.0);\n}\n";

TEST(GlShaderBinaryGlsl, AChunksPixelShaderCompilesWithItsConstantNames) {
    GlTestContext gl(4, 4);
    ASSERT_TRUE(gl.Ok());
    MatWriteShaderBinDesc desc;
    // The constant word holds the register count in its high half and the first register in its
    // low half: 0x00010001 is one register at c1, the one the mov reads.
    desc.shaders = {{{BE_VERSION_PS_2_0, BeInstr(BE_OP_MOV), BeDst(BE_REG_COLOROUT, 0), BeSrc(BE_REG_CONST, 1),
                      BE_TOKEN_END},
                     {{0x00010001, "g_tint"}}}};
    MatWritePass pass;
    desc.techniques = {{"high", 0, {pass}}};
    const std::vector<u8> chunk = MatWriteShaderBin(desc);
    BeShaderBin bin;
    ASSERT_TRUE(BeShaderBinValidate(chunk.data(), chunk.size(), &bin));

    // As the cache keeps it: a copy of the blob alone.
    const BeShaderBlob blob = BeShaderBinGetBlob(bin, 0);
    const std::vector<u8> copy(blob.blob, blob.blob + blob.bytes);
    TGrowArray<u32> tokens;
    BeShaderBlobGetTokens(copy.data(), &tokens);
    std::vector<const char*> names;
    std::vector<u32> words;
    // The name pointers may point into the copy, so it has to stay alive and unresized until the
    // translation is done.
    for (u32 i = 0; i < blob.constCount; ++i) {
        names.push_back(BeShaderBlobGetConstName(copy.data(), i));
        words.push_back(BeShaderBlobGetConstWord(copy.data(), i));
    }
    const GLuint fs = IGlShaderTranspilePixel(tokens.Ptr(), tokens.Count(), blob.constCount, names.data(),
                                              words.data(), 0, 0);
    ASSERT_NE(fs, 0u);
    const GLuint vs = IGlShaderCompile(GL_VERTEX_SHADER, (u32)std::strlen(s_fogOnlyVertex) + 1, s_fogOnlyVertex);
    ASSERT_NE(vs, 0u);
    const GLuint program = IGlProgramLink(vs, fs);
    ASSERT_NE(program, 0u);
    // GL answers -1 for a uniform that is not active, so the name must both survive translation
    // and feed the output colour.
    EXPECT_NE(glGetUniformLocation(program, "g_tint"), -1);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
}

}  // namespace
