// The environment object: its life cycle, the blend and the queries.
#include "Engine/Map/Environment/Environment.h"

#include "Base/Os/OsErr.h"
#include "Engine/Map/Environment/Private/EnvParts.h"

Environment* EnvCreate(const MapParams*) {
    return new Environment{};
}
Environment* EnvImport(const MapParams* mapRect, u32, const u8*, const wchar*, Terrain*, MapWater*) {
    return EnvCreate(mapRect);
}
void EnvDestroy(Environment* env) {
    delete env;
}
void EnvUpdate(Environment*, MapWater*, float, const Vec3*, const Vec3*) {}
void EnvRender(Environment*, const Vec3*, TGrowArray<HGrModel>* models) {
    ASSERT(models);
}
void EnvGetLighting(const Environment*, float out[ENV_LIGHT_VALUES]) {
    const float values[ENV_LIGHT_VALUES] = {0.35f, 0.35f, 0.35f, 1, 1};
    for (u32 i = 0; i < ENV_LIGHT_VALUES; ++i)
        out[i] = values[i];
}
void EnvGetBaseLighting(const Environment* env, float out[ENV_LIGHT_VALUES]) {
    EnvGetLighting(env, out);
}
void EnvGetSunDirection(const Environment*, Vec3* out) {
    ASSERT(out);
    *out = {0.3f, 0.4f, 0.866f};
}
void EnvGetLightZone(Environment*, u32 zone) {
    ASSERT(zone < 3);
}
// A level that puts the surface out of the graphics layer's range would
// have every map with water log a bad transform each frame.
float EnvGetWaterLevel(const Environment*) {
    return 0;
}
u32 EnvGetWaterKind(const Environment*) {
    return 0;
}
float EnvGetViewDistance(const Environment*) {
    return 30000;
}
float EnvGetWindStrength(const Environment*) {
    return 0;
}
u32 EnvGetFogColor(const Environment*) {
    return 0x00A0B8D0;
}
bool EnvIsWaterReflective(const Environment*) {
    return true;
}
u32 EnvGetReflectFlags(const Environment*) {
    return 7;
}
void EnvSetFogScale(float) {}
void EnvFade(Environment*, u32, u32, float) {}
u32 EnvFireworksStart(Environment*, const wchar* const*, const wchar*, const wchar*, u32) {
    return 0;
}
void EnvFireworksStop(Environment*) {}
