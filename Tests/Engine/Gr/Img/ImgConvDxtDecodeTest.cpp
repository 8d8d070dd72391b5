// DXT blocks decoded into small formats, partial encoders and the DXTA
// transcoders.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Gr/Img/Img.h"
#include "ImgDxtBlock.h"

namespace {

// Copies through memcpy because p points into a byte array and need not be aligned for a u32.
u32 Get32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
u64 Get64(const u8* p) {
    u64 v;
    std::memcpy(&v, p, 8);
    return v;
}
// Packs 3-bit alpha codes, texel 0 in the lowest bits, and fills up to 16 texels with rest.
// Codes({0, 1, 6}, 7) begins with 0 | 1 << 3 | 6 << 6 = 0x188 in its low nine bits. The list may
// hold at most 16 codes. The cast to u64 comes before the shift because the last code sits at bit
// 45.
u64 Codes(std::initializer_list<u32> list, u32 rest) {
    u64 codes = 0;
    u32 i = 0;
    for (u32 c : list)
        codes |= (u64)c << (3 * i++);
    for (; i < 16; ++i)
        codes |= (u64)rest << (3 * i);
    return codes;
}

// Decodes one 4x4 block into 16 texels of Bytes each.
template <u32 Bytes>
std::vector<u32> Decode(GR_FORMAT dest, GR_FORMAT source, const u8* block) {
    // Flags 0 asks for the plain conversion, without blending or a kept half.
    const CImgBlitter* b = ImgBltFind(dest, source, 0);
    EXPECT_NE(b, nullptr) << source << " -> " << dest;
    // Room for 16 texels of 4 bytes, the largest size used. Bytes must equal the texel size of
    // dest, since it sets both the pitch and the offsets read back.
    u8 out[64] = {};
    // The source pitch is one row of one block: 16 texels times the bit count over 8, which is 8
    // bytes at 4 bits per texel and 16 at 8 bits.
    b->Blt(out, nullptr, nullptr, 4 * Bytes, block, nullptr, ImgFmtGetBitCount(source) * 2, {4, 4});
    // The elements start at zero, so the upper bytes of texels narrower than 4 bytes stay zero.
    std::vector<u32> v(16);
    for (u32 i = 0; i < 16; ++i)
        std::memcpy(&v[i], out + Bytes * i, Bytes);
    return v;
}

TEST(ImgConvDxtDecode, Dxt1FourColorEndpointsComeBackExactly) {
    u8 block[8];
    // The first endpoint is the larger number, which selects four-colour mode. Index word 0 puts
    // all texels on the first endpoint, 0x55555555 on the second.
    DxtColor(block, 0xF800, 0x001F, 0);
    for (u32 v : Decode<2>(GR_FORMAT_RGB565, GR_FORMAT_DXT1, block))
        EXPECT_EQ(v, 0xF800u);
    DxtColor(block, 0xF800, 0x001F, 0x55555555);
    for (u32 v : Decode<2>(GR_FORMAT_RGB565, GR_FORMAT_DXT1, block))
        EXPECT_EQ(v, 0x001Fu);
}

TEST(ImgConvDxtDecode, Dxt1ThreeColorIndexThree) {
    // The first endpoint is the smaller one, so the block is in three-colour mode, where index 3
    // is transparent. The decoders still give such a texel the average of the endpoints as its
    // colour, which shows in the formats that store no alpha.
    u8 block[8];
    // Indices 0xC3: texels 0 and 3 on index 3 (transparent), the rest on blue.
    DxtColor(block, 0x001F, 0xF800, 0xC3);
    const u32 average = 0xFF800080u;  // red (0 + 255 + 1) / 2, blue (255 + 0 + 1) / 2
    const std::vector<u32> rgb = Decode<2>(GR_FORMAT_RGB565, GR_FORMAT_DXT1, block);
    const std::vector<u32> a8 = Decode<1>(GR_FORMAT_A8, GR_FORMAT_DXT1, block);
    const std::vector<u32> l8 = Decode<1>(GR_FORMAT_L8, GR_FORMAT_DXT1, block);
    const std::vector<u32> argb1555 = Decode<2>(GR_FORMAT_ARGB1555, GR_FORMAT_DXT1, block);
    const std::vector<u32> bgr = Decode<3>(GR_FORMAT_BGR888, GR_FORMAT_DXT1, block);
    for (u32 i = 0; i < 16; ++i) {
        const bool hole = i == 0 || i == 3;
        EXPECT_EQ(rgb[i], hole ? ImgFmtConvertColor(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, average) : 0x001Fu) << i;
        EXPECT_EQ(a8[i], hole ? 0u : 255u) << i;
        // Luminance uses 16-bit fixed-point weights, cut off after the shift: pure blue is 4701 *
        // 255 >> 16 = 18, and the average colour gives 37.
        EXPECT_EQ(l8[i], hole ? (14443u * 128 + 4701u * 128) >> 16 : 18u) << i;
        EXPECT_EQ(argb1555[i] >> 15, hole ? 0u : 1u) << i;
        // The first byte in memory is the lowest of the u32, so blue, the third byte, reads as
        // 0xFF0000. The average has equal red and blue; the blue texels are the ones that reveal
        // the byte order.
        EXPECT_EQ(bgr[i], hole ? 0x800080u : 0xFF0000u) << i;  // bytes red, green, blue
    }
}

TEST(ImgConvDxtDecode, SmallFormatsOfAlphaBlocks) {
    // DXT3: every stored nibble survives into ARGB 4444.
    u8 dxt3[16];
    // Texel i holds nibble i, the lowest nibble being texel 0, so the loop can compare the alpha
    // with the texel number.
    const u64 nibbles = 0xFEDCBA9876543210ull;
    std::memcpy(dxt3, &nibbles, 8);
    DxtColor(dxt3 + 8, 0xFFFF, 0x0000, 0x1B1B1B1B);
    const std::vector<u32> v = Decode<2>(GR_FORMAT_ARGB4444, GR_FORMAT_DXT3, dxt3);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(v[i] >> 12, i) << i;
    // DXTA: white colour, only the alpha varies.
    u8 dxta[8];
    // 255 is greater than 0, which selects the mode with six interpolated values. Texels 0 to 7
    // use each code once and the rest use code 1, alpha 0.
    DxtInterpAlpha(dxta, 255, 0, Codes({0, 1, 2, 3, 4, 5, 6, 7}, 1));
    const std::vector<u32> a4444 = Decode<2>(GR_FORMAT_ARGB4444, GR_FORMAT_DXTA, dxta);
    const std::vector<u32> argb = Decode<4>(GR_FORMAT_ARGB8888, GR_FORMAT_DXTA, dxta);
    const std::vector<u32> abgr = Decode<4>(GR_FORMAT_ABGR8888, GR_FORMAT_DXTA, dxta);
    u32 table[8];
    // Codes 2 to 7 step from the first endpoint down to the second, which is 0 and drops out of
    // the sum. Adding 3 rounds the division by 7: code 2 is (6 * 255 + 3) / 7 = 219, code 7 is 258
    // / 7 = 36.
    for (u32 k = 2; k < 8; ++k)
        table[k] = ((8 - k) * 255 + 3) / 7;
    table[0] = 255;
    table[1] = 0;
    for (u32 i = 0; i < 16; ++i) {
        const u32 a = table[i < 8 ? i : 1];
        EXPECT_EQ(argb[i], (a << 24) | 0xFFFFFF) << i;
        // White reads the same with red and blue exchanged, so both orders must give equal words.
        EXPECT_EQ(abgr[i], argb[i]) << i;
        // The colour nibbles are all F even where alpha is 0. The conversion is used for its alpha
        // nibble alone, hence the mask.
        EXPECT_EQ(a4444[i], 0x0FFFu | (ImgFmtConvertColor(GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, a << 24) & 0xF000))
            << i;
    }
}

// Decoders into ABGR 8888 give the ARGB 8888 decoding with red and blue
// exchanged; DXTN is read as DXT5 (red stays in alpha).
TEST(ImgConvDxtDecode, AbgrIsTheSwappedDecoding) {
    u8 block[16];
    DxtInterpAlpha(block, 200, 40, Codes({0, 1, 2, 3, 4, 5, 6, 7, 7, 6}, 3));
    DxtColor(block + 8, 0xF81F, 0x07E0, 0x1E4B72D8);
    // asArgb names the format whose ARGB decoding serves as the reference. It differs from source
    // only for DXTN, which is compared with DXT5.
    const struct {
        GR_FORMAT source, asArgb;
    } cases[] = {
        {GR_FORMAT_DXT2, GR_FORMAT_DXT2}, {GR_FORMAT_DXT3, GR_FORMAT_DXT3}, {GR_FORMAT_DXT4, GR_FORMAT_DXT4},
        {GR_FORMAT_DXT5, GR_FORMAT_DXT5}, {GR_FORMAT_DXTL, GR_FORMAT_DXTL}, {GR_FORMAT_DXTN, GR_FORMAT_DXT5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<u32> abgr = Decode<4>(GR_FORMAT_ABGR8888, c.source, block);
        const std::vector<u32> argb = Decode<4>(GR_FORMAT_ARGB8888, c.asArgb, block);
        for (u32 i = 0; i < 16; ++i) {
            const u32 a = argb[i];
            // Alpha and green keep their places while red and blue trade: 0x80112233 becomes
            // 0x80332211.
            EXPECT_EQ(abgr[i], (a & 0xFF00FF00u) | ((a >> 16) & 0xFF) | ((a & 0xFF) << 16)) << i;
        }
    }
}

// A rectangle narrower than a block writes only its own texels.
TEST(ImgConvDxtDecode, PartialBlocksWriteOnlyTheRectangle) {
    // Two 16-byte blocks, because the six-texel rectangle reaches into a second block. For DXT1
    // the same bytes are read as 8-byte blocks; their colours do not matter, as decoded values are
    // not compared here.
    u8 blocks[32];
    DxtInterpAlpha(blocks, 255, 0, Codes({1, 2, 3}, 4));
    DxtColor(blocks + 8, 0x1234, 0xFEDC, 0x9C9C9C9C);
    std::memcpy(blocks + 16, blocks, 16);
    const GR_FORMAT dests[] = {GR_FORMAT_RGB565, GR_FORMAT_ARGB4444, GR_FORMAT_ABGR8888, GR_FORMAT_BGR888,
                               GR_FORMAT_L8, GR_FORMAT_A8};
    // Paired with dests by index.
    const GR_FORMAT sources[] = {GR_FORMAT_DXT1, GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_FORMAT_DXT2, GR_FORMAT_DXT1,
                                 GR_FORMAT_DXT1};
    for (u32 n = 0; n < 6; ++n) {
        SCOPED_TRACE(dests[n]);
        const CImgBlitter* b = ImgBltFind(dests[n], sources[n], 0);
        ASSERT_NE(b, nullptr);
        // Eight texels plus one byte, so rows after the first start at odd offsets and a converter
        // cannot count on aligned rows.
        const u32 bytes = ImgFmtGetBitCount(dests[n]) / 8, pitch = 8 * bytes + 1;
        const u32 sourcePitch = ImgFmtGetBitCount(sources[n]) * 4;
        // 6 x 3 cuts the second block in width and both in height; 1 x 1 is the smallest
        // rectangle.
        for (const ImgBltSize size : {ImgBltSize{6, 3}, ImgBltSize{1, 1}}) {
            // Four full rows, so a converter that wrote whole blocks would still land inside the
            // buffer, where the fill value exposes it.
            std::vector<u8> out(pitch * 4, 0xEE);
            b->Blt(out.data(), nullptr, nullptr, pitch, blocks, nullptr, sourcePitch, size);
            for (u32 y = 0; y < 4; ++y) {
                for (u32 x = 0; x < pitch; ++x) {
                    // x counts bytes here, not texels: six RGB 565 texels cover bytes 0 to 11 of a
                    // row.
                    const bool inside = y < size.cy && x < size.cx * bytes;
                    if (!inside) {
                        ASSERT_EQ(out[y * pitch + x], 0xEE) << x << "," << y;
                    }
                }
            }
        }
    }
}

// Repeatable pseudo-random pixels: the same seed gives the same 16 values, and the u32 arithmetic
// wraps by design.
std::vector<u32> Pixels(u32 seed) {
    std::vector<u32> p(16);
    for (u32 i = 0; i < 16; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so higher bits are folded
        // into them.
        p[i] = seed ^ (seed >> 15);
    }
    return p;
}

// The alpha halves written with a kept colour half are the alpha words of the
// full block encoder.
TEST(ImgConvDxtDecode, PartialAlphaEncodersKeepTheColourHalf) {
    const struct {
        GR_FORMAT dest;
        DxtColorMode mode;
    } cases[] = {{GR_FORMAT_DXT3, DXT_COLOR_EXPLICIT}, {GR_FORMAT_DXT5, DXT_COLOR_INTERPOLATED}};
    for (const auto& c : cases) {
        for (u32 seed = 1; seed < 40; ++seed) {
            std::vector<u32> px = Pixels(seed);
            // Every third seed makes all pixels opaque, so uniform alpha 255 is covered as well as
            // mixed alpha.
            if (seed % 3 == 0) {
                for (u32& p : px)
                    p |= 0xFF000000u;
            }
            u8 block[16];
            for (u32 i = 0; i < 16; ++i)
                block[i] = (u8)(i * 29 + seed);
            u8 before[16];
            // Snapshot taken before the conversion, which works in place; the colour half is
            // compared with it afterwards.
            std::memcpy(before, block, 16);
            ImgBltFind(c.dest, GR_FORMAT_ARGB8888, GR_BLT_PRESERVE_DEST_RGB)
                ->Blt(block, nullptr, nullptr, 16, (const u8*)px.data(), nullptr, 16, {4, 4});
            u32 words[4], count;
            // The full encoder supplies the reference. Its first two words are the alpha half, and
            // its colour words are ignored.
            ImgDxtEncodeBlock(words, &count, px.data(), c.mode, DXT_ALPHA_STRAIGHT);
            ASSERT_EQ(count, 4u);
            EXPECT_EQ(std::memcmp(block, words, 8), 0) << seed;
            EXPECT_EQ(std::memcmp(block + 8, before + 8, 8), 0) << seed;
        }
    }
}

// DXT1 has no separate alpha half: transparency is an index of the colour block. Keeping one part
// therefore means combining decoded texels and encoding the block again, which the expected value
// repeats step by step.
TEST(ImgConvDxtDecode, Dxt1WithAKeptHalf) {
    // Destination: three-colour block, texels 0 and 5 transparent.
    u8 dest[8];
    // Three-colour order, with index 3 at bits 0 and 10 for texels 0 and 5. The 0x50 puts texels 2
    // and 3 on index 1, and the others stay on index 0.
    DxtColor(dest, 0x0010, 0xF800, (3u << 0) | (3u << 10) | 0x50);
    u32 destTexels[16];
    ImgDxtDecodeBlock(destTexels, dest, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
    // The alphas 0x7F and 0x80 lie on either side of the limit for the one alpha bit.
    const u32 source[4] = {0x00FF0000u, 0xFF00FF00u, 0x7F0000FFu, 0x80FFFFFFu};  // 2 x 2
    for (const u32 flag : {(u32)GR_BLT_PRESERVE_DEST_ALPHA, (u32)GR_BLT_PRESERVE_DEST_RGB}) {
        SCOPED_TRACE(flag);
        // The mask selects the bits taken from the destination; its complement selects those taken
        // from the source.
        const u32 keep = flag == GR_BLT_PRESERVE_DEST_RGB ? 0x00FFFFFFu : 0xFF000000u;
        u32 expected[16];
        // Inside texels 0, 1, 4, 5 combine; the others repeat the last inside result.
        const u32 inside[4] = {0, 1, 4, 5};
        for (u32 k = 0; k < 4; ++k)
            expected[inside[k]] = (destTexels[inside[k]] & keep) | (source[k] & ~keep);
        // Texels outside the 2 x 2 rectangle do not keep their old values. Each of the first two
        // rows repeats its second texel, and the lower rows all repeat texel 5, so texel 8 equals
        // texel 5 and not texel 4 above it.
        expected[2] = expected[3] = expected[1];
        expected[6] = expected[7] = expected[5];
        for (u32 i = 8; i < 16; ++i)
            expected[i] = expected[5];
        u32 words[4], count;
        ImgDxtEncodeBlock(words, &count, expected, DXT_COLOR_ALPHA_1BIT, DXT_ALPHA_STRAIGHT);
        u8 out[8];
        std::memcpy(out, dest, 8);
        ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, flag)
            ->Blt(out, nullptr, nullptr, 8, (const u8*)source, nullptr, 8, {2, 2});
        EXPECT_EQ(std::memcmp(out, words, 8), 0);
        u32 decoded[16];
        ImgDxtDecodeBlock(decoded, out, DXT_BLOCK_COLOR, DXT_ALPHA_STRAIGHT);
        // Transparency: the destination's with flag 2, the source's with flag 4.
        EXPECT_EQ(decoded[0] >> 24, 0u);
        // Texel 1 is opaque on both sides and so does not depend on the flag. Texel 4 is opaque in
        // the destination but has source alpha 0x7F, and texel 5 is transparent there but has
        // 0x80, so these two flip with the flag.
        EXPECT_EQ(decoded[1] >> 24, 255u);
        EXPECT_EQ(decoded[4] >> 24, flag == GR_BLT_PRESERVE_DEST_ALPHA ? 255u : 0u);
        EXPECT_EQ(decoded[5] >> 24, flag == GR_BLT_PRESERVE_DEST_ALPHA ? 0u : 255u);
    }
}

TEST(ImgConvDxtDecode, DxtNMovesRedIntoAlpha) {
    u32 px[16];
    for (u32& p : px)
        p = 0x00C80A14u;  // alpha 0, red 200, green 10, blue 20
    u32 moved[16];
    // The expected input of the encoder: red 200 (0xC8) becomes alpha, red is set to the constant
    // 0x80, green and blue stay. The original alpha 0 is dropped.
    for (u32& p : moved)
        p = 0xC8800A14u;
    u32 words[4], count;
    ImgDxtEncodeBlock(words, &count, moved, DXT_COLOR_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    u8 out[16];
    ImgBltFind(GR_FORMAT_DXTN, GR_FORMAT_ARGB8888, 0)->Blt(out, nullptr, nullptr, 16, (const u8*)px, nullptr, 16, {4, 4});
    EXPECT_EQ(std::memcmp(out, words, 16), 0);
    u32 decoded[16];
    ImgDxtDecodeBlock(decoded, out, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    // One alpha for the whole block can be stored as an endpoint, so 200 comes back exactly.
    EXPECT_EQ(decoded[0] >> 24, 200u);
}

TEST(ImgConvDxtDecode, DxtAIntoDxt3AndDxt5) {
    u8 dxta[8];
    // Six-value mode: code 0 = 128, code 1 = 255, code 6 = 0, code 7 = 255.
    DxtInterpAlpha(dxta, 128, 255, Codes({0, 1, 6}, 7));
    u8 dxt3[16];
    for (u32 i = 0; i < 16; ++i)
        dxt3[i] = (u8)(0x40 + i);
    ImgBltFind(GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB)
        ->Blt(dxt3, nullptr, nullptr, 16, dxta, nullptr, 8, {4, 4});
    // The 8-bit alphas shrink to nibbles, texel 0 lowest: 128 gives 8, 255 gives F, 0 gives 0, and
    // the remaining texels give F.
    EXPECT_EQ(Get64(dxt3), 0xFFFFFFFFFFFFF0F8ull);
    for (u32 i = 8; i < 16; ++i)
        EXPECT_EQ(dxt3[i], 0x40 + i);

    u8 dxt5[16];
    std::memset(dxt5, 0x33, 16);
    ImgBltFind(GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB)
        ->Blt(dxt5, nullptr, nullptr, 16, dxta, nullptr, 8, {4, 4});
    // DXT5 stores alpha in the same block layout as DXTA, so the eight bytes must arrive
    // unchanged, without the loss of precision seen in DXT3.
    EXPECT_EQ(std::memcmp(dxt5, dxta, 8), 0);
    EXPECT_EQ(Get32(dxt5 + 8), 0x33333333u);

    // Without flags the colour half becomes white: an alpha-0 block is transparent white.
    DxtInterpAlpha(dxta, 0, 0, 0);
    // The colour half still holds the 0x33 bytes from the step above, so white in the result shows
    // that it was rewritten.
    ImgBltFind(GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0)->Blt(dxt5, nullptr, nullptr, 16, dxta, nullptr, 8, {4, 4});
    u32 decoded[16];
    ImgDxtDecodeBlock(decoded, dxt5, DXT_BLOCK_INTERPOLATED, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(decoded[i], 0x00FFFFFFu) << i;
}

}  // namespace
