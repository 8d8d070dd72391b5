// Texture objects of the Direct3D 9 back end: one per texture DDI id, made the
// first time the id is bound, preloaded or used as a surface, and the
// context's texture state (format masks, the use list, the bound stages and
// the video-memory controller's marks).
#pragma once

#include "Engine/Gr/Dx9/Private/Dx9Int.h"

enum : u32 {
    // Stages a pass may bind; the assertion keeps the shader code's name.
    DX_MAX_TEXTURE_STAGES = 7,
    // Texture flags the front end passes through unchanged: one level less
    // is skipped for detail; DXT1 is refused where the driver restricts it.
    DX_TEXTURE_DETAIL_LESS = 0x8,
    DX_TEXTURE_RESTRICT_DXT1 = 0x80,
    // What the placeholder of an unusable texture is.
    DX_PLACEHOLDER_DIM = 4,
    DX_PLACEHOLDER_FORMAT = D3DFMT_A4R4G4B4,
    // Sizes and level counts beyond these are taken for broken data.
    DX_TEXTURE_MAX_DIM = 16384,
    DX_TEXTURE_MAX_LEVELS = 15,
};

namespace IDx9 {

struct DxTexture {
    D3dBaseTexture* texture;      // null after a reset released it, or when creation failed
    D3dTexture* m_bufferStaging;  // system-memory copy for read-back and default-pool updates
    DxContext* m_context;
    float nearestDistance;        // of the last frame of use
    u32 managed;                  // 1 D3DPOOL_MANAGED, 0 D3DPOOL_DEFAULT (render targets)
    u32 width;
    u32 height;
    u32 flags;
    u32 m_format;                 // GR_FORMAT; GR_FORMATS until chosen
    u32 bitsPerPixel;
    u32 lastUsedFrame;
    u32 levels;
    u32 skip;                     // levels dropped for detail
    u32 m_textureId;
    u32 m_type;                   // DDI_TEXTURE_*
    u32 memBytes;
    TLink<DxTexture> link;
    u32 placeholder;              // holds the 4 x 4 stand-in, never filled or updated
};

struct DxTextureState {
    LIST_DECLARE(DxTexture, link) textures;  // least recently used first
    u32 reducedCount;                        // textures whose skip exceeds lodSkip
    u32 lastOverBudgetFrame;
    u32 lodSkip;
    u32 stageCount;
    u32 stageIds[8];  // DDI_INVALID_ID for none
    u32 texSupportedFormats;
    u32 texSupportedRenderTargets;
    u32 displayFormat;  // as the last format query read it
    TGrowArray<DxTexture*> scratch;  // the controller's and the restore's candidates
};

}  // namespace IDx9

// The context's texture state, made on first use.
IDx9::DxTextureState* IDxTextureStateOf(DxContext* context);
// The Direct3D format of a GR_FORMAT, D3DFMT_UNKNOWN for none.
u32 IDxTextureD3dFormat(u32 format);
// The object of an id, or null.
IDx9::DxTexture* IDxTextureFind(DxContext* context, u32 textureId);
