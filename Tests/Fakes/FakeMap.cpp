/*
 * Stands in for the map core with one static script and record per area: the map, its overlays and
 * the water. Queries compute their answers from the script, while most commands append a text line
 * to FakeCalls, so a test can check both the arguments and the order of calls. Ground heights all
 * come from one function, which the altitude, terrain line and terrain altitude queries share.
 * Water and overlays are real heap objects whose constructors, destructors or factories keep live
 * counts, so a test can find leaks. Resetting a script while such objects live also zeroes its
 * count, and their later destruction then wraps it below 0.
 */
#include "Fakes/FakeMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"

FakeMap& FakeMapGet() {
    static FakeMap s_map;
    return s_map;
}

// Only the file id and the size are recorded; the output array stays as the caller left it,
// whatever the result is.
u32 MapBloatFile(u32 fileId, u32 bytes, const u8*, TGrowArray<u8>*, MsProgressCallback, u32) {
    FakeCalls().push_back("MapBloatFile " + std::to_string(fileId) + " " + std::to_string(bytes));
    return FakeMapGet().expandResult;
}

bool MapConvertTerrainTexture(u32 bytes, const u8*, TGrowArray<u8>* out) {
    FakeCalls().push_back("MapConvertTerrainTexture " + std::to_string(bytes));
    // The old content of out is dropped first, and the scripted bytes are written even when
    // expandResult is 0, so a caller under test may see data together with a failure.
    out->Clear();
    for (const u8 byte : FakeMapGet().expandOutput)
        *out->New() = byte;
    return FakeMapGet().expandResult != 0;
}

u32 MapGetPref(u32 pref) {
    return FakeMapGet().prefs[pref];
}

void MapSetPref(u32 pref, u32 value) {
    FakeCalls().push_back("MapSetPref " + std::to_string(pref) + " " + std::to_string(value));
    FakeMapGet().prefs[pref] = value;
}

void MapApplyTerrainPrefs() {
    FakeCalls().push_back("MapApplyTerrainPrefs");
}

u32 MapIsCreated() {
    return FakeMapGet().created;
}

u32 MapQueryLineOfSight(const Vec3* from, const Vec3* to, u32 flags, float* outFraction, float) {
    char line[160];
    // %g keeps six significant digits, so a coordinate of 1234567 is recorded as 1.23457e+06;
    // expected lines in tests must be written the same way. snprintf cuts a longer line at 159
    // characters instead of overrunning the buffer.
    std::snprintf(line, sizeof(line), "MapQueryLineOfSight %g,%g,%g -> %g,%g,%g flags 0x%x", from->x, from->y, from->z,
                  to->x, to->y, to->z, flags);
    FakeCalls().push_back(line);
    // A clear line leaves outFraction untouched, so the caller's own starting value remains.
    if (FakeMapGet().sightBlocked)
        *outFraction = FakeMapGet().sightFraction;
    return FakeMapGet().sightBlocked;
}

void MapGetCamera(Vec3* eye, Vec3* target) {
    *eye = FakeMapGet().eye;
    *target = FakeMapGet().target;
}

void MapRenderFromCamera(const Vec3* eye, const Vec3* target, const Vec3* up, HGrTextureRef renderTarget) {
    char line[160];
    std::snprintf(line, sizeof(line), "MapRenderFromCamera %g,%g,%g %g,%g,%g up %g,%g,%g %s", eye->x, eye->y, eye->z,
                  target->x, target->y, target->z, up->x, up->y, up->z, renderTarget ? "texture" : "back buffer");
    FakeCalls().push_back(line);
}

void MapUpdate(float, const Vec3* eye, const Vec3* target, const Vec3*, Vec3* outForward) {
    char line[160];
    std::snprintf(line, sizeof(line), "MapUpdate %g,%g,%g -> %g,%g,%g", eye->x, eye->y, eye->z, target->x, target->y,
                  target->z);
    FakeCalls().push_back(line);
    // The forward vector is the x axis whatever the camera looks at; it is not derived from eye
    // and target.
    if (outForward)
        *outForward = {1, 0, 0};
}

