// AVX2 pixel matching for the DXT encoder: eight pixels per step instead of
// four. Only the matching function is compiled for AVX2 (a target attribute,
// not a file-wide flag), so nothing else in this file or in the inline code
// it pulls in can reach a processor without AVX2.
#include "Engine/Gr/Img/Private/ImgDxtAvx2.h"

#include <immintrin.h>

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

namespace {

__attribute__((target("avx2"))) inline u32 SumLanes(__m256i v) {
    __m128i e4 = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    e4 = _mm_add_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(1, 0, 3, 2)));
    e4 = _mm_add_epi32(e4, _mm_shuffle_epi32(e4, _MM_SHUFFLE(2, 3, 0, 1)));
    return (u32)_mm_cvtsi128_si32(e4);
}

}  // namespace

__attribute__((target("avx2"))) u32 ImgDxtMatchAvx2(const i32* y, const i32* cb, const i32* cr, u32 n,
                                                    const u32 palYcc[4][3], u32 entries, u32 reject,
                                                    i32 index[16], u32* packed) {
    __m256i ey[4], ecb[4], ecr[4];
    for (u32 e = 0; e < entries; ++e) {
        ey[e] = _mm256_set1_epi32((i32)palYcc[e][0]);
        ecb[e] = _mm256_set1_epi32((i32)palYcc[e][1]);
        ecr[e] = _mm256_set1_epi32((i32)palYcc[e][2]);
    }
    // Lanes past the selected pixels count nothing.
    static const i32 s_keep[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    __m256i errorLanes = _mm256_setzero_si256();
    __m256i packedLanes = _mm256_setzero_si256();
    for (u32 g = 0; g < n; g += 8) {
        const __m256i vy = _mm256_loadu_si256((const __m256i*)(y + g));
        const __m256i vcb = _mm256_loadu_si256((const __m256i*)(cb + g));
        const __m256i vcr = _mm256_loadu_si256((const __m256i*)(cr + g));
        // Lanes hold values below 2^25: the absolute differences cannot overflow.
        __m256i bestD = _mm256_add_epi32(
            _mm256_slli_epi32(_mm256_abs_epi32(_mm256_sub_epi32(vy, ey[0])), 1),
            _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(vcb, ecb[0])),
                             _mm256_abs_epi32(_mm256_sub_epi32(vcr, ecr[0]))));
        __m256i bestI = _mm256_setzero_si256();
        for (u32 e = 1; e < entries; ++e) {
            const __m256i d = _mm256_add_epi32(
                _mm256_slli_epi32(_mm256_abs_epi32(_mm256_sub_epi32(vy, ey[e])), 1),
                _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(vcb, ecb[e])),
                                 _mm256_abs_epi32(_mm256_sub_epi32(vcr, ecr[e]))));
            const __m256i lower = _mm256_cmpgt_epi32(bestD, d);  // strictly better: the lowest entry wins ties
            bestD = _mm256_blendv_epi8(bestD, d, lower);
            bestI = _mm256_blendv_epi8(bestI, _mm256_set1_epi32((i32)e), lower);
        }
        if (n - g < 8)
            bestD = _mm256_and_si256(bestD, _mm256_loadu_si256((const __m256i*)(s_keep + 8 - (n - g))));
        errorLanes = _mm256_add_epi32(errorLanes, bestD);
        if (g + 8 < n) {  // half way: a candidate that already lost stops here
            const u32 partial = SumLanes(errorLanes);
            if (partial >= reject)
                return partial;
        }
        _mm256_storeu_si256((__m256i*)(index + g), bestI);
        if (packed) {
            const __m256i shifts = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
            const __m256i at = _mm256_add_epi32(shifts, _mm256_set1_epi32((i32)(2 * g)));
            packedLanes = _mm256_or_si256(packedLanes, _mm256_sllv_epi32(bestI, at));
        }
    }
    if (packed) {
        __m128i p4 = _mm_or_si128(_mm256_castsi256_si128(packedLanes), _mm256_extracti128_si256(packedLanes, 1));
        p4 = _mm_or_si128(p4, _mm_shuffle_epi32(p4, _MM_SHUFFLE(1, 0, 3, 2)));
        p4 = _mm_or_si128(p4, _mm_shuffle_epi32(p4, _MM_SHUFFLE(2, 3, 0, 1)));
        *packed = (u32)_mm_cvtsi128_si32(p4);
    }
    return SumLanes(errorLanes);
}
