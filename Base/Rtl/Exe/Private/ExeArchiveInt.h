// The archive engine: one container file's MFT, directory and free space in
// memory, allocation, commits, opening, repair and copy. The file layer owns
// each engine, supplies its I/O callbacks and calls it under the file lock;
// the engine takes no lock and never touches the OS file itself.
#pragma once

#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

class CExeArchive;

// Names the file layer needs when it speaks to the engine.
enum : u32 {
    FILE_ID_UNUSED = 0,
    // Callers mark temporary names with the top bit of a file id.
    FILE_ID_TEMP_BIT = 0x80000000,
};

// Completion codes routed to ExeArchiveNotify.
enum : u32 {
    EXE_ARCHIVE_NOTIFY_FLUSH = 0,   // a flush has completed
    EXE_ARCHIVE_NOTIFY_MARKER = 2,  // a queued notify marker has passed
};

// Six I/O callbacks; each gets the owner pointer first. For an archive opened
// without write access flush, queueNotify, writeAsync and writeSync are null.
struct ExeArchiveCallbacks {
    // Queued behind every earlier operation; completes with code 0.
    void (*flush)(void* owner);
    // Reads a stream's stored bytes into the buffer of the owner's active file.
    void (*readAsync)(void* owner, u64 offset, void* buffer, u32 bytes);
    // Used only while opening; false when the bytes could not be read.
    bool (*readSync)(void* owner, u64 offset, void* buffer, u32 bytes);
    // A marker queued behind every earlier operation; completes with code 2.
    void (*queueNotify)(void* owner);
    // The engine may change or free data as soon as the call returns.
    void (*writeAsync)(void* owner, u64 offset, const void* data, u32 bytes);
    // Used only when creating an archive.
    void (*writeSync)(void* owner, u64 offset, const void* data, u32 bytes);
};

// Opening and closing. create: the archive was opened with write access; a
// file that is not an archive then becomes a new empty one. progress is
// called only while repairing. Null when the file is no archive and create is
// false, or when a repair found no intact MFT.
CExeArchive* ExeArchiveOpen(u64 fileSize, bool create, const ExeArchiveCallbacks& callbacks,
                            ExeFileProgressProc progress, void* owner);
// Frees the engine; returns the logical end, to which the owner truncates a
// modified file.
u64 ExeArchiveClose(CExeArchive* archive);

// Streams. The entry index of a stream is its unique stream id.
bool ExeArchiveFindStream(CExeArchive* archive, u32 fileId, u32 stream, u32* size, u32* extraBytes,
                          u32* uniqueStreamId);
bool ExeArchiveHasStream(CExeArchive* archive, u32 fileId, u32 stream, u32* uniqueStreamId);
// Whether the unique stream id still names a stream, under whichever file ids.
bool ExeArchiveStreamExists(CExeArchive* archive, u32 uniqueStreamId);
// Queues the read of the entry's size bytes into buffer (through readAsync)
// and returns the crc the bytes must have. Never for a stream of size 0.
u32 ExeArchiveReadStream(CExeArchive* archive, u32 uniqueStreamId, void* buffer);
// Stores new contents (size bytes of which the last extraBytes are trailer),
// writes them through writeAsync and returns the unique stream id.
u32 ExeArchiveWriteStream(CExeArchive* archive, u32 fileId, u32 stream, const void* data, u32 size,
                          u32 extraBytes);

// File ids.
bool ExeArchiveLinkFile(CExeArchive* archive, u32 linkFileId, u32 existingFileId);
bool ExeArchiveDeleteFile(CExeArchive* archive, u32 fileId);
// Lowest and highest id naming the same file; both 0 and false when absent.
bool ExeArchiveGetLinkRange(CExeArchive* archive, u32 fileId, u32* lowest, u32* highest);
// Appends one record per stream of every file, in chain order per file.
void ExeArchiveEnumerate(CExeArchive* archive, TGrowArray<ExeArchiveRecord>* out);

// Commits.
void ExeArchiveSetAutoCommit(CExeArchive* archive, bool on);
// Makes the next open repair the archive.
void ExeArchiveRequestRepair(CExeArchive* archive);
// Completion of a flush (0) or marker (2) that the engine requested.
void ExeArchiveNotify(CExeArchive* archive, u32 code);

// Archive copy. The file layer's ExeFileCopyArchive enumerates both archives
// and calls ExeArchiveCopy with a table of its own single steps; each step
// takes the file lock for its own run.
struct ExeArchiveCopyOps {
    void (*enumerateDest)(void* host, TGrowArray<ExeArchiveRecord>* out);
    void (*setDestAutoCommit)(void* host, bool on);
    void (*setThrottle)(void* host, u32 bytesInFlight);
    // Opens the source stream, waits for its data and returns its stored
    // bytes without decoding (null when the stream no longer exists; 0 bytes
    // when corrupt). The data stays valid until releaseSource.
    const void* (*lockSource)(void* host, u32 fileId, u32 stream, u32* bytes, u32* extraBytes);
    void (*releaseSource)(void* host, u32 fileId, u32 stream, const void* data);
    // Stores the bytes as they are. lockSource and writeDest each wait for
    // the throttle first.
    void (*writeDest)(void* host, u32 fileId, u32 stream, const void* data, u32 bytes, u32 extraBytes);
    bool (*getDestLinkRange)(void* host, u32 fileId, u32* lowest, u32* highest);
    bool (*deleteDest)(void* host, u32 fileId);
    bool (*linkDest)(void* host, u32 linkFileId, u32 existingFileId);
};

// Returns nonzero to go on, 0 to cancel.
using ExeArchiveCopyProgress = u32 (*)(void* arg, u64 bytesDone, u64 bytesTotal);

enum : u32 {
    EXE_ARCHIVE_COPY_THROTTLE = 0x4000000,  // bytes in flight while copying
};

// Copies the streams of the source records that the destination lacks. The
// records come from enumerating the source; they are re-sorted in place.
void ExeArchiveCopy(const ExeArchiveCopyOps& ops, void* host, TGrowArray<ExeArchiveRecord>* sourceRecords,
                    ExeArchiveCopyProgress progress, void* progressArg, u32* canceled);
// The planning half of the copy: sets copy flags, sorts the source records by
// offset and returns the bytes to copy.
u64 ExeArchiveCopyPlan(TGrowArray<ExeArchiveRecord>* sourceRecords, TGrowArray<ExeArchiveRecord>* destRecords);
