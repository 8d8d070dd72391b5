// The demo maps' ground tiles: grass, cobbles, dirt and sand as 128 x 128
// value-noise pictures that repeat seamlessly, and the tile files the
// terrain reads, a 256 x 256 DXT3 picture of four repeats. The Terrain
// chunk names them in tile order; the data set holds them at these ids.
#pragma once

#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

constexpr u32 MAP_WRITE_TILE_FIRST = 386980;  // grass, cobbles, dirt, sand
constexpr u32 MAP_WRITE_TILE_COUNT = 4;
constexpr u32 MAP_WRITE_TILE_SIZE = 128;

// ARGB texels of a tile's picture, row by row.
std::vector<u32> MapWriteTilePicture(u32 tile);
// The tile file as an artist leaves it: the DXT3 picture alone, as DDS,
// without the trailer of a converted file.
std::vector<u8> MapWriteTileFile(u32 tile);
