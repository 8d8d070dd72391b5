// Constants of a draw: built-in ids and counts, bindings, the key word, and the
// register map and uploads on a recording GL entry-point table.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Engine/Gr/Gles3/GlTestScript.h"
#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/Gles3/Private/GlShaderConst.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/GrTestLog.h"
#include "GlStateRecorder.h"

using namespace IGles3;

namespace {

std::vector<std::string> g_calls;
float g_globals[4 * 4];
u32 g_globalCount;

u32 g_lookups;

// Uniforms the program keeps: built-ins and material constants by name.
GLint Location(GLuint, const GLchar* name) {
    ++g_lookups;
    static const char* const kept[] = {"grWorldViewProj", "grBones", "matA", "matB", "matC"};
    for (GLint i = 0; i < 5; ++i)
        if (!std::strcmp(kept[i], name))
            return i + 1;
    return -1;
}
void Uniform4f(GLint location, GLfloat x, GLfloat, GLfloat, GLfloat) {
    g_calls.push_back(std::to_string(location) + "=" + std::to_string((int)x));
}
const float* Globals(u32, u32* count) {
    *count = g_globalCount;
    return g_globals;
}

}  // namespace

TEST(GlShaderConst, BuiltinIdsByName) {
    for (u32 id = 0; id < BE_CONST_BUILTINS; ++id)
        EXPECT_EQ(BuiltinConstantId(BuiltinConstantName(id)), id);
    EXPECT_EQ(BuiltinConstantId("grNothing"), BE_CONST_BUILTINS);
    EXPECT_EQ(BuiltinConstantId("gr"), BE_CONST_BUILTINS);
    EXPECT_EQ(BuiltinConstantId("matA"), BE_CONST_BUILTINS);
    EXPECT_EQ(BuiltinConstantRegisterCount(BE_CONST_BONES, 20), 60u);
    EXPECT_EQ(BuiltinConstantRegisterCount(BE_CONST_TEX_TRANS0 + 7, 0), 3u);
}

TEST(GlShaderConst, BindingSortsBuiltinsAndRegistersMaterialConstants) {
    GrDdiCallbacks callbacks{};
    callbacks.MatConstRegister = GrMatConstRegister;
    GrMatConstRegister("cstTestB", 1);
    LogLines log;
    const char* names[] = {"cstTestB", "grWorld", "cstTestA"};
    const u32 words[] = {2u << 16 | 9, 3u << 16 | 4, 1u << 16 | 12};
    TGrowArray<u32> binding;
    ShaderBindingBuild(names, words, 3, callbacks, &binding);
    ASSERT_EQ(binding.Count(), 6u);
    // Registered with the blob's register count: the front end logs the conflict.
    EXPECT_EQ(log.Take(), std::vector<std::u16string>{u"2: Constant cstTestB already specified as 1 registers not 2."});
    const u32 a = BE_CONST_BUILTINS + GrMatConstGetId("cstTestA");
    const u32 b = BE_CONST_BUILTINS + GrMatConstGetId("cstTestB");
    EXPECT_EQ(binding[0], (u32)BE_CONST_WORLD);
    EXPECT_EQ(binding[1], words[1]);
    EXPECT_EQ(binding[2], b < a ? b : a);
    EXPECT_EQ(binding[4], b < a ? a : b);
}

TEST(GlShaderConst, KeyWord) {
    // Fog off or the draw's no-fog flag: mode 2; eight lights keep seven.
    EXPECT_EQ(ShaderVertexKeyWord(1, 0, true, false, 2, 1), 1u << 8 | 0u << 6 | 1u << 3 | 2u);
    EXPECT_EQ(ShaderVertexKeyWord(1, 0, true, true, 0, 0), 1u << 8 | 1u << 6);
    EXPECT_EQ(ShaderVertexKeyWord(0, BE_DRAW_NO_FOG, true, true, 0, 0), 2u << 6);
    EXPECT_EQ(ShaderVertexKeyWord(0, 0, false, true, 0, 0), 2u << 6);
    EXPECT_EQ(ShaderVertexKeyWord(0, BE_DRAW_VERTEX_FLAG8, false, false, 8, 8), 8u << 8 | 2u << 6 | 7u << 3 | 7u);
}

