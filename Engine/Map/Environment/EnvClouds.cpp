// The cloud layers: their disc, materials, alpha textures and drawing.
#include "Engine/Map/Environment/Private/EnvClouds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace {

constexpr u32 CLOUD_RENDER_LAYER = 4;
constexpr u32 CLOUD_MATERIAL_FLAGS = 192;
constexpr u32 CLOUD_SORT = 8;
constexpr int CLOUD_BUFFER_BLEND = 7;
// Below and above this distance from a layer it fades in.
constexpr float CLOUD_FADE_DISTANCE = 500.0f;

// One stage of the layers' materials: its argument, ops and flags.
struct Stage {
    unsigned arg;
    int colorOp, alphaOp;
    unsigned flags;
};
constexpr Stage STAGE_CLOUD = {0x23, 0xD, 0xD, 0xE00};
constexpr Stage STAGE_ALPHA = {3, 0xD, 0xD, 0x980};
constexpr Stage STAGE_DIFFUSE = {8, 0x10, 0xD, 0};

HGrMaterial Material(HGrTexture cloud, HGrTexture alpha) {
    const Stage stages[3] = {STAGE_CLOUD, alpha ? STAGE_ALPHA : STAGE_DIFFUSE, STAGE_DIFFUSE};
    const HGrTexture textures[3] = {cloud, alpha, nullptr};
    const u32 total = alpha ? 3 : 2;
    unsigned args[3], flags[3];
    int colorOps[3], alphaOps[3], sets[3], transforms[3];
    for (u32 i = 0; i < total; ++i) {
        args[i] = stages[i].arg;
        colorOps[i] = stages[i].colorOp;
        alphaOps[i] = stages[i].alphaOp;
        flags[i] = stages[i].flags;
        // Both textures read the disc's one coordinate set, each through its
        // own transform: the clouds' scroll, and the map's rectangle.
        sets[i] = 0;
        transforms[i] = textures[i] ? (int)i : -1;
    }
    const int blend[1] = {CLOUD_BUFFER_BLEND};
    const unsigned counts[1] = {total};
    return GrMaterialCreatePasses(1, blend, counts, total, args, textures, colorOps, alphaOps, flags, sets, transforms,
                                  CLOUD_MATERIAL_FLAGS, CLOUD_SORT);
}

HGrMaterial Validated(HGrMaterial material) {
    if (material && GrDeviceValidateMaterial(nullptr, material))
        return material;
    HandleCloseSafe(material);
    return nullptr;
}

void DropModels(EnvClouds* clouds) {
    for (HGrModel& model : clouds->models) {
        HandleCloseSafe(model);
        model = nullptr;
    }
}

void BuildModels(EnvClouds* clouds) {
    if (!clouds->disc) {
        std::vector<EnvCloudVertex> vertices(CLOUD_VERTICES);
        std::vector<u16> indices(CLOUD_INDICES);
        EnvCloudsMakeDisc(vertices.data(), indices.data());
        clouds->disc = GrGeosetCreate(CLOUD_VERTICES, CLOUD_FVF, vertices.data(), CLOUD_INDICES, indices.data(), 0);
        ASSERT(clouds->disc);
    }
    DropModels(clouds);
    for (u32 k = 0; k < clouds->contributions.Count() && k < CLOUD_LAYERS; ++k) {
        clouds->usesAlpha[k] = 0;
        const EnvRecord* record = EnvSelectRecord(clouds->env, clouds->contributions[k].index);
        if (!record->cloudTexture)
            continue;  // nothing to draw
        HGrTexture texture = GrTextureCreateFromFile(record->cloudTexture, 0);
        HGrMaterial material = nullptr;
        for (u32 i = 0; i < clouds->alphaCount; ++i)
            if (clouds->alphaMaps[i] && clouds->alphaAltitudes[i] == record->cloudAltitude) {
                material = Validated(Material(texture, clouds->alphaMaps[i]));
                break;
            }
        if (material)
            clouds->usesAlpha[k] = 1;
        else
            material = Validated(Material(texture, nullptr));
        HandleClose(texture);
        if (!material)
            continue;
        clouds->models[k] = GrModelCreate(1, &clouds->disc, &material, nullptr, nullptr);
        GrModelSetLayer(clouds->models[k], CLOUD_RENDER_LAYER);
        HandleClose(material);
    }
    ++clouds->modelBuilds;
}

