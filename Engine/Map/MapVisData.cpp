// The visibility data chunk: heights of tall things that the terrain does not
// know, per block, run-length coded per chunk. Every chunk's runs are checked
// on import, so applying the heights later never meets bad bytes.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Private/MapVis.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// A map's side may be at most this many chunks (393,216 units).
constexpr double VIS_MAX_CHUNKS_PER_SIDE = 128;

// One chunk's 256 height bytes from its run-coded block: each byte is one
// block, and a byte equal to the one before it is followed by a count of
// further blocks of that value. Null when fine, else why not.
const char* DecodeVisChunk(const MapVisData* visData, u32 offset, u8 values[BLOCKS_PER_CHUNK], float* base,
                        float* scale) {
    const u32 count = visData->heights.Count();
    if (offset >= count)
        return "offset past the heights";
    MsReader reader(visData->heights.Ptr() + offset, count - offset);
    *base = reader.F32();
    *scale = reader.F32();
    if (!reader.ok)
        return "truncated block";
    if (!std::isfinite(*base) || !std::isfinite(*scale))
        return "height that is not a number";
    u32 height = 0;
    bool havePrevious = false;
    u8 previous = 0;
    while (height < BLOCKS_PER_CHUNK) {
        const u8 value = reader.U8();
        if (!reader.ok)
            return "truncated runs";
        values[height++] = value;
        if (havePrevious && value == previous) {
            const u32 run = reader.U8();
            if (!reader.ok)
                return "truncated runs";
            if (height + run > BLOCKS_PER_CHUNK)
                return "run past 256 blocks";
            for (u32 i = 0; i < run; ++i)
                values[height++] = value;
            havePrevious = false;
        } else {
            havePrevious = true;
            previous = value;
        }
    }
    return nullptr;
}

u32 VisChunkOffset(const MapVisData* visData, u32 x, u32 y) {
    MsReader reader(visData->heights.Ptr() + 4 * ((u64)x + (u64)visData->chunksX * y), 4);
    return reader.U32();
}

u32 VisChunksOf(float from, float to) {
    const double chunks = std::ceil(((double)to - (double)from) / CHUNK_DIMS);
    return chunks >= 1 && chunks <= VIS_MAX_CHUNKS_PER_SIDE ? (u32)chunks : 0;
}

MapVisData* RefuseVisData(MapVisData* visData, const char* why, u32 x, u32 y) {
    if (x == ~0u)
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Map VisData chunk refused: %s", why);
    else
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Map VisData chunk refused: %s in chunk (%u, %u)", why, x, y);
    delete visData;
    return nullptr;
}

}  // namespace

MapVisData* MapVisDataImport(const MapParams* params, u32 bytes, const u8* data) {
    ASSERT(params);
    MsReader reader(data, data ? bytes : 0);
    const u32 signature = reader.U32();
    const u32 version = reader.U32();
    const float margin = reader.F32();
    const u32 count = reader.U32();
    if (!reader.ok)
        return RefuseVisData(nullptr, "no header", ~0u, 0);
    if (signature != MAP_VIS_SIGNATURE)
        return RefuseVisData(nullptr, "bad signature", ~0u, 0);
    if (version != MAP_VIS_VERSION)
        return RefuseVisData(nullptr, "unknown version", ~0u, 0);
    if (!std::isfinite(margin))
        return RefuseVisData(nullptr, "margin that is not a number", ~0u, 0);
    if (count > reader.Left())
        return RefuseVisData(nullptr, "heights past the end", ~0u, 0);
    const u32 chunksX = VisChunksOf(params->x0, params->x1);
    const u32 chunksY = VisChunksOf(params->y0, params->y1);
    if (!chunksX || !chunksY)
        return RefuseVisData(nullptr, "map rectangle out of range", ~0u, 0);
    if ((u64)chunksX * chunksY * 4 > count)
        return RefuseVisData(nullptr, "offset table past the heights", ~0u, 0);

    MapVisData* visData = new MapVisData{chunksX, chunksY, {}};
    visData->heights.Append(reader.Bytes(count), count);
    u8 values[BLOCKS_PER_CHUNK];
    float base, scale;
    for (u32 y = 0; y < chunksY; ++y) {
        for (u32 x = 0; x < chunksX; ++x) {
            const u32 offset = VisChunkOffset(visData, x, y);
            if (offset == MAP_VIS_NO_HEIGHTS)
                continue;
            if (const char* why = DecodeVisChunk(visData, offset, values, &base, &scale))
                return RefuseVisData(visData, why, x, y);
        }
    }
    MapVisSetHeightMargin(margin);
    return visData;
}

void MapVisDataApplyHeights(const MapVisData* visData, const u32 chunk[2], float tops[BLOCKS_PER_CHUNK]) {
    ASSERT(visData && chunk && tops);
    if (chunk[0] >= visData->chunksX || chunk[1] >= visData->chunksY)
        return;
    const u32 offset = VisChunkOffset(visData, chunk[0], chunk[1]);
    if (offset == MAP_VIS_NO_HEIGHTS)
        return;
    u8 values[BLOCKS_PER_CHUNK];
    float base, scale;
    const char* why = DecodeVisChunk(visData, offset, values, &base, &scale);
    ASSERTMSG(!why, "visData checked on import");
    for (u32 i = 0; i < BLOCKS_PER_CHUNK; ++i) {
        // Heights are stored as altitudes; the world's z grows downward.
        const float z = values[i] ? -(base + (float)values[i] * scale) : 0;
        if (values[i] && z < tops[i])
            tops[i] = z;
    }
}

void MapVisDataFree(MapVisData* visData) {
    ASSERT(visData);
    delete visData;
}
