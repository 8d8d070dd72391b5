// Image library: pixel formats, image memory, blits between formats through
// a registry of converters, and the DXT block codec. Keeps no mutable state
// after ImgStaticInit; any thread may work on images that it owns.
#pragma once

#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Img/GrFormat.h"

// ---------------------------------------------------------------------------
// Start-up: fills the converter registry and checks the constant tables.
// Calls BaseStaticInit first; runs once.
void ImgStaticInit();

// ---------------------------------------------------------------------------
// Pixel formats

enum : u32 {
    IMG_FMT_COMPRESSED = 0x001,
    IMG_FMT_PACKED_COLOR = 0x002,
    IMG_FMT_PACKED_LUMINANCE = 0x004,
    IMG_FMT_PALETTED = 0x008,
    IMG_FMT_COLOR = 0x010,
    IMG_FMT_ALPHA = 0x020,
    IMG_FMT_ALPHA_1BIT = 0x040,
    IMG_FMT_ALPHA_MULTIBIT = 0x080,
    IMG_FMT_LUMINANCE = 0x100,
    IMG_FMT_RED_IN_ALPHA = 0x200,
    IMG_FMT_SIGNED = 0x400,
    IMG_FMT_REVERSED = 0x800,
};

enum : u32 { DXT_BLOCK_CX = 4, DXT_BLOCK_CY = 4 };

// Dimensions, block sizes and positions: {x, y}.
struct ImgDims {
    u32 x;
    u32 y;
};
// A rectangle, end exclusive.
struct ImgRect {
    u32 x0, y0, x1, y1;
};
// The size of a converted region in texels.
struct ImgBltSize {
    u32 cx;
    u32 cy;
};

struct ImgFmtMasks {
    u32 blue, green, red, alpha;
    bool operator==(const ImgFmtMasks&) const = default;
};

u32 ImgFmtClassify(GR_FORMAT format);
u32 ImgFmtGetBitCount(GR_FORMAT format);
u32 ImgFmtGetAlphaBits(GR_FORMAT format);
ImgDims* ImgFmtGetBlockSize(ImgDims* blockSize, GR_FORMAT format);
const wchar* ImgFmtGetName(GR_FORMAT format);
ImgFmtMasks* ImgFmtGetMasks(ImgFmtMasks* masks, GR_FORMAT format);
// GR_FORMATS when no packed format has these masks.
GR_FORMAT ImgFmtFromMasks(const ImgFmtMasks& masks, u32 luminance);
// One packed value between two packed colour or luminance formats.
u32 ImgFmtConvertColor(GR_FORMAT destFormat, GR_FORMAT sourceFormat, u32 value);

// Channel precision: twelve sub-tables that widen (bit replication) or
// narrow (nearest value) a channel between 4, 5, 6 and 8 bits.
enum : u32 {
    IMG_PREC_UP_5_4 = 0,    // EQ_UP(5, 4, a)
    IMG_PREC_UP_6_4 = 16,   // EQ_UP(6, 4, a)
    IMG_PREC_UP_8_4 = 32,   // EQ_UP(8, 4, a)
    IMG_PREC_DN_4_5 = 48,   // EQ_DN(4, 5, a)
    IMG_PREC_UP_6_5 = 80,   // EQ_UP(6, 5, a)
    IMG_PREC_UP_8_5 = 112,  // EQ_UP(8, 5, a)
    IMG_PREC_DN_4_6 = 144,  // EQ_DN(4, 6, a)
    IMG_PREC_DN_5_6 = 208,  // EQ_DN(5, 6, a)
    IMG_PREC_UP_8_6 = 272,  // EQ_UP(8, 6, a)
    IMG_PREC_DN_4_8 = 336,  // EQ_DN(4, 8, a)
    IMG_PREC_DN_5_8 = 592,  // EQ_DN(5, 8, a)
    IMG_PREC_DN_6_8 = 848,  // EQ_DN(6, 8, a)
    IMG_PREC_ENTRIES = 1104,
};
extern const i32 g_imgPrecTable[IMG_PREC_ENTRIES];

