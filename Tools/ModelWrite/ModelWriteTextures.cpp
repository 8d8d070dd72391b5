// The textures of the synthetic models, painted: boards, a tunic, a cape
// and a spark, as uncompressed 32-bit TGA files.
#include <cmath>

#include "Tools/ModelWrite/ModelWrite.h"

namespace {

// An uncompressed 32-bit TGA of n x n texels, texel(x, y) as ARGB, top row first.
template <typename F>
std::vector<u8> TgaOf(u32 n, F texel) {
    std::vector<u8> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (u8)n, (u8)(n >> 8), (u8)n, (u8)(n >> 8), 32, 0x28};
    for (u32 y = 0; y < n; ++y)
        for (u32 x = 0; x < n; ++x) {
            const u32 c = texel(x, y);
            bytes.insert(bytes.end(), {(u8)c, (u8)(c >> 8), (u8)(c >> 16), (u8)(c >> 24)});
        }
    return bytes;
}

u32 Shade(u32 rgb, float k) {
    auto channel = [k](u32 v) { return (u32)std::lround(std::fmin(255.0f, (float)v * k)); };
    return 0xFF000000 | channel(rgb >> 16 & 0xFF) << 16 | channel(rgb >> 8 & 0xFF) << 8 | channel(rgb & 0xFF);
}

// Wooden boards with dark seams and a grain.
u32 Crate(u32 x, u32 y) {
    const bool seam = y % 16 == 0 || x < 2 || x > 61;
    const float grain = 0.9f + 0.1f * std::sin((float)x * 0.7f + (float)(y / 16) * 2.1f);
    return seam ? 0xFF3A2612 : Shade(0x9A6A38, grain);
}

// Tunic blue over the top half, leather brown below, a belt between.
u32 Walker(u32, u32 y) {
    if (y >= 30 && y < 34)
        return 0xFF2A1E14;
    return y < 32 ? Shade(0x3C5C9C, 1.0f - (float)(y % 8) * 0.02f) : Shade(0x6E4A2C, 1.0f - (float)(y % 8) * 0.02f);
}

// A deep red cloth with a gold hem.
u32 Cape(u32, u32 y) {
    return y > 56 ? 0xFFD0A040 : Shade(0xA01C24, 0.92f + 0.08f * (float)((y / 4) % 2));
}

// A warm spark: white at the core, orange at the rim, fading out.
u32 Spark(u32 x, u32 y) {
    const float dx = ((float)x + 0.5f) / 16 - 1, dy = ((float)y + 0.5f) / 16 - 1;
    const float d = std::fmin(1.0f, std::sqrt(dx * dx + dy * dy));
    const u32 alpha = (u32)std::lround((1 - d) * (1 - d) * 255);
    return alpha << 24 | (Shade(0xFFC070, 1.0f + 0.3f * (1 - d)) & 0xFFFFFF);
}

}  // namespace

std::vector<u8> ModelWriteTga(u32 size, u32 (*texel)(u32 x, u32 y)) {
    return TgaOf(size, texel);
}

std::vector<std::pair<std::string, std::vector<u8>>> ModelWriteTextures(ModelWriteKind kind) {
    switch (kind) {
    case ModelWriteKind::Prop:
        return {{"props/crate.tga", TgaOf(64, Crate)}};
    case ModelWriteKind::Character:
        return {{"characters/walker.tga", TgaOf(64, Walker)},
                {"characters/walkercape.tga", TgaOf(64, Cape)},
                {"effects/spark.tga", TgaOf(32, Spark)}};
    case ModelWriteKind::Anim:
        break;
    }
    return {};
}
