// The map's shores: waves along the water's edge.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Map/Services/MsMap.h"

struct Shore;

Shore* ShrCreate(const MapParams* params);
// Null when the chunk does not read.
Shore* ShrImport(const MapParams* params, u32 bytes, const u8* data, const wchar* names);
void ShrDestroy(Shore* shore);
void ShrUpdate(Shore* shore, float time, float waterLevel, const Vec3* eye);
void ShrSetLight(Shore* shore, const Vec3* sunDirection, const float lighting[5]);
void ShrGetModels(Shore* shore, TGrowArray<HGrModel>* models);
