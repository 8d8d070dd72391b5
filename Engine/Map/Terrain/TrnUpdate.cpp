// The per-frame update: the camera, the active window of chunks, the
// schedule, the budgeted task loop and the install of finished chunks.
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

// Placeholders until the update is built.
void TrnFlush(Terrain*) {}

void TrnRefreshWindow(Terrain*, u32) {}

void TrnRequest(Terrain*, const u32*, u32) {}

void TrnCompleteChunk(Terrain*, TrnChunk*, u32) {}
