// Streams of an archive: opening starts one read of the stored bytes, the
// first lock waits for it, checks the trailer and decompresses once; writing
// compresses into a new buffer that the engine writes from directly.
#include <cstring>

#include "Base/Compress/Compress.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "ExeFileInt.h"

namespace {
// Each record starts with a u16 length, which counts these four bytes too, and a u16 type.
constexpr u32 TRAILER_RECORD_HEAD = 4;
constexpr u16 TRAILER_TYPE_SIZE = 0x8001;  // u32: the payload's size after decompression
constexpr u16 TRAILER_TYPE_RESERVED = 0x8000;  // this and above: must be understood
constexpr u32 TRAILER_SIZE_BYTES = 8;

u32 ReadU32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

u16 ReadU16(const u8* p) {
    return (u16)(p[0] | p[1] << 8);
}

void WriteU32(u8* p, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        p[i] = (u8)(value >> (8 * i));
}

// The open stream that (file id, stream) names now, or null.
CExeFile* FindLive(ExeFileArchive* archive, u32 fileId, u32 stream) {
    // Goes through the engine's current id, so a stream deleted or replaced since it was opened is
    // not found here.
    u32 uniqueId = 0;
    if (!ExeArchiveHasStream(archive->engine, fileId, stream, &uniqueId))
        return nullptr;
    auto it = archive->streams.find(uniqueId);
    return it == archive->streams.end() ? nullptr : it->second;
}

// The open stream of (file id, stream), also one whose id has gone since.
CExeFile* FindOpen(ExeFileArchive* archive, u32 fileId, u32 stream) {
    // The live stream wins when both exist. A detached one is reached only once the name leads to
    // no open stream.
    if (CExeFile* file = FindLive(archive, fileId, stream))
        return file;
    for (CExeFile* file : archive->detached) {
        if (file->fileId == fileId && file->stream == stream)
            return file;
    }
    return nullptr;
}

// Each stream reference carries one on the archive, so the archive outlives its open streams.
// ExeFileStreamRelease gives back both.
void StreamAddRef(CExeFile* file) {
    ++file->refs;
    ExeOsFileAddRef(file->archive);
}

// Parses the trailer at the end of the data: false when it is corrupt, else
// *decodedBytes is the size after decompression (0: not compressed).
bool ParseTrailer(const u8* data, u32 totalBytes, u32 extraBytes, u32* decodedBytes) {
    *decodedBytes = 0;
    if (extraBytes > totalBytes)
        return false;
    // With totalBytes 108 and extraBytes 8, the records start at offset 100 and the payload is the
    // first 100 bytes. Without a trailer the loop does not run and the data counts as
    // uncompressed.
    const u8* p = data + totalBytes - extraBytes;
    u32 left = extraBytes;
    while (left) {
        if (left < TRAILER_RECORD_HEAD)
            return false;
        const u16 length = ReadU16(p);
        const u16 type = ReadU16(p + 2);
        // The lower bound also keeps the loop moving, since a length of zero would never advance
        // p. The upper bound keeps the record inside the trailer.
        if (length < TRAILER_RECORD_HEAD || length > left)
            return false;
        if (type == TRAILER_TYPE_SIZE) {
            if (length != TRAILER_SIZE_BYTES)
                return false;
            *decodedBytes = ReadU32(p + 4);
        } else if (type >= TRAILER_TYPE_RESERVED) {
            return false;
        }
        p += length;
        left -= length;
    }
    return true;
}

void MarkCorrupt(ExeFileArchive* archive, CExeFile* file, CExeFileBuffer* buffer) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "File 0x%x stream 0x%x is corrupt", file->fileId, file->stream);
    // Zeroing both sizes makes the stream look empty to later callers, and the flag keeps Decode
    // from parsing it again. ExeFileLockStored relies on this too, as it reads the sizes
    // afterwards.
    buffer->extraBytes = 0;
    buffer->totalBytes = 0;
    buffer->corrupt = true;
    if (archive->writable)
        ExeArchiveRequestRepair(archive->engine);
}

