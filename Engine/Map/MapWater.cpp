// The water object: its life, its chunk, its settings and its per-frame
// update: waves, the stages' texture transforms, colours and constants.
#include "Engine/Map/Private/MapWater.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Private/MapNames.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

constexpr u32 WATER_CHUNK_VERSION = 1;
// Four bytes of version and one reflection byte. The number serves the error message; the reader
// itself decides whether the data is too short.
constexpr u32 WATER_CHUNK_BYTES = 5;
constexpr float TWO_PI = 6.2831855f;
constexpr u32 WAVES = 3;
// Radians a second and weights of the three waves.
constexpr float WAVE_SPEED[WAVES] = {0.2861196f, 0.9336085f, 2.327106f};
// The weights add up to 1.5, which bounds the swing of the surface computed in Waves.
constexpr float WAVE_WEIGHT[WAVES] = {0.75f, 0.5f, 0.25f};
constexpr float PATTERN_SPEED = 0.01f;
constexpr float PATTERN_SCALE = 0.00025f;
constexpr float NOISE_SPEED = 0.02f;
constexpr float NOISE_SCALE = 0.0005f;
constexpr float NOISE_SCALE_FRAMES = 0.001f;
constexpr float BUMP_SCALE = 0.04f;
constexpr float NOISE_FRAMES_PER_SECOND = 32.0f / 3.0f;
constexpr float REFLECT_CLIP_OFFSET = 1.0f;
// The texture-transform slots the stages read.
enum : u32 {
    SLOT_PATTERN = 0,
    SLOT_SCREEN = 1,
    SLOT_NOISE = 2,
    SLOT_GLINT = 3,
};

// Indexed by the CONSTANT_ values below, so both lists must keep the same order.
const char* const CONSTANT_NAMES[WATER_CONSTANTS] = {"waterAbsorption", "waterFresnel", "waterPattern",
                                                     "waterSpecularColor"};
enum : u32 {
    CONSTANT_ABSORPTION = 0,
    CONSTANT_FRESNEL = 1,
    CONSTANT_PATTERN = 2,
    CONSTANT_SPECULAR = 3,
};

// One clock for all water objects, not one per object: every update of any of them moves these
// values on by its elapsed time.
struct Shared {
    float wavePhase[4];
    float patternOffset[2];
    float noiseOffset[2];
    float noiseClock;
    u32 noiseFrame;
};
Shared s_shared;

const MapWaterSettings DEFAULT_SETTINGS = {
    0, WATER_FAR_DISTANCE, 1, 1, 1, 1, 1, 1, 0.5f, 0, 0.5f, 0.70710677f, 0.70710677f, 0xC080B0D0, 0x60808080,
};

// The chunk's names: the first 32 of the list, each 1 to 259 characters;
// false when the list is missing, shorter or holds an empty name.
bool CopyNoiseNames(const wchar* names, TGrowArray<wchar>* out) {
    if (!names)
        return false;
    const wchar* at = names;
    for (u32 i = 0; i < WATER_NOISE_LAYERS; ++i) {
        u32 length = 0;
        // The count stops one past the longest legal name, which is enough to recognise a name as
        // too long without scanning on for its terminator.
        while (length < MAP_PATH_MAX_CHARS + 1 && at[length])
            ++length;
        if (!length || length > MAP_PATH_MAX_CHARS)
            return false;
        at += length + 1;
    }
    // Copied in one piece, terminators included, and only after all names have passed, so a
    // failure leaves the output untouched.
    out->Append(names, (u32)(at - names));
    return true;
}

void SetName(TGrowArray<wchar>* builder, const wchar* name) {
    ASSERT(name);
    builder->SetCount(0);
    builder->Append(name, StrLen(name) + 1);
}

// Alpha is a separate argument because the absorption colour is sent with a clamped alpha instead
// of its own. Bytes map to 0 to 1, so 0x80 becomes about 0.502.
void Unit(u32 argb, u32 alpha, float out[4]) {
    out[0] = (float)(argb >> 16 & 0xFF) / 255;
    out[1] = (float)(argb >> 8 & 0xFF) / 255;
    out[2] = (float)(argb & 0xFF) / 255;
    out[3] = (float)alpha / 255;
}

