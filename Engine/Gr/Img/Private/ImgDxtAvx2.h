// The AVX2 form of the DXT encoder's pixel matching, chosen at run time.
// Both forms give the same indices and errors, so the encoder's output does
// not depend on the processor.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Set once by ImgDxtAvx2Init; read by the encoder.
extern bool g_imgDxtAvx2;

// Uses the AVX2 form when the processor has AVX2.
void ImgDxtAvx2Init();
// For tests: false forces the SSE2 form; true takes AVX2 only where present.
// Returns the previous choice.
bool ImgDxtAvx2Enable(bool enable);

// Matches the first n (1 to 16) pixels, given as luma/chroma lanes, to the
// nearest of the first `entries` palette points (the lowest entry on ties).
// Writes each pixel's entry to index[], and, when packed is not null, the
// sixteen entries as 2-bit fields. Returns the summed error; a result of
// `reject` or more may be a partial sum, with the outputs incomplete.
u32 ImgDxtMatchAvx2(const i32* y, const i32* cb, const i32* cr, u32 n, const u32 palYcc[4][3], u32 entries,
                    u32 reject, i32 index[16], u32* packed);
