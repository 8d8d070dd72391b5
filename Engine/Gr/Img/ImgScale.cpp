// Resampling of ARGB 8888 images with a separable cubic convolution of
// adjustable sharpness. Sampling wraps around the edges so that tiled
// textures stay seamless; colours are alpha-weighted where alphas differ.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cmath>

#include <emmintrin.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

namespace {

// The kernel of Keys with a = -s, in double precision, rounded to single.
float B0(float t, float sharpness) {
    // For a given t the four weights B0 to B3 add up to 1 before rounding, whatever the sharpness,
    // so flat areas keep their value. At t = 0 they are 0, 1, 0, 0, which returns the source pixel
    // unchanged.
    const double T = t, s = sharpness;
    return (float)(-s * T * T * T + 2 * s * T * T - s * T);
}
float B1(float t, float sharpness) {
    const double T = t, s = sharpness;
    return (float)((2 - s) * T * T * T + (s - 3) * T * T + 1);
}
float B2(float t, float sharpness) {
    // Mirror of B1: B2(t) equals B1(1 - t), just as B3 mirrors B0. ImgScaleHalf relies on this at
    // t = 0.5.
    const double T = t, s = sharpness;
    return (float)((s - 2) * T * T * T + (3 - 2 * s) * T * T + s * T);
}
float B3(float t, float sharpness) {
    const double T = t, s = sharpness;
    return (float)(s * T * T * T - s * T * T);
}

// Lanes blue, green, red, alpha of one pixel.
inline __m128 Lanes(u32 px) {
    const __m128i zero = _mm_setzero_si128();
    // Two zero extensions widen the bytes to 32-bit lanes; the lowest byte, blue, lands in lane 0
    // and alpha in lane 3.
    const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((i32)px), zero), zero);
    return _mm_cvtepi32_ps(v);
}

// Clamps each lane to 0..255 and rounds halves upwards.
inline __m128i RoundLanes(__m128 v) {
    // The kernel has negative lobes, so sums can leave 0..255. The clamp comes first because the
    // truncation below rounds correctly only for values that are not negative.
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
}

// Whether the alpha sum rounds to 0 or 255, where colours are not weighted.
inline bool IsPlainAlpha(float alpha) {
    // Clamp and rounding must stay identical to those in Resolve. ImgScaleCubic computes just one
    // kind of sum from this answer, and Resolve then decides again by itself whether to divide.
    alpha = alpha < 0.0f ? 0.0f : alpha > 255.0f ? 255.0f : alpha;
    const u32 stored = (u32)(alpha + 0.5f);
    return stored == 0 || stored == 255;
}

// The final pixel from the plain sums (blue, green, red, alpha lanes) and the
// alpha-weighted colour sums.
inline u32 Resolve(__m128 plain, __m128 weighted) {
    alignas(16) float a[4];
    _mm_store_ps(a, plain);
    float alpha = a[3];
    alpha = alpha < 0.0f ? 0.0f : alpha > 255.0f ? 255.0f : alpha;
    const u32 stored = (u32)(alpha + 0.5f);
    __m128 color = plain;
    // Weighting keeps invisible pixels from bleeding into the colour. Equal parts of blue 200 at
    // alpha 255 and blue 0 at alpha 0 give alpha 127.5 and a weighted sum of 25500, hence blue
    // 200, where the plain sum would be 100. The divisor is at least 0.5 here, as smaller alphas
    // are stored as 0.
    if (stored != 0 && stored != 255)
        color = _mm_div_ps(weighted, _mm_set1_ps(alpha));
    alignas(16) i32 c[4];
    _mm_store_si128((__m128i*)c, RoundLanes(color));
    return (stored << 24) | ((u32)c[2] << 16) | ((u32)c[1] << 8) | (u32)c[0];
}

inline u32 Wrap(i64 v, u32 size) {
    // The remainder takes the sign of v, so negative positions need the correction: v = -1 with
    // size 8 gives m = -1 and then 7. The size must not be zero.
    const i64 m = v % (i64)size;
    return (u32)(m < 0 ? m + size : m);
}

// Source position of a dest pixel: integer tap base and fraction.
inline void SamplePos(u32 destIndex, u32 sourceSize, float recip, i64* base, float* t) {
    // Pixel centres lie at index + 0.5 in both images. Enlarging 4 pixels to 8, dest 0 maps to 0.5
    // * 4 * 0.125 - 0.5 = -0.25, so the base is -1 and the fraction 0.75.
    const float p = (float)(((double)destIndex + 0.5) * (double)sourceSize * (double)recip - 0.5);
    const float f = std::floor(p);
    *base = (i64)f;
    *t = p - f;
}

