#include "Base/Services/SvcUpgrade.h"

#include "Base/Os/OsErr.h"

u32 UpgradeChainRun(u32 bytes, const void* data, u32 fromVersion, u32 toVersion, const UpgradeStep* steps,
                    void* context, TGrowArray<u8>* out) {
    ASSERT(data || !bytes);
    ASSERT(steps);
    ASSERT(out);
    TGrowArray<u8> temp(256);
    TGrowArray<u8>* arrays[2] = {out, &temp};
    TGrowArray<u8>* latest = nullptr;  // holds the last successful step's record
    const u8* input = static_cast<const u8*>(data);
    u32 inputBytes = bytes;
    u32 next = 0;

    // Stored versions come from outside: one above the target must not index
    // past the caller's chain, so only upward runs take steps.
    u32 version = fromVersion;
    for (; version < toVersion; ++version) {
        if (!steps[version])
            break;
        TGrowArray<u8>* output = arrays[next];
        output->Shrink(0);
        if (!steps[version](inputBytes, input, context, output))
            break;
        latest = output;
        input = output->Ptr();
        inputBytes = output->Count();
        next ^= 1;
    }

    if (latest != out) {
        // The newest record is in the temporary array, or no step succeeded.
        const u8* source = latest ? latest->Ptr() : static_cast<const u8*>(data);
        const u32 count = latest ? latest->Count() : bytes;
        out->Shrink(0);
        out->Append(source, count);
    }
    return version;
}
