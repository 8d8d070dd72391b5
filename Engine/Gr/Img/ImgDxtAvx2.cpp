// AVX2 forms of the DXT colour encoder: the per-block set-up and the whole
// endpoint search, with the block's pixels held in registers for every
// candidate. Only these functions are compiled for AVX2 (a target
// attribute, not a file-wide flag), so nothing else in this file or in the
// inline code it pulls in can reach a processor without AVX2.
#include "Engine/Gr/Img/Private/ImgDxtAvx2.h"

#include <immintrin.h>

#include "Base/Os/OsErr.h"

bool g_imgDxtAvx2 = false;

void ImgDxtAvx2Init() {
    __builtin_cpu_init();
    g_imgDxtAvx2 = __builtin_cpu_supports("avx2");
}

bool ImgDxtAvx2Enable(bool enable) {
    const bool previous = g_imgDxtAvx2;
    __builtin_cpu_init();
    g_imgDxtAvx2 = enable && __builtin_cpu_supports("avx2");
    return previous;
}

#define OV_AVX2 __attribute__((target("avx2")))

namespace {

OV_AVX2 inline i32 SumLanes(__m256i v) {
    __m128i e4 = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    e4 = _mm_add_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(1, 0, 3, 2)));
    e4 = _mm_add_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(e4);
}

OV_AVX2 inline i32 MinLanes(__m256i v) {
    __m128i e4 = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    e4 = _mm_min_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(1, 0, 3, 2)));
    e4 = _mm_min_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(e4);
}

OV_AVX2 inline i32 MaxLanes(__m256i v) {
    __m128i e4 = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    e4 = _mm_max_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(1, 0, 3, 2)));
    e4 = _mm_max_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(e4);
}

// Four times the distance of eight pixels to one palette point,
// 4·(2·|ΔY| + |ΔCb| + |ΔCr|), with luma held times 8 and chroma times 4 on
// both sides. Scaled values stay below 2^27 and the result below 2^28.
OV_AVX2 inline __m256i Distance4(__m256i y, __m256i cb, __m256i cr, __m256i ey, __m256i ecb, __m256i ecr) {
    return _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(y, ey)),
                            _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(cb, ecb)),
                                             _mm256_abs_epi32(_mm256_sub_epi32(cr, ecr))));
}

// Two 16-bit factors for a multiply-add: lo for the low half of each lane.
OV_AVX2 inline __m128i Pair(i32 lo, i32 hi) {
    return _mm_set1_epi32((i32)((u32)(u16)lo | ((u32)(u16)hi << 16)));
}

// The block's pixels, loaded once for the whole search: luma times 8,
// chroma times 4.
struct Pixels {
    __m256i y[2], cb[2], cr[2], keep[2];
};

