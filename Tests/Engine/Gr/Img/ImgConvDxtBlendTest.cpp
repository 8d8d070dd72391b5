// Blending converters into DXT destinations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Engine/Gr/Img/Img.h"
#include "ImgDxtBlock.h"

namespace {

struct Block {
    u8 b[16];
};

void Explicit(u8* p, u64 nibbles) {
    std::memcpy(p, &nibbles, 8);
}

Block Blend(GR_FORMAT dest, GR_FORMAT source, u32 flags, const Block& d, const Block& s) {
    const CImgBlitter* b = ImgBltFind(dest, source, flags);
    EXPECT_NE(b, nullptr) << source << " -> " << dest << " " << flags;
    Block out = d;
    if (b)
        b->Blt(out.b, nullptr, nullptr, 16, s.b, nullptr, 16, {4, 4});
    return out;
}

// Blocks whose texels all differ, in every half.
Block Mixed(u32 seed) {
    Block k;
    for (u32 i = 0; i < 16; ++i) {
        seed = seed * 1103515245u + 12345u;
        k.b[i] = (u8)(seed >> 16);
    }
    return k;
}

TEST(ImgConvDxtBlend, WholeBlockShortcuts) {
    const Block dest = Mixed(7);
    Block opaque3 = Mixed(11), clear3 = Mixed(12);
    Explicit(opaque3.b, ~0ull);
    Explicit(clear3.b, 0);
    // DXT3: an opaque source is copied whole; with keep alpha only its colour half.
    Block r = Blend(GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, dest, opaque3);
    EXPECT_EQ(std::memcmp(r.b, opaque3.b, 16), 0);
    r = Blend(GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3, dest, opaque3);
    EXPECT_EQ(std::memcmp(r.b, dest.b, 8), 0);
    EXPECT_EQ(std::memcmp(r.b + 8, opaque3.b + 8, 8), 0);
    for (u32 flags : {1u, 3u}) {
        r = Blend(GR_FORMAT_DXT3, GR_FORMAT_DXT3, flags, dest, clear3);
        EXPECT_EQ(std::memcmp(r.b, dest.b, 16), 0) << flags;
    }
    // DXT5: alpha0 = 0 with codes 0 is clear, alpha0 = 255 with codes 0 opaque.
    Block s5 = Mixed(13);
    DxtInterpAlpha(s5.b, 0, 77, 0);
    r = Blend(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, dest, s5);
    EXPECT_EQ(std::memcmp(r.b, dest.b, 16), 0);
    DxtInterpAlpha(s5.b, 255, 77, 0);
    r = Blend(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, dest, s5);
    EXPECT_EQ(std::memcmp(r.b, s5.b, 16), 0);
    // Keep colour: an opaque source gives only its alpha block.
    r = Blend(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5, dest, s5);
    EXPECT_EQ(std::memcmp(r.b, s5.b, 8), 0);
    EXPECT_EQ(std::memcmp(r.b + 8, dest.b + 8, 8), 0);
    // DXT1: a four-colour source is copied; a three-colour block of index 3 everywhere is clear.
    Block s1 = Mixed(14);
    DxtColor(s1.b, 0xF000, 0x0F00, 0x12345678);
    r = Blend(GR_FORMAT_DXT1, GR_FORMAT_DXT1, 1, dest, s1);
    EXPECT_EQ(std::memcmp(r.b, s1.b, 8), 0);
    EXPECT_EQ(std::memcmp(r.b + 8, dest.b + 8, 8), 0);  // the next block is not touched
    DxtColor(s1.b, 0x0F00, 0xF000, 0xFFFFFFFF);
    for (u32 flags : {1u, 3u}) {
        r = Blend(GR_FORMAT_DXT1, GR_FORMAT_DXT1, flags, dest, s1);
        EXPECT_EQ(std::memcmp(r.b, dest.b, 16), 0) << flags;
    }
}

TEST(ImgConvDxtBlend, Dxt1KeepAlphaTakesTheSourceColour) {
    // Source: four-colour block of one colour (every index 0). Destination:
    // three-colour, texels 0 and 9 transparent.
    Block s = {}, d = {};
    DxtColor(s.b, 0xF800, 0x0000, 0);
    DxtColor(d.b, 0x0010, 0x0400, (3u << 0) | (3u << 18));
    const Block r = Blend(GR_FORMAT_DXT1, GR_FORMAT_DXT1, 3, d, s);
    u32 texels[16];
    ImgDxtDecodeBlock(texels, r.b, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i) {
        if (i == 0 || i == 9)
            EXPECT_EQ(texels[i] >> 24, 0u) << i;
        else
            EXPECT_EQ(texels[i], 0xFFFF0000u) << i;
    }
}

// One-colour blocks: the colour half of the result is checked after decoding,
// by the largest difference of the red, green and blue channels.
u32 ColorDiff(u32 a, u32 b) {
    u32 worst = 0;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const u32 d = (u32)std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF));
        worst = d > worst ? d : worst;
    }
    return worst;
}

