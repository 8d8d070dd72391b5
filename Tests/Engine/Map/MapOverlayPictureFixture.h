// Overlays drawn on llvmpipe on the stand-in's flat ground, a meadow seen
// from above at an angle: the fixture the overlay pictures share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Base/Rtl/RtlProp.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace mapoverlaypicture {

constexpr u32 WIDTH = 192, HEIGHT = 128;
const Vec3 EYE = {0, -500, -700}, TARGET = {0, 250, -100}, UP = {0, 0, -1};
constexpr float GROUND_Z = -100;
constexpr int BUILD_UPDATES = 200;  // the terrain's work until the ground in view is built

inline std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

// A texture of size x size texels, colour(u, v) at the texel's middle (0..1).
template <typename Colour>
inline HGrTexture Texture(u32 size, Colour colour) {
    const u32 dims[2] = {size, size};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* pixels = ((u32**)bits)[0];
    for (u32 y = 0; y < size; ++y)
        for (u32 x = 0; x < size; ++x)
            pixels[y * size + x] = colour((x + 0.5f) / size, (y + 0.5f) / size);
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0);
    GrImageFree(bits);
    return texture;
}

class MapOverlayPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        m_map = MapDataInit();
        m_map->params.x0 = m_map->params.y0 = -6144;
        m_map->params.x1 = m_map->params.y1 = 6144;
        const MathRect mapRect = MapParamsRect(m_map->params);
        m_map->terrain = TrnCreateEmpty(&mapRect, 0);
        // Overlays lie on the ground as the terrain draws it: the chunks in
        // view are built first, as the map's frames do.
        const Vec3 look = {TARGET.x - EYE.x, TARGET.y - EYE.y, TARGET.z - EYE.z};
        TrnSetUpdating(m_map->terrain, 1);
        TrnSetCamera(m_map->terrain, &EYE, &look, 0);
        for (int i = 0; i < BUILD_UPDATES; ++i)
            TrnRunUpdate(m_map->terrain, 2);
        PropSet(PROP_SLOT_MAP, m_map);
        // A meadow drawn in place of the terrain's flat ground.
        HGrTexture grass = Texture(32, [](float u, float v) {
            const u32 n = ((u32)(u * 977) * 7 + (u32)(v * 613) * 13) % 9;
            return 0xFF3E6B2Eu + n * 0x020301u;
        });
        const u32 op = GR_TEXOP_LOAD;
        // The quad faces away from a camera above it.
        HGrMaterial material = GrMaterialCreate(1, &grass, &op, nullptr, nullptr, nullptr, GR_MATERIAL_DISABLE_CULLING, 0);
        HandleClose(grass);
        const float rect[4] = {-3000, -3000, 3000, 3000};
        m_ground = GrBuildQuad(rect, GROUND_Z, 1, material);
        HandleClose(material);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrModelSetTransform(m_ground, 0);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.0f, 60000, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &EYE, &TARGET, &UP);
    }
    void TearDown() override {
        HandleCloseSafe(m_ground);
        if (m_map) {
            PropSet(PROP_SLOT_MAP, nullptr);
            TrnDestroy(m_map->terrain);
            m_map->terrain = nullptr;
            MapDataFree(m_map);
        }
    }

    std::vector<u32> Draw() {
        TGrowArray<HGrModel> models;
        models.Add(m_ground);
        MapOverlayUpdate(&m_map->overlays, m_map, 0, &models);
        GrModelAttachViewStateArray(models.Count(), models.Ptr());
        const u32 black = 0xFF000000;
        GrDeviceClear(m_device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
        GrDeviceRenderModels(m_device.Handle(), models.Count(), models.Ptr(), 0);
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        return pixels;
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    Map* m_map = nullptr;
    HGrModel m_ground = nullptr;
};

}  // namespace mapoverlaypicture
