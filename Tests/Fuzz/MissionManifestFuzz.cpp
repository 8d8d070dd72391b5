// Map manifests and the manifest cache file from any bytes: the bytes are
// decoded as one phase buffer (the ids must follow their codes), then read
// as archive file 5 at a time from the first eight bytes; an accepted file
// must write back to a file that loads to the same cache.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "MissionManifestInt.h"

namespace {

u64 Time(const uint8_t* data, size_t size) {
    u64 time = 0;
    std::memcpy(&time, data, size < sizeof(time) ? size : sizeof(time));
    return time;
}

bool Same(const MissionManifestCache& a, const MissionManifestCache& b) {
    return a.resetTime == b.resetTime && !std::memcmp(a.versions, b.versions, sizeof(a.versions)) &&
           !std::memcmp(a.mask, b.mask, sizeof(a.mask));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > MANIFEST_BUFFER_MAX_BYTES)
        return 0;
    FuzzLogBudget budget;
    TGrowArray<u32> ids;
    if (MissionManifestDecode((u32)size, data, &ids)) {
        // Every further id takes one code byte at least.
        if (ids.Count() && ids.Count() > size - 5)
            __builtin_trap();
    } else if (ids.Count()) {
        __builtin_trap();
    }

    const u64 now = Time(data, size);
    MissionManifestCache cache;
    MissionManifestCacheLoad((u32)size, data, now, &cache);
    if (!(cache.flags & MANIFEST_CACHE_LOADED))
        __builtin_trap();
    TGrowArray<u8> bytes;
    MissionManifestCacheWrite(cache, &bytes);
    MissionManifestCache again;
    MissionManifestCacheLoad(bytes.Count(), bytes.Ptr(), cache.resetTime, &again);
    if (!Same(cache, again) || (again.flags & MANIFEST_CACHE_DIRTY))
        __builtin_trap();
    return 0;
}
