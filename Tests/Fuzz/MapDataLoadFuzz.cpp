// Whole map files from any bytes, loaded as a client map: the progress only
// grows; a map that loads has a rectangle of whole chunks and its props, and
// destroying it, like a load that fails, leaves no model open.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Engine/Gr/Gr.h"
#include "Engine/Map/Props/Props.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeModel.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"
#include "Fuzz/MapFuzzShared.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    MsProgress progress;
    MapFuzzProgressInit(&progress);
    if (Map* map = MapDataLoad(MAP_TYPE_CLIENT, MapFuzzName(), 0, (u32)size, data, &progress)) {
        // A map without a parameters chunk makes its own of size 0 by 0.
        const float w = map->params.x1 - map->params.x0, h = map->params.y1 - map->params.y0;
        if (!(w >= 0 && h >= 0) || std::fmod(w, (float)CHUNK_DIMS) != 0 || std::fmod(h, (float)CHUNK_DIMS) != 0 ||
            !map->props)
            __builtin_trap();
        PropsGetCount(map->props);
        MapDataDestroy(map);
    }
    FakeCalls().clear();
    if (FakeModelLiveCount())
        __builtin_trap();
    return 0;
}
