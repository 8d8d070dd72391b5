// Tile textures: reading and converting tile files, the low-resolution
// variant image and tile colour, the solid white fallback, and the atlas.
#include "Engine/Map/Terrain/Private/TrnTile.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

namespace {

constexpr u32 QUADRANT = 32;       // texels of a variant piece at level 2
constexpr u32 QUADRANT_BLOCKS = 8;
constexpr u32 SOURCE_LEVEL = 2;    // 64 x 64 of the 256 x 256 chain
constexpr u32 SOURCE_DIM = 64;
constexpr u32 CELLS = 4;           // the variant image is 4 x 4 cells
constexpr u16 BLANK_COLOUR = 0x8410;
constexpr u32 NO_PIECE = 0xFFFFFFFF;
// Lies above the two piece bits, so one number can hold both the quadrant and the choice of source
// image.
constexpr u32 PIECE_ROTATED = 0x8000;

// By corner mask (bit k: corner k of TL, TR, BL, BR): the quadrant pieces of
// the cell, bit 0 the right half, bit 1 the bottom half, PIECE_ROTATED from
// the copy turned by 180 degrees; the second one goes over the first.
constexpr u32 VARIANTS[16][2] = {
    {0x8000, 0},        {0x8003, NO_PIECE}, {1, NO_PIECE},      {0x8000, NO_PIECE},
    {0x8001, NO_PIECE}, {2, NO_PIECE},      {0x8001, 1},        {2, 1},
    {3, NO_PIECE},      {0x8003, 3},        {0x8002, NO_PIECE}, {0x8000, 3},
    {0, NO_PIECE},      {0, 0x8003},        {0, 1},             {0x8002, 2},
};

// Blocks are 4 x 4 texels, and a level smaller than that still takes one whole block: for 64
// texels, level 0 has 16 * 16 = 256 blocks, while level 5, 2 texels wide, has 1.
u32 LevelBlocks(u32 dim, u32 level) {
    const u32 side = (dim >> level) / 4;
    return side ? side * side : 1;
}

constexpr u32 ChainBlocks(u32 dim, u32 levels) {
    u32 total = 0;
    for (u32 l = 0; l < levels; ++l) {
        const u32 side = (dim >> l) / 4;
        total += side ? side * side : 1;
    }
    return total;
}
// Ties the block totals to the dimensions at compile time. The totals size the solid and blank
// chains and decide in TrnAtlasAdd whether a picture is complete, so a mismatch would otherwise
// show only at run time.
static_assert(ChainBlocks(HTILE_TEXEL_CX, HTILE_LEVELS) == HTILE_BLOCKS);
static_assert(ChainBlocks(LTILE_TEXEL_CX, LTILE_LEVELS) == LTILE_BLOCKS);

// How log lines name a tile file: an archive file by its id.
std::u16string Shown(const std::u16string& name) {
    wchar shown[260];
    FileDisplayName(name.c_str(), shown, 260);
    return shown;
}

// An image from the Gr calls is handled as a table of pointers, one for each level, each leading
// to that level's blocks.
u8** Levels(void* bits) {
    return (u8**)bits;
}
const u8* const* Levels(const void* bits) {
    return (const u8* const*)bits;
}

// Image memory of a square DXT3 image filled from levels stored back to back.
void* ImageFrom(const u8* chain, u32 dim, u32 levels) {
    const u32 dims[2] = {dim, dim};
    // The result belongs to the caller. TrnAtlasAdd passes it on with
    // GR_TEXTURE_TRANSFER_OWNERSHIP and therefore does not free it.
    void* bits = GrImageAlloc(GR_FORMAT_DXT3, dims, levels, nullptr);
    for (u32 l = 0, at = 0; l < levels; ++l) {
        const u32 bytes = LevelBlocks(dim, l) * TILE_BLOCK_BYTES;
        std::memcpy(Levels(bits)[l], chain + at, bytes);
        at += bytes;
    }
    return bits;
}

// The reverse of ImageFrom. The image must have at least the requested number of levels, so
// callers check the count or build the mips first.
void ChainFrom(const void* bits, u32 dim, u32 levels, std::vector<u8>* out) {
    out->clear();
    for (u32 l = 0; l < levels; ++l) {
        const u8* level = Levels(bits)[l];
        out->insert(out->end(), level, level + LevelBlocks(dim, l) * TILE_BLOCK_BYTES);
    }
}

void FillBlocks(u8* out, u32 blocks, const u8 block[TILE_BLOCK_BYTES]) {
    for (u32 i = 0; i < blocks; ++i)
        std::memcpy(out + i * TILE_BLOCK_BYTES, block, TILE_BLOCK_BYTES);
}

// A DXT3 alpha byte holds two texels of 4 bits each, so swapping the halves swaps the texels: 0x1F
// becomes 0xF1.
u8 SwapNibbles(u8 b) {
    return (u8)(b << 4 | b >> 4);
}
// Reverses four 2-bit indices without changing the bits inside each one: 0x1B, from the low end 3,
// 2, 1, 0, becomes 0xE4, which is 0, 1, 2, 3.
u8 ReverseIndices(u8 b) {
    return (u8)((b & 3) << 6 | (b >> 2 & 3) << 4 | (b >> 4 & 3) << 2 | b >> 6);
}

// A DXT3 block turned by 180 degrees: rows reversed, and the texels of each
// row reversed (alpha two bytes of two texels a row, indices a byte a row).
void RotateBlock(const u8* in, u8* out) {
    for (u32 r = 0; r < 4; ++r) {
        // The two alpha bytes of a row trade places as well as their nibbles: output bytes 0 and 1
        // come from input bytes 7 and 6.
        out[2 * r] = SwapNibbles(in[2 * (3 - r) + 1]);
        out[2 * r + 1] = SwapNibbles(in[2 * (3 - r)]);
        out[12 + r] = ReverseIndices(in[12 + 3 - r]);
    }
    // The two end colours have no position in the block, so they are copied as they are. The turn
    // thus only moves bits and loses nothing to recompression.
    std::memcpy(out + 8, in + 8, 4);
}

// Level 0 of a 64 x 64 image with each 32 x 32 quadrant turned by 180 degrees.
void RotateQuadrants(const u8* in, u8* out) {
    constexpr u32 ROW = SOURCE_DIM / 4;
    for (u32 qy = 0; qy < 2; ++qy)
        for (u32 qx = 0; qx < 2; ++qx)
            for (u32 r = 0; r < QUADRANT_BLOCKS; ++r)
                for (u32 c = 0; c < QUADRANT_BLOCKS; ++c) {
                    const u32 from = (qy * QUADRANT_BLOCKS + r) * ROW + qx * QUADRANT_BLOCKS + c;
                    // A block moves to the mirrored place inside its own quadrant. In the top
                    // right one, the first block, number 8, goes to 7 * 16 + 8 + 7 = 127. Input
                    // and output must be separate buffers, since blocks are written before their
                    // old contents would be read.
                    const u32 to = (qy * QUADRANT_BLOCKS + 7 - r) * ROW + qx * QUADRANT_BLOCKS + 7 - c;
                    RotateBlock(in + from * TILE_BLOCK_BYTES, out + to * TILE_BLOCK_BYTES);
                }
}

// Repeats the top bits at the bottom so that the full range is reached: 31 becomes 255, where a
// plain shift would stop at 248.
u32 Expand5(u32 v) {
    return v << 3 | v >> 2;
}
u32 Expand6(u32 v) {
    return v << 2 | v >> 4;
}

// Makes a failed tile usable: it gets complete white images and a colour, so the code that fills
// the atlas needs no special case. The false it returns becomes the 0 of the int loaders.
bool Fail(TrnTile* tile) {
    TrnTileSetSolid(tile);
    return false;
}

// Reads the picture, the variant image and the colour of a converted file.
bool ReadConverted(TrnTile* tile, u32 bytes, const u8* data) {
    // Needs at least TILE_TRAILER_BYTES of data. TrnTileLoadBytes ensures this by calling only
    // after HasTrailer accepted the file or TrnTileConvert wrote the trailer.
    MsReader trailer(data + bytes - TILE_TRAILER_BYTES, TILE_TRAILER_BYTES);
    const u32 offset = trailer.U32();
    // Checked before the subtraction below, which would otherwise wrap to a huge size.
    if (offset > bytes - TILE_TRAILER_BYTES)
        return false;
    const u32 riffBytes = bytes - TILE_TRAILER_BYTES - offset;
    if (RiffGetType(riffBytes, data + offset) != TILE_RIFF_TYPE)
        return false;
    // The riff is opened without a copy and reads straight from data, so the buffer has to stay in
    // place until the riff is closed.
    HRiff riff = RiffOpen(RIFF_FLAG_NO_COPY, riffBytes, data + offset);
    if (!riff)
        return false;
    bool ok = false;
    u32 lowBytes = 0, colourBytes = 0;
    const void* low = RiffChunkLock(riff, TILE_CHUNK_LOW, &lowBytes);
    if (low) {
        void* bits = nullptr;
        GR_FORMAT format = GR_FORMATS;
        u32 dims[2] = {}, levels = 0;
        if (GrImageDecode(lowBytes, low, &bits, nullptr, &format, dims, &levels)) {
            // ChainFrom copies fixed sizes, so the format, dimensions and level count must be
            // confirmed before it runs.
            ok = format == GR_FORMAT_DXT3 && dims[0] == LTILE_TEXEL_CX && dims[1] == LTILE_TEXEL_CY &&
                 levels >= LTILE_LEVELS;
            if (ok)
                ChainFrom(bits, LTILE_TEXEL_CX, LTILE_LEVELS, &tile->lowBits);
            GrImageFree(bits);
        }
        RiffChunkUnlock(riff, TILE_CHUNK_LOW);
    }
    // Looked up only once the variant image was accepted; a file lacking either chunk is rejected.
    const u8* colour = ok ? (const u8*)RiffChunkLock(riff, TILE_CHUNK_COLOUR, &colourBytes) : nullptr;
    if (colour) {
        ok = colourBytes == 2;
        tile->colour = (u16)(colour[0] | colour[1] << 8);
        RiffChunkUnlock(riff, TILE_CHUNK_COLOUR);
    } else {
        ok = false;
    }
    HandleClose(riff);
    // By now lowBits and the colour may already be filled. A failure here or below does not undo
    // them; TrnTileLoadBytes overwrites them through Fail.
    if (!ok)
        return false;

    void* bits = nullptr;
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2] = {}, levels = 0;
    // The picture is everything in front of the riff, so the riff's offset is also the picture's
    // length.
    if (!GrImageDecode(offset, data, &bits, nullptr, &format, dims, &levels))
        return false;
    ok = format == GR_FORMAT_DXT3 && dims[0] == HTILE_TEXEL_CX && dims[1] == HTILE_TEXEL_CY && levels >= 1;
    if (ok) {
        // Missing levels are built from those present, since ChainFrom reads all HTILE_LEVELS of
        // them; surplus levels are ignored.
        if (levels < HTILE_LEVELS)
            GrImageBuildMips(bits, nullptr, format, dims, levels, HTILE_LEVELS, 0);
        ChainFrom(bits, HTILE_TEXEL_CX, HTILE_LEVELS, &tile->highBits);
    }
    GrImageFree(bits);
    return ok;
}

}  // namespace

