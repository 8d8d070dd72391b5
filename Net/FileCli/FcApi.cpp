// The file client's tasks: requests resolved through the dependency table
// into shared file records, the sender that batches them to the current
// server, the completion check, cancels, and what the connection and the
// local store report back.
#include <algorithm>
#include <atomic>
#include <list>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsLock.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/Archive.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/Event.h"
#include "FcCli.h"
#include "FcDep.h"
#include "FcStore.h"

namespace {

// FLAG_CONNECTED comes and goes with the server connection, while the other flags stay set until
// FcShutdown clears them all. Resolve looks at FLAG_DEP_READY alone.
enum : u32 {
    FLAG_CONNECTED = 1u << 0,
    FLAG_SERVER_INFO = 1u << 1,
    FLAG_REQUESTED = 1u << 2,
    FLAG_DEP_LOAD_STARTED = 1u << 3,
    FLAG_DEP_READY = 1u << 4,
    FLAG_DEP_PARSED = 1u << 6,
};

enum : u32 {
    TASK_NO_DEPENDS = 1u << 0,
    TASK_NOTIFY = 1u << 1,
    TASK_ALL_FILES = 1u << 2,
};

enum : u32 {
    REC_COUNTED = 1u << 31,   // counted in downloadIndex
    REC_REFETCHED = 1u << 30, // fetched again once after a bad copy: ask for the whole file
};

// A new batch is begun only with at least 16 of the 32 places free. With 17 requests outstanding
// 15 are free and nothing is sent; with 16 outstanding a batch may begin and fill the rest.
enum : u32 {
    SEND_OUTSTANDING_MAX = 32,
    SEND_BATCH_MIN_FREE = 16,
    INTERNAL_PRIORITY = 2,
};

// One record per file id, shared by the tasks that want the file. Each entry in a task's records
// holds one reference and the place in the sent list holds another, so a record outlives a
// cancelled task while its request is still under way.
struct FcFileRec {
    std::atomic<u32> refCount{0};
    u32 fileId = 0;  // 0: the cancel marker
    u32 baseId = 0;
    // The base named in the latest request. FcOnFileReceived hands the same value to the store, so
    // it must not change while the request is outstanding.
    u32 deltaBaseId = 0;
    u32 flags = 0;
    bool inSent = false;
};

// A task with baseIds left is still unresolved and has no records yet. Once resolved it loses
// records as their files become available, and it is complete when none is left.
struct FcTask {
    u32 priority = 0;
    u32 sequence = 0;
    // Records before this index have been passed by the sender: requested, already available,
    // pending or requested for another task. Setting it to 0 makes the sender look at them again.
    u32 sentIndex = 0;
    EventContext* eventContext = nullptr;
    PropContext* ownerContext = nullptr;
    u32 flags = 0;
    std::vector<u32> baseIds;
    std::vector<FcFileRec*> records;
};

// The helpers that take a State expect the caller to hold its lock.
struct State {
    CCritSect lock;
    std::list<FcTask*> tasks;
    std::unordered_map<u32, FcFileRec*> records;
    std::list<FcFileRec*> sent;
    // Counts the files in the sent list without the cancel markers.
    u32 outstanding = 0;
    u32 flags = 0;
    u32 programFileId = 0;
    u32 depTableId = 0;
    u32 serverValue = 0;
    ExeFileArchive* primary = nullptr;
    ExeFileArchive* staticArchive = nullptr;
    PropContext* context = nullptr;
    ExeTimer* depTimer = nullptr;
    FcDepWork* depWork = nullptr;
    // Each new record raises indexTotal once, downloadIndex once when its file arrives or is
    // skipped, and bloatIndex once when the record ends. The three are therefore equal when no
    // record is left, which FcGetProgress asserts.
    u32 indexTotal = 0;
    u32 downloadIndex = 0;
    u32 skippedIndex = 0;
    u32 bloatIndex = 0;
};

// Never destroyed: a context's end may run after static destructors.
State& S() {
    static State* s = new State;
    return *s;
}

// Counted per thread, so two threads can hand out the same number; FindTask compares the owner
// context as well.
thread_local u32 t_sequence;

// Slot 8 of a context that made a request holds this, so that the context's
// end runs ContextEnd.
u32 s_contextMark;

u32 NextSequence() {
    // Zero is skipped when the counter wraps, because FcGetRequestState takes 0 to mean all tasks.
    if (!++t_sequence)
        ++t_sequence;
    return t_sequence;
}

// The record may be gone on return, so callers take it out of their own list first or do not touch
// it afterwards.
void Release(State& s, FcFileRec* rec) {
    if (--rec->refCount)
        return;
    // A cancel marker is neither in the map nor in the counters.
    if (rec->fileId) {
        s.records.erase(rec->fileId);
        ++s.bloatIndex;
        // A file that ended without being counted, for example by a cancel, counts as skipped
        // here, so that downloadIndex still reaches indexTotal.
        if (!(rec->flags & REC_COUNTED)) {
            ++s.downloadIndex;
            ++s.skippedIndex;
        }
    }
    delete rec;
}

// The connection hears only of changes between idle and busy: 0 to 5 reports busy, 5 to 4 reports
// nothing, 1 to 0 reports idle.
void SetOutstanding(State& s, u32 count) {
    const u32 before = s.outstanding;
    s.outstanding = count;
    if (!before != !count)
        FcSrvSetBusy(count != 0);
}

// Gives up the sent list's reference. The iterator is invalid afterwards and the record may be
// deleted, so a loop must take the next position beforehand.
void Unsend(State& s, std::list<FcFileRec*>::iterator it) {
    FcFileRec* rec = *it;
    s.sent.erase(it);
    rec->inSent = false;
    if (rec->fileId)
        SetOutstanding(s, s.outstanding - 1);
    Release(s, rec);
}

void EmptySent(State& s) {
    while (!s.sent.empty())
        Unsend(s, s.sent.begin());
}

// Signals nothing; CheckComplete does that before it calls this. Files already requested stay in
// the sent list under their own reference.
void DeleteTask(State& s, std::list<FcTask*>::iterator it) {
    FcTask* task = *it;
    s.tasks.erase(it);
    for (FcFileRec* rec : task->records)
        Release(s, rec);
    delete task;
}

// Higher priority numbers come first, and equal ones keep their order of arrival: a 2 added to 3,
// 2, 1 lands between the 2 and the 1. With atHead the priority is ignored.
void InsertTask(State& s, FcTask* task, bool atHead) {
    if (atHead) {
        s.tasks.push_front(task);
        return;
    }
    auto it = s.tasks.begin();
    while (it != s.tasks.end() && (*it)->priority >= task->priority)
        ++it;
    s.tasks.insert(it, task);
}

void AddRecords(State& s, FcTask* task, const FcFilePair* pairs, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        if (!pairs[i].fileId)
            continue;
        u32 deltaBaseId = 0, pending = 0;
        // A file whose status is already non-zero gets no record, so a task may end up with none
        // and complete at the next check.
        if (FcArchiveGetStatus(&s.depWork, task->priority, pairs[i].fileId, pairs[i].baseId, &deltaBaseId, &pending))
            continue;
        // The reference is to the map's own slot: a new id yields null and is filled in here,
        // while a known id yields the record that other tasks share.
        FcFileRec*& rec = s.records[pairs[i].fileId];
        if (!rec) {
            rec = new FcFileRec;
            rec->fileId = pairs[i].fileId;
            rec->baseId = pairs[i].baseId;
            rec->deltaBaseId = deltaBaseId;
            ++s.indexTotal;
            // A pending file is not requested by the sender, so it counts as skipped at once.
            // REC_COUNTED keeps a later arrival or release from counting it again.
            if (pending) {
                rec->flags |= REC_COUNTED;
                ++s.downloadIndex;
                ++s.skippedIndex;
            }
        }
        ++rec->refCount;
        task->records.push_back(rec);
    }
}

