// The file layer of the game data store: archive containers, asynchronous
// reads and writes, and standalone OS files. The handle-level front that other
// modules use is Base/Rtl/RtlFile.h. The layer itself is Base/Rtl/Exe (the
// Archive service, or a fake in its place); its contract sits here because
// the runtime library's files call it and the layer calls the runtime library.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Open flags shared with the handle-level front.
enum : u32 {
    FILE_OPEN_READ = 1,
    FILE_OPEN_WRITE = 2,  // an archive that is no archive yet becomes a new one
    FILE_OPEN_FLAG_4 = 4,  // passed to standalone writes: the safe-update flag
    FILE_OPEN_READ_ONLY = 8,  // read-only access to the OS file
};

// Flags of ExeFileWrite.
enum : u32 {
    FILE_WRITE_UNCOMPRESSED = 1,
};

// Largest contents the file layer holds in memory: stored and decoded archive
// streams, and standalone files. Sizes read from disk above it are refused.
constexpr u32 FILE_MAX_STREAM_BYTES = 0x40000000;
constexpr u64 FILE_MAX_STANDALONE_BYTES = 0x7fffffff;

// Open errors: 1-3 belong to the front; the file layer reports the others.
enum : u32 {
    FILE_ERROR_NONE = 0,
    FILE_ERROR_BAD_PATH = 1,
    FILE_ERROR_NOT_FOUND = 2,
    FILE_ERROR_FULL_PATH = 3,
    FILE_ERROR_OS = 4,      // the system refused (open, read, delete)
    FILE_ERROR_IN_USE = 5,  // the file layer has the path open (as the other kind)
    FILE_ERROR_NOT_ARCHIVE = 6,  // not an archive, and not to be made one
};

// One record per stream of every file, as the enumeration lists them.
struct ExeArchiveRecord {
    u64 offset;
    u32 bytes;  // size plus extraBytes; weights progress only
    u8 stream;
    u8 copyFlags;  // EXE_ARCHIVE_COPY_*
    u16 reserved;
    u32 lowestId;   // of the file's link group
    u32 highestId;  // of the file's link group
};
static_assert(sizeof(ExeArchiveRecord) == 24);

enum : u8 {
    EXE_ARCHIVE_COPY = 1,         // the destination lacks this stream
    EXE_ARCHIVE_COPY_FINISH = 2,  // the file's ids are set up after this record
};

struct ExeFileArchive;     // archive container, reference-counted
template <class T>
class TGrowArray;
struct ExeFileStandalone;  // standalone OS file, shared by the openers of one path

// Progress of a long archive open: done out of total units.
using ExeFileProgressProc = void (*)(u32 done, u32 total);

struct ExeFileArchiveOpenParams {
    u32* error;
    ExeFileProgressProc progress;
};

struct ExeFileOpenParams {
    u32 stream;
    u32 flags;
    u32* opened;  // must be 0 on entry
};

// The container with one reference, or null with *error set.
ExeFileArchive* ExeFileArchiveOpen(const wchar* fullPath, u32 flags,
                                   const ExeFileArchiveOpenParams& params);
void ExeFileArchiveRelease(ExeFileArchive* archive);
void ExeFileArchiveSetCommit(ExeFileArchive* archive, u32 value);
// A batch of changes that should share one commit holds auto-commit off
// whatever the switch above says; both the hold and its release commit a
// dirty archive, as every change of the switch does.
void ExeFileArchiveHoldCommit(ExeFileArchive* archive, bool hold);
// Last-write file time of the container's OS file.
u64 ExeFileArchiveGetTime(ExeFileArchive* archive);

bool ExeFileOpen(ExeFileArchive* archive, u32 fileId, const ExeFileOpenParams& params);
void ExeFileClose(ExeFileArchive* archive, u32 fileId, u32 stream, u32* opened);
bool ExeFileFind(ExeFileArchive* archive, u32 fileId, u32 stream);
bool ExeFileGetIdRange(ExeFileArchive* archive, u32 fileId, u32* lowest, u32* highest);
bool ExeFileDelete(ExeFileArchive* archive, u32 fileId);
// Makes linkFileId name the file of existingFileId; false when that is absent.
bool ExeFileLink(ExeFileArchive* archive, u32 linkFileId, u32 existingFileId);
// Appends one record per stream of every file.
void ExeFileEnumerate(ExeFileArchive* archive, TGrowArray<ExeArchiveRecord>* out);
// Copies the streams of source that destination lacks (records from
// ExeFileEnumerate of source). progress returns 0 to cancel.
using ExeFileCopyProgressProc = u32 (*)(void* arg, u64 bytesDone, u64 bytesTotal);
void ExeFileCopyArchive(ExeFileArchive* source, ExeFileArchive* destination,
                        TGrowArray<ExeArchiveRecord>* sourceRecords, ExeFileCopyProgressProc progress,
                        void* progressArg, u32* canceled);
bool ExeFileIsLoaded(ExeFileArchive* archive, u32 fileId, u32 stream);
void* ExeFileLockData(ExeFileArchive* archive, u32 fileId, u32 stream, u32* bytes);
// flags: FILE_WRITE_*.
void ExeFileWrite(ExeFileArchive* archive, u32 fileId, u32 stream, const void* data, u32 bytes,
                  u32 flags, u32* opened);

// Releases one lock taken by a lock operation or by ExeFileDataToText.
void ExeFileUnlockData(const void* data);
// Wide text beginning with U+FEFF; moves the lock from data to the result.
wchar* ExeFileDataToText(const void* data, u32 bytes, u32* outBytes);

ExeFileStandalone* ExeFileStandaloneOpen(const wchar* fullPath, u32 flags, u32* error);
void ExeFileStandaloneRelease(ExeFileStandalone* file);
bool ExeFileStandaloneDelete(const wchar* fullPath, u32* error);
u64 ExeFileStandaloneGetTime(ExeFileStandalone* file);
// The size of the OS file when it was opened.
u64 ExeFileGetSize(ExeFileStandalone* file);
bool ExeFileStandaloneIsLoaded(ExeFileStandalone* file);
void* ExeFileStandaloneLockData(ExeFileStandalone* file, u32* bytes);
// flag nonzero: safe update (a growing file is extended and flushed before its
// old bytes are overwritten; a shrinking one is cut at once).
void ExeFileStandaloneWrite(ExeFileStandalone* file, const void* data, u32 bytes, u32 flag);