void Waves(float elapsed, const MapWaterSettings& settings, MapWater* water) {
    float sum = 0;
    for (u32 i = 0; i < WAVES; ++i) {
        float& phase = s_shared.wavePhase[i];
        phase += WAVE_SPEED[i] * elapsed;
        // One subtraction suffices for steps up to about 2.7 seconds, the period of the fastest
        // wave (6.2831855 / 2.327106).
        if (phase >= TWO_PI)
            phase -= TWO_PI;
        sum += WAVE_WEIGHT[i] * std::sin(phase);
    }
    // The level is an altitude and z grows downward, hence the minus. The swing is at most 3 times
    // the wave height: height 1 and level 10 keep the surface between -13 and -7.
    water->surfaceZ = 2 * sum * settings.waveHeight - settings.level;
}

// A world-anchored stage: the view-space position taken back to the world,
// scaled, then moved by the offset.
void WorldStage(const float offset[2], float scale) {
    // The calls stand in the reverse of the order in which they act on a position. The offset is
    // therefore applied after the scale and is in texture units, not world units.
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    const float move[3] = {offset[0], offset[1], 0};
    GrTransTranslate(GR_TRANSFORM_TEXTURE, move);
    const Vec3 scales = {scale, scale, scale};
    GrTransScaleVec(GR_TRANSFORM_TEXTURE, &scales);
    GrTransMultiplyInverseView(GR_TRANSFORM_TEXTURE);
}

// The projected view-space position mapped onto the screen's (0, 0, 1, 1).
void ScreenStage(float scale, const Vec2& offset) {
    Vec2 extent;
    GrTransGetFovTangents(&extent);
    const float from[4] = {-extent.x, -extent.y, extent.x, extent.y};
    const float to[4] = {0, 0, 1, 1};
    const Vec2 scales = {scale, scale};
    GrTransIdentity(GR_TRANSFORM_TEXTURE);
    GrTransRemapRect(GR_TRANSFORM_TEXTURE, from, to, &offset, &scales, true);
}

// Needs a chosen technique and a model, as m_technique indexes the table. The stages share one
// pushed texture transform: each one starts again from identity, and its result is handed to a
// slot before the next overwrites it.
void Stages(MapWater* water, float elapsed, const Vec3& focus, const Vec3& sunDir, const MapWaterSettings& s) {
    const MapWaterTechnique& t = WATER_TECHNIQUE_TABLE[water->m_technique];
    HGrModel model = water->m_model;
    GrTransPush(GR_TRANSFORM_TEXTURE);
    float* pattern = s_shared.patternOffset;
    // A wind component of 1 at pattern speed 1 moves the pattern by 0.01 texture units a second,
    // one full repeat in 100 seconds.
    pattern[0] += s.windX * elapsed * PATTERN_SPEED * s.patternSpeed;
    pattern[1] += s.windY * elapsed * PATTERN_SPEED * s.patternSpeed;
    // At pattern scale 1 the texture repeats every 4000 world units (1 / 0.00025).
    WorldStage(pattern, s.patternScale * PATTERN_SCALE);
    GrModelSetTexTransform(model, SLOT_PATTERN);
    if (t.screenStage) {
        ScreenStage(1, {0, 0});
        GrModelSetTexTransform(model, SLOT_SCREEN);
    }
    if (t.glintStage) {
        // The sun's point far away, mirrored in the water plane, on screen.
        const float far = water->farDistance;
        // The direction points from the sun to the scene, so going against it reaches the sun.
        // With focus z 0, distance 1000 and sunDir.z 1 the sun is at z -1000; a surface at -10
        // mirrors it to 980.
        const float z = focus.z - far * sunDir.z;
        const Vec3 sun = {focus.x - far * sunDir.x, focus.y - far * sunDir.y, 2 * water->surfaceZ - z};
        Vec2 p;
        GrTransProjectPoint(&p, &sun);
        // The size is half the share of the screen that the texture spans: 0.5 gives k = 1, 0.25
        // gives k = 2. Zero or less falls back to 1 and avoids the division.
        const float k = s.sunGlintSize > 0 ? 1 / (2 * s.sunGlintSize) : 1;
        // The shift carries k as well, to keep step with the scaled coordinates.
        ScreenStage(k, {-0.5f * k * p.x, -0.5f * k * p.y});
        GrModelSetTexTransform(model, SLOT_GLINT);
    }
    if (t.noiseStage) {
        // From technique 2 on the noise scrolls. Technique 1 keeps it in place and changes the
        // picture instead, in NoiseFrames.
        if (water->m_technique >= 2) {
            float* noise = s_shared.noiseOffset;
            // Subtracted, so the noise drifts against the pattern, which adds the same wind.
            noise[0] -= s.windX * elapsed * NOISE_SPEED * s.noiseSpeed;
            noise[1] -= s.windY * elapsed * NOISE_SPEED * s.noiseSpeed;
            WorldStage(noise, s.noiseScale * NOISE_SCALE);
            GrModelSetTexTransform(model, SLOT_NOISE);
            // A bump matrix holds values within 1; no bump is a scale of 0.
            float bump = s.bumpScale * BUMP_SCALE;
            // The limit is reached at a bump scale of 25 (25 * 0.04 = 1).
            bump = bump < -1 ? -1 : bump > 1 ? 1 : bump;
            const Vec3 bumps = {bump, bump, 1};
            GrTransPush(GR_TRANSFORM_TEXTURE2);
            GrTransIdentity(GR_TRANSFORM_TEXTURE2);
            GrTransScaleVec(GR_TRANSFORM_TEXTURE2, &bumps);
            // Technique 2 puts the bump scale on the noise slot itself; 3 and 4 put it on the
            // screen and pattern slots, and 4 on the glint too.
            if (water->m_technique == 2) {
                GrModelSetTexTransform2(model, SLOT_NOISE);
            } else {
                GrModelSetTexTransform2(model, SLOT_SCREEN);
                GrModelSetTexTransform2(model, SLOT_PATTERN);
                if (water->m_technique == 4)
                    GrModelSetTexTransform2(model, SLOT_GLINT);
            }
            GrTransPop(GR_TRANSFORM_TEXTURE2, 1);
        } else {
            const float none[2] = {0, 0};
            WorldStage(none, s.noiseScale * NOISE_SCALE_FRAMES);
            GrModelSetTexTransform(model, SLOT_NOISE);
        }
    }
    GrTransPop(GR_TRANSFORM_TEXTURE, 1);
}

