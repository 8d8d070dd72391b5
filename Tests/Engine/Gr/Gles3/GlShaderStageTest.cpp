// Stage shaders from scripted material passes: the pass blocks as exact
// words, the retry with fewer stages, what a pass sends to GL, and the
// shader objects' life by material shader id.
#include <gtest/gtest.h>

#include <memory>

#include "GlStateRecorder.h"
#include "Engine/Gr/Gles3/Private/GlShaderStage.h"

namespace {

using namespace IGles3;
using Lines = std::vector<std::string>;
using Words = std::vector<u32>;
using Pass = GlShaderFrontEnd::Pass;

// The same bits as -1 in a signed word. In a pass block it marks an entry without a value, such as
// the texture layer of the output stage.
constexpr u32 NONE = 0xFFFFFFFF;

// A fresh device context for each test. What the code sends to GL is recorded as text lines in the
// sink, and what it asks about materials is answered by the scripted front end, which also logs
// the questions.
class GlShaderStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_context->shaders.sink = &m_sink;
        m_context->shaders.callbacks = &m_frontEnd.callbacks;
        ShaderStatesReset(m_context.get());
        // The reset sends states of its own. Dropping those lines here means that a later Take
        // shows just what the test caused.
        m_sink.Take();
    }
    // Shaders are destroyed while the sink and the front end still exist, because destroying them
    // still sends a line to the sink.
    void TearDown() override { ShaderDestroyAll(m_context.get()); }

    // The material gets the next shader id.
    u32 AddMaterial(std::vector<Pass> passes) {
        m_frontEnd.materials.push_back({std::move(passes)});
        // Ids are positions in the list, starting at 0, so the new material has the last index.
        return (u32)m_frontEnd.materials.size() - 1;
    }
    // Copies a whole pass block out as words. The block does not store its length, so the end is
    // found by walking it: 3 header words, three arrays of n words, two state lists for each of
    // the n stages, and one render state list. The output stage counts in n, so a pass with one
    // texture has n = 2 and its lists start at word 9.
    Words BlockOf(u32 shaderId, u32 pass) {
        auto* stage = static_cast<GlShaderStage*>(ShaderGet(m_context.get(), shaderId));
        u32 n = 0;
        const u32* block = stage->Block(pass, &n);
        const u32* rs = block + 3 + 3 * n;
        // A stage list is a mask word followed by one value per set bit, lowest bit first. 0x58
        // has three bits set, so that list is 4 words long, and an empty list is the single word
        // 0.
        for (u32 i = 0; i < n; ++i) {
            rs += StageStateListLength(rs);
            rs += StageStateListLength(rs);
        }
        return Words(block, rs + RenderStateListLength(rs));
    }

    GlStateRecorder m_sink;
    GlShaderFrontEnd m_frontEnd;
    // Declared last and therefore destroyed first, while the sink and the front end it points to
    // are still alive.
    std::unique_ptr<IGlDeviceContext> m_context{new IGlDeviceContext{}};
};

// Texture colour and alpha modulated with the diffuse colour: one texture stage.
const DdiStageDef MODULATE_DIFFUSE = GlTestStage(0xC03, GR_TEXOP_MODULATE, GR_TEXOP_MODULATE, 0, 0, 0);

TEST_F(GlShaderStageTest, SingleTexturePassBlock) {
    const u32 id = AddMaterial({{{MODULATE_DIFFUSE, GlTestOutput(0)}, 0x4, 0}});
    EXPECT_EQ(BlockOf(id, 0), (Words{
                                  0, 0, 0,                // bufferOp, pass flags, vertex flags
                                  0, NONE,                // texGen
                                  0, NONE,                // layers
                                  NONE, NONE,             // transforms
                                  0x58, 0, 4, 0,          // stage 0: COLORARG2, ALPHAOP, ALPHAARG2
                                  0xE0, 2, 2, 1,          // sampler 0: MAG, MIN, MIP
                                  0, 0,                   // the output stage's empty lists
                                  0, 0x800000, 3,         // STENCILPASS replace; CULLMODE ccw is the default
                              }));
    // One entry means that the front end was asked to realise the material once.
    EXPECT_EQ(m_frontEnd.realised, (std::vector<u32>{id}));
    EXPECT_EQ(ShaderValidate(m_context.get(), id), DDI_RESULT_OK);
}

