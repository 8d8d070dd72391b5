// The converter registry, the choice of passes and the two blit entry points.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// The registry tests compare the linked list of converters with a literal table and check which
// one or two of them are picked for a pair of formats. The blit tests then run ImgBlt and
// ImgBltRect on small images and compare the bytes with an independent reference: a single-value
// conversion, a second blit, or a mip filter run on the side. Image owns the memory for one test
// and fills it from a seed, so equal seeds give equal content and different seeds make a skipped
// write visible. Death tests cover the preconditions of each entry point.
struct RegEntry {
    // The order is source, then destination, while ImgBltFind and ImgBltFindPasses take the
    // destination first.
    GR_FORMAT source, dest;
    // Flags are part of the key: the same pair of formats appears once for each flag value it
    // supports.
    u32 flags;
    // False would exempt a row from the lookup at the end of the registry test; the row would
    // still count as listed.
    bool built;
};

// The registered conversions: source, destination, flags, and whether the
// converter is built yet (the plain, blending and DXT transcoding families
// of later modules are added as they land).
const RegEntry kRegistry[] = {
    {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB8888, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB4444, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB1555, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_ARGB1555, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_RGB888, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_RGB888, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_RGB555, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_RGB555, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_AL88, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_AL88, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_AL44, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_AL44, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_AL8, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_AL8, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_L8, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_L8, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_A8, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_A8, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_P8, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_P8, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_VU88, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, 2, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, 3, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT1, 4, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT2, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT2, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT2, 3, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT3, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT3, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT3, 3, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT3, 4, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT4, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT4, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT4, 3, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT5, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT5, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT5, 3, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXT5, 4, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXTA, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXTA, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXTA, 3, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXTL, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXTL, 1, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXTL, 3, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_DXTN, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_ARGB8888, GR_FORMAT_BGR888, 0, true},
    {GR_FORMAT_XRGB8888, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, 0, true},
    {GR_FORMAT_XRGB8888, GR_FORMAT_XRGB8888, 1, true},
    {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_ARGB4444, GR_FORMAT_ARGB4444, 1, true},
    {GR_FORMAT_ARGB4444, GR_FORMAT_DXT5, 0, true},
    {GR_FORMAT_ARGB4444, GR_FORMAT_DXT5, 1, true},
    {GR_FORMAT_ARGB4444, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB1555, 0, true},
    {GR_FORMAT_ARGB1555, GR_FORMAT_ARGB1555, 1, true},
    {GR_FORMAT_RGB888, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_RGB888, GR_FORMAT_RGB888, 0, true},
    {GR_FORMAT_RGB888, GR_FORMAT_RGB888, 1, true},
    {GR_FORMAT_RGB888, GR_FORMAT_BGR888, 0, true},
    {GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_RGB565, GR_FORMAT_RGB565, 0, true},
    {GR_FORMAT_RGB565, GR_FORMAT_RGB565, 1, true},
    {GR_FORMAT_RGB555, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_RGB555, GR_FORMAT_RGB555, 0, true},
    {GR_FORMAT_RGB555, GR_FORMAT_RGB555, 1, true},
    {GR_FORMAT_R32F, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_R32F, GR_FORMAT_R32F, 0, true},
    {GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_AL88, GR_FORMAT_AL88, 0, true},
    {GR_FORMAT_AL88, GR_FORMAT_AL88, 1, true},
    {GR_FORMAT_AL44, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_AL44, GR_FORMAT_AL44, 0, true},
    {GR_FORMAT_AL44, GR_FORMAT_AL44, 1, true},
    {GR_FORMAT_AL8, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_AL8, GR_FORMAT_AL8, 0, true},
    {GR_FORMAT_AL8, GR_FORMAT_AL8, 1, true},
    {GR_FORMAT_L8, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_L8, GR_FORMAT_RGB565, 0, true},
    {GR_FORMAT_L8, GR_FORMAT_L8, 0, true},
    {GR_FORMAT_L8, GR_FORMAT_L8, 1, true},
    {GR_FORMAT_A8, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_A8, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_A8, GR_FORMAT_A8, 0, true},
    {GR_FORMAT_A8, GR_FORMAT_A8, 1, true},
    {GR_FORMAT_P8, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_P8, GR_FORMAT_RGB888, 0, true},
    {GR_FORMAT_P8, GR_FORMAT_P8, 0, true},
    {GR_FORMAT_P8, GR_FORMAT_P8, 1, true},
    {GR_FORMAT_P8, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_VU88, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_VU88, GR_FORMAT_VU88, 0, true},
    {GR_FORMAT_VU88, GR_FORMAT_VU88, 1, true},
    {GR_FORMAT_VU88, GR_FORMAT_UV88, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_ARGB1555, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_RGB565, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_L8, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_A8, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 1, true},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 3, true},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT1, 4, true},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_DXT5, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_DXT1, GR_FORMAT_BGR888, 0, true},
    {GR_FORMAT_DXT2, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXT2, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT1, 1, true},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 0, true},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 1, true},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT2, 3, true},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT3, 1, true},
    {GR_FORMAT_DXT2, GR_FORMAT_DXT3, 3, true},
    {GR_FORMAT_DXT2, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_DXT2, GR_FORMAT_BGR888, 0, true},
    {GR_FORMAT_DXT3, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXT3, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, true},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT1, 1, true},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 0, true},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 1, true},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 3, true},
    {GR_FORMAT_DXT3, GR_FORMAT_DXT3, 4, true},
    {GR_FORMAT_DXT3, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_DXT4, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXT4, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 0, true},
    {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 1, true},
    {GR_FORMAT_DXT4, GR_FORMAT_DXT4, 3, true},
    {GR_FORMAT_DXT4, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_DXT5, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXT5, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT1, 3, true},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT3, 0, true},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 0, true},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 1, true},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 3, true},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 4, true},
    {GR_FORMAT_DXT5, GR_FORMAT_DXT5, 5, true},
    {GR_FORMAT_DXT5, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_DXTA, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXTA, GR_FORMAT_ARGB4444, 0, true},
    {GR_FORMAT_DXTA, GR_FORMAT_DXT3, 4, true},
    {GR_FORMAT_DXTA, GR_FORMAT_DXT5, 0, true},
    {GR_FORMAT_DXTA, GR_FORMAT_DXT5, 4, true},
    {GR_FORMAT_DXTA, GR_FORMAT_DXTA, 0, true},
    {GR_FORMAT_DXTA, GR_FORMAT_DXTA, 1, true},
    {GR_FORMAT_DXTA, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_DXTL, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXTL, GR_FORMAT_RGB565, 0, true},
    {GR_FORMAT_DXTL, GR_FORMAT_DXT1, 0, true},
    {GR_FORMAT_DXTL, GR_FORMAT_DXTL, 0, true},
    {GR_FORMAT_DXTL, GR_FORMAT_DXTL, 1, true},
    {GR_FORMAT_DXTL, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_DXTN, GR_FORMAT_ARGB8888, 0, true},
    {GR_FORMAT_DXTN, GR_FORMAT_DXTN, 0, true},
    {GR_FORMAT_DXTN, GR_FORMAT_ABGR8888, 0, true},
    {GR_FORMAT_ABGR8888, GR_FORMAT_ARGB8888, 0, true},
};

