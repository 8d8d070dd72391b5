// Height streams from any bytes: the first byte picks one to four chunks a
// side. A stream that decodes gives four bytes a sample and leaves the
// cursor inside the data; one that does not appends nothing.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;
    const u32 dims[2] = {32u * (1u + (data[0] & 3u)), 32u * (1u + (data[0] >> 2 & 3u))};
    const u8* cursor = data + 1;
    const u8* end = data + size;
    TGrowArray<u8> out;
    if (TrnHeightDecode(dims, &cursor, end, &out)) {
        if (out.Count() != 4 * dims[0] * dims[1] || cursor < data + 1 || cursor > end)
            __builtin_trap();
    } else if (out.Count() || cursor != data + 1) {
        __builtin_trap();
    }
    return 0;
}