TEST(GlShaderConst, MapAndUploadsOnlyChangedValues) {
    IGlApi gl{};
    gl.GetUniformLocation = Location;
    gl.Uniform4f = Uniform4f;
    GrDdiCallbacks callbacks{};
    callbacks.DeviceGetConstants = Globals;
    callbacks.MatConstGetName = [](u32 n) -> const char* { return n == 0 ? "matA" : n == 1 ? "matB" : n == 2 ? "matC" : "matD"; };
    g_globalCount = 2;
    g_globals[0] = 10;  // matA
    g_globals[4] = 11;  // matB
    const u32 binding[] = {BE_CONST_WORLD, 3u << 16, BE_CONST_WORLD_VIEW_PROJ, 4u << 16 | 3, BE_CONST_BONES, 60u << 16 | 7,
                           BE_CONST_BUILTINS + 0, 1u << 16 | 20, BE_CONST_BUILTINS + 1, 1u << 16 | 21,
                           BE_CONST_BUILTINS + 2, 1u << 16 | 22, BE_CONST_BUILTINS + 3, 1u << 16 | 23};
    const DdiDrawConstant draws[] = {{1, {5, 0, 0, 0}}};  // matB: the draw's own value wins
    GlProgram program{};
    i32 map[BE_CONST_BUILTINS];
    g_calls.clear();
    g_lookups = 0;
    ShaderBindConstants(&gl, &program, binding, 14, callbacks, 1, draws, 1, 20, map);
    EXPECT_EQ(g_lookups, 7u);
    EXPECT_EQ(map[BE_CONST_WORLD], -1) << "removed by the linker";
    EXPECT_EQ(map[BE_CONST_WORLD_VIEW_PROJ], 4 << 16 | 1);
    EXPECT_EQ(map[BE_CONST_BONES], 60 << 16 | 2);
    EXPECT_EQ(map[BE_CONST_PROJECTION], -1);
    // matC has no value anywhere, matD no uniform: both skipped.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"3=10", "4=5"}));
    g_calls.clear();
    ShaderBindConstants(&gl, &program, binding, 14, callbacks, 1, draws, 1, 20, map);
    EXPECT_TRUE(g_calls.empty()) << "unchanged values stay in the cache";
    g_globals[0] = 12;
    ShaderBindConstants(&gl, &program, binding, 14, callbacks, 1, nullptr, 0, 20, map);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"3=12", "4=11"}));
    // A NaN never equals the cache: it is sent every time.
    g_globals[1] = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 2; ++i) {
        g_calls.clear();
        ShaderBindConstants(&gl, &program, binding, 14, callbacks, 1, nullptr, 0, 20, map);
        EXPECT_EQ(g_calls, (std::vector<std::string>{"3=12"}));
    }
    // Names are looked up once per program and binding: the same ids again
    // map the same, other ids look up afresh.
    EXPECT_EQ(g_lookups, 7u);
    EXPECT_EQ(map[BE_CONST_BONES], 60 << 16 | 2);
    const u32 other[] = {BE_CONST_BONES, 60u << 16 | 7, BE_CONST_BUILTINS + 2, 1u << 16 | 22};
    g_globals[8] = 7;  // matC
    g_globalCount = 3;
    g_calls.clear();
    ShaderBindConstants(&gl, &program, other, 4, callbacks, 1, nullptr, 0, 20, map);
    EXPECT_EQ(g_lookups, 9u);
    EXPECT_EQ(map[BE_CONST_WORLD_VIEW_PROJ], -1);
    EXPECT_EQ(map[BE_CONST_BONES], 60 << 16 | 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"5=7"}));
}

