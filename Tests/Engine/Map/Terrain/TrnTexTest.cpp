// The texturing state on the recording back end: tile files read, converted
// once and written back only into the data store, their bad forms turned
// white, the variant image and tile colour, the atlas sizes and slots, the
// cell layer orders, the chunk materials by display mode, shiny test and
// device, each richer form tried once, and the shader constants.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Base/Services/SvcRiff.h"
#include "Base/Services/SvcTestLog.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "Engine/Map/Terrain/Private/TrnTile.h"
#include "Fakes/FakeArchive.h"
#include "Tools/MapWrite/MapWriteTile.h"
#include "TrnTestTerrain.h"

namespace {

using Bytes = std::vector<u8>;

// The tests count conversions by this log line: one for a plain tile file, none for a file that
// already carries its container and trailer.
constexpr char16_t BLOATING[] = u"Bloating terrain texture";
constexpr char16_t SOLID_LINE[] = u"failed to load.Solid texture substituted.";
constexpr u32 TILE_FILE_ID = 0x2A000;

Bytes ToBytes(const TGrowArray<u8>& a) {
    return Bytes(a.Ptr(), a.Ptr() + a.Count());
}

// A 256 x 256 DXT3 picture with its whole chain: every block opaque, of
// colour c0 with the given index pattern (colour 1 black).
void* TilePicture(u16 c0, u32 indices = 0) {
    const u32 dims[2] = {HTILE_TEXEL_CX, HTILE_TEXEL_CY};
    void* bits = GrImageAlloc(GR_FORMAT_DXT3, dims, HTILE_LEVELS, nullptr);
    for (u32 l = 0; l < HTILE_LEVELS; ++l) {
        const u32 side = (HTILE_TEXEL_CX >> l) / 4;
        u8* level = ((u8**)bits)[l];
        // Levels smaller than a block still take one whole block. The 4-texel level gives side 1
        // and so one block; the 2-texel level gives 2 / 4 = 0, and without the fallback to 1 it
        // would stay unwritten.
        for (u32 b = 0, n = side ? side * side : 1; b < n; ++b) {
            u8* block = level + b * 16;
            // A DXT3 block is 16 bytes: 8 of explicit alpha, four bits a texel, then two 565
            // colours, then 4 bytes of indices. All ones in the alpha half makes all 16 texels
            // opaque.
            std::memset(block, 0xFF, 8);
            block[8] = (u8)c0;
            block[9] = (u8)(c0 >> 8);
            block[10] = block[11] = 0;
            // Two bits a texel, texel (0, 0) lowest. With the default 0 the whole block is c0; a
            // pattern of 1 turns texel (0, 0) alone to the second colour.
            std::memcpy(block + 12, &indices, 4);
        }
    }
    return bits;
}

// An unconverted tile file: the picture's top level alone, as DDS.
Bytes PlainTileFile(u16 c0) {
    void* bits = TilePicture(c0);
    TGrowArray<u8> out;
    const u32 dims[2] = {HTILE_TEXEL_CX, HTILE_TEXEL_CY};
    EXPECT_TRUE(GrImageEncode(&out, u"dds", bits, nullptr, GR_FORMAT_DXT3, dims, 1));
    GrImageFree(bits);
    return ToBytes(out);
}

// Goes through the plain file, so that a converted tile in these tests is exactly what
// TrnTileConvert makes of the same picture.
Bytes ConvertedTileFile(u16 c0) {
    const Bytes plain = PlainTileFile(c0);
    TGrowArray<u8> out;
    EXPECT_TRUE(TrnTileConvert((u32)plain.size(), plain.data(), &out));
    return ToBytes(out);
}

// White means colour 0xFFFF, both images at their full size, and in each low block opaque alpha at
// byte 0 and a first and second colour whose low bytes are 0xFF and 0. The high image is compared
// by size alone.
bool AllSolid(const TrnTile& tile) {
    if (tile.colour != 0xFFFF || tile.lowBits.size() != LTILE_BLOCKS * 16 || tile.highBits.size() != HTILE_BLOCKS * 16)
        return false;
    for (size_t i = 0; i < tile.lowBits.size(); i += 16)
        if (tile.lowBits[i] != 0xFF || tile.lowBits[i + 8] != 0xFF || tile.lowBits[i + 10] != 0)
            return false;
    return true;
}

// Spells a file id as the path the tile loader is given, so the name leads back to the file Put
// stored under that id. The buffer has one place more than the path's characters, for the
// terminator the returned string is measured by.
std::u16string IdName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS + 1];
    FileIdToPath(fileId, name);
    return name;
}

// The data store in memory, set as the default archive before the device's
// context starts and dropped after it stops.
struct TestArchive {
    HArchive handle = nullptr;
    TestArchive() {
        // The reset comes before the open, so a test starts without the files an earlier one
        // stored.
        FakeArchiveReset();
        u32 error = 0;
        handle = FileArchiveOpen(u"/data/Ov.dat", FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        EXPECT_TRUE(handle);
        FileArchiveSetDefault(handle);
    }
    ~TestArchive() {
        // The default is cleared first, so that it does not go on naming a handle that has been
        // closed.
        FileArchiveSetDefault(nullptr);
        HandleClose(handle);
    }
};

// Runs one texturing state against an in-memory archive. Tests put tile files in by id, load them
// by name through TrnTexSetTiles, and read back from the archive what the loader stored there.
class TrnTexTest : public ::testing::Test {
protected:
    void SetUp() override { TrnTexInit(&m_state); }
    void TearDown() override { TrnTexDestroy(&m_state); }
    ExeFileArchive* Archive() { return (ExeFileArchive*)FileGetContainer(m_archive.handle); }
    // Writes straight into the fake's container, past the file interface, so storing a test file
    // leaves no trace in the log lines the tests count.
    void Put(u32 fileId, const Bytes& bytes) {
        FakeArchivePut(Archive(), fileId, 0, std::string(bytes.begin(), bytes.end()));
    }
    Bytes Stored(u32 fileId) {
        const std::string data = FakeArchiveData(Archive(), fileId, 0);
        return Bytes(data.begin(), data.end());
    }

