// Direct3D 9 textures and the video-memory controller. A texture object is
// made for a DDI id the first time the id is needed, in the first format of
// the front end's candidates that the device takes, and filled by the front
// end straight into the locked levels. Render targets live in the default
// pool and are made again after a reset; everything else is managed, and the
// controller drops or restores mip levels of managed textures so that a
// frame's texture use fits the adapter's memory.
#include <algorithm>
#include <cmath>

#include "Engine/Gr/Dx9/Private/Dx9Texture.h"
#include "Engine/Gr/Gr.h"

using IDx9::DxTexture;
using IDx9::DxTextureState;

namespace {

// Pairs a front-end format with its Direct3D counterpart. Several rows may share one counterpart:
// the DXTL and DXTN rows are both stored as D3DFMT_DXT5.
struct DxTexFormat {
    u32 d3d;  // D3DFMT_UNKNOWN: not a Direct3D texture here
    // Read when a format proves usable as a render target: it then also raises
    // GR_DEVCAP_RENDER_TARGET_ALPHA.
    bool alpha;
};

// Indexed directly by GR_FORMAT, so the rows must keep the enum's order. The same index is the bit
// number in texSupportedFormats and texSupportedRenderTargets, which leaves room for 32 formats at
// most.
constexpr DxTexFormat s_texFormats[GR_FORMATS] = {
    {D3DFMT_A8R8G8B8, true},   // ARGB 8888
    {D3DFMT_X8R8G8B8, false},  // XRGB 8888
    {D3DFMT_A4R4G4B4, true},   // ARGB 4444
    {D3DFMT_A1R5G5B5, true},   // ARGB 1555
    {D3DFMT_R8G8B8, false},    // RGB 888
    {D3DFMT_R5G6B5, false},    // RGB 565
    {D3DFMT_X1R5G5B5, false},  // RGB 555
    {D3DFMT_R32F, false},      // R 32F
    {D3DFMT_A8L8, true},       // AL 88
    {D3DFMT_A4L4, true},       // AL 44
    {D3DFMT_UNKNOWN, false},   // AL 8
    {D3DFMT_L8, false},        // L 8
    {D3DFMT_A8, true},         // A 8
    {D3DFMT_UNKNOWN, false},   // P 8
    {D3DFMT_V8U8, false},      // VU 88
    {D3DFMT_DXT1, true},       // DXT1
    {D3DFMT_DXT2, true},       // DXT2
    {D3DFMT_DXT3, true},       // DXT3
    {D3DFMT_DXT4, true},       // DXT4
    {D3DFMT_DXT5, true},       // DXT5
    {D3DFMT_UNKNOWN, true},    // DXTA
    {D3DFMT_DXT5, false},      // DXTL
    {D3DFMT_DXT5, false},      // DXTN
    {D3DFMT_INTZ, false},      // INTZ
    {D3DFMT_UNKNOWN, true},    // ABGR 8888
    {D3DFMT_UNKNOWN, false},   // BGR 888
    {D3DFMT_UNKNOWN, false},   // UV 88
};

// Headroom kept below the budget when detail is raised, so that a raise doesn't push the next
// frame straight over it.
constexpr u32 TEX_ONE_MB = 0x100000;
// The most textures reduced in one frame; a large overrun is worked off over several frames.
constexpr u32 TEX_STEPS_DOWN = 4;
// Frames that must pass after the last one over budget before detail comes back, about ten seconds
// at 60 frames a second.
constexpr u32 TEX_RAISE_WAIT = 600;

// Bits per pixel of a Direct3D format. The block formats hold 4 x 4 pixels in 8 bytes (DXT1, so 4
// bits) or 16 bytes (the other DXT formats, so 8 bits). A format not listed gives 0, and
// IDxSurfaceBytes then answers 0 for it.
u32 TexSurfaceBits(u32 format) {
    switch (format) {
        case D3DFMT_R8G8B8:
            return 24;
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_G16R16:
        case D3DFMT_Q8W8V8U8:
            return 32;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8R3G3B2:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_A8P8:
        case D3DFMT_V8U8:
            return 16;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8:
            return 8;
        case D3DFMT_DXT1:
            return 4;
        case D3DFMT_DXT2:
        case D3DFMT_DXT3:
        case D3DFMT_DXT4:
        case D3DFMT_DXT5:
            return 8;
        default:
            return 0;
    }
}

bool TexIs16BitDisplay(u32 format) {
    return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5 ||
           format == D3DFMT_A4R4G4B4 || format == D3DFMT_X4R4G4B4;
}

// A format check may only succeed or find the format unavailable.
bool TexCheckFormat(D3dResult result) {
    ASSERTMSG(!D3dFailed(result) || result == D3DERR_NOTAVAILABLE,
              "(result == D3D_OK) || (result == D3DERR_NOTAVAILABLE)");
    // An unexpected failure that gets past the assertion still counts as unavailable.
    return !D3dFailed(result);
}

bool TexIsRenderTarget(const DxTexture* texture) {
    return (texture->flags & DDI_TEXTURE_RENDER_TARGET) != 0;
}

// The cast is unchecked: the caller must know from m_type that the object is not a cube.
D3dTexture* TexAs2d(D3dBaseTexture* texture) {
    return static_cast<D3dTexture*>(texture);
}

D3dCubeTexture* TexAsCube(D3dBaseTexture* texture) {
    return static_cast<D3dCubeTexture*>(texture);
}

// Bytes the texture takes with its skip largest levels dropped. It takes skip as an argument so
// that TexRaiseDetail can price a change before making it.
u32 TexMemBytesAt(const DxTexture* texture, u32 skip) {
    return DdiBackEndTextureBytes(texture->width, texture->height, texture->bitsPerPixel, texture->levels, skip);
}

// Grows the id table and doesn't shrink it, since ids index it directly. Callers take a null slot
// to mean that no object exists, so added slots have to read as null.
void TexGrowArray(DxContext* context, u32 count) {
    if (context->texArray.Count() < count)
        context->texArray.SetCount(count);
}

// Stages that still hold the texture of an id let it go, so that a released
// texture is neither drawn with nor kept alive by the device.
void TexUnbindId(DxContext* context, u32 textureId) {
    DxTextureState* state = context->textures;
    if (!state || !context->device)
        return;
    // One texture may be bound to several stages, so the loop goes on after a match.
    for (u32 stage = state->stageCount; stage-- > 0;) {
        if (state->stageIds[stage] != textureId)
            continue;
        context->device->SetTexture(stage, nullptr);
        // Without this the next IDxTextureSetStages with the same id would take the stage as
        // already bound and leave it empty.
        state->stageIds[stage] = DDI_INVALID_ID;
    }
}

// Frees the Direct3D side and keeps the object with its figures. A null texture pointer is what
// IDxTextureRestore later looks for.
void TexReleaseResources(DxTexture* texture) {
    if (texture->texture) {
        // Must come before the release: the device holds its own reference to a bound texture and
        // would keep it alive.
        TexUnbindId(texture->m_context, texture->m_textureId);
        texture->texture->Release();
        texture->texture = nullptr;
    }
    if (texture->m_bufferStaging) {
        texture->m_bufferStaging->Release();
        texture->m_bufferStaging = nullptr;
    }
}

// Ends an object completely: table slot, reducedCount, Direct3D resources, then the object itself.
// context->textures must still exist, so the state is deleted after the last texture.
void TexDestroy(DxTexture* texture) {
    DxContext* context = texture->m_context;
    DxTextureState* state = context->textures;
    ASSERTMSG(texture == context->texArray[texture->m_textureId], "this == m_context->texArray[m_textureId]");
    context->texArray[texture->m_textureId] = nullptr;
    // A texture reduced past lodSkip is part of reducedCount. Left in, it would keep
    // IDxTextureEndFrame looking for detail to raise when nothing is reduced.
    if (texture->skip > state->lodSkip && state->reducedCount)
        --state->reducedCount;
    TexReleaseResources(texture);
    delete texture;  // unlinks it
}

// Never returns null for a valid id, but the object's Direct3D texture may still be null if
// creation failed or there was no device.
DxTexture* TexFindOrCreate(DxContext* context, u32 textureId) {
    ASSERT(textureId != DDI_INVALID_ID);
    TexGrowArray(context, textureId + 1);
    DxTexture* texture = context->texArray[textureId];
    if (!texture)
        texture = IDxTextureCreate(context, textureId);
    ASSERTMSG(texture, "texture");
    return texture;
}

// Counts the texture's bytes once per frame.
bool TexMarkUsed(DxContext* context, DxTexture* texture) {
    if (texture->lastUsedFrame == context->frameNumber)
        return false;
    // The stamp makes later calls in the same frame return false. The result tells
    // IDxTextureSetStages whether to replace the stored distance or keep the smaller one.
    texture->lastUsedFrame = context->frameNumber;
    context->usedTextureBytes += texture->memBytes;
    return true;
}

// Drops levels for detail; false when nothing changed or the texture may not
// be reduced. reducedCount follows every crossing of lodSkip.
bool TexSetLod(DxTexture* texture, u32 skip) {
    // Direct3D honours SetLOD for managed textures only, and a texture of placeholder size has
    // nothing worth dropping.
    if (!texture->texture || (texture->flags & GR_TEXTURE_NO_LOD) || !texture->managed ||
        (texture->width <= DX_PLACEHOLDER_DIM && texture->height <= DX_PLACEHOLDER_DIM))
        return false;
    if (skip == texture->skip)
        return false;
    // The smallest level always stays: with 3 levels, a request for 5 becomes 2.
    if (skip > texture->levels - 1)
        skip = texture->levels - 1;
    DxTextureState* state = texture->m_context->textures;
    // Both tests use the same lodSkip, so only a crossing moves the count. With lodSkip 1, going
    // from 1 to 2 adds one, 2 to 3 changes nothing, and 3 to 1 takes one off.
    const bool wasReduced = texture->skip > state->lodSkip;
    texture->texture->SetLOD(skip);
    texture->skip = skip;
    const bool reduced = skip > state->lodSkip;
    if (reduced && !wasReduced)
        ++state->reducedCount;
    else if (!reduced && wasReduced && state->reducedCount)
        --state->reducedCount;
    // The controller reads memBytes before and after the call to see what a step saved, so it must
    // follow the new skip here.
    texture->memBytes = TexMemBytesAt(texture, skip);
    return true;
}

// Textures flagged DX_TEXTURE_DETAIL_LESS drop one level fewer than the setting: 2 becomes 1. A
// setting of 0 stays 0, as the subtraction would wrap.
u32 TexDetailSkip(u32 lodSkip, u32 flags) {
    return lodSkip && (flags & DX_TEXTURE_DETAIL_LESS) ? lodSkip - 1 : lodSkip;
}

// The first candidate the device takes; without one the last candidate's
// values stay and false is answered.
bool TexChooseFormat(DxContext* context, DxTexture* texture) {
    const DxTextureState* state = context->textures;
    const bool renderTarget = TexIsRenderTarget(texture);
    // Render targets are matched against their own mask, since a format that can be sampled can't
    // always be drawn into. Both masks come from IDxTextureQueryFormats, so that has to run before
    // a texture is made.
    const u32 mask = renderTarget ? state->texSupportedRenderTargets : state->texSupportedFormats;
    const u32 compat = context->adapter.compatFlags;
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    GR_FORMAT candidate = GR_FORMATS;
    u32 bits = 0;
    // The front end lists its candidates by index and ends the loop by answering false, so their
    // order is the order of preference.
    for (u32 index = 0; callbacks.TextureGetFormat(texture->m_textureId, index, &candidate, &bits); ++index) {
        // Stored before the tests, so that bitsPerPixel already belongs to the format when one is
        // accepted.
        texture->m_format = candidate;
        texture->bitsPerPixel = bits;
        if (candidate == GR_FORMAT_DXT1 && (texture->flags & DX_TEXTURE_RESTRICT_DXT1) &&
            (compat & COMPAT_RESTRICT_DXT1))
            continue;
        // Adapters with this flag take 16-bit render targets only while the display itself is in a
        // 16-bit mode.
        if (renderTarget && bits == 16 && (compat & COMPAT_RT16_NEEDS_16BIT_DISPLAY) &&
            !TexIs16BitDisplay(state->displayFormat))
            continue;
        // The range test comes first because a shift by 32 or more is undefined, and because the
        // accepted value later indexes s_texFormats.
        if (candidate < GR_FORMATS && (mask & (1u << candidate)))
            return true;
    }
    return false;
}

// Sizes and level counts that no texture has come from broken data; a
// cube's faces are as high as its edge is wide, or the front end would
// write past them.
bool TexSaneShape(const DxTexture* texture) {
    // The test for zero levels must precede the shift below, where levels - 1 would wrap.
    if (!texture->width || !texture->height || texture->width > DX_TEXTURE_MAX_DIM ||
        texture->height > DX_TEXTURE_MAX_DIM || !texture->levels || texture->levels > DX_TEXTURE_MAX_LEVELS)
        return false;
    if (texture->m_type == DDI_TEXTURE_CUBE && texture->width != texture->height)
        return false;
    const u32 larger = std::max(texture->width, texture->height);
    // The longest chain ends at one pixel on the larger side. A 256 x 64 texture may have 9
    // levels, as 256 >> 8 is 1, but not 10, as 256 >> 9 is 0.
    return (larger >> (texture->levels - 1)) != 0;
}

// Makes the 2D or cube texture and stores it in the object. On failure the stored pointer is null,
// which later code tests instead of the result. A cube takes its edge from width and ignores
// height.
D3dResult TexCreateResource(DxContext* context, DxTexture* texture, u32 width, u32 height, u32 levels, u32 usage,
                         u32 format, u32 pool) {
    D3dDevice* device = context->device;
    if (texture->m_type == DDI_TEXTURE_CUBE) {
        D3dCubeTexture* cube = nullptr;
        const D3dResult result = device->CreateCubeTexture(width, levels, usage, format, pool, &cube);
        texture->texture = D3dFailed(result) ? nullptr : cube;
        return result;
    }
    D3dTexture* plain = nullptr;
    const D3dResult result = device->CreateTexture(width, height, levels, usage, format, pool, &plain);
    texture->texture = D3dFailed(result) ? nullptr : plain;
    return result;
}

// The managed 4 x 4 stand-in of a texture the device cannot hold; it keeps
// the figures of what it holds, so that it is never reduced or updated.
void TexMakePlaceholder(DxContext* context, DxTexture* texture) {
    texture->flags &= ~(u32)DDI_TEXTURE_RENDER_TARGET;
    texture->managed = 1;
    texture->placeholder = 1;
    texture->width = DX_PLACEHOLDER_DIM;
    texture->height = DX_PLACEHOLDER_DIM;
    texture->levels = 1;
    texture->skip = 0;
    texture->m_format = GR_FORMAT_ARGB4444;
    texture->bitsPerPixel = 16;
    const D3dResult result = TexCreateResource(context, texture, DX_PLACEHOLDER_DIM, DX_PLACEHOLDER_DIM, 1, 0,
                                            DX_PLACEHOLDER_FORMAT, D3DPOOL_MANAGED);
    // The pointer then stays null: the stage is left empty when the id is bound, and
    // IDxTextureRestore tries again.
    if (D3dFailed(result))
        LogMsgA(LOG_ERROR, "Texture %u: no placeholder either, result 0x%x", texture->m_textureId, result);
}

// A render target that fails gets one more attempt once memory is freed.
void TexCreateRenderTarget(DxContext* context, DxTexture* texture, u32 format) {
    // INTZ is a depth buffer that shaders can sample, so it is created for depth-stencil use and
    // not as a colour target.
    const u32 usage = texture->m_format == GR_FORMAT_INTZ ? D3DUSAGE_DEPTHSTENCIL : D3DUSAGE_RENDERTARGET;
    // Marks a default-pool resource: it is released before a reset, its detail is left alone, and
    // updates go through a staging copy.
    texture->managed = 0;
    D3dResult result = TexCreateResource(context, texture, texture->width, texture->height, texture->levels, usage,
                                      format, D3DPOOL_DEFAULT);
    if (!D3dFailed(result))
        return;
    // Drops the video-memory copies of managed resources. Direct3D keeps a system-memory copy of
    // each and uploads it again when it is needed.
    context->device->EvictManagedResources();
    // In the middle of a batch the buffers are still needed by the draws under way, so they are
    // given up only outside one.
    if (!context->drawInBatch)
        IDxBufferReleaseAll(context);
    result = TexCreateResource(context, texture, texture->width, texture->height, texture->levels, usage, format,
                            D3DPOOL_DEFAULT);
    // A second failure is logged and leaves the pointer null; IDxTextureGetSurface then answers
    // DDI_RESULT_OUT_OF_VIDEO_MEMORY.
    if (D3dFailed(result))
        LogMsgA(LOG_ERROR, "Render target %u: %ux%u format %u not created, result 0x%x", texture->m_textureId,
                texture->width, texture->height, texture->m_format, result);
}

// The front end writes every level (of every face) into the locked memory.
void TexFill(DxTexture* texture) {
    const GrDdiCallbacks& callbacks = IDxCallbacks();
    const GR_FORMAT format = (GR_FORMAT)texture->m_format;
    const u32 id = texture->m_textureId;
    if (texture->m_type == DDI_TEXTURE_CUBE) {
        D3dCubeTexture* cube = TexAsCube(texture->texture);
        for (u32 face = 0; face < D3DCUBEMAP_FACES; ++face) {
            for (u32 level = 0; level < texture->levels; ++level) {
                D3dLockedRect locked = {};
                // A level that can't be locked is skipped, and the others are still filled.
                if (D3dFailed(cube->LockRect(face, level, &locked, nullptr, 0)))
                    continue;
                // The pitch comes from the driver and may exceed the bytes in a row, so the front
                // end must step by it.
                callbacks.TextureCubeBlt(id, face, locked.bits, format, (u32)locked.pitch, level);
                cube->UnlockRect(face, level);
            }
        }
    } else {
        D3dTexture* plain = TexAs2d(texture->texture);
        for (u32 level = 0; level < texture->levels; ++level) {
            D3dLockedRect locked = {};
            if (D3dFailed(plain->LockRect(level, &locked, nullptr, 0)))
                continue;
            callbacks.TextureBlt(id, locked.bits, format, (u32)locked.pitch, level);
            plain->UnlockRect(level);
        }
    }
    // The front end's own bits may go only now, after the loops have asked for every level.
    if (texture->flags & DDI_TEXTURE_TRANSFER_DEVICE)
        callbacks.TextureReleaseBits(id);
}

// The Direct3D texture of an object whose format is chosen (or not).
void TexCreateD3d(DxContext* context, DxTexture* texture, bool chosen) {
    const DxTextureState* state = context->textures;
    const bool renderTarget = TexIsRenderTarget(texture);
    if (renderTarget && (!chosen || !(state->texSupportedRenderTargets & (1u << texture->m_format)))) {
        LogMsgA(LOG_ERROR, "Format %u, BB format %u, Tex formats 0x%x, Rt formats 0x%x, devCaps 0x%x",
                texture->m_format, state->displayFormat, state->texSupportedFormats,
                state->texSupportedRenderTargets, context->adapter.devCaps);
        ErrFatal("context->texSupportedRenderTargets & (1 << m_format)", __FILE__, __LINE__);
    }
    if (!chosen) {
        LogMsgA(LOG_ERROR, "Texture %u: no format the device takes among its candidates; a placeholder stands in",
                texture->m_textureId);
        TexMakePlaceholder(context, texture);
        return;
    }
    // chosen guarantees that m_format lies below GR_FORMATS, so the index is within the table.
    const u32 format = s_texFormats[texture->m_format].d3d;
    if (renderTarget) {
        TexCreateRenderTarget(context, texture, format);
    } else {
        const D3dResult result = TexCreateResource(context, texture, texture->width, texture->height, texture->levels,
                                                0, format, D3DPOOL_MANAGED);
        if (D3dFailed(result)) {
            LogMsgA(LOG_ERROR, "Texture %u: %ux%u, %u levels, format %u not created (0x%x); a placeholder stands in",
                    texture->m_textureId, texture->width, texture->height, texture->levels, texture->m_format, result);
            TexMakePlaceholder(context, texture);
            return;
        }
    }
    // Reached with null when a render target failed both attempts.
    if (!texture->texture)
        return;
    if (texture->flags & GR_TEXTURE_PRELOAD) {
        texture->texture->SetPriority(1);
        texture->texture->PreLoad();
    }
    // Applies the current detail setting from the start, under the same conditions as TexSetLod.
    // The skip set here can't exceed lodSkip, so reducedCount needs no change, and the caller
    // works out memBytes afterwards.
    if (state->lodSkip && texture->managed && !(texture->flags & GR_TEXTURE_NO_LOD) &&
        (texture->width > DX_PLACEHOLDER_DIM || texture->height > DX_PLACEHOLDER_DIM)) {
        texture->skip = std::min(TexDetailSkip(state->lodSkip, texture->flags), texture->levels - 1);
        texture->texture->SetLOD(texture->skip);
    }
    // A render target gets its contents from drawing, and its default-pool memory can't be locked.
    if (!renderTarget)
        TexFill(texture);
}

// Orders lost textures for IDxTextureRestore: render targets first, then preloaded ones, then by
// size, largest first. The big default-pool blocks are thus requested while the most video memory
// is free.
bool TexRestoreOrder(const DxTexture* a, const DxTexture* b) {
    const bool targetA = TexIsRenderTarget(a), targetB = TexIsRenderTarget(b);
    if (targetA != targetB)
        return targetA;
    const bool preloadA = a->flags & GR_TEXTURE_PRELOAD, preloadB = b->flags & GR_TEXTURE_PRELOAD;
    if (preloadA != preloadB)
        return preloadA;
    return a->memBytes > b->memBytes;
}

// Managed textures of this frame whose levels the controller may change.
bool TexControllerMayChange(const DxContext* context, const DxTexture* texture) {
    // A texture not used this frame adds nothing to the frame's total, so changing it would not
    // help the budget.
    return texture->lastUsedFrame == context->frameNumber && texture->managed && texture->texture &&
           !(texture->flags & (GR_TEXTURE_NO_LOD | GR_TEXTURE_SINGLE_LEVEL));
}

// Drops one level from up to four textures until the estimated total fits the budget. total is a
// local running figure; usedTextureBytes isn't touched.
void TexReduceDetail(DxContext* context, DxTextureState* state, i64 budget, i64 total) {
    TGrowArray<DxTexture*>& candidates = state->scratch;
    candidates.SetCount(0);
    for (DxTexture* t = state->textures.Head(); t; t = state->textures.Next(t)) {
        if (TexControllerMayChange(context, t) && t->skip < t->levels - 1)
            candidates.Add(t);
    }
    // The least reduced go first, and among equals the farthest. Of two textures at skip 0 with
    // distances 50 and 900, the one at 900 goes first, and both go before one at skip 1. This
    // spreads the loss instead of ruining one texture.
    std::sort(candidates.begin(), candidates.end(), [](const DxTexture* a, const DxTexture* b) {
        return a->skip != b->skip ? a->skip < b->skip : a->nearestDistance > b->nearestDistance;
    });
    u32 steps = 0;
    for (u32 i = 0; i < candidates.Count() && total > budget && steps < TEX_STEPS_DOWN; ++i) {
        DxTexture* t = candidates[i];
        const u32 before = t->memBytes;
        if (!TexSetLod(t, t->skip + 1))
            continue;
        ++steps;
        // Signed, because the difference is negative: going from 4 MB to 1 MB must take 3 MB off
        // the total.
        total += (i64)t->memBytes - (i64)before;
    }
}

// Gives one level back to a single texture per call, so that detail returns slowly and each raise
// is weighed against a new frame's total.
void TexRaiseDetail(DxContext* context, DxTextureState* state, i64 limit, i64 total) {
    TGrowArray<DxTexture*>& candidates = state->scratch;
    candidates.SetCount(0);
    for (DxTexture* t = state->textures.Head(); t; t = state->textures.Next(t)) {
        // Being above lodSkip also means that skip is at least 1, so skip - 1 below can't wrap.
        if (TexControllerMayChange(context, t) && t->skip > state->lodSkip)
            candidates.Add(t);
    }
    // The reverse of the reducing order: the most reduced first, and among equals the nearest.
    std::sort(candidates.begin(), candidates.end(), [](const DxTexture* a, const DxTexture* b) {
        return a->skip != b->skip ? a->skip > b->skip : a->nearestDistance < b->nearestDistance;
    });
    for (u32 i = 0; i < candidates.Count(); ++i) {
        DxTexture* t = candidates[i];
        // The total as it would be after the raise. With a limit of 99 MB and a total of 90 MB, a
        // texture going from 4 to 16 MB would give 102 and is passed over; one going from 1 to 4
        // MB gives 93 and is raised.
        const i64 after = total - (i64)t->memBytes + (i64)TexMemBytesAt(t, t->skip - 1);
        if (after < limit && TexSetLod(t, t->skip - 1))
            return;
    }
}

}  // namespace