// Decodes the locked buffer of file; returns the locked data and its size.
void* Decode(ExeFileArchive* archive, CExeFile* file, CExeFileBuffer* buffer, u32* bytes) {
    u32 decodedBytes = 0;
    if (buffer->corrupt || !ParseTrailer(buffer->Data(), buffer->totalBytes, buffer->extraBytes, &decodedBytes) ||
        decodedBytes > FILE_MAX_STREAM_BYTES) {
        MarkCorrupt(archive, file, buffer);
        *bytes = 0;
        // The buffer stays locked on failure as well, so the caller owes an unlock even for zero
        // bytes.
        return buffer->Data();
    }
    const u32 payload = buffer->totalBytes - buffer->extraBytes;
    if (!decodedBytes) {
        *bytes = payload;
        return buffer->Data();
    }
    CExeFileBuffer* decoded = ExeBufferCreate(decodedBytes);
    // Decompresses into a separate buffer, so a failure leaves the stream with its own buffer,
    // which is then marked corrupt.
    if (!CmpDecompress(decoded->Data(), decodedBytes, buffer->Data(), payload, nullptr, 0)) {
        ExeBufferRelease(decoded);
        MarkCorrupt(archive, file, buffer);
        *bytes = 0;
        return buffer->Data();
    }
    // The stream's reference moves to the decoded buffer; later locks find it.
    ExeBufferUnlock(buffer);
    if (file->buffer == buffer) {
        file->buffer = decoded;
        ExeBufferRelease(buffer);
    }
    ExeBufferLock(decoded);
    // If the stream did not take the decoded buffer over, the creation reference is dropped and
    // only the lock keeps it.
    if (file->buffer != decoded)
        ExeBufferRelease(decoded);
    *bytes = decodedBytes;
    return decoded->Data();
}
}  // namespace

void ExeFileStreamRelease(CExeFile* file) {
    ExeFileArchive* archive = file->archive;
    ASSERT(file->refs);
    if (!--file->refs) {
        if (file->idSet) {
            auto it = archive->streams.find(file->uniqueId);
            // After ExeFileDetachStale the same id may belong to a newer object, whose entry must
            // stay.
            if (it != archive->streams.end() && it->second == file)
                archive->streams.erase(it);
        }
        for (auto it = archive->detached.begin(); it != archive->detached.end(); ++it) {
            if (*it == file) {
                archive->detached.erase(it);
                break;
            }
        }
        if (file->buffer)
            ExeBufferRelease(file->buffer);
        delete file;
    }
    // Comes last and at each release, not just the final one, because StreamAddRef took an archive
    // reference each time. The archive is used up to here.
    ExeOsFileRelease(archive);
}

// Brings the tables back in line with the engine after file ids were deleted or changed. A stream
// whose name no longer leads to its own id moves to detached, where FindOpen still finds it, so
// open handles can go on reading and closing.
void ExeFileDetachStale(ExeFileArchive* archive) {
    // A write stays readable from its contents while its stream lives under
    // any id: a stream moved aside is still on its way to disk.
    for (auto it = archive->writing.begin(); it != archive->writing.end();) {
        if (ExeArchiveStreamExists(archive->engine, it->first))
            ++it;
        else
            it = archive->writing.erase(it);
    }
    for (auto it = archive->streams.begin(); it != archive->streams.end();) {
        CExeFile* file = it->second;
        u32 uniqueId = 0;
        if (ExeArchiveHasStream(archive->engine, file->fileId, file->stream, &uniqueId) && uniqueId == file->uniqueId) {
            ++it;
            continue;
        }
        // Added to detached before it leaves streams, so the object stays reachable by the
        // archive. No reference changes hands, as neither table holds one.
        archive->detached.push_back(file);
        it = archive->streams.erase(it);
    }
}

//============================================================================
// Opening and closing
//============================================================================
bool ExeFileOpen(ExeFileArchive* archive, u32 fileId, const ExeFileOpenParams& params) {
    ASSERT(archive);
    ASSERT(fileId);
    ASSERT(params.opened);
    ASSERT(!*params.opened);
    // Only the low eight bits name the stream: 0x1ff means 0xff.
    const u32 stream = params.stream & 0xff;
    std::unique_lock<std::mutex> lock(ExeFileLock());
    ASSERT(archive->engine);
    if (!(params.flags & FILE_OPEN_READ)) {
        if (params.flags & FILE_OPEN_WRITE)
            return true;
        u32 uniqueId;
        return ExeArchiveHasStream(archive->engine, fileId, stream, &uniqueId);
    }
    ExeFileThrottleWait(lock);
    u32 size = 0, extraBytes = 0, uniqueId = 0;
    if (ExeArchiveFindStream(archive->engine, fileId, stream, &size, &extraBytes, &uniqueId)) {
        // A second open of the same stream shares the object and its buffer, so the bytes are read
        // and decoded once.
        auto it = archive->streams.find(uniqueId);
        CExeFile* file = it != archive->streams.end() ? it->second : nullptr;
        if (!file) {
            file = new CExeFile;
            file->fileId = fileId;
            file->stream = (u8)stream;
            file->uniqueId = uniqueId;
            file->idSet = true;
            file->archive = archive;
            archive->streams[uniqueId] = file;
            // The stream was written and closed, but the write is not finished. Its contents come
            // from the buffer being written, as the disk may not hold them yet.
            auto pending = archive->writing.find(uniqueId);
            if (pending != archive->writing.end()) {
                file->buffer = pending->second.buffer;
                ExeBufferAddRef(file->buffer);
                StreamAddRef(file);
                *params.opened = 1;
                return true;
            }
            // The open still succeeds with an empty buffer marked corrupt. The first
            // ExeFileLockData then logs it and returns zero bytes.
            const bool tooLarge = size > FILE_MAX_STREAM_BYTES || extraBytes > size;
            file->buffer = ExeBufferCreate(tooLarge ? 0 : size);
            file->buffer->extraBytes = tooLarge ? 0 : extraBytes;
            if (tooLarge) {
                file->buffer->corrupt = true;
            } else if (size) {
                // Names the stream the engine call below works for, and is cleared right after it.
                // ExeFileWriteStored does the same around its write.
                archive->activeFile = file;
                const u32 crc = ExeArchiveReadStream(archive->engine, uniqueId, file->buffer->Data());
                archive->activeFile = nullptr;
                file->buffer->crc = crc;
                // Set when the engine's call has left a read under way, whose bytes are then to
                // match crc.
                file->buffer->checkCrc = file->buffer->op == OP_READING;
            }
        }
        StreamAddRef(file);
        *params.opened = 1;
    }
    return *params.opened || (params.flags & FILE_OPEN_WRITE);
}

