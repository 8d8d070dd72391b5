// The DXT colour encoder's working data, and its AVX2 forms chosen at run
// time. Both forms give the same blocks, so the encoder's output does not
// depend on the processor.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Set once by ImgDxtAvx2Init; read by the encoder.
extern bool g_imgDxtAvx2;

// Uses the AVX2 form when the processor has AVX2.
void ImgDxtAvx2Init();
// For tests: false forces the SSE2 form; true takes AVX2 only where present.
// Returns the previous choice.
bool ImgDxtAvx2Enable(bool enable);

// One block's pixels in luma/chroma, in place (pixel i in lane i). Pixels
// that are not selected (alpha below the threshold) keep their lanes but
// are masked out by `keep`.
struct DxtColorWork {
    alignas(32) i32 y[16];
    alignas(32) i32 cb[16];
    alignas(32) i32 cr[16];
    alignas(32) i32 keep[16];  // -1 for a selected pixel, else 0
    u32 n;                     // selected pixels
    bool transparent;          // three-colour mode: n < 16
    i32 pixelSum[3];           // blue, green, red summed over the selected pixels
    u32 minV[3], maxV[3];      // Y, Cb, Cr over the selected pixels (n > 0)
};

// An endpoint pair under search and the error of its best indices.
struct DxtCandidate {
    u32 c0, c1;
    u32 error;
    u32 indices;
    i32 sums[3];  // pixel minus entry over the selected pixels: blue, green, red
};

// Fills the work record from the 16 pixels; the minima and maxima only when
// some pixel is selected.
void ImgDxtPrepareAvx2(DxtColorWork* w, const u32 pixels[16], u32 threshold);

// The greedy endpoint search from the pair (*c0, *c1), which must agree
// with the mode; returns the best pair and its index word.
void ImgDxtSearchAvx2(const DxtColorWork& w, u32* c0, u32* c1, u32* indices);
