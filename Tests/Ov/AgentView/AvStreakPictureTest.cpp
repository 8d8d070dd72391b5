// A streak ribbon alone, drawn on llvmpipe: a blade swung through half a
// turn in front of the camera trails class 12's ribbon, fading towards its
// start; held against a golden picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "AvStreak.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestArchive.h"
#include "Fakes/FakeModel.h"
#include "TestPaths.h"
#include "Tests/Base/Os/GoldenPicture.h"
#include "Tools/UiData/UiDataPaint.h"

namespace avstreakpicture {

constexpr u32 WIDTH = 192, HEIGHT = 128;
constexpr float FRAME = 1.0f / 60.0f;
constexpr u32 FRAMES = 24;  // of the half second the swing lasts
const Vec3 EYE = {0, -520, -100}, TARGET = {0, 0, -100}, UP = {0, 0, -1};
const Vec3 PIVOT = {0, 0, -60};
constexpr float HILT = 40, TIP = 150;

std::vector<std::uint8_t> Rgb(const std::vector<u32>& argb) {
    std::vector<std::uint8_t> rgb;
    for (u32 p : argb)
        rgb.insert(rgb.end(), {(std::uint8_t)(p >> 16), (std::uint8_t)(p >> 8), (std::uint8_t)p});
    return rgb;
}

// The blade at a fraction of its swing: from low on the left over the top
// to the right, in the plane facing the camera (up is -z).
void PlaceBlade(float fraction) {
    const float angle = 3.3f - 2.9f * fraction;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 tip = {PIVOT.x + TIP * c, PIVOT.y, PIVOT.z - TIP * s};
    const Vec3 hilt = {PIVOT.x + HILT * c, PIVOT.y, PIVOT.z - HILT * s};
    FakeModelGet().linkPoints[STREAK_LINK_KEY] = {{tip, hilt}, {}};
}

TEST(AvStreakPicture, RibbonBehindASwungBlade) {
    GrTestArchive archive;
    archive.Open();
    u32 artCount = 0;
    const UiDataArt* art = UiDataStreakArt(&artCount);
    for (u32 i = 0; i < artCount; ++i) {
        const std::vector<u8> dds = UiDataDds(art[i].paint());
        archive.Put(art[i].fileId, std::string(dds.begin(), dds.end()));
    }
    {
        GlTestDevice device(WIDTH, HEIGHT);
        ASSERT_TRUE(device.Ok());
        FakeModelGet() = {};
        HModel blade = FakeModelCreateBare();
        PlaceBlade(0);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        GrTransPerspectiveDevice(GR_TRANSFORM_PROJECTION, 1.0f, 60000, GR_PERSPECTIVE_HORIZONTAL);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, &EYE, &TARGET, &UP);
        ASSERT_EQ(AvStreakCreate(12, blade, 0.5f, STREAK_FLAG_NO_HANDLE, false), nullptr);
        ASSERT_EQ(AvStreakCount(), 1u);

        std::vector<u32> pixels;
        const u32 background = 0xFF1C2430;
        for (u32 frame = 1; frame <= FRAMES; ++frame) {
            PlaceBlade((float)frame / 30);
            TGrowArray<HGrModel> models;
            ASSERT_EQ(AvStreakUpdateAll(FRAME, &models), 1u);
            GrDeviceClear(device.Handle(), GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &background);
            GrDeviceRenderModels(device.Handle(), models.Count(), models.Ptr(), 0);
            GrDeviceFlush(device.Handle());
            if (frame == FRAMES)
                pixels = device.Capture();
            GrDeviceEndFrame(device.Handle());
        }
        // The ribbon shows: some pixels are well off the background.
        u32 lit = 0;
        for (u32 p : pixels)
            lit += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) > 0x1C + 0x24 + 0x30 + 90;
        EXPECT_GT(lit, 300u);
        ExpectGoldenPicture(OvTestSourcePath("Tests/Ov/AgentView/Golden/StreakRibbon.ppm"), Rgb(pixels), WIDTH,
                            HEIGHT, 2, 60);
        AvStreakShutdown();
        HandleClose(blade);
    }
    archive.Close();
}

}  // namespace avstreakpicture
