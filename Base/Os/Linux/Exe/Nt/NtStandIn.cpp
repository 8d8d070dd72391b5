// Stand-ins for the file, socket and host-name layers until they land: the
// table's file and socket slots fail cleanly, and the hooks the worker pool
// calls for their ops and timers do the least that keeps the pool running.
#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "NtPrivate.h"

namespace {

// Gives the process table file and socket functions that touch no file or socket, and gives the
// worker pool the hooks it calls. NtFillFileSlots and NtFillSocketSlots store the functions in the
// table; of these, only a connect reports back later, through a posted callback. NtDispatch and
// NtConnRelease call the hooks for single ops and objects, while NtInitialize and NtDestroy
// bracket the life of the two timers, the only state kept here.
ExeTimer* s_fileRetryTimer;
ExeTimer* s_socketIdleTimer;

// Returns the same -1 that NtFileLayerInit passes when it creates the timer, and does no retry
// work.
i32 NtFileRetryTimer(void*) {
    return -1;
}

i32 NtSocketIdleTimer(void*) {
    return -1;
}

// The error pointer must be valid, because it is written on each call. The two u64 pointers are
// not written through, so the null handle is what tells a caller to ignore them.
ExeFileHandle StandInFileOpen(const wchar*, IoFileNotifyProc, u32* error, u32, u32, u64*, u64*) {
    *error = 3;
    return nullptr;
}
ExeFileHandle StandInFileOpenEx(const wchar*, IoFileNotifyProc, u32* error, u32, u32, u32, u32, u32, u64*, u64*) {
    *error = 3;
    return nullptr;
}
void StandInFileClose(ExeFileHandle, u64) {}
u32 StandInFileRead(ExeFileHandle, u64, void*, u32, u32, u32) {
    return 0;
}
u32 StandInFileWrite(ExeFileHandle, u64, const void*, u32, u32, u32) {
    return 0;
}
u32 StandInFileFlush(ExeFileHandle, u64, u32, u32) {
    return 0;
}
u32 StandInFileGetSectorSize(ExeFileHandle) {
    return 0;
}
// Returns true at once, since the read and write slots start nothing that could be waited for.
bool StandInFileWait(ExeFileHandle, u32, u32) {
    return true;
}
u32 StandInFileQueueNotify(ExeFileHandle, u32, u32) {
    return 0;
}
void StandInFileSetTime(ExeFileHandle, u64) {}

// Carries the callback through the single void pointer that ExePost takes. StandInSocketConnect
// allocates it and NotifyConnectFailed deletes it after the one call.
struct FailedConnect {
    IoSocketNotifyProc notifyProc;
};

void NotifyConnectFailed(void* param) {
    auto* failed = (FailedConnect*)param;
    failed->notifyProc(nullptr, IO_SOCKET_NOTIFY_CONNECT_FAILED, nullptr, nullptr);
    delete failed;
}

void StandInSocketConnect(u32* cancelId, const ExeAddress&, IoSocketNotifyProc notifyProc, u32, const void*, u32,
                          u32, u32, u32, u32, u32) {
    // Set before the post below, so the caller's id is already written when the failure callback
    // runs.
    if (cancelId)
        *cancelId = 0;
    LogMsgA(LOG_ERROR, "IoSocketConnect: no socket layer");
    // The failure is posted, not called from here, so the caller's callback does not run inside
    // its own connect call. With no callback, nothing is allocated and the log line is the only
    // trace.
    if (notifyProc)
        ExePost(NotifyConnectFailed, new FailedConnect{notifyProc});
}
void StandInSocketConnectCancel(IoSocketNotifyProc, u32) {}
u32 StandInSocketWrite(ExeSocketHandle, const void*, u32) {
    return 0;
}
u32 StandInSocketWriteBuffer(ExeSocketHandle, const void*, u32, u32) {
    return 0;
}
void StandInSocketDisconnect(ExeSocketHandle) {}
void StandInSocketDelete(ExeSocketHandle) {}
void StandInSocketSetParam(ExeSocketHandle, IoSocketNotifyProc) {}
void StandInSocketSetValue(ExeSocketHandle, u32) {}
void StandInSocketSetNagle(ExeSocketHandle, bool) {}
ExeListenHandle StandInSocketListen(u32, IoSocketNotifyProc, u32, u32, u32) {
    return nullptr;
}
void StandInSocketListenStop(ExeListenHandle) {}
void StandInSocketSetBufferSizes(ExeListenHandle, u32, u32) {}

}  // namespace