// False while the dependency table is not ready.
bool Resolve(State& s, FcTask* task) {
    // Internal tasks carry records and no base ids, so they pass here without the table. The
    // request for the table itself depends on this.
    if (task->baseIds.empty())
        return true;
    if (!(s.flags & FLAG_DEP_READY))
        return false;
    TGrowArray<FcFilePair> pairs;
    // The whole table takes the place of the requested ids, which then only served to mark the
    // task as unresolved.
    if (task->flags & TASK_ALL_FILES) {
        FcDepAllEntries(&pairs);
    } else {
        for (u32 baseId : task->baseIds)
            pairs.Add(FcFilePair{0, baseId});
    }
    // Replaces the pairs with the resolved list, dependencies ahead of the files that need them.
    // Ids that the table does not hold drop out.
    FcDepResolve(&pairs, &s.depWork, (task->flags & TASK_NO_DEPENDS) != 0);
    AddRecords(s, task, pairs.Ptr(), pairs.Count());
    // The empty list marks the task as resolved; without this CheckComplete would never finish it.
    task->baseIds.clear();
    return true;
}

// Walks the tasks in list order and resumes each at its sentIndex. It can be called at any time
// under the lock, since files that are available, pending or already sent are passed over.
void Send(State& s) {
    if (!(s.flags & FLAG_CONNECTED))
        return;
    FcSrvRequest batch[FILESRV_REQUEST_MAX];
    u32 batchCount = 0;
    for (FcTask* task : s.tasks) {
        // Stops at the first unresolved task, so that no later task overtakes it. Internal tasks
        // ahead of it have been served by then.
        if (!Resolve(s, task))
            break;
        for (; task->sentIndex < task->records.size(); ++task->sentIndex) {
            FcFileRec* rec = task->records[task->sentIndex];
            u32 deltaBaseId = 0, pending = 0;
            // A file requested for another task is passed over as well; its one arrival serves all
            // tasks that share the record.
            if (FcArchiveGetStatus(&s.depWork, task->priority, rec->fileId, rec->baseId, &deltaBaseId, &pending) ||
                pending || rec->inSent)
                continue;
            const u32 outstanding = s.outstanding + batchCount;
            // Leaves sentIndex on this record, so the next call tries it again. The minimum of
            // free places applies only to starting a batch, not to adding to one.
            if (outstanding >= SEND_OUTSTANDING_MAX ||
                (!batchCount && SEND_OUTSTANDING_MAX - outstanding < SEND_BATCH_MIN_FREE))
                break;
            // After a bad copy the delta base is 0, which asks for the whole file.
            rec->deltaBaseId = (rec->flags & REC_REFETCHED) ? 0 : deltaBaseId;
            ++rec->refCount;
            rec->inSent = true;
            s.sent.push_back(rec);
            batch[batchCount++] = FcSrvRequest{rec->fileId, rec->deltaBaseId};
            // A full batch is sent at once. The next file then starts a new batch and must find
            // the minimum of free places again.
            if (batchCount == FILESRV_REQUEST_MAX) {
                SetOutstanding(s, s.outstanding + batchCount);
                FcSrvSendRequests(batchCount, batch);
                batchCount = 0;
            }
        }
    }
    if (batchCount) {
        SetOutstanding(s, s.outstanding + batchCount);
        FcSrvSendRequests(batchCount, batch);
    }
}

