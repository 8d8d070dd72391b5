// Parameters chunks from any bytes: a load that fails leaves the record as
// it was; one that reads has a finite rectangle of whole chunks, a version
// of 1 or more with flag 0x20 from version 3, and an identity that two file
// names key apart by exactly their keys.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/MapFuzzShared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    MapParams first, second;
    std::memset(&first, 0x5A, sizeof(first));
    const MapParams before = first;
    if (!MapParamsLoad(&first, MapFuzzName(), (u32)size, data)) {
        if (std::memcmp(&first, &before, sizeof(first)))
            __builtin_trap();
        return 0;
    }
    if (size < MAP_PARAMS_BYTES || size == 16 || !MapParamsLoad(&second, u"FILT", (u32)size, data))
        __builtin_trap();
    const float w = first.x1 - first.x0, h = first.y1 - first.y0;
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || std::fmod(w, (float)CHUNK_DIMS) != 0 ||
        std::fmod(h, (float)CHUNK_DIMS) != 0)
        __builtin_trap();
    const u32 version = MapParamsVersion(first);
    if (!version || (version > 2 && !(first.flags & MAP_PARAMS_FLAG_V3)))
        __builtin_trap();
    const u32 keys = MapParamsFileKey(MapFuzzName()) ^ MapParamsFileKey(u"FILT");
    for (u32 i = 0; i < 4; ++i)
        if ((first.guid[i] ^ second.guid[i]) != keys)
            __builtin_trap();
    return 0;
}
