// Painting in the skin's way, on the CPU: shapes as tests of a point, each
// pixel covered by the share of its 4 x 4 samples inside, colours laid source
// over destination (not premultiplied), and vertical gradients row by row.
// The skin's own pictures and the UI shell's art (Tools/UiData) both paint so.
#pragma once

#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlTypes.h"

namespace SkinPaint {

constexpr u32 SAMPLES = 4;

// A gradient's two ends.
struct Gradient {
    u32 top, bottom;
};

inline u32 Mix(u32 a, u32 b, float t) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        const float ca = (float)(a >> shift & 0xFF);
        const float cb = (float)(b >> shift & 0xFF);
        out |= (u32)std::lround(ca + (cb - ca) * t) << shift;
    }
    return out;
}

// Source over destination.
inline void Over(u32* dst, u32 argb, float cover) {
    const float sa = (float)(argb >> 24) / 255 * cover;
    const float da = (float)(*dst >> 24) / 255;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0)
        return;
    u32 out = (u32)std::lround(oa * 255) << 24;
    for (u32 shift = 0; shift < 24; shift += 8) {
        const float sc = (float)(argb >> shift & 0xFF);
        const float dc = (float)(*dst >> shift & 0xFF);
        out |= (u32)std::lround((sc * sa + dc * da * (1 - sa)) / oa) << shift;
    }
    *dst = out;
}

// A width x height area of ARGB pixels, top row first, rows stride pixels
// apart; x and y count in pixels from the area's top-left corner.
class Area {
public:
    Area(u32* pixels, u32 stride, u32 width, u32 height)
        : m_pixels(pixels), m_stride(stride), m_width(width), m_height(height) {}

    template <class Inside>
    void Fill(u32 argb, Inside inside) {
        for (u32 y = 0; y < m_height; ++y)
            for (u32 x = 0; x < m_width; ++x) {
                u32 hits = 0;
                for (u32 sy = 0; sy < SAMPLES; ++sy)
                    for (u32 sx = 0; sx < SAMPLES; ++sx)
                        hits += inside((float)x + ((float)sx + 0.5f) / SAMPLES, (float)y + ((float)sy + 0.5f) / SAMPLES)
                                    ? 1u
                                    : 0u;
                if (hits)
                    Over(&m_pixels[(size_t)y * m_stride + x], argb, (float)hits / (SAMPLES * SAMPLES));
            }
    }
    // A vertical gradient over the pixels where inside holds.
    template <class Inside>
    void FillGradient(const Gradient& g, Inside inside) {
        for (u32 row = 0; row < m_height; ++row) {
            const float t = m_height > 1 ? (float)row / (float)(m_height - 1) : 0;
            const u32 colour = Mix(g.top, g.bottom, t);
            Fill(colour, [&](float x, float y) { return y >= (float)row && y < (float)row + 1 && inside(x, y); });
        }
    }
    u32 Width() const { return m_width; }
    u32 Height() const { return m_height; }

private:
    u32* m_pixels;
    u32 m_stride;
    u32 m_width;
    u32 m_height;
};

// --- shapes ---
inline auto RoundRect(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        const float cx = std::clamp(x, x0 + radius, x1 - radius);
        const float cy = std::clamp(y, y0 + radius, y1 - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

inline auto Disc(float cx, float cy, float radius) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

inline float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    return std::sqrt(px * px + py * py);
}

}  // namespace SkinPaint