// Drops the records whose files are available, then signals and deletes the tasks left without
// any. With limit 0 only records that the sender has passed are looked at; a larger limit reaches
// further.
void CheckComplete(State& s, u32 limit) {
    for (auto it = s.tasks.begin(); it != s.tasks.end();) {
        FcTask* task = *it;
        // An unresolved task has no records either, so without this test it would be taken for
        // complete.
        if (!task->baseIds.empty()) {
            ++it;
            continue;
        }
        // For 10 records and a sentIndex of 3, a limit of 0 scans 3 records and a limit of
        // 0xFFFFFFFF scans all 10.
        u32 scan = std::min<u32>(std::max(task->sentIndex, limit), (u32)task->records.size());
        for (u32 i = 0; i < scan;) {
            FcFileRec* rec = task->records[i];
            u32 deltaBaseId = 0, pending = 0;
            if (FcArchiveGetStatus(&s.depWork, task->priority, rec->fileId, rec->baseId, &deltaBaseId, &pending) &&
                !pending) {
                task->records.erase(task->records.begin() + i);
                // The later records move down by one, so the index must follow or the sender would
                // miss a record.
                if (i < task->sentIndex)
                    --task->sentIndex;
                --scan;
                Release(s, rec);
            } else {
                ++i;
            }
        }
        if (!task->records.empty()) {
            ++it;
            continue;
        }
        // A task made without an active event context simply disappears; its owner can still learn
        // of the end through FcGetRequestState.
        if (task->eventContext) {
            EventSignalWaitBit(task->eventContext, task->sequence);
            if (task->flags & TASK_NOTIFY)
                EventPost(task->eventContext, 0, FILECLI_EVENT_COMPLETE, &task->sequence, sizeof(task->sequence));
        }
        auto next = std::next(it);
        DeleteTask(s, it);
        it = next;
    }
}

