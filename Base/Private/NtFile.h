// The overlapped file layer's objects, its I/O threads and its test seams.
#pragma once

#include <atomic>
#include <mutex>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsPath.h"
#include "NtPrivate.h"

// Fields shared by every op of a file.
struct NtFileOp : NtOp {
    // OP_FILE_READ / OP_FILE_WRITE while a finished transfer waits (as a type 6
    // op) for earlier ops, so that its notification keeps queue order; else 0.
    u32 doneType;
};

struct NtOpRw : NtFileOp {
    // 0 before the first issue; the op itself once issued; the parent op in a
    // piece; 0 again in a parent whose own piece finished before its children.
    NtOpRw* parent;
    u32 chunkBytes;  // bytes of this piece
    i32 status;      // errno of the transfer, 0 when it went through
    IoFileRwRecord record;
};

struct NtOpMarker : NtFileOp {
    IoFileQueueRecord record;
};

struct NtOpFlush : NtFileOp {
    IoFileFlushRecord record;
};

struct ExeFile : NtConn {
    // The descriptor stays open until the object goes: transfers of ops that
    // outlive the close must never land in a descriptor reused by another file.
    int fd;
    bool handleOpen;  // false once the opener closed it
    u32 param;
    IoFileNotifyProc notifyProc;
    ExeFile* filePrev;  // open-file list
    ExeFile* fileNext;
    bool fileLinked;
    ExeFile* pendNext;  // retry list
    bool pendLinked;
    i32 queueWrites;  // flushes queued and not yet performed
    u32 sectorSizeMask;
    wchar path[MAX_PATH];
};

// The open-file list and the retry list, guarded by the file-list lock. Lock
// order: an object lock first, then this one; never the other way round.
struct NtFileLists {
    std::mutex lock;
    ExeFile* openHead;
    ExeFile* retryHead;
    ExeFile* retryTail;
    std::atomic<i32> pendingMarkers;  // markers and flushes queued and not yet run
};
extern NtFileLists s_fileLists;

// Open and close (NtFileOpen.cpp): slots IoFileOpen and IoFileClose.
ExeFileHandle NtFileOpen(const wchar* path, IoFileNotifyProc notifyProc, u32* error, u32 flags, u32 param,
                         u64* size, u64* lastWriteTime);
void NtFileClose(ExeFileHandle file, u64 truncateSize);

// Pieces of a split transfer.
constexpr u32 NT_FILE_PIECE_BYTES = 4u << 20;

// ---------------------------------------------------------------------------
// I/O threads: each transfer is a blocking pread/pwrite on one of them; its
// completion is then posted to the completion queue with the bytes moved.
// ---------------------------------------------------------------------------
void NtFileIoStart();
void NtFileIoStop();
// Hands one transfer (op->chunkBytes at op->overlapped.offset) to the threads.
// False: refused for lack of resources (too many bytes already in flight).
bool NtFileIoSubmit(ExeFile* file, NtOpRw* op);

// ---------------------------------------------------------------------------
// Test seams
// ---------------------------------------------------------------------------
// Called on the I/O thread before each transfer; a nonzero result is the errno
// the transfer fails with (nothing is moved). It may block to reorder transfers.
using NtFileTransferHook = int (*)(ExeFileHandle file, u32 opType, u64 offset, u32 bytes);
void NtFileTestSetTransferHook(NtFileTransferHook hook);
// The next count submissions are refused as if resources ran out.
void NtFileTestRefuseIssues(u32 count);
// Sets the io id last handed out (and completed) on a file with no ops.
void NtFileTestSetLastIoId(ExeFileHandle file, u32 ioId);
