// The terrain encoder: a height field, its tiles and shadowed cells as the
// stripped Terrain chunk a map file ships. Heights go through a 4 x 4
// transform whose coefficients are rounded to whole numbers, so the encoder
// reports the heights the chunk decodes to.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct MapTerrainDesc {
    u32 dims[2] = {};                 // cells, multiples of 32 from 32 to 4096
    std::vector<float> heights;       // dims.x * dims.y world z, row by row from the top edge
    std::vector<u8> tileMap;          // dims.x * dims.y tile indices, row order
    std::vector<u8> tileBytes;        // per tile: its layer priority (0 to 127)
    std::vector<u8> tileIds;          // per tile: its texture id (0 to 127)
    std::vector<u8> shadowCells;      // empty, or dims.x * dims.y: nonzero for a cell in shadow
    u32 viewChunks = 0;               // view distance in chunks, 0 to 63
    u8 lightAngle = 0;                // steps of (pi / 2) / 254, 0 to 254
    u16 shadowTint = 0;               // RGB 565
    u8 lightFactors[2] = {140, 90};   // ambient and diffuse, times 255 / 2
    bool shiny = false;
    float shinyValues[4] = {};
};

// The stripped chunk; decoded (may be null) takes the heights it decodes to,
// row order. Empty when the description does not fit the format.
std::vector<u8> MapTerrainEncode(const MapTerrainDesc& desc, std::vector<float>* decoded);

// The pieces, for the tests.
// Coefficients of a 4 x 4 patch of heights (row order) that the decoder's
// inverse transform turns back into about those heights.
void MapTerrainForward(const float heights[16], i32 coeffs[16]);
// The decoder's inverse transform.
void MapTerrainInverse(const i32 coeffs[16], i32 heights[16]);
// Canonical code lengths (1 to maxLength) from symbol counts; 0 for unused
// symbols. A single used symbol gets length 1.
std::vector<u8> MapTerrainCodeLengths(const std::vector<u32>& counts, u32 maxLength);
// A shadow bitmap's rows as runs (the chunk format's shadow codec).
std::vector<u8> MapTerrainShadowRuns(const u8* bitmap, u32 bitsPerRow, u32 rowStride, u32 rows);

// The ground of a demo map from its description's lines:
//   height = base z=<z>                                the ground everywhere
//   height = hill x=<x> y=<y> top=<r> z=<z> slope=<a>,<b>
//            a plateau of radius r at z whose sides fall at a degrees toward
//            the map's south-west and b degrees toward its north-east
//   height = basin x=<x> y=<y> rx=<rx> ry=<ry> z=<z>  a bowl down to z
//   height = sea y=<y> z=<z>                           the ground south of y down to z
//   tile = <grass|cobbles|dirt|sand> x=<x> y=<y> rx=<rx> ry=<ry>   an ellipse of one tile
//   tile = dirt lanes width=<w>                         a band along every NPC lane
//   shadow = houses length=<l>                          cells west of every house, away from the light
// Tiles are grass (0), cobbles (1), dirt (2) and sand (3). Each tile's id
// carries its surface class in bits 2 to 5 (what footsteps sound like) and
// its index in the low bits, so that no two ids meet.
constexpr u32 MAP_TERRAIN_TILES = 4;
constexpr u8 MAP_TERRAIN_TILE_IDS[MAP_TERRAIN_TILES] = {0x04, 0x09, 0x12, 0x1B};
constexpr u32 MAP_TERRAIN_CLASS_MASK = 0x3C;
struct MapTerrainScene {
    u32 chunks[2] = {};
    std::vector<std::pair<std::string, std::string>> lines;  // key and value, in order
    std::vector<std::pair<float, float>> houses;
    std::vector<std::vector<std::pair<float, float>>> lanes;
};
// Whether key is one of the ground's records, and whether its value reads.
bool MapTerrainIsRecord(const std::string& key);
bool MapTerrainCheckRecord(const std::string& key, const std::string& value, std::string* error);
// The height field, tiles and shadows over the map's chunks, centred on (0, 0).
bool MapTerrainBuild(const MapTerrainScene& scene, MapTerrainDesc* out, std::string* error);
// The scene of a description's text: its chunks, ground records, houses and
// lanes.
bool MapTerrainSceneFromText(const std::string& text, MapTerrainScene* out, std::string* error);
