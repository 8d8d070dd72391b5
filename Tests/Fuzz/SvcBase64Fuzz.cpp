// Base64: any text decodes within its buffer, and any bytes encode and
// decode back to themselves.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Services/Services.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t s_none = 0;
    if (size > 1u << 20)
        return 0;
    // An empty input can arrive as a null pointer; the static byte gives the calls a real address
    // while the count stays 0.
    if (!data)
        data = &s_none;
    const u32 bytes = (u32)size;
    std::vector<u8> decoded(Base64DecodeSize(bytes));
    // Dividing first drops an incomplete group: 7 characters allow at most 3 bytes.
    if (Base64Decode(bytes, (const char*)data, (u32)decoded.size(), decoded.data()) > bytes / 4 * 3)
        __builtin_trap();

    std::vector<char> text(Base64EncodeSize(bytes));
    const u32 chars = Base64Encode(bytes, data, (u32)text.size(), text.data());
    // The count includes the terminator: 5 bytes give 7 / 3 * 4 + 1 = 9, with the zero at text[8].
    if (chars != (bytes + 2) / 3 * 4 + 1 || text[chars - 1])
        __builtin_trap();
    std::vector<u8> back(Base64DecodeSize(chars - 1));
    const u32 got = Base64Decode(chars - 1, text.data(), (u32)back.size(), back.data());
    if (got != bytes || (bytes && std::memcmp(back.data(), data, bytes)))
        __builtin_trap();
    return 0;
}
