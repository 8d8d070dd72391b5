// The map's occluders: flat quadrilaterals inside hills and buildings that
// hide what lies behind them. The map hands the scene those near the camera
// each frame.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"

struct Occluders;

// The chunk's header: "BCUF", then its version.
constexpr u32 OCCLUDERS_MAGIC = 0x46554342;
constexpr u32 OCCLUDERS_VERSION = 1;
// How far from the camera an occluder's centroid may lie and still be handed on.
constexpr float OCCLUDERS_RANGE = 20000.0f;
// The scene takes four corners an occluder.
constexpr u32 OCCLUDER_CORNERS = 4;

Occluders* OccludersCreate();
// The chunk's raw stage written for the import; false (logged) when the data
// is not an occluder chunk.
bool OccludersExpand(const u8* data, u32 bytes, TGrowArray<u8>* out);
// Null (logged) when the chunk does not read.
Occluders* OccludersImport(const u8* data, u32 bytes);
// The occluder's index. Its corners are copied.
u32 OccludersAdd(Occluders* occluders, const TGrowArray<Vec3>* corners, u32 value);
// The occluders whose centroid lies within OCCLUDERS_RANGE of the point:
// their corners appended to outCorners one occluder after another, and their
// number.
void OccludersQuery(Occluders* occluders, const Vec3* point, TGrowArray<Vec3>* outCorners, u32* outCount);
void OccludersGetDebugGeometry(Occluders* occluders, TGrowArray<HGrModel>* models);
// Logs that the planes are drawn only by development builds.
void OccludersDebugDraw();
void OccludersDestroy(Occluders* occluders);
