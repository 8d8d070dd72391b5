// Stand-in for the map core until it is built: there are no maps to expand
// for, so fetched files are taken as they are.
#include "Engine/Map/Map.h"

u32 MapExpandFile(u32, u32, const void*, u32, u32, u32) {
    return 1;
}

u32 MapExpandTexture(u32, const void*, TGrowArray<u8>*) {
    return 1;
}

void MapSetPref(u32, u32) {}

void MapApplyTerrainPrefs() {}
