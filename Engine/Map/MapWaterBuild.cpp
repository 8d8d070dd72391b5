// Choosing and building the water's technique: its textures, the reflection's
// render target, its materials and the disc model.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Private/MapWater.h"

namespace {

// Keeps the water's technique in step with the settings and the device. MapWaterChoose decides
// between leaving the water alone, remaking the reflection's target with its materials and model,
// and a full Build. Build makes the inputs for all the techniques, tries them from the highest
// wanted one down until the device accepts a material, then releases what the winner does not
// read. The state lives in MapWater, and makers such as MakeNoise assert that their texture is
// still null, so a water that was built before has to go through MapWaterDrop first.
constexpr u32 SORT_WATER = 5;
// The surface shows from below too.
constexpr u32 MATERIAL_FLAGS = GR_MATERIAL_DISABLE_CULLING;
constexpr u32 LAYER_WATER = 7;
// With no noise names every layer gets this one flat colour, so technique 1 still has a texture
// for its noise stage.
constexpr u32 GREY_NOISE = 0xFF808080;
constexpr u32 NO_PATTERN = 0xFF000000;
// The curve depends on x alone, so the four rows hold the same values.
constexpr u32 FRESNEL_DIMS[2] = {256, 4};
constexpr u32 GENERATED_DIMS[2] = {256, 256};
// The bump's scale from one level to the next: level 0 keeps all of it, level 1 has 0.75 and level
// 2 has 0.5625, so the ripples flatten as the levels shrink.
constexpr float PERTURB_FALLOFF = 0.75f;
// Measured in texture widths from the centre: the glint reaches past the middle of an edge (0.5)
// but stops short of a corner (about 0.71).
constexpr float SPECULAR_RADIUS = 0.6f;
// Device metrics that size the reflection.
constexpr u32 METRIC_WIDTH = 10;
constexpr u32 METRIC_HEIGHT = 11;
constexpr u32 METRIC_VIDEO_MEMORY = 25;
// Quality 1 needs at least this much video memory; with less, MakeReflectTarget falls back to
// quality 0.
constexpr u32 VIDEO_MEMORY_FOR_QUALITY_1 = 0x4000000;
constexpr u32 FALLBACK_MATERIAL_FLAGS = 1 | GR_MATERIAL_DISABLE_CULLING;
// The stage words of the passes' materials: argument, colour and alpha
// operation, stage flags, coordinate source; and the texture-transform slot.
constexpr u32 STAGE_REFLECT = 0x1980;
constexpr u32 STAGE_WORLD = 0xE00;
constexpr u32 STAGE_ABSORB = 0x600;
constexpr u32 STAGE_BUMP_PASS = 0x800000;
constexpr int VIEW_POSITION = -1;
constexpr int VIEW_NORMAL = -2;
constexpr int VIEW_REFLECTION = -3;
constexpr int BLEND = 7;
constexpr int BLEND_PROGRAM = 0xB;
constexpr int ADD = 3;

// The largest power of two not above value: 1280 gives 1024, and 1024 gives itself. Comparing with
// value / 2 keeps p from overflowing for the largest values. Zero gives 1, so callers have to turn
// away sizes that are too small.
u32 HighestPowerOfTwo(u32 value) {
    u32 p = 1;
    while (p <= value / 2)
        p *= 2;
    return p;
}

// Image memory of the full chain, each level filled by texel(x, y, n, level).
template <typename Texel>
HGrTexture Generated(GR_FORMAT format, const u32 dims[2], u32 bytesPerTexel, Texel texel) {
    void* bits = GrImageAlloc(format, dims, 0, nullptr);
    const u32 levels = GrImageCalcLevelCount(dims);
    for (u32 level = 0; level < levels; ++level) {
        // A side that would shift down to nothing stays 1: 256 x 4 goes on as 128 x 2, 64 x 1, 32
        // x 1.
        const u32 w = dims[0] >> level ? dims[0] >> level : 1;
        const u32 h = dims[1] >> level ? dims[1] >> level : 1;
        // The image memory is read as a table of row pointers, one for each level, and a level's
        // rows follow each other without padding.
        u8* row = ((u8**)bits)[level];
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
                texel(x, y, w, level, row + ((size_t)y * w + x) * bytesPerTexel);
    }
    HGrTexture texture = GrTextureCreate(bits, format, dims, levels, 0);
    GrImageFree(bits);
    return texture;
}

// Each level is computed from its own width instead of being filtered from the one above, so the
// curve spans the whole texture at every size.
void MakeFresnel(MapWater* water) {
    ASSERTMSG(!water->m_textureFresnel, "!m_textureFresnel");
    water->m_textureFresnel = Generated(GR_FORMAT_A8, FRESNEL_DIMS, 1, [](u32 x, u32, u32 n, u32, u8* out) {
        *out = MapWaterFresnelTexel(x, n);
    });
}

// noiseNames holds the file names back to back, each with its terminator, and has to contain one
// for every layer: the walk does not look at the array's count again.
void MakeNoise(MapWater* water) {
    const wchar* name = water->noiseNames.Count() ? water->noiseNames.Ptr() : nullptr;
    for (u32 layer = 0; layer < WATER_NOISE_LAYERS; ++layer) {
        ASSERTMSG(!water->m_textureNoise[layer], "!m_textureNoise[layer]");
        if (!name) {
            water->m_textureNoise[layer] = GrTextureCreateColor(&GREY_NOISE);
            continue;
        }
        ASSERTMSG(name[0], "currFilename[0]");
        water->m_textureNoise[layer] = GrTextureCreateFromFile(name, 0);
        // Steps over the terminator to the next layer's name.
        name += StrLen(name) + 1;
    }
}

void MakePattern(MapWater* water) {
    ASSERTMSG(!water->m_texturePattern, "!m_texturePattern");
    // An array holding just a terminator counts as no name. The count is tested first because an
    // empty array has no name[0].
    const TGrowArray<wchar>& name = water->texture1Name;
    water->m_texturePattern = name.Count() && name[0] ? GrTextureCreateFromFile(name.Ptr(), 0)
                                                     : GrTextureCreateColor(&NO_PATTERN);
}

void MakePerturbation(MapWater* water) {
    ASSERTMSG(!water->m_texturePerturbation, "!m_texturePerturbation");
    const TGrowArray<wchar>& name = water->texture2Name;
    if (name.Count() && name[0]) {
        water->m_texturePerturbation = GrTextureCreateFromFile(name.Ptr(), 0);
        return;
    }
    water->m_texturePerturbation =
        Generated(GR_FORMAT_VU88, GENERATED_DIMS, 2, [](u32 x, u32 y, u32 n, u32 level, u8* out) {
            MapWaterPerturbTexel(x, y, n, std::pow(PERTURB_FALLOFF, (float)level), (i8*)out);
        });
}

void MakeSpecular(MapWater* water) {
    ASSERTMSG(!water->m_textureSpecular, "!m_textureSpecular");
    water->m_textureSpecular = Generated(GR_FORMAT_L8, GENERATED_DIMS, 1, [](u32 x, u32 y, u32 n, u32, u8* out) {
        // Smaller levels sample the same glint.
        *out = MapWaterSpecularTexel(x * 256 / n, y * 256 / n);
    });
}

// An absorb texture that exists is kept as it is, where the makers around it would assert.
void MakeAbsorb(MapWater* water) {
    if (!water->absorbTexture)
        water->absorbTexture = GrTextureCreateColorEx(&water->cachedAbsorbColor, GR_TEXTURE_ENABLE_MODIFICATION);
}

// The reflection's size from the device's mode; true when the target was
// made again.
bool MakeReflectTarget(MapWater* water) {
    // The lower quality is stored in the water, so later calls stay with it too.
    if (water->m_reflectQuality == 1 && GrDeviceGetMetric(METRIC_VIDEO_MEMORY) < VIDEO_MEMORY_FOR_QUALITY_1)
        water->m_reflectQuality = 0;
    const u32 metricW = GrDeviceGetMetric(METRIC_WIDTH), metricH = GrDeviceGetMetric(METRIC_HEIGHT);
    u32 w = 0, h = 0;
    // With both sides at least 2, the halving below still leaves 1 or more. A smaller mode keeps
    // both sizes at 0 and ends without a target.
    if (metricW >= 2 && metricH >= 2) {
        w = HighestPowerOfTwo(metricW);
        h = HighestPowerOfTwo(metricH);
        switch (water->m_reflectQuality) {
            // A 1920 x 1080 mode rounds down to 1024 x 1024, which gives 512 x 256 here and 1024 x
            // 512 at quality 1.
            case 0:
                w = w / 2 < 512 ? w / 2 : 512;
                h = h / 2 < 256 ? h / 2 : 256;
                break;
            case 1:
                w = w < 1024 ? w : 1024;
                h = h < 512 ? h : 512;
                break;
            default:
                ErrFatal("No valid case for switch variable 'm_reflectQuality'", __FILE__, __LINE__);
        }
        // Keeps the target no taller than it is wide and no wider than eight times its height: a
        // height of 32 limits the width to 256.
        if (h > w)
            h = w;
        else
            w = w < 8 * h ? w : 8 * h;
    }
    // At the same size the target stays, and so do the materials and the model that use it.
    if (water->reflectTarget && w == water->reflectWidth && h == water->reflectHeight)
        return false;
    HandleCloseSafe(water->reflectTarget);
    water->reflectTarget = nullptr;
    water->reflectWidth = w;
    water->reflectHeight = h;
    // The result is true although there is no target now, so a caller has to look at reflectTarget
    // as well.
    if (!w || !h)
        return true;
    const u32 dims[2] = {w, h};
    water->reflectTarget = GrTextureCreateRenderTarget(dims, 0);
    GrDevicePreloadTextures(nullptr, 1, &water->reflectTarget);
    return true;
}

void MakePrograms(MapWater* water) {
    // programs holds the vertex programs and programs2 the pixel programs, one for each pass.
    // MapWaterDrop does not touch them, so a rebuild finds them here and makes none again.
    for (u32 i = 0; i < 2; ++i) {
        if (!water->programs[i])
            water->programs[i] = MapWaterFxProgram(i, 1);
        if (!water->programs2[i])
            water->programs2[i] = MapWaterFxProgram(i, 0);
    }
}

// One stage of a passes material.
struct Stage {
    unsigned arg;
    HGrTexture texture;
    int colorOp, alphaOp;
    unsigned flags;
    // The transform slot is the same in every technique: 0 for the pattern, 1 for the reflection,
    // 2 for noise or perturbation, 3 for the glint. Stages fed by the view normal have -1.
    int source, slot;
};

// Spreads the stages over the parallel arrays that the call takes. counts gives the number of
// consecutive stages in each pass, so its entries must add up to total, and total may not pass 8,
// the size of the local arrays.
HGrMaterial Passes(u32 passCount, const int blend[], const unsigned counts[], const Stage* stages, u32 total) {
    unsigned arg[8], flags[8];
    HGrTexture textures[8];
    int colorOps[8], alphaOps[8], sources[8], slots[8];
    for (u32 i = 0; i < total; ++i) {
        arg[i] = stages[i].arg;
        textures[i] = stages[i].texture;
        colorOps[i] = stages[i].colorOp;
        alphaOps[i] = stages[i].alphaOp;
        flags[i] = stages[i].flags;
        sources[i] = stages[i].source;
        slots[i] = stages[i].slot;
    }
    return GrMaterialCreatePasses(passCount, blend, counts, total, arg, textures, colorOps, alphaOps, flags, sources,
                                  slots, MATERIAL_FLAGS, SORT_WATER);
}

// The first pass takes the reflection and the absorb colour, the second the pattern and the noise.
// The layer only picks the noise texture, which is why this technique needs a material for each
// layer.
HGrMaterial Technique1(const MapWater* water, u32 layer) {
    const int blend[2] = {BLEND, BLEND};
    const unsigned counts[2] = {2, 2};
    const Stage stages[4] = {
        {9, water->reflectTarget, 0, 0, STAGE_REFLECT, VIEW_POSITION, 1},
        {3, water->absorbTexture, 0xD, 0, STAGE_ABSORB, VIEW_NORMAL, -1},
        {0x109, water->m_texturePattern, 0xD, 0, STAGE_WORLD, VIEW_POSITION, 0},
        {9, water->m_textureNoise[layer], 0xE, 0, STAGE_WORLD, VIEW_POSITION, 2},
    };
    return Passes(2, blend, counts, stages, 4);
}

// The perturbation texture opens both passes: stages 0 to 2 bend the reflection, stages 3 and 4
// the pattern.
HGrMaterial Technique2(const MapWater* water) {
    const int blend[2] = {BLEND, BLEND};
    const unsigned counts[2] = {3, 2};
    const Stage stages[5] = {
        {9, water->m_texturePerturbation, 0x17, 0x10, STAGE_WORLD, VIEW_POSITION, 2},
        {9, water->reflectTarget, 0, 0, STAGE_REFLECT, VIEW_POSITION, 1},
        {3, water->absorbTexture, 0xD, 0, STAGE_ABSORB, VIEW_NORMAL, -1},
        {1, water->m_texturePerturbation, 0x17, 0x10, STAGE_WORLD, VIEW_POSITION, 2},
        {0x303, water->m_texturePattern, 0xD, 0xD, STAGE_WORLD, VIEW_POSITION, 0},
    };
    return Passes(2, blend, counts, stages, 5);
}

// Techniques 3 and 4: program passes on devices that take them, else the
// built-in material data (one pass, no glint).
HGrMaterial Technique34(const MapWater* water, u32 technique) {
    if (GrDeviceGetMetric(GR_METRIC_CAPS) & WATER_CAPS_PROGRAMS) {
        const HGrMaterialProgram pixel[2] = {water->programs2[0], water->programs2[1]};
        const HGrMaterialProgram vertex[2] = {water->programs[0], water->programs[1]};
        // Textures 0 to 3 belong to the surface pass and 4 to 6 to the glint. Technique 3 asks for
        // one pass, so its material stops after the first four.
        const unsigned counts[2] = {4, 3};
        const HGrTexture textures[7] = {water->m_texturePerturbation, water->reflectTarget,   water->m_textureFresnel,
                                        water->m_texturePattern,      water->m_texturePerturbation,
                                        water->m_textureSpecular,     water->m_textureFresnel};
        const unsigned flags[7] = {STAGE_WORLD, STAGE_BUMP_PASS | STAGE_REFLECT, 0x180, STAGE_BUMP_PASS | STAGE_WORLD,
                                   STAGE_WORLD, STAGE_BUMP_PASS | STAGE_REFLECT, 0x180};
        const int sources[7] = {VIEW_POSITION, VIEW_POSITION, VIEW_REFLECTION, VIEW_POSITION,
                                VIEW_POSITION, VIEW_POSITION, VIEW_REFLECTION};
        const int slots[7] = {2, 1, -1, 0, 2, 3, -1};
        const int blend[2] = {BLEND_PROGRAM, ADD};
        return GrMaterialCreateWithProgram(technique == 4 ? 2 : 1, pixel, vertex, counts, textures, flags, sources,
                                           slots, blend, MATERIAL_FLAGS, SORT_WATER);
    }
    const MapWaterFxData fx = MapWaterFxFallback();
    const HGrTexture textures[4] = {water->m_texturePerturbation, water->reflectTarget, water->m_textureFresnel,
                                    water->m_texturePattern};
    const int slots[3] = {2, 1, 0};
    return GrMaterialCreateFromData(fx.bytes, fx.data, 4, textures, 3, slots, FALLBACK_MATERIAL_FLAGS);
}

// Returns a new material that the caller has to store or close; the result can be null. The layer
// matters to technique 1 alone.
HGrMaterial Material(const MapWater* water, u32 technique, u32 layer) {
    switch (technique) {
        case 0: {
            const u32 op = GR_TEXOP_BLEND_INVERSE;
            const u32 flags = 0xE12;
            const int source = VIEW_POSITION, slot = 0;
            return GrMaterialCreate(1, &water->m_texturePattern, &op, &flags, &source, &slot, MATERIAL_FLAGS, SORT_WATER);
        }
        case 1:
            return Technique1(water, layer);
        case 2:
            return Technique2(water);
        case 3:
        case 4:
            return Technique34(water, technique);
        default:
            ErrFatal("No valid case for switch variable 'm_technique'", __FILE__, __LINE__);
            return nullptr;
    }
}

void DropMaterials(MapWater* water) {
    for (HGrMaterial& material : water->m_material) {
        HandleCloseSafe(material);
        // Nulled so that a later drop does not close the same handle twice.
        material = nullptr;
    }
}

// Builds the technique's materials; false (and none kept) when the device
// refuses the first.
bool BuildMaterials(MapWater* water, u32 technique) {
    DropMaterials(water);
    HGrMaterial first = Material(water, technique, 0);
    // Only the first material is put to the device. Technique 1's other layers differ from it in
    // nothing but the noise texture.
    if (!first || !GrDeviceValidateMaterial(nullptr, first)) {
        HandleCloseSafe(first);
        return false;
    }
    water->m_material[0] = first;
    if (technique == 1)
        for (u32 layer = 1; layer < WATER_NOISE_LAYERS; ++layer)
            water->m_material[layer] = Material(water, 1, layer);
    return true;
}

// Needs m_material[0], so it runs after the materials are built. The adopt flags hand both arrays
// to the geoset, which is why nothing here frees them.
void BuildModel(MapWater* water) {
    float* vertices = (float*)MEMALLOC(sizeof(float) * 6 * WATER_VERTICES, 0);
    u16* indices = (u16*)MEMALLOC(sizeof(u16) * WATER_INDICES, 0);
    MapWaterBuildDisc(water->farDistance, vertices, indices);
    HGrGeoset geoset = GrGeosetCreate(WATER_VERTICES, GR_FVF_POSITION | GR_FVF_NORMAL, vertices, WATER_INDICES, indices,
                                      GR_GEOSET_ADOPT_INDICES | GR_GEOSET_ADOPT_VERTICES);
    ASSERT(geoset);
    water->m_model = GrModelCreate(1, &geoset, &water->m_material[0], nullptr, nullptr);
    // Gives up this function's own handle once the model has been made from the geoset.
    HandleClose(geoset);
    GrModelSetLayer(water->m_model, LAYER_WATER);
}

void Release(HGrTexture* texture) {
    HandleCloseSafe(*texture);
    *texture = nullptr;
}

// What the chosen technique does not read goes.
void ReleaseUnused(MapWater* water) {
    // m_technique must already hold the chosen index. The pattern has no test below because every
    // technique's material reads it.
    const MapWaterTechnique& t = WATER_TECHNIQUE_TABLE[water->m_technique];
    if (!t.reflectTarget) {
        Release(&water->reflectTarget);
        water->reflectWidth = water->reflectHeight = 0;
    }
    if (!t.absorbTexture)
        Release(&water->absorbTexture);
    if (!t.noiseTextures)
        for (HGrTexture& noise : water->m_textureNoise)
            Release(&noise);
    if (!t.perturbTexture)
        Release(&water->m_texturePerturbation);
    if (!t.fresnelTexture)
        Release(&water->m_textureFresnel);
    if (!t.specularTexture)
        Release(&water->m_textureSpecular);
}

// Expects the textures that MapWaterDrop releases to be null. The absorb texture, the reflection's
// target and the programs may exist already and are then reused where they fit.
void Build(MapWater* water, u32 wanted) {
    MakeAbsorb(water);
    MakeFresnel(water);
    MakeNoise(water);
    MakePattern(water);
    MakePerturbation(water);
    MakeReflectTarget(water);
    MakeSpecular(water);
    MakePrograms(water);
    const u32 caps = GrDeviceGetMetric(GR_METRIC_CAPS);
    // What the device lacks is struck from techniqueAvailable for good, so MapWaterChoose does not
    // ask for it again.
    if (!(caps & WATER_CAPS_BLEND_STAGES))
        for (u32 t = 1; t < WATER_TECHNIQUES; ++t)
            water->techniqueAvailable[t] = 0;
    if (!(caps & WATER_CAPS_PIXEL_SHADERS) || !(caps & WATER_CAPS_SHADER_MODEL))
        water->techniqueAvailable[3] = water->techniqueAvailable[4] = 0;
    u32 chosen = 0;
    // Without a reflection (a device mode of no size) only technique 0 draws.
    for (u32 t = 4; t >= 1 && !chosen && water->reflectTarget; --t) {
        // With 3 wanted, 4 is passed over and 3, 2 and 1 are tried in turn. A technique the device
        // refuses is marked unavailable, and the next lower one gets its chance.
        if (!water->techniqueAvailable[t] || (t > 1 && wanted < t))
            continue;
        if (BuildMaterials(water, t))
            chosen = t;
        else
            water->techniqueAvailable[t] = 0;
    }
    // Technique 0 is the last resort: if the device refuses it as well, its material is made again
    // and kept without asking.
    if (!chosen && !BuildMaterials(water, 0))
        water->m_material[0] = Material(water, 0, 0);
    water->m_technique = chosen;
    // Comes after the materials, since each attempt above needed its textures in place.
    ReleaseUnused(water);
    BuildModel(water);
}

}  // namespace

