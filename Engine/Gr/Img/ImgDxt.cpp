// The DXT block codec: one 4x4 block at a time, on the caller's memory.
// The encoder fits a line through the block in luma/chroma space, then
// improves the endpoints greedily one field step at a time.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgDxtAvx2.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "Base/Os/OsErr.h"

namespace {

// These index ToYcc's triples, minV and maxV, and the lane table in ImgDxtInitEndpoints, so they
// have to stay 0, 1 and 2.
enum : u32 { CH_Y = 0, CH_CB = 1, CH_CR = 2 };

inline u32 Red(u32 c) {
    return (c >> 16) & 0xFF;
}
inline u32 Green(u32 c) {
    return (c >> 8) & 0xFF;
}
inline u32 Blue(u32 c) {
    return c & 0xFF;
}
inline u32 Rgb(u32 r, u32 g, u32 b) {
    return (r << 16) | (g << 8) | b;
}

// Luma/chroma in 32-bit fixed point: 8-bit 255 maps to 16777215. The
// chroma sums wrap in unsigned arithmetic and come out non-negative.
inline void ToYcc(u32 c, u32 ycc[3]) {
    // The luma weights add up to 65793, and 65793 * 255 = 16777215. Each chroma's negative weights
    // add up to 32896, so the offset 8388480 = 32896 * 255 lifts the lowest possible sum to
    // exactly 0. Results therefore stay below 2^24, which the signed SIMD arithmetic in the
    // matching relies on.
    const u32 r = Red(c), g = Green(c), b = Blue(c);
    ycc[CH_Y] = 13992 * r + 47053 * g + 4748 * b;
    ycc[CH_CB] = 32897 * b - 25356 * g - 7540 * r + 8388480;
    ycc[CH_CR] = 32897 * r - 29881 * g - 3015 * b + 8388480;
}

// Takes the value still signed: the conversion from luma/chroma can land below 0 as well as above
// 255 for points outside the RGB cube.
inline u32 Clamp255(i64 v) {
    return v < 0 ? 0 : v > 255 ? 255 : (u32)v;
}

// RGB of a luma/chroma point; the shifts are floors in 64-bit signed arithmetic.
u32 ImgDxtYccToRgb(u32 y, u32 cb, u32 cr) {
    // Widening before multiplying keeps even a clamped input of 0xFFFFFFFF, which ClampToU32 can
    // produce, well inside 64 bits.
    const i64 Y = (i64)y * 65536;
    const u32 r = Clamp255((Y + 103197 * (i64)cr - 865677082624LL) >> 32);
    const u32 g = Clamp255((Y - 12272 * (i64)cb - 30688 * (i64)cr + 360378793984LL) >> 32);
    const u32 b = Clamp255((Y + 121613 * (i64)cb - 1020160638976LL) >> 32);
    return Rgb(r, g, b);
}

// Rounds every field up or every field down. The fitted line's low end goes down and its high end
// goes up, so quantising tends to widen the segment rather than shrink it. Red 100 gives 3100 /
// 255, which is 12 going down and 13 going up; 0 and 255 are exact both ways.
u32 Quantise565(u32 rgb, bool up) {
    const u32 r = Red(rgb), g = Green(rgb), b = Blue(rgb);
    if (up)
        return (((31 * r + 254) / 255) << 11) | (((63 * g + 254) / 255) << 5) | ((31 * b + 254) / 255);
    return ((31 * r / 255) << 11) | ((63 * g / 255) << 5) | (31 * b / 255);
}

// Least-squares lines other = slope * principal + intercept over the n
// selected pixels, for the two other channels at once. The plain sums are
// of integers below 2^25 and are exact in any order; the centred sums keep
// their pixel order, so the results are those of the one-line-at-a-time
// double loop.
void ImgDxtFitLine(const u32* p, const u32* o0, const u32* o1, u32 n, double slope[2], double intercept[2]) {
    u64 sp = 0, so0 = 0, so1 = 0;
    for (u32 i = 0; i < n; ++i) {
        sp += p[i];
        so0 += o0[i];
        so1 += o1[i];
    }
    const double sumP = (double)sp;
    const double sumO[2] = {(double)so0, (double)so1};
    // n must not be zero; ImgDxtEncodeColor returns before the fit when no pixel is selected.
    const double mP = sumP / n;
    double s0 = 0, s1 = 0, d = 0;
    for (u32 i = 0; i < n; ++i) {
        const double dp = (double)p[i] - mP;
        // The other channel needs no centring of its own, because the deviations dp add up to zero
        // apart from rounding and a constant offset would cancel.
        s0 += dp * o0[i];
        s1 += dp * o1[i];
        d += dp * dp;
    }
    const double s[2] = {s0, s1};
    for (u32 k = 0; k < 2; ++k) {
        // With no spread along the principal channel, or with a nearly vertical line, the slope is
        // meaningless, so the line becomes the plain mean of the other channel. The d < 1 test
        // comes first and so also prevents the division by zero for a flat block.
        if (d < 1 || std::fabs(s[k] / d) > 100) {
            slope[k] = 0;
            intercept[k] = sumO[k] / n;
        } else {
            slope[k] = s[k] / d;
            intercept[k] = (sumO[k] - slope[k] * sumP) / n;
        }
    }
}

// Converting a double outside the u32 range is undefined in C++, so both ends are handled first.
// The negated comparison also sends NaN to 0.
u32 ClampToU32(double v) {
    if (!(v > 0))
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return (u32)v;
}

// Chooses starting endpoints for the search: the channel with the widest range becomes the
// principal one, the other two are fitted as lines over it, and the line is evaluated at the
// principal minimum and maximum. At least one pixel must be selected, since otherwise minV and
// maxV still hold their start values.
void ImgDxtInitEndpoints(const DxtColorWork& w, u32* c0, u32* c1) {
    const i32* lanes[3] = {w.y, w.cb, w.cr};
    // Luma counts double here just as it does in the matching error. On equal ranges luma wins,
    // then CH_CB.
    const u32 rY = 2 * (w.maxV[CH_Y] - w.minV[CH_Y]);
    const u32 rCb = w.maxV[CH_CB] - w.minV[CH_CB];
    const u32 rCr = w.maxV[CH_CR] - w.minV[CH_CR];
    u32 principal = CH_Y;
    if (rCb > rY)
        principal = CH_CB;
    if (rCr > (rY > rCb ? rY : rCb))
        principal = CH_CR;
    const u32 other0 = principal == CH_Y ? CH_CB : CH_Y;
    const u32 other1 = principal == CH_CR ? CH_CB : CH_CR;

    double slope[2], intercept[2];
    if (!w.transparent) {
        ImgDxtFitLine((const u32*)lanes[principal], (const u32*)lanes[other0], (const u32*)lanes[other1], 16, slope,
                      intercept);
    } else {
        // The selected pixels in order.
        u32 p[16], o0[16], o1[16];
        u32 n = 0;
        // Compacts without branching: each pixel is written at slot n, and n advances only when
        // keep is -1, so an unselected pixel is overwritten by the next one. n never exceeds i, so
        // the writes stay inside the arrays.
        for (u32 i = 0; i < 16; ++i) {
            p[n] = (u32)lanes[principal][i];
            o0[n] = (u32)lanes[other0][i];
            o1[n] = (u32)lanes[other1][i];
            n += w.keep[i] & 1;
        }
        ImgDxtFitLine(p, o0, o1, n, slope, intercept);
    }
    const u32 minP = w.minV[principal], maxP = w.maxV[principal];
    u32 lo[3], hi[3];
    lo[principal] = minP;
    hi[principal] = maxP;
    lo[other0] = ClampToU32(slope[0] * minP + intercept[0]);
    hi[other0] = ClampToU32(slope[0] * maxP + intercept[0]);
    lo[other1] = ClampToU32(slope[1] * minP + intercept[1]);
    hi[other1] = ClampToU32(slope[1] * maxP + intercept[1]);
    u32 q0 = Quantise565(ImgDxtYccToRgb(lo[CH_Y], lo[CH_CB], lo[CH_CR]), false);
    u32 q1 = Quantise565(ImgDxtYccToRgb(hi[CH_Y], hi[CH_CB], hi[CH_CR]), true);
    // Equal endpoints would waste the palette, so blue is moved by one step. Testing for blue 31
    // keeps the change inside the blue field: a black block has q0 = q1 = 0 and becomes 0 and 1,
    // while blue 31 is lowered to 30 instead of carrying into green.
    if (q0 == q1) {
        if ((q1 & 31) == 31)
            --q0;
        else
            ++q1;
    }
    // The order of the two endpoints is what tells the decoder the mode: larger first means four
    // colours, smaller first means three colours plus transparent. It is settled here by value,
    // since the low end of the line need not have the smaller 565 code.
    const u32 larger = q0 > q1 ? q0 : q1;
    const u32 smaller = q0 > q1 ? q1 : q0;
    *c0 = w.transparent ? smaller : larger;
    *c1 = w.transparent ? larger : smaller;
}

// Fills the work area that the fit and the search share. All 16 pixels are converted, selected or
// not, because the matching loads them four at a time and masks afterwards; ranges, sums and n
// cover the selected ones only.
void ImgDxtPrepare(DxtColorWork* w, const u32 pixels[16], u32 threshold) {
    w->n = 0;
    w->pixelSum[0] = w->pixelSum[1] = w->pixelSum[2] = 0;
    for (u32 ch = 0; ch < 3; ++ch) {
        w->minV[ch] = 0xFFFFFFFFu;
        w->maxV[ch] = 0;
    }
    for (u32 i = 0; i < 16; ++i) {
        u32 ycc[3];
        ToYcc(pixels[i], ycc);
        w->y[i] = (i32)ycc[CH_Y];
        w->cb[i] = (i32)ycc[CH_CB];
        w->cr[i] = (i32)ycc[CH_CR];
        // The comparison is unsigned, so a threshold of 0 selects all pixels and leads to
        // four-colour mode.
        const bool selected = (pixels[i] >> 24) >= threshold;
        w->keep[i] = selected ? -1 : 0;
        if (selected) {
            // The order blue, green, red is shared with DxtCandidate's sums and with the move
            // tables of ImgDxtSearch.
            w->pixelSum[0] += (i32)Blue(pixels[i]);
            w->pixelSum[1] += (i32)Green(pixels[i]);
            w->pixelSum[2] += (i32)Red(pixels[i]);
            for (u32 ch = 0; ch < 3; ++ch) {
                w->minV[ch] = ycc[ch] < w->minV[ch] ? ycc[ch] : w->minV[ch];
                w->maxV[ch] = ycc[ch] > w->maxV[ch] ? ycc[ch] : w->maxV[ch];
            }
            ++w->n;
        }
    }
    w->transparent = w->n < 16;
}

// Builds the colours the decoder will produce, with the same rounding as ImgDxtDecodeBlock, so the
// search measures the real error. Changing the rounding in one place means changing it in the
// other.
void ImgDxtBuildPalette(u32 pal[4], u32 palYcc[4][3], u32 c0, u32 c1, bool transparent) {
    // Equal endpoints are allowed in either mode: all entries then come out as the same colour,
    // and the tie rule of the matching gives index 0 to every selected pixel.
    if (c0 != c1)
        ASSERTMSG((c0 > c1) == (!transparent), "(endpoint[0] > endpoint[1]) == (!transparent)");
    const u32 p0 = ImgExpand565(c0), p1 = ImgExpand565(c1);
    pal[0] = p0 & 0xFFFFFF;
    pal[1] = p1 & 0xFFFFFF;
    if (!transparent) {
        pal[2] = Rgb((2 * Red(p0) + Red(p1) + 1) / 3, (2 * Green(p0) + Green(p1) + 1) / 3,
                     (2 * Blue(p0) + Blue(p1) + 1) / 3);
        pal[3] = Rgb((Red(p0) + 2 * Red(p1) + 1) / 3, (Green(p0) + 2 * Green(p1) + 1) / 3,
                     (Blue(p0) + 2 * Blue(p1) + 1) / 3);
    } else {
        pal[2] = pal[3] =
            Rgb((Red(p0) + Red(p1) + 1) / 2, (Green(p0) + Green(p1) + 1) / 2, (Blue(p0) + Blue(p1) + 1) / 2);
    }
    for (u32 i = 0; i < 4; ++i)
        ToYcc(pal[i], palYcc[i]);
}

// |a - b| of lanes below 2^25.
inline __m128i AbsDiff4(__m128i a, __m128i b) {
    const __m128i x = _mm_sub_epi32(a, b);
    // The shift gives -1 for negative lanes and 0 otherwise; xor and subtract then negate only the
    // negative ones. For -5: the xor gives 4, and 4 - (-1) = 5.
    const __m128i s = _mm_srai_epi32(x, 31);
    return _mm_sub_epi32(_mm_xor_si128(x, s), s);
}

// Adds the upper pair of lanes onto the lower pair, then the two remaining lanes, leaving the
// total in lane 0.
inline u32 SumLanes(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return (u32)_mm_cvtsi128_si32(v);
}

// Counts set bits by adding neighbours in groups of 2, 4 and 8 bits; the multiplication gathers
// the four byte counts in the top byte.
inline u32 PopCount(u32 v) {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// Matches every pixel to its nearest palette entry (pixels that are not
// selected take index 3). Returns false, leaving the candidate incomplete,
// as soon as its error reaches `reject`: such a candidate can never replace
// the best one.
bool ImgDxtMatchPixels(const DxtColorWork& w, DxtCandidate* c, u32 reject) {
    u32 pal[4], palYcc[4][3];
    ImgDxtBuildPalette(pal, palYcc, c->c0, c->c1, w.transparent);
    // In three-colour mode entry 3 is the transparent one, so no selected pixel may be matched to
    // it.
    const u32 entries = w.transparent ? 3 : 4;
    __m128i ey[4], ecb[4], ecr[4];
    for (u32 e = 0; e < entries; ++e) {
        ey[e] = _mm_set1_epi32((i32)palYcc[e][CH_Y]);
        ecb[e] = _mm_set1_epi32((i32)palYcc[e][CH_CB]);
        ecr[e] = _mm_set1_epi32((i32)palYcc[e][CH_CR]);
    }
    __m128i errorLanes = _mm_setzero_si128();
    u32 indices = 0;
    for (u32 g = 0; g < 16; g += 4) {
        // These are aligned loads: y, cb, cr and keep must each start on a 16-byte boundary.
        const __m128i y = _mm_load_si128((const __m128i*)(w.y + g));
        const __m128i cb = _mm_load_si128((const __m128i*)(w.cb + g));
        const __m128i cr = _mm_load_si128((const __m128i*)(w.cr + g));
        // The distance is 2 * |dY| + |dCb| + |dCr|, less than 2^26 per pixel. Sixteen of them stay
        // below 2^30, so neither the signed comparison nor the sum can overflow.
        __m128i bestD = _mm_add_epi32(_mm_slli_epi32(AbsDiff4(y, ey[0]), 1),
                                      _mm_add_epi32(AbsDiff4(cb, ecb[0]), AbsDiff4(cr, ecr[0])));
        __m128i bestI = _mm_setzero_si128();
        for (u32 e = 1; e < entries; ++e) {
            const __m128i d = _mm_add_epi32(_mm_slli_epi32(AbsDiff4(y, ey[e]), 1),
                                            _mm_add_epi32(AbsDiff4(cb, ecb[e]), AbsDiff4(cr, ecr[e])));
            const __m128i lower = _mm_cmpgt_epi32(bestD, d);  // strictly better: the lowest index wins ties
            bestD = _mm_or_si128(_mm_and_si128(lower, d), _mm_andnot_si128(lower, bestD));
            bestI = _mm_or_si128(_mm_and_si128(lower, _mm_set1_epi32((i32)e)), _mm_andnot_si128(lower, bestI));
        }
        if (w.transparent) {
            const __m128i keep = _mm_load_si128((const __m128i*)(w.keep + g));
            // An unselected pixel adds no error, and or-ing 3 over whatever index it had always
            // gives 3.
            bestD = _mm_and_si128(bestD, keep);
            bestI = _mm_or_si128(bestI, _mm_andnot_si128(keep, _mm_set1_epi32(3)));
        }
        errorLanes = _mm_add_epi32(errorLanes, bestD);
        // Errors only add up, so a partial sum over the first 12 pixels that has reached the limit
        // already decides the outcome.
        if (g == 8 && SumLanes(errorLanes) >= reject)
            return false;
        // Four 2-bit indices into one byte: lane k moves to bits 2k.
        __m128i v = _mm_or_si128(bestI, _mm_slli_epi32(_mm_srli_si128(bestI, 4), 2));
        // Lane 0 now holds pixels 0 and 1, lane 2 holds pixels 2 and 3; this joins them. Indices
        // 1, 0, 2, 3 become 1 + 32 + 192 = 0xE1.
        v = _mm_or_si128(v, _mm_slli_epi32(_mm_srli_si128(v, 8), 4));
        indices |= ((u32)_mm_cvtsi128_si32(v) & 0xFF) << (2 * g);
    }
    const u32 error = SumLanes(errorLanes);
    if (error >= reject)
        return false;
    // Pixels per entry; in three-colour mode entry 3 holds only the pixels
    // that are not selected, and adds nothing to the sums.
    u32 count[4];
    // Splits the indices into their high and low bits, one bit per pixel. With ten 0s, three 1s,
    // two 2s and one 3, hi has 3 bits set, lo has 4 and both share 1, so the counts follow as 1,
    // 2, 3 and 10 for entries 3 to 0.
    const u32 hi = (indices >> 1) & 0x55555555u, lo = indices & 0x55555555u;
    count[3] = PopCount(hi & lo);
    count[2] = PopCount(hi) - count[3];
    count[1] = PopCount(lo) - count[3];
    count[0] = 16 - count[1] - count[2] - count[3];
    if (w.transparent)
        count[3] = 0;
    // Sum of (pixel - entry) = sum of pixels - sum of the chosen entries.
    i32 sb = w.pixelSum[0], sg = w.pixelSum[1], sr = w.pixelSum[2];
    for (u32 e = 0; e < 4; ++e) {
        sb -= (i32)(count[e] * Blue(pal[e]));
        sg -= (i32)(count[e] * Green(pal[e]));
        sr -= (i32)(count[e] * Red(pal[e]));
    }
    // The results are written only on success; a rejected candidate keeps whatever its error,
    // indices and sums held before.
    c->error = error;
    c->indices = indices;
    c->sums[0] = sb;
    c->sums[1] = sg;
    c->sums[2] = sr;
    return true;
}

// Greedy descent from the given pair. Each move nudges one field of one endpoint and is repeated
// while the error strictly falls; the first step that does not help passes control to the next
// move. The pair must already be in the order its mode requires.
void ImgDxtSearch(const DxtColorWork& w, u32* c0, u32* c1, u32* indices) {
    DxtCandidate best = {*c0, *c1, 0, 0, {0, 0, 0}};
    // The result can be ignored: the error is below 2^30, so this limit never rejects and best is
    // always filled.
    ImgDxtMatchPixels(w, &best, 0xFFFFFFFFu);
    // Pairs already evaluated. The best error only falls, so every one of
    // them has an error at least the best's and cannot win again: a move back
    // to one is rejected without evaluating it. Pairs past the last slot are
    // simply not remembered.
    u32 seen[64];
    seen[0] = best.c0 | (best.c1 << 16);
    u32 seenCount = 1;
    // The search stops once the average error per selected pixel drops below 524288. A grey pixel
    // that is off by 3 levels costs 3 * 131588 = 394764 and is good enough, while 4 levels cost
    // 526352 and are not.
    const u32 goal = w.n * 524288u;
    // Moves: blue, green, red of colour0 then colour1, one field step each.
    static const u32 s_fieldMask[3] = {0x001F, 0x07E0, 0xF800};
    static const u32 s_fieldStep[3] = {0x0001, 0x0020, 0x0800};
    // The low bit of move picks the endpoint and the rest picks the channel: move 0 is blue of c0,
    // move 1 blue of c1, move 2 green of c0, and so on.
    for (u32 move = 0; move < 6 && best.error >= goal; ++move) {
        const u32 ch = move >> 1;
        for (;;) {
            const u32 mask = s_fieldMask[ch];
            // A positive sum means the pixels are brighter than their entries in this channel, so
            // the field goes up; zero or less sends it down. The sums belong to the current best,
            // so the direction is chosen anew after every accepted step.
            const u32 step = best.sums[ch] > 0 ? s_fieldStep[ch] : (0u - s_fieldStep[ch]);
            // The masked addition keeps carries and borrows out of the neighbouring fields. A
            // field at its limit wraps, blue 0 to 31 for example, and the matching judges that
            // pair like any other.
            u32 a = best.c0, b = best.c1;
            if (move & 1)
                b = (b & ~mask) | ((b + step) & mask);
            else
                a = (a & ~mask) | ((a + step) & mask);
            DxtCandidate cand;
            // A step can reverse the order of the two values and with it the mode the decoder
            // would read, so the pair is put back: larger first for four colours, smaller first
            // when transparent. After a swap the repeated move acts on the other of the two
            // colours.
            const bool swap = (a < b) != w.transparent;
            cand.c0 = swap ? b : a;
            cand.c1 = swap ? a : b;
            const u32 key = cand.c0 | (cand.c1 << 16);
            bool known = false;
            for (u32 k = 0; k < seenCount; ++k)
                known |= seen[k] == key;
            if (known)
                break;
            // A full table only costs repeated work: a forgotten pair is matched again and
            // rejected by its error, so the loop still ends.
            if (seenCount < arrsize(seen))
                seen[seenCount++] = key;
            // Passing the best error as the limit means that only a strictly better candidate gets
            // through, which is what guarantees termination.
            if (!ImgDxtMatchPixels(w, &cand, best.error))
                break;
            best = cand;
            if (best.error < goal)
                break;
        }
    }
    *c0 = best.c0;
    *c1 = best.c1;
    *indices = best.indices;
}

// Colour block of the pixels whose alpha reaches the threshold.
void ImgDxtEncodeColor(const u32 pixels[16], u32 threshold, u32* endpoints, u32* indexWord) {
    DxtColorWork w;
    if (g_imgDxtAvx2)
        ImgDxtPrepareAvx2(&w, pixels, threshold);
    else
        ImgDxtPrepare(&w, pixels, threshold);
    // Nothing is selected, so all pixels take index 3, which is transparent only if the first
    // endpoint is not larger. The pair c - 1 and c ensures that, keeping a colour near the first
    // pixel: 0x1234 gives 0x1233 and 0x1234. For c = 0 there is no c - 1, so 0 and 1 are used.
    if (!w.n) {
        const u32 c = ImgNarrow565(pixels[0]);
        *endpoints = c ? (c - 1) | (c << 16) : 0x00010000u;
        *indexWord = 0xFFFFFFFFu;
        return;
    }
    u32 c0, c1, indices;
    ImgDxtInitEndpoints(w, &c0, &c1);
    if (g_imgDxtAvx2)
        ImgDxtSearchAvx2(w, &c0, &c1, &indices);
    else
        ImgDxtSearch(w, &c0, &c1, &indices);
    *endpoints = c0 | (c1 << 16);
    *indexWord = indices;
}

// Rounds each alpha to the nearest of 16 levels, with pixel 0 in the lowest four bits: 8 gives 248
// / 255 = 0, 9 gives 263 / 255 = 1, and 128 gives 2048 / 255 = 8.
void ImgDxtEncodeExplicitAlpha(u32 words[2], const u32 pixels[16]) {
    u64 bits = 0;
    for (u32 i = 0; i < 16; ++i)
        bits |= (u64)(((pixels[i] >> 24) * 15 + 128) / 255) << (4 * i);
    words[0] = (u32)bits;
    words[1] = (u32)(bits >> 32);
}

// Replaces only the alpha and leaves the colour of pixels alone. The table entries are or-ed in
// unshifted, so they have to hold the alpha in the top byte already.
void ImgDxtDecodeExplicitAlpha(u32 pixels[16], const u8* block) {
    u64 bits = ImgLoad64(block);
    for (u32 i = 0; i < 16; ++i, bits >>= 4)
        pixels[i] = (pixels[i] & 0xFFFFFF) | g_alphaExpandTable[bits & 15];
}

// Division of the small numerators of the alpha positions (below 2^12) by
// a divisor of 1-255 through a rounded-up reciprocal: the rounding error
// times the numerator stays below 2^32, so the quotient is exact.
inline u64 ReciprocalOf(u32 divisor) {
    return ((1ull << 32) + divisor - 1) / divisor;
}
// Nine divided by 3: the reciprocal is 1431655766, the product 12884901894, and the upper half is
// 3. For divisor 1 the reciprocal is 2^32 itself, hence the 64-bit type.
inline u32 DivideBy(u32 numerator, u64 inverse) {
    return (u32)((numerator * inverse) >> 32);
}

// Chooses between the two alpha layouts, eight evenly spaced levels or six levels plus exact 0 and
// 255, then codes each pixel to the nearest level. The order of the two endpoint bytes tells
// ImgDxtBuildAlphaTable which layout was used.
void ImgDxtEncodeInterpAlpha(u32 words[2], const u32 pixels[16]) {
    // The 16 alphas as bytes; lo ignores 0 (turned into 255) and hi ignores
    // 255 (turned into 0).
    const __m128i a32[4] = {_mm_srli_epi32(_mm_loadu_si128((const __m128i*)pixels), 24),
                            _mm_srli_epi32(_mm_loadu_si128((const __m128i*)(pixels + 4)), 24),
                            _mm_srli_epi32(_mm_loadu_si128((const __m128i*)(pixels + 8)), 24),
                            _mm_srli_epi32(_mm_loadu_si128((const __m128i*)(pixels + 12)), 24)};
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a32[0], a32[1]), _mm_packs_epi32(a32[2], a32[3]));
    alignas(16) u8 a[16];
    _mm_store_si128((__m128i*)a, bytes);
    __m128i vLo = _mm_or_si128(bytes, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
    __m128i vHi = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(-1)), bytes);
    __m128i vMn = bytes, vMx = bytes;
