// The demo maps' surf: the foam texture the Shore chunk names, and the
// chunk's chains from the description's shore lines, the pond's loop found
// where the ground meets the water.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct MapWriteDesc;
struct MapTerrainDesc;

// The foam texture in the data set: u along the shore, v from the shore
// (row 0) out over the water; one band of surf with its foam trailing
// seaward, clear at both ends, and repeating seamlessly along u.
constexpr u32 MAP_WRITE_SHORE_FOAM = 386995;
constexpr u32 MAP_WRITE_FOAM_WIDTH = 128;
constexpr u32 MAP_WRITE_FOAM_HEIGHT = 64;
// ARGB texels, row by row from v = 0.
std::vector<u32> MapWriteFoamPicture();
// The picture as an uncompressed DDS with its mip levels.
std::vector<u8> MapWriteFoamFile();

struct MapWriteShoreChain {
    bool loop = false;
    float rate = 0, alpha = 0;
    std::vector<std::pair<float, float>> points;
};
// The global environment record's water level (z grows downward); false without one.
bool MapWriteWaterLevel(const MapWriteDesc& desc, float* out);
// Points round a pond's loop.
constexpr u32 MAP_WRITE_POND_POINTS = 64;
// The chains of the description's shore lines. A pond follows the ground
// (null: its ellipse) from its centre outwards to where it rises to the
// water level of the environment line. False with a reason when a pond has
// no water level or its centre is not under water.
bool MapWriteShoreChains(const MapWriteDesc& desc, const MapTerrainDesc* ground,
                         std::vector<MapWriteShoreChain>* out, std::string* error);
// The Shore chunk of the chains, every chain naming the first name.
std::vector<u8> MapWriteShoreChunk(const std::vector<MapWriteShoreChain>& chains);