// Looked up on first use and then kept in the water object; 0 stands for not looked up yet.
u32 ConstantId(MapWater* water, u32 index) {
    if (!water->constantIds[index])
        water->constantIds[index] = GrMatConstGetId(CONSTANT_NAMES[index]);
    return water->constantIds[index];
}

// Runs after the technique is chosen, since the table row decides whether the absorption goes into
// a texture, into constants or both.
void Colours(MapWater* water, const u8 sunColor[3], const MapWaterSettings& s) {
    const MapWaterTechnique& t = WATER_TECHNIQUE_TABLE[water->m_technique];
    // Full and no absorption would make the blend drop the water or the floor.
    u32 alpha = s.absorbColor >> 24;
    alpha = alpha < 1 ? 1 : alpha > 254 ? 254 : alpha;
    const u32 absorb = (s.absorbColor & 0x00FFFFFF) | alpha << 24;
    // The colour is compared after clamping, so the texture is touched only when the clamped
    // result changes.
    if (t.absorbTexture && absorb != water->cachedAbsorbColor) {
        water->cachedAbsorbColor = absorb;
        HGrTexture fresh = GrTextureCreateColorEx(&absorb, GR_TEXTURE_ENABLE_MODIFICATION);
        // An existing texture is overwritten in place, so its handle stays the same, and the
        // temporary one is closed. The first time, the new texture is simply kept.
        if (water->absorbTexture) {
            const i32 at[2] = {0, 0};
            GrTextureCopy(water->absorbTexture, at, fresh, 0);
            HandleClose(fresh);
        } else {
            water->absorbTexture = fresh;
        }
    }
    if (!t.constants)
        return;
    float value[4];
    Unit(s.absorbColor, alpha, value);
    GrModelSetSubmodelConstant(water->m_model, 0, ConstantId(water, CONSTANT_ABSORPTION), value);
    Unit(s.surfaceColor, s.surfaceColor >> 24, value);
    GrModelSetSubmodelConstant(water->m_model, 0, ConstantId(water, CONSTANT_PATTERN), value);
    const float fresnel[4] = {s.fresnel, s.fresnel, s.fresnel, s.fresnel};
    GrModelSetSubmodelConstant(water->m_model, 0, ConstantId(water, CONSTANT_FRESNEL), fresnel);
    if (water->m_textureSpecular) {
        const float specular[4] = {sunColor[0] * s.specular / 255, sunColor[1] * s.specular / 255,
                                   sunColor[2] * s.specular / 255, 1};
        GrModelSetSubmodelConstant(water->m_model, 0, ConstantId(water, CONSTANT_SPECULAR), specular);
    }
}