inline u32 ImgPrec(u32 subTable, u32 a) {
    return (u32)g_imgPrecTable[subTable + a];
}

// Alpha tables shared by the converters. g_alphaBlendTable[a][v] blends an
// 8-bit value v by a 4-bit alpha a; [a][v] + [15 - a][v] == v.
extern const u32 g_alphaBlendTable[16][256];
// A 4-bit alpha n widened to 8 bits in the top byte of an ARGB value.
extern const u32 g_alphaExpandTable[16];

// ---------------------------------------------------------------------------
// Image memory. One heap block: a null-terminated table of level pointers,
// an optional 1024-byte palette, then the levels, smallest first. Level 0 is
// the largest. A cube image is six face pointers followed by six such faces.

using ImgBits = u8**;

enum : u32 {
    IMG_PALETTE_BYTES = 1024,
    IMG_LEVEL_SLOTS_MIN = 12,
    IMG_LEVEL_SLOTS_SPARE = 5,
    IMG_CUBE_FACES = 6,
    MAX_LEVEL_COUNT = 13,
};

u32 ImgCalcLevelCount(const ImgDims& dims);
u32 ImgCalcLevelSize(u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 level);
u32 ImgCalcFormatLevelSize(GR_FORMAT format, const ImgDims& dims, u32 level);

// levels 0 (or more than the full chain) means the full chain. With a palette
// pointer and a paletted format the block gets a palette (not cleared).
ImgBits ImgMemAlloc(GR_FORMAT format, const ImgDims& dims, u32 levels, u32** palette);
ImgBits ImgMemAllocBits(u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 levels, u32** palette,
                        bool paletted);
ImgBits* ImgMemAllocCube(GR_FORMAT format, const ImgDims& dims, u32 levels);
ImgBits* ImgMemAllocCubeBits(u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 levels);
// Gives the image `levels` levels whose level 0 has `dims`, keeping the
// smaller levels. Consumes bits when it returns a different block.
ImgBits ImgMemSetLevelCount(ImgBits bits, GR_FORMAT format, const ImgDims& dims, u32 levels);
ImgBits ImgMemSetLevelCountBits(ImgBits bits, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims,
                                u32 levels);
// 1 when the block has exactly the layout that ImgMemAlloc would give.
u32 ImgMemValidate(const void* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, u32 paletted);
u32 ImgMemValidateBits(const void* bits, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims, u32 levels,
                       u32 paletted);
u32 ImgMemValidateCube(const void* bits, GR_FORMAT format, const ImgDims& dims, u32 levels);
u32 ImgMemValidateCubeBits(const void* bits, u32 bitCount, const ImgDims& blockSize, const ImgDims& dims,
                           u32 levels);

// ---------------------------------------------------------------------------
// Blits

// A converter of rows of one source format into one destination format under
// one set of blit flags. Concrete converters are created by the register
// functions that ImgStaticInit calls; the constructor adds the object to
// the registry, and the objects live until exit.
class CImgBlitter {
public:
    CImgBlitter(GR_FORMAT dest, GR_FORMAT source, u32 flags);
    CImgBlitter(const CImgBlitter&) = delete;
    CImgBlitter& operator=(const CImgBlitter&) = delete;

    // destBits and sourceBits point at the first texel (block) of the region;
    // pitches are the bytes between rows of texels (rows of blocks); size is
    // in texels of the destination level. destInverse is the inverse palette
    // of a paletted destination, else null.
    virtual void Blt(u8* destBits, const u32* destPalette, const u8* destInverse, u32 destPitch,
                     const u8* sourceBits, const u32* sourcePalette, u32 sourcePitch,
                     const ImgBltSize& size) const = 0;

    GR_FORMAT m_destFormat;
    GR_FORMAT m_sourceFormat;
    u32 m_flags;
    THashLink<CImgBlitter> m_link;

protected:
    ~CImgBlitter() = default;
};

