// Cubic image scaling: the halving path, the general path against a plain
// double-precision reference, wrap-around taps and alpha weighting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Gr/Img/Img.h"

namespace {

using Pixels = std::vector<u32>;

Pixels Random(u32 count, u32 seed, bool opaque) {
    CRandom rnd;
    rnd.Seed(seed);
    Pixels p(count);
    for (u32& v : p) {
        v = rnd.Get() ^ (rnd.Get() << 16);
        if (opaque)
            v |= 0xFF000000u;
    }
    return p;
}

u32 Ch(u32 px, u32 shift) {
    return (px >> shift) & 0xFF;
}

// The filter written out directly in double precision.
Pixels Reference(const ImgDims& dd, const Pixels& src, const ImgDims& sd, double s) {
    // Weights of the taps at -1, 0, 1 and 2 for a position t past tap 0. They sum to 1 for any s
    // and t. At t = 0 they are 0, 1, 0, 0, which copies the source; at t = 0.5 and s = 0.5 they
    // are -0.0625, 0.5625, 0.5625, -0.0625. The negative outer taps are what can overshoot.
    auto weights = [s](double t, double w[4]) {
        w[0] = -s * t * t * t + 2 * s * t * t - s * t;
        w[1] = (2 - s) * t * t * t + (s - 3) * t * t + 1;
        w[2] = (s - 2) * t * t * t + (3 - 2 * s) * t * t + s * t;
        w[3] = s * t * t * t - s * t * t;
    };
    // The remainder keeps the sign of v, so n is added before the second one: for n = 3, -1
    // becomes -1 + 3 = 2, the last column.
    auto wrap = [](i64 v, u32 n) { return (u32)(((v % (i64)n) + n) % n); };
    Pixels out(dd.x * dd.y);
    for (u32 y = 0; y < dd.y; ++y) {
        // Pixel centres are aligned, so positions can be negative: scaling 3 to 6 puts output 0 at
        // 0.5 * 3 / 6 - 0.5 = -0.25. Floor gives tap -1 and t = 0.75; truncation would give tap 0
        // and a t below 0.
        const double py = (y + 0.5) * sd.y / dd.y - 0.5;
        const i64 iy = (i64)std::floor(py);
        double wy[4];
        weights(py - (double)iy, wy);
        for (u32 x = 0; x < dd.x; ++x) {
            const double px = (x + 0.5) * sd.x / dd.x - 0.5;
            const i64 ix = (i64)std::floor(px);
            double wx[4];
            weights(px - (double)ix, wx);
            double a = 0, c[3] = {}, cw[3] = {};
            for (u32 j = 0; j < 4; ++j) {
                for (u32 i = 0; i < 4; ++i) {
                    const u32 p = src[wrap(iy - 1 + j, sd.y) * sd.x + wrap(ix - 1 + i, sd.x)];
                    const double w = wy[j] * wx[i];
                    a += w * Ch(p, 24);
                    for (u32 k = 0; k < 3; ++k) {
                        c[k] += w * Ch(p, 8 * k);
                        cw[k] += w * Ch(p, 24) * Ch(p, 8 * k);
                    }
                }
            }
            a = a < 0 ? 0 : a > 255 ? 255 : a;
            const u32 sa = (u32)(a + 0.5);
            u32 v = sa << 24;
            for (u32 k = 0; k < 3; ++k) {
                // Partly covered pixels take the alpha-weighted mean. There sa is 1 to 254, so a
                // is at least 0.5 and the division is defined. At sa 0 or 255 the plain weighted
                // colour is used instead.
                double r = (sa == 0 || sa == 255) ? c[k] : cw[k] / a;
                r = r < 0 ? 0 : r > 255 ? 255 : r;
                v |= (u32)(r + 0.5) << (8 * k);
            }
            out[y * dd.x + x] = v;
        }
    }
    return out;
}

// Every channel within `tolerance` of the reference.
void ExpectNear(const Pixels& got, const Pixels& want, u32 tolerance, const char* what) {
    // A failed ASSERT leaves only this helper, at the first bad channel; the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        for (u32 shift = 0; shift < 32; shift += 8) {
            const i32 d = (i32)Ch(got[i], shift) - (i32)Ch(want[i], shift);
            ASSERT_LE((u32)std::abs(d), tolerance)
                << what << ": pixel " << i << " channel " << shift / 8 << std::hex << " got " << got[i] << " want "
                << want[i];
        }
    }
}

TEST(ImgScale, HalvingOneColourKeepsIt) {
    for (float s : {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 1.0f, 1.5f, 2.0f, 3.3f}) {
        // Because the weights sum to 1, one colour must come back exactly at any sharpness. The
        // last colour has partial alpha and so also covers the division by alpha.
        for (u32 color : {0xFF3C7AE1u, 0xFF000000u, 0xFFFFFFFFu, 0x80402010u}) {
            Pixels src(16, color), dst(4, 0);
            ImgScale(dst.data(), {2, 2}, src.data(), {4, 4}, s);
            for (u32 v : dst)
                EXPECT_EQ(v, color) << "sharpness " << s;
        }
    }
}

