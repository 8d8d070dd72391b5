// The texturing state's light settings and the data the import hands over.
// Later work makes the light setters refresh the chunks they change.
#include "Engine/Map/Terrain/Private/TrnTex.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlMath.h"

void TrnTexInit(TrnTexState* state) {
    ASSERT(state);
    *state = TrnTexState{};
    TrnSetLightAngle(state, nullptr, TRN_LIGHT_ANGLE_DEFAULT);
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

// Placeholders until the texturing is built: a texture task passes
// straight through its phases.
void TrnTexDestroy(TrnTexState*) {}

void TrnTexBegin(Terrain*, const u32*) {}

void TrnTexAbandon(TrnTexState* state) {
    state->lightImage.clear();
    state->colourImage.clear();
}

int TrnTexMakeMaterial(TrnTexState* state, Terrain*, int*) {
    TrnTexAbandon(state);
    return 1;
}