// The registry key: it selects the slot only, the three fields decide.
inline u32 ImgBltKey(GR_FORMAT dest, GR_FORMAT source, u32 flags) {
    return ((((u32)source << 3) | (u32)dest) << 3) | flags;
}

const CImgBlitter* ImgBltFind(GR_FORMAT dest, GR_FORMAT source, u32 flags);
void ImgBltFindPasses(GR_FORMAT destFormat, GR_FORMAT sourceFormat, u32 flags, bool palettesEqual,
                      const CImgBlitter** passOne, const CImgBlitter** passTwo);
// Every registered converter in registration order.
const CImgBlitter* ImgBltFirst();
const CImgBlitter* ImgBltNext(const CImgBlitter* blitter);

// One row pitch per level of a packed image.
void ImgBltCalcPitches(u32* pitches, GR_FORMAT format, u32 width, u32 levels);

// Converts `levels` whole levels; null pitch arrays mean packed levels.
// passCount (optional) receives 1, or 2 when the blit went through ARGB 8888.
void ImgBlt(u8* const* destBits, const u32* destPalette, GR_FORMAT destFormat, const u32* destPitches,
            const u8* const* sourceBits, const u32* sourcePalette, GR_FORMAT sourceFormat,
            const u32* sourcePitches, const ImgDims& dims, u32 levels, u32 flags, u32* passCount);
// Converts sourceRect of every level to destPos and rebuilds the destination's
// lower levels over the footprint where the rectangle does not map onto whole
// blocks.
void ImgBltRect(u8* const* destBits, const u32* destPalette, GR_FORMAT destFormat, const ImgDims& destPos,
                const ImgDims& destDims, const u32* destPitches, const u8* const* sourceBits,
                const u32* sourcePalette, GR_FORMAT sourceFormat, const ImgRect& sourceRect,
                const ImgDims& sourceDims, const u32* sourcePitches, u32 levels, u32 flags, u32* passCount);
// Recomputes rect (in blocks) of destination level `level` from level - 1.
void ImgBltRegenRect(u8* const* destBits, GR_FORMAT destFormat, const ImgDims& destDims, const u32* destPitches,
                     const ImgDims& blockSize, u32 blockBytes, const ImgRect& rect, u32 level);

// ---------------------------------------------------------------------------
// Palettes and mip levels (used by the blits)

// 65537 bytes: the palette index of every RGB 565 colour, then the index for
// transparent texels. Freed with ImgPalFreeInverse.
u8* ImgPalBuildInverse(const u32* palette);
void ImgPalFreeInverse(u8* inverse);
u32 ImgPalHasAlpha(const u32* palette);

// Writes levels levelsProvided to levelsRequested - 1 from the levels above.
// pitches: null, or one pitch per level (0 = packed).
void ImgMipGenerate(u8* const* bits, GR_FORMAT format, const ImgDims* dims, const u32* pitches,
                    u32 levelsProvided, u32 levelsRequested);
// 1 when ImgMipGenerate has a filter for the format.
u32 ImgMipCanGenerate(GR_FORMAT format);

// ---------------------------------------------------------------------------
// DXT block codec. Pixels are ARGB 8888 values, 16 per block in row order.

enum DxtColorMode : u32 {
    DXT_COLOR_OPAQUE = 0,       // colour block; every pixel counts as opaque
    DXT_COLOR_ALPHA_1BIT = 1,   // colour block; alpha below 128 is transparent
    DXT_COLOR_EXPLICIT = 2,     // explicit alpha block, colour block
    DXT_COLOR_INTERPOLATED = 3, // interpolated alpha block, colour block
};
enum DxtAlphaTreatment : u32 {
    DXT_ALPHA_STRAIGHT = 0,
    DXT_ALPHA_PREMULTIPLIED = 1,
    DXT_ALPHA_BRIGHTNESS = 2,
    DXT_ALPHA_ONLY = 3,
};
// Decoder block types.
enum : u32 {
    DXT_BLOCK_COLOR = 1,
    DXT_BLOCK_EXPLICIT = 2,
    DXT_BLOCK_INTERPOLATED = 3,
};