// The texture of an altitude: white, with the cloud's cover in alpha where
// the ground stays below the band under the clouds. Null when the terrain has
// no heights to give.
HGrTexture MakeAlpha(const EnvRecord* record, float altitude, Terrain* terrain) {
    if (!record->cloudTexture)
        return nullptr;
    u32 rect[4];
    TrnGetVertexRect(rect, terrain);
    const u32 columns = rect[2] > rect[0] ? rect[2] - rect[0] : 0, rows = rect[3] > rect[1] ? rect[3] - rect[1] : 0;
    if (columns < 2 || rows < 2)
        return nullptr;
    std::vector<float> heights((size_t)columns * rows);
    if (!TrnGetMapRect(terrain, rect[0], rect[1], rect[2], rect[3], heights.data()))
        return nullptr;
    // Every second sample of the cells (a power of two each way); the block
    // compression wants at least four texels a side.
    const u32 dims[2] = {std::max((columns - 1) / 2, 4u), std::max((rows - 1) / 2, 4u)};
    void* bits = GrImageAlloc(GR_FORMAT_ARGB8888, dims, 0, nullptr);
    const u32 levels = GrImageCalcLevelCount(dims);
    u32* texels = (u32*)((void**)bits)[0];
    for (u32 r = 0; r < dims[1]; ++r)
        for (u32 c = 0; c < dims[0]; ++c) {
            const u32 x = std::min(2 * c, columns - 1), y = std::min(2 * r, rows - 1);
            const float ground = -heights[(size_t)y * columns + x];
            texels[(size_t)r * dims[0] + c] = EnvCloudsAlphaByte(ground, altitude, record->cloudBand) << 24 | 0xFFFFFF;
        }
    GrImageBuildMips(bits, nullptr, GR_FORMAT_ARGB8888, dims, 1, levels, 0);
    void* packed = GrImageAlloc(GR_FORMAT_DXT5, dims, 0, nullptr);
    GrImageBlt(packed, nullptr, GR_FORMAT_DXT5, bits, nullptr, GR_FORMAT_ARGB8888, dims, levels, 0);
    HGrTexture texture = GrTextureCreate(packed, GR_FORMAT_DXT5, dims, levels, 0);
    GrImageFree(packed);
    GrImageFree(bits);
    return texture;
}

void Offer(EnvClouds* clouds, const EnvRecord* record, Terrain* terrain) {
    if (!(record->flags & ENV_GROUP_CLOUDS) || !record->cloudTexture || record->cloudBand == 0)
        return;
    const float h = record->cloudAltitude;
    for (u32 i = 0; i < clouds->alphaCount; ++i)
        if (clouds->alphaAltitudes[i] == h)
            return;
    if (clouds->alphaCount == CLOUD_ALPHA_MAX) {
        LogMsg(LOG_PERF, u"Maps can have a maximum of %d cloud alpha textures.", (int)CLOUD_ALPHA_MAX);
        return;
    }
    clouds->alphaAltitudes[clouds->alphaCount] = h;
    clouds->alphaMaps[clouds->alphaCount++] = MakeAlpha(record, h, terrain);
}

}  // namespace

