// The generated-shader cache on llvmpipe: sharing by content and by key,
// reuse of ids, the fallbacks for what does not generate or translate, and
// that every GL shader it made is gone with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/BackEnd/BeShaderConst.h"
#include "Engine/Gr/BackEnd/BeShaderGen.h"
#include "Engine/Gr/BackEnd/BeShaderTokens.h"
#include "Engine/Gr/GrDdi.h"
#include "Engine/Gr/GrTestLog.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/Gles3/Private/GlShaderCache.h"
#include "Engine/Gr/Gles3/Private/GlShaderGenTss.h"
#include "Engine/Gr/Gles3/Private/GlShaderState.h"
#include "Tools/MatWrite/MatWriteShaderBin.h"

using namespace IGles3;

namespace {

const u32 PS_TINT[] = {BE_VERSION_PS_2_0, BeInstr(BE_OP_MOV), BeDst(BE_REG_COLOROUT, 0), BeSrc(BE_REG_CONST, 1),
                       BE_TOKEN_END};
const u32 PS_RED[] = {BE_VERSION_PS_2_0, BeInstr(BE_OP_MOV), BeDst(BE_REG_COLOROUT, 0), BeSrc(BE_REG_CONST, 0),
                      BE_TOKEN_END};
const u32 VS_PASS[] = {BE_VERSION_VS_2_0,          BeInstr(BE_OP_DCL),
                       BeDclUsage(BE_USAGE_POSITION), BeDst(BE_REG_INPUT, 0),
                       BeInstr(BE_OP_MOV),          BeDst(BE_REG_RASTOUT, 0),
                       BeSrc(BE_REG_INPUT, 0),      BE_TOKEN_END};
// An opcode the translator does not know.
const u32 PS_BAD[] = {BE_VERSION_PS_2_0, BeInstr(0x7FF0), BE_TOKEN_END};
const u32 VS_BAD[] = {BE_VERSION_VS_2_0, BeInstr(0x7FF0), BE_TOKEN_END};

using Constants = std::vector<std::pair<u32, std::string>>;

// A blob as material data holds it: written into a chunk and read back.
std::vector<u8> MakeBlob(const u32* tokens, size_t count, const Constants& constants = {}) {
    MatWriteShaderBinDesc desc;
    MatWritePass pass;
    // A pass needs a pixel shader; a vertex shader rides along as its second.
    if (BeVersionIsVertex(tokens[0])) {
        desc.shaders.push_back({std::vector<u32>(std::begin(PS_RED), std::end(PS_RED)), {}});
        pass.vertexShader = 1;
    }
    desc.shaders.push_back({std::vector<u32>(tokens, tokens + count), constants});
    desc.techniques = {{"high", 0, {pass}}};
    const std::vector<u8> chunk = MatWriteShaderBin(desc);
    BeShaderBin bin;
    EXPECT_TRUE(BeShaderBinValidate(chunk.data(), chunk.size(), &bin));
    const BeShaderBlob blob = BeShaderBinGetBlob(bin, (u32)desc.shaders.size() - 1);
    return std::vector<u8>(blob.blob, blob.blob + blob.bytes);
}
template <size_t N>
std::vector<u8> MakeBlob(const u32 (&tokens)[N], const Constants& constants = {}) {
    return MakeBlob(tokens, N, constants);
}

std::vector<std::string> s_registered;
u32 MatConstRegister(const char* name, u32) {
    for (u32 i = 0; i < s_registered.size(); ++i)
        if (s_registered[i] == name)
            return i;
    s_registered.push_back(name);
    return (u32)s_registered.size() - 1;
}

class GlShaderCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Ok());
        s_registered = {"g_first"};
        m_callbacks.MatConstRegister = MatConstRegister;
        m_context = std::make_unique<IGlDeviceContext>();
        m_context->shaders.callbacks = &m_callbacks;
        m_cache = ShaderCacheCreate(m_context.get());
    }
    void TearDown() override {
        if (m_cache)
            DestroyAndCheckNoLeaks();
    }
    // Every shader and program the cache handed out is deleted with it.
    void DestroyAndCheckNoLeaks() {
        ShaderCacheDestroy(m_cache);
        m_cache = nullptr;
        for (GLuint shader : m_shaders)
            EXPECT_FALSE(glIsShader(shader)) << shader;
        for (GLuint program : m_programs)
            EXPECT_FALSE(glIsProgram(program)) << program;
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    GLuint Keep(GLuint shader) {
        if (shader)
            m_shaders.push_back(shader);
        return shader;
    }
    GLuint Pixel(u32 id, u32 flip = 0, u32 projection = 0, const GlBinding** binding = nullptr) {
        const GlBinding* unused;
        return Keep(ShaderCacheGetPixelShader(m_cache, binding ? binding : &unused, id, flip, projection));
    }
    GLuint Generated(u32 keyWord, u32 fvf, std::vector<u32> texGen = {}, const GlBinding** binding = nullptr) {
        const GlBinding* unused;
        return Keep(ShaderCacheGetVertexShader(m_cache, binding ? binding : &unused, GL_SHADER_DATA_NONE, keyWord,
                                               fvf, (u32)texGen.size(), texGen.data(), 20));
    }
    GLuint Material(u32 id, u32 fvf) {
        const GlBinding* unused;
        return Keep(ShaderCacheGetVertexShader(m_cache, &unused, id, 0, fvf, 0, nullptr, 20));
    }

    GlTestContext m_gl{4, 4};
    LogLines m_log;
    GrDdiCallbacks m_callbacks{};
    std::unique_ptr<IGlDeviceContext> m_context;
    GlShaderCache* m_cache = nullptr;
    std::vector<GLuint> m_shaders;
    std::vector<GLuint> m_programs;
};