// Composes the variant image, one cell for each of the 16 corner masks, and returns it encoded.
// The input needs its mips already built, because levels from SOURCE_LEVEL on are read.
void TrnTileMakeLowDetail(const void* bits, std::vector<u8>* out) {
    ASSERT(bits && out);
    // The pieces come from level 2 and from a copy with its quadrants turned,
    // each with the mips the variant image's four levels need.
    const u32 sourceDims[2] = {SOURCE_DIM, SOURCE_DIM};
    void* source = GrImageAlloc(GR_FORMAT_DXT3, sourceDims, LTILE_LEVELS, nullptr);
    void* rotated = GrImageAlloc(GR_FORMAT_DXT3, sourceDims, LTILE_LEVELS, nullptr);
    for (u32 l = 0; l < LTILE_LEVELS; ++l)
        std::memcpy(Levels(source)[l], Levels(bits)[SOURCE_LEVEL + l], LevelBlocks(SOURCE_DIM, l) * TILE_BLOCK_BYTES);
    RotateQuadrants(Levels(source)[0], Levels(rotated)[0]);
    // Only level 0 was turned block by block; the smaller levels are built from it here, whereas
    // the unturned source could copy its levels from the input.
    GrImageBuildMips(rotated, nullptr, GR_FORMAT_DXT3, sourceDims, 1, LTILE_LEVELS, 0);

    const u32 dims[2] = {LTILE_TEXEL_CX, LTILE_TEXEL_CY};
    void* image = GrImageAlloc(GR_FORMAT_DXT3, dims, LTILE_LEVELS, nullptr);
    for (u32 mask = 0; mask < 16; ++mask)
        for (u32 p = 0; p < 2; ++p) {
            const u32 piece = VARIANTS[mask][p];
            // Has to come before the bit tests: NO_PIECE has all its bits set and would otherwise
            // pass as the rotated bottom right piece.
            if (piece == NO_PIECE)
                continue;
            const u32 x = piece & 1 ? QUADRANT : 0, y = piece & 2 ? QUADRANT : 0;
            const u32 rect[4] = {x, y, x + QUADRANT, y + QUADRANT};
            // Mask 6, corners TR and BL, lands at x = 6 % 4 * 32 = 64 and y = 6 / 4 * 32 = 32. Its
            // pieces are 0x8001, the rotated top right quadrant, and then 1, the same quadrant
            // unrotated.
            const u32 at[2] = {mask % CELLS * QUADRANT, mask / CELLS * QUADRANT};
            GrImageBltRect(image, nullptr, GR_FORMAT_DXT3, at, dims, piece & PIECE_ROTATED ? rotated : source,
                           nullptr, GR_FORMAT_DXT3, rect, sourceDims, LTILE_LEVELS, p);
        }

    // Cell order: each cell's blocks together, row by row, cells 0 to 15.
    void* ordered = GrImageAlloc(GR_FORMAT_DXT3, dims, LTILE_LEVELS, nullptr);
    // A cell is 8 blocks wide at level 0 and 1 block wide at level 3, so a further level would
    // leave less than a block for each cell. At level 0, cell 5 starts at block 8 * 32 + 8 = 264
    // of the image and moves to block 5 * 64 = 320.
    for (u32 l = 0; l < LTILE_LEVELS; ++l) {
        const u32 row = (LTILE_TEXEL_CX >> l) / 4;
        const u32 cell = row / CELLS;
        const u8* in = Levels(image)[l];
        u8* to = Levels(ordered)[l];
        for (u32 i = 0; i < CELLS * CELLS; ++i)
            for (u32 r = 0; r < cell; ++r)
                for (u32 c = 0; c < cell; ++c, to += TILE_BLOCK_BYTES)
                    std::memcpy(to, in + ((i / CELLS * cell + r) * row + i % CELLS * cell + c) * TILE_BLOCK_BYTES,
                                TILE_BLOCK_BYTES);
    }
    TGrowArray<u8> dds;
    // The output stays empty when the encoding fails.
    out->clear();
    if (GrImageEncode(&dds, u"dds", ordered, nullptr, GR_FORMAT_DXT3, dims, LTILE_LEVELS))
        out->assign(dds.Ptr(), dds.Ptr() + dds.Count());
    GrImageFree(ordered);
    GrImageFree(image);
    GrImageFree(rotated);
    GrImageFree(source);
}

