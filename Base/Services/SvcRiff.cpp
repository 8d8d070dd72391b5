#include "Base/Services/SvcRiff.h"

#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlHash.h"
#include "Base/Rtl/RtlLog.h"

namespace {

struct RiffChunk : THashKeyVal<u32> {
    explicit RiffChunk(u32 chunkId) : THashKeyVal<u32>(chunkId) {}
    u32 Id() const { return m_value; }

    u32 flags = 0;
    u32 readLock = 0;
    const u8* data = nullptr;
    u32 bytes = 0;  // 0: no data
    TGrowArray<u8> writeArray{256};
    THashLink<RiffChunk> hashLink;
};

class CRiff : public CHandleObject {
public:
    ~CRiff() override {
        while (RiffChunk* chunk = chunks.Head()) {
            chunks.Remove(chunk);
            delete chunk;
        }
        if (!(flags & RIFF_FLAG_NO_COPY))
            MemFree(data);
    }

    u32 type = RIFF_TYPE_INVALID;
    u32 flags = 0;
    u32 bytes = 0;  // the size of the file if written now
    u8* data = nullptr;
    HASH_DECLARE(RiffChunk, THashKeyVal<u32>, hashLink) chunks;
};

u32 ReadU32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

void WriteU32(u8* p, u32 value) {
    p[0] = (u8)value;
    p[1] = (u8)(value >> 8);
    p[2] = (u8)(value >> 16);
    p[3] = (u8)(value >> 24);
}

CRiff* GetRiff(HRiff handle) {
    CRiff* riff = dynamic_cast<CRiff*>(HandleGetObject(handle, 0));
    ASSERT(riff);
    return riff;
}

RiffChunk* AddChunk(CRiff* riff, u32 chunkId) {
    RiffChunk* chunk = new RiffChunk(chunkId);
    riff->chunks.Add(chunk);
    return chunk;
}

void AssertCreateFlags(const CRiff* riff) {
    ASSERT(riff->flags & (RIFF_CREATE_WRITE | RIFF_CREATE_APPEND));
}

}  // namespace

u32 RiffGetType(u32 dataBytes, const void* data) {
    ASSERT(data);
    if (dataBytes < sizeof(RiffHdr))
        return RIFF_TYPE_INVALID;
    const u8* p = static_cast<const u8*>(data);
    if (ReadU32(p) != RIFF_SIGNATURE || p[4] >= RIFF_TYPES)
        return RIFF_TYPE_INVALID;
    return p[4];
}

HRiff RiffOpen(u32 flags, u32 dataBytes, const void* data) {
    ASSERT(data || !dataBytes);
    // The bytes come from files: a caller that skipped RiffGetType gets an
    // error, not a stop. A type byte of 0 opens, as it always has.
    const u8* hdr = static_cast<const u8*>(data);
    if (dataBytes < sizeof(RiffHdr) || ReadU32(hdr) != RIFF_SIGNATURE || hdr[4] >= RIFF_TYPES) {
        LogMsg(LOG_ERROR, u"Riff: Not a chunk file (%u bytes)", dataBytes);
        return nullptr;
    }

    CRiff* riff = new CRiff;
    riff->flags = flags;
    if (flags & RIFF_FLAG_NO_COPY)
        riff->data = (u8*)const_cast<void*>(data);
    else
        riff->data = (u8*)MemDup(data, dataBytes, 0, __FILE__, __LINE__);
    riff->type = hdr[4];
    riff->bytes = sizeof(RiffHdr);

    // Every length is checked against what remains, so a cut-off or corrupt
    // tail ends the walk and never reads past the buffer.
    const u8* p = riff->data + sizeof(RiffHdr);
    u32 remain = dataBytes - (u32)sizeof(RiffHdr);
    while (remain >= sizeof(ChunkHdr)) {
        const u32 id = ReadU32(p);
        const u32 bytes = ReadU32(p + 4);
        if (bytes > remain - sizeof(ChunkHdr))
            break;
        p += sizeof(ChunkHdr);
        remain -= (u32)sizeof(ChunkHdr);
        if (!bytes) {
            LogMsgThrottled(LOG_PERF, __FILE__, __LINE__, u"Riff: Discarding zero byte chunk %u", id);
            continue;
        }
        RiffChunk* chunk = riff->chunks.Find(id);
        if (!chunk)
            chunk = AddChunk(riff, id);
        else if (chunk->bytes)
            riff->bytes -= chunk->bytes + (u32)sizeof(ChunkHdr);
        chunk->data = p;
        chunk->bytes = bytes;
        riff->bytes += bytes + (u32)sizeof(ChunkHdr);
        p += bytes;
        remain -= bytes;
    }
    return HandleCreate(riff, "HRiff", 0, nullptr, nullptr);
}