// Folding by 8, 4, 2 and 1 bytes brings the minimum or maximum of all 16 bytes into the lowest
// byte; the bytes above it are leftovers and are masked off below.
#define OV_FOLD(n)                                          \
    vLo = _mm_min_epu8(vLo, _mm_srli_si128(vLo, n));        \
    vHi = _mm_max_epu8(vHi, _mm_srli_si128(vHi, n));        \
    vMn = _mm_min_epu8(vMn, _mm_srli_si128(vMn, n));        \
    vMx = _mm_max_epu8(vMx, _mm_srli_si128(vMx, n));
    OV_FOLD(8)
    OV_FOLD(4)
    OV_FOLD(2)
    OV_FOLD(1)
#undef OV_FOLD
    const u32 lo = (u32)_mm_cvtsi128_si32(vLo) & 0xFF, hi = (u32)_mm_cvtsi128_si32(vHi) & 0xFF;
    const u32 mn = (u32)_mm_cvtsi128_si32(vMn) & 0xFF, mx = (u32)_mm_cvtsi128_si32(vMx) & 0xFF;
    u64 codes = 0;
    u32 a0, a1;
    // Compares the step sizes (mx - mn) / 7 and (hi - lo) / 5 without dividing. Alphas of 0 and
    // 100 to 150 give 5 * 150 = 750 against 7 * 50 = 350, so the six-level layout wins. The hi >
    // lo test also ensures a range above zero here.
    if (hi > lo && 5 * (mx - mn) <= 7 * (hi - lo)) {
        // Positions count up from the minimum, but code 0 is the maximum, code 1 the minimum, and
        // codes 2 to 7 run downwards from the maximum.
        static const u32 remapTable[8] = {1, 7, 6, 5, 4, 3, 2, 0};
        a0 = mx;
        a1 = mn;
        const u32 range = mx - mn;
        const u64 inverse = ReciprocalOf(range);
        for (u32 i = 0; i < 16; ++i) {
            // range / 14 adds half a step for rounding. With mn = 10, mx = 150 and alpha 75: (10 +
            // 65) * 7 / 140 = 3, which maps to code 5, and that decodes to 70, the nearest of the
            // levels 20 apart.
            const u32 index = DivideBy((range / 14 + a[i] - mn) * 7, inverse);
            ASSERT(index < arrsize(remapTable));
            codes |= (u64)remapTable[index] << (3 * i);
        }
    } else {
        static const u32 remapTable[6] = {0, 2, 3, 4, 5, 1};
        // Capping e at 254 leaves room for f = e + 1, so the range is at least 1 and the endpoints
        // are strictly ascending. A block with nothing but 0 and 255 arrives with lo = 255 and hi
        // = 0 and gets 254 and 255; a flat 77 gets 77 and 78.
        const u32 e = lo < 254 ? lo : 254;
        const u32 f = e + 1 > hi ? e + 1 : hi;
        a0 = e;
        a1 = f;
        const u32 range = f - e;
        const u64 inverse = ReciprocalOf(range);
        for (u32 i = 0; i < 16; ++i) {
            u32 code;
            if (!a[i]) {
                code = 6;
            } else if (a[i] == 255) {
                code = 7;
            } else {
                // Alphas 0 and 255 were handled above, so a[i] is at least lo and the unsigned
                // difference to e cannot wrap.
                const u32 index = DivideBy((range / 10 + a[i] - e) * 5, inverse);
                ASSERT(index <= 5);
                code = remapTable[index];
            }
            codes |= (u64)code << (3 * i);
        }
    }
    // Both endpoints take the low 16 bits and the 48 code bits follow, so the first 16 of them
    // share this word and the other 32 fill the next.
    words[0] = a0 | (a1 << 8) | ((u32)codes << 16);
    words[1] = (u32)(codes >> 16);
}

