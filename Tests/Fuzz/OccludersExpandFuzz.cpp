// Raw Occluders chunks from any bytes: an expansion that reads gives the
// header and three whole tags; one that does not leaves the output as it
// was.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    TGrowArray<u8> out;
    out.Add(0x5A);
    if (!OccludersExpand(data, (u32)size, &out)) {
        if (out.Count() != 1)
            __builtin_trap();
        return 0;
    }
    MsReader in(out.Ptr() + 1, out.Count() - 1);
    if (in.U32() != OCCLUDERS_MAGIC || in.U32() != OCCLUDERS_VERSION)
        __builtin_trap();
    for (u32 tag = 0; tag < 3; ++tag)
        if (!MsChunkSkip(MAP_STAGE_RAW, &in.at, in.end))
            __builtin_trap();
    if (in.Left())
        __builtin_trap();
    return 0;
}
