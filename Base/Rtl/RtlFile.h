// Files through handles: numbered files inside the game's data archives, and
// ordinary OS files. A path of two or three special characters (an archive id
// name) stands for a file id in the default archive; any other path names an
// OS file.
#pragma once

#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlTypes.h"

using HFile = HandleRec*;
using HArchive = HandleRec*;

constexpr u32 FILE_ACCESS_KEY = HANDLE_KEY('f', 'i', 'l', 'e');
// An archive id name: character 0 is (id - 1) % 65280 + 0x100, character 1 is
// (id - 1) / 65280 + 0x100, and an optional character 2 is 0x100 | stream for a
// stream whose low byte is not 0. Character 1 stays within 0x100-0x24F and
// character 2 within 0x100-0x1FF, which hold Latin letters only, so a two- or
// three-character file name in any other script is an OS path and never taken
// for an id. That leaves ids up to 336 x 65280, past the text files' ids
// (0x10034AD on), the largest the game's data uses.
constexpr wchar FILE_ID_NAME_FIRST = 0x100;
constexpr wchar FILE_ID_NAME_HIGH_LAST = 0x24F;
constexpr wchar FILE_ID_NAME_STREAM_LAST = 0x1FF;
constexpr u32 FILE_ID_NAME_RANGE = 65280;
// The largest id with an archive id name.
constexpr u32 FILE_ID_MAX = (FILE_ID_NAME_HIGH_LAST - FILE_ID_NAME_FIRST + 1) * FILE_ID_NAME_RANGE;
// Characters of an id name's buffer: two, the stream character and the terminator.
constexpr unsigned FILE_ID_PATH_CHARS = 4;
// The local profile in the default archive: the local preferences and the
// file servers' port, each in a section of its own.
constexpr u32 FILE_ID_LOCAL_PROFILE = 3;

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
// How log lines name a file: an archive file by its id ("0x2abcd"), any
// other by its path.
void FileDisplayName(const wchar* fileName, wchar* dst, unsigned dstChars);

// --- archives (null stands for the default archive; while none is set, a
// lookup by id or id name through null misses with a log line) ---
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
// While on, FileIsLoaded waits for a read still in flight: a replayed session
// then draws what its events load, whatever the disk's speed (the event
// layer turns it on for the life of a playback).
void FileSetReadsFinishOnPoll(bool on);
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
