// Binary shaders from written compiled-shader chunks: the technique the
// quality picks, the fallback to the stage shader, what a pass sends to GL
// and what the shader holds of the cache.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Gr/GrTestLog.h"
#include "GlStateRecorder.h"
#include "Engine/Gr/BackEnd/BeShaderBin.h"
#include "Engine/Gr/Gr.h"
#include "Tools/MatWrite/MatWriteShaderBin.h"

namespace {

using namespace IGles3;
using Lines = std::vector<std::string>;

constexpr u32 PS = 0xFFFF0200;
constexpr u32 VS = 0xFFFE0200;
constexpr u32 MAG = 1u << SHADER_SS_MAGFILTER;
constexpr u32 MIP = 1u << SHADER_SS_MIPFILTER;

// Per material shader id: the chunk the front end hands out (none when empty).
struct BinaryMaterial {
    std::vector<u8> chunk;
    u32 shaderFlags = 0;
    u32 renderTargetBits = 0;
    std::vector<int> transforms;
};
std::vector<BinaryMaterial> s_binary;
u32 s_caps;

// Three pixel shaders (the third equal to the first) and a vertex shader;
// techniques high (two passes), medium and low (one pass each).
MatWriteShaderBinDesc Desc() {
    MatWriteShaderBinDesc desc;
    desc.samplers = {{2, {MAG, 2}}, {0, {MIP, 1}}};
    desc.shaders = {{{PS, 1}, {{0x10000, "tint"}}}, {{PS, 2}, {}}, {{PS, 1}, {{0x10000, "tint"}}}, {{VS, 3}, {}}};
    MatWritePass blend;
    blend.renderStates = {1u << SHADER_RS_SRCBLEND | 1u << SHADER_RS_ALPHABLENDENABLE, 0, 5, 1};
    blend.samplers = {0, 1};
    blend.pixelShader = 0;
    blend.vertexShader = 3;
    blend.texGen = {0, 1 | 0x100};
    blend.xform = {0xFFFFFFFF, 0x101};
    blend.vertexFlags = 0x200;
    blend.passFlags = 0x100 | SHADERBIN_PASS_CULL_CW;
    MatWritePass plain;
    plain.pixelShader = 1;
    MatWritePass same = plain;
    same.pixelShader = 2;
    desc.techniques = {{"high", 0, {blend, plain}}, {"medium", 0, {same}}, {"low", 0, {plain}}};
    return desc;
}

class GlShaderBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_binary.clear();
        s_caps = 0;
        m_frontEnd.callbacks.MaterialIsBinary = [](u32 id) -> u32 { return id < s_binary.size(); };
        m_frontEnd.callbacks.MaterialGetChunk = [](u32 id, u32 tag, u32* shaderFlags, u32* renderTargetBits,
                                                   u32* transformCount, const int** transforms) -> const void* {
            EXPECT_EQ(tag, SHADERBIN_CHUNK_TAG);
            const BinaryMaterial& m = s_binary.at(id);
            *shaderFlags = m.shaderFlags;
            *renderTargetBits = m.renderTargetBits;
            *transformCount = (u32)m.transforms.size();
            *transforms = m.transforms.data();
            return m.chunk.empty() ? nullptr : m.chunk.data();
        };
        m_frontEnd.callbacks.DeviceGetMetric = [](u32, u32 metric, u32* value) -> u32 {
            if (metric == 12 && GlShaderFrontEnd::Current()->filterMode)
                *value = GlShaderFrontEnd::Current()->filterMode;
            else if (metric == 19)
                *value = s_caps;
            else
                return 0;
            return 1;
        };
        m_context->shaders.sink = &m_sink;
        m_context->shaders.callbacks = &m_frontEnd.callbacks;
        m_context->shaderLevel = 3;
        ShaderStatesReset(m_context.get());
        m_sink.Take();
    }
    void TearDown() override { ShaderDestroyAll(m_context.get()); }

    // The material gets the next shader id; it also has a one-stage pass for
    // its stage shader.
    u32 Add(BinaryMaterial material) {
        const DdiStageDef stage = GlTestStage(0x3, GR_TEXOP_MODULATE, GR_TEXOP_MODULATE, 0, 0, 0);
        m_frontEnd.materials.push_back({{{{stage, GlTestOutput(0)}, 0x4, 0}}});
        s_binary.push_back(std::move(material));
        return (u32)s_binary.size() - 1;
    }
    // "binary" with its pass count, or "stage".
    std::string Kind(u32 id) {
        GlShader* shader = ShaderGet(m_context.get(), id);
        i32 pixelShader = 0;
        u32 samplers = 0;
        shader->GetPassTextureInfo(0, &pixelShader, &samplers);
        return pixelShader < 0 ? "stage" : "binary " + std::to_string(shader->GetPassCount());
    }

    GlStateRecorder m_sink;
    GlShaderFrontEnd m_frontEnd;
    std::unique_ptr<IGlDeviceContext> m_context{new IGlDeviceContext{}};
};

