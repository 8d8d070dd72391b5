// Ground cover drawn for real on llvmpipe: white sprites from the atlas, lit
// through the terrain's light texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Private/ZnParts.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeTerrain.h"
#include "ZnTestZones.h"

namespace {

constexpr u32 WIDTH = 96, HEIGHT = 64;
const Vec3 EYE = {6144, 5700, -190}, TARGET = {6144, 6144, -110}, UP = {0, 0, -1};

HGrTexture Solid(u32 argb) {
    const u32 dims[2] = {4, 4};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* pixels = ((u32**)bits)[0];
    for (u32 i = 0; i < 16; ++i)
        pixels[i] = argb;
    HGrTexture texture = GrTextureCreate(bits, GR_FORMAT_ARGB8888, dims, 1, 0);
    GrImageFree(bits);
    return texture;
}

class ZnClusterPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        FakeModelGet() = {};
        FakeTerrainGet() = {};
        ZnSetDensity(1);
        const float lit[4] = {0.9f, 0.85f, 0.8f, 1}, ambient[4] = {0.3f, 0.3f, 0.35f, 1};
        GrDeviceSetConstant(m_device.Handle(), GrMatConstGetId("lightDiffusePlusAmbient"), lit);
        GrDeviceSetConstant(m_device.Handle(), GrMatConstGetId("lightAmbient"), ambient);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.1f, 30000, GR_PERSPECTIVE_HORIZONTAL);
    }
    void TearDown() override {
        HandleClose(FakeTerrainGet().lightTexture);
        FakeTerrainGet().lightTexture = nullptr;
    }

    std::vector<u32> Draw(Zones* zones, float elapsed, float windRate) {
        ZnUpdate(zones, &EYE, &TARGET);
        TGrowArray<HGrModel> models;
        ZnRender(zones, 0, elapsed, windRate, ++m_frame, &models);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &EYE, &TARGET, &UP);
        if (models.Count())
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
    u32 m_frame = 0;
};

// This device takes no programs of its own, so ground cover draws with the
// fixed record: the atlas's sprites, lit through the light texture.
TEST_F(ZnClusterPicture, SpritesStandLitByTheTerrainsLightTexture) {
    // {light texel, red of the brightest pixel}: full sun gives the diffuse
    // light, ground turned from the sun the ambient.
    const std::pair<u32, int> cases[] = {{0x00000000, 230}, {0xFF000000, 77}};
    for (const auto& [texel, red] : cases) {
        if (FakeTerrainGet().lightTexture)
            HandleClose(FakeTerrainGet().lightTexture);
        FakeTerrainGet().lightTexture = Solid(texel);
        zntest::ZoneWorld world;
        Terrain* terrain = TrnCreateEmpty(&world.zones->propMap.mapRect, 0);
        ZnZoneSetTerrain(world.zones, terrain);
        const u32 def = world.AddDef({{5, 1, 4, 0, 0, u"Tuft.cmdl"}});
        world.SetTextures({u"Tuft.cmdl"}, {{8, 8}});
        world.AddSquare(def, 5760, 5760, 6528, 6528);
        ZnPropMapFinish(world.zones);

        const std::vector<u32> pixels = Draw(world.zones, 0.1f, 1.0f);
        const auto& listed = world.zones->propMap.clusterLists[0];
        ASSERT_EQ(listed.size(), 4u);
        for (const ZoneCluster* cluster : listed)
            EXPECT_TRUE(cluster->flags & CLUSTER_FLAG_MULTITEXTURED);
        u32 drawn = 0, brightest = 0;
        for (u32 p : pixels) {
            drawn += p != 0xFF000000;
            brightest = std::max(brightest, p >> 16 & 0xFF);
        }
        EXPECT_GT(drawn, WIDTH * HEIGHT / 20) << std::hex << texel;
        EXPECT_LT(drawn, WIDTH * HEIGHT * 9 / 10) << std::hex << texel;
        EXPECT_NEAR((int)brightest, red, 6) << std::hex << texel;

        ZnZoneSetTerrain(world.zones, nullptr);
        TrnDestroy(terrain);
    }
}

}  // namespace
