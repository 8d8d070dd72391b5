// Stand-in for the scene services that model rendering calls: models have no
// visible parts, the ambient light is black and every item's lights fit, with
// none of them reaching it.

#include "Engine/Gr/GrScene.h"

void GrModelAddVisibleParts(u32, HGrModel, float*, u32, u32, TGrowArray<GrDrawItem*>*) {}

u32 GrLightGetAmbient() {
    return 0;
}

u32 GrLightChoose(u32, u32, u32, const GrBound*, u32, u32* lightMask, u32*, u32*) {
    *lightMask = 0;
    return 1;
}
