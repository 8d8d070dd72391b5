/*
 * Gives one handle-based interface to files inside archives and to ordinary OS files, passing the
 * real work to the ExeFile functions. A path is first tried as an id name; if it is one, the
 * default archive is searched and, for lookups and read-only opens, the registered archives after
 * it, otherwise the path is made full and opened as a standalone file. Each open wraps its result
 * in a CFileObject owned by its handles, and the object's destructor releases what was opened. The
 * default and registered archives are shared state held as plain pointers, which the destructor
 * also takes out. Data locks must be balanced before a file's last handle closes.
 */
#include "Base/Rtl/RtlFile.h"

#include <atomic>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"

namespace {
// Set up and torn down only by threads without a property context of their own.
CFileObject* s_defaultArchive;
// Relaxed access is enough because the flag guards no other data.
std::atomic<bool> s_readsFinishOnPoll;
// Pointers without a reference of their own; an entry lasts until its archive's last handle
// closes. The order counts, because searches walk the list and stop at the first hit.
TGrowArray<CFileObject*> s_registered;

// A null error means the caller does not want the code.
u32 SetError(u32* error, u32 value) {
    if (error)
        *error = value;
    return value;
}

// A null handle gives null, while a live handle created under another nonzero key is fatal.
CFileObject* GetFileObject(HandleRec* handle) {
    return static_cast<CFileObject*>(HandleGetObject(handle, FILE_ACCESS_KEY));
}

// The archive behind a handle, or the default archive for null.
CFileObject* GetArchive(HArchive archive) {
    // A handle to a file opened from an archive passes as well, since such an object carries its
    // archive in m_archive; a standalone file fails the check below.
    CFileObject* archivePtr = archive ? GetFileObject(archive) : s_defaultArchive;
    ASSERT(archivePtr);
    ASSERTMSG(archivePtr->m_archive, "m_archive");
    return archivePtr;
}

// The default archive of a lookup by id or id name, or null with a log line.
// Ids and id names come from data too, so without an archive (the program's
// stand-in opens none) a lookup misses instead of stopping the program.
CFileObject* DefaultArchive(u32 fileId) {
    if (!s_defaultArchive)
        LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"File: No archive is open for file %#08x", fileId);
    return s_defaultArchive;
}

// No close or duplicate procedure is needed: duplicates share the object, and its destructor does
// the clean-up when the last handle closes.
HandleRec* CreateHandle(CFileObject* object, const char* typeName) {
    return HandleCreate(object, typeName, FILE_ACCESS_KEY, nullptr, nullptr);
}

HFile FileOpenInArchive(const CFileObject& source, u32 fileId, u32 stream, u32 flags) {
    // Read or write access must already have been given to the archive itself, so a write request
    // on an archive opened only for reading stops here.
    ASSERT(!(flags & (FILE_OPEN_READ | FILE_OPEN_WRITE) & ~source.m_flags));
    u32 opened = 0;
    if (!ExeFileOpen(source.m_archive, fileId, ExeFileOpenParams{stream, flags, &opened}))
        return nullptr;
    CFileObject* file = new CFileObject;
    file->m_archive = source.m_archive;
    file->m_fileId = fileId;
    // Only the low byte is kept, so the 0x100 bit that FileOpen adds reaches ExeFileOpen but not
    // later calls: 0x105 is stored as 5.
    file->m_stream = (u8)stream;
    file->m_flags = flags;
    // Kept because writes and the final close hand this value back by address.
    file->m_opened = opened;
    return CreateHandle(file, "HFile");
}

bool MakeFullPath(const wchar* path, wchar* full) {
    return PathFromString(full, path, MAX_PATH);
}
}  // namespace

// Runs when the last handle closes. The object must be unlocked and hold exactly one of m_archive
// and m_standalone, since that choice decides how it is released.
CFileObject::~CFileObject() {
    ASSERT(!m_lockCount);
    ASSERT((m_archive != NULL) != (m_standalone != NULL));
    // Cleared before the release below, so that later lookups through null miss instead of
    // reaching a deleted object.
    if (this == s_defaultArchive) {
        ASSERT(PropIsDefault());
        s_defaultArchive = nullptr;
    }
    for (u32 i = 0; i < s_registered.Count(); ++i) {
        if (s_registered[i] != this)
            continue;
        ASSERT(PropIsDefault());
        // The later entries move down one place rather than swapping in the last one, because the
        // search order depends on their positions: A, B, C without A becomes B, C.
        for (u32 j = i + 1; j < s_registered.Count(); ++j)
            s_registered[j - 1] = s_registered[j];
        s_registered.Shrink(s_registered.Count() - 1);
        break;
    }
    // A file id of 0 marks the archive's own object, so a file closes its one stream while the
    // archive object releases the whole container.
    if (m_archive && m_fileId) {
        ExeFileClose(m_archive, m_fileId, m_stream, &m_opened);
    } else if (m_archive) {
        ExeFileArchiveRelease(m_archive);
    } else {
        ASSERT(m_standalone);
        ExeFileStandaloneRelease(m_standalone);
    }
}

