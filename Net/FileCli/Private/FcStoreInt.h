// The local store's records and state, shared by its files.
#pragma once

#include <atomic>
#include <list>
#include <unordered_map>

#include "Base/Os/OsLock.h"
#include "FcStore.h"

struct EventContext;
struct ExeTimer;

struct FcArchiveRec;
using FcArchiveQueue = std::list<FcArchiveRec*>;

struct FcArchiveRec {
    u32 fileId;
    u32 baseId;
    u32 priority;
    u32 queue;  // THREAD_FG or THREAD_BG
    FcArchiveQueue::iterator workLink;
    u32 deltaBaseId;
    u32 deltaFileOpened;
    u32 savedFileOpened;
    bool savedDataOnDisk;
    bool working;  // a pass works on it with the lock left
    u32 crc;
    u32 outputBytes;
    u32 compressedBytes;  // 0 once decompressed
    void* incrementalBloat;
    u8* data;  // MemAlloc block
    u32 queueClass;
};

// Outcomes of working on a record.
enum : u32 {
    FCARCHIVE_WAIT = 0,       // nothing to do now
    FCARCHIVE_DONE = 1,       // finished
    FCARCHIVE_PENDING = 2,    // waiting for a read or a later step
    FCARCHIVE_TO_CLIENT = 3,  // needs the client context
};

struct FcArchiveState {
    CCritSect lock;
    ExeFileArchive* data = nullptr;
    ExeFileArchive* snapshot = nullptr;
    FcArchiveHost host{};
    EventContext* clientContext = nullptr;
    u32 threshold = 0;
    bool expansionLimit = false;
    ExeTimer* timer = nullptr;
    std::atomic<bool> busy{false};
    // Records finished since the archive last committed, kept by the timer
    // under the busy flag, when the first of them was, and whether the timer
    // holds the archive's commits.
    u32 uncommitted = 0;
    u32 uncommittedSince = 0;
    bool commitHeld = false;
    // One list per queue and priority: a queue runs from priority 2 to 0,
    // first in first out within a priority.
    FcArchiveQueue queues[FCARCHIVE_NUM_QUEUES][FILECLI_NUM_PRIORITY];
    std::unordered_map<u32, FcArchiveRec*> pending;  // s_pending, by file id
};

FcArchiveState& FcArchiveGetState();

// Called with the lock held exactly once; leaves it around long work and
// calls into the file client.
u32 FcArchiveWorkRecord(FcArchiveRec* rec, bool finishing, bool heldBack);
// Writes the parked form of held data to stream 255 and frees the data.
void FcArchivePark(FcArchiveRec* rec);
// Closes the record's open files and frees its data.
void FcArchiveReleaseRec(FcArchiveRec* rec);
void FcArchiveWake();
// Moves id to its temporary name (bit 31).
bool FcArchiveMoveAside(ExeFileArchive* archive, u32 id);