void ImgDxtDecodeInterpAlpha(u32 pixels[16], const u8* block) {
    u32 table[8];
    ImgDxtBuildAlphaTable(table, block[0], block[1]);
    u64 codes = ImgLoad64(block) >> 16;
    for (u32 i = 0; i < 16; ++i, codes >>= 3)
        pixels[i] = (pixels[i] & 0xFFFFFF) | (table[codes & 7] << 24);
}

// Divides a premultiplied colour by its alpha; alpha 0 keeps the colour.
inline u32 Unpremultiply(u32 px) {
    const u32 a = px >> 24;
    if (!a)
        return px;
    // Half the divisor rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128. A colour larger
    // than its alpha, such as 200 at alpha 100, would exceed 255 and is clamped below.
    const u32 half = a / 2;
    u32 r = (Red(px) * 255 + half) / a, g = (Green(px) * 255 + half) / a, b = (Blue(px) * 255 + half) / a;
    r = r > 255 ? 255 : r;
    g = g > 255 ? 255 : g;
    b = b > 255 ? 255 : b;
    return (px & 0xFF000000u) | Rgb(r, g, b);
}

}  // namespace

// Expands the two endpoint bytes into the eight alpha levels. a0 > a1 gives six interpolated
// levels; otherwise, equality included, there are four, and codes 6 and 7 are exactly 0 and 255.
// The encoder above depends on this rule.
void ImgDxtBuildAlphaTable(u32 table[8], u32 a0, u32 a1) {
    table[0] = a0;
    table[1] = a1;
    if (a0 > a1) {
        for (u32 k = 2; k < 8; ++k)
            table[k] = ((8 - k) * a0 + (k - 1) * a1 + 3) / 7;
    } else {
        for (u32 k = 2; k < 6; ++k)
            table[k] = ((6 - k) * a0 + (k - 1) * a1 + 2) / 5;
        table[6] = 0;
        table[7] = 255;
    }
}

