// The composite figure on llvmpipe, held against golden pictures
// (OV_WRITE_GOLDEN=1 writes them): body, head and cape combined on the
// composited skeleton, walking, seen from the front and from behind. The
// neck and the cape's top are seams: welded, the skin shows no crack there
// however the bones turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrRand.h"
#include "TestPaths.h"
#include "Tools/ModelView/ModelView.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

constexpr u32 PICTURE_WIDTH = 320;
constexpr u32 PICTURE_HEIGHT = 240;
constexpr unsigned PICTURE_TOLERANCE = 3;

void WriteComposite(const std::string& path, const std::vector<u8>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    ASSERT_TRUE(out.good()) << path;
}

std::u16string WideOf(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class ModelViewComposite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        GrRandSeed(11);
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 0);
        ModelForceMaterialLoad(true);
        m_folder = std::string(std::getenv("OV_TEST_ROOT")) + "/composite";
        WriteComposite(m_folder + "/skel.mdl", ModelWriteCompositeSkeletonFile());
        WriteComposite(m_folder + "/body.mdl", ModelWriteCompositePartFile(ModelWriteCompositePart::Body));
        WriteComposite(m_folder + "/head.mdl", ModelWriteCompositePartFile(ModelWriteCompositePart::Head));
        WriteComposite(m_folder + "/cape.mdl", ModelWriteCompositePartFile(ModelWriteCompositePart::Cape));
        for (const auto& [path, bytes] : ModelWriteTextures(ModelWriteKind::Character))
            WriteComposite(m_folder + "/" + path, bytes);
    }
    void TearDown() override {
        ModelForceMaterialLoad(false);
        ModelShutdown();
    }

    // The composite walking for the given time, turned to face forward.
    std::vector<std::uint8_t> Picture(float seconds, Vec3 forward) {
        ModelViewScene scene(PICTURE_WIDTH, PICTURE_HEIGHT);
        const std::vector<std::u16string> parts = {WideOf(m_folder + "/body.mdl"), WideOf(m_folder + "/head.mdl"),
                                                   WideOf(m_folder + "/cape.mdl")};
        EXPECT_TRUE(scene.LoadComposite(WideOf(m_folder + "/skel.mdl").c_str(), parts));
        const Vec3 origin = {0, 0, 0};
        ModelSetPositionForward(scene.Model(), &origin, &forward);
        ModelViewShot shot;
        shot.sequenceId = MODEL_WRITE_SEQ_WALK;
        shot.seconds = seconds;
        scene.Play(shot);
        scene.Draw();
        GrDeviceFlush(m_device.Handle());
        const std::vector<u32> pixels = m_device.Capture();
        GrDeviceEndFrame(m_device.Handle());
        std::vector<std::uint8_t> rgb;
        for (u32 argb : pixels)
            rgb.insert(rgb.end(), {(std::uint8_t)(argb >> 16), (std::uint8_t)(argb >> 8), (std::uint8_t)argb});
        return rgb;
    }

    GlTestDevice m_device{PICTURE_WIDTH, PICTURE_HEIGHT};
    std::string m_folder;
};

TEST_F(ModelViewComposite, WalkFromFrontAndBehind) {
    struct Case {
        const char* golden;
        float seconds;
        Vec3 forward;
    } cases[] = {
        {"CompositeFront.ppm", 0.25f, {0, 1, 0}},
        {"CompositeBack.ppm", 0.75f, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + c.golden, Picture(c.seconds, c.forward), PICTURE_WIDTH,
                            PICTURE_HEIGHT, PICTURE_TOLERANCE);
    }
}

}  // namespace