void MapRenderReflection(float, u32, const HGrModelRef*) {
    FakeCalls().push_back("MapRenderReflection");
}

void MapRender(float, TGrowArray<HGrModelRef>*, TGrowArray<HGrModelRef>*, u32* outClear, u32* outClearColor) {
    if (outClear)
        *outClear = 1;
    if (outClearColor)
        *outClearColor = 0xFF000000;
    FakeCalls().push_back("MapRender");
}

bool MapCreate(const wchar* fileName, u32, MsProgressCallback, u32) {
    FakeCalls().push_back("MapCreate " + FakeNarrow(fileName));
    FakeMapGet().created = 1;
    return true;
}

void MapDestroy() {
    FakeCalls().push_back("MapDestroy");
    FakeMapGet().created = 0;
}

void MapGetRect(MapRect* out) {
    *out = FakeMapGet().rect;
}

void MapSetSoundsEnabled(bool layerEnabled, bool ambientEnabled) {
    FakeCalls().push_back("MapSetSoundsEnabled " + std::to_string(layerEnabled) + " " +
                          std::to_string(ambientEnabled));
}

void MapComputeView(const void* cameraRecord, Vec3* eye, Vec3* target) {
    // The record's content is never read, only whether there is one; the view comes from the
    // script in both cases.
    FakeCalls().push_back(std::string("MapComputeView ") + (cameraRecord ? "record" : "none"));
    *eye = FakeMapGet().viewEye;
    *target = FakeMapGet().viewTarget;
}

// --- path finding ---
void MapFindPathTo(const MapPoint* from, const MapPoint* to, u32 option, u32 maxCount, u32* count,
                   MapPoint* points) {
    char line[160];
    std::snprintf(line, sizeof(line), "MapFindPathTo %g,%g plane %u -> %g,%g plane %u limit %u max %u", from->x,
                  from->y, from->plane, to->x, to->y, to->plane, option, maxCount);
    FakeCalls().push_back(line);
    // With 12 scripted points and a maxCount of 9, count becomes 9 and the first nine are copied.
    // The path is not checked against from and to, so it need not start or end there.
    const std::vector<MapPoint>& path = FakeMapGet().path;
    *count = (u32)std::min<std::size_t>(path.size(), maxCount);
    std::copy_n(path.begin(), *count, points);
}

// A heightField replaces the plane completely: altitude and slope are then ignored, and writing
// the normal is up to the callback. Otherwise, altitude 10 and slope {0.75, 0} give z 13 at x 4,
// and the normal is (0.75, 0, -1) divided by 1.25, that is (0.6, 0, -0.8).
float FakeMapGroundZ(float x, float y, u32 plane, Vec3* normal) {
    const FakeMap& fake = FakeMapGet();
    if (fake.heightField)
        return fake.heightField(x, y, plane, normal);
    if (normal) {
        const float sx = fake.slope[0], sy = fake.slope[1];
        const float length = std::sqrt(sx * sx + sy * sy + 1);
        *normal = {sx / length, sy / length, -1 / length};
    }
    return fake.altitude + fake.slope[0] * x + fake.slope[1] * y;
}

float MapGetAltitude(const MapPoint* point, float) {
    return FakeMapGroundZ(point->x, point->y, point->plane);
}

