// The demo maps expanded by the map core: an expansion is a function of the
// stripped bytes alone, and what it gives loads as a client map. The same
// maps, whole and chunk by chunk, are the seeds of the map fuzz targets:
// OV_WRITE_SEEDS=1 writes them into Tests/Fuzz/Corpus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/Private/MapMission.h"
#include "Engine/Map/Private/MapNames.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Shore/Shore.h"
#include "Tests/Base/Services/SvcTestLog.h"
#include "Tests/Engine/Map/MapPropsArchive.h"
#include "Tests/TestPaths.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteCube.h"

namespace {

using Bytes = std::vector<u8>;

struct Written {
    std::string name;  // "town_square", "harbour"
    MapWriteDesc desc;
    u32 fileId;
};

Written Demo(const char* description, const char* name) {
    Written out;
    out.name = name;
    std::string error;
    EXPECT_TRUE(MapWriteBuiltIn(description, &out.desc, &error)) << error;
    out.fileId = MAP_WRITE_FILE_BASE + out.desc.map;
    return out;
}

std::vector<Written> DemoMaps() {
    return {Demo("TownSquare.txt", "town_square"), Demo("Harbour.txt", "harbour")};
}

// The expanded map, or nothing when the expansion fails.
Bytes Bloat(const Bytes& stripped, u32 fileId) {
    MapPropsArchiveInstall();
    TGrowArray<u8> out;
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    const std::u16string name = MapPropsIdName(fileId);
    if (!MapDataBloat(name.c_str(), (u32)stripped.size(), stripped.data(), MAP_TYPE_CLIENT, MAP_STAGE_BLOAT,
                      &progress, &out, nullptr, 0))
        return {};
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

Map* Load(const Bytes& file, u32 fileId) {
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    const std::u16string name = MapPropsIdName(fileId);
    return MapDataLoad(MAP_TYPE_CLIENT, name.c_str(), 0, (u32)file.size(), file.data(), &progress);
}

// The bytes of one chunk of a map file; empty when it has none.
Bytes Chunk(const Bytes& file, u32 type, u32 stage, bool names = false) {
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, (u32)file.size(), file.data());
    if (!riff)
        return {};
    const u32 id = MapChunkId(type, stage, names);
    u32 bytes = 0;
    Bytes out;
    if (const u8* data = (const u8*)RiffChunkLock(riff, id, &bytes)) {
        out.assign(data, data + bytes);
        RiffChunkUnlock(riff, id);
    }
    HandleClose(riff);
    return out;
}

TEST(MapBloat, DemoMapsBloatToTheSameBytesTwiceAndLoad) {
    for (const Written& map : DemoMaps()) {
        SCOPED_TRACE(map.name);
        const Bytes stripped = MapWriteBuild(map.desc);
        SvcLogCapture log;
        const Bytes first = Bloat(stripped, map.fileId);
        ASSERT_FALSE(first.empty()) << log.Text();
        EXPECT_EQ(Bloat(stripped, map.fileId), first);
        // The path sources of the props' collision went into the expansion.
        EXPECT_GT(Chunk(first, MAP_CHUNK_PROPS, MAP_STAGE_BLOAT).size(),
                  Chunk(stripped, MAP_CHUNK_PROPS, MAP_STAGE_STRIP).size());

        Map* loaded = Load(first, map.fileId);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(PropsGetCount(loaded->props), map.desc.props.size());
        EXPECT_EQ(loaded->params.x1 - loaded->params.x0, (float)(map.desc.chunksX * CHUNK_DIMS));
        ASSERT_EQ(MapMissionGetStartCount(&loaded->mission, 0), map.desc.starts[0].size());
        EXPECT_EQ(MapMissionGetStart(&loaded->mission, 0, 0)->x, (float)map.desc.starts[0][0].x);
        // The town square's skies; the harbour, without any, has a grey cube.
        std::vector<MapWriteCubeSample> skies;
        std::string error;
        ASSERT_TRUE(MapWriteCubeSamples(map.desc, &skies, &error)) << error;
        const Vec3 origin = {0, 0, 0};
        EXPECT_NE(CubeMapFindNearest(loaded->cubeMap, &origin), nullptr);
        HGrTextureCube global = CubeMapGetGlobal(loaded->cubeMap, 1);
        EXPECT_EQ(global != nullptr, !skies.empty() && (skies[0].flags & CUBE_MAP_FLAG_GLOBAL));
        HandleCloseSafe(global);
        MapDataDestroy(loaded);
        EXPECT_EQ(FakeModelLiveCount(), 0u);
    }
    FakeCalls().clear();
}

// The checksum an expanded path chunk's rebuild has: the CRC-32 of the body
// of its path maps XOR that of its obstacle grid. Zero when a section is
// missing.
u32 RebuiltPathChecksum(const Bytes& chunk) {
    constexpr u32 PATH_HEADER_BYTES = 12, PATH_TAG_MAPS = 8, PATH_TAG_OBSTACLES = 13;
    if (chunk.size() < PATH_HEADER_BYTES)
        return 0;
    const u8* at = chunk.data() + PATH_HEADER_BYTES;
    const u8* end = chunk.data() + chunk.size();
    u32 checksum = 0, found = 0, tag = 0, bytes = 0;
    while (MsChunkReadAnyTag(MAP_STAGE_BLOAT, &at, end, &tag, &bytes)) {
        if (tag == PATH_TAG_MAPS || tag == PATH_TAG_OBSTACLES) {
            checksum ^= CrcCompute(0, at, bytes);
            ++found;
        }
        at += bytes;
        if (tag == MS_CHUNK_TAG_END)
            break;
    }
    return found == 2 ? checksum : 0;
}

// The writer stores the checksum of each demo map's path rebuild, so that the
// client trusts its path data.
TEST(MapBloat, DemoMapsPathDataIsVerified) {
    for (const Written& map : DemoMaps()) {
        SCOPED_TRACE(map.name);
        const Bytes bloated = Bloat(MapWriteBuild(map.desc), map.fileId);
        ASSERT_FALSE(bloated.empty());
        const u32 rebuilt = RebuiltPathChecksum(Chunk(bloated, MAP_CHUNK_PATH, MAP_STAGE_BLOAT));
        ASSERT_NE(rebuilt, 0u);
        EXPECT_EQ(map.desc.pathChecksum, rebuilt) << std::hex << "pathchecksum = 0x" << rebuilt;
        Map* loaded = Load(bloated, map.fileId);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->path, nullptr);
        EXPECT_TRUE(PathIsVerified(loaded->path));
        MapDataDestroy(loaded);
    }
    FakeCalls().clear();
}

