// Drawing one effect record through the whole front end on a headless
// device, as the post-process passes do: a full-screen quad (or the
// distortion's 40 x 40 grid) over [0, 1] whose material is made from the
// record, with named constants set on the device first.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"

using GlTestConstants = std::vector<std::pair<std::string, std::vector<float>>>;

inline HGrGeoset GlTestEffectGeoset(bool grid) {
    std::vector<float> vertices;
    std::vector<u16> indices;
    const u32 n = grid ? 40 : 2;
    for (u32 row = 0; row < n; ++row)
        for (u32 col = 0; col < n; ++col)
            vertices.insert(vertices.end(), {(float)col / (float)(n - 1), (float)row / (float)(n - 1), 0.0f});
    for (u32 row = 0; row + 1 < n; ++row)
        for (u32 col = 0; col + 1 < n; ++col) {
            const u16 a = (u16)(row * n + col);
            indices.insert(indices.end(),
                           {a, (u16)(a + 1), (u16)(a + n), (u16)(a + n), (u16)(a + 1), (u16)(a + n + 1)});
        }
    return GrGeosetCreate(n * n, GR_FVF_POSITION, vertices.data(), (u32)indices.size(), indices.data(), 0);
}

struct GlTestEffectDraw {
    std::vector<HGrTexture> textures;
    GlTestConstants constants;
    u32 clear = 0xFF000000;
    bool grid = false;
    HGrTexture target = nullptr;  // none: the back buffer, read back after the draw
    HGrTexture depth = nullptr;   // the target's depth surface
    const float* viewport = nullptr;  // drawn into these fractions of the target, then the whole again
    bool clearFirst = true;
    u32 materialFlags = 0x3E0;  // as the passes make them: no depth test, no depth write
};

// The back buffer's pixels after the draw (empty when drawn into a target).
inline std::vector<u32> GlTestDrawEffect(GlTestDevice& device, const void* data, u32 bytes,
                                         const GlTestEffectDraw& draw) {
    HGrGeoset geoset = GlTestEffectGeoset(draw.grid);
    HGrMaterial material = GrMaterialCreateFromData(bytes, data, (u32)draw.textures.size(), draw.textures.data(), 0,
                                                    nullptr, draw.materialFlags);
    const u32 color = 0xFFFFFFFF;
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, &color);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrModelAttachViewState(model);
    GrDeviceSetRenderTarget(device.Handle(), draw.target, 1, draw.depth);
    if (draw.clearFirst)
        GrDeviceClear(device.Handle(), DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, &draw.clear);
    for (const auto& [name, value] : draw.constants)
        GrDeviceSetConstant(device.Handle(), GrMatConstGetId(name.c_str()), value.data());
    if (draw.viewport)
        GrDeviceSetViewport(device.Handle(), draw.viewport);
    GrDeviceRenderModels(device.Handle(), 1, &model, 1);
    GrDeviceFlush(device.Handle());
    if (draw.viewport) {
        static const float kWhole[4] = {0, 0, 1, 1};
        GrDeviceSetViewport(device.Handle(), kWhole);
    }
    std::vector<u32> pixels;
    if (!draw.target)
        pixels = device.Capture();
    GrDeviceFlush(device.Handle());
    for (HHandle handle : {(HHandle)model, (HHandle)material, (HHandle)geoset})
        HandleClose(handle);
    return pixels;
}