TEST(ImgConvDxtBlend, PremultipliedSourcesAddTheirStoredColour) {
    // DXT2 over transparent black: the stored colour, premultiplied again by
    // the larger alpha (nibble 8).
    Block s = {}, d = {};
    Explicit(s.b, 0x8888888888888888ull);
    DxtColor(s.b + 8, 0x7BEF, 0x7BEF, 0);  // stored (premultiplied) grey
    u32 expected[16];
    for (u32& e : expected)
        e = 0x88000000u | 0x7B7D7B;  // 0x7BEF widened
    u32 words[4], count;
    ImgDxtEncodeBlock(words, &count, expected, DXT_COLOR_EXPLICIT, DXT_ALPHA_PREMULTIPLIED);
    const Block r = Blend(GR_FORMAT_DXT2, GR_FORMAT_DXT2, 1, d, s);
    EXPECT_EQ(std::memcmp(r.b, words, 16), 0);
}

// A kept destination alpha must premultiply the colour of an opaque
// premultiplied source; a plain copy of the colour block would not.
TEST(ImgConvDxtBlend, PremultipliedKeepAlphaOfAnOpaqueSource) {
    for (GR_FORMAT f : {GR_FORMAT_DXT2, GR_FORMAT_DXT4}) {
        SCOPED_TRACE(f);
        Block s = {}, d = {};
        if (f == GR_FORMAT_DXT2) {
            Explicit(s.b, ~0ull);
            Explicit(d.b, 0x8888888888888888ull);
        } else {
            DxtInterpAlpha(s.b, 255, 0, 0);
            DxtInterpAlpha(d.b, 136, 0, 0);
        }
        DxtColor(s.b + 8, 0x7BEF, 0x7BEF, 0);  // opaque grey (123, 125, 123)
        DxtColor(d.b + 8, 0x0010, 0x0010, 0);
        const Block r = Blend(f, f, 3, d, s);
        u32 texels[16];
        ImgDxtDecodeBlock(texels, r.b, f == GR_FORMAT_DXT2 ? DXT_BLOCK_EXPLICIT : DXT_BLOCK_INTERPOLATED,
                          DXT_ALPHA_PREMULTIPLIED);
        for (u32 i = 0; i < 16; ++i) {
            EXPECT_EQ(texels[i] >> 24, 136u) << i;
            // Quantised in premultiplied form, so a few steps of error after dividing.
            EXPECT_LE(ColorDiff(texels[i], 0x7B7D7B), 12u) << std::hex << texels[i];
        }
    }
}

// An opaque DXT3 block whose colour block uses index 3 in three-colour mode
// stays opaque in a DXT1 result.
TEST(ImgConvDxtBlend, OpaqueSourceIntoDxt1StaysOpaque) {
    Block s = {}, d = {};
    Explicit(s.b, ~0ull);
    DxtColor(s.b + 8, 0x001F, 0xF800, 0xFFFF0000);  // three-colour, half the texels on index 3
    DxtColor(d.b, 0xFFFF, 0x0000, 0);
    const Block r = Blend(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 1, d, s);
    u32 texels[16];
    ImgDxtDecodeBlock(texels, r.b, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i) {
        EXPECT_EQ(texels[i] >> 24, 255u) << i;
        EXPECT_LE(ColorDiff(texels[i], i < 8 ? 0x0000FF : 0x800080), 8u) << i;
    }
}

TEST(ImgConvDxtBlend, Argb8888OverDxt1Transparency) {
    Block d = {};
    DxtColor(d.b, 0x0000, 0xFFFF, 0xFFFFFFFF);  // every texel transparent
    u32 source[16];
    for (u32 i = 0; i < 16; ++i)
        source[i] = (i < 8 ? 0x7F000000u : 0x80000000u) | 0xFF0000;
    for (u32 flags : {1u, 3u}) {
        Block r = d;
        ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, flags)
            ->Blt(r.b, nullptr, nullptr, 8, (const u8*)source, nullptr, 16, {4, 4});
        u32 texels[16];
        ImgDxtDecodeBlock(texels, r.b, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        for (u32 i = 0; i < 16; ++i)
            EXPECT_EQ(texels[i] >> 24, flags == 1 && i >= 8 ? 255u : 0u) << i << " flags " << flags;
    }
}

