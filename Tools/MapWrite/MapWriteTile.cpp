// The ground tiles' pictures: each seen from a few metres up, in the warm,
// sunlit colours of the town's stone and plaster.
#include "Tools/MapWrite/MapWriteTile.h"

#include <cmath>

#include "Base/Os/OsMem.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/ImgFile.h"
#include "Tools/ModelWrite/ModelWriteMesh.h"

namespace {

constexpr u32 S = MAP_WRITE_TILE_SIZE;
constexpr u32 FILE_SIZE = 2 * S;

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Meadow grass: clumps of fresh and dry blades over darker ground, with a
// few flowers.
u32 Grass(u32 x, u32 y) {
    const float patch = ModelWriteFbm(x, y, S, 2, 401);
    const float blades = ModelWriteFbm(x, y, S, 32, 402);
    const float fine = ModelWriteNoise((float)x / 2, (float)y / 2, S / 2, 403);
    const float dry = 0.55f * std::clamp((patch - 0.5f) * 2.5f, 0.0f, 1.0f);
    const float k = 0.7f + 0.3f * blades + 0.16f * (fine - 0.5f);
    float r = Mix(84, 140, dry) * k, g = Mix(136, 146, dry) * k, b = Mix(50, 64, dry) * k;
    if ((ModelWriteHash(x / 2, y / 2, 404) & 0x3FF) == 0) {
        const bool white = ModelWriteHash(x / 2, y / 2, 405) & 1;
        r = white ? 236 : 226, g = white ? 232 : 200, b = white ? 214 : 70;
    }
    return ModelWriteArgb(r, g, b);
}

// A pebble in some of the 8 x 8 cells: its brightness at (x, y), or 0.
float Pebble(u32 x, u32 y, u32 seed) {
    const u32 h = ModelWriteHash(x / 8, y / 8, seed);
    if ((h & 3) != 0)
        return 0;
    const float cx = 2 + (float)(h >> 4 & 3), cy = 2 + (float)(h >> 6 & 3), radius = 1.2f + (float)(h >> 8 & 3) * 0.4f;
    const float dx = (float)(x % 8) - cx, dy = (float)(y % 8) - cy;
    const float d = std::sqrt(dx * dx + dy * dy) / radius;
    return d < 1 ? 1 - 0.4f * d : 0;
}

// Square setts in a running bond, rounded and worn, grey-brown, each of its
// own tint, with earth in the joints.
u32 Cobbles(u32 x, u32 y) {
    constexpr u32 W = 16;
    u32 column, row;
    const bool joint = ModelWriteBond(x, y, W, W, 2, &column, &row);
    const float n = ModelWriteFbm(x, y, S, 16, 411);
    const float earth = 0.75f + 0.35f * ModelWriteFbm(x, y, S, 32, 413);
    // Darker towards the sett's edges, as a rounded top catches the light;
    // the corners worn off down to the joint.
    const u32 shifted = (x + (row & 1) * (W / 2)) % W;
    const float u = ((float)shifted - 9) / 7, v = ((float)(y % W) - 9) / 7;
    const float r2 = u * u * u * u + v * v * v * v;
    if (joint || r2 > 1.1f + 0.5f * (n - 0.5f))
        return ModelWriteArgb(88 * earth, 74 * earth, 56 * earth);
    const u32 h = ModelWriteHash(column % (S / W), row, 412);
    const float tint = (float)(h & 0xFF) / 255.0f, warm = (float)(h >> 8 & 0xFF) / 255.0f;
    const float k = (1 - 0.3f * r2) * (0.7f + 0.18f * tint + 0.2f * n);
    return ModelWriteArgb(Mix(148, 178, warm) * k, Mix(144, 156, warm) * k, Mix(138, 122, warm) * k);
}

// Trodden earth with small stones and darker damp hollows.
u32 Dirt(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, S, 8, 421);
    const float fine = ModelWriteFbm(x, y, S, 32, 422);
    const float damp = std::clamp((0.45f - ModelWriteFbm(x, y, S, 4, 423)) * 4, 0.0f, 1.0f);
    const float k = (0.78f + 0.22f * n + 0.1f * (fine - 0.5f)) * (1 - 0.22f * damp);
    const float stone = Pebble(x, y, 424);
    if (stone > 0)
        return ModelWriteArgb(152 * stone, 140 * stone, 118 * stone);
    return ModelWriteArgb(128 * k, 98 * k, 66 * k);
}

// Pale sand in wind ripples, speckled with darker grains.
u32 Sand(u32 x, u32 y) {
    const float n = ModelWriteFbm(x, y, S, 8, 431);
    // Ripples across the tile, whole waves per repeat, bent by the noise.
    const float phase = ((float)x + 0.5f * (float)y) / (float)S * 2 * MODEL_WRITE_PI * 6 + n * 4;
    const float ripple = 0.5f + 0.5f * std::sin(phase);
    const float grain = (float)(ModelWriteHash(x, y, 432) & 0xFF) / 255.0f;
    const float k = 0.86f + 0.08f * ripple + 0.08f * (n - 0.5f) - (grain > 0.93f ? 0.16f : 0.0f);
    return ModelWriteArgb(216 * k, 196 * k, 150 * k);
}

using Texel = u32 (*)(u32, u32);
const Texel TEXELS[MAP_WRITE_TILE_COUNT] = {Grass, Cobbles, Dirt, Sand};

}  // namespace

std::vector<u32> MapWriteTilePicture(u32 tile) {
    std::vector<u32> out(S * S);
    if (tile >= MAP_WRITE_TILE_COUNT)
        return {};
    for (u32 y = 0; y < S; ++y)
        for (u32 x = 0; x < S; ++x)
            out[y * S + x] = TEXELS[tile](x, y);
    return out;
}

std::vector<u8> MapWriteTileFile(u32 tile) {
    const std::vector<u32> picture = MapWriteTilePicture(tile);
    if (picture.empty())
        return {};
    ImgStaticInit();
    const ImgDims dims = {FILE_SIZE, FILE_SIZE};
    ImgBits argb = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* texels = (u32*)argb[0];
    for (u32 y = 0; y < FILE_SIZE; ++y)
        for (u32 x = 0; x < FILE_SIZE; ++x)
            texels[y * FILE_SIZE + x] = picture[(y % S) * S + x % S];
    ImgBits dxt = ImgMemAlloc(GR_FORMAT_DXT3, dims, 1, nullptr);
    ImgBlt(dxt, nullptr, GR_FORMAT_DXT3, nullptr, argb, nullptr, GR_FORMAT_ARGB8888, nullptr, dims, 1, 0, nullptr);
    ImgFileData out;
    const bool ok = ImgDdsEncode(dxt, nullptr, GR_FORMAT_DXT3, dims, 1, &out) != 0;
    MemFree(dxt);
    MemFree(argb);
    return ok ? std::vector<u8>(out.Ptr(), out.Ptr() + out.Count()) : std::vector<u8>{};
}
