// The chunk table's drivers over the demo town square, written by the map
// writer and kept in an archive that carries its props' models.
#include <unistd.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcRiff.h"
#include "MapCoreFixture.h"
#include "Tools/MapWrite/MapWrite.h"

namespace {

// The expected log texts below print this id as 0x020001, so changing it means changing those
// strings too.
constexpr u32 TOWN = MAP_WRITE_FILE_BASE + 1;

// Builds the town's stripped bytes. A non-empty `broken` picks the part to damage, using the names
// in the table of bad files below. The check inside is an EXPECT because a gtest ASSERT can't be
// used in a function that returns a value.
std::vector<u8> Town(const std::string& broken = "") {
    MapWriteDesc desc;
    std::string error;
    EXPECT_TRUE(MapWriteBuiltIn("TownSquare.txt", &desc, &error)) << error;
    return MapWriteBuild(desc, broken);
}

std::u16string TownName() {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(TOWN, name);
    return name;
}

class MapData : public MapCore {
protected:
    void SetUp() override {
        MapCore::SetUp();
        // mkdtemp writes the folder's real name over the six X's, so this has to be a writable
        // array and not a pointer to a literal.
        char folder[] = "/tmp/OvMapDataTestXXXXXX";
        ASSERT_TRUE(mkdtemp(folder));
        m_folder = folder;
        OpenArchive(Town());
    }
    void TearDown() override {
        // The base goes first: it destroys the current map and checks the live counts while the
        // archive is still open. Only then are the archive closed and its folder removed.
        MapCore::TearDown();
        CloseArchive();
        std::system(("rm -rf " + m_folder).c_str());
    }
    // An archive holding the map as its stripped stream, and what it names.
    void OpenArchive(const std::vector<u8>& map) {
        // A test may call this again to swap the archive SetUp opened for one with another map.
        CloseArchive();
        // A new file each time: the file layer may keep what it read of one.
        const std::string path = m_folder + "/maps" + std::to_string(++m_archives) + ".arc";
        std::string error;
        ASSERT_TRUE(MapWriteArchive(path, TOWN, map, &error)) << error;
        // Widening byte by byte is enough because the path is plain ASCII.
        const std::u16string wide(path.begin(), path.end());
        // Write access is needed as well, because expanding a map stores the ready copy back in
        // the default archive.
        m_archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
        ASSERT_TRUE(m_archive);
        FileArchiveSetDefault(m_archive);
    }
    // Does nothing when no archive is open, so a test may close it early and leave TearDown to
    // call this again. The default is cleared before the handle closes, so it never refers to a
    // closed archive.
    void CloseArchive() {
        if (!m_archive)
            return;
        FileArchiveSetDefault(nullptr);
        HandleClose(m_archive);
        m_archive = nullptr;
    }
    // Expands stripped bytes in memory. `result` receives 1 on success and 0 when the file is
    // refused, in which case the returned bytes are expected to be empty.
    std::vector<u8> Bloat(const std::vector<u8>& stripped, u32* result) {
        TGrowArray<u8> out;
        MsProgress progress;
        MsProgressInit(&progress, nullptr, 0);
        *result = MapDataBloat(TownName().c_str(), (u32)stripped.size(), stripped.data(), MAP_TYPE_CLIENT,
                               MAP_STAGE_BLOAT, &progress, &out, nullptr, 0);
        return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
    }
    // Loads expanded bytes straight from memory, without MapLoad's search for a stored copy or its
    // second try. The caller owns the map and releases it with MapDataDestroy; null means it was
    // refused. Without a progress of its own, a call gets one with no callback.
    Map* Load(const std::vector<u8>& bloated, MsProgress* progress = nullptr) {
        MsProgress quiet;
        MsProgressInit(&quiet, nullptr, 0);
        return MapDataLoad(MAP_TYPE_CLIENT, TownName().c_str(), 0, (u32)bloated.size(), bloated.data(),
                           progress ? progress : &quiet);
    }

