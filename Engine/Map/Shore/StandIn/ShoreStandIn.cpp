// No shores until they are built.
#include "Engine/Map/Shore/Shore.h"

#include "Base/Os/OsErr.h"

// Implements the shore interface without drawing anything: creating or importing gives an empty
// object that ShrDestroy deletes, updates and lighting do nothing, and ShrGetModels adds no
// models.
struct Shore {
    int unused;
};

Shore* ShrCreate(const MapParams*) {
    return new Shore{};
}
Shore* ShrImport(const MapParams* params, u32, const u8*, const wchar*) {
    return ShrCreate(params);
}
void ShrDestroy(Shore* shore) {
    delete shore;
}
void ShrUpdate(Shore*, float, float, const Vec3*) {}
void ShrSetLight(Shore*, const Vec3*, const float*) {}
void ShrGetModels(Shore*, TGrowArray<HGrModel>* models) {
    ASSERT(models);
}
