// Mip filters and flip routines: the per-format objects behind ImgMipGenerate
// and ImgFlip, and the arithmetic the compressed filters share.
#pragma once

#include "Engine/Gr/Img/Img.h"

// ---------------------------------------------------------------------------
// Mip filters. One object per format; the constructor adds it to the
// registry (created by the register functions that ImgStaticInit calls).

class CImgShrinker {
public:
    explicit CImgShrinker(GR_FORMAT format);
    CImgShrinker(const CImgShrinker&) = delete;
    CImgShrinker& operator=(const CImgShrinker&) = delete;

    // destBits and sourceBits point at the first texel (block) of the levels;
    // pitches are bytes per row of texels (rows of blocks), 0 = packed.
    // destDims are the destination level's; the source is twice as large
    // along each halved axis.
    virtual void ShrinkXY(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                          u32 sourcePitch) const = 0;
    virtual void ShrinkX(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                         u32 sourcePitch) const = 0;
    virtual void ShrinkY(u8* destBits, u32 destPitch, const ImgDims* destDims, const u8* sourceBits,
                         u32 sourcePitch) const = 0;

    GR_FORMAT m_format;
    THashLink<CImgShrinker> m_link;

protected:
    ~CImgShrinker() = default;
};

// The registered filter of a format, or null.
const CImgShrinker* ImgMipFind(GR_FORMAT format);

// Averages of 32-bit ARGB texels: equal alphas give rounded means and the
// common alpha; differing alphas weight colour by alpha and average alpha,
// both truncating.
u32 ImgMipAverage4(u32 t0, u32 t1, u32 t2, u32 t3);
u32 ImgMipAverage2(u32 t0, u32 t1);
// Undoes premultiplied alpha (truncating, limited to 255); alpha 0 stays.
u32 ImgMipUnpremultiply(u32 t);

// ---------------------------------------------------------------------------
// Flip routines, keyed by (flip kind, flipX, flipY). The flip kind is the bit
// count of an uncompressed format (8, 16, 24, 32) or the block layout of a
// compressed one.

enum : u32 {
    IMG_FLIP_KIND_DXT1 = 0,  // colour block
    IMG_FLIP_KIND_DXT3 = 1,  // explicit alpha block, colour block
    IMG_FLIP_KIND_DXT5 = 2,  // interpolated alpha block, colour block
    IMG_FLIP_KIND_DXTA = 3,  // interpolated alpha block
};

class CImgFlipper {
public:
    CImgFlipper(u32 kind, u32 flipX, u32 flipY);
    CImgFlipper(const CImgFlipper&) = delete;
    CImgFlipper& operator=(const CImgFlipper&) = delete;

    // Flips one level in place; pitch is the bytes between rows of texels
    // (rows of blocks).
    virtual void Flip(u8* bits, const ImgDims* dims, u32 pitch) const = 0;

    u32 m_kind;
    u32 m_flipX;
    u32 m_flipY;
    THashLink<CImgFlipper> m_link;

protected:
    ~CImgFlipper() = default;
};

const CImgFlipper* ImgFlipFind(u32 kind, u32 flipX, u32 flipY);

// Levels that fit in one block (1 to 4 texels each way): the texels inside
// the level are mirrored, the rest of the block and its endpoints stay.
void ImgFlipBlockDxt1(u8* block, const ImgDims* dims, u32 flipX, u32 flipY);
void ImgFlipBlockDxt3(u8* block, const ImgDims* dims, u32 flipX, u32 flipY);
void ImgFlipBlockDxt5(u8* block, const ImgDims* dims, u32 flipX, u32 flipY);
void ImgFlipBlockDxtA(u8* block, const ImgDims* dims, u32 flipX, u32 flipY);
