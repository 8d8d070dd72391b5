// Expanded Zones chunks from any bytes, with a name list taken from their
// front: a chunk that imports is updated, drawn and enumerated at a few
// camera spots, and every placement lies on the map.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Zones/Zones.h"
#include "Fuzz/FuzzInit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 0x100000)
        return 0;
    // The first two bytes give the length of the names, taken as 16-bit
    // characters; the list always ends with an empty name.
    const size_t nameBytes = std::min<size_t>((size_t)(data[0] | data[1] << 8), size - 2) & ~(size_t)1;
    std::vector<wchar> names(nameBytes / 2 + 2, 0);
    for (size_t i = 0; i < nameBytes / 2; ++i)
        names[i] = (wchar)(data[2 + 2 * i] | data[3 + 2 * i] << 8);
    const u8* chunk = data + 2 + nameBytes;
    const u32 bytes = (u32)(size - 2 - nameBytes);
    MapParams params = {};
    params.x0 = params.y0 = -6144;
    params.x1 = params.y1 = 6144;
    Zones* zones = ZnImport(&params, 0, bytes, chunk, names.data());
    if (!zones)
        return 0;
    TGrowArray<HGrModel> models(16);
    u32 frame = 0;
    for (const Vec3 eye : {Vec3{0, 0, -500}, Vec3{3000, -4000, -500}, Vec3{1e30f, -1e30f, 0}}) {
        const Vec3 target = {eye.x + 10, eye.y, 0};
        ZnUpdate(zones, &eye, &target);
        ZnRender(zones, 0, 0.1f, 1, ++frame, &models);
        ZnRender(zones, 1, 0.1f, 1, frame, &models);
    }
    TGrowArray<ZonePlacement> placements(16);
    ZnEnumeratePlacements(zones, 1, 0, &placements);
    for (const ZonePlacement& p : placements)
        if (!(p.position.x >= params.x0 && p.position.x <= params.x1 && p.position.y >= params.y0 &&
              p.position.y <= params.y1))
            __builtin_trap();
    ZnDestroy(zones);
    return 0;
}
