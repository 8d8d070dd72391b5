// An impostor on llvmpipe: the character's picture for one sector, shown
// through its quad as a far viewer sees it, held against a golden picture
// and against the character itself drawn from the picture's camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/Private/MdlImpostor.h"
#include "Engine/Model/Private/MdlModel.h"
#include "Tests/Base/Os/GoldenPicture.h"
#include "TestPaths.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace mdlimpostorpixel {

constexpr u32 SIZE = 64;
constexpr u32 SECTOR = 3;
// The picture is the model drawn into 64 x 64 texels and shown again through
// a quad that only approximately covers the same pixels: edges move by a
// pixel and filtering blurs them, so the comparison is of the whole picture.
constexpr double MEAN_TOLERANCE = 12.0;  // mean channel difference, of 255
constexpr int NEAR_CHANNEL = 40;
constexpr double NEAR_SHARE = 0.85;  // pixels with every channel within NEAR_CHANNEL

void WriteFile(const std::string& path, const std::vector<u8>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

class MdlImpostorPixel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 0);
        ModelForceMaterialLoad(true);
        const std::string folder = std::string(std::getenv("OV_TEST_ROOT")) + "/impostor";
        // The character with a bound that gives 64 x 64 pictures.
        ModelWriteSkeletonDesc desc = ModelWriteSkeletonDescOf(ModelWriteKind::Character);
        desc.flags |= 0x2;
        desc.impostorDistance = 3000;
        desc.cylinders = {{0, 50, 100, 0}, {1, 50, 100, 0}, {2, 50, 100, 0}};
        const ModelWriteKind kind = ModelWriteKind::Character;
        WriteFile(folder + "/character.mdl",
                  ModelWriteRiff(MODEL_RIFF_TYPE,
                                 {{MODEL_CHUNK_GEOMETRY, ModelWriteGeometry(kind)},
                                  {MODEL_CHUNK_SKELETON, ModelWriteSkeletonBytes(desc)},
                                  {MODEL_CHUNK_TEXTURE_NAMES, ModelWriteStringList(ModelWriteTextureNames(kind))},
                                  {MODEL_CHUNK_SOUND_NAMES, ModelWriteStringList(ModelWriteSoundNames(kind))}}));
        for (const auto& [path, bytes] : ModelWriteTextures(kind))
            WriteFile(folder + "/" + path, bytes);
        m_file = std::u16string(folder.begin(), folder.end()) + u"/character.mdl";

        const u8 key[3] = {255, 244, 226}, ambient[3] = {92, 104, 132};
        m_light = GrLightCreate(GR_LIGHT_DIRECTIONAL, key, 1.0f);
        const Vec3 direction = {0.45f, -0.55f, 0.7f};
        GrLightSetDirection(m_light, &direction, 0);
        GrLightSetAmbient(m_light, ambient, 1.0f);
        MdlImpostorStartup();
    }
    void TearDown() override {
        MdlImpostorShutdown();
        HandleCloseSafe(m_light);
        ModelForceMaterialLoad(false);
        ModelShutdown();
    }

    // The queued models drawn with the picture camera's projection and view.
    std::vector<u32> Draw(const TGrowArray<HGrModel>& queue, const ImpostorTargetSet* set, const Vec3& camera,
                          const Vec3& aim) {
        const Vec3 up = {0, 0, -1};
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransFrustum(GR_TRANSFORM_PROJECTION, set->frustum, set->frustumDist);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &camera, &aim, &up);
        const u32 black = 0xFF000000;
        GrDeviceClear(m_device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
        GrModelAttachViewStateArray(queue.Count(), queue.Ptr());
        GrDeviceRenderModels(m_device.Handle(), queue.Count(), queue.Ptr(), 0);
        GrDeviceFlush(m_device.Handle());
        std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        return pixels;
    }

    GlTestDevice m_device{SIZE, SIZE};
    std::u16string m_file;
    HGrLight m_light = nullptr;
};

TEST_F(MdlImpostorPixel, QuadShowsTheModelAsSeenFromItsSector) {
    ASSERT_TRUE(MdlImpostorIsEnabled());
    const Vec3 origin = {0, 0, 0};
    const ModelCreateParams params = {m_file.c_str(), &origin, 0, {}};
    HModel model = ModelCreate(&params);
    ASSERT_TRUE(ModelIsLoaded(model));
    const u32 id = MdlGetModel(model)->impostor;
    ASSERT_NE(id, 0u);
    const ImpostorTargetSet* set = MdlImpostorGetTargetSet(MdlImpostorGetRec(id)->targetSet);
    const ImpostorTarget& picture = set->targets[SECTOR];
    ASSERT_EQ(picture.width, SIZE);
    ASSERT_EQ(picture.height, SIZE);

    // Seen from the picture's own camera, far beyond the switch distance.
    const Vec3 camera = picture.cameraPos;
    const Vec3 aim = {0, 0, -76};
    Vec3 direction;
    MathNormalize(&direction, {aim.x - camera.x, aim.y - camera.y, aim.z - camera.z});
    ModelViewSet(&camera, &direction);
    ModelSetImpostorDistance(model, 100);
    TGrowArray<HGrModel> queue;
    ModelFrameUpdate(0);
    EXPECT_EQ(ModelUpdate(model, 0, &queue, 0), 1u);
    ASSERT_EQ(queue.Count(), 1u);
    ASSERT_EQ(picture.status, IMP_STATUS_HELD);
    const std::vector<u32> quad = Draw(queue, set, camera, aim);
    // The model itself from the same camera.
    ModelSuppressImpostors(true);
    queue.SetCount(0);
    ModelUpdate(model, 0, &queue, 0);
    ModelSuppressImpostors(false);
    ASSERT_GT(queue.Count(), 0u);
    EXPECT_NE(queue[0], MdlImpostorGetModel(id));
    const std::vector<u32> direct = Draw(queue, set, camera, aim);
    HandleClose(model);

    ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/ImpostorSector3.ppm", Rgb(quad), SIZE, SIZE, 3);

    // Over the pixels that either picture covers.
    double total = 0;
    u32 nearPixels = 0, covered = 0;
    for (size_t i = 0; i < quad.size(); ++i) {
        if (!(quad[i] & 0xFFFFFF) && !(direct[i] & 0xFFFFFF))
            continue;
        ++covered;
        int worst = 0;
        for (u32 shift = 0; shift < 24; shift += 8) {
            const int delta = std::abs((int)(quad[i] >> shift & 0xFF) - (int)(direct[i] >> shift & 0xFF));
            total += delta;
            worst = std::max(worst, delta);
        }
        nearPixels += worst <= NEAR_CHANNEL;
    }
    // The model fills enough of the picture for the comparison to say something.
    ASSERT_GT(covered, SIZE * SIZE / 16);
    const double mean = total / (covered * 3.0), share = (double)nearPixels / covered;
    printf("impostor against model: %u pixels, mean difference %.2f, %.3f within %d\n", covered, mean, share,
           NEAR_CHANNEL);
    EXPECT_LE(mean, MEAN_TOLERANCE);
    EXPECT_GE(share, NEAR_SHARE);
}

}  // namespace mdlimpostorpixel
