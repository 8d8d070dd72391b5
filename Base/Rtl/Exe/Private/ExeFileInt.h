// The file layer's objects: data buffers, OS file objects found by path,
// archive containers with their open streams, and standalone files. All of
// their state is guarded by the file lock; completions arrive on workers.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlTypes.h"
#include "ExeArchiveInt.h"

struct CExeOsFile;

//============================================================================
// Buffers: a head, the data, then two zero bytes (a wide terminator).
//============================================================================
enum : u32 {
    OP_READY = 0,
    OP_READING = 1,
    OP_WRITING = 2,
};

struct CExeFileBuffer {
    std::atomic<i32> refs;
    u32 magic;
    bool corrupt;
    bool checkCrc;  // the data must have crc when its read completes
    u32 crc;
    u32 extraBytes;  // trailer bytes at the end of the data
    ExeFileHandle ioFile;  // for waiting on the read or write in flight
    u32 ioId;
    u32 lockCount;      // while nonzero the locks hold one reference
    CExeOsFile* owner;  // held while an I/O is in flight
    u32 totalBytes;
    u32 op;

    u8* Data() { return reinterpret_cast<u8*>(this) + HEAD_BYTES; }
    static constexpr std::size_t HEAD_BYTES = 64;
};
static_assert(sizeof(CExeFileBuffer) <= CExeFileBuffer::HEAD_BYTES);

CExeFileBuffer* ExeBufferCreate(u32 bytes);
void ExeBufferAddRef(CExeFileBuffer* buffer);
void ExeBufferRelease(CExeFileBuffer* buffer);
// The buffer whose data begins at data; fatal for any other address.
CExeFileBuffer* ExeBufferFromData(const void* data);
void ExeBufferLock(CExeFileBuffer* buffer);
void ExeBufferUnlock(CExeFileBuffer* buffer);
// Issues a read of all totalBytes, or a write of bytes, for owner. With
// notifyOwner the completion also reaches owner->OnNotify (an operation in
// flight of the object).
void ExeBufferIssue(CExeFileBuffer* buffer, CExeOsFile* owner, bool write, u64 offset, u32 bytes,
                    bool notifyOwner);
// Under the file lock and released: waits for the buffer's I/O in flight.
void ExeBufferWait(CExeFileBuffer* buffer, std::unique_lock<std::mutex>& lock);

//============================================================================
// OS file objects
//============================================================================
struct CExeOsFile {
    virtual ~CExeOsFile();
    virtual void OnNotify(u32 code);
    // A buffer's read or write has completed (before the buffer lets go of it).
    virtual void OnBufferDone(CExeFileBuffer* buffer, u32 code);
    // The last reference went: close the platform file.
    virtual void OnLastRelease() = 0;

    std::u16string path;
    ExeFileHandle conn = nullptr;
    u32 openResult = 0;  // nonzero: open for reading only
    u32 ioCount = 0;     // operations in flight that notify this object
    u32 refs = 0;
    u32 handles = 0;     // opens not yet closed by their callers
    bool isArchive = false;
    u64 openSize = 0;
    u64 openTime = 0;
};

// The file lock: one for the whole layer and every archive engine.
std::mutex& ExeFileLock();
// Bytes of reads and writes in flight, and the throttle (0: off).
void ExeFileThrottleWait(std::unique_lock<std::mutex>& lock);
void ExeFileSetThrottle(u64 bytes);
void ExeFileAddInFlight(i64 bytes);

void ExeOsFileAddRef(CExeOsFile* file);
void ExeOsFileRelease(CExeOsFile* file);
// An operation with the object as notification argument.
void ExeOsFileBeginIo(CExeOsFile* file);
void ExeOsFileEndIo(CExeOsFile* file);
CExeOsFile* ExeOsFileFind(const wchar* fullPath);
// Opens the platform file for a new object (not yet in the path table) and
// enters it; false with *error set.
bool ExeOsFileOpen(CExeOsFile* file, const wchar* fullPath, u32 flags, u32* error);
// The platform file goes; truncateSize as IoFileClose takes it.
void ExeOsFileClose(CExeOsFile* file, u64 truncateSize);
// Finds a shared object of the path for an open of the given kind: null with
// *error 0 when there is none, null with *error set when it cannot be shared.
CExeOsFile* ExeOsFileShare(const wchar* fullPath, bool archive, u32 flags, u32* error);

//============================================================================
// Archives
//============================================================================
struct CExeFile {
    u32 refs = 0;
    u32 fileId = 0;
    u8 stream = 0;
    bool idSet = false;
    u32 uniqueId = 0;
    ExeFileArchive* archive = nullptr;
    CExeFileBuffer* buffer = nullptr;
};

struct ExeFileArchive : CExeOsFile {
    ~ExeFileArchive() override;
    void OnNotify(u32 code) override;
    void OnBufferDone(CExeFileBuffer* buffer, u32 code) override;
    void OnLastRelease() override;

    // A stream's contents on their way to disk: a reader that opens the
    // stream meanwhile takes them from here, since its read could overtake
    // the write.
    struct Writing {
        CExeFileBuffer* buffer;  // not referenced: leaves the table when done
    };

    CExeArchive* engine = nullptr;
    CExeFile* activeFile = nullptr;
    bool writable = false;
    bool modified = false;
    // The auto-commit switch as its callers set it, and the holds on it: the
    // engine commits on its own only with the switch on and no hold.
    bool commitSwitch = true;
    u32 commitHolds = 0;
    std::unordered_map<u32, CExeFile*> streams;  // by unique stream id
    // Open streams whose ids no longer name them (deleted or relinked files).
    std::vector<CExeFile*> detached;
    std::unordered_map<u32, Writing> writing;  // by unique stream id
};

// The engine's I/O callbacks.
extern const ExeArchiveCallbacks g_exeArchiveCallbacks;
extern const ExeArchiveCallbacks g_exeArchiveReadOnlyCallbacks;

// Streams whose ids no longer name them leave the table of open streams.
void ExeFileDetachStale(ExeFileArchive* archive);
void ExeFileStreamRelease(CExeFile* file);
// Stores a buffer that holds a stream's stored form (payload and trailer).
void ExeFileWriteStored(ExeFileArchive* archive, u32 fileId, u32 stream, CExeFileBuffer* buffer, u32* opened);
// The stored bytes of an open stream as they are, after waiting for its read;
// 0 bytes when corrupt. Released with ExeFileUnlockData.
const void* ExeFileLockStored(ExeFileArchive* archive, u32 fileId, u32 stream, u32* bytes, u32* extraBytes);

//============================================================================
// Standalone files
//============================================================================
struct ExeFileStandalone : CExeOsFile {
    void OnNotify(u32 code) override;
    void OnLastRelease() override;

    struct Pending {
        u64 offset;
        u32 bytes;
        bool flushFirst;
        CExeFileBuffer* buffer;  // null: a truncation to offset
    };

    CExeFileBuffer* buffer = nullptr;
    u64 size = 0;
    u64 dataEnd = 0;
    u32 writeCount = 0;
    u32 flushCount = 0;
    std::deque<Pending> queue;
};