    // The order of these members matters: the archive is built before the device and outlives it.
    // SetUp and TearDown run while both exist, so the state is destroyed with its device still
    // there.
    TestArchive m_archive;
    GrTestDevice m_device;
    TrnTexState m_state;
};

// Loads a plain file, checks the bytes the loader stored in its place, then loads those with a
// second state and expects neither a conversion nor a changed file.
TEST_F(TrnTexTest, ConvertedTileIsWrittenBackAndReadDirectlyAfterwards) {
    Put(TILE_FILE_ID, PlainTileFile(0x07E0));
    {
        SvcLogCapture log;
        TrnTexSetTiles(&m_state, {IdName(TILE_FILE_ID)});
        EXPECT_EQ(log.Count(BLOATING, LOG_PERF), 1u) << log.Text();
        EXPECT_EQ(log.Count(SOLID_LINE), 0u) << log.Text();
    }
    const Bytes stored = Stored(TILE_FILE_ID);
    // The trailer is found by subtracting from an unsigned size, so a shorter file has to stop the
    // test here, before the pointer is formed.
    ASSERT_GE(stored.size(), TILE_TRAILER_BYTES);
    MsReader trailer(stored.data() + stored.size() - TILE_TRAILER_BYTES, TILE_TRAILER_BYTES);
    // The trailer is three words: the container's offset from the start of the file, a zero, and
    // the magic.
    const u32 offset = trailer.U32();
    EXPECT_EQ(trailer.U32(), 0u);
    EXPECT_EQ(trailer.U32(), TILE_TRAILER_MAGIC);
    // The container fills the space between the picture and the trailer, so its length is the file
    // size less the 12 trailer bytes and the offset.
    EXPECT_EQ(RiffGetType((u32)(stored.size() - TILE_TRAILER_BYTES - offset), stored.data() + offset), TILE_RIFF_TYPE);
    ASSERT_EQ(m_state.tileColours.Count(), 1u);
    // 0x07E0 is full green in 565. The picture has one colour at every level, so the tile colour
    // comes back exactly, with no rounding.
    EXPECT_EQ(m_state.tileColours[0], 0x07E0);

    // A new terrain reads the stored file through its trailer.
    TrnTexState again;
    // A second state over the same archive and device, so it has nothing loaded and must read the
    // file. TearDown knows only m_state, hence the explicit destroy at the end.
    TrnTexInit(&again);
    {
        SvcLogCapture log;
        TrnTexSetTiles(&again, {IdName(TILE_FILE_ID)});
        EXPECT_EQ(log.Count(BLOATING), 0u) << log.Text();
        EXPECT_EQ(log.Count(SOLID_LINE), 0u) << log.Text();
    }
    EXPECT_EQ(Stored(TILE_FILE_ID), stored);
    ASSERT_EQ(again.atlas.tileSet.byNumber.size(), 1u);
    EXPECT_EQ(again.atlas.tileSet.byNumber[0]->colour, 0x07E0);
    EXPECT_EQ(again.atlas.tileSet.byNumber[0]->lowBits.size(), LTILE_BLOCKS * 16u);
    TrnTexDestroy(&again);
}

// The downloader's conversion keeps a converted tile as it came: a second
// conversion would rebuild its levels from the lossy top one.
TEST_F(TrnTexTest, FetchedTileIsConvertedOnlyOnce) {
    const Bytes plain = PlainTileFile(0x07E0);
    TGrowArray<u8> out;
    ASSERT_TRUE(TrnTexConvertTile((u32)plain.size(), plain.data(), &out));
    const Bytes converted = ToBytes(out);
    EXPECT_EQ(converted, ConvertedTileFile(0x07E0));
    // True with an empty output means that the bytes passed in are already in final form and are
    // to be kept. The output still held the first conversion before this call, so a count of 0
    // also shows that it was cleared.
    EXPECT_TRUE(TrnTexConvertTile((u32)converted.size(), converted.data(), &out));
    EXPECT_EQ(out.Count(), 0u);
}

TEST_F(TrnTexTest, TileNamedByOsPathIsConvertedButNeverWritten) {
    const Bytes plain = PlainTileFile(0x8410);
    FakeStandalonePut(u"/data/tiles/grass.dds", std::string(plain.begin(), plain.end()));
    SvcLogCapture log;
    TrnTexSetTiles(&m_state, {u"/data/tiles/grass.dds"});
    EXPECT_EQ(log.Count(BLOATING), 1u) << log.Text();
    EXPECT_EQ(log.Count(SOLID_LINE), 0u) << log.Text();
    // Compares the whole file with what was put there: the conversion stays in memory, and the
    // colour below still comes from it.
    EXPECT_EQ(FakeStandaloneData(u"/data/tiles/grass.dds"), std::string(plain.begin(), plain.end()));
    EXPECT_EQ(m_state.tileColours[0], 0x8410);
}

// Feeds broken files to TrnTileLoadBytes, each of which must return 0 and still leave a complete
// white tile, then the good file as a control, then a name without a file through TrnTexSetTiles.
TEST_F(TrnTexTest, BadTileFilesTurnSolidWhite) {
    const Bytes good = ConvertedTileFile(0x001F);
    MsReader trailer(good.data() + good.size() - TILE_TRAILER_BYTES, TILE_TRAILER_BYTES);
    const u32 offset = trailer.U32();
    auto withTrailerOffset = [&](u32 value) {
        Bytes b = good;
        // Replaces the first trailer word alone. The magic stays, so the file is still taken for a
        // converted one and its offset is what gets judged.
        std::memcpy(&b[b.size() - TILE_TRAILER_BYTES], &value, 4);
        return b;
    };
    // A container with the given chunks after the good picture.
    auto withChunks = [&](const std::vector<std::pair<u32, Bytes>>& chunks) {
        // Keeps the picture up to the old container and appends a new one. The picture's length is
        // unchanged, so the same offset is right for the new trailer, and a failure can come from
        // the chunks alone.
        Bytes b(good.begin(), good.begin() + offset);
        HRiff riff = RiffCreate(TILE_RIFF_TYPE);
        for (const auto& [id, data] : chunks) {
            TGrowArray<u8>* out = RiffChunkWriteLock(riff, id);
            out->Append(data.data(), (u32)data.size());
            RiffChunkWriteUnlock(riff, id);
        }
        TGrowArray<u8> out;
        RiffWrite(riff, &out);
        HandleClose(riff);
        b.insert(b.end(), out.Ptr(), out.Ptr() + out.Count());
        const u32 trailerWords[3] = {offset, 0, TILE_TRAILER_MAGIC};
        const u8* t = (const u8*)trailerWords;
        b.insert(b.end(), t, t + 12);
        return b;
    };
    // The variant image of the good file, and a 64 x 64 one.
    HRiff goodRiff = RiffOpen(RIFF_FLAG_NO_COPY, (u32)(good.size() - 12 - offset), good.data() + offset);
    u32 lowBytes = 0;
    const u8* low = (const u8*)RiffChunkLock(goodRiff, TILE_CHUNK_LOW, &lowBytes);
    // The image is copied out before the chunk is unlocked and the container closed, because the
    // cases below use it after both.
    const Bytes lowImage(low, low + lowBytes);
    RiffChunkUnlock(goodRiff, TILE_CHUNK_LOW);
    HandleClose(goodRiff);
    Bytes smallLow;
    {
        const u32 dims[2] = {64, 64};
        void* bits = GrImageAlloc(GR_FORMAT_DXT3, dims, 4, nullptr);
        TGrowArray<u8> out;
        GrImageEncode(&out, u"dds", bits, nullptr, GR_FORMAT_DXT3, dims, 4);
        GrImageFree(bits);
        smallLow = ToBytes(out);
    }
    Bytes dxt1;
    {
        const u32 dims[2] = {256, 256};
        void* bits = GrImageAlloc(GR_FORMAT_DXT1, dims, 1, nullptr);
        // DXT1 takes 8 bytes for each 4 x 4 block, half a byte a texel: 64 x 64 blocks x 8 = 32768
        // = 256 x 256 / 2.
        std::memset(((u8**)bits)[0], 0, 256 * 256 / 2);
        TGrowArray<u8> out;
        GrImageEncode(&out, u"dds", bits, nullptr, GR_FORMAT_DXT1, dims, 1);
        GrImageFree(bits);
        dxt1 = ToBytes(out);
    }
    // Each case spoils one thing. The trailer alone has offset 0, which leaves a container of 12 -
    // 12 - 0 = 0 bytes. The two-byte colour is well formed, so the 64 x 64 case turns on its
    // image. The last two have no trailer and so go the way of an unconverted picture.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"no bytes", {}},
        {"shorter than the trailer", {1, 2, 3, 4, 5}},
        {"only a trailer", {0, 0, 0, 0, 0, 0, 0, 0, 'X', 'T', 'T', 'Q'}},
        {"the container offset past the trailer", withTrailerOffset((u32)good.size())},
        {"the container offset at the end of the file", withTrailerOffset(0xFFFFFFF0)},
        {"no colour chunk", withChunks({{TILE_CHUNK_LOW, lowImage}})},
        {"a colour chunk of three bytes", withChunks({{TILE_CHUNK_LOW, lowImage}, {TILE_CHUNK_COLOUR, {1, 2, 3}}})},
        {"a variant image of 64 x 64", withChunks({{TILE_CHUNK_LOW, smallLow}, {TILE_CHUNK_COLOUR, {1, 2}}})},
        {"no variant image", withChunks({{TILE_CHUNK_COLOUR, {1, 2}}})},
        {"a DXT1 picture to convert", dxt1},
        {"a truncated picture to convert", Bytes(good.begin(), good.begin() + 200)},
    };
    for (const auto& c : cases) {
        // A fresh tile for each case, so the white found below was put there by this load and not
        // left by the one before.
        TrnTile tile;
        tile.name = u"tile";
        TGrowArray<u8> converted;
        EXPECT_EQ(TrnTileLoadBytes(&tile, (u32)c.bytes.size(), c.bytes.empty() ? nullptr : c.bytes.data(),
                                   &converted),
                  0)
            << c.name;
        EXPECT_TRUE(AllSolid(tile)) << c.name;
    }
    TrnTile tile;
    TGrowArray<u8> converted;
    // The control: the file all the broken ones derive from loads with 1, needs no conversion and
    // keeps its own blue, so the failures above are due to what was changed.
    EXPECT_EQ(TrnTileLoadBytes(&tile, (u32)good.size(), good.data(), &converted), 1);
    EXPECT_EQ(converted.Count(), 0u);
    EXPECT_EQ(tile.colour, 0x001F);

