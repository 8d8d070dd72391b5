// The Light chunk (map chunk type 15): the map's fixed point lights, each a
// light of the scene for as long as the map lives.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/GrScene.h"

constexpr u32 MAP_LIGHT_SIGNATURE = 0x4554494C;  // "LITE"
constexpr u32 MAP_LIGHT_VERSION = 2;
// Signature, version and u16 count.
constexpr u32 MAP_LIGHT_HEADER_BYTES = 7;
// A stored light: f32 x, f32 y, i32 z, u32 near and far range, the colour's
// low, middle and high bytes, and the intensity code.
constexpr u32 MAP_LIGHT_RECORD_BYTES = 24;
// intensity = code × MAP_LIGHT_INTENSITY_SCALE + MAP_LIGHT_INTENSITY_BASE.
constexpr float MAP_LIGHT_INTENSITY_SCALE = 0.234375f;
constexpr float MAP_LIGHT_INTENSITY_BASE = -30.0f;

struct MapLightRec {
    float x, y, z;
    u32 colour;  // 0x00RRGGBB
    float intensity;
    float rangeNear;
    float rangeFar;
};
// One scene light per record, at the same index.
struct MapLight {
    TGrowArray<MapLightRec> recs{9};
    TGrowArray<HGrLight> lights{64};
};

// A map without lights.
MapLight* MapLightCreate();
// Adds the chunk's lights: 0, with a log line and no light added, for a
// chunk that does not read.
u32 MapLightLoad(MapLight* light, u32 bytes, const u8* data);
// Adds a record and its omni light; returns its index.
u32 MapLightAdd(MapLight* light, const MapLightRec* rec);
// Gives the index's light its record's colour, position and range.
void MapLightApply(MapLight* light, u32 index);
// Closes the lights and frees the record; null is allowed.
void MapLightFree(MapLight* light);