HRiff RiffCreate(u32 type) {
    ASSERT(type != RIFF_TYPE_INVALID && type < RIFF_TYPES);
    CRiff* riff = new CRiff;
    riff->type = type;
    riff->flags = RIFF_CREATE_WRITE;
    riff->bytes = sizeof(RiffHdr);
    return HandleCreate(riff, "HRiff", 0, nullptr, nullptr);
}

const void* RiffChunkLock(HRiff handle, u32 chunkId, u32* bytes) {
    CRiff* riff = GetRiff(handle);
    ASSERT(bytes);
    RiffChunk* chunk = riff->chunks.Find(chunkId);
    if (!chunk || !chunk->bytes) {
        if (chunk)
            ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
        *bytes = 0;
        return nullptr;
    }
    ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
    ++chunk->readLock;
    *bytes = chunk->bytes;
    return chunk->data;
}

void RiffChunkUnlock(HRiff handle, u32 chunkId) {
    CRiff* riff = GetRiff(handle);
    RiffChunk* chunk = riff->chunks.Find(chunkId);
    ASSERT(chunk);
    ASSERT(chunk->readLock);
    ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
    --chunk->readLock;
}

TGrowArray<u8>* RiffChunkWriteLock(HRiff handle, u32 chunkId) {
    CRiff* riff = GetRiff(handle);
    AssertCreateFlags(riff);
    RiffChunk* chunk = riff->chunks.Find(chunkId);
    if (!chunk) {
        chunk = AddChunk(riff, chunkId);
    } else {
        ASSERT(!(riff->flags & RIFF_CREATE_APPEND));
        ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
        ASSERT(!chunk->readLock);
        // A chunk without data was never counted in the total.
        if (chunk->bytes) {
            ASSERT(riff->bytes > chunk->bytes + sizeof(ChunkHdr));
            riff->bytes -= chunk->bytes + (u32)sizeof(ChunkHdr);
        }
    }
    chunk->data = nullptr;
    chunk->bytes = 0;
    chunk->writeArray.Shrink(0);
    chunk->flags |= CHUNK_FLAG_WRITE_LOCK;
    return &chunk->writeArray;
}

void RiffChunkWriteUnlock(HRiff handle, u32 chunkId) {
    CRiff* riff = GetRiff(handle);
    AssertCreateFlags(riff);
    RiffChunk* chunk = riff->chunks.Find(chunkId);
    ASSERT(chunk);
    ASSERT(chunk->flags & CHUNK_FLAG_WRITE_LOCK);
    const u32 count = chunk->writeArray.Count();
    ASSERT(count <= 0xFFFFFFFFu - sizeof(ChunkHdr) - riff->bytes);
    chunk->data = chunk->writeArray.Ptr();
    chunk->bytes = count;
    chunk->flags &= ~CHUNK_FLAG_WRITE_LOCK;
    if (count)
        riff->bytes += count + (u32)sizeof(ChunkHdr);
}

void RiffWrite(HRiff handle, TGrowArray<u8>* buffer) {
    CRiff* riff = GetRiff(handle);
    ASSERT(buffer);
    const u32 start = buffer->Count();
    ASSERT(riff->bytes <= 0xFFFFFFFFu - start);
    buffer->SetCount(start + riff->bytes);
    u8* ptr = buffer->Ptr() + start;
    WriteU32(ptr, RIFF_SIGNATURE);
    ptr[4] = (u8)riff->type;
    ptr += sizeof(RiffHdr);
    const u8* term = buffer->Ptr() + start + riff->bytes;
    for (RiffChunk* chunk = riff->chunks.Head(); chunk; chunk = riff->chunks.Next(chunk)) {
        ASSERT(!(chunk->flags & CHUNK_FLAG_WRITE_LOCK));
        if (!chunk->bytes)
            continue;
        const u8* chunkTerm = ptr + sizeof(ChunkHdr) + chunk->bytes;
        ASSERT(chunkTerm <= term);
        WriteU32(ptr, chunk->Id());
        WriteU32(ptr + 4, chunk->bytes);
        std::memcpy(ptr + sizeof(ChunkHdr), chunk->data, chunk->bytes);
        ptr += sizeof(ChunkHdr) + chunk->bytes;
    }
    ASSERT(ptr == term);
}
