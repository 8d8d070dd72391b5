// What each texture operation does to its target's pixels, and the direct
// blit from image memory that rectangle sheets fill their pictures with.
#include "Engine/Gr/Private/GrImage.h"
#include "Engine/Gr/Private/GrTexOp.h"

#include "Engine/Gr/GrPerf.h"

namespace {

// The operations change a 2D texture's bits in memory and then report what changed: a dirty
// rectangle for existing bits, or IGrTextureMarkChanged for new bits or a new layout. They run
// straight from the issuing call when the textures are idle, otherwise from the queue in issue
// order. They spend the budget but do not check it, which is left to those callers. Where a blit
// or copy supplies fewer levels than the target has, BuildLevels fills in the rest.
void CheckModifiable(const CIGrTexture2dData* data) {
    ASSERTMSG(data->m_flags & GR_TEXTURE_ENABLE_MODIFICATION, "m_flags & GR_TEXTURE_ENABLE_MODIFICATION");
    ASSERTMSG(!(data->m_flags & DDI_TEXTURE_RENDER_TARGET), "!(m_flags & DDI_TEXTURE_RENDER_TARGET)");
}

ImgDims DimsOf(const CIGrTextureData* data) {
    return {data->m_dims[0], data->m_dims[1]};
}

void AddWholeDirty(CIGrTexture2dData* data) {
    IGrTextureAddDirtyRect(data, 0, 0, data->m_dims[0], data->m_dims[1]);
}

void ClearLevels(CIGrTexture2dData* data) {
    for (u32 level = 0; level < data->m_levels; ++level)
        std::memset(data->m_bits[level], 0, ImgCalcFormatLevelSize(data->m_format, DimsOf(data), level));
}

// Levels first .. m_levels - 1 rebuilt from the ones above.
// Formats without a mip filter keep the lower levels they have.
void BuildLevels(CIGrTexture2dData* data, u32 first) {
    // The value of first is the number of levels already filled: with 3 of 5 filled, levels 3 and
    // 4 are built. Nothing happens when it reaches m_levels.
    if (first < data->m_levels && ImgMipCanGenerate(data->m_format)) {
        const ImgDims dims = DimsOf(data);
        ImgMipGenerate(data->m_bits, data->m_format, &dims, nullptr, first, data->m_levels);
    }
}

// ImgBltRect of n levels; the target's levels below them are rebuilt from
// its own, since the source has none to give.
void BltRect(CIGrTexture2dData* data, const ImgDims& pos, const u8* const* sourceBits, GR_FORMAT sourceFormat,
             const ImgRect& rect, const ImgDims& sourceDims, u32 n, u32 bltFlags, const char* label) {
    u32 passes = 1;
    ImgBltRect(data->m_bits, nullptr, data->m_format, pos, DimsOf(data), nullptr, sourceBits, nullptr, sourceFormat,
               rect, sourceDims, nullptr, n, bltFlags, &passes);
    if (passes == 2)
        GrPerfLogSlowBlt(__FILE__, __LINE__, label, data->m_format, sourceFormat, bltFlags);
    BuildLevels(data, n);
}

}  // namespace

void IGrTextureAdjustColorNow(CIGrTexture2dData* data, const CIGrTextureMod::AdjustArgs& args) {
    CheckModifiable(data);
    if (!data->m_valid)
        return;
    ImgAdjMatrix matrix;
    ImgAdjMatrixIdentity(&matrix);
    // Neutral settings leave the matrix alone: brightness 0 with contrast 1, and hue 0 with
    // saturation and value 1.
    if (args.brightness != 0 || args.contrast != 1)
        ImgAdjMatrixBrightnessContrast(args.brightness, args.contrast, &matrix);
    if (args.hue != 0 || args.saturation != 1 || args.value != 1)
        ImgAdjMatrixHueSaturation(args.hue, args.saturation, args.value, &matrix);
    // The format may come from a file: one the image library cannot adjust is left as it is.
    if (data->m_bits && !ImgAdjCanApply(data->m_format)) {
        LogMsgA(LOG_ERROR, "GrTextureAdjustColor(): Format %u has no colour adjustment", (u32)data->m_format);
        return;
    }
    // The whole chain is adjusted directly, so no mip rebuild follows. Valid data without bits
    // still gets its dirty mark and costs 1.
    if (data->m_bits)
        ImgAdjApply(data->m_bits, data->m_format, DimsOf(data), data->m_levels, &matrix);
    AddWholeDirty(data);
    IGrTextureBudgetSpend(1);
}