// Writes the alpha words first, if the mode has any, and the two colour words after them;
// wordCount ends at 0, 2 or 4. The pixels array is scratch space: the brightness and premultiplied
// treatments overwrite it.
void ImgDxtEncodeBlock(u32* dest, u32* wordCount, u32 pixels[16], DxtColorMode mode, DxtAlphaTreatment treatment) {
    *wordCount = 0;
    // Moves the largest channel into alpha. The colour is later divided by that alpha, and
    // ImgDxtDecodeBlock multiplies it back: red 200 and green 100 at alpha 200 are stored as 255
    // and 128 and return as 200 and 100 before any quantisation.
    if (treatment == DXT_ALPHA_BRIGHTNESS) {
        for (u32 i = 0; i < 16; ++i) {
            const u32 px = pixels[i];
            u32 m = Red(px) > Green(px) ? Red(px) : Green(px);
            m = Blue(px) > m ? Blue(px) : m;
            pixels[i] = (px & 0xFFFFFF) | (m << 24);
        }
    }
    if (mode == DXT_COLOR_EXPLICIT) {
        ImgDxtEncodeExplicitAlpha(dest, pixels);
        *wordCount = 2;
    } else if (mode == DXT_COLOR_INTERPOLATED) {
        ImgDxtEncodeInterpAlpha(dest, pixels);
        *wordCount = 2;
    }
    if (treatment == DXT_ALPHA_ONLY)
        return;
    if (treatment == DXT_ALPHA_PREMULTIPLIED || treatment == DXT_ALPHA_BRIGHTNESS) {
        // Work with the alpha that the decoder will see.
        if (mode == DXT_COLOR_EXPLICIT)
            ImgDxtDecodeExplicitAlpha(pixels, (const u8*)dest);
        else if (mode == DXT_COLOR_INTERPOLATED)
            ImgDxtDecodeInterpAlpha(pixels, (const u8*)dest);
        for (u32 i = 0; i < 16; ++i) {
            const u32 px = pixels[i];
            const u32 a = px >> 24;
            if (treatment == DXT_ALPHA_PREMULTIPLIED) {
                pixels[i] = (px & 0xFF000000u) | Rgb((Red(px) * a + 128) / 255, (Green(px) * a + 128) / 255,
                                                     (Blue(px) * a + 128) / 255);
            } else {
                // At alpha 0 the decoder multiplies by zero, so the colour cannot matter and is
                // set to black.
                pixels[i] = a ? Unpremultiply(px) : px & 0xFF000000u;
            }
        }
    }
    // Only the one-bit mode lets pixels drop out as transparent; the threshold 0 of the other
    // modes keeps all 16 and so forces four colours.
    ImgDxtEncodeColor(pixels, mode == DXT_COLOR_ALPHA_1BIT ? 128 : 0, &dest[*wordCount], &dest[*wordCount + 1]);
    *wordCount += 2;
}

