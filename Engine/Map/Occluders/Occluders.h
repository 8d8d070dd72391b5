// The map's occluders: planes that hide what lies behind them.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct Occluders;
struct OccluderQuad {
    Vec3 corners[4];
};

Occluders* OccludersCreate();
// Null when the chunk does not read.
Occluders* OccludersImport(const u8* data, u32 bytes);
void OccludersDestroy(Occluders* occluders);
// The planes seen from the eye, appended to quads.
void OccludersQuery(Occluders* occluders, const Vec3* eye, TGrowArray<OccluderQuad>* quads);
void OccludersGetDebugGeometry(Occluders* occluders, TGrowArray<HGrModel>* models);
// Logs that the planes are drawn only by development builds.
void OccRenderPlanes();
