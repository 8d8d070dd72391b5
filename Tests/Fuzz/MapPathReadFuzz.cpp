// Dependency name lists from any bytes: a list that does not read leaves
// what the caller held; one that reads holds names of 1 to 259 characters,
// at most 65536 of them, and writes back into a list that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Private/MapNames.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    TGrowArray<wchar> names;
    names.Add(u'x');
    const u32 read = MapPathRead((u32)size, data, &names);
    if (names[0] != u'x' || (!read && names.Count() != 1))
        __builtin_trap();
    if (!read)
        return 0;
    u32 count = 0;
    for (u32 at = 1; at < names.Count(); ++count) {
        const u32 length = StrLen(names.Ptr() + at);
        if (!length || length > MAP_PATH_MAX_CHARS)
            __builtin_trap();
        at += length + 1;
    }
    if (count > MAP_PATH_MAX_NAMES)
        __builtin_trap();
    names.Add(0);
    TGrowArray<u8> written;
    MapPathWrite(names.Ptr() + 1, &written);
    TGrowArray<wchar> again;
    again.Add(u'x');
    if (!MapPathRead(written.Count(), written.Ptr(), &again) || again.Count() != names.Count() - 1 ||
        std::memcmp(again.Ptr(), names.Ptr(), again.Bytes()))
        __builtin_trap();
    return 0;
}