// The output stage's render states per frame-buffer op and shader flags.
TEST_F(GlShaderStageTest, OutputRenderStates) {
    // Gives the bit of a render state within its mask word. The list opens with two such words,
    // for states 0 to 31 and 32 to 63, so state 55 is bit 23 of the second, which is 0x800000.
    auto bit = [](u32 state) { return 1u << (state & 31); };
    const DdiStageDef highRef = GlTestStage(0x3, GR_TEXOP_MODULATE, GR_TEXOP_MODULATE, GR_TEXFLAG_ALPHA_TEST, 0, 0);
    struct Case {
        const char* what;
        DdiStageDef stage;
        DdiStageDef output;
        u32 shaderFlags;
        // Two mask words, then the values in rising state order. For cutout these are 15 = 1, 22 =
        // 1, 24 = 128, 25 = 7, 27 = 1 and 55 = 3. States that keep their default are left out,
        // which is why the row with reference 0 has no state 24.
        Words list;
    } cases[] = {
        {"no blending, no culling", MODULATE_DIFFUSE, GlTestOutput(0), 0, {0x00400000, 0x00800000, 1, 3}},
        {"cutout", MODULATE_DIFFUSE, GlTestOutput(GR_TEXOP_CUTOUT), 0,
         {bit(15) | bit(22) | bit(24) | bit(25) | bit(27), bit(55), 1, 1, 128, 7, 1, 3}},
        {"cutout inverse", MODULATE_DIFFUSE, GlTestOutput(GR_TEXOP_CUTOUT_INVERSE), 0,
         {bit(15) | bit(22) | bit(24) | bit(25) | bit(27), bit(55), 1, 1, 127, 4, 1, 3}},
        {"add modulate alpha: reference 0", MODULATE_DIFFUSE, GlTestOutput(GR_TEXOP_ADD_MODULATE_ALPHA), 0,
         {bit(15) | bit(20) | bit(22) | bit(25) | bit(27), bit(55), 1, 5, 1, 7, 1, 3}},
        {"blend inverse with the high reference", highRef, GlTestOutput(GR_TEXOP_BLEND_INVERSE), 0,
         {bit(15) | bit(19) | bit(20) | bit(22) | bit(24) | bit(25) | bit(27), bit(55), 1, 6, 5, 1, 63, 4, 1, 3}},
        {"add, clockwise, wireframe, stencil increment", MODULATE_DIFFUSE,
         GlTestOutput(GR_TEXOP_ADD, GR_TEXFLAG_WIREFRAME), 0x8 | 0x800000,
         {bit(8) | bit(20) | bit(22) | bit(27), bit(55), 2, 2, 2, 1, 4}},
        {"stencil less", MODULATE_DIFFUSE, GlTestOutput(0), 0x4 | 0x2000000, {0, bit(56), 2}},
        {"stencil decrement", MODULATE_DIFFUSE, GlTestOutput(0), 0x4 | 0x1000000, {0, bit(55), 5}},
    };
    for (const Case& c : cases) {
        const u32 id = AddMaterial({{{c.stage, c.output}, c.shaderFlags, 0}});
        const Words block = BlockOf(id, 0);
        // The render state list closes the block, so comparing the tail is enough and the stages
        // before it do not matter.
        EXPECT_EQ(Words(block.end() - (long)c.list.size(), block.end()), c.list) << c.what;
    }
}

