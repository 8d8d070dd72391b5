// The contents of the geometry chunk as loaded.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Placeholder until the geometry chunk's own reader lands: a stub chunk is the
// version, the level-2 index count, the part count and the geoset count.
struct MdlGeometryData {
    // Set by the caller before the parse: the texture names of chunk 4005.
    u32 textureNameCount;
    u32 level2IndexCount;
    u32 partCount;
    u32 geosetCount;
};

// Parses chunk 4000 (its version dword first, already checked to be 38); 0 or a load code.
u32 MdlGeometryParse(MdlGeometryData* data, const u8* chunk, u32 bytes);
void MdlGeometryFree(MdlGeometryData* data);  // frees what the parse allocated, leaves it zeroed
// What the impostor rule reads: the level-2 index counts of all geosets, the
// geosets, clouds, cloths, lightnings and streak groups, and the geosets.
u32 MdlGeometryLevel2IndexCount(const MdlGeometryData* data);
u32 MdlGeometryPartCount(const MdlGeometryData* data);
u32 MdlGeometryGeosetCount(const MdlGeometryData* data);