// Writes 2 or 4 words; the pixels are working storage and are changed.
void ImgDxtEncodeBlock(u32* dest, u32* wordCount, u32 pixels[16], DxtColorMode mode, DxtAlphaTreatment treatment);
void ImgDxtDecodeBlock(u32 pixels[16], const void* block, u32 blockType, DxtAlphaTreatment treatment);
// A colour block whose every pixel decodes to (nearly) the colour.
void ImgDxtEncodeColorBlock(void* block, u32 argb, bool allowThreeColor);
// An interpolated alpha block of one alpha (0 to 255).
void ImgDxtEncodeAlphaBlock(void* block, u32 alpha);
// Replace or read only the alpha bytes of the pixels.
void ImgDxtDecodeAlpha(u32 pixels[16], const void* block);
void ImgDxtEncodeAlpha(void* block, const u32 pixels[16]);

// ---------------------------------------------------------------------------
// --- mips and flips ---

// Mirrors levels 0 to levels - 1 in place: flipX exchanges left and right,
// flipY top and bottom (0 or 1 each; both is a half turn). dims are level 0's.
void ImgFlip(u8* const* bits, GR_FORMAT format, ImgDims dims, u32 levels, u32 flipX, u32 flipY);

// ---------------------------------------------------------------------------
// --- adjust, palette, scale ---

struct Vec2;

// Colour adjustment: an affine colour matrix of three rows (new blue, green,
// red); in each row three factors of the old blue, green, red (0 to 255) and
// an added offset in the same units. Alpha is never changed.
struct ImgAdjMatrix {
    float m[3][4];
};

void ImgAdjMatrixIdentity(ImgAdjMatrix* m);
// m := a x m: first m, then a.
void ImgAdjMatrixConcat(const ImgAdjMatrix& a, ImgAdjMatrix* m);
// v -> contrast * v + (1 - contrast) * 128 + 256 * brightness, per channel.
void ImgAdjMatrixBrightnessContrastRgb(float blueBrightness, float greenBrightness, float redBrightness,
                                       float contrast, ImgAdjMatrix* m);
void ImgAdjMatrixBrightnessContrast(float brightness, float contrast, ImgAdjMatrix* m);
void ImgAdjMatrixScale(float blueGain, float greenGain, float redGain, ImgAdjMatrix* m);
// Rotates the chroma plane by angle (radians), scales it by saturation and
// the grey axis by luminance.
void ImgAdjMatrixHueSaturation(float angle, float saturation, float luminance, ImgAdjMatrix* m);
// Whether ImgAdjApply takes the format: colour and luminance formats with an adjuster.
u32 ImgAdjCanApply(GR_FORMAT format);
// Adjusts levels 0 to levels - 1 in place; level 0 has dims.
void ImgAdjApply(u8* const* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, const ImgAdjMatrix* matrix);

// The alpha (0 to 255) of the DXT5 texel nearest below uv (0 to 1) of one
// level; bits is the level's first block.
u32 ImgSampleAlpha(const void* bits, GR_FORMAT format, const ImgDims& dims, const Vec2& uv);
// Expands one of two 7-bit masks packed in the alpha (0-127 the low half,
// 128-255 the high half) to full range in every level of an ARGB 8888 or
// DXT5 image.
void ImgUnpack(u8* const* bits, GR_FORMAT format, const ImgDims& dims, u32 levels, u32 lowHalf);

// Resamples packed ARGB 8888 pixels with a cubic filter of the given
// sharpness (0.5 is Catmull-Rom); sampling wraps around the edges.
void ImgScale(u32* dest, const ImgDims& destDims, const u32* source, const ImgDims& sourceDims, float sharpness);
// Halving of a power-of-two image (source dims twice the dest dims).
void ImgScaleHalf(u32* dest, const u32* source, const ImgDims& sourceDims, float sharpness);
void ImgScaleCubic(u32* dest, const ImgDims& destDims, const u32* source, const ImgDims& sourceDims,
                   float sharpness);

// --- image files ---
#include "Engine/Gr/Img/ImgFile.h"
