// The environment object: its life cycle, the fades between tagged records,
// the night mode and the queries on the settings last applied.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Environment/Private/EnvParts.h"
#include "Engine/Services/PostProc/PostProc.h"

namespace {

float s_fogScale = 1.0f;
const EnvWaterCalls* s_waterCalls;

// Night-mode light, fog and bloom.
constexpr u8 NIGHT_AMBIENT[3] = {0x76, 0x74, 0x69};
constexpr float NIGHT_AMBIENT_INTENSITY = 0.2f;
constexpr u8 NIGHT_SUN[3] = {0xFF, 0x7F, 0x76};
constexpr float NIGHT_SUN_INTENSITY = 0.896094f;
constexpr float NIGHT_BLOOM = 0.6f;
constexpr float MIN_FOG_SCALE = 0.1f;
constexpr u32 PARTITION_CHUNK_TILES = 16;
constexpr float WIND_STRENGTH_SCALE = 800.0f;

void SetColor3(u8 out[3], u8 b, u8 g, u8 r) {
    out[0] = b;
    out[1] = g;
    out[2] = r;
}

void CopyColor3(u8 out[3], const u8 in[3]) {
    for (u32 i = 0; i < 3; ++i)
        out[i] = in[i];
}

// A colour as one float that holds the number 0xRRGGBB exactly.
float PackedColor(const u8 bgr[3]) {
    return (float)EnvArgb(bgr, 0);
}

void GetLighting(const EnvSettings* s, float out[ENV_LIGHT_VALUES]) {
    out[ENV_LIGHT_AMBIENT_COLOR] = PackedColor(s->ambientColor);
    out[ENV_LIGHT_AMBIENT_INTENSITY] = s->ambientIntensity;
    out[ENV_LIGHT_SUN_COLOR] = PackedColor(s->sunColor);
    out[ENV_LIGHT_SUN_INTENSITY] = s->sunIntensity;
    out[ENV_LIGHT_SUN_ANGLE] = s->sunAngle;
}

EnvTag* EnvTagFind(Environment* env, u32 tagId) {
    return env->tags.Find(tagId);
}

// The settings of src onto dst, whose place and groups stay.
void CopySettingsKeepingPlace(EnvRecord* dst, const EnvRecord* src) {
    EnvSettings copy = *src;
    EnvRecordAcquireNames(&copy);
    EnvRecordReleaseNames(dst);
    copy.x = dst->x;
    copy.y = dst->y;
    copy.innerRadiusSq = dst->innerRadiusSq;
    copy.outerRadiusSq = dst->outerRadiusSq;
    copy.flags = dst->flags;
    static_cast<EnvSettings&>(*dst) = copy;
}

// The night mode's end: the global settings as they were before it.
void EndNightMode(Environment* env) {
    if (!env->fireworks)
        return;
    FwShowDestroy(env->fireworks);
    env->fireworks = nullptr;
    EnvRecordReleaseNames(&env->envGlobal);
    static_cast<EnvSettings&>(env->envGlobal) = env->savedGlobal;
    env->savedGlobal = EnvSettings{};
    env->hasSavedGlobal = false;
}

void EnvSetup(Environment* env, const MapParams* mapRect, Terrain* terrain, MapWater* water) {
    env->windDir = {1, 0, 0};
    env->current = env->envGlobal;
    // An update only recomputes an unchanging wind under a gust: without
    // this the models would never feel a steady one.
    EnvApplyWind(env, &env->envGlobal, 0);
    env->appliedFogScale = s_fogScale;
    env->waterReflective = 0;
    env->mapRect = {mapRect->x0, mapRect->y0, mapRect->x1, mapRect->y1};

    EnvLightSetup(&env->light, &env->mapRect, &env->envGlobal);
    EnvCloudsSetup(env->clouds, env);
    EnvSkySetup(env->sky, env, ENV_FAR_DISTANCE);
    if (terrain)
        EnvCloudsBuildAlpha(env->clouds, terrain);

    env->partition.Create(&env->mapRect, PARTITION_CHUNK_TILES);
    env->partition.SetEntryOffset((u32)LINK_OFFSET(EnvRecord, partitionEntry));
    for (u32 i = 0; i < env->envArray.Count(); ++i) {
        EnvRecord* record = env->envArray[i];
        const Vec2 center = {record->x, record->y};
        env->partition.InsertCircle(record, &center, MathFastSqrt(record->outerRadiusSq));
        record->index = (i32)i;
    }

    if (water && s_waterCalls) {
        if (env->envGlobal.waterTexture1)
            s_waterCalls->setTexture1(water, env->envGlobal.waterTexture1);
        if (env->envGlobal.waterTexture2)
            s_waterCalls->setTexture2(water, env->envGlobal.waterTexture2);
    }
    EnvApplyFog(&env->envGlobal, s_fogScale);
    EnvApplyFogHeight(&env->envGlobal);
}

}  // namespace