// Takes the first texel of the smallest level as the colour of the whole tile, so the full mip
// chain must exist before the call.
u16 TrnTileColourOf(const void* bits) {
    ASSERT(bits);
    const u8* block = Levels(bits)[HTILE_LEVELS - 1];
    // In a DXT3 block the 8 alpha bytes come first, then two 5-6-5 end colours, low byte first.
    const u32 c[2] = {(u32)(block[8] | block[9] << 8), (u32)(block[10] | block[11] << 8)};
    u32 rgb[2][3];
    for (u32 i = 0; i < 2; ++i) {
        rgb[i][0] = Expand5(c[i] >> 11);
        rgb[i][1] = Expand6(c[i] >> 5 & 0x3F);
        rgb[i][2] = Expand5(c[i] & 0x1F);
    }
    u32 pick[3];
    const u32 index = block[12] & 3;
    for (u32 k = 0; k < 3; ++k) {
        // Indices 2 and 3 lie a third of the way from either end, with the 1 added for rounding:
        // ends 255 and 0 give 170 and 85. DXT3 uses these four entries whichever end is larger.
        const u32 palette[4] = {rgb[0][k], rgb[1][k], (2 * rgb[0][k] + rgb[1][k] + 1) / 3,
                                (rgb[0][k] + 2 * rgb[1][k] + 1) / 3};
        pick[k] = palette[index];
    }
    // Rounds back to 5-6-5. The small subtraction keeps the top values in their field: for red,
    // 255 - 7 + 4 = 252 gives 31, while 255 + 4 would give 32 and spill over.
    const u32 r = (pick[0] - pick[0] / 32 + 4) / 8, g = (pick[1] - pick[1] / 64 + 2) / 4,
              b = (pick[2] - pick[2] / 32 + 4) / 8;
    return (u16)(r << 11 | g << 5 | b);
}

