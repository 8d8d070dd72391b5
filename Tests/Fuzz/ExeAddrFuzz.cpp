// Address text and hosts-file lines: any bytes parse or are refused, never crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Private/ExeAddrInt.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As wide text: pairs of bytes, terminated.
    std::vector<wchar> text(size / 2 + 1);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[i / 2] = (wchar)(data[i] | (data[i + 1] << 8));
    text[size / 2] = 0;
    ExeAddress addr;
    if (AddrFromString(&addr, text.data(), 6112)) {
        if (addr.family != 2 || !addr.address || !addr.port)
            __builtin_trap();
        wchar out[32];
        AddrToString(addr, out, 32, 1);
    }
    u32 host;
    AddrParseHostA((const char*)data, size, &host);
    ExeAddress found[8];
    const u32 count = AddrHostsFind((const char*)data, size, "example", 80, found, 8);
    if (count > 8)
        __builtin_trap();
    return 0;
}