    // A name that opens nothing: white, with the line naming the file.
    SvcLogCapture log;
    // Nothing was put under this id, so the open itself fails. The list still gets its entry, a
    // white one, and later tile numbers would keep their places.
    TrnTexSetTiles(&m_state, {IdName(TILE_FILE_ID + 1)});
    EXPECT_EQ(log.Count(SOLID_LINE, LOG_ERROR), 1u) << log.Text();
    ASSERT_EQ(m_state.tileColours.Count(), 1u);
    EXPECT_EQ(m_state.tileColours[0], 0xFFFF);
}

TEST_F(TrnTexTest, TileListsShareNamesAndAlwaysHaveWhiteBesideTheBlank) {
    // No names: one white tile, in slot 1 beside the blank slot 0.
    TrnTexSetTiles(&m_state, {});
    ASSERT_EQ(m_state.atlas.tileSet.byNumber.size(), 1u);
    const TrnTile* white = m_state.atlas.tileSet.byNumber[0];
    EXPECT_EQ(white->name, u"SolidWhite");
    EXPECT_EQ(white->colour, 0xFFFF);
    // One tile and the blank make an atlas of 2 x 1 slots. Slot 1 starts at 1 / 2 across and 0
    // down, the blank at 0.
    EXPECT_FLOAT_EQ(white->atlasUv[0], 0.5f);
    EXPECT_FLOAT_EQ(white->atlasUv[1], 0.0f);
    EXPECT_FLOAT_EQ(m_state.atlas.blankUv[0], 0.0f);

    // The same name twice loads once and shares the record and its slot.
    Put(TILE_FILE_ID, ConvertedTileFile(0x07E0));
    Put(TILE_FILE_ID + 1, ConvertedTileFile(0xF800));
    TrnTexSetTiles(&m_state, {IdName(TILE_FILE_ID), IdName(TILE_FILE_ID + 1), IdName(TILE_FILE_ID)});
    const TrnTileSet& set = m_state.atlas.tileSet;
    // byNumber has an entry for each name given, so map tile numbers index it directly; tiles has
    // one record for each different name. Here that is 3 entries over 2 records, the first and
    // last entries being the same pointer.
    ASSERT_EQ(set.byNumber.size(), 3u);
    EXPECT_EQ(set.tiles.size(), 2u);
    EXPECT_EQ(set.byNumber[0], set.byNumber[2]);
    // The second file sits in slot 2, after the blank and the first tile. In a grid two slots wide
    // that is column 0 of row 1, hence 0 and 0.5.
    EXPECT_FLOAT_EQ(set.byNumber[1]->atlasUv[0], 0.0f);
    EXPECT_FLOAT_EQ(set.byNumber[1]->atlasUv[1], 0.5f);
    u32 count = 0;
    Terrain terrain;
    // TrnGetTileColors takes a terrain, so the colours are handed to a bare one. They go by tile
    // number, with the repeated name giving its colour again.
    terrain.tex.tileColours.Append(m_state.tileColours.Ptr(), m_state.tileColours.Count());
    const u16* colours = TrnGetTileColors(&terrain, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(colours[0], 0x07E0);
    EXPECT_EQ(colours[1], 0xF800);
    EXPECT_EQ(colours[2], 0x07E0);
}

// The grid is the smallest power of two that holds the tiles and the blank slot, the width
// doubling before the height. Four tiles need 5 slots and get 4 x 2; seven need 8 and still fit
// it.
TEST_F(TrnTexTest, AtlasSizesAndEveryCountFits) {
    const struct {
        u32 count, x, y;
    } cases[] = {{1, 2, 1}, {3, 2, 2}, {4, 4, 2}, {7, 4, 2}, {15, 4, 4}, {31, 8, 4}, {63, 8, 8}};
    for (const auto& c : cases) {
        TrnAtlas atlas;
        ASSERT_TRUE(TrnAtlasReset(&atlas, c.count)) << c.count;
        EXPECT_EQ(atlas.m_tileDims[0], c.x) << c.count;
        EXPECT_EQ(atlas.m_tileDims[1], c.y) << c.count;
        EXPECT_FLOAT_EQ(atlas.texelSize[0], 1.0f / (256.0f * (float)c.x)) << c.count;
        EXPECT_FLOAT_EQ(atlas.texelSize[1], 1.0f / (256.0f * (float)c.y)) << c.count;
        // The tiles follow the blank slot; the slot after the last free one is refused.
        u32 added = 0;
        TrnTile tile;
        // Tries as many adds as there are slots. The blank holds one of them, so the last try must
        // be refused: 8 slots take 7 tiles, whatever count the atlas was asked for.
        for (; added < c.x * c.y; ++added) {
            TrnTileSetSolid(&tile);
            if (!TrnAtlasAdd(&atlas, &tile))
                break;
        }
        EXPECT_EQ(added, c.x * c.y - 1) << c.count;
        EXPECT_GE(added, c.count) << c.count;
        TrnAtlasDestroy(&atlas);
    }
    TrnAtlas atlas;
    // A count over the limit is turned down before a texture exists, so there is nothing to
    // destroy afterwards.
    EXPECT_FALSE(TrnAtlasReset(&atlas, MAP_TILE_MAX_COUNT + 1));
    EXPECT_EQ(atlas.texture, nullptr);
}

TEST_F(TrnTexTest, VariantImageCellsAndTileColour) {
    // Level 2 (64 x 64) gets a colour per quadrant, and its top-left block
    // an index of 1 at texel (0, 0) to follow the turned copies.
    void* bits = TilePicture(0xFFFF);
    // 256 >> 2 = 64 texels, which is 16 x 16 blocks, so each quadrant is 8 x 8 blocks.
    u8* level2 = ((u8**)bits)[2];
    for (u32 by = 0; by < 16; ++by)
        for (u32 bx = 0; bx < 16; ++bx) {
            u8* block = level2 + (by * 16 + bx) * 16;
            // The low byte of the first colour names the quadrant: 1 top left, 2 top right, 3
            // bottom left, 4 bottom right. Block (8, 3) gives 1 + 1 + 2 * 0 = 2.
            block[8] = (u8)(1 + (bx / 8) + 2 * (by / 8));
            block[9] = 0;
            // Marks texel (0, 0) of each quadrant's first block. One marked texel in a corner is
            // enough to tell a copy that was turned from one that was not.
            block[12] = bx % 8 == 0 && by % 8 == 0 ? 1 : 0;
        }
    std::vector<u8> dds;
    TrnTileMakeLowDetail(bits, &dds);
    ASSERT_FALSE(dds.empty());
    void* low = nullptr;
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2] = {}, levels = 0;
    ASSERT_TRUE(GrImageDecode((u32)dds.size(), dds.data(), &low, nullptr, &format, dims, &levels));
    EXPECT_EQ(format, GR_FORMAT_DXT3);
    EXPECT_EQ(dims[0], 128u);
    // Four levels bring a cell of 32 texels down to 32 >> 3 = 4, a single block, the smallest size
    // at which cells still have blocks of their own.
    EXPECT_EQ(levels, 4u);
    // 128 x 128 texels are 1024 blocks, or 16 cells of 64. They are read cell after cell and not
    // row by row across the image: cell 2 starts at byte 2 * 64 * 16 = 2048.
    const u8* level0 = ((u8**)low)[0];
    // Cell order: each cell's 64 blocks as one run.
    auto block = [&](u32 cell, u32 index) { return level0 + (cell * 64 + index) * 16; };
    const struct {
        u32 cell, quadrant;
        bool turned;
    } cells[] = {{12, 0, false}, {2, 1, false}, {5, 2, false}, {8, 3, false},
                 {3, 0, true},   {1, 3, true},  {10, 2, true}, {4, 1, true}};
    for (const auto& c : cells) {
        EXPECT_EQ(block(c.cell, 0)[8], 1 + c.quadrant) << c.cell;
        // Unturned: texel (0, 0) of the first block; turned: texel (3, 3) of the last.
        EXPECT_EQ(block(c.cell, 0)[12] & 3, c.turned ? 0 : 1) << c.cell;
        // A half turn takes the first texel of the first block to the last texel of the last one.
        // Its index is in the top two bits of byte 15, as the unturned one is in the low two bits
        // of byte 12.
        EXPECT_EQ(block(c.cell, 63)[15] >> 6, c.turned ? 1 : 0) << c.cell;
    }
    GrImageFree(low);
    GrImageFree(bits);

    // The colour: the 1 x 1 level's first texel from the four-colour palette.
    const struct {
        u16 c0, c1;
        u32 index;
        u16 colour;
    } colours[] = {{0xF800, 0x001F, 0, 0xF800}, {0xF800, 0x001F, 1, 0x001F},
                   {0xF800, 0x001F, 2, 21 << 11 | 10}, {0xFFFF, 0x0000, 3, 10 << 11 | 21 << 5 | 10}};
    // Indices 2 and 3 mix the two colours by thirds, rounded. Red to blue at index 2 gives red 31
    // * 2 / 3 = 21 and blue 31 / 3 = 10; white to black at index 3 gives 10, 63 / 3 = 21 and 10.
    for (const auto& c : colours) {
        void* tile = TilePicture(c.c0, c.index);
        u8* last = ((u8**)tile)[HTILE_LEVELS - 1];
        // Changes the second colour in the 1 x 1 level alone. It stays black in the larger levels,
        // so a colour taken from one of those would not match for indices 1 and 2.
        last[10] = (u8)c.c1;
        last[11] = (u8)(c.c1 >> 8);
        EXPECT_EQ(TrnTileColourOf(tile), c.colour) << c.index;
        GrImageFree(tile);
    }
}

