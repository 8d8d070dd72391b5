// Tile blending: the layers of each cell, the composed low-detail chunk
// textures and the high-detail layer coordinates.
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

// Placeholders until the blending is built: phases 3 and 4 pass straight
// through.
int TrnTexBlendStep(TrnTexState*, Terrain* terrain, int*) {
    auto* task = (TrnTaskTexture*)TrnTaskHead(&terrain->tasks, TASK_TEXTURE);
    task->phase = 4;
    task->phaseState = 0;
    return 1;
}

int TrnTexReduceStep(TrnTexState*, Terrain* terrain, int*) {
    auto* task = (TrnTaskTexture*)TrnTaskHead(&terrain->tasks, TASK_TEXTURE);
    task->phase = 5;
    task->phaseState = 0;
    return 1;
}

void TrnTexVertexLayers(TrnTexState*, Terrain*, const u32*, u8, u32, TrnHighVertex* out) {
    for (u32 v = 0; v < 4; ++v)
        for (float& t : out[v].tile)
            t = 0;
}
