// The post-process effect programs on llvmpipe: each record drawn on a
// full-screen quad with its material made from the record, against a CPU
// version of its formula within 2/255; FXAA and SSAO by their properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Gr/Gles3/GlTestEffect.h"
#include "Engine/Services/PostProc/Private/PostProcFx.h"

namespace {

// Side of the target and of most pictures. As a power of two it makes x / SIZE and the texel size
// exact floats, so a pixel index survives the trip to a model point and back.
constexpr u32 SIZE = 64;

// Channels in the order red, green, blue, alpha, normally from 0 to 1. The operators below do not
// clamp, so intermediate sums may go beyond 1.
struct Rgba {
    float c[4];
    float& operator[](u32 i) { return c[i]; }
    float operator[](u32 i) const { return c[i]; }
};

Rgba operator+(Rgba a, const Rgba& b) {
    for (u32 i = 0; i < 4; ++i)
        a[i] += b[i];
    return a;
}
Rgba operator*(float k, Rgba a) {
    for (u32 i = 0; i < 4; ++i)
        a[i] *= k;
    return a;
}

// A picture as the tests upload it: 0xAARRGGBB words, top row first.
struct Picture {
    u32 width = SIZE;
    u32 height = SIZE;
    std::vector<u32> argb;

    // Coordinates outside the picture take the nearest border texel, as clamped addressing does:
    // (-1, 70) in a picture of 64 reads (0, 63).
    Rgba Texel(int x, int y) const {
        x = std::clamp(x, 0, (int)width - 1);
        y = std::clamp(y, 0, (int)height - 1);
        const u32 p = argb[(size_t)y * width + (u32)x];
        return {{(float)(p >> 16 & 0xFF) / 255.0f, (float)(p >> 8 & 0xFF) / 255.0f, (float)(p & 0xFF) / 255.0f,
                 (float)(p >> 24) / 255.0f}};
    }
    // Bilinear and clamped, texel centres at (k + 0.5) / size.
    Rgba Sample(float u, float v) const {
        // Subtracting 0.5 puts whole numbers on texel centres. With 64 texels, u = 0.5/64 gives x
        // = 0 and texel 0 alone, while u = 1/64 gives x = 0.5 and an even mix of texels 0 and 1.
        const float x = u * (float)width - 0.5f, y = v * (float)height - 0.5f;
        // floor rather than a cast, because x can be negative: -0.5 must give texel -1 with weight
        // 0.5, and Texel then clamps it to the border.
        const float x0 = std::floor(x), y0 = std::floor(y);
        const float fx = x - x0, fy = y - y0;
        const int ix = (int)x0, iy = (int)y0;
        return (1 - fy) * ((1 - fx) * Texel(ix, iy) + fx * Texel(ix + 1, iy)) +
               fy * ((1 - fx) * Texel(ix, iy + 1) + fx * Texel(ix + 1, iy + 1));
    }
};

// A fixed integer mix with wrapping arithmetic, so the noise is the same in every run and a
// failing pixel can be reproduced.
u32 Hash(u32 x) {
    x ^= x >> 16;
    x *= 0x7FEB352D;
    x ^= x >> 15;
    x *= 0x846CA68B;
    return x ^ (x >> 16);
}

// Opaque noise whose neighbouring texels are unrelated, so a sample that is off by one texel shows
// up. Seeds that differ by a multiple of 3 give the same sequence shifted; pictures used together
// need others, as 7 and 11 are.
Picture Noise(u32 size, u32 seed) {
    Picture p{size, size, {}};
    for (u32 i = 0; i < size * size; ++i)
        p.argb.push_back(0xFF000000 | (Hash(i * 3 + seed) & 0xFFFFFF));
    return p;
}

// Smooth enough that bilinear weights' rounding stays far inside the bound.
Picture Gradient(u32 size) {
    // Red grows with x, green with y and blue with both, from 0 to 255. The size must be at least
    // 2, as size - 1 is a divisor.
    Picture p{size, size, {}};
    for (u32 y = 0; y < size; ++y)
        for (u32 x = 0; x < size; ++x)
            p.argb.push_back(0xFF000000 | (x * 255 / (size - 1)) << 16 | (y * 255 / (size - 1)) << 8 |
                             ((x + y) * 255 / (2 * size - 2)));
    return p;
}

Picture Flat(u32 size, u32 argb) {
    return {size, size, std::vector<u32>((size_t)size * size, argb)};
}

// The bright downsample, the saturation and the tint use these weights; the HD luminance programs
// use the ones below. They are not interchangeable: pure green gives 0.7154 here and 0.587 there.
float Luma709(const Rgba& c) {
    return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
}
float Luma601(const Rgba& c) {
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
}

using Constants = GlTestConstants;
using Formula = std::function<Rgba(float x, float y)>;  // x, y: the pixel's model point

// Holds the device and the handles a test makes. A test uploads its pictures, draws an effect with
// Draw and passes the pixels to ExpectPixels or to checks of its own; the handles stay open until
// TearDown.
class PostProcFxDraw : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a device.
    void SetUp() override { ASSERT_TRUE(m_device.Ok()); }

