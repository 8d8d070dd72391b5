// Writes the demo maps from readable descriptions: one "key = value" record a
// line, '#' starts a comment line. Coordinates are world units (40 a metre);
// z grows downward (a smaller z is higher). The records:
//
//   map = <id>                        the map id; its file id is MAP_WRITE_FILE_BASE + id
//   chunks = <x> <y>                  the size in 3072-unit chunks, centred on (0, 0)
//   version = <n>                     the parameters' version (3: flag 0x20)
//   guid = <w0> <w1> <w2> <w3>        the map's identity (hex words)
//   camera = <x> <y> <z> <dx> <dy> <dz>   the mission's view of the whole map
//   pathchecksum = <hex>              the checksum of the path data the map's
//                                     expansion rebuilds, which the client checks
//                                     (the map's bloat test prints it)
//   start = <list 0-2> <x> <y> <degrees> <value>   a mission start point
//   prop = <model> <x> <y> <z> [rot=<deg>|<x>,<y>,<z>] [scale=<f>] [flags=<hex>]
//          [id=<n>] [texture=<file id>] [outline=<dx>,<dy>;...]
//   light = <x> <y> <z> color=<RRGGBB> intensity=<f> near=<n> far=<n>
//   water = quality=<0|1> noise=<first file id>     32 noise textures in a row
//   vismargin = <f>                   the visibility data's height margin
//   vis = <x> <y> <radius> <height>   something as tall as height (an altitude,
//                                     positive) over a circle, for the visibility data
//   chain = <x>,<y>[,<flags>] ...     a collision chain (flags 1, 2: portal sides)
//   lane = <name> <x>,<y> <x>,<y> ... an NPC lane: location list 0, value = its number
//   spot = <name> <x> <y> <degrees> <value>   a named spot: location list 1
//   sound = <path>                    a Sound chunk description (Tools/MapSoundChunk),
//                                     relative to this one; its names are file ids
//   height, tile, shadow = <words>    the ground: its heights, tiles and shadowed
//                                     cells (Tools/MapWrite/MapWriteTerrain.h)
//   occluder = wall x=<x> y=<y> z=<z> width=<w> height=<h> [rot=<degrees>]
//                                     an occluder inside a building: a wall
//                                     along the building's length
//   environment = <kind> <fields>     the sky, light, fog, wind and water
//                                     level, global and by region (MapWriteEnv.h)
//   shore = pond x=<x> y=<y> rx=<rx> ry=<ry> [rate=<waves a second>] [alpha=<a>]
//                                     surf round a pond: a closed loop where the
//                                     ground inside the ellipse rises to the
//                                     environment's water level
//   shore = stretch <x,y> <x,y> ... [rate=<waves a second>] [alpha=<a>]
//                                     surf along an open stretch, the water on
//                                     the left of the way it runs
//                                     (both: Tools/MapWrite/MapWriteShore.h)
//   zone = <kind> <shape> ... [z=<z>] a zone of the Zones chunk: kind pines (trees on
//                                     a hill), grass (ground cover and tussocks) or
//                                     avenue (a row of pines, one a candidate spot of
//                                     each 384-unit cell); its shape
//                                     ring x= y= inner= outer=  (a ring round a point)
//                                     frame x0= y0= x1= y1= hole=<x0>,<y0>,<x1>,<y1>
//                                     strip x= y0= y1= width=   (a strip along y);
//                                     props grow only where the ground lies 16 above
//                                     z (default -136: out of the water)
//   terrain, cube = <words>
//                                     read and kept; not written yet
//                                     (but cube, the cube-map samples: MapWriteCube.h)
//
// <model> is a prop name of MapWritePropModel or a file id. Names of files
// are stored as archive id names.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTypes.h"
#include "Tools/MapSoundChunk/MapSoundChunk.h"
#include "Tools/MapWrite/MapWriteEnv.h"

// map_file_base of Tools/ConstData/Maps.txt.
constexpr u32 MAP_WRITE_FILE_BASE = 0x20000;
constexpr u32 MAP_WRITE_NOISE_NAMES = 32;

struct MapWriteProp {
    u32 model = 0;  // file id
    float x = 0, y = 0, z = 0;
    u8 rot[3] = {};  // steps of pi / 128 about x, y, z
    u8 scale = 127;  // scale = code * 0.007781982421875 + 0.0078125 (0.99612: nearest to 1)
    u8 flags = 0;
    i32 id = -1;
    u32 texture = 0;  // file id, 0: none
    std::vector<std::pair<i16, i16>> outline;
};

struct MapWriteLight {
    float x = 0, y = 0;
    i32 z = 0;
    u32 color = 0xFFFFFF, rangeNear = 0, rangeFar = 0;
    u8 code = 128;  // intensity = code * 0.234375 - 30
};

