// The saved credential's file: any bytes decode or are refused, never crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Base/Private/OsCredFormat.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<wchar> user;
    std::vector<wchar> secret;
    if (OsCredDecode(data, size, &user, &secret)) {
        if (user.empty() || user.back() || secret.size() < 2 || secret.back())
            __builtin_trap();
    }
    return 0;
}
