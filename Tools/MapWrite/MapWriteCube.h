// The map's cube-map samples as the writer makes them: the CubeMap chunk in
// its stages and the sky pictures it carries, DDS cube textures that the
// data set also holds under the file ids the chunk names.
//
//   cube = <sky> x=<x> y=<y> z=<z> [flags=<n>]   a sample: flags 1 makes the first the global one
//
// <sky> is "square" (a clear day over the town) or "hill" (the wider, hazier
// view from the hilltop).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Engine/Map/CubeMap/CubeMap.h"
#include "Tools/MapWrite/MapWrite.h"

constexpr u32 MAP_WRITE_CUBE_SQUARE = 386970;
constexpr u32 MAP_WRITE_CUBE_HILL = 386971;
// Texels along a face's edge; one level.
constexpr u32 MAP_WRITE_CUBE_SIZE = 32;

struct MapWriteCubeSample {
    float x = 0, y = 0, z = 0;
    u32 flags = 0;
    u32 texture = 0;  // the picture's file id
};

// The description's cube lines; false with "cube line N: why".
bool MapWriteCubeSamples(const MapWriteDesc& desc, std::vector<MapWriteCubeSample>* out, std::string* error);
// The picture of a file id of the list above; empty for another id.
std::vector<u8> MapWriteCubeTexture(u32 fileId);
// Every picture, by file id.
std::vector<std::pair<u32, std::vector<u8>>> MapWriteCubeTextures();
// The chunk at a version and stage: version 1 is the raw form (its tags with
// byte counts, an empty tag 1 and the end tag); version 2 at the stripped
// stage is what the map imports. Each sample carries its picture; images
// overrides them (one a sample) when it is not empty.
std::vector<u8> MapWriteCubeChunk(const std::vector<MapWriteCubeSample>& samples, u32 version, u32 stage,
                                  const std::vector<std::vector<u8>>& images = {});
