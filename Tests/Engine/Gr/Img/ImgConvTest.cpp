// The expanding, narrowing and DXT converters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// Runs the registered converter over one row of texels.
std::vector<u8> Convert(GR_FORMAT dest, GR_FORMAT source, u32 flags, const void* texels, u32 count,
                        const u32* palette = nullptr, const u8* inverse = nullptr) {
    // A missing converter fails the test but does not stop it, since GoogleTest's ASSERT macros
    // need a void function; the caller then sees the 0xCD fill.
    const CImgBlitter* b = ImgBltFind(dest, source, flags);
    EXPECT_NE(b, nullptr) << source << " -> " << dest;
    const u32 destBytes = ImgFmtGetBitCount(dest) / 8, sourceBytes = ImgFmtGetBitCount(source) / 8;
    // The buffer is 8 bytes longer than the row. The resize below cuts them off again, so callers
    // see exactly count texels.
    std::vector<u8> out(count * destBytes + 8, 0xCD);
    if (b)
        b->Blt(out.data(), nullptr, inverse, count * destBytes, (const u8*)texels, palette, count * sourceBytes,
               {count, 1});
    out.resize(count * destBytes);
    return out;
}

// The texel sits in the low bytes of value, which is where a little-endian machine reads a 1, 2 or
// 3-byte texel from. The result is widened with zeros, so it compares directly with a constant.
// Formats of more than 32 bits do not fit.
u32 ConvertOne(GR_FORMAT dest, GR_FORMAT source, u32 value, const u32* palette = nullptr,
               const u8* inverse = nullptr) {
    const std::vector<u8> out = Convert(dest, source, 0, &value, 1, palette, inverse);
    u32 v = 0;
    std::memcpy(&v, out.data(), out.size());
    return v;
}

// Returns the largest difference of any of the four bytes, alpha included: 0xFF808080 against
// 0xFF848280 gives 4. The bytes are subtracted as signed numbers, since an unsigned difference
// below zero would wrap to a huge value.
u32 ChannelDiffConv(u32 a, u32 b) {
    u32 worst = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const i32 d = (i32)((a >> shift) & 0xFF) - (i32)((b >> shift) & 0xFF);
        worst = d < 0 ? ((u32)-d > worst ? (u32)-d : worst) : ((u32)d > worst ? (u32)d : worst);
    }
    return worst;
}

// Copies the bit pattern, so that a float texel can travel through the u32 column of the table; a
// cast would convert the number instead.
u32 FloatBits(float f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    return v;
}

// Narrow channels widen by repeating their upper bits: nibble 3 becomes 0x33, and 5-bit 16 becomes
// 128 + 4 = 0x84. R32F truncates, 0.5 * 255 = 127.5 giving 0x7F. VU88 adds 128 to each signed
// byte, puts U in red and V in green, and sets blue to 255.
TEST(ImgConv, ToArgb8888) {
    // Passed to each conversion, though only the P8 row expects a colour from it. Index 1 is the
    // second entry; the rest are zero.
    const u32 palette[256] = {0, 0x12345678};
    struct Case {
        GR_FORMAT source;
        u32 value, expected;
    } cases[] = {
        {GR_FORMAT_ARGB4444, 0x8F3C, 0x88FF33CC},
        {GR_FORMAT_ARGB1555, 0xFC1F, 0xFFFF00FF},
        {GR_FORMAT_ARGB1555, 0x4210, 0x00848484},
        {GR_FORMAT_RGB888, 0x332211, 0xFF332211},
        {GR_FORMAT_RGB565, 0xF800, 0xFFFF0000},
        {GR_FORMAT_RGB565, 0x07E0, 0xFF00FF00},
        {GR_FORMAT_RGB565, 0x0821, 0xFF080408},
        {GR_FORMAT_RGB555, 0xFFFF, 0xFFFFFFFF},  // bit 15 ignored
        {GR_FORMAT_RGB555, 0x7C00, 0xFFFF0000},
        {GR_FORMAT_R32F, FloatBits(0.5f), 0xFF7F7F7F},
        {GR_FORMAT_R32F, FloatBits(1.0f), 0xFFFFFFFF},
        {GR_FORMAT_R32F, FloatBits(0.0f), 0xFF000000},
        {GR_FORMAT_R32F, FloatBits(-1.0f), 0xFF000000},  // outside 0..1: clamped
        {GR_FORMAT_R32F, FloatBits(3.0f), 0xFFFFFFFF},
        {GR_FORMAT_AL88, 0x8020, 0x80202020},
        {GR_FORMAT_AL44, 0x8F, 0x88FFFFFF},
        {GR_FORMAT_AL8, 0x40, 0x40404040},
        {GR_FORMAT_L8, 0x40, 0xFF404040},
        {GR_FORMAT_A8, 0x40, 0x40FFFFFF},
        {GR_FORMAT_P8, 0x01, 0x12345678},
        {GR_FORMAT_VU88, 0x0000, 0xFF8080FF},
        {GR_FORMAT_VU88, 0x007F, 0xFFFF80FF},  // U = 127
        {GR_FORMAT_VU88, 0x0080, 0xFF0080FF},  // U = -128
        {GR_FORMAT_VU88, 0x8100, 0xFF8001FF},  // V = -127
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertOne(GR_FORMAT_ARGB8888, c.source, c.value, palette), c.expected)
            << c.source << " " << std::hex << c.value;
}

