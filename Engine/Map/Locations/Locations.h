// The Locations chunk (map chunk type 10): spots of the map in two lists,
// each a position with a value and an angle. The stripped chunk packs the
// value and the angle into 3 bytes; the expansion makes them floats.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 LOC_SIGNATURE = 0x090923F8;
constexpr u32 LOC_VERSION = 0;
// u32 signature, u32 version, in both stages.
constexpr u32 LOC_HEADER_BYTES = 8;
constexpr u32 LOC_LISTS = 2;
// Each list's section holds u16 n and then n records: in the stripped stage
// {f32 x, f32 y, u8 angle code, u16 value code}, expanded a MapLocation.
// Tag 255 (MS_CHUNK_TAG_END) ends the chunk.
constexpr u32 LOC_STRIPPED_RECORD_BYTES = 11;
constexpr u32 LOC_RECORD_BYTES = 16;
// The expansion of the codes: 65535/65536 and 2π/256, as floats.
constexpr float LOC_VALUE_SCALE = 0.99998474f;
constexpr float LOC_ANGLE_SCALE = 0.024543693f;

struct MapLocation {
    float x, y;
    float value;
    float angle;  // radians
};
struct MapLocations {
    TGrowArray<MapLocation> lists[LOC_LISTS] = {TGrowArray<MapLocation>(16), TGrowArray<MapLocation>(16)};
};

// Two empty lists (a map without the chunk).
MapLocations* LocCreate();
// The lists of an expanded chunk; null, with a log line, when it does not
// read.
MapLocations* LocImport(u32 bytes, const u8* data);
// Appends the records of a chunk of the stage (MAP_STAGE_STRIP or
// MAP_STAGE_BLOAT) to the lists; 1 when the end tag was reached, else 0 with
// a log line (records read before the fault stay).
u32 LocParse(MapLocations* locations, u32 stage, u32 bytes, const u8* data);
// Appends the expanded form of a stripped chunk to dst: 1 when it reads,
// else 0 with a log line and dst as it was.
u32 LocBloat(u32 srcBytes, const u8* srcData, TGrowArray<u8>* dst);
// The record must exist.
void LocFree(MapLocations* locations);