// Makes the state on first use. Functions that read context->textures directly must run after this
// or allow for null.
DxTextureState* IDxTextureStateOf(DxContext* context) {
    if (!context->textures) {
        DxTextureState* state = new DxTextureState{};
        // Zeroed entries would read as texture id 0 being bound, so they are set to the invalid
        // id.
        for (u32& id : state->stageIds)
            id = DDI_INVALID_ID;
        context->textures = state;
    }
    return context->textures;
}

u32 IDxTextureD3dFormat(u32 format) {
    return format < GR_FORMATS ? s_texFormats[format].d3d : (u32)D3DFMT_UNKNOWN;
}

// Null both for an id past the table and for one with no object yet; nothing is created.
DxTexture* IDxTextureFind(DxContext* context, u32 textureId) {
    return textureId < context->texArray.Count() ? context->texArray[textureId] : nullptr;
}

u32 IDxSurfaceBytes(const D3dSurfaceDesc& desc) {
    // Needs 64 bits: a 16384 x 16384 surface at 32 bits per pixel has 2^33 bits, although its 1 GB
    // fits the result. Larger sizes are capped at the highest u32 instead of wrapping.
    const u64 bytes = (u64)TexSurfaceBits(desc.format) * desc.width * desc.height / 8;
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : (u32)bytes;
}

