// The cloud layers: flat discs high over the map, one for each of the two
// heaviest records at the viewer, faded by the viewer's height from them and
// cut away where the ground reaches into them by a per-altitude alpha
// texture made from the terrain.
#pragma once

#include "Engine/Map/Environment/Private/EnvParts.h"

enum : u32 {
    CLOUD_ALPHA_MAX = 5,
    CLOUD_LAYERS = 2,
    CLOUD_RINGS = 7,
    CLOUD_RING_VERTICES = 24,
    CLOUD_VERTICES = 1 + CLOUD_RINGS * CLOUD_RING_VERTICES,
    CLOUD_INDICES = 3 * (CLOUD_RING_VERTICES + 2 * (CLOUD_RINGS - 1) * (CLOUD_RING_VERTICES - 1)),
    CLOUD_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1),
};
constexpr float CLOUD_DISC_RADIUS = 28072.0f;
// Map units one texture repeat covers.
constexpr float CLOUD_TEXTURE_SPAN = 56144.0f;

struct EnvCloudVertex {
    float x, y, z;
    u32 color;  // ARGB
    float u, v;
};

struct EnvClouds {
    HGrTexture alphaMaps[CLOUD_ALPHA_MAX] = {};
    float alphaAltitudes[CLOUD_ALPHA_MAX] = {};  // the key of each texture
    u32 alphaCount = 0;
    // The contributions the models were built for; dirty forces a rebuild.
    bool dirty = true;
    i32 built[CLOUD_LAYERS] = {};
    u32 builtCount = 0;
    float scroll[2] = {};
    Environment* env = nullptr;
    HGrGeoset disc = nullptr;
    HGrModel models[CLOUD_LAYERS] = {};
    u32 usesAlpha[CLOUD_LAYERS] = {};
    TGrowArray<EnvSelect> contributions{32};
    u32 modelBuilds = 0;  // times the models were built
};

// The disc: CLOUD_VERTICES vertices and CLOUD_INDICES indices.
void EnvCloudsMakeDisc(EnvCloudVertex* vertices, u16* indices);
// Sorts a selection heaviest first (ties keep their order); past max
// entries keeps the first max, their weights divided by their sum.
void EnvSelectKeepHeaviest(TGrowArray<EnvSelect>* select, u32 max);
// The alpha of a texel of an altitude's texture over ground of an altitude
// (up positive): full below the band under the clouds, none above it.
u32 EnvCloudsAlphaByte(float ground, float altitude, float bandShare);
// A layer's alpha at a viewer: 0 hides it and every lighter layer.
u32 EnvCloudsAlpha(const EnvSettings* record, float weight, const Vec3* viewerPos);
