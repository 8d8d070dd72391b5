// Occluders chunks from any bytes: a set that imports holds only
// quadrilaterals, and its query from a few points gives four corners an
// occluder found.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x1000000)
        return 0;
    Occluders* set = OccludersImport(data, (u32)size);
    if (!set)
        return 0;
    for (const Vec3 point : {Vec3{0, 0, 0}, Vec3{20000, -20000, 0}, Vec3{1e30f, 0, 0}}) {
        TGrowArray<Vec3> corners(21);
        u32 count = 0;
        OccludersQuery(set, &point, &corners, &count);
        if (corners.Count() != count * OCCLUDER_CORNERS)
            __builtin_trap();
    }
    OccludersDestroy(set);
    return 0;
}
