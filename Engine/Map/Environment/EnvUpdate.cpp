// The frame's blend: the records that cover the focus point are weighed and
// mixed with the global record, and the result drives the fog, the
// post-processing base, the wind, the lights, the cloud layers, the sky and
// the water.
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Environment/Private/EnvParts.h"
#include "Engine/Model/Model.h"
#include "Engine/Services/PostProc/PostProc.h"

namespace {

// The blended groups and the number of values each mixes.
enum : u32 { BLEND_POST, BLEND_FOG, BLEND_LIGHT, BLEND_SKY, BLEND_WATER, BLEND_WIND, BLEND_GROUPS };
// Indexed by the enum above, so both lists must keep the same order. Clouds have no entry because
// EnvUpdate takes their values whole from one record instead of mixing them.
constexpr u32 BLEND_BITS[BLEND_GROUPS] = {ENV_GROUP_POST, ENV_GROUP_FOG,   ENV_GROUP_LIGHT,
                                          ENV_GROUP_SKY,  ENV_GROUP_WATER, ENV_GROUP_WIND};
// Set by the largest group, water: nine floats and two four-channel colours, 9 + 4 + 4 = 17.
constexpr u32 BLEND_MAX_VALUES = 17;
// The side of the square at the focus point that the partition is asked about.
constexpr float FOCUS_QUERY_SIZE = 16.0f;

// Seconds of gust motion, shared by every environment. It advances only while EnvApplyWind runs,
// so the gust resumes where it stopped.
float s_gustClock;

// A running weighted sum. The values are not usable as settings until they are divided by sum,
// which EnvUpdate does just before Store.
struct Blend {
    float sum;
    float values[BLEND_MAX_VALUES];
};

// Returns the channel count so that a caller can advance its write position by it.
u32 PutColor(float* v, const u8* bytes, u32 channels) {
    for (u32 i = 0; i < channels; ++i)
        v[i] = bytes[i];
    return channels;
}

// The mean of thousands of overlapping records can round past 255.5, which
// the conversion takes for a broken colour: the channels are held to bytes.
u32 GetColor(u8* bytes, const float* v, u32 channels) {
    float c[4];
    // The test is written so that a NaN, like a negative value, fails it and becomes 0.
    for (u32 i = 0; i < channels; ++i)
        c[i] = v[i] > 0 ? std::fmin(v[i], 255.0f) : 0;
    if (channels == 3)
        EnvColorFromFloat3(bytes, c);
    else
        EnvColorFromFloat4(bytes, c);
    return channels;
}

// The group's blended values of a record, in a fixed order.
u32 Extract(u32 group, const EnvSettings* s, float* v) {
    // Store reads the values back by position, so any change of order or number here needs the
    // same change there.
    u32 n = 0;
    switch (group) {
    case BLEND_POST:
        v[n++] = s->bloom;
        v[n++] = s->saturation;
        v[n++] = s->tintAmount;
        n += PutColor(v + n, s->tintColor, 3);
        break;
    case BLEND_FOG:
        n += PutColor(v + n, s->fogColor, 3);
        v[n++] = s->fogStart;
        v[n++] = s->fogEnd;
        v[n++] = s->fogLow;
        v[n++] = s->fogHigh;
        break;
    case BLEND_LIGHT:
        n += PutColor(v + n, s->ambientColor, 3);
        v[n++] = s->ambientIntensity;
        n += PutColor(v + n, s->sunColor, 3);
        v[n++] = s->sunIntensity;
        break;
    case BLEND_SKY:
        v[n++] = s->skyDomeScale;
        v[n++] = s->skyHazeBias;
        v[n++] = s->skyHazeDistance;
        v[n++] = s->skyScroll1;
        v[n++] = s->skyScroll2;
        v[n++] = s->sunSize;
        break;
    case BLEND_WATER: {
        const float floats[9] = {s->waveHeight,   s->noiseScale,   s->bumpScale, s->noiseSpeed,  s->patternScale,
                                 s->patternSpeed, s->fresnel,      s->specular,  s->sunGlintSize};
        for (float f : floats)
            v[n++] = f;
        n += PutColor(v + n, s->absorbColor, 4);
        n += PutColor(v + n, s->surfaceColor, 4);
        break;
    }
    case BLEND_WIND:
        v[n++] = s->windAzimuth;
        v[n++] = s->windElevation;
        v[n++] = s->windGust;
        v[n++] = s->windStrength;
        break;
    default:
        ASSERT(!"blend group");
    }
    ASSERT(n <= BLEND_MAX_VALUES);
    return n;
}

// The inverse of Extract. Only the mixed values are written; textures, the water level and other
// unmixed fields of s keep what they held.
void Store(u32 group, EnvSettings* s, const float* v) {
    u32 n = 0;
    switch (group) {
    case BLEND_POST:
        s->bloom = v[n++];
        s->saturation = v[n++];
        s->tintAmount = v[n++];
        GetColor(s->tintColor, v + n, 3);
        break;
    case BLEND_FOG:
        n += GetColor(s->fogColor, v + n, 3);
        s->fogStart = v[n++];
        s->fogEnd = v[n++];
        s->fogLow = v[n++];
        s->fogHigh = v[n++];
        break;
    case BLEND_LIGHT:
        n += GetColor(s->ambientColor, v + n, 3);
        s->ambientIntensity = v[n++];
        n += GetColor(s->sunColor, v + n, 3);
        s->sunIntensity = v[n++];
        break;
    case BLEND_SKY:
        s->skyDomeScale = v[n++];
        s->skyHazeBias = v[n++];
        s->skyHazeDistance = v[n++];
        s->skyScroll1 = v[n++];
        s->skyScroll2 = v[n++];
        s->sunSize = v[n++];
        break;
    case BLEND_WATER: {
        float* floats[9] = {&s->waveHeight,   &s->noiseScale, &s->bumpScale, &s->noiseSpeed,  &s->patternScale,
                            &s->patternSpeed, &s->fresnel,    &s->specular,  &s->sunGlintSize};
        for (float* f : floats)
            *f = v[n++];
        n += GetColor(s->absorbColor, v + n, 4);
        GetColor(s->surfaceColor, v + n, 4);
        break;
    }
    case BLEND_WIND:
        s->windAzimuth = v[n++];
        s->windElevation = v[n++];
        s->windGust = v[n++];
        s->windStrength = v[n++];
        break;
    default:
        ASSERT(!"blend group");
    }
}

// Adds w times the group's values.
void AddTo(Blend* blend, const float* values, u32 count, float w) {
    // The weight goes into sum along with the values, so that dividing by sum later gives a true
    // mean whatever the weights add up to.
    for (u32 i = 0; i < count; ++i)
        blend->values[i] += w * values[i];
    blend->sum += w;
}

// Keeps one entry per index. Several records may all stand for ENV_SELECT_GLOBAL, and their
// weights merge: 0.3 and 0.2 become a single entry of 0.5.
void AddSelect(TGrowArray<EnvSelect>* list, i32 index, float w) {
    for (EnvSelect& entry : *list) {
        if (entry.index == index) {
            entry.weight += w;
            return;
        }
    }
    list->Add({index, w});
}

// Brings the weights back to a sum of 1. The total must not be zero; EnvUpdate calls this only
// when it is at least 1.
void ScaleSelect(TGrowArray<EnvSelect>* list, float total) {
    const float scale = 1 / total;
    for (EnvSelect& entry : *list)
        entry.weight *= scale;
}

// Compares bits, not numbers: 0 and -0 count as different, which costs no more than one extra
// EnvApplyWind.
bool SameWind(const EnvSettings* a, const EnvSettings* b) {
    const float wa[4] = {a->windAzimuth, a->windElevation, a->windGust, a->windStrength};
    const float wb[4] = {b->windAzimuth, b->windElevation, b->windGust, b->windStrength};
    return !std::memcmp(wa, wb, sizeof wa);
}

bool SameColor3(const u8* a, const u8* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The bytes lie blue, green, red, alpha, so {0x11, 0x22, 0x33, 0x44} packs to 0x44332211.
u32 Argb4(const u8 bgra[4]) {
    return (u32)bgra[3] << 24 | (u32)bgra[2] << 16 | (u32)bgra[1] << 8 | bgra[0];
}

}  // namespace

// The model wind: the wind's direction, swung in the ground plane by the
// gust, at the wind's strength.
void EnvApplyWind(Environment* env, const EnvSettings* s, float elapsed) {
    s_gustClock += elapsed;
    const float t = s_gustClock;
    // Two sines of different rates make a wandering heading. Only its direction is wanted, so it
    // is scaled to unit length below, with 0 standing in when both sines vanish.
    const float a = std::sin(3.223f * t + 0.1243123f);
    const float b = std::sin(2.223f * t);
    const float lengthSq = a * a + b * b;
    const float n = lengthSq > 0 ? MathFastRecipSqrt(lengthSq) : 0;
    const float az = s->windAzimuth, el = s->windElevation;
    // Angles in radians to a unit vector: azimuth 0 and elevation 0 give (1, 0, 0). The steady
    // direction is what is stored, without the gust, and the clouds and the water read it later in
    // the frame.
    env->windDir = {std::cos(az) * std::cos(el), std::sin(az) * std::cos(el), std::sin(el)};
    const Vec3& d = env->windDir;
    const float g = s->windGust;
    // A linear step from the steady direction to the gust heading. A gust of 0 leaves the
    // direction alone; 1 replaces it with the heading, which is level, so z fades to 0.
    const Vec3 v = {d.x + g * (b * n - d.x), d.y + g * (a * n - d.y), d.z + g * (0 - d.z)};
    // The mix is shorter than unit length, so it is normalised again before the strength is
    // applied. If the two directions cancel out, as opposite ones do at a gust of 0.5, the wind is
    // zero.
    const float vSq = v.x * v.x + v.y * v.y + v.z * v.z;
    const float m = (vSq > 0 ? MathFastRecipSqrt(vSq) : 0) * s->windStrength;
    const Vec3 wind = {v.x * m, v.y * m, v.z * m};
    ModelSetWind(&wind);
}

namespace {

// Must run before env->current is replaced, since the texture tests compare against the last
// frame, and after the wind and light updates, whose results it reads.
void UpdateWater(Environment* env, MapWater* water, const EnvSettings* next, float elapsed, const Vec3* focusPos) {
    const EnvWaterCalls* calls = EnvGetWaterCalls();
    if (!water || !calls)
        return;
    // The setter is called only on a change of name, and a missing name is passed on as an empty
    // string, not as null.
    if (next->waterTexture1 != env->current.waterTexture1)
        calls->setTexture1(water, next->waterTexture1 ? next->waterTexture1 : u"");
    if (next->waterTexture2 != env->current.waterTexture2)
        calls->setTexture2(water, next->waterTexture2 ? next->waterTexture2 : u"");
    EnvWaterSettings w;
    w.level = next->waterLevel;
    w.farDistance = ENV_FAR_DISTANCE;
    w.waveHeight = next->waveHeight;
    w.noiseScale = next->noiseScale;
    w.bumpScale = next->bumpScale;
    w.noiseSpeed = next->noiseSpeed;
    w.patternScale = next->patternScale;
    w.patternSpeed = next->patternSpeed;
    w.fresnel = next->fresnel;
    w.specular = next->specular;
    w.sunGlintSize = next->sunGlintSize;
    // The horizontal part of windDir has length cos(elevation), so it is normalised to give the
    // unit wind that EnvWaterSettings promises.
    Vec2 wind = {env->windDir.x, env->windDir.y};
    MathNormalize2dInPlace(&wind);
    w.windX = wind.x;
    w.windY = wind.y;
    w.absorbColor = Argb4(next->absorbColor);
    w.surfaceColor = Argb4(next->surfaceColor);
    u8 sunRgb[3];
    // The stored colour is blue first and the water wants red first, hence 2 - i. Intensity can
    // push a channel out of range, so it is clamped before the cast: 200 at 1.5 gives 300, held to
    // 255.
    for (u32 i = 0; i < 3; ++i) {
        const float c = next->sunColor[2 - i] * next->sunIntensity;
        sunRgb[i] = (u8)std::fmin(std::fmax(c, 0.0f), 255.0f);
    }
    const Vec3 sunDir = EnvLightGetSunDir(&env->light);
    calls->update(water, elapsed, focusPos, &sunDir, sunRgb, &w, &env->waterReflective);
}

}  // namespace

// Channels must lie in 0 up to but not including 255.5. At 255.5 the rounding would reach 256,
// whose low byte is 0, turning a full channel black.
void EnvColorFromFloat3(u8 out[3], const float bgr[3]) {
    ASSERTMSG(bgr[0] < 255.5f, "color.b < 255.5");
    ASSERTMSG(bgr[1] < 255.5f, "color.g < 255.5");
    ASSERTMSG(bgr[2] < 255.5f, "color.r < 255.5");
    // Nearest, halves up: the channels are not negative.
    for (u32 i = 0; i < 3; ++i)
        out[i] = (u8)(u32)(bgr[i] + 0.5f);
}

void EnvColorFromFloat4(u8 out[4], const float bgra[4]) {
    EnvColorFromFloat3(out, bgra);
    ASSERTMSG(bgra[3] < 255.5f, "color.a < 255.5");
    out[3] = (u8)(u32)(bgra[3] + 0.5f);
}

// Tells whether the record covers the point, and if so gives a weight from 0 to 1. On false
// outWeight is left unwritten. A record with polygon points uses the polygon; otherwise it is a
// circle around its x and y.
bool EnvWeight(float x, float y, const EnvRecord* record, float* outWeight) {
    if (record->polygon.Count()) {
        const Vec2 p = {x, y};
        if (!PolyContainsPoint(&p, &record->polygon))
            return false;
        // No fade band: full weight right up to the edge. This also keeps the division below from
        // having a zero divisor.
        if (record->innerRadiusSq == 0) {
            *outWeight = 1;
            return true;
        }
        const u32 n = record->polygon.Count();
        // Finds the squared distance to the nearest edge. The weight is 0 on the edge and grows
        // with that square: with innerRadiusSq 100, a point 5 inside gets 25 / 100 = 0.25, and
        // from 10 inwards it gets 1.
        float d = __builtin_inff();
        for (u32 i = 0; i < n; ++i) {
            const Vec2& a = record->polygon[i];
            // The modulo joins the last point to the first, closing the outline.
            const Vec2& b = record->polygon[(i + 1) % n];
            const float dx = b.x - a.x, dy = b.y - a.y;
            // Two equal neighbouring points make an edge without length, so it is measured as a
            // point.
            if (dx == 0 && dy == 0) {
                d = std::fmin(d, (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
                continue;
            }
            d = std::fmin(d, MathDistSqPointSegment2d(p, a, b));
        }
        *outWeight = std::fmin(d / record->innerRadiusSq, 1.0f);
        return true;
    }
    const float dx = x - record->x, dy = y - record->y;
    const float d = dx * dx + dy * dy;
    if (d > record->outerRadiusSq)
        return false;
    // Between the radii the weight falls linearly in the squared distance: with squares 100 and
    // 400, a squared distance of 250 gives 150 / 300 = 0.5. Equal radii are caught here because a
    // point exactly on the circle would otherwise give 0 / 0.
    if (d < record->innerRadiusSq || record->outerRadiusSq == record->innerRadiusSq)
        *outWeight = 1;
    else
        *outWeight = (record->outerRadiusSq - d) / (record->outerRadiusSq - record->innerRadiusSq);
    return true;
}

// Works out the frame's settings in a local copy, pushes them to the subsystems, and only then
// stores them as current. Until that point env->current is still the last frame and serves to
// detect changes.
void EnvUpdate(Environment* env, MapWater* water, float elapsedSeconds, const Vec3* focusPos, const Vec3* viewDir) {
    ASSERT(env && focusPos && viewDir);
    if (env->fireworks)
        FwShowUpdate(env->fireworks, elapsedSeconds, focusPos, viewDir);

    const EnvRecord* global = &env->envGlobal;
    // Starting below zero lets a record of weight 0 still win over the global one. The comparisons
    // are strict, so on a tie the record found first stays.
    float bestClouds = -1, bestSky = -1, bestWater = -1;
    const EnvRecord* clouds = global;
    const EnvRecord* sky = global;
    const EnvRecord* waterRecord = global;
    float total = 0;
    env->cloudSelect.SetCount(0);
    env->skySelect.SetCount(0);
    Blend blends[BLEND_GROUPS] = {};
    // The global record's values stand in for every group a record leaves.
    float globalValues[BLEND_GROUPS][BLEND_MAX_VALUES];
    u32 counts[BLEND_GROUPS];
    for (u32 g = 0; g < BLEND_GROUPS; ++g)
        counts[g] = Extract(g, global, globalValues[g]);

    // The query only narrows the candidates by cell. EnvWeight then decides for each whether it
    // really covers the focus point.
    const PartitionRect area = {focusPos->x, focusPos->y, focusPos->x + FOCUS_QUERY_SIZE,
                                focusPos->y + FOCUS_QUERY_SIZE};
    int cells[4];
    env->partition.GetCellRect(cells, &area);
    env->partition.QueryCells(cells);
    env->found.SetCount(0);
    env->partition.GatherTags(&env->found);

    for (void* owner : env->found) {
        const EnvRecord* r = static_cast<const EnvRecord*>(owner);
        float w;
        if (!EnvWeight(focusPos->x, focusPos->y, r, &w))
            continue;
        // A record without a tag is always active; one whose tag is dormant adds neither values
        // nor weight.
        if (r->tag && (r->tag->tagFlags & ENV_TAG_DORMANT))
            continue;
        if (w > bestClouds && (r->flags & ENV_GROUP_CLOUDS)) {
            bestClouds = w;
            clouds = r;
        }
        if (w > bestSky && (r->flags & ENV_GROUP_SKY)) {
            bestSky = w;
            sky = r;
        }
        if (w > bestWater && (r->flags & ENV_GROUP_WATER)) {
            bestWater = w;
            waterRecord = r;
        }
        // A record that does not set the group passes its weight to the global record, so its area
        // still counts in the mix.
        AddSelect(&env->cloudSelect, (r->flags & ENV_GROUP_CLOUDS) ? r->index : ENV_SELECT_GLOBAL, w);
        AddSelect(&env->skySelect, (r->flags & ENV_GROUP_SKY) ? r->index : ENV_SELECT_GLOBAL, w);
        for (u32 g = 0; g < BLEND_GROUPS; ++g) {
            float own[BLEND_MAX_VALUES];
            const bool sets = (r->flags & BLEND_BITS[g]) != 0;
            if (sets)
                Extract(g, r, own);
            AddTo(&blends[g], sets ? own : globalValues[g], counts[g], w);
        }
        total += w;
    }

    // Starting from the global record gives every field that is neither mixed nor picked below a
    // defined value.
    EnvSettings next = *global;
    // Weak coverage is filled up with the global record: a lone weight of 0.25 leaves it 0.75.
    // Overlaps are scaled down instead: weights 1 and 0.5 become about 0.67 and 0.33.
    if (total < 1) {
        AddSelect(&env->cloudSelect, ENV_SELECT_GLOBAL, 1 - total);
        AddSelect(&env->skySelect, ENV_SELECT_GLOBAL, 1 - total);
    } else {
        ScaleSelect(&env->cloudSelect, total);
        ScaleSelect(&env->skySelect, total);
    }
    for (u32 g = 0; g < BLEND_GROUPS; ++g) {
        Blend* blend = &blends[g];
        // The same rule for the values. With no record found the global one gets weight 1, so the
        // division below never meets a zero sum. Example: global bloom 1 and a record's 3 at
        // weight 0.25 give 0.75 + 0.75 = 1.5.
        if (blend->sum < 1)
            AddTo(blend, globalValues[g], counts[g], 1 - blend->sum);
        const float scale = 1 / blend->sum;
        for (u32 i = 0; i < counts[g]; ++i)
            blend->values[i] *= scale;
        Store(g, &next, blend->values);
    }

    // These are not averaged but come whole from the strongest record that sets the group, or from
    // the global one if none does.
    next.cloudOpacity = clouds->cloudOpacity;
    next.cloudBand = clouds->cloudBand;
    next.cloudAltitude = clouds->cloudAltitude;
    next.cloudTexScale = clouds->cloudTexScale;
    next.cloudSpeed = clouds->cloudSpeed;
    next.cloudTexture = clouds->cloudTexture;
    next.sunTexture = sky->sunTexture;
    next.waterKind = waterRecord->waterKind;
    next.reflectFlags = waterRecord->reflectFlags;
    next.waterLevel = waterRecord->waterLevel;
    // A null texture name leaves the global record's name, already copied into next.
    if (waterRecord->waterTexture1)
        next.waterTexture1 = waterRecord->waterTexture1;
    if (waterRecord->waterTexture2)
        next.waterTexture2 = waterRecord->waterTexture2;

    PostProcSetBloom(next.bloom, 0);
    const u32 tint = EnvArgb(next.tintColor, 0xFF);
    PostProcSetBaseTint(next.tintAmount, &tint, next.saturation);
    PostProcUpdate(elapsedSeconds);

    const EnvSettings* cur = &env->current;
    const float fogScale = EnvGetFogScale();
    // Fog is applied only when something changed. The scale is not part of EnvSettings, so the
    // last one applied is remembered separately and compared too.
    if (fogScale != env->appliedFogScale || !SameColor3(next.fogColor, cur->fogColor) ||
        next.fogStart != cur->fogStart || next.fogEnd != cur->fogEnd)
        EnvApplyFog(&next, fogScale);
    if (next.fogLow != cur->fogLow || next.fogHigh != cur->fogHigh)
        EnvApplyFogHeight(&next);

    // A gust moves with time and needs a new wind every frame; a steady wind is sent only when its
    // values change.
    if (next.windGust > 0 || !SameWind(&next, cur))
        EnvApplyWind(env, &next, elapsedSeconds);

    // Comes after EnvApplyWind so that the clouds drift along this frame's wind direction.
    EnvCloudsUpdate(env->clouds, elapsedSeconds, &env->windDir, env->cloudSelect.Ptr(), env->cloudSelect.Count());
    // Takes both the last and the new settings, and must precede UpdateWater, which asks
    // env->light for the sun direction.
    EnvLightUpdate(&env->light, viewDir, cur, &next);
    EnvSkyUpdate(env->sky, elapsedSeconds, env, &next, env->skySelect.Ptr(), env->skySelect.Count());
    UpdateWater(env, water, &next, elapsedSeconds, focusPos);

    // Last on purpose: stored any earlier, the change tests above would compare the new settings
    // with themselves and skip their updates.
    env->current = next;
    env->appliedFogScale = fogScale;
}