void SendAndCheck(State& s, u32 limit) {
    Send(s);
    CheckComplete(s, limit);
}

// Leaves a slot that is already set as it is, so repeated requests from one context mark it once.
void MarkContext(PropContext* context) {
    if (context && context != PROP_CONTEXT_NONE && !PropIsDefault() && !PropGet(PROP_SLOT_FILECLI))
        PropSet(PROP_SLOT_FILECLI, &s_contextMark);
}

// The ending context is current: its tasks go with it, so that nothing is
// signalled to an event context that no longer exists.
void ContextEnd(void*) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    PropContext* ending = PropContextGet();
    for (auto it = s.tasks.begin(); it != s.tasks.end();) {
        auto next = std::next(it);
        if ((*it)->ownerContext == ending)
            DeleteTask(s, it);
        it = next;
    }
}

// Asks for a file by its id without the dependency table, ahead of the waiting tasks. Nothing is
// sent until the caller runs SendAndCheck.
void AddInternalTask(State& s, u32 fileId, u32 baseId) {
    auto* task = new FcTask;
    task->priority = INTERNAL_PRIORITY;
    task->sequence = NextSequence();
    task->eventContext = EventContextGetActive();
    task->ownerContext = PropContextGet();
    MarkContext(task->ownerContext);
    const FcFilePair pair{fileId, baseId};
    AddRecords(s, task, &pair, 1);
    InsertTask(s, task, true);
}

// The store is told of the new table before FLAG_DEP_READY lets Resolve use it.
void MarkDepReady(State& s) {
    s.flags |= FLAG_DEP_PARSED;
    FcArchiveOnDepTableChanged();
    s.flags |= FLAG_DEP_READY;
}

// 0 or a parse error; FCDEP_ERR_SHORT also when the archive does not hold it.
bool LoadFromArchive(ExeFileArchive* archive, u32 fileId, u32* error) {
    u32 opened = 0;
    // The archive locks only the data of a file open for reading.
    if (!archive || !ExeFileFind(archive, fileId, 0) || !ExeFileOpen(archive, fileId, {0, FILE_OPEN_READ, &opened}))
        return false;
    u32 bytes = 0;
    void* data = ExeFileLockData(archive, fileId, 0, &bytes);
    if (data) {
        *error = FcDepLoad(bytes, data);
        ExeFileUnlockData(data);
    }
    ExeFileClose(archive, fileId, 0, &opened);
    // True means that the data was read, not that the table was accepted: *error tells that, and
    // it is left untouched when this returns false.
    return data != nullptr;
}

