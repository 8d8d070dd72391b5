// The performance overlay.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
IDx9::DxPerfHud* IDxPerfHudCreate(D3dDevice* device) {
    return nullptr;
}

void IDxPerfHudSetVisible(IDx9::DxPerfHud* hud, bool visible) {
}

void IDxPerfHudDestroy(IDx9::DxPerfHud* hud) {
}

u32 IDxPerfHudGraphSample(DxContext* context, const DdiCommand* cmd) {
    return 0;
}

void IDxPerfHudDestroyGraph(DxContext* context, u32 graphId) {
}

void IDxPerfHudDraw(IDx9::DxPerfHud* hud, D3dDevice* device) {
}

void IDxPerfHudSelect(IDx9::DxPerfHud* hud, bool backward) {
}

void IDxPerfHudOnChar(IDx9::DxPerfHud* hud, u32 ch) {
}
