// The file layer's side of the archive copy: each single step the engine's
// copy asks for, each under the file lock for its own run only.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "ExeFileInt.h"

namespace {
// Lives on the stack of ExeFileCopyArchive and reaches each step as the untyped host pointer, so
// it is valid only during that call.
struct CopyHost {
    ExeFileArchive* source;
    ExeFileArchive* destination;
};

CopyHost* Host(void* host) {
    return static_cast<CopyHost*>(host);
}

void EnumerateDest(void* host, TGrowArray<ExeArchiveRecord>* out) {
    ExeFileEnumerate(Host(host)->destination, out);
}

// Goes through the archive's commit switch, so a commit hold on the destination still keeps auto
// commit off.
void SetDestAutoCommit(void* host, bool on) {
    ExeFileArchiveSetCommit(Host(host)->destination, on ? 1 : 0);
}

// The limit belongs to the whole file layer, not to this copy's archives. ExeFileSetThrottle takes
// no lock itself, so it is taken here.
void SetThrottle(void*, u32 bytesInFlight) {
    std::lock_guard<std::mutex> lock(ExeFileLock());
    ExeFileSetThrottle(bytesInFlight);
}

const void* LockSource(void* host, u32 fileId, u32 stream, u32* bytes, u32* extraBytes) {
    u32 opened = 0;
    ExeFileArchive* source = Host(host)->source;
    ExeFileOpen(source, fileId, ExeFileOpenParams{stream, FILE_OPEN_READ, &opened});
    // opened stays zero when the stream could not be opened; the null result reports that, and
    // there is nothing to close.
    if (!opened)
        return nullptr;
    const void* data = ExeFileLockStored(source, fileId, stream, bytes, extraBytes);
    // The lock keeps the data; the stream itself may go.
    ExeFileClose(source, fileId, stream, &opened);
    return data;
}

// data must be the pointer LockSource returned, because the buffer head is found at a fixed
// distance before it.
void ReleaseSource(void*, u32, u32, const void* data) {
    ExeFileUnlockData(data);
}

void WriteDest(void* host, u32 fileId, u32 stream, const void* data, u32 bytes, u32 extraBytes) {
    ASSERT(extraBytes <= bytes);
    CExeFileBuffer* buffer = ExeBufferCreate(bytes);
    // The destination gets a buffer of its own, so the source data can be unlocked independently
    // of this write.
    std::memcpy(buffer->Data(), data, bytes);
    buffer->extraBytes = extraBytes;
    u32 opened = 0;
    ExeFileArchive* destination = Host(host)->destination;
    ExeFileWriteStored(destination, fileId, stream, buffer, &opened);
    ExeFileClose(destination, fileId, stream, &opened);
}

bool GetDestLinkRange(void* host, u32 fileId, u32* lowest, u32* highest) {
    return ExeFileGetIdRange(Host(host)->destination, fileId, lowest, highest);
}

bool DeleteDest(void* host, u32 fileId) {
    return ExeFileDelete(Host(host)->destination, fileId);
}

bool LinkDest(void* host, u32 linkFileId, u32 existingFileId) {
    return ExeFileLink(Host(host)->destination, linkFileId, existingFileId);
}

// The entries are positional and must follow the field order of ExeArchiveCopyOps.
const ExeArchiveCopyOps s_copyOps = {EnumerateDest, SetDestAutoCommit, SetThrottle, LockSource, ReleaseSource,
                                     WriteDest,     GetDestLinkRange,  DeleteDest,  LinkDest};
}  // namespace

// The caller must not hold the file lock: the steps take it themselves and it is not recursive. An
// empty record list is refused by assertion.
void ExeFileCopyArchive(ExeFileArchive* source, ExeFileArchive* destination, TGrowArray<ExeArchiveRecord>* sourceRecords,
                        ExeFileCopyProgressProc progress, void* progressArg, u32* canceled) {
    ASSERT(source && destination);
    ASSERT(sourceRecords && sourceRecords->Count());
    ASSERT(progress && canceled);
    CopyHost host{source, destination};
    ExeArchiveCopy(s_copyOps, &host, sourceRecords, progress, progressArg, canceled);
}
