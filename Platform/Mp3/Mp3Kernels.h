// Transform kernels of the layer III hybrid synthesis filter bank: inverse
// MDCTs with overlap-add, the 32-point cosine matrixing into a channel's
// synthesis ring and the windowing that turns the ring into PCM.
#pragma once

#include "Base/Rtl/RtlTypes.h"

enum : u32 {
    MP3_CPU_MMX = 1,
    MP3_CPU_3DNOW = 2,
    MP3_CPU_SSE = 4,
};

// Feature bits of the processor; 3DNow! is never reported.
u32 Mp3KernelProbe();
// Builds the cosine tables; later calls do nothing.
void Mp3KernelStartup();

// One subband: the 36-point inverse MDCT of in[0..17] windowed by window[36];
// out = first half + overlap, overlap = second half.
void Mp3ImdctLong(const float* in, const float* window, float* overlap, float* out);
// Two neighbouring subbands at once, in[0..35] and overlap[0..35], with the
// same window; the same sums as two calls of Mp3ImdctLong.
void Mp3ImdctLong2(const float* in, const float* window, float* overlap, float* out0, float* out1);
// One subband of a short block: in[3 * k + w] is line k of window w; the three
// 12-point transforms are windowed and laid at 6, 12 and 18 of the 36 samples.
void Mp3ImdctShort(const float* in, float* overlap, float* out);

// lines[0..count) *= gain: one scale factor band of requantised lines.
void Mp3ScaleLines(float* lines, u32 count, float gain);

// Each channel's synthesis ring: 16 vectors of 64 floats.
constexpr u32 MP3_SYNTH_RING = 16 * 64;
// The 32 subband samples of one time slot into vector `ring` of the ring.
void Mp3Matrix(const float* in, float* synth, u32 ring);
// 32 PCM samples from the ring whose newest vector is `ring`: window is the
// 512-tap synthesis window, scaled to 16-bit full range; the samples are
// rounded to nearest, clamped and stored `stride` samples apart.
void Mp3WindowPortable(const float* window, const float* synth, u32 ring, i16* out, u32 stride);
// The same samples, but relying on the symmetries of vectors that Mp3Matrix
// wrote and of the window, D[512 - i] = -D[i] for i mod 32 in 17..31.
void Mp3WindowSse(const float* window, const float* synth, u32 ring, i16* out, u32 stride);
// out[2i] = left[i], out[2i + 1] = right[i] for i < count.
void Mp3Interleave(const i16* left, const i16* right, u32 count, i16* out);
// Four subbands' 18 samples, rows[k * 20 + i] for subband k (2 floats of
// padding each), into out[i * 32 + k], negating odd samples of odd subbands.
void Mp3Transpose18(const float* rows, float* out);