// The match is checked from both sides. The first walk proves that each registered converter is in
// the table, and the second loop proves that each row marked as built can be found.
TEST(ImgBltRegistry, HoldsExactlyTheListedConverters) {
    // Adding or removing a row stops the build until this number is changed with it.
    static_assert(sizeof(kRegistry) / sizeof(kRegistry[0]) == 171);
    std::set<std::tuple<u32, u32, u32>> listed, registered;
    for (const RegEntry& e : kRegistry)
        EXPECT_TRUE(listed.insert({e.source, e.dest, e.flags}).second) << "listed twice";
    // The walk follows the registry's own chain. Finding each converter again by its key must give
    // the same object, so no entry can hide behind another one with the same formats and flags.
    for (const CImgBlitter* b = ImgBltFirst(); b; b = ImgBltNext(b)) {
        const std::tuple<u32, u32, u32> key = {b->m_sourceFormat, b->m_destFormat, b->m_flags};
        // The second member of the insert result is false when the key was already in the set,
        // which turns the insertion into a duplicate check.
        EXPECT_TRUE(registered.insert(key).second) << "registered twice";
        EXPECT_TRUE(listed.count(key)) << "not in the list: " << b->m_sourceFormat << " -> " << b->m_destFormat
                                       << " flags " << b->m_flags;
        EXPECT_EQ(ImgBltFind(b->m_destFormat, b->m_sourceFormat, b->m_flags), b);
    }
    for (const RegEntry& e : kRegistry) {
        if (e.built) {
            EXPECT_NE(ImgBltFind(e.dest, e.source, e.flags), nullptr) << e.source << " -> " << e.dest << " " << e.flags;
        }
    }
    // Keys that collide in the hash are told apart by their fields.
    ASSERT_EQ(ImgBltKey(GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0), ImgBltKey(GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, 0));
    EXPECT_EQ(ImgBltFind(GR_FORMAT_AL88, GR_FORMAT_ARGB8888, 0)->m_destFormat, GR_FORMAT_AL88);
    if (const CImgBlitter* b = ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_XRGB8888, 0)) {
        EXPECT_EQ(b->m_sourceFormat, GR_FORMAT_XRGB8888);
    }
    // The table lists flags 0 to 4 for this pair, so 5 must find nothing: the lookup matches flags
    // exactly and does not fall back to a converter with fewer flags.
    EXPECT_EQ(ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 5), nullptr);
    // UV 88 is listed as a destination of VU 88 alone, so ARGB 8888 has no converter to it.
    EXPECT_EQ(ImgBltFind(GR_FORMAT_UV88, GR_FORMAT_ARGB8888, 0), nullptr);
}

