// The Exe layer: one table of platform operations (process loop, posted work,
// page memory, files, sockets), the completion-queue worker pool behind it,
// clocks, timers, idle procedures and named threads.
#pragma once

#include <atomic>

#include "Base/Rtl/RtlPriQ.h"
#include "Base/Rtl/RtlTypes.h"

struct ExeAddress;   // IPv4 endpoint, host-name lookup module
class PropContext;   // per-thread property context
struct ExeFile;      // file object of the overlapped file layer
struct ExeSocket;    // socket object of the socket layer
struct ExeListener;  // listening socket record
using ExeFileHandle = ExeFile*;
using ExeSocketHandle = ExeSocket*;
using ExeListenHandle = ExeListener*;

constexpr u32 EXE_INFINITE = 0xFFFFFFFF;

// ---------------------------------------------------------------------------
// Files and sockets: constants and notification procedures
// ---------------------------------------------------------------------------
enum : u32 {
    IO_FILE_OPEN_CREATE = 1,
    IO_FILE_OPEN_UNBUFFERED = 2,
    IO_FILE_OPEN_READONLY = 8,
};
enum : u32 {
    IO_FILE_RW_NOTIFY = 1,
    IO_FILE_RW_SYNC = 2,
};
constexpr u64 IO_FILE_DONT_TRUNCATE = ~(u64)0;
enum : u32 {
    IO_FILE_NOTIFY_FLUSH = 0,
    IO_FILE_NOTIFY_READ = 1,
    IO_FILE_NOTIFY_QUEUE = 2,
    IO_FILE_NOTIFY_WRITE = 3,
};
enum : u32 {
    IO_SOCKET_NOTIFY_CONNECT_FAILED = 0,
    IO_SOCKET_NOTIFY_CONNECTED = 1,
    IO_SOCKET_NOTIFY_DISCONNECTED = 2,
    IO_SOCKET_NOTIFY_ACCEPTED = 3,
    IO_SOCKET_NOTIFY_READ = 4,
    IO_SOCKET_NOTIFY_WRITE = 5,
};

// Notification records: what a file notification's record points to.
struct IoFileRwRecord {  // IO_FILE_NOTIFY_READ, IO_FILE_NOTIFY_WRITE
    u32 param;
    u32 ioId;
    u64 offset;
    void* buffer;
    u32 bytes;  // the whole transfer
    u32 error;  // I/O error class (see ExeGetLastIoError); 0 = the transfer went through
};
struct IoFileQueueRecord {  // IO_FILE_NOTIFY_QUEUE
    u32 param;
    u32 ioId;
};
struct IoFileFlushRecord {  // IO_FILE_NOTIFY_FLUSH
    u32 param;
    u32 ioId;
    u32 error;  // I/O error class of the flush, 0 = success
    u32 reserved;
    u64 truncateSize;
};
// IoFileOpenEx: access, disposition, share mode and attribute values.
enum : u32 {
    IO_FILE_ACCESS_READ = 0x80000000,
    IO_FILE_ACCESS_WRITE = 0x40000000,
    IO_FILE_CREATE_NEW = 1,
    IO_FILE_CREATE_ALWAYS = 2,
    IO_FILE_OPEN_EXISTING = 3,
    IO_FILE_OPEN_ALWAYS = 4,
    IO_FILE_TRUNCATE_EXISTING = 5,
    IO_FILE_SHARE_READ = 1,
    IO_FILE_SHARE_WRITE = 2,
    IO_FILE_ATTR_NO_BUFFERING = 0x20000000,
};

// (file, code, record, &param): record is the op's notification record.
using IoFileNotifyProc = u32 (*)(ExeFileHandle file, u32 code, void* record, u32* param);
// (socket, code, record, &param) -> result as the code's row says.
using IoSocketNotifyProc = u32 (*)(ExeSocketHandle sock, u32 code, void* record, u32* param);
using ExePostProc = void (*)(void* param);

