// The water's built-in programs and fallback material record, written at
// build time from the GLSL sources in Fx/.
#include "Base/Os/OsErr.h"
#include "Engine/Map/Private/MapWater.h"

namespace {

#include "MapWaterFxData.inc"

}  // namespace

// Hands out the program code and the fallback material record compiled into this unit, choosing by
// pass and kind; each program call makes a new handle for the caller to keep.
MapWaterFxData MapWaterFxFallback() {
    return {kMapWaterFallback, sizeof(kMapWaterFallback)};
}

// A kind of 1 gives the vertex program, the same for both passes; 0 gives the surface's pixel
// program for pass 0 and the glint's for pass 1. The code's size is passed in bytes, the constants
// as a number of elements.
HGrMaterialProgram MapWaterFxProgram(u32 pass, u32 kind) {
    ASSERT(pass < 2 && kind < 2);
    if (kind)
        return GrMaterialProgramCreate(1, sizeof(kMapWaterVertex), kMapWaterVertex,
                                       sizeof(kMapWaterVertexConstants) / sizeof(kMapWaterVertexConstants[0]),
                                       kMapWaterVertexConstants);
    if (pass == 0)
        return GrMaterialProgramCreate(0, sizeof(kMapWaterSurface), kMapWaterSurface,
                                       sizeof(kMapWaterSurfaceConstants) / sizeof(kMapWaterSurfaceConstants[0]),
                                       kMapWaterSurfaceConstants);
    return GrMaterialProgramCreate(0, sizeof(kMapWaterGlint), kMapWaterGlint,
                                   sizeof(kMapWaterGlintConstants) / sizeof(kMapWaterGlintConstants[0]),
                                   kMapWaterGlintConstants);
}
