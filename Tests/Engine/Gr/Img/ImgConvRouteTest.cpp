// Every direct converter against the two-pass route through ARGB 8888.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// Tells the route test how to treat a converter. A converter without a rule gets the full byte
// comparison, so leaving it out of the table is how to ask for that; any rule other than SKIP
// leads to the block by block comparison.
enum class Compare {
    BYTES,         // the whole destination, byte for byte
    MIXED_BLOCKS,  // blocks whose source is neither wholly opaque nor wholly clear
    SKIP,          // the route cannot give the same bytes (reason given)
};

// Destination, source and flags together are the key, the same three values ImgBltFind takes. The
// reason is given in the SKIP rows and is null in the MIXED_BLOCKS rows.
struct RouteRule {
    GR_FORMAT dest, source;
    u32 flags;
    Compare compare;
    const char* why;
};

// Direct converters that differ from the route by design. Every other
// registered converter whose formats both differ from ARGB 8888 must give the
// route's bytes.
const RouteRule kRules[] = {
    {GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, 0, Compare::SKIP, "copy keeps the X byte; the route sets it"},
    {GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, 1, Compare::SKIP, "the X byte is the alpha; the route makes it 255"},
    {GR_FORMAT_R32F, GR_FORMAT_R32F, 0, Compare::SKIP, "no converter into R32F"},
    {GR_FORMAT_UV88, GR_FORMAT_VU88, 0, Compare::SKIP, "no converter into UV88"},
    {GR_FORMAT_VU88, GR_FORMAT_VU88, 1, Compare::SKIP, "no blend into VU88"},
    {GR_FORMAT_P8, GR_FORMAT_P8, 0, Compare::SKIP, "shared palette: indices are copied"},
    {GR_FORMAT_P8, GR_FORMAT_P8, 1, Compare::SKIP, "one-bit palette rule"},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5, Compare::SKIP, "no alpha-only blend from ARGB 8888"},
    {GR_FORMAT_ABGR8888, GR_FORMAT_DXTN, 0, Compare::SKIP, "texels as DXT5, red left in alpha"},
    // Lossless block copies and transcoders; the route re-encodes.
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXTA, GR_FORMAT_DXTA, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXTA, GR_FORMAT_DXTA, 1, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXTL, GR_FORMAT_DXTL, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXTL, GR_FORMAT_DXTL, 1, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXTN, GR_FORMAT_DXTN, 0, Compare::SKIP, "block copy"},
    {GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0, Compare::SKIP, "alpha block copied"},
    {GR_FORMAT_DXT5, GR_FORMAT_DXTA, 4, Compare::SKIP, "alpha block copied"},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 4, Compare::SKIP, "alpha block copied"},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 4, Compare::SKIP, "transparency moved between blocks"},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, Compare::SKIP, "block transcoder"},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, Compare::SKIP, "block transcoder"},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, Compare::SKIP, "block transcoder"},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0, Compare::SKIP, "block transcoder"},
    {GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, Compare::SKIP, "block transcoder"},
    // A premultiplied source colour is added as stored; the route un-premultiplies it.
    {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 1, Compare::SKIP, "premultiplied source"},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 3, Compare::SKIP, "premultiplied source"},
    {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 1, Compare::SKIP, "premultiplied source"},
    {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 3, Compare::SKIP, "premultiplied source"},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 1, Compare::SKIP, "premultiplied source"},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT2, 3, Compare::SKIP, "premultiplied source"},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT2, 1, Compare::SKIP, "premultiplied source"},
    // Straight block blends: whole-block shortcuts copy or skip, mixed blocks blend as the route does.
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 1, Compare::MIXED_BLOCKS, nullptr},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 3, Compare::MIXED_BLOCKS, nullptr},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, Compare::MIXED_BLOCKS, nullptr},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3, Compare::MIXED_BLOCKS, nullptr},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, Compare::MIXED_BLOCKS, nullptr},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3, Compare::MIXED_BLOCKS, nullptr},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 1, Compare::MIXED_BLOCKS, nullptr},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT5, 3, Compare::MIXED_BLOCKS, nullptr},
};

// Returns the first rule with the converter's exact key. Null means that no exception applies and
// the converter must match the route in full.
const RouteRule* RuleOf(const CImgBlitter* b) {
    for (const RouteRule& r : kRules) {
        if (r.dest == b->m_destFormat && r.source == b->m_sourceFormat && r.flags == b->m_flags)
            return &r;
    }
    return nullptr;
}

