// Surf drawn on llvmpipe along the edge of a still pool: a bank of sand, the
// water's surface and a stretch of shore between them, held against a
// golden picture.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/ImgFile.h"
#include "Engine/Map/Shore/Shore.h"
#include "TestPaths.h"
#include "Tests/Base/Os/GoldenPicture.h"

namespace shorepicture {

constexpr u32 WIDTH = 160, HEIGHT = 120;
constexpr u32 WATER = 0xFF2E5A6E, SAND = 0xFFC8B48A;
const Vec3 EYE = {0, -330, -200}, TARGET = {0, 0, 0}, UP = {0, 0, -1};

// A band of foam across v, clear at both ends, a little broken along u.
std::vector<u8> FoamFile(u32 w, u32 h) {
    ImgStaticInit();
    const ImgDims dims = {w, h};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, dims, 1, nullptr);
    u32* texels = (u32*)bits[0];
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            const float v = ((float)y + 0.5f) / (float)h, d = (v - 0.3f) / 0.12f;
            const float a = std::exp(-d * d) * (0.8f + 0.2f * std::sin(6.2831853f * 3 * (float)x / (float)w));
            texels[y * w + x] = (u32)(a * 255) << 24 | 0xFFFFFF;
        }
    ImgFileData file;
    EXPECT_TRUE(ImgDdsEncode(bits, nullptr, GR_FORMAT_ARGB8888, dims, 1, &file));
    MemFree(bits);
    return std::vector<u8>(file.Ptr(), file.Ptr() + file.Count());
}

HGrMaterial Flat(u32 argb) {
    HGrTexture texture = GrTextureCreateColor(&argb);
    const u32 op = GR_TEXOP_LOAD;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, 0, 0);
    HandleClose(texture);
    return material;
}

std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

class ShorePicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        char folder[] = "/tmp/OvShorePictureXXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        m_folder = folder;
        const std::vector<u8> foam = FoamFile(64, 128);
        std::ofstream(m_folder + "/foam.dds", std::ios::binary).write((const char*)foam.data(), (long)foam.size());
        // The bank north of y = 0, up out of the water; the water south of it.
        HGrMaterial sand = Flat(SAND), water = Flat(WATER);
        Box({-3000, 0, -60}, {3000, 3000, 0}, sand);
        Box({-3000, -3000, 0}, {3000, 0, 40}, water);
        HandleClose(sand);
        HandleClose(water);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        for (HGrModel model : m_scene)
            GrModelSetTransform(model, 0);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.1f, 20000, GR_PERSPECTIVE_HORIZONTAL);
    }
    void TearDown() override {
        for (HGrModel model : m_scene)
            HandleClose(model);
        std::filesystem::remove_all(m_folder);
    }
    void Box(const Vec3& min, const Vec3& max, HGrMaterial material) {
        HGrGeoset geoset = GrBuildBox(&min, &max);
        m_scene.Add(GrModelCreate(1, &geoset, &material, nullptr, nullptr));
        HandleClose(geoset);
    }
    // The Shore chunk of one stretch along the bank, running west so that
    // the water lies on its left, and the name list of the foam file.
    Shore* Import(float rate) {
        std::vector<u8> chunk;
        const auto u32le = [&](u32 v) {
            for (int i = 0; i < 4; ++i)
                chunk.push_back((u8)(v >> (8 * i)));
        };
        const auto f32le = [&](float f) {
            u32 v;
            std::memcpy(&v, &f, 4);
            u32le(v);
        };
        u32le(SHORE_SIGNATURE);
        u32le(SHORE_VERSION);
        u32le(1);
        u32le(0);
        f32le(0);
        f32le(1);
        f32le(rate);
        const float xs[] = {900, 450, 150, -150, -450, -900};
        u32le(6);
        for (float x : xs) {
            f32le(x);
            f32le(std::abs(x) < 200 ? -30.0f : 0.0f);  // a small point in the middle
        }
        u32le(0);
        chunk.push_back(255);
        u32le(0);
        m_names = std::u16string(m_folder.begin(), m_folder.end()) + u"/foam.dds";
        m_names.push_back(u'\0');
        m_names.push_back(u'\0');
        const MapParams params = {-3072, -3072, 3072, 3072, 0, {}};
        return ShrImport(&params, (u32)chunk.size(), chunk.data(), m_names.c_str());
    }
    std::vector<u32> Draw(Shore* shore, float seconds) {
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &EYE, &TARGET, &UP);
        ShrUpdate(shore, seconds, 0, &EYE);
        const u8 white[3] = {255, 255, 255};
        const Vec3 light = {0, 0, 1};
        ShrSetLight(shore, &light, white, 0.8f, white, 0.2f);
        const u32 black = 0xFF000000;
        GrDeviceClear(m_device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
        TGrowArray<HGrModel> models;
        models.Append(m_scene.Ptr(), m_scene.Count());
        u32 visibility[25];
        for (u32& row : visibility)
            row = 0x1FFFFFF;
        // Two layers in each of four cells: the stretch crosses x = 0, and its
        // point dips south of y = 0.
        EXPECT_EQ(ShrGetModels(shore, visibility, &models), 8u);
        GrModelAttachViewStateArray(models.Count(), models.Ptr());
        GrDeviceRenderModels(m_device.Handle(), models.Count(), models.Ptr(), 0);
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        return pixels;
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    TGrowArray<HGrModel> m_scene;
    std::string m_folder;
    std::u16string m_names;
};

float Brightness(u32 argb) {
    return (float)((argb >> 16 & 0xFF) + (argb >> 8 & 0xFF) + (argb & 0xFF)) / 3;
}

TEST_F(ShorePicture, StillSurfLiesOnTheWaterAlongTheBank) {
    Shore* shore = Import(0);
    ASSERT_TRUE(shore);
    const std::vector<u32> pixels = Draw(shore, 0);
    ShrDestroy(shore);
    // Somewhere in each column of the picture's middle the foam lies on the
    // water, whiter than both the water and the sand.
    u32 foamColumns = 0;
    for (u32 x = WIDTH / 4; x < 3 * WIDTH / 4; ++x) {
        float brightest = 0;
        for (u32 y = 0; y < HEIGHT; ++y)
            brightest = std::max(brightest, Brightness(pixels[y * WIDTH + x]));
        foamColumns += brightest > Brightness(SAND) + 10;
    }
    EXPECT_EQ(foamColumns, WIDTH / 2);
    ExpectGoldenPicture(OvTestSourcePath("Tests/Engine/Map/Shore/Golden/ShoreStill.ppm"), Rgb(pixels), WIDTH, HEIGHT,
                        2, 60);
}

}  // namespace shorepicture