// A direct converter is taken where one exists, otherwise the route goes through ARGB 8888. The
// first result is the pass that reads the source, the second the pass that writes the destination.
TEST(ImgBltRegistry, PassChoice) {
    const CImgBlitter *one, *two;
    // P8 to P8 has a direct converter, but it copies indices, which is right just when both sides
    // share a palette. The false argument says they do not, so the indices are expanded to colours
    // and mapped again.
    ImgBltFindPasses(GR_FORMAT_P8, GR_FORMAT_P8, 0, false, &one, &two);  // two palettes
    EXPECT_EQ(one, ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_P8, 0));
    EXPECT_EQ(two, ImgBltFind(GR_FORMAT_P8, GR_FORMAT_ARGB8888, 0));
    ImgBltFindPasses(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0, true, &one, &two);
    EXPECT_EQ(one, ImgBltFind(GR_FORMAT_RGB565, GR_FORMAT_ARGB8888, 0));
    // A single pass is reported by a null second converter.
    EXPECT_EQ(two, nullptr);
    // RGB 565 has no row leading to DXT1, so this pair needs both passes.
    ImgBltFindPasses(GR_FORMAT_DXT1, GR_FORMAT_RGB565, 0, true, &one, &two);
    EXPECT_EQ(one, ImgBltFind(GR_FORMAT_ARGB8888, GR_FORMAT_RGB565, 0));
    EXPECT_EQ(two, ImgBltFind(GR_FORMAT_DXT1, GR_FORMAT_ARGB8888, 0));
}

// UV 88 does not occur as a source in the table, so the first pass is missing. For R32F the first
// half exists, as ARGB 8888 to itself is registered, and the check stops at the second pass. The
// asterisk is escaped because the pattern is a regular expression.
TEST(ImgBltRegistryDeathTest, MissingRoutesStop) {
    const CImgBlitter *one, *two;
    EXPECT_DEATH(ImgBltFindPasses(GR_FORMAT_ARGB8888, GR_FORMAT_UV88, 0, true, &one, &two), "\\*passOne");
    EXPECT_DEATH(ImgBltFindPasses(GR_FORMAT_R32F, GR_FORMAT_ARGB8888, 0, true, &one, &two), "\\*passTwo");
}

// An image with random texels; freed by the fixture.
struct Image {
    ImgBits bits = nullptr;
    // ImgMemAlloc receives the address of this pointer; it starts as null, and the random palette
    // is written only if it has been set.
    u32* palette = nullptr;
    GR_FORMAT format;
    ImgDims dims;
    u32 levels;

