/*
 * Averages 8-bit colours and converts float colours between RGB and HSL, with hue as a fraction of
 * a full turn. The way to RGB samples one curve three times, a third of a turn apart.
 */
#include "Base/Services/SvcColor.h"

#include "Base/Os/OsErr.h"

void ColorAverageRoundUp(u32 count, const u8* colours, u8* out) {
    ASSERT(count);
    ASSERT(colours && out);
    for (u32 channel = 0; channel < 3; ++channel) {
        u32 sum = 0;
        // Averaging the complements turns the truncating division into rounding up: 10 and 11 give
        // 245 + 244 = 489, then 244, then 11.
        for (u32 i = 0; i < count; ++i)
            sum += 255u - colours[3 * i + channel];
        out[channel] = (u8)(255u - sum / count);
    }
}

float ColorHueToChannel(float p, float q, float t) {
    // One wrap is enough for a hue of 0 to 1 shifted by a third.
    if (t < 0.0f)
        t += 1.0f;
    else if (t > 1.0f)
        t -= 1.0f;
    float value;
    if (6.0f * t < 1.0f)
        value = p + (q - p) * 6.0f * t;
    else if (2.0f * t < 1.0f)
        value = q;
    else if (3.0f * t < 2.0f)
        value = p + (q - p) * (0.666666f - t) * 6.0f;
    else
        value = p;
    if (value < 0.0f)
        value = 0.0f;
    else if (value > 1.0f)
        value = 1.0f;
    return value;
}

void ColorHslToRgb(float h, float s, float l, float* r, float* g, float* b) {
    ASSERT(r && g && b);
    if (s == 0.0f) {
        *r = *g = *b = l;
        return;
    }
    // q is the highest channel level and p the lowest: l = 0.5 with s = 1 gives 1 and 0.
    const float q = l < 0.5f ? l * (1.0f + s) : l + s - l * s;
    const float p = 2.0f * l - q;
    *r = ColorHueToChannel(p, q, h + 0.333333f);
    *g = ColorHueToChannel(p, q, h);
    *b = ColorHueToChannel(p, q, h - 0.333333f);
}

void ColorRgbToHsl(float r, float g, float b, float* h, float* s, float* l) {
    ASSERT(h && s && l);
    const float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
    *l = (max + min) * 0.5f;
    // Grey has no hue, and returning here keeps d below from being a zero divisor.
    if (max == min) {
        *h = *s = 0.0f;
        return;
    }
    const float d = max - min;
    *s = *l < 0.5f ? d / (max + min) : d / (2.0f - max - min);
    const float dr = ((max - r) / 6.0f + d / 2.0f) / d;
    const float dg = ((max - g) / 6.0f + d / 2.0f) / d;
    const float db = ((max - b) / 6.0f + d / 2.0f) / d;
    float hue;
    if (r == max)
        hue = db - dg;
    else if (g == max)
        hue = 0.333333f + dr - db;
    else
        hue = 0.666666f + dg - dr;
    // Hues just below red come out negative: r = 1, g = 0, b = 0.5 gives -1/12, which becomes
    // 11/12.
    if (hue < 0.0f)
        hue += 1.0f;
    if (hue > 1.0f)
        hue -= 1.0f;
    *h = hue;
}
