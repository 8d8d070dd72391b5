// What the post-process passes ask of render targets on the GL back end: an
// INTZ texture as a colour target's depth surface, sampled afterwards with
// its depth in red; the back buffer copied into a target; a viewport that
// limits a draw to a corner of a target.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Gr/Gles3/GlTestEffect.h"
#include "Engine/Gr/GrTestLog.h"
#include "Tools/MatWrite/MatWriteGlsl.h"

namespace {

constexpr u32 SIZE = 32;

// A full-screen quad at a fixed clip depth.
const char kVertex[] =
    "#version 300 es\n"
    "layout(location = 0) in vec3 a_position;\n"
    "uniform vec4 FxTestDepth;\n"
    "void main() {\n"
    "    gl_Position = vec4(2.0 * a_position.x - 1.0, 1.0 - 2.0 * a_position.y, FxTestDepth.x, 1.0);\n"
    "}\n";

std::vector<u8> Effect(const char* pixelBody, u32 textures) {
    MatWriteEffectDesc desc;
    desc.vertexText = kVertex;
    desc.pixelText = std::string("#version 300 es\nprecision highp float;\nuniform sampler2D s_tex0;\n"
                                 "uniform vec4 FxTestColor;\nout vec4 fragColor;\nvoid main() {\n") +
                     pixelBody + "}\n";
    desc.textureCount = textures;
    return MatWriteEffect(desc);
}

struct Effects {
    // A solid colour at a depth.
    std::vector<u8> solid = Effect("    fragColor = FxTestColor;\n", 0);
    // Texture 0 filtered at the pixel's centre, rows as GL keeps them.
    std::vector<u8> sample =
        Effect("    fragColor = texture(s_tex0, gl_FragCoord.xy / vec2(textureSize(s_tex0, 0)));\n", 1);
};

std::vector<u32> Draw(GlTestDevice& device, const std::vector<u8>& effect, GlTestEffectDraw draw, float depth = 0.0f,
                      std::vector<float> color = {0.5f, 0.25f, 0.75f, 1.0f}) {
    draw.constants.push_back({"FxTestDepth", {depth, 0, 0, 0}});
    draw.constants.push_back({"FxTestColor", color});
    return GlTestDrawEffect(device, effect.data(), (u32)effect.size(), draw);
}

std::vector<u32> ReadTarget(GlTestDevice& device, HGrTexture target) {
    GrDeviceSetRenderTarget(device.Handle(), target, 1, nullptr);
    std::vector<u32> pixels(SIZE * SIZE);
    const u32 dims[2] = {SIZE, SIZE};
    void* levels[1] = {pixels.data()};
    GrDeviceCaptureScreen(device.Handle(), GR_FORMAT_ARGB8888, dims, levels);
    GrDeviceSetRenderTarget(device.Handle(), nullptr, 1, nullptr);
    return pixels;
}

class GlRenderTargetPass : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device.Ok()); }
    void TearDown() override { GrDeviceFlush(device.Handle()); }

    GlTestDevice device{SIZE, SIZE};
    Effects effects;
    u32 dims[2] = {SIZE, SIZE};
};

TEST_F(GlRenderTargetPass, AnIntzDepthSurfaceKeepsItsDepthForSampling) {
    HGrTexture color = GrTextureCreateRenderTargetEx(dims, GR_FORMAT_XRGB8888, 0);
    HGrTexture depth = GrTextureCreateRenderTargetEx(dims, GR_FORMAT_INTZ, 0);
    // Cleared, the depth surface reads 1; drawn at clip depth 0.2, it reads
    // 0.6 where the quad lies.
    GlTestEffectDraw whole{{}, {}, 0xFF000000, false, color, depth};
    whole.materialFlags = 0;  // depth tested and written
    Draw(device, effects.solid, whole, 0.2f);
    EXPECT_EQ(ReadTarget(device, color)[SIZE * SIZE / 2] & 0xFFFFFF, 0x8040BFu) << "the colour target drew";
    for (u32 p : Draw(device, effects.sample, {{depth}}))
        ASSERT_NEAR((double)(p >> 16 & 0xFF), 0.6 * 255, 1.0) << std::hex << p;

    const float corner[4] = {0, 0, 0.5f, 0.5f};
    GlTestEffectDraw quarter{{}, {}, 0xFF000000, false, color, depth, corner};
    quarter.materialFlags = 0;
    Draw(device, effects.solid, quarter, -0.5f);
    const std::vector<u32> pixels = Draw(device, effects.sample, {{depth}});
    // The viewport's origin is the bottom-left corner.
    EXPECT_NEAR((double)(pixels[(SIZE - 1) * SIZE] >> 16 & 0xFF), 0.25 * 255, 1.0);
    EXPECT_EQ(pixels[0] >> 16 & 0xFF, 255u) << "cleared to the far plane";
    EXPECT_EQ(pixels[SIZE * SIZE - 1] >> 16 & 0xFF, 255u);

    // Resized (the window changed size), both draw and read again as one pair.
    const u32 half[2] = {SIZE / 2, SIZE / 2};
    GrTextureResizeRenderTarget(color, half, GR_FORMAT_XRGB8888);
    GrTextureResizeRenderTarget(depth, half, GR_FORMAT_INTZ);
    Draw(device, effects.solid, whole, 0.6f);
    for (u32 p : Draw(device, effects.sample, {{depth}}))
        ASSERT_NEAR((double)(p >> 16 & 0xFF), 0.8 * 255, 1.0) << std::hex << p;
    for (HHandle handle : {(HHandle)color, (HHandle)depth})
        HandleClose(handle);
}