// Sets the four corner tiles of one cell, has TrnTexBegin order the chunk, and reads the order of
// the first cell.
TEST(TrnTexOrderTest, CellLayerOrders) {
    TrnTestTerrain t(2, 1);
    TrnMapMgr& map = t.terrain.mapMgr;
    map.tiles.Init(t.terrain.dims[0], t.terrain.dims[1]);
    // Each tile's priority equals its index, so the tile numbers in the cases can be read as
    // priorities.
    const u8 priorities[] = {0, 1, 2, 3, 4};
    map.tileBytes.Append(priorities, 5);
    // Cell (0, 0) of chunk (1, 0) reads samples (32, 0), (33, 0), (32, 1), (33, 1).
    const struct {
        u8 tl, tr, bl, br;
        // Four corner numbers of two bits, the first layer lowest: 0 TL, 1 TR, 2 BL, 3 BR, from
        // low priority to high. Tiles 2, 2, 2, 1 put BR first: 3 + (1 << 2) + (2 << 4) + 0 = 39.
        u8 order;
    } cases[] = {
        {2, 2, 2, 2, 0 | 1 << 2 | 2 << 4 | 3 << 6},  // ties keep corner order
        {2, 2, 2, 1, 3 | 1 << 2 | 2 << 4 | 0 << 6},  // BR, TR, BL, TL
        {4, 3, 2, 1, 3 | 2 << 2 | 1 << 4 | 0 << 6},
        {1, 2, 3, 4, 0 | 1 << 2 | 2 << 4 | 3 << 6},
        {2, 0, 2, 1, 1 | 3 << 2 | 2 << 4 | 0 << 6},  // the network puts BL before TL here
    };
    const u32 chunk[2] = {1, 0};
    for (const auto& c : cases) {
        map.tiles.At(32, 0) = c.tl;
        map.tiles.At(33, 0) = c.tr;
        map.tiles.At(32, 1) = c.bl;
        map.tiles.At(33, 1) = c.br;
        // A coordinate no chunk here has. Without it the second case would find its chunk
        // remembered and be given the first case's order.
        t.terrain.tex.rememberedChunk[0] = 0xFFFFFFFF;
        TrnTexBegin(&t.terrain, chunk);
        EXPECT_EQ(t.terrain.tex.cellOrders[0], c.order) << (int)c.tl << (int)c.tr << (int)c.bl << (int)c.br;
    }
    // The remembered chunk is not ordered again.
    map.tiles.At(32, 0) = 0;
    TrnTexBegin(&t.terrain, chunk);
    EXPECT_EQ(t.terrain.tex.cellOrders[0], cases[4].order);
}

