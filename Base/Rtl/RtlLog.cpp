// Logging: the handler table, the in-memory message list with its reader
// queues, the throttle and the log files.
#include "Base/Rtl/RtlLog.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsLock.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsPath.h"
#include "Base/Os/OsSafeFile.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlList.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"

// A node of the message list: a message, or a reader's queue marker. It is
// not file-private, as the public queue is one.
struct LogNode {
    TLink<LogNode> link;  // offset 0
    u32 severity;         // kQueueMarker for markers
};

namespace {

constexpr unsigned kMaxChars = 1024;
constexpr unsigned kMaxHandlers = 4;
constexpr u32 kThrottleMs = LOG_THROTTLE_MS;
constexpr u32 kQueueMarker = LOG_QUEUE_END;  // severity word of a queue marker
const char kTag[] = "Base\\Rtl\\Log";

const char* const s_types[] = {"Debug", "Perf", "Error", "Fatal"};
static_assert(arrsize(s_types) == LOG_NUM_LOGTYPES);

struct LogMessage : LogNode {
    wchar* Text() { return reinterpret_cast<wchar*>(this + 1); }
};

struct ThrottleEntry {
    TLink<ThrottleEntry> link;
    const char* file;  // compared by address
    int line;
    u32 time;
    wchar* Text() { return reinterpret_cast<wchar*>(this + 1); }
};

// The current burst of a throttled source line: its lines with less than
// kThrottleMs between one and the next.
struct ThrottleSite {
    TLink<ThrottleSite> link;
    const char* file = nullptr;  // compared by address
    int line = 0;
    u32 lastTime = 0;  // of its latest line, logged or dropped
    u32 logged = 0;
    u32 dropped = 0;
    int severity = 0;  // the highest of the dropped lines
    wchar* dropText = nullptr;  // the first dropped line, or null
};

}  // namespace

struct LogQueue : LogNode {
    u32 reserved;
    u32 delivered;  // the message right after the marker was already returned
};

