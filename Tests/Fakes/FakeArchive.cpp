/*
 * Implements the file layer in memory: archives hold byte strings keyed by file id and stream, and
 * standalone files hold one string per path. Tests fill and inspect both through the scripting
 * functions, while the code under test goes through the ExeFile calls. Opening the same path again
 * shares one object with a reference count, and the contents outlive the last release until they
 * are deleted or the fake is reset. Locked data is tracked by block address in shared tables, so
 * each lock needs its own ExeFileUnlockData call. One mutex guards most of this state.
 */
#include "Fakes/FakeArchive.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlStr.h"

// The object behind the archive pointer that callers hold. It is created on first mention of its
// path and stays until FakeArchiveReset, whatever its reference count.
struct ExeFileArchive {
    std::u16string path;
    u32 refs = 0;
    // The last value given to ExeFileArchiveSetCommit, kept for tests to read.
    u32 commit = 0;
    u32 commitCalls = 0;  // every set commits what is pending
    u64 time = 0;
    bool failOpen = false;
    // Streams opened for reading and not yet closed; write-only opens are not counted.
    u32 openStreams = 0;
    std::map<std::pair<u32, u32>, std::string> streams;  // (file id, stream byte)
    // File id to its lowest and highest id, present only where a test has scripted a range.
    std::map<u32, std::pair<u32, u32>> ranges;
};

// One handle per open path, shared by its openers. It holds the path and not the data, which stays
// in s_files.
struct ExeFileStandalone {
    std::u16string path;
    u32 refs = 0;
    // Blocks locked through this handle and not yet unlocked; it must be 0 at the last release.
    u32 locks = 0;
};

namespace {
struct StandaloneFile {
    std::string data;
    u64 time = 0;
    // The shared handle while the file is open, otherwise null. A non-null value is what blocks
    // deletion.
    ExeFileStandalone* open = nullptr;
};

// Recursive because some functions call others that lock again: ExeFileLink holds it while calling
// ExeFileDelete.
std::recursive_mutex s_lock;
std::map<std::u16string, ExeFileArchive*> s_archives;
std::map<std::u16string, StandaloneFile> s_files;
std::map<const void*, u32> s_locked;  // block -> locks
// Only blocks of standalone files have an entry here; archive blocks have no owner to count
// against.
std::map<const void*, ExeFileStandalone*> s_lockOwner;
// Text allocated by ExeFileDataToText, which the last unlock has to free. Other blocks belong to a
// stored string and must not be freed.
std::map<const void*, bool> s_ownedText;
std::u16string s_lastPath;
u32 s_lastWriteFlag;
// Atomic because the loaded queries read it without taking the mutex.
std::atomic<bool> s_reading;

std::pair<u32, u32> Key(u32 fileId, u32 stream) {
    // Only the low byte of the stream takes part, so streams 0x101 and 0x01 name the same entry.
    return {fileId, stream & 0xff};
}

void* LockBlock(const std::string& data, ExeFileStandalone* owner) {
    // The block is the stored string's own buffer, not a copy, so it lasts only until that string
    // is replaced or erased. An empty string still gives a non-null block.
    void* block = const_cast<char*>(data.data());
    ++s_locked[block];
    if (owner) {
        s_lockOwner[block] = owner;
        ++owner->locks;
    }
    return block;
}
}  // namespace

//============================================================================
// Scripting
//============================================================================
void FakeArchiveReset() {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    for (auto& a : s_archives) {
        // Archives must be released and standalone files closed before a reset. Pointers from
        // FakeArchiveGet are dead afterwards.
        ASSERT(!a.second->refs);
        delete a.second;
    }
    s_archives.clear();
    for (auto& f : s_files)
        ASSERT(!f.second.open);
    s_files.clear();
    s_lastPath.clear();
    s_reading = false;
}

void FakeArchiveSetReading(bool reading) {
    // While this is set, both loaded queries answer false for every file, which lets a test hold
    // callers in their waiting state.
    s_reading = reading;
}

ExeFileArchive* FakeArchiveGet(const std::u16string& fullPath) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    // A reference to the map slot, so the new archive is stored by assigning it. Paths are
    // compared as exact text.
    ExeFileArchive*& archive = s_archives[fullPath];
    if (!archive) {
        archive = new ExeFileArchive;
        archive->path = fullPath;
    }
    return archive;
}

void FakeArchiveSetFailOpen(const std::u16string& fullPath, bool failOpen) {
    // Creates the archive if needed, so a failure can be scripted before anything opens the path.
    FakeArchiveGet(fullPath)->failOpen = failOpen;
}

