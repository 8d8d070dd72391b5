// Expanded props chunks from any bytes: an import that reads, with and
// without the path sources, goes through a frame and is destroyed, leaving
// no model open.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Fuzz/PropsFuzzShared.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    PropsFuzzScriptModels();
    MapParams params = {};
    params.x0 = params.y0 = -6144;
    params.x1 = params.y1 = 6144;
    for (bool keep : {false, true}) {
        Props* props = PropsImport(&params, (u32)size, data, PROPS_FUZZ_NAMES, keep, nullptr);
        if (!props)
            break;
        PropsFuzzFrame(props);
        if (keep) {
            TGrowArray<CollisionPoint> points;
            TGrowArray<Vec2> portals;
            PropsGetPathSources(props, &points, &portals);
            u32 count;
            PropsGetPathMapTable(props, &count);
        }
        PropsDestroy(props);
        if (FakeModelLiveCount())
            __builtin_trap();
    }
    FakeCalls().clear();
    return 0;
}
