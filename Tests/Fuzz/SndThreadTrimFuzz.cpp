// The trim header and the stream rule over any bytes and play flags.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "SndInt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    u32 flags = 0;
    if (size >= 4) {
        std::memcpy(&flags, data, 4);
        data += 4;
        size -= 4;
    }
    SndTrim trim;
    if (SndReadTrimHeader(data, (u32)size, &trim) && trim.audioOffset > size)
        __builtin_trap();
    SndShouldStream(data, (u32)size, flags);
    // Past the whole-decode size the header decides.
    std::vector<u8> large(data, data + size);
    large.resize(size + SND_WHOLE_DECODE_MAX_BYTES + 1);
    SndShouldStream(large.data(), (u32)large.size(), flags);
    return 0;
}
