// Driver compatibility flags and detail levels by vendor, GPU, system and driver.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
void IDxCompatInit(DxAdapter* adapter) {
}

DxCompatResult IDxCompatCompute(u32 vendorId, u32 deviceId, u64 driverVersion, u32 versionWord) {
    return {};
}

const char* IDxCompatVendorName(u32 vendorClass) {
    return nullptr;
}