    HGrTexture Upload(const Picture& picture) {
        u8* levels[1] = {(u8*)picture.argb.data()};
        const u32 dims[2] = {picture.width, picture.height};
        HGrTexture texture = GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
        // Registers the handle for TearDown, so callers do not close what they get.
        m_handles.push_back((HHandle)texture);
        return texture;
    }

    // The clear colour is the destination that a blending effect mixes with, so the transfer and
    // zoom blur cases choose it on purpose. The textures go in layer order, and grid is set for
    // the distortion, which moves the points of a mesh.
    std::vector<u32> Draw(PostProcFx fx, std::vector<HGrTexture> textures, const Constants& constants,
                          u32 clear = 0xFF000000, bool grid = false, HGrTexture target = nullptr) {
        const PostProcFxRecord record = PostProcFxGet(fx);
        return GlTestDrawEffect(m_device, record.data, record.bytes, {std::move(textures), constants, clear, grid, target});
    }

    // Every pixel against the formula at the pixel's model point (its
    // top-left corner, where the kernels are laid out), colour channels
    // within 2/255.
    static void ExpectPixels(const std::vector<u32>& pixels, const Formula& formula, const char* what) {
        // Guards the indexing below; on failure only this function returns, and the test goes on.
        ASSERT_EQ(pixels.size(), (size_t)SIZE * SIZE);
        // Counts bad pixels, not channels. The scan stops at five, so a wholly wrong picture does
        // not flood the log with 4096 failures.
        u32 bad = 0;
        for (u32 y = 0; y < SIZE && bad < 5; ++y)
            for (u32 x = 0; x < SIZE && bad < 5; ++x) {
                const Rgba want = formula((float)x / SIZE, (float)y / SIZE);
                const u32 got = pixels[y * SIZE + x];
                for (u32 c = 0; c < 3; ++c) {
                    // Formulas may go beyond 1, as scene plus bloom does, while the target stores
                    // at most 255, so the expected value is clamped first.
                    const float expected = std::clamp(want[c], 0.0f, 1.0f) * 255.0f;
                    // Channel 0 is red at bit 16, channel 1 green at bit 8 and channel 2 blue at
                    // bit 0. Alpha is not compared.
                    const float actual = (float)(got >> (16 - 8 * c) & 0xFF);
                    if (std::fabs(actual - expected) > 2.0f) {
                        ADD_FAILURE() << what << ": pixel " << x << ", " << y << " channel " << c << ": "
                                      << actual << " against " << expected;
                        ++bad;
                        // One report for each pixel is enough.
                        break;
                    }
                }
            }
    }

    GlTestDevice m_device{SIZE, SIZE};
    std::vector<HHandle> m_handles;

    void TearDown() override {
        // The device is a member and outlives TearDown, so the handles are closed while it still
        // exists, and the flush comes after them.
        for (HHandle handle : m_handles)
            HandleClose(handle);
        GrDeviceFlush(m_device.Handle());
    }
};

std::vector<float> Vec(float x, float y = 0, float z = 0, float w = 0) {
    return {x, y, z, w};
}
std::vector<float> Splat(float v) {
    return {v, v, v, v};
}

// The bloom picture is 16 x 16, so TB is 1/16 and one bloom texel spans four scene texels.
constexpr float T = 1.0f / SIZE;        // the scene's texel
constexpr float TB = 1.0f / (SIZE / 4);  // the quarter-size bloom's texel

