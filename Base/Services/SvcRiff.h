// Chunk files: a 5-byte header ("ffqe" and a type byte) followed by chunks
// {u32 id, u32 bytes, data}, little-endian, unaligned, back to back. The whole
// file is in memory; the container never touches the disk.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"

using HRiff = HandleRec*;

constexpr u32 RIFF_SIGNATURE = 0x65716666;  // "ffqe" in file order

enum : u32 {
    RIFF_TYPE_INVALID = 0,
    RIFF_TYPES = 9,  // kinds 1 to 8 are chosen by the owning modules
};

enum : u32 {
    RIFF_FLAG_NO_COPY = 1,   // the buffer is the caller's; it must outlive the file
    RIFF_CREATE_WRITE = 2,   // chunks may be written and rewritten
    RIFF_CREATE_APPEND = 4,  // new chunks may be written, existing ones not
};

enum : u32 {
    CHUNK_FLAG_WRITE_LOCK = 1,
};

#pragma pack(push, 1)
struct RiffHdr {
    u32 signature;
    u8 type;
};
struct ChunkHdr {
    u32 id;
    u32 bytes;
};
#pragma pack(pop)
static_assert(sizeof(RiffHdr) == 5 && sizeof(ChunkHdr) == 8);

// The type byte (1 to 8) of a valid header, else 0. Callers test every buffer
// with it before RiffOpen and report their own errors.
u32 RiffGetType(u32 dataBytes, const void* data);
// Null with a log line when the buffer is shorter than the header or the
// header is invalid. Chunks of length 0 are dropped (logged); a chunk that
// runs past the end and everything after it is ignored; a repeated id
// replaces the earlier data.
HRiff RiffOpen(u32 flags, u32 dataBytes, const void* data);
HRiff RiffCreate(u32 type);

// Read lock: the chunk's data (any alignment) and its length, or null and 0
// when the chunk is absent or empty (then no lock is taken).
const void* RiffChunkLock(HRiff riff, u32 chunkId, u32* bytes);
void RiffChunkUnlock(HRiff riff, u32 chunkId);

// Write lock: the chunk's array, emptied; a new id is added after all others.
TGrowArray<u8>* RiffChunkWriteLock(HRiff riff, u32 chunkId);
// Commits the array's contents; an empty chunk is kept but never written.
void RiffChunkWriteUnlock(HRiff riff, u32 chunkId);

// Appends the whole file to buffer.
void RiffWrite(HRiff riff, TGrowArray<u8>* buffer);
