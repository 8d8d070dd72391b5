// Stand-in for the models of the graphics front end
// and the scene module (geometry sets are real): handles are real (they are duplicated and closed by
// their users), nothing is drawn.
#include "Engine/Gr/GrScene.h"

namespace {

struct StandInObject : CHandleObject {};

HHandle NewHandle(const char* typeName, u32 key) {
    return HandleCreate(new StandInObject, typeName, key, nullptr, nullptr);
}

}  // namespace

HGrModel GrModelCreate(u32, const HGrGeoset*, const HGrMaterial*, const void*, const void*) {
    return NewHandle("HGrModel", HANDLE_KEY('g', 'r', 'm', 'd'));
}

void GrModelAddCachedRefs(u32, const HGrModel*) {}
void GrModelReleaseCachedRefs(u32, const HGrModel*) {}
void GrModelAttachViewState(HGrModel) {}
void GrModelAttachViewStateArray(u32, const HGrModel*) {}
void GrModelSetAlpha(HGrModel, u8) {}
void GrModelSetDebugId(HGrModel, u32) {}
void GrModelSetLayer(HGrModel, u32) {}
void GrModelSetMaterial(HGrModel, u32, HGrMaterial) {}
void GrModelSetTransform(HGrModel, u32) {}
void GrModelSetVisible(HGrModel, bool) {}
