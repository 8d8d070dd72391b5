// Water chunks from any bytes: the first byte says how many of the rest are
// the chunk; what follows is read as the Dependencies list's characters, the
// list closed as the chunk table closes it. An import that reads keeps a
// reflection quality of 0 or 1 and either 32 names or none.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Gr/Gr.h"
#include "Engine/Map/Private/MapWater.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!size || size > 0x100000)
        return 0;
    const size_t chunk = data[0] < size - 1 ? data[0] : size - 1;
    const uint8_t* bytes = data + 1;
    std::vector<wchar> names;
    for (size_t at = 1 + chunk; at + 1 < size; at += 2)
        names.push_back((wchar)(data[at] | data[at + 1] << 8));
    names.push_back(0);
    names.push_back(0);
    MapWater* water = MapWaterImport((u32)chunk, bytes, (size & 1) ? names.data() : nullptr);
    if (water) {
        if (water->m_reflectQuality > 1)
            __builtin_trap();
        u32 ends = 0;
        for (wchar c : water->noiseNames)
            ends += c == 0;
        if (ends != 0 && ends != WATER_NOISE_LAYERS)
            __builtin_trap();
        MapWaterSetReflectQuality(water, 1 - water->m_reflectQuality);
        MapWaterDestroy(water);
    }
    return 0;
}
