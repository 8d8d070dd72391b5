// No occluders until they are built: nothing is hidden.
#include "Engine/Map/Occluders/Occluders.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"

// Creating and importing give the same placeholder object, the import without looking at its
// bytes; the query and the debug geometry only check their output array and leave its contents as
// they were.
struct Occluders {
    int unused;
};

Occluders* OccludersCreate() {
    return new Occluders{};
}
Occluders* OccludersImport(const u8*, u32) {
    return OccludersCreate();
}
void OccludersDestroy(Occluders* occluders) {
    delete occluders;
}
void OccludersQuery(Occluders*, const Vec3*, TGrowArray<OccluderQuad>* quads) {
    ASSERT(quads);
}
void OccludersGetDebugGeometry(Occluders*, TGrowArray<HGrModel>* models) {
    ASSERT(models);
}
void OccRenderPlanes() {
    LogMsg(LOG_DEBUG, u"Occlusion plane rendering is only enabled for Dev. build versions.");
}