    Image(GR_FORMAT f, ImgDims d, u32 l, u32 seed) : format(f), dims(d), levels(l) {
        bits = ImgMemAlloc(f, d, l, &palette);
        CRandom rnd;
        // The seed determines the content: two images with the same format, size, level count and
        // seed start out byte for byte equal. The test of formats without a mip filter relies on
        // this for its untouched reference copy.
        rnd.Seed(seed);
        for (u32 level = 0; level < l; ++level) {
            const u32 bytes = ImgCalcFormatLevelSize(f, d, level);
            for (u32 i = 0; i < bytes; ++i)
                bits[level][i] = (u8)rnd.Get();
        }
        if (palette) {
            // A second random value is shifted into the upper half, so the high channels of the
            // entries vary too.
            for (u32 i = 0; i < 256; ++i)
                palette[i] = rnd.Get() ^ (rnd.Get() << 16);
        }
    }
    ~Image() { MemFree(bits); }
    // A copy would hold the same bits pointer, and both destructors would free it.
    Image(const Image&) = delete;
    u32 Bytes(u32 level) const { return ImgCalcFormatLevelSize(format, dims, level); }
    // Sets the texel bytes of the levels and leaves the palette alone.
    void Fill(u8 value) {
        for (u32 level = 0; level < levels; ++level)
            std::memset(bits[level], value, Bytes(level));
    }
};

// Each destination has a direct converter from ARGB 8888, so one pass is expected. The four levels
// are 8x4, 4x2, 2x1 and 1x1.
TEST(ImgBlt, WholeImageMatchesSingleValueConversion) {
    const GR_FORMAT dests[] = {GR_FORMAT_RGB565, GR_FORMAT_ARGB4444, GR_FORMAT_ARGB1555, GR_FORMAT_L8,
                               GR_FORMAT_AL88, GR_FORMAT_A8, GR_FORMAT_RGB888};
    Image src(GR_FORMAT_ARGB8888, {8, 4}, 0, 1);
    for (GR_FORMAT f : dests) {
        SCOPED_TRACE(f);
        Image dst(f, {8, 4}, 0, 2);
        u32 passes = 0;
        // Null pitches stand for tightly packed rows, which lets the comparison below run through
        // a level as one flat array of texels.
        ImgBlt(dst.bits, nullptr, f, nullptr, src.bits, nullptr, GR_FORMAT_ARGB8888, nullptr, {8, 4}, 4, 0, &passes);
        EXPECT_EQ(passes, 1u);
        const u32 bytes = ImgFmtGetBitCount(f) / 8;
        for (u32 level = 0; level < 4; ++level) {
            const u32 texels = src.Bytes(level) / 4;
            for (u32 i = 0; i < texels; ++i) {
                // The destination value starts at 0 because the copy below fills one to three of
                // its four bytes.
                u32 s, d = 0;
                std::memcpy(&s, src.bits[level] + 4 * i, 4);
                std::memcpy(&d, dst.bits[level] + bytes * i, bytes);
                u32 expected = ImgFmtConvertColor(f, GR_FORMAT_ARGB8888, s);
                // The three weights add up to 65793, so white gives 65793 * 255 = 16777215, and
                // the shift by 16 brings that back to exactly 255.
                if (f == GR_FORMAT_L8 || f == GR_FORMAT_AL88) {
                    // The converters weight luminance; the single-value path averages.
                    const u32 y = (14443 * ((s >> 16) & 0xFF) + 46649 * ((s >> 8) & 0xFF) + 4701 * (s & 0xFF)) >> 16;
                    // In AL 88 the luminance is the low byte and the source alpha the high byte.
                    expected = f == GR_FORMAT_L8 ? y : (y | (s >> 24) << 8);
                }
                ASSERT_EQ(d, expected) << "level " << level << " texel " << i;
            }
        }
    }
}