// The luminance formats use the weights 56, 181 and 18 for full red, green and blue: red 255 gives
// 0x38, and green 0x30 gives 48 * 181 / 255 = 34 = 0x22. AL8 and L8 store that value alone, while
// AL88 and AL44 put the alpha above it.
TEST(ImgConv, FromArgb8888) {
    struct Case {
        GR_FORMAT dest;
        u32 argb, expected;
    } cases[] = {
        {GR_FORMAT_XRGB8888, 0x80123456, 0x80123456},  // the word is copied whole
        {GR_FORMAT_ARGB4444, 0x80808080, 0x8888},
        {GR_FORMAT_ARGB1555, 0x80FFFFFF, 0xFFFF},  // alpha 128 sets bit 15
        {GR_FORMAT_ARGB1555, 0x7FFFFFFF, 0x7FFF},  // 127 clears it
        {GR_FORMAT_RGB888, 0x80332211, 0x332211},
        {GR_FORMAT_RGB565, 0xFFFF0000, 0xF800},
        {GR_FORMAT_RGB555, 0xFFFFFFFF, 0x7FFF},
        {GR_FORMAT_AL88, 0x80FFFFFF, 0x80FF},  // white has luminance 255
        {GR_FORMAT_AL88, 0x40FF0000, 0x4038},
        {GR_FORMAT_AL44, 0x80FFFFFF, 0x8F},
        {GR_FORMAT_AL8, 0x12003000, 0x22},
        {GR_FORMAT_L8, 0x120000FF, 0x12},
        {GR_FORMAT_A8, 0x12345678, 0x12},
        {GR_FORMAT_BGR888, 0x80332211, 0x112233},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertOne(c.dest, GR_FORMAT_ARGB8888, c.argb), c.expected) << c.dest << " " << std::hex << c.argb;
}

TEST(ImgConv, PalettedDestinationUsesTheInversePalette) {
    // One entry for each RGB 565 value and one more at the end, for texels whose alpha is below
    // 128.
    std::vector<u8> inverse(65537);
    // Multiplying by 7 gives neighbouring keys different indices, so a key that is off by one bit
    // in a channel is noticed.
    for (u32 k = 0; k < 65536; ++k)
        inverse[k] = (u8)(k * 7 + 3);
    inverse[65536] = 0xAB;
    const u32 key = (2 << 11) | (8 << 5) | 6;  // RGB 565 of (0x10, 0x20, 0x30)
    // Alpha 0x7F takes the last entry whatever the colour. Alpha 0x80 uses the key 4096 + 256 + 6
    // = 4358, whose entry is the low byte of 30509, 0x2D, well apart from 0xAB.
    EXPECT_EQ(ConvertOne(GR_FORMAT_P8, GR_FORMAT_ARGB8888, 0x7F102030, nullptr, inverse.data()), 0xABu);
    EXPECT_EQ(ConvertOne(GR_FORMAT_P8, GR_FORMAT_ARGB8888, 0x80102030, nullptr, inverse.data()), (u8)(key * 7 + 3));
}