// Builds the colour palette, combines it with the alpha the block type carries, then undoes the
// treatment applied when encoding. With DXT_ALPHA_ONLY the palette stays zero and only the block's
// alpha, if it has any, reaches the pixels.
void ImgDxtDecodeBlock(u32 pixels[16], const void* block, u32 blockType, DxtAlphaTreatment treatment) {
    const u8* b = (const u8*)block;
    if (blockType < DXT_BLOCK_COLOR || blockType > DXT_BLOCK_INTERPOLATED)
        ErrFatal("No valid case for switch variable 'alphaEnc'", __FILE__, __LINE__);

    u32 pal[4] = {0, 0, 0, 0};
    u32 indices = 0;
    if (treatment != DXT_ALPHA_ONLY) {
        const u8* color = blockType == DXT_BLOCK_COLOR ? b : b + 8;
        const u32 ends = ImgLoad32(color);
        indices = ImgLoad32(color + 4);
        const u32 c0 = ends & 0xFFFF, c1 = ends >> 16;
        // Only plain colour blocks take their alpha from the palette. For the other types the top
        // byte must stay 0, because the alpha is or-ed into it below.
        const u32 opaque = blockType == DXT_BLOCK_COLOR ? 0xFF000000u : 0;
        const u32 p0 = ImgExpand565(c0), p1 = ImgExpand565(c1);
        const u32 r0 = Red(p0), g0 = Green(p0), b0 = Blue(p0);
        const u32 r1 = Red(p1), g1 = Green(p1), b1 = Blue(p1);
        pal[0] = (p0 & 0xFFFFFF) | opaque;
        pal[1] = (p1 & 0xFFFFFF) | opaque;
        if (c0 > c1) {
            pal[2] = Rgb((2 * r0 + r1 + 1) / 3, (2 * g0 + g1 + 1) / 3, (2 * b0 + b1 + 1) / 3) | opaque;
            pal[3] = Rgb((r0 + 2 * r1 + 1) / 3, (g0 + 2 * g1 + 1) / 3, (b0 + 2 * b1 + 1) / 3) | opaque;
        } else {
            // Entry 3 is the same average as entry 2 but never gets the opaque bits, so in a
            // colour block it is transparent while keeping its colour.
            pal[3] = Rgb((r0 + r1 + 1) >> 1, (g0 + g1 + 1) >> 1, (b0 + b1 + 1) >> 1);
            pal[2] = pal[3] | opaque;
        }
    }

    switch (blockType) {
    case DXT_BLOCK_COLOR:
        for (u32 i = 0; i < 16; ++i, indices >>= 2)
            pixels[i] = pal[indices & 3];
        break;
    case DXT_BLOCK_EXPLICIT: {
        u64 bits = ImgLoad64(b);
        for (u32 i = 0; i < 16; ++i, indices >>= 2, bits >>= 4)
            pixels[i] = pal[indices & 3] | g_alphaExpandTable[bits & 15];
        break;
    }
    default: {
        u32 table[8];
        ImgDxtBuildAlphaTable(table, b[0], b[1]);
        // Shifting the eight levels once lets the pixel loop simply or them in.
        for (u32 k = 0; k < 8; ++k)
            table[k] <<= 24;
        u64 codes = ImgLoad64(b) >> 16;
        for (u32 i = 0; i < 16; ++i, indices >>= 2, codes >>= 3)
            pixels[i] = pal[indices & 3] | table[codes & 7];
        break;
    }
    }

    if (treatment == DXT_ALPHA_PREMULTIPLIED) {
        for (u32 i = 0; i < 16; ++i)
            pixels[i] = Unpremultiply(pixels[i]);
    } else if (treatment == DXT_ALPHA_BRIGHTNESS) {
        for (u32 i = 0; i < 16; ++i) {
            const u32 px = pixels[i], a = px >> 24;
            pixels[i] = 0xFF000000u | Rgb((Red(px) * a + 128) / 255, (Green(px) * a + 128) / 255,
                                          (Blue(px) * a + 128) / 255);
        }
    }
}