// Asks the adapter which formats it can sample and which it can draw into, and rebuilds the two
// masks and the render-target capability bits from the answers. TexChooseFormat relies on the
// masks.
void IDxTextureQueryFormats(DxContext* context) {
    D3d9* d3d = IDxBindGetD3d();
    ASSERTMSG(d3d, "d3d");
    DxTextureState* state = IDxTextureStateOf(context);
    D3dSurface* depthBuffer = nullptr;
    DX_ASSERT_RESULT(context->device->GetDepthStencilSurface(&depthBuffer));
    ASSERTMSG(depthBuffer, "depthBuffer");
    D3dSurfaceDesc depthDesc = {};
    depthBuffer->GetDesc(&depthDesc);
    // GetDepthStencilSurface added a reference, which has to be returned once the format is known.
    depthBuffer->Release();

    // Cleared first, because the loop only sets bits and this runs again on every restore.
    context->adapter.devCaps &= ~(u32)(GR_DEVCAP_RENDER_TARGET | GR_DEVCAP_RENDER_TARGET_ALPHA);
    state->texSupportedFormats = 0;
    state->texSupportedRenderTargets = 0;
    D3dDisplayMode mode = {};
    if (D3dFailed(context->device->GetDisplayMode(0, &mode)))
        mode.format = IDxDeviceGetDisplayFormat(context);
    state->displayFormat = mode.format;

    const u32 adapter = context->adapter.adapter;
    const u32 devType = context->adapter.devType;
    const u32 compat = context->adapter.compatFlags;
    for (u32 i = 0; i < GR_FORMATS; ++i) {
        const u32 format = s_texFormats[i].d3d;
        if (format == D3DFMT_UNKNOWN)
            continue;
        // Skipping here rules these formats out as render targets too, not just as textures.
        if ((compat & COMPAT_NO_32BIT_TEXTURES) &&
            (i == GR_FORMAT_ARGB8888 || i == GR_FORMAT_XRGB8888 || i == GR_FORMAT_RGB888))
            continue;
        if (TexCheckFormat(d3d->CheckDeviceFormat(adapter, devType, mode.format, 0, D3DRTYPE_TEXTURE, format)))
            state->texSupportedFormats |= 1u << i;
        if (compat & COMPAT_NO_RENDER_TARGETS)
            continue;
        // Being drawable isn't enough: the colour format must also work together with the depth
        // buffer now in use.
        if (TexCheckFormat(d3d->CheckDeviceFormat(adapter, devType, mode.format, D3DUSAGE_RENDERTARGET,
                                               D3DRTYPE_TEXTURE, format)) &&
            TexCheckFormat(d3d->CheckDepthStencilMatch(adapter, devType, mode.format, format, depthDesc.format))) {
            state->texSupportedRenderTargets |= 1u << i;
            context->adapter.devCaps |= GR_DEVCAP_RENDER_TARGET;
            if (s_texFormats[i].alpha)
                context->adapter.devCaps |= GR_DEVCAP_RENDER_TARGET_ALPHA;
        }
        // INTZ fails as a colour target, so it is checked for depth-stencil use. Its bit still
        // goes into the render-target mask, because that is where TexChooseFormat looks for a
        // texture flagged as a target.
        if (i == GR_FORMAT_INTZ && TexCheckFormat(d3d->CheckDeviceFormat(adapter, devType, mode.format,
                                                                      D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE,
                                                                      format))) {
            context->adapter.devCaps |= GR_DEVCAP_DEPTH_TEXTURE;
            state->texSupportedRenderTargets |= 1u << i;
        }
    }
}

