// The demo maps' writer: descriptions read with their errors' lines, the
// chunks and stages a map holds, what the chunks say, and the broken maps,
// each of which differs from the town square in one byte of one chunk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Private/MapNames.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Gr/Img/ImgFile.h"
#include "Engine/Map/Shore/Shore.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Map/Zones/Zones.h"
#include "Tests/TestPaths.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteCube.h"
#include "Tools/MapWrite/MapWriteShore.h"
#include "Tools/MapWrite/MapWriteTile.h"
#include "Tools/MapWrite/MapWriteTerrain.h"
#include "Tools/ModelWrite/ModelWrite.h"

namespace {

using Chunks = std::map<u32, std::vector<u8>>;

// Chunks are looked up by full id, so the tests name a type through this helper and get the data
// chunk of the stripped stage; the last argument of MapChunkId tells data from names.
u32 Data(u32 type) {
    return MapChunkId(type, MAP_STAGE_STRIP, false);
}
// The same type with the names flag set: the name list that belongs to the data chunk Data(type)
// returns.
u32 Names(u32 type) {
    return MapChunkId(type, MAP_STAGE_STRIP, true);
}

// EXPECT is used since a gtest ASSERT needs a function that returns void. If the built-in text
// fails to parse, the error is printed and the test goes on with whatever desc holds.
MapWriteDesc TownSquare() {
    MapWriteDesc desc;
    std::string error;
    EXPECT_TRUE(MapWriteBuiltIn("TownSquare.txt", &desc, &error)) << error;
    return desc;
}

// Every chunk of a map file by id; the container's type in type.
Chunks Open(const std::vector<u8>& file, u32* type = nullptr) {
    Chunks out;
    // Walks the container as a u32 signature and a u8 type, then for each chunk a u32 id, a u32
    // size and that many bytes.
    MsReader r(file.data(), (u32)file.size());
    const u32 signature = r.U32();
    const u8 riffType = r.U8();
    if (type)
        *type = riffType;
    EXPECT_EQ(signature, RIFF_SIGNATURE);
    while (r.ok && r.Left()) {
        const u32 id = r.U32(), bytes = r.U32();
        const u8* data = r.Bytes(bytes);
        EXPECT_TRUE(r.ok);
        // The pointer is checked before it is used, and assign replaces, so an id met twice would
        // keep its last data and show only as a missing entry in the counts.
        if (data)
            out[id].assign(data, data + bytes);
    }
    return out;
}

// Turns a names chunk into separate strings. MapPathRead yields one flat run of zero-terminated
// names.
std::vector<std::u16string> ReadNames(const std::vector<u8>& chunk) {
    TGrowArray<wchar> list;
    EXPECT_EQ(MapPathRead((u32)chunk.size(), chunk.data(), &list), 1u);
    std::vector<std::u16string> out;
    // Each step passes a name and its terminator: names of 5 and 3 characters begin at 0 and 6,
    // and the loop ends at 10. The first pass relies on i starting at 0, as out.back() is read
    // only after an entry was added.
    for (u32 i = 0; i < list.Count(); i += (u32)out.back().size() + 1)
        out.emplace_back(list.Ptr() + i);
    return out;
}

// The name under which the archive knows a file id. Expected names are built with it, so the tests
// compare ids and not spelled-out paths.
std::u16string IdName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return name;
}

