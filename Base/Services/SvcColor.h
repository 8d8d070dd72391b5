// Colour helpers: averages of 8-bit triples, and RGB / HSL in floats 0..1.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// count >= 1 triples of three 8-bit channels; each channel of out is the
// average rounded up.
void ColorAverageRoundUp(u32 count, const u8* colours, u8* out);

void ColorHslToRgb(float h, float s, float l, float* r, float* g, float* b);
float ColorHueToChannel(float p, float q, float t);
void ColorRgbToHsl(float r, float g, float b, float* h, float* s, float* l);
