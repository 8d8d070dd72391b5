// Blending converters for uncompressed destinations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// Blends one source texel over one destination texel.
u32 BlendOne(GR_FORMAT dest, GR_FORMAT source, u32 destValue, u32 sourceValue, const u32* destPalette = nullptr,
             const u8* destInverse = nullptr, const u32* sourcePalette = nullptr) {
    const CImgBlitter* b = ImgBltFind(dest, source, GR_BLT_BLEND);
    EXPECT_NE(b, nullptr) << source << " -> " << dest;
    if (!b)
        return 0;
    // Texel sizes in bytes. The values travel as u32, so a format here has 1 to 4 bytes per texel,
    // and the guard byte at d[db] still lies inside the eight-byte array.
    const u32 db = ImgFmtGetBitCount(dest) / 8, sb = ImgFmtGetBitCount(source) / 8;
    u8 d[8] = {}, s[8] = {};
    // Copies the low-order bytes, which relies on a little-endian machine: 0xF00F for a 16-bit
    // format becomes the bytes 0F F0.
    std::memcpy(d, &destValue, db);
    std::memcpy(s, &sourceValue, sb);
    d[db] = 0xAB;  // the next texel stays
    b->Blt(d, destPalette, destInverse, db, s, sourcePalette, sb, {1, 1});
    EXPECT_EQ(d[db], 0xAB);
    // Starts from zero so that a 1, 2 or 3 byte texel compares equal to a plain u32 constant.
    u32 out = 0;
    std::memcpy(&out, d, db);
    return out;
}

// In the first table expected is the stored destination value; in the narrow table it is an ARGB
// 8888 colour that still has to be converted.
struct BlendCase {
    GR_FORMAT dest, source;
    u32 destValue, sourceValue, expected;
    const char* what;
};

TEST(ImgConvBlend, GeneralRuleTable) {
    // The expected values follow one rule: the weight is the source alpha divided by 17, rounded
    // to 0..15, and the result alpha is the larger of the two. Alpha 0x80 gives 128 / 17 = 7.5, so
    // weight 8: red is 255 * 8 / 15 = 136 (0x88) and blue 255 * 7 / 15 = 119 (0x77). Alpha 8
    // rounds to weight 0, and 247 to weight 15, a full replacement. Pairs without alpha are plain
    // copies.
    const BlendCase cases[] = {
        {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0xFF0000FF, 0x80FF0000, 0xFF880077, "half red over blue: weight 8"},
        {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0x10'0000FF, 0x08FF0000, 0x10'0000FF, "alpha 8: weight 0"},
        {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0x10'0000FF, 0x06FF0000, 0x10'0000FF, "alpha below the destination's"},
        {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0x000000FF, 0x08FF0000, 0x080000FF, "weight 0 still raises alpha"},
        {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0x800000FF, 0xF7123456, 0xF7123456, "alpha 247 replaces the colour"},
        {GR_FORMAT_XRGB8888, GR_FORMAT_ARGB8888, 0xFF0000FF, 0x80FF0000, 0xFF880077, "XRGB from ARGB: as ARGB"},
        {GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, 0x000000FF, 0x80FF0000, 0x80880077, "the X byte is the alpha"},
        {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB4444, 0xF00F, 0x8F00, 0xF807, "nibbles: half red over blue"},
        {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, 0xF00F, 0x88FF0000, 0xF807, "4444 from 8888"},
        {GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, 0x0000FF, 0x80FF0000, 0x880077, "888: alpha not stored"},
        {GR_FORMAT_AL88, GR_FORMAT_AL88, 0xFF00, 0x80FF, 0xFF88, "AL88: grey"},
        {GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0x4000, 0x80FF0000, 0x801D, "AL88 from red: luminance"},
        {GR_FORMAT_AL44, GR_FORMAT_AL44, 0xF0, 0x8F, 0xF8, "AL44: grey"},
        {GR_FORMAT_AL44, GR_FORMAT_ARGB8888, 0x0F, 0xFF000000, 0xF0, "AL44 from opaque black"},
        {GR_FORMAT_AL8, GR_FORMAT_AL8, 0, 128, 68, "AL8: intensity"},
        {GR_FORMAT_AL8, GR_FORMAT_AL8, 200, 0, 200, "AL8: clear source"},
        {GR_FORMAT_AL8, GR_FORMAT_ARGB8888, 0, 0xFFFFFFFF, 255, "AL8 from white"},
        {GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0, 0x80FFFFFF, 136, "L8"},
        {GR_FORMAT_A8, GR_FORMAT_ARGB8888, 200, 0x64FFFFFF, 200, "A8: larger stays"},
        {GR_FORMAT_A8, GR_FORMAT_ARGB8888, 50, 0x64000000, 100, "A8: source alpha is larger"},
        {GR_FORMAT_A8, GR_FORMAT_A8, 50, 100, 100, "A8 over A8"},
        {GR_FORMAT_RGB565, GR_FORMAT_RGB565, 0x001F, 0xF800, 0xF800, "565 over 565 is a copy"},
        {GR_FORMAT_L8, GR_FORMAT_L8, 3, 200, 200, "L8 over L8 is a copy"},
    };
    for (const BlendCase& c : cases)
        EXPECT_EQ(BlendOne(c.dest, c.source, c.destValue, c.sourceValue), c.expected) << c.what;
    // Narrow formats: the blended ARGB 8888 colour, narrowed as the format stores it.
    const BlendCase narrow[] = {
        {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x001F, 0x80FF0000, 0x80880077, "1555: alpha 128 sets bit 15"},
        {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x001F, 0x7FFF0000, 0x7F770088, "1555: alpha 127 (weight 7) leaves it clear"},
        {GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0x001F, 0x80FF0000, 0xFF880077, "565"},
        {GR_FORMAT_RGB555, GR_FORMAT_ARGB8888, 0x801F, 0x80FF0000, 0xFF880077, "555: bit 15 written as 0"},
    };
    for (const BlendCase& c : narrow) {
        // For 1555 the destination 0x001F has alpha 0, so the source alpha is the larger one and
        // decides bit 15: 128 sets it, 127 does not.
        const u32 expected = ImgFmtConvertColor(c.dest, GR_FORMAT_ARGB8888, c.expected);
        EXPECT_EQ(BlendOne(c.dest, c.source, c.destValue, c.sourceValue), expected) << c.what;
    }
    // The expected values above come from ImgFmtConvertColor; these two checks pin bit 15 without
    // it. The 555 destination starts with bit 15 set, so a result that kept the old bit would
    // fail.
    EXPECT_EQ(BlendOne(GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0x001F, 0x80FF0000) >> 15, 1u);
    EXPECT_EQ(BlendOne(GR_FORMAT_RGB555, GR_FORMAT_ARGB8888, 0x801F, 0x80FF0000) >> 15, 0u);
}

