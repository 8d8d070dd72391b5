// The sky: a dome of vertex-coloured rings over a colour ramp and scrolling
// clouds, a lower second dome of clouds, and the sun sprite; the heaviest
// two records at the viewer blended by weight.
#pragma once

#include <string>
#include <vector>

#include "Engine/Map/Environment/Private/EnvParts.h"

enum : u32 {
    SKY_MAX_LAYERS = 2,
    SKY_RINGS = 11,
    SKY_RING_VERTICES = 24,
    SKY_DOME_VERTICES = SKY_RINGS * SKY_RING_VERTICES,
    SKY_DOME_INDICES = 6 * (SKY_RINGS - 1) * (SKY_RING_VERTICES - 1),
    SKY_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE | GR_FVF_TEXCOORDS(1),
    // The device's capability bits (metric 19): programs at all, and
    // materials made of them.
    SKY_CAPS_SHADER_MODEL = 0x2000000,
    SKY_CAPS_PIXEL_SHADERS = 0x8000,
    SKY_CAPS_PROGRAMS = 0x200,
};
// The first haze value when the haze distance is 0.
constexpr float SKY_HAZE_NONE = 100000000.0f;

struct EnvSkyVertex {
    float x, y, z;
    u32 color;  // ARGB
    float u, v;
};

struct EnvSkyRamp {
    std::u16string name;
    HGrTexture texture;  // null until the domes are built
};

struct EnvSky {
    u32 weightIds[SKY_MAX_LAYERS] = {};
    // The selection the materials were built for; dirty forces a rebuild.
    bool dirty = true;
    i32 built[SKY_MAX_LAYERS] = {};
    u32 builtCount = 0;
    u32 scrollIds[2] = {};
    u32 hasCloud2 = 1;
    Environment* env = nullptr;
    float domeRadius = 0;
    float farDist = 0;
    u32 hazeId = 0;
    u32 domesBuilt = 0;
    HGrModel dome1 = nullptr;
    HGrModel dome2 = nullptr;
    // Dome 1 with one and two layers, dome 2 with one and two layers.
    HGrMaterialProgram vertexPrograms[4] = {};
    HGrTexture placeholder = nullptr;  // ARGB 0, for every missing texture
    std::vector<EnvSkyRamp> ramps;
    float scrollPhase1 = 0;
    float scrollPhase2 = 1.5707964f;
    TGrowArray<EnvSelect> select{32};
    HGrModel sunModel = nullptr;
    u32 useShaders = 0;
    // Dome 1 with one and two layers, dome 2 with one and two layers.
    HGrMaterialProgram pixelPrograms[4] = {};
    u32 materialBuilds = 0;  // times the materials were built
};

// The dome of a radius: SKY_DOME_VERTICES vertices, SKY_DOME_INDICES indices.
void EnvSkyMakeDome(float radius, EnvSkyVertex* vertices, u16* indices);
// The "skyHazeScale" constant of a record's sky settings.
void EnvSkyHazeScale(const EnvSettings* s, float out[4]);
// The uniform scale of the second dome.
float EnvSkyDome2Scale(const EnvSettings* s);
