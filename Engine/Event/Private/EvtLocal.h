// Internals of the event module: the context record, queues, dispatcher and
// the pieces that the pass, the scheduler and the stand-ins share.
#pragma once

#include <atomic>

#include "Base/Os/OsExe.h"
#include "Base/Os/OsLock.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlPriQ.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Event/Event.h"


constexpr u32 EVENT_SLOT = 3;
constexpr u32 EVENT_MAX_ELAPSED_MS = 600000;  // also the longest sleep of an idle context
constexpr u32 EVENT_PATH_CHARS = 260;

// ---------------------------------------------------------------------------
// Queues
// ---------------------------------------------------------------------------
constexpr u32 SOURCE_FLAG = 0x8000;  // bit 15 of a record's id word
constexpr u32 SECRET_FLAG = 0x4000;  // bit 14: the payload past its post header is a credential

// The bytes of a new memory block of a queue or a recorder that must hold
// bytes: at least 8 KiB, in whole KiB.
constexpr u32 EvtBlockBytes(u32 bytes) {
    constexpr u32 MIN_BLOCK_BYTES = 8192;
    constexpr u32 BLOCK_ROUNDING = 1024;
    const u32 size = bytes > MIN_BLOCK_BYTES ? bytes : MIN_BLOCK_BYTES;
    return (size + BLOCK_ROUNDING - 1) & ~(BLOCK_ROUNDING - 1);
}

struct EvtQueueBlock {
    TLink<EvtQueueBlock> link;
    u32 readPos;
    u32 writePos;
    u32 dataSize;
    u8* Data() { return (u8*)(this + 1); }
};

struct EvtRecord {
    u32 id;
    u32 bytes;
    const void* payload;
    bool source;
    bool secret;
};

class EvtQueue;

// Takes the blocks that were filled when it attached; later writes wait for
// the next attach.
class EvtQueueReader {
public:
    EvtQueueReader();

private:
    friend class EvtQueue;
    TList<EvtQueueBlock> m_blocks;
    EvtQueueBlock* m_lastBlock = nullptr;  // block and position of the last record read
    u32 m_lastPos = 0;
};

enum : u32 {
    EVT_QUEUE_CLOSED = 0x1,
    EVT_QUEUE_LIVE_SOURCE = 0x2,
};

class EvtQueue {
public:
    EvtQueue();
    ~EvtQueue();
    EvtQueue(const EvtQueue&) = delete;
    EvtQueue& operator=(const EvtQueue&) = delete;

    void SetLiveSource();
    // One record whose payload is data followed by data2; the source flag comes
    // from the queue (live source) or from source when it is 0 or 1; with
    // secret, data2 holds a credential. Writing EVENT_QUIT closes the queue.
    // Returns 0 when closed.
    int Write(u32 id, u32 bytes, const void* data, u32 bytes2, const void* data2, int source = -1,
              bool secret = false);
    bool IsEmpty();
    bool IsClosed();

    void Attach(EvtQueueReader* reader);
    bool Read(EvtQueueReader* reader, EvtRecord* record);
    void Unread(EvtQueueReader* reader);
    void Detach(EvtQueueReader* reader);

private:
    EvtQueueBlock* GetBlock(u32 bytes);
    void FreeBlock(EvtQueueBlock* block);

    CCritSect m_lock;
    u32 m_flags = 0;
    TList<EvtQueueBlock> m_filled;
    TList<EvtQueueBlock> m_free;
};

// ---------------------------------------------------------------------------
// Dispatcher
// ---------------------------------------------------------------------------
struct EvtHandlerNode {
    u32 removed;  // 0 for a handler; nonzero marks a dispatch cursor
    EventHandler handler;
    i32 priority;
    TLink<EvtHandlerNode> link;
};

class EvtDispatcher {
public:
    EvtDispatcher();
    ~EvtDispatcher();
    EvtDispatcher(const EvtDispatcher&) = delete;
    EvtDispatcher& operator=(const EvtDispatcher&) = delete;

    void Register(u32 id, EventHandler handler, i32 priority);
    void Unregister(u32 id, EventHandler handler);
    void Dispatch(u32 mode, u32 id, u32 bytes, const void* data, void* outData);

private:
    TList<EvtHandlerNode> m_handler[EVENTS];
};

// ---------------------------------------------------------------------------
// Event timers
// ---------------------------------------------------------------------------
struct EvtTimer {
    EventHandler handler;
    u32 param;
    u32 start;  // game ms when set
    CPriority node;  // priority = due game ms
};