// Removes the entries under both ids from the primary archive. The static archive is left as it
// is.
void DeleteCorrupt(State& s, u32 fileId, u32 baseId, u32 error) {
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "File %#x:%#x corrupt (%u)", fileId, baseId, error);
    if (!s.primary)
        return;
    ExeFileDelete(s.primary, fileId);
    ExeFileDelete(s.primary, baseId);
    ExeFileArchiveSetCommit(s.primary, 1);
}

// Tries the static archive, then the primary one, and at last asks the server. Each way ends in
// SendAndCheck, so that waiting tasks are resolved or the request for the table goes out.
i32 DepLoadProc(void*) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    const u32 tableId = s.depTableId;
    if (!tableId)
        return -1;
    u32 error = 0;
    if (LoadFromArchive(s.staticArchive, tableId, &error)) {
        if (!error) {
            MarkDepReady(s);
            SendAndCheck(s, 0);
            return -1;
        }
        LogMsgA(LOG_ERROR,
                "Static archive contained corrupt depend table for file %u. Attempting to load from primary archive.",
                tableId);
    }
    if (LoadFromArchive(s.primary, tableId, &error)) {
        if (!error) {
            MarkDepReady(s);
            SendAndCheck(s, 0);
            return -1;
        }
        // A bad copy on disk is removed and fetched again, not fatal.
        DeleteCorrupt(s, tableId, FILECLI_BASE_DEPEND_TABLE, error);
    }
    // The table then comes in through FcOnDepTableReceived, which marks it ready. Until then tasks
    // with base ids stay unresolved.
    AddInternalTask(s, tableId, FILECLI_BASE_DEPEND_TABLE);
    SendAndCheck(s, 0);
    return -1;
}

// Needs both a request and the server's table id. Whichever of FcRequestFiles and
// FcOnServerChanged comes second gets here, and the flag keeps the load from being started twice.
void StartDepLoad(State& s) {
    s.flags |= FLAG_DEP_LOAD_STARTED;
    ExeTimerCreate(&s.depTimer, DepLoadProc, 0, nullptr, s.context);
}

// Sees only tasks of the current context, so a sequence number from another context is not found.
FcTask* FindTask(State& s, u32 sequence, std::list<FcTask*>::iterator* where) {
    PropContext* owner = PropContextGet();
    for (auto it = s.tasks.begin(); it != s.tasks.end(); ++it) {
        if ((*it)->ownerContext == owner && (*it)->sequence == sequence) {
            if (where)
                *where = it;
            return *it;
        }
    }
    return nullptr;
}