TEST(TrnTexOrderTest, TileClassIsTheNearestSamples) {
    TrnTestTerrain t(1, 1);
    TrnMapMgr& map = t.terrain.mapMgr;
    map.tiles.Init(t.terrain.dims[0], t.terrain.dims[1]);
    // Up to and including the dims: the samples are cell corners, one more each way than there are
    // cells.
    for (u32 y = 0; y <= t.terrain.dims[1]; ++y)
        for (u32 x = 0; x <= t.terrain.dims[0]; ++x)
            map.tiles.At(x, y) = 0;
    const u32 ids[] = {0x04, 0x0C, 0x10};
    for (u32 id : ids)
        map.tileIds.Add(id);
    // Sample (1, 0) lies at x 96, y 3072, and sample (32, 32) at x 3072, y 0. The result is the
    // tile's id and not its index, so tile 1 answers 0x0C.
    map.tiles.At(1, 0) = 1;
    map.tiles.At(32, 32) = 2;
    // Samples sit 96 units apart from the top-left corner (0, 3072), rows downward.
    const struct {
        // A point goes to the sample within 48 units, half a cell. 47 / 96 rounds to sample 0 and
        // 49 / 96 to sample 1. The same half cell is allowed past the border: 3110, -40 still
        // finds the corner sample, while -49 is outside.
        float x, y;
        bool inside;
        u32 tileClass;
    } cases[] = {{0, 3072, true, 0x04},     {47, 3072, true, 0x04},   {49, 3072, true, 0x0C},
                 {96, 3030, true, 0x0C},    {3072, 0, true, 0x10},    {3110, -40, true, 0x10},
                 {-49, 3072, false, 0},     {0, 3121, false, 0},      {3121, 0, false, 0}};
    for (const auto& c : cases) {
        // Starts as a value no case expects, so the 0 wanted for outside points has to be written
        // by the call.
        u32 tileClass = 0xFF;
        EXPECT_EQ(TrnGetTileClass(&t.terrain, c.x, c.y, &tileClass), c.inside) << c.x << " " << c.y;
        EXPECT_EQ(tileClass, c.tileClass) << c.x << " " << c.y;
    }
}

