// The shared state-list encoding: defaults, the checks of lists from
// material data, and the builder's word order.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Gr/BackEnd/BeStateList.h"

namespace {

// Pins down the encoding of a state list: mask words with one bit per state present, two for
// render states and one for samplers and texture stages, then one value word per set bit in
// ascending state order. A state may appear in a list only if it has a default, so the default
// functions and the default masks must agree. The check functions apply that rule to incoming
// words, and ShaderStateSet builds such lists by collecting values, dropping those equal to the
// default and appending the rest.
TEST(BeStateList, DefaultsAndStageColumns) {
    EXPECT_EQ(RenderStateDefault(SHADER_RS_CULLMODE), SHADER_CULL_CCW);
    EXPECT_EQ(RenderStateDefault(SHADER_RS_STENCILFUNC), SHADER_CMP_ALWAYS);
    EXPECT_EQ(RenderStateDefault(SHADER_RS_FOGENABLE), SHADER_NODEF);
    EXPECT_EQ(RenderStateDefault(SHADER_RS_TEXTUREFACTOR), SHADER_NODEF);
    EXPECT_EQ(SamplerStateDefault(SHADER_SS_MAXANISOTROPY), 1u);
    EXPECT_EQ(SamplerStateDefault(SHADER_SS_ADDRESSW), SHADER_NODEF);
    EXPECT_EQ(TextureStageStateDefault(0, SHADER_TSS_COLOROP), SHADER_TOP_MODULATE);
    EXPECT_EQ(TextureStageStateDefault(1, SHADER_TSS_COLOROP), SHADER_TOP_DISABLE);
    EXPECT_EQ(TextureStageStateDefault(0, SHADER_TSS_TEXCOORDINDEX), 0u);
    EXPECT_EQ(TextureStageStateDefault(3, SHADER_TSS_TEXCOORDINDEX), 3u);
    EXPECT_EQ(TextureStageStateDefault(5, SHADER_TSS_TEXCOORDINDEX + 1), SHADER_NODEF);
    EXPECT_EQ(RenderStateDefaultMask(0), 0x0B588100u);
    EXPECT_EQ(RenderStateDefaultMask(1), 0x01800004u);
    EXPECT_EQ(SamplerStateDefaultMask(), 0x5E6u);
    EXPECT_EQ(TextureStageStateDefaultMask(), 0x01000FFEu);
}

// Lists from material data: a bad one is refused by its length (0), never
// handed to an applier.
TEST(BeStateList, ChecksOfOutsideLists) {
    // The expected length counts mask words plus set bits, not the data supplied. The second case
    // has two masks and two bits, so 4 words belong to the list and the trailing 99 does not.
    struct Case {
        const char* what;
        std::vector<u32> words;
        bool render;
        u32 length;
    } cases[] = {
        {"empty render list", {0, 0}, true, 2},
        {"render list in both words", {1u << 22, 1u << 23, 1, 3, 99}, true, 4},
        {"render list too short", {1u << 22, 0}, true, 0},
        {"render list of one word", {0}, true, 0},
        {"render state without default", {1u << 28, 0, 1}, true, 0},
        {"TEXTUREFACTOR is never in a list", {0, 1u << 28, 5}, true, 0},
        {"sampler list of one state", {1u << 5, 2}, false, 2},
        {"sampler list one word short", {1u << 5}, false, 0},
        {"sampler list with a state without default", {1u << 3, 3}, false, 0},
        {"nothing at all", {}, false, 0},
        {"full mask, short data", {0x5E6u, 1, 1}, false, 0},
    };
    for (const Case& c : cases) {
        const u32 length = c.render ? RenderStateListCheck(c.words.data(), (u32)c.words.size())
                                    : SamplerStateListCheck(c.words.data(), (u32)c.words.size());
        EXPECT_EQ(length, c.length) << c.what;
    }
    const u32 stage[] = {1u << SHADER_TSS_COLOROP | 1u << SHADER_TSS_TEXTURETRANSFORMFLAGS, 4, 0x100};
    EXPECT_EQ(TextureStageStateListCheck(stage, 3), 3u);
    // Bit 12 is absent from the stage default mask 0x01000FFE, so the list is refused although its
    // length fits.
    const u32 stageBad[] = {1u << 12, 0};
    EXPECT_EQ(TextureStageStateListCheck(stageBad, 2), 0u);
}

// Values go out in ascending state order whatever order they were set in;
// defaults are dropped by the stage's own column.
TEST(BeStateList, BuilderWritesAscendingAndDropsDefaults) {
    ShaderStateSet set{};
    set.Set(SHADER_RS_STENCILPASS, SHADER_STENCILOP_REPLACE);
    set.Set(SHADER_RS_CULLMODE, SHADER_CULL_NONE);
    set.Set(SHADER_RS_SRCBLEND, SHADER_BLEND_ONE);  // the default: dropped
    set.Set(SHADER_RS_FILLMODE, SHADER_FILL_WIREFRAME);
    set.DropDefaults(RenderStateDefault);
    TGrowArray<u32> out;
    set.AppendTo(&out, 2);
    const std::vector<u32> words(out.begin(), out.end());
    // States 8 and 22 set bits in the first mask; state 55 sets bit 55 - 32 = 23 in the second.
    // Their values follow in that order: 2, 1, 3.
    EXPECT_EQ(words, (std::vector<u32>{0x00400100, 0x00800000, 2, 1, 3}));

    ShaderStateSet stage{};
    stage.Set(SHADER_TSS_TEXCOORDINDEX, 2);
    stage.Set(SHADER_TSS_COLOROP, SHADER_TOP_DISABLE);
    // At stage 2 both values equal the column's defaults, which leaves a lone zero mask word.
    stage.DropStageDefaults(2);
    TGrowArray<u32> stageOut;
    stage.AppendTo(&stageOut, 1);
    ASSERT_EQ(stageOut.Count(), 1u);
    EXPECT_EQ(stageOut[0], 0u);
}

}  // namespace