TEST(ImgBlt, PitchesAndTwoPasses) {
    // RGB 565 into DXT1 goes through ARGB 8888 and reports it; explicit
    // pitches with padding are honoured.
    Image src(GR_FORMAT_RGB565, {8, 8}, 1, 3);
    // A row of 8 texels takes 16 bytes, and the pitch of 20 leaves 4 bytes of EE after it. A
    // converter that ignored the pitch would read filler as texels and start each row 4 bytes
    // further off.
    std::vector<u8> padded(20 * 8, 0xEE);
    for (u32 y = 0; y < 8; ++y)
        std::memcpy(&padded[20 * y], src.bits[0] + 16 * y, 16);
    u8* srcLevels[1] = {padded.data()};
    const u32 srcPitch[1] = {20};
    // The two destinations start from different seeds, so a block that neither blit wrote would be
    // unlikely to compare equal.
    Image viaPadded(GR_FORMAT_DXT1, {8, 8}, 1, 4), viaPacked(GR_FORMAT_DXT1, {8, 8}, 1, 5);
    u32 passes = 0;
    ImgBlt(viaPadded.bits, nullptr, GR_FORMAT_DXT1, nullptr, srcLevels, nullptr, GR_FORMAT_RGB565, srcPitch, {8, 8}, 1,
           0, &passes);
    EXPECT_EQ(passes, 2u);
    ImgBlt(viaPacked.bits, nullptr, GR_FORMAT_DXT1, nullptr, src.bits, nullptr, GR_FORMAT_RGB565, nullptr, {8, 8}, 1, 0,
           nullptr);
    // An 8x8 image is four DXT1 blocks of 8 bytes, 32 bytes in all.
    EXPECT_EQ(std::memcmp(viaPadded.bits[0], viaPacked.bits[0], 32), 0);
}

TEST(ImgBlt, PalettedToPaletted) {
    Image src(GR_FORMAT_P8, {4, 4}, 1, 6), dst(GR_FORMAT_P8, {4, 4}, 1, 7);
    // Both palettes are grey ramps, one rising and one falling, so source index i should end up
    // near destination index 255 - i.
    for (u32 i = 0; i < 256; ++i) {
        src.palette[i] = 0xFF000000u | (i * 0x010101u);
        dst.palette[i] = 0xFF000000u | ((255 - i) * 0x010101u);
    }
    u32 passes = 0;
    if (ImgBltFind(GR_FORMAT_P8, GR_FORMAT_P8, 0)) {
        // The source palette is passed on both sides. Equal palettes allow the direct converter,
        // and the indices arrive unchanged.
        ImgBlt(dst.bits, src.palette, GR_FORMAT_P8, nullptr, src.bits, src.palette, GR_FORMAT_P8, nullptr, {4, 4}, 1,
               0, &passes);
        EXPECT_EQ(passes, 1u);  // the same palette: a byte copy
        EXPECT_EQ(std::memcmp(dst.bits[0], src.bits[0], 16), 0);
    }
    ImgBlt(dst.bits, dst.palette, GR_FORMAT_P8, nullptr, src.bits, src.palette, GR_FORMAT_P8, nullptr, {4, 4}, 1, 0,
           &passes);
    EXPECT_EQ(passes, 2u);  // expanded by one palette, mapped through the other
    for (u32 i = 0; i < 16; ++i) {
        const u32 grey = src.bits[0][i];
        // The expected index takes the grey through 6 bits and back before reversing it, since the
        // palette search works at reduced precision.
        const u32 want = 255 - ImgPrec(IMG_PREC_UP_8_6, ImgPrec(IMG_PREC_DN_6_8, grey));
        // Nearest entry of the reversed ramp; green decides within one step.
        EXPECT_LE(std::abs((int)dst.bits[0][i] - (int)want), 4) << i;
    }
}

// In turn: a paletted source needs a palette, each level asked for needs a destination pointer,
// and the level count has a limit. The last call also asks for more levels than the images hold,
// yet expects the message of the limit, so that check has to come before the walk over the level
// pointers.
TEST(ImgBltDeathTest, PalettesAndLevelsAreChecked) {
    Image src(GR_FORMAT_P8, {4, 4}, 1, 8), dst(GR_FORMAT_ARGB8888, {4, 4}, 1, 9);
    EXPECT_DEATH(ImgBlt(dst.bits, nullptr, GR_FORMAT_ARGB8888, nullptr, src.bits, nullptr, GR_FORMAT_P8, nullptr,
                        {4, 4}, 1, 0, nullptr),
                 "sourcePalette");
    EXPECT_DEATH(ImgBlt(dst.bits, nullptr, GR_FORMAT_ARGB8888, nullptr, src.bits, src.palette, GR_FORMAT_P8, nullptr,
                        {4, 4}, 2, 0, nullptr),
                 "destBits\\[level\\]");
    EXPECT_DEATH(ImgBlt(dst.bits, nullptr, GR_FORMAT_ARGB8888, nullptr, src.bits, src.palette, GR_FORMAT_P8, nullptr,
                        {4, 4}, 13, 0, nullptr),
                 "levels < MAX_LEVEL_COUNT");
}