// Chunk materials, on a terrain of two chunks: (0, 0) whose lowest ground
// lies at z -100, (1, 0) a hill no lower than z -1000.
class TrnMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A display mode change re-textures the chunks: they need their arrays.
        m_t.InitArrays();
        TrnTexSetTiles(&m_t.terrain.tex, {});
        m_t.BuildAll();
        // Set after the build, so these values are the ones the shiny test sees and not what
        // building made of the flat ground. Up is negative z, which makes maxZ the lowest ground.
        m_t.Chunk(0, 0)->maxZ = -100;
        m_t.Chunk(1, 0)->maxZ = -1000;
        m_t.terrain.tex.overlayTexture = GrTextureCreateColor(&OVERLAY);
    }
    void TearDown() override {
        // The display mode changes queue chunk work, so the queue is torn down here along with the
        // texturing state, while the fixture's device still exists.
        TrnTaskQueueDestroy(&m_t.terrain.tasks);
        TrnTexDestroy(&m_t.terrain.tex);
    }
    void SetCaps(u32 caps) {
        if (GrDeviceGetMode(m_device.Handle()) != GR_MODE_WINDOWED)
            GrDeviceSetMode(m_device.Handle(), GR_MODE_WINDOWED);
        GrDeviceSetModeMetric(m_device.Handle(), GR_MODE_WINDOWED, GR_METRIC_CAPS, caps);
        // Confirms that the device in use reports the new bits. A failed ASSERT in a helper leaves
        // the helper only; the calling test runs on.
        ASSERT_EQ(GrDeviceGetMetric(nullptr, GR_METRIC_CAPS), caps);
    }
    // Phase 5 of the chunk; the form of the material it made.
    u32 Make(u32 cx, bool high, int level = 0, int budget = 100000) {
        // Runs the material step for one chunk as the task queue would. Flags and levels are set
        // first because the step reads them from the chunk, and the budget is a local copy, so
        // each call starts with the full amount.
        TrnChunk* chunk = m_t.Chunk(cx, 0);
        chunk->flags = (chunk->flags & ~CHUNK_FLAG_HIGH_DETAIL) | (high ? CHUNK_FLAG_HIGH_DETAIL : 0);
        chunk->texLevel = chunk->prevTexLevel = level;
        const u32 coord[2] = {cx, 0};
        TrnTaskAdd(&m_t.terrain.tasks, TASK_TEXTURE, 0, coord);
        // Cleared so that the form returned is the one chosen by this call and not a leftover from
        // the last.
        m_t.terrain.tex.lastForm = TRN_FORM_NONE;
        const int made = TrnTexMakeMaterial(&m_t.terrain.tex, &m_t.terrain, &budget);
        TrnTaskFinish(&m_t.terrain.tasks, TASK_TEXTURE);
        EXPECT_EQ(made, 1);
        EXPECT_NE(chunk->pendingMaterial, nullptr);
        return m_t.terrain.tex.lastForm;
    }
    void Shiny(float strength, float height) {
        // Index 1 is the height and index 3 the strength. The first value ends up in trnNScale and
        // the third, inverted, in trnShinyScale, as the constants test shows; neither is varied
        // here.
        const float values[TRN_SHINY_VALUES] = {1, height, 4, strength};
        TrnTexSetShiny(&m_t.terrain.tex, values, nullptr);
    }

    static constexpr u32 OVERLAY = 0xFF102030;
    static constexpr u32 PROGRAMS = 0x200 | 0x8000 | 0x1000000 | 0x2000000;
    GrTestDevice m_device;
    TrnTestTerrain m_t{2, 1};
};

TEST_F(TrnMaterialTest, DisplayModesAndTheShinyTest) {
    // Open from the start to the end of the test, so the count of 0 at the end covers each
    // material made in between.
    SvcLogCapture log;
    SetCaps(PROGRAMS);
    Shiny(1, 500);  // the low chunk lies below the shiny height, the hill not
    const struct {
        // Mode 0 is the normal choice, 1 the overlay, 3 drops the light and 4 shows the light.
        // Mode 2 depends on the shiny test: the low chunk, which passes it, loses its light, while
        // the hill keeps the plain program.
        int mode;
        u32 chunk;
        u32 form;
    } cases[] = {
        {0, 0, TRN_FORM_SHINY_PROGRAM}, {0, 1, TRN_FORM_PLAIN_PROGRAM}, {1, 0, TRN_FORM_OVERLAY},
        {1, 1, TRN_FORM_OVERLAY},       {2, 0, TRN_FORM_NO_LIGHT},      {2, 1, TRN_FORM_PLAIN_PROGRAM},
        {3, 0, TRN_FORM_NO_LIGHT},      {3, 1, TRN_FORM_NO_LIGHT},      {4, 0, TRN_FORM_LIGHT},
        {4, 1, TRN_FORM_LIGHT},
    };
    for (const auto& c : cases) {
        TrnSetDisplayMode(&m_t.terrain, c.mode);
        for (const bool high : {true, false})
            EXPECT_EQ(Make(c.chunk, high, high ? 0 : 2), c.form) << c.mode << " " << c.chunk << " " << high;
    }
    TrnSetDisplayMode(&m_t.terrain, 0);
    // The chunk's highest ground at the shiny height still shines; no
    // strength, or texture quality 3 with the shiny texture, change the form.
    const struct {
        // Chunk 0 has maxZ -100, so its lowest ground is at height 100. A shiny height of 100
        // still includes it and 99 does not; a strength of 0 rules shining out at any height.
        float strength, height;
        int quality;
        u32 form;
    } shiny[] = {{1, 100, 0, TRN_FORM_SHINY_PROGRAM}, {1, 99, 0, TRN_FORM_PLAIN_PROGRAM},
                 {0, 500, 0, TRN_FORM_PLAIN_PROGRAM}, {1, 500, 3, TRN_FORM_SHINY_MAP_PROGRAM}};
    for (const auto& c : shiny) {
        Shiny(c.strength, c.height);
        TrnTexSetQuality(&m_t.terrain.tex, c.quality);
        EXPECT_EQ(Make(0, true), c.form) << c.height << " " << c.quality;
    }
    // The flags follow the quality set last, although the call takes no state. The loop ended on
    // quality 3, which adds 0x2000 to the 0x180 that quality 2 gives.
    EXPECT_EQ(TrnTexLayerFlags(), 0x2180u);
    TrnTexSetQuality(&m_t.terrain.tex, 2);
    EXPECT_EQ(TrnTexLayerFlags(), 0x180u);

    // Devices without programs take the fixed records; shiny needs both bits.
    SetCaps(0x2008000);
    EXPECT_EQ(Make(0, false, 1), TRN_FORM_SHINY_FIXED);
    SetCaps(0x8000);
    EXPECT_EQ(Make(0, false, 1), TRN_FORM_PLAIN_FIXED);
    TrnSetDisplayMode(&m_t.terrain, 4);
    EXPECT_EQ(Make(0, true), TRN_FORM_LIGHT);
    // Every program and record the generator wrote reads.
    EXPECT_EQ(log.Total(), 0u) << log.Text();
}

