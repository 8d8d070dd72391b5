// Ground-like tile blocks and alpha masks for the block kernels' tests and
// benchmark, and the exact blends and averages that libsquish's decodes of
// the inputs give, to measure the kernels' blocks against.
#pragma once

#include <squish.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Engine/Map/Terrain/Private/TrnBlock.h"

namespace TrnBlockSamples {

inline u32 Below(CRandom& rnd, u32 n) {
    return rnd.Get() % n;
}

// A ground tile picture, RGBA: two ground colours mixed by smooth value
// noise on an 8-texel lattice, shaded on a 4-texel lattice, with fine noise.
struct GroundImage {
    u32 w = 0, h = 0;
    std::vector<u8> rgba;

    // The 4 x 4 texels of block (bx, by).
    void Block(u32 bx, u32 by, u8 out[64]) const {
        for (u32 y = 0; y < 4; ++y)
            std::memcpy(out + 16 * y, &rgba[((size_t)(4 * by + y) * w + 4 * bx) * 4], 16);
    }
};

inline GroundImage MakeGround(CRandom& rnd, u32 w, u32 h) {
    static const u8 GROUND[][3] = {{86, 120, 44}, {112, 96, 70}, {150, 140, 128}, {196, 178, 128}, {60, 84, 40}};
    const u8* a = GROUND[Below(rnd, 5)];
    const u8* b = GROUND[Below(rnd, 5)];
    auto lattice = [&](u32 step) {
        std::vector<float> v((w / step + 2) * (h / step + 2));
        for (float& x : v)
            x = rnd.GetFloat();
        return v;
    };
    const std::vector<float> mix = lattice(8), shade = lattice(4);
    auto smooth = [&](const std::vector<float>& v, u32 step, u32 x, u32 y) {
        const u32 cols = w / step + 2, i = x / step, j = y / step;
        const float fx = (float)(x % step) / (float)step, fy = (float)(y % step) / (float)step;
        const float top = v[j * cols + i] * (1 - fx) + v[j * cols + i + 1] * fx;
        const float bottom = v[(j + 1) * cols + i] * (1 - fx) + v[(j + 1) * cols + i + 1] * fx;
        return top * (1 - fy) + bottom * fy;
    };
    GroundImage img;
    img.w = w;
    img.h = h;
    img.rgba.resize((size_t)w * h * 4);
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            const float m = smooth(mix, 8, x, y), s = 40 * smooth(shade, 4, x, y) - 20;
            u8* p = &img.rgba[((size_t)y * w + x) * 4];
            for (u32 ch = 0; ch < 3; ++ch) {
                const float v = a[ch] * (1 - m) + b[ch] * m + s + (float)Below(rnd, 13) - 6;
                p[ch] = (u8)(v < 0 ? 0 : v > 255 ? 255 : v);
            }
            p[3] = 255;
        }
    }
    return img;
}

enum Mask { MASK_EMPTY, MASK_OPAQUE, MASK_RAMP, MASK_DIAGONAL, MASK_NOISE, MASK_SPOT, MASK_KINDS };

// 64 bits of 4-bit alpha, texel 0 lowest, of one mask kind.
inline u64 AlphaMask(CRandom& rnd, Mask kind) {
    u64 alpha = 0;
    const u32 spot = Below(rnd, 16);
    for (u32 t = 0; t < 16; ++t) {
        const u32 x = t & 3, y = t >> 2;
        u32 a = 0;
        switch (kind) {
        case MASK_EMPTY: a = 0; break;
        case MASK_OPAQUE: a = 15; break;
        case MASK_RAMP: a = 5 * x; break;
        case MASK_DIAGONAL: a = (x + y) * 15 / 6; break;
        case MASK_NOISE: a = Below(rnd, 16); break;
        case MASK_SPOT: a = t == spot ? 15 : 0; break;
        case MASK_KINDS: break;
        }
        alpha |= (u64)a << (4 * t);
    }
    return alpha;
}

