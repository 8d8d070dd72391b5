// Files read whole and files made private to the user: where a name can lead
// to a FIFO, a planted symbolic link or another user's folder, these refuse it.
#pragma once

#include <cstddef>

#include "Base/Rtl/RtlTypes.h"

//============================================================================
// Reading a whole file
//============================================================================
enum : u32 {
    OS_READ_NO_FOLLOW = 1,  // a symbolic link as the last component is refused
    OS_READ_PRIVATE = 2,    // refused unless the user owns it and no one else may read or write it
};
enum : u32 {
    OS_READ_OK = 0,
    OS_READ_NOT_FOUND = 1,    // no such file (errno ENOENT or ENOTDIR)
    OS_READ_NOT_REGULAR = 2,  // a folder, FIFO, socket or device
    OS_READ_TOO_LARGE = 3,    // more bytes than the caller's limit
    OS_READ_NOT_PRIVATE = 4,  // OS_READ_PRIVATE was asked and the file is not
    OS_READ_FAILED = 5,       // another system error, or the file changed size while read
};
struct OsFileData {
    u8* data;           // MemAlloc block, two zero bytes past the end; null unless OS_READ_OK
    u32 bytes;
    u64 lastWriteTime;  // file time
};
// Reads the file whole. The type is checked before anything is read, without
// blocking: a FIFO with no writer or a device is refused, not waited on. Every
// refusal but a missing file is logged. The caller frees data with MemFree.
u32 OsReadFileWhole(const wchar* path, u32 flags, u32 maxBytes, OsFileData* out);

//============================================================================
// Private files: secrets, logs and crash reports
//============================================================================
// A folder is private when it is a folder, owned by the user, that neither
// its group nor others may write to.
bool OsFolderIsPrivate(const char* path);
// Creates the folder and its missing parents (mode 0700); true when the
// folder then is private. Async-signal-safe.
bool OsCreatePrivateFolder(const char* path);

enum : u32 {
    OS_CREATE_TRUNCATE = 0,
    OS_CREATE_APPEND = 1,
};
// Opens a file for writing, created with mode 0600 when missing, only inside
// a private folder and never through a symbolic link; an existing file must be
// a regular file of the user's. A name without a folder lies in the current
// folder. A file descriptor, or -1 with errno set (EPERM: the folder or the
// file belongs to or is writable by someone else). Async-signal-safe: the
// crash reporter calls it in its signal handler.
int OsCreatePrivateFile(const char* path, u32 flags);
// Writes every byte, going on after interruptions; false on a failed write.
// Async-signal-safe.
bool OsWriteFileAll(int fd, const void* data, std::size_t bytes);
void OsCloseFile(int fd);
