// Mission chunks from any bytes, loaded over the start points of a map
// without the chunk: a load that fails changes nothing, one that reads
// only adds points, and every point it reports can be asked for.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Private/MapMission.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    MapMission mission;
    MapMissionCreate(&mission);
    const u32 loaded = MapMissionLoad(&mission, (u32)size, data);
    for (u32 type = 0; type < MAP_MISSION_START_TYPES; ++type) {
        const u32 count = MapMissionGetStartCount(&mission, type);
        if (count < 1 || (!loaded && count != 1) || 8ull * (count - 1) > size)
            __builtin_trap();
        if (!MapMissionGetStart(&mission, type, count - 1) || MapMissionGetStart(&mission, type, count))
            __builtin_trap();
    }
    Vec3 position, direction;
    MapMissionGetCamera(&mission, &position, &direction);
    if (!loaded && position.z != -7000.0f)
        __builtin_trap();
    MapMissionFree(&mission);
    return 0;
}