// Level L of the source holds one colour of its own, so a destination texel
// shows whether it was converted directly (that colour) or rebuilt.
u32 LevelColor(u32 level) {
    return 0xFF102030u + level * 0x00111111u;
}

struct RectCase {
    const char* what;
    ImgDims srcPos, destPos, size;
    // The number of levels, counted from 0, that are converted from the source; the levels below
    // them are filtered from the destination's own level above.
    u32 directLevels;
};

// A level can be converted directly while the rectangle falls on whole texels in both images. For
// position 4 and size 8 the span is 4 to 12, 2 to 6 and 1 to 3 on levels 0 to 2, but 0.5 to 1.5 on
// level 3. In the second case the destination is still whole at level 3, starting at 1, while the
// source starts at 0.5.
TEST(ImgBltRect, DirectLevelsThenRebuiltLevels) {
    const RectCase cases[] = {
        {"same phase", {4, 4}, {4, 4}, {8, 8}, 3},
        {"phases part at level 3", {4, 0}, {8, 0}, {8, 8}, 3},
        {"aligned whole image", {0, 0}, {0, 0}, {16, 16}, 5},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        Image src(GR_FORMAT_ARGB8888, {16, 16}, 5, 10), dst(GR_FORMAT_ARGB8888, {16, 16}, 5, 11);
        for (u32 level = 0; level < 5; ++level) {
            const u32 color = LevelColor(level);
            for (u32 i = 0; i < src.Bytes(level) / 4; ++i)
                std::memcpy(src.bits[level] + 4 * i, &color, 4);
        }
        dst.Fill(0);
        u32 passes = 0;
        // The far edges are exclusive: they are position plus size.
        const ImgRect rect = {c.srcPos.x, c.srcPos.y, c.srcPos.x + c.size.x, c.srcPos.y + c.size.y};
        ImgBltRect(dst.bits, nullptr, GR_FORMAT_ARGB8888, c.destPos, {16, 16}, nullptr, src.bits, nullptr,
                   GR_FORMAT_ARGB8888, rect, {16, 16}, nullptr, 5, 0, &passes);
        EXPECT_EQ(passes, 1u);
        for (u32 level = 0; level < 5; ++level) {
            const u32 w = 16 >> level;
            // The start is rounded down and the end up, so a texel that is partly covered belongs
            // to the region. In the first case level 3 runs from 4 >> 3 = 0 to (12 + 7) >> 3 = 2,
            // which is its full width.
            const u32 x0 = c.destPos.x >> level, y0 = c.destPos.y >> level;
            const u32 x1 = (c.destPos.x + c.size.x + (1u << level) - 1) >> level;
            const u32 y1 = (c.destPos.y + c.size.y + (1u << level) - 1) >> level;
            // Expected content of a rebuilt level: the filter over the level above as it now is.
            std::vector<u32> rebuilt(w * w);
            if (level) {
                // Slot 0 is the finished level above and slot 1 a scratch buffer, so the filter
                // produces the expected level without touching the destination.
                u8* view[3] = {dst.bits[level - 1], (u8*)rebuilt.data(), nullptr};
                const ImgDims dims = {w * 2, w * 2};
                ImgMipGenerate(view, GR_FORMAT_ARGB8888, &dims, nullptr, 1, 2);
            }
            for (u32 y = 0; y < w; ++y) {
                for (u32 x = 0; x < w; ++x) {
                    u32 v;
                    std::memcpy(&v, dst.bits[level] + 4 * (y * w + x), 4);
                    const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                    // Texels outside the region must still hold the 0 from Fill.
                    if (!inside)
                        ASSERT_EQ(v, 0u) << "level " << level << " " << x << "," << y;
                    else if (level < c.directLevels)
                        ASSERT_EQ(v, LevelColor(level)) << "level " << level << " " << x << "," << y;
                    else
                        ASSERT_EQ(v, rebuilt[y * w + x]) << "level " << level << " " << x << "," << y;
                }
            }
        }
    }
}

