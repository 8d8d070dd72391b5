// Terrain tile textures as the downloader stores them: the terrain converts
// them, as it does a tile it finds unconverted.
#include "Engine/Map/Map.h"
#include "Engine/Map/Terrain/Terrain.h"

bool MapConvertTerrainTexture(u32 bytes, const u8* data, TGrowArray<u8>* out) {
    return TrnTexConvertTile(bytes, data, out);
}
