// The baked light of the height samples, and the light textures of the
// chunks: the corner intensities of each cell spread over its texels,
// darkened by the chunk's shadow sub-samples, encoded as DXT5 whose alpha is
// the darkness and whose colour is the shadow tint.
#pragma once

#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct Terrain;
struct TrnChunk;
struct TrnTaskTexture;

// The intensity byte of sample O from its neighbours north, west, east and
// south (a missing neighbour takes O's height) and the light direction.
u8 TrnSampleIntensity(float zN, float zW, float zO, float zE, float zS, const Vec3* lightDir);
// The intensity of a grid of dims[0] x dims[1] samples (multiples of 32)
// whose heights come in 32 x 32 block order, appended to out in that order.
void TrnComputeIntensity(const u32 dims[2], const Vec3* lightDir, const float* blockHeights, TGrowArray<u8>* out);

// Texturing levels 0 to 3: a chunk's light texture has 8 >> level texels a
// cell, 256 >> level a side.
constexpr u32 TRN_TEX_LEVELS = 4;
constexpr u32 TRN_LIGHT_SIDE = 256;
// The light step's task steps from here on encode; below it they compute.
constexpr u32 TRN_LIGHT_ENCODE_STEP = 0x10000;

// The level a texture task works at: the chunk's texture level as the task's
// first phase copied it, so that a level change while the task runs (which
// queues another task) cannot change the sizes between its phases.
u32 TrnTexturingLevel(const TrnChunk* chunk);

// The light and colour images of the texture task are DXT images of a square
// side with every level: the levels one after another, the largest first,
// each level's 4 x 4 blocks row by row; a level under 4 texels a side takes
// one block, whose texels repeat the level's.
u32 TrnImageLevels(u32 side);
u32 TrnImageLevelOffset(u32 side, u32 level, u32 blockBytes);
u32 TrnImageBytes(u32 side, u32 blockBytes);
// Such an image as image memory for GrTextureCreate (GrImageAlloc's layout);
// the image is emptied. Give it away with GR_TEXTURE_TRANSFER_OWNERSHIP or
// free it with GrImageFree.
void* TrnImageTake(std::vector<u8>* image, GR_FORMAT format, u32 side);

// The texture task's phases: begin, shadow, light, blend, reduce, material.
constexpr u32 TRN_TEX_PHASE_BEGIN = 0;
constexpr u32 TRN_TEX_PHASE_SHADOW = 1;
constexpr u32 TRN_TEX_PHASE_LIGHT = 2;
constexpr u32 TRN_TEX_PHASE_BLEND = 3;
constexpr u32 TRN_TEX_PHASE_REDUCE = 4;
constexpr u32 TRN_TEX_PHASE_MATERIAL = 5;
// The texture task at the head of its queue, and its chunk.
TrnTaskTexture* TrnTexTask(Terrain* terrain);
TrnChunk* TrnTexTaskChunk(Terrain* terrain, const TrnTaskTexture* task);
// Takes cost units from *budget; false, leaving it as it was, when fewer are
// left.
bool TrnTexCharge(int* budget, int cost);