struct MapWriteStart {
    i32 x = 0, y = 0;
    i8 angle = 0;  // steps of pi / 127
    u32 value = 0;
};

struct MapWriteLocation {
    float x = 0, y = 0;
    u8 angle = 0;  // steps of 2 pi / 256
    u16 value = 0;
};

struct MapWriteVis {
    float x, y, radius, height;
};

// A wall-shaped occluder standing on the ground at (x, y, z): width along
// its direction, which is angle radians from +x about z, and height upwards.
struct MapWriteOccluder {
    float x, y, z, width, height, angle;
};

// Surf along the water's edge: a pond's loop, or an open stretch of points.
struct MapWriteShore {
    bool pond = false;
    float x = 0, y = 0, rx = 0, ry = 0;
    std::vector<std::pair<float, float>> points;
    float rate = 0.25f;  // waves a second
    float alpha = 0.8f;  // of the surf at the water's edge
};

enum class MapWriteZoneKind : u32 { Pines, Grass, Avenue };
// A zone: its kind and its polygon (clockwise, at most 100 vertices).
struct MapWriteZone {
    MapWriteZoneKind kind;
    std::vector<std::pair<float, float>> polygon;
    float z = -136;
};

struct MapWriteChainPoint {
    i32 x, y;
    u8 flags;
};

struct MapWriteDesc {
    u32 map = 0;
    u32 chunksX = 0, chunksY = 0;
    u32 version = 3;
    u32 guid[4] = {};
    float camera[6] = {0, 0, -7000, 0, 1, 0};
    u32 pathChecksum = 0;
    std::vector<MapWriteStart> starts[3];
    std::vector<MapWriteProp> props;
    std::vector<MapWriteLight> lights;
    bool water = false;
    u8 waterQuality = 1;
    u32 noiseFirst = 0;
    float visMargin = 240;
    std::vector<MapWriteVis> vis;
    std::vector<MapWriteOccluder> occluders;
    std::vector<MapWriteShore> shores;
    std::vector<MapWriteZone> zones;
    std::vector<std::vector<MapWriteChainPoint>> chains;
    std::vector<std::string> laneNames, spotNames;
    std::vector<MapWriteLocation> locations[2];
    bool sound = false;
    MapSoundDesc soundDesc;
    // The ground's records, key and value, in order; none: no Terrain chunk.
    std::vector<std::pair<std::string, std::string>> terrain;
    // The environment's records; none: no Environment chunk.
    MapWriteEnvDesc environment;
    // Records whose chunks are not written yet: "key = value" as read.
    std::vector<std::string> later;
};

// The file id of a prop name ("fountain", "stall", ...), 0 for none.
u32 MapWritePropModel(const std::string& name);
// Reads the file a sound line names (a path relative to the description).
using MapWriteReader = std::function<bool(const std::string& path, std::string* text)>;
// False with "line N: why".
bool MapWriteParse(const std::string& text, const MapWriteReader& read, MapWriteDesc* out, std::string* error);
// A description on disk; its sound line's path starts in its folder.
bool MapWriteRead(const std::string& path, MapWriteDesc* out, std::string* error);
// The maze (map 3): cells by cells rooms ruled by long crossing walls with
// seeded doorways; about 10 trapezoids a room. False when cells is out of
// range.
constexpr u32 MAP_WRITE_MAZE_MAP = 3;
constexpr u32 MAP_WRITE_MAZE_MIN = 2, MAP_WRITE_MAZE_MAX = 64, MAP_WRITE_MAZE_DEFAULT = 32;
bool MapWriteMaze(u32 cells, MapWriteDesc* out);
// The demo maps' descriptions built into the writer: "TownSquare.txt" (map
// 1, the demo and test map) and "Harbour.txt" (map 2).
bool MapWriteBuiltIn(const std::string& name, MapWriteDesc* out, std::string* error);
// name: a path relative to Tools/MapWrite; null when it is not built in.
const char* MapWriteBuiltInText(const std::string& name);

// The chunks a map file holds, by the name broken-<chunk> takes.
constexpr const char* MAP_WRITE_BROKEN[] = {"header", "missing-header", "type",      "params", "props", "collision",
                                            "mission", "water",         "locations", "light",  "sound", "vis"};
// The map's stream 0 (stripped chunks in a client map container); broken is
// empty or one of MAP_WRITE_BROKEN, which spoils one field of that chunk
// (or the container's type, or leaves the header out). Empty for an unknown
// broken name.
std::vector<u8> MapWriteBuild(const MapWriteDesc& desc, const std::string& broken = "");
// An archive at path holding the map as stream 0 of fileId, with the props'
// models (streams 2 and 11), every texture they and the water name, the
// cube samples and the ground's tiles.
bool MapWriteArchive(const std::string& path, u32 fileId, const std::vector<u8>& map, std::string* error);