bool IsBlock(GR_FORMAT f) {
    return ImgFmtClassify(f) & IMG_FMT_COMPRESSED;
}

// Bytes of one row (uncompressed) or one block row (DXT) of cx texels.
u32 RowBytes(GR_FORMAT f, u32 cx) {
    // A partly covered block is stored whole, so the width rounds up. Sixteen texels of n bits
    // take 2 n bytes: DXT1 with 4 bits has 8-byte blocks, and 36 texels make 9 blocks or 72 bytes.
    if (IsBlock(f))
        return (cx + 3) / 4 * ImgFmtGetBitCount(f) * 2;
    return cx * ImgFmtGetBitCount(f) / 8;
}
// Block formats count block rows, so a level 1 or 2 texels high still has one row, and 20 texels
// make 5.
u32 Rows(GR_FORMAT f, u32 cy) {
    return IsBlock(f) ? (cy + 3) / 4 : cy;
}

// Takes bits 7 to 14 of each number. The generator is shared by reference, so the bytes a case
// gets depend on the converters and sizes handled before it.
std::vector<u8> RandomBytes(CRandom& rnd, std::size_t n) {
    std::vector<u8> v(n);
    for (u8& b : v)
        b = (u8)(rnd.Get() >> 7);
    return v;
}

// Alpha of each texel of a source block as the route decodes it.
void BlockAlphas(u32 alphas[16], GR_FORMAT f, const u8* block) {
    // The alpha layout follows the format: a DXT1 block carries it in its colour indices, DXT2 and
    // DXT3 store it per texel, and the rest interpolate it. The test asks this for sources with a
    // MIXED_BLOCKS rule, which are DXT1, DXT3 and DXT5.
    const u32 type = f == GR_FORMAT_DXT1 ? DXT_BLOCK_COLOR
                     : (f == GR_FORMAT_DXT2 || f == GR_FORMAT_DXT3) ? DXT_BLOCK_EXPLICIT
                                                                    : DXT_BLOCK_INTERPOLATED;
    u32 px[16];
    ImgDxtDecodeBlock(px, block, type, DXT_ALPHA_STRAIGHT);
    for (u32 i = 0; i < 16; ++i)
        alphas[i] = px[i] >> 24;
}

