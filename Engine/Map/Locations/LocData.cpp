// The Locations chunk's two forms: the reader of both stages and the
// expansion of the stripped form. The bytes come from a map file: a chunk
// that does not read is a log line and a 0 result.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Locations/Locations.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

u32 Fail(const char* why) {
    LogMsgA(LOG_ERROR, "Map locations: %s", why);
    return 0;
}

bool Header(MsReader* in) {
    const u32 signature = in->U32();
    const u32 version = in->U32();
    if (!in->ok)
        return Fail("the chunk is cut off in its header");
    if (signature != LOC_SIGNATURE)
        return Fail("bad signature");
    if (version != LOC_VERSION)
        return Fail("unknown version");
    return true;
}

// The floats of a packed record; x and y keep their bits.
MapLocation Expand(MsReader* in) {
    MapLocation location;
    location.x = in->F32();
    location.y = in->F32();
    location.angle = (float)in->U8() * LOC_ANGLE_SCALE;
    location.value = (float)in->U16() * LOC_VALUE_SCALE;
    return location;
}

// The next section's tag (and, expanded, its body length); false when the
// header is cut off.
bool NextTag(u32 stage, MsReader* in, u32* tag, u32* length) {
    *length = 0;
    const u8* at = in->at;
    if (!MsChunkReadAnyTag(stage, &at, in->end, tag, stage == MAP_STAGE_STRIP ? nullptr : length) &&
        at == in->at)
        return false;
    in->at = at;
    return true;
}

}  // namespace

u32 LocParse(MapLocations* locations, u32 stage, u32 bytes, const u8* data) {
    ASSERT(locations);
    ASSERT(data || !bytes);
    ASSERT(stage == MAP_STAGE_STRIP || stage == MAP_STAGE_BLOAT);
    MsReader in(data, bytes);
    if (!Header(&in))
        return 0;
    const u32 recordBytes = stage == MAP_STAGE_STRIP ? LOC_STRIPPED_RECORD_BYTES : LOC_RECORD_BYTES;
    for (;;) {
        u32 tag, length;
        if (!NextTag(stage, &in, &tag, &length))
            return Fail("the chunk ends before its end tag");
        if (tag == MS_CHUNK_TAG_END)
            return 1;
        if (tag >= LOC_LISTS)
            return Fail("unknown section");
        const u32 count = in.U16();
        if (!in.ok || !in.Fits(count, recordBytes))
            return Fail("a list is cut off");
        if (stage != MAP_STAGE_STRIP && length != 2 + (u64)count * recordBytes)
            return Fail("a list's length does not match its count");
        TGrowArray<MapLocation>& list = locations->lists[tag];
        list.Grow(list.Count() + count, list.Count());
        for (u32 i = 0; i < count; ++i) {
            if (stage == MAP_STAGE_STRIP) {
                list.Add(Expand(&in));
            } else {
                MapLocation* location = list.New();
                location->x = in.F32();
                location->y = in.F32();
                location->value = in.F32();
                location->angle = in.F32();
            }
        }
    }
}

u32 LocBloat(u32 srcBytes, const u8* srcData, TGrowArray<u8>* dst) {
    ASSERT(srcData || !srcBytes);
    ASSERT(dst);
    const u32 start = dst->Count();
    MsReader in(srcData, srcBytes);
    if (!Header(&in))
        return 0;
    dst->Append(srcData, LOC_HEADER_BYTES);
    for (;;) {
        u32 tag, length;
        if (!NextTag(MAP_STAGE_STRIP, &in, &tag, &length)) {
            dst->Shrink(start);
            return Fail("the chunk ends before its end tag");
        }
        if (tag >= LOC_LISTS && tag != MS_CHUNK_TAG_END) {
            dst->Shrink(start);
            return Fail("unknown section");
        }
        u32 sizePos;
        MsChunkWriteTag(MAP_STAGE_BLOAT, tag, 0, &sizePos, dst);
        if (tag == MS_CHUNK_TAG_END)
            return 1;
        const u32 count = in.U16();
        if (!in.ok || !in.Fits(count, LOC_STRIPPED_RECORD_BYTES)) {
            dst->Shrink(start);
            return Fail("a list is cut off");
        }
        MsChunkWriteU16(dst, (u16)count);
        for (u32 i = 0; i < count; ++i) {
            // x and y go over as they are stored, bit for bit.
            dst->Append(in.at, 8);
            const MapLocation location = Expand(&in);
            MsWriteF32(dst, location.value);
            MsWriteF32(dst, location.angle);
        }
        MsChunkEndTag(MAP_STAGE_BLOAT, sizePos, dst);
    }
}
