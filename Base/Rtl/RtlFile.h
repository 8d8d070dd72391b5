// Files through handles: numbered files inside the game's data archives, and
// ordinary OS files. A path of two or three characters of 0x100 and above (an
// archive id name) stands for a file id in the default archive; any other path
// names an OS file.
#pragma once

#include "Base/Rtl/Exe/Archive.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"

using HFile = HandleRec*;
using HArchive = HandleRec*;

constexpr u32 FILE_ACCESS_KEY = HANDLE_KEY('f', 'i', 'l', 'e');
// The largest id with an archive id name.
constexpr u32 FILE_ID_MAX = 65280u * 65280u;
// Characters of an id name's buffer: two, the stream character and the terminator.
constexpr unsigned FILE_ID_PATH_CHARS = 4;

// The object behind HFile and HArchive handles.
class CFileObject : public CHandleObject {
public:
    ~CFileObject() override;

    ExeFileArchive* m_archive = nullptr;
    ExeFileStandalone* m_standalone = nullptr;
    u32 m_fileId = 0;
    u8 m_stream = 0;
    u32 m_flags = 0;
    u32 m_opened = 0;
    u32 m_lockCount = 0;
};

// --- names and ids ---
void FileIdToPath(u32 fileId, wchar* dst);
void FileIdStreamToPath(u32 fileId, u32 stream, wchar* dst);
// 0 when the path is not an id name; stream (optional) gets the stream byte.
u32 ExtractArchiveFileId(const wchar* data, u32* stream);

// --- archives (null stands for the default archive) ---
HArchive FileArchiveOpen(const wchar* path, u32 flags, u32* error, ExeFileProgressProc progress);
void FileArchiveSetDefault(HArchive archive);
void FileArchiveRegister(HArchive archive);
void FileArchiveSetCommit(HArchive archive, u32 value);
bool FileIdExists(HArchive archive, u32 fileId, u32 stream);
bool FileExistsPath(HArchive archive, const wchar* idPath);
bool FileGetIdRange(HArchive archive, u32 fileId, u32* lowestFileId, u32* highestFileId);
bool FileDeleteId(HArchive archive, u32 fileId);
bool FileDelete(const wchar* path, u32* error);

// --- files; closing a file is closing its handle (HandleClose) ---
HFile FileOpen(const wchar* path, u32 flags, u32* error);
HFile FileOpenId(u32 fileId, u32 flags, u32* error);
HFile FileOpenIdEx(HArchive archive, u32 fileId, u32 stream, u32 flags, u32* error);
bool FileIsLoaded(HFile file);
void* FileLockData(HFile file, u32* bytes);
// The contents as wide text beginning with U+FEFF; unlock it with FileUnlockData.
wchar* FileLockText(HFile file, u32* bytes);
void FileUnlockData(HFile file, const void* data);
void FileWrite(HFile file, const void* buffer, u32 bytes);
u64 FileGetTime(HFile file);
// The file layer's object behind a file or archive handle.
void* FileGetContainer(HandleRec* handle);
// The fatal-error reporter's call: no leak report at exit after a crash.
void FileSetCrashed();