// Walks the registry and runs each converter beside the two passes, on the same random source and
// the same starting destination. A newly registered converter is thus tested without being named
// here, and fails unless it matches or gets a rule.
TEST(ImgConvRoute, DirectConvertersGiveTheBytesOfTheRouteThroughArgb8888) {
    // Odd sizes such as 3 x 5 and 37 x 11 reach the ends of rows that a loop over several texels
    // at a time could miss.
    const ImgBltSize texelSizes[] = {{1, 1}, {2, 2}, {3, 5}, {37, 11}};
    const ImgBltSize blockSizes[] = {{1, 1}, {2, 2}, {8, 2}, {4, 4}, {12, 8}, {36, 20}};
    const ImgBltSize wholeBlockSizes[] = {{4, 4}, {12, 8}, {36, 20}};
    CRandom rnd;
    // The fixed seed makes a failure repeat on the next run.
    rnd.Seed(0x51A7E);
    u32 compared = 0, mixedBlocks = 0;
    for (const CImgBlitter* b = ImgBltFirst(); b; b = ImgBltNext(b)) {
        const GR_FORMAT df = b->m_destFormat, sf = b->m_sourceFormat;
        if (df == GR_FORMAT_ARGB8888 || sf == GR_FORMAT_ARGB8888)
            continue;  // the route is the converter itself
        const RouteRule* rule = RuleOf(b);
        if (rule && rule->compare == Compare::SKIP)
            continue;
        SCOPED_TRACE(testing::Message() << sf << " -> " << df << " flags " << b->m_flags);
        // The first pass only decodes, so it takes flags 0. The converter's own flags go to the
        // second pass, which is the one that meets the destination; blending must happen once.
        const CImgBlitter* one = ImgBltFind(GR_FORMAT_ARGB8888, sf, 0);
        const CImgBlitter* two = ImgBltFind(df, GR_FORMAT_ARGB8888, b->m_flags);
        // Both passes are dereferenced below, so a missing one ends the test. A converter with no
        // route therefore needs a SKIP rule.
        ASSERT_TRUE(one && two) << "no route";
        // Block-to-block converters work on whole blocks, while the route
        // sees only the texels of a small level: they agree on whole blocks.
        std::vector<ImgBltSize> sizes(std::begin(texelSizes), std::end(texelSizes));
        if (IsBlock(df) && IsBlock(sf))
            sizes.assign(std::begin(wholeBlockSizes), std::end(wholeBlockSizes));
        else if (IsBlock(df) || IsBlock(sf))
            sizes.assign(std::begin(blockSizes), std::end(blockSizes));
        for (const ImgBltSize& size : sizes) {
            SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
            // The row padding differs, 5 bytes against 3, so a converter that mixes up the two
            // pitches cannot pass by luck.
            const u32 sp = RowBytes(sf, size.cx) + 5, dp = RowBytes(df, size.cx) + 3;
            std::vector<u8> src = RandomBytes(rnd, (std::size_t)sp * Rows(sf, size.cy));
            // The second byte of a texel holds bits 8 to 15, and the mask clears the top one. The
            // route writes that bit as 0, so a direct converter that carried a set bit over would
            // differ without being wrong.
            if (sf == GR_FORMAT_RGB555) {
                for (u32 y = 0; y < size.cy; ++y) {
                    for (u32 x = 0; x < size.cx; ++x)
                        src[(std::size_t)y * sp + 2 * x + 1] &= 0x7F;  // bit 15 is not part of the colour
                }
            }
            u32 palette[256];
            for (u32& c : palette)
                c = rnd.Get() ^ (rnd.Get() << 13);
            // A blend reads what the destination holds, so both results start from the same random
            // bytes rather than from zeros.
            const std::vector<u8> start = RandomBytes(rnd, (std::size_t)dp * Rows(df, size.cy));
            std::vector<u8> direct = start, route = start, scratch((std::size_t)size.cx * size.cy * 4);
            b->Blt(direct.data(), nullptr, nullptr, dp, src.data(), palette, sp, size);
            one->Blt(scratch.data(), nullptr, nullptr, size.cx * 4, src.data(), palette, sp, size);
            // The scratch texels are full colours by now and need no palette. They lie packed,
            // hence the pitch of 4 bytes a texel.
            two->Blt(route.data(), nullptr, nullptr, dp, scratch.data(), nullptr, size.cx * 4, size);
            // The whole buffers are compared, gaps between rows included, so a write past the end
            // of a row is found too.
            if (!rule) {
                ASSERT_EQ(direct, route);
                ++compared;
                continue;
            }
            // Bytes per block: 16 texels of n bits take 2 n bytes.
            const u32 db = ImgFmtGetBitCount(df) * 2, sb = ImgFmtGetBitCount(sf) * 2;
            for (u32 by = 0; by < Rows(df, size.cy); ++by) {
                for (u32 bx = 0; bx < (size.cx + 3) / 4; ++bx) {
                    u32 alphas[16], opaque = 0, clear = 0;
                    BlockAlphas(alphas, sf, &src[by * sp + bx * sb]);
                    for (u32 a : alphas) {
                        opaque += a == 255;
                        clear += a == 0;
                    }
                    // A block of one alpha is where the two ways part: the direct converter copies
                    // or skips it whole, while the route decodes and encodes it again. One texel
                    // of another alpha is enough to bring the block into the comparison.
                    if (opaque == 16 || clear == 16)
                        continue;
                    ++mixedBlocks;
                    ASSERT_EQ(std::memcmp(&direct[by * dp + bx * db], &route[by * dp + bx * db], db), 0)
                        << "block " << bx << "," << by;
                }
            }
            // Counts one converter at one size, so a block converter adds 3 here and a plain one
            // adds 4 above.
            ++compared;
        }
    }
    // Without these floors the test would pass with an empty registry, with rules that skip too
    // much, or with data that never yields a mixed block.
    EXPECT_GT(compared, 200u);
    EXPECT_GT(mixedBlocks, 300u);
}

// The rules name registered converters only, so a renamed key cannot hide.
TEST(ImgConvRoute, RulesNameRegisteredConverters) {
    // RuleOf would never return a rule whose key matches nothing, so the route test alone could
    // not reveal it.
    for (const RouteRule& r : kRules)
        EXPECT_NE(ImgBltFind(r.dest, r.source, r.flags), nullptr) << r.source << " -> " << r.dest << " " << r.flags;
}

}  // namespace
