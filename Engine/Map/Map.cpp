// The map object: at most one map, kept in the game thread's property
// context, its creation and end, its preferences, and its mission data.
#include "Engine/Map/Map.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/Event.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Private/MapParts.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Private/MapVis.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Zones/Zones.h"
#include "Engine/Model/Model.h"
#include "Engine/Sound/Sound.h"

namespace {

void MapGetRectForPath(PathRect* out) {
    MapRect rect;
    MapGetRect(&rect);
    *out = {rect.x0, rect.y0, rect.x1, rect.y1};
}
// The path code asks for the mission id, the bounds and the ground altitude through these three
// functions. MapCreate installs the link and MapDestroy takes it away, so it must have static
// lifetime.
const PathMapLink PATH_MAP_LINK = {MapGetMissionId, MapGetRectForPath, MapGetAltitude};

constexpr float HIGH_DETAIL_FOG_SCALE = 1.55f;
constexpr float HIGH_DETAIL_LOD_SCALE = 10;
constexpr u32 HIGH_DETAIL_RADIUS_FACTOR = 2;
constexpr u32 HIGH_DETAIL_PROPS = 2;

// Reflections and texture quality live with the terrain, which reads them.
struct MapPrefs {
    u32 debug;
    // Held as exactly 0 or 1, which lets MapSetPref detect a change with a plain comparison.
    u32 highDetail;
};
MapPrefs s_prefs;

// Sets every detail setting in both directions, so switching off restores the factors of 1 and
// needs no saved state. The map may be null, because the preference can change while no map
// exists; the program-wide settings are still set then.
void ApplyHighDetail(Map* map, bool on) {
    // Only stored here; the environment's next update applies it.
    EnvSetFogScale(on ? HIGH_DETAIL_FOG_SCALE : 1.0f);
    MapPropsSetDetail(map, on ? HIGH_DETAIL_PROPS : 1);
    TrnSetLodScale(map ? map->terrain : nullptr, on ? HIGH_DETAIL_LOD_SCALE : 1.0f);
    TrnSetRadiusFactor(on ? HIGH_DETAIL_RADIUS_FACTOR : 1);
    ModelSetFullLod(on);
    ModelSuppressImpostors(on);
}

}  // namespace

Map* MapGetCurrent() {
    return static_cast<Map*>(PropGet(PROP_SLOT_MAP));
}

Map* MapRequire() {
    Map* map = MapGetCurrent();
    ASSERTMSG(map, "map");
    return map;
}

// The braces zero the plain fields before the flags and the parts are set. Pairs with MapDataFree.
Map* MapDataInit() {
    Map* map = new Map{};
    map->renderFlags = 0xFFFFFFFF;
    MapPartsInit(map);
    return map;
}

void MapDataFree(Map* map) {
    ASSERT(map);
    MapPartsFree(map);
    delete map;
}