    std::string m_folder;
    HArchive m_archive = nullptr;
    u32 m_archives = 0;
};

// Kept at file scope because the progress callback is a plain function and can't capture anything.
// Tests that read it clear it first, since it outlives a single test.
std::vector<float> s_fractions;
void Note(u32, u32, float fraction) {
    s_fractions.push_back(fraction);
}

TEST_F(MapData, TheTownSquareExpandsAndLoadsWithProgressToTheEnd) {
    u32 result = 0;
    const std::vector<u8> bloated = Bloat(Town(), &result);
    ASSERT_EQ(result, 1u);
    SvcLogCapture log;
    s_fractions.clear();
    MsProgress progress;
    MsProgressInit(&progress, Note, 0);
    Map* map = Load(bloated, &progress);
    ASSERT_TRUE(map);
    EXPECT_EQ(log.Count(u"", 2), 0u);
    ASSERT_FALSE(s_fractions.empty());
    // Progress may repeat a fraction but may not step back.
    for (size_t i = 1; i < s_fractions.size(); ++i)
        EXPECT_GE(s_fractions[i], s_fractions[i - 1]);
    EXPECT_EQ(s_fractions.back(), 1.0f);
    // 4 by 4 chunks about the origin, with the mission's spawn.
    EXPECT_EQ(map->params.x0, -6144.0f);
    // A chunk is 3072 units a side, so four span 12288 and the edges lie 6144 from the origin.
    EXPECT_EQ(map->params.y1, 6144.0f);
    EXPECT_TRUE(map->props && map->collision && map->locations && map->light && map->water && map->visData);
    const MapStartPoint& spawn = map->mission.start[0][0];
    EXPECT_EQ(spawn.x, 2048.0f);
    EXPECT_EQ(spawn.y, 2048.0f);
    // The map was loaded directly and is not the current one, so the test frees it itself;
    // otherwise the live counts checked in TearDown would not be zero.
    MapDataDestroy(map);
}

TEST_F(MapData, BadFilesAreRefusedWithTheChunkNamed) {
    // A case ends in one of three ways: the expansion refuses the file, the expansion passes but
    // the load refuses it, or, where `log` is null, the map loads without the damaged part.
    const struct {
        const char* broken;
        bool bloats;  // else the expansion refuses it
        const char16_t* log;
    } cases[] = {
        {"type", false, u"Map '0x020001' is not a valid riff type"},
        {"missing-header", false, u"Map '0x020001' missing chunk 'Header Stripped Data'"},
        {"header", true, u"Map '0x020001' corrupt chunk 'Header Bloated Data'"},
        // Without its rectangle the map has no ground to build the path map on.
        {"params", false, u"Map '0x020001' corrupt chunk 'Path Stripped Data'"},
        {"light", true, u"Map '0x020001' corrupt chunk 'Light Bloated Data'"},
        {"mission", true, u"Map '0x020001' corrupt chunk 'Mission Bloated Data'"},
        {"water", true, u"Map '0x020001' corrupt chunk 'Water Bloated Data'"},
        {"vis", true, nullptr},  // a bad VisData leaves the map without it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken);
        FakeCalls().clear();
        SvcLogCapture log;
        u32 result = 0;
        const std::vector<u8> bloated = Bloat(Town(c.broken), &result);
        EXPECT_EQ(result, c.bloats ? 1u : 0u);
        if (!c.bloats) {
            EXPECT_TRUE(bloated.empty());
            // Counted before the second attempt below, which may log the same text again.
            EXPECT_EQ(log.Count(c.log, 2), 1u);
            // The unexpanded bytes are refused the same way.
            const std::vector<u8> stripped = Town(c.broken);
            EXPECT_FALSE(Load(stripped));
            continue;
        }
        Map* map = Load(bloated);
        if (!c.log) {
            ASSERT_TRUE(map);
            EXPECT_FALSE(map->visData);
            MapDataDestroy(map);
            continue;
        }
        EXPECT_FALSE(map);
        EXPECT_EQ(log.Count(c.log, 2), 1u);
        // Parts made before the failing chunk must be gone by now, although no map was returned to
        // free them through.
        EXPECT_EQ(FakeTerrainGet().live, 0u);
        EXPECT_EQ(FakeZonesGet().live, 0u);
    }
}

TEST_F(MapData, AFileWithoutItsParametersIsRefused) {
    u32 result = 0;
    const std::vector<u8> bloated = Bloat(Town(), &result);
    ASSERT_EQ(result, 1u);
    // The same file less its parameters chunk.
    HRiff source = RiffOpen(0, (u32)bloated.size(), bloated.data());
    HRiff copy = RiffCreate(3);
    // Ids are built from type, stage and whether the chunk holds names, so both kinds are tried
    // for every type. An id the file lacks gives null and is passed over.
    for (u32 type = 0; type < MAP_CHUNK_TYPES; ++type)
        for (bool names : {false, true}) {
            const u32 id = MapChunkId(type, MAP_STAGE_BLOAT, names);
            u32 bytes = 0;
            const void* data = RiffChunkLock(source, id, &bytes);
            if (!data || type == MAP_CHUNK_PARAMS)
                continue;
            TGrowArray<u8>* out = RiffChunkWriteLock(copy, id);
            out->Append((const u8*)data, bytes);
            RiffChunkWriteUnlock(copy, id);
            RiffChunkUnlock(source, id);
        }
    TGrowArray<u8> file;
    RiffWrite(copy, &file);
    // The new file already lies in its own buffer, so both handles can go before the load.
    HandleClose(source);
    HandleClose(copy);
    SvcLogCapture log;
    EXPECT_FALSE(Load(std::vector<u8>(file.Ptr(), file.Ptr() + file.Count())));
    EXPECT_EQ(log.Count(u"Map '0x020001' missing chunk 'Map Parameters Bloated Data'", 2), 1u);
}

TEST_F(MapData, AFailingChunkUnwindsThePartsBeforeItLastFirst) {
    u32 result = 0;
    const std::vector<u8> bloated = Bloat(Town("light"), &result);
    ASSERT_EQ(result, 1u);
    FakeCalls().clear();
    // Compared with a count taken beforehand, so objects the fake scene already holds don't
    // matter.
    const u32 objects = FakeGrScene().liveObjects;
    EXPECT_FALSE(Load(bloated));
    EXPECT_EQ(FakeGrScene().liveObjects, objects);
    // The zones come before the terrain in the load order.
    const int terrain = CallIndex("TrnDestroy"), zones = CallIndex("ZnDestroy");
    // CallIndex gives -1 for a call that was never made. Without this check a terrain that was
    // never destroyed would pass the comparison below, since -1 is less than any real index.
    ASSERT_GE(terrain, 0);
    ASSERT_GE(zones, 0);
    EXPECT_LT(terrain, zones);
}

TEST_F(MapData, AMissingExpandedCopyIsMadeOnceFromTheStrippedOne) {
    SvcLogCapture log;
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    const std::u16string name = TownName();
    // Stream 1 of the file id is the expanded copy. The archive starts with the stripped stream
    // alone, which is what forces the expansion.
    ASSERT_FALSE(FileIdExists(nullptr, TOWN, 1));
    Map* map = MapLoad(name.c_str(), MAP_TYPE_CLIENT, 0, nullptr, &progress);
    ASSERT_TRUE(map);
    MapDataDestroy(map);
    EXPECT_EQ(log.Count(u"Map file '0x020001' failed to load.  Attempting to re-bloat.", 1), 1u);
    EXPECT_TRUE(FileIdExists(nullptr, TOWN, 1));
    // The copy stays: the next load reads it.
    map = MapLoad(name.c_str(), MAP_TYPE_CLIENT, 0, nullptr, &progress);
    ASSERT_TRUE(map);
    MapDataDestroy(map);
    // Still one after two loads, so the second did not expand again.
    EXPECT_EQ(log.Count(u"Attempting to re-bloat"), 1u);
    EXPECT_EQ(log.Count(u"", 2), 0u);
}

TEST_F(MapData, TheDownloadersExpansionWritesTheReadyCopy) {
    const std::vector<u8> stripped = Town();
    TGrowArray<u8> kept;
    s_fractions.clear();
    // `kept` receives the same bytes that go into the archive, which the comparison below relies
    // on.
    EXPECT_TRUE(MapBloatFile(TOWN, (u32)stripped.size(), stripped.data(), &kept, Note, 0));
    ASSERT_TRUE(FileIdExists(nullptr, TOWN, 1));
    EXPECT_EQ(s_fractions.back(), 1.0f);
    HFile file = FileOpenIdEx(nullptr, TOWN, 1, FILE_OPEN_READ, nullptr);
    ASSERT_TRUE(file);
    u32 bytes = 0;
    const u8* data = (const u8*)FileLockData(file, &bytes);
    // Both sides are copied into vectors while the lock is held, as `data` is not to be used after
    // the unlock.
    EXPECT_EQ(std::vector<u8>(data, data + bytes), std::vector<u8>(kept.Ptr(), kept.Ptr() + kept.Count()));
    FileUnlockData(file, data);
    HandleClose(file);
    // A file that does not expand writes nothing.
    CloseArchive();
    OpenArchive(Town("type"));
    const std::vector<u8> refused = Town("type");
    EXPECT_FALSE(MapBloatFile(TOWN, (u32)refused.size(), refused.data(), nullptr, nullptr, 0));
    EXPECT_FALSE(FileIdExists(nullptr, TOWN, 1));
}

TEST_F(MapData, AFileThatNeverLoadsFailsAfterOneRebloat) {
    // A bad light chunk passes the expansion and fails only in the load, so expanding again can't
    // cure it. The single re-bloat message shows that the retry doesn't loop.
    OpenArchive(Town("light"));
    SvcLogCapture log;
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    EXPECT_FALSE(MapLoad(TownName().c_str(), MAP_TYPE_CLIENT, 0, nullptr, &progress));
    EXPECT_EQ(log.Count(u"Attempting to re-bloat"), 1u);
    EXPECT_EQ(log.Count(u"Map '0x020001' failed to load", 2), 1u);
}

TEST_F(MapData, TheNullNameMakesADefaultMapWithoutTheArchive) {
    // With no default archive set, the map can't come from a file.
    CloseArchive();
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    Map* map = MapLoad(u"(null)", MAP_TYPE_CLIENT, 0, nullptr, &progress);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->params.x0, -3072.0f);
    EXPECT_EQ(map->params.x1, 3072.0f);
    // The shift binds tighter than the bar, so this is 0x03000000 with the flag added.
    EXPECT_EQ(map->params.flags, 3u << 24 | MAP_PARAMS_FLAG_V3);
    EXPECT_EQ(MapMissionGetStartCount(&map->mission, 0), 1u);
    MapDataDestroy(map);
}

}  // namespace
