// The map's environment cube-map samples: cube textures taken at points of
// the world. The shiny ground and props reflect the sample nearest to them;
// the first sample may serve as the map's global cube map.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct CubeMap;

// The CubeMap chunk: the magic (the bytes "CUBE") and a version, then tag 0
// with the samples, in the raw form tag 1 with records nothing reads and one
// further tag, and the end tag. Version 1 is the raw form, version 2 the
// expanded one; the import takes version 2 with stripped tags (a tag byte
// alone).
constexpr u32 CUBE_MAP_MAGIC = 0x45425543;
constexpr u32 CUBE_MAP_VERSION_RAW = 1;
constexpr u32 CUBE_MAP_VERSION = 2;
constexpr u32 CUBE_MAP_TAG_SAMPLES = 0;
constexpr u32 CUBE_MAP_TAG_RECORDS = 1;
// Per sample: u32 image bytes, f32 x, y, z, then (version 2) u32 flags, then
// the image: a DDS cube texture.
constexpr u32 CUBE_MAP_RAW_SAMPLE_BYTES = 16;
constexpr u32 CUBE_MAP_SAMPLE_BYTES = 20;
// Per tag 1 record: i16, i8, i32, i32, then (version 2) an i32 0.
constexpr u32 CUBE_MAP_RAW_RECORD_BYTES = 11;
constexpr u32 CUBE_MAP_RECORD_BYTES = 15;
// A sample's flags: the first sample serves as the global cube map.
constexpr u32 CUBE_MAP_FLAG_GLOBAL = 1;
// What a sample whose picture does not load and an empty set show.
constexpr u32 CUBE_MAP_WHITE = 0xFFFFFFFF;
constexpr u32 CUBE_MAP_GREY = 0xFF808080;

CubeMap* CubeMapCreate();
// Raw form (version 1, tags with byte counts) to expanded form (version 2,
// tags with byte counts) appended to out; 0, with a log line and out as it
// was, when any part does not read.
int CubeMapExpand(const u8* data, u32 bytes, TGrowArray<u8>* out);
// The expanded form with stripped tags; null, with a log line, when it does
// not read. A sample whose picture does not load gets a white cube. The
// names (the chunk's dependencies) are not needed.
CubeMap* CubeMapImport(const u8* data, u32 bytes, const wchar* dependencyNames);
void CubeMapDestroy(CubeMap* cubeMaps);
// The texture of the sample nearest to the point, borrowed (the first of
// equally near ones); without any sample one grey cube, made on first need.
// Null without a set.
HGrTextureCube CubeMapFindNearest(CubeMap* cubeMaps, const Vec3* point);
// With which 1 and a first sample flagged global, a new reference to its
// texture that the caller closes; else null.
HGrTextureCube CubeMapGetGlobal(CubeMap* cubeMaps, u32 which);
