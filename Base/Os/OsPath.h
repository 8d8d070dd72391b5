// Paths, directories, files and the single-instance check.
// Paths are wide text of at most MAX_PATH characters. Both '\' and '/' separate
// components wherever a path is parsed; paths built here use '/'.
#pragma once

#include "Base/Rtl/RtlTypes.h"

constexpr unsigned MAX_PATH = 260;
constexpr unsigned MAX_PATH_PART = 256;  // each output of PathSplit, terminator included

// --- text conversion ---
// "ANSI" text is UTF-8 on this platform. Both return the characters written
// without the terminator; output that does not fit is cut (never inside a
// character) and terminated; destChars 0 writes nothing and returns 0.
unsigned StrUnicodeToAnsi(char* dest, const wchar* src, unsigned destChars);
unsigned StrAnsiToUnicode(wchar* dest, const char* src, unsigned destChars);

// --- path operations ---
// module: an address inside a loaded module, or null for the program.
void PathGetModuleName(const void* module, wchar* dst, unsigned dstChars);
void PathGetProgramPath(wchar* dst, unsigned dstChars);
bool PathFromString(wchar* dst, const wchar* src, unsigned dstChars);
bool PathFromStringInDir(wchar* dst, const wchar* path, unsigned dstChars, const wchar* baseDir);
void PathMake(wchar* path, unsigned pathChars, const wchar* drive, const wchar* dir,
              const wchar* fname, const wchar* ext);
void PathSplit(const wchar* path, wchar* drive, wchar* dir, wchar* fname, wchar* ext);
const wchar* PathGetFileName(const wchar* path);
wchar* PathGetFileName(wchar* path);
const wchar* PathGetExtension(const wchar* path);
wchar* PathGetExtension(wchar* path);
bool PathIsRelative(const wchar* path);
// Whether the file name has a program's extension: none, as the program has on
// this platform ("Ov"), or ".exe" (any case) as elsewhere. An update's twins
// (".tmp", ".000", ...) and data files have other extensions.
bool PathHasProgramExtension(const wchar* path);

enum : u32 {
    PATH_CREATE_PARENTS = 1,      // create every missing parent
    PATH_CREATE_FAIL_EXISTS = 2,  // an existing directory is a failure
    PATH_CREATE_SYSTEM_ERROR = 4, // return the system error code (errno)
    PATH_IS_FILE = 8,             // the path names a file: use its folder
};
enum : u32 {
    PATH_CREATE_OK = 0,
    PATH_CREATE_FAILED = 1,
    PATH_CREATE_ACCESS_DENIED = 2,
    PATH_CREATE_FILE_EXISTS = 3,
    PATH_CREATE_ALREADY_EXISTS = 4,
};
// Directories are created private to the user (0700).
u32 PathCreateDirectory(const wchar* path, u32 flags);
// flags: PATH_CREATE_PARENTS removes each parent in turn while removal succeeds; PATH_IS_FILE.
bool PathRemoveDirectory(const wchar* path, u32 flags);
bool PathDeleteFile(const wchar* path);
bool PathIsFile(const wchar* path);

enum : u32 {
    PATH_FIND_FILES = 1,
    PATH_FIND_DIRS = 2,
    PATH_FIND_HIDDEN = 4,
    PATH_FIND_SYSTEM = 8,
    PATH_FIND_RECURSE = 16,
};
enum : u32 {
    PATH_ATTR_FILE = 1,
    PATH_ATTR_DIRECTORY = 2,
    PATH_ATTR_HIDDEN = 4,
    PATH_ATTR_SYSTEM = 8,
};
struct PathFindFilesRecord {
    u32 attributes;  // PATH_ATTR_*
    u64 size;
    u64 lastWriteTime;  // file time
    wchar path[MAX_PATH];
};
template <typename T>
class TGrowArray;
// Appends a record for every match of the pattern ('*' and '?' in its last
// component; "**" also recurses). Names starting with '.' are hidden.
void PathFindFiles(TGrowArray<PathFindFilesRecord>* array, const wchar* pattern, u32 flags);
// The same walk with a procedure per record.
using PathFindFilesProc = void (*)(const PathFindFilesRecord& record, void* param);
void PathFindFilesEnum(const wchar* pattern, u32 flags, PathFindFilesProc proc, void* param);

enum : u32 { PATH_RELATIVE_FROM_IS_DIR = 2 };
bool PathMakeRelative(wchar* dst, u32 fromFlags, const wchar* from, const wchar* to,
                      unsigned dstChars);