// ---------------------------------------------------------------------------
// Recording and playback
// ---------------------------------------------------------------------------
constexpr u32 EVENT_SIZE_VARIABLE = (u32)-1;
// Payload bytes of each id in a record file; variable ones carry a u16 count.
inline constexpr u32 s_sizeof[EVENT_IDS] = {
    4,  4,  4,  12, EVENT_SIZE_VARIABLE, 4,  0,  16, 0,  0,  8,  4,  4,  16, 8,  8,
    EVENT_SIZE_VARIABLE, 0, EVENT_SIZE_VARIABLE, 12, 12, EVENT_SIZE_VARIABLE, 0, 12,
    EVENT_SIZE_VARIABLE, 4, 12, 12, 0,  24, 24, 0,  24, 24, 24, 8,  EVENT_SIZE_VARIABLE,
    0,  0,  8,  0,  8,  0,  20, 20, 20, 4,  8,
};

// The layout of each variable-size record: a header whose word lengthWord
// counts the bytes of the tail after it; a nonzero partMask names header
// words whose sum is that count too (the composition's text and clauses).
// An empty payload is a record too; the stream step skips it.
struct EvtRecLayout {
    u32 id;
    u32 headerBytes;
    u32 lengthWord;
    u32 partMask;
};
inline constexpr EvtRecLayout s_recLayout[] = {
    {EVENT_START, sizeof(EventStartRecord), 3, 0},
    {EVENT_IME_CANDIDATES_CHANGED, 32, 7, 0},
    {EVENT_IME_READING, 16, 3, 0},
    {EVENT_IME_CANDIDATES_OPENED, 32, 7, 0},
    {EVENT_IME_COMPOSITION, 36, 8, 1u << 6 | 1u << 7},
    {EVENT_POSTED, sizeof(EventPostHeader), 2, 0},
};

// The index of id's layout in s_recLayout, or -1.
constexpr i32 EventRecLayoutIndex(u32 id) {
    for (u32 i = 0; i < arrsize(s_recLayout); ++i) {
        if (s_recLayout[i].id == id)
            return (i32)i;
    }
    return -1;
}

inline const EvtRecLayout* EventRecLayoutOf(u32 id) {
    const i32 index = EventRecLayoutIndex(id);
    return index < 0 ? nullptr : &s_recLayout[index];
}

constexpr bool EveryVariableRecordHasALayout() {
    for (u32 id = 0; id < EVENT_IDS; ++id) {
        if ((s_sizeof[id] == EVENT_SIZE_VARIABLE) != (EventRecLayoutIndex(id) >= 0))
            return false;
    }
    for (const EvtRecLayout& layout : s_recLayout) {
        if ((layout.lengthWord + 1) * 4 > layout.headerBytes || layout.partMask >> (layout.headerBytes / 4))
            return false;
    }
    return true;
}
static_assert(EveryVariableRecordHasALayout());

// Whether a variable-size record's payload holds what its header says.
bool EventRecHoldsItsTail(const EvtRecLayout& layout, const u8* payload, u32 bytes);

enum : u32 {
    EVT_REC_FLAG_SECRET_INPUT = 0x1,  // a password entry has the key focus
};

struct EvtRecBlock {
    TLink<EvtRecBlock> link;
    u32 used;
    u32 capacity;
    u8* Data() { return (u8*)(this + 1); }
};

struct EvtRec {
    EvtRec();
    ~EvtRec();
    EvtRec(const EvtRec&) = delete;
    EvtRec& operator=(const EvtRec&) = delete;

    u32 flags = 0;
    u32 bytes = 0;  // bytes recorded
    u32 limit = 0;  // 0 = unlimited
    TList<EvtRecBlock> blocks;
    // OS keys whose key-down was recorded blanked, so that their key-up is too.
    u32 blankedKeys[(KEYS + 31) / 32] = {};
};

// 1, or 0 when the record would pass the limit. With secret, the payload past
// the post header is recorded as zeros.
int EventRecAppend(EvtRec* recorder, u32 id, u32 bytes, const void* data, bool source, bool secret = false);
int EventRecWriteFile(EvtRec* recorder, const wchar* filename);
void EventRecFree(EvtRec* recorder);

// One record of a record file: the payload, or null at the end of the data
// (*cursor == term) or at an invalid record (logged "Event log file invalid";
// *cursor stays before it).
const u8* EventRecParse(const u8** cursor, const u8* term, u32* id, u32* bytes, bool* source);
// 1 when data holds the header with this program's build; buildId gets the
// build found and the cursor passes the header whenever there are 8 bytes.
int EventRecCheckHeader(const u8** cursor, const u8* term, u32* buildId);
// Writes the records of data into the context's stream queue until the data
// ends, an invalid record, or the queue refuses; bytes becomes the bytes
// consumed. 1 when it wrote something; invalid (may be null) reports an
// invalid record.
int EventPostStream(EventContext* context, const u8* data, u32* bytes, bool* invalid = nullptr);

