// The environment inside the map: the town square's chunk loaded with the
// map, its water plane handed to the map's water, and a script's fade of the
// dormant dusk onto the pond changing the light there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Map.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakeTerrain.h"
#include "Fakes/FakeZones.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

constexpr u32 TOWN = MAP_WRITE_FILE_BASE + 1;
const Vec3 UP = {0, 0, -1};

class EnvMap : public ::testing::Test {
protected:
    void SetUp() override {
        FakeTerrainGet() = {};
        FakeZonesGet() = {};
        FakeModelGet() = {};
        char folder[] = "/tmp/OvEnvMapTestXXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        m_folder = folder;
        MapWriteDesc desc;
        std::string error;
        ASSERT_TRUE(MapWriteBuiltIn("TownSquare.txt", &desc, &error)) << error;
        const std::string path = m_folder + "/town.arc";
        ASSERT_TRUE(MapWriteArchive(path, TOWN, MapWriteBuild(desc), &error)) << error;
        const std::u16string wide(path.begin(), path.end());
        m_archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(TOWN, name);
        ASSERT_TRUE(MapCreate(name, 0, nullptr, 0));
    }
    void TearDown() override {
        MapDestroy();
        if (m_archive) {
            FileArchiveSetDefault(nullptr);
            HandleClose(m_archive);
        }
        std::system(("rm -rf " + m_folder).c_str());
    }
    // The light after a frame looking at (x, y) from the south.
    float Light(float x, float y, u32 value) {
        const Vec3 eye = {x, y - 1000, -900}, target = {x, y, -150};
        Vec3 forward;
        MapUpdate(0.1f, &eye, &target, &UP, &forward);
        float out[ENV_LIGHT_VALUES];
        MapGetEnvLight(0, out);
        return out[value];
    }

    std::string m_folder;
    HArchive m_archive = nullptr;
};

TEST_F(EnvMap, TheWaterTakesTheEnvironmentsPlane) {
    Light(0, 0, ENV_LIGHT_SUN_INTENSITY);
    EXPECT_NEAR(MapGetWaterLevel(), -150.0f, 1.0f);  // give or take its waves
}

TEST_F(EnvMap, AFadeOfTheDormantDuskOntoThePondChangesTheLightThere) {
    const float square = Light(0, 0, ENV_LIGHT_SUN_INTENSITY);
    const float pond = Light(2600, -2600, ENV_LIGHT_SUN_INTENSITY);
    const float pondColor = Light(2600, -2600, ENV_LIGHT_SUN_COLOR);
    EXPECT_NE(pond, square);
    MapEnvFade(2, 1, 5.0f);
    EXPECT_LT(Light(2600, -2600, ENV_LIGHT_SUN_INTENSITY), pond);
    EXPECT_NE(Light(2600, -2600, ENV_LIGHT_SUN_COLOR), pondColor);
    EXPECT_EQ(Light(0, 0, ENV_LIGHT_SUN_INTENSITY), square);
}

}  // namespace
