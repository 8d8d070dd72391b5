// The kernels follow the synthesis of ISO/IEC 11172-3: V = N·S over 64 rows,
// U gathered from alternate halves of the last 16 vectors, and the window D.
// Only 32 rows of N are distinct up to sign, so Mp3Matrix computes those and
// places them by the row symmetries.
#include "Platform/Mp3/Mp3Kernels.h"

#include <cmath>
#include <emmintrin.h>
#include <xmmintrin.h>

namespace {

bool s_started;
float s_dct32[32][32];   // [k][m]: cos(m (2k + 1) pi / 64)
float s_imdct36[18][18];  // [k][r]: rows 0..8 give x[0..8], 9..17 give x[18..26]
float s_imdct12[6][6];    // [k][r]: rows 0..2 give x[0..2], 3..5 give x[6..8]
float s_shortWin[12];

constexpr double kPi = 3.14159265358979323846;

}  // namespace

u32 Mp3KernelProbe() {
    return MP3_CPU_MMX | MP3_CPU_SSE;
}

void Mp3KernelStartup() {
    if (s_started)
        return;
    for (int k = 0; k < 32; ++k)
        for (int m = 0; m < 32; ++m)
            s_dct32[k][m] = (float)std::cos(m * (2 * k + 1) * kPi / 64);
    for (int k = 0; k < 18; ++k)
        for (int r = 0; r < 18; ++r) {
            int i = r < 9 ? r : r + 9;
            s_imdct36[k][r] = (float)std::cos(kPi / 72 * (2 * i + 19) * (2 * k + 1));
        }
    for (int k = 0; k < 6; ++k)
        for (int r = 0; r < 6; ++r) {
            int i = r < 3 ? r : r + 3;
            s_imdct12[k][r] = (float)std::cos(kPi / 24 * (2 * i + 7) * (2 * k + 1));
        }
    for (int i = 0; i < 12; ++i)
        s_shortWin[i] = (float)std::sin((i + 0.5) * kPi / 12);
    s_started = true;
}

void Mp3ImdctLong(const float* in, const float* window, float* overlap, float* out) {
    // x[17 - i] = -x[i] and x[53 - i] = x[i]: 18 distinct sums give all 36.
    float r[18] = {};
    for (int k = 0; k < 18; ++k) {
        const float v = in[k];
        for (int j = 0; j < 18; ++j)
            r[j] += v * s_imdct36[k][j];
    }
    float x[36];
    for (int i = 0; i < 9; ++i) {
        x[i] = r[i];
        x[17 - i] = -r[i];
        x[18 + i] = r[9 + i];
        x[35 - i] = r[9 + i];
    }
    for (int i = 0; i < 18; ++i) {
        out[i] = x[i] * window[i] + overlap[i];
        overlap[i] = x[18 + i] * window[18 + i];
    }
}

void Mp3ImdctShort(const float* in, float* overlap, float* out) {
    float z[36] = {};
    for (int w = 0; w < 3; ++w) {
        float r[6] = {};
        for (int k = 0; k < 6; ++k)
            for (int j = 0; j < 6; ++j)
                r[j] += in[3 * k + w] * s_imdct12[k][j];
        // x[5 - i] = -x[i], x[17 - i] = x[i] for the 12-point transform.
        float x[12];
        for (int i = 0; i < 3; ++i) {
            x[i] = r[i];
            x[5 - i] = -r[i];
            x[6 + i] = r[3 + i];
            x[11 - i] = r[3 + i];
        }
        for (int i = 0; i < 12; ++i)
            z[6 + 6 * w + i] += x[i] * s_shortWin[i];
    }
    for (int i = 0; i < 18; ++i) {
        out[i] = z[i] + overlap[i];
        overlap[i] = z[18 + i];
    }
}

void Mp3Matrix(const float* in, float* synth, u32 ring) {
    float x[32] = {};
    for (int k = 0; k < 32; ++k) {
        const float s = in[k];
        for (int m = 0; m < 32; ++m)
            x[m] += s * s_dct32[k][m];
    }
    // V[i] = X[16 + i] with X[64 - m] = -X[m] and X[64 + m] = -X[m].
    float* v = synth + (ring & 15) * 64;
    for (int i = 0; i < 16; ++i)
        v[i] = x[16 + i];
    v[16] = 0;
    for (int a = 1; a <= 16; ++a)
        v[16 + a] = -x[32 - a];
    for (int b = 0; b < 16; ++b)
        v[32 + b] = -x[16 - b];
    for (int c = 0; c < 16; ++c)
        v[48 + c] = -x[c];
}

namespace {

inline i16 Clamp16(float f) {
    if (f >= 32767.0f)
        return 32767;
    if (f <= -32768.0f)
        return -32768;
    return (i16)std::lrintf(f);
}

}  // namespace

void Mp3WindowPortable(const float* window, const float* synth, u32 ring, i16* out, u32 stride) {
    float acc[32] = {};
    for (u32 n = 0; n < 16; ++n) {
        const float* v = synth + ((ring + n) & 15) * 64 + (n & 1) * 32;
        const float* d = window + 32 * n;
        for (int j = 0; j < 32; ++j)
            acc[j] += v[j] * d[j];
    }
    for (int j = 0; j < 32; ++j)
        out[j * stride] = Clamp16(acc[j]);
}

void Mp3WindowSse(const float* window, const float* synth, u32 ring, i16* out, u32 stride) {
    __m128 acc[8];
    for (int q = 0; q < 8; ++q)
        acc[q] = _mm_setzero_ps();
    for (u32 n = 0; n < 16; ++n) {
        const float* v = synth + ((ring + n) & 15) * 64 + (n & 1) * 32;
        const float* d = window + 32 * n;
        for (int q = 0; q < 8; ++q)
            acc[q] = _mm_add_ps(acc[q], _mm_mul_ps(_mm_load_ps(v + 4 * q), _mm_load_ps(d + 4 * q)));
    }
    const __m128 hi = _mm_set1_ps(32767.0f);
    const __m128 lo = _mm_set1_ps(-32768.0f);
    alignas(16) i16 pcm[32];
    for (int q = 0; q < 8; q += 2) {
        __m128i a = _mm_cvtps_epi32(_mm_max_ps(_mm_min_ps(acc[q], hi), lo));
        __m128i b = _mm_cvtps_epi32(_mm_max_ps(_mm_min_ps(acc[q + 1], hi), lo));
        _mm_store_si128((__m128i*)(pcm + 4 * q), _mm_packs_epi32(a, b));
    }
    for (int j = 0; j < 32; ++j)
        out[j * stride] = pcm[j];
}
