// Colour adjustment: the matrix builders, the fixed-point adjusters of every
// format, and the mode-keeping endpoint rules of DXT blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// Small helpers build a colour matrix and run ImgAdjApply in place on tiny images or single DXT
// blocks, and the tests compare the result with literal values worked out by hand. Pixel tests go
// through Apply, which wraps one level; the multi-level tests allocate an image, take any copy
// they need before the call and free the image at the end. PutColor and GetColor pack and unpack
// the colour half of a DXT block, so the endpoint tests can state endpoints and index bits as
// plain numbers.
ImgAdjMatrix Identity() {
    ImgAdjMatrix m;
    ImgAdjMatrixIdentity(&m);
    return m;
}
// The cases below fix the formula as contrast * (v - 128) + 128 + 256 * brightness for each colour
// channel. Contrast therefore pivots on mid grey, and brightness 1 is a full range of 256.
ImgAdjMatrix BrightnessContrast(float brightness, float contrast) {
    ImgAdjMatrix m = Identity();
    ImgAdjMatrixBrightnessContrast(brightness, contrast, &m);
    return m;
}
ImgAdjMatrix Gains(float b, float g, float r) {
    ImgAdjMatrix m = Identity();
    ImgAdjMatrixScale(b, g, r, &m);
    return m;
}

// One level of an image.
void Apply(void* level, GR_FORMAT format, u32 x, u32 y, const ImgAdjMatrix& m) {
    u8* bits[1] = {(u8*)level};
    ImgAdjApply(bits, format, {x, y}, 1, &m);
}

void PutColor(u8* p, u32 c0, u32 c1, u32 indices) {
    // The first endpoint sits in the low half of the little-endian word. Index bits follow, two
    // per texel, with texel 0 in the lowest pair. memcpy is used because the byte blocks need not
    // be aligned for u32.
    const u32 w = c0 | (c1 << 16);
    std::memcpy(p, &w, 4);
    std::memcpy(p + 4, &indices, 4);
}
void GetColor(const u8* p, u32* c0, u32* c1, u32* indices) {
    u32 w;
    std::memcpy(&w, p, 4);
    std::memcpy(indices, p + 4, 4);
    *c0 = w & 0xFFFF;
    *c1 = w >> 16;
}

TEST(ImgAdj, IdentityLeavesEveryFormatUnchanged) {
    const GR_FORMAT formats[] = {GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, GR_FORMAT_ARGB4444, GR_FORMAT_ARGB1555,
                                 GR_FORMAT_RGB888,   GR_FORMAT_RGB565,   GR_FORMAT_RGB555,   GR_FORMAT_AL88,
                                 GR_FORMAT_AL44,     GR_FORMAT_AL8,      GR_FORMAT_L8,       GR_FORMAT_DXT1};
    CRandom rnd;
    rnd.Seed(77);
    for (GR_FORMAT f : formats) {
        SCOPED_TRACE(f);
        const ImgDims dims = {16, 8};
        ImgBits bits = ImgMemAlloc(f, dims, 0, nullptr);
        const u32 levels = ImgCalcLevelCount(dims);
        for (u32 l = 0; l < levels; ++l) {
            const u32 size = ImgCalcFormatLevelSize(f, dims, l);
            for (u32 i = 0; i < size; ++i)
                bits[l][i] = (u8)rnd.Get();
            if (f == GR_FORMAT_RGB555) {  // its top bit reads back as 0
                // The odd bytes are the high halves of little-endian 16-bit texels, so the mask
                // clears bit 15.
                for (u32 i = 1; i < size; i += 2)
                    bits[l][i] &= 0x7F;
            }
            if (f == GR_FORMAT_DXT1) {  // equal endpoints have no order to keep
                // Bytes 0 and 2 are the low bytes of the two endpoints. Flipping one bit where
                // they match, say 3A and 3A into 3B and 3A, guarantees that the endpoints differ
                // whatever the high bytes hold.
                for (u32 i = 0; i < size; i += 8)
                    bits[l][i] ^= bits[l][i] == bits[l][i + 2] ? 1 : 0;
            }
        }
        // The adjustment overwrites its input, so the bytes to compare with have to be copied
        // first.
        std::vector<std::vector<u8>> before;
        for (u32 l = 0; l < levels; ++l)
            before.emplace_back(bits[l], bits[l] + ImgCalcFormatLevelSize(f, dims, l));
        const ImgAdjMatrix m = Identity();
        ImgAdjApply(bits, f, dims, levels, &m);
        for (u32 l = 0; l < levels; ++l)
            EXPECT_EQ(0, std::memcmp(before[l].data(), bits[l], before[l].size())) << "level " << l;
        MemFree(bits);
    }
}

