// What the environment's update and rendering call on its sky, cloud layers
// and fireworks show, each kept behind a pointer in the Environment.
#pragma once

#include "Engine/Map/Environment/Private/EnvPrivate.h"

// --- the sky dome and the sun sprite ---
EnvSky* EnvSkyInit();
// Null is ignored.
void EnvSkyDestroy(EnvSky* sky);
// The back reference and the far distance the domes are built for.
void EnvSkySetup(EnvSky* sky, Environment* env, float farDist);
// Builds the materials again at the next update.
void EnvSkyMarkDirty(EnvSky* sky);
// Non-zero when the ramp is loaded (or was already).
u32 EnvSkyLoadRamp(EnvSky* sky, const wchar* name);
// Once a frame, before current becomes next. The selection holds every
// record that covers the viewer with its weight (summing to 1); the sky keeps
// the heaviest two.
void EnvSkyUpdate(EnvSky* sky, float elapsed, Environment* env, const EnvSettings* next, const EnvSelect* select,
                  u32 count);
void EnvSkyRender(EnvSky* sky, const EnvSettings* current, TGrowArray<HGrModel>* models);

// --- the cloud layers ---
EnvClouds* EnvCloudsInit();
// Null is ignored.
void EnvCloudsDestroy(EnvClouds* clouds);
void EnvCloudsSetup(EnvClouds* clouds, Environment* env);
// Rebuilds the layers' models at the next update.
void EnvCloudsMarkDirty(EnvClouds* clouds);
// The alpha textures of the cloud altitudes, from the ground's heights.
void EnvCloudsBuildAlpha(EnvClouds* clouds, Terrain* terrain);
// Once a frame, as the sky: the layers of the heaviest two records.
void EnvCloudsUpdate(EnvClouds* clouds, float elapsed, const Vec3* windDir, const EnvSelect* select, u32 count);
void EnvCloudsRender(EnvClouds* clouds, const Vec3* viewerPos, TGrowArray<HGrModel>* models);

// --- the fireworks show of the night mode ---
EnvFireworks* FwShowCreate(const wchar* const textures[4], const wchar* soundName, u32 palette);
void FwShowDestroy(EnvFireworks* show);
void FwShowUpdate(EnvFireworks* show, float elapsed, const Vec3* focusPos, const Vec3* viewDir);
void FwShowAddModel(EnvFireworks* show, TGrowArray<HGrModel>* models);