void IGrTextureUnpackNow(CIGrTexture2dData* data, u32 variant) {
    CheckModifiable(data);
    if (!data->m_valid)
        return;
    // Only these formats pack two masks in their alpha; the pixels of a file
    // in another format are left as they are.
    if (data->m_format != GR_FORMAT_ARGB8888 && data->m_format != GR_FORMAT_DXT5) {
        LogMsgA(LOG_ERROR, "GrTextureUnpack(): Format %u has no unpack operation", (u32)data->m_format);
        return;
    }
    if (data->m_bits)
        ImgUnpack(data->m_bits, data->m_format, DimsOf(data), data->m_levels, variant != 0);
    AddWholeDirty(data);
    IGrTextureBudgetSpend(1);
}

// Drops the largest level, so what was level 1 becomes level 0. With a 4x4 block, a 16x8 texture
// of 3 levels becomes 8x4 with 2, and the next request is refused because the height has reached
// the block size.
void IGrTextureProcessRemoveLevel(CIGrTexture2dData* data, u32 notify) {
    CheckModifiable(data);
    if (!data->m_valid)
        return;
    ImgDims block;
    ImgFmtGetBlockSize(&block, data->m_format);
    if (data->m_levels > 1 && data->m_dims[0] != block.x && data->m_dims[1] != block.y) {
        const ImgDims dims = GrImageLevelDims(DimsOf(data), 1);
        if (data->m_bits)
            data->m_bits = ImgMemSetLevelCount(data->m_bits, data->m_format, dims, data->m_levels - 1);
        data->m_dims[0] = dims.x;
        data->m_dims[1] = dims.y;
        --data->m_levels;
        if (notify)
            IGrTextureMarkChanged(data);
    } else {
        LogMsg(LOG_ERROR, u"ProcessRemoveLevel(): Attempted to remove last level");
    }
}

// Replaces the target's contents and layout. The old bits are freed before the source is read, so
// data and source must differ, which Queue asserts for queued copies.
void IGrTextureCopyFrom(CIGrTexture2dData* data, CIGrTexture2dData* source) {
    CheckModifiable(data);
    MemFree(data->m_bits);
    data->m_bits = nullptr;
    data->m_format = source->m_format;
    data->m_dims[0] = source->m_dims[0];
    data->m_dims[1] = source->m_dims[1];
    const ImgDims dims = DimsOf(data);
    // The target's own flag sets its level count, not the source's: a source with 1 level can fill
    // a target with a full chain, the rest being built from it.
    data->m_levels = (data->m_flags & GR_TEXTURE_SINGLE_LEVEL) ? 1 : ImgCalcLevelCount(dims);
    data->m_valid = source->m_valid;
    if (source->m_bits) {
        data->m_bits = ImgMemAlloc(data->m_format, dims, data->m_levels, nullptr);
        const u32 n = data->m_levels < source->m_levels ? data->m_levels : source->m_levels;
        GrImageBltChain(data->m_bits, nullptr, data->m_format, source->m_bits, nullptr, source->m_format, dims, n, 0,
                        nullptr);
        BuildLevels(data, n);
    }
    data->m_ready = 1;
    IGrTextureMarkChanged(data);
}