// The four source positions along one axis, already wrapped into the image, with the weight of
// each.
struct Taps {
    u32 index[4];
    float weight[4];
};

void MakeTaps(Taps* taps, u32 destIndex, u32 sourceSize, float recip, float sharpness) {
    i64 base;
    float t;
    SamplePos(destIndex, sourceSize, recip, &base, &t);
    // The taps run from base - 1 to base + 2. Base -1 in a source of 4 gives the indices 2, 3, 0,
    // 1; in a source of 1 all four are 0.
    for (u32 k = 0; k < 4; ++k)
        taps->index[k] = Wrap(base - 1 + (i64)k, sourceSize);
    taps->weight[0] = B0(t, sharpness);
    taps->weight[1] = B1(t, sharpness);
    taps->weight[2] = B2(t, sharpness);
    taps->weight[3] = B3(t, sharpness);
}

// (T(i + 2) + T(i + 1)) + (T(i) + T(i - 1)) of four column totals.
inline float SumColumns(__m128 v) {
    // The shuffle swaps neighbours, so lane 0 holds lanes 0 + 1 and lane 2 holds lanes 2 + 3;
    // movehl then brings the upper pair down. Another order of additions could change the
    // rounding.
    const __m128 pairs = _mm_add_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtss_f32(_mm_add_ss(_mm_movehl_ps(pairs, pairs), pairs));
}

inline __m128 Channel(__m128i px, i32 shift) {
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(px, shift), _mm_set1_epi32(0xFF)));
}

}  // namespace

void ImgScaleHalf(u32* dest, const u32* source, const ImgDims& sourceDims, float sharpness) {
    ASSERT(dest && source);
    ASSERT(sourceDims.x >= 2 && sourceDims.y >= 2);
    ASSERT(ImgIsPow2(sourceDims.x) && ImgIsPow2(sourceDims.y));
    const float b03 = B0(0.5f, sharpness);
    const float b12 = B1(0.5f, sharpness);
    // The axis table stores two values for four taps, so the mirrored weights have to match
    // exactly. Sharpness 0.5 gives -0.0625 and 0.5625.
    ASSERTMSG(b12 == B2(0.5f, sharpness), "b12 == B2(0.5f, sharpness)");
    ASSERTMSG(b03 == B3(0.5f, sharpness), "b03 == B3(0.5f, sharpness)");
    const float axis[4] = {b03, b12, b12, b03};
    __m128 w[4][4];
    for (u32 j = 0; j < 4; ++j) {
        for (u32 i = 0; i < 4; ++i)
            w[j][i] = _mm_set1_ps(axis[j] * axis[i]);
    }
    // With power-of-two sizes the mask does the work of Wrap. For y = 0 and j = 0 the unsigned 2 *
    // y + j - 1 wraps to 0xFFFFFFFF, and the mask turns it into the last row.
    const u32 maskX = sourceDims.x - 1, maskY = sourceDims.y - 1;
    const u32 destX = sourceDims.x / 2, destY = sourceDims.y / 2;
    for (u32 y = 0; y < destY; ++y) {
        const u32* rows[4];
        for (u32 j = 0; j < 4; ++j)
            rows[j] = source + (std::size_t)((2 * y + j - 1) & maskY) * sourceDims.x;
        for (u32 x = 0; x < destX; ++x) {
            u32 cols[4];
            for (u32 i = 0; i < 4; ++i)
                cols[i] = (2 * x + i - 1) & maskX;
            // Both sums are gathered because the final alpha, which chooses between them, is known
            // only after all 16 taps.
            __m128 plain = _mm_setzero_ps(), weighted = _mm_setzero_ps();
            for (u32 j = 0; j < 4; ++j) {
                for (u32 i = 0; i < 4; ++i) {
                    const u32 px = rows[j][cols[i]];
                    const __m128 scaled = _mm_mul_ps(Lanes(px), w[j][i]);  // channel x w
                    plain = _mm_add_ps(plain, scaled);
                    weighted = _mm_add_ps(weighted, _mm_mul_ps(_mm_set1_ps((float)(px >> 24)), scaled));
                }
            }
            *dest++ = Resolve(plain, weighted);
        }
    }
}