TEST_F(GlShaderBinaryTest, TheShaderLevelPicksTheTechnique) {
    struct Case {
        u32 level;
        const char* kind;
        Lines data;
    } cases[] = {
        {3, "binary 2", {"data add 0", "data add 1", "data add 2"}},
        {2, "binary 1", {"data add 0"}},  // the third shader is the first one's content
        {1, "binary 1", {"data add 2"}},
        {0, "stage", {}},
    };
    for (const Case& c : cases) {
        m_context->shaderLevel = c.level;
        const u32 id = Add({MatWriteShaderBin(Desc())});
        EXPECT_EQ(Kind(id), c.kind) << c.level;
        EXPECT_EQ(m_sink.Take(), c.data) << c.level;
        EXPECT_EQ(ShaderValidate(m_context.get(), id), DDI_RESULT_OK) << c.level;
        ShaderDestroy(m_context.get(), id);
        m_sink.Take();
    }
    // Each binary shader was reported realised, the stage shader too.
    EXPECT_EQ(m_frontEnd.realised, (std::vector<u32>{0, 1, 2, 3}));
}

TEST_F(GlShaderBinaryTest, BadOrMissingDataFallsBackToTheStages) {
    LogLines log;
    const u32 none = Add({});
    std::vector<u8> bad = MatWriteShaderBin(Desc());
    MatWriteSet32(bad, 16, 0x7FFFFFFF);  // shader count
    const u32 invalid = Add({bad});
    // The high technique the level picks has no passes.
    MatWriteShaderBinDesc empty = Desc();
    empty.techniques[1] = {"high", 0, {}};
    std::swap(empty.techniques[0], empty.techniques[1]);
    const u32 passless = Add({MatWriteShaderBin(empty)});
    for (u32 id : {none, invalid, passless})
        EXPECT_EQ(Kind(id), "stage") << id;
    EXPECT_EQ(log.Take(), std::vector<std::u16string>{u"2: Invalid shader data for 1."});
    EXPECT_EQ(m_sink.Take(), Lines{});
}

