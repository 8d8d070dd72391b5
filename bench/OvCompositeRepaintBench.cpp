// Repainting a dressed player composite: eight components, each a DXT1 skin
// and a DXT5 armour texture with its dye, painted into the layout
// rectangles of the model's three blit textures through the graphics
// front end, against the plain way with libsquish: decode each source to
// RGBA, dye it, decode the target's blocks, blend in RGBA and encode them
// again (range fit, the fastest of its fits).
#include <benchmark/benchmark.h>

#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlHandle.h"
#include "BenchRatio.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Gr/Img/Img.h"
#include "Ov/Composite/Private/CpsTexture.h"
#include "Ov/Const/Const.h"
#include "TestContext.h"

namespace {

constexpr u32 COMPONENTS = 8;
constexpr u32 TEX_FLAGS = GR_TEXTURE_ENABLE_MODIFICATION | GR_TEXTURE_SINGLE_LEVEL;
const ColorShift DYE = {0.05f, 1.1f, 0.8f, 1.2f, 0.95f};

// A body's layout: every component paints a 128 x 128 skin rectangle into
// the 512 x 256 skin texture and a 256 x 128 armour rectangle into the
// 512 x 512 armour texture, so that together they cover both. (The
// constant layout table holds placeholder entries until the content gives
// true rectangles.)
struct Rect {
    u32 x0, y0, x1, y1;
};
Rect SkinRect(u32 c) {
    return {c % 4 * 128, c / 4 * 128, c % 4 * 128 + 128, c / 4 * 128 + 128};
}
Rect ArmorRect(u32 c) {
    return {c % 2 * 256, c / 2 * 128, c % 2 * 256 + 256, c / 2 * 128 + 128};
}
constexpr u32 SKIN_DIMS[2] = {128, 128};
constexpr u32 ARMOR_DIMS[2] = {256, 128};

// An RGBA picture with some structure, so that the encoders have work.
std::vector<u8> Picture(u32 w, u32 h, u32 seed) {
    std::vector<u8> rgba(w * h * 4);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            u8* p = &rgba[(y * w + x) * 4];
            p[0] = (u8)(x * 3 + seed * 40);
            p[1] = (u8)(y * 5 + seed * 17);
            p[2] = (u8)((x ^ y) * 7);
            p[3] = (u8)(128 + ((x + y + seed) & 127));
        }
    return rgba;
}

std::vector<u8> Encode(const std::vector<u8>& rgba, const u32 dims[2], int format) {
    std::vector<u8> blocks(squish::GetStorageRequirements((int)dims[0], (int)dims[1], format));
    squish::CompressImage(rgba.data(), (int)dims[0], (int)dims[1], blocks.data(), format | squish::kColourRangeFit);
    return blocks;
}

struct Source {
    std::vector<u8> skin, armor;  // DXT1 and DXT5 blocks
} s_sources[COMPONENTS];

void BuildSources() {
    for (u32 c = 0; c < COMPONENTS; ++c) {
        s_sources[c].skin = Encode(Picture(SKIN_DIMS[0], SKIN_DIMS[1], c), SKIN_DIMS, squish::kDxt1);
        s_sources[c].armor = Encode(Picture(ARMOR_DIMS[0], ARMOR_DIMS[1], c + 8), ARMOR_DIMS, squish::kDxt5);
    }
}

HGrTexture Texture(const std::vector<u8>& blocks, GR_FORMAT format, const u32 dims[2]) {
    const void* levels[1] = {blocks.data()};
    return GrTextureCreate(levels, format, dims, 1, TEX_FLAGS);
}

// The components' blit as the composites do it: the dye on a copy of the
// component's texture, then the copy into its rectangle.
void PaintOv(HGrTexture blit, HGrTexture texture, const CCompositeColor& color, const Rect& r, u32 bltFlags) {
    HGrTexture work = GrTextureDuplicate(texture);
    color.Apply(work);
    const u32 destPos[2] = {r.x0, r.y0};
    const u32 sourceRect[4] = {0, 0, r.x1 - r.x0, r.y1 - r.y0};
    GrTextureBlt(blit, destPos, work, sourceRect, 0, bltFlags);
    HandleClose(work);
}

void RepaintOv(benchmark::State& state) {
    TestContext context(PROP_FLAG_INTERACTIVE);
    GrTextureLimitModifications(0);
    HGrTexture blits[3];
    for (u32 blit = 0; blit < 3; ++blit)
        blits[blit] = CompositeTexCreate(blit, 0, TEX_FLAGS);
    HGrTexture skins[COMPONENTS], armors[COMPONENTS];
    for (u32 c = 0; c < COMPONENTS; ++c) {
        skins[c] = Texture(s_sources[c].skin, GR_FORMAT_DXT1, SKIN_DIMS);
        armors[c] = Texture(s_sources[c].armor, GR_FORMAT_DXT5, ARMOR_DIMS);
    }
    const CCompositeColor color(DYE);
    for (auto _ : state) {
        for (u32 c = 0; c < COMPONENTS; ++c) {
            PaintOv(blits[COMPOSITE_BLIT_SKIN], skins[c], color, SkinRect(c), COMPOSITE_BLT_BLEND);
            PaintOv(blits[COMPOSITE_BLIT_ARMOR], armors[c], color, ArmorRect(c), COMPOSITE_BLT_REPLACE);
        }
    }
    for (u32 c = 0; c < COMPONENTS; ++c) {
        HandleClose(skins[c]);
        HandleClose(armors[c]);
    }
    for (HGrTexture blit : blits)
        HandleClose(blit);
    GrTextureLimitModifications(1);
}

