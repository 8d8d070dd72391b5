// Empty sky, cloud layers and fireworks until they are written: nothing is
// drawn, a show runs without particles. Their sources replace this file.
#include "Engine/Map/Environment/Private/EnvParts.h"

// Implements the sky, cloud and fireworks interface with objects that can be created, set up and
// destroyed but draw nothing. The init and create functions return heap objects that the matching
// destroy functions delete, and the setup functions store just the environment pointer. Update and
// render calls do nothing, so no model reaches the caller's list.
struct EnvSky {
    Environment* env = nullptr;
};
struct EnvClouds {
    Environment* env = nullptr;
};
struct EnvFireworks {
    u32 palette = 0;
};

EnvSky* EnvSkyInit() {
    return new EnvSky{};
}
void EnvSkyDestroy(EnvSky* sky) {
    delete sky;
}
void EnvSkySetup(EnvSky* sky, Environment* env, float) {
    sky->env = env;
}
void EnvSkyMarkDirty(EnvSky*) {}
// Reports success for a name that is not null, although nothing is loaded, so callers see a ramp
// as present.
u32 EnvSkyLoadRamp(EnvSky*, const wchar* name) {
    return name != nullptr;
}
void EnvSkyUpdate(EnvSky*, float, Environment*, const EnvSettings*, const EnvSelect*, u32) {}
void EnvSkyRender(EnvSky*, const EnvSettings*, TGrowArray<HGrModel>*) {}

EnvClouds* EnvCloudsInit() {
    return new EnvClouds{};
}
void EnvCloudsDestroy(EnvClouds* clouds) {
    delete clouds;
}
void EnvCloudsSetup(EnvClouds* clouds, Environment* env) {
    clouds->env = env;
}
void EnvCloudsMarkDirty(EnvClouds*) {}
void EnvCloudsBuildAlpha(EnvClouds*, Terrain*) {}
void EnvCloudsUpdate(EnvClouds*, float, const Vec3*, const EnvSelect*, u32) {}
void EnvCloudsRender(EnvClouds*, const Vec3*, TGrowArray<HGrModel>*) {}

EnvFireworks* FwShowCreate(const wchar* const*, const wchar*, u32 palette) {
    return new EnvFireworks{palette};
}
void FwShowDestroy(EnvFireworks* show) {
    delete show;
}
void FwShowUpdate(EnvFireworks*, float, const Vec3*, const Vec3*) {}
void FwShowAddModel(EnvFireworks*, TGrowArray<HGrModel>*) {}
