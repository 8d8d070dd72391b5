// Account and character blobs from any bytes (the first byte picks the
// location), then the blob the store writes back must read again.
#include "Fuzz/PrefFuzzStore.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrefFuzzStart();
    if (size < 1)
        return 0;
    const u32 location = data[0] & 1;
    PrefDataApply(location, (u32)size - 1, data + 1);
    if (location == PREF_LOCATION_ACCT)
        PrefResetAccount();
    return 0;
}