// ---------------------------------------------------------------------------
// The operation table: 30 slots in this order.
// ---------------------------------------------------------------------------
struct ExeApi {
    void (*quit)();                                   // 0
    void (*run)();                                    // 1
    void (*initialize)();                             // 2
    void (*destroy)(u32 ms);                          // 3
    void (*sleep)(u32 ms);                            // 4
    void (*post)(ExePostProc proc, void* param);      // 5
    void* (*pageAlloc)(std::size_t bytes);            // 6
    void (*pageFree)(void* block);                    // 7
    ExeFileHandle (*fileOpen)(const wchar* path, IoFileNotifyProc notifyProc, u32* error, u32 flags,
                              u32 param, u64* size, u64* lastWriteTime);  // 8
    ExeFileHandle (*fileOpenEx)(const wchar* path, IoFileNotifyProc notifyProc, u32* error, u32 access,
                                u32 disposition, u32 shareMode, u32 attributes, u32 param, u64* size,
                                u64* lastWriteTime);  // 9
    void (*fileClose)(ExeFileHandle file, u64 truncateSize);                                        // 10
    u32 (*fileRead)(ExeFileHandle file, u64 offset, void* buffer, u32 bytes, u32 flags, u32 param);  // 11
    u32 (*fileWrite)(ExeFileHandle file, u64 offset, const void* buffer, u32 bytes, u32 flags,
                     u32 param);                                                      // 12
    u32 (*fileFlush)(ExeFileHandle file, u64 truncateSize, u32 notify, u32 param);    // 13
    u32 (*fileGetSectorSize)(ExeFileHandle file);                                     // 14
    bool (*fileWait)(ExeFileHandle file, u32 ioId, u32 timeoutMs);                    // 15
    u32 (*fileQueueNotify)(ExeFileHandle file, u32 notify, u32 param);                // 16
    void (*fileSetTime)(ExeFileHandle file, u64 lastWriteTime);                       // 17
    void (*socketConnect)(u32* cancelId, const ExeAddress& remote, IoSocketNotifyProc notifyProc, u32 param,
                          const void* preamble, u32 preambleBytes, u32 timeoutMs, u32 localAddress,
                          u32 localPort, u32 sendBufferBytes, u32 receiveBufferBytes);  // 18
    void (*socketConnectCancel)(IoSocketNotifyProc notifyProc, u32 cancelId);           // 19
    u32 (*socketWrite)(ExeSocketHandle sock, const void* data, u32 bytes);              // 20
    u32 (*socketWriteBuffer)(ExeSocketHandle sock, const void* buffer, u32 bytes, u32 param);  // 21
    void (*socketDisconnect)(ExeSocketHandle sock);                                     // 22
    void (*socketDelete)(ExeSocketHandle sock);                                         // 23
    void (*socketSetParam)(ExeSocketHandle sock, IoSocketNotifyProc proc);              // 24
    void (*socketSetValue)(ExeSocketHandle sock, u32 bytes);                            // 25
    void (*socketSetNagle)(ExeSocketHandle sock, bool enable);                          // 26
    ExeListenHandle (*socketListen)(u32 port, IoSocketNotifyProc acceptProc, u32 sendBufferBytes,
                                    u32 receiveBufferBytes, u32 localAddress);  // 27
    void (*socketListenStop)(ExeListenHandle listener);                          // 28
    void (*socketSetBufferSizes)(ExeListenHandle listener, u32 sendBufferBytes, u32 receiveBufferBytes);  // 29
};

// ---------------------------------------------------------------------------
// Process loop, posted work, page memory
// ---------------------------------------------------------------------------
// Starts the worker pool once; the first call also registers the exit-time teardown.
void ExeInitialize();
// Main thread only: releases the workers and blocks until ExeQuit (at once if it already ran).
void ExeRun();
void ExeQuit();
// Stops files, sockets and the workers, waiting up to ms for each worker.
void ExeDestroy(u32 ms);
void ExeSleep(u32 ms);
// Runs proc(param) on a worker.
void ExePost(ExePostProc proc, void* param);
// Whole pages, read-write; only after ExeInitialize.
void* ExePageAlloc(std::size_t bytes);
void ExePageFree(void* block);

// Fatal unless the calling thread may block (workers may not, except inside idle procedures).
void AssertCanWait();
// No window system yet: nothing to hide.
void ExeHideTopmostWindow();

// ---------------------------------------------------------------------------
// File and socket wrappers: check arguments, then jump through the table.
// ---------------------------------------------------------------------------
ExeFileHandle IoFileOpen(const wchar* fullPath, IoFileNotifyProc notifyProc, u32* error, u32 flags, u32 param,
                         u64* size, u64* lastWriteTime);
