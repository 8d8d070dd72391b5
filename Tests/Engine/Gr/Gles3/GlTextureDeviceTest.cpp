// Textures through the whole front end on a headless device: a render target
// drawn into, left and read back; a texture's levels converted by the front
// end and read back exactly from GL.
#include "Engine/Gr/Gles3/GlTestScript.h"
#include "Engine/Gr/Img/Img.h"

using IGles3::GlTexture;

namespace {

// Reads whichever target is bound at the time, so bind it first and pass its own size: the buffer
// holds exactly width x height words.
std::vector<u32> CaptureTarget(HGrDevice device, u32 width, u32 height) {
    std::vector<u32> pixels((size_t)width * height);
    const u32 dims[2] = {width, height};
    void* levels[1] = {pixels.data()};
    GrDeviceCaptureScreen(device, GR_FORMAT_ARGB8888, dims, levels);
    return pixels;
}

// Compares whole words, alpha included. A count equal to the area means that every pixel matches.
u32 Count(const std::vector<u32>& pixels, u32 color) {
    return (u32)std::count(pixels.begin(), pixels.end(), color);
}

TEST(GlTextureDevice, RenderTargetRoundTrip) {
    GlTestDevice device(64, 48);
    ASSERT_TRUE(device.Ok());
    const u32 dims[2] = {32, 16};
    HGrTexture target = GrTextureCreateRenderTarget(dims, 1);
    // The two colours differ in all four channels, and the alpha of 0xC0 would show if the target
    // lost its alpha.
    const u32 drawn = 0xC0336699, window = 0xFF10E040;

    GrDeviceSetRenderTarget(device.Handle(), target, 1, nullptr);
    GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &drawn);
    EXPECT_EQ(Count(CaptureTarget(device.Handle(), 32, 16), drawn), 32u * 16);

    // The window drawn meanwhile leaves the target's pixels as they were.
    GrDeviceSetRenderTarget(device.Handle(), nullptr, 1, nullptr);
    GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &window);
    EXPECT_EQ(Count(device.Capture(), window), 64u * 48);
    // Bound again without a clear, so the pixels counted next can only be those from the first
    // pass.
    GrDeviceSetRenderTarget(device.Handle(), target, 1, nullptr);
    EXPECT_EQ(Count(CaptureTarget(device.Handle(), 32, 16), drawn), 32u * 16);
    GrDeviceSetRenderTarget(device.Handle(), nullptr, 1, nullptr);
    GrDeviceFlush(device.Handle());

    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);
    u32 made = 0;
    // Empty slots are null. One live entry is expected although the target also has a depth
    // surface, which hangs off the same object.
    for (GlTexture* texture : context->texArray) {
        if (!texture)
            continue;
        ++made;
        EXPECT_EQ(texture->m_format, GR_FORMAT_ABGR8888);
        EXPECT_NE(texture->depth, nullptr);
    }
    EXPECT_EQ(made, 1u);
    HandleClose(target);
    // The slots are checked only after the handle is closed and the device flushed.
    GrDeviceFlush(device.Handle());
    for (GlTexture* texture : context->texArray)
        EXPECT_EQ(texture, nullptr);
}

TEST(GlTextureDevice, PreloadedLevelsReadBackExactly) {
    GlTestDevice device(16, 16);
    ASSERT_TRUE(device.Ok());
    const u32 dims[2] = {8, 4};
    // The full chain: 8 x 4, 4 x 2, 2 x 1, 1 x 1.
    const u32 levels = 4;
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, {8, 4}, levels, nullptr);
    for (u32 level = 0; level < levels; ++level) {
        const u32 w = std::max(1u, 8u >> level), h = std::max(1u, 4u >> level);
        for (u32 i = 0; i < w * h; ++i) {
            // Level 1, texel 2 gives alpha 0x70, red 0x3E, green 0x45, blue 0xFD. Alpha peaks at
            // 0xD0 on level 3, so only red needs the mask.
            const u32 argb = (0x40 + level * 0x30) << 24 | (i * 0x1F & 0xFF) << 16 | level * 0x45 << 8 | (0xFF - i);
            std::memcpy(bits[level] + 4 * i, &argb, 4);
        }
    }
    // Copied before the texture is created, since GR_TEXTURE_TRANSFER_OWNERSHIP gives the bits
    // away and they must not be read afterwards.
    std::vector<std::vector<u32>> expected(levels);
    for (u32 level = 0; level < levels; ++level) {
        const u32 w = std::max(1u, 8u >> level), h = std::max(1u, 4u >> level);
        expected[level].resize(w * h);
        std::memcpy(expected[level].data(), bits[level], 4 * w * h);
    }
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, levels, GR_TEXTURE_TRANSFER_OWNERSHIP);
    // Has the texture built without drawing anything with it.
    GrDevicePreloadTextures(device.Handle(), 1, &texture);
    GrDeviceFlush(device.Handle());

    IGlDeviceContext* context = device.Context();
    ASSERT_TRUE(context);
    const GlTexture* object = nullptr;
    for (GlTexture* t : context->texArray)
        if (t)
            object = t;
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->name, 0u);
    // Given as ARGB but held as ABGR, so matching texels below also prove the channel reordering.
    EXPECT_EQ(object->m_format, GR_FORMAT_ABGR8888);
    for (u32 level = 0; level < levels; ++level) {
        const u32 w = std::max(1u, 8u >> level), h = std::max(1u, 4u >> level);
        EXPECT_EQ(GlScriptReadLevel(GL_TEXTURE_2D, object->name, level, w, h), expected[level]) << level;
    }
    HandleClose(texture);
}

}  // namespace
