// The town square expanded and loaded by the map core with its sight, heard
// through the sound layer: the occlusion rays of the sound layer reach the
// map's line of sight, and a house between the listener and a sound muffles
// it while a sound across the open square stays clear.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsMap.h"
#include "SndFixture.h"
#include "Tests/Engine/Map/MapPropsArchive.h"
#include "Tests/Engine/Map/Sight/SightScene.h"
#include "Tools/MapWrite/MapWrite.h"

namespace snd_test {
namespace {

// The stripped town square; the expansion builds the sight data from the
// props. The house at (0, 2120) takes the prop flags given.
std::vector<u8> TownSquareWithSight(u8 houseFlags) {
    MapWriteDesc desc;
    std::string error;
    EXPECT_TRUE(MapWriteBuiltIn("TownSquare.txt", &desc, &error)) << error;
    for (MapWriteProp& prop : desc.props)
        if (prop.model == MODEL_WRITE_PROP_HOUSE && prop.x == 0 && prop.y == 2120)
            prop.flags = houseFlags;
    return MapWriteBuild(desc);
}

class SightTown : public SndTest {
protected:
    void SetUp() override {
        // The default archive belongs to the default property context. It is
        // this test's own, as the sound fixture empties the fake archives at
        // its end.
        FakeModelGet() = {};
        m_archive = FileArchiveOpen(u"/sighttest/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_NE(m_archive, nullptr);
        FileArchiveSetDefault(m_archive);
        ExeFileArchive* container = FakeArchiveGet(u"/sighttest/Ov.dat");
        ASSERT_NE(container, nullptr);
        for (u32 id = MODEL_WRITE_PROP_FOUNTAIN; id <= MODEL_WRITE_PROP_CRATES; ++id)
            FakeArchivePut(container, id, 0, "model");
        MapPropsScriptCollision();
        SndTest::SetUp();
        // The house's hull as the model writer gives it: its walls and roof
        // as one box, 310 high.
        SightScriptModel(MapPropsIdName(MODEL_WRITE_PROP_HOUSE), {{12, SightBoxPlanes(-134, 134, -114, 114, -310, 0)}});
        const std::vector<u8> map = TownSquareWithSight(m_houseFlags);
        FakeArchivePut(container, MAP_WRITE_FILE_BASE + 1, 0, std::string(map.begin(), map.end()));
        ASSERT_TRUE(MapCreate(MapPropsIdName(MAP_WRITE_FILE_BASE + 1).c_str(), 0, nullptr, 0));
    }
    void TearDown() override {
        MapDestroy();
        PropContext* context = PropContextGet();
        PropContextSet(nullptr);
        FileArchiveSetDefault(nullptr);
        PropContextSet(context);
        HandleClose(m_archive);
        SndTest::TearDown();
    }

    HArchive m_archive = nullptr;
    u8 m_houseFlags = 0;
};

// The listener stands in the square before the house at (0, 2120); one sound
// is behind the house, the other across the square, clear of every prop.
TEST_F(SightTown, ASoundBehindAHouseIsOccludedAndOneAcrossTheSquareIsNot) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    const Vec3 listener = {0, 1500, -160}, forward = {0, 1, 0};
    const struct {
        const char* name;
        Vec3 at;
        bool occluded;
    } cases[] = {
        {"behind the house", {0, 2700, -250}, true},
        {"across the square", {-1000, -500, -250}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SndSetQuality(3);
        Start();
        SndSetListener(&listener, &forward);
        HSound handle = SndPlay3d(name.c_str(), SND_FLAG_LOOPING, &c.at, 0);
        Frame(0);
        TimeContextAdvance(100);
        Frames(3, 100);
        EXPECT_EQ(device.soundEnvironment.occlusion < 0, c.occluded);
        HandleClose(handle);
        SndShutdown();
    }
    // The same ray asked of the map directly meets the house's front.
    const Vec3 ear = {0, 1500, -280}, behind = {0, 2700, -250};
    float fraction = 1;
    EXPECT_EQ(MapQueryLineOfSight(&ear, &behind, 0x1C, &fraction, 0), 1u);
    EXPECT_NEAR(fraction, (2120 - 114 * 0.99612f * 1.1f - 1500) / 1200, 0.01f);
}

// A prop shown only in the other display modes stays out of the sight.
class SightTownHiddenHouse : public SightTown {
protected:
    void SetUp() override {
        m_houseFlags = PROP_FLAG_SHOWN_ALT;
        SightTown::SetUp();
    }
};

TEST_F(SightTownHiddenHouse, DoesNotBlock) {
    const Vec3 ear = {0, 1500, -280}, behind = {0, 2700, -250};
    float fraction = 1;
    EXPECT_EQ(MapQueryLineOfSight(&ear, &behind, 0x1C, &fraction, 0), 0u);
}

}  // namespace
}  // namespace snd_test