u32 MapQueryAltitude(const MapPoint* point, float, float* outAltitude, Vec3* outNormal) {
    FakeMap& fake = FakeMapGet();
    ++fake.altitudeQueries;
    const MapRect& r = fake.groundRect;
    // A rect without extent on either axis counts as empty, so the default one puts ground
    // everywhere. The negated comparisons also take NaN bounds as empty. The edges themselves
    // belong to the ground.
    const bool everywhere = !(r.x1 > r.x0) || !(r.y1 > r.y0);
    if (!everywhere && !(point->x >= r.x0 && point->x <= r.x1 && point->y >= r.y0 && point->y <= r.y1)) {
        *outAltitude = 0;
        if (outNormal)
            *outNormal = {0, 0, -1};
        return 0;
    }
    // The local normal starts as flat ground, so a heightField that writes no normal still gives
    // the caller a defined one. It also means that the callback gets a non-null normal here, even
    // when the caller wants none.
    Vec3 normal = {0, 0, -1};
    *outAltitude = FakeMapGroundZ(point->x, point->y, point->plane, &normal);
    if (outNormal)
        *outNormal = normal;
    return 1;
}

float MapGetWaterLevel() {
    return FakeMapGet().waterLevel;
}

u32 MapGetWaterKind() {
    return FakeMapGet().waterKind;
}

u32 MapGetSurface(const MapPoint*) {
    return FakeMapGet().surface;
}

// The scripted failure wins over scripted points, and those win over sampling. The array is
// emptied before any of this, so a failed call leaves it empty rather than with old points.
bool MapQueryTerrainLine(const Vec2* from, const Vec2* to, TGrowArray<Vec3>* out) {
    const FakeMap& fake = FakeMapGet();
    out->SetCount(0);
    if (fake.terrainLineFails)
        return false;
    if (!fake.terrainLine.empty()) {
        for (const Vec3& point : fake.terrainLine)
            out->Add(point);
        return true;
    }
    const float dx = to->x - from->x, dy = to->y - from->y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A step of 0 or less would keep the loop below from ever reaching the end, so it falls back
    // to 96.
    const float step = fake.terrainLineStep > 0 ? fake.terrainLineStep : 96;
    // A length of 200 with step 96 samples at 0, 96 and 192, then the end point follows, four
    // points in all. The strict comparison keeps a length of exactly 192 from giving its end
    // twice. With equal end points the loop does not run, so nothing is divided by a zero length.
    for (float d = 0; d < length; d += step) {
        const float x = from->x + dx * d / length, y = from->y + dy * d / length;
        out->Add({x, y, FakeMapGroundZ(x, y)});
    }
    out->Add({to->x, to->y, FakeMapGroundZ(to->x, to->y)});
    return true;
}

// --- visibility rows ---
namespace {

constexpr u32 VIS_BLOCKS = 400;
constexpr u32 VIS_LEVELS = 5;

// Words per row, rounded up to whole 32-bit words: level 0 has 400 columns and needs 13, level 4
// has 25 and needs 1.
u32 VisWords(u32 level) {
    return ((VIS_BLOCKS >> level) + 31) >> 5;
}

// Levels lie one after the other in a single array, so a level starts after the rows of all finer
// ones: level 1 at 400 * 13 = 5200, level 2 at 5200 + 200 * 7 = 6600. Passing VIS_LEVELS gives the
// total size, 7125 words.
u32 VisOffset(u32 level) {
    u32 offset = 0;
    for (u32 l = 0; l < level; ++l)
        offset += (VIS_BLOCKS >> l) * VisWords(l);
    return offset;
}

std::vector<u32>& VisRows(u32 visType) {
    std::vector<u32>& rows = FakeMapGet().vis[visType];
    // The rows are created on first use, which is why a reset script shows everything as visible
    // again. A reset replaces the vectors, so row pointers handed out before it must not be used
    // afterwards.
    if (rows.empty())
        rows.assign(VisOffset(VIS_LEVELS), 0xFFFFFFFF);
    return rows;
}

}  // namespace

const u32* MapVisGetLevel(u32 visType, u32 level, const u32** outTerm) {
    ASSERT(visType < 2 && level < VIS_LEVELS);
    const u32* rows = VisRows(visType).data();
    // The end of a level is the start of the next one; for the last level, VisOffset(5) is the end
    // of the whole array, which may be compared with but not read.
    if (outTerm)
        *outTerm = rows + VisOffset(level + 1);
    return rows + VisOffset(level);
}