// The playback reader of a context (its stream source).
class EvtStreamSource {
public:
    virtual ~EvtStreamSource() = default;
    virtual void Attach(EventContext* context) = 0;
    // Posts what is left of the stream; nonzero while it delivered something.
    virtual int Feed(u32 bytesQueued) = 0;
};

// Opens the recording at path; null, logged, when it cannot be played.
EvtStreamSource* EventFileCreate(const wchar* path);
// The same over bytes already read (a MemAlloc block that the reader takes).
EvtStreamSource* EventFileCreateFromData(const wchar* path, u8* data, u32 bytes);
// Whether EventSetGrDevice holds a device.
bool EventHoldsGrDevice();
// The stream step of a pass.
void EventRunStream(EventContext* context);
// Marks the process's playback as failed.
void EventSetPlaybackFailed();

// ---------------------------------------------------------------------------
// Input pump (see EvtInput.cpp)
// ---------------------------------------------------------------------------
void EventPumpOsInput(EvtQueue* queue);
// The delivered-state hook with the payload's size; a record too short for
// its id changes nothing.
void EventInputHook(u32 id, u32 bytes, const void* data);

// ---------------------------------------------------------------------------
// The context
// ---------------------------------------------------------------------------
struct EventContext {
    std::atomic<u32> flags{0};  // creation bits never change; posters read them
    PropContext* propContext = nullptr;
    EvtDispatcher dispatcher;
    EvtQueue posted;
    EvtQueue stream;
    EvtQueue liveInput;  // playback: the window's own input, dropped but for a quit
    TPriQ<EvtTimer> timers{&EvtTimer::node};
    CPriority heapNode;  // priority = due
    u32 serial = 0;
    u64 frameData = 0;
    u32 gameMs = 0;
    u32 gameStartMs = 0;
    u32 lastTime = 0;
    u32 startTime = 0;
    u64 lastFrameCounter = 0;
    CCritSect lock;  // guards the wait bits
    u32* waitBits = nullptr;
    u32 waitBitWords = 0;
    u32 waitBit = 0;  // the bit a playback context waits for; 0 = none
    u32 boundWorker = 0;
    EvtRec recorder;
    wchar recordFile[EVENT_PATH_CHARS] = {};
    EvtStreamSource* streamSource = nullptr;
    u32 mapId = 0;

    u32 Due() const { return heapNode.GetPriority(); }
};

// Slot 3 procedures.
void* EventContextObjectCreate();
void EventContextObjectDestroy(void* object);

// The current thread's context, asserting "context".
EventContext* EventGetContext();

// A pass: 1 while the context lives, 0 after it ended.
int EventRunPass(EventContext* context, u32 now);
void EventContextEnd(EventContext* context);

// Delivery: input hook, built-in effects, recording, dispatch. The mode's
// EVENT_DELIVER_SECRET (never dispatched) marks a credential to blank when recording.
constexpr u32 EVENT_DELIVER_SECRET = 0x80000000;
void EventDeliver(EventContext* context, u32 mode, u32 id, u32 bytes, const void* data);
void EventDeliverQueue(EventContext* context, EvtQueue* queue);
// The own-queue post of the current context.
int EventPostOwn(u32 id, u32 bytes, const void* data, u32 bytes2 = 0, const void* data2 = nullptr);

// Timers.
void EventFireTimers(EventContext* context, u32 gameMs);
void EventDestroyTimers(EventContext* context);
// Due game ms of the earliest timer; false when there is none.
bool EventNextTimer(EventContext* context, u32* due);

// Playback wait points.
bool EventIsWaitBitReady(EventContext* context);

// Scheduler (EvtSchedule.cpp). The event lock guards the heap, the count,
// quitting and the frame rate.
u32 EventSchedule(u32 now, u32 worker);
void EventLock();
void EventUnlock();
u32 EventTakeSerial();
void EventSetQuittingLocked();
void EventWakeAllLocked(u32 time);
void EventWakeLocked(EventContext* context, u32 time);
void EventHeapInsertLocked(EventContext* context);
void EventHeapRemoveLocked(EventContext* context);
void EventSetDueLocked(EventContext* context, u32 due, u32 serial);
// Called with the lock held from the slot procedures.
u32 EventContextCountAddLocked(i32 delta);
EventEndHook EventTakeEndHookLocked();