void ExeFileClose(ExeFileArchive* archive, u32 fileId, u32 stream, u32* opened) {
    ASSERT(archive);
    ASSERT(opened);
    std::lock_guard<std::mutex> lock(ExeFileLock());
    // Closing a stream that was never opened, or closing twice, does nothing.
    if (!*opened)
        return;
    *opened = 0;
    // Detached streams are searched too, so a handle can be closed after its file id was deleted.
    CExeFile* file = FindOpen(archive, fileId, stream & 0xff);
    ASSERTMSG(file, "file");
    ExeFileStreamRelease(file);
}

bool ExeFileIsLoaded(ExeFileArchive* archive, u32 fileId, u32 stream) {
    ASSERT(archive);
    std::lock_guard<std::mutex> lock(ExeFileLock());
    CExeFile* file = FindOpen(archive, fileId, stream & 0xff);
    if (!file) {
        LogMsgA(LOG_ERROR, "File 0x%x stream 0x%x deleted while open for reading", fileId, stream & 0xff);
        ErrFatal("file", __FILE__, __LINE__);
    }
    // Says only that the read has ended. Corrupt data shows up later, when ExeFileLockData decodes
    // it.
    return file->buffer->op != OP_READING;
}

// Locks the file's current buffer once any read into it has finished; a
// write may swap the buffer while we wait, so the wait is repeated on the new one.
static CExeFileBuffer* LockReadBuffer(CExeFile* file, std::unique_lock<std::mutex>& lock) {
    for (;;) {
        CExeFileBuffer* buffer = file->buffer;
        // The lock keeps this buffer usable during the wait, even if a write takes it away from
        // the file.
        ExeBufferLock(buffer);
        if (buffer->op == OP_READING)
            ExeBufferWait(buffer, lock);
        if (file->buffer == buffer)
            return buffer;
        ExeBufferUnlock(buffer);
    }
}

void* ExeFileLockData(ExeFileArchive* archive, u32 fileId, u32 stream, u32* bytes) {
    ASSERT(archive);
    ASSERT(bytes);
    std::unique_lock<std::mutex> lock(ExeFileLock());
    CExeFile* file = FindOpen(archive, fileId, stream & 0xff);
    ASSERTMSG(file, "file");
    CExeFileBuffer* buffer = LockReadBuffer(file, lock);
    // Runs with the file lock still held, so no write can swap the buffer while it is decoded.
    return Decode(archive, file, buffer, bytes);
}

//============================================================================
// Writing
//============================================================================
namespace {
// The stored form of data: compressed with its trailer when that saves at
// least the trailer's size, else as it came.
CExeFileBuffer* Encode(const void* data, u32 bytes, u32 flags) {
    CExeFileBuffer* buffer = ExeBufferCreate(bytes);
    if ((flags & FILE_WRITE_UNCOMPRESSED) || !bytes) {
        std::memcpy(buffer->Data(), data, bytes);
        return buffer;
    }
    u32 compressed = bytes;
    CmpCompress(data, bytes, buffer->Data(), &compressed, nullptr, 0, 0);
    // For 1000 bytes, a compressed size of 992 is kept, since 992 + 8 just fits. At 993 the data
    // is stored as it came. The test also ensures that the trailer fits into a buffer of the
    // original size.
    if (compressed + TRAILER_SIZE_BYTES > bytes) {
        // CmpCompress was given this buffer as its output, so the plain bytes are copied in
        // afresh.
        std::memcpy(buffer->Data(), data, bytes);
        return buffer;
    }
    u8* trailer = buffer->Data() + compressed;
    // Gives the bytes 08 00 01 80: length 8, then type 0x8001, low byte first as ParseTrailer
    // reads them.
    WriteU32(trailer, (u32)TRAILER_TYPE_SIZE << 16 | TRAILER_SIZE_BYTES);
    WriteU32(trailer + 4, bytes);
    buffer->totalBytes = compressed + TRAILER_SIZE_BYTES;
    buffer->extraBytes = TRAILER_SIZE_BYTES;
    return buffer;
}
}  // namespace

