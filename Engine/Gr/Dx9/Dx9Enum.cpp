// The adapter list and the caps and mode queries.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
void IDxEnumAdapters(D3d9* d3d, DxgiFactory* factory) {
}

bool IDxEnumGetAdapter(u32 index, DxAdapter* out) {
    return false;
}

u32 IDxEnumAdapterCount() {
    return 0;
}

void IDxEnumFreeAdapters() {
}

u32 IDxEnumQueryCaps(const DdiCommand* cmd) {
    return 0;
}

u32 IDxEnumQueryMode(const DdiCommand* cmd) {
    return 0;
}