TEST_F(PostProcFxDraw, SingleSourceProgramsMatchTheirFormulas) {
    const Picture noise = Noise(SIZE, 1), gradient = Gradient(SIZE);
    struct Case {
        const char* name;
        PostProcFx fx;
        const Picture* source;
        Constants constants;
        u32 clear;
        Formula formula;
    };
    // Kernel offsets count in units of d, which is 1.5 texels here.
    const float scale = 1.5f, d = scale * T;
    // Pairs of offset and weight. The weights add up to 1, so an even area keeps its colour. The
    // first offset, -2.247664, lies about 3.4 texels before the pixel; fractional offsets let one
    // bilinear fetch weigh two texels along the axis.
    const float kernel[4][2] = {{-2.247664f, 0.1479136f}, {-0.444672f, 0.4874275f}, {1.339244f, 0.3280261f},
                                {3.0f, 0.03663285f}};
    auto blur = [&](const Picture& p, bool vertical) {
        // The returned formula runs after blur has returned, so it copies the flag, the distance
        // and the kernel. The picture is held by reference and has to live until the cases are
        // drawn.
        return [&p, vertical, d, kernel](float x, float y) {
            Rgba sum{};
            // Formulas get the pixel's top-left corner; half a texel leads to its centre, where an
            // unshifted sample is exactly one texel.
            const float bx = x + 0.5f * T, by = y + 0.5f * T;
            for (const auto& k : kernel)
                sum = sum + k[1] * (vertical ? p.Sample(bx, by + k[0] * d) : p.Sample(bx + k[0] * d, by));
            return sum;
        };
    };
    // A valid region of 48 x 40 texels at the viewport origin, the
    // bottom-left corner.
    const float vw = 48.0f / SIZE, vh = 40.0f / SIZE;
    // v runs downwards, so a region at the bottom left covers u from 0 to 0.75 and v from 0.375 to
    // 1.
    const std::vector<float> viewport = {0, 1 - vh, vw, 1};
    // Offset, step and margin are in texels. The offset moves the middle of the filter, the step
    // is the distance of its side taps, and the margin is how far every tap has to stay inside the
    // valid region.
    auto tent = [&](const Picture& p, float offset, float step, float margin, bool luminance) {
        return [&p, offset, step, margin, luminance, vw, vh](float x, float y) {
            // Stretches the whole target over the valid region: x 0 to 1 becomes u 0 to 0.75, and
            // y 0 to 1 becomes v 0.375 to 1.
            const float px = x * vw + offset * T, py = 1 - vh + y * vh + offset * T;
            auto at = [&](float dx, float dy) {
                // Clamping each tap on its own keeps texels outside the region out of the sum.
                // With margin 1, u stays within 1/64 to 47/64 and v within 25/64 to 63/64.
                return p.Sample(std::clamp(px + dx, margin * T, vw - margin * T),
                                std::clamp(py + dy, 1 - vh + margin * T, 1 - margin * T));
            };
            const float s = step * T;
            // The downsample, told apart by its step of 1.5, has its corner taps slightly further
            // out than its side taps; the upsample has both at one texel.
            const float g = (step == 1.5f ? 1.589754f : 1.0f) * T;
            // The weights are 4 for the middle, 2 for each of four sides and 1 for each of four
            // corners, 16 in total, which the division below takes out.
            Rgba sum = 4.0f * at(0, 0);
            sum = sum + 2.0f * (at(s, 0) + at(-s, 0) + at(0, s) + at(0, -s));
            sum = sum + at(g, g) + at(-g, -g) + at(g, -g) + at(-g, g);
            Rgba out = (1.0f / 16) * sum;
            // Scaling a colour by its own luminance darkens dim areas more than bright ones: a
            // grey of 0.5 becomes 0.25, a white stays 1.
            return luminance ? Luma601(out) * out : out;
        };
    };
    const Case cases[] = {
        {"copy", POST_FX_COPY, &noise, {{"ScreenDimsInv", Vec(T, T)}}, 0xFF000000,
         [&](float x, float y) { return noise.Sample(x + 0.5f * T, y + 0.5f * T); }},
        {"transfer onto white", POST_FX_TRANSFER, &gradient, {{"ScreenDimsInv", Vec(T, T)}, {"TransferAmount", Splat(0.75f)}},
         0xFFFFFFFF,
         [&](float x, float y) {
             // Only the source's red counts, and over white the result is the same in all three
             // channels: a red of 0.8 gives 0.75 x 0.8 = 0.6.
             const float keep = 0.75f * gradient.Sample(x + 0.5f * T, y + 0.5f * T)[0];
             return Rgba{{keep, keep, keep, 1}};
         }},
        {"horizontal blur", POST_FX_BLUR_H, &noise, {{"BlurParams", Vec(T, T, 0, scale)}}, 0xFF000000,
         blur(noise, false)},
        {"vertical blur", POST_FX_BLUR_V, &noise, {{"BlurParams", Vec(T, T, 0, scale)}}, 0xFF000000,
         blur(noise, true)},
        {"bright downsample", POST_FX_DOWNSAMPLE, &noise, {{"ScreenDimsInv", Vec(T, T)}}, 0xFF000000,
         [&](float x, float y) {
             // Each sample lies on a corner between four texels and so averages them equally.
             // Offsets of 1 and 3 texels make the four samples cover a block of 4 x 4 texels
             // without gap or overlap.
             const Rgba m = 0.25f * (noise.Sample(x + T, y + T) + noise.Sample(x + 3 * T, y + T) +
                                     noise.Sample(x + T, y + 3 * T) + noise.Sample(x + 3 * T, y + 3 * T));
             // The mean is weighted by its brightness, so a grey of 0.5 leaves 0.25.
             return Luma709(m) * m;
         }},
        {"HD downsample", POST_FX_DOWNSAMPLE_HD, &noise, {{"ScreenDimsInv", Vec(T, T)}, {"ScreenViewport", viewport}},
         0xFF000000, tent(noise, 1.0f, 1.5f, 1.0f, false)},
        {"HD downsample, luminance", POST_FX_DOWNSAMPLE_HD_LUMINANCE, &noise,
         {{"ScreenDimsInv", Vec(T, T)}, {"ScreenViewport", viewport}}, 0xFF000000, tent(noise, 1.0f, 1.5f, 1.0f, true)},
        {"HD upsample", POST_FX_UPSAMPLE_HD, &gradient, {{"ScreenDimsInv", Vec(T, T)}, {"ScreenViewport", viewport}},
         0xFF000000, tent(gradient, 0.25f, 1.0f, 0.5f, false)},
        {"HD upsample, luminance", POST_FX_UPSAMPLE_HD_LUMINANCE, &noise,
         {{"ScreenDimsInv", Vec(T, T)}, {"ScreenViewport", viewport}}, 0xFF000000, tent(noise, 0.25f, 1.0f, 0.5f, true)},
        // Scale 1.25 magnifies about the centre; amount 0.6 over a grey destination.
        {"zoom blur", POST_FX_ZOOM_BLUR, &noise, {{"ScreenDimsInv", Vec(T, T)}, {"MotionBlur", Vec(0.125f, 0.75f, 0, 0.6f)}},
         0xFF808080,
         [&](float x, float y) {
             // The centre stays put, as 0.5 x 0.75 + 0.125 = 0.5, while the edges read u 0.125 and
             // 0.875, so the outer eighth on each side drops out.
             const Rgba s = noise.Sample((x + 0.5f * T) * 0.75f + 0.125f, (y + 0.5f * T) * 0.75f + 0.125f);
             const float grey = 128.0f / 255;
             return Rgba{{0.6f * s[0] + 0.4f * grey, 0.6f * s[1] + 0.4f * grey, 0.6f * s[2] + 0.4f * grey, 1}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGrTexture source = Upload(*c.source);
        ExpectPixels(Draw(c.fx, {source}, c.constants, c.clear), c.formula, c.name);
    }
}

// The amounts as the passes map them: value x 0.98 + 0.008.
float Mapped(float value) {
    // Keeps the ends off the exact limits: 0 becomes 0.008 and 1 becomes 0.988, while 0.4 stays
    // 0.4.
    return value * 0.98f + 0.008f;
}

TEST_F(PostProcFxDraw, CombinesMatchTheirFormulas) {
    // The bloom has a quarter of the scene's side, so mixing up the two texel sizes or the two
    // textures changes the result.
    const Picture scene = Noise(SIZE, 7), bloom = Noise(SIZE / 4, 11);
    const Picture black = Flat(SIZE, 0xFF000000), white = Flat(SIZE / 4, 0xFFFFFFFF);
    const float rgb[3] = {0.9f, 0.5f, 0.2f};
    const float tintAmount = 0.7f;
    // The constants that every combine case needs; with appends those of a single effect.
    auto common = [](float intensity) {
        return Constants{{"ScreenDimsInv", Vec(T, T)}, {"BloomDimsInv", Vec(TB, TB)}, {"BloomAmount", Splat(Mapped(intensity))}};
    };
    // Takes the first list by value and returns the longer copy, so calls can be nested.
    auto with = [](Constants c, const Constants& more) {
        c.insert(c.end(), more.begin(), more.end());
        return c;
    };
    // The complement of the colour comes ready made in a constant of its own, and both carry the
    // tint amount in w.
    const Constants tint = {{"PostProcTintColor", Vec(rgb[0], rgb[1], rgb[2], tintAmount)},
                            {"PostProcTintColorComp", Vec(1 - rgb[0], 1 - rgb[1], 1 - rgb[2], tintAmount)}};
    // The bloom's coordinate: half a bloom texel on, or on the distortion's
    // grid a fixed eighth of a scene texel.
    auto inputs = [](const Picture& s, const Picture& b, float intensity, float x, float y, Rgba* sv, Rgba* bv,
                     float bloomOffset = 0.5f * TB) {
        *sv = s.Sample(x + 0.5f * T, y + 0.5f * T);
        *bv = (2 * Mapped(intensity)) * b.Sample(x + bloomOffset, y + bloomOffset);
    };
    // Moves a colour between its grey and itself: k = 0 gives the grey, 1 leaves the colour as it
    // is. Despite the name, nothing is clamped.
    auto saturate = [](const Rgba& s, float k) {
        const float L = Luma709(s);
        Rgba out;
        for (u32 c = 0; c < 4; ++c)
            out[c] = L + k * (s[c] - L);
        return out;
    };
    auto tinted = [&](const Picture& s, const Picture& b, float intensity, float saturation,
                      float bloomOffset = 0.5f * TB) {
        // The floats are copied because the formula runs after tinted has returned; the pictures
        // and the tint colour belong to the test and outlive it.
        return [&, intensity, saturation, bloomOffset](float x, float y) {
            Rgba sv, bv;
            inputs(s, b, intensity, x, y, &sv, &bv, bloomOffset);
            // The luminance is that of the scene before its saturation is changed.
            const float L = Luma709(sv);
            const Rgba sat = saturate(sv, Mapped(saturation));
            Rgba out;
            for (u32 c = 0; c < 3; ++c) {
                // The tint has a multiplied version for dark areas and a screened one for bright
                // areas. The squared luminance mixes them: at L = 0.5 the light version counts a
                // quarter and the dark one three quarters.
                const float dark = sat[c] * rgb[c];
                const float light = 1 - (1 - sat[c]) * (1 - rgb[c]);
                const float t = L * L * light + (1 - L * L) * dark;
                // Blends 0.7 of the way to the tint, then adds the bloom, which is therefore not
                // tinted itself.
                out[c] = sat[c] + tintAmount * (t - sat[c]) + bv[c];
            }
            return out;
        };
    };
    struct Case {
        const char* name;
        PostProcFx fx;
        const Picture* scene;
        const Picture* bloom;
        Constants constants;
        Formula formula;
    };
    const Case cases[] = {
        {"additive", POST_FX_COMBINE_ADD, &scene, &bloom, common(0.4f),
         [&](float x, float y) {
             Rgba s, b;
             // Intensity 0.4 maps to 0.4, and the programs double it, so the bloom comes in at 0.8
             // of its value.
             inputs(scene, bloom, 0.4f, x, y, &s, &b);
             return s + b;
         }},
        // Intensity 0 still adds 2 x bloom x 0.008: 4/255 of a white bloom.
        {"additive at intensity 0", POST_FX_COMBINE_ADD, &black, &white, common(0.0f),
         [](float, float) { return Rgba{{0.016f, 0.016f, 0.016f, 1}}; }},
        {"screen", POST_FX_COMBINE_SCREEN, &scene, &bloom, common(0.3f),
         [&](float x, float y) {
             Rgba s, b, out;
             inputs(scene, bloom, 0.3f, x, y, &s, &b);
             // Screening does not run past 1 for inputs up to 1: 0.5 with 0.5 gives 0.75. Here the
             // bloom is first scaled by 2 x 0.302 = 0.604.
             for (u32 c = 0; c < 4; ++c)
                 out[c] = 1 - (1 - b[c]) * (1 - s[c]);
             return out;
         }},
        // Saturation 1 reaches the program as 0.988.
        {"saturation 1", POST_FX_COMBINE_SATURATION, &scene, &bloom,
         with(common(0.2f), {{"PostProcSaturation", Splat(Mapped(1.0f))}}),
         [&](float x, float y) {
             Rgba s, b;
             inputs(scene, bloom, 0.2f, x, y, &s, &b);
             // The number is written out instead of calling Mapped, so a change of the mapping
             // shows up here.
             return saturate(s, 0.988f) + b;
         }},
        {"saturation 0.3", POST_FX_COMBINE_SATURATION, &scene, &bloom,
         with(common(0.2f), {{"PostProcSaturation", Splat(Mapped(0.3f))}}),
         [&](float x, float y) {
             Rgba s, b;
             inputs(scene, bloom, 0.2f, x, y, &s, &b);
             return saturate(s, Mapped(0.3f)) + b;
         }},
        {"tint", POST_FX_COMBINE_TINT, &scene, &bloom,
         with(with(common(0.25f), {{"PostProcSaturation", Splat(Mapped(0.6f))}}), tint),
         tinted(scene, bloom, 0.25f, 0.6f)},
        {"distortion of amplitude 0", POST_FX_COMBINE_DISTORT, &scene, &bloom,
         with(with(common(0.25f), {{"PostProcSaturation", Splat(Mapped(1.0f))}, {"DistortAFT", Vec(0, 3.1415927f, 0)}}),
              tint),
         tinted(scene, bloom, 0.25f, 1.0f, 0.125f * T)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the scene is the first texture, the bloom the second.
        const std::vector<HGrTexture> textures = {Upload(*c.scene), Upload(*c.bloom)};
        // The distortion is drawn on its grid even at amplitude 0, where its points stay in place
        // and the plain tint formula holds.
        const bool grid = c.fx == POST_FX_COMBINE_DISTORT;
        ExpectPixels(Draw(c.fx, textures, c.constants, 0xFF000000, grid), c.formula, c.name);
    }
}

// FXAA keeps every pixel whose neighbourhood's contrast is below its
// threshold, and on a hard edge blends only next to the edge, between its
// two colours.
TEST_F(PostProcFxDraw, FxaaKeepsLowContrastAndBlendsOnlyAtEdges) {
    const Constants constants = {{"ScreenDimsInv", Vec(T, T)}};
    // Red and blue change by one level per texel and green by one in eight, so neighbours differ
    // by only a few levels and the filter has to leave them alone.
    Picture shallow = Flat(SIZE, 0);
    for (u32 y = 0; y < SIZE; ++y)
        for (u32 x = 0; x < SIZE; ++x)
            shallow.argb[y * SIZE + x] = 0xFF000000 | (60 + x) << 16 | (100 + (x + y) / 8) << 8 | (200 - y);
    for (const Picture& picture : {Flat(SIZE, 0xFF3C64C8), shallow}) {
        const std::vector<u32> pixels = Draw(POST_FX_FXAA, {Upload(picture)}, constants);
        // Multiplying by SIZE gives back the pixel index exactly, so each pixel is compared with
        // its own texel and no filtering.
        ExpectPixels(pixels, [&](float x, float y) { return picture.Texel((int)(x * SIZE), (int)(y * SIZE)); },
                     "low contrast");
    }
    // A diagonal staircase between dark and light.
    Picture edge = Flat(SIZE, 0);
    for (u32 y = 0; y < SIZE; ++y)
        for (u32 x = 0; x < SIZE; ++x)
            edge.argb[y * SIZE + x] = x * 2 < y + 16 ? 0xFF202020 : 0xFFE0E0E0;
    const std::vector<u32> pixels = Draw(POST_FX_FXAA, {Upload(edge)}, constants);
    u32 blended = 0;
    for (u32 y = 0; y < SIZE; ++y)
        for (u32 x = 0; x < SIZE; ++x) {
            // Both colours are grey, so one channel is enough.
            const u32 got = pixels[y * SIZE + x] >> 8 & 0xFF;
            // A blend cannot leave the range between the two colours; 2 levels are allowed for
            // rounding.
            ASSERT_GE(got, 0x20u - 2);
            ASSERT_LE(got, 0xE0u + 2);
            // Measured in half texels along the row, so a distance over 4 is more than two texels
            // from the border, where the picture must be unchanged.
            const int distance = std::abs((int)(x * 2) - (int)(y + 16));
            if (distance > 4) {
                ASSERT_NEAR((double)got, (double)(edge.argb[y * SIZE + x] >> 8 & 0xFF), 2.0) << x << ", " << y;
            }
            // Counts pixels clearly between the two colours, beyond the rounding allowance.
            blended += got > 0x22 && got < 0xDE;
        }
    // The border crosses all 64 rows; more than 32 blended pixels show that the smoothing runs
    // along it and not just in a few spots.
    EXPECT_GT(blended, SIZE / 2) << "the staircase is smoothed";
}

// SSAO through an identity projection: an open plane, flat or sloping, is
// not occluded anywhere; the foot of a step is.
TEST_F(PostProcFxDraw, SsaoLeavesOpenPlanesUnoccluded) {
    const Constants constants = {{"ScreenDimsInv", Vec(T, T)},
                                 {"SsaoParams", Vec(40.0f, 15.0f * 3.1415927f / 180.0f, 0.9f)},
                                 {"ProjInv0", Vec(1, 0, 0, 0)},
                                 {"ProjInv1", Vec(0, 1, 0, 0)},
                                 {"ProjInv2", Vec(0, 0, 1, 0)},
                                 {"ProjInv3", Vec(0, 0, 0, 1)},
                                 {"ProjScale", Vec(1, 1, 0, 1)}};
    // Builds a picture with the depth in red. The function's values have to stay within 0 to 255,
    // or they would run into the alpha bits.
    auto depth = [](auto red) {
        Picture p = Flat(SIZE, 0);
        for (u32 y = 0; y < SIZE; ++y)
            for (u32 x = 0; x < SIZE; ++x)
                p.argb[y * SIZE + x] = 0xFF000000 | (u32)red(x, y) << 16;
        return p;
    };
    // One plane of constant depth, one sloping along x up to 190 and one sloping along both axes
    // up to 166. The slopes catch a program that takes a tilted surface for an occluder.
    const Picture planes[] = {depth([](u32, u32) { return 128; }), depth([](u32 x, u32) { return 64 + 2 * x; }),
                              depth([](u32 x, u32 y) { return 40 + x + y; })};
    for (const Picture& plane : planes) {
        const std::vector<u32> pixels = Draw(POST_FX_SSAO, {Upload(plane)}, constants);
        ExpectPixels(pixels, [](float, float) { return Rgba{{1, 1, 1, 1}}; }, "open plane");
    }
    // A single jump in depth in the middle of the picture, between columns 31 and 32.
    const Picture step = depth([](u32 x, u32) { return x < SIZE / 2 ? 200 : 20; });
    const std::vector<u32> pixels = Draw(POST_FX_SSAO, {Upload(step)}, constants);
    u32 occluded = 0;
    // White is 255, so below 240 is clearly darker than the rounding allowed for the planes.
    for (u32 p : pixels)
        occluded += (p & 0xFF) < 0xF0;
    EXPECT_GT(occluded, 0u);
    // Fewer than 2048 of the 4096 pixels may darken.
    EXPECT_LT(occluded, SIZE * SIZE / 2) << "only near the step";
}

// The distortion moves the inside of the picture and leaves the grid's edge
// points in place, so the corners show the undistorted tint combine.
TEST_F(PostProcFxDraw, DistortionLeavesTheEdgesInPlace) {
    // A black bloom and a tint amount of 0 leave only the scene, and the gradient turns a shift of
    // position into a change of colour.
    const Picture scene = Gradient(SIZE), bloom = Flat(SIZE / 4, 0xFF000000);
    const std::vector<HGrTexture> textures = {Upload(scene), Upload(bloom)};
    Constants constants = {{"ScreenDimsInv", Vec(T, T)},
                           {"BloomDimsInv", Vec(TB, TB)},
                           {"BloomAmount", Splat(Mapped(0))},
                           {"PostProcSaturation", Splat(Mapped(1))},
                           {"PostProcTintColor", Vec(1, 1, 1, 0)},
                           {"PostProcTintColorComp", Vec(0, 0, 0, 0)},
                           {"DistortAFT", Vec(0.0f, 20.0f * 3.1415927f, 0.0f)}};
    const std::vector<u32> still = Draw(POST_FX_COMBINE_DISTORT, textures, constants, 0xFF000000, true);
    // Only the amplitude changes, from 0 to 0.05. DistortAFT has to stay last in the list, because
    // back() picks it by position.
    constants.back().second = Vec(0.05f, 20.0f * 3.1415927f, 0.0f);
    const std::vector<u32> moved = Draw(POST_FX_COMBINE_DISTORT, textures, constants, 0xFF000000, true);
    // The same 2 levels of tolerance for each colour channel; alpha is left out.
    auto near = [](u32 a, u32 b) {
        for (u32 shift : {0u, 8u, 16u})
            if (std::abs((int)(a >> shift & 0xFF) - (int)(b >> shift & 0xFF)) > 2)
                return false;
        return true;
    };
    // The first and last pixel of the top and bottom rows: 0, 63, 4032 and 4095.
    for (u32 at : {0u, SIZE - 1, SIZE * (SIZE - 1), SIZE * SIZE - 1})
        EXPECT_TRUE(near(still[at], moved[at])) << "corner " << at << std::hex << ": " << still[at] << " " << moved[at];
    u32 changed = 0;
    // Skips a border of 8 pixels, where the movement fades out, which leaves 48 x 48 = 2304
    // pixels; more than 576 of them must change.
    for (u32 y = 8; y < SIZE - 8; ++y)
        for (u32 x = 8; x < SIZE - 8; ++x)
            changed += !near(still[y * SIZE + x], moved[y * SIZE + x]);
    EXPECT_GT(changed, (SIZE - 16) * (SIZE - 16) / 4);
}

// Grid points a tenth of the screen or more inside move by the full
// displacement and keep their texture coordinates: the scene codes its
// coordinates in red and green, and the pixel where a point lands shows the
// point's own coordinate.
TEST_F(PostProcFxDraw, DistortionMovesInnerGridPointsByTheFullDisplacement) {
    // Texel x stores 4x + 2, which is its centre (x + 0.5) / 64 in steps of 1/256. The largest
    // value is 254, so every coordinate fits into a byte.
    Picture scene = Flat(SIZE, 0);
    for (u32 y = 0; y < SIZE; ++y)
        for (u32 x = 0; x < SIZE; ++x)
            scene.argb[y * SIZE + x] = 0xFF000000 | (x * 4 + 2) << 16 | (y * 4 + 2) << 8;
    const float A = 0.12f, F = 4.0f, P = 0.5f;  // gentle enough that the grid never folds
    // Saturation and bloom go in directly, not through Mapped: 0.988 would pull red and green
    // towards grey and add an error to the coded coordinates.
    const Constants constants = {{"ScreenDimsInv", Vec(T, T)},
                                 {"BloomDimsInv", Vec(TB, TB)},
                                 {"BloomAmount", Splat(0)},
                                 {"PostProcSaturation", Splat(1)},
                                 {"PostProcTintColor", Vec(1, 1, 1, 0)},
                                 {"PostProcTintColorComp", Vec(0, 0, 0, 0)},
                                 {"DistortAFT", Vec(A, F, P)}};
    const std::vector<u32> pixels =
        Draw(POST_FX_COMBINE_DISTORT, {Upload(scene), Upload(Flat(SIZE / 4, 0xFF000000))}, constants, 0xFF000000, true);
    struct Point {
        u32 col, row;
    };
    // Columns and rows of a grid of 40 x 40 points, numbered 0 to 39. The outermost choice, 5,
    // lies at 5/39 = 0.128 and so just beyond the tenth where the movement is reduced.
    const Point points[] = {{20, 10}, {30, 25}, {9, 31}, {5, 5}};
    for (const Point& point : points) {
        SCOPED_TRACE(point.col * 100 + point.row);
        const float px = (float)point.col / 39, py = (float)point.row / 39;
        // r is a divisor below. It cannot be 0, since the middle of the grid is at 19.5, between
        // two points.
        const float dx = px - 0.5f, dy = py - 0.5f, r = std::sqrt(dx * dx + dy * dy);
        // Three sine waves of the same amplitude, frequency and phase: one depends on the distance
        // from the centre, the other two run along the diagonals.
        const float w0 = A * std::sin(r * F + P), w1 = A * std::sin(1.414214f * (dx + dy) * F + P),
                    w2 = A * std::sin(1.414214f * (dy - dx) * F + P);
        // The first wave pushes away from the centre or towards it, the second along (1, 1) and
        // the third along (-1, 1); the mean of the three is the displacement.
        const float mx = dx / r * w0 + 1.414214f * w1 - 1.414214f * w2;
        const float my = dy / r * w0 + 1.414214f * w1 + 1.414214f * w2;
        const float qx = px + mx / 3, qy = py + my / 3;
        // The checks below allow 1.5 texels, so a point that hardly moved would pass even without
        // any distortion.
        ASSERT_GT(std::hypot(qx - px, qy - py) * SIZE, 2.0f) << "a visible move";
        // The pixel sampled at the landing point's corner, and the coordinate it shows.
        const int ix = (int)std::lround(qx * SIZE), iy = (int)std::lround(qy * SIZE);
        const u32 got = pixels[(u32)iy * SIZE + (u32)ix];
        // Divided by 256, the scale of the coding, not by 255. Rounding to a whole pixel leaves
        // the landing point by up to half a pixel, and the expected values add that remainder.
        const float u = (float)(got >> 16 & 0xFF) / 256, v = (float)(got >> 8 & 0xFF) / 256;
        // Near the landing point the picture is the point's own neighbourhood.
        EXPECT_NEAR(u, px + 0.5f * T + ((float)ix / SIZE - qx), 1.5f * T);
        EXPECT_NEAR(v, py + 0.5f * T + ((float)iy / SIZE - qy), 1.5f * T);
    }
}

// Render targets keep their rows bottom-up; a program reading one still
// sees the picture upright, also after the same program read a plain texture.
TEST_F(PostProcFxDraw, ARenderTargetSourceReadsUpright) {
    // Noise has no symmetry, so a picture turned upside down cannot pass.
    const Picture noise = Noise(SIZE, 5);
    HGrTexture picture = Upload(noise);
    const u32 dims[2] = {SIZE, SIZE};
    HGrTexture target = GrTextureCreateRenderTarget(dims, 0);
    // The target does not come from Upload, so it has to be registered for closing here.
    m_handles.push_back((HHandle)target);
    const Constants copy = {{"ScreenDimsInv", Vec(T, T)}};
    // A material that lives on keeps the program made for the plain source.
    const PostProcFxRecord record = PostProcFxGet(POST_FX_COPY);
    m_handles.push_back((HHandle)GrMaterialCreateFromData(record.bytes, record.data, 1, &picture, 0, nullptr, 0x3E0));
    // The reference: the same program reading the plain texture.
    const std::vector<u32> direct = Draw(POST_FX_COPY, {picture}, copy);
    // The returned pixels are not needed; the point is the picture left in the target, which the
    // next draw reads.
    Draw(POST_FX_COPY, {picture}, copy, 0xFF000000, false, target);
    const std::vector<u32> throughTarget = Draw(POST_FX_COPY, {target}, copy);
    // Checked before the loop uses the noise picture's size for all three sets of pixels.
    ASSERT_EQ(throughTarget.size(), noise.argb.size());
    // The copy samples at texel centres, where no mixing takes place, so the colours have to match
    // exactly and not just within 2 levels. Alpha is masked out.
    for (u32 at = 0; at < throughTarget.size(); ++at) {
        ASSERT_EQ(direct[at] & 0xFFFFFF, noise.argb[at] & 0xFFFFFF) << "pixel " << at % SIZE << ", " << at / SIZE;
        ASSERT_EQ(throughTarget[at] & 0xFFFFFF, noise.argb[at] & 0xFFFFFF) << "pixel " << at % SIZE << ", " << at / SIZE;
    }
}

}  // namespace
