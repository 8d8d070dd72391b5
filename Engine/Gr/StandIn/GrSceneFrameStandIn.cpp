// Stand-in for the scene services that the graphics device calls at the end
// of its sub-frames, frames and life: no models are prepared and no lights
// are lit, so there is nothing to release.
#include "Engine/Gr/GrScene.h"

void GrModelReleasePrepared(u32) {}
void GrLightEndSubFrame() {}
void GrLightEndFrame() {}
void GrTransReleaseShared() {}