void NtFillIoSlots(ExeApi* api) {
    NtFillFileSlots(api);
    NtFillSocketSlots(api);
}

void NtFillFileSlots(ExeApi* api) {
    api->fileOpen = StandInFileOpen;
    api->fileOpenEx = StandInFileOpenEx;
    api->fileClose = StandInFileClose;
    api->fileRead = StandInFileRead;
    api->fileWrite = StandInFileWrite;
    api->fileFlush = StandInFileFlush;
    api->fileGetSectorSize = StandInFileGetSectorSize;
    api->fileWait = StandInFileWait;
    api->fileQueueNotify = StandInFileQueueNotify;
    api->fileSetTime = StandInFileSetTime;
}

void NtFillSocketSlots(ExeApi* api) {
    api->socketConnect = StandInSocketConnect;
    api->socketConnectCancel = StandInSocketConnectCancel;
    api->socketWrite = StandInSocketWrite;
    api->socketWriteBuffer = StandInSocketWriteBuffer;
    api->socketDisconnect = StandInSocketDisconnect;
    api->socketDelete = StandInSocketDelete;
    api->socketSetParam = StandInSocketSetParam;
    api->socketSetValue = StandInSocketSetValue;
    api->socketSetNagle = StandInSocketSetNagle;
    api->socketListen = StandInSocketListen;
    api->socketListenStop = StandInSocketListenStop;
    api->socketSetBufferSizes = StandInSocketSetBufferSizes;
}

// Completion hooks: no op of these kinds exists while the slots above fail.
// Read/write pieces report "complete in order", as whole transfers do.
u32 NtFileCompleteRw(NtConn*, NtOp*, u32) {
    // A nonzero result makes NtDispatch pass the op to NtCompleteOrdered, which unlinks and frees
    // it.
    return 1;
}
// NtDispatch completes the op in order once this returns, so the op must still be valid then.
void NtFileCompleteNotify(NtConn*, NtOp*) {}
void NtFileRunFlush(NtConn*, NtOp*) {}
void NtFileStartOp(NtConn*, NtOp*) {}
void NtFileDestroy(NtConn*) {}
void NtFileDestroyAll() {}
// Unlike the write hook below, this one is the last to see the op: NtDispatch neither unlinks nor
// frees it afterwards.
void NtSocketCompleteConnect(NtConn*, NtOp*, u32) {}
void NtSocketCompleteWrite(NtConn*, NtOp*, u32) {}
void NtSocketCompleteRead(NtConn*, NtOp*, u32) {}
void NtSocketStartWrite(NtConn*, NtOp*) {}
void NtSocketRelease(NtConn*) {}
void NtSocketDestroyAll(u32) {}

void NtFileLayerInit() {
    ExeTimerCreate(&s_fileRetryTimer, NtFileRetryTimer, -1, nullptr, nullptr);
}

void NtFileLayerShutdown() {
    if (s_fileRetryTimer)
        ExeTimerDelete(s_fileRetryTimer, false);
    // Cleared so that a repeated shutdown skips the delete.
    s_fileRetryTimer = nullptr;
}

void NtSocketLayerInit() {
    ExeTimerCreate(&s_socketIdleTimer, NtSocketIdleTimer, -1, nullptr, nullptr);
}

void NtSocketLayerShutdown() {
    if (s_socketIdleTimer)
        ExeTimerDelete(s_socketIdleTimer, true);
    s_socketIdleTimer = nullptr;
}

void AddrLookupDestroy(u32) {}