TEST(MapWriteParse, ErrorsNameTheirLine) {
    const std::string head = "map = 1\nchunks = 2 2\n";
    struct Case {
        std::string text, error;
    } cases[] = {
        {"chunks = 2 2\n", "no map line"},
        {"map = 1\n", "no chunks line"},
        {head + "map = 2\n", "line 3: a second line of this record"},
        {head + "# fine\nroad = 1 2\n", "line 4: unknown record 'road'"},
        {head + "prop = fountain 0 0\n", "line 3: wants 4 values"},
        {head + "prop = well 0 0 -160\n", "line 3: the model 'well' is no prop name or file id"},
        {head + "prop = tree 0 0 -160 colour=red\n", "line 3: unknown field 'colour'"},
        {head + "prop = tree 0 0 -160 rot=1,2\n", "line 3: rot wants one angle (about z) or three"},
        {head + "prop = tree 0 0 -160 outline=1,2;3\n", "line 3: outline wants dx,dy;dx,dy... of whole numbers"},
        {head + "prop = tree 0 nan -160\n", "line 3: y 'nan' is not a number in range"},
        {head + "light = 0 0 -300 color=FFFFFF near=1 far=2\n", "line 3: a light wants color, intensity, near and far"},
        {head + "light = 0 0 -300 color=FFFFFF intensity=31 near=1 far=2\n",
         "line 3: the intensity '31' is not a number in range"},
        {head + "start = 3 0 0 0 0\n", "line 3: the list '3' is not a whole number in range"},
        {head + "water = quality=1\n", "line 3: water wants quality and noise"},
        {head + "chain = 1,2\n", "line 3: a chain wants 2 to 255 points"},
        {head + "lane = north 1,2\n", "line 3: a lane wants a name and two points or more"},
        {head + "sound = missing.txt\n", "line 3: cannot read the sound description missing.txt"},
        {head + "sound = names.txt\n", "line 3: names.txt: the sound name 'Wind.mp3' is not a file id"},
        {head + "chunks = 2\n", "line 3: wants 2 values"},
        {head + "guid = 1 2 3\n", "line 3: wants 4 values"},
        {head + "map\n", "line 3: not \"key = value\""},
        {head + "terrain = hill 3 z=-1500\n", "line 3: terrain wants a kind and name=value fields"},
        {head + "cube = moon x=0 y=0 z=0\n", "cube line 1: unknown sky 'moon'"},
        {head + "cube = hill x=0 y=0 z=0\ncube = hill x=0 z=0 flags=1\n", "cube line 2: wants x, y and z"},
        {head + "cube = hill x=0 y=0 z=0 flags=0.5\n", "cube line 1: unknown field 'flags=0.5'"},
        {head + "environment = circle x=0 y=0 inner=1 outer=2\n", "line 3: the environment's global line comes first, once"},
        {head + "environment = global fog=0xB8C4D0,1\n", "line 3: fog='0xB8C4D0,1' is not as the environment lines want"},
        {head + "environment = global\nenvironment = polygon fade=5\n", "line 4: a polygon wants its outline"},
        {head + "environment = global\nenvironment = circle sun-angle=5\n", "line 4: unknown field 'sun-angle'"},
    };
    // Replaces the disk for the sound records: names.txt reads as one line whose sound is no file
    // id, and any other path fails. That gives one case for a file that can't be read and one for
    // an error inside a file that can.
    const MapWriteReader read = [](const std::string& path, std::string* text) {
        if (path != "names.txt")
            return false;
        *text = "default ambient=Wind.mp3\n";
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so that records kept before one error can't change how the next
        // text is judged.
        MapWriteDesc desc;
        std::string error;
        EXPECT_FALSE(MapWriteParse(c.text, read, &desc, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(MapWriteParse, LaterRecordsAreKeptAndCodesRound) {
    MapWriteDesc desc;
    std::string error;
    // No record here names another file, so the reader may be null. The terrain line must come
    // back untouched in desc.later, since the map parser leaves it for the terrain's own reader.
    ASSERT_TRUE(MapWriteParse("map = 7\nchunks = 3 1\nterrain = hill x=1\n"
                              "prop = 387000 1 2 -3 rot=90 scale=1 flags=0x02 id=5 texture=0x50 outline=-4,5;6,-7\n"
                              "light = 1 2 -500 color=102030 intensity=29.765625 near=5 far=6\n"
                              "start = 0 1 2 -180 9\nlane = a 0,0 0,10 -10,10\nspot = b 1 2 -90 3\n",
                              nullptr, &desc, &error))
        << error;
    EXPECT_EQ(desc.later, std::vector<std::string>{"terrain = hill x=1"});
    ASSERT_EQ(desc.props.size(), 1u);
    const MapWriteProp& p = desc.props[0];
    EXPECT_EQ(p.model, MODEL_WRITE_PROP_FOUNTAIN);
    // A prop's angle is coded in 256 steps to the turn: 90 degrees is 90 * 256 / 360 = 64, in the
    // z slot because a single angle turns about z.
    EXPECT_EQ(p.rot[2], 64);
    EXPECT_EQ(p.scale, 127);  // 0.99612: the code nearest to 1
    EXPECT_EQ(p.flags, 2);
    EXPECT_EQ(p.id, 5);
    EXPECT_EQ(p.texture, 0x50u);
    EXPECT_EQ(p.outline, (std::vector<std::pair<i16, i16>>{{-4, 5}, {6, -7}}));
    ASSERT_EQ(desc.lights.size(), 1u);
    // An intensity of 29.765625 lands on code 255, while the error cases show that 31 is refused
    // and not clamped.
    EXPECT_EQ(desc.lights[0].code, 255);
    EXPECT_EQ(desc.lights[0].color, 0x102030u);
    EXPECT_EQ(desc.lights[0].z, -500);
    // A start's angle is signed and coded differently from a prop's: -180 degrees becomes -127,
    // where 256 steps to the turn would give -128.
    EXPECT_EQ(desc.starts[0][0].angle, -127);
    // A lane's points face the next one; the last goes on along its leg.
    ASSERT_EQ(desc.locations[0].size(), 3u);
    // The first leg runs from (0,0) to (0,10), along +y, which is 90 degrees or 64. The second
    // runs from (0,10) to (-10,10), along -x, which is 180 degrees or 128.
    EXPECT_EQ(desc.locations[0][0].angle, 64);
    EXPECT_EQ(desc.locations[0][1].angle, 128);
    EXPECT_EQ(desc.locations[0][2].angle, 128);
    EXPECT_EQ(desc.locations[0][2].value, 1);
    // Lanes go to list 0 and spots to list 1. Location angles are unsigned, so -90 degrees wraps
    // to 270, and 270 * 256 / 360 = 192.
    EXPECT_EQ(desc.locations[1][0].angle, 192);
}

// Keeps the writer's constant equal to the one in the tables' source text, which the compiler
// can't check. A changed base has to be changed in both places.
TEST(MapWrite, FileBaseIsTheConstantTables) {
    std::ifstream maps(OvTestSourcePath("Tools/ConstData/Maps.txt"));
    std::string line, base;
    while (std::getline(maps, line))
        if (line.rfind("map_file_base", 0) == 0)
            base = line.substr(line.find('=') + 1);
    // Base 0 lets the text be decimal or 0x hexadecimal. If the file or its line is missing, base
    // stays empty and stoul throws, which gtest reports as a failure.
    EXPECT_EQ(std::stoul(base, nullptr, 0), MAP_WRITE_FILE_BASE);
}

TEST(MapWrite, TownSquareHoldsItsChunksInTheStrippedStage) {
    const std::vector<u8> file = MapWriteBuild(TownSquare());
    // Two builds must agree byte for byte. The broken maps are compared with a separately built
    // good one, so a byte that varied between builds would be counted there as damage.
    EXPECT_EQ(MapWriteBuild(TownSquare()), file);
    u32 type = 0;
    const Chunks chunks = Open(file, &type);
    EXPECT_EQ(type, 3u);
    std::vector<u32> ids;
    for (const auto& [id, data] : chunks)
        ids.push_back(id);
    // The container is an ordered map, so ids come out ascending whatever order the file has them
    // in. The expected list must be ascending too: data chunks by type, then name lists by type.
    EXPECT_EQ(ids, (std::vector<u32>{Data(0), Data(2), Data(3), Data(4), Data(6), Data(7), Data(8), Data(9),
                                      Data(10), Data(12), Data(14), Data(15), Data(16), Data(17), Data(18), Data(19),
                                      Data(20), Data(21), Names(2), Names(3), Names(4), Names(6), Names(9), Names(16),
                                      Names(18), Names(19)}));
    // The occluders: a wall inside each of the two largest houses, standing
    // on the ground, found from the square.
    const std::vector<u8>& walls = chunks.at(Data(21));
    Occluders* occluders = OccludersImport(walls.data(), (u32)walls.size());
    ASSERT_TRUE(occluders);
    TGrowArray<Vec3> corners(21);
    u32 count = 0;
    const Vec3 square = {0, 0, -300};
    // The count is of walls, not of corners: 2 here, though corner 5 is read below. The query
    // copies corners into the caller's array.
    OccludersQuery(occluders, &square, &corners, &count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(corners[0].x, -120.0f);
    EXPECT_EQ(corners[0].y, 2120.0f);
    EXPECT_EQ(corners[0].z, -160.0f);
    // z grows downward, so a top at -330 over a foot at -160 is a wall 170 units high.
    EXPECT_EQ(corners[1].z, -330.0f);
    EXPECT_NEAR(corners[5].y, -1510.0f, 1e-3f);  // the second turned along y
    OccludersDestroy(occluders);
    // The ground is the encoder's, with no names yet.
    MapTerrainScene scene;
    std::string error;
    // The ground is worked out a second time from the same text, through the terrain reader and
    // encoder directly. Comparing the bytes shows that the map build passes the terrain records on
    // without changing them.
    ASSERT_TRUE(MapTerrainSceneFromText(MapWriteBuiltInText("TownSquare.txt"), &scene, &error)) << error;
    MapTerrainDesc ground;
    ASSERT_TRUE(MapTerrainBuild(scene, &ground, &error)) << error;
    EXPECT_EQ(chunks.at(Data(2)), MapTerrainEncode(ground, nullptr));
    // The ground's names: its tile files, grass, cobbles, dirt and sand.
    EXPECT_EQ(ReadNames(chunks.at(Names(2))),
              (std::vector<std::u16string>{IdName(MAP_WRITE_TILE_FIRST), IdName(MAP_WRITE_TILE_FIRST + 1),
                                           IdName(MAP_WRITE_TILE_FIRST + 2), IdName(MAP_WRITE_TILE_FIRST + 3)}));

    // The header and the parameters: 4 by 4 chunks, version 3, the guid
    // XOR the key of the map's archive id name.
    EXPECT_EQ(chunks.at(Data(0)), (std::vector<u8>{0x24, 0x11, 0x87, 0x39, 3, 0, 0, 0}));
    const std::vector<u8>& params = chunks.at(Data(12));
    // The size is the sum of the fields read below: 4 for the signature, 1 for the version, 16 for
    // four edges, 4 for one word and 16 for the guid make 41.
    ASSERT_EQ(params.size(), 41u);
    MsReader r(params.data(), 41);
    EXPECT_EQ(r.U32(), 0x5943EEEFu);
    EXPECT_EQ(r.U8(), 2);
    // Four chunks a side span 12288 units, so a chunk is 3072 wide and the map runs from -6144 to
    // 6144 on both axes.
    for (float edge : {-6144.0f, -6144.0f, 6144.0f, 6144.0f})
        EXPECT_EQ(r.F32(), edge);
    EXPECT_EQ(r.U32(), 0x03000020u);
    // The key comes from the name of file id 0x20001, and a second XOR with it restores the guid
    // words of the description. The chunk is thus bound to the id the map is stored under.
    const u32 key = MapParamsFileKey(IdName(0x20001).c_str());
    for (u32 word : TownSquare().guid)
        EXPECT_EQ(r.U32() ^ key, word);

    // Names are archive id names: the props' models, the 32 noise textures,
    // the sounds of the data set.
    const std::vector<std::u16string> models = ReadNames(chunks.at(Names(4)));
    EXPECT_EQ(models.front(), IdName(MODEL_WRITE_PROP_FOUNTAIN));
    EXPECT_EQ(models.size(), 9u);
    const std::vector<std::u16string> noise = ReadNames(chunks.at(Names(6)));
    ASSERT_EQ(noise.size(), 32u);
    EXPECT_EQ(noise[31], IdName(MODEL_WRITE_WATER_NOISE_FIRST + 31));
    EXPECT_EQ(ReadNames(chunks.at(Names(19))),
              (std::vector<std::u16string>{IdName(MAP_WRITE_CUBE_SQUARE), IdName(MAP_WRITE_CUBE_HILL)}));
    EXPECT_EQ(ReadNames(chunks.at(Names(18))),
              (std::vector<std::u16string>{IdName(175340), IdName(134812), IdName(175348), IdName(175350),
                                           IdName(175352)}));

    // Three lights; the spawn as the mission's first start point.
    const std::vector<u8>& light = chunks.at(Data(15));
    // A 7-byte head and 24 bytes for each light: 79 in all for three. The count is the
    // little-endian u16 at bytes 5 and 6.
    ASSERT_EQ(light.size(), 7u + 3 * 24);
    EXPECT_EQ(light[5] | light[6] << 8, 3);
    const std::vector<u8>& mission = chunks.at(Data(7));
    MsReader m(mission.data(), (u32)mission.size());
    // Passes over the fixed fields before the count of start points. A field added or resized
    // ahead of it moves this offset.
    m.Bytes(29);
    EXPECT_EQ(m.U16(), 1);
    EXPECT_EQ(m.I32(), 2048);
    EXPECT_EQ(m.I32(), 2048);
}

// The stripped props and locations as their expansions walk them: one-byte
// tags, records of their stripped sizes, and the end tag last.
TEST(MapWrite, StrippedPropsAndLocationsWalkToTheirEnd) {
    // The description is kept beside the file built from it, as its prop and location counts say
    // how many records the walk must find.
    const MapWriteDesc desc = TownSquare();
    const Chunks chunks = Open(MapWriteBuild(desc));
    const std::vector<u8>& props = chunks.at(Data(4));
    MsReader r(props.data(), (u32)props.size());
    EXPECT_EQ(r.U32(), 0x39583392u);
    EXPECT_EQ(r.U8(), 17);
    EXPECT_EQ(r.U8(), 0);
    ASSERT_EQ(r.U16(), desc.props.size());
    // A stripped prop is 20 bytes (a u16, three floats, 5 bytes and a count) plus 4 for each
    // counted item: 20 with none, 28 with two. One wrong size shifts the following reads, so the
    // positions of the next prop no longer match.
    for (const MapWriteProp& p : desc.props) {
        r.U16();
        EXPECT_EQ(r.F32(), p.x);
        EXPECT_EQ(r.F32(), p.y);
        EXPECT_EQ(r.F32(), p.z);
        r.Bytes(5);
        // The argument is evaluated first, so the count byte is read before the bytes it measures
        // are skipped.
        r.Bytes(4 * r.U8());
    }
    EXPECT_EQ(r.U8(), 4);
    const u32 ids = r.U16();
    EXPECT_EQ(ids, 7u);
    EXPECT_EQ(r.U16(), 1);  // the fountain's id and index
    EXPECT_EQ(r.U16(), 0);
    // Each id entry is two u16 values. The first was read above, so 6 of the 7 remain, 24 bytes.
    r.Bytes(4 * (ids - 1));
    EXPECT_EQ(r.U8(), 255);
    EXPECT_TRUE(r.ok);
    // Nothing may follow the end tag; bytes left over would mean the walk took a wrong record size
    // or the writer added something.
    EXPECT_EQ(r.Left(), 0u);

    const std::vector<u8>& locations = chunks.at(Data(10));
    MsReader l(locations.data(), (u32)locations.size());
    EXPECT_EQ(l.U32(), 0x090923F8u);
    EXPECT_EQ(l.U32(), 0u);
    // Each list opens with its own number as the tag and a u16 count, and takes 11 bytes a
    // location. The tag of the next list, or the end tag, is found only if that size is right.
    for (u32 list = 0; list < 2; ++list) {
        EXPECT_EQ(l.U8(), list);
        const u32 n = l.U16();
        EXPECT_EQ(n, desc.locations[list].size());
        l.Bytes(11 * n);
    }
    EXPECT_EQ(l.U8(), 255);
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.Left(), 0u);
}

// The map's Sound chunk imports under its own name list, and needs all of
// it: the last emitter names the last sound.
TEST(MapWrite, SoundChunkImportsUnderItsNames) {
    const Chunks chunks = Open(MapWriteBuild(TownSquare()));
    const std::vector<u8>& data = chunks.at(Data(MAP_SOUND_CHUNK_TYPE));
    const std::vector<u8>& list = chunks.at(Names(MAP_SOUND_CHUNK_TYPE));
    // The importer takes one buffer of names, each with its terminator; the zero that c_str() adds
    // after the last one closes the list with an empty name.
    std::u16string names;
    for (const std::u16string& name : ReadNames(list))
        names += name + u'\0';
    MapSounds* sounds = MapSndImport((u32)data.size(), data.data(), names.c_str());
    EXPECT_TRUE(sounds);
    MapSndDestroy(sounds);
    // Cuts the last name and its terminator, leaving four names of five. The chunk still refers to
    // the fifth, so the import must refuse it and return null, which leaves nothing to destroy.
    names.resize(names.size() - IdName(175352).size() - 1);
    EXPECT_FALSE(MapSndImport((u32)data.size(), data.data(), names.c_str()));
}

// The run-length codes of one chunk's blocks as the map decodes them.
std::vector<u8> DecodeRuns(MsReader* r) {
    // A byte stands for itself until it comes twice running; the byte after the pair then says how
    // many more copies follow. So 5 5 3 decodes to five fives, and 5 5 0 to just two.
    std::vector<u8> blocks;
    // -1 equals no byte, so the first code can't be taken for the second of a pair.
    int previous = -1;
    // A chunk has 16 by 16 blocks. A run that overshoots leaves more than 256 and cut-off data may
    // leave fewer, so callers check the size.
    while (r->ok && blocks.size() < 256) {
        const u8 c = r->U8();
        blocks.push_back(c);
        if (c == previous) {
            blocks.insert(blocks.end(), r->U8(), c);
            // A finished run starts the comparison afresh: in 5 5 0 5 the last 5 is a plain block,
            // not a new pair with a count after it.
            previous = -1;
        } else {
            previous = c;
        }
    }
    return blocks;
}

TEST(MapWrite, VisDataRaisesTheTowersBlocks) {
    const std::vector<u8> vis = Open(MapWriteBuild(TownSquare())).at(Data(20));
    MsReader r(vis.data(), (u32)vis.size());
    EXPECT_EQ(r.U32(), 0x44534956u);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.F32(), 240.0f);
    const u32 n = r.U32();
    // The stored length must cover exactly the rest of the chunk, since the offsets and runs below
    // are bounded by it.
    ASSERT_EQ(n, r.Left());
    const u8* heights = r.at;
    // Only chunk (3, 0) of the 4 by 4: the tower at (3800, 3800).
    MsReader table(heights, 64);
    u32 offsets[16];
    for (u32& o : offsets)
        o = table.U32();
    // Columns count from the west and rows from the north: (3800 + 6144) / 3072 is 3.2, column 3,
    // and (6144 - 3800) / 3072 is 0.8, row 0. So index 3 is the one entry with an offset.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(offsets[i] == 0xFFFFFFFF, i != 3) << i;
    // The reader runs to the end of the heights, as there is no length for a single chunk. Having
    // nothing left after 256 blocks shows that this chunk's runs are the last data.
    MsReader block(heights + offsets[3], n - offsets[3]);
    const float base = block.F32(), scale = block.F32();
    const std::vector<u8> blocks = DecodeRuns(&block);
    ASSERT_EQ(blocks.size(), 256u);
    EXPECT_EQ(block.Left(), 0u);
    // Block column 3 and row 12 of the chunk hold the tower's centre; it
    // reaches into the blocks east and north of it.
    EXPECT_GE(base + blocks[12 * 16 + 3] * scale, 2480.0f);
    EXPECT_NE(blocks[11 * 16 + 4], 0);
    EXPECT_EQ(blocks[0], 0);
    u32 raised = 0;
    for (u8 b : blocks)
        raised += b != 0;
    // The tower covers two columns by two rows. A larger count would mean that its footprint was
    // rounded outward too far.
    EXPECT_EQ(raised, 4u);
}

TEST(MapWrite, EachBrokenMapSpoilsOneByteOfOneChunk) {
    const MapWriteDesc desc = TownSquare();
    const Chunks good = Open(MapWriteBuild(desc));
    // Pairs the name of each damage with the chunk it must touch. Every other chunk has to stay
    // equal to the good map's, so a loader that refuses the file can have only that chunk as its
    // reason.
    const std::pair<const char*, u32> cases[] = {{"header", Data(0)},     {"params", Data(12)},
                                                 {"props", Data(4)},      {"collision", Data(14)},
                                                 {"mission", Data(7)},    {"water", Data(6)},
                                                 {"locations", Data(10)}, {"light", Data(15)},
                                                 {"sound", Data(18)},     {"vis", Data(20)}};
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        u32 type = 0;
        const Chunks broken = Open(MapWriteBuild(desc, name), &type);
        EXPECT_EQ(type, 3u);
        ASSERT_EQ(broken.size(), good.size());
        for (const auto& [chunkId, data] : good) {
            const std::vector<u8>& other = broken.at(chunkId);
            u32 differ = 0;
            // Stops at the shorter of the two, so a size that changed is reported by the check
            // below and not read past the end.
            for (size_t i = 0; i < data.size() && i < other.size(); ++i)
                differ += data[i] != other[i];
            EXPECT_EQ(other.size(), data.size());
            EXPECT_EQ(differ, chunkId == id ? 1u : 0u) << std::hex << chunkId;
        }
    }
    // Two kinds of damage lie outside the chunks' bytes: this one changes the container's type
    // from 3 to 2 and leaves the chunks equal, and the next drops the header chunk whole.
    u32 type = 0;
    EXPECT_EQ(Open(MapWriteBuild(desc, "type"), &type), good);
    EXPECT_EQ(type, 2u);
    Chunks headless = good;
    headless.erase(Data(0));
    EXPECT_EQ(Open(MapWriteBuild(desc, "missing-header")), headless);
    // An unknown name yields an empty file and not a good map, so the loop below can tell that
    // each listed name is known to the builder.
    EXPECT_TRUE(MapWriteBuild(desc, "nothing").empty());
    for (const char* name : MAP_WRITE_BROKEN)
        EXPECT_FALSE(MapWriteBuild(desc, name).empty()) << name;
}

// The town square's sky by its environment's answers: the global record at
// the square, the cooler, mistier pond, a dusk faded onto the pond.
TEST(MapWrite, TheEnvironmentIsTheTownSquaresSkyWithItsPondAndMarket) {
    const Chunks chunks = Open(MapWriteBuild(TownSquare()));
    const std::vector<u8>& data = chunks.at(Data(MAP_CHUNK_ENVIRONMENT));
    std::u16string names;
    for (const std::u16string& name : ReadNames(chunks.at(Names(MAP_CHUNK_ENVIRONMENT))))
        names += name + u'\0';
    names += u'\0';
    EXPECT_EQ(ReadNames(chunks.at(Names(MAP_CHUNK_ENVIRONMENT))),
              (std::vector<std::u16string>{IdName(386993), IdName(386990), IdName(386991), IdName(386992),
                                           IdName(386994)}));
    const MapParams rect = {-6144, -6144, 6144, 6144, 0, {}};
    Environment* env = EnvImport(&rect, (u32)data.size(), data.data(), names.c_str(), nullptr, nullptr);
    ASSERT_TRUE(env);
    // The level is a height counted upward, while z grows downward, so the plane's z changes sign.
    EXPECT_EQ(EnvGetWaterLevel(env), 150.0f);  // the plane at z -150
    // A unit vector (0.36 + 0.64 = 1) that points downward, as +z is down.
    const Vec3 down = {0, 0.6f, 0.8f};
    // The answers belong to the last update, so each place is updated first and then read. Reading
    // without the update would give the previous focus's light.
    auto at = [&](float x, float y, float out[ENV_LIGHT_VALUES]) {
        const Vec3 focus = {x, y, -200};
        EnvUpdate(env, nullptr, 0.1f, &focus, &down);
        EnvGetLighting(env, out);
        return EnvGetViewDistance(env);
    };
    float square[ENV_LIGHT_VALUES], pond[ENV_LIGHT_VALUES], market[ENV_LIGHT_VALUES], dusk[ENV_LIGHT_VALUES];
    EXPECT_EQ(at(0, 0, square), 36000.0f);
    EXPECT_EQ(EnvGetFogColor(env), 0xB8C4D0u);
    EXPECT_LT(at(2600, -2600, pond), 20000.0f);
    EXPECT_NE(pond[ENV_LIGHT_SUN_COLOR], square[ENV_LIGHT_SUN_COLOR]);
    at(-1500, 900, market);
    EXPECT_GT(market[ENV_LIGHT_SUN_INTENSITY], square[ENV_LIGHT_SUN_INTENSITY]);
    // The sun stands in the east (its light goes west) and above (z down).
    Vec3 sun;
    EnvGetSunDirection(env, &sun);
    EXPECT_LT(sun.x, 0);
    EXPECT_GT(sun.z, 0);
    EnvFade(env, 2, 1, 0);
    // Taken at the same focus as pond, so that the fade is what sets the two apart. The update
    // inside at comes after EnvFade and brings it into the answers.
    at(2600, -2600, dusk);
    EXPECT_LT(dusk[ENV_LIGHT_SUN_INTENSITY], pond[ENV_LIGHT_SUN_INTENSITY]);
    EnvDestroy(env);

    // The harbour's boats float on water at z -130.
    MapWriteDesc harbour;
    std::string error;
    ASSERT_TRUE(MapWriteBuiltIn("Harbour.txt", &harbour, &error)) << error;
    ASSERT_EQ(harbour.environment.records.size(), 1u);
    // Checked before it is dereferenced on the next line, as a record may have no water.
    ASSERT_TRUE(harbour.environment.records[0].water);
    EXPECT_EQ(harbour.environment.records[0].water->z, -130.0f);
}

// The Shore chunk's chains as written: loop flag and points.
struct ShoreChainRead {
    u32 flags = 0;
    float height = 0, alpha = 0, rate = 0;
    std::vector<std::pair<float, float>> points;
};
// Reads 12 bytes of head, then for each chain five u32-sized fields, 8 bytes a point and a name
// index: a chain of two points takes 20 + 16 + 4 = 40 bytes. It checks the fields shared by every
// chain; the tests judge the rest.
std::vector<ShoreChainRead> ReadShore(const std::vector<u8>& chunk) {
    MsReader r(chunk.data(), (u32)chunk.size());
    EXPECT_EQ(r.U32(), SHORE_SIGNATURE);
    EXPECT_EQ(r.U32(), SHORE_VERSION);
    std::vector<ShoreChainRead> chains(r.U32());
    for (ShoreChainRead& c : chains) {
        c.flags = r.U32();
        c.height = r.F32();
        c.alpha = r.F32();
        c.rate = r.F32();
        c.points.resize(r.U32());
        for (auto& [x, y] : c.points) {
            x = r.F32();
            y = r.F32();
        }
        EXPECT_EQ(r.U32(), 0u);  // the foam, the one name
    }
    EXPECT_TRUE(r.ok);
    return chains;
}

TEST(MapWrite, ShoresRingThePondAtTheWaterAndRunAlongTheQuay) {
    const Chunks town = Open(MapWriteBuild(TownSquare()));
    const std::vector<u8>& chunk = town.at(Data(16));
    const std::vector<u8>& names = town.at(Names(16));
    EXPECT_EQ(ReadNames(names), (std::vector<std::u16string>{IdName(MAP_WRITE_SHORE_FOAM)}));
    // The map reads it as it is written, with its names as the map passes them.
    TGrowArray<wchar> list;
    ASSERT_EQ(MapPathRead((u32)names.size(), names.data(), &list), 1u);
    // MapPathRead gives the names with their own terminators, and the importer's list needs one
    // more zero as its end.
    list.Add(u'\0');
    const MapParams params = {-6144, -6144, 6144, 6144, 0, {}};
    Shore* shore = ShrImport(&params, (u32)chunk.size(), chunk.data(), list.Ptr());
    ASSERT_TRUE(shore);
    ShrDestroy(shore);
    // The pond's basin (z -100 at the centre, -160 at its ellipse) meets
    // the water (z -150) at 5/6 of the ellipse's measure, sqrt(5/6) of its
    // radii (0.913), or up to the ellipse across its narrow width, where the
    // ground's samples 96 units apart round the bowl off; the loop runs
    // counter-clockwise, the water on its left.
    const std::vector<ShoreChainRead> pond = ReadShore(chunk);
    ASSERT_EQ(pond.size(), 1u);
    EXPECT_EQ(pond[0].flags, SHORE_CHAIN_LOOP);
    EXPECT_EQ(pond[0].height, 0);
    ASSERT_EQ(pond[0].points.size(), MAP_WRITE_POND_POINTS);
    float area = 0;
    for (size_t i = 0; i < pond[0].points.size(); ++i) {
        const auto [x, y] = pond[0].points[i];
        const auto [nx, ny] = pond[0].points[(i + 1) % pond[0].points.size()];
        // Adds up cross products of neighbouring points, which gives twice the signed area; the
        // modulo joins the last point to the first. A positive sum means counter-clockwise.
        area += x * ny - nx * y;
        // The distance from the pond's centre measured in its radii, 1 on the ellipse itself. A
        // point at (3330, -2600) gives 730 / 800 = 0.91, inside the bounds; these leave room for
        // the coarse ground on both sides.
        const float e = std::sqrt(((x - 2600) / 800) * ((x - 2600) / 800) + ((y + 2600) / 220) * ((y + 2600) / 220));
        EXPECT_GT(e, 0.88f) << i;
        EXPECT_LT(e, 1.03f) << i;
    }
    EXPECT_GT(area, 0);
    // The harbour's surf: an open stretch along the quay, running west.
    MapWriteDesc harbour;
    std::string error;
    ASSERT_TRUE(MapWriteRead(OvTestSourcePath("Tools/MapWrite/Harbour.txt"), &harbour, &error)) << error;
    const std::vector<ShoreChainRead> quay = ReadShore(Open(MapWriteBuild(harbour)).at(Data(16)));
    ASSERT_EQ(quay.size(), 1u);
    EXPECT_EQ(quay[0].flags, 0u);
    ASSERT_GE(quay[0].points.size(), 2u);
    EXPECT_GT(quay[0].points.front().first, quay[0].points.back().first);
    // A pond wants the water's level to find its edge.
    MapWriteDesc dry;
    // This text has no water line, so the parse must fail. The message is searched for its words
    // and not compared whole.
    EXPECT_FALSE(MapWriteParse("map = 9\nchunks = 2 2\nshore = pond x=0 y=0 rx=300 ry=300\n", nullptr, &dry, &error));
    EXPECT_NE(error.find("water level"), std::string::npos) << error;
}

TEST(MapWrite, FoamIsASoftBandClearAtItsEdges) {
    const std::vector<u32> foam = MapWriteFoamPicture();
    // Checked with ASSERT, as the loops below index the picture by width and height.
    ASSERT_EQ(foam.size(), MAP_WRITE_FOAM_WIDTH * MAP_WRITE_FOAM_HEIGHT);
    u32 peak = 0;
    for (u32 x = 0; x < MAP_WRITE_FOAM_WIDTH; ++x) {
        // Rows drawn clamped beyond the band show nothing.
        EXPECT_EQ(foam[x] >> 24, 0u) << x;
        EXPECT_EQ(foam[(MAP_WRITE_FOAM_HEIGHT - 1) * MAP_WRITE_FOAM_WIDTH + x] >> 24, 0u) << x;
        for (u32 y = 0; y < MAP_WRITE_FOAM_HEIGHT; ++y)
            peak = std::max(peak, foam[y * MAP_WRITE_FOAM_WIDTH + x] >> 24);
    }
    EXPECT_GT(peak, 200u);
    EXPECT_EQ(foam[20 * MAP_WRITE_FOAM_WIDTH] & 0xFFFFFF, 0xF2F8FCu);  // white
    // Its file has the whole chain of levels.
    GR_FORMAT format;
    ImgDims dims = {};
    u32 levels = 0, kind = 0;
    const std::vector<u8> file = MapWriteFoamFile();
    ASSERT_TRUE(ImgDdsProbe(file.data(), (u32)file.size(), &format, &dims, &levels, &kind));
    EXPECT_EQ(format, GR_FORMAT_ARGB8888);
    EXPECT_EQ(dims.x, MAP_WRITE_FOAM_WIDTH);
    EXPECT_EQ(dims.y, MAP_WRITE_FOAM_HEIGHT);
    // A whole chain of eight halves the longer side seven times, as in 128, 64, 32, 16, 8, 4, 2,
    // 1.
    EXPECT_EQ(levels, 8u);
}

TEST(MapWrite, HarbourReadsFromItsFileAndTheArchiveHoldsWhatTheMapNames) {
    MapWriteDesc harbour;
    std::string error;
    ASSERT_TRUE(MapWriteRead(OvTestSourcePath("Tools/MapWrite/Harbour.txt"), &harbour, &error)) << error;
    EXPECT_EQ(harbour.map, 2u);
    EXPECT_EQ(harbour.chunksX * harbour.chunksY, 4u);
    const std::vector<u8> map = MapWriteBuild(harbour);
    const Chunks chunks = Open(map);
    // The harbour has no sound record, and the builder leaves the chunk out instead of writing an
    // empty one.
    EXPECT_FALSE(chunks.count(Data(18)));
    EXPECT_TRUE(chunks.count(Data(2)));  // the ground

    // mkdtemp writes over the six X's in place, so this must be a writable array and not a pointer
    // to a literal. Each run gets a folder of its own.
    char folder[] = "/tmp/OvMapWriteTestXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string path = std::string(folder) + "/maps.arc";
    ASSERT_TRUE(MapWriteArchive(path, 0x20002, map, &error)) << error;
    // Widens the path one char at a time, which is right for ASCII; the archive is opened by a
    // wide name.
    std::u16string wide(path.begin(), path.end());
    HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ, nullptr, nullptr);
    ASSERT_TRUE(archive);
    HFile file = FileOpenIdEx(archive, 0x20002, 0, FILE_OPEN_READ, nullptr);
    ASSERT_TRUE(file);
    u32 bytes = 0;
    const u8* data = (const u8*)FileLockData(file, &bytes);
    // Compares a copy made while the file is locked, as the pointer belongs to the lock. Then the
    // data is unlocked, the file closed, later the archive, and the folder goes last.
    EXPECT_EQ(std::vector<u8>(data, data + bytes), map);
    FileUnlockData(file, data);
    HandleClose(file);
    for (const auto& [cubeId, cube] : MapWriteCubeTextures())
        EXPECT_TRUE(FileIdExists(archive, cubeId, 0)) << cubeId;
    EXPECT_TRUE(FileIdExists(archive, MAP_WRITE_SHORE_FOAM, 0));
    // Follows the map's own name lists, the prop models (4) and the water noise (6), back to file
    // ids. A model must be there under both 2 and 11, a noise texture under 0.
    for (u32 type : {4u, 6u})
        for (const std::u16string& name : ReadNames(chunks.at(Names(type)))) {
            const u32 id = ExtractArchiveFileId(name.c_str(), nullptr);
            EXPECT_TRUE(FileIdExists(archive, id, type == 4 ? 2 : 0)) << id;
            EXPECT_TRUE(type != 4 || FileIdExists(archive, id, 11)) << id;
        }
    HandleClose(archive);
    std::filesystem::remove_all(folder);
}

}  // namespace