// Replaces the current map with the one in the file, or with an empty default map when the file
// does not load, so the result is true either way. The old map stays in the property slot while
// the file loads; after a good load both maps exist for a moment.
bool MapCreate(const wchar* filename, u32 userArg, MsProgressCallback callback, u32 progressUser) {
    ASSERTMSG(filename, "filename");
    MapVisReset();
    MsProgress progress;
    MsProgressInit(&progress, callback, progressUser);
    Map* map = MapLoad(filename, MAP_TYPE_CLIENT, userArg, nullptr, &progress);
    Map* old = MapGetCurrent();
    if (!map) {
        if (!EventIsPlayback())
            LogMsg(LOG_ERROR, u"Creating default map");
        // The old map goes first: the new one's parameters set the model
        // texture mode, which destroying the old one would reset.
        if (old) {
            MapVisSetSource(nullptr);
            MapDataDestroy(old);
            PropSet(PROP_SLOT_MAP, nullptr);
            // Keeps the block after the fallback from destroying the same map a second time.
            old = nullptr;
        }
        // A failed file's visibility margin must not carry over.
        MapVisReset();
        if (callback) {
            // Reports the start of the last progress range again, since the failed load may have
            // moved past it. The task list must not be empty, as the index is its count less one.
            const MsProgressRange& top = progress.m_tasks[progress.m_tasks.Count() - 1];
            callback(0, progressUser, top.begin);
        }
        const float dims[2] = {MAP_DEFAULT_DIMS, MAP_DEFAULT_DIMS};
        map = MapDataCreate(MAP_TYPE_CLIENT, dims, &progress);
        ASSERTMSG(map, "map");
    }
    // Reached with an old map only after a good load. Destroying that map resets the model texture
    // mode the new one's parameters had set, hence the second MapParamsApply.
    if (old) {
        // The visibility source is detached before the map behind it is freed.
        MapVisSetSource(nullptr);
        MapDataDestroy(old);
        MapParamsApply(&map->params);
    }
    PropSet(PROP_SLOT_MAP, map);
    MapPartsSetVisSource(map);
    SndSetLineOfSight(MapQueryLineOfSight);
    PathSetMapLink(&PATH_MAP_LINK);
    return true;
}

void MapDestroy() {
    MapVisRelease();
    SndUpdate();
    // The slot is cleared only after the destruction, so MapGetCurrent still finds the map while
    // its parts are torn down. Without a map the links are cleared all the same.
    if (Map* map = MapGetCurrent()) {
        MapVisSetSource(nullptr);
        MapDataDestroy(map);
    }
    PropSet(PROP_SLOT_MAP, nullptr);
    SndSetLineOfSight(nullptr);
    PathSetMapLink(nullptr);
}

u32 MapIsCreated() {
    return MapGetCurrent() != nullptr;
}

void MapPause() {
    Map* map = MapGetCurrent();
    if (!map)
        return;
    // Nothing here stops the ambient sounds: the call below turns off the layer sounds alone.
    map->paused = 1;
    TrnSetBudget(map->terrain, 1);
    MapPropsSetOcclusionFade(map, false);
    ZnSetOcclusionFade(map->zones, false);
    if (map->sound)
        MapSndSetEnabled(map->sound, 0, 1);
}

// Undoes more than MapPause does: it also turns terrain updating on and unhides the terrain. Both
// kinds of sound are enabled, whatever MapSetSoundsEnabled chose before.
void MapResume() {
    Map* map = MapGetCurrent();
    if (!map)
        return;
    map->paused = 0;
    TrnSetBudget(map->terrain, 0);
    TrnSetUpdating(map->terrain, 1);
    map->terrainHidden = 0;
    MapPropsSetOcclusionFade(map, true);
    ZnSetOcclusionFade(map->zones, true);
    if (map->sound)
        MapSndSetEnabled(map->sound, 1, 1);
}

void MapSetMissionId(u32 missionId) {
    if (Map* map = MapGetCurrent())
        map->missionId = missionId;
}

// 0 also stands for no map.
u32 MapGetMissionId() {
    Map* map = MapGetCurrent();
    return map ? map->missionId : 0;
}

// Empty while no map exists.
void MapGetRect(MapRect* out) {
    ASSERT(out);
    const Map* map = MapGetCurrent();
    *out = map ? MapRect{map->params.x0, map->params.y0, map->params.x1, map->params.y1} : MapRect{};
}

void MapSetSoundsEnabled(bool layerEnabled, bool ambientEnabled) {
    Map* map = MapGetCurrent();
    if (map && map->sound)
        MapSndSetEnabled(map->sound, layerEnabled, ambientEnabled);
}

u32 MapGetPref(u32 pref) {
    switch (pref) {
        case MAP_PREF_DEBUG:
            return s_prefs.debug;
        case MAP_PREF_REFLECTIONS:
            return (u32)TrnGetPref(TRN_PREF_REFLECTIONS);
        case MAP_PREF_TERRAIN_QUALITY:
            return (u32)TrnGetPref(TRN_PREF_TEX_QUALITY);
        default:
            ASSERTMSG(false, "No valid case for switch variable 'pref'");
            return 0;
    }
}