TEST_F(GlShaderCacheTest, IdenticalBlobsShareOneRecordAndReleasedIdsComeBackFirst) {
    const std::vector<u8> a = MakeBlob(PS_TINT, {{0x00010001, "g_tint"}});
    const std::vector<u8> aCopy = a;
    const std::vector<u8> renamed = MakeBlob(PS_TINT, {{0x00010001, "g_tone"}});
    const std::vector<u8> red = MakeBlob(PS_RED);

    const u32 id = ShaderDataAdd(m_cache, a.data());
    EXPECT_EQ(ShaderDataAdd(m_cache, aCopy.data()), id);
    const u32 renamedId = ShaderDataAdd(m_cache, renamed.data());
    const u32 redId = ShaderDataAdd(m_cache, red.data());
    EXPECT_NE(renamedId, id);
    EXPECT_NE(redId, id);
    EXPECT_NE(redId, renamedId);
    EXPECT_EQ(ShaderCacheGetStats(m_cache).dataRecords, 3u);

    // One release leaves the record to the other material, and its shader.
    const GLuint shader = Pixel(id);
    ASSERT_NE(shader, 0u);
    ShaderDataRelease(m_cache, id);
    EXPECT_EQ(Pixel(id), shader);
    EXPECT_TRUE(glIsShader(shader));

    // The last release frees the record; its id is the next handed out,
    // the most recently released first.
    ShaderDataRelease(m_cache, redId);
    ShaderDataRelease(m_cache, id);
    EXPECT_FALSE(glIsShader(shader));
    EXPECT_EQ(ShaderCacheGetStats(m_cache).dataRecords, 1u);
    EXPECT_EQ(ShaderDataAdd(m_cache, red.data()), id);
    EXPECT_EQ(ShaderDataAdd(m_cache, a.data()), redId);
}

TEST_F(GlShaderCacheTest, PixelShaderIsMadeOnceWithTheFirstMasksAndASortedBinding) {
    const std::vector<u8> blob = MakeBlob(PS_TINT, {{0x00010001, "g_tint"}, {0x00010000, "grTime"}});
    const u32 id = ShaderDataAdd(m_cache, blob.data());
    const GlBinding* binding = nullptr;
    const GLuint shader = Pixel(id, 0x1, 0x2, &binding);
    ASSERT_NE(shader, 0u);
    EXPECT_EQ(Pixel(id, 0, 0), shader);
    ASSERT_NE(binding, nullptr);
    const std::vector<u32> pairs(binding->begin(), binding->end());
    EXPECT_EQ(pairs, (std::vector<u32>{BE_CONST_TIME, 0x00010000, BE_CONST_BUILTINS + 1, 0x00010001}));
    // Asking again does not add the pairs twice.
    Pixel(id, 0, 0, &binding);
    EXPECT_EQ(binding->Count(), 4u);
    ShaderDataRelease(m_cache, id);
}