namespace {

struct LogState {
    CCritSect lock;
    std::atomic<LogHandler> handlers[kMaxHandlers] = {};
    TList<LogNode> messages{0};
    unsigned queueCount = 0;
    TList<ThrottleEntry> throttle{LINK_OFFSET(ThrottleEntry, link)};
    TList<ThrottleSite> sites{LINK_OFFSET(ThrottleSite, link)};
    // Read without the lock, so that logging costs nothing more while no
    // burst is open.
    std::atomic<unsigned> siteCount{0};
    TGrowArray<int> files;  // descriptors
};

// Created on first use and never destroyed, so that threads still logging
// while the process exits find it intact.
LogState& State() {
    alignas(LogState) static unsigned char s_storage[sizeof(LogState)];
    static LogState* s_state = new (s_storage) LogState();
    return *s_state;
}

template <class Node>
void FreeNode(Node* node) {
    node->~Node();
    MemFree(node);
}

void Dispatch(int severity, const wchar* text) {
    LogState& state = State();
    for (auto& slot : state.handlers) {
        if (LogHandler handler = slot.load(std::memory_order_acquire))
            handler(severity, text);
    }
}

// Under the log lock. The count line of a burst comes out before any line
// logged after the burst ended.
void EndSite(ThrottleSite* site) {
    LogState& state = State();
    if (site->dropped) {
        wchar text[kMaxChars];
        StrPrintf(text, kMaxChars, u"Log: %u more lines like \"%s\" were not logged", site->dropped,
                  site->dropText);
        Dispatch(site->severity, text);
    }
    state.sites.Unlink(site);
    state.siteCount.fetch_sub(1, std::memory_order_relaxed);
    MemFree(site->dropText);
    FreeNode(site);
}

void EndQuietSites(u32 now) {
    LogState& state = State();
    for (ThrottleSite* site = state.sites.Head(); site;) {
        ThrottleSite* next = state.sites.Next(site);
        if (now - site->lastTime >= kThrottleMs)
            EndSite(site);
        site = next;
    }
}

ThrottleSite* FindSite(const char* file, int line, u32 now) {
    LogState& state = State();
    for (ThrottleSite* site = state.sites.Head(); site; site = state.sites.Next(site)) {
        if (site->file == file && site->line == line)
            return site;
    }
    void* block = MemAlloc(sizeof(ThrottleSite), 0, kTag, 190);
    ThrottleSite* site = new (block) ThrottleSite();
    site->file = file;
    site->line = line;
    site->lastTime = now;
    state.sites.Link(site, LIST_LINK_BEFORE, nullptr);
    state.siteCount.fetch_add(1, std::memory_order_relaxed);
    return site;
}

void DropLine(ThrottleSite* site, int severity, const wchar* text) {
    if (!site->dropped++) {
        const unsigned bytes = StrBytes(text);
        site->dropText = (wchar*)MemAlloc(bytes, 0, kTag, 203);
        std::memcpy(site->dropText, text, bytes);
    }
    if (severity > site->severity)
        site->severity = severity;
}

// Any line is a chance to close the bursts that have gone quiet.
void Emit(int severity, const wchar* text) {
    LogState& state = State();
    if (state.siteCount.load(std::memory_order_relaxed)) {
        std::lock_guard<CCritSect> guard(state.lock);
        EndQuietSites(TimeGetPlatformMs());
    }
    Dispatch(severity, text);
}

void CheckArgs(int severity, const void* format) {
    ASSERT(format);
    ASSERT(severity >= 0 && severity < LOG_NUM_LOGTYPES);
}

// Messages live until every queue has passed them.
void LogQueueTrim() {
    LogState& state = State();
    while (LogNode* head = state.messages.Head()) {
        if (head->severity == kQueueMarker)
            break;
        state.messages.Unlink(head);
        FreeNode(static_cast<LogMessage*>(head));
    }
}

void LogQueueHandler(int severity, const wchar* text) {
    const unsigned bytes = StrBytes(text);
    void* block = MemAlloc(sizeof(LogMessage) + bytes, 0, kTag, 107);
    LogMessage* message = new (block) LogMessage();
    message->severity = (u32)severity;
    std::memcpy(message->Text(), text, bytes);
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    state.messages.Link(message, LIST_LINK_BEFORE, nullptr);
}

void LogFileHandler(int severity, const wchar* text) {
    ASSERT(severity < (int)arrsize(s_types));
    char utf8[3 * kMaxChars + 1];
    StrToUtf8(utf8, text, sizeof(utf8));
    // One write a line, so that a crash loses no line that was logged.
    char line[sizeof(utf8) + 16];
    int length = std::snprintf(line, sizeof(line), "%s: %s\n", s_types[severity], utf8);
    if (length < 0)
        return;
    if (length >= (int)sizeof(line))
        length = (int)sizeof(line) - 1;
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    for (int file : state.files)
        OsWriteFileAll(file, line, (std::size_t)length);
}

bool ThrottleCheck(int severity, const char* file, int line, const wchar* text) {
    ASSERT(text);
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    // Lines come from every thread: one clock for all of them, never the game
    // clock of the caller's context, which does not run before its start.
    const u32 now = TimeGetPlatformMs();
    while (ThrottleEntry* entry = state.throttle.Head()) {
        if (now - entry->time < kThrottleMs)
            break;
        state.throttle.Unlink(entry);
        FreeNode(entry);
    }
    EndQuietSites(now);
    ThrottleSite* site = FindSite(file, line, now);
    site->lastTime = now;
    for (ThrottleEntry* entry = state.throttle.Head(); entry; entry = state.throttle.Next(entry)) {
        if (entry->file == file && entry->line == line && !StrCmp(entry->Text(), text)) {
            DropLine(site, severity, text);
            return false;
        }
    }
    // Texts past the site's share are neither logged nor kept.
    if (site->logged >= LOG_THROTTLE_LINES) {
        DropLine(site, severity, text);
        return false;
    }
    ++site->logged;
    const unsigned bytes = StrBytes(text);
    void* block = MemAlloc(sizeof(ThrottleEntry) + bytes, 0, kTag, 180);
    ThrottleEntry* entry = new (block) ThrottleEntry();
    entry->file = file;
    entry->line = line;
    entry->time = now;
    std::memcpy(entry->Text(), text, bytes);
    state.throttle.Link(entry, LIST_LINK_BEFORE, nullptr);
    return true;
}

void LogThrottled(int severity, const char* file, int line, const wchar* text) {
    if (ThrottleCheck(severity, file, line, text))
        Dispatch(severity, text);
}

}  // namespace

void LogMsgV(int severity, const wchar* format, va_list argListPtr) {
    CheckArgs(severity, format);
    ASSERT(argListPtr);
    wchar text[kMaxChars];
    StrVPrintf(text, kMaxChars, format, argListPtr);
    Emit(severity, text);
}

void LogMsg(int severity, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgV(severity, format, args);
    va_end(args);
}

void LogMsgA(int severity, const char* format, ...) {
    CheckArgs(severity, format);
    char narrow[kMaxChars];
    va_list args;
    va_start(args, format);
    StrVPrintfA(narrow, kMaxChars, format, args);
    va_end(args);
    wchar text[kMaxChars];
    StrAnsiToUnicode(text, narrow, kMaxChars);
    Emit(severity, text);
}