// Coordinate source words, transform words and the flags they raise.
TEST_F(GlShaderStageTest, TexGenAndFlags) {
    // With this flag a negative set number chooses a computed coordinate source; without it the
    // number is a plain coordinate set.
    constexpr i32 P3D = DDI_TEXFLAG_PROCEDURAL_3D;
    struct Case {
        const char* what;
        DdiStageDef stage;
        u32 pass;
        u32 shaderFlags;
        // Source words are a base number plus flag bits: -2 with projection is 43 + 0x300, where
        // 0x100 stands for projected and 0x200 also appears in the -1 row without it.
        u32 texGen, xform, passFlags, vertexFlags;
    } cases[] = {
        {"plain set", GlTestStage(0x3, 13, 13, 0, 0, 2), 0, 0, 2, NONE, 0, 0},
        {"camera space: -1", GlTestStage(0x3, 13, 13, P3D, 0, -1), 0, 0, 44 + 0x200, NONE, 0, 0},
        {"projected -2", GlTestStage(0x3, 13, 13, P3D | GR_TEXFLAG_PROCEDURAL, 0, -2), 0, 0, 43 + 0x300, NONE, 0, 0},
        {"-3 with a transform", GlTestStage(0x3, 13, 13, P3D, 0, -3, 5), 0, 0, 0x2028 + 0x10000, 5, 0x800, 0},
        {"set with a bump transform", GlTestStage(0x3, 13, 13, GL_STAGE_TEXFLAG_BUMP_TRANSFORM, 0, 1, 3), 0, 0,
         1 + 0x8000, 3 | 0x100, 0xC00, 0},
        {"diffuse argument needs vertex colour", GlTestStage(0x13, 13, 13, 0, 0, 0), 0, 0, 0, NONE, 0, 1},
        {"diffuse flag needs vertex colour", GlTestStage(0x3, 13, 13, GR_TEXFLAG_ARG_DIFFUSE_ALPHA, 0, 0), 0, 0, 0,
         NONE, 0, 1},
        {"later translucent pass", GlTestStage(0x3, 13, 13, 0, 0, 0), 1, 0x4000000, 0, NONE, 0x10, 0},
        {"later pass keeping its depth function", GlTestStage(0x3, 13, 13, GL_STAGE_TEXFLAG_NO_LATER_LESSEQUAL, 0, 0),
         1, 0x4000000, 0, NONE, 0, 0},
        {"colour writes off, flag 31", GlTestStage(0x3, 13, 13, 0, 0, 0), 0, 0x80000020, 0, NONE, 0x1004, 0},
        {"alpha writes only", GlTestStage(0x3, 13, 13, 0, 0, 0), 0, 0x40, 0, NONE, 0x8, 0},
    };
    for (const Case& c : cases) {
        const Pass pass = {{c.stage, GlTestOutput(0)}, c.shaderFlags, 0};
        // The same pass is repeated so that index c.pass exists. Some flags depend on the
        // position: the translucent row expects 0x10 because it looks at the second pass.
        const u32 id = AddMaterial(std::vector<Pass>(c.pass + 1, pass));
        const Words block = BlockOf(id, c.pass);
        EXPECT_EQ(block[1], c.passFlags) << c.what;
        EXPECT_EQ(block[2], c.vertexFlags) << c.what;
        EXPECT_EQ(block[3], c.texGen) << c.what;
        // With n = 2 the arrays start at word 3 for the sources, 5 for the layers and 7 for the
        // transforms, so this is the transform of stage 0.
        EXPECT_EQ(block[7], c.xform) << c.what;
    }
}

