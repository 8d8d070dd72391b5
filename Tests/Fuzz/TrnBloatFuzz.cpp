// Stripped terrain data from any bytes: an expansion that succeeds appends
// nothing on failure and its output goes on to the import. The map's
// rectangle is the one the packed record's dims ask for, so that the
// expansion gets past it; odd sizes try a rectangle one chunk wider.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    u32 word = 0;
    if (size >= 13)
        std::memcpy(&word, data + 9, 4);
    const float wide = size & 1 ? 3072.0f : 0.0f;
    const MathRect rect = {0, 0, 3072.0f * (float)((word >> 24) + 1) + wide, 3072.0f * (float)((word >> 16 & 0xFF) + 1)};
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    TGrowArray<u8> out;
    out.Add(1);
    if (!TrnBloat(&rect, (u32)size, data, &progress, &out)) {
        if (out.Count() != 1)
            __builtin_trap();
        return 0;
    }
    const wchar names[] = u"\0";
    if (Terrain* t = TrnCreate(&rect, 0, out.Count() - 1, out.Ptr() + 1, names, &progress))
        TrnDestroy(t);
    return 0;
}