void StoreRefetch(u32 fileId, u32 baseId) {
    FcRefetchFile(fileId, baseId);
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------
void FcStaticInit() {
    EventStaticInit();
    PropRegisterDestroyProc(PROP_SLOT_FILECLI, ContextEnd);
}

void FcInitialize(ExeFileArchive* primary, ExeFileArchive* staticArchive, u32 dnsFlags) {
    State& s = S();
    FcArchiveSetClientContext();
    {
        std::lock_guard<CCritSect> lock(s.lock);
        s.primary = primary;
        s.staticArchive = staticArchive;
        PropContext* caller = PropContextGet();
        s.context = PropContextCreate(PROP_FLAG_NO_CREATE);
        // Puts the caller's context back as the current one after the new context has been
        // created.
        PropContextSet(caller);
    }
    // The store is set up before the connection, because received files are handed to it. Both
    // calls are made without the lock, which the callbacks take themselves.
    FcArchiveInitialize(primary, staticArchive,
                        FcArchiveHost{s.context, StoreRefetch, FcOnDepTableReceived, FcFileCorrupt, FcAfterStorePass});
    FcSrvInitialize(dnsFlags);
}

void FcShutdown() {
    State& s = S();
    // The connection, the timer and the store are stopped before the lock is taken, since their
    // callbacks need it.
    FcSrvShutdown();
    if (s.depTimer) {
        ExeTimerDelete(s.depTimer, true);
        s.depTimer = nullptr;
    }
    FcArchiveShutdown();
    std::lock_guard<CCritSect> lock(s.lock);
    // The sent list and the tasks hold the references to the records, so emptying both also
    // empties the record map. The tasks end without a signal.
    EmptySent(s);
    while (!s.tasks.empty())
        DeleteTask(s, s.tasks.begin());
    if (s.depWork) {
        FcDepFreeWork(s.depWork);
        s.depWork = nullptr;
    }
    if (s.context) {
        PropContextDestroy(s.context);
        s.context = nullptr;
    }
    s.primary = s.staticArchive = nullptr;
    // With programFileId at 0, the next FcOnServerChanged takes over new ids.
    s.programFileId = s.depTableId = s.serverValue = 0;
    s.flags = 0;
    // FcDepLoad adds to what is loaded and refuses a base id it already has, so a table left here
    // would make the next load fail as a duplicate.
    FcDepClear();
}

u32 FcRequestFiles(const u32* baseIds, u32 count, u32 flags) {
    ASSERT(baseIds && count);
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // Remembered so that a request made before the server's ids are known starts the table load
    // once they arrive.
    s.flags |= FLAG_REQUESTED;
    if ((s.flags & FLAG_SERVER_INFO) && !(s.flags & FLAG_DEP_LOAD_STARTED))
        StartDepLoad(s);
    auto* task = new FcTask;
    task->priority = flags & FILECLI_FLAG_PRIORITY_MASK;
    ASSERT(task->priority < FILECLI_NUM_PRIORITY);
    task->sequence = NextSequence();
    task->eventContext = EventContextGetActive();
    task->ownerContext = PropContextGet();
    MarkContext(task->ownerContext);
    task->baseIds.assign(baseIds, baseIds + count);
    if (flags & FILECLI_FLAG_NO_DEPENDS)
        task->flags |= TASK_NO_DEPENDS;
    if (flags & FILECLI_FLAG_NOTIFY)
        task->flags |= TASK_NOTIFY;
    if (flags & FILECLI_FLAG_ALL_FILES)
        task->flags |= TASK_ALL_FILES;
    InsertTask(s, task, false);
    // Copied first, because SendAndCheck may complete the task and delete it.
    const u32 sequence = task->sequence;
    SendAndCheck(s, 0);
    return sequence;
}

u32 FcRequestProgramFile() {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    ASSERT(s.programFileId);
    AddInternalTask(s, s.programFileId, FILECLI_BASE_PROGRAM);
    // AddInternalTask puts its task at the head, so the front is the new one. It must be read
    // before SendAndCheck can delete it.
    const u32 sequence = s.tasks.front()->sequence;
    SendAndCheck(s, 0);
    return sequence;
}

u32 FcGetProgramFileId(u32* fileId) {
    State& s = S();
    {
        std::lock_guard<CCritSect> lock(s.lock);
        *fileId = s.programFileId;
        if (s.programFileId)
            return FILECLI_STATE_COMPLETE;
    }
    return FcSrvGetState();
}

// A finished task is deleted, so a number that is not found counts as complete. That also covers
// cancelled requests and those of another context. Sequence 0 asks whether any task is left.
u32 FcGetRequestState(u32 sequence) {
    State& s = S();
    {
        std::lock_guard<CCritSect> lock(s.lock);
        if (sequence ? !FindTask(s, sequence, nullptr) : s.tasks.empty())
            return FILECLI_STATE_COMPLETE;
    }
    return FcSrvGetState();
}

u32 FcGetProgress(FcProgress* progress) {
    State& s = S();
    FcSrvProgress srv{};
    FcSrvGetProgress(&srv);
    std::lock_guard<CCritSect> lock(s.lock);
    progress->fileBytesReceived = srv.fileBytesReceived;
    progress->fileBytesTotal = srv.fileBytesTotal;
    progress->bytesReceived = srv.bytesReceived;
    progress->downloadIndex = s.downloadIndex;
    progress->skippedIndex = s.skippedIndex;
    progress->bloatIndex = s.bloatIndex;
    progress->totalFileCount = s.indexTotal;
    bool unresolved = false;
    for (const FcTask* task : s.tasks)
        unresolved |= !task->baseIds.empty();
    // While this is set the total may still grow, because unresolved tasks have not added their
    // records yet.
    progress->resolving = unresolved || !s.programFileId;
    if (s.programFileId && s.tasks.empty() && s.records.empty()) {
        ASSERT(s.downloadIndex == s.indexTotal && s.bloatIndex == s.indexTotal);
        return FILECLI_STATE_COMPLETE;
    }
    // The lock is released while the connection is asked, and taken again because the guard will
    // release it on return.
    s.lock.Leave();
    const u32 state = FcSrvGetState();
    s.lock.Enter();
    return state;
}

void FcCancelRequest(u32 sequence) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    std::list<FcTask*>::iterator it;
    if (!FindTask(s, sequence, &it))
        return;
    DeleteTask(s, it);
    // The server is told to cancel only when no task is left. The marker goes behind the files
    // requested so far, and FcOnCancelReply uses it to tell them from files requested later. Its
    // one reference belongs to the sent list.
    if (s.tasks.empty()) {
        auto* marker = new FcFileRec;
        marker->refCount = 1;
        marker->inSent = true;
        s.sent.push_back(marker);
        FcSrvSendCancel();
    }
    FcArchiveResetPriorities();
    // The limit covers whole tasks, so records that the sender has not reached are checked too.
    CheckComplete(s, 0xFFFFFFFF);
}

