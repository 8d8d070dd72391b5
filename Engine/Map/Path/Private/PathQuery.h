// What the path API, the import, the search and the debug view share beyond
// the path records: the map link, the release of the imported data and of the
// search scratch, and the fourth word of a written route point.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Map/Path/Private/PathData.h"

// The map's answers through its link, or the defaults when none is installed.
u32 PathLinkMissionId();
void PathLinkRect(PathRect* out);
float PathLinkAltitude(const MapPoint* point, float reserved);

// Frees every map's block and the records themselves.
void PathStaticDataDestroy(PathStaticData* data);
// Releases the search scratch with its node pool (PathFind.cpp).
void PathSearchFree(PathSearch* search);

// A written route point names its trapezoid by index; no trapezoid is ~0.
constexpr u32 PATH_NO_TRAPEZOID = 0xFFFFFFFF;
inline MapPoint PathPointToMapPoint(const PathPoint& p) {
    return {p.x, p.y, p.map, p.trapezoid ? p.trapezoid->index : PATH_NO_TRAPEZOID};
}

// Tiles of the path overlay: 96 units square over the map rect.
constexpr float PATH_TILE_SIZE = 96.0f;
// Side and count limits of a tile map; a larger rect gets none.
constexpr float PATH_MAX_TILE_SIDE = 65536.0f;
constexpr u64 PATH_MAX_TILES = 1u << 24;

// Closes the debug view's model when there is one (PathDebug.cpp).
void PathDebugClose(PathState* path);