//============================================================================
// Names and ids
//============================================================================
void FileIdToPath(u32 fileId, wchar* dst) {
    ASSERT(fileId);
    ASSERT(fileId <= FILE_ID_MAX);
    ASSERT(dst);
    // Id 1 gives 0x100, 0x100 and id 65281 gives 0x100, 0x101. Neither character can be 0, so the
    // name does not end early. The buffer needs three characters here.
    dst[0] = (wchar)((fileId - 1) % FILE_ID_NAME_RANGE + FILE_ID_NAME_FIRST);
    dst[1] = (wchar)((fileId - 1) / FILE_ID_NAME_RANGE + FILE_ID_NAME_FIRST);
    dst[2] = 0;
}

void FileIdStreamToPath(u32 fileId, u32 stream, wchar* dst) {
    FileIdToPath(fileId, dst);
    // Stream 5 adds the character 0x105, while stream 0 leaves the two-character name. Higher bits
    // of stream are dropped, and dst needs room for four characters when a stream is added.
    if (stream & 0xff) {
        dst[2] = (wchar)(0x100 | (stream & 0xff));
        dst[3] = 0;
    }
}

// The inverse of FileIdStreamToPath. The stream result is set to 0 even when the text turns out to
// be no id name.
u32 ExtractArchiveFileId(const wchar* data, u32* stream) {
    ASSERT(data);
    if (stream)
        *stream = 0;
    // Each character is looked at only when the one before it is not the terminator.
    if (data[0] < FILE_ID_NAME_FIRST || data[1] < FILE_ID_NAME_FIRST || data[1] > FILE_ID_NAME_HIGH_LAST)
        return 0;
    u32 streamChar = 0;
    if (data[2]) {
        // Written only for a stream whose low byte is not 0.
        if (data[2] <= FILE_ID_NAME_FIRST || data[2] > FILE_ID_NAME_STREAM_LAST || data[3])
            return 0;
        streamChar = data[2];
    }
    if (stream)
        *stream = streamChar & 0xff;
    // Characters 0x102, 0x101 give 2 + 1 * 65280 + 1 = 65283. The added 1 keeps 0 free to mean no
    // id.
    return (u32)data[0] - FILE_ID_NAME_FIRST + (u32)(data[1] - FILE_ID_NAME_FIRST) * FILE_ID_NAME_RANGE + 1;
}

// The stream is left out, so all streams of one id show the same name.
void FileDisplayName(const wchar* fileName, wchar* dst, unsigned dstChars) {
    if (const u32 fileId = ExtractArchiveFileId(fileName, nullptr))
        StrPrintf(dst, dstChars, u"%#08x", fileId);
    else
        StrCopy(dst, fileName, dstChars);
}

//============================================================================
// Archives
//============================================================================
HArchive FileArchiveOpen(const wchar* path, u32 flags, u32* error, ExeFileProgressProc progress) {
    ASSERT(path);
    ASSERT(!ExtractArchiveFileId(path, nullptr));
    SetError(error, FILE_ERROR_NONE);
    wchar full[MAX_PATH];
    if (!MakeFullPath(path, full)) {
        SetError(error, FILE_ERROR_FULL_PATH);
        return nullptr;
    }
    u32 openError = FILE_ERROR_NONE;
    ExeFileArchive* container =
        ExeFileArchiveOpen(full, flags, ExeFileArchiveOpenParams{&openError, progress});
    if (!container) {
        // A failure that came without a code is reported as an OS error, so a null result does not
        // leave the caller with no error.
        SetError(error, openError ? openError : FILE_ERROR_OS);
        return nullptr;
    }
    CFileObject* object = new CFileObject;
    // m_fileId stays 0, which is how the destructor recognises an archive object.
    object->m_archive = container;
    object->m_flags = flags;
    return CreateHandle(object, "HArchive");
}

// Takes no reference: the archive stays the default only while a handle keeps it open. Null clears
// the default.
void FileArchiveSetDefault(HArchive archive) {
    ASSERT(PropIsDefault());
    s_defaultArchive = archive ? GetArchive(archive) : nullptr;
}

// Adds the archive to the fallback list without holding it open. Null stands for the default
// archive here too, and one must then be set.
void FileArchiveRegister(HArchive archive) {
    ASSERT(PropIsDefault());
    s_registered.Add(GetArchive(archive));
}

