// The Mission chunk (map chunk type 7): the map's start points in three
// lists and a camera for views of the whole map. The map record holds it by
// value.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Map.h"

constexpr u32 MAP_MISSION_SIGNATURE = 0x40010020;
constexpr u32 MAP_MISSION_VERSION = 10;
// Signature, version, the camera's position and direction, and no lists.
constexpr u32 MAP_MISSION_MIN_BYTES = 29;
constexpr u32 MAP_MISSION_START_TYPES = 3;
// Lists 0 and 1 store {i32 x, i32 y, i8 angle, u32 value}; list 2 stores two
// words, the start point's x and y as they are.
constexpr u32 MAP_MISSION_RECORD_BYTES = 13;
constexpr u32 MAP_MISSION_SHORT_RECORD_BYTES = 8;

struct MapMission {
    TGrowArray<MapStartPoint> start[MAP_MISSION_START_TYPES] = {
        TGrowArray<MapStartPoint>(16), TGrowArray<MapStartPoint>(16), TGrowArray<MapStartPoint>(16)};
    Vec3 cameraPosition = {};
    Vec3 cameraDirection = {};
};

// A map without the chunk: one start point at the origin in each list, the
// camera high above the origin looking along +y.
void MapMissionCreate(MapMission* mission);
// Appends the chunk's start points and takes its camera: 0, with a log line,
// for a chunk that does not begin with a valid header; a list cut off stops
// the reading there, keeping the lists before it, and still gives 1.
u32 MapMissionLoad(MapMission* mission, u32 bytes, const u8* data);
// Null when index is past the list.
const MapStartPoint* MapMissionGetStart(const MapMission* mission, u32 type, u32 index);
u32 MapMissionGetStartCount(const MapMission* mission, u32 type);
void MapMissionGetCamera(const MapMission* mission, Vec3* position, Vec3* direction);
// Frees the lists (the record itself belongs to the map).
void MapMissionFree(MapMission* mission);