TEST_F(GlRenderTargetPass, TheBackBufferCopiesIntoATarget) {
    HGrTexture target = GrTextureCreateRenderTargetEx(dims, GR_FORMAT_XRGB8888, 0);
    // A picture on the back buffer: the colour, and the bottom-left quarter green.
    Draw(device, effects.solid, {});
    const float corner[4] = {0, 0, 0.5f, 0.5f};
    GlTestEffectDraw quarter;
    quarter.viewport = corner;
    quarter.clearFirst = false;
    const std::vector<u32> before = Draw(device, effects.solid, quarter, 0.0f, {0, 1, 0, 1});
    EXPECT_EQ(before[(SIZE - 1) * SIZE] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(before[0] & 0xFFFFFF, 0x8040BFu);
    ASSERT_EQ(GrDeviceCopyBackBuffer(device.Handle(), target), 1);
    EXPECT_EQ(ReadTarget(device, target), before);
    HandleClose((HHandle)target);
}

// Pairings GL cannot draw with are refused with a log line, and the device
// goes on drawing.
TEST_F(GlRenderTargetPass, UnusablePairingsAreRefusedWithALogLine) {
    HGrTexture color = GrTextureCreateRenderTargetEx(dims, GR_FORMAT_XRGB8888, 0);
    HGrTexture other = GrTextureCreateRenderTargetEx(dims, GR_FORMAT_XRGB8888, 0);
    HGrTexture depth = GrTextureCreateRenderTargetEx(dims, GR_FORMAT_INTZ, 0);
    struct Case {
        const char* name;
        HGrTexture target;
        HGrTexture depth;
        const char16_t* line;
    };
    const Case cases[] = {
        {"depth texture as colour", depth, nullptr, u"cannot be a colour target"},
        {"colour texture as depth", color, other, u"cannot be a depth surface"},
        {"depth surface with the back buffer", nullptr, depth, u"the back buffer draws with its own depth"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLines log;
        GrDeviceSetRenderTarget(device.Handle(), c.target, 1, c.depth);
        GrDeviceFlush(device.Handle());
        EXPECT_EQ(log.Count(c.line), 1u);
        GrDeviceSetRenderTarget(device.Handle(), nullptr, 1, nullptr);
    }
    {
        LogLines log;
        GrDeviceCopyBackBuffer(device.Handle(), depth);
        EXPECT_EQ(log.Count(u"Back buffer cannot be copied"), 1u);
    }
    {
        // A part of the back buffer is no copy of it.
        const u32 half[2] = {SIZE / 2, SIZE};
        HGrTexture narrow = GrTextureCreateRenderTargetEx(half, GR_FORMAT_XRGB8888, 0);
        LogLines log;
        EXPECT_EQ(GrDeviceCopyBackBuffer(device.Handle(), narrow), 0);
        EXPECT_EQ(log.Count(u"Back buffer cannot be copied"), 1u);
        HandleClose((HHandle)narrow);
    }
    EXPECT_EQ(Draw(device, effects.solid, {})[0] & 0xFFFFFF, 0x8040BFu) << "still drawing";
    for (HHandle handle : {(HHandle)color, (HHandle)other, (HHandle)depth})
        HandleClose(handle);
}

}  // namespace
