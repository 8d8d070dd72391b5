// The last phase of a chunk's texture: its light (and for low detail its
// colour) texture, and its material by display mode and device. The richer
// forms are tried on the device once per terrain; one the device refuses is
// never built again and the next simpler form stands in.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Engine/Gr/Img/GrFormat.h"
#include "Engine/Map/Terrain/Private/TrnBlock.h"
#include "Engine/Map/Terrain/Private/TrnLight.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnSteps.h"
#include "Engine/Map/Terrain/Private/TrnTile.h"

namespace {

#include "TrnTexFxData.inc"

// Capability bits of the device: programs at all, two pixel program levels.
constexpr u32 CAP_PROGRAMS = 0x200;
constexpr u32 CAP_PIXEL_2 = 0x8000;
constexpr u32 CAP_PIXEL_3 = 0x1000000;
constexpr u32 CAP_SHINY = 0x2008000;  // both bits

constexpr int HIGH_COST = 500;
// Budget units by texturing level, finest first. The charge is capped at LOW_COST_MAX, so level 0
// costs 1000 and not 1300.
constexpr int LOW_COSTS[4] = {1300, 900, 90, 50};
constexpr int LOW_COST_MAX = 1000;
constexpr u32 HIGH_LIGHT_DIM = 256;
constexpr u32 LOW_COLOUR_DIM = 1024;
constexpr u32 COLOUR_FLAGS = 17;
constexpr u32 SORT = 1;
constexpr u32 PROGRAM_FLAGS = 0x1000400;
constexpr u32 PASS_FLAGS = 0x1000000;
constexpr u32 LIGHT_LAYER_FLAGS = 0x180;
constexpr u32 PLAIN_LAYER_EXTRA = 0x62;
constexpr u32 OVERLAY_FLAGS = 0x980;
constexpr u32 NO_LIGHT_FLAGS = 0x400180;
// A switch word starts at untried, becomes accepted after the device takes the form, and is 0 once
// refused. Builders test for 0 before they make anything.
constexpr u32 SWITCH_UNTRIED = 1;
constexpr u32 SWITCH_ACCEPTED = 2;
constexpr u32 SHINY_FALLBACK_ARGB = 0xff0000ff;
constexpr u32 GREY_CUBE_ARGB = 0xff808080;
// Stage words of a passes material: take the texture, or combine it with
// what is there.
constexpr unsigned STAGE_TAKE = 9;
constexpr unsigned STAGE_COMBINE = 3;
// The largest set fills this exactly: three atlas layers, the light, the shiny texture three times
// and the cube.
constexpr u32 MAX_TEXTURES = 8;

// Shared by every terrain of the process. While it is null, reflections use a plain grey cube.
TrnCubeLookup s_cubeLookup = nullptr;

struct Blob {
    const u8* data;
    u32 bytes;
};
// Needs the array itself as its argument: sizeof on a pointer would give the pointer's size
// instead of the data's.
#define TRN_BLOB(name) Blob{name, (u32)sizeof(name)}

HGrMaterialProgram Program(u32 kind, const u8* data, u32 bytes, const char* const* constants, u32 count) {
    return GrMaterialProgramCreate(kind, bytes, data, count, constants);
}
// Pastes the name to find its constant table, so each program array needs a companion array called
// name##Constants.
#define TRN_PROGRAM(kind, name) \
    Program(kind, name, (u32)sizeof(name), name##Constants, (u32)(sizeof(name##Constants) / sizeof(name##Constants[0])))

// Without a device this is 0, so each capability test fails and Plain ends at its fixed form.
u32 Capabilities() {
    return GrDeviceIsCreated() ? GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) : 0;
}

// The chunk's ground textures: the atlas three times (high) or the colour
// texture (low), then the light texture.
struct Ground {
    bool high;
    // Borrowed handles: Ground closes nothing, and TrnTexMakeMaterial releases those it created
    // itself.
    HGrTexture layers[3];  // high: the atlas three times; low: the colour texture first
    HGrTexture light;
    // Counts the colour layers without the light texture, which GroundTextures adds after them.
    u32 LayerCount() const { return high ? 3 : 1; }
};

// A material tried on the device once: accepted sets the switch's bit 1,
// refused closes it and switches the form off for good.
HGrMaterial TryOnce(u32* switchWord, HGrMaterial material) {
    // A form tried before passes straight through. With no device the untried bit stays set, so
    // the check happens on a later build.
    if (!(*switchWord & SWITCH_UNTRIED) || !GrDeviceIsCreated())
        return material;
    *switchWord &= ~SWITCH_UNTRIED;
    // A null material counts as a refusal too: the word goes from 1 to 0 and the form is not built
    // again for this state. Acceptance moves it from 1 to 2.
    if (material && GrDeviceValidateMaterial(nullptr, material)) {
        *switchWord |= SWITCH_ACCEPTED;
        return material;
    }
    if (material)
        HandleClose(material);
    *switchWord = 0;
    return nullptr;
}

HGrMaterial Fixed(Blob blob, u32 count, const HGrTexture* textures) {
    return GrMaterialCreateFromData(blob.bytes, blob.data, count, textures, 0, nullptr, 0);
}

// Fills the ground's textures into out; returns how many.
u32 GroundTextures(const Ground& g, HGrTexture* out) {
    u32 n = 0;
    for (u32 i = 0; i < g.LayerCount(); ++i)
        out[n++] = g.layers[i];
    // The light goes last. The flag and set arrays of the callers are laid out by this order.
    out[n++] = g.light;
    return n;
}

HGrMaterial PlainProgram(TrnTexState* state, const Ground& g, u32 caps) {
    u32& programSwitch = state->materialSwitches[g.high ? TRN_MAT_HIGH_PROGRAM : TRN_MAT_LOW_PROGRAM];
    // The high form needs both pixel program levels. The low form needs no more than CAP_PROGRAMS,
    // which Plain has already tested.
    const bool programs = g.high ? (caps & CAP_PIXEL_2) && (caps & CAP_PIXEL_3) : true;
    if (!programSwitch || !programs)
        return nullptr;
    HGrTexture textures[MAX_TEXTURES];
    const unsigned count = GroundTextures(g, textures);
    const u32 f = TrnTexLayerFlags();
    // The low form reads just the first two entries, colour and light; the high form reads four,
    // three atlas layers and the light.
    const unsigned flags[4] = {f, g.high ? f : LIGHT_LAYER_FLAGS, g.high ? f : 0, LIGHT_LAYER_FLAGS};
    const int sets[4] = {0, g.high ? 1 : 0, 2, 3};
    const int blend[1] = {GR_TEXOP_LOAD};
    HGrMaterialProgram pixel = g.high ? TRN_PROGRAM(0, kTrnHighPixel) : TRN_PROGRAM(0, kTrnLowPixel);
    HGrMaterial material = pixel ? GrMaterialCreateWithProgram(1, &pixel, nullptr, &count, textures, flags, sets,
                                                               nullptr, blend, PROGRAM_FLAGS, SORT)
                                 : nullptr;
    if (pixel)
        HandleClose(pixel);
    // Recorded before the device check, so after a refusal it names this form until the next one
    // tried overwrites it.
    state->lastForm = TRN_FORM_PLAIN_PROGRAM;
    return TryOnce(&programSwitch, material);
}

// High detail only, as it reads three atlas layers. One pass of four stages blends the layers over
// each other and then multiplies by the light.
HGrMaterial PlainPasses(TrnTexState* state, const Ground& g) {
    u32& passSwitch = state->materialSwitches[TRN_MAT_HIGH_PASS];
    if (!passSwitch)
        return nullptr;
    const u32 f = TrnTexLayerFlags();
    const int bufferOp[1] = {GR_TEXOP_LOAD};
    const unsigned stages[1] = {4};
    const unsigned words[4] = {STAGE_TAKE, STAGE_COMBINE, STAGE_COMBINE, STAGE_COMBINE};
    const HGrTexture textures[4] = {g.layers[0], g.layers[1], g.layers[2], g.light};
    const int colourOps[4] = {GR_TEXOP_LOAD, GR_TEXOP_BLEND, GR_TEXOP_BLEND, GR_TEXOP_MODULATE};
    const int alphaOps[4] = {GR_TEXOP_LOAD, GR_TEXOP_FIRST_EFFECT, GR_TEXOP_FIRST_EFFECT, GR_TEXOP_FIRST_EFFECT};
    const unsigned flags[4] = {f, f, f, LIGHT_LAYER_FLAGS};
    const int sets[4] = {0, 1, 2, 3};
    HGrMaterial material = GrMaterialCreatePasses(1, bufferOp, stages, 4, words, textures, colourOps, alphaOps, flags,
                                                  sets, nullptr, PASS_FLAGS, SORT);
    state->lastForm = TRN_FORM_PLAIN_PASSES;
    return TryOnce(&passSwitch, material);
}

// Walks from the richest form to the simplest and returns the first that can be built. On a device
// with programs the order is program, passes (high detail only), then bare layers; without
// programs it is the fixed form.
HGrMaterial Plain(TrnTexState* state, const Ground& g) {
    const u32 caps = Capabilities();
    if (caps & CAP_PROGRAMS) {
        if (HGrMaterial material = PlainProgram(state, g, caps))
            return material;
        if (g.high)
            if (HGrMaterial material = PlainPasses(state, g))
                return material;
        // The tile layers (or the colour texture) alone.
        const u32 flags = TrnTexLayerFlags() | PLAIN_LAYER_EXTRA;
        const u32 ops[3] = {GR_TEXOP_LOAD, GR_TEXOP_BLEND, GR_TEXOP_BLEND};
        const u32 layerFlags[3] = {flags, flags, flags};
        const int sets[3] = {0, 1, 2};
        state->lastForm = TRN_FORM_PLAIN_LAYERS;
        // The count leaves the light out, so this last resort draws three atlas layers or one
        // colour texture unlit.
        return GrMaterialCreate(g.LayerCount(), g.layers, ops, layerFlags, sets, nullptr, 0, SORT);
    }
    HGrTexture textures[MAX_TEXTURES];
    const u32 count = GroundTextures(g, textures);
    const bool alt = state->altMaterial != 0;
    state->lastForm = TRN_FORM_PLAIN_FIXED;
    if (g.high)
        return Fixed(alt ? TRN_BLOB(kTrnFixedHighAlt) : TRN_BLOB(kTrnFixedHigh), count, textures);
    return Fixed(alt ? TRN_BLOB(kTrnFixedLowAlt) : TRN_BLOB(kTrnFixedLow), count, textures);
}

// The cube texture the chunk reflects (a new reference).
HGrTexture CubeFor(const TrnChunk* chunk) {
    // World z grows downward, so maxZ puts the point at the chunk's lowest ground.
    const Vec3 point = {chunk->origin[0], chunk->origin[1], chunk->maxZ};
    // The lookup's cube is duplicated and the grey one is new, so the caller closes one reference
    // in both cases.
    if (s_cubeLookup)
        if (HGrTextureCube cube = s_cubeLookup(&point))
            return HandleDuplicate(cube);
    const u32 grey = GREY_CUBE_ARGB;
    return GrTextureCubeCreateColor(&grey, 0);
}

// Builds two passes: the ground as in the plain form, then the shine added on top. Returns null if
// any program or the material fails, and the caller then picks a simpler form.
HGrMaterial ShinyPrograms(const Ground& g, bool mapped, HGrTexture shiny, HGrTexture cube) {
    HGrTexture textures[MAX_TEXTURES];
    u32 n = GroundTextures(g, textures);
    const unsigned groundCount = n;
    if (mapped)
        for (u32 i = 0; i < 3; ++i)
            textures[n++] = shiny;
    textures[n++] = cube;
    // Splits the texture list between the passes: high detail with the shiny map gives 4 and 4,
    // low detail without it gives 2 and 1.
    const unsigned counts[2] = {groundCount, n - groundCount};
    const u32 f = TrnTexLayerFlags();
    unsigned flags[MAX_TEXTURES];
    int sets[MAX_TEXTURES];
    for (u32 i = 0; i < n; ++i) {
        flags[i] = i < g.LayerCount() ? f : LIGHT_LAYER_FLAGS;
        // Only the high ground textures take their own index as set; low ground and the whole
        // shine pass use set 0.
        sets[i] = g.high && i < groundCount ? (int)i : 0;
    }
    HGrMaterialProgram pixel[2] = {
        g.high ? TRN_PROGRAM(0, kTrnHighPixel) : TRN_PROGRAM(0, kTrnLowPixel),
        mapped ? TRN_PROGRAM(0, kTrnShineMapPixel) : TRN_PROGRAM(0, kTrnShinePixel)};
    HGrMaterialProgram vertex = mapped ? TRN_PROGRAM(1, kTrnShinyMapVertex) : TRN_PROGRAM(1, kTrnShinyVertex);
    const HGrMaterialProgram vertices[2] = {vertex, vertex};
    const int blend[2] = {GR_TEXOP_LOAD, GR_TEXOP_ADD};
    HGrMaterial material = nullptr;
    if (pixel[0] && pixel[1] && vertex)
        material = GrMaterialCreateWithProgram(2, pixel, vertices, counts, textures, flags, sets, nullptr, blend,
                                               PROGRAM_FLAGS, SORT);
    // The vertex program serves both passes but is a single reference, so it is closed once. The
    // list covers failed builds too, where some entries may be null.
    for (HGrMaterialProgram program : {pixel[0], pixel[1], vertex})
        if (program)
            HandleClose(program);
    return material;
}

// Binds the shiny texture once, where the program form binds it three times. The data block must
// match detail level, shiny map and alternative setting, which together choose one of eight.
HGrMaterial ShinyFixed(TrnTexState* state, const Ground& g, bool mapped, HGrTexture shiny, HGrTexture cube) {
    HGrTexture textures[MAX_TEXTURES];
    u32 n = GroundTextures(g, textures);
    if (mapped)
        textures[n++] = shiny;
    textures[n++] = cube;
    const bool alt = state->altMaterial != 0;
    Blob blob;
    if (g.high)
        blob = mapped ? (alt ? TRN_BLOB(kTrnFixedShinyMapHighAlt) : TRN_BLOB(kTrnFixedShinyMapHigh))
                      : (alt ? TRN_BLOB(kTrnFixedShinyHighAlt) : TRN_BLOB(kTrnFixedShinyHigh));
    else
        blob = mapped ? (alt ? TRN_BLOB(kTrnFixedShinyMapLowAlt) : TRN_BLOB(kTrnFixedShinyMapLow))
                      : (alt ? TRN_BLOB(kTrnFixedShinyLowAlt) : TRN_BLOB(kTrnFixedShinyLow));
    return Fixed(blob, n, textures);
}

HGrMaterial Shiny(TrnTexState* state, const TrnChunk* chunk, const Ground& g) {
    const u32 caps = Capabilities();
    // Both bits must be present, so the masked value is compared with the mask; a test for nonzero
    // would let a device with one of them through.
    if ((caps & CAP_SHINY) != CAP_SHINY)
        return Plain(state, g);
    HGrTexture cube = CubeFor(chunk);
    HGrMaterial material = nullptr;
    // Fine texture quality bends the reflection with the shiny texture.
    if (state->texQuality > 2) {
        HGrTexture shiny = state->shinyHandle;
        if (!shiny) {
            // Made on first need and kept in the state, so later chunks share it.
            if (!state->shinyFallback) {
                const u32 argb = SHINY_FALLBACK_ARGB;
                state->shinyFallback = GrTextureCreateColor(&argb);
            }
            shiny = state->shinyFallback;
        }
        material = caps & CAP_PROGRAMS ? ShinyPrograms(g, true, shiny, cube) : ShinyFixed(state, g, true, shiny, cube);
        state->lastForm = caps & CAP_PROGRAMS ? TRN_FORM_SHINY_MAP_PROGRAM : TRN_FORM_SHINY_MAP_FIXED;
    }
    // Reached at lower quality, and also when the mapped form could not be built; the shine then
    // does without the shiny texture.
    if (!material) {
        material = caps & CAP_PROGRAMS ? ShinyPrograms(g, false, nullptr, cube)
                                       : ShinyFixed(state, g, false, nullptr, cube);
        state->lastForm = caps & CAP_PROGRAMS ? TRN_FORM_SHINY_PROGRAM : TRN_FORM_SHINY_FIXED;
    }
    if (cube)
        HandleClose(cube);
    // If neither shiny form was built, Plain takes over and overwrites lastForm with its own.
    return material ? material : Plain(state, g);
}

// Part of the chunk lies below the shiny height (world z grows downward).
bool ShinyTest(const TrnTexState* state, const TrnChunk* chunk) {
    // As z grows downward, -maxZ is the altitude of the chunk's lowest point. With shiny height 0,
    // a chunk with maxZ 50 passes (0 >= -50) and one with maxZ -10 does not (0 >= 10 fails).
    return state->shiny[TRN_SHINY_STRENGTH] != 0 && state->shiny[TRN_SHINY_HEIGHT] >= -chunk->maxZ;
}

HGrMaterial Layers(const Ground& g, HGrTexture fourth, bool overlay) {
    const u32 f = TrnTexLayerFlags();
    const u32 last = overlay ? OVERLAY_FLAGS : NO_LIGHT_FLAGS;
    const u32 lastOp = overlay ? GR_TEXOP_ADD : GR_TEXOP_MODULATE;
    if (g.high) {
        const HGrTexture textures[4] = {g.layers[0], g.layers[1], g.layers[2], fourth};
        const u32 ops[4] = {GR_TEXOP_LOAD, GR_TEXOP_BLEND, GR_TEXOP_BLEND, lastOp};
        const u32 flags[4] = {f, f, f, last};
        const int sets[4] = {0, 1, 2, 3};
        const int transforms[4] = {-1, -1, -1, 0};
        return GrMaterialCreate(4, textures, ops, flags, sets, overlay ? transforms : nullptr, 0, SORT);
    }
    const HGrTexture textures[2] = {g.layers[0], fourth};
    const u32 ops[2] = {GR_TEXOP_LOAD, lastOp};
    const u32 flags[2] = {f, last};
    const int transforms[2] = {-1, 0};
    return GrMaterialCreate(2, textures, ops, flags, nullptr, overlay ? transforms : nullptr, 0, SORT);
}

// Picks the form by display mode. The caller owns the returned handle and must close it.
HGrMaterial Material(TrnTexState* state, const TrnChunk* chunk, const Ground& g) {
    switch (state->displayMode) {
        case 0: return ShinyTest(state, chunk) ? Shiny(state, chunk, g) : Plain(state, g);
        case 1:
            ASSERTMSG(state->overlayTexture, "m_overlayTexture");
            state->lastForm = TRN_FORM_OVERLAY;
            return Layers(g, state->overlayTexture, true);
        case 2:
            // Mode 2 sets the shiny chunks apart: they fall through to the form without light, and
            // the others are drawn as usual.
            if (!ShinyTest(state, chunk))
                return Plain(state, g);
            [[fallthrough]];
        case 3: state->lastForm = TRN_FORM_NO_LIGHT; return Layers(g, state->defaultTexture, false);
        case 4: {
            state->lastForm = TRN_FORM_LIGHT;
            HGrTexture textures[MAX_TEXTURES];
            const u32 count = GroundTextures(g, textures);
            const bool alt = state->altMaterial != 0;
            if (g.high)
                return Fixed(alt ? TRN_BLOB(kTrnFixedLightHighAlt) : TRN_BLOB(kTrnFixedLightHigh), count, textures);
            return Fixed(alt ? TRN_BLOB(kTrnFixedLightLowAlt) : TRN_BLOB(kTrnFixedLightLow), count, textures);
        }
        default: ErrFatal("No valid case for switch variable 'm_displayMode'", __FILE__, __LINE__);
    }
}

// A texture from an image the earlier phases left, levels back to back; the
// default texture stands in when the image is missing or of another size.
HGrTexture FromImage(TrnTexState* state, std::vector<u8>* image, GR_FORMAT format, u32 dim,
                     u32 flags = GR_TEXTURE_TRANSFER_OWNERSHIP) {
    const u32 blockBytes = format == GR_FORMAT_DXT1 ? TRN_COLOUR_BLOCK_BYTES : TRN_INTENSITY_BLOCK_BYTES;
    HGrTexture texture = nullptr;
    // Only an exact size match is used, so an image missing or built for another level cannot be
    // read past its end.
    if (image->size() == TrnImageBytes(dim, blockBytes)) {
        const u32 dims[2] = {dim, dim};
        texture = GrTextureCreate(TrnImageTake(image, format, dim), format, dims, TrnImageLevels(dim),
                                  flags | GR_TEXTURE_TRANSFER_OWNERSHIP);
    }
    // Cleared on both paths, so that the next chunk cannot pick up this one's image.
    image->clear();
    // The caller closes what it gets, so the shared default is handed out as an extra reference.
    // Without a default the result is null.
    if (!texture && state->defaultTexture)
        texture = HandleDuplicate(state->defaultTexture);
    return texture;
}

}  // namespace

