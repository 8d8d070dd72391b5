// Stand-in for the scene services that the graphics device calls at the end
// of its sub-frames, frames and life: no models are prepared and no lights
// are lit, so there is nothing to release; there are no view states to give
// transform data for.

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Private/GrSceneInt.h"

void GrModelReleasePrepared(u32) {}
void GrLightEndSubFrame() {}
void GrLightEndFrame() {}
void GrTransReleaseShared() {}

const void* GrTransViewStateGetData(CIGrIdObject*) {
    return nullptr;
}
