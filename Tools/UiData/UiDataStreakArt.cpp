// The streaks' ribbons: u runs along the trail (a tenth of the picture a
// segment, wrapping), v across it. Each is soft at both edges; the streak
// classes shift its hue, saturation and value. Beside them the agents' blob
// shadow, another soft effect the ground takes.
#include "UiDataPaint.h"

using namespace uidata;

namespace {

// Narrow along the trail: segments are a few pixels wide, and a wide picture
// would be drawn from its smallest levels there, speckled.
constexpr u32 STREAK_W = 16, STREAK_H = 64;

// Paints from the brightness and opacity at (u, v), both in 0..1; the
// colour runs from the body's to the core's with the brightness.
UiDataPicture PaintRibbon(u32 body, u32 core, float (*light)(float u, float v), float (*cover)(float u, float v)) {
    UiDataPicture p = Blank(STREAK_W, STREAK_H);
    for (u32 py = 0; py < STREAK_H; ++py) {
        for (u32 px = 0; px < STREAK_W; ++px) {
            const float u = ((float)px + 0.5f) / STREAK_W, v = ((float)py + 0.5f) / STREAK_H;
            const u32 colour = SkinPaint::Mix(body, core, std::clamp(light(u, v), 0.0f, 1.0f));
            const u32 alpha = (u32)std::lround(std::clamp(cover(u, v), 0.0f, 1.0f) * 255);
            p.pixels[(size_t)py * STREAK_W + px] = (colour & 0x00FFFFFF) | alpha << 24;
        }
    }
    return p;
}

// A slow swell along the trail that wraps seamlessly; a picture spans ten
// segments, so anything finer would shimmer as the ribbon grows.
float Strands(float u, float v) {
    return 0.5f + 0.3f * std::sin(TURN * u + 2 * v) + 0.2f * std::sin(TURN * u * 2 - 3 * v + 1.3f);
}

// A glow: warm gold round a pale core, fading evenly to both edges.
UiDataPicture PaintGlow() {
    return PaintRibbon(
        0xFFC8943E, 0xFFFFF4D8,
        [](float u, float v) {
            const float across = std::sin(3.14159265f * v);
            return across * across * (0.85f + 0.15f * Strands(u, v));
        },
        [](float u, float v) {
            const float across = std::pow(std::sin(3.14159265f * v), 1.5f);
            return across * (0.8f + 0.2f * Strands(u, v));
        });
}

// A blade's sweep: a bright rim along the edge the blade's tip draws (v = 1),
// a cool body thinning toward the hilt.
UiDataPicture PaintSweep() {
    return PaintRibbon(
        0xFF6E8FB8, 0xFFF2F8FF,
        [](float u, float v) {
            const float rim = std::exp(-(v - 0.86f) * (v - 0.86f) / 0.004f);
            return 0.25f + 0.75f * rim + 0.08f * Strands(u, v);
        },
        [](float u, float v) {
            const float body = Smooth(0.0f, 0.7f, v) * (1 - Smooth(0.93f, 1.0f, v));
            return body * (0.85f + 0.15f * Strands(u, v));
        });
}

// The ground under an agent is darkened by this picture's colour: a soft
// dark pool, deepest at the centre and gone well before the edge, so that
// the clamped border never shows.
constexpr u32 BLOB_SIDE = 64;
constexpr float BLOB_DEPTH = 0.85f;

UiDataPicture PaintBlobShadow() {
    UiDataPicture p = Blank(BLOB_SIDE, BLOB_SIDE);
    for (u32 py = 0; py < BLOB_SIDE; ++py) {
        for (u32 px = 0; px < BLOB_SIDE; ++px) {
            const float x = ((float)px + 0.5f) / BLOB_SIDE * 2 - 1, y = ((float)py + 0.5f) / BLOB_SIDE * 2 - 1;
            const float r = std::sqrt(x * x + y * y);
            const float falloff = 1 - Smooth(0.1f, 0.95f, r);
            const u32 g = (u32)std::lround(std::clamp(BLOB_DEPTH * falloff, 0.0f, 1.0f) * 255);
            p.pixels[(size_t)py * BLOB_SIDE + px] = 0xFF000000 | g << 16 | g << 8 | g;
        }
    }
    return p;
}

}  // namespace

const UiDataArt* UiDataStreakArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_DATA_STREAK_GLOW, "streak ribbon, glow", [] { return PaintGlow(); }},
        {UI_DATA_STREAK_SWEEP, "streak ribbon, blade sweep", [] { return PaintSweep(); }},
        {UI_DATA_SHADOW_BLOB, "agent blob shadow", [] { return PaintBlobShadow(); }},
    };
    *count = arrsize(ART);
    return ART;
}
