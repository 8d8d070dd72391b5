// Constants of a draw: built-in ids and counts, bindings, the key word, and the
// register map and uploads on a recording GL entry-point table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Gles3/Private/GlShaderConst.h"
#include "Engine/Gr/Gr.h"

using namespace IGles3;

namespace {

std::vector<std::string> g_calls;
float g_globals[4 * 4];
u32 g_globalCount;

// Uniforms the program keeps: built-ins and material constants by name.
GLint Location(GLuint, const GLchar* name) {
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
    ShaderBindConstants(&gl, &program, binding, 14, callbacks, 1, draws, 1, 20, map);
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
}
