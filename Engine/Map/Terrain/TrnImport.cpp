// The import of bloated terrain data: a fixed table of steps over the
// records, each checking the bytes it reads before it trusts them.
#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"
#include "Engine/Map/Terrain/Private/TrnObject.h"

namespace trnimport {

constexpr u64 MAX_SAMPLES = 16777216;  // 4096 x 4096
// The largest light angle, pi / 2 as a float.
constexpr float MAX_LIGHT_ANGLE = 1.5707964f;
constexpr float MIN_LIGHT_FACTOR = 0.01f;

// State passed from step to step: at moves towards end, and terrain is null until ReadTerrain has
// made it.
struct Context {
    const MathRect* mapRect;
    u32 flags;
    const u8* at;
    const u8* end;
    Terrain* terrain = nullptr;
};

// The body of the next record with the tag, bytes at least long; the cursor
// moves past the record.
const u8* Record(Context* c, u32 tag, u64 bytes, u32* outSize = nullptr) {
    u32 size = 0;
    // A record longer than asked for is accepted; the surplus is skipped, since the cursor moves
    // by the record's own size.
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &c->at, c->end, tag, &size) || size < bytes)
        return nullptr;
    const u8* body = c->at;
    c->at += size;
    if (outSize)
        *outSize = size;
    return body;
}

bool ReadHeader(Context* c) {
    MsReader r(c->at, (u32)(c->end - c->at));
    const u32 signature = r.U32(), version = r.U32();
    c->at = r.at;
    return r.ok && signature == TRN_DATA_SIGNATURE && version == TRN_DATA_VERSION;
}

bool ReadTerrain(Context* c) {
    const u8* body = Record(c, TRN_TAG_TERRAIN, TRN_TERRAIN_RECORD_BYTES);
    if (!body)
        return false;
    MsReader r(body, TRN_TERRAIN_RECORD_BYTES);
    const u32 dims[2] = {r.U32(), r.U32()};
    const float viewDistance = r.F32(), angle = r.F32();
    const u16 tint = r.U16();
    const float factorA = r.F32(), factorB = r.F32();
    // The product is taken in 64 bits, so it cannot wrap before it is compared.
    if (!dims[0] || !dims[1] || dims[0] % CHUNK_SIZE || dims[1] % CHUNK_SIZE || dims[0] > TERRAIN_MAX_DIM ||
        dims[1] > TERRAIN_MAX_DIM || (u64)dims[0] * dims[1] > MAX_SAMPLES)
        return false;
    // The grid covers the map's rectangle exactly.
    if (XY_DIST * (float)dims[0] != c->mapRect->x1 - c->mapRect->x0 ||
        XY_DIST * (float)dims[1] != c->mapRect->y1 - c->mapRect->y0)
        return false;
    // The negated comparisons also refuse NaN, for which >= is false.
    if (!(viewDistance >= 0) || !std::isfinite(viewDistance) || !(angle >= 0 && angle <= MAX_LIGHT_ANGLE) ||
        !std::isfinite(factorA) || !std::isfinite(factorB))
        return false;
    // The heights alone take four bytes a sample: data too short for them
    // fails before the arrays are made.
    if ((u64)dims[0] * dims[1] * 4 > (u64)(c->end - c->at))
        return false;
    const float rect[4] = {c->mapRect->x0, c->mapRect->y0, c->mapRect->x1, c->mapRect->y1};
    Terrain* t = c->terrain = TrnObjectCreate(rect, dims, c->flags);
    // Must come before the next line, which reads back the radius.
    TrnSetViewDistance(viewDistance);
    t->update.viewRadius = TrnGetViewRadius();
    // Factors below the minimum, zero and negative ones included, are raised to 0.01.
    TrnSetAmbient(&t->tex, t, factorA > MIN_LIGHT_FACTOR ? factorA : MIN_LIGHT_FACTOR);
    TrnSetLightAngle(&t->tex, t, angle);
    TrnSetShadowTint565(&t->tex, t, tint);
    TrnSetDiffuse(&t->tex, t, factorB > MIN_LIGHT_FACTOR ? factorB : MIN_LIGHT_FACTOR);
    return true;
}