// Worked case: 80C04020 at contrast 2 gives red 2 * 192 - 128 = 256, clamped to 255, green 2 * 64
// - 128 = 0, and blue 2 * 32 - 128 = -64, clamped to 0. Alpha 80 passes through.
TEST(ImgAdj, BrightnessAndContrastOnArgb) {
    struct Case {
        float brightness, contrast;
        u32 in, out;
    } cases[] = {
        {0.0f, 0.0f, 0x12FF007F, 0x12808080},   // contrast 0: mid grey, alpha kept
        {1.0f, 1.0f, 0x00010203, 0x00FFFFFF},   // +256 saturates
        {0.5f, 1.0f, 0xFF10207F, 0xFF90A0FF},   // +128, clamped at 255
        {0.0f, 2.0f, 0x80C04020, 0x80FF0000},   // 2v - 128, clamped both ways
        {0.0f, -1.0f, 0xFFFF0010, 0xFF01FFF0},  // 256 - v
    };
    for (const Case& c : cases) {
        // Comparing the first and the last of three equal texels shows that the whole row is
        // walked.
        u32 px[3] = {c.in, c.in, c.in};
        Apply(px, GR_FORMAT_ARGB8888, 3, 1, BrightnessContrast(c.brightness, c.contrast));
        EXPECT_EQ(px[0], c.out) << std::hex << c.in;
        EXPECT_EQ(px[2], c.out);
    }
}

// The same bits 94C7 go through ARGB 1555 and RGB 555: both lose blue 7, but the second also loses
// bit 15, giving 14C0. In AL 44, 5C keeps alpha 5 and halves luminance 12 to 6.
TEST(ImgAdj, PerFormatChannels) {
    // Blue gain 0 on the colour formats; gain 0.5 on the luminance formats.
    struct Case {
        GR_FORMAT format;
        ImgAdjMatrix m;
        u32 in, out;  // one texel, little-endian
    } cases[] = {
        {GR_FORMAT_XRGB8888, Gains(0, 1, 1), 0x7F102030, 0x7F102000},
        {GR_FORMAT_ARGB4444, Gains(0, 1, 1), 0xF123, 0xF120},
        {GR_FORMAT_ARGB1555, Gains(0, 1, 1), 0x94C7, 0x94C0},
        {GR_FORMAT_RGB555, Gains(0, 1, 1), 0x94C7, 0x14C0},
        {GR_FORMAT_RGB565, Gains(0, 1, 1), 0x1234, 0x1220},
        {GR_FORMAT_RGB888, Gains(0, 1, 1), 0x1E140A, 0x1E1400},
        {GR_FORMAT_AL88, Gains(0.5f, 0.5f, 0.5f), 0x80C8, 0x8064},
        {GR_FORMAT_AL44, Gains(0.5f, 0.5f, 0.5f), 0x5C, 0x56},
        {GR_FORMAT_AL8, Gains(0.5f, 0.5f, 0.5f), 200, 100},
        {GR_FORMAT_L8, Gains(0.5f, 0.5f, 0.5f), 200, 100},
        // Luminance weighs the new red, green and blue.
        {GR_FORMAT_L8, Gains(1, 0, 0), 255, (4701 * 255) >> 16},
    };
    for (const Case& c : cases) {
        u8 texel[4];
        std::memcpy(texel, &c.in, 4);
        Apply(texel, c.format, 1, 1, c.m);
        const u32 bytes = ImgFmtGetBitCount(c.format) / 8;
        u32 out = 0;
        // Just the bytes of the format are read back; the upper bytes of out stay 0 and match the
        // zero upper bytes of the expected value.
        std::memcpy(&out, texel, bytes);
        EXPECT_EQ(out, c.out) << "format " << c.format;
    }
}