TEST_F(TrnMaterialTest, RicherFormsAreTriedOnce) {
    SetCaps(PROGRAMS);
    auto validations = [] {
        // Taking the log also empties it, so each count covers the materials made since the
        // previous one.
        const std::string log = FakeGrDdiTakeLog();
        size_t n = 0;
        for (size_t at = 0; (at = log.find("VALIDATE_MATERIAL", at)) != std::string::npos; ++at)
            ++n;
        return n;
    };
    // Throws away what the fixture and SetCaps logged, so that the first count starts at zero.
    FakeGrDdiTakeLog();
    // Refused: the program, then the passes, each once; the layers after.
    FakeGrDdiSetResult(DDI_CMD_VALIDATE_MATERIAL, DDI_RESULT_UNSUPPORTED);
    EXPECT_EQ(Make(1, true), TRN_FORM_PLAIN_LAYERS);
    EXPECT_EQ(validations(), 2u);
    // A switch at 0 records a refused form. It belongs to the state and not to a chunk, so one
    // refusal settles the form for later chunks too.
    EXPECT_EQ(m_t.terrain.tex.materialSwitches[TRN_MAT_HIGH_PROGRAM], 0u);
    EXPECT_EQ(m_t.terrain.tex.materialSwitches[TRN_MAT_HIGH_PASS], 0u);
    FakeGrDdiSetResult(DDI_CMD_VALIDATE_MATERIAL, DDI_RESULT_OK);
    // The device would accept now, but the switches are off: the layers are used again and nothing
    // is validated.
    EXPECT_EQ(Make(1, true), TRN_FORM_PLAIN_LAYERS);
    EXPECT_EQ(validations(), 0u);

    // Accepted: validated on first use only.
    EXPECT_EQ(Make(1, false, 3), TRN_FORM_PLAIN_PROGRAM);
    EXPECT_EQ(Make(1, false, 3), TRN_FORM_PLAIN_PROGRAM);
    EXPECT_EQ(validations(), 1u);
    EXPECT_EQ(m_t.terrain.tex.materialSwitches[TRN_MAT_LOW_PROGRAM], 2u);
}

TEST_F(TrnMaterialTest, BudgetIsTakenWholeOrNotAtAll) {
    // Each level's cost, whole or not at all.
    const struct {
        bool high;
        int level, cost;
    } cases[] = {{true, 0, 500}, {false, 0, 1000}, {false, 1, 900}, {false, 2, 90}, {false, 3, 50}};
    for (const auto& c : cases) {
        TrnChunk* chunk = m_t.Chunk(0, 0);
        chunk->flags = (chunk->flags & ~CHUNK_FLAG_HIGH_DETAIL) | (c.high ? CHUNK_FLAG_HIGH_DETAIL : 0);
        chunk->texLevel = chunk->prevTexLevel = c.level;
        const u32 coord[2] = {0, 0};
        TrnTaskAdd(&m_t.terrain.tasks, TASK_TEXTURE, 0, coord);
        // One short of the cost: the step returns 0, takes nothing and leaves its task current, so
        // the retry with the full amount works on the same chunk without queueing it again.
        int budget = c.cost - 1;
        EXPECT_EQ(TrnTexMakeMaterial(&m_t.terrain.tex, &m_t.terrain, &budget), 0) << c.level;
        EXPECT_EQ(budget, c.cost - 1);
        budget = c.cost;
        EXPECT_EQ(TrnTexMakeMaterial(&m_t.terrain.tex, &m_t.terrain, &budget), 1) << c.level;
        EXPECT_EQ(budget, 0);
        TrnTaskFinish(&m_t.terrain.tasks, TASK_TEXTURE);
    }
}

TEST_F(TrnMaterialTest, MaterialTakesTheLevelItsImagesWereBuiltAt) {
    // The light and blend steps built level 2's images (a 256 colour and a
    // 64 light texture with their mips); the camera has since brought the
    // chunk to level 0. The images are used, not the default texture.
    const auto bytes = [](u32 side, u32 levels, u32 block) {
        // Adds up a mip chain in blocks, with one block for levels under 4 texels. Side 256 with 9
        // levels is 4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1 = 5463 blocks, or 43704 bytes at 8
        // each.
        size_t total = 0;
        for (u32 l = 0; l < levels; ++l) {
            const u32 s = (side >> l) / 4;
            total += (size_t)(s ? s * s : 1) * block;
        }
        return total;
    };
    TrnChunk* chunk = m_t.Chunk(0, 0);
    chunk->flags &= ~CHUNK_FLAG_HIGH_DETAIL;
    // prevTexLevel is the level the images were built at and texLevel the one now wanted. Sizes
    // and cost must both follow the first; by the second these images would be of the wrong size.
    chunk->prevTexLevel = 2;
    chunk->texLevel = 0;
    // The step goes by the byte count, so the filler values do not matter. The light chain is 343
    // blocks of 16 bytes, 5488 in all.
    m_t.terrain.tex.colourImage.assign(bytes(256, 9, 8), 0x55);
    m_t.terrain.tex.lightImage.assign(bytes(64, 7, 16), 0x33);
    const u32 coord[2] = {0, 0};
    TrnTaskAdd(&m_t.terrain.tasks, TASK_TEXTURE, 0, coord);
    int budget = 100000;
    ASSERT_EQ(TrnTexMakeMaterial(&m_t.terrain.tex, &m_t.terrain, &budget), 1);
    TrnTaskFinish(&m_t.terrain.tasks, TASK_TEXTURE);
    // Without this, a default texture that was not made would let the comparison below pass
    // without showing anything.
    ASSERT_TRUE(m_t.terrain.tex.defaultTexture);
    EXPECT_NE(chunk->texture, m_t.terrain.tex.defaultTexture);
    EXPECT_EQ(budget, 100000 - 90);  // level 2's cost
}

