// Tile textures: the tile file with its converted-file trailer, the tile
// records, and the atlas of high-resolution tiles the high-detail chunks
// sample.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Terrain/Private/TrnTex.h"

constexpr u32 HTILE_LEVELS = 9;  // 256 down to 1
constexpr u32 LTILE_LEVELS = 4;  // 128 down to 16
constexpr u32 TILE_BLOCK_BYTES = 16;  // one DXT3 block
// Blocks of the high-resolution chain (levels of 2 x 2 and 1 x 1 texels take
// a block each) and of the low-resolution variant image.
constexpr u32 HTILE_BLOCKS = 4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1;
constexpr u32 LTILE_BLOCKS = 1024 + 256 + 64 + 16;
constexpr u32 TILE_RIFF_TYPE = 7;
constexpr u32 TILE_CHUNK_LOW = 1;
constexpr u32 TILE_CHUNK_COLOUR = 2;
constexpr u32 TILE_TRAILER_BYTES = 12;
constexpr u32 TILE_TRAILER_MAGIC = 0x51545458;  // "XTTQ"
constexpr u16 TILE_SOLID_COLOUR = 0xFFFF;
// The atlas's texture: DXT3, six levels, modifiable and kept whole.
constexpr u32 TRN_ATLAS_LEVELS = 6;
constexpr u32 TRN_ATLAS_FLAGS = 848;

// Reads a tile from a tile file's bytes. A file without the trailer is
// converted first and the new bytes are left in converted (empty when the
// file needed none). 0, with the tile solid white, when the bytes do not make
// a tile.
int TrnTileLoadBytes(TrnTile* tile, u32 bytes, const u8* data, TGrowArray<u8>* converted);
// The same from an open file of the data store (null: no file); a converted
// file is written back under its archive name, never to an OS path.
int TrnTileLoad(TrnTile* tile, HFile file);
void TrnTileSetSolid(TrnTile* tile);
// A tile file of a 256 x 256 DXT3 picture: the picture with its whole mip
// chain, the chunk container and the trailer. False for any other picture.
bool TrnTileConvert(u32 bytes, const u8* data, TGrowArray<u8>* out);

// The variant image and colour of a 256 x 256 DXT3 image with its 9 levels
// (image memory as GrImageAlloc gives it).
void TrnTileMakeLowDetail(const void* bits, std::vector<u8>* out);  // 4 levels, cell order
u16 TrnTileColourOf(const void* bits);

// A new empty atlas with room for count tiles and the blank tile (slot 0);
// false, and no atlas, for more than MAP_TILE_MAX_COUNT. Interactive
// contexts only.
bool TrnAtlasReset(TrnAtlas* atlas, u32 count);
// Copies the tile into the next slot; false when the atlas is full.
bool TrnAtlasAdd(TrnAtlas* atlas, TrnTile* tile);
void TrnAtlasDestroy(TrnAtlas* atlas);
