// The environment's records and object, shared by its sources (the blend,
// the chunk reader, the lights, the sky, the cloud layers and the fireworks).
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Services/Services.h"

// Settings groups: the bits of EnvSettings::flags.
enum : u32 {
    ENV_GROUP_CLOUDS = 0x1,
    ENV_GROUP_POST = 0x2,
    ENV_GROUP_FOG = 0x4,
    ENV_GROUP_LIGHT = 0x8,
    ENV_GROUP_AUX = 0x20,
    ENV_GROUP_SKY = 0x40,
    ENV_GROUP_WATER = 0x80,
    ENV_GROUP_WIND = 0x100,
    ENV_GROUP_ALL = 0xFFFFFFFF,
};
enum : u32 {
    ENV_SKY_TEXTURES = 3,  // the ramp, the first and the second cloud texture
    ENV_RECORD_NAMES = 8,
    ENV_TAG_DORMANT = 0x1,
    ENV_TAG_GLOBAL = 0xFFFFFFFF,  // EnvTag::index of the global record
};
// The index of the global record in the cloud and sky selections.
constexpr i32 ENV_SELECT_GLOBAL = -1;
// The radius the sky and the water are built for.
constexpr float ENV_FAR_DISTANCE = 33941.0f;

// A record's settings: the block that is blended, copied between records by
// a fade and saved by the night mode. Colours are bytes blue, green, red
// (and alpha); names are interned in the environment name table.
struct EnvSettings {
    float x, y;
    float innerRadiusSq;
    float outerRadiusSq;
    u32 flags;
    // clouds
    float cloudOpacity, cloudBand, cloudAltitude, cloudTexScale, cloudSpeed;
    const wchar* cloudTexture;
    // post-processing
    float bloom, saturation, tintAmount;
    u8 tintColor[3];
    // fog
    u8 fogColor[3];
    float fogStart, fogEnd;
    float fogLow, fogHigh;  // altitudes
    // lights
    u8 ambientColor[3];
    float ambientIntensity;
    u8 sunColor[3];
    float sunIntensity;
    float sunAngle;  // radians; only the global record's counts
    // aux
    const wchar* auxTexture;
    // sky
    float skyDomeScale, skyHazeBias, skyHazeDistance;
    const wchar* skyTextures[ENV_SKY_TEXTURES];
    float skyScroll1, skyScroll2;  // -1 to 1
    float sunSize;
    const wchar* sunTexture;
    // water
    u32 waterKind;     // 0 to 3
    u32 reflectFlags;  // 3 bits
    float waterLevel;
    float waveHeight, noiseScale, bumpScale, noiseSpeed, patternScale, patternSpeed, fresnel, specular,
        sunGlintSize;
    u8 absorbColor[4];
    u8 surfaceColor[4];
    const wchar* waterTexture1;
    const wchar* waterTexture2;
    // wind
    float windAzimuth, windElevation;  // radians
    float windGust;                    // 0 to 1
    float windStrength;
};

struct EnvTag;

// One environment record: its settings, then its place in the environment.
struct EnvRecord : EnvSettings {
    EnvRecord() : EnvSettings{} {}
    i32 index = -1;  // in envArray; -1 for the global record and before placement
    CPartition::Entry partitionEntry;
    EnvTag* tag = nullptr;
    TGrowArray<Vec2> polygon{32};  // outline of a polygon record; empty for a circle
};

struct EnvTag : THashKeyVal<u32> {
    u32 index = ENV_TAG_GLOBAL;  // the tagged record in envArray, or ENV_TAG_GLOBAL
    u32 tagFlags = 0;            // ENV_TAG_DORMANT: left out of the blend
    THashLink<EnvTag> hashLink;
    u32 TagId() const { return GetValue(); }
};

// One record's share in a selection of the cloud layers or the sky.
struct EnvSelect {
    i32 index;  // in envArray, or ENV_SELECT_GLOBAL
    float weight;
};