TEST(ImgConv, Swaps) {
    // Here the channels are widened and exchanged in one step: red 0xFF and blue 0xCC trade
    // places, while alpha 0x88 and green 0x33 stay.
    EXPECT_EQ(ConvertOne(GR_FORMAT_ABGR8888, GR_FORMAT_ARGB4444, 0x8F3C), 0x88CC33FFu);
    EXPECT_EQ(ConvertOne(GR_FORMAT_UV88, GR_FORMAT_VU88, 0x1280), 0x8012u);
    EXPECT_EQ(ConvertOne(GR_FORMAT_BGR888, GR_FORMAT_RGB888, 0x332211), 0x112233u);
    // The 4-byte copy honours pitches: one padded row after another.
    const u32 src[6] = {1, 2, 0xEE, 3, 4, 0xEE};
    u32 dst[4] = {};
    // The source pitch is 12 bytes, two texels and one of padding, while the destination is packed
    // at 8.
    ImgBltFind(GR_FORMAT_R32F, GR_FORMAT_R32F, 0)->Blt((u8*)dst, nullptr, nullptr, 8, (const u8*)src, nullptr, 12,
                                                        {2, 2});
    // Packs four comparisons into one: the texels 1, 2, 3, 4 read as decimal digits from the
    // right. A padding word copied by mistake would change the sum.
    EXPECT_EQ(dst[0] + dst[1] * 10 + dst[2] * 100 + dst[3] * 1000, 4321u);
}

// Random texels, with alphas biased to 0 and 255 so that DXT blocks of every
// kind (opaque, transparent, mixed) occur.
std::vector<u8> RandomTexels(GR_FORMAT format, u32 count, u32 seed) {
    CRandom rnd;
    // The caller's seed fixes the sequence, so a given format, count and seed yield the same
    // texels again.
    rnd.Seed(seed);
    std::vector<u8> v(count * ImgFmtGetBitCount(format) / 8);
    for (u8& b : v)
        b = (u8)rnd.Get();
    if (format == GR_FORMAT_ARGB8888) {
        // Byte 3 of a texel is its alpha. About a quarter of the alphas become 0, a quarter 255,
        // and the rest keep their random value.
        for (u32 i = 0; i < count; ++i) {
            const u32 r = rnd.Get() % 4;
            v[4 * i + 3] = r == 0 ? 0 : r == 1 ? 255 : v[4 * i + 3];
        }
    }
    return v;
}


// One block of texels with mixed alphas and colours.
std::vector<u8> RandomTexelsForModes() {
    // 64 bytes are 16 ARGB 8888 texels, one full block. The seed is fixed, so both the converter
    // and the direct encoder call can be replayed on the same input.
    std::vector<u8> v(64);
    CRandom rnd;
    rnd.Seed(31);
    for (u8& b : v)
        b = (u8)rnd.Get();
    return v;
}

// One 4 x 4 block through a block converter; dest keeps what it held before.
struct Blk {
    // Sized for the 16-byte formats. A DXT1 or DXTA block uses the first 8 bytes, and the rest
    // stay as they were.
    u8 b[16] = {};
};
// Builds a DXT1 colour block: c0 in the low half of the first word, c1 in the high half, then 2
// bits per texel with texel 0 lowest. The order of the endpoints matters: c0 > c1 selects four
// colours, otherwise there are three and index 3 is transparent.
Blk Color(u32 c0, u32 c1, u32 indices) {
    Blk k;
    const u32 w = c0 | (c1 << 16);
    std::memcpy(k.b, &w, 4);
    std::memcpy(k.b + 4, &indices, 4);
    return k;
}
// Puts the 8 alpha bytes in front of the first 8 bytes of color, the layout of the 16-byte DXT
// formats.
Blk WithAlpha(u64 alpha, const Blk& color) {
    Blk k;
    std::memcpy(k.b, &alpha, 8);
    std::memcpy(k.b + 8, color.b, 8);
    return k;
}
// Builds an interpolated alpha block that gives all 16 texels the same 3-bit code. Two endpoint
// bytes and 48 bits of codes fill the 64 bits; the cast comes before the shift because the last
// code lands at bit 45. The order of a0 and a1 decides what codes 2 to 7 mean.
u64 InterpAlpha(u32 a0, u32 a1, u32 code) {
    u64 codes = 0;
    for (u32 i = 0; i < 16; ++i)
        codes |= (u64)code << (3 * i);
    return a0 | (a1 << 8) | (codes << 16);
}
// The destination comes in by value and is returned, so the caller's block stays intact and an
// operation that reads the destination can be given one. A 4 x 4 level has a single block row, so
// the pitch of 16 also serves 8-byte blocks.
Blk RunBlock(GR_FORMAT dest, GR_FORMAT source, u32 flags, const Blk& src, Blk dst = Blk()) {
    const CImgBlitter* b = ImgBltFind(dest, source, flags);
    EXPECT_NE(b, nullptr);
    if (b)
        b->Blt(dst.b, nullptr, nullptr, 16, src.b, nullptr, 16, {4, 4});
    return dst;
}
// Here i counts 32-bit words, not bytes. In a DXT1 block word 0 holds the endpoints and word 1 the
// indices; in a 16-byte block words 0 and 1 are the alpha half.
u32 Word(const Blk& k, u32 i) {
    u32 w;
    std::memcpy(&w, k.b + 4 * i, 4);
    return w;
}

