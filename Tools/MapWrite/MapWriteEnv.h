// The map's Environment chunk from the description's environment lines:
//
//   environment = global [sun-angle=<degrees>] <groups>
//   environment = circle x=<x> y=<y> inner=<r> outer=<r> [tag=<id>] [dormant=1] <groups>
//   environment = polygon fade=<width> outline=<x>,<y>;<x>,<y>;... [tag=<id>] [dormant=1] <groups>
//
// The global line comes first. A local record sets only the groups it names:
//   clouds=<opacity>,<band>,<altitude>,<texture scale>,<speed>,<texture>
//   post=<bloom>,<saturation>,<tint amount>,<0xRRGGBB tint>
//   fog=<0xRRGGBB>,<start>,<end>[,<low altitude>,<high altitude>]
//   light=<0xRRGGBB ambient>,<intensity>,<0xRRGGBB sun>,<intensity>
//   sky=<ramp>,<cloud>,<cloud>,<scroll>,<scroll>,<haze distance>,<haze bias>,<dome scale>,<sun size>[,<sun texture>]
//   water=<kind 0-3>,<z of the water plane>
//   wind=<azimuth degrees>,<elevation degrees>,<gust>,<strength>
// Fractions are 0 to 1 (scrolls -1 to 1), the texture scale 1 to 16. A
// texture is a name of the sky's textures (MapWriteEnvTextureId), a file id
// or "-" for none. The sun's angle turns its light in the x, z plane: 90
// shines straight down, above 90 from the east (+x).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

struct MapWriteEnvClouds {
    float opacity = 0, band = 0;
    u32 altitude = 0;
    float texScale = 1, speed = 0;
    u32 texture = 0;  // file id, 0: none
};
struct MapWriteEnvPost {
    float bloom = 0, saturation = 1, tintAmount = 0;
    u32 tint = 0xFFFFFF;
};
struct MapWriteEnvFog {
    u32 color = 0;
    u32 start = 0, end = 0;
    i32 low = 0, high = 0;
};
struct MapWriteEnvLight {
    u32 ambient = 0;
    float ambientIntensity = 0;
    u32 sun = 0;
    float sunIntensity = 0;
};
struct MapWriteEnvSky {
    u32 ramp = 0, cloud1 = 0, cloud2 = 0, sunTexture = 0;
    float scroll1 = 0, scroll2 = 0, hazeDistance = 0, hazeBias = 0, domeScale = 0, sunSize = 0;
};
struct MapWriteEnvWater {
    u8 kind = 1;
    float z = 0;  // the water plane; its altitude is -z
};
struct MapWriteEnvWind {
    float azimuth = 0, elevation = 0;  // degrees
    float gust = 0, strength = 0;
};

struct MapWriteEnvRecord {
    enum Shape : u8 { GLOBAL, CIRCLE, POLYGON } shape = GLOBAL;
    i32 x = 0, y = 0;
    u32 inner = 0, outer = 0;  // a polygon's fade width in inner
    std::vector<std::pair<float, float>> outline;
    bool tagged = false, dormant = false;
    u16 tag = 0;
    float sunAngle = 0;  // degrees; the global record's
    std::optional<MapWriteEnvClouds> clouds;
    std::optional<MapWriteEnvPost> post;
    std::optional<MapWriteEnvFog> fog;
    std::optional<MapWriteEnvLight> light;
    std::optional<MapWriteEnvSky> sky;
    std::optional<MapWriteEnvWater> water;
    std::optional<MapWriteEnvWind> wind;
};

struct MapWriteEnvDesc {
    std::vector<MapWriteEnvRecord> records;  // the global record first
    u16 variant = 1;                         // 0: sky rows without the haze bias
};

// The file ids of the sky's textures in the data set by name
// ("SkyRampDay", "SkyCloudsHigh", "SkyCloudsLow", "CloudsNoise1",
// "CloudsNoise2"), 0 for another name.
u32 MapWriteEnvTextureId(const std::string& name);
// One environment line's value; false with why.
bool MapWriteEnvParse(const std::string& value, MapWriteEnvDesc* env, std::string* why);
// The chunk; names gets the file ids its name indices count in.
std::vector<u8> MapWriteEnvChunk(const MapWriteEnvDesc& env, std::vector<u32>* names);