// A record of one value a sample, in chunk order, into a grid's real blocks;
// the extra row and column repeat the last ones.
template <class T>
bool ReadGrid(Context* c, u32 tag, TrnGrid<T>* grid) {
    const u64 count = grid->RealCount();
    const u8* body = Record(c, tag, count * sizeof(T));
    if (!body)
        return false;
    T* dst = grid->RealBlocks();
    // Bytes are copied straight; a wider T is read as 32-bit floats, one value at a time.
    if constexpr (sizeof(T) == 1) {
        std::memcpy(dst, body, (size_t)count);
    } else {
        MsReader r(body, (u32)(count * sizeof(T)));
        for (u64 i = 0; i < count; ++i)
            dst[i] = r.F32();
    }
    // Needs the real samples in place, as it copies the outer ones.
    TrnMapRepeatEdges(grid);
    return true;
}

bool ReadHeights(Context* c) {
    if (!ReadGrid(c, TRN_TAG_HEIGHTS, &c->terrain->mapMgr.heights))
        return false;
    TrnMapComputeBounds(&c->terrain->mapMgr);
    return true;
}

bool ReadTileMap(Context* c) {
    return ReadGrid(c, TRN_TAG_TILE_MAP, &c->terrain->mapMgr.tiles);
}

// A count byte and that many bytes.
const u8* ReadList(Context* c, u32 tag, u32* count) {
    u32 size = 0;
    // Asking for at least one byte makes body[0] readable. The count must then fit in the rest: a
    // count of 5 needs a record of 6 bytes.
    const u8* body = Record(c, tag, 1, &size);
    if (!body)
        return nullptr;
    *count = body[0];
    return *count + 1 <= size ? body + 1 : nullptr;
}

bool ReadTileBytes(Context* c) {
    u32 count = 0;
    const u8* bytes = ReadList(c, TRN_TAG_TILE_BYTES, &count);
    if (!bytes || count > TRN_MAX_TILES)
        return false;
    c->terrain->mapMgr.tileBytes.Append(bytes, count);
    return true;
}

bool ReadTileIds(Context* c) {
    TrnMapMgr& map = c->terrain->mapMgr;
    u32 count = 0;
    const u8* ids = ReadList(c, TRN_TAG_TILE_IDS, &count);
    // Every sample's tile index must name a tile of both tables.
    if (!ids || count != map.GetTileCount())
        return false;
    // The top bit of an id is dropped.
    for (u32 i = 0; i < count; ++i)
        map.tileIds.Add(ids[i] & 0x7F);
    // Needs the tile map, read two steps earlier. The repeated edges are copies of these samples,
    // so they need no check of their own. An empty table fails here, since the grid has samples.
    const u8* tiles = map.tiles.RealBlocks();
    for (u64 i = 0, n = map.tiles.RealCount(); i < n; ++i)
        if (tiles[i] >= count)
            return false;
    return true;
}

bool ReadSurface(Context* c) {
    TrnMapMgr& map = c->terrain->mapMgr;
    // One byte covers four samples: 64 x 32 samples take 512 bytes.
    const u8* body = Record(c, TRN_TAG_SURFACE, (u64)map.dims[0] * map.dims[1] / 4);
    if (!body)
        return false;
    TrnMapPlaceSurface(&map, body);
    return true;
}

bool ReadIntensity(Context* c) {
    return ReadGrid(c, TRN_TAG_INTENSITY, &c->terrain->mapMgr.intensity);
}

bool ReadShadows(Context* c) {
    TrnMapMgr& map = c->terrain->mapMgr;
    u32 size = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &c->at, c->end, TRN_TAG_SHADOWS, &size))
        return false;
    // No least size is asked of this record; the reader's ok flag catches a short one.
    MsReader r(c->at, size);
    c->at += size;
    for (u32 i = 0; i < map.shadows.Count(); ++i) {
        const u32 bytes = r.U32();
        const u8* runs = r.Bytes(bytes);
        const u8* block = r.Bytes(TRN_SHADOW_BLOCK_BYTES);
        if (!r.ok)
            return false;
        // The offset is taken before Append, while Count is still the start of these runs. An
        // offset stays good when the array grows, where a pointer might not. The runs stay packed.
        map.shadows[i] = {bytes, map.m_shadowData.Count()};
        map.m_shadowData.Append(runs, bytes);
        std::memcpy(map.shadowBlocks.Ptr() + (size_t)i * TRN_SHADOW_BLOCK_BYTES, block, TRN_SHADOW_BLOCK_BYTES);
    }
    return true;
}