void FakeMapVisSetAll(u32 visType, bool on) {
    std::vector<u32>& rows = VisRows(visType);
    std::fill(rows.begin(), rows.end(), on ? 0xFFFFFFFF : 0);
}

void FakeMapVisSet(u32 visType, u32 level, u32 column, u32 row, bool on) {
    ASSERT(visType < 2 && level < VIS_LEVELS && column < (VIS_BLOCKS >> level) && row < (VIS_BLOCKS >> level));
    // For level 1, column 70, row 3 this is word 5200 + 3 * 7 + 2 = 5223, and the bit is 70 & 31 =
    // 6. Coarser and finer levels are not updated to match; a test that needs them consistent sets
    // each one itself.
    u32& word = VisRows(visType)[VisOffset(level) + row * VisWords(level) + (column >> 5)];
    word = on ? word | 1u << (column & 31) : word & ~(1u << (column & 31));
}

float MapGetPathDistance(const MapPoint* a, const MapPoint* b, float maxDistance, bool) {
    const float distance =
        FakeMapGet().pathDistance >= 0 ? FakeMapGet().pathDistance : std::hypot(b->x - a->x, b->y - a->y);
    // The cap lies one above the limit, so a caller can tell too far from just in reach: with
    // maxDistance 100, a distance of 250 gives 101 and one of 100 stays 100.
    return std::min(distance, maxDistance + 1);
}

bool MapPathIsPointOnMap(const MapPoint*) {
    return FakeMapGet().pointValid;
}

// Solves for the time at which the distance between the moving point and a circle's centre equals
// the sum of both radii, and keeps the earliest. At velocity (10, 0) from the origin with radius
// 1, a circle of radius 4 at (50, 0) gives a = 100, f = -500, k = 2500 and disc = 2500, so t =
// (500 - 50) / 100 = 4.5.
float MapPathQueryObstacle(const MapPoint* point, const float velocity[2], float radius, const MapRect* area,
                           float outCenter[2], float* outRadius) {
    const FakeMap& fake = FakeMapGet();
    // The no-hit answer is written first, so every early return below leaves an infinite centre
    // and radius 0.
    outCenter[0] = outCenter[1] = INFINITY;
    *outRadius = 0;
    if (fake.obstacleAnswer.set) {
        outCenter[0] = fake.obstacleAnswer.x;
        outCenter[1] = fake.obstacleAnswer.y;
        *outRadius = fake.obstacleAnswer.radius;
        return fake.obstacleAnswer.time;
    }
    const float a = velocity[0] * velocity[0] + velocity[1] * velocity[1];
    // A point that stands still touches nothing, even when it already overlaps an obstacle.
    if (a == 0)
        return INFINITY;
    float best = INFINITY;
    for (const MathCircle& c : fake.obstacles) {
        // Drops circles whose bounding box lies wholly outside area; one that just touches its
        // edge stays in. The mover's radius is not added here.
        if (c.x + c.radius < area->x0 || c.x - c.radius > area->x1 || c.y + c.radius < area->y0 ||
            c.y - c.radius > area->y1)
            continue;
        const float dx = point->x - c.x;
        const float dy = point->y - c.y;
        // The sign of f tells whether the point approaches: negative means towards the centre. A
        // mover inside an obstacle can therefore leave it or slide past sideways without being
        // stopped.
        const float f = dx * velocity[0] + dy * velocity[1];
        if (f >= 0)
            continue;  // moving away from its centre
        const float r = c.radius + radius;
        const float k = dx * dx + dy * dy;
        float t;
        if (k < r * r) {
            t = 0;
        } else {
            // A negative disc is a miss, and zero a mere graze that counts as a miss too. The
            // smaller root taken below is the entry time, the larger one would be the exit.
            const float disc = f * f - a * (k - r * r);
            if (disc <= 0)
                continue;
            t = (-f - std::sqrt(disc)) / a;
        }
        // The strict comparison lets the obstacle listed first win when two are touched at the
        // same time.
        if (t >= 0 && t < best) {
            best = t;
            outCenter[0] = c.x;
            outCenter[1] = c.y;
            *outRadius = c.radius;
        }
    }
    return best;
}

