// A small scene through the whole front end on the OpenGL ES 3 device in a
// real window on a private X server: a textured, a lit and a blended model,
// captured and held against a golden picture (OV_WRITE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Engine/Gr/GrScene.h"
#include "GlWindowFixture.h"
#include "TestPaths.h"

namespace {

constexpr u32 WIDTH = 96;
constexpr u32 HEIGHT = 64;
// Each channel may differ by this much from the golden picture: llvmpipe's
// rounding of interpolated colours moves by a step between Mesa releases.
constexpr unsigned TOLERANCE = 2;
// The lit model's colour, and where its middle lands on the screen.
constexpr u32 LIT_COLOUR = 0xFFFFFF00;  // exact in the one-colour texture's 5:6:5
constexpr u32 LIT_X = 76, LIT_Y = 32;

// A unit-normal square of side 1.4 facing the eye, texture corners on its
// corners: position, normal, texture coordinates.
HGrGeoset CreateQuad() {
    const float vertices[4][8] = {
        {-0.7f, -0.7f, 0, 0, 0, -1, 0, 1},
        {0.7f, -0.7f, 0, 0, 0, -1, 1, 1},
        {0.7f, 0.7f, 0, 0, 0, -1, 1, 0},
        {-0.7f, 0.7f, 0, 0, 0, -1, 0, 0},
    };
    const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    return GrGeosetCreate(4, GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TEXCOORDS(1), vertices, 6, indices, 0);
}

HGrModel CreateModel(HGrGeoset quad, HGrMaterial material, const float at[3], u32 color) {
    HGrModel model = GrModelCreate(1, &quad, &material, nullptr, &color);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, at);
    GrModelSetTransform(model, 0);
    GrModelAttachViewState(model);
    return model;
}

using GlWindowScene = GlWindowFixture;

TEST_F(GlWindowScene, TexturedLitAndBlendedModelsMatchTheGoldenPicture) {
    std::vector<u32> pixels(WIDTH * HEIGHT);
    {
        HGrDevice device = GrDeviceCreate(DDI_INTERFACE_GLES3, 0, nullptr);
        ASSERT_NE(device, nullptr);
        GrDeviceSetMode(device, GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_WIDTH, WIDTH);
        GrDeviceSetModeMetric(device, GR_MODE_WINDOWED, GR_METRIC_HEIGHT, HEIGHT);
        ASSERT_TRUE(GrDeviceValidate(device));

        // The eye at the origin looking down +z, the models at depth 5.
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspective(GR_TRANSFORM_PROJECTION, 1.0f, 1000.0f, (float)WIDTH / HEIGHT, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);

        // Four by four texels of distinct colours.
        u32 texels[16];
        for (u32 i = 0; i < 16; ++i)
            texels[i] = 0xFF000000 | (i % 4 * 0x55) << 16 | (i / 4 * 0x55) << 8 | (i % 2 ? 0xFF : 0x40);
        const u32 dims[2] = {4, 4};
        const void* texelLevels[1] = {texels};
        HGrTexture checker = GrTextureCreate(texelLevels, GR_FORMAT_ARGB8888, dims, 1, GR_TEXTURE_SINGLE_LEVEL);
        const u32 halfRed = 0x80FF0000;
        HGrTexture plain = GrTextureCreateColor(&LIT_COLOUR);
        HGrTexture glass = GrTextureCreateColor(&halfRed);
        const u32 load = GR_TEXOP_LOAD;
        const u32 blend = GR_TEXOP_BLEND;
        const u32 noFlags = 0;
        // The layer operation blends with the frame buffer; lighting comes in
        // through the stage argument, the lit vertex colour.
        const u32 litFlags = GR_TEXFLAG_MODULATE_ARG | GR_TEXFLAG_ARG_DIFFUSE_COLOR;
        HGrMaterial textured = GrMaterialCreate(1, &checker, &load, &noFlags, nullptr, nullptr,
                                                GR_MATERIAL_DISABLE_CULLING, 1);
        HGrMaterial lit = GrMaterialCreate(1, &plain, &load, &litFlags, nullptr, nullptr,
                                           GR_MATERIAL_DISABLE_CULLING, 1);
        HGrMaterial blended = GrMaterialCreate(1, &glass, &blend, &noFlags, nullptr, nullptr,
                                               GR_MATERIAL_DISABLE_CULLING, 4);

        // One white light from the upper left behind the eye, and a dim ambient.
        const u8 lightRgb[3] = {255, 255, 255};
        const u8 ambientRgb[3] = {40, 40, 40};
        HGrLight light = GrLightCreate(GR_LIGHT_DIRECTIONAL, lightRgb, 1.0f);
        const Vec3 direction = {0.6f, -0.0f, 0.8f};
        GrLightSetDirection(light, &direction, 0);
        GrLightSetAmbient(light, ambientRgb, 1.0f);

        HGrGeoset quad = CreateQuad();
        const float leftAt[3] = {-1.6f, 0, 5};
        const float rightAt[3] = {1.6f, 0, 5};
        const float middleAt[3] = {-0.6f, 0, 4.5f};
        HGrModel models[3] = {
            CreateModel(quad, textured, leftAt, 0xFFFFFFFF),
            CreateModel(quad, lit, rightAt, 0xFFFFFFFF),
            CreateModel(quad, blended, middleAt, 0xFFFFFFFF),
        };

        const u32 grey = 0xFF808080;
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH | DDI_CLEAR_STENCIL, &grey);
        GrDeviceRenderModels(device, 3, models, 0);
        GrDeviceFlush(device);
        const u32 captureDims[2] = {WIDTH, HEIGHT};
        void* levels[1] = {pixels.data()};
        GrDeviceCaptureScreen(device, GR_FORMAT_ARGB8888, captureDims, levels);
        GrDeviceEndFrame(device);

        for (HGrModel model : models)
            HandleClose(model);
        for (HHandle handle : {(HHandle)quad, (HHandle)light, (HHandle)textured, (HHandle)lit, (HHandle)blended,
                               (HHandle)checker, (HHandle)plain, (HHandle)glass})
            HandleClose(handle);
        HandleClose(device);
    }

    // The lit model by hand: normal towards the eye, N.L = 0.8 of a white
    // light over an ambient of 40, times the material colour.
    const u32 litPixel = pixels[LIT_Y * WIDTH + LIT_X];
    for (u32 c = 0; c < 3; ++c) {
        const double material = LIT_COLOUR >> (16 - 8 * c) & 0xFF;
        EXPECT_NEAR((double)(litPixel >> (16 - 8 * c) & 0xFF), material * (40 + 0.8 * 255) / 255, 1.0)
            << "channel " << c;
    }

    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels.size() * 3);
    for (u32 argb : pixels)
        rgb.insert(rgb.end(), {(std::uint8_t)(argb >> 16), (std::uint8_t)(argb >> 8), (std::uint8_t)argb});
    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/GlWindowScene.ppm", rgb, WIDTH, HEIGHT, TOLERANCE);
}

}  // namespace