// An unknown preference is ignored here, while MapGetPref asserts on one.
void MapSetPref(u32 pref, u32 value) {
    switch (pref) {
        case MAP_PREF_DEBUG:
            s_prefs.debug = value;
            break;
        case MAP_PREF_REFLECTIONS:
            ASSERTMSG(value < MAP_PREF_REFLECTIONS_TERM, "s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM");
            TrnSetPref(TRN_PREF_REFLECTIONS, (int)value);
            break;
        case MAP_PREF_TERRAIN_QUALITY:
            ASSERTMSG(value < MAP_PREF_TEX_QUALITY_TERM, "s_prefs.texQuality < MAP_PREF_TEX_QUALITY_TERM");
            TrnSetPref(TRN_PREF_TEX_QUALITY, (int)value);
            break;
        case MAP_PREF_NO_LOD: {
            // Any non-zero value counts as on: 5 becomes 1, and if high detail is already 1
            // nothing is applied again.
            const u32 on = value != 0;
            if (on == s_prefs.highDetail)
                break;
            s_prefs.highDetail = on;
            ApplyHighDetail(MapGetCurrent(), on);
            break;
        }
        default:
            break;
    }
}

void MapApplyTerrainPrefs() {
    if (Map* map = MapGetCurrent())
        TrnApplyPrefs(map->terrain);
}

// Writes the same budget that MapPause sets to 1 and MapResume to 0, so the latest call wins.
void MapUpdateTerrain(u32 budget) {
    if (Map* map = MapGetCurrent())
        TrnSetBudget(map->terrain, budget);
}

void MapGetMissionCamera(Vec3* position, Vec3* direction) {
    MapMissionGetCamera(&MapRequire()->mission, position, direction);
}

const MapStartPoint* MapGetStartPoint(u32 type, u32 index) {
    return MapMissionGetStart(&MapRequire()->mission, type, index);
}

u32 MapGetStartPointCount(u32 type) {
    return MapMissionGetStartCount(&MapRequire()->mission, type);
}

void MapGetCamera(Vec3* eye, Vec3* target) {
    ASSERT(eye && target);
    Map* map = MapGetCurrent();
    ASSERTMSG(map, "map");
    // Until the frame field is non-zero the mission's camera stands in, with the target one
    // direction vector ahead of the eye.
    if (map->frame) {
        *eye = map->eye;
        *target = map->target;
        return;
    }
    Vec3 direction;
    MapGetMissionCamera(eye, &direction);
    *target = {eye->x + direction.x, eye->y + direction.y, eye->z + direction.z};
}

// The record is untyped and must be a MapCameraRecord. Altitude grows downwards, so subtracting
// raises a point. With x 1000, y 2000, angle 0 and ground -50, the target is (1000, 2000, -170)
// and the eye (100, 2000, -570): 900 back and 400 higher than the target.
void MapComputeView(const void* cameraRecord, Vec3* eye, Vec3* target) {
    ASSERT(cameraRecord && eye && target);
    // Behind the point along the angle and above it, looking down at it.
    constexpr float BACK = 900, RISE = 520, TARGET_RISE = 120;
    const MapCameraRecord* record = static_cast<const MapCameraRecord*>(cameraRecord);
    const MapPoint at = {record->x, record->y, 0, 0};
    // Without a map the ground is taken as 0, so a view can still be computed.
    const float ground = MapIsCreated() ? MapGetAltitude(&at, 0) : 0;
    *target = {record->x, record->y, ground - TARGET_RISE};
    *eye = {record->x - std::cos(record->angle) * BACK, record->y - std::sin(record->angle) * BACK, ground - RISE};
}