// Evaluates the pair (c->c0, c->c1). Returns false, with the candidate
// incomplete, when its error reaches `reject`: it can never become the best.
template <bool Transparent>
OV_AVX2 __attribute__((always_inline)) inline bool Evaluate(const DxtColorWork& w, const Pixels& px, DxtCandidate* c,
                                                            u32 reject) {
    const u32 c0 = c->c0, c1 = c->c1;
    if (c0 != c1)
        ASSERTMSG((c0 > c1) == (!Transparent), "(endpoint[0] > endpoint[1]) == (!transparent)");
    // The endpoints widened to 8 bits by bit replication (the expansion
    // table's own formula), as 16-bit halves of each lane: endpoint 0 low,
    // endpoint 1 high.
    const __m128i ends = _mm_set1_epi32((i32)(c0 | (c1 << 16)));
    const __m128i r5 = _mm_srli_epi16(ends, 11);
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(ends, 5), _mm_set1_epi16(0x3F));
    const __m128i b5 = _mm_and_si128(ends, _mm_set1_epi16(0x1F));
    const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
    const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
    // Palette channels, one entry per lane: (a·e0 + b·e1 + 1) / 3 with the
    // weight pairs (3,0) (0,3) (2,1) (1,2), or / 2 with (2,0) (0,2) (1,1) (1,1)
    // in three-colour mode; one multiply-add forms a·e0 + b·e1.
    const __m128i weights = Transparent ? _mm_setr_epi32(2, 2 << 16, 0x10001, 0x10001)
                                        : _mm_setr_epi32(3, 3 << 16, 0x10002, 0x20001);
    const __m128i one = _mm_set1_epi32(1);
    __m128i r = _mm_add_epi32(_mm_madd_epi16(r8, weights), one);
    __m128i g = _mm_add_epi32(_mm_madd_epi16(g8, weights), one);
    __m128i b = _mm_add_epi32(_mm_madd_epi16(b8, weights), one);
    if (Transparent) {
        r = _mm_srli_epi32(r, 1);
        g = _mm_srli_epi32(g, 1);
        b = _mm_srli_epi32(b, 1);
    } else {
        // x / 3 = (x · 43691) >> 17 for the x below 2^10 that occur here.
        const __m128i third = _mm_set1_epi32(43691);
        r = _mm_srli_epi32(_mm_mulhi_epu16(r, third), 1);
        g = _mm_srli_epi32(_mm_mulhi_epu16(g, third), 1);
        b = _mm_srli_epi32(_mm_mulhi_epu16(b, third), 1);
    }
    // Luma/chroma of the entries by 16-bit multiply-adds; the factors above
    // 32767 are split into a shift and a small factor. All sums are exact.
    const __m128i rg = _mm_or_si128(r, _mm_slli_epi32(g, 16));
    const __m128i ey4 =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, Pair(13992, 47053 - 65536)), _mm_slli_epi32(g, 16)),
                      _mm_madd_epi16(b, Pair(4748, 0)));
    const __m128i ecb4 =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, Pair(-7540, -25356)), _mm_madd_epi16(b, Pair(129, 0))),
                      _mm_add_epi32(_mm_slli_epi32(b, 15), _mm_set1_epi32(8388480)));
    const __m128i ecr4 =
        _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(rg, Pair(129, -29881)), _mm_madd_epi16(b, Pair(-3015, 0))),
                      _mm_add_epi32(_mm_slli_epi32(r, 15), _mm_set1_epi32(8388480)));
    const __m256i ey = _mm256_broadcastsi128_si256(_mm_slli_epi32(ey4, 3));
    const __m256i ecb = _mm256_broadcastsi128_si256(_mm_slli_epi32(ecb4, 2));
    const __m256i ecr = _mm256_broadcastsi128_si256(_mm_slli_epi32(ecr4, 2));

    // Each half of the block against each entry. The entry rides in the low
    // two bits of the distance times four, so one minimum picks the nearest
    // entry and, on ties, the lowest one.
    const __m256i ye0 = _mm256_shuffle_epi32(ey, 0x00), cbe0 = _mm256_shuffle_epi32(ecb, 0x00),
                  cre0 = _mm256_shuffle_epi32(ecr, 0x00);
    __m256i best0 = Distance4(px.y[0], px.cb[0], px.cr[0], ye0, cbe0, cre0);
    __m256i best1 = Distance4(px.y[1], px.cb[1], px.cr[1], ye0, cbe0, cre0);
#define OV_TRY(e, imm)                                                                                \
    {                                                                                                 \
        const __m256i ye = _mm256_shuffle_epi32(ey, imm), cbe = _mm256_shuffle_epi32(ecb, imm),      \
                      cre = _mm256_shuffle_epi32(ecr, imm), ie = _mm256_set1_epi32(e);                \
        best0 = _mm256_min_epi32(best0, _mm256_or_si256(Distance4(px.y[0], px.cb[0], px.cr[0], ye, cbe, cre), ie)); \
        best1 = _mm256_min_epi32(best1, _mm256_or_si256(Distance4(px.y[1], px.cb[1], px.cr[1], ye, cbe, cre), ie)); \
    }
    OV_TRY(1, 0x55)
    OV_TRY(2, 0xAA)
    if (!Transparent)
        OV_TRY(3, 0xFF)
