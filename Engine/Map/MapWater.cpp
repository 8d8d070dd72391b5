// The water object as the pregame scenes use it: a bare handle that is never
// on screen until the water is drawn.
#include "Base/Os/OsErr.h"
#include "Engine/Map/Map.h"
#include "Base/Rtl/RtlHandle.h"

namespace {
struct QuietWater final : CHandleObject {};
}  // namespace

void MapWaterGetDefaults(MapWaterSettings* settings) {
    ASSERT(settings);
    *settings = {};
}

HMapWater MapWaterCreate() {
    return HandleCreate(new QuietWater, "HMapWater", 0, nullptr, nullptr);
}

void MapWaterSetTextures(HMapWater water, u32, u32) {
    ASSERT(water);
}

void MapWaterSetOption(HMapWater water, u32) {
    ASSERT(water);
}

bool MapWaterUpdate(HMapWater water, float, const Vec3*, const Vec3*, const u8*, const MapWaterSettings* settings) {
    ASSERT(water && settings);
    return false;
}

void MapWaterRenderReflection(HMapWater water, u32, const HGrModel*) {
    ASSERT(water);
}

HGrModel MapWaterGetModel(HMapWater water) {
    ASSERT(water);
    return nullptr;
}