void TrnTexAddLowDetail(HandleRec* riff, const void* bits) {
    ASSERT(riff && bits);
    std::vector<u8> low;
    TrnTileMakeLowDetail(bits, &low);
    TGrowArray<u8>* out = RiffChunkWriteLock(riff, TILE_CHUNK_LOW);
    out->Append(low.data(), (u32)low.size());
    RiffChunkWriteUnlock(riff, TILE_CHUNK_LOW);
}

void TrnTexAddColour(HandleRec* riff, const void* bits) {
    ASSERT(riff && bits);
    const u16 colour = TrnTileColourOf(bits);
    TGrowArray<u8>* out = RiffChunkWriteLock(riff, TILE_CHUNK_COLOUR);
    // Low byte first, the order in which ReadConverted puts the two bytes together again.
    const u8 bytes[2] = {(u8)colour, (u8)(colour >> 8)};
    out->Append(bytes, 2);
    RiffChunkWriteUnlock(riff, TILE_CHUNK_COLOUR);
}

namespace {

// The converted form ends in its riff's offset, a zero and the magic.
bool HasTrailer(u32 bytes, const u8* data) {
    // A file shorter than the trailer gets an empty reader at its end, so the subtraction cannot
    // wrap and trailer.ok decides.
    MsReader trailer(data + (bytes >= TILE_TRAILER_BYTES ? bytes - TILE_TRAILER_BYTES : bytes),
                     bytes >= TILE_TRAILER_BYTES ? TILE_TRAILER_BYTES : 0);
    // Steps over the riff's offset, which ReadConverted checks against the file size.
    trailer.U32();
    const u32 zero = trailer.U32();
    const u32 magic = trailer.U32();
    return trailer.ok && zero == 0 && magic == TILE_TRAILER_MAGIC;
}

}  // namespace

