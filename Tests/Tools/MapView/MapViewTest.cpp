// The town square as the map writer writes it into an archive: loaded by the
// map core as the game loads it (the expansion on the first load, progress
// rising to 1.0, no error), and the viewer's pictures of it on llvmpipe held
// against golden pictures (OV_WRITE_GOLDEN=1 writes them): the props from
// the mission's camera, the lanterns at dusk, and the water past the
// map's edge mirroring the town.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Os/GoldenPicture.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Gr/Gles3/GlTestContext.h"
#include "Engine/Gr/GrRand.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Ov/Main/MainProcess.h"
#include "TestPaths.h"
#include "Tests/Base/Services/SvcTestLog.h"
#include "Tools/MapView/MapView.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

constexpr u32 WIDTH = 320, HEIGHT = 240;
// llvmpipe's rounding of interpolated colours moves by a step between Mesa releases.
constexpr unsigned TOLERANCE = 3;

// The default archive is set on the default property context, not the
// device's: the context switched there while this lives.
class OnDefaultContext {
public:
    OnDefaultContext() : m_saved(PropContextGet()) { PropContextSet(nullptr); }
    ~OnDefaultContext() { PropContextSet(m_saved); }

private:
    PropContext* m_saved;
};

class MapView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_device.Ok());
        GrRandSeed(11);
        TimeUseContextClock();
        TimeContextSet(ExeTimeGetFileTime(), 0);
        // One-off pictures: materials are made before the first draw.
        ModelForceMaterialLoad(true);
        m_archive = std::string(std::getenv("OV_TEST_ROOT")) + "/TownSquare.dat";
        MapWriteDesc desc;
        std::string error;
        ASSERT_TRUE(MapWriteBuiltIn("TownSquare.txt", &desc, &error)) << error;
        ASSERT_TRUE(MapWriteArchive(m_archive, MAP_VIEW_SMALL_FILE_ID, MapWriteBuild(desc), &error)) << error;
        // The archive lets go of its file once its background writes are
        // done; a copy taken before then may read a file being written.
        ASSERT_TRUE(WaitUntil([&] { return FileUnlocked(m_archive); }));
    }
    void TearDown() override {
        ModelForceMaterialLoad(false);
        ModelShutdown();
    }

    // Two frames (the second with the water's reflection of the first) from
    // the camera, the last read back as RGB; the start camera when none is
    // given.
    std::vector<std::uint8_t> Picture(const MapViewCamera* camera) {
        MapViewSource source;
        std::string error;
        {
            OnDefaultContext context;
            EXPECT_TRUE(source.Open(m_archive.c_str(), "small", &error)) << error;
        }
        std::vector<u32> pixels;
        {
            // Nothing the map or the viewer draws logs an error (a water
            // surface out of the graphics layer's range did, each frame).
            SvcLogCapture log;
            MapViewScene scene(WIDTH, HEIGHT);
            scene.Load(source.MapName());
            if (camera)
                scene.SetCamera(*camera);
            for (int frame = 0; frame < 2; ++frame) {
                scene.Advance(1.0f / 30);
                scene.Draw();
                GrDeviceFlush(m_device.Handle());
                pixels = m_device.Capture();
                GrDeviceEndFrame(m_device.Handle());
            }
            EXPECT_EQ(log.Count(u"", LOG_ERROR), 0u);
        }
        ModelShutdown();
        OnDefaultContext context;
        source.Close();
        std::vector<std::uint8_t> rgb;
        for (u32 argb : pixels)
            rgb.insert(rgb.end(), {(std::uint8_t)(argb >> 16), (std::uint8_t)(argb >> 8), (std::uint8_t)argb});
        return rgb;
    }
    void ExpectGolden(const char* golden, const MapViewCamera* camera) {
        ExpectGoldenPicture(OvTestSourcePath(OV_GOLDEN_DIR) + "/" + golden, Picture(camera), WIDTH, HEIGHT,
                            TOLERANCE);
    }

    GlTestDevice m_device{WIDTH, HEIGHT};
    std::string m_archive;
};

std::vector<float> s_progress;

void OnProgress(u32, u32 user, float fraction) {
    EXPECT_EQ(user, 7u);
    s_progress.push_back(fraction);
}

TEST_F(MapView, TheTownSquareLoadsWithItsProgressRisingToOneAndNoError) {
    std::u16string path(m_archive.begin(), m_archive.end());
    HArchive archive = FileArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    ASSERT_TRUE(archive);
    {
        OnDefaultContext context;
        FileArchiveSetDefault(archive);
    }
    ASSERT_FALSE(FileIdExists(archive, MAP_VIEW_SMALL_FILE_ID, 1));
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(MAP_VIEW_SMALL_FILE_ID, name);
    s_progress.clear();
    {
        SvcLogCapture log;
        EXPECT_TRUE(MapCreate(name, 0, &OnProgress, 7));
        EXPECT_EQ(log.Count(u"Creating default map"), 0u);
        EXPECT_EQ(log.Count(u"", LOG_ERROR), 0u);
        EXPECT_EQ(log.Count(u"", LOG_FATAL), 0u);
    }
    // The first load made the expanded form, which loads from now on.
    EXPECT_TRUE(FileIdExists(archive, MAP_VIEW_SMALL_FILE_ID, 1));
    ASSERT_FALSE(s_progress.empty());
    for (size_t i = 1; i < s_progress.size(); ++i)
        EXPECT_LE(s_progress[i - 1], s_progress[i]) << i;
    // Each chunk takes 1/count of the range, and the sum falls a few steps of
    // a float short of 1 (0x1.fffffap-1 after the town square's 19 reports).
    EXPECT_NEAR(s_progress.back(), 1.0f, 1e-6f);
    MapRect rect;
    MapGetRect(&rect);
    EXPECT_EQ(rect.x0, -6144.0f);
    EXPECT_EQ(rect.y1, 6144.0f);
    const MapStartPoint* start = MapGetStartPoint(0, 0);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->x, 2048.0f);
    EXPECT_EQ(start->y, 2048.0f);
    MapDestroy();
    ModelShutdown();
    OnDefaultContext context;
    FileArchiveSetDefault(nullptr);
    HandleClose(archive);
}

TEST_F(MapView, TheTownSquaresPropsFromTheMissionsCamera) {
    ExpectGolden("TownSquare.ppm", nullptr);
}

// The stand-in environment puts the water below every ground: it shows past
// the map's edge, here north of the houses, where the ground ends.
TEST_F(MapView, TheWaterShowsPastTheMapsEdgeMirroringTheTown) {
    const MapViewCamera camera = {{-1500, 9000, -500}, {-1000, 2500, -160}};
    ExpectGolden("Water.ppm", &camera);
}

TEST_F(MapView, TheLanternsLightTheSquareAtDusk) {
    const MapViewCamera camera = {{700, -1500, -780}, {0, 80, -200}};
    ExpectGolden("Lanterns.ppm", &camera);
}

}  // namespace
