// The local store's records, queues and entry points: status questions,
// received data, the passes of work on both threads and shutdown.
#include <mutex>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Event/Event.h"
#include "FcDep.h"
#include "FcStoreInt.h"

namespace {

FcArchiveState s_state;

void Enqueue(FcArchiveRec* rec, u32 queue, u32 priority) {
    FcArchiveState& st = s_state;
    if (rec->queue < FCARCHIVE_NUM_QUEUES)
        st.queues[rec->queue][rec->priority].erase(rec->workLink);
    rec->queue = queue;
    rec->priority = priority;
    FcArchiveQueue& list = st.queues[queue][priority];
    rec->workLink = list.insert(list.end(), rec);
}

void DeleteRec(FcArchiveRec* rec) {
    FcArchiveState& st = s_state;
    FcArchiveReleaseRec(rec);
    st.queues[rec->queue][rec->priority].erase(rec->workLink);
    st.pending.erase(rec->fileId);
    delete rec;
}

// The first record of a queue in priority order, or null.
FcArchiveRec* QueueHead(u32 queue) {
    for (u32 p = FILECLI_NUM_PRIORITY; p-- > 0;) {
        if (!s_state.queues[queue][p].empty())
            return s_state.queues[queue][p].front();
    }
    return nullptr;
}

bool Present(ExeFileArchive* archive, u32 fileId, u32 baseId) {
    u32 lowest = 0, highest = 0;
    return archive && ExeFileFind(archive, fileId, FCARCHIVE_STREAM_CONTENTS) &&
           ExeFileGetIdRange(archive, fileId, &lowest, &highest) && lowest == baseId && highest == fileId;
}

// Clears the way for a new version: drops or moves aside what the archive
// holds of the base id, and finds the delta base to ask for. Every turn
// deletes or renames an id, so the loop ends.
u32 ClearWay(ExeFileArchive* archive, u32 fileId, u32 baseId) {
    for (;;) {
        u32 low = 0, high = 0;
        if (!ExeFileGetIdRange(archive, baseId, &low, &high) &&
            !ExeFileGetIdRange(archive, baseId | FCARCHIVE_TEMP_ID, &low, &high))
            return 0;
        const u32 lowPlain = low & ~FCARCHIVE_TEMP_ID, highPlain = high & ~FCARCHIVE_TEMP_ID;
        // An archive that refuses a change ends the loop without a delta base.
        bool changed;
        if (lowPlain < baseId) {
            changed = ExeFileDelete(archive, low);
        } else if (highPlain > fileId) {
            changed = ExeFileDelete(archive, high);
        } else if (low != fileId && !(low & FCARCHIVE_TEMP_ID)) {
            changed = FcArchiveMoveAside(archive, low);
        } else if (high != fileId && !(high & FCARCHIVE_TEMP_ID)) {
            changed = FcArchiveMoveAside(archive, high);
        } else if (high == fileId) {
            return 0;
        } else if (!ExeFileFind(archive, high, FCARCHIVE_STREAM_CONTENTS)) {
            changed = ExeFileDelete(archive, high);
        } else {
            if (highPlain < fileId)
                return highPlain;
            return lowPlain < fileId ? lowPlain : 0;
        }
        if (!changed)
            return 0;
    }
}

void RaisePriority(FcArchiveRec* rec, u32 priority, FcDepWork** depWork) {
    if (priority <= rec->priority)
        return;
    TGrowArray<FcFilePair> pairs;
    pairs.Add({rec->fileId, rec->baseId});
    FcDepResolve(&pairs, depWork, false);
    // A file outside the table (an internal request) still rises itself.
    pairs.Add({rec->fileId, rec->baseId});
    for (const FcFilePair& pair : pairs) {
        auto found = s_state.pending.find(pair.fileId);
        if (found != s_state.pending.end() && found->second->priority < priority)
            Enqueue(found->second, THREAD_BG, priority);
    }
    FcArchiveWake();
}

void CheckIds(u32 fileId, u32 baseId) {
    ASSERT(fileId && !(fileId & FCARCHIVE_TEMP_ID));
    ASSERT(baseId && !(baseId & FCARCHIVE_TEMP_ID));
}

// Files finished close together share one commit of the archive: the timer
// holds its commits from the first of them until a few have gathered or a
// short time has passed, so a crash loses at most that many, which are
// fetched again. The sender and the completion check run once after a pass;
// a pass ends after a few files so that FcPoll is not kept waiting.
constexpr u32 PASS_RECORDS_MAX = 16;
constexpr u32 PASS_MS_MAX = 4;
constexpr u32 COMMIT_RECORDS_MAX = 64;
constexpr u32 COMMIT_MS_MAX = 50;

i32 TimerProc(void*) {
    FcArchiveState& st = s_state;
    if (st.busy.exchange(true))
        return 1;
    ExeFileArchive* data = st.data;
    // The hold commits a dirty archive: only once per gathering.
    if (data && !st.commitHeld) {
        ExeFileArchiveHoldCommit(data, true);
        st.commitHeld = true;
    }
    const u32 start = ExeTimeGetMs();
    u32 result = 0;
    u32 finished = 0;
    for (u32 n = 0; n < PASS_RECORDS_MAX; ++n) {
        result = FcArchiveProcess(THREAD_BG, false);
        finished += (result & FCARCHIVE_PROCESS_FINISHED) != 0;
        // Waiting for a read, or held back: the timer comes back for it.
        if (result != (FCARCHIVE_PROCESS_FINISHED | FCARCHIVE_PROCESS_MORE) || st.expansionLimit ||
            ExeTimeGetMs() - start >= PASS_MS_MAX)
            break;
    }
    if (finished && !st.uncommitted)
        st.uncommittedSince = start;
    st.uncommitted += finished;
    const u32 now = ExeTimeGetMs();
    i32 commitIn = -1;
    if (st.uncommitted && st.uncommitted < COMMIT_RECORDS_MAX && now - st.uncommittedSince < COMMIT_MS_MAX)
        commitIn = (i32)(COMMIT_MS_MAX - (now - st.uncommittedSince));
    else
        st.uncommitted = 0;
    if (data && commitIn < 0) {
        ExeFileArchiveHoldCommit(data, false);
        st.commitHeld = false;
    }
    if (st.host.afterPass)
        st.host.afterPass(finished != 0);
    st.busy = false;
    if (!(result & FCARCHIVE_PROCESS_MORE))
        return commitIn;
    return st.expansionLimit ? 1 : 0;
}

// Walks the foreground queue as finishing: parks what can be parked and
// completes expansions under way, so nothing received is lost.
void OnClientQuit(const EventInfo*, const void*) {
    FcArchiveState& st = s_state;
    std::lock_guard lock(st.lock);
    while (FcArchiveRec* rec = QueueHead(THREAD_FG)) {
        const u32 outcome = FcArchiveWorkRecord(rec, true, false);
        ASSERTMSG(outcome != FCARCHIVE_TO_CLIENT, "outcome != FCARCHIVE_TO_CLIENT");
        if (outcome == FCARCHIVE_WAIT || outcome == FCARCHIVE_DONE)
            DeleteRec(rec);
    }
    st.clientContext = nullptr;
}

}  // namespace

