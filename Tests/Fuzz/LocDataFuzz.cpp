// Locations chunks from any bytes, read as stripped and as expanded chunks
// and expanded: the expansion reads exactly when the stripped reader does,
// leaves its destination as it was when it does not, and its output reads
// back to the same records, bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Locations/Locations.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    if (MapLocations* loaded = LocImport((u32)size, data))
        LocFree(loaded);

    MapLocations* stripped = LocCreate();
    const u32 parsed = LocParse(stripped, MAP_STAGE_STRIP, (u32)size, data);
    TGrowArray<u8> bloated;
    bloated.Add(0x5A);
    const u32 bloatedOk = LocBloat((u32)size, data, &bloated);
    if (bloatedOk != parsed || bloated[0] != 0x5A || (!bloatedOk && bloated.Count() != 1))
        __builtin_trap();
    if (bloatedOk) {
        MapLocations* back = LocImport(bloated.Count() - 1, bloated.Ptr() + 1);
        if (!back)
            __builtin_trap();
        for (u32 list = 0; list < LOC_LISTS; ++list) {
            const u32 count = back->lists[list].Count();
            if (count != stripped->lists[list].Count() ||
                (count && std::memcmp(back->lists[list].Ptr(), stripped->lists[list].Ptr(), back->lists[list].Bytes())))
                __builtin_trap();
        }
        LocFree(back);
    }
    LocFree(stripped);
    return 0;
}
