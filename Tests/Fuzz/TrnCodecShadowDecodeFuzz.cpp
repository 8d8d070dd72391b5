// Shadow runs from any bytes: runs that decode into a chunk's 272 x 272 bits
// encode again into runs that decode to the same bits.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    std::vector<u8> bitmap(TRN_SHADOW_BITMAP_BYTES), again(TRN_SHADOW_BITMAP_BYTES);
    if (!TrnShadowDecode((u32)size, data, bitmap.data(), TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, TRN_SHADOW_BITS))
        return 0;
    // Each row takes at most 272 / 254 + 1 + one run a bit.
    std::vector<u8> runs(TRN_SHADOW_BITS * (TRN_SHADOW_BITS + 3));
    u32 bytes = 0;
    if (!TrnShadowEncode(bitmap.data(), TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, TRN_SHADOW_BITS, (u32)runs.size(), runs.data(),
                         &bytes) ||
        !TrnShadowDecode(bytes, runs.data(), again.data(), TRN_SHADOW_BITS, TRN_SHADOW_STRIDE, TRN_SHADOW_BITS) ||
        std::memcmp(bitmap.data(), again.data(), bitmap.size()))
        __builtin_trap();
    return 0;
}