#undef OV_TRY
    const __m256i three = _mm256_set1_epi32(3);
    if (Transparent) {  // pixels that are not selected count nothing and take index 3
        best0 = _mm256_blendv_epi8(three, best0, px.keep[0]);
        best1 = _mm256_blendv_epi8(three, best1, px.keep[1]);
    }
    const __m256i bestI0 = _mm256_and_si256(best0, three), bestI1 = _mm256_and_si256(best1, three);
    const u32 error = (u32)SumLanes(_mm256_add_epi32(_mm256_srli_epi32(best0, 2), _mm256_srli_epi32(best1, 2)));
    if (error >= reject)
        return false;

    // Sixteen 2-bit indices: lane k of half h moves to bits 2(8h + k).
    const __m256i shifts = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    __m256i packed8 = _mm256_or_si256(_mm256_sllv_epi32(bestI0, shifts),
                                      _mm256_sllv_epi32(bestI1, _mm256_add_epi32(shifts, _mm256_set1_epi32(16))));
    __m128i p4 = _mm_or_si128(_mm256_castsi256_si128(packed8), _mm256_extracti128_si256(packed8, 1));
    p4 = _mm_or_si128(p4, _mm_shuffle_epi32(p4, _MM_SHUFFLE(1, 0, 3, 2)));
    p4 = _mm_or_si128(p4, _mm_shuffle_epi32(p4, _MM_SHUFFLE(2, 3, 0, 1)));
    const u32 indices = (u32)_mm_cvtsi128_si32(p4);

    // Sum of (pixel - entry) = sum of pixels - sum of each pixel's entry,
    // looked up per lane. Each channel's total is at most 16·255, so red and
    // green share a lane. In three-colour mode entry 3 holds only the pixels
    // that are not selected and counts as zero.
    __m128i rgPal = _mm_or_si128(_mm_slli_epi32(r, 16), g), bPal = b;
    if (Transparent) {
        rgPal = _mm_blend_epi32(rgPal, _mm_setzero_si128(), 8);
        bPal = _mm_blend_epi32(bPal, _mm_setzero_si128(), 8);
    }
    const __m256i rg8 = _mm256_broadcastsi128_si256(rgPal), b8s = _mm256_broadcastsi128_si256(bPal);
    const __m256i rgLanes =
        _mm256_add_epi32(_mm256_permutevar8x32_epi32(rg8, bestI0), _mm256_permutevar8x32_epi32(rg8, bestI1));
    const __m256i bLanes =
        _mm256_add_epi32(_mm256_permutevar8x32_epi32(b8s, bestI0), _mm256_permutevar8x32_epi32(b8s, bestI1));
    __m256i h = _mm256_hadd_epi32(rgLanes, bLanes);
    h = _mm256_hadd_epi32(h, h);
    const __m128i t = _mm_add_epi32(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    const u32 sumRg = (u32)_mm_cvtsi128_si32(t);
    const u32 sumB = (u32)_mm_extract_epi32(t, 1);
    c->error = error;
    c->indices = indices;
    c->sums[0] = w.pixelSum[0] - (i32)sumB;
    c->sums[1] = w.pixelSum[1] - (i32)(sumRg & 0xFFFF);
    c->sums[2] = w.pixelSum[2] - (i32)(sumRg >> 16);
    return true;
}

}  // namespace

OV_AVX2 void ImgDxtPrepareAvx2(DxtColorWork* w, const u32 pixels[16], u32 threshold) {
    const __m256i byte = _mm256_set1_epi32(0xFF);
    const __m256i limit = _mm256_set1_epi32((i32)threshold - 1);
    __m256i sumB = _mm256_setzero_si256(), sumG = sumB, sumR = sumB;
    __m256i minY = _mm256_set1_epi32(0x7FFFFFFF), minCb = minY, minCr = minY;
    __m256i maxY = _mm256_setzero_si256(), maxCb = maxY, maxCr = maxY;
    __m256i kept = _mm256_setzero_si256();  // selected pixels per lane
    for (u32 h = 0; h < 2; ++h) {
        const __m256i p = _mm256_loadu_si256((const __m256i*)(pixels + 8 * h));
        const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), byte);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 8), byte);
        const __m256i b = _mm256_and_si256(p, byte);
        const __m256i y = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(13992)),
                                                            _mm256_mullo_epi32(g, _mm256_set1_epi32(47053))),
                                           _mm256_mullo_epi32(b, _mm256_set1_epi32(4748)));
        const __m256i cb = _mm256_add_epi32(
            _mm256_sub_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(b, _mm256_set1_epi32(32897)),
                                              _mm256_mullo_epi32(g, _mm256_set1_epi32(25356))),
                             _mm256_mullo_epi32(r, _mm256_set1_epi32(7540))),
            _mm256_set1_epi32(8388480));
        const __m256i cr = _mm256_add_epi32(
            _mm256_sub_epi32(_mm256_sub_epi32(_mm256_mullo_epi32(r, _mm256_set1_epi32(32897)),
                                              _mm256_mullo_epi32(g, _mm256_set1_epi32(29881))),
                             _mm256_mullo_epi32(b, _mm256_set1_epi32(3015))),
            _mm256_set1_epi32(8388480));
        const __m256i keep = _mm256_cmpgt_epi32(_mm256_srli_epi32(p, 24), limit);
        _mm256_store_si256((__m256i*)(w->y + 8 * h), y);
        _mm256_store_si256((__m256i*)(w->cb + 8 * h), cb);
        _mm256_store_si256((__m256i*)(w->cr + 8 * h), cr);
        _mm256_store_si256((__m256i*)(w->keep + 8 * h), keep);
        kept = _mm256_sub_epi32(kept, keep);
        sumB = _mm256_add_epi32(sumB, _mm256_and_si256(b, keep));
        sumG = _mm256_add_epi32(sumG, _mm256_and_si256(g, keep));
        sumR = _mm256_add_epi32(sumR, _mm256_and_si256(r, keep));
        // Values are below 2^31: signed minima and maxima serve.
        minY = _mm256_min_epi32(minY, _mm256_blendv_epi8(minY, y, keep));
        minCb = _mm256_min_epi32(minCb, _mm256_blendv_epi8(minCb, cb, keep));
        minCr = _mm256_min_epi32(minCr, _mm256_blendv_epi8(minCr, cr, keep));
        maxY = _mm256_max_epi32(maxY, _mm256_and_si256(y, keep));
        maxCb = _mm256_max_epi32(maxCb, _mm256_and_si256(cb, keep));
        maxCr = _mm256_max_epi32(maxCr, _mm256_and_si256(cr, keep));
    }
    const u32 n = (u32)SumLanes(kept);
    w->n = n;
    w->transparent = n < 16;
    w->pixelSum[0] = SumLanes(sumB);
    w->pixelSum[1] = SumLanes(sumG);
    w->pixelSum[2] = SumLanes(sumR);
    w->minV[0] = (u32)MinLanes(minY);
    w->minV[1] = (u32)MinLanes(minCb);
    w->minV[2] = (u32)MinLanes(minCr);
    w->maxV[0] = (u32)MaxLanes(maxY);
    w->maxV[1] = (u32)MaxLanes(maxCb);
    w->maxV[2] = (u32)MaxLanes(maxCr);
}