// Asks the front end for type, size, levels and flags, chooses a format, makes and fills the
// Direct3D texture, then enters the object in the table and the list. The id must not have an
// object yet.
DxTexture* IDxTextureCreate(DxContext* context, u32 textureId) {
    DxTextureState* state = IDxTextureStateOf(context);
    TexGrowArray(context, textureId + 1);
    ASSERTMSG(!context->texArray[textureId], "!context->texArray[textureId]");
    DxTexture* texture = new DxTexture{};
    texture->m_context = context;
    // Means no format yet; it remains if the front end offers no candidate.
    texture->m_format = GR_FORMATS;
    // Any real distance is smaller. lastUsedFrame already holds this frame, so the first bind
    // takes the smaller-distance path in IDxTextureSetStages and replaces it.
    texture->nearestDistance = INFINITY;
    texture->managed = 1;
    texture->lastUsedFrame = context->frameNumber;
    texture->m_textureId = textureId;

    const GrDdiCallbacks& callbacks = IDxCallbacks();
    texture->m_type = callbacks.TextureGetType(textureId);
    if (texture->m_type != DDI_TEXTURE_2D && texture->m_type != DDI_TEXTURE_CUBE)
        ErrFatal("0", __FILE__, __LINE__);
    u32 dims[2] = {};
    callbacks.TextureGetInfo(textureId, dims, &texture->levels, &texture->flags);
    texture->width = dims[0];
    texture->height = dims[1];
    // Without mipmapped cubes on the device only the largest level is kept. This has to precede
    // the shape check and the creation, which both use levels.
    if (texture->m_type == DDI_TEXTURE_CUBE && !(context->adapter.devCaps & GR_DEVCAP_CUBE_MIPMAP))
        texture->levels = 1;

    // A broken shape gives a placeholder, except for a render target, which goes on to the
    // assertion below.
    if (!TexSaneShape(texture) && !TexIsRenderTarget(texture)) {
        LogMsgA(LOG_ERROR, "Texture %u: size %ux%u with %u levels is not a texture; a placeholder stands in",
                textureId, texture->width, texture->height, texture->levels);
        if (context->device)
            TexMakePlaceholder(context, texture);
    } else {
        ASSERTMSG(TexSaneShape(texture), "width && height && levels");
        const bool chosen = TexChooseFormat(context, texture);
        // Without a device the object holds just its figures and a null texture, and
        // IDxTextureRestore makes it again later.
        if (context->device)
            TexCreateD3d(context, texture, chosen);
    }
    // Comes after creation, which may have set a skip or swapped in the placeholder's size.
    texture->memBytes = TexMemBytesAt(texture, texture->skip);

    context->texArray[textureId] = texture;
    state->textures.Link(texture);
    callbacks.IdMarkRealised(context->deviceId, DDI_ID_TEXTURE, textureId);
    return texture;
}

