// Writes a map's Sound chunk, version 1 or 2, from a readable description:
//
//   # comment
//   default ambient=<name> layer=<name>
//   emitter x=<i32> y=<i32> r0=<u32> r1=<u32> r2=<u32> ambient=<name> layer=<name>
//
// A name "-" (or a missing one) is no sound; names are ASCII and are numbered
// in the order they first appear, which is the map's name list. Version 1
// records leave r1 out.
#pragma once

#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct MapSoundDescEmitter {
    u16 ambient = 0xFFFF, layer = 0xFFFF;  // name indices
    i32 x = 0, y = 0;
    u32 r0 = 0, r1 = 0, r2 = 0;
};

struct MapSoundDesc {
    std::vector<std::u16string> names;
    u16 defaultAmbient = 0xFFFF, defaultLayer = 0xFFFF;
    std::vector<MapSoundDescEmitter> emitters;
};

// False with a message naming the line for a description that does not read.
bool MapSoundChunkParse(const std::string& text, MapSoundDesc* out, std::string* error);
// The chunk in the stripped stage (as maps store it) or the raw stage.
std::vector<u8> MapSoundChunkWrite(const MapSoundDesc& desc, u32 version, u32 stage);
// A raw-stage Sound chunk of either version in the stripped stage: the tags
// lose their lengths. False for a chunk whose tags do not read.
bool MapSoundChunkStrip(const std::vector<u8>& raw, std::vector<u8>* out);
// The map's name list: each name terminated, then an empty name.
std::u16string MapSoundChunkNames(const MapSoundDesc& desc);
