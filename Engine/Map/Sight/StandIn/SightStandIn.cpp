// Until the sight data is built nothing blocks a line.
#include "Engine/Map/Sight/Sight.h"

#include "Base/Os/OsErr.h"

// Satisfies the sight interface with an object that holds no geometry. Import ignores the chunk
// and gives the same result as create, bloat appends the input bytes unchanged and reports
// success, and a query leaves fraction at 1 with no hit.
struct SightData {
    int unused;
};

SightData* SightCreate(const u32*, const MapParams*) {
    return new SightData{};
}
SightData* SightImport(const u32* guid, const MapParams* params, u32, const u8*) {
    return SightCreate(guid, params);
}
u32 SightBloat(u32 bytes, const u8* data, const MapParams*, Props*, Zones*, TGrowArray<u8>* out) {
    ASSERT(out);
    out->Append(data, bytes);
    return 1;
}
void SightDestroy(SightData* sight) {
    delete sight;
}
u32 SightQuery(SightData*, const float*, const float*, u32, float* fraction, float) {
    ASSERT(fraction);
    *fraction = 1;
    return 0;
}
void SightSetPlacementState(SightData*, u32, u32) {}