void IoFileClose(ExeFileHandle file, u64 truncateSize);
u32 IoFileRead(ExeFileHandle file, u64 offset, void* buffer, u32 bytes, u32 flags, u32 param);
u32 IoFileWrite(ExeFileHandle file, u64 offset, const void* buffer, u32 bytes, u32 flags, u32 param);
u32 IoFileFlush(ExeFileHandle file, u64 truncateSize, u32 notify, u32 param);
bool IoFileWait(ExeFileHandle file, u32 ioId, u32 timeoutMs);
u32 IoFileQueueNotify(ExeFileHandle file, u32 notify, u32 param);
bool IoFileDelete(const wchar* path);
// The file layer's own entry points (no table wrapper): the caller's own access,
// disposition, share mode and attributes; sector size of an unbuffered file;
// last-write time (100 ns units since 1601-01-01).
ExeFileHandle IoFileOpenEx(const wchar* path, IoFileNotifyProc notifyProc, u32* error, u32 access, u32 disposition,
                           u32 shareMode, u32 attributes, u32 param, u64* size, u64* lastWriteTime);
u32 IoFileGetSectorSize(ExeFileHandle file);
void IoFileSetTime(ExeFileHandle file, u64 lastWriteTime);

void IoSocketConnect(u32* cancelId, const ExeAddress& remote, IoSocketNotifyProc notifyProc, u32 param,
                     const void* preamble, u32 preambleBytes, u32 timeoutMs, u32 localAddress, u32 localPort,
                     u32 sendBufferBytes, u32 receiveBufferBytes);
void IoSocketConnectCancel(IoSocketNotifyProc notifyProc, u32 cancelId);
u32 IoSocketWrite(ExeSocketHandle sock, const void* data, u32 bytes);
void IoSocketDisconnect(ExeSocketHandle sock);
void IoSocketDelete(ExeSocketHandle sock);
void IoSocketSetNagle(ExeSocketHandle sock, bool enable);

// I/O error class of the calling thread's last system error (errno):
// 0 none, 2 not found, 3 path/network unreachable (and anything unexpected),
// 4 access denied or already exists, 5 sharing violation.
u32 ExeGetLastIoError();

// I/O statistics. 1 named threads running, 2 named threads started,
// 16 listener registry misses; 3..15 belong to sockets, files and lookups.
constexpr u32 NUM_IOPERF_COUNTERS = 17;
i32 IoPerfGet(u32 id);

// Finds the listener handler for the connection preamble at the start of data.
// Returns null (and zeroes the outputs) on a miss.
IoSocketNotifyProc IoListenMatch(u32 bytes, const void* data, u32* headerBytes, u32* protocol, u32* key1,
                                 u32* key2);

// ---------------------------------------------------------------------------
// Clocks
// ---------------------------------------------------------------------------
// Milliseconds from a start close to a 32-bit wrap: compare by signed 32-bit difference.
u32 ExeTimeGetMs();
// Current UTC time as 100 ns units since 1601-01-01.
u64 ExeTimeGetFileTime();
constexpr u64 EXE_FILETIME_UNIX_EPOCH = 116444736000000000ull;  // 1970-01-01 as a file time

struct ExePreciseClock {
    u64 frequency;
    u64 baseCounter;
    u32 baseMs;
    u32 lastMs;
};
void ExePreciseClockInit(ExePreciseClock* clock);
// High-resolution ms on the ExeTimeGetMs scale; never goes back.
u32 ExeTimeGetPreciseMs(ExePreciseClock* clock);

// Test seam of the OS clocks behind ExeTimeGetMs and the precise counter.
// Manual mode freezes both at their current readings; steps move them by hand.
void ExeTimeTestSetManual(bool manual);
void ExeTimeTestStep(u32 ms);              // both clocks
void ExeTimeTestStepTick(i32 ms);          // the tick clock only
void ExeTimeTestStepCounter(i64 ns);       // the precise counter only
void ExeTimeTestSetTick(u32 osMs);         // manual mode: the raw OS tick reads osMs
// Fixes the clock offset as start-up would have with the OS tick reading osMs; returns it.
u32 ExeTimeTestFixOffset(u32 osMs);
// Sets the clock offset directly; returns the previous one (to restore it).
u32 ExeTimeTestSetOffset(u32 offset);