void FileArchiveSetCommit(HArchive archive, u32 value) {
    ExeFileArchiveSetCommit(GetArchive(archive)->m_archive, value);
}

// A given archive is searched alone. Only null brings in the registered archives, and then only
// once the default has missed.
bool FileIdExists(HArchive archive, u32 fileId, u32 stream) {
    if (archive)
        return ExeFileFind(GetArchive(archive)->m_archive, fileId, stream);
    const CFileObject* fallback = DefaultArchive(fileId);
    if (!fallback)
        return false;
    if (ExeFileFind(fallback->m_archive, fileId, stream))
        return true;
    // Newest registration first, the same order as FileOpenIdEx, so both meet the same archive
    // first. The index is tested before it drops, which keeps the unsigned count from wrapping on
    // an empty list.
    for (u32 i = s_registered.Count(); i-- > 0;) {
        if (ExeFileFind(s_registered[i]->m_archive, fileId, stream))
            return true;
    }
    return false;
}

// An OS path gives false without a look at the disk.
bool FileExistsPath(HArchive archive, const wchar* idPath) {
    u32 stream = 0;
    const u32 fileId = ExtractArchiveFileId(idPath, &stream);
    return fileId && FileIdExists(archive, fileId, stream);
}

bool FileGetIdRange(HArchive archive, u32 fileId, u32* lowestFileId, u32* highestFileId) {
    ASSERT(lowestFileId);
    ASSERT(highestFileId);
    *lowestFileId = 0;
    *highestFileId = 0;
    if (archive)
        return ExeFileGetIdRange(GetArchive(archive)->m_archive, fileId, lowestFileId, highestFileId);
    const CFileObject* fallback = DefaultArchive(fileId);
    if (!fallback)
        return false;
    if (ExeFileGetIdRange(fallback->m_archive, fileId, lowestFileId, highestFileId))
        return true;
    // Goes from the oldest registration to the newest, unlike FileIdExists and FileOpenIdEx. The
    // first archive that answers gives both ends; ranges are not merged.
    for (u32 i = 0; i < s_registered.Count(); ++i) {
        if (ExeFileGetIdRange(s_registered[i]->m_archive, fileId, lowestFileId, highestFileId))
            return true;
    }
    return false;
}

bool FileDeleteId(HArchive archive, u32 fileId) {
    ASSERT(fileId);
    // Checked first because GetArchive would assert on a missing default. Registered archives are
    // not tried for a delete.
    if (!archive && !DefaultArchive(fileId))
        return false;
    return ExeFileDelete(GetArchive(archive)->m_archive, fileId);
}

bool FileDelete(const wchar* path, u32* error) {
    ASSERT(path);
    SetError(error, FILE_ERROR_NONE);
    const u32 fileId = ExtractArchiveFileId(path, nullptr);
    // Any stream in the name is ignored, as the delete goes by id alone, and each failure on this
    // route is reported as not found.
    if (fileId) {
        if (FileDeleteId(nullptr, fileId))
            return true;
        SetError(error, FILE_ERROR_NOT_FOUND);
        return false;
    }
    wchar full[MAX_PATH];
    if (!MakeFullPath(path, full)) {
        SetError(error, FILE_ERROR_FULL_PATH);
        return false;
    }
    return ExeFileStandaloneDelete(full, error);
}

//============================================================================
// Files
//============================================================================
HFile FileOpen(const wchar* path, u32 flags, u32* error) {
    SetError(error, FILE_ERROR_NONE);
    if (!path) {
        SetError(error, FILE_ERROR_BAD_PATH);
        ErrFatal("path", __FILE__, __LINE__);
    }
    u32 stream = 0;
    const u32 fileId = ExtractArchiveFileId(path, &stream);
    // An id name goes to the archive route with bit 0x100 set in its stream, whereas FileOpenId
    // passes a plain 0.
    if (fileId)
        return FileOpenIdEx(nullptr, fileId, 0x100 | stream, flags, error);
    wchar full[MAX_PATH];
    if (!MakeFullPath(path, full)) {
        SetError(error, FILE_ERROR_FULL_PATH);
        return nullptr;
    }
    u32 openError = FILE_ERROR_NONE;
    ExeFileStandalone* standalone = ExeFileStandaloneOpen(full, flags, &openError);
    if (!standalone) {
        SetError(error, openError ? openError : FILE_ERROR_OS);
        return nullptr;
    }
    CFileObject* file = new CFileObject;
    file->m_standalone = standalone;
    file->m_flags = flags;
    return CreateHandle(file, "HFile");
}

HFile FileOpenId(u32 fileId, u32 flags, u32* error) {
    return FileOpenIdEx(nullptr, fileId, 0, flags, error);
}

