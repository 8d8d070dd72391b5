// Alpha sampling of DXT5 levels and the unpacking of two alpha masks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlMath.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// An interpolated alpha block whose every texel has index `code`, except
// texel `t`, which has `codeAtT`.
void PutAlpha(u8* block, u32 a0, u32 a1, u32 code, u32 t = 16, u32 codeAtT = 0) {
    // Each texel takes 3 bits, texel 0 lowest, above the two endpoint bytes. Shifts reach 45, so
    // the code is widened to u64 first. The default t = 16 matches no texel and leaves the block
    // uniform. Only the first 8 bytes are written; the colour half is the caller's.
    u64 codes = 0;
    for (u32 i = 0; i < 16; ++i)
        codes |= (u64)(i == t ? codeAtT : code) << (3 * i);
    const u64 v = a0 | (a1 << 8) | (codes << 16);
    std::memcpy(block, &v, 8);
}

TEST(ImgSampleAlpha, InterpolationRules) {
    // With a0 > a1 the codes 2 to 7 step by sevenths: code 2 of 255 and 0 is 6 * 255 / 7 = 218.6,
    // expected as 219. Otherwise codes 2 to 5 step by fifths, so code 2 of 0 and 255 is 51, and
    // codes 6 and 7 mean plain 0 and 255.
    struct Case {
        u32 a0, a1, code, expected;
    } cases[] = {
        {255, 0, 0, 255}, {255, 0, 1, 0},   {255, 0, 2, 219}, {255, 0, 7, 36},
        {0, 255, 2, 51},  {0, 255, 5, 204}, {0, 255, 6, 0},   {0, 255, 7, 255},
        {40, 40, 3, 40},  // equal endpoints: five-step mode
    };
    for (const Case& c : cases) {
        u8 block[16] = {};
        PutAlpha(block, c.a0, c.a1, c.code);
        EXPECT_EQ(ImgSampleAlpha(block, GR_FORMAT_DXT5, {4, 4}, Vec2{0.5f, 0.5f}), c.expected)
            << c.a0 << " " << c.a1 << " code " << c.code;
    }
}

TEST(ImgSampleAlpha, TexelAddressing) {
    // 256 x 256: uv (1, 1) is texel (255, 255), the last texel of the last block.
    std::vector<u8> level(64 * 64 * 16, 0);
    // Texel 15 alone has code 2 (219) while its neighbours have code 1 (0), so a sample one texel
    // off reads 0.
    PutAlpha(&level[level.size() - 16], 255, 0, 1, 15, 2);
    EXPECT_EQ(ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, {256, 256}, Vec2{1.0f, 1.0f}), 219u);
    EXPECT_EQ(ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, {256, 256}, Vec2{0.995f, 1.0f}), 0u);  // texel (253, 255)
    EXPECT_EQ(ImgSampleAlpha(level.data(), GR_FORMAT_DXT5, {256, 256}, Vec2{0.0f, 0.0f}), 0u);

    // Rows of blocks of a level whose width is no multiple of 4 hold
    // ceil(width / 4) blocks: texel (5, 7) of 6 x 8 lies in block 3.
    u8 small[4 * 16] = {};
    // Code 0 yields the first endpoint, so the sampled value names the block. Rounding 6 / 4 down
    // to one block per row would send texel (5, 7) to block 1 * 1 + 1 = 2 and read 30 instead of
    // 40.
    for (u32 b = 0; b < 4; ++b)
        PutAlpha(small + 16 * b, 10 * (b + 1), 0, 0);
    EXPECT_EQ(ImgSampleAlpha(small, GR_FORMAT_DXT5, {6, 8}, Vec2{1.0f, 1.0f}), 40u);
    EXPECT_EQ(ImgSampleAlpha(small, GR_FORMAT_DXT5, {6, 8}, Vec2{0.0f, 1.0f}), 30u);
    EXPECT_EQ(ImgSampleAlpha(small, GR_FORMAT_DXT5, {6, 8}, Vec2{1.0f, 0.0f}), 20u);
}

TEST(ImgSampleAlphaDeathTest, Preconditions) {
    u8 block[16] = {};
    EXPECT_DEATH(ImgSampleAlpha(nullptr, GR_FORMAT_DXT5, {4, 4}, Vec2{0, 0}), "bits");
    EXPECT_DEATH(ImgSampleAlpha(block, GR_FORMAT_DXT3, {4, 4}, Vec2{0, 0}), "format == GR_FORMAT_DXT5");
    EXPECT_DEATH(ImgSampleAlpha(block, GR_FORMAT_DXT5, {0, 4}, Vec2{0, 0}), "dims.x && dims.y");
    // The upper bound is inclusive: 1.0 is accepted above, 1.01 stops. The negative v below must
    // stop with the same text, which names uv.x.
    EXPECT_DEATH(ImgSampleAlpha(block, GR_FORMAT_DXT5, {4, 4}, Vec2{1.01f, 0}), "uv.x >= 0");
    EXPECT_DEATH(ImgSampleAlpha(block, GR_FORMAT_DXT5, {4, 4}, Vec2{0, -0.5f}), "uv.x >= 0");
}

