// The explored map's coded bands over any bytes: the first four bytes pick the
// map's size (the width a multiple of 32), the rest is its data. The decoder
// writes only inside the map and leaves the rows past the last whole band
// clear.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "CharCliQuest.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size - 4 > CHARCLI_MAP_DATA_LIMIT)
        return 0;
    // Up to 256 x 512 cells keeps each run quick; the bands are alike.
    const u32 width = 32 * (data[0] % 9);
    const u32 height = ((u32)data[1] | (u32)data[2] << 8) % 513;
    const u32 count = width * height / 32;
    std::vector<u32> words(count + 1, 0);
    words[count] = 0xA5A5A5A5;  // a word past the map that must stay as it is
    CharCliMapDecode(data + 4, (u32)(size - 4), width, height, words.data());
    if (words[count] != 0xA5A5A5A5)
        __builtin_trap();
    const u32 decodedWords = width * (height / CHARCLI_MAP_BAND_ROWS * CHARCLI_MAP_BAND_ROWS) / 32;
    for (u32 i = decodedWords; i < count; ++i) {
        if (words[i])
            __builtin_trap();
    }
    return 0;
}
