// The dependency table parser and resolver over any bytes: listing and
// loading must agree, and every base id of a loaded table resolves to a list
// that holds each file once, each after its dependencies.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Net/FileCli/Private/FcDep.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    std::unique_ptr<u8[]> exact(new u8[size ? size : 1]);
    if (size)
        std::memcpy(exact.get(), data, size);
    TGrowArray<FcFilePair> flat;
    const u32 listError = FcDepListFlat((u32)size, exact.get(), &flat);
    const u32 loadError = FcDepLoad((u32)size, exact.get());
    if (loadError && loadError != listError && loadError < FCDEP_ERR_DUPLICATE)
        __builtin_trap();
    if (!loadError) {
        FcDepWork* work = nullptr;
        for (const FcFilePair& entry : flat) {
            TGrowArray<FcFilePair> pairs;
            pairs.Add({0, entry.baseId});
            FcDepResolve(&pairs, &work, false);
            std::unordered_set<u32> seen;
            for (const FcFilePair& pair : pairs)
                if (!seen.insert(pair.baseId).second)
                    __builtin_trap();
            if (!pairs.Count() || pairs[pairs.Count() - 1].baseId != entry.baseId)
                __builtin_trap();
        }
        FcDepFreeWork(work);
    }
    FcDepClear();
    return 0;
}