TEST(ImgScale, HalvingWithSharpnessZeroAveragesPairs) {
    const ImgDims sd = {8, 4};
    const Pixels src = Random(sd.x * sd.y, 5, true);
    Pixels dst(16, 0);
    // Halving puts t at 0.5 on both axes, where sharpness 0 gives weights 0, 0.5, 0.5, 0: a plain
    // 2 x 2 mean. Adding 2 before dividing rounds halves up, so a sum of 6 gives 2. Opaque input
    // keeps alpha out of the colour.
    ImgScaleHalf(dst.data(), src.data(), sd, 0.0f);
    for (u32 y = 0; y < 2; ++y) {
        for (u32 x = 0; x < 4; ++x) {
            for (u32 shift = 0; shift < 24; shift += 8) {
                const u32 sum = Ch(src[2 * y * 8 + 2 * x], shift) + Ch(src[2 * y * 8 + 2 * x + 1], shift) +
                                Ch(src[(2 * y + 1) * 8 + 2 * x], shift) + Ch(src[(2 * y + 1) * 8 + 2 * x + 1], shift);
                EXPECT_EQ(Ch(dst[y * 4 + x], shift), (sum + 2) / 4) << x << "," << y;
            }
            EXPECT_EQ(Ch(dst[y * 4 + x], 24), 255u);
        }
    }
}

TEST(ImgScale, BothPathsFollowTheReference) {
    struct Case {
        ImgDims src, dst;
        float sharpness;
        bool opaque;
    } cases[] = {
        {{16, 8}, {8, 4}, 0.5f, false},   // halving path
        {{32, 32}, {16, 16}, 1.0f, true}, // halving path
        {{13, 7}, {5, 9}, 0.5f, false},   // general path, both directions
        {{8, 8}, {4, 4 * 3}, 1.0f, false},
        {{3, 5}, {6, 5}, 0.75f, true},    // taps wrap on a 3-pixel-wide image
        {{64, 1}, {20, 3}, 0.5f, false},  // one source row for every tap
        {{10, 10}, {10, 10}, 2.0f, false},
    };
    u32 seed = 11;
    for (const Case& c : cases) {
        const Pixels src = Random(c.src.x * c.src.y, ++seed, c.opaque);
        Pixels dst(c.dst.x * c.dst.y, 0);
        ImgScale(dst.data(), c.dst, src.data(), c.src, c.sharpness);
        ExpectNear(dst, Reference(c.dst, src, c.src, c.sharpness), 1, "ImgScale");
        // Only the first two cases halve both axes; 8 x 8 to 4 x 12 halves just one.
        if (c.src.x == 2 * c.dst.x && c.src.y == 2 * c.dst.y) {  // the general path agrees too
            Pixels cubic(dst.size(), 0);
            ImgScaleCubic(cubic.data(), c.dst, src.data(), c.src, c.sharpness);
            ExpectNear(cubic, dst, 1, "ImgScaleCubic");
        }
    }
}

TEST(ImgScale, EdgesWrapAround) {
    // A 3-pixel-wide row scaled to 6: the tap left of column 0 is column 2,
    // so the first output pixel leans towards the last column's colour.
    const Pixels src = {0xFF000000, 0xFF000000, 0xFFFFFFFF};
    Pixels dst(6, 0);
    ImgScale(dst.data(), {6, 1}, src.data(), {3, 1}, 0.5f);
    // Output 0 lies at -0.25 and output 3 at 1.25, both 0.75 from the white column once wrapped.
    // Each gives white a weight of 0.2266, about 58 of 255. The colours are grey, so comparing
    // different channels is fine.
    EXPECT_GT(Ch(dst[0], 0), 0u);
    EXPECT_EQ(Ch(dst[0], 0), Ch(dst[3], 16)) << "mirror image about the white column";
    // One row scaled to three rows repeats it exactly.
    const Pixels row = Random(5, 3, false);
    Pixels tall(15, 0);
    // Columns fall on t = 0, and all four row taps wrap to the single row, whose weights sum to 1.
    ImgScale(tall.data(), {5, 3}, row.data(), {5, 1}, 0.5f);
    for (u32 y = 0; y < 3; ++y) {
        for (u32 x = 0; x < 5; ++x)
            EXPECT_EQ(tall[y * 5 + x], row[x]) << x << "," << y;
    }
}

TEST(ImgScale, AlphaWeightingAndClamping) {
    // Taps of alpha 0 only: alpha 0 and the plain weighted colour.
    Pixels clear(16, 0x00336699), out(4, 0xFFFFFFFF);
    ImgScale(out.data(), {2, 2}, clear.data(), {4, 4}, 0.5f);
    for (u32 v : out)
        EXPECT_EQ(v, 0x00336699u);

    // A transparent texel's colour does not bleed into partly covered results.
    Pixels mixed(16, 0x80FF0000);
    // Each 2 x 2 mean covers two clear green and two half-covered red texels: alpha is 128 / 2 =
    // 64 (0x40), and red is 0.5 * 128 * 255 / 64 = 255. An unweighted mean would mix in green.
    for (u32 i = 0; i < 16; i += 2)
        mixed[i] = 0x0000FF00;
    ImgScale(out.data(), {2, 2}, mixed.data(), {4, 4}, 0.0f);
    for (u32 v : out)
        EXPECT_EQ(v, 0x40FF0000u);

    // Sharp kernels overshoot at a hard edge; the results are clamped, not wrapped.
    Pixels edge(16);
    for (u32 i = 0; i < 16; ++i)
        edge[i] = (i % 4) < 2 ? 0xFF000000 : 0xFFFFFFFF;
    Pixels wide(7 * 4, 0);
    // Output column 4 lies at 2.07, where white gets a weight of about 1.2. That is 306 before
    // clamping, and keeping only the low byte would turn it into a dark 50. Column 2 undershoots
    // below 0 in the same way.
    ImgScale(wide.data(), {7, 4}, edge.data(), {4, 4}, 3.0f);
    ExpectNear(wide, Reference({7, 4}, edge, {4, 4}, 3.0), 1, "overshoot");
}

}  // namespace