void EnvCloudsMakeDisc(EnvCloudVertex* vertices, u16* indices) {
    constexpr float TWO_PI_F = 6.2831855f;
    vertices[0] = {0, 0, 0, 0xFFFFFFFF, 0, 0};
    for (u32 i = 0; i < CLOUD_RINGS; ++i) {
        const float t = (float)i / 6;
        const u32 alpha = (u32)((1 - t * t) * 255);
        for (u32 j = 0; j < CLOUD_RING_VERTICES; ++j) {
            const float a = TWO_PI_F * (float)j / 23;
            const float c = std::cos(a), s = std::sin(a);
            vertices[1 + CLOUD_RING_VERTICES * i + j] = {c * t * CLOUD_DISC_RADIUS, s * t * CLOUD_DISC_RADIUS, 0,
                                                         alpha << 24 | 0xFFFFFF, 0.5f * t * c, 0.5f * t * s};
        }
    }
    u32 n = 0;
    auto tri = [&](u32 a, u32 b, u32 c) {
        indices[n++] = (u16)a;
        indices[n++] = (u16)b;
        indices[n++] = (u16)c;
    };
    for (u32 k = 0; k <= 22; ++k)
        tri(0, k + 1, k + 2);
    tri(0, 24, 1);
    for (u32 r = 0; r < CLOUD_RINGS - 1; ++r) {
        const u32 b = 24 * r;
        for (u32 j = 0; j <= 22; ++j) {
            const u32 next = j + 1;
            tri(b + j + 1, b + next + 25, b + next + 1);
            tri(b + j + 1, b + j + 25, b + next + 25);
        }
    }
}

void EnvSelectKeepHeaviest(TGrowArray<EnvSelect>* select, u32 max) {
    EnvSelect* list = select->Ptr();
    const u32 count = select->Count();
    // Insertion sort: stable, and the lists are a handful long.
    for (u32 i = 1; i < count; ++i) {
        const EnvSelect entry = list[i];
        u32 j = i;
        for (; j > 0 && list[j - 1].weight < entry.weight; --j)
            list[j] = list[j - 1];
        list[j] = entry;
    }
    if (count <= max)
        return;
    select->SetCount(max);
    float sum = 0;
    for (u32 i = 0; i < max; ++i)
        sum += list[i].weight;
    if (sum > 0)
        for (u32 i = 0; i < max; ++i)
            list[i].weight /= sum;
}

u32 EnvCloudsAlphaByte(float ground, float altitude, float bandShare) {
    const float band = bandShare * altitude * 2;
    const float low = altitude - band;
    if (ground <= low)
        return 255;
    const float over = (ground - low) / band;
    if (!(over <= 1))
        return 0;
    return (u32)((1 - over) * 255);
}

u32 EnvCloudsAlpha(const EnvSettings* record, float weight, const Vec3* viewerPos) {
    const float f = std::min(std::fabs(-viewerPos->z - record->cloudAltitude) / CLOUD_FADE_DISTANCE, 1.0f);
    const float alpha = f * f * record->cloudOpacity * weight * 255;
    return alpha >= 255 ? 255 : alpha > 0 ? (u32)alpha : 0;
}

EnvClouds* EnvCloudsInit() {
    return new EnvClouds;
}

void EnvCloudsDestroy(EnvClouds* clouds) {
    if (!clouds)
        return;
    for (HGrTexture texture : clouds->alphaMaps)
        HandleCloseSafe(texture);
    DropModels(clouds);
    HandleCloseSafe(clouds->disc);
    delete clouds;
}

void EnvCloudsSetup(EnvClouds* clouds, Environment* env) {
    clouds->env = env;
}

void EnvCloudsMarkDirty(EnvClouds* clouds) {
    clouds->dirty = true;
}

void EnvCloudsBuildAlpha(EnvClouds* clouds, Terrain* terrain) {
    ASSERT(clouds->env && terrain);
    for (u32 i = 0; i < CLOUD_ALPHA_MAX; ++i) {
        HandleCloseSafe(clouds->alphaMaps[i]);
        clouds->alphaMaps[i] = nullptr;
        clouds->alphaAltitudes[i] = 0;
    }
    clouds->alphaCount = 0;
    Offer(clouds, &clouds->env->envGlobal, terrain);
    for (u32 i = 0; i < clouds->env->envArray.Count(); ++i)
        Offer(clouds, clouds->env->envArray[i], terrain);
    clouds->dirty = true;
}

