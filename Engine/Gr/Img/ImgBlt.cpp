// Blits between formats: the converter registry, the choice between one
// direct pass and two passes through ARGB 8888, whole-image blits and
// rectangle blits that rebuild partly covered blocks of the lower levels.
#include "Engine/Gr/Img/Img.h"
#include "Engine/Gr/Img/Private/ImgPrivate.h"

#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"

namespace {

struct ImgBltLookup {
    GR_FORMAT dest;
    GR_FORMAT source;
    u32 flags;
};

class CImgBltKeyTraits {
public:
    using Key = ImgBltLookup;
    static u32 Hash(Key key) { return ImgBltKey(key.dest, key.source, key.flags); }
    template <class N>
    static u32 NodeHash(const N* node) {
        return ImgBltKey(node->m_destFormat, node->m_sourceFormat, node->m_flags);
    }
    template <class N>
    static bool Equal(const N* node, Key key) {
        return node->m_destFormat == key.dest && node->m_sourceFormat == key.source && node->m_flags == key.flags;
    }
};

using ImgBltRegistryT = HASH_DECLARE(CImgBlitter, CImgBltKeyTraits, m_link);

TImgRegistry<ImgBltRegistryT> s_bltRegistry;

// Scratch and inverse palette of one blit call.
struct BltPasses {
    const CImgBlitter* one = nullptr;
    const CImgBlitter* two = nullptr;
    u8* inverse = nullptr;
    u8* scratch = nullptr;

    ~BltPasses() {
        if (inverse)
            ImgPalFreeInverse(inverse);
        MemFree(scratch);
    }
};

void PreparePasses(BltPasses* passes, const u32*& destPalette, GR_FORMAT destFormat, const u32*& sourcePalette,
                   GR_FORMAT sourceFormat, u32 flags, u32 levels, std::size_t scratchTexels) {
    if (!(ImgFmtClassify(destFormat) & IMG_FMT_PALETTED))
        destPalette = nullptr;
    else
        ASSERT(destPalette);
    if (!(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED))
        sourcePalette = nullptr;
    else
        ASSERT(sourcePalette);
    ASSERT(levels < MAX_LEVEL_COUNT);
    ImgBltFindPasses(destFormat, sourceFormat, flags, destPalette == sourcePalette, &passes->one, &passes->two);
    if (passes->two)
        passes->scratch = (u8*)MEMREALLOC(nullptr, scratchTexels * 4, 0);
    if (destPalette)
        passes->inverse = ImgPalBuildInverse(destPalette);
}

void RunPasses(const BltPasses& passes, u8* dest, const u32* destPalette, u32 destPitch, const u8* source,
               const u32* sourcePalette, u32 sourcePitch, const ImgBltSize& size) {
    if (!passes.two) {
        passes.one->Blt(dest, destPalette, passes.inverse, destPitch, source, sourcePalette, sourcePitch, size);
        return;
    }
    passes.one->Blt(passes.scratch, nullptr, nullptr, size.cx * 4, source, sourcePalette, sourcePitch, size);
    passes.two->Blt(dest, destPalette, passes.inverse, destPitch, passes.scratch, nullptr, size.cx * 4, size);
}

// One axis of a rectangle blit, in blocks of level 0 of each side.
struct RectAxis {
    u32 destBlock, sourceBlock;  // block size in texels
    u64 destStart, destEnd;      // destination blocks
    u64 sourceStart;             // source blocks

    u64 OuterStart(u32 level) const { return destStart >> level; }
    u64 OuterEnd(u32 level) const { return (destEnd + (1ull << level) - 1) >> level; }
    u64 InnerEnd(u32 level) const { return destEnd >> level; }

    // Inner starts of both sides: the side with the larger blocks starts at
    // its first whole block; the other follows at the same offset.
    void InnerStarts(u32 level, u64* dest, u64* source) const {
        const u64 round = (1ull << level) - 1;
        const i64 destTexels = (i64)(destStart * destBlock);  // scaled by 2^level
        const i64 sourceTexels = (i64)(sourceStart * sourceBlock);
        if (destBlock >= sourceBlock) {
            *dest = (destStart + round) >> level;
            const i64 t = (i64)((*dest * destBlock) << level) + (sourceTexels - destTexels);
            *source = (u64)t / ((u64)sourceBlock << level);
        } else {
            *source = (sourceStart + round) >> level;
            const i64 t = (i64)((*source * sourceBlock) << level) + (destTexels - sourceTexels);
            *dest = (u64)t / ((u64)destBlock << level);
        }
    }

