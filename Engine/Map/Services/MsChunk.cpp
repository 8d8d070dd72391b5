// Tagged sub-chunks of map chunk data: every read is bounded by end, so that
// chunk bytes from a file never read past their buffer.
#include "Engine/Map/Services/MsChunk.h"

#include "Base/Os/OsErr.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// A tag byte alone, or a tag byte and the four bytes of its u32 length.
u32 HeaderBytes(u32 stage) {
    return stage == MAP_STAGE_STRIP ? 1 : 5;
}

// Passes the header when it fits; false (cursor unchanged) when it does not.
bool ReadHeader(u32 stage, const u8** cursor, const u8* end, u32* tag, u32* bytes) {
    ASSERT(cursor);
    const u8* at = *cursor;
    // The order test comes first: with the cursor past end, the difference cast to u32 would be
    // huge and the header would seem to fit. With 3 bytes left, a raw header fails on 3 < 5 and a
    // stripped one passes.
    if (at > end || (u32)(end - at) < HeaderBytes(stage))
        return false;
    *tag = at[0];
    *bytes = stage == MAP_STAGE_STRIP ? 0 : MsReader(at + 1, 4).U32();
    *cursor = at + HeaderBytes(stage);
    return true;
}

// Compares with the bytes left instead of adding to the cursor, so a length near the u32 limit
// cannot overflow a pointer. ReadHeader must have succeeded first, which keeps cursor <= end. In
// the stripped stage nothing is checked here, so the body's reader has to bound itself.
bool BodyFits(u32 stage, const u8* cursor, const u8* end, u32 bytes) {
    return stage == MAP_STAGE_STRIP || bytes <= (u32)(end - cursor);
}

}  // namespace

u32 MsChunkReadTag(u32 stage, const u8** cursor, const u8* end, u32 tag, u32* outBytes) {
    ASSERT(tag < 256);
    if (stage == MAP_STAGE_STRIP)
        ASSERTMSG(outBytes == nullptr, "bytes == NULL");
    u32 found, bytes;
    if (!ReadHeader(stage, cursor, end, &found, &bytes))
        return 0;
    if (outBytes)
        *outBytes = bytes;
    // A caller that wants to try another tag after a mismatch must keep its own copy of the
    // cursor. outBytes is already set by then, even when the result is 0.
    return found == tag && BodyFits(stage, *cursor, end, bytes);
}

u32 MsChunkReadAnyTag(u32 stage, const u8** cursor, const u8* end, u32* outTag, u32* outBytes) {
    ASSERT(outTag);
    u32 bytes;
    if (!ReadHeader(stage, cursor, end, outTag, &bytes))
        return 0;
    if (outBytes)
        *outBytes = bytes;
    return BodyFits(stage, *cursor, end, bytes);
}

u32 MsChunkReadEnd(u32 stage, const u8** cursor, const u8* end) {
    return MsChunkReadTag(stage, cursor, end, MS_CHUNK_TAG_END, nullptr);
}

void MsChunkWriteTag(u32 stage, u32 tag, u32 bytes, u32* outSizePos, TGrowArray<u8>* out) {
    ASSERT(tag < 256);
    ASSERT(out);
    out->Add((u8)tag);
    if (stage == MAP_STAGE_STRIP)
        return;
    // Taken after the tag byte, so it is the length field's own offset. An offset stays valid when
    // the array grows and moves its storage; a pointer might not.
    if (outSizePos)
        *outSizePos = out->Count();
    MsWriteU32(out, bytes);
}

void MsChunkEndTag(u32 stage, u32 sizePos, TGrowArray<u8>* out) {
    ASSERT(stage != MAP_STAGE_STRIP);
    ASSERT(out && sizePos <= out->Count() && out->Count() - sizePos >= 4);
    // With the field at 11 and 35 bytes in the array, the body is 35 - 11 - 4 = 20 bytes. Nested
    // sub-chunks count too, so call this once the whole body is appended.
    const u32 bytes = out->Count() - sizePos - 4;
    u8* field = out->Ptr() + sizePos;
    for (u32 i = 0; i < 4; ++i)
        field[i] = (u8)(bytes >> (8 * i));
}

u32 MsChunkSkip(u32 stage, const u8** cursor, const u8* end) {
    ASSERT(stage != MAP_STAGE_STRIP);
    u32 tag, bytes;
    if (!ReadHeader(stage, cursor, end, &tag, &bytes))
        return 0;
    if (!BodyFits(stage, *cursor, end, bytes)) {
        *cursor = end;
        return 0;
    }
    *cursor += bytes;
    return 1;
}

void MsChunkWriteU16(TGrowArray<u8>* out, u16 value) {
    ASSERT(out);
    const u8 bytes[2] = {(u8)value, (u8)(value >> 8)};
    out->Append(bytes, 2);
}

void MsChunkCopy(u32 bytes, const u8* data, TGrowArray<u8>* out) {
    ASSERT(out && (data || !bytes));
    out->Append(data, bytes);
}