// Writes the picture with its mips, then the riff with the variant image and colour, then the
// trailer. On failure the output is empty, so nobody can store half a file.
bool TrnTileConvert(u32 bytes, const u8* data, TGrowArray<u8>* out) {
    ASSERT(out);
    out->Clear();
    void* bits = nullptr;
    GR_FORMAT format = GR_FORMATS;
    u32 dims[2] = {}, levels = 0;
    if (!data || !GrImageDecode(bytes, data, &bits, nullptr, &format, dims, &levels))
        return false;
    bool ok = format == GR_FORMAT_DXT3 && dims[0] == HTILE_TEXEL_CX && dims[1] == HTILE_TEXEL_CY;
    if (ok) {
        // Only level 0 of the input counts; any smaller levels it brought are replaced. The riff
        // chunks below are derived from these levels, so this has to come first.
        GrImageBuildMips(bits, nullptr, format, dims, 1, HTILE_LEVELS, 0);
        ok = GrImageEncode(out, u"qttx", bits, nullptr, format, dims, HTILE_LEVELS) != 0;
    }
    if (ok) {
        // Taken while the output holds just the picture, before RiffWrite adds to it; this is the
        // offset that the trailer records.
        const u32 offset = out->Count();
        HRiff riff = RiffCreate(TILE_RIFF_TYPE);
        TrnTexAddLowDetail(riff, bits);
        TrnTexAddColour(riff, bits);
        RiffWrite(riff, out);
        HandleClose(riff);
        MsWriteU32(out, offset);
        MsWriteU32(out, 0);
        MsWriteU32(out, TILE_TRAILER_MAGIC);
    } else {
        out->Clear();
    }
    GrImageFree(bits);
    return ok;
}