    // The two sides keep the same phase at this level.
    bool PhasesAgree(u32 level) const {
        const u64 d = destStart * destBlock, s = sourceStart * sourceBlock;
        const u64 texelMask = (1ull << level) - 1;
        if ((d & texelMask) != (s & texelMask))
            return false;
        if (destBlock > 1 || sourceBlock > 1) {
            const u64 m = (u64)(destBlock < sourceBlock ? destBlock : sourceBlock) << level;
            if (d % m != s % m)
                return false;
        }
        return true;
    }
};

}  // namespace

CImgBlitter::CImgBlitter(GR_FORMAT dest, GR_FORMAT source, u32 flags)
    : m_destFormat(dest), m_sourceFormat(source), m_flags(flags) {
    ASSERT(!ImgBltFind(dest, source, flags));
    s_bltRegistry->Add(this, ImgBltKey(dest, source, flags));
}

void ImgBltRegistryInit() {
    s_bltRegistry.Create();
}

const CImgBlitter* ImgBltFind(GR_FORMAT dest, GR_FORMAT source, u32 flags) {
    return s_bltRegistry->Find({dest, source, flags});
}

const CImgBlitter* ImgBltFirst() {
    return s_bltRegistry->Head();
}

const CImgBlitter* ImgBltNext(const CImgBlitter* blitter) {
    return s_bltRegistry->Next(blitter);
}

void ImgBltFindPasses(GR_FORMAT destFormat, GR_FORMAT sourceFormat, u32 flags, bool palettesEqual,
                      const CImgBlitter** passOne, const CImgBlitter** passTwo) {
    if (destFormat != sourceFormat || (flags & GR_BLT_BLEND) || palettesEqual) {
        if (const CImgBlitter* direct = ImgBltFind(destFormat, sourceFormat, flags)) {
            *passOne = direct;
            *passTwo = nullptr;
            return;
        }
    }
    *passOne = ImgBltFind(GR_FORMAT_ARGB8888, sourceFormat, 0);
    *passTwo = ImgBltFind(destFormat, GR_FORMAT_ARGB8888, flags);
    ASSERT(*passOne);
    ASSERT(*passTwo);
}

void ImgBltCalcPitches(u32* pitches, GR_FORMAT format, u32 width, u32 levels) {
    ImgDims blockSize;
    ImgFmtGetBlockSize(&blockSize, format);
    const u32 bitCount = ImgFmtGetBitCount(format);
    for (u32 level = 0; level < levels; ++level) {
        const u32 w = (ImgLevelDim(width, level) + blockSize.x - 1) & ~(blockSize.x - 1);
        pitches[level] = w * blockSize.y * bitCount / 8;
    }
}

void ImgBlt(u8* const* destBits, const u32* destPalette, GR_FORMAT destFormat, const u32* destPitches,
            const u8* const* sourceBits, const u32* sourcePalette, GR_FORMAT sourceFormat,
            const u32* sourcePitches, const ImgDims& dims, u32 levels, u32 flags, u32* passCount) {
    BltPasses passes;
    PreparePasses(&passes, destPalette, destFormat, sourcePalette, sourceFormat, flags, levels, (std::size_t)dims.x * dims.y);
    u32 destPitchBuf[MAX_LEVEL_COUNT], sourcePitchBuf[MAX_LEVEL_COUNT];
    if (!destPitches) {
        ImgBltCalcPitches(destPitchBuf, destFormat, dims.x, levels);
        destPitches = destPitchBuf;
    }
    if (!sourcePitches) {
        ImgBltCalcPitches(sourcePitchBuf, sourceFormat, dims.x, levels);
        sourcePitches = sourcePitchBuf;
    }
    for (u32 level = 0; level < levels; ++level) {
        ASSERTMSG(destBits[level], "destBits[level]");
        ASSERTMSG(sourceBits[level], "sourceBits[level]");
        const ImgBltSize size = {ImgLevelDim(dims.x, level), ImgLevelDim(dims.y, level)};
        RunPasses(passes, destBits[level], destPalette, destPitches[level], sourceBits[level], sourcePalette,
                  sourcePitches[level], size);
    }
    if (passCount)
        *passCount = passes.two ? 2 : 1;
}

