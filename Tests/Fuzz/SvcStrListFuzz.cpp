// String lists from any bytes, wide at both alignments and narrow: every
// string handed out ends before the end of the block, and the walk ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Base/Os/OsInit.h"
#include "Base/Services/Services.h"
#include "Fuzz/FuzzInit.h"

namespace {

template <class Ch, class Next>
void Walk(const u8* block, size_t size, Next next) {
    const Ch* cursor = (const Ch*)block;
    const u8* end = block + size;
    while (const Ch* str = next(&cursor, end)) {
        const u8* at = (const u8*)str;
        const u8* after = (const u8*)cursor;
        // The string, then its terminator, then the cursor, all inside the block.
        if (at < block || after > end || after < at + sizeof(Ch))
            __builtin_trap();
        Ch last;
        std::memcpy(&last, after - sizeof(Ch), sizeof(Ch));
        if (last)
            __builtin_trap();
    }
    if ((const u8*)cursor > end)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copies that end where the block ends, so that a read past it is caught:
    // one aligned, one at an odd address, as tables inside files may be.
    // (Never null, even when empty.)
    const std::unique_ptr<u8[]> aligned(new u8[size]);
    const std::unique_ptr<u8[]> odd(new u8[size + 1]);
    std::memcpy(aligned.get(), data, size);
    std::memcpy(odd.get() + 1, data, size);
    Walk<char>(aligned.get(), size, StrListNextA);
    Walk<wchar>(aligned.get(), size, StrListNext);
    Walk<wchar>(odd.get() + 1, size, StrListNext);
    return 0;
}