// Obstacles play no part: the answer is the end point alone, on the starting plane. With a
// maxCount of 0 the points array is not touched and may have no room.
void MapFindPath(const MapPoint* from, const float delta[2], u32 option, u32 maxCount, u32* count,
                 MapPoint* points) {
    char line[160];
    std::snprintf(line, sizeof(line), "MapFindPath %g,%g plane %u by %g,%g option %u max %u", from->x, from->y,
                  from->plane, delta[0], delta[1], option, maxCount);
    FakeCalls().push_back(line);
    *count = maxCount ? 1 : 0;
    if (maxCount)
        points[0] = {from->x + delta[0], from->y + delta[1], from->plane, 0};
}

// --- the water object ---
#include "Base/Os/OsErr.h"

namespace {
// The fake's water: a counted object behind the opaque pointer.
struct FakeWater {
    FakeWater() { ++FakeMapWaterGet().live; }
    ~FakeWater() { --FakeMapWaterGet().live; }
};
}  // namespace

FakeMapWater& FakeMapWaterGet() {
    static FakeMapWater s_water;
    return s_water;
}

MapWaterSettings FakeMapWaterDefaults() {
    MapWaterSettings settings{};
    settings.farDistance = 7;  // a default of its own, which the scenes keep
    settings.windX = 0.6f;
    settings.windY = 0.8f;
    settings.absorbColor = 0x11223344;
    settings.surfaceColor = 0x55667788;
    return settings;
}

MapWaterSettings MapWaterGetDefaultSettings() {
    return FakeMapWaterDefaults();
}

MapWater* MapWaterCreate() {
    FakeCalls().push_back("MapWaterCreate");
    // The pointer is only a token for callers and must not be read as a MapWater; MapWaterDestroy
    // casts it back to the type that was allocated, which delete needs to run the right
    // destructor.
    return reinterpret_cast<MapWater*>(new FakeWater);
}

MapWater* MapWaterImport(u32 bytes, const void*, const wchar*) {
    FakeCalls().push_back("MapWaterImport " + std::to_string(bytes));
    return reinterpret_cast<MapWater*>(new FakeWater);
}

void MapWaterDestroy(MapWater* water) {
    // Null is accepted and leaves no line in FakeCalls, so a recorded destroy stands for a real
    // object.
    if (!water)
        return;
    FakeCalls().push_back("MapWaterDestroy");
    delete reinterpret_cast<FakeWater*>(water);
}

void MapWaterSetTexture1(MapWater* water, const wchar* name) {
    ASSERT(water && name);
    FakeCalls().push_back("MapWaterSetTexture1 " + FakeNarrow(name));
}

void MapWaterSetTexture2(MapWater* water, const wchar* name) {
    ASSERT(water && name);
    FakeCalls().push_back("MapWaterSetTexture2 " + FakeNarrow(name));
}

void MapWaterSetReflectQuality(MapWater* water, u32 quality) {
    ASSERT(water);
    FakeCalls().push_back("MapWaterSetReflectQuality " + std::to_string(quality));
}

// Nothing goes to FakeCalls here; the last settings and sun colour are kept and the calls counted.
// The focus position and sun direction must be given but are not stored. The record is shared by
// all water objects, so the latest update of any of them overwrites it.
void MapWaterUpdate(MapWater* water, float, const Vec3* focusPos, const Vec3* sunDir, const u8 sunColor[3],
                    const MapWaterSettings* settings, u32* outReflective) {
    ASSERT(water && focusPos && sunDir && sunColor && settings && outReflective);
    FakeMapWater& fake = FakeMapWaterGet();
    fake.settings = *settings;
    std::copy(sunColor, sunColor + 3, fake.sunColor);
    ++fake.updates;
    *outReflective = fake.reflective;
}