void IDxTextureDestroyId(DxContext* context, u32 textureId) {
    DxTexture* texture = IDxTextureFind(context, textureId);
    if (!texture)
        return;
    // The device would still be drawing into the current render target, so another must be set
    // before this one goes.
    if (TexIsRenderTarget(texture))
        ASSERTMSG(textureId != IDxDeviceGetRenderTarget(context), "textureId != IDxDeviceGetRenderTarget(context)");
    TexDestroy(texture);
    ASSERTMSG(!context->texArray[textureId], "!context->texArray[textureId]");
}

void IDxTexturePreload(DxContext* context, const DdiCommand* cmd) {
    if (!context->device || context->devLost)
        return;
    DxTextureState* state = IDxTextureStateOf(context);
    // Sized once for the whole command, at 32 ids to a word: 3 words give 97 slots.
    TexGrowArray(context, 32 * DdiBackEndPreloadWords(cmd) + 1);
    DdiBackEndForEachPreloadId(cmd, [context, state](u32 id) {
        DxTexture* texture = TexFindOrCreate(context, id);
        // Preloaded textures count towards the frame's memory use even if nothing is drawn with
        // them.
        TexMarkUsed(context, texture);
        state->textures.Link(texture);
    });
}

// Rewrites one rectangle of a 2D texture in all its levels. A managed texture is locked directly;
// a default-pool one is written in a system-memory copy that the device then transfers.
void IDxTextureUpdate(DxContext* context, const DdiCommand* cmd) {
    const DdiCmdUpdateTexture update = DdiCommandRead<DdiCmdUpdateTexture>(cmd);
    DxTexture* texture = IDxTextureFind(context, update.texture);
    // A managed texture that doesn't exist yet loses nothing here, as TexFill writes it whole when
    // it is made.
    if (!texture || !texture->texture || texture->placeholder || texture->m_type != DDI_TEXTURE_2D)
        return;
    const u32 left = update.rect[0];
    const u32 top = update.rect[1];
    // Clipped to the texture: columns 200 to 300 of a 256-wide texture become 200 to 256. A
    // rectangle wholly outside ends up empty and is dropped below.
    const u32 right = std::min(update.rect[2], texture->width);
    const u32 bottom = std::min(update.rect[3], texture->height);
    if (left >= right || top >= bottom)
        return;
    D3dTexture* target = TexAs2d(texture->texture);
    // The staging copy is kept in the object for later updates and released with its other
    // resources.
    if (!texture->managed && !texture->m_bufferStaging) {
        const u32 format = s_texFormats[texture->m_format].d3d;
        if (D3dFailed(context->device->CreateTexture(texture->width, texture->height, texture->levels, 0, format,
                                                     D3DPOOL_SYSTEMMEM, &texture->m_bufferStaging))) {
            texture->m_bufferStaging = nullptr;
            return;
        }
    }
    D3dTexture* locked = texture->managed ? target : texture->m_bufferStaging;
    // The staging texture has a single level if IDxTextureGetSurface made it, so its own count
    // limits the loop too.
    const u32 levels = std::min(locked->GetLevelCount(), texture->levels);

    // TexSaneShape limits levels to this array size.
    void* levelBits[DX_TEXTURE_MAX_LEVELS];
    u32 pitches[DX_TEXTURE_MAX_LEVELS];
    for (u32 level = 0; level < levels; ++level) {
        D3dLockedRect lock = {};
        // All levels are locked together because one TextureBltRect call writes them all. The flag
        // stops each lock from marking its whole level as changed, which would upload the entire
        // texture.
        DX_ASSERT_RESULT(locked->LockRect(level, &lock, nullptr, D3DLOCK_NO_DIRTY_UPDATE));
        ASSERTMSG(lock.bits, "lock.pBits");
        levelBits[level] = lock.bits;
        pitches[level] = (u32)lock.pitch;
    }
    const u32 destPos[2] = {left, top};
    const u32 dims[2] = {texture->width, texture->height};
    const u32 rect[4] = {left, top, right, bottom};
    IDxCallbacks().TextureBltRect(texture->m_textureId, levelBits, (GR_FORMAT)texture->m_format, destPos, dims,
                                  pitches, rect, levels);
    for (u32 level = 0; level < levels; ++level)
        locked->UnlockRect(level);
    const D3dRect dirty = {(i32)left, (i32)top, (i32)right, (i32)bottom};
    // Given in pixels of the largest level. As the locks recorded no change, this rectangle alone
    // tells Direct3D what to transfer, both for a managed texture and for UpdateTexture.
    DX_ASSERT_RESULT(locked->AddDirtyRect(&dirty));
    if (locked != target)
        DX_ASSERT_RESULT(context->device->UpdateTexture(locked, target));
}

