// The texture block kernels, measured through libsquish's decoder: composed
// and halved blocks against the exact blend and average of their decoded
// inputs (and against libsquish's own range fit of those), pass-through of
// layers that hide or add nothing, and the inverted intensity blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/TrnBlockSamples.h"

namespace {

using namespace TrnBlockSamples;

u32 Colour0(const TrnColourBlock& b) {
    return (u32)(b.bytes[0] | (b.bytes[1] << 8));
}
u32 Colour1(const TrnColourBlock& b) {
    return (u32)(b.bytes[2] | (b.bytes[3] << 8));
}
u32 Indices(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}

// A DXT1 reader uses 4-colour mode only when colour0 > colour1; equal
// endpoints are fine when every code is 0.
::testing::AssertionResult FourColourMode(const TrnColourBlock& b) {
    if (Colour0(b) > Colour1(b) || (Colour0(b) == Colour1(b) && Indices(b.bytes + 4) == 0))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour0 " << Colour0(b) << " colour1 " << Colour1(b) << " indices "
                                         << Indices(b.bytes + 4);
}

// Block (bx, by) of a tile picture as a layer.
TrnLayerBlock TileLayer(const GroundImage& tile, u32 bx, u32 by, u64 alpha) {
    u8 rgba[64];
    tile.Block(bx, by, rgba);
    return MakeLayer(rgba, alpha);
}

// The stated quality: over ground-like tiles, the kernels' RMSE against the
// exact result (levels of 255, over red, green and blue) stays within 1.5
// times that of libsquish's range fit of the exact result. How hard a ground
// is to encode moves both by half (5 to 10 on these grounds), so the
// absolute limit is only a backstop.
constexpr double RMSE_FACTOR = 1.5;
constexpr double RMSE_LIMIT = 12.0;

TEST(TrnBlock, ComposedBlocksStayNearTheExactBlendOfTheirLayers) {
    CRandom rnd;
    rnd.Seed(41);
    std::vector<GroundImage> tiles;
    for (u32 i = 0; i < 5; ++i)
        tiles.push_back(MakeGround(rnd, 32, 32));
    Error ours, squishFit;
    for (u32 m1 = 0; m1 < MASK_KINDS; ++m1) {
        for (u32 m2 = 0; m2 < MASK_KINDS; ++m2) {
            for (u32 n = 0; n < 64; ++n) {
                const u32 bx = n & 7, by = n >> 3;
                const TrnLayerBlock layers[3] = {TileLayer(tiles[(m1 + m2) % 5], bx, by, AlphaMask(rnd, MASK_NOISE)),
                                                 TileLayer(tiles[(m1 + m2 + 1) % 5], bx, by, AlphaMask(rnd, (Mask)m1)),
                                                 TileLayer(tiles[(m1 + m2 + 3) % 5], bx, by, AlphaMask(rnd, (Mask)m2))};
                const TrnLayerBlock* ptrs[3] = {&layers[0], &layers[1], &layers[2]};
                TrnColourBlock out;
                TrnBlendLayers(ptrs, &out);
                ASSERT_TRUE(FourColourMode(out)) << m1 << ", " << m2;
                const Rgb exact = ExactBlend(ptrs, ptrs + 3);
                ours.Add(DecodeColour(&out), exact);
                u8 ref[8];
                SquishEncode(exact, ref);
                squishFit.Add(DecodeColour(ref), exact);
            }
        }
    }
    // Four and five layers through the general entry.
    Error many, manySquish;
    for (u32 n = 0; n < 64; ++n) {
        const u32 bx = n & 7, by = n >> 3;
        const Mask MASKS[5] = {MASK_OPAQUE, MASK_RAMP, MASK_NOISE, MASK_DIAGONAL, MASK_SPOT};
        TrnLayerBlock layers[5];
        for (u32 i = 0; i < 5; ++i)
            layers[i] = TileLayer(tiles[i], bx, by, AlphaMask(rnd, MASKS[i]));
        const TrnLayerBlock* ptrs[5] = {&layers[0], &layers[1], &layers[2], &layers[3], &layers[4]};
        const u32 count = 4 + n % 2;
        TrnColourBlock out;
        EXPECT_EQ(TrnComposeBlocks(ptrs, ptrs + count, &out), &out);
        ASSERT_TRUE(FourColourMode(out));
        const Rgb exact = ExactBlend(ptrs, ptrs + count);
        many.Add(DecodeColour(&out), exact);
        u8 ref[8];
        SquishEncode(exact, ref);
        manySquish.Add(DecodeColour(ref), exact);
    }
    std::printf("compose RMSE %.3f (libsquish range fit %.3f), four and five layers %.3f (%.3f)\n", ours.Rmse(),
                squishFit.Rmse(), many.Rmse(), manySquish.Rmse());
    EXPECT_LE(ours.Rmse(), RMSE_FACTOR * squishFit.Rmse());
    EXPECT_LE(ours.Rmse(), RMSE_LIMIT);
    EXPECT_LE(many.Rmse(), RMSE_FACTOR * manySquish.Rmse());
    EXPECT_LE(many.Rmse(), RMSE_LIMIT);
}

TEST(TrnBlock, HalvedBlocksStayNearTheExactAverage) {
    // Four block columns and a fifth the kernel must not read: rowStride 5.
    constexpr u32 STRIDE = 5, ROWS = 64;
    CRandom rnd;
    rnd.Seed(7);
    const GroundImage below = MakeGround(rnd, 16, 4 * ROWS), above = MakeGround(rnd, 16, 4 * ROWS);
    std::vector<TrnColourBlock> grid(STRIDE * ROWS);
    for (u32 i = 0; i < grid.size(); ++i) {
        if (i % STRIDE == STRIDE - 1) {
            std::memset(grid[i].bytes, 0xA5, sizeof grid[i].bytes);
            continue;
        }
        // Blocks as the blending gives them: composed ones and passed-through ones.
        const u32 bx = i % STRIDE, by = i / STRIDE;
        const TrnLayerBlock layers[2] = {TileLayer(below, bx, by, 0),
                                         TileLayer(above, bx, by, AlphaMask(rnd, by % 3 ? MASK_DIAGONAL : MASK_EMPTY))};
        const TrnLayerBlock* ptrs[2] = {&layers[0], &layers[1]};
        TrnComposeBlocks(ptrs, ptrs + 2, &grid[i]);
    }
    Error ours, squishFit;
    for (u32 y = 0; y < ROWS; y += 2) {
        for (u32 x = 0; x < 4; x += 2) {
            const TrnColourBlock* group = &grid[y * STRIDE + x];
            TrnColourBlock out;
            TrnHalveBlocks(group, STRIDE, &out);
            ASSERT_TRUE(FourColourMode(out));
            const Rgb exact = ExactHalf(group, STRIDE);
            ours.Add(DecodeColour(&out), exact);
            u8 ref[8];
            SquishEncode(exact, ref);
            squishFit.Add(DecodeColour(ref), exact);
        }
    }
    std::printf("halve RMSE %.3f (libsquish range fit %.3f)\n", ours.Rmse(), squishFit.Rmse());
    EXPECT_LE(ours.Rmse(), RMSE_FACTOR * squishFit.Rmse());
    EXPECT_LE(ours.Rmse(), RMSE_LIMIT);

    // Each quadrant of the half block comes from its own block: four flat
    // greys a third apart along the key axis come out exactly, in place.
    TrnColourBlock flat[4];
    const u32 greys[4] = {0x4208, 0xC618, 0x0000, 0x8410};  // (8, 16, 8), (24, 48, 24), black, (16, 32, 16)
    for (u32 q = 0; q < 4; ++q) {
        std::memset(flat[q].bytes, 0, sizeof flat[q].bytes);
        flat[q].bytes[0] = flat[q].bytes[2] = (u8)greys[q];
        flat[q].bytes[1] = flat[q].bytes[3] = (u8)(greys[q] >> 8);
    }
    TrnColourBlock out;
    TrnHalveBlocks(flat, 2, &out);
    const Rgb half = DecodeColour(&out), want = ExactHalf(flat, 2);
    EXPECT_EQ(0, std::memcmp(&half, &want, sizeof half));
}

// A layer colour part with the given endpoints and random codes; codes 2 and
// 3 only, by default, so that a needless decode and encode moves the
// endpoints to the colours between them.
TrnLayerBlock ColourLayer(CRandom& rnd, u32 c0, u32 c1, u64 alpha, u32 codeBits = 0xAAAAAAAA) {
    TrnLayerBlock layer;
    for (u32 i = 0; i < 8; ++i)
        layer.bytes[i] = (u8)(alpha >> (8 * i));
    const u32 indices = (rnd.Get() ^ (rnd.Get() << 16)) | codeBits;
    const u8 part[8] = {(u8)c0, (u8)(c0 >> 8), (u8)c1, (u8)(c1 >> 8),
                        (u8)indices, (u8)(indices >> 8), (u8)(indices >> 16), (u8)(indices >> 24)};
    std::memcpy(layer.bytes + 8, part, 8);
    return layer;
}

TEST(TrnBlock, LayersThatHideOrAddNothingPassTheirColourThrough) {
    // Which layer's colour part comes out unchanged, or -1 where the layers
    // are blended.
    struct Case {
        Mask m1, m2;
        int passed;
    };
    const Case CASES[] = {
        {MASK_EMPTY, MASK_EMPTY, 0},   {MASK_OPAQUE, MASK_EMPTY, 1},  {MASK_RAMP, MASK_EMPTY, -1},
        {MASK_EMPTY, MASK_OPAQUE, 2},  {MASK_OPAQUE, MASK_OPAQUE, 2}, {MASK_RAMP, MASK_OPAQUE, 2},
        {MASK_EMPTY, MASK_RAMP, -1},   {MASK_OPAQUE, MASK_RAMP, -1},  {MASK_RAMP, MASK_RAMP, -1},
    };
    CRandom rnd;
    rnd.Seed(3);
    for (const Case& c : CASES) {
        for (u32 n = 0; n < 20; ++n) {
            const u64 base = AlphaMask(rnd, MASK_NOISE);  // the base's alpha is ignored
            const TrnLayerBlock layers[3] = {ColourLayer(rnd, 0xF800 | n, 0x07E0, base),
                                             ColourLayer(rnd, 0x8410 + n, 0x001F, AlphaMask(rnd, c.m1)),
                                             ColourLayer(rnd, 0xFFFF - n, 0x4208, AlphaMask(rnd, c.m2))};
            const TrnLayerBlock* ptrs[3] = {&layers[0], &layers[1], &layers[2]};
            TrnColourBlock out;
            TrnBlendLayers(ptrs, &out);
            if (c.passed >= 0) {
                EXPECT_EQ(0, std::memcmp(out.bytes, layers[c.passed].bytes + 8, 8)) << c.m1 << ", " << c.m2;
            } else {
                EXPECT_NE(0, std::memcmp(out.bytes, layers[0].bytes + 8, 8)) << c.m1 << ", " << c.m2;
                EXPECT_TRUE(FourColourMode(out));
            }
        }
    }

    // A passed-through part whose endpoints a DXT1 reader would take for the
    // 3-colour mode is reordered: the same four colours, colour0 > colour1.
    const u32 ENDPOINTS[][2] = {{0x07E0, 0xF800}, {0x0000, 0xFFFF}, {0x8410, 0x8410}, {0x0000, 0x0000}};
    for (const auto& e : ENDPOINTS) {
        const TrnLayerBlock layer = ColourLayer(rnd, e[0], e[1], AlphaMask(rnd, MASK_OPAQUE), 0);
        const TrnLayerBlock empty = ColourLayer(rnd, 0x1234, 0x4321, 0);
        const TrnLayerBlock* ptrs[3] = {&empty, &empty, &layer};
        TrnColourBlock out;
        TrnBlendLayers(ptrs, &out);
        EXPECT_TRUE(FourColourMode(out)) << e[0] << ", " << e[1];
        const Rgb got = DecodeColour(&out), want = DecodeLayer(layer);
        EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got)) << e[0] << ", " << e[1];
    }
}