void NoiseFrames(MapWater* water, float elapsed, const MapWaterSettings& s) {
    if (water->m_technique != 1 || s.noiseScale == 0)
        return;
    // The clock counts frames, not seconds, and wraps after 32, so the loop lasts 3 seconds. From
    // 0, a step of 0.1 seconds gives about 1.07, which is frame 1.
    float clock = std::fmod(s_shared.noiseClock + elapsed * NOISE_FRAMES_PER_SECOND, (float)WATER_NOISE_LAYERS);
    // A negative or not-a-number clock becomes 0, because the cast to an unsigned frame below
    // could not take it.
    s_shared.noiseClock = clock >= 0 ? clock : 0;
    const u32 frame = (u32)s_shared.noiseClock % WATER_NOISE_LAYERS;
    if (frame == s_shared.noiseFrame)
        return;
    s_shared.noiseFrame = frame;
    ASSERTMSG(water->m_material[frame], "m_material[layer]");
    GrModelSetMaterial(water->m_model, 0, water->m_material[frame]);
}

}  // namespace

// The row number is the m_technique value. The initialisers are positional, so they must follow
// the order of the struct's fields.
const MapWaterTechnique WATER_TECHNIQUE_TABLE[WATER_TECHNIQUES] = {
    {false, false, false, false, false, false, true, false, false, false, false},
    {true, true, true, false, false, false, true, true, true, false, false},
    {true, true, false, true, false, false, true, true, true, false, false},
    {true, false, false, true, true, false, true, true, true, false, true},
    {true, false, false, true, true, true, true, true, true, true, true},
};

void MapWaterResetShared() {
    s_shared = {};
}

MapWaterSettings MapWaterGetDefaultSettings() {
    return DEFAULT_SETTINGS;
}

// Fresnel outranks bump: with fresnel above 0 the answer is 3 without specular and 4 with it,
// whatever the bump scale. With no fresnel, a bump scale above 0 gives 2, otherwise 1.
u32 MapWaterWantedTechnique(const MapWaterSettings& settings) {
    u32 wanted = settings.bumpScale > 0 ? 2 : 1;
    if (settings.fresnel > 0)
        wanted = settings.specular == 0 ? 3 : 4;
    return wanted;
}

MapWater* MapWaterCreate() {
    auto* water = new MapWater{};
    for (u32& available : water->techniqueAvailable)
        available = 1;
    water->cachedAbsorbColor = 0xC0C0C0C0;
    water->farDistance = WATER_FAR_DISTANCE;
    water->m_technique = WATER_TECHNIQUE_NONE;
    water->visible = 1;
    return water;
}

// An empty chunk is valid and means reflection on. Null comes back only for a chunk that is too
// short or of another version; missing noise names are logged and the water is still created.
MapWater* MapWaterImport(u32 bytes, const void* data, const wchar* names) {
    ASSERT(data || !bytes);
    u32 quality = 1;
    if (bytes) {
        MsReader in((const u8*)data, bytes);
        const u32 version = in.U32();
        const u8 reflect = in.U8();
        if (!in.ok || version != WATER_CHUNK_VERSION) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Map water: %u bytes of version %u, not %u of version %u",
                             bytes, version, WATER_CHUNK_BYTES, WATER_CHUNK_VERSION);
            return nullptr;
        }
        // Any nonzero byte becomes 1, as MapWaterSetReflectQuality ends the program on values
        // above 1.
        quality = reflect ? 1 : 0;
    }
    MapWater* water = MapWaterCreate();
    MapWaterSetReflectQuality(water, quality);
    if (!CopyNoiseNames(names, &water->noiseNames))
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "Map water: the chunk names no %u noise textures; the water is drawn with grey noise",
                         WATER_NOISE_LAYERS);
    return water;
}

// Accepts null. The drop works on the object, so the delete has to come last.
void MapWaterDestroy(MapWater* water) {
    if (!water)
        return;
    MapWaterDrop(water);
    HandleCloseSafe(water->reflectTarget);
    for (u32 i = 0; i < 2; ++i) {
        HandleCloseSafe(water->programs[i]);
        HandleCloseSafe(water->programs2[i]);
    }
    delete water;
}

// Whatever was built with the old texture is dropped and the technique reset, so MapWaterChoose
// has to set one again in the next update before the table is indexed.
void MapWaterSetTexture1(MapWater* water, const wchar* name) {
    ASSERT(water);
    MapWaterDrop(water);
    water->m_technique = WATER_TECHNIQUE_NONE;
    SetName(&water->texture1Name, name);
}

