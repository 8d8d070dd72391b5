// Expanding a stripped path chunk: the start points and the stored checksum
// come from the chunk, the path maps are rebuilt from the map's terrain,
// collision data and props, the obstacles from its zones. The checksum of
// the rebuilt maps and obstacles is held against the stored one; a
// difference is kept in the chunk, not treated as a failure.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlCrc.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Path/Path.h"
#include "Engine/Map/Path/Private/PathBuild.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Zones/Zones.h"

namespace {

// Reads the stripped chunk front to back while appending the expanded one to the caller's buffer.
// ChunkBloat holds both ends: the reading steps move its cursor on to the next tag, and the
// writing steps append to out. Its steps must run in the order PathBloat calls them, because Maps
// fills the sources whose table PropMaps writes, and Maps and Obstacles each fold a CRC into the
// checksum that Checksum then compares. A failing step logs its reason and stops the rest, and
// what was appended before it stays in the buffer.
constexpr u32 STRIP_HEADER_BYTES = 9;
// Two 4-byte floats, x and y.
constexpr u32 STRIP_POINT_BYTES = 8;
// The 4-byte checksum and a 1-byte mismatch flag.
constexpr u32 STRIP_CHECKSUM_BYTES = 5;
constexpr float GATHER_WEIGHT = 0.2f;
constexpr float BUILD_WEIGHT = 0.8f;
// Path obstacles come from the zones' levels from this one up.
constexpr u32 OBSTACLE_ZONE_LEVEL = 2;

bool FailBloat(const char* why) {
    LogMsgA(LOG_ERROR, "Path: cannot expand chunk: %s", why);
    return false;
}

// PathBloat fills this as an aggregate in the order of declaration, from version to out, so a
// field added before out shifts the values after it.
struct ChunkBloat {
    u32 version;
    const MapBloatState* state;
    u32 flags;
    const u8* at;
    const u8* end;
    MsProgress* progress;
    TGrowArray<u8>* out;
    TGrowArray<float> startPoints;  // x, y pairs
    PathBuildSources sources;
    u32 checksum = 0;

    // The version widens from one byte to four on the way, so the 9 bytes read become 12 written.
    bool Header() {
        if ((u64)(end - at) < STRIP_HEADER_BYTES)
            return FailBloat("header cut off");
        MsReader in(at, STRIP_HEADER_BYTES);
        const u32 signature = in.U32();
        const u32 headerVersion = in.U8();
        const u32 sequence = in.U32();
        at += STRIP_HEADER_BYTES;
        if (signature != PATH_SIGNATURE)
            return FailBloat("wrong signature");
        if (headerVersion != PATH_VERSION)
            return FailBloat("wrong version");
        // The import refuses this sequence: a chunk that carries it cannot
        // be expanded into one that loads.
        if (sequence == PATH_SEQUENCE_FAST_SAVE)
            return FailBloat("fast-save sequence");
        MsWriteU32(out, PATH_SIGNATURE);
        MsWriteU32(out, PATH_VERSION);
        MsWriteU32(out, sequence);
        return true;
    }

    bool StartPoints() {
        if (!MsChunkReadTag(MAP_STAGE_STRIP, &at, end, PATH_TAG_START_POINTS, nullptr))
            return FailBloat("start points missing");
        MsReader in(at, (u32)(end - at));
        const u32 count = in.U16();
        // The count is held against the bytes left before the array is sized, so a damaged count
        // cannot ask for points the chunk does not hold.
        if (!in.ok || !in.Fits(count, STRIP_POINT_BYTES))
            return FailBloat("start points cut off");
        startPoints.SetCount(count * 2);
        for (u32 i = 0; i < count * 2; ++i)
            startPoints[i] = in.F32();
        MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_START_POINTS, 2 + count * STRIP_POINT_BYTES, nullptr, out);
        // The reader moves its own cursor, so at still stands on the count here and the section is
        // copied unchanged: 3 points are 2 + 24 = 26 bytes.
        out->Append(at, 2 + count * STRIP_POINT_BYTES);
        at = in.at;
        return true;
    }

