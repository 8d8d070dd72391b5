// The map's sound emitters: ambient sounds mixed by distance and one
// second-layer sound chosen by where the listener stands, played through the
// sound layer's 2D calls.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

struct MapRect;
struct Vec3;
struct MapSounds;

// The Sound chunk (map chunk type 18, stored in the stripped stage).
constexpr u32 MAP_SOUND_CHUNK_TYPE = 18;
constexpr u32 MAP_SOUND_SIGNATURE = 0x6D736E64;
constexpr u32 MAP_SOUND_VERSION = 2;
constexpr u32 MAP_SOUND_VERSION_1 = 1;
enum : u32 {
    MAP_SOUND_TAG_DEFAULTS = 0,  // u16 ambient name index, u16 layer name index
    MAP_SOUND_TAG_EMITTERS = 1,  // u16 count, then the emitter records
};
// An emitter record: u16 ambient and layer name indices, i32 x and y, u32
// inner radius r0, outer radius r2, then (version 2) middle radius r1.
constexpr u32 MAP_SOUND_RECORD_BYTES = 24;
constexpr u32 MAP_SOUND_RECORD_BYTES_V1 = 20;
// A name index that means no sound.
constexpr u32 MAP_SOUND_NO_NAME = 0xFFFF;

// Sound flags of the two channels: the ambient sounds take their type from
// their category, the layer sounds play as music.
constexpr u32 MAP_SOUND_AMBIENT_FLAGS = 0;
constexpr u32 MAP_SOUND_LAYER_FLAGS = 3;
// Sounds each channel plays at most, and the fades of sounds that drop out
// and of a channel that is switched off.
constexpr u32 MAP_SOUND_CHANNEL_SOUNDS = 4;
constexpr u32 MAP_SOUND_DROP_FADE_MS = 1000;
constexpr u32 MAP_SOUND_DISABLE_FADE_MS = 500;

// An object for a map without a Sound chunk; the environment is not used.
MapSounds* MapSndCreate(const MapRect* mapRect, const void* environment);
// The object of a Sound chunk; names is the map's name list (terminated
// strings ended by an empty one). Null, with a log line, for a chunk that
// does not read.
MapSounds* MapSndImport(u32 bytes, const u8* data, const wchar* names);
void MapSndDestroy(MapSounds* sounds);
// The map passes (0, 1) while a cinematic plays and (1, 1) after it.
void MapSndSetEnabled(MapSounds* sounds, int layerEnabled, int ambientEnabled);
// Once a frame: starts, stops and sets the volumes of the sounds for the
// listener's place (x and y only).
void MapSndUpdate(MapSounds* sounds, const Vec3* listener);

// Rewrites a version 1 chunk in the raw stage (tags with lengths) as version
// 2: each record gains the middle radius halfway between the other two.
// False, with a log line, for data that does not read.
bool MapSndConvertVersion1(u32 bytes, const u8* data, TGrowArray<u8>* out);