bool ReadShiny(Context* c) {
    const u8* start = c->at;
    u32 size = 0;
    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &c->at, c->end, TRN_TAG_SHINY, &size)) {
        // The record is optional: without it the cursor goes back, so that ReadEnd starts at the
        // same bytes, and the import goes on.
        c->at = start;
        return true;
    }
    if (size < TRN_SHINY_RECORD_BYTES)
        return false;
    // The record's first byte is skipped; the values start at the second.
    MsReader r(c->at + 1, TRN_SHINY_RECORD_BYTES - 1);
    c->at += size;
    float values[TRN_SHINY_VALUES];
    for (float& v : values)
        v = r.F32();
    // No name yet: TakeNames passes the same values again with the texture's name.
    TrnTexSetShiny(&c->terrain->tex, values, nullptr);
    return true;
}

bool ReadEnd(Context* c) {
    return MsChunkReadEnd(MAP_STAGE_BLOAT, &c->at, c->end);
}

struct Step {
    bool (*run)(Context*);
    float cost;
};
// The steps follow the order of the data, and later ones rely on earlier ones: those that fill the
// terrain need ReadTerrain first, and ReadTileIds needs the tile map and the tile bytes.
const Step STEPS[] = {{ReadHeader, 0.04f},   {ReadTerrain, 0.1f},  {ReadHeights, 0.1f},   {ReadTileMap, 0.1f},
                      {ReadTileBytes, 0.1f}, {ReadTileIds, 0.1f},  {ReadSurface, 0.1f},   {ReadIntensity, 0.12f},
                      {ReadShadows, 0.12f},  {ReadShiny, 0.04f},   {ReadEnd, 0.12f}};

// The dependency names: the shiny texture first when the flags ask for it,
// then the tile textures up to the empty name.
void TakeNames(Terrain* terrain, const wchar* deps) {
    if (terrain->flags & TERRAIN_FLAG_SHINY_MAP && *deps) {
        float values[TRN_SHINY_VALUES];
        // Passed through a copy, so that the call does not get the terrain's own array as its
        // source.
        std::memcpy(values, terrain->tex.shiny, sizeof(values));
        TrnTexSetShiny(&terrain->tex, values, deps);
        deps += std::char_traits<wchar>::length(deps) + 1;
    }
    std::vector<std::u16string> tiles;
    // Names stand one after another, each ended by a zero character: "a", "b" and an empty name
    // give two tiles.
    for (; *deps; deps += std::char_traits<wchar>::length(deps) + 1)
        tiles.emplace_back(deps);
    TrnTexSetTiles(&terrain->tex, std::move(tiles));
}

}  // namespace trnimport

// Returns a terrain that the caller must destroy, or null after logging an error; a terrain left
// half filled by a failed step is destroyed here.
Terrain* TrnImport(const MathRect* mapRect, u32 flags, u32 bytes, const u8* data, const wchar* deps,
                   MsProgress* progress) {
    ASSERTMSG(!bytes || data, "!dataLength || data");
    ASSERTMSG(deps, "paths");
    ASSERT(mapRect && progress);
    using namespace trnimport;
    Context c{mapRect, flags, data, data + bytes};
    for (const Step& step : STEPS) {
        MsProgressBegin(progress, step.cost);
        const bool ok = step.run(&c);
        // Ended before the result is looked at, so that a failed step leaves begin and end paired.
        MsProgressEnd(progress);
        if (!ok) {
            if (c.terrain)
                TrnDestroy(c.terrain);
            LogMsgA(LOG_ERROR, "Terrain: Failed to import data.");
            return nullptr;
        }
    }
    // Reached when all steps have passed, so the shiny values are already in place.
    TakeNames(c.terrain, deps);
    return c.terrain;
}
