// The terrain's texture block kernels: tile layers composed into one DXT1
// block, 2 x 2 DXT1 blocks halved into one for the next mip level, and light
// intensities encoded as inverted 8-level alpha blocks. Blocks are the GPU's
// bytes, little-endian, packed and unpacked explicitly.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// A tile layer: 64 bits of 4-bit alpha (texel 0 lowest), then a DXT1 colour
// part {u16 colour0, u16 colour1 (RGB 565), u32 indices}, always read in
// 4-colour mode.
constexpr u32 TRN_LAYER_BLOCK_BYTES = 16;
// A DXT1 colour part, written with colour0 > colour1 whenever they differ.
constexpr u32 TRN_COLOUR_BLOCK_BYTES = 8;
// A DXT5 block: alpha a0, a1 and 48 bits of 3-bit codes, then the caller's
// colour word and zero indices.
constexpr u32 TRN_INTENSITY_BLOCK_BYTES = 16;
// Layers a cell's colour is composed from.
constexpr u32 TRN_BLEND_LAYERS = 3;

struct TrnLayerBlock {
    u8 bytes[TRN_LAYER_BLOCK_BYTES];
};
struct TrnColourBlock {
    u8 bytes[TRN_COLOUR_BLOCK_BYTES];
};
struct TrnIntensityBlock {
    u8 bytes[TRN_INTENSITY_BLOCK_BYTES];
};

// Composes layers 0 to 2 (an absent layer is one whose alpha is all zero).
void TrnBlendLayers(const TrnLayerBlock* const layers[TRN_BLEND_LAYERS], TrnColourBlock* out);

// The base *first (its alpha ignored) with every further layer blended over
// it in order; returns out. first must not equal end.
TrnColourBlock* TrnComposeBlocks(const TrnLayerBlock* const* first, const TrnLayerBlock* const* end,
                                 TrnColourBlock* out);

// blocks[0], blocks[1], blocks[rowStride] and blocks[rowStride + 1], a 2 x 2
// group, averaged into one block.
void TrnHalveBlocks(const TrnColourBlock* blocks, u32 rowStride, TrnColourBlock* out);

// The 4 x 4 texels (rows rowStride bytes apart) as an alpha block of
// 255 - intensity; half receives the four 2 x 2 averages (two bytes in each of
// two rows, rowStride apart). half may point into texels.
void TrnEncodeIntensity(const u8* texels, u32 rowStride, u32 colourWord, TrnIntensityBlock* out, u8* half);