void EnvCloudsUpdate(EnvClouds* clouds, float elapsed, const Vec3* windDir, const EnvSelect* select, u32 count) {
    clouds->contributions.SetCount(0);
    for (u32 i = 0; i < count; ++i)
        clouds->contributions.Add(select[i]);
    EnvSelectKeepHeaviest(&clouds->contributions, CLOUD_LAYERS);
    const u32 n = clouds->contributions.Count();
    bool same = !clouds->dirty && n == clouds->builtCount;
    for (u32 k = 0; same && k < n; ++k)
        same = clouds->contributions[k].index == clouds->built[k];
    if (!same) {
        BuildModels(clouds);
        clouds->dirty = false;
        clouds->builtCount = n;
        for (u32 k = 0; k < n; ++k)
            clouds->built[k] = clouds->contributions[k].index;
    }
    float speed = 0;
    for (u32 k = 0; k < n; ++k)
        speed += clouds->contributions[k].weight *
                 EnvSelectRecord(clouds->env, clouds->contributions[k].index)->cloudSpeed;
    clouds->scroll[0] += windDir->x * elapsed * speed * 0.01f;
    clouds->scroll[1] += windDir->y * elapsed * speed * 0.01f;
}

void EnvCloudsRender(EnvClouds* clouds, const Vec3* viewerPos, TGrowArray<HGrModel>* models) {
    const PartitionRect& rect = clouds->env->mapRect;
    for (u32 k = 0; k < clouds->contributions.Count() && k < CLOUD_LAYERS; ++k) {
        const EnvSelect& entry = clouds->contributions[k];
        const EnvRecord* record = EnvSelectRecord(clouds->env, entry.index);
        HGrModel model = clouds->models[k];
        if (!model || !record->cloudTexture)
            continue;
        GrTransPush(GR_TRANSFORM_TEXTURE);
        const float s = record->cloudTexScale;
        const float scale[3] = {s, s, 0};
        const float offset[3] = {(clouds->scroll[0] + viewerPos->x / CLOUD_TEXTURE_SPAN) * s,
                                 (viewerPos->y / CLOUD_TEXTURE_SPAN + clouds->scroll[1]) * s, 0};
        GrTransIdentity(GR_TRANSFORM_TEXTURE);
        GrTransScaleTranslate(GR_TRANSFORM_TEXTURE, scale, offset);
        GrModelSetTexTransform(model, 0);
        const float w = rect.x1 - rect.x0, h = rect.y1 - rect.y0;
        if (clouds->usesAlpha[k] && w > 0 && h > 0) {
            const float mapScale[3] = {CLOUD_TEXTURE_SPAN / w, -CLOUD_TEXTURE_SPAN / h, 0};
            const float mapOffset[3] = {(viewerPos->x - rect.x0) / w, 1 - (viewerPos->y - rect.y0) / h, 0};
            GrTransIdentity(GR_TRANSFORM_TEXTURE);
            GrTransScaleTranslate(GR_TRANSFORM_TEXTURE, mapScale, mapOffset);
            GrModelSetTexTransform(model, 1);
        }
        GrTransPop(GR_TRANSFORM_TEXTURE, 1);
        const u32 alpha = EnvCloudsAlpha(record, entry.weight, viewerPos);
        // A layer faded out ends the pass: the lighter layers behind it are
        // not drawn in this frame either.
        if (!alpha)
            break;
        const u32 color = alpha << 24 | 0xFFFFFF;
        GrModelSetSubmodelColor(model, 0, &color);
        GrTransPush(GR_TRANSFORM_WORLD);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        const float lift[3] = {0, 0, -record->cloudAltitude};
        GrTransTranslate(GR_TRANSFORM_WORLD, lift);
        GrModelSetTransform(model, 0);
        GrTransPop(GR_TRANSFORM_WORLD, 1);
        models->Add(model);
    }
}
