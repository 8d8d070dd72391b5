// Light chunks from any bytes on the recording scene: a load that fails
// makes no light, one that reads makes one light per record at a finite
// place, and freeing the record closes every light it made.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Private/MapLight.h"
#include "Fakes/FakeGrScene.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    const u32 live = FakeGrScene().liveObjects;
    MapLight* light = MapLightCreate();
    const u32 loaded = MapLightLoad(light, (u32)size, data);
    if (light->recs.Count() != light->lights.Count() || (!loaded && light->recs.Count()))
        __builtin_trap();
    for (u32 i = 0; i < light->recs.Count(); ++i) {
        const FakeGrLight* gr = FakeGrLightOf(light->lights[i]);
        if (!std::isfinite(gr->position.x) || !std::isfinite(gr->position.y) ||
            gr->intensity != light->recs[i].intensity)
            __builtin_trap();
    }
    MapLightFree(light);
    FakeGrSceneClearLogs();
    if (FakeGrScene().liveObjects != live)
        __builtin_trap();
    return 0;
}