// Failure to open the id is reported as not found, whatever the cause.
HFile FileOpenIdEx(HArchive archive, u32 fileId, u32 stream, u32 flags, u32* error) {
    SetError(error, FILE_ERROR_NONE);
    if (!archive && !DefaultArchive(fileId)) {
        SetError(error, FILE_ERROR_NOT_FOUND);
        return nullptr;
    }
    CFileObject* archivePtr = archive ? GetFileObject(archive) : s_defaultArchive;
    // A write must land in the default archive, so a miss there does not fall through to a
    // registered one.
    const bool searchRegistered = !archive && !(flags & FILE_OPEN_WRITE);
    ASSERT(archivePtr);
    ASSERTMSG(archivePtr->m_archive, "m_archive");
    ASSERT(fileId);
    if (HFile file = FileOpenInArchive(*archivePtr, fileId, stream, flags))
        return file;
    if (searchRegistered) {
        for (u32 i = s_registered.Count(); i-- > 0;) {
            if (HFile file = FileOpenInArchive(*s_registered[i], fileId, stream, flags))
                return file;
        }
    }
    SetError(error, FILE_ERROR_NOT_FOUND);
    return nullptr;
}

bool FileIsLoaded(HFile file) {
    CFileObject* object = GetFileObject(file);
    ASSERT(object);
    ASSERTMSG(object->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    if (s_readsFinishOnPoll.load(std::memory_order_relaxed)) {
        // Locking the data waits for the read.
        u32 bytes = 0;
        // The pair leaves the lock count as it was; only the wait is wanted.
        FileUnlockData(file, FileLockData(file, &bytes));
        return true;
    }
    if (object->m_archive)
        return ExeFileIsLoaded(object->m_archive, object->m_fileId, object->m_stream);
    return ExeFileStandaloneIsLoaded(object->m_standalone);
}

void FileSetReadsFinishOnPoll(bool on) {
    s_readsFinishOnPoll.store(on, std::memory_order_relaxed);
}

void* FileLockData(HFile file, u32* bytes) {
    ASSERT(bytes);
    CFileObject* object = GetFileObject(file);
    ASSERT(object);
    ASSERTMSG(object->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    // Each lock needs its own FileUnlockData, as the destructor asserts that the count is back at
    // 0.
    ++object->m_lockCount;
    if (object->m_archive)
        return ExeFileLockData(object->m_archive, object->m_fileId, object->m_stream, bytes);
    return ExeFileStandaloneLockData(object->m_standalone, bytes);
}

// Takes a single lock through FileLockData, so one FileUnlockData with the returned text balances
// it.
wchar* FileLockText(HFile file, u32* bytes) {
    u32 dataBytes = 0;
    void* data = FileLockData(file, &dataBytes);
    return ExeFileDataToText(data, dataBytes, bytes);
}

void FileUnlockData(HFile file, const void* data) {
    CFileObject* object = GetFileObject(file);
    ASSERT(object);
    ASSERTMSG(object->m_flags & FILE_OPEN_READ, "m_flags & FILE_OPEN_READ");
    ASSERT(object->m_lockCount);
    --object->m_lockCount;
    // The handle serves only for the checks and the count; the layer below finds the block by its
    // pointer alone.
    ExeFileUnlockData(data);
}

void FileWrite(HFile file, const void* buffer, u32 bytes) {
    ASSERT(buffer);
    CFileObject* object = GetFileObject(file);
    ASSERT(object);
    // The flags of the open decide here as well: FILE_OPEN_FLAG_4 is passed on for standalone
    // files and plays no part in archive writes.
    const u32 flags = object->m_flags;
    ASSERTMSG(flags & FILE_OPEN_WRITE, "m_flags & FILE_OPEN_WRITE");
    if (object->m_archive)
        ExeFileWrite(object->m_archive, object->m_fileId, object->m_stream, buffer, bytes, 0,
                     &object->m_opened);
    else
        ExeFileStandaloneWrite(object->m_standalone, buffer, bytes, flags & FILE_OPEN_FLAG_4);
}

// A file inside an archive reports the time of the whole archive, not one of its own.
u64 FileGetTime(HFile file) {
    CFileObject* object = GetFileObject(file);
    ASSERT(object);
    if (object->m_archive)
        return ExeFileArchiveGetTime(object->m_archive);
    return ExeFileStandaloneGetTime(object->m_standalone);
}

// The result is an ExeFileArchive or an ExeFileStandalone, and the caller must know which. Files
// opened from one archive share the same pointer.
void* FileGetContainer(HandleRec* handle) {
    CFileObject* object = GetFileObject(handle);
    ASSERT(object);
    if (object->m_archive)
        return object->m_archive;
    return object->m_standalone;
}

void FileSetCrashed() {
    MemLeakReportDisable();
}