TEST_F(GlShaderStageTest, StageListsAndSamplers) {
    struct Case {
        const char* what;
        DdiStageDef second;  // stage 1, after MODULATE_DIFFUSE
        // With this set, the mip filter in the sampler list is 2 instead of 1, unless the stage
        // asks for point mips.
        bool trilinear;
        u32 filterMode;
        // In the anisotropic row 0x5E6 has seven bits set, so seven values follow: 3 and 3 for the
        // clamped addresses, 2, 3 and 2 for the filters, 0xBF000000, which is -0.5 as a float, for
        // the mip bias, and 4 for the anisotropy.
        Words lists;  // stage 1's texture-stage list and sampler list
    } cases[] = {
        {"keep the current alpha: no alpha arguments", GlTestStage(0x1, GR_TEXOP_ADD, GR_TEXOP_FIRST_EFFECT, 0, 1, 0),
         false, 0, {0x12, 7, 3, 0xE0, 2, 2, 1}},
        {"reversed op swaps, complemented texture", GlTestStage(0x43, 19, 13, 0, 1, 0), false, 0,
         {0x1E, 18, 1, 0x12, 4, 0xE0, 2, 2, 1}},
        {"anisotropic, trilinear, bias down, clamped", GlTestStage(0x3, 13, 13, 0x2000 | 0x8000 | 0x180, 1, 0), true,
         0, {0x12, 4, 4, 0x5E6, 3, 3, 2, 3, 2, 0xBF000000, 4}},
        {"the filter setting, but point mips", GlTestStage(0x3, 13, 13, GR_TEXFLAG_MIP_POINT | 0x4000, 1, 0), false,
         1, {0x12, 4, 4, 0x5E0, 2, 3, 1, 0x3F000000, 4}},
        {"bump map never anisotropic", GlTestStage(0x3, 23, 13, GR_TEXFLAG_ANISOTROPIC, 1, 0), false, 0,
         {0x12, 22, 4, 0xE0, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        // Both settings go in before BlockOf, because the shader is built on its first request and
        // the filters end up as fixed words in the block.
        m_context->trilinear = c.trilinear;
        m_frontEnd.filterMode = c.filterMode;
        const u32 id = AddMaterial({{{MODULATE_DIFFUSE, c.second, GlTestOutput(0)}, 0x4, 0}});
        const Words block = BlockOf(id, 0);
        // Past the header, the 9 array words and stage 0's two lists; the
        // output stage's empty lists follow stage 1's.
        u32 at = 12;
        // Stage 0 is the same in each row and takes 4 + 4 words, so stage 1 starts at word 20.
        at += StageStateListLength(&block[at]);
        at += StageStateListLength(&block[at]);
        const Words stage1(block.begin() + at, block.begin() + at + (long)c.lists.size());
        // The two zeros directly after the expected words prove that the lists of stage 1 end
        // there and are not longer than the table says.
        EXPECT_EQ(Words(block.begin() + at + (long)c.lists.size(), block.begin() + at + (long)c.lists.size() + 2),
                  (Words{0, 0}))
            << c.what;
        EXPECT_EQ(stage1, c.lists) << c.what;
    }
}

// A stage the device cannot do fails the attempt; the front end is asked
// again with one stage fewer.
TEST_F(GlShaderStageTest, UnsupportedStageRetriesWithFewerStages) {
    // Cutout is a frame-buffer operation for the output stage. Used on a texture stage it cannot
    // be expressed, so the first attempt with three stages fails.
    const DdiStageDef cutout = GlTestStage(0x3, GR_TEXOP_CUTOUT, 13, 0, 1, 0);
    const u32 id = AddMaterial({{{MODULATE_DIFFUSE, cutout, GlTestOutput(0)}, 0x4, 0}});
    u32 n = 0;
    static_cast<GlShaderStage*>(ShaderGet(m_context.get(), id))->Block(0, &n);
    EXPECT_EQ(n, 2u);
    // The failed attempt used three stages, so the second request offers room for two: the diffuse
    // stage and the output.
    EXPECT_EQ(m_frontEnd.requests, (Lines{"pass 0 capacity 7", "pass 0 capacity 2"}));
}

// A material whose passes cannot be built draws nothing and sets nothing.
TEST_F(GlShaderStageTest, ShaderWithoutPasses) {
    const u32 id = AddMaterial({});
    GlPassValues values{};
    bool last = false;
    // A return of 0 tells the caller that there is nothing to draw.
    EXPECT_EQ(ShaderApplyPass(m_context.get(), id, 0, &values, &last), 0u);
    EXPECT_EQ(ShaderValidate(m_context.get(), id), DDI_RESULT_UNSUPPORTED);
    EXPECT_EQ(m_sink.Take(), Lines{});
    // The shader was asked for twice, by the apply and by the validate, but realised once, so a
    // failed build is remembered and not tried again.
    EXPECT_EQ(m_frontEnd.realised, (std::vector<u32>{id}));
}

TEST_F(GlShaderStageTest, ApplyPassSendsSamplersFragmentShaderAndRenderStates) {
    // Layer 1 is a render target; stage 1 reads projected coordinates.
    const DdiStageDef projected =
        GlTestStage(0x3, 13, 13, DDI_TEXFLAG_PROCEDURAL_3D | GR_TEXFLAG_PROCEDURAL | GR_TEXFLAG_CLAMP_U, 1, -1);
    // The last number of a pass is a mask of layers that are render targets. 0x2 is layer 1, which
    // the projected stage reads.
    const u32 id = AddMaterial({{{MODULATE_DIFFUSE, GlTestOutput(0)}, 0x4, 0},
                                {{MODULATE_DIFFUSE, projected, GlTestOutput(GR_TEXOP_ADD)}, 0x4, 0x2}});
    m_context->fogOn = true;
    m_context->fogColor = 0xFF336699;
    GlPassValues values{};
    bool last = true;
    ASSERT_EQ(ShaderApplyPass(m_context.get(), id, 0, &values, &last), 1u);
    EXPECT_FALSE(last);
    // The lines of pass 0 are dropped, so the list below shows what changes between the two
    // passes. Sampler 0 is the same in both and is not sent again.
    m_sink.Take();
    ASSERT_EQ(ShaderApplyPass(m_context.get(), id, 1, &values, &last), 1u);
    EXPECT_TRUE(last);
    // The flip and projection masks are both 0x2, one bit for stage 1. The fragment words are the
    // stage and sampler lists from the block, with an extra value 0x100 under bit 24 of stage 1
    // that marks the projection.
    EXPECT_EQ(m_sink.Take(), (Lines{
                                 "rs 34 = 0x0",  // op 3 fogs to black
                                 "upload",
                                 "ss 1.1 = 0x3",
                                 "ss 1.5 = 0x2",
                                 "ss 1.6 min 2 mip 0",
                                 "ss 1.7 min 2 mip 1",
                                 "fragment flip 0x2 proj 0x2 vertex 0 pass 0x0 words {0x58 0x0 0x4 0x0 0xe0 0x2 "
                                 "0x2 0x1 0x1000012 0x4 0x4 0x100 0xe2 0x3 0x2 0x2 0x1 0x0 0x0}",
                                 "rs 20 = 0x2",
                                 "rs 27 = 0x1",
                             }));
    // The block has three stages, but the output stage reads no texture and is not counted.
    EXPECT_EQ(values.textureCount, 2u);
    EXPECT_EQ(values.texCoordCount, 2u);
    EXPECT_EQ(values.texGen[1], 44 + 0x100 + 0x200);  // projected, no transform
    EXPECT_EQ(values.textureLayers[1], 1);
    EXPECT_EQ(values.xform[1], -1);
    EXPECT_EQ(values.constantBinding, nullptr);

    // The same pass again: only the fragment shader is selected again.
    ShaderApplyPass(m_context.get(), id, 1, &values, &last);
    // States that already have the right value are filtered out, so a repeated pass costs one
    // line.
    const Lines again = m_sink.Take();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].rfind("fragment", 0), 0u);

    // Back to pass 0: sampler 1 and the blend go back to their defaults.
    m_context->fogOn = false;
    ShaderApplyPass(m_context.get(), id, 0, &values, &last);
    const Lines back = m_sink.Take();
    // Pass 0 does not use sampler 1, yet its states are put back, so that leftovers of one pass
    // cannot reach a later one.
    EXPECT_EQ(back.front(), "ss 1.1 = 0x1");
    EXPECT_EQ(Lines(back.end() - 2, back.end()), (Lines{"rs 20 = 0x1", "rs 27 = 0x0"}));

    i32 pixelShader = 0, vertexShader = 0;
    // The flags start at 9 so that the expected 0 can only come from the call.
    u32 samplers = 0, vertexFlags = 9, texGenCount = 0;
    const i32* texGen = nullptr;
    ShaderGet(m_context.get(), id)->GetPassTextureInfo(1, &pixelShader, &samplers);
    ShaderGet(m_context.get(), id)->GetVertexShaderKey(1, &vertexShader, &vertexFlags, &texGenCount, &texGen);
    EXPECT_EQ(pixelShader, -1);
    // One bit per sampler in use: 0 and 1 give 3.
    EXPECT_EQ(samplers, 3u);
    EXPECT_EQ(vertexShader, -1);
    EXPECT_EQ(vertexFlags, 0u);
    EXPECT_EQ(texGenCount, 2u);
    EXPECT_EQ(texGen[1], 44 + 0x100 + 0x200);
}