namespace {

template <bool Transparent>
OV_AVX2 void Search(const DxtColorWork& w, u32* c0, u32* c1, u32* indices) {
    Pixels px;
    for (u32 h = 0; h < 2; ++h) {
        px.y[h] = _mm256_slli_epi32(_mm256_load_si256((const __m256i*)(w.y + 8 * h)), 3);
        px.cb[h] = _mm256_slli_epi32(_mm256_load_si256((const __m256i*)(w.cb + 8 * h)), 2);
        px.cr[h] = _mm256_slli_epi32(_mm256_load_si256((const __m256i*)(w.cr + 8 * h)), 2);
        px.keep[h] = _mm256_load_si256((const __m256i*)(w.keep + 8 * h));
    }
    DxtCandidate best = {*c0, *c1, 0, 0, {0, 0, 0}};
    Evaluate<Transparent>(w, px, &best, 0xFFFFFFFFu);
    // Pairs already evaluated. The best error only falls, so every one of
    // them has an error at least the best's and cannot win again: a move back
    // to one is rejected without evaluating it. Unused slots repeat the first
    // pair; pairs past the last slot are simply not remembered.
    constexpr u32 SEEN_SLOTS = 64;
    alignas(32) u32 seen[SEEN_SLOTS];
    const __m256i first = _mm256_set1_epi32((i32)(best.c0 | (best.c1 << 16)));
    for (u32 k = 0; k < SEEN_SLOTS; k += 8)
        _mm256_store_si256((__m256i*)(seen + k), first);
    u32 seenCount = 1;
    const u32 goal = w.n * 524288u;
    // Moves: blue, green, red of colour0 then colour1, one field step each.
    static const u32 s_fieldMask[3] = {0x001F, 0x07E0, 0xF800};
    static const u32 s_fieldStep[3] = {0x0001, 0x0020, 0x0800};
    for (u32 move = 0; move < 6 && best.error >= goal; ++move) {
        const u32 ch = move >> 1;
        const u32 mask = s_fieldMask[ch];
        for (;;) {
            const u32 step = best.sums[ch] > 0 ? s_fieldStep[ch] : (0u - s_fieldStep[ch]);
            u32 a = best.c0, b = best.c1;
            if (move & 1)
                b = (b & ~mask) | ((b + step) & mask);
            else
                a = (a & ~mask) | ((a + step) & mask);
            DxtCandidate cand;
            const bool swap = (a < b) != Transparent;
            cand.c0 = swap ? b : a;
            cand.c1 = swap ? a : b;
            const u32 key = cand.c0 | (cand.c1 << 16);
            const __m256i keys = _mm256_set1_epi32((i32)key);
            bool known = false;
            for (u32 k = 0; k < seenCount && !known; k += 8)
                known = _mm256_movemask_epi8(_mm256_cmpeq_epi32(keys, _mm256_load_si256((const __m256i*)(seen + k))));
            if (known)
                break;
            if (seenCount < SEEN_SLOTS)
                seen[seenCount++] = key;
            if (!Evaluate<Transparent>(w, px, &cand, best.error))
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

}  // namespace

OV_AVX2 void ImgDxtSearchAvx2(const DxtColorWork& w, u32* c0, u32* c1, u32* indices) {
    if (w.transparent)
        Search<true>(w, c0, c1, indices);
    else
        Search<false>(w, c0, c1, indices);
}
