// The pixel-shader recipes' built-in materials drawn on llvmpipe: a base
// layer lit by a mid-grey light map comes out as it is at the high texture
// level (the light counts double) and at half at the low one, and the detail
// layer's mid grey leaves the surface as it is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Private/MdlTex.h"

namespace mdltexfxpixel {

constexpr u32 SIZE = 16;
constexpr u32 BASE = 0xFF806040;
constexpr u32 GREY = 0xFF808080;

HGrTexture Solid(u32 argb) {
    const std::vector<u32> texels(16, argb);
    u8* levels[1] = {(u8*)texels.data()};
    const u32 dims[2] = {4, 4};
    return GrTextureCreate(levels, GR_FORMAT_ARGB8888, dims, 1, 0);
}

TEST(MdlTexFxPixel, BuiltInMaterialsLightTheBaseLayer) {
    GlTestDevice device(SIZE, SIZE);
    ASSERT_TRUE(device.Ok());
    // A quarter turn across: at depth 2 the screen spans x and y -2..2.
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, 3.14159265f / 2, 1000.0f, 1.0f, GR_PERSPECTIVE_HORIZONTAL);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    const float corners[4][4] = {{-2, 2, 0, 0}, {2, 2, 1, 0}, {-2, -2, 0, 1}, {2, -2, 1, 1}};
    std::vector<float> vertices;
    for (const auto& c : corners)
        vertices.insert(vertices.end(), {c[0], c[1], 2.0f, c[2], c[3]});
    const u16 indices[6] = {0, 1, 2, 2, 1, 3};
    HGrGeoset geoset = GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_TEXCOORDS(1), vertices.data(), 6, indices, 0);
    HGrTexture textures[3] = {Solid(BASE), Solid(GREY), Solid(GREY)};

    struct Case {
        u32 record;
        u32 layers;
        u32 expected;
    };
    const Case cases[] = {
        {MDL_TEX_FX_LIT_BRIGHT, 2, BASE},      {MDL_TEX_FX_LIT, 2, 0xFF403020},
        {MDL_TEX_FX_LIT_FADE_BRIGHT, 2, BASE}, {MDL_TEX_FX_LIT_FADE, 2, 0xFF403020},
        {MDL_TEX_FX_LIT_DETAIL, 3, BASE},
    };
    for (const Case& c : cases) {
        const MdlTexFxData fx = MdlTexFx(c.record);
        HGrMaterial material = GrMaterialCreateFromData(fx.bytes, fx.data, c.layers, textures, 0, nullptr,
                                                        GR_MATERIAL_DISABLE_CULLING);
        const u32 white = 0xFFFFFFFF;
        HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, &white);
        GrModelSetTransform(model, 0);
        GrModelAttachViewState(model);
        const u32 black = 0xFF000000;
        GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &black);
        GrDeviceRenderModels(device.Handle(), 1, &model, 0);
        GrDeviceFlush(device.Handle());
        const std::vector<u32> pixels = device.Capture();
        GrDeviceFlush(device.Handle());
        for (u32 at : {0u, 8 * SIZE + 8, SIZE * SIZE - 1})
            EXPECT_TRUE(GlTestPixelNear(c.expected, pixels[at])) << "record " << c.record << " pixel " << at << ": " << std::hex
                                                      << pixels[at];
        HandleClose(model);
        HandleClose(material);
    }
    for (HGrTexture texture : textures)
        HandleClose(texture);
    HandleClose(geoset);
}

}  // namespace mdltexfxpixel
