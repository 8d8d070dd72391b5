// The sky's textures, painted: a ramp from the deep blue overhead down to
// the pale, slightly warm haze of the horizon, and clouds from octaves of
// tiling value noise, white with their cover in alpha.
#include "Tools/SkyWrite/SkyWrite.h"

#include <algorithm>
#include <cmath>

namespace {

// An uncompressed 32-bit TGA, top row first; texel(x, y) gives ARGB.
template <typename F>
std::vector<u8> Tga(u32 w, u32 h, F texel) {
    std::vector<u8> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (u8)w, (u8)(w >> 8), (u8)h, (u8)(h >> 8), 32, 0x28};
    bytes.reserve(bytes.size() + 4 * w * h);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            const u32 c = texel(x, y);
            bytes.insert(bytes.end(), {(u8)c, (u8)(c >> 8), (u8)(c >> 16), (u8)(c >> 24)});
        }
    return bytes;
}

u32 Hash(u32 x, u32 y, u32 seed) {
    u32 h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// Value noise in 0..1, repeating every px by py cells.
float Noise(float x, float y, u32 px, u32 py, u32 seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const u32 x0 = (u32)(i32)fx % px, y0 = (u32)(i32)fy % py;
    const u32 x1 = (x0 + 1) % px, y1 = (y0 + 1) % py;
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto v = [&](u32 a, u32 b) { return (float)(Hash(a, b, seed) & 0xFFFF) / 65535.0f; };
    const float top = v(x0, y0) + tx * (v(x1, y0) - v(x0, y0));
    const float bottom = v(x0, y1) + tx * (v(x1, y1) - v(x0, y1));
    return top + ty * (bottom - top);
}

// Fractal noise over a square texture of size texels that tiles: octaves
// from cx by cy cells up, each twice as fine and gain times as strong.
float Fbm(u32 x, u32 y, u32 size, u32 cx, u32 cy, u32 octaves, float gain, u32 seed) {
    float sum = 0, weight = 0, amp = 1;
    for (u32 o = 0; o < octaves; ++o, cx *= 2, cy *= 2, amp *= gain) {
        sum += amp * Noise((float)x * (float)cx / (float)size, (float)y * (float)cy / (float)size, cx, cy, seed + o);
        weight += amp;
    }
    return sum / weight;
}

float Smooth(float e0, float e1, float v) {
    const float t = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

u32 Argb(float a, float r, float g, float b) {
    auto byte = [](float v) { return (u32)std::lround(std::clamp(v, 0.0f, 1.0f) * 255); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The ramp: a row a value of the dome's t, from the zenith (top row) to the
// horizon (bottom row); the same all round.
constexpr u32 RAMP_W = 32, RAMP_H = 128;
u32 Ramp(u32, u32 y) {
    struct Stop {
        float t, r, g, b;
    };
    static const Stop STOPS[] = {
        {0.0f, 0.16f, 0.36f, 0.70f},  {0.35f, 0.24f, 0.48f, 0.81f}, {0.7f, 0.42f, 0.64f, 0.89f},
        {0.88f, 0.64f, 0.79f, 0.94f}, {0.96f, 0.83f, 0.88f, 0.93f}, {1.0f, 0.92f, 0.91f, 0.87f},
    };
    const float t = ((float)y + 0.5f) / (float)RAMP_H;
    u32 i = 0;
    while (i + 2 < std::size(STOPS) && t > STOPS[i + 1].t)
        ++i;
    const Stop& a = STOPS[i];
    const Stop& b = STOPS[i + 1];
    const float k = std::clamp((t - a.t) / (b.t - a.t), 0.0f, 1.0f);
    return Argb(1, a.r + k * (b.r - a.r), a.g + k * (b.g - a.g), a.b + k * (b.b - a.b));
}

constexpr u32 CLOUD_TEX = 256;

// Cirrus: noise stretched along x, thin and bright.
u32 CloudsHigh(u32 x, u32 y) {
    const float n = Fbm(x, y, CLOUD_TEX, 2, 8, 5, 0.55f, 301);
    const float a = 0.75f * Smooth(0.42f, 0.74f, n);
    return Argb(a, 1, 1, 1);
}

// Cumulus: heaped noise, its thick middles a touch grey.
u32 CloudsLow(u32 x, u32 y) {
    const float n = Fbm(x, y, CLOUD_TEX, 4, 4, 6, 0.5f, 401);
    const float cover = Smooth(0.52f, 0.72f, n);
    const float shade = 1 - 0.15f * Smooth(0.66f, 0.85f, n);
    return Argb(0.9f * cover, shade, shade, shade * 1.02f);
}

u32 Noise1(u32 x, u32 y) {
    const float n = Fbm(x, y, CLOUD_TEX, 3, 3, 5, 0.5f, 501);
    return Argb(Smooth(0.42f, 0.8f, n), 1, 1, 1);
}

u32 Noise2(u32 x, u32 y) {
    const float n = Fbm(x, y, CLOUD_TEX, 6, 6, 5, 0.55f, 601);
    return Argb(0.85f * Smooth(0.5f, 0.78f, n), 0.97f, 0.97f, 0.98f);
}

struct Texture {
    u32 fileId;
    const char* name;
};
constexpr Texture TEXTURES[SKY_WRITE_TEXTURES] = {
    {SKY_WRITE_RAMP_DAY, "SkyRampDay"},       {SKY_WRITE_CLOUDS_HIGH, "SkyCloudsHigh"},
    {SKY_WRITE_CLOUDS_LOW, "SkyCloudsLow"},   {SKY_WRITE_CLOUDS_NOISE1, "CloudsNoise1"},
    {SKY_WRITE_CLOUDS_NOISE2, "CloudsNoise2"},
};

}  // namespace

u32 SkyWriteTextureId(const std::string& name) {
    for (const Texture& t : TEXTURES)
        if (name == t.name)
            return t.fileId;
    return 0;
}

std::vector<u8> SkyWriteTexture(u32 fileId) {
    switch (fileId) {
        case SKY_WRITE_RAMP_DAY: return Tga(RAMP_W, RAMP_H, Ramp);
        case SKY_WRITE_CLOUDS_HIGH: return Tga(CLOUD_TEX, CLOUD_TEX, CloudsHigh);
        case SKY_WRITE_CLOUDS_LOW: return Tga(CLOUD_TEX, CLOUD_TEX, CloudsLow);
        case SKY_WRITE_CLOUDS_NOISE1: return Tga(CLOUD_TEX, CLOUD_TEX, Noise1);
        case SKY_WRITE_CLOUDS_NOISE2: return Tga(CLOUD_TEX, CLOUD_TEX, Noise2);
        default: return {};
    }
}

std::vector<std::pair<u32, std::vector<u8>>> SkyWriteTextures() {
    std::vector<std::pair<u32, std::vector<u8>>> out;
    for (const Texture& t : TEXTURES)
        out.emplace_back(t.fileId, SkyWriteTexture(t.fileId));
    return out;
}
