// The ground cover's rules, open to the module's tests: the atlas packing
// and the clusters' distance fade.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr u32 ZONE_ATLAS_CLASSES = 17;  // 8 x 8 up to 2048 x 2048
constexpr u32 ZONE_ATLAS_MAX_SIDE = 2048;
constexpr u32 ZONE_CLUSTER_CELLS = 4;   // a cluster is 4 x 4 level-0 cells
constexpr float ZONE_CLUSTER_FADE = 768.0f;
constexpr float ZONE_LIGHT_SPAN = 3072.0f;  // the light texture spans a terrain chunk
constexpr u32 ZONE_CLUSTER_LAYER = 8;

// Places n textures of dims[i] = {w, h} in one atlas: their corners in pos
// and the atlas size in atlas. False when they do not fit in 2048 x 2048
// (logged; every corner is then (0, 0)). slotDims, when given, gets the
// size of each texture's place, which differs from its own for a texture
// that packs as 8 x 8.
bool ZnAtlasPack(u32 n, const u32 (*dims)[2], u32 (*pos)[2], u32 atlas[2], u32 (*slotDims)[2]);
// The packing class of a texture: log2(w h) - 6, 0 for one that packs as 8 x 8.
u32 ZnAtlasClass(u32 w, u32 h);
// A cluster's opacity byte at distance d from the camera at density n.
u8 ZnClusterAlpha(u32 density, float d);