FcArchiveState& FcArchiveGetState() {
    return s_state;
}

void FcArchiveWake() {
    if (s_state.timer)
        ExeTimerSet(s_state.timer, 0, 0);
}

void FcArchiveSetClientContext() {
    std::lock_guard lock(s_state.lock);
    s_state.clientContext = EventContextGetActive();
    EventRegisterHandler(EVENT_QUIT, OnClientQuit, 0);
}

void FcArchiveInitialize(ExeFileArchive* data, ExeFileArchive* snapshot, const FcArchiveHost& host) {
    FcArchiveState& st = s_state;
    {
        std::lock_guard lock(st.lock);
        st.data = data;
        st.snapshot = snapshot;
        st.host = host;
    }
    ExeTimerCreate(&st.timer, TimerProc, 0, nullptr, host.context);
}

u32 FcArchiveGetStatus(FcDepWork** depWork, u32 priority, u32 fileId, u32 baseId, u32* deltaBaseId,
                       u32* pending) {
    ASSERT(priority < FILECLI_NUM_PRIORITY);
    CheckIds(fileId, baseId);
    FcArchiveState& st = s_state;
    std::lock_guard lock(st.lock);
    *deltaBaseId = 0;
    *pending = 0;
    auto found = st.pending.find(fileId);
    if (found != st.pending.end()) {
        FcArchiveRec* rec = found->second;
        RaisePriority(rec, priority, depWork);
        *deltaBaseId = rec->deltaBaseId;
        *pending = rec->data || rec->savedDataOnDisk;
        return 0;
    }
    if (Present(st.data, fileId, baseId) || Present(st.snapshot, fileId, baseId))
        return 1;
    if (!st.data)
        return 0;
    auto* rec = new FcArchiveRec{};
    rec->fileId = fileId;
    rec->baseId = baseId;
    rec->queue = FCARCHIVE_NUM_QUEUES;
    rec->deltaBaseId = ClearWay(st.data, fileId, baseId);
    rec->queueClass = FCARCHIVE_CLASS_UNKNOWN;
    Enqueue(rec, THREAD_BG, priority);
    st.pending.emplace(fileId, rec);
    *deltaBaseId = rec->deltaBaseId;
    if (ExeFileFind(st.data, fileId, FCARCHIVE_STREAM_PARKED)) {
        rec->savedDataOnDisk = true;
        *pending = 1;
        if (priority >= st.threshold)
            FcArchiveWake();
    }
    return 0;
}