// One alpha bit makes the blend all or nothing: the source word replaces the destination whole, or
// the destination stays whole, its own bit 15 included. Source 0x8000 is opaque black and must
// replace, while 0x7FFF is white without alpha and must not.
TEST(ImgConvBlend, OneBit1555) {
    for (u32 d : {0x0000u, 0x7FFFu, 0x8123u, 0xFFFFu}) {
        for (u32 s : {0x0000u, 0x7FFFu, 0x1234u, 0x8000u, 0xFFFFu, 0x8421u}) {
            const u32 expected = s & 0x8000 ? s : d;
            EXPECT_EQ(BlendOne(GR_FORMAT_ARGB1555, GR_FORMAT_ARGB1555, d, s), expected) << d << " " << s;
        }
    }
}

TEST(ImgConvBlend, Palettes) {
    u32 palette[256];
    for (u32 i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | (i * 0x010101u);
    palette[1] = 0x40FF0000u;  // translucent red
    palette[2] = 0x20000000u;  // translucent black
    palette[0] = 0x00000000u;  // the transparent entry
    // Built after the special entries are set, because the table is derived from the palette's
    // contents. The caller owns it until ImgPalFreeInverse.
    u8* inverse = ImgPalBuildInverse(palette);
    // Slots 0 to 65535 are indexed by an RGB 565 colour; the one after them holds the index used
    // for a transparent result.
    const u8 clear = inverse[65536];
    // Results are compared through the inverse and not with index 200, since 256 greys share far
    // fewer RGB 565 values and a neighbouring index may stand for the same colour.
    const u32 grey200 = ImgFmtConvertColor(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0xFFC8C8C8u);
    // P 8 over P 8: the opaque source colour is taken, a translucent one shows the destination.
    EXPECT_EQ(BlendOne(GR_FORMAT_P8, GR_FORMAT_P8, 2, 200, palette, inverse, palette), inverse[grey200]);
    EXPECT_EQ(BlendOne(GR_FORMAT_P8, GR_FORMAT_P8, 200, 1, palette, inverse, palette), inverse[grey200]);
    // Both texels are translucent, so no opaque colour is left to show and the transparent index
    // results.
    EXPECT_EQ(BlendOne(GR_FORMAT_P8, GR_FORMAT_P8, 2, 1, palette, inverse, palette), clear);
    // ARGB 8888 over P 8: general rule, the result mapped through the inverse.
    EXPECT_EQ(BlendOne(GR_FORMAT_P8, GR_FORMAT_ARGB8888, 255, 0xFF000000u, palette, inverse), inverse[0]);
    // Alpha 0x10 has weight 1, and the larger alpha is the destination's 0x20. That is still
    // translucent, so the clear index is expected and not the index of the blended dark grey.
    EXPECT_EQ(BlendOne(GR_FORMAT_P8, GR_FORMAT_ARGB8888, 2, 0x10FFFFFFu, palette, inverse), clear);
    ImgPalFreeInverse(inverse);
}

// Rows advance by their pitches and only the rectangle changes.
TEST(ImgConvBlend, RowsFollowThePitches) {
    // The pitches differ from each other and from the 12 bytes of a row: the destination has two
    // spare texels per row, the source one. Mixing up the pitches or ignoring them moves the rows.
    const u32 w = 3, h = 4, dp = 20, sp = 16;
    std::vector<u8> d(dp * h, 0x11), s(sp * h, 0);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            // Opaque, so blending must return the source unchanged, and each texel carries its own
            // position: x 1, y 2 is 0xFF020001.
            const u32 c = 0xFF000000u | (y << 16) | x;
            std::memcpy(&s[y * sp + 4 * x], &c, 4);
        }
    }
    ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, GR_BLT_BLEND)->Blt(d.data(), nullptr, nullptr, dp, s.data(),
                                                                          nullptr, sp, {w, h});
    for (u32 y = 0; y < h; ++y) {
        // Runs over the whole pitch, five texels, so the two beyond the rectangle are checked for
        // the 0x11 fill.
        for (u32 x = 0; x < dp / 4; ++x) {
            u32 v;
            std::memcpy(&v, &d[y * dp + 4 * x], 4);
            EXPECT_EQ(v, x < w ? 0xFF000000u | (y << 16) | x : 0x11111111u) << x << "," << y;
        }
    }
}

}  // namespace