TEST(ImgConv, DxtTranscoders) {
    // 0x1B is 00 01 10 11 in binary, so from the lowest bits up each row has the indices 3, 2, 1,
    // 0. The two blocks differ only in the order of red and blue, which makes the first
    // four-colour and the second three-colour.
    const Blk four = Color(0xF800, 0x001F, 0x1B1B1B1B), three = Color(0x001F, 0xF800, 0x1B1B1B1B);
    // DXT1 to DXT3: opaque blocks get alpha 15 everywhere; index 3 of a
    // three-colour block becomes alpha 0.
    Blk k = RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, four);
    EXPECT_EQ(Word(k, 0) & Word(k, 1), 0xFFFFFFFFu);
    EXPECT_EQ(std::memcmp(k.b + 8, four.b, 8), 0);
    k = RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, three);
    // A row takes 16 bits of explicit alpha, the first texel lowest. That texel has index 3, so
    // its nibble is 0 and the other three are 15; one word covers two rows.
    EXPECT_EQ(Word(k, 0), 0xFFF0FFF0u);  // indices 3, 2, 1, 0 in every row
    // DXT1 to DXT5.
    k = RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, four);
    // All ones means both endpoints 255 and code 7. Equal endpoints select the mode in which code
    // 7 is 255.
    EXPECT_EQ(Word(k, 0) & Word(k, 1), 0xFFFFFFFFu);
    k = RunBlock(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, three);
    u32 px[16];
    // The same alphas can be written with different endpoints and codes, so the result is judged
    // by what it decodes to and not by its bytes.
    ImgDxtDecodeBlock(px, k.b, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(px[i] >> 24, (i & 3) == 0 ? 0u : 255u) << i;
    EXPECT_EQ(std::memcmp(k.b + 8, three.b, 8), 0);

    // DXT3 to DXT1: opaque blocks keep their colour block, clear ones become
    // one transparent colour, others are encoded again.
    k = RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, WithAlpha(~0ull, four));
    EXPECT_EQ(std::memcmp(k.b, four.b, 8), 0);
    k = RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, WithAlpha(0, four));
    // Both endpoints are the source's c0. Equal endpoints select three colours, and index 3
    // everywhere then makes all 16 texels transparent.
    EXPECT_EQ(Word(k, 0), 0xF800F800u);
    EXPECT_EQ(Word(k, 1), 0xFFFFFFFFu);
    // An opaque three-colour block whose index 3 is in use would turn
    // transparent in DXT1; it is encoded again instead.
    k = RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, WithAlpha(~0ull, three));
    // The new bytes are the encoder's choice, so only the property that matters is checked: no
    // texel has become transparent.
    ImgDxtDecodeBlock(px, k.b, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(px[i] >> 24, 255u) << i;

    // DXT5 to DXT3: v becomes (15 v + 128) / 255.
    const struct {
        // Code 2 shows both modes: with 255, 0 it is 6 / 7 of 255, about 218, giving 13, while
        // with 0, 255 it is 51 and gives 893 / 255 = 3. The values 8 and 9 lie on either side of
        // the first rounding edge, and code 6 is a plain 0 when a0 < a1.
        u32 a0, a1, code, nibble;
    } alphas[] = {{255, 0, 0, 15}, {255, 0, 1, 0}, {255, 0, 2, 13}, {8, 9, 0, 0}, {9, 8, 0, 1}, {0, 255, 6, 0},
                  {0, 255, 2, 3}};
    for (const auto& a : alphas) {
        k = RunBlock(GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0, WithAlpha(InterpAlpha(a.a0, a.a1, a.code), four));
        // The multiplication repeats the nibble for the eight texels of the first two rows. The
        // colour half must pass through untouched.
        EXPECT_EQ(Word(k, 0), a.nibble * 0x11111111u) << a.a0 << " " << a.a1 << " " << a.code;
        EXPECT_EQ(std::memcmp(k.b + 8, four.b, 8), 0);
    }

    // DXTL to DXT1.
    for (u64 alpha : {InterpAlpha(255, 0, 0), InterpAlpha(10, 200, 7), InterpAlpha(30, 30, 7)}) {
        // The three alpha blocks reach 255 in different ways: by an endpoint, and by code 7 with
        // a0 below a1 and with both equal. The shortcut has to go by the decoded values, not by
        // one bit pattern.
        k = RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, WithAlpha(alpha, four));
        EXPECT_EQ(std::memcmp(k.b, four.b, 8), 0);  // intensity 255: the colour block bit for bit
    }
    // Intensity 0 is again reached through either endpoint, a1 in the first block and a0 in the
    // second.
    for (u64 alpha : {InterpAlpha(200, 0, 1), InterpAlpha(0, 200, 0)}) {
        k = RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, WithAlpha(alpha, four));
        // The endpoints are c0 = 1 and c1 = 0, and index 1 everywhere picks c1, which is black.
        // With c0 > c1 the block stays in four-colour mode.
        EXPECT_EQ(Word(k, 0), 1u);  // black
        EXPECT_EQ(Word(k, 1), 0x55555555u);
    }
    // White at intensity 128 should decode to grey 128. The endpoints have only 5 or 6 bits, where
    // 16 widens back to 132, so a difference of up to 8 is allowed.
    k = RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, WithAlpha(InterpAlpha(128, 128, 0), Color(0xFFFF, 0xFFFF, 0)));
    ImgDxtDecodeBlock(px, k.b, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    EXPECT_LE(ChannelDiffConv(px[5], 0xFF808080), 8u);
}