void MapWaterAddModel(MapWater* water, TGrowArray<HGrModel>* models) {
    ASSERT(water && models);
    if (FakeMapWaterGet().model)
        models->Add(FakeMapWaterGet().model);
}

void MapWaterRenderReflection(MapWater* water, u32 count, const HGrModel*) {
    ASSERT(water);
    FakeCalls().push_back("MapWaterRenderReflection " + std::to_string(count));
}

float MapWaterGetZ(const MapWater* water) {
    ASSERT(water);
    return FakeMapWaterGet().z;
}

bool MapPathIsVerified() {
    return FakeMapGet().pathVerified;
}

u32 MapStartFireworks(const wchar* texture0, const wchar* texture1, const wchar* texture2, const wchar* texture3,
                      const wchar* rampName, const wchar* soundName, u32 palette) {
    std::string line = "MapStartFireworks";
    // The names are recorded as archive file ids, in the order of the four textures, the ramp and
    // the sound, with the palette as the seventh number.
    for (const wchar* name : {texture0, texture1, texture2, texture3, rampName, soundName})
        line += " " + std::to_string(ExtractArchiveFileId(name, nullptr));
    FakeCalls().push_back(line + " " + std::to_string(palette));
    return 1;
}

void MapStopFireworks() {
    FakeCalls().push_back("MapStopFireworks");
}

void MapEnvFade(u32 targetTagId, u32 sourceTagId, float seconds) {
    char text[64];
    std::snprintf(text, sizeof(text), "MapEnvFade %u %u %g", targetTagId, sourceTagId, seconds);
    FakeCalls().push_back(text);
}

// --- overlays and light ---

namespace {

constexpr u32 KEY_OVERLAY = HANDLE_KEY('f', 'm', 'o', 'v');

// Owns one reference to its texture and gives it back when destroyed; the count drops at the same
// moment, so overlaysLive shows overlays whose handles were not all closed.
struct OverlayObject : CHandleObject {
    ~OverlayObject() override {
        HandleCloseSafe(state.texture);
        --FakeMapGet().overlaysLive;
    }
    FakeMapOverlay state;
};

OverlayObject* OverlayOf(HMapOverlay overlay) {
    return static_cast<OverlayObject*>(HandleGetObject(overlay, KEY_OVERLAY));
}

HMapOverlay NewOverlay(const FakeMapOverlay& state, u32 layerCount, const HGrTextureRef textures[],
                       const u32 layerFlags[]) {
    ASSERT(layerCount && textures);
    auto* object = new OverlayObject;
    object->state = state;
    // The overlay takes a reference of its own, so the caller keeps and closes its own. Only layer
    // 0 is recorded; the other layers survive just as layerCount, which MapOverlaySetParams checks
    // its indices against.
    object->state.texture = textures[0] ? HandleDuplicate(textures[0]) : nullptr;
    object->state.layerFlags = layerFlags ? layerFlags[0] : 0;
    object->state.layerCount = layerCount;
    ++FakeMapGet().overlaysLive;
    return HandleCreate(object, "HMapOverlay", KEY_OVERLAY, nullptr, nullptr);
}

}  // namespace

const FakeMapOverlay* FakeMapOverlayOf(HMapOverlay overlay) {
    return &OverlayOf(overlay)->state;
}

void MapGetEnvLight(u32 which, float out[5]) {
    ASSERT(which < 2);
    for (u32 i = 0; i < 5; ++i)
        out[i] = FakeMapGet().envLight[which][i];
}

HMapOverlay MapOverlayCreate(const MapRect* rect, u32 layerCount, const HGrTextureRef textures[],
                             const u32 layerFlags[]) {
    FakeMapOverlay state;
    state.rect = *rect;
    return NewOverlay(state, layerCount, textures, layerFlags);
}

HMapOverlay MapOverlayCreateCircle(float radius, u32 layerCount, const HGrTextureRef textures[],
                                   const u32 layerFlags[]) {
    FakeMapOverlay state;
    state.circle = true;
    state.radius = radius;
    state.rect = {-radius, -radius, radius, radius};
    return NewOverlay(state, layerCount, textures, layerFlags);
}

