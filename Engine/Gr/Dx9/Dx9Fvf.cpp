// Vertex-format words and vertex declarations.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
u32 IDxFvfFromGr(u32 grFvf) {
    return 0;
}

void IDxFvfSetFormat(DxContext* context, u32 fvf) {
}

void IDxFvfDestroyDeclarations(DxContext* context) {
}