void ImgBltRegenRect(u8* const* destBits, GR_FORMAT destFormat, const ImgDims& destDims, const u32* destPitches,
                     const ImgDims& blockSize, u32 blockBytes, const ImgRect& rect, u32 level) {
    ASSERTMSG(ImgIsPow2(destDims.x), "MathIsPow2(destDims.x)");
    ASSERTMSG(ImgIsPow2(destDims.y), "MathIsPow2(destDims.y)");
    ASSERT(rect.x1 > rect.x0);
    ASSERT(rect.y1 > rect.y0);
    ASSERT(level);
    u32 pitchBuf[MAX_LEVEL_COUNT];
    if (!destPitches) {
        ASSERT(level < MAX_LEVEL_COUNT);
        ImgBltCalcPitches(pitchBuf, destFormat, destDims.x, level + 1);
        destPitches = pitchBuf;
    }
    const u32 parentW = ImgLevelDim(destDims.x, level - 1), parentH = ImgLevelDim(destDims.y, level - 1);
    ImgDims viewDims = {(rect.x1 - rect.x0) * blockSize.x * 2, (rect.y1 - rect.y0) * blockSize.y * 2};
    viewDims.x = viewDims.x < parentW ? viewDims.x : parentW;
    viewDims.y = viewDims.y < parentH ? viewDims.y : parentH;
    u8* view[3] = {
        destBits[level - 1] + (std::size_t)2 * rect.x0 * blockBytes + (std::size_t)2 * rect.y0 * destPitches[level - 1],
        destBits[level] + (std::size_t)rect.x0 * blockBytes + (std::size_t)rect.y0 * destPitches[level],
        nullptr,
    };
    const u32 viewPitches[2] = {destPitches[level - 1], destPitches[level]};
    ImgMipGenerate(view, destFormat, &viewDims, viewPitches, 1, 2);
}

