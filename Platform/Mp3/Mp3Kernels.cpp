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
// The 32-point cosine sums X[m] = sum s[k] cos(m (2k + 1) pi/64), split by
// the parity of m twice: odd m from s[k] - s[31 - k], m = 2 mod 4 and
// m = 0 mod 4 from the halves of a[k] = s[k] + s[31 - k].
float s_dctOdd[16][16];   // [k][p]: cos((2p + 1)(2k + 1) pi/64)
float s_dctOdd2[8][8];    // [k][q]: cos((2q + 1)(2k + 1) pi/32)
float s_dctEven4[8][8];   // [k][q]: cos(2q (2k + 1) pi/32)
alignas(16) float s_imdct36[18][20];  // [k][r]: rows 0..8 give x[0..8], 9..17 give x[18..26]; 2 pad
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
    for (int k = 0; k < 16; ++k)
        for (int p = 0; p < 16; ++p)
            s_dctOdd[k][p] = (float)std::cos((2 * p + 1) * (2 * k + 1) * kPi / 64);
    for (int k = 0; k < 8; ++k)
        for (int q = 0; q < 8; ++q) {
            s_dctOdd2[k][q] = (float)std::cos((2 * q + 1) * (2 * k + 1) * kPi / 32);
            s_dctEven4[k][q] = (float)std::cos(2 * q * (2 * k + 1) * kPi / 32);
        }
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
    alignas(16) float r[20] = {};
    for (int k = 0; k < 18; ++k) {
        const float v = in[k];
        for (int j = 0; j < 20; ++j)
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
    float a[16], b[16];
    for (int k = 0; k < 16; ++k) {
        a[k] = in[k] + in[31 - k];
        b[k] = in[k] - in[31 - k];
    }
    float odd[16] = {};
    for (int k = 0; k < 16; ++k)
        for (int p = 0; p < 16; ++p)
            odd[p] += b[k] * s_dctOdd[k][p];
    float c[8], d[8];
    for (int k = 0; k < 8; ++k) {
        c[k] = a[k] + a[15 - k];
        d[k] = a[k] - a[15 - k];
    }
    float even4[8] = {}, even2[8] = {};
    for (int k = 0; k < 8; ++k)
        for (int q = 0; q < 8; ++q) {
            even4[q] += c[k] * s_dctEven4[k][q];
            even2[q] += d[k] * s_dctOdd2[k][q];
        }
    float x[32];
    for (int q = 0; q < 8; ++q) {
        x[4 * q] = even4[q];
        x[4 * q + 2] = even2[q];
    }
    for (int p = 0; p < 16; ++p)
        x[2 * p + 1] = odd[p];
    // V[i] = X[16 + i] with X[64 - m] = -X[m] and X[64 + m] = -X[m].
    float* v = synth + (ring & 15) * 64;
    for (int i = 0; i < 16; ++i)
        v[i] = x[16 + i];
    v[16] = 0;
    for (int i = 1; i <= 16; ++i)
        v[16 + i] = -x[32 - i];
    for (int i = 0; i < 16; ++i)
        v[32 + i] = -x[16 - i];
    for (int i = 0; i < 16; ++i)
        v[48 + i] = -x[i];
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
