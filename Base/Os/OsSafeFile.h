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
    OS_READ_PRIVATE = 2,    // refused unless the user owns it, no one else may read or write it, and its
                            // folder may hold private files (below)
    OS_READ_OWN = 4,        // for files that hold no secret: as OS_READ_PRIVATE, but others may read it
};
enum : u32 {
    OS_READ_OK = 0,
    OS_READ_NOT_FOUND = 1,    // no such file (errno ENOENT or ENOTDIR)
    OS_READ_NOT_REGULAR = 2,  // a folder, FIFO, socket or device
    OS_READ_TOO_LARGE = 3,    // more bytes than the caller's limit
    OS_READ_NOT_PRIVATE = 4,  // OS_READ_PRIVATE or OS_READ_OWN was asked and the file or its folder fails it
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
// Private files: every file the program creates or replaces
//============================================================================
// The one rule for them: a file is written only inside a private folder (a
// folder of the user's that neither its group nor others may write to, not
// reached through a symbolic link planted where others may write), never
// through a symbolic link, and a file already there must be a regular file of
// the user's. Reading with OS_READ_PRIVATE or OS_READ_OWN asks the same of the
// file's folder.
enum : u32 {
    OS_PRIVATE_OK = 0,
    OS_PRIVATE_LINK = 1,           // the file's name is a symbolic link (errno ELOOP)
    OS_PRIVATE_NOT_OWN = 2,        // the file is not a regular file of the user's (errno EPERM)
    OS_PRIVATE_FOLDER_LINK = 3,    // the folder is a symbolic link in a folder others may write to (errno ELOOP)
    OS_PRIVATE_FOLDER_SHARED = 4,  // the folder belongs to another user, or others may write to it (errno EPERM)
    OS_PRIVATE_FAILED = 5,         // a system error, such as a missing folder: errno tells
};
// Why the folder at path cannot hold private files; OS_PRIVATE_OK when it can.
// Async-signal-safe.
u32 OsCheckPrivateFolder(const char* path);
inline bool OsFolderIsPrivate(const char* path) {
    return OsCheckPrivateFolder(path) == OS_PRIVATE_OK;
}
// Creates the folder and its missing parents (mode 0700); true when the
// folder then is private, else refusal (optional) says why. Async-signal-safe.
bool OsCreatePrivateFolder(const char* path, u32* refusal = nullptr);

enum : u32 {
    OS_CREATE_TRUNCATE = 0,  // emptied when it exists
    OS_CREATE_APPEND = 1,    // written at its end
    OS_CREATE_KEEP = 2,      // neither emptied nor appended to
    OS_CREATE_READ = 4,      // opened to read as well as to write
    OS_CREATE_EXISTING = 8,  // a missing file is not created (errno ENOENT)
    OS_CREATE_NEW = 16,      // an existing file is not opened (errno EEXIST)
};
// Opens a file for writing under the rule above, created with mode 0600 when
// missing. A name without a folder lies in the current folder. A file
// descriptor, or -1 with errno set and *refusal saying why. Says nothing:
// async-signal-safe, for the crash reporter's signal handler.
int OsOpenPrivateFile(const char* path, u32 flags, u32* refusal);
// OsOpenPrivateFile with a log line for a refusal by the rule (not for a
// system error, which errno keeps for the caller).
int OsCreatePrivateFile(const char* path, u32 flags);
// Writes data to a new file beside path (created with mode, under the rule),
// syncs it and renames it over path, so that a failed write never loses what
// path held. A refusal by the rule is logged; false with errno on any failure.
bool OsReplacePrivateFile(const char* path, const void* data, std::size_t bytes, unsigned mode);
// "File <path> refused: <why>" (for OS_PRIVATE_FAILED, with the error code
// err), cut to dstChars; the characters written. Async-signal-safe.
unsigned OsPrivateRefusalText(char* dst, unsigned dstChars, const char* path, u32 refusal, int err);
// Logs that line as an error.
void OsLogPrivateRefusal(const char* path, u32 refusal, int err);

// Writes every byte, going on after interruptions; false on a failed write.
// Async-signal-safe.
bool OsWriteFileAll(int fd, const void* data, std::size_t bytes);
void OsCloseFile(int fd);