// The lights: a sun in the default zone and a copy in the sun zone, a white
// fill light from near the viewer's side in the fill zone.
constexpr float ENV_FILL_LIGHT_SCALE = 0.35f;
constexpr float ENV_FILL_LIGHT_ANGLE = 1.0471976f;
enum : u32 {
    ENV_LIGHT_ZONE_DEFAULT = 0,
    ENV_LIGHT_ZONE_FILL = 1,
    ENV_LIGHT_ZONE_SUN = 2,
};
struct EnvLight {
    HGrLight fillLight = nullptr;
    HGrLightZone fillZone = nullptr;
    HGrLight sunLight = nullptr;
    Vec3 sunDir = {1, 0, 0};
    HGrLight zoneSunLight = nullptr;
    HGrLightZone sunZone = nullptr;
};

struct EnvSky;
struct EnvClouds;
struct EnvFireworks;

struct Environment {
    EnvClouds* clouds = nullptr;
    EnvFireworks* fireworks = nullptr;  // the running show, or null
    EnvLight light;
    EnvSky* sky = nullptr;
    EnvSettings current{};  // applied by the last update
    u32 waterReflective = 0;
    float appliedFogScale = 1;
    Vec3 windDir = {1, 0, 0};
    EnvRecord envGlobal;
    TGrowArray<EnvRecord*> envArray{64};  // the local records in chunk order, owned
    EnvSettings savedGlobal{};            // while the night mode runs
    bool hasSavedGlobal = false;
    CPartition partition;
    HASH_DECLARE(EnvTag, THashKeyVal<u32>, hashLink) tags;
    PartitionRect mapRect = {0, 0, 0, 0};
    // The selections of the last update, heaviest not first: what the cloud
    // layers and the sky were handed.
    TGrowArray<EnvSelect> cloudSelect{32};
    TGrowArray<EnvSelect> skySelect{32};
    TGrowArray<void*> found{64};  // partition query results
};

// --- shared by the environment's sources ---
// The program-wide fog scale that the next update applies.
float EnvGetFogScale();
// The map's water calls, or null.
const EnvWaterCalls* EnvGetWaterCalls();
// A constructed environment with empty records, and its end (without the
// device work of EnvDestroy).
Environment* EnvAlloc();
void EnvFree(Environment* env);
// ARGB word of a colour of bytes blue, green, red.
u32 EnvArgb(const u8 bgr[3], u32 alpha);
// The device fog of the settings: its colour and range at the fog scale,
// and its heights.
void EnvApplyFog(const EnvSettings* settings, float fogScale);
void EnvApplyFogHeight(const EnvSettings* settings);
// Each channel rounded to the nearest byte; a channel of 255.5 or more is fatal.
void EnvColorFromFloat3(u8 out[3], const float bgr[3]);
void EnvColorFromFloat4(u8 out[4], const float bgra[4]);
// The models' wind from the settings' wind and gust, the gust clock
// advanced by elapsed; windDir becomes the wind's direction.
void EnvApplyWind(Environment* env, const EnvSettings* settings, float elapsed);
// Whether the record covers the point, and its weight there.
bool EnvWeight(float x, float y, const EnvRecord* record, float* outWeight);
// The settings a new environment starts with.
void EnvDefaultSettings(EnvSettings* out);
// A record's index in envArray or the global record for ENV_SELECT_GLOBAL.
const EnvRecord* EnvSelectRecord(const Environment* env, i32 index);

// The name table: one for the program. Intern adds a reference.
const wchar* EnvNameIntern(const wchar* name);
void EnvNameRelease(const wchar* name);
void EnvRecordAcquireNames(EnvSettings* record);
void EnvRecordReleaseNames(EnvSettings* record);
// References held by the table's entries, for checks.
u32 EnvNameRefCount(const wchar* name);

// The lights (EnvLight.cpp).
void EnvLightInit(EnvLight* light);
void EnvLightDestroy(EnvLight* light);
void EnvLightSetup(EnvLight* light, const PartitionRect* mapRect, const EnvSettings* global);
void EnvLightUpdate(EnvLight* light, const Vec3* viewDir, const EnvSettings* previous, const EnvSettings* next);
Vec3 EnvLightGetSunDir(const EnvLight* light);
void EnvSelectLightZone(EnvLight* light, u32 zone);

// The chunk reader (EnvDataImport.cpp): a new environment, not set up, or
// null with a log line when the bytes do not read.
Environment* EnvDataImport(u32 bytes, const void* data, const wchar* names);
