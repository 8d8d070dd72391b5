// Sight chunks from any bytes: an import that reads answers segment and
// swept-sphere queries of every kind, with states set on the placements'
// ids, and is destroyed; the queries' points come from the bytes too.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Sight/Private/SightData.h"
#include "Engine/Map/Sight/Sight.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

// A small generator seeded from the input, so that a saved input replays.
struct Rng {
    u32 state;
    u32 Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float Coord() {
        return (float)(Next() % 20000) - 10000.0f;
    }
};

const float RADII[] = {0, 0, 25, 300, -10, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFFFu)
        return 0;
    FuzzLogBudget budget;
    const u32 guid[4] = {1, 2, 3, 4};
    const MapParams params = {-6144, -6144, 6144, 6144, 0, {}};
    SightData* sight = SightImport(guid, &params, (u32)size, data);
    if (!sight)
        return 0;
    Rng rng = {(u32)size * 2654435761u};
    for (u32 i = 0; i < 16 && i < size; ++i)
        rng.state ^= (u32)data[i] << (i % 4 * 8);
    for (const SightPlacement& placement : sight->placements)
        SightSetPlacementState(sight, placement.id, 1 + rng.Next() % 2);
    for (u32 q = 0; q < 64; ++q) {
        const float start[3] = {rng.Coord(), rng.Coord(), rng.Coord() / 20};
        const float end[3] = {rng.Coord(), rng.Coord(), rng.Coord() / 20};
        float fraction = 2;
        const u32 blocked =
            SightQuery(sight, start, end, rng.Next() % 16, &fraction, RADII[q % (sizeof RADII / sizeof RADII[0])]);
        if (blocked && !(fraction < 1))
            __builtin_trap();
    }
    SightDestroy(sight);
    return 0;
}
