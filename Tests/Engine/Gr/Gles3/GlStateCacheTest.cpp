// The state caches seen through a recording sink: what reaches GL for each
// list or single state after a reset, the revert rules and the block upload.
#include <gtest/gtest.h>

#include <memory>

#include "GlStateRecorder.h"

namespace {

using namespace IGles3;
using Lines = std::vector<std::string>;

// One step for Run to replay. A render list starts with two mask words and a sampler list with
// one; then comes one value per set bit, lowest state first.
struct Op {
    enum Kind { RENDER, SAMPLER0, SINGLE } kind;
    std::vector<u32> words;  // a list, or {state, value} for a single set
};

class GlStateCacheTest : public GlShaderTestBase {
protected:
    // Sends a step to the entry point for its kind. List lengths come from the vector, so the
    // words must hold exactly the masks and one value per bit; the cache asserts on anything else.
    void Run(const Op& op) {
        switch (op.kind) {
            case Op::RENDER:
                ApplyRenderStates(m_context.get(), (u32)op.words.size(), op.words.data());
                break;
            case Op::SAMPLER0:
                ApplySamplerStates(m_context.get(), 0, (u32)op.words.size(), op.words.data());
                break;
            case Op::SINGLE:
                ShaderSetRenderState(m_context.get(), op.words[0], op.words[1]);
                break;
        }
    }
};

// Gives the bit within a mask word, not the word: state 55 is bit 23, and the list has to put it
// in its second word.
u32 Bit(u32 state) {
    return 1u << (state & 31);
}

// Sets state 19 to 5, 20 to 6 and 22 to 1; the zero is the mask for states 32 and up.
const Op BLEND_LIST = {Op::RENDER, {Bit(19) | Bit(20) | Bit(22), 0, 5, 6, 1}};
// Two empty masks and no values: a valid list that reverts whatever earlier lists set.
const Op EMPTY_LIST = {Op::RENDER, {0, 0}};

TEST_F(GlStateCacheTest, OnlyChangedStatesReachGl) {
    struct Case {
        const char* what;
        std::vector<Op> before;
        Op op;
        Lines calls;
    } cases[] = {
        {"an identical list makes no calls", {BLEND_LIST}, BLEND_LIST, {}},
        {"the empty list reverts what the last list set", {BLEND_LIST}, EMPTY_LIST,
         {"rs 19 = 0x2", "rs 20 = 0x1", "rs 22 = 0x3"}},
        {"a list reverts what it leaves out and sends what changed", {BLEND_LIST},
         {Op::RENDER, {Bit(19) | Bit(22), 0, 5, 2}}, {"rs 20 = 0x1", "rs 22 = 0x2"}},
        {"a state listed at its default is tracked and reverted later", {{Op::RENDER, {Bit(22), 0, 3}}}, EMPTY_LIST,
         {"rs 22 = 0x3"}},
        {"states of the second mask word", {{Op::RENDER, {0, Bit(55) | Bit(56), 3, 2}}},
         {Op::RENDER, {0, Bit(56), 4}}, {"rs 55 = 0x1", "rs 56 = 0x4"}},
        {"a list leaves the fog colour set alone", {{Op::SINGLE, {SHADER_RS_FOGCOLOR, 0xFF00FF00}}}, EMPTY_LIST,
         {}},
        {"the alpha test's three states upload the block once", {},
         {Op::RENDER, {Bit(15) | Bit(24) | Bit(25), 0, 1, 128, 7}},
         {"rs 15 = 0x1", "rs 24 = 0x80", "rs 25 = 0x7", "upload"}},
        {"a single set to the value GL holds", {}, {Op::SINGLE, {SHADER_RS_CULLMODE, 3}}, {}},
        {"a single set back to the default is forgotten by the mask",
         {{Op::SINGLE, {SHADER_RS_CULLMODE, 1}}, {Op::SINGLE, {SHADER_RS_CULLMODE, 3}}}, EMPTY_LIST, {}},
        {"a black texture factor after the reset reaches the block", {},
         {Op::SINGLE, {SHADER_RS_TEXTUREFACTOR, 0}}, {"rs 60 = 0x0", "upload"}},
        {"an identical sampler list makes no calls", {{Op::SAMPLER0, {Bit(5) | Bit(6), 2, 2}}},
         {Op::SAMPLER0, {Bit(5) | Bit(6), 2, 2}}, {}},
        {"the empty sampler list reverts", {{Op::SAMPLER0, {Bit(1) | Bit(5), 3, 2}}}, {Op::SAMPLER0, {0}},
         {"ss 0.1 = 0x1", "ss 0.5 = 0x1"}},
        {"a reverted mip filter leaves the row with what GL has", {{Op::SAMPLER0, {Bit(6) | Bit(7), 2, 2}}},
         {Op::SAMPLER0, {Bit(6), 2}}, {"ss 0.7 min 2 mip 0"}},
        {"the mip filter applied after a reverted min filter", {{Op::SAMPLER0, {Bit(6) | Bit(7), 3, 2}}},
         {Op::SAMPLER0, {Bit(7), 1}}, {"ss 0.6 min 1 mip 2", "ss 0.7 min 1 mip 1"}},
        {"the LOD bias uploads the block", {}, {Op::SAMPLER0, {Bit(8), 0x3F000000}},
         {"ss 0.8 = 0x3f000000", "upload"}},
    };
    for (const Case& c : cases) {
        // All cases share one context, so each starts with its own reset; otherwise states tracked
        // by the case before would be reverted in this one.
        SetUp();
        for (const Op& op : c.before)
            Run(op);
        // Drops the calls of the preparing steps, among them the block upload a reset leaves
        // pending for the next list.
        m_sink.Take();
        Run(c.op);
        // The comparison covers order as well as content. In the third case state 19 keeps its 5
        // and is silent, 20 is left out and goes back to 1, and 22 changes from 1 to 2, so exactly
        // two lines appear.
        EXPECT_EQ(m_sink.Take(), c.calls) << c.what;
    }
}

TEST_F(GlStateCacheTest, EmptyListLeavesOnlyDirectStates) {
    Run(BLEND_LIST);
    // Set singly between two lists, so the second list must not treat it as something the first
    // one left behind.
    Run({Op::SINGLE, {SHADER_RS_FOGCOLOR, 0x123}});
    Run(EMPTY_LIST);
    // States 19, 20 and 22 came from a list, so reverting them also clears their mask bits.
    EXPECT_EQ(m_context->shaders.renderMask[0], 0u);
    EXPECT_EQ(m_context->shaders.renderMask[1], Bit(SHADER_RS_FOGCOLOR));  // direct: kept
    EXPECT_EQ(RenderStateCurrent(m_context.get(), SHADER_RS_FOGCOLOR), 0x123u);
    EXPECT_EQ(RenderStateCurrent(m_context.get(), SHADER_RS_SRCBLEND), (u32)SHADER_BLEND_ONE);
}

// GL comes to the defaults in a fixed order: the direct states first, then
// the block's buffer, every render state with a default, the samplers.
TEST_F(GlStateCacheTest, ResetSequence) {
    // Gives the reset something tracked to forget; the empty list at the end would otherwise prove
    // nothing.
    Run(BLEND_LIST);
    m_sink.Take();
    ShaderStatesReset(m_context.get());
    const Lines calls = m_sink.Take();
    const Lines head(calls.begin(), calls.begin() + 6);
    EXPECT_EQ(head, (Lines{"front face", "rs 60 = 0xffffffff", "rs 28 = 0x0", "rs 34 = 0x0", "block buffer",
                           "upload"}));
    const u32 renderDefaults = 11, samplerDefaults = 7;
    // The recorded lines are 6 for the head, 11 render defaults at indices 6 to 16, the sampler
    // creation at 17, then 7 defaults for each sampler.
    ASSERT_EQ(calls.size(), 6 + renderDefaults + 1 + SHADER_RESET_SAMPLERS * samplerDefaults);
    EXPECT_EQ(calls[6], "rs 8 = 0x3");
    EXPECT_EQ(calls[6 + renderDefaults], "samplers");
    EXPECT_EQ(calls.back(), "ss 7.10 = 0x1");
    // Nothing is tracked any more: the empty list reverts nothing, and
    // uploads the block the reset's translations left changed.
    Run(EMPTY_LIST);
    EXPECT_EQ(m_sink.Take(), Lines{"upload"});
    Run(EMPTY_LIST);
    // The upload just seen cleared the changed mark, so the same list again is silent.
    EXPECT_EQ(m_sink.Take(), Lines{});
}

// The shader cache lives from the first reset to the end of the shader objects.
TEST_F(GlStateCacheTest, CacheMadeByFirstResetFreedWithShaderObjects) {
    // Already made here, because SetUp has done the first reset.
    GlShaderCache* cache = m_context->shaders.shaderCache;
    ASSERT_NE(cache, nullptr);
    ShaderStatesReset(m_context.get());
    // A later reset must keep the same object, not just have one.
    EXPECT_EQ(m_context->shaders.shaderCache, cache);
    ShaderDestroyAll(m_context.get());
    EXPECT_EQ(m_context->shaders.shaderCache, nullptr);
    ShaderStatesReset(m_context.get());
    // Checked only against null: the allocator may hand out the old address again, so comparing
    // with the first cache would tell nothing.
    EXPECT_NE(m_context->shaders.shaderCache, nullptr);
    ShaderDestroyAll(m_context.get());
}

using GlStateCacheDeathTest = GlStateCacheTest;

// Each EXPECT_DEATH statement runs in a child process, so the failed assertion leaves this context
// as it was. The patterns are regular expressions, hence the escaped plus.
TEST_F(GlStateCacheDeathTest, MalformedListsAndStatesWithoutDefault) {
    const u32 samplerOk[] = {Bit(5), 2};
    // One mask word and one value make 2, the right count. The same words with a count of 1 lack
    // the value and must stop the program.
    ApplySamplerStates(m_context.get(), 0, 2, samplerOk);
    EXPECT_DEATH(ApplySamplerStates(m_context.get(), 0, 1, samplerOk), "count == 1 \\+ bits");
    // Bit 22 calls for a value, so the count should be 3 and not 2.
    const u32 renderShort[] = {Bit(22), 0};
    EXPECT_DEATH(ApplyRenderStates(m_context.get(), 2, renderShort), "count == 2 \\+ bits");
    // A state without a default may be set, never reverted.
    const u32 shadeMode[] = {Bit(9), 0, 2};
    ApplyRenderStates(m_context.get(), 3, shadeMode);
    const u32 empty[] = {0, 0};
    // State 9 was set by the list above, so leaving it out asks for its default, and the lookup
    // asserts because there is none.
    EXPECT_DEATH(ApplyRenderStates(m_context.get(), 2, empty), "result != NODEF");
}

}  // namespace
