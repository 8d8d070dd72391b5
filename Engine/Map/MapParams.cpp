// The parameters chunk: the map's rectangle, its version and its identity.
// The identity is stored XOR a key of the file name, so the same bytes under
// another name give another map.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Model/Model.h"

namespace {

constexpr u32 MAP_PARAMS_OLD_BYTES = 16;
constexpr u32 MAP_PARAMS_CURRENT_VERSION = 3;

bool ValidRect(const MapParams& p) {
    // Sides are whole chunks of the map's grid, so the cell counts of every
    // part of the map stay exact and bounded.
    constexpr float MAX_SIDE = 393216;
    const float w = p.x1 - p.x0, h = p.y1 - p.y0;
    return std::isfinite(p.x0) && std::isfinite(p.y0) && std::isfinite(p.x1) && std::isfinite(p.y1) && w > 0 &&
           h > 0 && w <= MAX_SIDE && h <= MAX_SIDE && std::fmod(w, (float)CHUNK_DIMS) == 0 &&
           std::fmod(h, (float)CHUNK_DIMS) == 0;
}

}  // namespace

void MapParamsCreate(MapParams* params, const float dims[2]) {
    ASSERT(params && dims);
    const i32 cx = (i32)std::lround(dims[0] / CHUNK_DIMS);
    const i32 cy = (i32)std::lround(dims[1] / CHUNK_DIMS);
    ASSERTMSG((float)(cx * (i32)CHUNK_DIMS) == dims[0], "chunkDims.x * CHUNK_DIMS == dims.x");
    ASSERTMSG((float)(cy * (i32)CHUNK_DIMS) == dims[1], "chunkDims.y * CHUNK_DIMS == dims.y");
    params->x0 = (float)(-(cx / 2) * (i32)CHUNK_DIMS);
    params->y0 = (float)(-(cy / 2) * (i32)CHUNK_DIMS);
    params->x1 = (float)((cx - cx / 2) * (i32)CHUNK_DIMS);
    params->y1 = (float)((cy - cy / 2) * (i32)CHUNK_DIMS);
    params->flags = MAP_PARAMS_CURRENT_VERSION << MAP_PARAMS_VERSION_SHIFT | MAP_PARAMS_FLAG_V3;
    for (u32& word : params->guid)
        word = 0;
    ModelSetTextureQuality(1);
}

u32 MapParamsLoad(MapParams* params, const wchar* filename, u32 bytes, const u8* data) {
    ASSERT(params && filename);
    if (bytes == MAP_PARAMS_OLD_BYTES || !data)
        return 0;
    MsReader in(data, bytes);
    const u32 signature = in.U32();
    const u32 format = in.U8();
    if (!in.ok || signature != MAP_PARAMS_SIGNATURE || format != MAP_PARAMS_FORMAT || bytes < MAP_PARAMS_BYTES)
        return 0;
    MapParams read;
    read.x0 = in.F32();
    read.y0 = in.F32();
    read.x1 = in.F32();
    read.y1 = in.F32();
    read.flags = in.U32();
    for (u32& word : read.guid)
        word = in.U32();
    // Every later chunk sizes its grids from the rectangle.
    if (!ValidRect(read))
        return 0;
    if (read.flags < 1u << MAP_PARAMS_VERSION_SHIFT) {
        read.flags |= 1u << MAP_PARAMS_VERSION_SHIFT;
        ModelSetTextureQuality(0);
    }
    if (MapParamsVersion(read) > 2)
        read.flags |= MAP_PARAMS_FLAG_V3;
    if (!filename[0])
        return 0;
    const u32 key = MapParamsFileKey(filename);
    for (u32& word : read.guid)
        word ^= key;
    *params = read;
    return 1;
}

void MapParamsApply(const MapParams* params) {
    ASSERT(params);
    ModelSetTextureQuality(MapParamsVersion(*params) > 2);
}

void MapParamsClear() {
    ModelSetTextureQuality(0);
}
