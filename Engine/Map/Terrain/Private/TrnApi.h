// The terrain's entry points for the map core, by the map's rectangle.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlMath.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Services/MsProgress.h"

struct Terrain;

// Preferences: 1 reflections (0 to 3), 2 texture quality (0 to 4).
constexpr int TRN_PREF_REFLECTIONS = 1;
constexpr int TRN_PREF_TEX_QUALITY = 2;
constexpr int MAP_PREF_REFLECTIONS_TERM = 4;
constexpr int MAP_PREF_TEX_QUALITY_TERM = 5;

Terrain* TrnCreateEmpty(const MathRect* mapRect, u32 flags);
// The terrain of bloated data; null with "Terrain: Failed to import data."
// when it does not read.
Terrain* TrnCreate(const MathRect* mapRect, u32 flags, u32 bytes, const u8* data, const wchar* deps,
                   MsProgress* progress);
// Stripped data to bloated data appended to buffer; 0 when it does not read.
int TrnBloat(const MathRect* mapRect, u32 bytes, const u8* data, MsProgress* progress, TGrowArray<u8>* buffer);
void TrnDestroy(Terrain* terrain);
int TrnGetPref(int pref);
void TrnSetPref(int pref, int value);
void TrnApplyPrefs(Terrain* terrain);
// The heights without the extra row and column, row by row from the top.
void TrnMapGetHeights(const Terrain* terrain, u32 outDims[2], TGrowArray<float>* out);
void TrnSetViewDistance(float distance);

// TrnCreate's body.
Terrain* TrnImport(const MathRect* mapRect, u32 flags, u32 bytes, const u8* data, const wchar* deps,
                   MsProgress* progress);