// A tile that already carries the trailer is left as it is: converting it
// again would rebuild its levels from the lossy top one.
bool TrnTexConvertTile(u32 bytes, const u8* data, TGrowArray<u8>* out) {
    if (data && HasTrailer(bytes, data)) {
        // True with an empty output means there is nothing to write, so callers must look at the
        // output's size as well as the result.
        out->Clear();
        return true;
    }
    return TrnTileConvert(bytes, data, out);
}

void TrnTileSetSolid(TrnTile* tile) {
    ASSERT(tile);
    // The alpha bytes are fully opaque and each index is 0, which selects the first end colour,
    // white; the second one is never shown.
    static constexpr u8 WHITE[TILE_BLOCK_BYTES] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0,    0,    0,    0,    0,    0};
    tile->lowBits.assign((size_t)LTILE_BLOCKS * TILE_BLOCK_BYTES, 0);
    FillBlocks(tile->lowBits.data(), LTILE_BLOCKS, WHITE);
    tile->highBits.assign((size_t)HTILE_BLOCKS * TILE_BLOCK_BYTES, 0);
    FillBlocks(tile->highBits.data(), HTILE_BLOCKS, WHITE);
    tile->colour = TILE_SOLID_COLOUR;
}

// Fills converted only when the file had to be converted, and leaves it empty for one that already
// has the trailer. TrnTileLoad uses this to tell whether a rewrite is due.
int TrnTileLoadBytes(TrnTile* tile, u32 bytes, const u8* data, TGrowArray<u8>* converted) {
    ASSERT(tile && converted);
    converted->Clear();
    if (!data)
        return Fail(tile);
    if (!HasTrailer(bytes, data)) {
        LogMsg(LOG_PERF, u"Bloating terrain texture: '%s'", Shown(tile->name).c_str());
        if (!TrnTileConvert(bytes, data, converted))
            return Fail(tile);
        bytes = converted->Count();
        // From here data points into the caller's array, which must not change until ReadConverted
        // is done.
        data = converted->Ptr();
    }
    if (!ReadConverted(tile, bytes, data))
        return Fail(tile);
    return 1;
}

// Returns 0 with a solid white tile for a null or unreadable file. The file handle stays the
// caller's to close.
int TrnTileLoad(TrnTile* tile, HFile file) {
    ASSERT(tile);
    if (!file)
        return Fail(tile);
    u32 bytes = 0;
    void* data = FileLockData(file, &bytes);
    TGrowArray<u8> converted;
    const int ok = TrnTileLoadBytes(tile, bytes, (const u8*)data, &converted);
    if (data)
        FileUnlockData(file, data);
    // Only files of the data store are rewritten; a name that is an OS path
    // could point anywhere.
    if (ok && converted.Count() && ExtractArchiveFileId(tile->name.c_str(), nullptr)) {
        // A file that cannot be opened for writing is passed over: the tile is loaded already, and
        // the conversion is simply repeated at the next load.
        if (HFile out = FileOpen(tile->name.c_str(), FILE_OPEN_WRITE, nullptr)) {
            FileWrite(out, converted.Ptr(), converted.Count());
            HandleClose(out);
        }
    }
    return ok;
}

// --- the atlas ---

void TrnAtlasDestroy(TrnAtlas* atlas) {
    ASSERT(atlas);
    if (atlas->texture)
        HandleClose(atlas->texture);
    // The tiles are moved aside because resetting the atlas would free them. The byNumber pointers
    // stay valid, since moving the owners does not move the tiles.
    TrnTileSet tiles = std::move(atlas->tileSet);
    *atlas = TrnAtlas{};
    atlas->tileSet = std::move(tiles);
}

