// Version upgrade chains for versioned binary records.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// Reads a record of version n and appends the record of version n + 1 to out
// (which it finds empty); false when the record cannot be converted.
using UpgradeStep = bool (*)(u32 bytes, const u8* data, void* context, TGrowArray<u8>* out);

// Runs steps[v] for v from fromVersion up to toVersion; a null step ends the
// chain. out receives the latest record reached (the input itself when no step
// ran). Returns the version reached: toVersion on success, else the version
// whose step failed or was missing. A fromVersion above toVersion runs nothing.
u32 UpgradeChainRun(u32 bytes, const void* data, u32 fromVersion, u32 toVersion, const UpgradeStep* steps,
                    void* context, TGrowArray<u8>* out);