void MapWaterSetTexture2(MapWater* water, const wchar* name) {
    ASSERT(water);
    MapWaterDrop(water);
    water->m_technique = WATER_TECHNIQUE_NONE;
    SetName(&water->texture2Name, name);
}

void MapWaterSetReflectQuality(MapWater* water, u32 quality) {
    ASSERT(water);
    if (quality > 1)
        ErrFatal("No valid case for switch variable 'm_reflectQuality'", __FILE__, __LINE__);
    // Setting the same quality again keeps everything that was built.
    if (quality == water->m_reflectQuality)
        return;
    water->m_reflectQuality = quality;
    MapWaterDrop(water);
    water->m_technique = WATER_TECHNIQUE_NONE;
}

// The order matters: Waves sets the surfaceZ that the later steps use, and MapWaterChoose must run
// before anything touches m_model or the technique table. The reflective result is 1 only for a
// technique with a reflection target, an absorption alpha above 0 and a surface alpha below 0xFF.
void MapWaterUpdate(MapWater* water, float elapsedSeconds, const Vec3* focusPos, const Vec3* sunDir,
                    const u8 sunColor[3], const MapWaterSettings* settings, u32* outReflective) {
    ASSERT(water && focusPos && sunDir && sunColor && settings && outReflective);
    const MapWaterSettings& s = *settings;
    Waves(elapsedSeconds, s, water);
    MapWaterChoose(water, s);
    *outReflective = 0;
    GrModelSetSubmodelColor(water->m_model, 0, &s.surfaceColor);
    // With both alphas 0 there is nothing to see. The waves have already moved on, but the
    // pattern, noise and frame clock stand still until the water shows again.
    if (!(s.absorbColor >> 24) && !(s.surfaceColor >> 24)) {
        water->visible = 0;
        return;
    }
    water->visible = 1;
    GrTransPush(GR_TRANSFORM_WORLD);
    GrTransIdentity(GR_TRANSFORM_WORLD);
    const float lift[3] = {0, 0, water->surfaceZ};
    GrTransTranslate(GR_TRANSFORM_WORLD, lift);
    GrModelSetTransform(water->m_model, 0);
    GrTransPop(GR_TRANSFORM_WORLD, 1);
    Stages(water, elapsedSeconds, *focusPos, *sunDir, s);
    Colours(water, sunColor, s);
    NoiseFrames(water, elapsedSeconds, s);
    *outReflective = WATER_TECHNIQUE_TABLE[water->m_technique].reflectTarget && (s.absorbColor >> 24) &&
                     (s.surfaceColor >> 24) != 0xFF;
}

// Hidden water adds nothing. A new water object counts as visible but has no model, so an update
// must come before the first call.
void MapWaterAddModel(MapWater* water, TGrowArray<HGrModel>* models) {
    ASSERT(water && models);
    if (!water->visible)
        return;
    ASSERTMSG(water->m_model, "m_model");
    models->Add(water->m_model);
}

void MapWaterRenderReflection(MapWater* water, u32 count, const HGrModel* models) {
    ASSERT(water);
    ASSERT(models || !count);
    if (!water->reflectTarget)
        return;
    // What the scene queued so far goes to its own target.
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, water->reflectTarget, 1, nullptr);
    // Only what lies above the water, and a little below its edge.
    const float plane[1][4] = {{0, 0, -1, water->surfaceZ + REFLECT_CLIP_OFFSET}};
    // With z growing downward, the plane keeps points where surfaceZ + 1 - z is not negative: for
    // a surface at -10, everything up from z -9.
    GrDeviceSetClipPlanes(nullptr, 1, plane);
    GrDeviceClear(nullptr, GR_CLEAR_DEPTH, nullptr);
    if (count)
        GrDeviceRenderModels(nullptr, count, models, 0);
    // Flushed while the reflection target and clip plane are still set, so the models queued here
    // do not end up drawn with the state restored below.
    GrDeviceFlush(nullptr);
    GrDeviceSetRenderTarget(nullptr, nullptr, 1, nullptr);
    GrDeviceSetClipPlanes(nullptr, 0, nullptr);
}

// The value of the latest update, waves included; as a z it gets smaller when the water rises.
float MapWaterGetZ(const MapWater* water) {
    ASSERT(water);
    return water->surfaceZ;
}
