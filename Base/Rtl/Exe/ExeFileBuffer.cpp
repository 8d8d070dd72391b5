// Data buffers of the file layer: reference-counted, locked by readers,
// read or written whole by one overlapped operation at a time.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlStr.h"
#include "ExeFileInt.h"

namespace {
constexpr u32 BUFFER_MAGIC = 0x46627566;  // "fubF"
}

CExeFileBuffer* ExeBufferCreate(u32 bytes) {
    void* block = MEMALLOC(CExeFileBuffer::HEAD_BYTES + (std::size_t)bytes + 2, 0);
    auto* buffer = new (block) CExeFileBuffer{};
    buffer->refs = 1;
    buffer->magic = BUFFER_MAGIC;
    buffer->totalBytes = bytes;
    buffer->Data()[bytes] = 0;
    buffer->Data()[bytes + 1] = 0;
    return buffer;
}

void ExeBufferAddRef(CExeFileBuffer* buffer) {
    buffer->refs.fetch_add(1);
}

void ExeBufferRelease(CExeFileBuffer* buffer) {
    const i32 refs = buffer->refs.fetch_sub(1) - 1;
    ASSERT(refs >= 0);
    if (refs)
        return;
    ASSERT(buffer->op == OP_READY);
    buffer->magic = 0;
    buffer->~CExeFileBuffer();
    MemFree(buffer);
}

CExeFileBuffer* ExeBufferFromData(const void* data) {
    ASSERT(data);
    auto* buffer = reinterpret_cast<CExeFileBuffer*>(const_cast<u8*>(static_cast<const u8*>(data)) -
                                                     CExeFileBuffer::HEAD_BYTES);
    ASSERTMSG(buffer->magic == BUFFER_MAGIC, "data of a file buffer");
    return buffer;
}

void ExeBufferLock(CExeFileBuffer* buffer) {
    if (!buffer->lockCount++)
        ExeBufferAddRef(buffer);
}

void ExeBufferUnlock(CExeFileBuffer* buffer) {
    ASSERTMSG(buffer->lockCount, "m_lockCount");
    if (!--buffer->lockCount)
        ExeBufferRelease(buffer);
}

void ExeBufferIssue(CExeFileBuffer* buffer, CExeOsFile* owner, bool write, u64 offset, u32 bytes,
                    bool notifyOwner) {
    ASSERTMSG(buffer->op == OP_READY, "m_op == OP_READY");
    ASSERT(owner->conn);
    ASSERT(write ? bytes <= buffer->totalBytes && !buffer->checkCrc : bytes == buffer->totalBytes);
    ASSERT(bytes);
    ExeBufferAddRef(buffer);
    ExeOsFileAddRef(owner);
    buffer->owner = owner;
    if (notifyOwner)
        ExeOsFileBeginIo(owner);
    ExeFileAddInFlight(bytes);
    buffer->corrupt = false;
    buffer->op = write ? OP_WRITING : OP_READING;
    buffer->ioFile = owner->conn;
    const u32 param = notifyOwner ? 1 : 0;
    // The completion takes the file lock, which the caller holds: it cannot
    // run before the io id is stored.
    buffer->ioId = write ? IoFileWrite(owner->conn, offset, buffer->Data(), bytes, IO_FILE_RW_NOTIFY, param)
                         : IoFileRead(owner->conn, offset, buffer->Data(), bytes, IO_FILE_RW_NOTIFY, param);
}

void ExeBufferWait(CExeFileBuffer* buffer, std::unique_lock<std::mutex>& lock) {
    while (buffer->op != OP_READY) {
        const ExeFileHandle conn = buffer->ioFile;
        const u32 ioId = buffer->ioId;
        lock.unlock();
        // The platform's object lives while the operation is out; once it is
        // done the completion may still be on its way to the file lock.
        IoFileWait(conn, ioId, EXE_INFINITE);
        lock.lock();
        if (buffer->op != OP_READY && buffer->ioId == ioId) {
            lock.unlock();
            ExeSleep(0);
            lock.lock();
        }
    }
}

//============================================================================
// Unlocking and text
//============================================================================
void ExeFileUnlockData(const void* data) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    ExeBufferUnlock(ExeBufferFromData(data));
}

wchar* ExeFileDataToText(const void* data, u32 bytes, u32* outBytes) {
    ASSERT(data);
    ASSERT(outBytes);
    if (StrTextIsWide(data, bytes)) {
        // Already little-endian UTF-16 with its mark: the lock stays on the data.
        *outBytes = bytes & ~1u;
        return (wchar*)const_cast<void*>(data);
    }
    unsigned chars = 0;
    wchar* text = StrTextToWide(data, bytes, &chars);
    CExeFileBuffer* buffer = ExeBufferCreate(chars * (u32)sizeof(wchar));
    std::memcpy(buffer->Data(), text, chars * sizeof(wchar));
    MemFree(text);
    *outBytes = buffer->totalBytes;
    std::lock_guard<std::mutex> lock(ExeFileLock());
    // The new buffer's only reference is its lock.
    ExeBufferLock(buffer);
    ExeBufferRelease(buffer);
    ExeBufferUnlock(ExeBufferFromData(data));
    return reinterpret_cast<wchar*>(buffer->Data());
}
