// The map's dispatch: the town square with an engine mesh in its PathEngine
// chunk sends its altitude, move and path queries to the engine; without the
// library, or without a mesh, its own path map and ground answer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcRiff.h"
#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Fakes/FakeModel.h"
#include "Fakes/FakePathEngine.h"
#include "Fakes/FakeTerrain.h"
#include "Fakes/FakeZones.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

// Loads a town map from a freshly written archive and checks who answers its altitude, move and
// path queries. Town makes the map's bytes, with or without a mesh chunk, and Load puts them into
// an archive, makes it the default and creates the map from it. The fakes are global, so the
// fixture resets them before each test. Which side answered shows in the numbers: the scripted
// engine gives a height of 120, the ground gives an altitude of -100.
constexpr u32 TOWN = MAP_WRITE_FILE_BASE + 1;
// The engine is scripted, so any bytes will do; the first test checks that they arrive unchanged.
const std::string MESH = "town mesh";

// The town square's stripped stream, with mesh bytes as its PathEngine chunk
// when there are any.
std::vector<u8> Town(const std::string& mesh) {
    // Without mesh bytes the built stream is returned as it is. Otherwise it is opened as a RIFF
    // in memory, the chunk is added, and the whole is written out again and copied before the
    // result is returned.
    MapWriteDesc desc;
    std::string error;
    EXPECT_TRUE(MapWriteBuiltIn("TownSquare.txt", &desc, &error)) << error;
    const std::vector<u8> town = MapWriteBuild(desc);
    if (mesh.empty())
        return town;
    HRiff riff = RiffOpen(RIFF_CREATE_WRITE, (u32)town.size(), town.data());
    const u32 id = MapChunkId(MAP_CHUNK_PATHENGINE, MAP_STAGE_STRIP, false);
    RiffChunkWriteLock(riff, id)->Append((const u8*)mesh.data(), (u32)mesh.size());
    RiffChunkWriteUnlock(riff, id);
    TGrowArray<u8> out;
    RiffWrite(riff, &out);
    HandleClose(riff);
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

class PeMap : public ::testing::Test {
protected:
    void SetUp() override {
        FakeTerrainGet() = {};
        FakeZonesGet() = {};
        FakeModelGet() = {};
        FakePathEngineReset();
        // mkdtemp writes the folder's name over the X's, so this must be a writable array.
        char folder[] = "/tmp/OvPeMapTestXXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        m_folder = folder;
    }
    void TearDown() override {
        // The map has to go first: it holds the engine's objects and library, and the counts below
        // must come out at zero and balanced.
        MapDestroy();
        const FakePathEngine& f = FakePathEngineGet();
        EXPECT_EQ(f.liveMeshes + f.liveShapes + f.liveCollisions + f.livePaths, 0u);
        EXPECT_EQ(f.libraryLoads, f.libraryFrees);
        // Null when the test has already closed its archive, which avoids a second close.
        if (m_archive) {
            FileArchiveSetDefault(nullptr);
            HandleClose(m_archive);
        }
        std::system(("rm -rf " + m_folder).c_str());
    }
    void Load(const std::string& mesh) {
        // A new file each time: the file layer may keep what it read of one.
        const std::string path = m_folder + "/town" + std::to_string(++m_archives) + ".arc";
        std::string error;
        ASSERT_TRUE(MapWriteArchive(path, TOWN, Town(mesh), &error)) << error;
        // Widens the path one char at a time, which holds because the path is plain ASCII.
        const std::u16string wide(path.begin(), path.end());
        m_archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
        wchar name[FILE_ID_PATH_CHARS];
        FileIdToPath(TOWN, name);
        // Succeeds even when the town is refused, since the default map then takes its place. A
        // caller that cares which map it got must check, as the last test does with the rect.
        ASSERT_TRUE(MapCreate(name, 0, nullptr, 0));
    }

    std::string m_folder;
    HArchive m_archive = nullptr;
    u32 m_archives = 0;
};

const MapPoint FROM = {2048, 2048, 0, 0}, TO = {2400, 1900, 0, 0};
const float DELTA[2] = {100, 0};

TEST_F(PeMap, AMeshTakesTheAltitudeMoveAndPathQueries) {
    FakePathEngine& f = FakePathEngineGet();
    f.present = true;
    f.height = 120;
    f.path = {{2048, 2048, 1}, {2200, 2000, 2}, {2400, 1900, 3}};
    f.smooths = true;
    // An upright wall at x 2100 from y 2000 to 2100. The move starts at (2048, 2048) and would end
    // at x 2148, so it crosses the wall and should stop at x 2100.
    f.walls = {{2100, 2000, 2100, 2100}};
    Load(MESH);
    EXPECT_EQ(f.meshBytes, MESH);

    float altitude = 0;
    Vec3 normal = {};
    EXPECT_TRUE(MapQueryAltitude(&FROM, 0, &altitude, &normal));
    // The map's altitudes grow downward, so the engine's height 120 becomes -120, and a normal
    // pointing up has z -1.
    EXPECT_EQ(altitude, -120.0f);
    EXPECT_EQ(normal.z, -1.0f);

    // The option word is the engine's stop at contact.
    MapPoint out[8];
    u32 count = 0;
    MapFindPath(&FROM, DELTA, 1, 8, &count, out);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(out[0].x, 2100.0f);
    EXPECT_EQ(out[0].y, 2048.0f);

    // A path is the engine's shortest one as it is, never smoothed.
    MapFindPathTo(&FROM, &TO, 0, 8, &count, out);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(out[1].x, 2200.0f);
    EXPECT_EQ(out[1].y, 2000.0f);
    EXPECT_TRUE(f.smoothings.empty());
    // One request in all: the move before it asked for no shortest path.
    EXPECT_EQ(f.shortestPaths, 1u);
}

TEST_F(PeMap, WithoutTheEngineOrItsMeshTheMapsOwnPathAnswers) {
    struct Case {
        const char* name;
        bool present;
        std::string mesh;
    };
    const Case cases[] = {
        {"the library is absent", false, MESH},
        {"the map carries no mesh", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePathEngineReset();
        FakePathEngine& f = FakePathEngineGet();
        f.present = c.present;
        // Set although the engine should not be asked: an answer of -120 below would give it away.
        f.height = 120;
        SvcLogCapture log;
        Load(c.mesh);
        EXPECT_EQ(log.Count(u"", 2), 0u);
        float altitude = 0;
        EXPECT_TRUE(MapQueryAltitude(&FROM, 0, &altitude, nullptr));
        EXPECT_EQ(altitude, -100.0f);  // the ground's
        MapPoint out[8];
        u32 count = 0;
        MapFindPath(&FROM, DELTA, 1, 8, &count, out);
        EXPECT_GE(count, 1u);
        MapFindPathTo(&FROM, &TO, 0, 8, &count, out);
        EXPECT_GE(count, 1u);
        // The answers alone could be chance, so the fake's records must also show that no query
        // reached it.
        EXPECT_TRUE(f.requests.empty());
        EXPECT_TRUE(f.lines.empty());
        EXPECT_EQ(f.shortestPaths, 0u);
        // Each case opens an archive of its own, so this one is closed here, after the map that
        // was loaded from it. Clearing m_archive keeps TearDown from closing it again.
        MapDestroy();
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        m_archive = nullptr;
    }
}

TEST_F(PeMap, AMeshTheEngineRefusesFailsTheMapWithTheChunkNamed) {
    FakePathEngine& f = FakePathEngineGet();
    f.present = true;
    // The library is there but turns the mesh down, which counts as a corrupt chunk. This differs
    // from the case of no mesh at all, where the town itself still loads.
    f.meshLoads = false;
    f.loadErrors = {{"Fatal", "not a tok mesh"}};
    SvcLogCapture log;
    Load(MESH);
    EXPECT_GE(log.Count(u"Path error (Fatal): not a tok mesh", 2), 1u);
    EXPECT_GE(log.Count(u"corrupt chunk 'PathEngine", 2), 1u);
    // The town does not load: the default map stands in, on its own ground.
    MapRect rect;
    MapGetRect(&rect);
    EXPECT_EQ(rect.x0, -3072.0f);
    float altitude = 0;
    EXPECT_TRUE(MapQueryAltitude(&FROM, 0, &altitude, nullptr));
    EXPECT_EQ(altitude, -100.0f);
}

}  // namespace
