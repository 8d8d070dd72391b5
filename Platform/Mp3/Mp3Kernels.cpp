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
alignas(16) float s_dctOdd[16][16];   // [k][p]: cos((2p + 1)(2k + 1) pi/64)
alignas(16) float s_dctOdd2[8][8];    // [k][q]: cos((2q + 1)(2k + 1) pi/32)
alignas(16) float s_dctEven4[8][8];   // [k][q]: cos(2q (2k + 1) pi/32)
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

namespace {

// [a[1], a[2], a[3], b[0]]: four floats that straddle two vectors.
inline __m128 Straddle3(__m128 a, __m128 b) {
    const __m128i lo = _mm_srli_si128(_mm_castps_si128(a), 4);
    const __m128i hi = _mm_slli_si128(_mm_castps_si128(b), 12);
    return _mm_castsi128_ps(_mm_or_si128(lo, hi));
}

// acc + v * row[0..3]
inline __m128 MulAdd(__m128 acc, __m128 v, const float* row) {
    return _mm_add_ps(acc, _mm_mul_ps(v, _mm_load_ps(row)));
}

}  // namespace

namespace {

// The windowing and overlap-add of one subband's 18 distinct sums r0..r4.
inline void UnfoldLong(__m128 r0, __m128 r1, __m128 r2, __m128 r3, __m128 r4, const float* window, float* overlap,
                       float* out) {
    // x[0..17] = r[0..8], -r[8..0] and x[18..35] = r[9..17], r[17..9],
    // gathered in registers.
    const __m128 minus = _mm_set1_ps(-0.0f);
    const __m128 x0 = r0;
    const __m128 x1 = r1;
    const __m128 x2 = _mm_xor_ps(_mm_shuffle_ps(r2, r1, _MM_SHUFFLE(2, 3, 0, 0)),
                                 _mm_set_ps(-0.0f, -0.0f, -0.0f, 0.0f));
    const __m128 x3 = _mm_xor_ps(_mm_shuffle_ps(r1, r0, _MM_SHUFFLE(2, 3, 0, 1)), minus);
    const __m128 x4 = _mm_xor_ps(_mm_shuffle_ps(r0, r0, _MM_SHUFFLE(0, 0, 0, 1)), minus);
    const __m128 y0 = Straddle3(r2, r3);
    const __m128 y1 = Straddle3(r3, r4);
    const __m128 t = _mm_shuffle_ps(r4, r3, _MM_SHUFFLE(3, 3, 0, 1));  // r17 r16 r15 r15
    const __m128 y2 = _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 1, 0, 0));
    const __m128 u = _mm_shuffle_ps(r3, r2, _MM_SHUFFLE(3, 3, 0, 0));  // r12 r12 r11 r11
    const __m128 y3 = _mm_shuffle_ps(r3, u, _MM_SHUFFLE(2, 0, 1, 2));
    const __m128 y4 = _mm_shuffle_ps(r2, r2, _MM_SHUFFLE(1, 1, 1, 2));
    const __m128 x[4] = {x0, x1, x2, x3};
    const __m128 y[4] = {y0, y1, y2, y3};
    for (int q = 0; q < 4; ++q) {
        const __m128 head = _mm_mul_ps(x[q], _mm_loadu_ps(window + 4 * q));
        _mm_storeu_ps(out + 4 * q, _mm_add_ps(head, _mm_loadu_ps(overlap + 4 * q)));
        _mm_storeu_ps(overlap + 4 * q, _mm_mul_ps(y[q], _mm_loadu_ps(window + 18 + 4 * q)));
    }
    const __m128 zero = _mm_setzero_ps();
    const __m128 head = _mm_mul_ps(x4, _mm_loadl_pi(zero, (const __m64*)(window + 16)));
    _mm_storel_pi((__m64*)(out + 16), _mm_add_ps(head, _mm_loadl_pi(zero, (const __m64*)(overlap + 16))));
    _mm_storel_pi((__m64*)(overlap + 16), _mm_mul_ps(y4, _mm_loadl_pi(zero, (const __m64*)(window + 34))));
}

}  // namespace