TEST_F(GlShaderStageTest, ObjectsLiveByShaderId) {
    const u32 a = AddMaterial({{{MODULATE_DIFFUSE, GlTestOutput(0)}, 0x4, 0}});
    const u32 b = AddMaterial({{{MODULATE_DIFFUSE, GlTestOutput(0)}, 0x4, 0}});
    // b is requested before a, so the array must grow to b + 1 = 2 entries and leave the slot of a
    // null.
    GlShader* shaderB = ShaderGet(m_context.get(), b);
    EXPECT_EQ(ShaderGet(m_context.get(), b), shaderB);
    EXPECT_EQ(m_context->shaders.shaderArray.Count(), b + 1);
    EXPECT_EQ(m_context->shaders.shaderArray[a], nullptr);
    ShaderDestroy(m_context.get(), 40);  // beyond the array: nothing
    ShaderDestroy(m_context.get(), a);   // no object: nothing
    ShaderDestroy(m_context.get(), b);
    EXPECT_EQ(m_context->shaders.shaderArray[b], nullptr);
    EXPECT_TRUE(m_context->shaders.shaderList.Empty());
    // Requesting a destroyed id builds a new object for it.
    ShaderGet(m_context.get(), a);
    ShaderGet(m_context.get(), b);
    m_sink.Take();
    ShaderDestroyAll(m_context.get());
    EXPECT_EQ(m_context->shaders.shaderArray[a], nullptr);
    EXPECT_EQ(m_context->shaders.shaderArray[b], nullptr);
    EXPECT_EQ(m_sink.Take(), Lines{"destroy samplers"});
    // The second request for b in a row adds no entry, as the object existed. The later b comes
    // from the rebuild after ShaderDestroy.
    EXPECT_EQ(m_frontEnd.realised, (std::vector<u32>{b, a, b}));
}

using GlShaderStageDeathTest = GlShaderStageTest;

TEST_F(GlShaderStageDeathTest, UnknownCoordinateSource) {
    // Sources -1 to -3 are known; -4 is the first value below them and ends in the switch's
    // failure branch.
    const u32 id = AddMaterial({{{GlTestStage(0x3, 13, 13, DDI_TEXFLAG_PROCEDURAL_3D, 0, -4), GlTestOutput(0)}, 0, 0}});
    // The lookup runs in a child process, so the abort does not touch this test's context, and the
    // text is matched against what the child prints to stderr.
    EXPECT_DEATH(ShaderGet(m_context.get(), id), "No valid case for switch variable 'texArray'");
}

}  // namespace