void FcSetModes(u32 modes) {
    FcArchiveSetWorkModes(modes & FILECLI_MODE_PRIORITY_MASK, (modes & FILECLI_MODE_EXPANSION_LIMIT) != 0);
    FcSrvSetWindowMode((modes & FILECLI_MODE_WINDOW) ? 1 : 0);
}

u32 FcPoll() {
    State& s = S();
    if (!s.primary)
        return 0;
    // Runs before the lock is taken, as the store's callbacks take it themselves.
    const u32 result = FcArchivePoll();
    std::lock_guard<CCritSect> lock(s.lock);
    Send(s);
    if (result & FCARCHIVE_PROCESS_FINISHED)
        CheckComplete(s, 0);
    return result & FCARCHIVE_PROCESS_FINISHED;
}

PropContext* FcGetContext() {
    return S().context;
}

// ---------------------------------------------------------------------------
// From the connection and the local store
// ---------------------------------------------------------------------------
void FcOnServerChanged(u32 programFileId, u32 depTableId, u32 serverValue) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // A program id of 0 reports that the connection is lost. Emptying the sent list and going back
    // to the first record lets the next server be asked for whatever is still missing.
    if (!programFileId) {
        s.flags &= ~FLAG_CONNECTED;
        for (FcTask* task : s.tasks)
            task->sentIndex = 0;
        EmptySent(s);
        return;
    }
    // The ids of the first server are kept until FcShutdown; a later server does not replace them.
    if (!s.programFileId) {
        s.programFileId = programFileId;
        s.depTableId = depTableId;
        s.serverValue = serverValue;
    }
    s.flags |= FLAG_CONNECTED | FLAG_SERVER_INFO;
    if ((s.flags & FLAG_REQUESTED) && !(s.flags & FLAG_DEP_LOAD_STARTED))
        StartDepLoad(s);
    SendAndCheck(s, 0);
}

