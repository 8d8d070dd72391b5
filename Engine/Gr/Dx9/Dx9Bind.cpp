// The process-wide Direct3D binding.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
bool IDxBindCreate() {
    return false;
}

D3d9* IDxBindGetD3d() {
    return nullptr;
}

bool IDxBindAcquire() {
    return false;
}

void IDxBindRelease() {
}

void IDxBindDestroy() {
}

u32 IDxBindRefCount() {
    return 0;
}