TEST(ImgBltRect, FormatsWithoutMipFilterKeepTheirLowerLevels) {
    // Such textures come from files and may be modified: the levels the
    // rectangle covers whole are copied, the rest keeps its texels.
    const struct {
        GR_FORMAT format;
        // The DXTN case stops after level 0: the rectangle 4 to 12 covers blocks 1 and 2 there,
        // but on level 1 it becomes 2 to 6, which cuts through 4x4 blocks.
        u32 directLevels;
    } cases[] = {{GR_FORMAT_VU88, 3}, {GR_FORMAT_R32F, 3}, {GR_FORMAT_DXTN, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // If a format of the list gained a mip filter, its lower levels would be rebuilt and the
        // expectations below would no longer apply.
        ASSERT_FALSE(ImgMipCanGenerate(c.format));
        // The last two share seed 21, so before is a copy of what dst holds ahead of the blit.
        Image src(c.format, {16, 16}, 5, 20), dst(c.format, {16, 16}, 5, 21), before(c.format, {16, 16}, 5, 21);
        ImgBltRect(dst.bits, nullptr, c.format, {4, 4}, {16, 16}, nullptr, src.bits, nullptr, c.format,
                   {4, 4, 12, 12}, {16, 16}, nullptr, 5, 0, nullptr);
        ImgDims block;
        ImgFmtGetBlockSize(&block, c.format);
        const u32 blockBytes = block.x * block.y * ImgFmtGetBitCount(c.format) / 8;
        for (u32 level = 0; level < 5; ++level) {
            // The block count is rounded up, because a level smaller than a block still takes a
            // whole one: at level 4 a 4x4 format has (1 + 3) / 4 = 1 block.
            const u32 blocks = ((16 >> level) + block.x - 1) / block.x, pitch = blocks * blockBytes;
            // The rectangle's edges 4 and 12 in blocks of this level; for one-texel blocks level 2
            // gives 1 and 3. The result matters just for the direct levels, where the shift loses
            // nothing.
            const u32 b0 = (4 / block.x) >> level, b1 = (12 / block.x) >> level;
            for (u32 by = 0; by < blocks; ++by) {
                for (u32 bx = 0; bx < blocks; ++bx) {
                    // A block outside the rectangle, or on a level that is not copied, has to
                    // match the earlier content and not the source.
                    const bool copied = level < c.directLevels && bx >= b0 && bx < b1 && by >= b0 && by < b1;
                    const std::size_t at = (std::size_t)by * pitch + bx * blockBytes;
                    ASSERT_EQ(std::memcmp(dst.bits[level] + at, (copied ? src : before).bits[level] + at, blockBytes), 0)
                        << "level " << level << " block " << bx << "," << by;
                }
            }
        }
    }
}

TEST(ImgBltRect, BlockFormatsOnBlockBoundaries) {
    // DXT5 source to ARGB 8888 and back, one level: the converted region
    // equals the whole-image conversion there; the rest is untouched.
    Image src(GR_FORMAT_DXT5, {16, 16}, 1, 12), whole(GR_FORMAT_ARGB8888, {16, 16}, 1, 13);
    // The whole-image blit, covered by the tests above, serves as the reference for the rectangle.
    ImgBlt(whole.bits, nullptr, GR_FORMAT_ARGB8888, nullptr, src.bits, nullptr, GR_FORMAT_DXT5, nullptr, {16, 16}, 1, 0,
           nullptr);
    Image dst(GR_FORMAT_ARGB8888, {16, 16}, 1, 14);
    dst.Fill(0);
    ImgBltRect(dst.bits, nullptr, GR_FORMAT_ARGB8888, {0, 8}, {16, 16}, nullptr, src.bits, nullptr, GR_FORMAT_DXT5,
               {4, 4, 12, 12}, {16, 16}, nullptr, 1, 0, nullptr);
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            u32 v, w = 0;
            std::memcpy(&v, dst.bits[0] + 4 * (16 * y + x), 4);
            // The 8x8 rectangle lands at (0, 8). A texel there comes from the source at x + 4 and
            // y - 8 + 4, so destination (0, 8) shows source (4, 4).
            const bool inside = x < 8 && y >= 8;
            std::memcpy(&w, whole.bits[0] + 4 * (16 * (y - 8 + 4) + x + 4), inside ? 4 : 0);
            ASSERT_EQ(v, inside ? w : 0u) << x << "," << y;
        }
    }
    Image back(GR_FORMAT_DXT5, {16, 16}, 1, 15);
    back.Fill(0);
    ImgBltRect(back.bits, nullptr, GR_FORMAT_DXT5, {8, 4}, {16, 16}, nullptr, whole.bits, nullptr,
               GR_FORMAT_ARGB8888, {4, 4, 12, 8}, {16, 16}, nullptr, 1, 0, nullptr);
    // Blocks (2, 1) and (3, 1) hold the source's blocks (1, 1) and (2, 1), re-encoded.
    Image again(GR_FORMAT_DXT5, {16, 16}, 1, 16);
    // Encoding the whole image gives the reference blocks. The comparison works only if a block's
    // encoding depends on nothing but its own 16 texels.
    ImgBlt(again.bits, nullptr, GR_FORMAT_DXT5, nullptr, whole.bits, nullptr, GR_FORMAT_ARGB8888, nullptr, {16, 16}, 1,
           0, nullptr);
    for (u32 by = 0; by < 4; ++by) {
        for (u32 bx = 0; bx < 4; ++bx) {
            // A DXT5 block is 16 bytes and a row has four of them, so block (bx, by) starts at 16
            // * (4 * by + bx).
            const u8* got = back.bits[0] + 16 * (4 * by + bx);
            // The blit moved the blocks one column to the right, which is why the reference index
            // uses bx - 1.
            if (by == 1 && bx >= 2)
                EXPECT_EQ(std::memcmp(got, again.bits[0] + 16 * (4 + bx - 1), 16), 0) << bx;
            else
                EXPECT_EQ(got[0] | got[15], 0) << bx << "," << by;
        }
    }
}