// 255 / (1 + x/n)^8, rounded down: 255 at x = 0, 9 halfway across, and 1 at the last texel of a
// 256 wide level.
u8 MapWaterFresnelTexel(u32 x, u32 n) {
    return (u8)std::floor(255 / std::pow(1 + (float)x / (float)n, 8.0f));
}

// Sums four waves in cosine for one channel and in sine for the other. Their weights add up to 32
// + 32 + 24 + 24 = 112, so with a at most 1 the result fits an i8. Both x and y are divided by n,
// so the level has to be square.
void MapWaterPerturbTexel(u32 x, u32 y, u32 n, float a, i8 out[2]) {
    const float u = (float)x / (float)n - 0.5f, v = (float)y / (float)n - 0.5f;
    const float a1 = (v + u) * 55, a2 = (0.85f * v - u) * 80, a3 = (v + u) * 140, a4 = (0.85f * u - v) * 150;
    out[0] = (i8)std::lround(32 * a * (std::cos(a1) + std::cos(a2)) + 24 * a * (std::cos(a3) + std::cos(a4)));
    out[1] = (i8)std::lround(32 * a * (std::sin(a1) + std::sin(a2)) + 24 * a * (std::sin(a3) + std::sin(a4)));
}

// Takes coordinates on a 256 x 256 grid whatever the level's size. The centre (128, 128) gives
// 255; at (192, 128) the distance is 0.25, and (1 - 0.25 / 0.6)^8 * 255 is cut to 3.
u8 MapWaterSpecularTexel(u32 x, u32 y) {
    const float u = (float)x / 256 - 0.5f, v = (float)y / 256 - 0.5f;
    const float value = std::pow(1 - std::sqrt(u * u + v * v) / SPECULAR_RADIUS, 8.0f) * 255;
    return (u8)(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Writes a centre vertex and then WATER_RINGS rings, six floats each: position and a normal along
// -z. The caller's arrays must have room for WATER_VERTICES and WATER_INDICES, and vertex numbers
// have to fit a u16.
void MapWaterBuildDisc(float farDistance, float* vertices, u16* indices) {
    float* v = vertices;
    auto put = [&v](float x, float y) {
        const float vertex[6] = {x, y, 0, 0, 0, -1};
        for (float f : vertex)
            *v++ = f;
    };
    put(0, 0);
    for (u32 ring = 0; ring < WATER_RINGS; ++ring) {
        const float t = (float)ring / (WATER_RINGS - 1);
        // Squaring packs the rings close to the centre: halfway through them the radius is only a
        // quarter of farDistance. Ring 0 has radius 0.
        const float radius = t * t * farDistance;
        for (u32 j = 0; j < WATER_RING_VERTICES; ++j) {
            // Dividing by one less than the count puts a ring's last vertex on top of its first,
            // so the strips below close without wrapping an index.
            const float angle = 6.2831855f * (float)j / (WATER_RING_VERTICES - 1);
            put(radius * std::cos(angle), radius * std::sin(angle));
        }
    }
    u16* at = indices;
    auto tri = [&at](u32 a, u32 b, u32 c) {
        *at++ = (u16)a;
        *at++ = (u16)b;
        *at++ = (u16)c;
    };
    // The fan joins the centre to ring 0. Since that ring lies on the centre, the visible surface
    // begins with the strip to ring 1.
    for (u32 k = 0; k + 1 < WATER_RING_VERTICES; ++k)
        tri(0, k + 2, k + 1);
    tri(0, 1, WATER_RING_VERTICES);
    for (u32 ring = 0; ring + 1 < WATER_RINGS; ++ring) {
        const u32 b = WATER_RING_VERTICES * ring;
        for (u32 j = 0; j + 1 < WATER_RING_VERTICES; ++j) {
            const u32 n = j + 1;
            // b + 1 + j is a vertex of this ring and b + 25 + j the one outside it. The 25 is 1
            // plus 24 vertices a ring, so it has to change with WATER_RING_VERTICES. For b = 0 and
            // j = 0 the two triangles are 1, 2, 26 and 1, 26, 25.
            tri(b + 1 + j, b + 1 + n, b + 25 + n);
            tri(b + 1 + j, b + 25 + n, b + 25 + j);
        }
    }
}

// Leaves the reflection's target and the programs in place, so Build can reuse them. Handles are
// nulled, which makes a second call harmless and satisfies the makers' asserts.
void MapWaterDrop(MapWater* water) {
    ASSERT(water);
    HandleCloseSafe(water->m_model);
    water->m_model = nullptr;
    DropMaterials(water);
    Release(&water->absorbTexture);
    Release(&water->m_textureFresnel);
    for (HGrTexture& noise : water->m_textureNoise)
        Release(&noise);
    Release(&water->m_texturePattern);
    Release(&water->m_texturePerturbation);
    Release(&water->m_textureSpecular);
}

// Can be called repeatedly: with a model in place and nothing changed it returns without building.
void MapWaterChoose(MapWater* water, const MapWaterSettings& settings) {
    const u32 wanted = MapWaterWantedTechnique(settings);
    // A wanted technique that is unavailable does not force a rebuild, or a device that refused it
    // would rebuild on every call. The disc's size comes from farDistance, so a new distance
    // always does.
    if ((water->m_technique != wanted && water->techniqueAvailable[wanted]) ||
        settings.farDistance != water->farDistance) {
        MapWaterDrop(water);
        water->m_technique = WATER_TECHNIQUE_NONE;
        water->farDistance = settings.farDistance;
    }
    if (water->m_model) {
        // A model exists only after Build, so m_technique is a valid table index here. Techniques
        // without a reflection do not depend on the device's mode.
        if (!WATER_TECHNIQUE_TABLE[water->m_technique].reflectTarget || !MakeReflectTarget(water))
            return;
        // The materials and the model named the old target.
        HandleClose(water->m_model);
        water->m_model = nullptr;
        if (water->reflectTarget && BuildMaterials(water, water->m_technique)) {
            BuildModel(water);
            return;
        }
        // The technique no longer works with the new target, or there is none, so everything is
        // dropped and chosen afresh.
        MapWaterDrop(water);
    }
    Build(water, wanted);
}