void EnvDefaultSettings(EnvSettings* out) {
    *out = EnvSettings{};
    SetColor3(out->tintColor, 0xFF, 0xFF, 0xFF);
    SetColor3(out->fogColor, 0x80, 0x80, 0x60);
    SetColor3(out->ambientColor, 0xFF, 0xC8, 0xC8);
    SetColor3(out->sunColor, 0x80, 0xFF, 0xFF);
    out->waterKind = 1;
    out->reflectFlags = 7;
    out->waveHeight = out->noiseScale = out->bumpScale = out->noiseSpeed = 1.0f;
    out->patternScale = out->patternSpeed = 1.0f;
    out->fresnel = 0.5f;
    out->specular = 0;
    out->sunGlintSize = 0.5f;
    const u8 absorb[4] = {0xD0, 0xB0, 0x80, 0xC0};
    const u8 surface[4] = {0x80, 0x80, 0x80, 0x60};
    for (u32 i = 0; i < 4; ++i) {
        out->absorbColor[i] = absorb[i];
        out->surfaceColor[i] = surface[i];
    }
}

const EnvRecord* EnvSelectRecord(const Environment* env, i32 index) {
    if (index == ENV_SELECT_GLOBAL)
        return &env->envGlobal;
    ASSERT(index >= 0 && (u32)index < env->envArray.Count());
    return env->envArray[(u32)index];
}

u32 EnvArgb(const u8 bgr[3], u32 alpha) {
    return alpha << 24 | (u32)bgr[2] << 16 | (u32)bgr[1] << 8 | bgr[0];
}

// Without a device (a tool that loads maps) there is no fog to set.
void EnvApplyFog(const EnvSettings* s, float fogScale) {
    if (!GrDeviceIsCreated())
        return;
    const u32 color = EnvArgb(s->fogColor, 0xFF);
    GrDeviceSetFog(nullptr, &color, s->fogStart, s->fogEnd * fogScale);
}

void EnvApplyFogHeight(const EnvSettings* s) {
    if (!GrDeviceIsCreated())
        return;
    GrDeviceSetFogHeight(nullptr, -s->fogLow, -s->fogHigh);
}

float EnvGetFogScale() {
    return s_fogScale;
}

const EnvWaterCalls* EnvGetWaterCalls() {
    return s_waterCalls;
}

void EnvSetWaterCalls(const EnvWaterCalls* calls) {
    s_waterCalls = calls;
}

Environment* EnvAlloc() {
    Environment* env = new Environment;
    EnvLightInit(&env->light);
    env->clouds = EnvCloudsInit();
    env->sky = EnvSkyInit();
    return env;
}

void EnvFree(Environment* env) {
    for (EnvTag* tag = env->tags.Head(); tag;) {
        EnvTag* next = env->tags.Next(tag);
        env->tags.Remove(tag);
        delete tag;
        tag = next;
    }
    if (env->partition.IsCreated()) {
        env->partition.RemoveAll();
        env->partition.Destroy();
    }
    EnvRecordReleaseNames(&env->envGlobal);
    for (EnvRecord* record : env->envArray) {
        EnvRecordReleaseNames(record);
        delete record;
    }
    env->envArray.Clear();
    EnvSkyDestroy(env->sky);
    EnvLightDestroy(&env->light);
    EnvCloudsDestroy(env->clouds);
    delete env;
}

Environment* EnvCreate(const MapParams* mapRect) {
    ASSERT(mapRect);
    Environment* env = EnvAlloc();
    EnvDefaultSettings(&env->envGlobal);
    EnvSetup(env, mapRect, nullptr, nullptr);
    return env;
}

Environment* EnvImport(const MapParams* mapRect, u32 bytes, const u8* data, const wchar* names, Terrain* terrain,
                       MapWater* water) {
    ASSERT(mapRect);
    Environment* env = EnvDataImport(bytes, data, names);
    if (env)
        EnvSetup(env, mapRect, terrain, water);
    return env;
}

void EnvDestroy(Environment* env) {
    ASSERT(env);
    EndNightMode(env);
    EnvFree(env);
    if (GrDeviceIsCreated()) {
        const u32 noColor = 0;
        GrDeviceSetFog(nullptr, &noColor, 0, 0);
        GrDeviceSetFogHeight(nullptr, 0, 0);
    }
    PostProcReset();
}

