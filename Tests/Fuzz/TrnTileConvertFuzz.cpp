// The downloader's tile conversion from any bytes: a picture it converts
// gives a file that the terrain reads through its trailer, untouched.
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Terrain/Private/TrnTile.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    FuzzLogBudget logs;
    TGrowArray<u8> out;
    if (!MapConvertTerrainTexture((u32)size, size ? data : nullptr, &out)) {
        if (out.Count())
            __builtin_trap();
        return 0;
    }
    TrnTile tile;
    TGrowArray<u8> converted;
    if (!TrnTileLoadBytes(&tile, out.Count(), out.Ptr(), &converted) || converted.Count())
        __builtin_trap();
    return 0;
}