HGrTextureRef MapOverlayGetTexture(HMapOverlay overlay, u32 layerIndex) {
    ASSERT(layerIndex == 0);
    HGrTextureRef texture = OverlayOf(overlay)->state.texture;
    // The caller receives a new reference and has to close it, unlike the texture in
    // FakeMapOverlay, which is only borrowed.
    return texture ? HandleDuplicate(texture) : nullptr;
}

void MapOverlaySetTexture(HMapOverlay overlay, u32 layerIndex, HGrTextureRef texture) {
    ASSERT(layerIndex == 0);
    FakeMapOverlay& state = OverlayOf(overlay)->state;
    // The new texture is duplicated before the old one is closed. When both are the same and the
    // overlay holds the last reference, the other order would destroy the texture before it could
    // be duplicated.
    HGrTextureRef old = state.texture;
    state.texture = texture ? HandleDuplicate(texture) : nullptr;
    HandleCloseSafe(old);
}

void MapOverlaySetColor(HMapOverlay overlay, const u32* argb) {
    OverlayOf(overlay)->state.color = *argb;
}

void MapOverlaySetParams(HMapOverlay overlay, u32 count, const MapOverlayParam changes[]) {
    FakeMapOverlay& state = OverlayOf(overlay)->state;
    for (u32 i = 0; i < count; ++i) {
        ASSERT(changes[i].layerIndex < state.layerCount);
        // Changes are appended, not merged by layer or parameter, so repeated settings of one
        // value all stay visible to the test.
        state.params.push_back(changes[i]);
    }
}

bool MapIntersectRay(const Vec3* origin, const Vec3* dir, Vec3* outHit, u32* outPathValue) {
    FakeMap& fake = FakeMapGet();
    // The ray is kept before the hit is decided, so a test can check it after a miss too. A miss
    // writes neither output.
    fake.rayOrigin = *origin;
    fake.rayDirection = *dir;
    if (!fake.rayHits)
        return false;
    *outHit = fake.rayHit;
    *outPathValue = fake.rayPlane;
    return true;
}

const MapStartPoint* MapGetStartPoint(u32 type, u32 index) {
    const auto found = FakeMapGet().startPoints.find(type);
    // The result points into the script's own list and stays valid only until that list changes or
    // the script is reset. An unknown type gives null without adding an empty list, as indexing
    // the map would.
    return found == FakeMapGet().startPoints.end() || index >= found->second.size() ? nullptr
                                                                                    : &found->second[index];
}

bool MapIntersectTerrain(const Vec3*, const Vec3*, float* outFraction) {
    // A fraction of 0 is a hit at the very start of the segment; only negative values mean none,
    // and they leave outFraction unwritten.
    if (FakeMapGet().terrainHitFraction < 0)
        return false;
    *outFraction = FakeMapGet().terrainHitFraction;
    return true;
}

void MapOverlaySetPosition(HMapOverlay overlay, const MapPoint* centre, const float direction[2]) {
    FakeMapOverlay& state = OverlayOf(overlay)->state;
    state.at = *centre;
    state.direction[0] = direction[0];
    state.direction[1] = direction[1];
    ++state.moves;
}

void MapOverlaySetRect(HMapOverlay overlay, const MapRect* rect) {
    FakeMapOverlay& state = OverlayOf(overlay)->state;
    // Turns a circle into a rectangle; the old radius stays in the record, so circle has to be
    // checked before radius is used.
    state.circle = false;
    state.rect = *rect;
    ++state.rectChanges;
}

void MapOverlaySetRadius(HMapOverlay overlay, float radius) {
    FakeMapOverlay& state = OverlayOf(overlay)->state;
    state.circle = true;
    state.radius = radius;
    // The rect follows as the square around the origin, {-50, -50, 50, 50} for a radius of 50.
    // This does not count in rectChanges, which is for MapOverlaySetRect alone.
    state.rect = {-radius, -radius, radius, radius};
}