// Every call breaks one rule, and the pattern names the check that must catch it. The first two
// concern the flags: 6 sets both preserve bits, which exclude each other, and 4 alone stops
// because A8 has no colour.
TEST(ImgBltRectDeathTest, BrokenPreconditionsStop) {
    Image src(GR_FORMAT_ARGB8888, {16, 16}, 1, 17), dst(GR_FORMAT_A8, {16, 16}, 1, 18);
    EXPECT_DEATH(ImgBltRect(dst.bits, nullptr, GR_FORMAT_A8, {0, 0}, {16, 16}, nullptr, src.bits, nullptr,
                            GR_FORMAT_ARGB8888, {0, 0, 4, 4}, {16, 16}, nullptr, 1, 6, nullptr),
                 "!\\(bltFlags & GR_BLT_PRESERVE_DEST_RGB\\) \\|\\| !\\(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA\\)");
    EXPECT_DEATH(ImgBltRect(dst.bits, nullptr, GR_FORMAT_A8, {0, 0}, {16, 16}, nullptr, src.bits, nullptr,
                            GR_FORMAT_ARGB8888, {0, 0, 4, 4}, {16, 16}, nullptr, 1, 4, nullptr),
                 "IMG_FMT_COLOR");
    // The rectangle from x 4 to x 4 has no width. An empty rectangle stops the program; it is not
    // taken as nothing to do.
    EXPECT_DEATH(ImgBltRect(dst.bits, nullptr, GR_FORMAT_A8, {0, 0}, {16, 16}, nullptr, src.bits, nullptr,
                            GR_FORMAT_ARGB8888, {4, 4, 4, 8}, {16, 16}, nullptr, 1, 0, nullptr),
                 "level");
    // A destination width of 12 is not a power of two.
    EXPECT_DEATH(ImgBltRect(dst.bits, nullptr, GR_FORMAT_A8, {0, 0}, {12, 16}, nullptr, src.bits, nullptr,
                            GR_FORMAT_ARGB8888, {0, 0, 4, 4}, {16, 16}, nullptr, 1, 0, nullptr),
                 "MathIsPow2\\(destDims.x\\)");
    Image dxt(GR_FORMAT_DXT1, {16, 16}, 1, 19);
    // DXT blocks are four texels wide, so a destination rectangle has to start on a multiple of 4;
    // x = 2 would split a block.
    EXPECT_DEATH(ImgBltRect(dxt.bits, nullptr, GR_FORMAT_DXT1, {2, 0}, {16, 16}, nullptr, src.bits, nullptr,
                            GR_FORMAT_ARGB8888, {0, 0, 4, 4}, {16, 16}, nullptr, 1, 0, nullptr),
                 "!\\(destRect.x0 & destBlockMaskX\\)");
}

}  // namespace