TEST(TrnBlock, OneColourEncodesWithEqualEndpointsAndCodeZero) {
    CRandom rnd;
    rnd.Seed(11);
    for (const u32 colour : {0x0000u, 0xFFFFu, 0x8410u, 0x07E0u, 0xF81Fu, 0x4A69u}) {
        const TrnLayerBlock layers[2] = {ColourLayer(rnd, colour, colour, 0),
                                         ColourLayer(rnd, colour, colour, AlphaMask(rnd, MASK_NOISE))};
        const TrnLayerBlock* ptrs[2] = {&layers[0], &layers[1]};
        TrnColourBlock blocks[4];
        for (TrnColourBlock& b : blocks)
            TrnComposeBlocks(ptrs, ptrs + 2, &b);
        TrnColourBlock half;
        TrnHalveBlocks(blocks, 2, &half);
        for (const TrnColourBlock* b : {&blocks[0], &half}) {
            EXPECT_EQ(Colour0(*b), colour);
            EXPECT_EQ(Colour1(*b), colour);
            EXPECT_EQ(Indices(b->bytes + 4), 0u) << colour;
        }
    }
}

// 3-bit code of texel t of an intensity block.
u32 AlphaCode(const TrnIntensityBlock& b, u32 t) {
    u64 bits = 0;
    for (u32 i = 0; i < 6; ++i)
        bits |= (u64)b.bytes[2 + i] << (8 * i);
    return (u32)(bits >> (3 * t)) & 7;
}

