// The texturing state: tile textures and their atlas, the light settings,
// the texture task's per-chunk working buffers, the shiny material's values
// and the display mode. The texturing (state, materials, tiles) and the
// lighting and blending share it; each keeps to its own fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct Terrain;

constexpr float TRN_AMBIENT_DEFAULT = 0.55f;
constexpr float TRN_DIFFUSE_DEFAULT = 0.7f;
constexpr float TRN_LIGHT_ANGLE_DEFAULT = 0.6981317f;
// The shadow tint is never brighter than this share of full white.
constexpr float TRN_SHADOW_TINT_MAX = 0.15f;

constexpr u32 HTILE_TEXEL_CX = 256;
constexpr u32 HTILE_TEXEL_CY = 256;
constexpr u32 LTILE_TEXEL_CX = 128;
constexpr u32 LTILE_TEXEL_CY = 128;
constexpr u32 MAP_TILE_MAX_COUNT = 63;

constexpr u32 TRN_SHADOW_BITS_BYTES = 34 * 272;
constexpr u32 TRN_LIGHT_BUFFER_BYTES = 65536;
constexpr u32 TRN_CELL_ORDERS = 32 * 32;

// The four shiny values: normal-map scale, shiny height, scale and strength.
enum : u32 { TRN_SHINY_NSCALE, TRN_SHINY_HEIGHT, TRN_SHINY_SCALE, TRN_SHINY_STRENGTH, TRN_SHINY_VALUES };

// Material switches: not yet tried (bit 0), tried and accepted (bit 1).
enum : u32 { TRN_MAT_HIGH_PROGRAM, TRN_MAT_HIGH_PASS, TRN_MAT_LOW_PROGRAM, TRN_MAT_SWITCHES };

// The forms of chunk material, richest first within each kind.
enum : u32 {
    TRN_FORM_NONE,
    TRN_FORM_PLAIN_PROGRAM,
    TRN_FORM_PLAIN_PASSES,
    TRN_FORM_PLAIN_LAYERS,
    TRN_FORM_PLAIN_FIXED,
    TRN_FORM_SHINY_MAP_PROGRAM,  // the shiny texture bends the reflection
    TRN_FORM_SHINY_MAP_FIXED,
    TRN_FORM_SHINY_PROGRAM,
    TRN_FORM_SHINY_FIXED,
    TRN_FORM_OVERLAY,   // display mode 1
    TRN_FORM_NO_LIGHT,  // display modes 2 and 3
    TRN_FORM_LIGHT,     // display mode 4
};

// One tile texture: its low-resolution variant image (128 x 128 DXT3, 4
// levels, cell order) for the composed chunk textures, and its slot in the
// atlas that the high-detail materials sample.
struct TrnTile {
    std::u16string name;
    std::vector<u8> lowBits;
    std::vector<u8> highBits;  // 256 x 256 DXT3 with mips; the atlas takes them
    float atlasUv[2] = {};     // the slot's top-left corner
    u16 colour = 0;            // RGB 565 average
};

// The tiles by name and by the map's tile number.
struct TrnTileSet {
    std::vector<std::unique_ptr<TrnTile>> tiles;  // owned, one per distinct name
    std::vector<TrnTile*> byNumber;               // the map's tile index -> tile
};

// The atlas of high-resolution tiles.
struct TrnAtlas {
    HGrTexture texture = nullptr;
    float nextUv[2] = {};
    u32 nextSlot[2] = {};
    float blankUv[2] = {};
    u32 m_tileDims[2] = {};     // slots across and down
    float slotSize[2] = {};     // 1/x, 1/y
    float texelSize[2] = {};    // 1/(256 x), 1/(256 y)
    float blankCentre[2] = {};
    float quadWindow[2] = {};   // half a slot less 17 texels
    float quadOrigin[4][2] = {};
    TrnTileSet tileSet;
};