TEST(ImgAdj, EveryLevelWithHalvedDims) {
    const ImgDims dims = {8, 2};  // 8x2, 4x1, 2x1, 1x1
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 0, nullptr);
    const u32 levels = ImgCalcLevelCount(dims);
    ASSERT_EQ(levels, 4u);
    for (u32 l = 0; l < levels; ++l) {
        for (u32 i = 0; i < ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, dims, l) / 4; ++i)
            std::memcpy(bits[l] + 4 * i, "\x10\x20\x30\x40", 4);
    }
    const ImgAdjMatrix m = BrightnessContrast(0.0f, 0.0f);
    ImgAdjApply(bits, GR_FORMAT_ARGB8888, dims, levels, &m);
    for (u32 l = 0; l < levels; ++l) {
        for (u32 i = 0; i < ImgCalcFormatLevelSize(GR_FORMAT_ARGB8888, dims, l) / 4; ++i) {
            u32 px;
            std::memcpy(&px, bits[l] + 4 * i, 4);
            EXPECT_EQ(px, 0x40808080u) << "level " << l << " texel " << i;
        }
    }
    // Validation uses the same allocation, so it has to run before MemFree.
    EXPECT_TRUE(ImgMemValidate(bits, GR_FORMAT_ARGB8888, dims, levels, 0));
    MemFree(bits);
}

// In DXT1 the endpoint order selects the mode: c0 > c1 means four colours, otherwise three plus
// transparent. When the adjustment reverses the order, the endpoints are swapped and the indices
// renamed. E4 holds indices 0, 1, 2, 3; with four colours they become 1, 0, 3, 2 (B1), with three
// 1, 0, 2, 3 (E1). Four-colour endpoints that become equal would select the other mode, where
// index 3 is transparent, so all indices become 0.
TEST(ImgAdj, Dxt1EndpointsKeepTheBlockMode) {
    // The map is 256 - v: 0 clamps to 255, while 255 becomes 1 and narrows to 0.
    const ImgAdjMatrix invert = BrightnessContrast(0.0f, -1.0f);  // white <-> black
    const ImgAdjMatrix grey = BrightnessContrast(0.0f, 0.0f);
    const u32 grey565 = (16u << 11) | (32u << 5) | 16u;  // 128 narrowed
    struct Case {
        const char* what;
        const ImgAdjMatrix* m;
        u32 c0, c1, indices;
        u32 e0, e1, outIndices;
    } cases[] = {
        {"four colours, order kept", &grey, 0xFFFF, 0x0000, 0xE4E4E4E4, grey565, grey565, 0},
        {"four colours, swapped", &invert, 0xFFFF, 0x0000, 0xE4E4E4E4, 0xFFFF, 0x0000, 0xB1B1B1B1},
        {"three colours, swapped", &invert, 0x0000, 0xFFFF, 0xE4E4E4E4, 0x0000, 0xFFFF, 0xE1E1E1E1},
        {"three colours, equal", &grey, 0x0000, 0xFFFF, 0xE4E4E4E4, grey565, grey565, 0xE1E1E1E1},
    };
    for (const Case& c : cases) {
        u8 block[8];
        PutColor(block, c.c0, c.c1, c.indices);
        Apply(block, GR_FORMAT_DXT1, 4, 4, *c.m);
        u32 e0, e1, indices;
        GetColor(block, &e0, &e1, &indices);
        EXPECT_EQ(e0, c.e0) << c.what;
        EXPECT_EQ(e1, c.e1) << c.what;
        EXPECT_EQ(indices, c.outIndices) << c.what;
    }
}

