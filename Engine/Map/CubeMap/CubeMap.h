// The map's environment cube maps, which props and the terrain reflect.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct CubeMap;

CubeMap* CubeMapCreate();
// Null when the chunk does not read.
CubeMap* CubeMapImport(const u8* data, u32 bytes, const wchar* names);
void CubeMapDestroy(CubeMap* cubeMaps);
// The texture of the cube map nearest to the point, borrowed; without any a
// grey one.
HGrTextureCube CubeMapFindNearest(CubeMap* cubeMaps, const Vec3* point);
// With which 1, a new reference to the first cube map's texture; else null.
HGrTextureCube CubeMapGetGlobal(CubeMap* cubeMaps, u32 which);
