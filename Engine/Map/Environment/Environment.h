// The map's environment: fog, light, sky, wind and the water's settings,
// blended from the environment records around the camera.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsMap.h"

struct Environment;
struct MapWater;

// The water the environment drives is the map's, above this module: the map
// hands over its calls before it makes an environment. Colours are ARGB.
struct EnvWaterSettings {
    float level;
    float farDistance;
    float waveHeight, noiseScale, bumpScale, noiseSpeed, patternScale, patternSpeed, fresnel, specular,
        sunGlintSize;
    float windX, windY;  // unit horizontal wind
    u32 absorbColor;
    u32 surfaceColor;
};
struct EnvWaterCalls {
    void (*setTexture1)(MapWater* water, const wchar* name);
    void (*setTexture2)(MapWater* water, const wchar* name);
    // sunColor red, green, blue.
    void (*update)(MapWater* water, float elapsedSeconds, const Vec3* focusPos, const Vec3* sunDir,
                   const u8 sunColor[3], const EnvWaterSettings* settings, u32* outReflective);
};
// Null: the environment leaves the water alone.
void EnvSetWaterCalls(const EnvWaterCalls* calls);

Environment* EnvCreate(const MapParams* mapRect);
// Null when the chunk does not read.
Environment* EnvImport(const MapParams* mapRect, u32 bytes, const u8* data, const wchar* names, Terrain* terrain,
                       MapWater* water);
void EnvDestroy(Environment* env);

void EnvUpdate(Environment* env, MapWater* water, float elapsedSeconds, const Vec3* focusPos, const Vec3* viewDir);
void EnvRender(Environment* env, const Vec3* viewerPos, TGrowArray<HGrModel>* models);

// Light settings: direction-independent values, five floats. A colour is
// the number 0xRRGGBB, which a float holds exactly.
enum : u32 {
    ENV_LIGHT_AMBIENT_COLOR = 0,
    ENV_LIGHT_AMBIENT_INTENSITY = 1,
    ENV_LIGHT_SUN_COLOR = 2,
    ENV_LIGHT_SUN_INTENSITY = 3,
    ENV_LIGHT_SUN_ANGLE = 4,
};
constexpr u32 ENV_LIGHT_VALUES = 5;
void EnvGetLighting(const Environment* env, float out[ENV_LIGHT_VALUES]);
void EnvGetBaseLighting(const Environment* env, float out[ENV_LIGHT_VALUES]);
void EnvGetSunDirection(const Environment* env, Vec3* out);
// Selects light zone 0, 1 or 2 for the models drawn next.
void EnvGetLightZone(Environment* env, u32 zone);
float EnvGetWaterLevel(const Environment* env);
u32 EnvGetWaterKind(const Environment* env);
float EnvGetViewDistance(const Environment* env);
float EnvGetWindStrength(const Environment* env);
// ARGB, alpha 0.
u32 EnvGetFogColor(const Environment* env);
bool EnvIsWaterReflective(const Environment* env);
// Bit 0 the caller's models, bit 1 props and zones, bit 2 the terrain.
u32 EnvGetReflectFlags(const Environment* env);
void EnvSetFogScale(float scale);

void EnvFade(Environment* env, u32 targetTagId, u32 sourceTagId, float seconds);
u32 EnvFireworksStart(Environment* env, const wchar* const textures[4], const wchar* rampName,
                      const wchar* soundName, u32 palette);
void EnvFireworksStop(Environment* env);
