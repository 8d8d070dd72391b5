// Tagged sub-chunks inside a map chunk's data, shared by every map chunk
// reader and writer.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

// The stage says how a tag is stored: the stripped stage stores the tag byte
// alone (the chunk's format gives the body's size); the raw and bloated
// stages store the tag byte and a u32 little-endian body length.
enum : u32 {
    MAP_STAGE_RAW = 0,
    MAP_STAGE_STRIP = 1,
    MAP_STAGE_BLOAT = 2,
};
// The tag that ends a chunk's tagged sub-chunks.
constexpr u32 MS_CHUNK_TAG_END = 255;
// Nonzero when the next sub-chunk has the tag and, with a length, its whole
// body lies before end (outBytes, may be null, takes the length; null in the
// stripped stage). A header that does not fit leaves the cursor; one that
// fits is passed whether or not the tag matched.
u32 MsChunkReadTag(u32 stage, const u8** cursor, const u8* end, u32 tag, u32* outBytes);
// Reads whatever header comes next the same way: 0 when it does not fit.
u32 MsChunkReadAnyTag(u32 stage, const u8** cursor, const u8* end, u32* outTag, u32* outBytes);
// Reads the end tag's header.
u32 MsChunkReadEnd(u32 stage, const u8** cursor, const u8* end);
// Appends a header; outSizePos (may be null) takes the offset of its length
// field, for MsChunkEndTag when the length is known only after the body.
void MsChunkWriteTag(u32 stage, u32 tag, u32 bytes, u32* outSizePos, TGrowArray<u8>* out);
// Sets the length at sizePos to the bytes appended after the field.
void MsChunkEndTag(u32 stage, u32 sizePos, TGrowArray<u8>* out);
// Passes the next header and its body (not in the stripped stage). 0 when the
// header does not fit (cursor unchanged) or the body runs past end (cursor at
// end: never beyond the buffer).
u32 MsChunkSkip(u32 stage, const u8** cursor, const u8* end);
// Appends two bytes, low byte first.
void MsChunkWriteU16(TGrowArray<u8>* out, u16 value);
// Appends a chunk's bytes unchanged (the bloat of chunks whose stages are
// alike).
void MsChunkCopy(u32 bytes, const u8* data, TGrowArray<u8>* out);