TEST_F(GlShaderCacheTest, ShadersThatDoNotTranslateShareTheDefaults) {
    const std::vector<u8> ps = MakeBlob(PS_BAD);
    const std::vector<u8> vs = MakeBlob(VS_BAD);
    const u32 psId = ShaderDataAdd(m_cache, ps.data());
    const u32 vsId = ShaderDataAdd(m_cache, vs.data());
    const GLuint defaultFragment = Keep(ShaderCacheGetDefaultFragmentShader(m_cache));
    const GLuint defaultVertex = Keep(ShaderCacheGetDefaultVertexShader(m_cache));
    EXPECT_EQ(Pixel(psId), defaultFragment);
    EXPECT_EQ(Material(vsId, GR_FVF_POSITION), defaultVertex);
    const std::string line = "2: Failed to transpile vertex shader " + std::to_string(vsId) + ", using default";
    EXPECT_EQ(m_log.Count(std::u16string(line.begin(), line.end())), 1u);

    // Malformed stage lists: a zero count with words that do not end.
    const u32 words[] = {5, 1, 2};
    EXPECT_EQ(Keep(ShaderCacheGetFragmentShader(m_cache, 0, 0, 0, 0, 3, words)), defaultFragment);

    // Dropping the records that fell back leaves the defaults to the others.
    ShaderDataRelease(m_cache, psId);
    ShaderDataRelease(m_cache, vsId);
    EXPECT_TRUE(glIsShader(defaultFragment));
    EXPECT_TRUE(glIsShader(defaultVertex));
    const GLuint program = ShaderCacheGetDefaultProgram(m_cache);
    m_programs.push_back(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(ShaderCacheGetDefaultProgram(m_cache), program);
}

TEST_F(GlShaderCacheTest, MaterialVertexEntriesGoWithTheirRecordsLastReference) {
    const std::vector<u8> vs = MakeBlob(VS_PASS);
    const u32 id = ShaderDataAdd(m_cache, vs.data());
    ShaderDataAdd(m_cache, vs.data());
    const GLuint shader = Material(id, GR_FVF_POSITION);
    ASSERT_NE(shader, 0u);
    EXPECT_EQ(Material(id, GR_FVF_POSITION), shader);
    const GLuint other = Material(id, GR_FVF_POSITION | GR_FVF_NORMAL);
    EXPECT_NE(other, shader);
    EXPECT_EQ(ShaderCacheGetStats(m_cache).vertexEntries, 2u);

    ShaderDataRelease(m_cache, id);
    EXPECT_EQ(ShaderCacheGetStats(m_cache).vertexEntries, 2u);
    ShaderDataRelease(m_cache, id);
    EXPECT_EQ(ShaderCacheGetStats(m_cache).vertexEntries, 0u);
    EXPECT_FALSE(glIsShader(shader));
    EXPECT_FALSE(glIsShader(other));

    // The next draw makes them again from a new record.
    const u32 again = ShaderDataAdd(m_cache, vs.data());
    EXPECT_EQ(again, id);
    EXPECT_NE(Material(again, GR_FVF_POSITION), 0u);
    ShaderDataRelease(m_cache, again);
}

TEST_F(GlShaderCacheTest, SameGeneratorKeyGivesTheSameShaderOnce) {
    const u32 fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
    const u32 key = BeLightKey(2, 1, BE_HAZE_LINEAR, BE_LIGHTKEY_DIFFUSE);
    const GlBinding* binding = nullptr;
    const GLuint shader = Generated(key, fvf, {BeTexGen(0)}, &binding);
    ASSERT_NE(shader, 0u);
    EXPECT_GT(binding->Count(), 0u);
    EXPECT_EQ(Generated(key, fvf, {BeTexGen(0)}), shader);
    // Words past the count are not part of the key.
    const GlBinding* unused;
    const u32 texGen[2] = {BeTexGen(0), 0x1234};
    EXPECT_EQ(ShaderCacheGetVertexShader(m_cache, &unused, GL_SHADER_DATA_NONE, key, fvf, 1, texGen, 20), shader);
    EXPECT_NE(Generated(key, fvf, {}), shader);
    EXPECT_EQ(ShaderCacheGetStats(m_cache).vertexEntries, 2u);
    EXPECT_EQ(m_log.Count(u"Failed to create vertex shader"), 0u);
}

// Each failure is logged and takes one step: point lights, directional
// lights, then fog off; a key that fails with fog off gets the default.
TEST_F(GlShaderCacheTest, FailingKeysAreReducedThenGetTheDefault) {
    const u32 reflect = BeTexGen(BE_TEXSRC_NORMAL, BE_SPACE_WORLD, BE_TEXGEN_REFLECT);
    const struct {
        u32 keyWord;
        u32 failures;
    } cases[] = {
        {0x1A, 7},  // 0x12, 0x0A, 0x02, 0x01, 0x00, 0x80 all fail too
        {0x80, 1},
        {0x41, 3},  // 0x40, 0x80
    };
    const GLuint defaultVertex = Keep(ShaderCacheGetDefaultVertexShader(m_cache));
    for (const auto& c : cases) {
        m_log.Take();
        const GlBinding* binding = nullptr;
        // The format lacks the normal the coordinates are made from.
        EXPECT_EQ(Generated(c.keyWord, GR_FVF_POSITION, {reflect}, &binding), defaultVertex) << c.keyWord;
        EXPECT_EQ(m_log.Count(u"2: Failed to create vertex shader, reducing complexity.\n"), c.failures) << c.keyWord;
        EXPECT_EQ(binding->Count(), 0u);
        // The entry keeps the key it was asked for: no second attempt.
        m_log.Take();
        EXPECT_EQ(Generated(c.keyWord, GR_FVF_POSITION, {reflect}), defaultVertex);
        EXPECT_TRUE(m_log.Take().empty());
    }
}

// Too many constants: point lights go first, one by one, then directional
// ones; the entry ends with the first key the generator takes.
TEST_F(GlShaderCacheTest, PointLightsAreReducedBeforeDirectionalOnes) {
    const u32 fvf = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1);
    const std::vector<u32> texGen(7, BeTexGen(0, 0, BE_TEXGEN_TRANSFORM));
    const u32 asked = BeLightKey(7, 7, BE_HAZE_LINEAR_HEIGHT, BE_LIGHTKEY_DIFFUSE);
    u32 expected = asked;
    u32 rejected = 0;
    TGrowArray<u32> tokens, expectedMap;
    for (;;) {
        expectedMap.SetCount(0);
        if (IGlShaderGenVertex(&tokens, &expectedMap, expected, fvf, 7, texGen.data(), 20))
            break;
        ++rejected;
        expected -= (expected & BE_LIGHTKEY_POINT_MASK) ? 1u << BE_LIGHTKEY_POINT_SHIFT : 1u;
    }
    ASSERT_GT(rejected, 1u);
    m_log.Take();
    const GlBinding* binding = nullptr;
    ASSERT_NE(Generated(asked, fvf, texGen, &binding), 0u);
    EXPECT_EQ(m_log.Count(u"2: Failed to create vertex shader, reducing complexity.\n"), rejected);
    EXPECT_EQ(std::vector<u32>(binding->begin(), binding->end()),
              std::vector<u32>(expectedMap.begin(), expectedMap.end()));
}

TEST_F(GlShaderCacheTest, FragmentRecordsAreKeyedByMasksFlagsAndWords) {
    const u32 words[] = {0, 0};
    const GLuint shader = Keep(ShaderCacheGetFragmentShader(m_cache, 0, 0, 0, 0, 2, words));
    ASSERT_NE(shader, 0u);
    EXPECT_NE(shader, ShaderCacheGetDefaultFragmentShader(m_cache));
    Keep(ShaderCacheGetDefaultFragmentShader(m_cache));
    const u32 copy[] = {0, 0};
    EXPECT_EQ(ShaderCacheGetFragmentShader(m_cache, 0, 0, 0, 0, 2, copy), shader);
    EXPECT_NE(Keep(ShaderCacheGetFragmentShader(m_cache, 0, 0, IGL_FRAGMENT_FLAG_DIFFUSE, 0, 2, words)), shader);
    EXPECT_EQ(ShaderCacheGetStats(m_cache).fragmentRecords, 2u);
}

}  // namespace
