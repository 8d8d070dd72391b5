// The texturing state's light settings and the data the import hands over.
// Later work makes the light setters refresh the chunks they change.
#include "Engine/Map/Terrain/Private/TrnTex.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"

void TrnTexInit(TrnTexState* state) {
    ASSERT(state);
    *state = TrnTexState{};
    TrnSetLightAngle(state, nullptr, TRN_LIGHT_ANGLE_DEFAULT);
}

void TrnSetAmbient(TrnTexState* state, Terrain*, float factor) {
    state->ambient = factor;
}

void TrnSetDiffuse(TrnTexState* state, Terrain*, float factor) {
    state->diffuse = factor;
}

void TrnSetLightAngle(TrnTexState* state, Terrain*, float angle) {
    state->lightAngle = angle;
    state->lightDir[0] = std::cos(angle);
    state->lightDir[1] = 0;
    state->lightDir[2] = std::sin(angle);
}

void TrnSetShadowTint(TrnTexState* state, Terrain* terrain, const u8 bgr[3]) {
    u32 c[3] = {bgr[0], bgr[1], bgr[2]};
    const u32 most = c[0] > c[1] ? (c[0] > c[2] ? c[0] : c[2]) : (c[1] > c[2] ? c[1] : c[2]);
    if ((float)most / 255 > TRN_SHADOW_TINT_MAX)
        for (u32& v : c)
            v = MathRoundToUnsigned((float)v * TRN_SHADOW_TINT_MAX * 255 / (float)most);
    const u32 r = (c[2] * 31 + 128) / 255, g = (c[1] * 63 + 128) / 255, b = (c[0] * 31 + 128) / 255;
    TrnSetShadowTint565(state, terrain, (u16)(r << 11 | g << 5 | b));
}

void TrnSetShadowTint565(TrnTexState* state, Terrain*, u16 tint) {
    state->shadowTint = (u32)tint << 16 | tint;
}

void TrnTexSetShiny(TrnTexState* state, const float values[TRN_SHINY_VALUES], const wchar* texture) {
    for (u32 i = 0; i < TRN_SHINY_VALUES; ++i)
        state->shiny[i] = values[i];
    if (texture)
        state->shinyTexture = texture;
}

void TrnTexSetTiles(TrnTexState* state, std::vector<std::u16string> paths) {
    state->tileTextures = std::move(paths);
}

void TrnTexSetQuality(TrnTexState* state, int quality) {
    state->texQuality = quality;
}
