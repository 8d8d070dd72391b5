// Inverse palettes: nearest entries through the colour grid, ties, the
// transparent index, and agreement with a full search where the grid
// promises it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

namespace {

// RGB 565 widened the way the inverse palette reads it.
void Widen(u32 c, i32 rgb[3]) {
    rgb[0] = (i32)ImgPrec(IMG_PREC_UP_8_5, c >> 11);
    rgb[1] = (i32)ImgPrec(IMG_PREC_UP_8_6, (c >> 5) & 63);
    rgb[2] = (i32)ImgPrec(IMG_PREC_UP_8_5, c & 31);
}
u32 Dist(const i32 rgb[3], u32 argb) {
    const i32 dr = rgb[0] - (i32)((argb >> 16) & 0xFF), dg = rgb[1] - (i32)((argb >> 8) & 0xFF),
              db = rgb[2] - (i32)(argb & 0xFF);
    return (u32)(dr * dr + dg * dg + db * db);
}

struct Inverse {
    explicit Inverse(const u32* palette) : p(ImgPalBuildInverse(palette)) {}
    ~Inverse() { ImgPalFreeInverse(p); }
    u8* p;
};

TEST(ImgPal, GreyRamp) {
    u32 pal[256];
    for (u32 i = 0; i < 256; ++i)
        pal[i] = 0xFF000000u | (i * 0x010101u);
    Inverse inv(pal);
    EXPECT_EQ(inv.p[0xFFFF], 255);
    EXPECT_EQ(inv.p[0x0000], 0);
    // Greys of RGB 565 map to their own widened value.
    for (u32 v = 0; v < 32; ++v) {
        const u32 c = (v << 11) | (2 * v << 5) | v;
        i32 rgb[3];
        Widen(c, rgb);
        EXPECT_NEAR(inv.p[c], rgb[0], 1) << v;
    }
    EXPECT_EQ(inv.p[65536], 0) << "all alike: the first entry is the transparent one";
}

TEST(ImgPal, TiesAndTransparentEntries) {
    u32 pal[256];
    for (u32 i = 0; i < 256; ++i)
        pal[i] = 0x40000000u | (i * 0x010101u);  // transparent greys
    pal[10] = pal[20] = 0xFF808080;  // two identical opaque entries
    pal[30] = 0x80FF0000;             // alpha 128 counts as opaque
    pal[40] = 0x7F0000FF;             // alpha 127 does not
    pal[50] = 0x10000000;             // the lowest alpha...
    pal[60] = 0x10FFFFFF;             // ...and a later one just as low
    Inverse inv(pal);
    for (u32 c = 0; c < 65536; ++c) {
        const u8 e = inv.p[c];
        ASSERT_TRUE(e == 10 || e == 20 || e == 30) << "colour " << c << " -> " << (u32)e;
    }
    // Where the grid holds both twins, the lower index wins.
    for (u32 c : {0x8410u, 0x7BEFu, 0x8C51u, 0x8430u})
        EXPECT_EQ(inv.p[c], 10) << std::hex << c;
    EXPECT_EQ(inv.p[0xF800], 30);  // pure red
    // A cell that no entry lies in gets the single nearest entry to its
    // centre, the higher index winning that tie.
    EXPECT_EQ(inv.p[0x001F], 20);  // pure blue is nearer grey than red
    EXPECT_EQ(inv.p[0x0000], 20);
    EXPECT_EQ(inv.p[65536], 50);
}

TEST(ImgPal, NoOpaqueEntryGivesTheTransparentIndex) {
    u32 pal[256];
    for (u32 i = 0; i < 256; ++i)
        pal[i] = ((100 - i % 100) << 24) | (i * 0x010101u);
    Inverse inv(pal);
    for (u32 c = 0; c < 65536; c += 97)
        ASSERT_EQ(inv.p[c], 99) << c;
    EXPECT_EQ(inv.p[65536], 99);
}

TEST(ImgPal, MatchesFullSearchWithinTheCell) {
    // Wherever the nearest opaque entry lies within 8 of the colour in every
    // channel, the grid must find an entry just as near; elsewhere it still
    // picks an opaque entry.
    CRandom rnd;
    for (u32 seed = 1; seed <= 3; ++seed) {
        rnd.Seed(seed);
        u32 pal[256];
        for (u32 i = 0; i < 256; ++i) {
            const u32 alpha = rnd.Get() % 10 ? 0xFF : rnd.Get() % 128;
            // Clusters make near entries common.
            const u32 base = (rnd.Get() % 8) * 0x202020u + 0x101010u;
            const u32 jitter = rnd.Get() & 0x0F0F0F;
            pal[i] = (alpha << 24) | (seed == 3 ? rnd.Get() & 0xFFFFFF : base + jitter);
        }
        Inverse inv(pal);
        u32 checked = 0;
        for (u32 c = 0; c < 65536; ++c) {
            i32 rgb[3];
            Widen(c, rgb);
            u32 best = 256, bestD = 0;
            for (u32 i = 0; i < 256; ++i) {
                if ((pal[i] >> 24) < 128)
                    continue;
                const u32 d = Dist(rgb, pal[i]);
                if (best == 256 || d < bestD) {
                    best = i;
                    bestD = d;
                }
            }
            const u32 got = inv.p[c];
            ASSERT_GE(pal[got] >> 24, 128u) << "colour " << c;
            const u32 b = pal[best];
            const bool near = std::abs(rgb[0] - (i32)((b >> 16) & 0xFF)) <= 8 &&
                              std::abs(rgb[1] - (i32)((b >> 8) & 0xFF)) <= 8 && std::abs(rgb[2] - (i32)(b & 0xFF)) <= 8;
            if (near) {
                ++checked;
                ASSERT_EQ(Dist(rgb, pal[got]), bestD) << "seed " << seed << " colour " << c;
            }
        }
        EXPECT_GT(checked, 100u) << "seed " << seed;
    }
}

TEST(ImgPal, HasAlpha) {
    u32 pal[256];
    for (u32& p : pal)
        p = 0xFF123456;
    EXPECT_EQ(ImgPalHasAlpha(pal), 0u);
    pal[255] = 0xFE123456;
    EXPECT_EQ(ImgPalHasAlpha(pal), 1u);
}

TEST(ImgPalDeathTest, FreeNull) {
    EXPECT_DEATH(ImgPalFreeInverse(nullptr), "inverse");
}

}  // namespace
