// Stripped props chunks from any bytes: an expansion that succeeds must give
// a chunk that imports with its path sources, and a failed one leaves the
// buffer as it was.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Fuzz/PropsFuzzShared.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    PropsFuzzScriptModels();
    TGrowArray<u8> out;
    out.Add(0x5A);
    MsProgress progress;
    MsProgressInit(&progress, nullptr, 0);
    MsProgressBegin(&progress, 0.9f);
    const bool bloated = PropsBloat((u32)size, data, PROPS_FUZZ_NAMES, &progress, &out);
    MsProgressEnd(&progress);
    FakeCalls().clear();
    if (!bloated) {
        if (out.Count() != 1)
            __builtin_trap();
        return 0;
    }
    MapParams params = {};
    params.x0 = params.y0 = -6144;
    params.x1 = params.y1 = 6144;
    Props* props = PropsImport(&params, out.Count() - 1, out.Ptr() + 1, PROPS_FUZZ_NAMES, true, nullptr);
    if (!props)
        __builtin_trap();
    PropsFuzzFrame(props);
    PropsDestroy(props);
    FakeCalls().clear();
    return 0;
}
