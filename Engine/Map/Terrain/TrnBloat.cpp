// The expansion of stripped terrain data into the bloated records the import
// reads: heights decoded, bit-packed lists unpacked, light computed.
#include <cmath>
#include <cstring>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Terrain/Private/TrnApi.h"
#include "Engine/Map/Terrain/Private/TrnCodec.h"
#include "Engine/Map/Terrain/Private/TrnLight.h"
#include "Engine/Map/Terrain/Private/TrnLocal.h"

namespace bloat {

// Turns a stripped terrain stream into a bloated one by running a fixed table of steps over a
// shared Context, which holds the read cursor and the growing output. A step that reads input
// checks its part, moves the cursor past it and appends the expanded form; the first failure ends
// the run and cuts the output back to its starting length. The order matters: the terrain record
// supplies the dimensions that size later chunks and the light angle, and light is computed from
// heights already written to the output.
struct Context {
    const MathRect* mapRect;
    // Cells per side, zero until TerrainRecord fills them in; every later size is derived from
    // these two.
    u32 dims[2] = {};
    float lightAngle = 0;
    u32 heightsAt = 0;  // offset of the height body in the output
    const u8* at;
    const u8* end;
    TGrowArray<u8>* out;
};

u64 Left(const Context* c) {
    return (u64)(c->end - c->at);
}

bool ReadTag(Context* c, u32 tag) {
    return MsChunkReadTag(MAP_STAGE_STRIP, &c->at, c->end, tag, nullptr);
}

bool Header(Context* c) {
    // The reader advances its own position, and c->at follows only once the checks have passed.
    MsReader r(c->at, (u32)Left(c));
    const u32 signature = r.U32(), version = r.U32();
    if (!r.ok || signature != TRN_DATA_SIGNATURE || version != TRN_DATA_VERSION)
        return false;
    c->at = r.at;
    MsWriteU32(c->out, TRN_DATA_SIGNATURE);
    MsWriteU32(c->out, TRN_DATA_VERSION);
    return true;
}

bool TerrainRecord(Context* c) {
    if (!ReadTag(c, TRN_TAG_TERRAIN))
        return false;
    MsReader r(c->at, (u32)Left(c));
    const u32 word = r.U32();
    const u8 angle = r.U8();
    const u16 tint = r.U16();
    const u8 factorA = r.U8(), factorB = r.U8();
    if (!r.ok || (word & TRN_PACKED_MARK_MASK) != TRN_PACKED_MARK)
        return false;
    c->at = r.at;
    // The two top bytes hold each side in chunks, less one: a byte of 3 means 4 * CHUNK_SIZE
    // cells, and a side of zero cannot be expressed.
    c->dims[0] = ((word >> 24) + 1) * CHUNK_SIZE;
    c->dims[1] = ((word >> 16 & 0xFF) + 1) * CHUNK_SIZE;
    if (c->dims[0] > TERRAIN_MAX_DIM || c->dims[1] > TERRAIN_MAX_DIM)
        return false;
    // The comparison is exact, without a tolerance, so the map's sides must equal XY_DIST times
    // the cell counts to the last bit.
    if (XY_DIST * (float)c->dims[0] != c->mapRect->x1 - c->mapRect->x0 ||
        XY_DIST * (float)c->dims[1] != c->mapRect->y1 - c->mapRect->y0) {
        LogMsgA(LOG_ERROR, "Terrain: %u x %u cells do not cover the map's rectangle", c->dims[0], c->dims[1]);
        return false;
    }
    c->lightAngle = (float)angle * TRN_ANGLE_STEP_NUM / TRN_ANGLE_STEP_DEN;
    TGrowArray<u8>* out = c->out;
    MsChunkWriteTag(MAP_STAGE_BLOAT, TRN_TAG_TERRAIN, TRN_TERRAIN_RECORD_BYTES, nullptr, out);
    MsWriteU32(out, c->dims[0]);
    MsWriteU32(out, c->dims[1]);
    // The low six bits count chunks: 5 is written as 5 * CHUNK_WORLD_SIZE.
    MsWriteF32(out, (float)(word & 0x3F) * CHUNK_WORLD_SIZE);
    MsWriteF32(out, c->lightAngle);
    MsChunkWriteU16(out, tint);
    // A byte of 0 to 255 maps onto 0 to 2, so 51 becomes 0.4.
    MsWriteF32(out, (float)factorA * 2 / 255);
    MsWriteF32(out, (float)factorB * 2 / 255);
    return true;
}

bool Heights(Context* c) {
    if (!ReadTag(c, TRN_TAG_HEIGHTS))
        return false;
    MsChunkWriteTag(MAP_STAGE_BLOAT, TRN_TAG_HEIGHTS, 4 * c->dims[0] * c->dims[1], nullptr, c->out);
    // Taken after the tag is written, so it marks the first height. As an offset from the start of
    // the whole buffer it stays right when the array grows, and also when the buffer held data
    // before the call.
    c->heightsAt = c->out->Count();
    return TrnHeightDecode(c->dims, &c->at, c->end, c->out);
}

bool Copy(Context* c, u32 tag, u64 bytes) {
    // The length is compared in 64 bits before it is narrowed, and nothing is written unless the
    // whole body is there.
    if (!ReadTag(c, tag) || Left(c) < bytes)
        return false;
    MsChunkWriteTag(MAP_STAGE_BLOAT, tag, (u32)bytes, nullptr, c->out);
    c->out->Append(c->at, (u32)bytes);
    c->at += bytes;
    return true;
}

bool TileMap(Context* c) {
    return Copy(c, TRN_TAG_TILE_MAP, (u64)c->dims[0] * c->dims[1]);
}

bool Surface(Context* c) {
    // One byte covers four cells.
    return Copy(c, TRN_TAG_SURFACE, (u64)c->dims[0] * c->dims[1] / 4);
}

// 8 bits count c, then 3 bits width w and c values of w bits.
bool List(Context* c, u32 tag) {
    if (!ReadTag(c, tag) || !Left(c))
        return false;
    TrnBitReader bits(c->at, c->end);
    const u32 count = bits.Read(8);
    // An empty list is a single zero byte without a width, and it yields no output chunk, not even
    // a tag.
    if (!count) {
        ++c->at;
        return true;
    }
    const u32 width = bits.Read(3);
    // The header's 11 bits plus 7 for rounding up make the 18. Five values of 3 bits need 26 bits,
    // and (15 + 18) / 8 gives 4 bytes. A width of 0 is refused.
    if (!width || Left(c) < (width * count + 18) / 8)
        return false;
    MsChunkWriteTag(MAP_STAGE_BLOAT, tag, count + 1, nullptr, c->out);
    MsWriteU8(c->out, (u8)count);
    for (u32 i = 0; i < count; ++i)
        MsWriteU8(c->out, (u8)bits.Read(width));
    c->at += bits.BytesUsed();
    return true;
}

bool TileBytes(Context* c) {
    return List(c, TRN_TAG_TILE_BYTES);
}

bool TileIds(Context* c) {
    return List(c, TRN_TAG_TILE_IDS);
}

// Takes nothing from the stripped stream: the heights are read back from the output, so Heights
// must have run first.
bool Intensity(Context* c) {
    const u64 samples = (u64)c->dims[0] * c->dims[1];
    std::vector<float> heights((size_t)samples);
    // The heights are copied out before anything is appended, because an append may move the
    // storage this reader points into.
    MsReader r(c->out->Ptr() + c->heightsAt, (u32)(samples * 4));
    for (float& z : heights)
        z = r.F32();
    const Vec3 light = {std::cos(c->lightAngle), 0, std::sin(c->lightAngle)};
    MsChunkWriteTag(MAP_STAGE_BLOAT, TRN_TAG_INTENSITY, (u32)samples, nullptr, c->out);
    TrnComputeIntensity(c->dims, &light, heights.data(), c->out);
    return true;
}

bool Shadows(Context* c) {
    const u32 chunks = (c->dims[0] / CHUNK_SIZE) * (c->dims[1] / CHUNK_SIZE);
    const u8* start = c->at;
    u32 sizeAt = 0;
    // The runs vary in length, so the size starts as 0 and sizeAt remembers where MsChunkEndTag
    // has to put the real one.
    MsChunkWriteTag(MAP_STAGE_BLOAT, TRN_TAG_SHADOWS, 0, &sizeAt, c->out);
    if (ReadTag(c, TRN_TAG_SHADOWS)) {
        MsReader r(c->at, (u32)Left(c));
        for (u32 i = 0; i < chunks; ++i) {
            const u32 bytes = r.U32();
            const u8* runs = r.Bytes(bytes);
            const u8* block = r.Bytes(TRN_SHADOW_BLOCK_BYTES);
            // One test covers all three reads, and runs and block are not used before it.
            if (!r.ok)
                return false;
            MsWriteU32(c->out, bytes);
            c->out->Append(runs, bytes);
            c->out->Append(block, TRN_SHADOW_BLOCK_BYTES);
        }
        c->at = r.at;
    } else {
        // Shadows are optional in the input but not in the output: the cursor goes back so that
        // the next step can read this tag, and every terrain chunk gets a run length of 0 and a
        // zeroed block.
        c->at = start;
        const u8 zero[TRN_SHADOW_BLOCK_BYTES] = {};
        for (u32 i = 0; i < chunks; ++i) {
            MsWriteU32(c->out, 0);
            c->out->Append(zero, TRN_SHADOW_BLOCK_BYTES);
        }
    }
    MsChunkEndTag(MAP_STAGE_BLOAT, sizeAt, c->out);
    return true;
}

bool Shiny(Context* c) {
    const u8* start = c->at;
    if (!ReadTag(c, TRN_TAG_SHINY)) {
        // Without the record nothing is written, and the cursor returns to the tag for End to
        // read.
        c->at = start;
        return true;
    }
    if (Left(c) < TRN_SHINY_RECORD_BYTES)
        return false;
    MsChunkWriteTag(MAP_STAGE_BLOAT, TRN_TAG_SHINY, TRN_SHINY_RECORD_BYTES, nullptr, c->out);
    c->out->Append(c->at, TRN_SHINY_RECORD_BYTES);
    c->at += TRN_SHINY_RECORD_BYTES;
    return true;
}

bool End(Context* c) {
    if (!MsChunkReadEnd(MAP_STAGE_STRIP, &c->at, c->end))
        return false;
    MsChunkWriteTag(MAP_STAGE_BLOAT, MS_CHUNK_TAG_END, 0, nullptr, c->out);
    return true;
}

struct Step {
    bool (*run)(Context*);
    float cost;
};
// Run from top to bottom, in the order the chunks stand in the stripped stream.
const Step STEPS[] = {{Header, 0.04f},   {TerrainRecord, 0.1f},   {Heights, 0.1f},   {TileMap, 0.1f},
                      {TileBytes, 0.1f}, {TileIds, 0.1f},   {Surface, 0.1f},   {Intensity, 0.1f},
                      {Shadows, 0.1f},   {Shiny, 0.04f},    {End, 0.04f}};

}  // namespace bloat

int TrnBloat(const MathRect* mapRect, u32 bytes, const u8* data, MsProgress* progress, TGrowArray<u8>* buffer) {
    ASSERTMSG(!bytes || data, "!stripDataLength || stripData");
    ASSERTMSG(buffer, "buffer");
    ASSERT(mapRect && progress);
    using namespace bloat;
    Context c{mapRect, {}, 0, 0, data, data + bytes, buffer};
    const u32 start = buffer->Count();
    for (const Step& step : STEPS) {
        MsProgressBegin(progress, step.cost);
        const bool ok = step.run(&c);
        // Ended before the result is looked at, so a failing step does not leave its progress
        // section open.
        MsProgressEnd(progress);
        if (!ok) {
            // Drops whatever the steps appended, including a half-written chunk, and keeps what
            // the buffer held before the call.
            buffer->SetCount(start);
            LogMsgA(LOG_ERROR, "Terrain: Failed to import data.");
            return 0;
        }
    }
    return 1;
}
