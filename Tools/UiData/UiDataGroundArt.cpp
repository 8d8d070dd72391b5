// The art laid on the ground among the agents: the selection rings under a
// target (white, the views tint them) and the footprints' atlases.
#include "UiDataPaint.h"

using namespace uidata;

namespace {

u32 Grey(float alpha, float value) {
    const u32 a = (u32)std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255);
    const u32 v = (u32)std::lround(std::clamp(value, 0.0f, 1.0f) * 255);
    return a << 24 | v << 16 | v << 8 | v;
}

// --- selection rings ---

// The overlay spans the ring's diameter: the band sits near the edge, soft on
// both sides, with a faint glow spilling inward so that it reads on grass.
constexpr u32 RING_SIDE = 128;
constexpr float RING_RADIUS = 0.84f, RING_HALF_WIDTH = 0.07f;
constexpr u32 RING_DASHES = 16;

UiDataPicture PaintRing(bool dashed) {
    UiDataPicture p = Blank(RING_SIDE, RING_SIDE);
    for (u32 py = 0; py < RING_SIDE; ++py)
        for (u32 px = 0; px < RING_SIDE; ++px) {
            const float x = ((float)px + 0.5f) / RING_SIDE * 2 - 1, y = ((float)py + 0.5f) / RING_SIDE * 2 - 1;
            const float r = std::sqrt(x * x + y * y);
            const float off = std::fabs(r - RING_RADIUS);
            float band = 1 - Smooth(RING_HALF_WIDTH * 0.55f, RING_HALF_WIDTH, off);
            float glow = r < RING_RADIUS ? 0.28f * (1 - Smooth(0.0f, 0.3f, RING_RADIUS - r)) : 0.0f;
            if (dashed) {
                // Each dash takes three fifths of its period, its ends softened.
                const float turn = std::atan2(y, x) / TURN + 0.5f;
                const float phase = turn * RING_DASHES - std::floor(turn * RING_DASHES);
                const float dash = Smooth(0.0f, 0.06f, phase) * (1 - Smooth(0.54f, 0.6f, phase));
                band *= dash;
                glow *= 0.4f + 0.6f * dash;
            }
            // The band is brightest along its middle, a little greyer at its edges.
            const float value = 0.82f + 0.18f * (1 - Smooth(0.0f, RING_HALF_WIDTH, off));
            p.pixels[(size_t)py * RING_SIDE + px] = Grey(std::max(band, glow), value);
        }
    return p;
}

// --- footprints ---

// Four columns a quarter wide and two rows half high, each cell one print
// with its toe at the top: columns 0 and 1 two boots (tread and smooth), 2
// and 3 two bare feet, all of the left foot (the right one is drawn
// mirrored). Row 0 is a crisp, deep print; row 1 a fainter, scuffed one.
constexpr u32 PRINT_SIDE = 256, PRINT_CELL_W = 64, PRINT_CELL_H = 128;

// How much of the print covers (u, v) of a cell, u across from 0 to 1, v from
// the toe (0) to the heel (1); 0 outside.
float BootSole(float u, float v, bool tread) {
    // The sole's ball, the waist and the heel, the arch on the inner (right) side.
    const float ball = std::hypot((u - 0.47f) / 0.29f, (v - 0.33f) / 0.25f);
    const float heel = std::hypot((u - 0.5f) / 0.24f, (v - 0.8f) / 0.13f);
    const float waistHalf = 0.2f - 0.05f * Smooth(0.5f, 0.62f, v);
    const float waist = v > 0.4f && v < 0.8f ? std::fabs(u - 0.45f) / waistHalf : 2.0f;
    const float d = std::min({ball, heel, waist});
    float cover = 1 - Smooth(0.85f, 1.0f, d);
    // Tread bars across the sole and the heel, a gap at the waist.
    if (tread) {
        const float bars = 0.5f + 0.5f * std::cos(v * 62.0f);
        cover *= 0.72f + 0.28f * Smooth(0.3f, 0.7f, bars);
        cover *= v > 0.6f && v < 0.66f ? 0.6f : 1.0f;
    }
    return cover;
}

