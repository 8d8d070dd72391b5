// The calls between the terrain's update, geometry, texturing, lighting and
// blending: the task steps and what they ask of each other.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Terrain/Private/TrnGrid.h"

struct Terrain;
struct TrnChunk;
struct TrnTexState;

// Vertex records, in the numbering of the chunk's level of detail.
struct TrnLowVertex {
    float pos[3];
    float normal[3];  // not normalised
    float uv[2];
};
static_assert(sizeof(TrnLowVertex) == 32);
struct TrnHighVertex {
    float pos[3];
    float normal[3];
    float tile[6];  // three layers' tile texture coordinates
    float chunkUv[2];
};
static_assert(sizeof(TrnHighVertex) == 56);
constexpr u32 TRN_LOW_VERTICES = 33 * 33;
constexpr u32 TRN_HIGH_VERTICES = 32 * 32 * 4;

// Update (TrnUpdate.cpp).
void TrnFlush(Terrain* terrain);
// Request counter + 1, then a refresh of the active window (TRN_REFRESH_*).
void TrnRefreshWindow(Terrain* terrain, u32 flags);
void TrnRequest(Terrain* terrain, const u32 chunks[4], u32 flags);
void TrnCompleteChunk(Terrain* terrain, TrnChunk* chunk, u32 budget);

// Geometry (TrnGeometry.cpp).
void TrnBuildLowVertices(Terrain* terrain, const u32 coord[2]);
void TrnBuildHighVertices(Terrain* terrain, const u32 coord[2]);
void TrnChunkInstall(TrnChunk* chunk, Terrain* terrain);

// Texturing (TrnTex.cpp and its materials and tiles): phases 0 and 5.
void TrnTexDestroy(TrnTexState* state);
void TrnTexBegin(Terrain* terrain, const u32 chunk[2]);
void TrnTexAbandon(TrnTexState* state);
int TrnTexMakeMaterial(TrnTexState* state, Terrain* terrain, int* budget);

// Lighting (TrnLight.cpp): phases 1 and 2, and the light task.
int TrnTexShadowStep(TrnTexState* state, Terrain* terrain, int* budget);
int TrnTexLightStep(TrnTexState* state, Terrain* terrain, int* budget);
void TrnUpdateIntensity(Terrain* terrain, const TrnRect* samples);

// Blending (TrnBlend.cpp): phases 3 and 4, and the high-detail layers.
int TrnTexBlendStep(TrnTexState* state, Terrain* terrain, int* budget);
int TrnTexReduceStep(TrnTexState* state, Terrain* terrain, int* budget);
void TrnTexVertexLayers(TrnTexState* state, Terrain* terrain, const u32 cornerTiles[4], u8 order, u32 surface,
                        TrnHighVertex* out);
