// Bloated terrain data from any bytes: an import that reads answers its map
// array accessors over every chunk, then is destroyed. The map's rectangle
// is the one the data's own dims ask for, so that the import gets past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

const wchar NAMES[] = u"Terrain/Shiny.dds\0Terrain/Grass.dds\0\0";

u32 Word(const uint8_t* data, size_t size, size_t at) {
    u32 v = 0;
    if (at + 4 <= size)
        std::memcpy(&v, data + at, 4);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    // The terrain record's dims lie after the header and the record's tag.
    const u32 dx = Word(data, size, 13), dy = Word(data, size, 17);
    const MathRect rect = {0, 0, 96.0f * (float)(dx & 0x1FFF), 96.0f * (float)(dy & 0x1FFF)};
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    Terrain* t = TrnImport(&rect, size & 1 ? TERRAIN_FLAG_SHINY_MAP : 0, (u32)size, data, NAMES, &progress);
    if (!t)
        return 0;
    u32 dims[2];
    TGrowArray<float> heights;
    TrnMapGetHeights(t, dims, &heights);
    u32 count = 0;
    TrnMapGetTiles(t, &count);
    std::vector<u8> bitmap(TRN_SHADOW_BITMAP_BYTES);
    for (u32 cy = 0; cy < t->chunks[1]; ++cy)
        for (u32 cx = 0; cx < t->chunks[0]; ++cx) {
            const u32 chunk[2] = {cx, cy};
            TrnBox box;
            TrnMapGetChunkBounds(t, chunk, &box);
            if (cx + cy < 8)
                TrnMapDecodeShadow(t, chunk, bitmap.data());
            const u32 sample[2] = {cx * 32 + 31, cy * 32};
            TrnMapGetTileAt(t, sample);
        }
    const u32 corner[2] = {t->dims[0], t->dims[1]};
    TrnMapGetTileAt(t, corner);
    TrnDestroy(t);
    return 0;
}