struct TrnTexState {
    // Texturing: display mode, materials, overlay.
    int displayMode = 0;
    int altMaterial = 0;
    HGrTexture overlayTexture = nullptr;
    HGrTexture defaultTexture = nullptr;
    int texQuality = 0;
    u32 materialSwitches[TRN_MAT_SWITCHES] = {1, 1, 1};
    u32 lastForm = TRN_FORM_NONE;  // the form of the last chunk material made

    // Lighting.
    float ambient = TRN_AMBIENT_DEFAULT;  // light factor A
    float diffuse = TRN_DIFFUSE_DEFAULT;  // light factor B
    u32 shadowTint = 0;                   // RGB 565 in both halves
    float lightAngle = 0;
    float lightDir[3] = {};  // (cos angle, 0, sin angle)

    // Tiles.
    std::vector<std::u16string> tileTextures;  // the names the import handed over, in tile order
    TGrowArray<u16> tileColours;
    TrnAtlas atlas;

    // The texture task's working state.
    CRandom random;
    u32 rememberedChunk[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    u8 cellOrders[TRN_CELL_ORDERS] = {};
    u8 shadowBits[TRN_SHADOW_BITS_BYTES] = {};
    std::unique_ptr<u8[]> lightBuffer;  // TRN_LIGHT_BUFFER_BYTES, allocated with the state
    std::vector<u8> lightImage;         // DXT5, made by phase 2 for phase 5; empty when none
    std::vector<u8> colourImage;        // DXT1, made by phases 3 and 4 for phase 5; empty when none

    // The shiny ground.
    float shiny[TRN_SHINY_VALUES] = {1, 0, 0, 0};
    std::u16string shinyTexture;
    HGrTexture shinyHandle = nullptr;
    HGrTexture shinyFallback = nullptr;  // made once when the map names no shiny texture
};

// Texturing (TrnTex.cpp and the materials and tiles).
// Whether the textures can be made: an interactive context with a device;
// elsewhere (tools, tests of the data alone) the state keeps names only.
bool TrnTexDrawable();
// Sets the state up as a new terrain has it: the light buffer, and the
// default texture where textures can be made.
void TrnTexInit(TrnTexState* state);
// The shiny values and texture (null: none); with a device, the shiny
// material's shader constants.
void TrnTexSetShiny(TrnTexState* state, const float values[TRN_SHINY_VALUES], const wchar* texture);
// The tile texture paths, in tile id order; empty: one white tile. Loads the
// tiles and fills the atlas where textures can be made; elsewhere only the
// names are kept.
void TrnTexSetTiles(TrnTexState* state, std::vector<std::u16string> paths);
// Stores the quality and sets the layer flags word.
void TrnTexSetQuality(TrnTexState* state, int quality);
// The layer flags word of the tile layers: process-wide, set with the quality.
u32 TrnTexLayerFlags();
// The alternate material flag; rebuilds the textures as a display mode does.
void TrnSetAltMaterial(Terrain* terrain, int alt);
// One RGB 565 colour per tile, for the map's overview picture.
const u16* TrnGetTileColors(Terrain* terrain, u32* outCount);
// The cube texture the shiny material reflects: the map's nearest sample to
// a point (borrowed). Without a lookup, or when it has none, a grey cube.
using TrnCubeLookup = HGrTextureCube (*)(const Vec3* point);
void TrnTexSetCubeLookup(TrnCubeLookup lookup);

// Lighting (TrnLight.cpp): each setter refreshes the chunks it changes.
void TrnSetAmbient(TrnTexState* state, Terrain* terrain, float factor);
void TrnSetDiffuse(TrnTexState* state, Terrain* terrain, float factor);
void TrnSetLightAngle(TrnTexState* state, Terrain* terrain, float angle);
// From bytes blue, green, red: held to 15% of white at most, then 565.
void TrnSetShadowTint(TrnTexState* state, Terrain* terrain, const u8 bgr[3]);
void TrnSetShadowTint565(TrnTexState* state, Terrain* terrain, u16 tint);
