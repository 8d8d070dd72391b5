// The DXT block codec: decoding rules, the encoder's fixed choices, and
// agreement with an independent decoder.
#include <gtest/gtest.h>

#include <cstring>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

#ifdef OV_HAVE_SQUISH
#include <squish.h>
#endif

namespace {

struct Block16 {
    u8 b[16];
};

// A colour block (8 bytes) from its fields.
void PutColor(u8* p, u32 c0, u32 c1, u32 indices) {
    // c0 takes the low half, so on a little-endian machine it comes first in memory, as the block
    // format wants.
    const u32 w0 = c0 | (c1 << 16);
    std::memcpy(p, &w0, 4);
    std::memcpy(p + 4, &indices, 4);
}
// The end values must fit a byte and the codes 48 bits, or the fields run into each other. As with
// PutColor, the copy relies on little-endian order.
void PutInterpAlpha(u8* p, u32 a0, u32 a1, u64 codes) {
    const u64 v = a0 | (a1 << 8) | (codes << 16);
    std::memcpy(p, &v, 8);
}
// The factor has a one in each two-bit field, so index 2 gives 0xAAAAAAAA. An index above 3 would
// spill into its neighbour.
u32 Repeat2(u32 index) {
    return index * 0x55555555u;
}
// Sixteen three-bit codes fill the low 48 bits, which is what PutInterpAlpha expects; code must be
// at most 7.
u64 Repeat3(u64 code) {
    u64 v = 0;
    for (u32 i = 0; i < 16; ++i)
        v |= code << (3 * i);
    return v;
}

// Each case fills a block with one index and one alpha code, so a single expected pixel covers all
// sixteen texels. The rounding case shows how the numbers are chosen: 0x1002 has a red of 2, which
// widens to 16, and two thirds of that is 10.67, so the result must be 11 (0x0B) where truncation
// would give 10.
TEST(ImgDxt, DecodingRules) {
    struct Case {
        const char* what;
        u32 type;
        DxtAlphaTreatment treatment;
        u32 c0, c1, colorIndex;
        u64 alpha;  // explicit nibbles (type 2) or {a0, a1, code} packed as a0 | a1 << 8 | code << 16 (type 3)
        // Pixels are 0xAARRGGBB. For premultiplied 0x8410 with nibble 8, alpha is 136 and red 132,
        // so red becomes 132 * 255 / 136 = 247.5, rounded to 248 (0xF8).
        u32 expected;
    } cases[] = {
        {"four-colour c0", 1, DXT_ALPHA_STRAIGHT, 0xF800, 0x001F, 0, 0, 0xFFFF0000},
        {"four-colour 2/3", 1, DXT_ALPHA_STRAIGHT, 0xF800, 0x001F, 2, 0, 0xFFAA0055},
        {"four-colour 1/3", 1, DXT_ALPHA_STRAIGHT, 0xF800, 0x001F, 3, 0, 0xFF5500AA},
        {"four-colour rounds to nearest", 1, DXT_ALPHA_STRAIGHT, 0x1002, 0x0000, 2, 0, 0xFF0B000B},
        {"three-colour average", 1, DXT_ALPHA_STRAIGHT, 0x001F, 0xF800, 2, 0, 0xFF800080},
        {"three-colour index 3 keeps colour, alpha 0", 1, DXT_ALPHA_STRAIGHT, 0x001F, 0xF800, 3, 0, 0x00800080},
        {"equal endpoints are three-colour", 1, DXT_ALPHA_STRAIGHT, 0x07E0, 0x07E0, 3, 0, 0x0000FF00},
        {"explicit alpha 17n", 2, DXT_ALPHA_STRAIGHT, 0xF800, 0x001F, 1, 0x5555555555555555ull, 0x550000FF},
        {"explicit: index 3 of three-colour is the average", 2, DXT_ALPHA_STRAIGHT, 0x001F, 0xF800, 3,
         0xFFFFFFFFFFFFFFFFull, 0xFF800080},
        {"six-value code 2", 3, DXT_ALPHA_STRAIGHT, 0xFFFF, 0, 0, 0 | (255 << 8) | (2 << 16), 0x33FFFFFF},
        {"six-value code 6", 3, DXT_ALPHA_STRAIGHT, 0xFFFF, 0, 0, 0 | (255 << 8) | (6 << 16), 0x00FFFFFF},
        {"six-value code 7", 3, DXT_ALPHA_STRAIGHT, 0xFFFF, 0, 0, 10 | (20 << 8) | (7 << 16), 0xFFFFFFFF},
        {"six-value code 5", 3, DXT_ALPHA_STRAIGHT, 0xFFFF, 0, 0, 10 | (20 << 8) | (5 << 16), 0x12FFFFFF},
        {"eight-value code 2", 3, DXT_ALPHA_STRAIGHT, 0xFFFF, 0, 0, 255 | (0 << 8) | (2 << 16), 0xDBFFFFFF},
        {"eight-value code 7", 3, DXT_ALPHA_STRAIGHT, 0xFFFF, 0, 0, 255 | (0 << 8) | (7 << 16), 0x24FFFFFF},
        {"eight-value code 1", 3, DXT_ALPHA_STRAIGHT, 0xFFFF, 0, 0, 200 | (100 << 8) | (1 << 16), 0x64FFFFFF},
        {"premultiplied is divided out", 2, DXT_ALPHA_PREMULTIPLIED, 0x8410, 0x8410, 0, 0x8888888888888888ull,
         0x88F8F4F8},
        {"premultiplied clamps at 255", 2, DXT_ALPHA_PREMULTIPLIED, 0xFFFF, 0xFFFF, 0, 0x1111111111111111ull,
         0x11FFFFFF},
        {"premultiplied alpha 0 keeps colour", 2, DXT_ALPHA_PREMULTIPLIED, 0x8410, 0x8410, 0, 0, 0x00848284},
        {"brightness scales colour, opaque", 3, DXT_ALPHA_BRIGHTNESS, 0xFFFF, 0xFFFF, 0,
         100 | (100 << 8) | (0 << 16), 0xFF646464},
        {"brightness of a colour", 3, DXT_ALPHA_BRIGHTNESS, 0xF800, 0xF800, 0, 128 | (128 << 8), 0xFF800000},
        {"alpha only ignores the colour block", 3, DXT_ALPHA_ONLY, 0xFFFF, 0xFFFF, 0, 77 | (77 << 8), 0x4D000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block16 blk = {};
        if (c.type == 1) {
            PutColor(blk.b, c.c0, c.c1, Repeat2(c.colorIndex));
        } else {
            // Explicit alpha already holds sixteen nibbles and is copied as it is. The
            // interpolated form holds just one code, which has to be repeated for each texel.
            if (c.type == 2)
                std::memcpy(blk.b, &c.alpha, 8);
            else
                PutInterpAlpha(blk.b, c.alpha & 0xFF, (c.alpha >> 8) & 0xFF, Repeat3(c.alpha >> 16));
            // With either alpha form the colour block is the second half of the sixteen bytes.
            PutColor(blk.b + 8, c.c0, c.c1, Repeat2(c.colorIndex));
        }
        u32 px[16];
        ImgDxtDecodeBlock(px, blk.b, c.type, c.treatment);
        for (u32 i = 0; i < 16; ++i)
            ASSERT_EQ(px[i], c.expected) << std::hex << px[i] << " pixel " << std::dec << i;
    }
}

// Here neighbouring texels differ, so a decoder that reads the wrong bits for a position is
// caught, which the uniform blocks of DecodingRules can't do.
TEST(ImgDxt, DecodeReadsEachTexelsIndex) {
    Block16 blk;
    const u32 indices = 0xE4E4E4E4;  // 0, 1, 2, 3 in every row
    PutInterpAlpha(blk.b, 255, 0, 0x0000FAC688ull);  // codes 0..7 for pixels 0..7, then 0
    PutColor(blk.b + 8, 0xF800, 0x001F, indices);
    u32 px[16];
    ImgDxtDecodeBlock(px, blk.b, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    const u32 colors[4] = {0xFF0000, 0x0000FF, 0xAA0055, 0x5500AA};
    // The end values 255 > 0 select the eight-value table, with steps of 255 / 7: code 2 is 6 *
    // 255 / 7 = 218.6, rounded to 219.
    u32 table[8] = {255, 0, 219, 182, 146, 109, 73, 36};
    const u64 codes = 0x0000FAC688ull;
    // The colour index repeats in each row of four, hence i & 3, while the alpha code is taken
    // from bits 3i of the whole block. The colours have a zero top byte, so the alpha can be ORed
    // in.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(px[i], colors[i & 3] | (table[(codes >> (3 * i)) & 7] << 24)) << i;
}

// Types 0 and 4 lie just outside the valid 1 to 3, and 256 is the first alpha that doesn't fit a
// byte. EXPECT_DEATH runs each call in a child process and matches the text against its error
// output, so rewording those messages breaks this test.
TEST(ImgDxtDeathTest, BadBlockTypeStops) {
    u32 px[16];
    const u8 blk[16] = {};
    EXPECT_DEATH(ImgDxtDecodeBlock(px, blk, 4, DXT_ALPHA_STRAIGHT), "No valid case for switch variable 'alphaEnc'");
    EXPECT_DEATH(ImgDxtDecodeBlock(px, blk, 0, DXT_ALPHA_STRAIGHT), "No valid case for switch variable 'alphaEnc'");
    u8 out[8];
    EXPECT_DEATH(ImgDxtEncodeAlphaBlock(out, 256), "alpha <= 0xff");
}

// The largest difference in one channel, alpha included; callers that want colour alone mask the
// top byte first. For 0xFF102030 and 0xFF0C2033 the differences are 0, 4, 0 and 3, so the result
// is 4.
u32 ChannelDiff(u32 a, u32 b) {
    u32 worst = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        // Signed, because the difference can be negative and would wrap to a huge value in u32.
        const i32 d = (i32)((a >> shift) & 0xFF) - (i32)((b >> shift) & 0xFF);
        worst = std::max(worst, (u32)(d < 0 ? -d : d));
    }
    return worst;
}

TEST(ImgDxt, SolidOpaqueBlockKeepsItsColour) {
    CRandom rnd;
    rnd.Seed(7);
    for (u32 n = 0; n < 2000; ++n) {
        const u32 color = 0xFF000000u | (rnd.Get() & 0xFFFFFF);
        u32 px[16], words[4], count;
        for (u32& p : px)
            p = color;
        ImgDxtEncodeBlock(words, &count, px, DXT_COLOR_OPAQUE, DXT_ALPHA_STRAIGHT);
        ASSERT_EQ(count, 2u);
        ASSERT_NE(words[0] & 0xFFFF, words[0] >> 16);
        // The order of the end colours selects the mode: only c0 > c1 gives four colours.
        // Otherwise index 3 would decode as transparent in a plain colour block.
        ASSERT_GT(words[0] & 0xFFFF, words[0] >> 16);  // four-colour mode
        u32 out[16];
        ImgDxtDecodeBlock(out, words, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        // Neighbouring five-bit values lie 8 or 9 apart once widened to eight bits, so the bound
        // allows about one step. Alpha is compared too.
        for (u32 i = 0; i < 16; ++i)
            ASSERT_LE(ChannelDiff(out[i], color), 8u) << std::hex << color;
    }
}

// An alpha of 127 already counts as transparent here. The first end colour is pixel 0 in 565 form,
// and the second is one more, which keeps c0 <= c1: 0x123456 has fields 2, 13 and 10, giving
// 0x11AA and then 0x11AB. The white of the other pixels has no influence.
TEST(ImgDxt, TransparentBlockInOneBitMode) {
    struct Case {
        u32 pixel0;
        u32 endpoints;
    } cases[] = {
        {0x7F123456, 0x11AB11AA},
        {0x00000000, 0x00010000},
    };
    for (const Case& c : cases) {
        u32 px[16], words[4], count;
        px[0] = c.pixel0;
        for (u32 i = 1; i < 16; ++i)
            px[i] = 0x40FFFFFF;
        ImgDxtEncodeBlock(words, &count, px, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT);
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(words[0], c.endpoints) << std::hex << words[0];
        // Index 3 for each texel, which decodes to alpha 0 in the three-colour mode.
        EXPECT_EQ(words[1], 0xFFFFFFFFu);
    }
}

TEST(ImgDxt, MixedTransparencyUsesThreeColours) {
    u32 px[16], words[4], count;
    for (u32 i = 0; i < 16; ++i)
        px[i] = (i & 1) ? 0x00000000u : 0xFF20C040u;
    ImgDxtEncodeBlock(words, &count, px, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT);
    // Three-colour mode needs c0 <= c1; without it there would be no transparent index for the odd
    // texels.
    EXPECT_LE(words[0] & 0xFFFF, words[0] >> 16);
    u32 out[16];
    ImgDxtDecodeBlock(out, words, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i) {
        // Only the alpha of a transparent texel matters, so its colour isn't compared.
        if (i & 1)
            EXPECT_EQ(out[i] >> 24, 0u);
        else
            EXPECT_LE(ChannelDiff(out[i], px[i]), 8u);
    }
}

// An end value a0 above a1 means eight interpolated values; otherwise there are six, plus codes 6
// and 7 for exact 0 and 255. That is why 0, 255, 100 and 104 use the ends 100 and 104, and why
// uniform blocks get two adjacent ends in rising order.
TEST(ImgDxt, InterpolatedAlphaModes) {
    struct Case {
        const char* what;
        u32 alphas[16];
        bool eightValues;
        u32 a0, a1;
    } cases[] = {
        {"0, 255 and two close values keep 0 and 255 exact",
         {0, 255, 100, 104, 0, 255, 100, 104, 0, 255, 100, 104, 0, 255, 100, 104}, false, 100, 104},
        {"even spread", {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}, true, 255, 0},
        {"all opaque", {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, false,
         254, 255},
        {"all clear", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 254, 255},
        {"one middle value", {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90}, false, 90, 91},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u32 px[16];
        for (u32 i = 0; i < 16; ++i)
            px[i] = (c.alphas[i] << 24) | 0x123456;
        u8 blk[8];
        ImgDxtEncodeAlpha(blk, px);
        EXPECT_EQ(blk[0], c.a0);
        EXPECT_EQ(blk[1], c.a1);
        EXPECT_EQ(blk[0] > blk[1], c.eightValues);
        u32 out[16];
        // The colour is a marker and the alpha starts at 0, so the loop below can tell which bytes
        // the decoder touched.
        for (u32 i = 0; i < 16; ++i)
            out[i] = 0xABCDEF;
        ImgDxtDecodeAlpha(out, blk);
        for (u32 i = 0; i < 16; ++i) {
            EXPECT_EQ(out[i] & 0xFFFFFF, 0xABCDEFu);  // only the alpha byte changes
            const u32 a = out[i] >> 24;
            // Fully clear and fully opaque must survive exactly, whichever mode was chosen. For
            // the rest, eight values from 0 to 255 lie about 36 apart, so the nearest is within
            // half a step, 255 / 14 = 18.
            if (c.alphas[i] == 0 || c.alphas[i] == 255)
                EXPECT_EQ(a, c.alphas[i]);
            else
                EXPECT_LE(a > c.alphas[i] ? a - c.alphas[i] : c.alphas[i] - a, (blk[0] > blk[1] ? 255u / 14 : 2u));
        }
    }
}

// Black in four-colour mode can't be c0, since nothing is lower for c1; it is stored as c1 = 0
// with c0 = 1 and index 1 throughout. Three-colour blocks use equal ends and index 2, the average,
// because index 3 would turn transparent.
TEST(ImgDxt, OneColourBlocks) {
    struct Case {
        u32 color;
        bool three;
        u32 endpoints, indices;
    } cases[] = {
        {0xFFFFFFFF, false, 0xFFFEFFFF, 0},  // colour0 0xFFFF, colour1 0xFFFE, index 0
        {0xFF000000, false, 0x00000001, 0x55555555},
        {0xFF000000, true, 0x00000000, 0xAAAAAAAA},
        {0x00FFFFFF, true, 0xFFFFFFFF, 0xAAAAAAAA},  // the colour's alpha is ignored
    };
    for (const Case& c : cases) {
        u8 blk[8];
        ImgDxtEncodeColorBlock(blk, c.color, c.three);
        u32 w[2];
        std::memcpy(w, blk, 8);
        EXPECT_EQ(w[0], c.endpoints) << std::hex << c.color << " " << w[0];
        EXPECT_EQ(w[1], c.indices) << std::hex << c.color;
    }
    CRandom rnd;
    rnd.Seed(11);
    for (u32 n = 0; n < 5000; ++n) {
        const u32 color = rnd.Get() & 0xFFFFFF;
        for (bool three : {false, true}) {
            u8 blk[8];
            ImgDxtEncodeColorBlock(blk, color, three);
            u32 px[16];
            ImgDxtDecodeBlock(px, blk, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
            // The colour passed in has alpha 0, yet the block must decode as opaque, in the
            // three-colour form too.
            EXPECT_EQ(px[0] >> 24, 255u);
            // Tighter than plain truncation to 565 would allow, as that can lose 7 in a five-bit
            // channel.
            ASSERT_LE(ChannelDiff(px[0] & 0xFFFFFF, color), 5u) << std::hex << color << " " << px[0];
            for (u32 i = 1; i < 16; ++i)
                ASSERT_EQ(px[i], px[0]);
        }
    }
    u8 blk[8];
    ImgDxtEncodeAlphaBlock(blk, 200);
    // Both ends are 200 and the codes are 0, so each texel reads the first end value.
    const u8 expected[8] = {200, 200, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(blk, expected, 8), 0);
}

// Brightness mode stores the largest channel as alpha and scales the colour up to match: (100, 50,
// 0) becomes alpha 100 with about (255, 128, 0). Decoding as straight shows the stored values;
// decoding as brightness multiplies them back and returns opaque pixels.
TEST(ImgDxt, BrightnessInAlpha) {
    u32 px[16], words[4], count;
    for (u32& p : px)
        p = 0x00643200;  // (100, 50, 0)
    ImgDxtEncodeBlock(words, &count, px, DXT_COLOR_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);
    ASSERT_EQ(count, 4u);
    u32 out[16];
    ImgDxtDecodeBlock(out, words, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    EXPECT_EQ(out[0] >> 24, 100u);  // stored alpha: the largest channel
    EXPECT_LE(ChannelDiff(out[0] & 0xFFFFFF, 0xFF8000), 8u);  // stored colour scaled up
    ImgDxtDecodeBlock(out, words, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_BRIGHTNESS);
    EXPECT_EQ(out[0] >> 24, 255u);
    // Multiplying by 100 / 255 shrinks the stored colour's error as well, from 8 to about 3, so
    // the bound can be smaller than above.
    EXPECT_LE(ChannelDiff(out[0], 0xFF643200), 4u);
}

TEST(ImgDxt, AlphaOnlyWritesTwoWords) {
    // The last two words hold markers, as the encoder must leave the colour half alone when it
    // writes alpha only.
    u32 px[16], words[4] = {0, 0, 0xDEAD, 0xBEEF}, count;
    for (u32 i = 0; i < 16; ++i)
        px[i] = (i * 17) << 24;
    ImgDxtEncodeBlock(words, &count, px, DXT_COLOR_INTERPOLATED, DXT_ALPHA_ONLY);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(words[2], 0xDEADu);
    // The low half holds the end values 255 and 0, in the order that selects eight values.
    EXPECT_EQ(words[0] & 0xFFFF, 0x00FFu);
}

TEST(ImgDxt, RandomBlocksRoundTripClosely) {
    // Smooth blocks (a gradient plus noise) come back close; the encoder is
    // deterministic for the same input.
    CRandom rnd;
    rnd.Seed(3);
    u64 totalError = 0, referenceError = 0;
    const u32 blocks = 3000;
    for (u32 n = 0; n < blocks; ++n) {
        const u32 base = rnd.Get() & 0xFFFFFF, step = rnd.Get() & 0x070707;
        u32 px[16], copy[16];
        for (u32 i = 0; i < 16; ++i) {
            u32 c = 0xFF000000u;
            for (u32 shift = 0; shift < 24; shift += 8) {
                // Each channel is computed apart and clamped before it is packed, since a base of
                // 255 plus 7 * 15 plus noise of 3 reaches 363 and would carry into the next
                // channel.
                u32 v = ((base >> shift) & 0xFF) + ((step >> shift) & 0xFF) * i + (rnd.Get() & 3);
                c |= (v > 255 ? 255 : v) << shift;
            }
            px[i] = copy[i] = c;
        }
        u32 a[4], b[4], ca, cb;
        ImgDxtEncodeBlock(a, &ca, px, DXT_COLOR_OPAQUE, DXT_ALPHA_STRAIGHT);
        // The pixels are restored first, so the second run sees the same input even if the encoder
        // changed its buffer.
        std::memcpy(px, copy, sizeof px);
        ImgDxtEncodeBlock(b, &cb, px, DXT_COLOR_OPAQUE, DXT_ALPHA_STRAIGHT);
        ASSERT_EQ(std::memcmp(a, b, 8), 0);
        u32 out[16];
        ImgDxtDecodeBlock(out, a, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        for (u32 i = 0; i < 16; ++i) {
            const u32 d = ChannelDiff(out[i], copy[i]);
            ASSERT_LE(d, 40u);
            // Sums the worst channel of each texel, so the average below is stricter than a mean
            // over the channels.
            totalError += d;
        }
#ifdef OV_HAVE_SQUISH
        u8 rgba[64], theirs[8];
        for (u32 i = 0; i < 16; ++i) {
            // libsquish takes bytes in the order R, G, B, A, while a pixel here has blue in its
            // lowest byte.
            rgba[4 * i] = (u8)(copy[i] >> 16);
            rgba[4 * i + 1] = (u8)(copy[i] >> 8);
            rgba[4 * i + 2] = (u8)copy[i];
            rgba[4 * i + 3] = 255;
        }
        squish::Compress(rgba, theirs, squish::kDxt1 | squish::kColourRangeFit);
        // Our own decoder reads their block too, so the two errors differ only through the
        // encoders.
        ImgDxtDecodeBlock(out, theirs, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        for (u32 i = 0; i < 16; ++i)
            referenceError += ChannelDiff(out[i], copy[i]);
#endif
    }
    const double ours = (double)totalError / (blocks * 16);
    EXPECT_LT(ours, 10.0);
#ifdef OV_HAVE_SQUISH
    // No worse than libsquish's fast range fit on the same blocks.
    EXPECT_LE(ours, (double)referenceError / (blocks * 16) * 1.1) << "libsquish " << (double)referenceError / (blocks * 16);
#endif
}

#ifdef OV_HAVE_SQUISH
// libsquish rounds the interpolated values down where we round to nearest,
// so the two decoders may differ by one in a channel.
TEST(ImgDxt, AgreesWithLibsquishWithinOne) {
    CRandom rnd;
    rnd.Seed(20261213);
    const u32 blocks = 100000;
    u32 worst = 0;
    for (u32 n = 0; n < blocks; ++n) {
        u32 c0 = rnd.Get() & 0xFFFF, c1 = rnd.Get() & 0xFFFF;
        // Equal ends would select three colours, so they are forced apart: 0 and 0 become 1 and 0,
        // and 5 and 5 become 5 and 4. The test for 0 keeps c0 - 1 from wrapping.
        if (c0 == c1)
            c0 = c0 ? c0 : 1, c1 = c0 - 1;
        if (c0 < c1)
            std::swap(c0, c1);  // four-colour blocks
        const u32 indices = rnd.Get() ^ (rnd.Get() << 16);
        const u64 alpha = (u64)(rnd.Get() ^ (rnd.Get() << 16)) | ((u64)(rnd.Get() ^ (rnd.Get() << 16)) << 32);
        // The same random alpha bytes serve as nibbles for DXT3 and as end values with codes for
        // DXT5, where either order of the ends can turn up.
        struct Variant {
            u32 type;
            int flags;
        } variants[] = {{DXT_BLOCK_COLOR, squish::kDxt1}, {DXT_BLOCK_EXPLICIT, squish::kDxt3},
                        {DXT_BLOCK_INTERPOLATED, squish::kDxt5}};
        for (const Variant& v : variants) {
            Block16 blk;
            u8* color = blk.b;
            if (v.type != DXT_BLOCK_COLOR) {
                std::memcpy(blk.b, &alpha, 8);
                color = blk.b + 8;
            }
            PutColor(color, c0, c1, indices);
            u32 ours[16];
            ImgDxtDecodeBlock(ours, blk.b, v.type, DXT_ALPHA_STRAIGHT);
            u8 rgba[64];
            squish::Decompress(rgba, blk.b, v.flags);
            for (u32 i = 0; i < 16; ++i) {
                // Puts the R, G, B, A bytes back into 0xAARRGGBB, so that ChannelDiff compares
                // like with like.
                const u32 theirs = ((u32)rgba[4 * i + 3] << 24) | ((u32)rgba[4 * i] << 16) |
                                   ((u32)rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
                const u32 d = ChannelDiff(ours[i], theirs);
                worst = std::max(worst, d);
                ASSERT_LE(d, 1u) << "block " << n << " type " << v.type << " pixel " << i << std::hex << " ours "
                                 << ours[i] << " libsquish " << theirs;
            }
        }
    }
    EXPECT_LE(worst, 1u);
}
#else
// Keeps the test's name in the report as skipped when the library is absent.
TEST(ImgDxt, AgreesWithLibsquishWithinOne) {
    GTEST_SKIP() << "libsquish is not installed";
}
#endif

}  // namespace
