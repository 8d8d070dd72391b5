// The sky's textures in the demo data set: the colour ramp of a summer
// afternoon and soft fractal clouds, painted as uncompressed 32-bit TGA files
// under their own file ids. A map's environment names them by these ids.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Base/Rtl/RtlTypes.h"

constexpr u32 SKY_WRITE_RAMP_DAY = 386990;      // "SkyRampDay": the dome's colours, zenith to horizon
constexpr u32 SKY_WRITE_CLOUDS_HIGH = 386991;   // "SkyCloudsHigh": thin streaks of high cloud
constexpr u32 SKY_WRITE_CLOUDS_LOW = 386992;    // "SkyCloudsLow": heaped fair-weather cloud
constexpr u32 SKY_WRITE_CLOUDS_NOISE1 = 386993;  // "CloudsNoise1": a cloud layer's broad drifts
constexpr u32 SKY_WRITE_CLOUDS_NOISE2 = 386994;  // "CloudsNoise2": a cloud layer's finer, broken cover
constexpr u32 SKY_WRITE_TEXTURES = 5;

// The file id of a texture's name above; 0 for another name.
u32 SkyWriteTextureId(const std::string& name);
// A texture by file id; empty for another id.
std::vector<u8> SkyWriteTexture(u32 fileId);
// Every texture, by file id.
std::vector<std::pair<u32, std::vector<u8>>> SkyWriteTextures();
