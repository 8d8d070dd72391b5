// The map's zones: ground cover, trees and props placed by area, drawn with
// the terrain and lit by the environment.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsMap.h"

struct Zones;
struct Environment;

// The Zones chunk's signature and version, in both its stored and its
// expanded form.
constexpr u32 ZONE_SIGNATURE = 0x59220320;
constexpr u32 ZONE_VERSION = 10;

// The density preference n (0 counts as 1): zones made afterwards reach n
// times as far.
void ZnSetDensity(u32 value);

// The map's visibility rows (type 0 the main view, 1 the reflection), which
// the zones draw by; without it every prop in the windows is drawn in the main
// view only.
using ZnVisLookup = const u32* (*)(u32 visType, u32 level, const u32** outTerm);
void ZnSetVisLookup(ZnVisLookup lookup);

Zones* ZnCreate(const MapParams* params, u32 flags);
// Null when the chunk does not read.
Zones* ZnImport(const MapParams* params, u32 flags, u32 bytes, const u8* data, const wchar* names);
u32 ZnBloat(MapBloatState* state, u32 flags, u32 bytes, const u8* data, TGrowArray<u8>* dst);
void ZnDestroy(Zones* zones);
void ZnZoneSetTerrain(Zones* zones, Terrain* terrain);
void ZnZoneSetEnvironment(Zones* zones, Environment* environment);

// Cinematics and pauses switch the occlusion fade off and on.
void ZnSetOcclusionFade(Zones* zones, bool on);
void ZnUpdate(Zones* zones, const Vec3* eye, const Vec3* target);
// Appends the models of a pass (0 normal, 1 reflection).
void ZnRender(Zones* zones, u32 pass, float time, float windRate, u32 frame, TGrowArray<HGrModel>* models);

// One model placed by a zone: the sight and path builders take them as
// obstacles. collisionRadius is the scale times the model's collision size.
struct ZonePlacement {
    const wchar* modelName;
    Vec3 position;
    Vec3 forward;
    Vec3 up;
    float collisionRadius;
    float scale;
};
constexpr u32 ZONE_LEVEL_COUNT = 5;
// Appends the placements of the levels minMipLevel to 4 over the whole map;
// nonZeroOnly keeps those with a collision radius.
void ZnEnumeratePlacements(const Zones* zones, u32 minMipLevel, u32 nonZeroOnly, TGrowArray<ZonePlacement>* out);