// Binds a draw's textures in two passes: first the stages it doesn't use are emptied, then the
// changed ones are bound. stageIds mirrors what the device holds, so unchanged stages cost no
// call.
void IDxTextureSetStages(DxContext* context, u32 count, const u32* textureIds, float distance) {
    ASSERTMSG(count <= DX_MAX_TEXTURE_STAGES, "samplerCount <= SHADER_MAX_STAGES");
    DxTextureState* state = IDxTextureStateOf(context);
    D3dDevice* device = context->device;
    // Stages not seen since the last reset start as empty. The count only grows here, so stages
    // used by an earlier, larger draw are still found and cleared.
    for (; state->stageCount < count; ++state->stageCount)
        state->stageIds[state->stageCount] = DDI_INVALID_ID;
    // With ids 5, 7, 9 bound and a draw using 5 and the invalid id, stages 2 and 1 are emptied and
    // stage 0 is left alone.
    for (u32 stage = state->stageCount; stage-- > 0;) {
        if (state->stageIds[stage] == DDI_INVALID_ID || (stage < count && textureIds[stage] != DDI_INVALID_ID))
            continue;
        device->SetTexture(stage, nullptr);
        state->stageIds[stage] = DDI_INVALID_ID;
    }
    for (u32 stage = count; stage-- > 0;) {
        const u32 id = textureIds[stage];
        // This skips invalid ids as well: the first pass has already set their stages to the
        // invalid id, so the two compare equal and no object is looked up.
        if (id == state->stageIds[stage])
            continue;
        DxTexture* texture = TexFindOrCreate(context, id);
        ASSERTMSG(texture == context->texArray[texture->m_textureId], "this == m_context->texArray[m_textureId]");
        // The first use in a frame replaces the distance of an earlier frame, later uses keep the
        // minimum: 40, 12, 30 leaves 12.
        if (TexMarkUsed(context, texture))
            texture->nearestDistance = distance;
        else if (distance < texture->nearestDistance)
            texture->nearestDistance = distance;
        state->textures.Link(texture);
        // A texture that could not be made leaves the stage empty rather
        // than showing the one bound before.
        DX_ASSERT_RESULT(device->SetTexture(stage, texture->texture));
        state->stageIds[stage] = id;
    }
}

