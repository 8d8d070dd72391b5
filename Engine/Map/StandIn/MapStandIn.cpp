// Stand-in for the map core until it is built: there are no maps to expand
// for, so fetched files are taken as they are; the preferences are kept for
// the map to come.
#include "Engine/Map/Map.h"

#include "Base/Os/OsErr.h"

namespace {

u32 s_prefs[MAP_PREFS];

}  // namespace

u32 MapExpandFile(u32, u32, const void*, u32, u32, u32) {
    return 1;
}

u32 MapExpandTexture(u32, const void*, TGrowArray<u8>*) {
    return 1;
}

u32 MapGetPref(u32 pref) {
    ASSERT(pref < MAP_PREFS);
    return s_prefs[pref];
}

void MapSetPref(u32 pref, u32 value) {
    ASSERT(pref < MAP_PREFS);
    s_prefs[pref] = value;
}

void MapApplyTerrainPrefs() {}

// No map object exists until the map core is built.
u32 MapIsCreated() {
    return 0;
}

// Without a map nothing stands in the way.
u32 MapQueryLineOfSight(const Vec3* from, const Vec3* to, u32, float* outFraction, float) {
    ASSERT(from && to && outFraction);
    return 0;
}

void MapGetCamera(Vec3* eye, Vec3* target) {
    ASSERT(eye && target);
    *eye = {};
    *target = {};
}

void MapRenderView(const Vec3*, const Vec3*, const Vec3*, HandleRec*) {}

// No map file loads until the map core is built.
bool MapLoadFile(const wchar* fileName) {
    ASSERT(fileName);
    return false;
}

void MapDestroy() {}

void MapGetRect(MapRect* out) {
    ASSERT(out);
    *out = {};
}

void MapPrepareSounds(u32) {}

void MapComputeView(const void*, Vec3* eye, Vec3* target) {
    ASSERT(eye && target);
    *eye = {};
    *target = {};
}

// Without a map nothing is reachable and no point is on it.
void MapFindPath(const AgentPoint&, const AgentPoint&, float, u32, u32* count, AgentPoint*) {
    ASSERT(count);
    *count = 0;
}

void MapFindPathFrom(AgentPoint* start, const AgentPoint&, float, u32, u32* count, AgentPoint*) {
    ASSERT(start && count);
    *start = {};
    *count = 0;
}

float MapGetAltitude(const AgentPoint&, float) {
    return 0;
}

float MapGetPathDistance(const AgentPoint&, const AgentPoint&, float maxDistance, u32) {
    return maxDistance + 1;
}

bool MapIsPointValid(const AgentPoint&) {
    return false;
}
