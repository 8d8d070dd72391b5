// Direct3D 9 textures and the video-memory controller.
#include "Engine/Gr/Dx9/Private/Dx9Int.h"

// Not built yet: the part that owns this file replaces these.
void IDxTextureQueryFormats(DxContext* context) {
}

IDx9::DxTexture* IDxTextureCreate(DxContext* context, u32 textureId) {
    return nullptr;
}

void IDxTextureDestroyId(DxContext* context, u32 textureId) {
}

void IDxTexturePreload(DxContext* context, const DdiCommand* cmd) {
}

void IDxTextureUpdate(DxContext* context, const DdiCommand* cmd) {
}

void IDxTextureSetStages(DxContext* context, u32 count, const u32* textureIds, float distance) {
}

void IDxTextureResetStages(DxContext* context) {
}

bool IDxTextureGetSize(DxContext* context, u32 textureId, u32 size[2]) {
    return false;
}

u32 IDxTextureGetSurface(DxContext* context, u32 textureId, bool forRead, bool requireTarget, u32* format,
                         u32 size[2], D3dSurface** surface) {
    return 0;
}

void IDxTextureSetLodSkip(DxContext* context, u32 skip) {
}

void IDxTextureReleaseAll(DxContext* context, bool everything) {
}

void IDxTextureRestore(DxContext* context) {
}

void IDxTextureEndFrame(DxContext* context, u32 frameBytes) {
}

u32 IDxSurfaceBytes(const D3dSurfaceDesc& desc) {
    return 0;
}
