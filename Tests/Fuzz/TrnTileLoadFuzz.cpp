// Tile files from any bytes: a file that loads has a whole variant image and
// picture, one that needed converting reads again without converting, and
// one that does not load is solid white.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Engine/Map/Terrain/Private/TrnTile.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    FuzzLogBudget logs;
    TrnTile tile;
    tile.name = u"Terrain/Tiles/Fuzz.dds";
    TGrowArray<u8> converted;
    const int loaded = TrnTileLoadBytes(&tile, (u32)size, size ? data : nullptr, &converted);
    if (tile.lowBits.size() != LTILE_BLOCKS * TILE_BLOCK_BYTES || tile.highBits.size() != HTILE_BLOCKS * TILE_BLOCK_BYTES)
        __builtin_trap();
    if (!loaded && tile.colour != TILE_SOLID_COLOUR)
        __builtin_trap();
    if (loaded && converted.Count()) {
        TrnTile again;
        TGrowArray<u8> twice;
        if (!TrnTileLoadBytes(&again, converted.Count(), converted.Ptr(), &twice) || twice.Count() ||
            again.colour != tile.colour || again.lowBits != tile.lowBits)
            __builtin_trap();
    }
    return 0;
}