TEST(ImgConv, WritingOnlyAlpha) {
    // DXT3 and DXT5: the source's alpha block, the destination's colours.
    const Blk src = WithAlpha(0x0123456789ABCDEFull, Color(1, 2, 3)), dst = WithAlpha(0, Color(4, 5, 6));
    // The alpha half is moved as it stands, so one bit pattern serves both formats although they
    // read it differently.
    for (GR_FORMAT f : {GR_FORMAT_DXT3, GR_FORMAT_DXT5}) {
        const Blk k = RunBlock(f, f, GR_BLT_PRESERVE_DEST_RGB, src, dst);
        EXPECT_EQ(std::memcmp(k.b, src.b, 8), 0);
        EXPECT_EQ(std::memcmp(k.b + 8, dst.b + 8, 8), 0);
    }
    // DXT1.
    const struct {
        const char* what;
        // A DXT1 texel can be clear only in a three-colour block, so a destination of 7, 6 has its
        // endpoints swapped to 6, 7 before index 3 is written. A mixed source hands over its
        // indices. Opaque over clear writes index 0, not the source's 3, which would be
        // transparent in a block of 3, 4.
        Blk src, dst, expected;
    } cases[] = {
        {"both opaque: unchanged", Color(9, 8, 0xFFFFFFFF), Color(7, 6, 0x12345678), Color(7, 6, 0x12345678)},
        {"both clear: unchanged", Color(1, 2, 0xFFFFFFFF), Color(3, 4, 0xFFFFFFFF), Color(3, 4, 0xFFFFFFFF)},
        {"clear over opaque", Color(1, 2, 0xFFFFFFFF), Color(7, 6, 0x12345678), Color(6, 7, 0xFFFFFFFF)},
        {"mixed over opaque", Color(1, 2, 0x000000FF), Color(7, 6, 0x12345678), Color(6, 7, 0x000000FF)},
        {"opaque over clear", Color(9, 8, 0xFFFFFFFF), Color(3, 4, 0xFFFFFFFF), Color(3, 4, 0)},
        {"mixed over mixed", Color(1, 2, 0x0000FF00), Color(4, 3, 0xFF), Color(3, 4, 0x0000FF00)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Blk k = RunBlock(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, c.src, c.dst);
        // The first two words are the whole DXT1 block.
        EXPECT_EQ(Word(k, 0), Word(c.expected, 0));
        EXPECT_EQ(Word(k, 1), Word(c.expected, 1));
    }
}

TEST(ImgConv, SmallLevelsOfBlockFormats) {
    // A 2 x 2 level decodes into four texels and leaves the rest alone.
    const Blk k = Color(0xF800, 0x001F, 0x00000E04);  // row 0: 0, 1; row 1: 2, 3
    u32 out[16];
    // The marker value shows which texels the converter writes. The output has room for 4 x 4
    // texels, since its pitch is 16 bytes.
    for (u32& v : out)
        v = 0xDEADBEEF;
    ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, 0)->Blt((u8*)out, nullptr, nullptr, 16, k.b, nullptr, 8, {2, 2});
    // Index 2 is two thirds red and one third blue, 0xAA0055, and index 3 the reverse. The second
    // row starts at position 4, so the level occupies positions 0, 1, 4 and 5.
    const u32 expected[16] = {0xFFFF0000, 0xFF0000FF, 0xDEADBEEF, 0xDEADBEEF, 0xFFAA0055, 0xFF5500AA};
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], i < 6 && (i & 3) < 2 ? expected[i] : 0xDEADBEEFu) << i;
    // Encoding a 2 x 2 level repeats the last texel read across the block.
    const u32 texels[4] = {0xFF102030, 0xFFC0A080, 0xFF405060, 0xFF8090A0};
    Blk small, full;
    // The source pitch is 8 bytes, just the two texels a row holds, so reading a full row of four
    // would pick up texels of the next row.
    ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 0)->Blt(small.b, nullptr, nullptr, 8, (const u8*)texels, nullptr, 8,
                                                         {2, 2});
    // The same block written out by hand: each row repeats its second texel, and the two rows
    // below the level consist of the last texel alone, not of a copy of the second row.
    const u32 expanded[16] = {texels[0], texels[1], texels[1], texels[1], texels[2], texels[3], texels[3], texels[3],
                              texels[3], texels[3], texels[3], texels[3], texels[3], texels[3], texels[3], texels[3]};
    ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 0)->Blt(full.b, nullptr, nullptr, 8, (const u8*)expanded, nullptr,
                                                         16, {4, 4});
    EXPECT_EQ(std::memcmp(small.b, full.b, 8), 0);
}