// Empties every stage on the device and forgets them, so that the next IDxTextureSetStages binds
// each texture it needs again.
void IDxTextureResetStages(DxContext* context) {
    DxTextureState* state = IDxTextureStateOf(context);
    for (u32 stage = state->stageCount; stage-- > 0;) {
        if (state->stageIds[stage] == DDI_INVALID_ID)
            continue;
        context->device->SetTexture(stage, nullptr);
        state->stageIds[stage] = DDI_INVALID_ID;
    }
    state->stageCount = 0;
}

bool IDxTextureGetSize(DxContext* context, u32 textureId, u32 size[2]) {
    const DxTexture* texture = IDxTextureFind(context, textureId);
    if (!texture)
        return false;
    size[0] = texture->width;
    size[1] = texture->height;
    return true;
}

// Gives out the texture's largest level as a surface. On DDI_RESULT_OK the caller owns a reference
// and must release it; otherwise the surface is null, though format and size are already filled
// in.
u32 IDxTextureGetSurface(DxContext* context, u32 textureId, bool forRead, bool requireTarget, u32* format,
                         u32 size[2], D3dSurface** surface) {
    *surface = nullptr;
    DxTexture* texture = TexFindOrCreate(context, textureId);
    *format = texture->m_format;
    size[0] = texture->width;
    size[1] = texture->height;
    if (requireTarget && !TexIsRenderTarget(texture))
        return DDI_RESULT_UNSUPPORTED;
    ASSERTMSG(texture->m_type == DDI_TEXTURE_2D, "m_type == DDI_TEXTURE_2D");
    if (!texture->texture)
        return DDI_RESULT_OUT_OF_VIDEO_MEMORY;
    D3dSurface* textureSurface = nullptr;
    DX_ASSERT_RESULT(TexAs2d(texture->texture)->GetSurfaceLevel(0, &textureSurface));
    ASSERTMSG(textureSurface, "textureSurface");
    // Only reading a render target needs a copy; in the other cases the texture's own surface is
    // handed over.
    if (!forRead || !TexIsRenderTarget(texture)) {
        *surface = textureSurface;
        return DDI_RESULT_OK;
    }
    // One level is enough, since only the largest is read back. Size and format must equal the
    // target's, as GetRenderTargetData neither scales nor converts.
    if (!texture->m_bufferStaging &&
        D3dFailed(context->device->CreateTexture(texture->width, texture->height, 1, 0,
                                                 s_texFormats[texture->m_format].d3d, D3DPOOL_SYSTEMMEM,
                                                 &texture->m_bufferStaging))) {
        texture->m_bufferStaging = nullptr;
        textureSurface->Release();
        return DDI_RESULT_OUT_OF_VIDEO_MEMORY;
    }
    ASSERTMSG(texture->m_bufferStaging, "m_bufferStaging");
    D3dSurface* stagingSurface = nullptr;
    texture->m_bufferStaging->GetSurfaceLevel(0, &stagingSurface);
    ASSERTMSG(stagingSurface, "stagingSurface");
    const D3dResult result = context->device->GetRenderTargetData(textureSurface, stagingSurface);
    // The target's surface is finished with whether or not the copy worked, so it is released
    // before the result is examined.
    textureSurface->Release();
    if (!D3dFailed(result)) {
        *surface = stagingSurface;
        return DDI_RESULT_OK;
    }
    stagingSurface->Release();
    switch (result) {
        case D3DERR_DRIVERINTERNALERROR:
            // Tells the device code about the driver error; the caller learns that a reset is
            // pending.
            IDxDeviceMarkDriverError(context);
            return DDI_RESULT_RESET_PENDING;
        case D3DERR_DEVICELOST:
            return DDI_RESULT_DEVICE_LOST;
        case D3DERR_NOTAVAILABLE:
            return DDI_RESULT_UNSUPPORTED;
        default:
            DX_ASSERT_RESULT(result);
            return DDI_RESULT_UNSUPPORTED;
    }
}