TEST_F(GlShaderBinaryTest, ApplyPassSendsStatesSamplersPixelShaderAndFog) {
    // Layer 2 is a render target; the anisotropic filter mode widens the
    // second sampler's list only (its mip filter is point).
    m_frontEnd.filterMode = 1;
    s_caps = GR_DEVCAP_ANISOTROPY_8X | GR_DEVCAP_ANISOTROPY_4X;
    const u32 id = Add({MatWriteShaderBin(Desc()), 0x1000, 0x4, {7, 8}});
    m_context->fogOn = true;
    m_context->fogColor = 0xFF336699;
    Kind(id);
    m_sink.Take();
    GlPassValues values{};
    bool last = true;
    ASSERT_EQ(ShaderApplyPass(m_context.get(), id, 0, &values, &last), 1u);
    EXPECT_FALSE(last);
    EXPECT_EQ(m_sink.Take(), (Lines{
                                 "rs 19 = 0x5",
                                 "rs 27 = 0x1",
                                 "upload",       // the reset left the block to upload
                                 "rs 22 = 0x2",  // clockwise from the pass flags
                                 "ss 0.5 = 0x2",
                                 "ss 0.6 min 3 mip 0",
                                 "ss 0.7 min 3 mip 2",
                                 "ss 0.10 = 0x8",
                                 "ss 1.7 min 1 mip 1",
                                 "pixel shader 0 flip 0x1 proj 0x2",
                                 "rs 34 = 0xff7f7f7f",
                                 "upload",
                             }));
    EXPECT_EQ(values.textureCount, 2u);
    EXPECT_EQ(values.textureLayers[0], 2);
    EXPECT_EQ(values.textureLayers[1], 0);
    EXPECT_EQ(values.texCoordCount, 2u);
    EXPECT_EQ(values.texGen[1], 0x101);
    EXPECT_EQ(values.xform[0], -1);
    EXPECT_EQ(values.xform[1], 8 | 0x100);
    EXPECT_EQ(values.passFlags, 0x102u);
    ASSERT_NE(values.constantBinding, nullptr);
    EXPECT_EQ(values.constantBinding[0], 54u);

    i32 vertexShader = 0, pixelShader = 0;
    u32 vertexFlags = 0, texGenCount = 0, samplers = 0;
    const i32* texGen = nullptr;
    GlShader* shader = ShaderGet(m_context.get(), id);
    shader->GetVertexShaderKey(0, &vertexShader, &vertexFlags, &texGenCount, &texGen);
    EXPECT_EQ(vertexShader, 1);
    EXPECT_EQ(vertexFlags, 0x210u);
    EXPECT_EQ(texGenCount, 2u);
    EXPECT_EQ(texGen[1], 0x101);
    shader->GetVertexShaderKey(1, &vertexShader, &vertexFlags, &texGenCount, &texGen);
    EXPECT_EQ(vertexShader, -1);
    EXPECT_EQ(texGenCount, 0u);
    shader->GetPassTextureInfo(1, &pixelShader, &samplers);
    EXPECT_EQ(pixelShader, 2);
    EXPECT_EQ(samplers, 0u);

    // The second pass reverts what the first set, the cull mode included,
    // before its own cull mode (none); its samplers are untouched.
    m_context->fogOn = false;
    ASSERT_EQ(ShaderApplyPass(m_context.get(), id, 1, &values, &last), 1u);
    EXPECT_TRUE(last);
    EXPECT_EQ(m_sink.Take(), (Lines{"rs 19 = 0x2", "rs 22 = 0x3", "rs 27 = 0x0", "rs 22 = 0x1",
                                    "pixel shader 2 flip 0x0 proj 0x0"}));
    EXPECT_EQ(ShaderApplyPass(m_context.get(), id, 2, &values, &last), 0u);
}

TEST_F(GlShaderBinaryTest, DestructionReleasesEveryShaderDataId) {
    const u32 id = Add({MatWriteShaderBin(Desc())});
    Kind(id);
    m_sink.Take();
    ShaderDestroy(m_context.get(), id);
    EXPECT_EQ(m_sink.Take(), (Lines{"data release 0", "data release 1", "data release 2"}));
}

using GlShaderBinaryDeathTest = GlShaderBinaryTest;

TEST_F(GlShaderBinaryDeathTest, PassQueriesBeyondThePasses) {
    const u32 id = Add({MatWriteShaderBin(Desc())});
    GlShader* shader = ShaderGet(m_context.get(), id);
    i32 shaderId;
    u32 count, flags;
    const i32* texGen;
    EXPECT_DEATH(shader->GetPassTextureInfo(2, &shaderId, &count), "pass < m_passes.Count\\(\\)");
    EXPECT_DEATH(shader->GetVertexShaderKey(2, &shaderId, &flags, &count, &texGen),
                 "passIndex < m_passes.Count\\(\\)");
}

}  // namespace