// The per-user data root ($XDG_DATA_HOME, default ~/.local/share), created if missing;
// callers add the product folder.
void PathGetPersonalDir(wchar* dst, unsigned dstChars);
// The program's per-user data folder: $XDG_DATA_HOME/Orvane/ (default
// ~/.local/share/Orvane/), created if missing; empty when it cannot be had.
void PathGetDataDir(wchar* dst, unsigned dstChars);
// The per-user settings folder of the program: $XDG_CONFIG_HOME/Orvane/ (default
// ~/.config/Orvane/), created private if missing. Holds what the registry holds elsewhere.
void PathGetConfigDir(wchar* dst, unsigned dstChars);
// The user's runtime folder ($XDG_RUNTIME_DIR when it is the user's folder, else
// the settings folder), without a trailing separator: where the program's locks live.
void PathGetRuntimeDir(wchar* dst, unsigned dstChars);
// $TMPDIR or "/tmp/", with a trailing separator.
void PathGetTempDir(wchar* dst, unsigned dstChars);
void PathSetCurrentToProgramDir();
// The process's command line as captured at start-up; empty before that.
const wchar* OsGetCommandLine();

// --- thin wrappers over the system calls that take text ---
// File attribute bits of OsGetFileAttributes / OsSetFileAttributes.
enum : u32 {
    FILE_ATTRIBUTE_READONLY = 0x1,
    FILE_ATTRIBUTE_HIDDEN = 0x2,
    FILE_ATTRIBUTE_SYSTEM = 0x4,
    FILE_ATTRIBUTE_DIRECTORY = 0x10,
    FILE_ATTRIBUTE_NORMAL = 0x80,
    FILE_ATTRIBUTE_REPARSE_POINT = 0x400,
    INVALID_FILE_ATTRIBUTES = 0xffffffff,
};
// Results are those of the system call; errno keeps the system error code.
bool OsCreateDirectory(const wchar* path);                 // mode 0700
bool OsRemoveDirectory(const wchar* path);
bool OsDeleteFile(const wchar* path);
bool OsMoveFile(const wchar* from, const wchar* to);
u32 OsGetFileAttributes(const wchar* path);
bool OsSetFileAttributes(const wchar* path, u32 attributes);  // only READONLY has an effect
unsigned OsGetCurrentDirectory(unsigned chars, wchar* dst);   // characters, 0 on failure
bool OsSetCurrentDirectory(const wchar* dir);
// filePart (optional) points into dst at the file-name part.
unsigned OsGetFullPathName(const wchar* path, unsigned chars, wchar* dst, wchar** filePart);
unsigned OsGetModuleFileName(const void* module, wchar* dst, unsigned chars);
unsigned OsGetTempPath(unsigned chars, wchar* dst);
u64 OsGetDiskFreeBytes(const wchar* path);  // bytes free for this user; 0 on failure
// The system's text for an errno code, line breaks turned into spaces.
void OsGetErrorText(int code, unsigned chars, wchar* dst);
// Writes a private file (mode 0600) beside path, syncs it and renames it over
// path, so that a failed write never loses what path held; under the rule of
// private files (OsSafeFile.h), whose refusals are logged.
bool OsWriteWholeFile(const wchar* path, const void* data, u32 bytes);
// The last write time (file time) of path; 0 when it cannot be read.
u64 OsGetFileTime(const wchar* path);

struct OsFindData {
    u32 attributes;  // FILE_ATTRIBUTE_*
    u64 size;
    u64 lastWriteTime;  // file time
    wchar name[MAX_PATH];
};
struct OsFind;
// Matches the pattern's last component ('*', '?'; "*.*" is every name) in its folder.
// Null with errno set when nothing can be searched or nothing matches (ENOENT).
OsFind* OsFindFirstFile(const wchar* pattern, OsFindData* data);
bool OsFindNextFile(OsFind* find, OsFindData* data);
void OsFindClose(OsFind* find);

// File time (100 ns units since 1601-01-01 UTC) of a Unix time.
u64 OsUnixToFileTime(i64 seconds, i64 nanoseconds);

// --- single instance ---
// 0 when this copy may run, 1 when it must not; failed is set when the check
// itself could not be made. The lock lives in the user's runtime folder and is
// held until the process ends. While another copy holds it this one waits (up
// to a minute), and a quit signal ends the wait: 1, not failed.
u32 OsCheckSingleInstance(const char* title, u32* failed);