void FcArchiveStoreReceived(u32 fileId, u32 deltaBaseId, u32 crc, u32 outputBytes, u32 compressedBytes,
                            void* data) {
    FcArchiveState& st = s_state;
    std::lock_guard lock(st.lock);
    if (!st.data) {
        MemFree(data);
        return;
    }
    // The file server decides what arrives: data nobody waits for, or a
    // second copy, is dropped rather than trusted. A record under work that
    // holds nothing is in its refetch call, which may bring the new data
    // before the pass has returned: that data is taken.
    auto found = st.pending.find(fileId);
    FcArchiveRec* rec = found == st.pending.end() ? nullptr : found->second;
    if (!rec || rec->data || rec->savedDataOnDisk || rec->savedFileOpened || rec->incrementalBloat) {
        LogMsg(2, u"File %#x received while not awaited; dropped", fileId);
        MemFree(data);
        return;
    }
    if (deltaBaseId != rec->deltaBaseId) {
        ExeFileClose(st.data, rec->deltaBaseId | FCARCHIVE_TEMP_ID, FCARCHIVE_STREAM_CONTENTS,
                     &rec->deltaFileOpened);
        rec->deltaBaseId = deltaBaseId;
    }
    if (rec->deltaBaseId && !rec->deltaFileOpened) {
        ExeFileOpen(st.data, rec->deltaBaseId | FCARCHIVE_TEMP_ID,
                    {FCARCHIVE_STREAM_CONTENTS, FILE_OPEN_READ, &rec->deltaFileOpened});
    }
    rec->crc = crc;
    rec->outputBytes = outputBytes;
    rec->compressedBytes = compressedBytes;
    rec->data = static_cast<u8*>(data);
    if (rec->priority < st.threshold)
        FcArchivePark(rec);
    else
        FcArchiveWake();
}

u32 FcArchiveProcess(u32 queue, bool finishing) {
    ASSERT(queue < FCARCHIVE_NUM_QUEUES);
    FcArchiveState& st = s_state;
    std::lock_guard lock(st.lock);
    for (;;) {
        FcArchiveRec* rec = QueueHead(queue);
        if (!rec)
            return 0;
        const bool limited = st.expansionLimit && rec->queueClass != FCARCHIVE_CLASS_UNKNOWN &&
                             (rec->queueClass & FCARCHIVE_CLASS_LIMITED);
        if (!finishing && (rec->priority < st.threshold || limited))
            return 0;
        if (rec->working)
            return FCARCHIVE_PROCESS_MORE;
        const u32 outcome = FcArchiveWorkRecord(rec, finishing, st.expansionLimit && !finishing);
        switch (outcome) {
            case FCARCHIVE_WAIT:
                if (!finishing)
                    return 0;
                [[fallthrough]];
            case FCARCHIVE_DONE:
                DeleteRec(rec);
                return FCARCHIVE_PROCESS_FINISHED | FCARCHIVE_PROCESS_MORE;
            case FCARCHIVE_PENDING:
                return FCARCHIVE_PROCESS_MORE;
            default:
                ASSERT(outcome == FCARCHIVE_TO_CLIENT && queue == THREAD_BG);
                // The head of the queue is the next record now.
                Enqueue(rec, THREAD_FG, rec->priority);
                break;
        }
    }
}

u32 FcArchivePoll() {
    FcArchiveState& st = s_state;
    ASSERT(st.clientContext && st.clientContext == EventContextGetActive());
    if (st.busy.exchange(true))
        return 0;
    const u32 result = FcArchiveProcess(THREAD_FG, false);
    st.busy = false;
    return result;
}

void FcArchiveSetWorkModes(u32 priorityThreshold, bool expansionLimit) {
    ASSERT(priorityThreshold <= FILECLI_NUM_PRIORITY);
    FcArchiveState& st = s_state;
    std::lock_guard lock(st.lock);
    if (!st.timer)
        return;
    st.threshold = priorityThreshold;
    st.expansionLimit = expansionLimit;
    FcArchiveWake();
}

void FcArchiveResetPriorities() {
    FcArchiveState& st = s_state;
    std::lock_guard lock(st.lock);
    for (auto& queue : st.queues) {
        for (u32 p = 1; p < FILECLI_NUM_PRIORITY; ++p) {
            for (FcArchiveRec* rec : queue[p])
                rec->priority = 0;
            queue[0].splice(queue[0].begin(), queue[p]);
        }
    }
}

void FcArchiveShutdown() {
    FcArchiveState& st = s_state;
    ASSERT(!st.clientContext);
    if (st.timer) {
        ExeTimerDelete(st.timer, true);
        st.timer = nullptr;
    }
    for (u32 queue : {THREAD_BG, THREAD_FG}) {
        while (FcArchiveProcess(queue, true)) {
        }
    }
    if (st.data && st.commitHeld)
        ExeFileArchiveHoldCommit(st.data, false);
    st.commitHeld = false;
    st.uncommitted = 0;
    std::lock_guard lock(st.lock);
    ASSERT(st.pending.empty());
    st.data = nullptr;
    st.snapshot = nullptr;
    st.threshold = 0;
    st.expansionLimit = false;
}