TEST_F(TrnMaterialTest, ShaderConstants) {
    auto constant = [](const char* name) {
        // All constants share one flat array, four floats to an id, so a constant starts at its id
        // times 4.
        const TGrowArray<float>& all = IGrDeviceResolve(nullptr)->m_constants;
        const u32 id = GrMatConstGetId(name);
        std::vector<float> v(4);
        for (u32 i = 0; i < 4; ++i)
            v[i] = all[id * 4 + i];
        return v;
    };
    using V = std::vector<float>;
    const float values[TRN_SHINY_VALUES] = {0.5f, 200, 0, 0.25f};
    TrnTexSetShiny(&m_t.terrain.tex, values, nullptr);
    // The third value is inverted: 4 becomes 0.25 further down, and 0 gives a scale of 0 in place
    // of a division by zero.
    EXPECT_EQ(constant("trnShinyScale"), V({0, 0, 0, 0}));
    EXPECT_EQ(constant("trnShinyStrength"), V({0.25f, 0.25f, 0.25f, 0.25f}));
    // Minus one over twice the height: -1 / (2 * 200). These vectors are compared exactly, with no
    // tolerance for rounding.
    EXPECT_EQ(constant("trnShinyHeight"), V({-1.0f / 400, 0, 0, 0}));
    EXPECT_EQ(constant("trnNScale"), V({0.5f, 0, 0, 0}));
    EXPECT_EQ(constant("trnShinyStep"), V({-0.472f, 17.857141f, -2, 3}));
    const float scaled[TRN_SHINY_VALUES] = {1, 200, 4, 1};
    TrnTexSetShiny(&m_t.terrain.tex, scaled, nullptr);
    EXPECT_EQ(constant("trnShinyScale"), V({0.25f, 0.25f, 0.25f, 0.25f}));

    // Blue, green, red bytes; the lit colour is capped at 1.
    const u8 diffuse[3] = {255, 0, 51};
    const u8 ambient[3] = {0, 102, 255};
    const Vec3 dir = {0, 0, 0.5f};
    TrnSetLightConstants(nullptr, diffuse, 2, ambient, 0.5f, &dir);
    // Bytes come in blue first and the constants hold red first. Ambient red is 255 / 255 * 0.5 =
    // 0.5 and green 102 / 255 * 0.5 = 0.2. The diffuse red of 51 / 255 = 0.2 brings the lit red to
    // 0.7.
    const V a = constant("lightAmbient"), lit = constant("lightDiffusePlusAmbient");
    EXPECT_FLOAT_EQ(a[0], 0.5f);
    EXPECT_FLOAT_EQ(a[1], 0.2f);
    EXPECT_FLOAT_EQ(a[2], 0);
    EXPECT_FLOAT_EQ(a[3], 1);
    EXPECT_FLOAT_EQ(lit[0], 0.7f);
    EXPECT_FLOAT_EQ(lit[1], 0.2f);
    EXPECT_FLOAT_EQ(lit[2], 1);
    EXPECT_FLOAT_EQ(lit[3], 1);
}

TEST_F(TrnTexTest, DemoTilesLoadWithTheirOwnColours) {
    // Grass green, cobbles grey, dirt brown, sand pale: each channel of the
    // tile colour in its range, 5 bits red and blue, 6 bits green.
    const struct {
        // Both ends are allowed. Green has one bit more than red and blue, so the grey of the
        // cobbles shows as green 22 to 42 against red 11 to 22.
        u32 r[2], g[2], b[2];
    } ranges[MAP_WRITE_TILE_COUNT] = {{{6, 14}, {18, 32}, {2, 8}},
                                      {{11, 22}, {22, 42}, {8, 20}},
                                      {{10, 18}, {16, 28}, {4, 11}},
                                      {{22, 31}, {40, 56}, {13, 22}}};
    std::vector<std::u16string> names;
    for (u32 t = 0; t < MAP_WRITE_TILE_COUNT; ++t) {
        Put(MAP_WRITE_TILE_FIRST + t, MapWriteTileFile(t));
        names.push_back(IdName(MAP_WRITE_TILE_FIRST + t));
    }
    SvcLogCapture log;
    TrnTexSetTiles(&m_state, names);
    // One conversion for each tile: the generated files come without a container, so this runs the
    // full path from picture to tile colour.
    EXPECT_EQ(log.Count(BLOATING), MAP_WRITE_TILE_COUNT) << log.Text();
    EXPECT_EQ(log.Count(SOLID_LINE), 0u) << log.Text();
    ASSERT_EQ(m_state.tileColours.Count(), MAP_WRITE_TILE_COUNT);
    for (u32 t = 0; t < MAP_WRITE_TILE_COUNT; ++t) {
        const u16 c = m_state.tileColours[t];
        // Splits the 565 value: red in the top 5 bits, green in the middle 6, blue in the low 5.
        // 0x07E0 gives 0, 63, 0.
        const u32 r = c >> 11, g = c >> 5 & 0x3F, b = c & 0x1F;
        EXPECT_TRUE(r >= ranges[t].r[0] && r <= ranges[t].r[1] && g >= ranges[t].g[0] && g <= ranges[t].g[1] &&
                    b >= ranges[t].b[0] && b <= ranges[t].b[1])
            << t << ": " << r << " " << g << " " << b;
    }
}

}  // namespace