void ImgBltRect(u8* const* destBits, const u32* destPalette, GR_FORMAT destFormat, const ImgDims& destPos,
                const ImgDims& destDims, const u32* destPitches, const u8* const* sourceBits,
                const u32* sourcePalette, GR_FORMAT sourceFormat, const ImgRect& sourceRect,
                const ImgDims& sourceDims, const u32* sourcePitches, u32 levels, u32 bltFlags, u32* passCount) {
    ASSERTMSG(ImgIsPow2(destDims.x), "MathIsPow2(destDims.x)");
    ASSERTMSG(ImgIsPow2(destDims.y), "MathIsPow2(destDims.y)");
    ASSERTMSG(ImgIsPow2(sourceDims.x), "MathIsPow2(sourceDims.x)");
    ASSERTMSG(ImgIsPow2(sourceDims.y), "MathIsPow2(sourceDims.y)");
    ASSERT(destPos.x <= destDims.x);
    ASSERT(destPos.y <= destDims.y);
    ASSERT(sourceRect.x0 <= sourceDims.x);
    ASSERT(sourceRect.y0 <= sourceDims.y);
    ASSERT(sourceRect.x1 >= sourceRect.x0);
    ASSERT(sourceRect.y1 >= sourceRect.y0);
    ASSERT(!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || !(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA));
    ASSERT(!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || (ImgFmtClassify(destFormat) & IMG_FMT_COLOR));
    ASSERT(!(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA) || (ImgFmtClassify(destFormat) & IMG_FMT_ALPHA));
    ImgDims destBlock, sourceBlock;
    ImgFmtGetBlockSize(&destBlock, destFormat);
    ImgFmtGetBlockSize(&sourceBlock, sourceFormat);
    const u32 destBlockMaskX = destBlock.x - 1, destBlockMaskY = destBlock.y - 1;
    const u32 sourceBlockMaskX = sourceBlock.x - 1, sourceBlockMaskY = sourceBlock.y - 1;
    ASSERT(!(destDims.x & destBlockMaskX));
    ASSERT(!(destDims.y & destBlockMaskY));
    ASSERT(!(sourceDims.x & sourceBlockMaskX));
    ASSERT(!(sourceDims.y & sourceBlockMaskY));
    ASSERT(levels);

    // Clip to the destination and the source.
    u32 width = sourceRect.x1 - sourceRect.x0, height = sourceRect.y1 - sourceRect.y0;
    width = width < destDims.x - destPos.x ? width : destDims.x - destPos.x;
    height = height < destDims.y - destPos.y ? height : destDims.y - destPos.y;
    width = width < sourceDims.x - sourceRect.x0 ? width : sourceDims.x - sourceRect.x0;
    height = height < sourceDims.y - sourceRect.y0 ? height : sourceDims.y - sourceRect.y0;
    const ImgRect destRect = {destPos.x, destPos.y, destPos.x + width, destPos.y + height};
    const ImgRect srcRect = {sourceRect.x0, sourceRect.y0, sourceRect.x0 + width, sourceRect.y0 + height};
    ASSERT(!(destRect.x0 & destBlockMaskX));
    ASSERT(!(destRect.y0 & destBlockMaskY));
    ASSERT(!(destRect.x1 & destBlockMaskX));
    ASSERT(!(destRect.y1 & destBlockMaskY));
    ASSERT(!(srcRect.x0 & sourceBlockMaskX));
    ASSERT(!(srcRect.y0 & sourceBlockMaskY));
    ASSERT(!(srcRect.x1 & sourceBlockMaskX));
    ASSERT(!(srcRect.y1 & sourceBlockMaskY));

    BltPasses passes;
    PreparePasses(&passes, destPalette, destFormat, sourcePalette, sourceFormat, bltFlags, levels, (std::size_t)width * height);
    u32 destPitchBuf[MAX_LEVEL_COUNT], sourcePitchBuf[MAX_LEVEL_COUNT];
    if (!destPitches) {
        ImgBltCalcPitches(destPitchBuf, destFormat, destDims.x, levels);
        destPitches = destPitchBuf;
    }
    if (!sourcePitches) {
        ImgBltCalcPitches(sourcePitchBuf, sourceFormat, sourceDims.x, levels);
        sourcePitches = sourcePitchBuf;
    }
    const u32 destBlockBytes = destBlock.x * destBlock.y * ImgFmtGetBitCount(destFormat) / 8;
    const u32 sourceBlockBytes = sourceBlock.x * sourceBlock.y * ImgFmtGetBitCount(sourceFormat) / 8;

    const RectAxis ax = {destBlock.x, sourceBlock.x, destRect.x0 / destBlock.x, destRect.x1 / destBlock.x,
                         srcRect.x0 / sourceBlock.x};
    const RectAxis ay = {destBlock.y, sourceBlock.y, destRect.y0 / destBlock.y, destRect.y1 / destBlock.y,
                         srcRect.y0 / sourceBlock.y};
    // A format without a mip filter (bump, depth, float, DXTN, paletted) may
    // come from a file: its lower levels keep what they have where the
    // rectangle only partly covers them.
    const bool rebuild = ImgMipCanGenerate(destFormat) != 0;
    auto regen = [&](u64 x0, u64 y0, u64 x1, u64 y1, u32 level) {
        if (rebuild && x1 > x0 && y1 > y0) {
            const ImgRect r = {(u32)x0, (u32)y0, (u32)x1, (u32)y1};
            ImgBltRegenRect(destBits, destFormat, destDims, destPitches, destBlock, destBlockBytes, r, level);
        }
    };

    u32 level = 0;
    for (;;) {
        u64 innerX0, innerY0, sourceX0, sourceY0;
        ax.InnerStarts(level, &innerX0, &sourceX0);
        ay.InnerStarts(level, &innerY0, &sourceY0);
        const u64 innerX1 = ax.InnerEnd(level), innerY1 = ay.InnerEnd(level);
        if (innerX1 <= innerX0 || innerY1 <= innerY0)
            break;
        ASSERTMSG(destBits[level], "destBits[level]");
        ASSERTMSG(sourceBits[level], "sourceBits[level]");
        u8* dest = destBits[level] + innerX0 * destBlockBytes + innerY0 * destPitches[level];
        const u8* source = sourceBits[level] + sourceX0 * sourceBlockBytes + sourceY0 * sourcePitches[level];
        const ImgBltSize size = {(u32)(innerX1 - innerX0) * destBlock.x, (u32)(innerY1 - innerY0) * destBlock.y};
        RunPasses(passes, dest, destPalette, destPitches[level], source, sourcePalette, sourcePitches[level], size);
        if (level) {
            const u64 outerX0 = ax.OuterStart(level), outerY0 = ay.OuterStart(level);
            const u64 outerX1 = ax.OuterEnd(level), outerY1 = ay.OuterEnd(level);
            regen(outerX0, outerY0, outerX1, innerY0, level);
            regen(outerX0, innerY1, outerX1, outerY1, level);
            regen(outerX0, innerY0, innerX0, innerY1, level);
            regen(innerX1, innerY0, outerX1, innerY1, level);
        }
        ++level;
        if (level == levels)
            break;
        if (ax.InnerEnd(level) <= ax.OuterStart(level) || ay.InnerEnd(level) <= ay.OuterStart(level) ||
            !ax.PhasesAgree(level) || !ay.PhasesAgree(level))
            break;
    }
    ASSERT(level);
    // The rest of the chain is rebuilt from the destination's own levels.
    for (; level < levels; ++level)
        regen(ax.OuterStart(level), ay.OuterStart(level), ax.OuterEnd(level), ay.OuterEnd(level), level);
    if (passCount)
        *passCount = passes.two ? 2 : 1;
}
