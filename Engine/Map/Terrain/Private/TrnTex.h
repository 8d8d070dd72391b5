// The texturing state, with the light settings the lighting uses.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct Terrain;

constexpr float TRN_AMBIENT_DEFAULT = 0.55f;
constexpr float TRN_DIFFUSE_DEFAULT = 0.7f;
constexpr float TRN_LIGHT_ANGLE_DEFAULT = 0.6981317f;
// The shadow tint is never brighter than this share of full white.
constexpr float TRN_SHADOW_TINT_MAX = 0.15f;

// The four shiny values: normal-map scale, shiny height, scale and strength.
enum : u32 { TRN_SHINY_NSCALE, TRN_SHINY_HEIGHT, TRN_SHINY_SCALE, TRN_SHINY_STRENGTH, TRN_SHINY_VALUES };

struct TrnTexState {
    float ambient = TRN_AMBIENT_DEFAULT;  // light factor A
    float diffuse = TRN_DIFFUSE_DEFAULT;  // light factor B
    float lightAngle = 0;
    float lightDir[3] = {};  // (cos angle, 0, sin angle)
    u32 shadowTint = 0;      // RGB 565 in both halves
    float shiny[TRN_SHINY_VALUES] = {};
    std::u16string shinyTexture;
    int altMaterial = 0;
    std::vector<std::u16string> tileTextures;
    int texQuality = 0;
};

// Sets the state up as a new terrain has it.
void TrnTexInit(TrnTexState* state);
void TrnSetAmbient(TrnTexState* state, Terrain* terrain, float factor);
void TrnSetDiffuse(TrnTexState* state, Terrain* terrain, float factor);
void TrnSetLightAngle(TrnTexState* state, Terrain* terrain, float angle);
// From bytes blue, green, red: held to 15% of white at most, then 565.
void TrnSetShadowTint(TrnTexState* state, Terrain* terrain, const u8 bgr[3]);
void TrnSetShadowTint565(TrnTexState* state, Terrain* terrain, u16 tint);
// The shiny values, and the shiny texture's path when one is given.
void TrnTexSetShiny(TrnTexState* state, const float values[TRN_SHINY_VALUES], const wchar* texture);
// The tile texture paths, in tile id order; empty: the default tile.
void TrnTexSetTiles(TrnTexState* state, std::vector<std::u16string> paths);
void TrnTexSetQuality(TrnTexState* state, int quality);
