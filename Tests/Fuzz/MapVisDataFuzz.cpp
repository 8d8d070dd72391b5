// Visibility data chunks from any bytes: the first byte sizes the map (1 to
// 8 chunks a side), the rest is the chunk. What imports must apply to every
// chunk, and past the map, without a crash; heights only ever raise a block's
// top, and never make it not a number. A refused chunk logs one line.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Private/MapVis.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    const u32 chunksX = 1 + (data[0] & 7), chunksY = 1 + (data[0] >> 3 & 7);
    const MapParams params = {0, 0, (float)(chunksX * CHUNK_DIMS), (float)(chunksY * CHUNK_DIMS), 0, {}};
    MapVisData* visData = MapVisDataImport(&params, (u32)(size - 1), data + 1);
    if (!visData)
        return 0;
    if (visData->chunksX != chunksX || visData->chunksY != chunksY)
        __builtin_trap();
    for (u32 y = 0; y <= chunksY; ++y) {
        for (u32 x = 0; x <= chunksX; ++x) {
            float tops[BLOCKS_PER_CHUNK];
            for (float& top : tops)
                top = -340.0f;
            const u32 chunk[2] = {x, y};
            MapVisDataApplyHeights(visData, chunk, tops);
            for (float top : tops) {
                if (!(top <= -340.0f))
                    __builtin_trap();
            }
        }
    }
    MapVisDataFree(visData);
    MapVisReset();
    return 0;
}
