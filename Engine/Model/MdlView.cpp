// Filled by the views and detail work; until then every model is drawn itself
// at full detail and billboards keep their bones' rotation.
#include "Engine/Model/Private/MdlView.h"

void MdlViewChooseDetail(CModel*, u32) {}
u32 MdlViewImpostorDecision(CModel*, u32) {
    return 0;
}
bool MdlViewBillboard(bool, float[3][4]) {
    return false;
}
float MdlViewStopEmitting(CModel*, bool) {
    return 0;
}
float ModelStopEmitting(HModel model, bool stop) {
    return MdlViewStopEmitting(MdlGetModel(model), stop);
}
// The view that detail and impostors are measured from; until they are,
// nothing reads it.
void ModelViewSet(const Vec3* camera, const Vec3* direction) {
    ASSERT(camera && direction);
}
void ModelViewPush() {}
void ModelViewPop() {}