// The zones: the chunk expands and imports under its names; each polygon is
// clockwise (the inside on the right of its edges), the hill's ring keeps
// clear of the tower and the fields' frame clear of the square.
TEST(MapWrite, TownSquareZonesReadBack) {
    const Chunks chunks = Open(MapWriteBuild(TownSquare()));
    const std::vector<u8>& stored = chunks.at(Data(MAP_CHUNK_ZONES));
    const std::vector<std::u16string> names = ReadNames(chunks.at(Names(MAP_CHUNK_ZONES)));
    // Every variant in turn: the hill's pines, the fields' two tussock slots,
    // the avenue's pines.
    EXPECT_EQ(names, (std::vector<std::u16string>{IdName(MODEL_WRITE_ZONE_PINE), IdName(MODEL_WRITE_ZONE_TUSSOCK),
                                                  IdName(MODEL_WRITE_ZONE_TUSSOCK), IdName(MODEL_WRITE_ZONE_PINE)}));
    std::u16string list;
    for (const std::u16string& name : names)
        list += name + u'\0';
    list += u'\0';
    MapBloatState state = {};
    state.params = {-6144, -6144, 6144, 6144, 0, {}};
    TGrowArray<u8> expanded(1024);
    // The stored chunk is in the stripped form, which the importer doesn't take; it has to be
    // expanded first, under the same map rectangle that the import gets.
    ASSERT_EQ(ZnBloat(&state, 0, (u32)stored.size(), stored.data(), &expanded), 1u);
    Zones* zones = ZnImport(&state.params, 0, expanded.Count(), expanded.Ptr(), list.c_str());
    ASSERT_TRUE(zones);
    ZnDestroy(zones);

    // The stored zones follow the three definitions and the texture list.
    MsReader in(stored.data(), (u32)stored.size());
    // From here the stored bytes are walked by hand, so the sizes skipped must follow the writer's
    // layout. This passes the fields before the definition count.
    in.Bytes(5 + 5);
    const u32 defs = in.U32();
    EXPECT_EQ(defs, 3u);
    for (u32 d = 0; d < defs; ++d) {
        in.Bytes(4 + 2);
        // Both counts come before either array, m of 25-byte items and k of 8-byte ones. With m =
        // 1 and k = 2 the definition takes 6 + 8 + 41 = 55 bytes.
        const u32 m = in.U32(), k = in.U32();
        in.Bytes(25 * m + 8 * k);
    }
    in.Bytes(1);
    // The texture list carries its length in bytes, so it is passed over without being read.
    in.Bytes(in.U32());
    in.Bytes(5);
    const u32 count = in.U32();
    ASSERT_EQ(count, 4u);
    struct Shape {
        u32 def;
        std::vector<Vec2> polygon;
    };
    std::vector<Shape> shapes;
    // A zone is its definition's index, 3 bytes, a vertex count and two floats a vertex: 43 bytes
    // for a four-sided one.
    for (u32 z = 0; z < count; ++z) {
        Shape shape;
        shape.def = in.U32();
        in.Bytes(1 + 2);
        shape.polygon.resize(in.U32());
        for (Vec2& v : shape.polygon) {
            v.x = in.F32();
            v.y = in.F32();
        }
        shapes.push_back(shape);
    }
    ASSERT_TRUE(in.ok);
    for (const Shape& shape : shapes) {
        double area = 0;
        const std::vector<Vec2>& p = shape.polygon;
        EXPECT_LE(p.size(), 100u);
        // The same sum as for the shore, with the opposite sign wanted: negative is clockwise.
        // Products reach 6144 * 6144, about 37.7 million, beyond the 16.7 million up to which a
        // float holds every whole number, hence the doubles.
        for (size_t i = 0; i < p.size(); ++i)
            area += (double)p[i].x * p[(i + 1) % p.size()].y - (double)p[(i + 1) % p.size()].x * p[i].y;
        EXPECT_LT(area, 0) << shape.def;
    }
    // The ring: every vertex 420 or 1450 from the tower.
    EXPECT_EQ(shapes[1].def, 1u);
    // A zone has a single list of vertices, so the ring's outer edge and its hole are in one
    // polygon, and a vertex may lie on either circle.
    for (const Vec2& v : shapes[1].polygon) {
        const float r = std::hypot(v.x - 3800, v.y - 3800);
        EXPECT_TRUE(std::fabs(r - 420) < 0.5f || std::fabs(r - 1450) < 0.5f) << r;
    }
    // The frame's hole keeps the square's 900 clear.
    float holeMin = 1e9f;
    for (const Vec2& v : shapes[0].polygon)
        holeMin = std::min(holeMin, std::max(std::fabs(v.x), std::fabs(v.y)));
    EXPECT_EQ(holeMin, 1000.0f);
}