TEST(ImgUnpack, ArgbHalvesOnEveryLevel) {
    // The low half expects min(2a, 255), so 128 gives 255; the high half expects max(2a - 256, 0),
    // so 200 gives 144 and 128 gives 0.
    const u32 alphas[] = {0, 1, 64, 127, 128, 200, 255};
    const u32 low[] = {0, 2, 128, 254, 255, 255, 255};
    const u32 high[] = {0, 0, 0, 0, 0, 144, 254};
    for (u32 half = 0; half < 2; ++half) {
        const ImgDims dims = {7, 2};  // 7x2, 3x1, 1x1
        ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 0, nullptr);
        const u32 levels = ImgCalcLevelCount(dims);
        for (u32 l = 0; l < levels; ++l) {
            const u32 n = ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, dims, l) / 4;
            for (u32 i = 0; i < n; ++i) {
                // The colour counts up with the pixel index, so a moved pixel or a touched colour
                // fails the second check below.
                const u32 px = (alphas[i % 7] << 24) | (0x123456 + i);
                std::memcpy(bits[l] + 4 * i, &px, 4);
            }
        }
        ImgUnpack(bits, GR_FORMAT_ARGB8888, dims, levels, half);
        for (u32 l = 0; l < levels; ++l) {
            const u32 n = ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, dims, l) / 4;
            for (u32 i = 0; i < n; ++i) {
                u32 px;
                std::memcpy(&px, bits[l] + 4 * i, 4);
                EXPECT_EQ(px >> 24, half ? low[i % 7] : high[i % 7]) << "alpha " << alphas[i % 7];
                EXPECT_EQ(px & 0xFFFFFF, 0x123456u + i);
            }
        }
        MemFree(bits);
    }
}

TEST(ImgUnpack, Dxt5AlphaBlocks) {
    struct Case {
        u32 lowHalf;
        u32 alphaA, alphaB;      // the block's two alphas
        u32 expectA, expectB;
    } cases[] = {
        {1, 64, 100, 128, 200},
        {0, 130, 200, 4, 144},
        {1, 100, 200, 200, 255},
    };
    const u8 color[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The same mapping has to survive block coding: in the high half 130 becomes 2 * 130 - 256 =
    // 4, in the low half 200 saturates at 255.
    for (const Case& c : cases) {
        u32 pixels[16];
        for (u32 i = 0; i < 16; ++i)
            pixels[i] = ((i & 1) ? c.alphaB : c.alphaA) << 24;
        u8 block[16];
        ImgDxtEncodeAlpha(block, pixels);
        std::memcpy(block + 8, color, 8);
        u8* bits[1] = {block};
        ImgUnpack(bits, GR_FORMAT_DXT5, {4, 4}, 1, c.lowHalf);
        u32 out[16] = {};
        ImgDxtDecodeAlpha(out, block);
        for (u32 i = 0; i < 16; ++i)
            EXPECT_EQ(out[i] >> 24, (i & 1) ? c.expectB : c.expectA) << "texel " << i;
        // Unpacking works in place and may change only the alpha half of the block.
        EXPECT_EQ(0, std::memcmp(block + 8, color, 8));
    }

    // a0 = 0 (six-value mode): left as it is under either half.
    for (u32 half = 0; half < 2; ++half) {
        u8 block[16];
        // Code 3 of 0 and 200 reads as 2 * 200 / 5 = 80, so the block carries real alpha, not just
        // zeros.
        PutAlpha(block, 0, 200, 3);
        std::memcpy(block + 8, color, 8);
        u8 before[16];
        std::memcpy(before, block, 16);
        u8* bits[1] = {block};
        ImgUnpack(bits, GR_FORMAT_DXT5, {4, 4}, 1, half);
        EXPECT_EQ(0, std::memcmp(before, block, 16));
    }
}

TEST(ImgUnpackDeathTest, OtherFormatsStop) {
    u32 px[4] = {};
    u8* bits[1] = {(u8*)px};
    EXPECT_DEATH(ImgUnpack(bits, GR_FORMAT_RGB565, {1, 1}, 1, 1), "unpack");
    EXPECT_DEATH(ImgUnpack(bits, GR_FORMAT_DXT3, {1, 1}, 1, 0), "unpack");
}

}  // namespace