// The colour half of these formats decodes with four colours whatever the endpoint order, so a
// swap with renamed indices keeps the picture. The DXT5 case shows that even the identity matrix
// rewrites a block whose smaller endpoint comes first.
TEST(ImgAdj, DxtAlphaFormatsPutTheLargerEndpointFirst) {
    const ImgAdjMatrix invert = BrightnessContrast(0.0f, -1.0f);
    const ImgAdjMatrix identity = Identity();
    const ImgAdjMatrix grey = BrightnessContrast(0.0f, 0.0f);
    struct Case {
        GR_FORMAT format;
        const ImgAdjMatrix* m;
        u32 c0, c1, e0, e1, outIndices;
    } cases[] = {
        {GR_FORMAT_DXT3, &invert, 0xFFFF, 0x0000, 0xFFFF, 0x0000, 0xB1B1B1B1},
        {GR_FORMAT_DXT5, &identity, 0x0000, 0xFFFF, 0xFFFF, 0x0000, 0xB1B1B1B1},
        {GR_FORMAT_DXT2, &identity, 0xFFFF, 0x0000, 0xFFFF, 0x0000, 0xE4E4E4E4},
        {GR_FORMAT_DXT4, &grey, 0xFFFF, 0x0000, 0x8410, 0x8410, 0},
    };
    for (const Case& c : cases) {
        u8 block[16];
        // The alpha half comes first in the block and gets a recognisable pattern, which must
        // survive the colour change.
        std::memcpy(block, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        PutColor(block + 8, c.c0, c.c1, 0xE4E4E4E4);
        Apply(block, c.format, 3, 2, *c.m);  // one block
        u32 e0, e1, indices;
        GetColor(block + 8, &e0, &e1, &indices);
        EXPECT_EQ(e0, c.e0) << "format " << c.format;
        EXPECT_EQ(e1, c.e1);
        EXPECT_EQ(indices, c.outIndices);
        EXPECT_EQ(0, std::memcmp(block, "\x01\x02\x03\x04\x05\x06\x07\x08", 8)) << "alpha half changed";
    }
}

TEST(ImgAdj, DxtlScalesColoursAndKeepsIntensity) {
    // A block of one colour at intensity 255: gains halve its channels.
    u32 pixels[16];
    for (u32& p : pixels)
        p = 0xFF4080C0;
    u32 words[4], count;
    ImgDxtEncodeBlock(words, &count, pixels, DXT_COLOR_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);
    ASSERT_EQ(count, 4u);
    Apply(words, GR_FORMAT_DXTL, 4, 4, Gains(0.5f, 0.5f, 0.5f));
    u32 out[16];
    ImgDxtDecodeBlock(out, words, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);
    for (u32 i = 0; i < 16; ++i) {
        // Halving 40, 80 and C0 gives 20, 40 and 60; the tolerance leaves room for the rounding of
        // the block encoding.
        EXPECT_NEAR((double)((out[i] >> 16) & 0xFF), 0x20, 3);
        EXPECT_NEAR((double)((out[i] >> 8) & 0xFF), 0x40, 3);
        EXPECT_NEAR((double)(out[i] & 0xFF), 0x60, 3);
    }
}

TEST(ImgAdj, MatrixBuilders) {
    // Neutral hue, saturation and luminance: the identity within rounding.
    ImgAdjMatrix m = Identity();
    ImgAdjMatrixHueSaturation(0.0f, 1.0f, 1.0f, &m);
    for (u32 i = 0; i < 3; ++i) {
        for (u32 j = 0; j < 4; ++j)
            EXPECT_NEAR(m.m[i][j], i == j ? 1.0 : 0.0, 1e-5) << i << "," << j;
    }

    // Saturation 0 turns every colour into the grey of its average.
    u32 px = 0xFF5A3C1E;  // red 90, green 60, blue 30
    m = Identity();
    // The average of 90, 60 and 30 is 60. The hue angle has no effect on the result, because a
    // grey does not move under a hue turn.
    ImgAdjMatrixHueSaturation(0.7f, 0.0f, 1.0f, &m);
    Apply(&px, GR_FORMAT_ARGB8888, 1, 1, m);
    for (u32 shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR((double)((px >> shift) & 0xFF), 60, 1) << shift;

    // A third of a turn moves each primary onto another primary; grey stays.
    m = Identity();
    ImgAdjMatrixHueSaturation(2.0943951f, 1.0f, 1.0f, &m);
    u32 prim[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF646464};
    Apply(prim, GR_FORMAT_ARGB8888, 4, 1, m);
    // One bit is collected for each channel that lights up. All three bits set, with one channel
    // per texel, proves that the primaries were permuted and no two fell together.
    u32 seen = 0;
    for (u32 k = 0; k < 3; ++k) {
        u32 channels = 0;
        for (u32 shift = 0; shift < 24; shift += 8) {
            const u32 v = (prim[k] >> shift) & 0xFF;
            EXPECT_TRUE(v <= 1 || v >= 254) << std::hex << prim[k];
            if (v >= 254) {
                ++channels;
                seen |= 1u << shift;
            }
        }
        EXPECT_EQ(channels, 1u) << std::hex << prim[k];
    }
    EXPECT_EQ(seen, (1u << 0) | (1u << 8) | (1u << 16));
    // This pins the direction of the turn; a turn the other way would also pass the permutation
    // check.
    EXPECT_GE((prim[0] >> 16) & 0xFF, 254u) << "blue moves to red";
    EXPECT_NEAR((double)(prim[3] & 0xFF), 100, 1);

    // Concatenation applies m first, then a.
    m = Identity();
    ImgAdjMatrixScale(2, 2, 2, &m);
    ImgAdjMatrixBrightnessContrast(0.25f, 1.0f, &m);  // then + 64
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[1][3], 64.0f);
    m = Identity();
    ImgAdjMatrixBrightnessContrast(0.25f, 1.0f, &m);
    ImgAdjMatrixScale(2, 2, 2, &m);  // (v + 64) * 2
    EXPECT_FLOAT_EQ(m.m[2][3], 128.0f);
    // The matrix still carries the offset 128 from the step above. Contrast 0.5 halves it to 64
    // and adds 128 * 0.5 = 64 plus 256 * brightness, so the three rows end at 128, 256 and 384.
    ImgAdjMatrixBrightnessContrastRgb(0.0f, 0.5f, 1.0f, 0.5f, &m);
    EXPECT_FLOAT_EQ(m.m[0][3], 128.0f * 0.5f + 64.0f);
    EXPECT_FLOAT_EQ(m.m[1][3], 128.0f * 0.5f + 192.0f);
    EXPECT_FLOAT_EQ(m.m[2][3], 128.0f * 0.5f + 320.0f);
}

// Each statement runs in a child process, and the pattern is matched against the text it prints
// when it stops. The patterns quote the checked expressions, so rewording a check in ImgAdjApply
// breaks this test.
TEST(ImgAdjDeathTest, FormatsWithoutAdjuster) {
    u32 px[4] = {};
    const ImgAdjMatrix m = Identity();
    u8* bits[1] = {(u8*)px};
    EXPECT_DEATH(ImgAdjApply(bits, GR_FORMAT_A8, {1, 1}, 1, &m),
                 "ImgFmtClassify\\(format\\) & \\(IMG_FMT_COLOR \\| IMG_FMT_LUMINANCE\\)");
    EXPECT_DEATH(ImgAdjApply(bits, GR_FORMAT_P8, {1, 1}, 1, &m), "IMG_FMT_PALETTED");
    EXPECT_DEATH(ImgAdjApply(bits, GR_FORMAT_ABGR8888, {1, 1}, 1, &m), "adj");
    EXPECT_DEATH(ImgAdjApply(bits, GR_FORMAT_R32F, {1, 1}, 1, &m), "adj");
    EXPECT_DEATH(ImgAdjApply(bits, GR_FORMAT_ARGB8888, {1, 1}, 0, &m), "levels");
    EXPECT_DEATH(ImgAdjApply(bits, GR_FORMAT_ARGB8888, {1, 1}, 1, nullptr), "matrix");
}

}  // namespace