    bool Maps() {
        PathRect rect = {state->params.x0, state->params.y0, state->params.x1, state->params.y1};
        const float origin[2] = {rect.x0, rect.y1};
        const u32 startCount = startPoints.Count() / 2;
        MsProgressBegin(progress, GATHER_WEIGHT);
        const bool gathered =
            PathBuildGatherSources(version, origin, flags, startCount, (const float(*)[2])startPoints.Ptr(),
                                   state->terrain, state->props, state->collision, progress, &sources);
        // Ended before the result is looked at, so that a failure leaves no progress step open.
        MsProgressEnd(progress);
        if (!gathered)
            return FailBloat("path sources cannot be gathered");
        u32 sizePos = 0;
        // The length is not known yet: 0 is written, and MsChunkEndTag uses sizePos to set it once
        // the maps are in.
        MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_MAPS, 0, &sizePos, out);
        MsProgressBegin(progress, BUILD_WEIGHT);
        const bool built = PathBuildMaps(MAP_STAGE_BLOAT, sources.propMapTable.Count(), &sources, progress, out);
        MsProgressEnd(progress);
        if (!built)
            return FailBloat("path maps cannot be built");
        MsChunkEndTag(MAP_STAGE_BLOAT, sizePos, out);
        // Skips the 4-byte size at sizePos and covers the contents alone: with sizePos 100 and 150
        // bytes in the buffer, the 46 bytes from 104 on.
        checksum ^= CrcCompute(0, out->Ptr() + sizePos + 4, out->Count() - sizePos - 4);
        return true;
    }

    // A count and one 16-bit entry a map: 3 entries make 8 bytes. This section takes no part in
    // the checksum.
    void PropMaps() {
        const u32 count = sources.propMapTable.Count();
        MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_PROP_MAPS, 2 + 2 * count, nullptr, out);
        MsChunkWriteU16(out, (u16)count);
        for (u16 prop : sources.propMapTable)
            MsChunkWriteU16(out, prop);
    }

    // A map without zones still gets its section, built from no circles, and that section's CRC
    // still enters the checksum.
    void Obstacles() {
        PathRect rect = {state->params.x0, state->params.y0, state->params.x1, state->params.y1};
        TGrowArray<ZonePlacement> placements;
        if (state->zones)
            ZnEnumeratePlacements(state->zones, OBSTACLE_ZONE_LEVEL, 1, &placements);
        TGrowArray<PathObstaclePlacement> circles;
        for (const ZonePlacement& p : placements)
            circles.Add({p.position.x, p.position.y, p.collisionRadius});
        PathObstacleGrid grid;
        PathObstacleBuild(&rect, circles.Count(), circles.Ptr(), &grid);
        u32 sizePos = 0;
        MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_OBSTACLES, 0, &sizePos, out);
        PathObstacleWrite(&grid, out);
        MsChunkEndTag(MAP_STAGE_BLOAT, sizePos, out);
        checksum ^= CrcCompute(0, out->Ptr() + sizePos + 4, out->Count() - sizePos - 4);
    }

    bool Checksum() {
        if (!MsChunkReadTag(MAP_STAGE_STRIP, &at, end, PATH_TAG_CHECKSUM, nullptr))
            return FailBloat("checksum missing");
        MsReader in(at, (u32)(end - at));
        const u32 stored = in.U32();
        // The stripped chunk's own flag is read only to step over it; the flag written below comes
        // from the comparison made here.
        in.U8();
        if (!in.ok)
            return FailBloat("checksum cut off");
        at = in.at;
        MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_CHECKSUM, STRIP_CHECKSUM_BYTES, nullptr, out);
        MsWriteU32(out, stored);
        MsWriteU8(out, stored != checksum ? 1 : 0);
        return true;
    }

    bool End() {
        if (!MsChunkReadEnd(MAP_STAGE_STRIP, &at, end))
            return FailBloat("end missing");
        MsChunkWriteTag(MAP_STAGE_BLOAT, PATH_TAG_END, 0, nullptr, out);
        return true;
    }
};

}  // namespace

u32 PathBloat(u32 version, const MapBloatState* state, u32 flags, u32 bytes, const void* data, MsProgress* progress,
              TGrowArray<u8>* buffer) {
    ASSERTMSG(data || !bytes, "stripData || !stripDataLength");
    ASSERTMSG(buffer, "buffer");
    ASSERT(state && progress);
    if (!state->terrain || !state->props)
        return FailBloat("the map has no terrain or no props");
    ChunkBloat b{version, state, flags, (const u8*)data, (const u8*)data + bytes, progress, buffer};
    // Short-circuits on the first failure, so the steps that follow can rely on gathered sources
    // and a cursor standing at the checksum's tag.
    if (!b.Header() || !b.StartPoints() || !b.Maps())
        return 0;
    b.PropMaps();
    b.Obstacles();
    return b.Checksum() && b.End();
}
