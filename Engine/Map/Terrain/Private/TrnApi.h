// The import behind TrnCreate, and the preferences' bounds.
#pragma once

#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Services/MsProgress.h"
#include "Engine/Map/Terrain/Terrain.h"

constexpr int TRN_PREF_REFLECTIONS_TERM = 4;
constexpr int TRN_PREF_TEX_QUALITY_TERM = 5;

// TrnCreate's body.
Terrain* TrnImport(const MathRect* mapRect, u32 flags, u32 bytes, const u8* data, const wchar* deps,
                   MsProgress* progress);