void EnvRender(Environment* env, const Vec3* viewerPos, TGrowArray<HGrModel>* models) {
    ASSERT(env && viewerPos && models);
    EnvCloudsRender(env->clouds, viewerPos, models);
    EnvSkyRender(env->sky, &env->current, models);
    if (env->fireworks)
        FwShowAddModel(env->fireworks, models);
}

void EnvFade(Environment* env, u32 targetTagId, u32 sourceTagId, float) {
    ASSERT(env);
    const EnvTag* source = EnvTagFind(env, sourceTagId);
    if (!source) {
        LogMsg(LOG_ERROR, u"EnvFade() could not find tagged environment %u", sourceTagId);
        return;
    }
    const EnvTag* target = EnvTagFind(env, targetTagId);
    if (target != source) {
        const u32 count = env->envArray.Count();
        EnvRecord* dst = target && target->index < count ? env->envArray[target->index] : &env->envGlobal;
        // A tag on the global record names it by an index past the local ones.
        const EnvRecord* src = source->index < count ? env->envArray[source->index] : &env->envGlobal;
        CopySettingsKeepingPlace(dst, src);
    }
    EnvCloudsMarkDirty(env->clouds);
    EnvSkyMarkDirty(env->sky);
}

u32 EnvFireworksStart(Environment* env, const wchar* const textures[4], const wchar* rampName,
                      const wchar* soundName, u32 palette) {
    ASSERT(env);
    if (env->fireworks)
        return 0;
    env->fireworks = FwShowCreate(textures, soundName, palette);
    EnvRecord* g = &env->envGlobal;
    env->savedGlobal = *g;
    EnvRecordAcquireNames(&env->savedGlobal);
    env->hasSavedGlobal = true;
    CopyColor3(g->ambientColor, NIGHT_AMBIENT);
    g->ambientIntensity = NIGHT_AMBIENT_INTENSITY;
    CopyColor3(g->sunColor, NIGHT_SUN);
    g->sunIntensity = NIGHT_SUN_INTENSITY;
    g->sunSize = 0;
    g->skyHazeDistance = 1.0f;
    SetColor3(g->fogColor, 0, 0, 0);
    g->bloom = NIGHT_BLOOM;
    for (u32 i = 1; i < ENV_SKY_TEXTURES; ++i) {
        if (g->skyTextures[i])
            EnvNameRelease(g->skyTextures[i]);
        g->skyTextures[i] = nullptr;
    }
    // The night ramp becomes the global record's: loaded but not named by
    // any record, the sky would go on drawing the day's.
    if (rampName) {
        if (g->skyTextures[0])
            EnvNameRelease(g->skyTextures[0]);
        g->skyTextures[0] = EnvNameIntern(rampName);
    }
    EnvSkyMarkDirty(env->sky);
    return EnvSkyLoadRamp(env->sky, rampName);
}

void EnvFireworksStop(Environment* env) {
    ASSERT(env);
    EndNightMode(env);
    EnvSkyMarkDirty(env->sky);
}

// --- queries ---
float EnvGetWaterLevel(const Environment* env) {
    return env->current.waterLevel;
}
u32 EnvGetWaterKind(const Environment* env) {
    return env->current.waterKind;
}
u32 EnvGetReflectFlags(const Environment* env) {
    return env->current.reflectFlags;
}
bool EnvIsWaterReflective(const Environment* env) {
    return env->waterReflective != 0;
}
float EnvGetViewDistance(const Environment* env) {
    const float s = env->appliedFogScale;
    return s <= 1 ? env->current.fogEnd * s : env->current.fogEnd * (s + 0.5f);
}
u32 EnvGetFogColor(const Environment* env) {
    return EnvArgb(env->current.fogColor, 0);
}
float EnvGetWindStrength(const Environment* env) {
    return env->current.windStrength / WIND_STRENGTH_SCALE;
}
void EnvGetLighting(const Environment* env, float out[ENV_LIGHT_VALUES]) {
    GetLighting(&env->current, out);
}
void EnvGetBaseLighting(const Environment* env, float out[ENV_LIGHT_VALUES]) {
    GetLighting(&env->envGlobal, out);
}
void EnvGetSunDirection(const Environment* env, Vec3* out) {
    ASSERT(out);
    *out = EnvLightGetSunDir(&env->light);
}
void EnvGetLightZone(Environment* env, u32 zone) {
    EnvSelectLightZone(&env->light, zone);
}
void EnvSetFogScale(float scale) {
    s_fogScale = std::fmax(scale, MIN_FOG_SCALE);
}