// --- one field of a demo chunk spoiled ---

// The chunk's name list as the loaders take it: names ended by a zero, an
// empty name last.
std::u16string NameList(const Bytes& names) {
    TGrowArray<wchar> list;
    if (names.empty() || !MapPathRead((u32)names.size(), names.data(), &list))
        return {};
    return std::u16string(list.Ptr(), list.Count());
}

TEST(MapBloat, AChunkWithOneFieldSpoiledIsRefusedWithOneLogLine) {
    const Written town = DemoMaps()[0];
    const Bytes bloated = Bloat(MapWriteBuild(town.desc), town.fileId);
    ASSERT_FALSE(bloated.empty());
    Map* map = Load(bloated, town.fileId);
    ASSERT_NE(map, nullptr);
    const MapParams params = map->params;
    MapDataDestroy(map);
    const Bytes mission = Chunk(bloated, MAP_CHUNK_MISSION, MAP_STAGE_BLOAT);
    const Bytes shore = Chunk(bloated, MAP_CHUNK_SHORE, MAP_STAGE_BLOAT);
    const Bytes props = Chunk(bloated, MAP_CHUNK_PROPS, MAP_STAGE_BLOAT);
    const std::u16string shoreNames = NameList(Chunk(bloated, MAP_CHUNK_SHORE, MAP_STAGE_BLOAT, true));
    const std::u16string propNames = NameList(Chunk(bloated, MAP_CHUNK_PROPS, MAP_STAGE_BLOAT, true));

    // Each loader: whether it took the bytes. A refused mission keeps the
    // camera it had.
    const auto loadMission = [](const Bytes& b) {
        MapMission m;
        MapMissionCreate(&m);
        const bool took = MapMissionLoad(&m, (u32)b.size(), b.data());
        Vec3 position, direction;
        MapMissionGetCamera(&m, &position, &direction);
        if (!took) {
            EXPECT_EQ(position.z, -7000.0f);
        }
        MapMissionFree(&m);
        return took;
    };
    const auto loadShore = [&](const Bytes& b) {
        Shore* s = ShrImport(&params, (u32)b.size(), b.data(), shoreNames.c_str());
        if (s)
            ShrDestroy(s);
        return s != nullptr;
    };
    const auto loadProps = [&](const Bytes& b) {
        Props* p = PropsImport(&params, (u32)b.size(), b.data(), propNames.c_str(), true, nullptr);
        if (p)
            PropsDestroy(p);
        return p != nullptr;
    };
    constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
    constexpr float INFINITE = std::numeric_limits<float>::infinity();
    // Offsets: the mission's camera follows its signature and version; a
    // shore chain's height follows the chunk's three words and the chain's
    // flags; the first prop's scale follows the header, the section's tag
    // and length, the count, the name index and three vectors.
    const std::function<bool(const Bytes&)> loaders[] = {loadMission, loadShore, loadProps};
    const struct {
        const char* what;
        u32 loader;
        const Bytes* chunk;
        size_t at;
        float value;
        const char16_t* line;
    } cases[] = {
        {"mission camera position NaN", 0, &mission, 5, NOT_A_NUMBER, u"camera is not finite"},
        {"mission camera direction infinite", 0, &mission, 25, -INFINITE, u"camera is not finite"},
        {"shore chain height NaN", 1, &shore, 16, NOT_A_NUMBER, u"height is not finite"},
        {"shore chain height infinite", 1, &shore, 16, INFINITE, u"height is not finite"},
        {"prop scale 0", 2, &props, 50, 0.0f, u"scale lies outside"},
        {"prop scale NaN", 2, &props, 50, NOT_A_NUMBER, u"scale lies outside"},
        {"prop scale 1e30", 2, &props, 50, 1e30f, u"scale lies outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.chunk->size(), c.at + 4);
        {
            SvcLogCapture log;
            EXPECT_TRUE(loaders[c.loader](*c.chunk)) << log.Text();
        }
        Bytes spoiled = *c.chunk;
        std::memcpy(&spoiled[c.at], &c.value, 4);
        SvcLogCapture log;
        EXPECT_FALSE(loaders[c.loader](spoiled));
        EXPECT_EQ(log.Total(), 1u) << log.Text();
        EXPECT_EQ(log.Count(c.line, LOG_ERROR), 1u) << log.Text();
    }
    FakeCalls().clear();
}

// --- the fuzz seeds ---

struct Seed {
    std::string corpus, name;
    Bytes bytes;
};

// A seed whose bytes another of its corpus has already is left out.
void Add(std::vector<Seed>* seeds, const std::string& corpus, const std::string& name, const Bytes& bytes) {
    if (bytes.empty())
        return;
    for (const Seed& seed : *seeds)
        if (seed.corpus == corpus && seed.bytes == bytes)
            return;
    seeds->push_back({corpus, "written_" + name, bytes});
}

// The visibility target's first byte sizes the map: chunks a side less one,
// x in bits 0-2, y in bits 3-5.
Bytes VisSeed(const MapWriteDesc& desc, const Bytes& chunk) {
    if (chunk.empty())
        return {};
    Bytes out = {(u8)((desc.chunksX - 1) | (desc.chunksY - 1) << 3)};
    out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

// The water target's first byte counts the chunk's bytes; the rest, read a
// character at a time, is the name list, which an odd length hands over.
Bytes WaterSeed(const Bytes& chunk, const Bytes& names) {
    if (chunk.empty() || chunk.size() > 255)
        return {};
    Bytes out = {(u8)chunk.size()};
    out.insert(out.end(), chunk.begin(), chunk.end());
    TGrowArray<wchar> list;
    if (!names.empty() && MapPathRead((u32)names.size(), names.data(), &list)) {
        for (u32 i = 0; i < list.Count(); ++i) {
            out.push_back((u8)list[i]);
            out.push_back((u8)(list[i] >> 8));
        }
    }
    if (!(out.size() & 1))
        out.push_back(0);
    return out;
}

// Each map's chunks for the target that reads them, from a stripped map and
// its expansion (either may be empty).
void AddChunks(std::vector<Seed>* seeds, const std::string& name, const MapWriteDesc& desc, const Bytes& stripped,
               const Bytes& bloated) {
    const auto strip = [&](u32 type, bool names = false) { return Chunk(stripped, type, MAP_STAGE_STRIP, names); };
    const auto bloat = [&](u32 type) { return Chunk(bloated, type, MAP_STAGE_BLOAT); };
    Add(seeds, "MapParamsLoad", name, strip(MAP_CHUNK_PARAMS));
    Add(seeds, "PropsBloat", name, strip(MAP_CHUNK_PROPS));
    Add(seeds, "PropsImport", name + "_bloated", bloat(MAP_CHUNK_PROPS));
    Add(seeds, "MapVisData", name, VisSeed(desc, strip(MAP_CHUNK_VISDATA)));
    Add(seeds, "MapWaterImport", name, WaterSeed(strip(MAP_CHUNK_WATER), strip(MAP_CHUNK_WATER, true)));
    Add(seeds, "CollImport", name, strip(MAP_CHUNK_COLLISION));
    Add(seeds, "LocData", name, strip(MAP_CHUNK_LOCATIONS));
    Add(seeds, "LocData", name + "_bloated", bloat(MAP_CHUNK_LOCATIONS));
    Add(seeds, "MapMissionLoad", name, strip(MAP_CHUNK_MISSION));
    Add(seeds, "MapLightLoad", name, strip(MAP_CHUNK_LIGHT));
    Add(seeds, "MapSndImport", name, strip(MAP_CHUNK_SOUND));
    Add(seeds, "CubeMapImport", name, strip(MAP_CHUNK_CUBEMAP));
    Add(seeds, "MapPathRead", name + "_props", strip(MAP_CHUNK_PROPS, true));
    Add(seeds, "MapPathRead", name + "_water", strip(MAP_CHUNK_WATER, true));
    Add(seeds, "MapPathRead", name + "_sound", strip(MAP_CHUNK_SOUND, true));
    Add(seeds, "MapPathRead", name + "_cube", strip(MAP_CHUNK_CUBEMAP, true));
}

std::vector<Seed> FuzzSeeds() {
    std::vector<Seed> seeds;
    for (const Written& map : DemoMaps()) {
        const Bytes stripped = MapWriteBuild(map.desc);
        const Bytes bloated = Bloat(stripped, map.fileId);
        Add(&seeds, "MapDataBloat", map.name, stripped);
        Add(&seeds, "MapDataLoad", map.name + "_bloated", bloated);
        AddChunks(&seeds, map.name, map.desc, stripped, bloated);
        // The raw cube-map chunk that expands to the map's, and an empty one.
        std::vector<MapWriteCubeSample> skies;
        std::string error;
        if (MapWriteCubeSamples(map.desc, &skies, &error) && !skies.empty())
            Add(&seeds, "CubeMapExpand", map.name, MapWriteCubeChunk(skies, CUBE_MAP_VERSION_RAW, MAP_STAGE_RAW));
    }
    Add(&seeds, "CubeMapExpand", "empty", MapWriteCubeChunk({}, CUBE_MAP_VERSION_RAW, MAP_STAGE_RAW));
    Add(&seeds, "CubeMapImport", "empty", MapWriteCubeChunk({}, CUBE_MAP_VERSION, MAP_STAGE_STRIP));
    // Each broken town square whole, stripped and (where that works)
    // expanded, and by the chunk it spoils.
    const Written town = DemoMaps()[0];
    for (const char* broken : MAP_WRITE_BROKEN) {
        const std::string name = std::string("broken_") + broken;
        const Bytes stripped = MapWriteBuild(town.desc, broken);
        const Bytes bloated = Bloat(stripped, town.fileId);
        Add(&seeds, "MapDataBloat", name, stripped);
        Add(&seeds, "MapDataLoad", name + "_bloated", bloated);
        AddChunks(&seeds, name, town.desc, stripped, bloated);
    }
    return seeds;
}

TEST(MapBloat, FuzzSeedsCoverEveryMapTarget) {
    const std::vector<Seed> seeds = FuzzSeeds();
    for (const char* corpus : {"MapDataLoad", "MapDataBloat", "MapParamsLoad", "PropsImport", "PropsBloat",
                               "MapVisData", "MapWaterImport", "CollImport", "LocData", "MapMissionLoad",
                               "MapLightLoad", "MapPathRead", "MapSndImport", "CubeMapImport", "CubeMapExpand"}) {
        u32 count = 0;
        for (const Seed& seed : seeds)
            count += seed.corpus == corpus;
        EXPECT_GE(count, 2u) << corpus;
    }
    const char* write = std::getenv("OV_WRITE_SEEDS");
    if (!write || std::string(write) != "1")
        return;
    for (const Seed& seed : seeds) {
        const std::filesystem::path path = OvTestSourcePath("Tests/Fuzz/Corpus/" + seed.corpus + "/" + seed.name);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write((const char*)seed.bytes.data(), (std::streamsize)seed.bytes.size());
        EXPECT_TRUE(file.good()) << path;
    }
    FakeCalls().clear();
}

}  // namespace