// --- the plain way ---

void Dye(std::vector<u8>* rgba) {
    // Brightness and contrast, then a hue turn about the grey axis and the
    // saturation and value.
    const float c = std::cos(DYE.hue), s = std::sin(DYE.hue);
    const float k = (1 - c) / 3, r3 = std::sqrt(1.0f / 3) * s;
    const float m[3][3] = {{c + k, k - r3, k + r3}, {k + r3, c + k, k - r3}, {k - r3, k + r3, c + k}};
    for (size_t i = 0; i < rgba->size(); i += 4) {
        u8* p = &(*rgba)[i];
        float v[3];
        for (u32 j = 0; j < 3; ++j)
            v[j] = ((p[j] / 255.0f - 0.5f) * DYE.amount + 0.5f + DYE.brightness);
        const float grey = (v[0] + v[1] + v[2]) / 3;
        for (u32 j = 0; j < 3; ++j) {
            float out = m[j][0] * v[0] + m[j][1] * v[1] + m[j][2] * v[2];
            out = (grey + (out - grey) * DYE.saturation) * DYE.value;
            p[j] = (u8)std::clamp(out * 255.0f, 0.0f, 255.0f);
        }
    }
}

// Paints a dyed RGBA source into a rectangle of a DXT target: every target
// block under it is decoded, blended and encoded again.
void PaintPlain(std::vector<u8>* target, u32 targetWidth, int format, const std::vector<u8>& rgba,
                const u32 srcDims[2], const Rect& r, bool blend) {
    const u32 blockBytes = format == squish::kDxt1 ? 8 : 16;
    for (u32 by = r.y0 / 4; by < r.y1 / 4; ++by)
        for (u32 bx = r.x0 / 4; bx < r.x1 / 4; ++bx) {
            u8* block = &(*target)[(by * (targetWidth / 4) + bx) * blockBytes];
            u8 pixels[64];
            squish::Decompress(pixels, block, format);
            for (u32 p = 0; p < 16; ++p) {
                const u32 sx = bx * 4 + p % 4 - r.x0, sy = by * 4 + p / 4 - r.y0;
                const u8* s = &rgba[(sy * srcDims[0] + sx) * 4];
                u8* d = &pixels[p * 4];
                if (blend) {
                    const u32 a = s[3];
                    for (u32 j = 0; j < 3; ++j)
                        d[j] = (u8)((s[j] * a + d[j] * (255 - a)) / 255);
                } else {
                    std::memcpy(d, s, 4);
                }
            }
            squish::Compress(pixels, block, format | squish::kColourRangeFit);
        }
}

void RepaintSquish(benchmark::State& state) {
    std::vector<u8> targets[3];
    const int formats[3] = {squish::kDxt1, squish::kDxt5, squish::kDxt5};
    u32 widths[3];
    for (u32 blit = 0; blit < 3; ++blit) {
        const u32* dims = ConstCompositeGetDims(blit);
        widths[blit] = dims[0];
        targets[blit].resize(squish::GetStorageRequirements((int)dims[0], (int)dims[1], formats[blit]));
    }
    std::vector<u8> rgba;
    for (auto _ : state) {
        for (u32 c = 0; c < COMPONENTS; ++c) {
            rgba.resize(SKIN_DIMS[0] * SKIN_DIMS[1] * 4);
            squish::DecompressImage(rgba.data(), (int)SKIN_DIMS[0], (int)SKIN_DIMS[1], s_sources[c].skin.data(),
                                    squish::kDxt1);
            Dye(&rgba);
            PaintPlain(&targets[0], widths[0], formats[0], rgba, SKIN_DIMS, SkinRect(c), true);
            rgba.resize(ARMOR_DIMS[0] * ARMOR_DIMS[1] * 4);
            squish::DecompressImage(rgba.data(), (int)ARMOR_DIMS[0], (int)ARMOR_DIMS[1], s_sources[c].armor.data(),
                                    squish::kDxt5);
            Dye(&rgba);
            PaintPlain(&targets[1], widths[1], formats[1], rgba, ARMOR_DIMS, ArmorRect(c), false);
        }
        benchmark::DoNotOptimize(targets[0].data());
        benchmark::DoNotOptimize(targets[1].data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    BaseStaticInit();
    ImgStaticInit();
    BuildSources();
    benchmark::RegisterBenchmark("Repaint8/Ov", RepaintOv)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Repaint8/squish", RepaintSquish)->Unit(benchmark::kMillisecond);
    return BenchRatioMain(argc, argv, BenchRatioReporter({"squish"}));
}