// Encodes a block of one colour without a search. Each channel picks endpoint codes that put its
// value about a third of the way from a to b, which an interpolated entry can hit; all 16 pixels
// then share a single index. The alpha in argb is ignored.
void ImgDxtEncodeColorBlock(void* block, u32 argb, bool allowThreeColor) {
    // Per channel: the code just below the value, and where between it and
    // the next code the value lies, in twelfths.
    u32 a[3], b[3], f[3], lo[3];
    static const u32 s_bits[3] = {5, 6, 5};  // blue, green, red
    for (u32 ch = 0; ch < 3; ++ch) {
        const u32 v = (argb >> (8 * ch)) & 0xFF;
        u32 l, e0, e1;
        if (s_bits[ch] == 5) {
            // The largest 5-bit code whose expansion does not exceed v: 33 gives 4, which expands
            // to 33, and 32 gives 3, which expands to 24.
            l = (v - v / 32) / 8;
            e0 = 8 * l + l / 4;
            e1 = 8 * (l + 1) + (l + 1) / 4;
        } else {
            l = (v - v / 64) / 4;
            e0 = 4 * l + l / 16;
            e1 = 4 * (l + 1) + (l + 1) / 16;
        }
        lo[ch] = l;
        // For v = 102 the neighbours are 99 and 107, so f = 3 * 12 / 8 = 4; a = 12 and b = 13
        // follow, and (2 * 99 + 107 + 1) / 3 = 102 is exact. At v = 255, f is 0, so the code past
        // the field's end is never stored.
        f[ch] = (v - e0) * 12 / (e1 - e0);
        if (f[ch] < 2) {
            a[ch] = l;
            b[ch] = l;
        } else if (f[ch] < 6) {
            a[ch] = l;
            b[ch] = l + 1;
        } else if (f[ch] < 10) {
            a[ch] = l + 1;
            b[ch] = l;
        } else {
            a[ch] = l + 1;
            b[ch] = l + 1;
        }
    }
    u32 A = (a[2] << 11) | (a[1] << 5) | a[0];
    u32 B = (b[2] << 11) | (b[1] << 5) | b[0];
    u32 w = 0, v = 0;
    for (u32 ch = 0; ch < 3; ++ch) {
        if (a[ch] != b[ch]) {
            ++w;
            // Distance from a towards b in twelfths, whichever of the two is the higher code.
            // Channels with equal codes have no distance and do not count in the average.
            v += a[ch] == lo[ch] ? f[ch] : 12 - f[ch];
        }
    }
    v = w ? (v + w / 2) / w : 0;
    // Distances of 5 and 6 lie close to the midpoint, which only three-colour mode offers. With no
    // differing channel equal endpoints already suit that mode.
    const bool three = allowThreeColor && (v == 5 || v == 6 || !w);
    // Four-colour mode needs two different endpoints, so the one that is not used is moved. 0x1234
    // twice becomes 0x1234 and 0x1235, is swapped below to put the larger first, and v = 12
    // selects entry 1, the original colour. 0xFFFF cannot go up, so there A goes down.
    if (!w && !three) {
        if (B == 0xFFFF) {
            --A;
            v = 12;
        } else {
            ++B;
            v = 0;
        }
    }
    // Puts the pair in the order that signals the mode; the distance is then measured from the
    // other end. In three-colour mode the midpoint is the same either way.
    if ((B >= A) != three) {
        const u32 t = A;
        A = B;
        B = t;
        v = 12 - v;
    }
    // Repeats one 2-bit index 16 times, choosing the entry nearest to v: entries 0, 2, 3 and 1 lie
    // at 0, 4, 8 and 12 twelfths.
    u32 indices;
    if (three)
        indices = 0xAAAAAAAAu;
    else if (v <= 1)
        indices = 0;
    else if (v <= 5)
        indices = 0xAAAAAAAAu;
    else if (v <= 9)
        indices = 0xFFFFFFFFu;
    else
        indices = 0x55555555u;
    ImgStore32(block, A | (B << 16));
    ImgStore32((u8*)block + 4, indices);
}

// Both endpoints hold the value and all codes are 0, so each pixel reads entry 0.
void ImgDxtEncodeAlphaBlock(void* block, u32 alpha) {
    ASSERT(alpha <= 0xff);
    ImgStore64(block, alpha | (alpha << 8));
}

// Overwrites the alpha of pixels and keeps their colour, so it can run after a colour pass on the
// same array.
void ImgDxtDecodeAlpha(u32 pixels[16], const void* block) {
    ImgDxtDecodeInterpAlpha(pixels, (const u8*)block);
}

// Writes 8 bytes, the endpoints and first codes before the remaining codes, through the store
// helpers rather than as u32 writes to block.
void ImgDxtEncodeAlpha(void* block, const u32 pixels[16]) {
    u32 words[2];
    ImgDxtEncodeInterpAlpha(words, pixels);
    ImgStore32(block, words[0]);
    ImgStore32((u8*)block + 4, words[1]);
}