void LogMsgThrottledV(int severity, const char* file, int line, const wchar* format, va_list argListPtr) {
    CheckArgs(severity, format);
    wchar text[kMaxChars];
    StrVPrintf(text, kMaxChars, format, argListPtr);
    LogThrottled(severity, file, line, text);
}

void LogMsgThrottled(int severity, const char* file, int line, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    LogMsgThrottledV(severity, file, line, format, args);
    va_end(args);
}

void LogMsgThrottledA(int severity, const char* file, int line, const char* format, ...) {
    CheckArgs(severity, format);
    char narrow[kMaxChars];
    va_list args;
    va_start(args, format);
    StrVPrintfA(narrow, kMaxChars, format, args);
    va_end(args);
    wchar text[kMaxChars];
    StrAnsiToUnicode(text, narrow, kMaxChars);
    LogThrottled(severity, file, line, text);
}

bool LogThrottleCheck(const char* file, int line, const wchar* text) {
    return ThrottleCheck(LOG_DEBUG, file, line, text);
}

void LogThrottleFlush() {
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    while (ThrottleSite* site = state.sites.Head())
        EndSite(site);
    while (ThrottleEntry* entry = state.throttle.Head()) {
        state.throttle.Unlink(entry);
        FreeNode(entry);
    }
}

void LogAddHandler(LogHandler handler) {
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    for (auto& slot : state.handlers) {
        if (!slot.load(std::memory_order_relaxed)) {
            slot.store(handler, std::memory_order_release);
            return;
        }
    }
}

void LogRemoveHandler(LogHandler handler) {
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    for (auto& slot : state.handlers) {
        if (slot.load(std::memory_order_relaxed) == handler) {
            slot.store(nullptr, std::memory_order_release);
            return;
        }
    }
}

LogQueue* LogQueueCreate(unsigned flags) {
    void* block = MemAlloc(sizeof(LogQueue), 0, kTag, 367);
    LogQueue* queue = new (block) LogQueue();
    queue->severity = kQueueMarker;
    queue->reserved = 0;
    queue->delivered = 0;
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    if (flags & LOG_QUEUE_FROM_START)
        state.messages.Link(queue, LIST_LINK_AFTER, nullptr);
    else
        state.messages.Link(queue, LIST_LINK_BEFORE, nullptr);
    if (!state.queueCount++)
        LogAddHandler(LogQueueHandler);
    return queue;
}

const wchar* LogQueueGet(LogQueue* queue, int* severity) {
    ASSERT(queue);
    ASSERT(severity);
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    LogNode* found = nullptr;
    for (LogNode* node = state.messages.Next(queue); node; node = state.messages.Next(node)) {
        if (node->severity == kQueueMarker)
            continue;
        if (queue->delivered) {
            queue->delivered = 0;
            continue;
        }
        found = node;
        break;
    }
    // The marker stays in front of the message it returns, so that message
    // cannot be trimmed while the reader still uses its text.
    state.messages.Link(queue, LIST_LINK_BEFORE, found);
    LogQueueTrim();
    if (!found) {
        *severity = LOG_QUEUE_END;
        queue->delivered = 0;
        return nullptr;
    }
    *severity = (int)found->severity;
    queue->delivered = 1;
    return static_cast<LogMessage*>(found)->Text();
}

void LogQueueDestroy(LogQueue* logQ) {
    ASSERT(logQ);
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    state.messages.Unlink(logQ);
    FreeNode(logQ);
    LogQueueTrim();
    ASSERT(state.queueCount);
    if (!--state.queueCount)
        LogRemoveHandler(LogQueueHandler);
}

unsigned LogFileOpen(const wchar* path) {
    ASSERT(path);
    char name[MAX_PATH];
    StrUnicodeToAnsi(name, path, arrsize(name));
    for (char* p = name; *p; ++p) {
        if (*p == '\\')
            *p = '/';
    }
    // Private to the user, and never through a planted link: the log may name
    // accounts and hosts. A refusal is logged by the rule itself.
    const int file = OsCreatePrivateFile(name, OS_CREATE_TRUNCATE);
    if (file < 0)
        return 0;
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    if (!state.files.Count())
        LogAddHandler(LogFileHandler);
    state.files.Add(file);
    return state.files.Count();
}

void LogFileClose(unsigned id) {
    LogState& state = State();
    std::lock_guard<CCritSect> guard(state.lock);
    const u32 count = state.files.Count();
    if (id < 1 || id > count)
        return;
    LogThrottleFlush();
    const int file = state.files[id - 1];
    state.files[id - 1] = state.files[count - 1];
    state.files.SetCount(count - 1);
    OsCloseFile(file);
    if (!state.files.Count())
        LogRemoveHandler(LogFileHandler);
}