TEST(TrnBlock, FlatIntensityBlockStoresTheInvertedValueAtCodeZero) {
    constexpr u32 TINT = 0x21042104;
    for (const u32 value : {0u, 1u, 128u, 254u, 255u}) {
        u8 texels[4 * 4];
        std::memset(texels, (int)value, sizeof texels);
        TrnIntensityBlock out;
        u8 half[2 * 4] = {};
        TrnEncodeIntensity(texels, 4, TINT, &out, half);
        EXPECT_EQ(out.bytes[0], 255 - value);
        EXPECT_EQ(out.bytes[1], 255 - value);
        for (u32 t = 0; t < 16; ++t)
            EXPECT_EQ(AlphaCode(out, t), 0u) << value;
        EXPECT_EQ(Indices(out.bytes + 8), TINT);
        EXPECT_EQ(Indices(out.bytes + 12), 0u);
        const u8 want[8] = {(u8)value, (u8)value, 0, 0, (u8)value, (u8)value, 0, 0};
        EXPECT_EQ(0, std::memcmp(half, want, sizeof half)) << value;
    }
}

TEST(TrnBlock, IntensityBlocksDecodeToTheInvertedTexels) {
    // The block's texels sit in a buffer 37 bytes wide, and the halves are
    // written back into the same buffer as the caller does for the next level.
    constexpr u32 STRIDE = 37;
    CRandom rnd;
    rnd.Seed(251);
    for (u32 n = 0; n < 300; ++n) {
        u8 buffer[4 * STRIDE];
        for (u8& v : buffer)
            v = (u8)rnd.Get();
        const u32 lo = n % 5 == 0 ? 0 : rnd.Get() % 200, span = n % 7 == 0 ? 1 + n % 3 : rnd.Get() % (256 - lo);
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 4; ++x)
                buffer[y * STRIDE + x] = (u8)(lo + (n % 2 ? (x + 4 * y) * span / 15 : rnd.Get() % (span + 1)));
        u8 texels[16];
        for (u32 t = 0; t < 16; ++t)
            texels[t] = buffer[(t >> 2) * STRIDE + (t & 3)];
        const u8 mn = *std::min_element(texels, texels + 16), mx = *std::max_element(texels, texels + 16);

        TrnIntensityBlock out;
        TrnEncodeIntensity(buffer, STRIDE, 0, &out, buffer);
        ASSERT_EQ(out.bytes[0], 255 - mn);
        ASSERT_EQ(out.bytes[1], 255 - mx);
        u8 rgba[64];
        squish::Decompress(rgba, out.bytes, squish::kDxt5);
        for (u32 t = 0; t < 16; ++t) {
            const int want = 255 - texels[t], got = rgba[4 * t + 3];
            // Nearest of eight levels, within one for the rounding of the levels.
            EXPECT_LE(std::abs(got - want), (mx - mn) / 14 + 1) << n << ", " << t;
            if (texels[t] == mn) {
                EXPECT_EQ(got, 255 - mn);
            }
            if (texels[t] == mx) {
                EXPECT_EQ(got, 255 - mx);
            }
        }
        for (u32 y = 0; y < 2; ++y) {
            for (u32 x = 0; x < 2; ++x) {
                const u32 at = 8 * y + 2 * x;
                EXPECT_EQ(buffer[y * STRIDE + x], (texels[at] + texels[at + 1] + texels[at + 4] + texels[at + 5]) / 4);
            }
            EXPECT_EQ(buffer[y * STRIDE + 2], texels[4 * y + 2]);  // the rest of the row is left alone
        }
    }
}

}  // namespace