// ---------------------------------------------------------------------------
// Timers: procedures run one at a time on the "ExeTimer" thread; the result is
// the next interval in ms (-1: stay unarmed until ExeTimerSet).
// ---------------------------------------------------------------------------
struct ExeTimer;
using ExeTimerProc = i32 (*)(void* param);
enum : u32 { EXE_TIMER_SET_ONLY_EARLIER = 1 };

// firstDelayMs -1 creates the timer unarmed. context is made current while the procedure runs.
void ExeTimerCreate(ExeTimer** timer, ExeTimerProc proc, i32 firstDelayMs, void* param, PropContext* context);
// ms -1 disarms (unless flag 1); flag 1 only ever moves a queued timer earlier.
void ExeTimerSet(ExeTimer* timer, i32 ms, u32 flags);
// The timer thread frees it; with wait, returns once its procedure is not running.
void ExeTimerDelete(ExeTimer* timer, bool wait);
void ExeTimerShutdown(u32 ms);

// ---------------------------------------------------------------------------
// Idle procedures: run by idle workers (at most half of them at once).
// (now ms, worker number) -> requested wait in ms (EXE_INFINITE: none).
// ---------------------------------------------------------------------------
using ExeIdleProc = u32 (*)(u32 nowMs, u32 worker);
void ExeAddIdleProc(ExeIdleProc proc);
void ExeRemoveIdleProc(ExeIdleProc proc);
u32 ExeRunIdleProcs(u32 nowMs, u32 worker);

// ---------------------------------------------------------------------------
// Named threads
// ---------------------------------------------------------------------------
using ExeThreadHandle = unsigned long;  // the pthread id; joined by ExeThreadWaitClose
struct ExeThreadRecord;
using ExeThreadProc = u32 (*)(ExeThreadRecord* record);

struct ExeThreadRecord {
    ExeThreadRecord* prev;  // link in the list of running named threads
    ExeThreadRecord* next;
    ExeThreadProc proc;
    ExeThreadHandle handle;
    void* param;
    std::atomic<u32> wakeTime;  // ms; EXE_INFINITE while blocked in its wait
    wchar name[16];
    int osThreadId;  // kernel thread id, for the thread report
};

// The list of all running named threads, in start order; guarded by the thread lock.
struct ExeThreadList {
    ExeThreadRecord* head;
    ExeThreadRecord* tail;
};

ExeThreadHandle ExeThreadCreate(ExeThreadProc proc, void* param, const wchar* name);
void ExeThreadWaitClose(ExeThreadHandle handle);
// Bit 0: react to the dump request. Setting any bit starts the dump watchdog once.
void ExeThreadSetDumpFlags(u32 set, u32 clear);
// Asks the watchdog for a report of all named threads.
void ExeThreadRequestDump();
void ExeThreadShutdown(u32 ms);
// Holds the thread lock while fn walks the list (the thread report does this).
void ExeThreadListVisit(void (*fn)(const ExeThreadList& list, void* param), void* param);

// ---------------------------------------------------------------------------
// The process's timer period and its quit signals
// ---------------------------------------------------------------------------

// The range of periods the system timer offers, in ms; false when it cannot be read.
bool ExeTimeGetDevCaps(u32* periodMin, u32* periodMax);
// Requests / releases a system timer period. The clocks here are already fine-grained,
// so the request always succeeds and changes nothing.
bool ExeTimeBeginPeriod(u32 period);
void ExeTimeEndPeriod(u32 period);

// SIGINT and SIGTERM ask the process to quit. Block blocks them in the calling
// thread and so in every thread started after it (call it before any thread
// exists); the watch starts a thread that takes them with sigwait and calls
// onQuit as ordinary code, never inside a signal handler. Block also makes a
// write to a closed connection fail with EPIPE instead of ending the process.
void ExeQuitSignalsBlock();
void ExeQuitSignalsWatch(void (*onQuit)());
// Whether a quit signal arrived (set before onQuit runs): the base library's
// loops that wait for a person or for another process end on it.
bool ExeQuitSignalled();
