/*
 * Exercises the vertex-format helpers of the model code: translating a format word, building one
 * together with its vertex size, interleaving separate streams and comparing texture coordinates.
 * The word exists in two numberings, and ModelFvfToGrFvf leads from the model's to the one that
 * GrFvfGetVertexSize and ModelFvfInterleave take. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Engine/Model/Private/MdlFvf.h"

namespace {

TEST(MdlFvf, ConvertsModelWordsToGraphicsWords) {
    // The low four bits keep their place, the set bits 0x0FF0 move up by four and the tangent bits
    // 0x3000 move down by eight. So 0x1017 splits into 0x7, 0x10 that becomes 0x100 and 0x1000
    // that becomes 0x10, together 0x117.
    const struct {
        u32 model, gr;
    } cases[] = {
        {0x1017, 0x117},    // position, group, normal, one set, tangent
        {0x0001, 0x001},
        {0x3FFD, 0xFF3D},   // every set, both tangent frames, diffuse
        {0x2025, 0x225},    // set 1 alone keeps its own bit
        {0xFFFF1001, 0x11},   // the sets' high bits fall off the 16-bit word
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelFvfToGrFvf(c.model), c.gr) << std::hex << c.model;
}

TEST(MdlFvf, MakesTheExpandedFormatAndItsSize) {
    u32 word = 0;
    // 32 bytes are 12 for the position, 12 for the normal and 8 for one set. The word is in the
    // model numbering, where the first set is 0x10.
    EXPECT_EQ(ModelFvfMake(true, false, false, false, 1, 1, &word), 32u);
    EXPECT_EQ(word, 0x15u);  // one group: no group word
    EXPECT_EQ(ModelFvfMake(true, false, false, false, 1, 2, &word), 36u);
    EXPECT_EQ(word, 0x17u);
    // The fourth flag forces the group word even with no groups: 12 + 4 bytes, bits 0x1 and 0x2.
    EXPECT_EQ(ModelFvfMake(false, false, false, true, 0, 0, &word), 16u);
    EXPECT_EQ(word, 0x3u);
    EXPECT_EQ(ModelFvfMake(true, true, true, false, 2, 1, &word), 12u + 12 + 16 + 12 + 12);
    EXPECT_EQ(word, 0x3035u);
}

TEST(MdlFvf, InterleavesStreamsInLayoutOrderAndCutsGroupRunsAtTheEnd) {
    const u32 fvf = GR_FVF_POSITION | GR_FVF_GROUP | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(2) | GR_FVF_TANGENT;
    const u32 stride = GrFvfGetVertexSize(fvf);
    ASSERT_EQ(stride, 12u + 4 + 12 + 16 + 12);
    const u32 n = 3;
    // The streams get value ranges that do not overlap, so a float taken from the wrong stream
    // cannot match by chance.
    std::vector<float> pos(9), nrm(9), tan(9), uv0(6), uv1(6);
    for (u32 i = 0; i < 9; ++i) {
        pos[i] = 1 + i;
        nrm[i] = 100 + i;
        tan[i] = 200 + i;
    }
    for (u32 i = 0; i < 6; ++i) {
        uv0[i] = 300 + i;
        uv1[i] = 400 + i;
    }
    const float* uv[2] = {uv0.data(), uv1.data()};
    const u32 runs[3] = {1, 5, 7};  // adds up past the three vertices
    std::vector<u8> out(stride * n + 4, 0xAB);
    ASSERT_TRUE(ModelFvfInterleave(out.data(), fvf, stride, n, pos.data(), nrm.data(), tan.data(), nullptr, uv, 3,
                                   runs));
    for (u32 v = 0; v < n; ++v) {
        const u8* at = out.data() + v * stride;
        float f[3];
        u32 group;
        std::memcpy(f, at, 12);
        EXPECT_EQ(f[0], pos[v * 3]);
        std::memcpy(&group, at + 12, 4);
        // Each run is the number of consecutive vertices in one group. The first covers vertex 0,
        // the second would cover 1 to 5 but ends with vertex 2, and the third is not reached.
        EXPECT_EQ(group, v == 0 ? 0u : 1u);
        std::memcpy(f, at + 16, 12);
        EXPECT_EQ(f[2], nrm[v * 3 + 2]);
        // Offsets follow the bits: the tangent's bit lies below the sets'.
        std::memcpy(f, at + 28, 12);
        EXPECT_EQ(f[1], tan[v * 3 + 1]);
        std::memcpy(f, at + 40, 8);
        EXPECT_EQ(f[1], uv0[v * 2 + 1]);
        std::memcpy(f, at + 48, 8);
        EXPECT_EQ(f[0], uv1[v * 2]);
    }
    EXPECT_EQ(out[stride * n], 0xAB);  // nothing past the last vertex
}

TEST(MdlFvf, RefusesLayoutsTheStrideCannotHoldOrStreamsThatAreMissing) {
    const u32 fvf = GR_FVF_POSITION | GR_FVF_NORMAL;
    std::vector<float> pos(6, 1.0f), nrm(6, 2.0f);
    std::vector<u8> out(64, 0xAB);
    // Position and normal need 24 bytes, so a stride of 20 is refused. The buffer must still be
    // all 0xAB at the end, so refusal has to come before the first write.
    EXPECT_FALSE(ModelFvfInterleave(out.data(), fvf, 20, 2, pos.data(), nrm.data(), nullptr, nullptr, nullptr, 0,
                                    nullptr));
    EXPECT_FALSE(ModelFvfInterleave(out.data(), fvf, 24, 2, pos.data(), nullptr, nullptr, nullptr, nullptr, 0,
                                    nullptr));
    EXPECT_FALSE(ModelFvfInterleave(out.data(), fvf | GR_FVF_GROUP, 28, 2, pos.data(), nrm.data(), nullptr, nullptr,
                                    nullptr, 2, nullptr));
    for (u8 b : out)
        EXPECT_EQ(b, 0xAB);
}

TEST(MdlFvf, TexCoordsCompareWithinOne256th) {
    const u32 fvf = GR_FVF_POSITION | GR_FVF_TEXCOORDS(2);
    const u32 stride = GrFvfGetVertexSize(fvf);
    const struct {
        float du, dv;
        u32 equal;
    } cases[] = {
        {0, 0, 1},
        {0.00390625f, 0, 1},
        {0, -0.00390625f, 1},
        {0.004f, 0, 0},
        {0, 0.004f, 0},
    };
    for (const auto& c : cases) {
        // Only the second set is varied, so comparing just the first would report every row equal.
        // The limit is inclusive: 1/256 is exactly 0.00390625, and 0.004 lies beyond it.
        float a[7] = {9, 9, 9, 0.25f, 0.5f, 0.75f, 1.0f};
        float b[7] = {1, 2, 3, 0.25f, 0.5f, 0.75f + c.du, 1.0f + c.dv};  // positions do not count
        EXPECT_EQ(ModelFvfTexCoordsEqual(fvf, stride, a, b), c.equal) << c.du << " " << c.dv;
    }
    float a[3] = {}, b[3] = {1, 1, 1};
    // A format without texture sets reports 0, not an empty match.
    EXPECT_EQ(ModelFvfTexCoordsEqual(GR_FVF_POSITION, 12, a, b), 0u);
}

}  // namespace