// The selection on llvmpipe: a stage shader object of the recorded front
// end, the shader cache and the GL state sink, real programs.
class GlShaderSelectTest : public GlScriptFixture {
protected:
    void SetUp() override {
        GlScriptFixture::SetUp();
        GlShaderFrontEnd::Material material;
        // Texture times the diffuse colour, so that the lights reach the picture.
        const i32 flags = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR;
        material.passes.push_back({{GlTestStage(0xC03, GR_TEXOP_MODULATE, GR_TEXOP_MODULATE, flags, 0, 0), GlTestOutput(0)}, 0, 0});
        m_frontEnd.materials.push_back(material);
        IGlProgramInit(&m_context);
        m_context.shaders.callbacks = &m_frontEnd.callbacks;
        ShaderStatesReset(&m_context);
        GlPassValues values{};
        bool last = false;
        ASSERT_TRUE(ShaderApplyPass(&m_context, 0, 0, &values, &last));
        ASSERT_TRUE(m_context.programState->fragmentShader);
    }
    void TearDown() override {
        ShaderDestroyAll(&m_context);
        IGlProgramFree(&m_context);
        GlScriptFixture::TearDown();
    }
    // Selects for a draw; answers the vertex entries the cache holds after it.
    u32 Select(u32 fvf, u32 dirCount, u32 pointCount, u32 drawFlags = 0, const DdiDrawConstant* constants = nullptr,
               u32 constantCount = 0) {
        DdiCmdBatchDraw draw{};
        draw.drawFlags = drawFlags;
        draw.constants = constants;
        draw.constantCount = constantCount;
        m_context.batch.dirCount = dirCount;
        m_context.batch.pointCount = pointCount;
        IGlShaderSelectVertexShader(&m_context, 0, draw, 0, fvf);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ((GLuint)current, m_context.batch.program->program);
        return ShaderCacheGetStats(m_context.shaders.shaderCache).vertexEntries;
    }

    GlShaderFrontEnd m_frontEnd;
};

TEST_F(GlShaderSelectTest, OneShaderPerFormatLightsAndFog) {
    const u32 lit = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
    m_context.fogOn = true;
    EXPECT_EQ(Select(lit, 2, 1), 1u);
    const i32* map = m_context.batch.registerMap;
    EXPECT_EQ(map[BE_CONST_WORLD_VIEW_PROJ] >> 16, 4);
    EXPECT_NE(map[BE_CONST_LIGHT_DIR_DIR0 + 1], -1);
    EXPECT_NE(map[BE_CONST_LIGHT_PT_POS0], -1);
    EXPECT_EQ(map[BE_CONST_LIGHT_DIR_DIR0 + 2], -1) << "the shader has two directional lights";
    const GLuint first = m_context.programState->vertexShader;
    EXPECT_EQ(Select(lit, 2, 1), 1u) << "the same key reuses the entry";
    EXPECT_EQ(m_context.programState->vertexShader, first);
    EXPECT_EQ(Select(lit, 2, 1, BE_DRAW_NO_FOG), 2u) << "no fog is another key even with fog on";
    EXPECT_EQ(Select(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), 2, 1), 3u) << "another format";
    EXPECT_EQ(Select(lit, 8, 8), 4u);
    EXPECT_NE(map[BE_CONST_LIGHT_DIR_DIR0 + 6], -1) << "eight lights keep seven";
}

TEST_F(GlShaderSelectTest, KeysFromDataThatAskTooMuchStillDraw) {
    // Lights on a format without normals, and skinning with every light: the
    // cache lowers these keys or falls back; the draw still gets a program.
    m_context.fogOn = true;
    m_context.heightFogOn = true;
    Select(GR_FVF_POSITION, 7, 7);
    Select(GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2), 8, 8);
    EXPECT_NE(m_context.programState->vertexShader, 0u);
}

TEST_F(GlShaderSelectTest, WithoutMaterialConstantsTheUniformCacheStaysUntouched) {
    m_frontEnd.constants = {1, 2, 3, 4};
    Select(GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), 0, 0);
    const IGles3::GlProgram* program = m_context.batch.program;
    for (const auto& row : program->uniformsB)
        EXPECT_EQ(row[0], 0.0f);
}
