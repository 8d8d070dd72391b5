// The sky dome, its materials for the selected records and the sun sprite.
#include "Engine/Map/Environment/Private/EnvSky.h"

#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Environment/Private/EnvClouds.h"

namespace {

#include "EnvSkyFxData.inc"

// Draws the sky as one or two domes and a sun sprite, textured from the environment records now
// selected. EnvSkySetup stores the environment and the far distance, and the first EnvSkyUpdate
// builds the domes, programs, sun and ramps. Later updates remake materials when the set of
// selected records changes or the sky is marked dirty; otherwise they pass on weights and advance
// the cloud scroll. EnvSkyRender sets the haze and scroll and adds the models to the caller's
// list. The second dome exists only when shaders are in use.
constexpr u32 SKY_RENDER_LAYER = 4;
constexpr u32 SKY_MATERIAL_FLAGS = 0x1C0;
constexpr u32 SKY_CLOUD_MATERIAL_FLAGS = 0x1C1;
constexpr u32 SKY_SORT = 3;
constexpr u32 SKY_SUN_SORT = 4;
constexpr u32 SKY_STAGE_FLAGS = 0x300;
constexpr u32 SKY_SUN_LAYER_FLAGS = 0x180;
constexpr float SKY_SUN_SCALE = 25000.0f;
constexpr int FRAME_LOAD = GR_TEXOP_LOAD;
constexpr int FRAME_BLEND = GR_TEXOP_BLEND;

struct RingRow {
    float z, radius, t;
};
// From the horizon up: a straight wall to full height, then a flat lid that narrows to a point. t
// is the texture's v, 1 at the horizon and almost 0 at the top.
constexpr RingRow RINGS[SKY_RINGS] = {
    {0, 1, 1},         {0.03125f, 1, 0.96875f}, {0.0625f, 1, 0.9375f}, {0.125f, 1, 0.875f},
    {0.25f, 1, 0.75f}, {1, 1, 0.25f},           {1, 0.5f, 0.125f},     {1, 0.25f, 0.0625f},
    {1, 0.125f, 0.03125f}, {1, 0.0625f, 0.015625f}, {1, 0, 0.001953f},
};

template <u32 N>
HGrMaterialProgram Program(u32 kind, const u8 (&data)[N], const char* const* constants, u32 count) {
    return GrMaterialProgramCreate(kind, N, data, count, constants);
}
#define SKY_PROGRAM(kind, name) \
    Program(kind, name, name##Constants, sizeof(name##Constants) / sizeof(name##Constants[0]))

HGrModel MakeDomeModel(float radius) {
    std::vector<EnvSkyVertex> vertices(SKY_DOME_VERTICES);
    std::vector<u16> indices(SKY_DOME_INDICES);
    EnvSkyMakeDome(radius, vertices.data(), indices.data());
    HGrGeoset geoset = GrGeosetCreate(SKY_DOME_VERTICES, SKY_FVF, vertices.data(), SKY_DOME_INDICES, indices.data(), 0);
    ASSERT(geoset);
    const u32 white = 0xFFFFFFFF;
    // A plain white material stands in until Rebuild sets the real one.
    HGrMaterial material = GrMaterialCreateColorDefault(&white);
    HGrModel model = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
    HandleClose(geoset);
    HandleClose(material);
    GrModelSetLayer(model, SKY_RENDER_LAYER);
    return model;
}

void SetIdentity(HGrModel model) {
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
}

// The result points into sky->ramps, so use it before the list changes.
const EnvSkyRamp* FindRamp(const EnvSky* sky, const wchar* name) {
    for (const EnvSkyRamp& ramp : sky->ramps)
        if (ramp.name == name)
            return &ramp;
    return nullptr;
}

// A ramp's texture: without programs the fixed-function stages want the
// picture as RGB 565.
HGrTexture LoadRampTexture(const EnvSky* sky, const wchar* name) {
    if (sky->useShaders)
        return GrTextureCreateFromFile(name, 0);
    void* bits = nullptr;
    GR_FORMAT format;
    u32 dims[2], levels = 0;
    // On failure the caller still gets a handle of its own, a duplicate of the placeholder, so
    // that ramp textures can be closed one by one without closing the placeholder itself.
    if (!GrImageLoad(name, &bits, nullptr, &format, dims, &levels) || !bits)
        return HandleDuplicate(sky->placeholder);
    void* converted = GrImageAlloc(GR_FORMAT_RGB565, dims, levels, nullptr);
    GrImageBlt(converted, nullptr, GR_FORMAT_RGB565, bits, nullptr, format, dims, levels, 0);
    HGrTexture texture = GrTextureCreate(converted, GR_FORMAT_RGB565, dims, levels, 0);
    GrImageFree(converted);
    GrImageFree(bits);
    return texture ? texture : HandleDuplicate(sky->placeholder);
}

void LoadAllRamps(EnvSky* sky) {
    ASSERTMSG(sky->env, "m_env");
    // The global settings' ramp comes first, then those of records that carry sky settings. Names
    // that occur twice are loaded once, because EnvSkyLoadRamp looks them up first.
    EnvSkyLoadRamp(sky, sky->env->envGlobal.skyTextures[0]);
    for (u32 i = 0; i < sky->env->envArray.Count(); ++i) {
        const EnvRecord* record = sky->env->envArray[i];
        if (record->flags & ENV_GROUP_SKY)
            EnvSkyLoadRamp(sky, record->skyTextures[0]);
    }
    // Ramps asked for before the device was there.
    for (EnvSkyRamp& ramp : sky->ramps)
        if (!ramp.texture)
            ramp.texture = LoadRampTexture(sky, ramp.name.c_str());
}

// Replaces the sun sprite, or leaves none when the settings have no texture or a zero size. The
// light direction must be up to date before the call.
void BuildSun(EnvSky* sky, const EnvSettings* s, const Vec3& sunDir) {
    HandleCloseSafe(sky->sunModel);
    sky->sunModel = nullptr;
    if (!s->sunTexture || s->sunSize == 0)
        return;
    // The light travels away from the sun, so the sprite sits on the opposite side, at the dome's
    // radius.
    const Vec3 d = {-sunDir.x, -sunDir.y, -sunDir.z};
    const Vec3 c = {d.x * sky->domeRadius, d.y * sky->domeRadius, d.z * sky->domeRadius};
    auto unit = [](Vec3 v) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{1, 0, 0};
    };
    auto cross = [](const Vec3& a, const Vec3& b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // With the sun straight overhead this cross product is zero, and unit falls back to (1, 0, 0)
    // so that the quad keeps its area.
    const Vec3 right = unit(cross(d, {0, 0, 1}));
    const Vec3 up = unit(cross(d, right));
    // k is half the edge: a sunSize of 0.1 gives 2500, a quad 5000 units wide.
    const float k = s->sunSize * SKY_SUN_SCALE;
    const Vec3 r = {right.x * k, right.y * k, right.z * k}, u = {up.x * k, up.y * k, up.z * k};
    const float sr[4] = {-1, 1, -1, 1}, su[4] = {1, 1, -1, -1};
    EnvSkyVertex vertices[4];
    for (u32 i = 0; i < 4; ++i)
        vertices[i] = {c.x + sr[i] * r.x + su[i] * u.x, c.y + sr[i] * r.y + su[i] * u.y,
                       c.z + sr[i] * r.z + su[i] * u.z, 0xFFFFFFFF, (float)(i & 1), (float)(i >> 1)};
    const u16 indices[6] = {0, 1, 2, 2, 1, 3};
    HGrGeoset geoset = GrGeosetCreate(4, SKY_FVF, vertices, 6, indices, 0);
    HGrTexture texture = GrTextureCreateFromFile(s->sunTexture, 0);
    const u32 op = GR_TEXOP_BLEND, flags = SKY_SUN_LAYER_FLAGS;
    HGrMaterial material = GrMaterialCreate(1, &texture, &op, &flags, nullptr, nullptr, SKY_MATERIAL_FLAGS, SKY_SUN_SORT);
    HandleClose(texture);
    if (geoset && material) {
        sky->sunModel = GrModelCreate(1, &geoset, &material, nullptr, nullptr);
        GrModelSetLayer(sky->sunModel, SKY_RENDER_LAYER);
        SetIdentity(sky->sunModel);
    }
    HandleCloseSafe(geoset);
    HandleCloseSafe(material);
}

// The order matters. BuildSun needs domeRadius, and LoadAllRamps needs domesBuilt, the placeholder
// and useShaders, because EnvSkyLoadRamp and LoadRampTexture decide by them what to load and how.
void Build(EnvSky* sky, const EnvSettings* next) {
    ASSERTMSG(sky->farDist != 0, "m_farDist != 0");
    sky->domeRadius = sky->farDist;
    sky->domesBuilt = 1;
    const u32 clear = 0;
    sky->placeholder = GrTextureCreateColorEx(&clear, 0);
    const u32 caps = GrDeviceGetMetric(GR_METRIC_CAPS);
    sky->useShaders = (caps & SKY_CAPS_SHADER_MODEL) && (caps & SKY_CAPS_PIXEL_SHADERS);
    sky->dome1 = MakeDomeModel(sky->farDist);
    SetIdentity(sky->dome1);
    if (sky->useShaders) {
        sky->dome2 = MakeDomeModel(sky->farDist);
        SetIdentity(sky->dome2);
        // One vertex program serves both domes and layer counts (equal
        // programs are shared); the pixel programs differ.
        for (HGrMaterialProgram& program : sky->vertexPrograms)
            program = SKY_PROGRAM(1, kEnvSkyVertex);
        sky->pixelPrograms[0] = SKY_PROGRAM(0, kEnvSkyPixel1);
        sky->pixelPrograms[1] = SKY_PROGRAM(0, kEnvSkyPixel2);
        sky->pixelPrograms[2] = SKY_PROGRAM(0, kEnvSkyCloudPixel1);
        sky->pixelPrograms[3] = SKY_PROGRAM(0, kEnvSkyCloudPixel2);
        sky->weightIds[0] = GrMatConstGetId("skyBlendWeights0");
        sky->weightIds[1] = GrMatConstGetId("skyBlendWeights1");
        sky->scrollIds[0] = GrMatConstGetId("skyCloudScroll1");
        sky->scrollIds[1] = GrMatConstGetId("skyCloudScroll2");
        sky->hazeId = GrMatConstGetId("skyHazeScale");
    }
    BuildSun(sky, next, EnvLightGetSunDir(&sky->env->light));
    LoadAllRamps(sky);
}

// The dome's material over n ramps and their clouds (textures: ramp 0,
// cloud 0, ramp 1, cloud 1); hasCloud: the cloud is not the placeholder.
HGrMaterial MakeMaterial(EnvSky* sky, u32 n, const HGrTexture ramps[], const HGrTexture clouds[],
                         const bool hasCloud[]) {
    ASSERTMSG(n, "count");
    ASSERTMSG(ramps[0], "ramps[0]");
    HGrTexture textures[2 * SKY_MAX_LAYERS];
    for (u32 k = 0; k < n; ++k) {
        // Ramp and cloud alternate, so two layers fill slots 0 to 3 and the programs take 2 * n
        // textures.
        textures[2 * k] = ramps[k];
        textures[2 * k + 1] = clouds[k];
    }
    if (sky->useShaders) {
        if (GrDeviceGetMetric(GR_METRIC_CAPS) & SKY_CAPS_PROGRAMS) {
            const unsigned counts[1] = {2 * n};
            const unsigned flags[2 * SKY_MAX_LAYERS] = {SKY_STAGE_FLAGS, SKY_STAGE_FLAGS, SKY_STAGE_FLAGS,
                                                        SKY_STAGE_FLAGS};
            const int blend[1] = {FRAME_LOAD};
            HGrMaterial material =
                GrMaterialCreateWithProgram(1, &sky->pixelPrograms[n - 1], &sky->vertexPrograms[n - 1], counts, textures,
                                            flags, nullptr, nullptr, blend, SKY_MATERIAL_FLAGS, SKY_SORT);
            // A material the device rejects is closed, and control falls through to the
            // fixed-function setup below.
            if (material && GrDeviceValidateMaterial(nullptr, material))
                return material;
            HandleCloseSafe(material);
        } else {
            return n == 1 ? GrMaterialCreateFromData(sizeof(kEnvSkyMaterial1), kEnvSkyMaterial1, 2, textures, 0,
                                                     nullptr, SKY_MATERIAL_FLAGS)
                          : GrMaterialCreateFromData(sizeof(kEnvSkyMaterial2), kEnvSkyMaterial2, 4, textures, 0,
                                                     nullptr, SKY_MATERIAL_FLAGS);
        }
    }
    // Fixed function: the ramp, the clouds blended over it by their alpha,
    // then the second layer's blended in; the dome's colour carries the
    // first layer's weight.
    bool anyCloud = false;
    // One cloud among the layers is enough to give all of them a cloud stage. A layer without one
    // then uses the clear placeholder, so two layers take either two stages or four.
    for (u32 k = 0; k < n; ++k)
        anyCloud |= hasCloud[k];
    HGrTexture layers[2 * SKY_MAX_LAYERS];
    u32 ops[2 * SKY_MAX_LAYERS], flags[2 * SKY_MAX_LAYERS];
    u32 count = 0;
    for (u32 k = 0; k < n; ++k) {
        layers[count] = ramps[k];
        ops[count] = k ? GR_TEXOP_BLEND : GR_TEXOP_LOAD;
        flags[count++] = GR_TEXFLAG_CLAMP_V;
        if (anyCloud) {
            layers[count] = clouds[k];
            ops[count] = GR_TEXOP_BLEND;
            flags[count++] = 0;
        }
    }
    // Two layers without clouds: ramp 0 and ramp 1.
    return GrMaterialCreate(count, layers, ops, flags, nullptr, nullptr, SKY_MATERIAL_FLAGS, SKY_SORT);
}

// Pixel and vertex programs 2 and 3 belong to the cloud dome, for one and two layers. The result
// is blended, since this dome is drawn in addition to the first.
HGrMaterial MakeCloudMaterial(EnvSky* sky, u32 n, const HGrTexture clouds[]) {
    ASSERTMSG(n, "count");
    ASSERTMSG(sky->useShaders, "m_useShaders");
    if (GrDeviceGetMetric(GR_METRIC_CAPS) & SKY_CAPS_PROGRAMS) {
        const unsigned counts[1] = {n};
        const unsigned flags[SKY_MAX_LAYERS] = {SKY_STAGE_FLAGS, SKY_STAGE_FLAGS};
        const int blend[1] = {FRAME_BLEND};
        return GrMaterialCreateWithProgram(1, &sky->pixelPrograms[2 + n - 1], &sky->vertexPrograms[2 + n - 1], counts, clouds,
                                           flags, nullptr, nullptr, blend, SKY_CLOUD_MATERIAL_FLAGS, SKY_SUN_SORT);
    }
    return n == 1 ? GrMaterialCreateFromData(sizeof(kEnvSkyCloudMaterial1), kEnvSkyCloudMaterial1, 1, clouds, 0,
                                             nullptr, SKY_CLOUD_MATERIAL_FLAGS)
                  : GrMaterialCreateFromData(sizeof(kEnvSkyCloudMaterial2), kEnvSkyCloudMaterial2, 2, clouds, 0,
                                             nullptr, SKY_CLOUD_MATERIAL_FLAGS);
}

// Gives the caller a handle to close in each case: a duplicate of the placeholder for no name, a
// duplicate of the cached ramp, or a newly loaded texture. A ramp missing from the cache is loaded
// from its file.
HGrTexture NameTexture(EnvSky* sky, const wchar* name, bool ramp) {
    if (!name)
        return HandleDuplicate(sky->placeholder);
    if (ramp)
        if (const EnvSkyRamp* entry = FindRamp(sky, name))
            return HandleDuplicate(entry->texture);
    return GrTextureCreateFromFile(name, 0);
}

void Rebuild(EnvSky* sky) {
    const u32 n = sky->select.Count();
    ASSERTMSG(n, "m_selectArray.Count()");
    ASSERTMSG(n <= SKY_MAX_LAYERS, "m_selectArray.Count() <= MAX_LAYERS");
    HGrTexture ramps[SKY_MAX_LAYERS], clouds1[SKY_MAX_LAYERS], clouds2[SKY_MAX_LAYERS];
    bool hasCloud1[SKY_MAX_LAYERS];
    // Cleared first, so the second dome drops out of EnvSkyRender when no selected record has a
    // third sky texture.
    sky->hasCloud2 = 0;
    for (u32 k = 0; k < n; ++k) {
        const EnvRecord* record = EnvSelectRecord(sky->env, sky->select[k].index);
        ramps[k] = NameTexture(sky, record->skyTextures[0], true);
        clouds1[k] = NameTexture(sky, record->skyTextures[1], false);
        hasCloud1[k] = record->skyTextures[1] != nullptr;
        clouds2[k] = NameTexture(sky, record->skyTextures[2], false);
        if (record->skyTextures[2])
            sky->hasCloud2 = 1;
    }
    HGrMaterial material = MakeMaterial(sky, n, ramps, clouds1, hasCloud1);
    // If no material could be made, the dome keeps the one it has.
    if (material)
        GrModelSetMaterial(sky->dome1, 0, material);
    HandleCloseSafe(material);
    if (sky->dome2) {
        material = MakeCloudMaterial(sky, n, clouds2);
        if (material)
            GrModelSetMaterial(sky->dome2, 0, material);
        HandleCloseSafe(material);
    }
    for (u32 k = 0; k < n; ++k) {
        HandleClose(ramps[k]);
        HandleClose(clouds1[k]);
        HandleClose(clouds2[k]);
    }
    ++sky->materialBuilds;
}

}  // namespace

// The caller provides room for SKY_DOME_VERTICES and SKY_DOME_INDICES. Heights are negated because
// up is negative z.
void EnvSkyMakeDome(float radius, EnvSkyVertex* vertices, u16* indices) {
    constexpr float TWO_PI_F = 6.2831855f;
    for (u32 ring = 0; ring < SKY_RINGS; ++ring) {
        const RingRow& row = RINGS[ring];
        // The vertex grey grows towards the top as the square of 1 - t: t = 0.75 gives 15, t =
        // 0.25 gives 143. At the horizon it would be 0 and is raised to 1.
        const float fade = (1 - row.t) * (1 - row.t) * 255;
        const u32 grey = std::max((u32)fade, 1u);
        const u32 color = 0xFF000000 | grey << 16 | grey << 8 | grey;
        for (u32 j = 0; j < SKY_RING_VERTICES; ++j) {
            // Dividing by 23 puts the last of the 24 columns on the first one's position but with
            // u 0 instead of 1, so the texture closes around the dome without running backwards.
            const float a = TWO_PI_F * (float)j / 23;
            vertices[ring * SKY_RING_VERTICES + j] = {std::cos(a) * row.radius * radius,
                                                      std::sin(a) * row.radius * radius,
                                                      -row.z * radius,
                                                      color,
                                                      1 - (float)j / 23,
                                                      row.t};
        }
    }
    u32 n = 0;
    for (u32 ring = 0; ring + 1 < SKY_RINGS; ++ring) {
        const u32 b = ring * SKY_RING_VERTICES;
        for (u32 j = 0; j + 1 < SKY_RING_VERTICES; ++j) {
            const u32 k = (j + 1) % SKY_RING_VERTICES;
            // Two triangles per cell, between this ring and the one 24 vertices further on. In the
            // topmost band the second one has no area, because the last ring has radius 0.
            const u32 tri[6] = {b + j, b + 24 + k, b + k, b + j, b + 24 + j, b + 24 + k};
            for (u32 i : tri)
                indices[n++] = (u16)i;
        }
    }
}

void EnvSkyHazeScale(const EnvSettings* s, float out[4]) {
    const float d = s->skyHazeDistance;
    // The inverse square of the haze distance: 2000 gives 1 / 4000000. A distance of 0 would
    // divide by zero and takes SKY_HAZE_NONE instead.
    out[0] = d == 0 ? SKY_HAZE_NONE : 1 / (d * d);
    out[1] = -s->skyHazeBias;
    out[2] = out[3] = 0;
}

float EnvSkyDome2Scale(const EnvSettings* s) {
    // A scale of 0 gives 0.5 and 0.5 gives 0.75. The cap at 0.95 limits the result to 0.975, which
    // keeps the second dome inside the first.
    return 0.5f + 0.5f * std::min(s->skyDomeScale, 0.95f);
}

EnvSky* EnvSkyInit() {
    return new EnvSky;
}

void EnvSkyDestroy(EnvSky* sky) {
    if (!sky)
        return;
    HandleCloseSafe(sky->dome1);
    HandleCloseSafe(sky->dome2);
    HandleCloseSafe(sky->sunModel);
    for (HGrMaterialProgram program : sky->vertexPrograms)
        HandleCloseSafe(program);
    for (HGrMaterialProgram program : sky->pixelPrograms)
        HandleCloseSafe(program);
    for (EnvSkyRamp& ramp : sky->ramps)
        HandleCloseSafe(ramp.texture);
    HandleCloseSafe(sky->placeholder);
    delete sky;
}

// Only stores the values; building waits for the first EnvSkyUpdate, which asserts that farDist is
// not 0.
void EnvSkySetup(EnvSky* sky, Environment* env, float farDist) {
    sky->env = env;
    sky->farDist = farDist;
}

// Makes the next update rebuild the materials even if the same records are selected.
void EnvSkyMarkDirty(EnvSky* sky) {
    sky->dirty = true;
}

// Returns 1 for a name that is not null, whether or not its picture could be loaded, so the result
// does not report a missing file.
u32 EnvSkyLoadRamp(EnvSky* sky, const wchar* name) {
    if (!name)
        return 0;
    if (FindRamp(sky, name))
        return 1;
    // Before the domes are built there is no device to ask: the ramp is
    // loaded with the others then.
    EnvSkyRamp ramp{name, nullptr};
    if (sky->domesBuilt) {
        ASSERTMSG(sky->placeholder, "m_placeHolderTexture");
        ramp.texture = LoadRampTexture(sky, name);
    }
    sky->ramps.push_back(std::move(ramp));
    return 1;
}

void EnvSkyUpdate(EnvSky* sky, float elapsed, Environment* env, const EnvSettings* next, const EnvSelect* select,
                  u32 count) {
    if (!sky->domesBuilt)
        Build(sky, next);
    const EnvSettings& current = env->current;
    // Compares with env->current, so that must still hold the earlier settings, while the light
    // must already have the new angle. Texture names are compared by pointer, which works for
    // names shared through the name table.
    if (next->sunSize != current.sunSize || next->sunTexture != current.sunTexture ||
        next->sunAngle != current.sunAngle)
        BuildSun(sky, next, EnvLightGetSunDir(&env->light));

    ASSERTMSG(count, "m_selectArray.Count()");
    sky->select.SetCount(0);
    for (u32 i = 0; i < count; ++i)
        sky->select.Add(select[i]);
    EnvSelectKeepHeaviest(&sky->select, SKY_MAX_LAYERS);

    const u32 n = sky->select.Count();
    // Weights are left out of the comparison: a cross-fade between the same records just updates
    // the weights below. Order counts, so the same two records swapped cause a rebuild.
    bool same = !sky->dirty && n == sky->builtCount;
    for (u32 k = 0; same && k < n; ++k)
        same = sky->select[k].index == sky->built[k];
    if (!same) {
        Rebuild(sky);
        sky->dirty = false;
        sky->builtCount = n;
        for (u32 k = 0; k < n; ++k)
            sky->built[k] = sky->select[k].index;
    }

    if (n == 2) {
        ASSERTMSG(sky->select.Count() > 1, "m_selectArray.Count() > 1");
        if (!sky->useShaders) {
            const u32 b = (u32)(sky->select[0].weight * 255);
            // The dome's colour carries what the first layer's weight leaves over: a weight of
            // 0.75 gives b = 191 and c = 64, written to all four channels.
            const u32 c = 255 - std::min(b, 255u);
            const u32 color = c << 24 | c << 16 | c << 8 | c;
            GrModelSetColor(sky->dome1, &color);
        } else {
            const float w0[4] = {0, 0, 0, sky->select[0].weight};
            const float w1[4] = {0, 0, 0, sky->select[1].weight};
            GrDeviceSetConstant(nullptr, sky->weightIds[0], w0);
            GrDeviceSetConstant(nullptr, sky->weightIds[1], w1);
        }
    }
    // The phases move at the speeds of the current settings, not the next: speed 1 over an elapsed
    // time of 16 adds 0.5.
    sky->scrollPhase1 += current.skyScroll1 * elapsed / 32;
    sky->scrollPhase2 += current.skyScroll2 * elapsed / 32;
}

void EnvSkyRender(EnvSky* sky, const EnvSettings* s, TGrowArray<HGrModel>* models) {
    if (!sky->domesBuilt)
        return;
    constexpr float TWO_PI_F = 6.2831855f;
    if (sky->useShaders) {
        float haze[4];
        EnvSkyHazeScale(s, haze);
        GrDeviceSetConstant(nullptr, sky->hazeId, haze);
    }
    // A phase of 2 pi is one texture width. Keeping just the fraction stops the offset from
    // growing with time: a phase of 3 pi gives 1.5 and then 0.5.
    const float u1 = std::fmod(sky->scrollPhase1 / TWO_PI_F, 1.0f);
    if (!sky->useShaders) {
        GrTransPush(GR_TRANSFORM_TEXTURE);
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        const float offset[3] = {u1, 0, 0};
        GrTransTranslate(GR_TRANSFORM_TEXTURE, offset);
        GrModelSetTexTransform(sky->dome1, 0);
        GrTransPop(GR_TRANSFORM_TEXTURE, 1);
    } else {
        const float scroll1[4] = {u1, 0, 0, 0};
        GrDeviceSetConstant(nullptr, sky->scrollIds[0], scroll1);
        if (sky->dome2) {
            const float scroll2[4] = {std::fmod(sky->scrollPhase2 / TWO_PI_F, 1.0f), 0, 0, 0};
            GrDeviceSetConstant(nullptr, sky->scrollIds[1], scroll2);
        }
    }
    models->Add(sky->dome1);
    // The scale comes from the settings passed in, so this dome's transform is set again on each
    // render, unlike the first dome's, which is set once in Build.
    if (sky->dome2 && sky->hasCloud2) {
        GrTransPush(GR_TRANSFORM_WORLD);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransScale(GR_TRANSFORM_WORLD, EnvSkyDome2Scale(s));
        GrModelSetTransform(sky->dome2, 0);
        GrTransPop(GR_TRANSFORM_WORLD, 1);
        models->Add(sky->dome2);
    }
    if (sky->sunModel)
        models->Add(sky->sunModel);
}