// Takes over the caller's reference to buffer, which becomes the stream's contents at once, so
// readers see the new data before it is on disk. *opened tells whether the caller already holds a
// handle; it is set to 1 if not.
void ExeFileWriteStored(ExeFileArchive* archive, u32 fileId, u32 stream, CExeFileBuffer* buffer, u32* opened) {
    std::unique_lock<std::mutex> lock(ExeFileLock());
    ASSERT(archive->engine);
    ASSERTMSG(archive->writable, "archive opened for writing");
    ExeFileThrottleWait(lock);
    archive->modified = true;
    // FindOpen would be wrong here: a detached stream belongs to an id that is gone, and the write
    // must create a new one.
    CExeFile* file = FindLive(archive, fileId, stream);
    const bool isNew = !file;
    if (isNew) {
        file = new CExeFile;
        file->fileId = fileId;
        file->stream = (u8)stream;
        file->archive = archive;
    }
    if (!*opened) {
        *opened = 1;
        StreamAddRef(file);
    } else if (isNew) {
        // The caller's stream went with its file id: its reference moves here.
        CExeFile* old = FindOpen(archive, fileId, stream);
        // Taken before the old stream is released, so the archive's count cannot reach zero in
        // between. The new object is in no table yet, so FindOpen above could only find the old
        // one.
        StreamAddRef(file);
        if (old)
            ExeFileStreamRelease(old);
    }
    // Drops just the stream's reference. A reader waiting in LockReadBuffer holds its own lock,
    // notices the change and goes on with the new buffer.
    if (file->buffer)
        ExeBufferRelease(file->buffer);
    file->buffer = buffer;
    archive->activeFile = file;
    const u32 uniqueId = ExeArchiveWriteStream(archive->engine, fileId, stream, buffer->Data(), buffer->totalBytes,
                                               buffer->extraBytes);
    archive->activeFile = nullptr;
    // While the write is under way, ExeFileOpen can serve the contents from here. If it is already
    // over, an entry left by an earlier write under this id is removed.
    if (buffer->op == OP_WRITING)
        archive->writing[uniqueId] = ExeFileArchive::Writing{buffer};
    else
        archive->writing.erase(uniqueId);
    // The engine gives out the id during the write, so a new stream can be listed only now.
    if (isNew) {
        file->uniqueId = uniqueId;
        file->idSet = true;
        archive->streams[uniqueId] = file;
    } else {
        ASSERTMSG(file->uniqueId == uniqueId, "m_uniqueStreamId == uniqueStreamId");
    }
}

void ExeFileWrite(ExeFileArchive* archive, u32 fileId, u32 stream, const void* data, u32 bytes, u32 flags,
                  u32* opened) {
    ASSERT(archive);
    ASSERT(fileId);
    ASSERT(opened);
    ASSERT(data || !bytes);
    // Compressing needs no lock.
    ExeFileWriteStored(archive, fileId, stream & 0xff, Encode(data, bytes, flags), opened);
}

// Gives out the buffer as it is, trailer included, without decompressing. Once ExeFileLockData has
// decoded the stream, that is the decoded buffer. stream must already be within 0 to 0xff, as it
// is not masked here.
const void* ExeFileLockStored(ExeFileArchive* archive, u32 fileId, u32 stream, u32* bytes, u32* extraBytes) {
    std::unique_lock<std::mutex> lock(ExeFileLock());
    CExeFile* file = FindOpen(archive, fileId, stream);
    ASSERTMSG(file, "file");
    CExeFileBuffer* buffer = LockReadBuffer(file, lock);
    u32 decodedBytes = 0;
    if (buffer->corrupt || !ParseTrailer(buffer->Data(), buffer->totalBytes, buffer->extraBytes, &decodedBytes))
        MarkCorrupt(archive, file, buffer);
    *bytes = buffer->totalBytes;
    *extraBytes = buffer->extraBytes;
    return buffer->Data();
}
