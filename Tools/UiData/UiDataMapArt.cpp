// Map pictures and the tabards' cloth: a parchment chart of a coast with a
// river, woods, roads and towns, and the folds and hem that lie over a cape.
#include "Ov/Ui/Frames/UiFrames.h"
#include "UiDataPaint.h"

using namespace uidata;
using SkinPaint::RoundRect;

namespace {

constexpr u32 MAP_SIZE = 256;
constexpr u32 CLOTH_W = 128, CLOTH_H = 256;

// Smooth value noise from a few sines: enough for stains and shores.
float Wave(float x, float y, float seed) {
    return 0.5f * std::sin(x * 0.043f + seed) * std::cos(y * 0.037f - seed * 0.7f) +
           0.3f * std::sin((x + y) * 0.081f + seed * 1.3f) + 0.2f * std::sin(x * 0.19f - y * 0.13f + seed * 2.1f);
}

// The sea's reach: the west coast and a bay in the south.
float CoastDistance(float x, float y) {
    const float west = x - (62 + 16 * std::sin(y * 0.031f) + 7 * std::sin(y * 0.093f + 1));
    const float south = (206 + 10 * std::sin(x * 0.047f + 2) + 5 * std::sin(x * 0.12f)) - y;
    return std::min(west, south);
}

UiDataPicture PaintMap() {
    UiDataPicture p = Blank(MAP_SIZE, MAP_SIZE);
    for (u32 py = 0; py < MAP_SIZE; ++py) {
        for (u32 px = 0; px < MAP_SIZE; ++px) {
            const float x = (float)px + 0.5f, y = (float)py + 0.5f;
            const float stain = Wave(x, y, 1.7f);
            u32 colour = SkinPaint::Mix(0xFFEAD9AE, 0xFFC9AF7E, 0.5f + 0.35f * stain);
            const float coast = CoastDistance(x, y);
            if (coast < 0) {
                const float depth = std::min(1.0f, -coast / 40);
                colour = SkinPaint::Mix(0xFF8FAAB0, 0xFF4E6E82, depth);
                // Wave lines along the shore.
                if (std::fabs(std::fmod(-coast, 9.0f) - 4.5f) < 0.6f && -coast < 30)
                    colour = SkinPaint::Mix(colour, 0xFFD8E2DC, 0.35f);
            } else if (coast < 3) {
                colour = SkinPaint::Mix(colour, 0xFFA89062, 0.6f);
            }
            // Woods on the higher ground.
            const float wood = Wave(x * 1.6f, y * 1.6f, 4.2f);
            if (coast > 6 && wood > 0.45f)
                colour = SkinPaint::Mix(colour, 0xFF5F7A44, std::min(0.75f, (wood - 0.45f) * 4));
            p.pixels[(size_t)py * MAP_SIZE + px] = colour;
        }
    }
    Canvas c(&p, 0, 0, MAP_SIZE, MAP_SIZE);
    // The shore line, the river to the bay and the road between the towns.
    const Inside shore = [](float x, float y) {
        const float d = CoastDistance(x, y);
        return d > -1.1f && d < 0.2f;
    };
    c.Fill(0xFF5A4630, shore);
    const std::vector<std::pair<float, float>> river = {{196, 14}, {178, 52}, {186, 92}, {160, 130}, {150, 170},
                                                        {126, 196}, {118, 214}};
    for (size_t i = 0; i + 1 < river.size(); ++i)
        c.Fill(0xFF5A7E96, Stroke(river[i].first, river[i].second, river[i + 1].first, river[i + 1].second, 2.4f));
    const std::vector<std::pair<float, float>> towns = {{98, 58}, {150, 104}, {214, 150}, {104, 176}};
    for (size_t i = 0; i + 1 < towns.size(); ++i) {
        const auto [ax, ay] = towns[i];
        const auto [bx, by] = towns[i + 1];
        // Dashes of a road.
        for (float t = 0; t < 1; t += 0.12f) {
            const float u = std::min(1.0f, t + 0.07f);
            c.Fill(0xC0704A28, Stroke(ax + (bx - ax) * t, ay + (by - ay) * t, ax + (bx - ax) * u, ay + (by - ay) * u,
                                      1.6f));
        }
    }
    for (const auto& [tx, ty] : towns) {
        c.Fill(0xFF3A2A1C, RoundRect(tx - 5, ty - 5, tx + 5, ty + 5, 1.5f));
        c.Fill(0xFFB0502E, RoundRect(tx - 3.5f, ty - 3.5f, tx + 3.5f, ty + 3.5f, 1));
    }
    // A compass rose in the sea.
    c.Fill(0xD0F0E6C8, Polygon({{34, 214}, {38, 230}, {34, 246}, {30, 230}}));
    c.Fill(0xD0F0E6C8, Polygon({{18, 230}, {34, 226}, {50, 230}, {34, 234}}));
    c.Fill(0xFF5A4630, Ring(34, 230, 9, 1.2f));
    // The chart's double border.
    c.Fill(0xFF4A3622, Frame(2, 2, MAP_SIZE - 2, MAP_SIZE - 2, 4));
    c.Fill(0xFF8A6A42, Frame(8, 8, MAP_SIZE - 8, MAP_SIZE - 8, 1.2f));
    return p;
}

// Multiplied over the cape: light cloth with soft folds, darker towards the
// hem, and a woven grain.
UiDataPicture PaintCloth() {
    UiDataPicture p = Blank(CLOTH_W, CLOTH_H);
    for (u32 py = 0; py < CLOTH_H; ++py) {
        for (u32 px = 0; px < CLOTH_W; ++px) {
            const float x = ((float)px + 0.5f) / CLOTH_W, y = ((float)py + 0.5f) / CLOTH_H;
            const float folds = 0.5f + 0.5f * std::sin(y * 6.283f * 3.5f + 0.6f * std::sin(x * 6.283f));
            const float edge = std::min(std::min(x, 1 - x) * 2, std::min(y, 1 - y) * 4);
            const float hem = std::clamp(edge * 6, 0.0f, 1.0f);
            const float grain = ((px + py) % 4 < 2) ? 1.0f : 0.96f;
            const float light = std::clamp((0.78f + 0.22f * folds) * (0.55f + 0.45f * hem) * grain, 0.0f, 1.0f);
            const u32 v = (u32)std::lround(light * 255);
            p.pixels[(size_t)py * CLOTH_W + px] = 0xFF000000 | v << 16 | v << 8 | v;
        }
    }
    return p;
}

}  // namespace

const UiDataArt* UiDataMapArt(u32* count) {
    static const UiDataArt ART[] = {
        {UI_MAP_IMAGE_FILE_MAP0, "map picture, home coast", [] { return PaintMap(); }},
        {UI_TABARD_OVERLAY_FILE, "tabard cloth", [] { return PaintCloth(); }},
    };
    *count = arrsize(ART);
    return ART;
}