void FakeArchivePut(ExeFileArchive* archive, u32 fileId, u32 stream, const std::string& data) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    archive->streams[Key(fileId, stream)] = data;
}

bool FakeArchiveHas(ExeFileArchive* archive, u32 fileId, u32 stream) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    return archive->streams.count(Key(fileId, stream)) != 0;
}

std::string FakeArchiveData(ExeFileArchive* archive, u32 fileId, u32 stream) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    auto it = archive->streams.find(Key(fileId, stream));
    // A missing stream and an empty one both give an empty string; FakeArchiveHas tells them
    // apart.
    return it == archive->streams.end() ? std::string() : it->second;
}

void FakeArchiveSetRange(ExeFileArchive* archive, u32 fileId, u32 lowest, u32 highest) {
    archive->ranges[fileId] = {lowest, highest};
}

void FakeArchiveSetTime(ExeFileArchive* archive, u64 fileTime) {
    archive->time = fileTime;
}

u32 FakeArchiveCommit(ExeFileArchive* archive) {
    return archive->commit;
}

u32 FakeArchiveCommitCalls(ExeFileArchive* archive) {
    return archive->commitCalls;
}

u32 FakeArchiveRefs(ExeFileArchive* archive) {
    return archive->refs;
}

u32 FakeArchiveOpenStreams(ExeFileArchive* archive) {
    return archive->openStreams;
}

void FakeStandalonePut(const std::u16string& fullPath, const std::string& data) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    s_files[fullPath].data = data;
}

bool FakeStandaloneHas(const std::u16string& fullPath) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    return s_files.count(fullPath) != 0;
}

std::string FakeStandaloneData(const std::u16string& fullPath) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    auto it = s_files.find(fullPath);
    return it == s_files.end() ? std::string() : it->second.data;
}

std::u16string FakeStandaloneLastPath() {
    return s_lastPath;
}

u32 FakeStandaloneLastWriteFlag() {
    return s_lastWriteFlag;
}

//============================================================================
// The file layer
//============================================================================
ExeFileArchive* ExeFileArchiveOpen(const wchar* fullPath, u32 flags,
                                   const ExeFileArchiveOpenParams& params) {
    ExeFileArchive* archive = FakeArchiveGet(fullPath);
    // A scripted failure takes no reference, so there is nothing to release. The error output may
    // be null here.
    if (archive->failOpen) {
        if (params.error)
            *params.error = FILE_ERROR_OS;
        return nullptr;
    }
    ++archive->refs;
    return archive;
}

void ExeFileArchiveRelease(ExeFileArchive* archive) {
    ASSERT(archive && archive->refs);
    // Reaching 0 deletes nothing: a test can still inspect the streams, and opening the path again
    // finds them.
    --archive->refs;
}

void ExeFileArchiveSetCommit(ExeFileArchive* archive, u32 value) {
    archive->commit = value;
    ++archive->commitCalls;
}

// The archive in memory has nothing to hold back: a hold and its release
// each commit, as on disk.
void ExeFileArchiveHoldCommit(ExeFileArchive* archive, bool) {
    ++archive->commitCalls;
}

u64 ExeFileArchiveGetTime(ExeFileArchive* archive) {
    return archive->time;
}

bool ExeFileOpen(ExeFileArchive* archive, u32 fileId, const ExeFileOpenParams& params) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    // The caller's flag must be 0 on entry. It records whether this open was counted, and
    // ExeFileClose relies on it.
    ASSERT(!*params.opened);
    const bool exists = archive->streams.count(Key(fileId, params.stream)) != 0;
    if (params.flags & FILE_OPEN_READ) {
        if (exists) {
            *params.opened = 1;
            ++archive->openStreams;
            return true;
        }
        // Opening a missing stream for reading and writing succeeds with *opened left at 0; for
        // reading alone it fails.
        return (params.flags & FILE_OPEN_WRITE) != 0;
    }
    if (params.flags & FILE_OPEN_WRITE)
        return true;
    // With neither flag the call only reports whether the stream exists.
    return exists;
}

void ExeFileClose(ExeFileArchive* archive, u32, u32, u32* opened) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    // Only a counted open lowers the count. Clearing the flag makes a second close with the same
    // variable do nothing.
    if (*opened) {
        --archive->openStreams;
        *opened = 0;
    }
}

bool ExeFileFind(ExeFileArchive* archive, u32 fileId, u32 stream) {
    return FakeArchiveHas(archive, fileId, stream);
}