TEST(ImgConvDxtBlend, DxtLKeepAlphaIsTheSameBlend) {
    u32 source[16];
    for (u32 i = 0; i < 16; ++i)
        source[i] = (i * 16) << 24 | (i * 0x0F0B07);
    const Block d = Mixed(3);
    Block a = d, b = d;
    ImgBltFind(GR_FORMAT_DXTL, GR_FORMAT_ARGB8888, 1)->Blt(a.b, nullptr, nullptr, 16, (const u8*)source, nullptr, 16, {4, 4});
    ImgBltFind(GR_FORMAT_DXTL, GR_FORMAT_ARGB8888, 3)->Blt(b.b, nullptr, nullptr, 16, (const u8*)source, nullptr, 16, {4, 4});
    EXPECT_EQ(std::memcmp(a.b, b.b, 16), 0);
}

// A 2 x 2 rectangle changes only its four texels (up to re-encoding).
TEST(ImgConvDxtBlend, SmallRectangleBlendsOnlyItsTexels) {
    Block d = {};
    DxtInterpAlpha(d.b, 200, 200, 0);
    DxtColor(d.b + 8, 0x001F, 0x001F, 0);  // blue, alpha 200
    const u32 source[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
    Block r = d;
    ImgBltFind(GR_FORMAT_DXT5, GR_FORMAT_ARGB8888, 1)->Blt(r.b, nullptr, nullptr, 16, (const u8*)source, nullptr, 8, {2, 2});
    u32 texels[16];
    ImgDxtDecodeBlock(texels, r.b, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i) {
        const bool inside = (i & 3) < 2 && i < 8;
        EXPECT_EQ(texels[i] >> 24, inside ? 255u : 200u) << i;
        EXPECT_LE(ColorDiff(texels[i], inside ? 0xFF0000 : 0x0000FF), 8u) << i;
    }
}

// Interpolated sources: the blend weight comes from the decoded 8-bit alpha.
TEST(ImgConvDxtBlend, Dxt5OverDxt5Texels) {
    Block s = {}, d = {};
    DxtInterpAlpha(s.b, 128, 128, 0);  // alpha 128 everywhere: weight 8, neither shortcut
    DxtColor(s.b + 8, 0xF800, 0xF800, 0);
    DxtInterpAlpha(d.b, 255, 255, 0);
    DxtColor(d.b + 8, 0x001F, 0x001F, 0);
    u32 expected[16];
    for (u32& e : expected)
        e = 0xFF880077u;
    u32 words[4], count;
    ImgDxtEncodeBlock(words, &count, expected, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    Block r = Blend(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, d, s);
    EXPECT_EQ(std::memcmp(r.b, words, 16), 0);
    // Keep alpha: the destination's alpha stays.
    DxtInterpAlpha(d.b, 60, 60, 0);
    for (u32& e : expected)
        e = 0x3C880077u;
    ImgDxtEncodeBlock(words, &count, expected, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    r = Blend(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3, d, s);
    EXPECT_EQ(std::memcmp(r.b, words, 16), 0);
    // Keep colour: the larger alpha, the destination's colour.
    for (u32& e : expected)
        e = 0x800000FFu;
    ImgDxtEncodeBlock(words, &count, expected, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    r = Blend(GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5, d, s);
    EXPECT_EQ(std::memcmp(r.b, words, 16), 0);
}

// Every blending key into a DXT format, with a wholly clear and a wholly
// opaque red source over a blue destination of alpha 136.
struct KeyCase {
    GR_FORMAT dest, source;
    u32 flags;
};

u32 DecodeType(GR_FORMAT f) {
    return f == GR_FORMAT_DXT1 ? DXT_BLOCK_COLOR
           : (f == GR_FORMAT_DXT2 || f == GR_FORMAT_DXT3) ? DXT_BLOCK_EXPLICIT
                                                          : DXT_BLOCK_INTERPOLATED;
}
DxtAlphaTreatment DecodeTreatment(GR_FORMAT f) {
    switch (f) {
    case GR_FORMAT_DXT2:
    case GR_FORMAT_DXT4:
        return DXT_ALPHA_PREMULTIPLIED;
    case GR_FORMAT_DXTA:
        return DXT_ALPHA_ONLY;
    case GR_FORMAT_DXTL:
        return DXT_ALPHA_BRIGHTNESS;
    default:
        return DXT_ALPHA_STRAIGHT;
    }
}

// A uniform source of red (opaque) or of nothing (clear) in any source format.
Block UniformSource(GR_FORMAT f, bool opaque) {
    Block k = {};
    switch (f) {
    case GR_FORMAT_DXT1:
        if (opaque)
            DxtColor(k.b, 0xF800, 0x0000, 0);
        else
            DxtColor(k.b, 0x0000, 0xF800, 0xFFFFFFFF);
        break;
    case GR_FORMAT_DXT2:
    case GR_FORMAT_DXT3:
        Explicit(k.b, opaque ? ~0ull : 0);
        DxtColor(k.b + 8, 0xF800, 0x0000, 0);
        break;
    default:
        DxtInterpAlpha(k.b, opaque ? 255 : 0, 0, 0);
        DxtColor(k.b + 8, 0xF800, 0x0000, 0);
        break;
    }
    return k;
}

TEST(ImgConvDxtBlend, EveryKeyWithClearAndOpaqueSources) {
    const KeyCase keys[] = {
        {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 1}, {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 3}, {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 1},
        {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 3}, {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1}, {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3},
        {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 1}, {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 3}, {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1},
        {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3}, {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5}, {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 1},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 3}, {GR_FORMAT_DXT1, GR_FORMAT_DXT2, 1}, {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 1},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT5, 3}, {GR_FORMAT_DXT5, GR_FORMAT_ARGB4444, 1},
        {GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 1}, {GR_FORMAT_DXT2, GR_FORMAT_ARGB8888, 1},
        {GR_FORMAT_DXT3, GR_FORMAT_ARGB8888, 1}, {GR_FORMAT_DXT4, GR_FORMAT_ARGB8888, 1},
        {GR_FORMAT_DXT5, GR_FORMAT_ARGB8888, 1}, {GR_FORMAT_DXTA, GR_FORMAT_ARGB8888, 1},
        {GR_FORMAT_DXTL, GR_FORMAT_ARGB8888, 1}, {GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 3},
        {GR_FORMAT_DXT2, GR_FORMAT_ARGB8888, 3}, {GR_FORMAT_DXT3, GR_FORMAT_ARGB8888, 3},
        {GR_FORMAT_DXT4, GR_FORMAT_ARGB8888, 3}, {GR_FORMAT_DXT5, GR_FORMAT_ARGB8888, 3},
        {GR_FORMAT_DXTA, GR_FORMAT_ARGB8888, 3}, {GR_FORMAT_DXTL, GR_FORMAT_ARGB8888, 3},
    };
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(testing::Message() << k.source << " -> " << k.dest << " flags " << k.flags);
        const CImgBlitter* b = ImgBltFind(k.dest, k.source, k.flags);
        ASSERT_NE(b, nullptr);
        // Destination: blue at alpha 136 (DXT1: opaque blue).
        u32 blue[16];
        for (u32& t : blue)
            t = 0x880000FFu;
        Block d = {};
        u32 words[4], count;
        const DxtColorMode mode = k.dest == GR_FORMAT_DXT1                                    ? DXT_COLOR_OPAQUE
                                  : (k.dest == GR_FORMAT_DXT2 || k.dest == GR_FORMAT_DXT3) ? DXT_COLOR_EXPLICIT
                                                                                           : DXT_COLOR_INTERPOLATED;
        ImgDxtEncodeBlock(words, &count, blue, mode, DecodeTreatment(k.dest));
        std::memcpy(d.b, words, (std::size_t)count * 4);
        u32 before[16], after[16];
        ImgDxtDecodeBlock(before, d.b, DecodeType(k.dest), DecodeTreatment(k.dest));
        const bool blockSource = ImgFmtClassify(k.source) & IMG_FMT_COMPRESSED;
        const u32 sourceBytes = blockSource ? 16 : ImgFmtGetBitCount(k.source) / 2;
        for (const bool opaque : {false, true}) {
            SCOPED_TRACE(opaque ? "opaque" : "clear");
            Block s = {};
            if (blockSource) {
                s = UniformSource(k.source, opaque);
            } else if (k.source == GR_FORMAT_ARGB8888) {
                for (u32 i = 0; i < 4; ++i)
                    DxtPut32(s.b + 4 * i, opaque ? 0xFFFF0000u : 0x00FF0000u);
            } else {
                for (u32 i = 0; i < 8; ++i)
                    s.b[i] = i & 1 ? (opaque ? 0xFF : 0x0F) : 0x00;
            }
            Block r = d;
            // Non-block sources: one row of 4 texels repeated through a zero pitch.
            b->Blt(r.b, nullptr, nullptr, 16, s.b, nullptr, blockSource ? sourceBytes : 0, {4, 4});
            if (!opaque && blockSource) {
                EXPECT_EQ(std::memcmp(r.b, d.b, 16), 0);
                continue;
            }
            ImgDxtDecodeBlock(after, r.b, DecodeType(k.dest), DecodeTreatment(k.dest));
            for (u32 i = 0; i < 16; ++i) {
                const bool keepAlpha = k.flags == 3, keepColor = k.flags == 5;
                const u32 alpha = !opaque || keepAlpha ? before[i] >> 24 : 255;
                EXPECT_EQ(after[i] >> 24, alpha) << i;
                if (k.dest == GR_FORMAT_DXTA)
                    continue;  // colour is not stored
                const u32 colour = !opaque || keepColor ? before[i] & 0xFFFFFF : 0xFF0000;
                EXPECT_LE(ColorDiff(after[i], colour), 12u) << i << " " << std::hex << after[i];
            }
        }
    }
}

}  // namespace