bool TrnAtlasReset(TrnAtlas* atlas, u32 count) {
    ASSERT(atlas);
    if (atlas->texture)
        HandleClose(atlas->texture);
    atlas->texture = nullptr;
    atlas->nextUv[0] = atlas->nextUv[1] = 0;
    atlas->nextSlot[0] = atlas->nextSlot[1] = 0;
    // Returns with no texture, which makes TrnAtlasAdd refuse tiles until a later reset succeeds.
    if (count > MAP_TILE_MAX_COUNT)
        return false;
    u32 g = 1, h = 0;
    // Finds the power of two that holds the tiles and the blank slot. For 20 tiles, g reaches 32
    // and h 5, giving 8 columns and 4 rows; an odd h gives the extra doubling to the columns.
    while (g < count + 1)
        g <<= 1, ++h;
    atlas->m_tileDims[0] = 1u << (h - h / 2);
    atlas->m_tileDims[1] = 1u << (h / 2);
    const u32 size[2] = {HTILE_TEXEL_CX * atlas->m_tileDims[0], HTILE_TEXEL_CY * atlas->m_tileDims[1]};
    for (u32 i = 0; i < 2; ++i) {
        atlas->slotSize[i] = 1.0f / (float)atlas->m_tileDims[i];
        atlas->texelSize[i] = 1.0f / (float)size[i];
        // Each slot is split into quadrants, and a quadrant's window leaves 8.5 texels free on
        // each side, hence 17 in all: of 128 texels, 111 remain.
        atlas->quadWindow[i] = atlas->slotSize[i] * 0.5f - 17.0f * atlas->texelSize[i];
    }
    for (u32 q = 0; q < 4; ++q) {
        // Bit 0 of q selects the right half and bit 1 the lower half. In texels of a 256 wide
        // slot, the windows start at 8.5 and 136.5.
        atlas->quadOrigin[q][0] = 8.5f * atlas->texelSize[0] + (q & 1 ? atlas->slotSize[0] * 0.5f : 0);
        atlas->quadOrigin[q][1] = 8.5f * atlas->texelSize[1] + (q & 2 ? atlas->slotSize[1] * 0.5f : 0);
    }
    atlas->texture = GrTextureCreateEmpty(GR_FORMAT_DXT3, size, TRN_ATLAS_LEVELS, TRN_ATLAS_FLAGS);

    // Slot 0: fully transparent grey, which the blending points at where a
    // layer has nothing to add.
    static constexpr u8 BLANK[TILE_BLOCK_BYTES] = {0, 0, 0, 0, 0, 0, 0, 0, (u8)BLANK_COLOUR, (u8)(BLANK_COLOUR >> 8),
                                                   (u8)BLANK_COLOUR, (u8)(BLANK_COLOUR >> 8), 0, 0, 0, 0};
    TrnTile blank;
    blank.highBits.resize((size_t)HTILE_BLOCKS * TILE_BLOCK_BYTES);
    FillBlocks(blank.highBits.data(), HTILE_BLOCKS, BLANK);
    // Added while both cursors are still 0, which is what makes it slot 0; no tile may be added
    // before it.
    TrnAtlasAdd(atlas, &blank);
    atlas->blankUv[0] = blank.atlasUv[0];
    atlas->blankUv[1] = blank.atlasUv[1];
    atlas->blankCentre[0] = blank.atlasUv[0] + atlas->slotSize[0] * 0.5f;
    atlas->blankCentre[1] = blank.atlasUv[1] + atlas->slotSize[1] * 0.5f;
    return true;
}

// Places the tile in the next slot, row by row, and gives up its picture. False means no texture
// or no free slot, and then the tile is left untouched.
bool TrnAtlasAdd(TrnAtlas* atlas, TrnTile* tile) {
    ASSERT(atlas && tile);
    // Checked before use, so that every count up to the most fits.
    if (!atlas->texture || atlas->nextSlot[1] >= atlas->m_tileDims[1])
        return false;
    tile->atlasUv[0] = atlas->nextUv[0];
    tile->atlasUv[1] = atlas->nextUv[1];
    // A picture of the wrong size is not copied, but its tile still receives coordinates and uses
    // up a slot.
    if (tile->highBits.size() == (size_t)HTILE_BLOCKS * TILE_BLOCK_BYTES) {
        const u32 dims[2] = {HTILE_TEXEL_CX, HTILE_TEXEL_CY};
        void* bits = ImageFrom(tile->highBits.data(), HTILE_TEXEL_CX, HTILE_LEVELS);
        HGrTexture texture =
            GrTextureCreate(bits, GR_FORMAT_DXT3, dims, HTILE_LEVELS, GR_TEXTURE_TRANSFER_OWNERSHIP);
        const i32 at[2] = {(i32)(HTILE_TEXEL_CX * atlas->nextSlot[0]), (i32)(HTILE_TEXEL_CY * atlas->nextSlot[1])};
        if (texture) {
            // The separate texture is only a carrier for the copy and is closed at once.
            GrTextureCopy(atlas->texture, at, texture, 0);
            HandleClose(texture);
        }
    }
    // An empty highBits marks a tile whose picture has gone into an atlas; TrnTexSetTiles tests
    // for it. The shrink asks for the memory back, which clear alone does not do.
    tile->highBits.clear();
    tile->highBits.shrink_to_fit();
    if (++atlas->nextSlot[0] < atlas->m_tileDims[0]) {
        // The slot size is one over a power of two, so adding it repeatedly stays exact.
        atlas->nextUv[0] += atlas->slotSize[0];
    } else {
        atlas->nextSlot[0] = 0;
        atlas->nextUv[0] = 0;
        ++atlas->nextSlot[1];
        atlas->nextUv[1] += atlas->slotSize[1];
    }
    return true;
}