float BareFoot(float u, float v, u32 variant) {
    const float spread = variant ? 0.03f : 0.0f;
    const float sole = std::hypot((u - 0.48f) / 0.25f, (v - 0.45f) / 0.22f);
    const float heel = std::hypot((u - 0.52f) / 0.19f, (v - 0.8f) / 0.13f);
    const float outer = v > 0.45f && v < 0.8f ? std::fabs(u - 0.4f) / 0.13f : 2.0f;
    float d = std::min({sole, heel, outer});
    // Five toes, the big one on the inner side, smaller outward.
    const float toes[5][3] = {{0.63f, 0.17f, 0.09f}, {0.49f, 0.13f, 0.064f}, {0.38f, 0.15f, 0.058f},
                              {0.29f, 0.19f, 0.052f}, {0.22f, 0.25f, 0.046f}};
    for (u32 t = 0; t < 5; ++t) {
        const float tx = toes[t][0] - spread * (float)t, r = toes[t][2];
        d = std::min(d, std::hypot((u - tx) / (r * 1.6f), (v - toes[t][1]) / (r * 1.1f)));
    }
    return 1 - Smooth(0.8f, 1.0f, d);
}

// The print's depth at (u, v) of a cell of a column and row: deepest under
// the ball and the heel, the scuffed row shallower and blurred at its edge.
float PrintDepth(u32 column, u32 row, float u, float v) {
    float cover = column < 2 ? BootSole(u, v, column == 0) : BareFoot(u, v, column - 2);
    const float press = 0.8f + 0.2f * (std::exp(-std::pow((v - 0.33f) / 0.15f, 2)) + std::exp(-std::pow((v - 0.8f) / 0.1f, 2)));
    if (row == 1) {
        // A drag mark trails from the toe, as of a foot set down in passing.
        const float drag = (1 - Smooth(0.0f, 0.06f, std::fabs(u - 0.48f) - 0.16f)) * Smooth(0.0f, 0.1f, v) *
                           (1 - Smooth(0.1f, 0.25f, v)) * 0.35f;
        cover = std::max(cover * 0.62f, drag);
    }
    return std::clamp(cover * press, 0.0f, 1.0f);
}

// Cell coordinates of a texel of the atlas.
void CellOf(u32 px, u32 py, u32* column, u32* row, float* u, float* v) {
    *column = px / PRINT_CELL_W;
    *row = py / PRINT_CELL_H;
    *u = ((float)(px % PRINT_CELL_W) + 0.5f) / PRINT_CELL_W;
    *v = ((float)(py % PRINT_CELL_H) + 0.5f) / PRINT_CELL_H;
}

// An atlas whose every texel is the colour a print's depth gives it.
template <typename ColorOfDepth>
UiDataPicture PaintAtlas(ColorOfDepth colorOf) {
    UiDataPicture p = Blank(PRINT_SIDE, PRINT_SIDE);
    for (u32 py = 0; py < PRINT_SIDE; ++py)
        for (u32 px = 0; px < PRINT_SIDE; ++px) {
            u32 column, row;
            float u, v;
            CellOf(px, py, &column, &row, &u, &v);
            p.pixels[(size_t)py * PRINT_SIDE + px] = colorOf(PrintDepth(column, row, u, v));
        }
    return p;
}

// The plain atlas multiplies the ground by twice its colour: grey 128 where
// no foot pressed leaves the ground as it is, the print darkens it towards a
// damp brown.
UiDataPicture PaintFootprints() {
    return PaintAtlas([](float depth) { return SkinPaint::Mix(0xFF808080, 0xFF5A4A3A, depth); });
}

// The detailed atlas: damp earth as the colour and the print's depth as
// alpha; the shader lights the hollow from the slope of the depth.
UiDataPicture PaintFootprintsDetailed() {
    return PaintAtlas([](float depth) {
        return (u32)std::lround(depth * 255) << 24 | (SkinPaint::Mix(0xFF6A5844, 0xFF46382A, depth) & 0x00FFFFFF);
    });
}

}  // namespace

const UiDataArt* UiDataGroundArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_DATA_SELECT_RING, "selection ring", [] { return PaintRing(false); }},
        {UI_DATA_SELECT_RING_DASHED, "selection ring, dashed", [] { return PaintRing(true); }},
        {UI_DATA_FOOTPRINTS, "footprints", [] { return PaintFootprints(); }},
        {UI_DATA_FOOTPRINTS_DETAILED, "footprints, detailed", [] { return PaintFootprintsDetailed(); }},
    };
    *count = arrsize(ART);
    return ART;
}