// A layer block: the texels' colour as libsquish's DXT3 colour part (read in
// 4-colour mode, as the layers are) under the given alpha.
inline TrnLayerBlock MakeLayer(const u8 rgba[64], u64 alpha) {
    TrnLayerBlock layer;
    squish::Compress(rgba, layer.bytes, squish::kDxt3 | squish::kColourRangeFit);
    for (u32 i = 0; i < 8; ++i)
        layer.bytes[i] = (u8)(alpha >> (8 * i));
    return layer;
}

struct Rgb {
    float c[16][3];
};

// A layer's colour as libsquish decodes it.
inline Rgb DecodeLayer(const TrnLayerBlock& layer) {
    u8 rgba[64];
    squish::Decompress(rgba, layer.bytes, squish::kDxt3);
    Rgb out;
    for (u32 t = 0; t < 16; ++t)
        for (u32 ch = 0; ch < 3; ++ch)
            out.c[t][ch] = rgba[4 * t + ch];
    return out;
}

inline Rgb DecodeColour(const void* block) {
    u8 rgba[64];
    squish::Decompress(rgba, block, squish::kDxt1);
    Rgb out;
    for (u32 t = 0; t < 16; ++t)
        for (u32 ch = 0; ch < 3; ++ch)
            out.c[t][ch] = rgba[4 * t + ch];
    return out;
}

// The exact blend of the decoded layers, bottom to top.
inline Rgb ExactBlend(const TrnLayerBlock* const* first, const TrnLayerBlock* const* end) {
    Rgb cur = DecodeLayer(**first);
    for (const TrnLayerBlock* const* layer = first + 1; layer < end; ++layer) {
        const Rgb over = DecodeLayer(**layer);
        for (u32 t = 0; t < 16; ++t) {
            const float a = (float)((((const u8*)(*layer)->bytes)[t / 2] >> (4 * (t & 1))) & 15) / 15.0f;
            for (u32 ch = 0; ch < 3; ++ch)
                cur.c[t][ch] = a * over.c[t][ch] + (1 - a) * cur.c[t][ch];
        }
    }
    return cur;
}

// The exact 2 x 2 average of blocks[0], [1], [rowStride], [rowStride + 1].
inline Rgb ExactHalf(const TrnColourBlock* blocks, u32 rowStride) {
    const Rgb quad[4] = {DecodeColour(&blocks[0]), DecodeColour(&blocks[1]), DecodeColour(&blocks[rowStride]),
                         DecodeColour(&blocks[rowStride + 1])};
    Rgb out;
    for (u32 t = 0; t < 16; ++t) {
        const u32 y = t >> 2, x = t & 3;
        const Rgb& s = quad[(y >> 1) * 2 + (x >> 1)];
        const u32 at = (y & 1) * 8 + (x & 1) * 2;
        for (u32 ch = 0; ch < 3; ++ch)
            out.c[t][ch] = (s.c[at][ch] + s.c[at + 1][ch] + s.c[at + 4][ch] + s.c[at + 5][ch]) / 4;
    }
    return out;
}

// libsquish's range fit of the same texels, the established encoder's block.
inline void SquishEncode(const Rgb& exact, u8 block[8]) {
    u8 rgba[64];
    for (u32 t = 0; t < 16; ++t) {
        for (u32 ch = 0; ch < 3; ++ch)
            rgba[4 * t + ch] = (u8)std::lround(exact.c[t][ch]);
        rgba[4 * t + 3] = 255;
    }
    squish::Compress(rgba, block, squish::kDxt1 | squish::kColourRangeFit);
}

// Squared error over the three channels, summed, and its count.
struct Error {
    double sum = 0;
    u64 count = 0;
    void Add(const Rgb& a, const Rgb& b) {
        for (u32 t = 0; t < 16; ++t)
            for (u32 ch = 0; ch < 3; ++ch) {
                const double d = (double)a.c[t][ch] - (double)b.c[t][ch];
                sum += d * d;
            }
        count += 48;
    }
    double Rmse() const { return count ? std::sqrt(sum / (double)count) : 0; }
};

}  // namespace TrnBlockSamples