void TrnTexSetCubeLookup(TrnCubeLookup lookup) {
    s_cubeLookup = lookup;
}
void TrnSetCubeLookup(TrnCubeLookupFn lookup) {
    TrnTexSetCubeLookup(lookup);
}

// Finishes the texture task at the head of the queue. Returns 0 with budget and images untouched
// when the budget is too small, so the same call can be repeated later; returns 1 when the chunk
// has its material.
int TrnTexMakeMaterial(TrnTexState* state, Terrain* terrain, int* budget) {
    ASSERT(state && terrain && budget);
    TrnTaskTexture* task = (TrnTaskTexture*)TrnTaskHead(&terrain->tasks, TASK_TEXTURE);
    ASSERTMSG(task, "task");
    TrnChunk* chunk = TrnChunkGet(&terrain->chunkMgr, task->coord);
    ASSERT(chunk);
    // The level the light and blend phases built their images at: the
    // camera may have moved the chunk's level since.
    const u32 level = TrnTexturingLevel(chunk);
    const bool high = chunk->FlagTest(CHUNK_FLAG_HIGH_DETAIL) && level == 0;
    Ground g = {};
    g.high = high;
    HGrTexture colour = nullptr;
    if (high) {
        if (*budget < HIGH_COST)
            return 0;
        *budget -= HIGH_COST;
        g.light = FromImage(state, &state->lightImage, GR_FORMAT_DXT5, HIGH_LIGHT_DIM);
        // The atlas belongs to the state and is only borrowed, which is why the closing loop below
        // leaves it out.
        g.layers[0] = g.layers[1] = g.layers[2] = state->atlas.texture;
    } else {
        const int cost = LOW_COSTS[level < 4 ? level : 3];
        const int units = cost < LOW_COST_MAX ? cost : LOW_COST_MAX;
        if (*budget < units)
            return 0;
        *budget -= units;
        // The side halves with each level: 1024, 512, 256, then 128 for level 3 and beyond. The
        // light has a quarter of it, so level 1 pairs 512 with 128.
        const u32 side = LOW_COLOUR_DIM >> (level < 4 ? level : 3);
        colour = FromImage(state, &state->colourImage, GR_FORMAT_DXT1, side, COLOUR_FLAGS);
        g.light = FromImage(state, &state->lightImage, GR_FORMAT_DXT5, side / 4);
        g.layers[0] = colour;
    }
    HGrMaterial material = Material(state, chunk, g);
    TrnChunkSetTexture(chunk, g.light);
    TrnChunkSetMaterial(chunk, material);
    // Drops the local references once the chunk has been given its texture and material. Entries
    // may be null when an image or a material could not be made.
    for (HandleRec* handle : {(HandleRec*)colour, (HandleRec*)g.light, (HandleRec*)material})
        if (handle)
            HandleClose(handle);
    return 1;
}
