// Draw batches on Direct3D 9.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
void IDxDrawResetState(DxContext* context) {
}

void IDxDrawClearFormat(DxContext* context) {
}

u32 IDxDrawBatch(DxContext* context, const DdiCommand* cmd, u32* size) {
    return 0;
}

void ShaderStatesResetSimple(DxContext* context) {
}