// Changes the base number of dropped levels and moves every texture that allows it to that base,
// which also undoes the controller's own reductions.
void IDxTextureSetLodSkip(DxContext* context, u32 skip) {
    DxTextureState* state = IDxTextureStateOf(context);
    if (state->lodSkip == skip)
        return;
    // Must be stored before the loops, as TexSetLod compares against it to keep reducedCount
    // right.
    state->lodSkip = skip;
    // Textures the device cannot change now keep their skip: count them
    // against the new setting, so that the count never runs below zero.
    state->reducedCount = 0;
    // The comparison adds 1 or 0. After a change to 2, a texture at skip 3 is counted here, and
    // TexSetLod takes it off again when it moves it to 2.
    for (const DxTexture* t = state->textures.Head(); t; t = state->textures.Next(t))
        state->reducedCount += t->skip > skip;
    if (context->devLost)
        return;
    for (DxTexture* t = state->textures.Head(); t; t = state->textures.Next(t))
        TexSetLod(t, TexDetailSkip(skip, t->flags));
}

// With everything false, frees just the default-pool textures, which Direct3D requires before a
// reset, and keeps their objects for IDxTextureRestore. With true, it destroys all objects, the
// state and the id table.
void IDxTextureReleaseAll(DxContext* context, bool everything) {
    DxTextureState* state = context->textures;
    if (!everything) {
        if (!state)
            return;
        for (DxTexture* t = state->textures.Head(); t; t = state->textures.Next(t)) {
            if (!t->managed)
                TexReleaseResources(t);
        }
        return;
    }
    if (state) {
        // TexDestroy unlinks the texture, so the head moves on and the loop ends.
        while (DxTexture* texture = state->textures.Head())
            TexDestroy(texture);
        // Has to come last, since TexDestroy reads context->textures.
        delete state;
        context->textures = nullptr;
    }
    context->texArray.Clear();
}

void IDxTextureRestore(DxContext* context) {
    // First, because the textures made below choose their formats from these masks. It also makes
    // sure that the state exists.
    IDxTextureQueryFormats(context);
    DxTextureState* state = context->textures;
    TGrowArray<DxTexture*>& lost = state->scratch;
    lost.SetCount(0);
    for (DxTexture* t = state->textures.Head(); t; t = state->textures.Next(t)) {
        // Catches both the textures released for the reset and those whose creation failed
        // earlier.
        if (!t->texture)
            lost.Add(t);
    }
    std::sort(lost.begin(), lost.end(), TexRestoreOrder);
    // The lost textures were collected beforehand because each step deletes one object and links a
    // new one, which would disturb a walk along the list.
    for (DxTexture* t : lost) {
        // Copied out, as the object is gone when the id is used.
        const u32 id = t->m_textureId;
        TexDestroy(t);
        IDxTextureCreate(context, id);
    }
}

// Compares the frame's memory use with the budget and either reduces detail, raises it or leaves
// it alone. frameBytes is added to the bytes of the textures marked as used this frame.
void IDxTextureEndFrame(DxContext* context, u32 frameBytes) {
    DxTextureState* state = IDxTextureStateOf(context);
    // In 64 bits: a budget of 2 GB times 7 does not fit 32.
    const i64 budget = context->textureBudget;
    // A budget of 0 turns the controller off. It also stands aside when frameBytes alone takes
    // seven eighths, 224 MB of 256 MB, as dropping texture levels could then gain little.
    if (!budget || (i64)frameBytes >= budget * 7 / 8)
        return;
    const i64 total = (i64)frameBytes + context->usedTextureBytes;
    if (total > budget) {
        // Restarts the wait, so detail comes back only after a long run of frames within budget.
        // Together with the headroom this keeps textures from switching back and forth.
        state->lastOverBudgetFrame = context->frameNumber;
        TexReduceDetail(context, state, budget, total);
    } else if (state->reducedCount && context->frameNumber - state->lastOverBudgetFrame > TEX_RAISE_WAIT &&
               total < budget - TEX_ONE_MB) {
        TexRaiseDetail(context, state, budget - TEX_ONE_MB, total);
    }
}
