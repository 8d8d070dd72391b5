// The water record and the pieces its update and build share.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"

enum : u32 {
    WATER_TECHNIQUES = 5,
    WATER_TECHNIQUE_NONE = 5,  // chosen and built at the next update
    WATER_NOISE_LAYERS = 32,
    WATER_CONSTANTS = 4,
    // The disc: a centre and rings of vertices, the last of a ring on its first.
    WATER_RINGS = 16,
    WATER_RING_VERTICES = 24,
    WATER_VERTICES = 1 + WATER_RINGS * WATER_RING_VERTICES,
    WATER_INDICES = 3 * ((WATER_RING_VERTICES - 1) + 1 + (WATER_RINGS - 1) * (WATER_RING_VERTICES - 1) * 2),
};
constexpr float WATER_FAR_DISTANCE = 28072.0f;
// The device's capability bits (metric 19) the techniques need.
constexpr u32 WATER_CAPS_PROGRAMS = 0x200;
constexpr u32 WATER_CAPS_PIXEL_SHADERS = 0x8000;
constexpr u32 WATER_CAPS_BLEND_STAGES = 0x100000;
constexpr u32 WATER_CAPS_SHADER_MODEL = 0x2000000;

// What a technique uses, by technique.
struct MapWaterTechnique {
    bool reflectTarget, absorbTexture, noiseTextures, perturbTexture, fresnelTexture, specularTexture;
    bool patternStage, screenStage, noiseStage, glintStage, constants;
};
extern const MapWaterTechnique WATER_TECHNIQUE_TABLE[WATER_TECHNIQUES];

struct MapWater {
    u32 constantIds[WATER_CONSTANTS];  // 0 until first used
    u32 techniqueAvailable[WATER_TECHNIQUES];
    u32 cachedAbsorbColor;  // ARGB
    float farDistance;
    HGrMaterial m_material[WATER_NOISE_LAYERS];
    HGrModel m_model;
    TGrowArray<wchar> noiseNames{128};  // 32 terminated names, or none
    TGrowArray<wchar> texture1Name{128};
    TGrowArray<wchar> texture2Name{128};
    // Techniques 3 and 4 on devices that take programs: the surface pass
    // (both) and the glint pass (4); vertex programs here, pixel programs in
    // programs2.
    HGrMaterialProgram programs[2];
    u32 m_reflectQuality;
    float surfaceZ;
    u32 m_technique;
    HGrTexture absorbTexture;
    HGrTexture m_textureFresnel;
    HGrTexture m_textureNoise[WATER_NOISE_LAYERS];
    HGrTexture m_texturePattern;
    HGrTexture m_texturePerturbation;
    HGrTexture reflectTarget;
    u32 reflectWidth, reflectHeight;
    HGrTexture m_textureSpecular;
    u32 visible;
    HGrMaterialProgram programs2[2];
};

// The technique the settings ask for: 1; 2 with a bump; 3 or 4 with a fresnel.
u32 MapWaterWantedTechnique(const MapWaterSettings& settings);
// Releases the model, every material and every texture but the reflection
// target, which follows the device's size on its own.
void MapWaterDrop(MapWater* water);
// Steps 2 to 7 of the choice: drops what the settings outdated, builds the
// technique and its model when there is none. Ends with a model.
void MapWaterChoose(MapWater* water, const MapWaterSettings& settings);
// The disc's vertices (position and normal) and 16-bit triangles.
void MapWaterBuildDisc(float farDistance, float* vertices, u16* indices);
// The generated textures' texels: fresnel at column x of a level n wide
// (A 8), the perturbation's two signed channels at (x, y) of a level n wide
// with amplitude a (V 8 U 8), the specular glint at (x, y) of 256 (L 8).
u8 MapWaterFresnelTexel(u32 x, u32 n);
void MapWaterPerturbTexel(u32 x, u32 y, u32 n, float a, i8 out[2]);
u8 MapWaterSpecularTexel(u32 x, u32 y);

// The built-in programs and the fallback material data (Fx/).
struct MapWaterFxData {
    const u8* data;
    u32 bytes;
};
MapWaterFxData MapWaterFxFallback();
// The surface pass (0) or the glint pass (1): kind 1 the vertex program,
// kind 0 the pixel one.
HGrMaterialProgram MapWaterFxProgram(u32 pass, u32 kind);

// The waves, scroll offsets and noise clock that every water object shares;
// tests start them again.
void MapWaterResetShared();
