// What the prop map asks of the population step and the ground-cover
// clusters.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"

constexpr float ZN_TWO_PI = 6.2831855f;

// --- population ---
// Fills one cell of the prop map as it enters a window.
void ZnPopulateCell(Zones* zones, u32 level, const i32 cell[2]);
// With an array, population lists placements there and makes no models; with
// null, the export records go and normal population resumes.
void ZnSetExportMode(Zones* zones, TGrowArray<ZonePlacement>* placements, int nonZeroOnly);

// --- ground-cover clusters ---
// The sprite geometry table and the atlas, after an import.
void ZnClustersRebuild(Zones* zones);
// One cluster from the props of the 4 x 4 level-0 cells of blockRect.
void ZnClusterBuild(Zones* zones, const i32 blockRect[4], ZoneCluster* cluster);
void ZnClusterRelease(ZoneCluster* cluster);
// Distance fade, once per draw.
void ZnClusterUpdate(Zones* zones, ZoneCluster* cluster);
void ZnClusterSetTexTransform(ZoneCluster* cluster);
void ZnClustersSetWind(Zones* zones, float elapsed, float windRate);
void ZnClustersFree(Zones* zones);
// The cluster of the block whose first cell is in level-0 ring slot (sx, sy).
ZoneCluster* ZnClusterAt(Zones* zones, u32 slotX, u32 slotY);
// Fills both cluster draw lists from the visibility bitmaps (camCell is the
// camera's 32-tile cell).
void ZnClustersCollectVisible(Zones* zones, const i32 camCell[2]);
// The map's visibility rows as ZnSetVisLookup gave them, or null.
ZnVisLookup ZnGetVisLookup();