// Drops the requests that the server will not answer. With 5, 7, 9, marker, 12 sent and a last
// file of 7, it drops 9 and the marker and keeps 5, 7 and 12. If the last file is not found ahead
// of the marker, 5, 7 and 9 all go.
void FcOnCancelReply(u32 lastFileId) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    auto from = s.sent.begin();
    for (auto it = s.sent.begin(); it != s.sent.end() && (*it)->fileId; ++it) {
        if ((*it)->fileId == lastFileId) {
            from = std::next(it);
            break;
        }
    }
    while (from != s.sent.end()) {
        const bool marker = !(*from)->fileId;
        auto next = std::next(from);
        Unsend(s, from);
        from = next;
        // Requests behind the marker were made after the cancel and stay outstanding.
        if (marker)
            break;
    }
    // A task added since the cancel may have passed over a file that was just dropped, so the next
    // Send looks at all records again.
    for (FcTask* task : s.tasks)
        task->sentIndex = 0;
}

u32 FcOnFileReceived(u32 fileId, u32 crc, u32 outputBytes, u32 compressedBytes, void* data) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    auto found = s.records.find(fileId);
    // No task and no outstanding request refers to the file any more, so the data is freed here. A
    // cancelled file whose request is still in the sent list has its record and is stored.
    if (found == s.records.end()) {
        MemFree(data);
        return 0;
    }
    FcFileRec* rec = found->second;
    FcArchiveStoreReceived(fileId, rec->deltaBaseId, crc, outputBytes, compressedBytes, data);
    // A file fetched a second time is not counted again.
    if (!(rec->flags & REC_COUNTED)) {
        rec->flags |= REC_COUNTED;
        ++s.downloadIndex;
    }
    ++rec->refCount;  // the sent list's release must not end it before we are done
    for (auto it = s.sent.begin(); it != s.sent.end(); ++it) {
        if (*it == rec) {
            Unsend(s, it);
            break;
        }
    }
    Release(s, rec);
    SendAndCheck(s, 0);
    return 1;
}

u32 FcOnDepTableReceived(u32 baseId, u32 bytes, const void* data) {
    ASSERTMSG(baseId == FILECLI_BASE_DEPEND_TABLE, "No valid case for switch variable 'baseId'");
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // On an error the ready flag stays unset and the caller gets the code. On success the waiting
    // tasks are resolved by the next Send, for instance from FcAfterStorePass.
    const u32 error = FcDepLoad(bytes, data);
    if (!error)
        MarkDepReady(s);
    return error;
}

void FcRefetchFile(u32 fileId, u32 baseId) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    auto found = s.records.find(fileId);
    if (found != s.records.end()) {
        // The first bad copy only marks the record, so that Send asks for the whole file. If that
        // copy is bad too, the current server is dropped.
        if (found->second->flags & REC_REFETCHED) {
            // The records may change while the lock is released, so found is not used after this.
            s.lock.Leave();
            FcSrvDropCurrent();
            s.lock.Enter();
        } else {
            found->second->flags |= REC_REFETCHED;
        }
    }
    // The older tasks may already have passed this record; a new task at the head starts at its
    // first record and gets the file requested again.
    AddInternalTask(s, fileId, baseId);
    SendAndCheck(s, 0);
}

// A bad file is removed and fetched again rather than ending the program.
void FcFileCorrupt(u32 fileId, u32 baseId, u32 error) {
    if (!error)
        return;
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    // Deletion comes first, because AddRecords makes no record for a file that the store still
    // reports as available.
    DeleteCorrupt(s, fileId, baseId, error);
    AddInternalTask(s, fileId, baseId);
    SendAndCheck(s, 0);
}

// Each pass may let more requests go out, but tasks are checked for completion only when the store
// finished something.
void FcAfterStorePass(bool finished) {
    State& s = S();
    std::lock_guard<CCritSect> lock(s.lock);
    Send(s);
    if (finished)
        CheckComplete(s, 0);
}