bool ExeFileGetIdRange(ExeFileArchive* archive, u32 fileId, u32* lowest, u32* highest) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    auto it = archive->ranges.find(fileId);
    if (it == archive->ranges.end()) {
        *lowest = *highest = 0;
        return false;
    }
    *lowest = it->second.first;
    *highest = it->second.second;
    return true;
}

bool ExeFileDelete(ExeFileArchive* archive, u32 fileId) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    bool removed = false;
    for (auto it = archive->streams.begin(); it != archive->streams.end();) {
        if (it->first.first == fileId) {
            // erase returns the next entry, so the iterator moves forward only in the other
            // branch. The file's scripted range is left in place.
            it = archive->streams.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

// The link gets copies of the streams: enough for callers that read them.
bool ExeFileLink(ExeFileArchive* archive, u32 linkFileId, u32 existingFileId) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    // Collected apart first, so that the streams are not added to the map being walked and a
    // missing source returns false with the link file untouched.
    std::map<std::pair<u32, u32>, std::string> linked;
    for (auto& s : archive->streams) {
        if (s.first.first == existingFileId)
            linked[{linkFileId, s.first.second}] = s.second;
    }
    if (linked.empty())
        return false;
    if (linkFileId != existingFileId) {
        // The link's old streams must go first: insert does not overwrite existing keys, and
        // streams the source lacks would remain. Linking a file to itself skips this and succeeds.
        ExeFileDelete(archive, linkFileId);
        archive->streams.insert(linked.begin(), linked.end());
    }
    return true;
}

// One record per stream, at its place in the fake's order; a file without a
// scripted range is its own link group.
void ExeFileEnumerate(ExeFileArchive* archive, TGrowArray<ExeArchiveRecord>* out) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    u64 offset = 0;
    for (auto& s : archive->streams) {
        ExeArchiveRecord& r = *out->New();
        r = {};
        // A running number and not a byte position: three streams get 0, 1 and 2 whatever their
        // sizes.
        r.offset = offset++;
        r.bytes = (u32)s.second.size();
        r.stream = (u8)s.first.second;
        auto range = archive->ranges.find(s.first.first);
        r.lowestId = range == archive->ranges.end() ? s.first.first : range->second.first;
        r.highestId = range == archive->ranges.end() ? s.first.first : range->second.second;
    }
}

// Copies the highest id's streams the destination lacks, in record order,
// under both ids at once.
void ExeFileCopyArchive(ExeFileArchive* source, ExeFileArchive* destination,
                        TGrowArray<ExeArchiveRecord>* sourceRecords, ExeFileCopyProgressProc progress,
                        void* progressArg, u32* canceled) {
    ASSERT(sourceRecords && sourceRecords->Count() && progress && canceled);
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    *canceled = 0;
    u64 total = 0;
    // The sum is made before copying, since copied streams then count as present. Two missing
    // records with different ids of 10 and 30 bytes give a total of 40, reported as 10 of 40 and
    // then 40 of 40.
    for (const ExeArchiveRecord& r : *sourceRecords)
        total += destination->streams.count(Key(r.lowestId, r.stream)) ? 0 : r.bytes;
    u64 done = 0;
    for (const ExeArchiveRecord& r : *sourceRecords) {
        // The lowest id alone decides whether the destination has the stream. Skipped records
        // cause no progress call.
        if (destination->streams.count(Key(r.lowestId, r.stream)))
            continue;
        auto it = source->streams.find(Key(r.highestId, r.stream));
        if (it != source->streams.end()) {
            destination->streams[Key(r.highestId, r.stream)] = it->second;
            destination->streams[Key(r.lowestId, r.stream)] = it->second;
        }
        done += r.bytes;
        // Progress is asked after the record is copied, so a cancel stops the records that follow
        // and keeps what has been copied.
        if (!progress(progressArg, done, total)) {
            *canceled = 1;
            break;
        }
    }
    ++destination->commitCalls;  // auto-commit turned back on commits the copy
}

bool ExeFileIsLoaded(ExeFileArchive*, u32, u32) {
    return !s_reading;
}

void* ExeFileLockData(ExeFileArchive* archive, u32 fileId, u32 stream, u32* bytes) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    auto it = archive->streams.find(Key(fileId, stream));
    // The stream must exist: callers have to open or find it before locking.
    ASSERT(it != archive->streams.end());
    *bytes = (u32)it->second.size();
    return LockBlock(it->second, nullptr);
}

void ExeFileWrite(ExeFileArchive* archive, u32 fileId, u32 stream, const void* data, u32 bytes,
                  u32, u32*) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    // Replaces the whole stream, or creates it. The length is passed explicitly, so zero bytes
    // inside the data are kept.
    archive->streams[Key(fileId, stream)] = std::string((const char*)data, bytes);
}