// Each DXT format's converters use the block modes of its row in this table.
TEST(ImgConv, DxtBlockModes) {
    const struct {
        GR_FORMAT format;
        // The first two values go to ImgDxtEncodeBlock, the last two to ImgDxtDecodeBlock. Within
        // each row both treatments are the same, so what is premultiplied or turned into
        // brightness on the way in is undone by the matching one on the way out.
        DxtColorMode mode;
        DxtAlphaTreatment treatment;
        u32 decodeType;
        DxtAlphaTreatment decodeTreatment;
    } rows[] = {
        {GR_FORMAT_DXT1, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT},
        {GR_FORMAT_DXT2, DXT_COLOR_EXPLICIT, DXT_ALPHA_PREMULTIPLIED, DXT_BLOCK_EXPLICIT, DXT_ALPHA_PREMULTIPLIED},
        {GR_FORMAT_DXT3, DXT_COLOR_EXPLICIT, DXT_ALPHA_STRAIGHT, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT},
        {GR_FORMAT_DXT4, DXT_COLOR_INTERPOLATED, DXT_ALPHA_PREMULTIPLIED, DXT_BLOCK_INTERPOLATED,
         DXT_ALPHA_PREMULTIPLIED},
        {GR_FORMAT_DXT5, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT},
        {GR_FORMAT_DXTA, DXT_COLOR_INTERPOLATED, DXT_ALPHA_ONLY, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_ONLY},
        {GR_FORMAT_DXTL, DXT_COLOR_INTERPOLATED, DXT_ALPHA_BRIGHTNESS, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_BRIGHTNESS},
    };
    const std::vector<u8> texels = RandomTexelsForModes();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.format);
        const u32 blockBytes = ImgFmtGetBitCount(r.format) * 2;
        u8 viaBlt[16] = {};
        // The converter and a direct call of the block encoder get the same 16 texels and must
        // give the same bytes, which ties the registered key to its modes.
        ImgBltFind(r.format, GR_FORMAT_ARGB8888, 0)->Blt(viaBlt, nullptr, nullptr, blockBytes, texels.data(), nullptr, 16,
                                                         {4, 4});
        u32 px[16], words[4], count;
        std::memcpy(px, texels.data(), 64);
        ImgDxtEncodeBlock(words, &count, px, r.mode, r.treatment);
        // The encoder counts in 32-bit words. The count has to be right before the bytes are
        // compared, since that comparison reads blockBytes from words.
        ASSERT_EQ(count * 4, blockBytes);
        EXPECT_EQ(std::memcmp(viaBlt, words, blockBytes), 0);
        // The decoding half runs only for formats that have a converter back to ARGB 8888.
        if (const CImgBlitter* decode = ImgBltFind(GR_FORMAT_ARGB8888, r.format, 0)) {
            u32 out[16], expected[16];
            decode->Blt((u8*)out, nullptr, nullptr, 16, viaBlt, nullptr, blockBytes, {4, 4});
            ImgDxtDecodeBlock(expected, viaBlt, r.decodeType, r.decodeTreatment);
            // An alpha-only image decodes to white with its alpha.
            const u32 colour = r.format == GR_FORMAT_DXTA ? 0x00FFFFFFu : 0u;
            for (u32 i = 0; i < 16; ++i)
                EXPECT_EQ(out[i], expected[i] | colour) << i;
        }
    }
    // DXTN: the alpha block carries red.
    Blk n = WithAlpha(InterpAlpha(0x40, 0x40, 0), Color(0x07FF, 0x07FF, 0));
    u32 out[16];
    ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_DXTN, 0)->Blt((u8*)out, nullptr, nullptr, 16, n.b, nullptr, 16, {4, 4});
    // Red comes from the alpha block, 0x40. The colour 0x07FF supplies full green and blue, and
    // the alpha is set to 255.
    EXPECT_EQ(out[0], 0xFF40FFFFu);
}