void ImgScaleCubic(u32* dest, const ImgDims& destDims, const u32* source, const ImgDims& sourceDims,
                   float sharpness) {
    ASSERT(dest && source);
    ASSERT(destDims.x && destDims.y && sourceDims.x && sourceDims.y);
    const float rW = 1.0f / (float)destDims.x;
    const float rH = 1.0f / (float)destDims.y;
    // Column taps depend on x alone, so they are computed once and reused for every dest row.
    Taps* columns = (Taps*)MEMALLOC(sizeof(Taps) * destDims.x, 0);
    for (u32 x = 0; x < destDims.x; ++x)
        MakeTaps(&columns[x], x, sourceDims.x, rW, sharpness);
    for (u32 y = 0; y < destDims.y; ++y) {
        Taps rowTaps;
        MakeTaps(&rowTaps, y, sourceDims.y, rH, sharpness);
        const u32* rows[4];
        __m128 rowWeight[4];
        for (u32 j = 0; j < 4; ++j) {
            rows[j] = source + (std::size_t)rowTaps.index[j] * sourceDims.x;
            rowWeight[j] = _mm_set1_ps(rowTaps.weight[j]);
        }
        for (u32 x = 0; x < destDims.x; ++x) {
            const Taps& col = columns[x];
            // The unaligned load asks nothing of the alignment of the allocated array.
            const __m128 colWeight = _mm_loadu_ps(col.weight);
            __m128i px[4];
            __m128 w[4], a[4];
            __m128 sa = _mm_setzero_ps();
            // Alpha is summed first; the pixels, weights and alphas are kept for the colour loop
            // below.
            for (u32 j = 0; j < 4; ++j) {
                const u32* row = rows[j];
                // The arguments go from the highest lane to the lowest, so lane i holds column tap
                // i and matches colWeight.
                px[j] = _mm_set_epi32((i32)row[col.index[3]], (i32)row[col.index[2]], (i32)row[col.index[1]],
                                      (i32)row[col.index[0]]);
                w[j] = _mm_mul_ps(colWeight, rowWeight[j]);
                a[j] = _mm_cvtepi32_ps(_mm_srli_epi32(px[j], 24));
                sa = _mm_add_ps(sa, _mm_mul_ps(w[j], a[j]));
            }
            const float alpha = SumColumns(sa);
            // Only the sums that the alpha calls for: plain ones for alpha 0
            // or 255, alpha-weighted ones otherwise.
            __m128 sr = _mm_setzero_ps(), sg = sr, sb = sr;
            const bool plain = IsPlainAlpha(alpha);
            for (u32 j = 0; j < 4; ++j) {
                const __m128 r = Channel(px[j], 16), g = Channel(px[j], 8), b = Channel(px[j], 0);
                if (plain) {
                    sr = _mm_add_ps(sr, _mm_mul_ps(w[j], r));
                    sg = _mm_add_ps(sg, _mm_mul_ps(w[j], g));
                    sb = _mm_add_ps(sb, _mm_mul_ps(w[j], b));
                } else {
                    sr = _mm_add_ps(sr, _mm_mul_ps(_mm_mul_ps(r, a[j]), w[j]));
                    sg = _mm_add_ps(sg, _mm_mul_ps(_mm_mul_ps(g, a[j]), w[j]));
                    sb = _mm_add_ps(sb, _mm_mul_ps(_mm_mul_ps(b, a[j]), w[j]));
                }
            }
            // The colour lanes hold either plain or weighted sums, so the same vector serves as
            // both arguments. Alpha must be in lane 3, where Resolve reads it.
            const __m128 sums = _mm_setr_ps(SumColumns(sb), SumColumns(sg), SumColumns(sr), alpha);
            *dest++ = Resolve(sums, sums);
        }
    }
    MemFree(columns);
}

void ImgScale(u32* dest, const ImgDims& destDims, const u32* source, const ImgDims& sourceDims, float sharpness) {
    // Only an exact halving of both axes takes the fixed-weight path: 256x128 to 128x64 does,
    // 256x128 to 128x128 does not. Testing dest for powers of two covers the source too, as it is
    // twice as large.
    if (ImgIsPow2(destDims.x) && ImgIsPow2(destDims.y) && sourceDims.x == 2 * destDims.x &&
        sourceDims.y == 2 * destDims.y)
        ImgScaleHalf(dest, source, sourceDims, sharpness);
    else
        ImgScaleCubic(dest, destDims, source, sourceDims, sharpness);
}