void ExeFileUnlockData(const void* data) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    auto it = s_locked.find(data);
    ASSERT(it != s_locked.end());
    auto owner = s_lockOwner.find(data);
    // The owner's count falls with each unlock, not just the last, because LockBlock raised it
    // with each lock.
    if (owner != s_lockOwner.end())
        --owner->second->locks;
    // A block locked twice goes from 2 to 1 here and stays registered; the second unlock takes it
    // to 0 and removes it from the tables.
    if (--it->second)
        return;
    s_locked.erase(it);
    if (owner != s_lockOwner.end())
        s_lockOwner.erase(owner);
    // erase returns 1 only for converted text, so this both forgets the entry and decides whether
    // the memory is freed.
    if (s_ownedText.erase(data))
        MemFree(const_cast<void*>(data));
}

wchar* ExeFileDataToText(const void* data, u32 bytes, u32* outBytes) {
    // Wide text is returned in place under the lock it already has. An odd last byte is left out
    // of the size: 7 bytes become 6.
    if (StrTextIsWide(data, bytes)) {
        *outBytes = bytes & ~1u;
        return (wchar*)const_cast<void*>(data);
    }
    unsigned chars;
    wchar* text = StrTextToWide(data, bytes, &chars);
    *outBytes = chars * sizeof(wchar);
    {
        std::lock_guard<std::recursive_mutex> lock(s_lock);
        // The converted text is registered as if locked once, so the caller ends either case with
        // one ExeFileUnlockData on the returned pointer.
        s_locked[text] = 1;
        s_ownedText[text] = true;
    }
    // The text replaces the source block, so its lock is given up here and the caller must not
    // unlock data itself.
    ExeFileUnlockData(data);
    return text;
}

ExeFileStandalone* ExeFileStandaloneOpen(const wchar* fullPath, u32 flags, u32* error) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    // Kept before any check, so a test can see the path of a failed open too.
    s_lastPath = fullPath;
    auto it = s_files.find(fullPath);
    // Any open with the read flag needs an existing file, even together with write. Without it, a
    // missing file is created empty below.
    if ((flags & FILE_OPEN_READ) && it == s_files.end()) {
        *error = FILE_ERROR_NOT_FOUND;
        return nullptr;
    }
    StandaloneFile& file = s_files[fullPath];
    if (!file.open) {
        file.open = new ExeFileStandalone;
        file.open->path = fullPath;
    }
    // A second open of the same path returns the same handle with refs at 2, and each opener
    // releases once.
    ++file.open->refs;
    return file.open;
}

void ExeFileStandaloneRelease(ExeFileStandalone* file) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    ASSERT(file->refs);
    if (--file->refs)
        return;
    ASSERT(!file->locks);
    // Cleared before the handle is freed, so the next open makes a new one. The file's data stays.
    s_files[file->path].open = nullptr;
    delete file;
}

bool ExeFileStandaloneDelete(const wchar* fullPath, u32* error) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    s_lastPath = fullPath;
    auto it = s_files.find(fullPath);
    // An open file is refused as in use and keeps its entry, so a live handle can always find its
    // file by path.
    if (it != s_files.end() && it->second.open) {
        *error = FILE_ERROR_IN_USE;
        return false;
    }
    if (it == s_files.end()) {
        *error = FILE_ERROR_OS;
        return false;
    }
    s_files.erase(it);
    return true;
}

u64 ExeFileStandaloneGetTime(ExeFileStandalone* file) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    return s_files[file->path].time;
}

u64 ExeFileGetSize(ExeFileStandalone* file) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    // The handle finds its data through its path on each call, so it sees the latest write by any
    // opener.
    return s_files[file->path].data.size();
}

bool ExeFileStandaloneIsLoaded(ExeFileStandalone*) {
    return !s_reading;
}

void* ExeFileStandaloneLockData(ExeFileStandalone* file, u32* bytes) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    const std::string& data = s_files[file->path].data;
    *bytes = (u32)data.size();
    // Passing the handle as owner lets the last release check that none of its blocks is still
    // locked.
    return LockBlock(data, file);
}

void ExeFileStandaloneWrite(ExeFileStandalone* file, const void* data, u32 bytes, u32 flag) {
    std::lock_guard<std::recursive_mutex> lock(s_lock);
    s_lastWriteFlag = flag;
    // The new data replaces the old entirely, even when it is shorter; nothing is appended.
    s_files[file->path].data = std::string((const char*)data, bytes);
}
