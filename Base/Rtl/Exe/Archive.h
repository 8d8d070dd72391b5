// The file layer of the game data store: archive containers, asynchronous
// reads and writes, and standalone OS files. The handle-level front that other
// modules use is Base/Rtl/RtlFile.h.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// Open flags shared with the handle-level front.
enum : u32 {
    FILE_OPEN_READ = 1,
    FILE_OPEN_WRITE = 2,
    FILE_OPEN_FLAG_4 = 4,  // passed to standalone writes
};

// Open errors: 1-3 belong to the front; the file layer reports the others.
enum : u32 {
    FILE_ERROR_NONE = 0,
    FILE_ERROR_BAD_PATH = 1,
    FILE_ERROR_NOT_FOUND = 2,
    FILE_ERROR_FULL_PATH = 3,
    FILE_ERROR_OS = 4,      // the system refused (open, read, delete)
    FILE_ERROR_IN_USE = 5,  // the file layer has the path open
};

struct ExeFileArchive;     // archive container, reference-counted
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
// Last-write file time of the container's OS file.
u64 ExeFileArchiveGetTime(ExeFileArchive* archive);

bool ExeFileOpen(ExeFileArchive* archive, u32 fileId, const ExeFileOpenParams& params);
void ExeFileClose(ExeFileArchive* archive, u32 fileId, u32 stream, u32* opened);
bool ExeFileFind(ExeFileArchive* archive, u32 fileId, u32 stream);
bool ExeFileGetIdRange(ExeFileArchive* archive, u32 fileId, u32* lowest, u32* highest);
bool ExeFileDelete(ExeFileArchive* archive, u32 fileId);
bool ExeFileIsLoaded(ExeFileArchive* archive, u32 fileId, u32 stream);
void* ExeFileLockData(ExeFileArchive* archive, u32 fileId, u32 stream, u32* bytes);
void ExeFileWrite(ExeFileArchive* archive, u32 fileId, u32 stream, const void* data, u32 bytes,
                  u32 reserved, u32* opened);

// Releases one lock taken by a lock operation or by ExeFileDataToText.
void ExeFileUnlockData(const void* data);
// Wide text beginning with U+FEFF; moves the lock from data to the result.
wchar* ExeFileDataToText(const void* data, u32 bytes, u32* outBytes);

ExeFileStandalone* ExeFileStandaloneOpen(const wchar* fullPath, u32 flags, u32* error);
void ExeFileStandaloneRelease(ExeFileStandalone* file);
bool ExeFileStandaloneDelete(const wchar* fullPath, u32* error);
u64 ExeFileStandaloneGetTime(ExeFileStandalone* file);
bool ExeFileStandaloneIsLoaded(ExeFileStandalone* file);
void* ExeFileStandaloneLockData(ExeFileStandalone* file, u32* bytes);
void ExeFileStandaloneWrite(ExeFileStandalone* file, const void* data, u32 bytes, u32 flag);