struct RouteCase {
    GR_FORMAT source, dest;
    // BYTES compares the whole destination, and MIXED_BLOCK_BYTES the blocks that are neither
    // wholly 255 nor wholly 0 in alpha. ALPHA_HALF_BYTES wants the same decoded alphas as the
    // route and the source's own colour block, because the route encodes the colours anew.
    enum Compare { BYTES, MIXED_BLOCK_BYTES, ALPHA_HALF_BYTES } compare;
};

// Direct converters that skip ARGB 8888 give what the route through it gives.
TEST(ImgConv, DirectConvertersMatchTheRouteThroughArgb8888) {
    const RouteCase cases[] = {
        {GR_FORMAT_RGB888, GR_FORMAT_BGR888, RouteCase::BYTES},
        {GR_FORMAT_ARGB4444, GR_FORMAT_ABGR8888, RouteCase::BYTES},
        {GR_FORMAT_DXT3, GR_FORMAT_DXT1, RouteCase::MIXED_BLOCK_BYTES},
        {GR_FORMAT_DXTL, GR_FORMAT_DXT1, RouteCase::MIXED_BLOCK_BYTES},
        {GR_FORMAT_DXT5, GR_FORMAT_DXT3, RouteCase::ALPHA_HALF_BYTES},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT3, RouteCase::ALPHA_HALF_BYTES},
        {GR_FORMAT_DXT1, GR_FORMAT_DXT5, RouteCase::ALPHA_HALF_BYTES},
    };
    // Both sides are multiples of 4, so there are 256 whole blocks and none is partly filled.
    const u32 w = 64, h = 64;
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.dest);
        // The source comes from ARGB 8888 texels through our own encoder (for
        // DXT), so that its blocks are the ones real images hold.
        std::vector<u8> src;
        ImgDims block;
        ImgFmtGetBlockSize(&block, c.source);
        // Blocks per row times bytes per block: a DXT1 row has 16 blocks of 4 * 16 / 8 = 8 bytes,
        // 128 in all. With 1 x 1 blocks the same formula gives the bytes of a texel row.
        const u32 srcPitch = w / block.x * ImgFmtGetBitCount(c.source) * block.x * block.y / 8;
        if (block.x == 4) {
            const std::vector<u8> argb = RandomTexels(GR_FORMAT_ARGB8888, w * h, 21);
            src.resize(srcPitch * h / 4);
            ImgBltFind(c.source, GR_FORMAT_ARGB8888, 0)->Blt(src.data(), nullptr, nullptr, srcPitch, argb.data(),
                                                             nullptr, w * 4, {w, h});
        } else {
            src = RandomTexels(c.source, w * h, 22);
        }
        // The variable now describes the destination, whose block size may differ from the
        // source's.
        ImgFmtGetBlockSize(&block, c.dest);
        const u32 destPitch = w / block.x * ImgFmtGetBitCount(c.dest) * block.x * block.y / 8;
        const u32 destBytes = destPitch * h / block.y;
        std::vector<u8> direct(destBytes), route(destBytes), scratch(w * h * 4);
        ImgBltFind(c.dest, c.source, 0)->Blt(direct.data(), nullptr, nullptr, destPitch, src.data(), nullptr, srcPitch,
                                             {w, h});
        ImgBltFind(GR_FORMAT_ARGB8888, c.source, 0)->Blt(scratch.data(), nullptr, nullptr, w * 4, src.data(), nullptr,
                                                         srcPitch, {w, h});
        if (c.dest == GR_FORMAT_ABGR8888 && !ImgBltFind(GR_FORMAT_ABGR8888, GR_FORMAT_ARGB8888, 0)) {
            for (u32 i = 0; i < w * h; ++i)
                std::swap(scratch[4 * i], scratch[4 * i + 2]);  // until the plain swap is registered
            // Bytes 0 and 2 of a texel are blue and red, and both formats take 4 bytes, so the
            // exchanged scratch buffer is already the route's result.
            route = scratch;
        } else {
            ImgBltFind(c.dest, GR_FORMAT_ARGB8888, 0)->Blt(route.data(), nullptr, nullptr, destPitch, scratch.data(),
                                                           nullptr, w * 4, {w, h});
        }
        if (c.compare == RouteCase::BYTES) {
            EXPECT_EQ(direct, route);
            continue;
        }
        u32 mixed = 0;
        const u32 blockBytes = ImgFmtGetBitCount(c.dest) * 2, srcBlockBytes = ImgFmtGetBitCount(c.source) * 2;
        // Rows have no padding on either side, so block n of the destination belongs to block n of
        // the source.
        for (u32 n = 0; n < destBytes / blockBytes; ++n) {
            const u8* d = &direct[n * blockBytes];
            const u8* r = &route[n * blockBytes];
            const u8* s = &src[n * srcBlockBytes];
            if (c.compare == RouteCase::ALPHA_HALF_BYTES) {
                // The alpha the two blocks decode to is the same; the colour
                // half is the source's colour block.
                const u32 type = c.dest == GR_FORMAT_DXT3 ? DXT_BLOCK_EXPLICIT : DXT_BLOCK_INTERPOLATED;
                u32 pd[16], pr[16];
                ImgDxtDecodeBlock(pd, d, type, DXT_ALPHA_STRAIGHT);
                ImgDxtDecodeBlock(pr, r, type, DXT_ALPHA_STRAIGHT);
                for (u32 i = 0; i < 16; ++i)
                    ASSERT_EQ(pd[i] >> 24, pr[i] >> 24) << "block " << n;
                // The colour block is the last 8 bytes of a source block: offset 8 in DXT5, offset
                // 0 in DXT1, where it is the whole block.
                ASSERT_EQ(std::memcmp(d + 8, s + srcBlockBytes - 8, 8), 0) << "block " << n;
                // Equal alphas may be encoded in different bytes, so identical halves are counted
                // here and not demanded of each block.
                mixed += std::memcmp(d, r, 8) == 0;
                continue;
            }
            // Blocks of one alpha are copied or rewritten whole; the others
            // are decoded and encoded again exactly as the route does.
            u32 a[16] = {};
            // DXT3 stores its alphas per texel, while the other source compared this way, DXTL,
            // keeps interpolated values. There they are brightness, and 255 and 0 mark the blocks
            // that are copied or turned black.
            if (c.source == GR_FORMAT_DXT3)
                ImgDxtDecodeBlock(a, s, DXT_BLOCK_EXPLICIT, DXT_ALPHA_STRAIGHT);
            else
                ImgDxtDecodeAlpha(a, s);
            u32 opaque = 0, clear = 0;
            for (u32 i = 0; i < 16; ++i) {
                opaque += (a[i] >> 24) == 255;
                clear += (a[i] >> 24) == 0;
            }
            if (opaque != 16 && clear != 16) {
                ++mixed;
                ASSERT_EQ(std::memcmp(d, r, 8), 0) << "block " << n;
            }
        }
        // Checked for each case, so that none of them passes without having compared a block.
        EXPECT_GT(mixed, 0u);
    }
}

}  // namespace