// The props and their path blockers and sight placements: each call goes to
// FakeCalls.
void MapPropPlaySequence(u32 propId, u32 sequence, u32 flags) {
    char line[96];
    std::snprintf(line, sizeof(line), "MapPropPlaySequence %u 0x%08x %u", propId, sequence, flags);
    FakeCalls().push_back(line);
}

void MapPropResetTexture(u32 propId, u32 texture) {
    FakeCalls().push_back("MapPropResetTexture " + std::to_string(propId) + " " + std::to_string(texture));
}

void MapPropSetColorAdjust(u32 propId, const float values[5]) {
    char line[128];
    std::snprintf(line, sizeof(line), "MapPropSetColorAdjust %u %g %g %g %g %g", propId, (double)values[0],
                  (double)values[1], (double)values[2], (double)values[3], (double)values[4]);
    FakeCalls().push_back(line);
}

void MapSetPropMapEnabled(u32 propId, u32 layer, bool enable) {
    FakeCalls().push_back("MapSetPropMapEnabled " + std::to_string(propId) + " " + std::to_string(layer) + " " +
                          std::to_string(enable ? 1 : 0));
}

void MapSetSightPlacementState(u32 placementId, u32 state) {
    FakeCalls().push_back("MapSetSightPlacementState " + std::to_string(placementId) + " " + std::to_string(state));
}

void MapUpdateTerrain(u32 budget) {
    FakeCalls().push_back("MapUpdateTerrain " + std::to_string(budget));
}

void MapPause() {
    FakeCalls().push_back("MapPause");
}

void MapResume() {
    FakeCalls().push_back("MapResume");
}

void MapSetTerrainDisplayMode(int mode) {
    FakeCalls().push_back("MapSetTerrainDisplayMode " + std::to_string(mode));
}

u32 MapGetMissionId() {
    return FakeMapGet().missionId;
}

float MapGetTerrainAltitude(const float xy[2], float) {
    return FakeMapGroundZ(xy[0], xy[1], 0, nullptr);
}

void MapGetTerrainVertexRect(u32 out[4]) {
    const FakeMap& fake = FakeMapGet();
    // A grid with fewer heights than its size asks for is reported as empty: 3 columns by 2 rows
    // need at least 6. The product is taken as size_t so that, where that type is 64 bits wide,
    // large sizes do not wrap to a small number.
    const bool any = fake.heightColumns && fake.heightRows &&
                     fake.heights.size() >= (std::size_t)fake.heightColumns * fake.heightRows;
    out[0] = out[1] = 0;
    out[2] = any ? fake.heightColumns : 0;
    out[3] = any ? fake.heightRows : 0;
}

bool MapGetTerrainHeightCursor(MapHeightCursor* out, const u32 vertexRect[4]) {
    *out = {};
    u32 all[4];
    MapGetTerrainVertexRect(all);
    // The rect must hold at least one vertex and lie within the grid; the end bounds are
    // exclusive. An empty grid refuses every rect, since no end can be both above a start and at
    // most 0. The cursor has been cleared by then, so a refused one has no grid.
    if (!(vertexRect[0] < vertexRect[2] && vertexRect[1] < vertexRect[3] && vertexRect[2] <= all[2] &&
          vertexRect[3] <= all[3]))
        return false;
    std::copy_n(vertexRect, 4, out->rect);
    out->grid = &FakeMapGet();
    // Column and row count from the grid's corner, not the rect's: with 3 columns, column 2 of row
    // 1 is heights[5]. The cursor refers to the live script instead of a copy, so later changes to
    // heights show through it, and neither the indices nor the size are checked again.
    out->read = [](const void* grid, u32 column, u32 row) {
        const FakeMap* fake = (const FakeMap*)grid;
        return fake->heights[(std::size_t)row * fake->heightColumns + column];
    };
    return true;
}