void Mp3ImdctLong(const float* in, const float* window, float* overlap, float* out) {
    // x[17 - i] = -x[i] and x[53 - i] = x[i]: 18 distinct sums give all 36.
    // The accumulators stay in registers only when they are named singly.
    __m128 r0 = _mm_setzero_ps(), r1 = r0, r2 = r0, r3 = r0, r4 = r0;
    for (int k = 0; k < 18; ++k) {
        const __m128 v = _mm_set1_ps(in[k]);
        const float* row = s_imdct36[k];
        r0 = MulAdd(r0, v, row);
        r1 = MulAdd(r1, v, row + 4);
        r2 = MulAdd(r2, v, row + 8);
        r3 = MulAdd(r3, v, row + 12);
        r4 = MulAdd(r4, v, row + 16);
    }
    UnfoldLong(r0, r1, r2, r3, r4, window, overlap, out);
}

void Mp3ImdctLong2(const float* in, const float* window, float* overlap, float* out0, float* out1) {
    // Each row of cosines is loaded once for both subbands.
    __m128 a0 = _mm_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, a4 = a0;
    __m128 b0 = a0, b1 = a0, b2 = a0, b3 = a0, b4 = a0;
    for (int k = 0; k < 18; ++k) {
        const __m128 va = _mm_set1_ps(in[k]);
        const __m128 vb = _mm_set1_ps(in[18 + k]);
        const float* row = s_imdct36[k];
        __m128 c = _mm_load_ps(row);
        a0 = _mm_add_ps(a0, _mm_mul_ps(va, c));
        b0 = _mm_add_ps(b0, _mm_mul_ps(vb, c));
        c = _mm_load_ps(row + 4);
        a1 = _mm_add_ps(a1, _mm_mul_ps(va, c));
        b1 = _mm_add_ps(b1, _mm_mul_ps(vb, c));
        c = _mm_load_ps(row + 8);
        a2 = _mm_add_ps(a2, _mm_mul_ps(va, c));
        b2 = _mm_add_ps(b2, _mm_mul_ps(vb, c));
        c = _mm_load_ps(row + 12);
        a3 = _mm_add_ps(a3, _mm_mul_ps(va, c));
        b3 = _mm_add_ps(b3, _mm_mul_ps(vb, c));
        c = _mm_load_ps(row + 16);
        a4 = _mm_add_ps(a4, _mm_mul_ps(va, c));
        b4 = _mm_add_ps(b4, _mm_mul_ps(vb, c));
    }
    UnfoldLong(a0, a1, a2, a3, a4, window, overlap, out0);
    UnfoldLong(b0, b1, b2, b3, b4, window, overlap + 18, out1);
}