// --- the tile set ---

void TrnTexSetTiles(TrnTexState* state, std::vector<std::u16string> paths) {
    ASSERT(state);
    state->tileTextures = std::move(paths);
    // Tiles are pictures on the device: where nothing draws, the names alone.
    if (!TrnTexDrawable())
        return;
    TrnAtlas& atlas = state->atlas;
    TrnTileSet& set = atlas.tileSet;
    const u32 count = (u32)state->tileTextures.size();
    std::vector<std::unique_ptr<TrnTile>> kept;
    std::vector<TrnTile*> byNumber(count, nullptr);
    std::vector<HFile> files(count, nullptr);
    // Skips entries that have been moved out and are null, and ignores case. The pointer it
    // returns is borrowed from the list.
    auto find = [](std::vector<std::unique_ptr<TrnTile>>& tiles, const std::u16string& name) -> TrnTile* {
        for (auto& tile : tiles)
            if (tile && !StrCmpI(tile->name.c_str(), name.c_str()))
                return tile.get();
        return nullptr;
    };
    for (u32 i = 0; i < count; ++i) {
        const std::u16string& name = state->tileTextures[i];
        // An earlier number in this list may already have brought in the same file, in which case
        // both share one tile.
        if ((byNumber[i] = find(kept, name)))
            continue;
        // A tile of the last list is reused while it still has its picture;
        // one the old atlas took is read again, or it would be missing from
        // the new atlas.
        for (auto& tile : set.tiles)
            if (tile && !tile->highBits.empty() && !StrCmpI(tile->name.c_str(), name.c_str()))
                kept.push_back(std::move(tile));
        if ((byNumber[i] = find(kept, name)))
            continue;
        files[i] = FileOpen(name.c_str(), FILE_OPEN_READ, nullptr);
        auto tile = std::make_unique<TrnTile>();
        tile->name = name;
        // A null file needs no check here, as TrnTileLoad turns it into the white tile.
        const bool loaded = TrnTileLoad(tile.get(), files[i]);
        if (!loaded)
            LogMsg(LOG_ERROR, u"Terrain texture '%s' failed to load.Solid texture substituted.", Shown(name).c_str());
        // Stored before the owner moves into kept; the tile's address does not change, even when
        // that vector grows.
        byNumber[i] = tile.get();
        kept.push_back(std::move(tile));
    }
    // Frees the old tiles that were not reused. The old byNumber may still point at them, so it
    // has to be replaced right after.
    set.tiles = std::move(kept);
    set.byNumber = byNumber;
    state->tileColours.Clear();

    // With no tiles the white tile still needs its slot beside the blank one.
    const bool placed = TrnAtlasReset(&atlas, count ? count : 1);
    if (!count) {
        auto solid = std::make_unique<TrnTile>();
        solid->name = u"SolidWhite";
        TrnTileSetSolid(solid.get());
        // With an empty list, byNumber still has this one entry while tileColours stays empty.
        set.byNumber.push_back(solid.get());
        set.tiles.push_back(std::move(solid));
    }
    for (TrnTile* tile : set.byNumber) {
        // A tile shared by two numbers is in the atlas once.
        if (!tile->highBits.empty() && placed)
            TrnAtlasAdd(&atlas, tile);
        if (count)
            state->tileColours.Add(tile->colour);
    }
    for (HFile file : files)
        if (file)
            HandleClose(file);
}