// Clips the rectangle to both textures, then blits source levels from levelOffset onward into
// target levels from 0. An invalid target is left untouched.
void IGrTextureProcessBlt(CIGrTexture2dData* data, CIGrTexture2dData* source, const CIGrTextureMod::BltArgs& args) {
    if (!data->m_valid)
        return;
    ASSERTMSG(data->m_ready, "m_ready");
    const ImgDims dest = DimsOf(data);
    const bool newBits = !data->m_bits;
    if (newBits)
        data->m_bits = ImgMemAlloc(data->m_format, dest, data->m_levels, nullptr);
    // Fresh bits are cleared unless the blit, as clipped, covers them whole:
    // no heap garbage may reach the back ends.
    auto stop = [&](const wchar* text) {
        if (text)
            LogMsg(LOG_ERROR, text);
        if (newBits)
            ClearLevels(data);
    };
    CheckModifiable(data);
    ASSERTMSG(source->m_bits, "source.m_bits");
    ASSERTMSG(source->m_ready, "source.m_ready");
    if (!source->m_valid) {
        stop(nullptr);
        return;
    }
    if (!data->m_levels || args.levelOffset >= source->m_levels) {
        stop(u"ProcessBlt(): Level offset beyond available level data");
        return;
    }
    const ImgDims s = GrImageLevelDims(DimsOf(source), args.levelOffset);
    // A position past the edge clamps to the edge, which leaves no room and ends in the
    // outside-bounds stop. GrTextureCopy relies on this: its -1 arrives as 0xFFFFFFFF.
    const u32 destX = args.destX < dest.x ? args.destX : dest.x;
    const u32 destY = args.destY < dest.y ? args.destY : dest.y;
    u32 x1 = args.x1 < s.x ? args.x1 : s.x;
    u32 y1 = args.y1 < s.y ? args.y1 : s.y;
    // The source edge at which the target runs out of room, in 64 bits so that a large x0 cannot
    // wrap. With dest.x 256, destX 200 and x0 10 it is 66, so an x1 of 100 becomes 66 and 56
    // columns are copied. The casts below fit, since the bound is taken only when it is not above
    // x1.
    const u64 maxX1 = (u64)args.x0 + dest.x - destX, maxY1 = (u64)args.y0 + dest.y - destY;
    x1 = x1 < maxX1 ? x1 : (u32)maxX1;
    y1 = y1 < maxY1 ? y1 : (u32)maxY1;
    if (x1 <= args.x0 || y1 <= args.y0) {
        stop(u"ProcessBlt(): Rectangle entirely outside bounds");
        return;
    }
    // Must come before the blit, or it would erase the copied pixels.
    if (newBits && (destX || destY || x1 - args.x0 != dest.x || y1 - args.y0 != dest.y))
        ClearLevels(data);
    const u32 sourceLevels = source->m_levels - args.levelOffset;
    const u32 n = sourceLevels < data->m_levels ? sourceLevels : data->m_levels;
    if (n == 1 && data->m_levels > 1)
        DebugMsg("ProcessBlt(): Mip level generation required");
    const u8* const* sourceBits = source->m_bits + args.levelOffset;
    const ImgRect rect = {args.x0, args.y0, x1, y1};
    // The target position needs no test: a rectangle as wide and high as the target survives the
    // clipping only at 0, 0.
    if (s.x == dest.x && s.y == dest.y && rect.x0 == 0 && rect.y0 == 0 && x1 == s.x && y1 == s.y) {
        GrImageBltChain(data->m_bits, nullptr, data->m_format, sourceBits, nullptr, source->m_format, dest, n,
                        args.bltFlags, "ProcessBlt()");
        BuildLevels(data, n);
    } else {
        BltRect(data, {destX, destY}, sourceBits, source->m_format, rect, s, n, args.bltFlags, "ProcessBlt()");
    }
    // New bits are reported as a whole, not as a rectangle. The rectangle is in target level 0
    // pixels: 200 to 256 across in the example above.
    if (newBits)
        IGrTextureMarkChanged(data);
    else if (args.levelOffset == 0)
        IGrTextureAddDirtyRect(data, destX, destY, destX + x1 - args.x0, destY + y1 - args.y0);
    else
        AddWholeDirty(data);
    // Only blended blits are charged. The small cost needs both dimensions of the source texture
    // within the limit; the size of the copied rectangle does not count.
    if (args.bltFlags & GR_BLT_BLEND) {
        const bool small = source->m_dims[0] <= GR_TEXMOD_SMALL_BLT_DIM && source->m_dims[1] <= GR_TEXMOD_SMALL_BLT_DIM;
        IGrTextureBudgetSpend(small ? GR_TEXMOD_COST_SMALL_BLT : GR_TEXMOD_COST_LARGE_BLT);
    }
}

// Does no clipping of its own and spends no budget: the rectangle goes to the blit and the dirty
// mark as given, so the caller must keep it inside both images.
void IGrTextureBltDirect(CIGrTexture2dData* data, const u8* const* sourceBits, GR_FORMAT sourceFormat,
                         const ImgDims& sourceDims, u32 levels, u32 destX, u32 destY, const ImgRect& sourceRect) {
    ASSERTMSG(data->m_ready, "m_ready");
    // Remembered before the allocation, since it decides below between a dirty rectangle and a
    // full change.
    const bool hadBits = data->m_bits != nullptr;
    if (!hadBits) {
        // The whole texture goes to the back ends, not only the pictures.
        data->m_bits = ImgMemAlloc(data->m_format, DimsOf(data), data->m_levels, nullptr);
        ClearLevels(data);
    }
    const u32 n = levels < data->m_levels ? levels : data->m_levels;
    BltRect(data, {destX, destY}, sourceBits, sourceFormat, sourceRect, sourceDims, n, 0, "ProcessBlt()");
    if (hadBits)
        IGrTextureAddDirtyRect(data, destX, destY, destX + sourceRect.x1 - sourceRect.x0,
                               destY + sourceRect.y1 - sourceRect.y0);
    else
        IGrTextureMarkChanged(data);
}