void Mp3ScaleLines(float* lines, u32 count, float gain) {
    const __m128 g = _mm_set1_ps(gain);
    u32 i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(lines + i, _mm_mul_ps(_mm_loadu_ps(lines + i), g));
    for (; i < count; ++i)
        lines[i] *= gain;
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

namespace {

inline __m128 Reverse(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

inline __m128 Negate(__m128 v) {
    return _mm_xor_ps(v, _mm_set1_ps(-0.0f));
}

// [hi[3], lo[0], lo[1], lo[2]]: four floats that straddle two vectors.
inline __m128 Straddle(__m128 hi, __m128 lo) {
    const __m128i h = _mm_srli_si128(_mm_castps_si128(hi), 12);
    const __m128i l = _mm_slli_si128(_mm_castps_si128(lo), 4);
    return _mm_castsi128_ps(_mm_or_si128(h, l));
}

}  // namespace

void Mp3Matrix(const float* in, float* synth, u32 ring) {
    __m128 s[8];
    for (int q = 0; q < 8; ++q)
        s[q] = _mm_loadu_ps(in + 4 * q);
    // a[k] = in[k] + in[31 - k], b[k] = in[k] - in[31 - k]; then c and d
    // from a[k] and a[15 - k].
    alignas(16) float b[16], c[8], d[8];
    __m128 a[4];
    for (int q = 0; q < 4; ++q) {
        const __m128 mirror = Reverse(s[7 - q]);
        a[q] = _mm_add_ps(s[q], mirror);
        _mm_store_ps(b + 4 * q, _mm_sub_ps(s[q], mirror));
    }
    for (int q = 0; q < 2; ++q) {
        const __m128 mirror = Reverse(a[3 - q]);
        _mm_store_ps(c + 4 * q, _mm_add_ps(a[q], mirror));
        _mm_store_ps(d + 4 * q, _mm_sub_ps(a[q], mirror));
    }
    __m128 o0 = _mm_setzero_ps(), o1 = o0, o2 = o0, o3 = o0;
    for (int k = 0; k < 16; ++k) {
        const __m128 v = _mm_set1_ps(b[k]);
        const float* row = s_dctOdd[k];
        o0 = MulAdd(o0, v, row);
        o1 = MulAdd(o1, v, row + 4);
        o2 = MulAdd(o2, v, row + 8);
        o3 = MulAdd(o3, v, row + 12);
    }
    __m128 e40 = _mm_setzero_ps(), e41 = e40, e20 = e40, e21 = e40;
    for (int k = 0; k < 8; ++k) {
        const __m128 vc = _mm_set1_ps(c[k]);
        const __m128 vd = _mm_set1_ps(d[k]);
        e40 = MulAdd(e40, vc, s_dctEven4[k]);
        e41 = MulAdd(e41, vc, s_dctEven4[k] + 4);
        e20 = MulAdd(e20, vd, s_dctOdd2[k]);
        e21 = MulAdd(e21, vd, s_dctOdd2[k] + 4);
    }
    const __m128 odd[4] = {o0, o1, o2, o3};
    const __m128 even4[2] = {e40, e41};
    const __m128 even2[2] = {e20, e21};
    // Interleave into X[0..31]: 4q from even4, 4q + 2 from even2, odd from odd.
    __m128 x[8];
    for (int h = 0; h < 2; ++h) {
        const __m128 lo = _mm_unpacklo_ps(even4[h], even2[h]);
        const __m128 hi = _mm_unpackhi_ps(even4[h], even2[h]);
        x[4 * h] = _mm_unpacklo_ps(lo, odd[2 * h]);
        x[4 * h + 1] = _mm_unpackhi_ps(lo, odd[2 * h]);
        x[4 * h + 2] = _mm_unpacklo_ps(hi, odd[2 * h + 1]);
        x[4 * h + 3] = _mm_unpackhi_ps(hi, odd[2 * h + 1]);
    }
    // V[i] = X[16 + i] with X[64 - m] = -X[m] and X[64 + m] = -X[m]:
    // V[0..15] = X[16..31], V[16] = 0, V[17..48] = -X[31..0], V[48..63] = -X[0..15].
    float* v = synth + (ring & 15) * 64;
    __m128 y[8];  // y[g] = -X[4g + 3], ..., -X[4g]
    for (int g = 0; g < 8; ++g)
        y[g] = Negate(Reverse(x[g]));
    for (int q = 0; q < 4; ++q) {
        _mm_store_ps(v + 4 * q, x[4 + q]);
        _mm_store_ps(v + 48 + 4 * q, Negate(x[q]));
    }
    _mm_store_ps(v + 16, Straddle(_mm_setzero_ps(), y[7]));
    for (int q = 1; q < 8; ++q)
        _mm_store_ps(v + 16 + 4 * q, Straddle(y[8 - q], y[7 - q]));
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
    // U[32 - j] = -U[j] in the first halves and U[j] in the second, and
    // D[32n + 32 - j] = -D[32(15 - n) + j]: samples 17..31 come from the same
    // U loads as 1..15, with the rows of D taken from the other end. Each
    // sample still sums its products in the order of n, as the portable form.
    __m128 f0 = _mm_setzero_ps(), f1 = f0, f2 = f0, f3 = f0;
    __m128 m0 = f0, m1 = f0, m2 = f0, m3 = f0;
    float middle = 0;  // sample 16: U[16] is 0 in the first halves
    for (u32 n = 0; n < 16; n += 2) {
        const float* v = synth + ((ring + n) & 15) * 64;
        const float* d = window + 32 * n;
        const float* e = window + 32 * (15 - n);
        const __m128 u0 = _mm_load_ps(v), u1 = _mm_load_ps(v + 4);
        const __m128 u2 = _mm_load_ps(v + 8), u3 = _mm_load_ps(v + 12);
        f0 = MulAdd(f0, u0, d);
        f1 = MulAdd(f1, u1, d + 4);
        f2 = MulAdd(f2, u2, d + 8);
        f3 = MulAdd(f3, u3, d + 12);
        m0 = MulAdd(m0, u0, e);
        m1 = MulAdd(m1, u1, e + 4);
        m2 = MulAdd(m2, u2, e + 8);
        m3 = MulAdd(m3, u3, e + 12);
        const float* w = synth + ((ring + n + 1) & 15) * 64 + 32;
        const float* dw = d + 32;
        const float* ew = e - 32;
        const __m128 w0 = _mm_load_ps(w), w1 = _mm_load_ps(w + 4);
        const __m128 w2 = _mm_load_ps(w + 8), w3 = _mm_load_ps(w + 12);
        f0 = MulAdd(f0, w0, dw);
        f1 = MulAdd(f1, w1, dw + 4);
        f2 = MulAdd(f2, w2, dw + 8);
        f3 = MulAdd(f3, w3, dw + 12);
        m0 = _mm_sub_ps(m0, _mm_mul_ps(w0, _mm_load_ps(ew)));
        m1 = _mm_sub_ps(m1, _mm_mul_ps(w1, _mm_load_ps(ew + 4)));
        m2 = _mm_sub_ps(m2, _mm_mul_ps(w2, _mm_load_ps(ew + 8)));
        m3 = _mm_sub_ps(m3, _mm_mul_ps(w3, _mm_load_ps(ew + 12)));
        middle += w[16] * dw[16];
    }
    // m[q] lane l is sample 32 - 4q - l; lane 0 of m0 (sample 32) is unused.
    const __m128 r0 = Reverse(m0), r1 = Reverse(m1), r2 = Reverse(m2), r3 = Reverse(m3);
    const __m128 a0 = f0, a1 = f1, a2 = f2, a3 = f3;
    const __m128 a4 = Straddle(_mm_set1_ps(middle), r3);
    const __m128 a5 = Straddle(r3, r2);
    const __m128 a6 = Straddle(r2, r1);
    const __m128 a7 = Straddle(r1, r0);
    const __m128 hi = _mm_set1_ps(32767.0f);
    const __m128 lo = _mm_set1_ps(-32768.0f);
    const auto pack = [&](__m128 x, __m128 y) {
        const __m128i p = _mm_cvtps_epi32(_mm_max_ps(_mm_min_ps(x, hi), lo));
        const __m128i q = _mm_cvtps_epi32(_mm_max_ps(_mm_min_ps(y, hi), lo));
        return _mm_packs_epi32(p, q);
    };
    const __m128i pcm[4] = {pack(a0, a1), pack(a2, a3), pack(a4, a5), pack(a6, a7)};
    if (stride == 1) {
        for (int q = 0; q < 4; ++q)
            _mm_storeu_si128((__m128i*)(out + 8 * q), pcm[q]);
        return;
    }
    alignas(16) i16 samples[32];
    for (int q = 0; q < 4; ++q)
        _mm_store_si128((__m128i*)(samples + 8 * q), pcm[q]);
    for (int j = 0; j < 32; ++j)
        out[j * stride] = samples[j];
}

void Mp3Interleave(const i16* left, const i16* right, u32 count, i16* out) {
    u32 i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i l = _mm_loadu_si128((const __m128i*)(left + i));
        const __m128i r = _mm_loadu_si128((const __m128i*)(right + i));
        _mm_storeu_si128((__m128i*)(out + 2 * i), _mm_unpacklo_epi16(l, r));
        _mm_storeu_si128((__m128i*)(out + 2 * i + 8), _mm_unpackhi_epi16(l, r));
    }
    for (; i < count; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

void Mp3Transpose18(const float* rows, float* out) {
    // Frequency inversion: odd samples of the odd subbands, lanes 1 and 3.
    const __m128 flip = _mm_castsi128_ps(_mm_set_epi32((int)0x80000000, 0, (int)0x80000000, 0));
    for (u32 i = 0; i < 20; i += 4) {
        __m128 r0 = _mm_load_ps(rows + i), r1 = _mm_load_ps(rows + 20 + i);
        __m128 r2 = _mm_load_ps(rows + 40 + i), r3 = _mm_load_ps(rows + 60 + i);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        _mm_storeu_ps(out + i * 32, r0);
        _mm_storeu_ps(out + (i + 1) * 32, _mm_xor_ps(r1, flip));
        if (i + 2 < 18) {
            _mm_storeu_ps(out + (i + 2) * 32, r2);
            _mm_storeu_ps(out + (i + 3) * 32, _mm_xor_ps(r3, flip));
        }
    }
}
