// IPv4 endpoints and host-name lookups. Lookups run one after another on
// the "ExeLookup" thread, which calls the system resolver (or, for tests, a
// hosts-format file) so that no caller ever blocks on the network.
#include <arpa/inet.h>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <string>
#include <sys/socket.h>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "ExeAddrInt.h"
#include "NtPrivate.h"

namespace {

// Longer names do not fit the record. The UTF-8 copy has three bytes per character, the most one
// UTF-16 unit can need.
constexpr u32 LOOKUP_NAME_CHARS = 128;
constexpr u32 LOOKUP_MAX_ADDRESSES = ADDR_RESOLVE_MAX_ADDRESSES;
constexpr long HOSTS_FILE_MAX_BYTES = 1 << 20;

// ---------------------------------------------------------------------------
// Address text
// ---------------------------------------------------------------------------
template <class Ch>
bool IsSpace(Ch ch) {
    // The range 9 to 13 takes in tab, line feed and carriage return, so files with CRLF line ends
    // parse the same way.
    return ch == ' ' || (ch >= 9 && ch <= 13);
}

// 99 lies above each base in use, so one test, digit >= base, ends a number at a letter, at
// punctuation and at an 8 in octal.
template <class Ch>
int DigitValue(Ch ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 99;
}

// One unsigned number that starts with a decimal digit, in the base its
// prefix gives (0x hexadecimal, leading 0 octal). False when above max.
template <class Ch>
bool ReadNumber(const Ch*& p, const Ch* end, u32 max, u32* value) {
    // A sign, a space or an empty range fails here, so callers skip blanks first.
    if (p >= end || *p < '0' || *p > '9')
        return false;
    int base = 10;
    if (*p == '0') {
        // The prefix counts only when a hex digit follows. A bare "0x" is read as octal 0 and
        // stops at the x.
        if (end - p > 2 && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
            base = 16;
            p += 2;
        } else {
            // The leading 0 is not skipped: it is read as the first octal digit, so "0" alone
            // gives 0 and "010" gives 8.
            base = 8;
        }
    }
    u64 v = 0;
    for (; p < end; ++p) {
        const int d = DigitValue(*p);
        if (d >= base)
            break;
        v = v * (u64)base + (u64)d;
        // Clamping keeps the product far from u64 overflow however many digits follow. With max
        // 255, "9999" goes 9, 99, 256, 256 and is refused below.
        if (v > max)
            v = (u64)max + 1;  // keeps reading digits, stays too big
    }
    // On this failure p already stands past the digits, while value is left untouched.
    if (v > max)
        return false;
    *value = (u32)v;
    return true;
}

// The colon counts as an end so that the caller can go on to read a port from the same position.
template <class Ch>
bool EndsAddress(const Ch* p, const Ch* end) {
    return p >= end || !*p || IsSpace(*p) || *p == ':';
}

// Reads one to four dotted numbers into a host-order address and leaves p on the character that
// ended them, so each caller decides what may follow. On failure the address is not written.
template <class Ch>
bool ParseAddress(const Ch*& p, const Ch* end, u32* address) {
    while (p < end && IsSpace(*p))
        ++p;
    u32 value = 0;
    for (int i = 0; i < 4; ++i) {
        u32 part;
        if (!ReadNumber(p, end, 255, &part))
            return false;
        // Parts fill from the top byte down and absent ones stay zero: "10.1" gives 0x0A010000,
        // which is 10.1.0.0.
        value |= part << (24 - 8 * i);
        if (EndsAddress(p, end))
            break;
        // A fourth number has to end the address, so "1.2.3.4.5" fails. A trailing dot fails too,
        // because the next round finds no digit.
        if (i == 3 || *p != '.')
            return false;
        ++p;
    }
    if (!value)
        return false;
    *address = value;
    return true;
}

// Indexed by the format argument of AddrToString: 0 gives the host alone, 1 adds the port.
const wchar* const s_fmts[] = {u"%S", u"%S:%u"};

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------
struct AddrLookupRec {
    AddrLookupRec* prev;  // link in the lookup list
    AddrLookupRec* next;
    // Always odd, hence never 0, the value that AddrLookupCancel takes as "every lookup of this
    // callback".
    u32 cancelId;
    u32 requestHandle;  // nonzero while pending
    AddrLookupProc lookupProc;
    u32 port;
    void* userData;
    // The text as the caller gave it, port included; the callback gets this one.
    wchar name[LOOKUP_NAME_CHARS];
    // The UTF-8 form with any ":port" cut off; this one goes to the resolver.
    char hostName[LOOKUP_NAME_CHARS * 3];
    bool taken;      // the thread is resolving it
    bool cancelled;  // completes as a failure
};

// Guards the list, the counters, the run and quit flags and the hosts path. It is released around
// resolver calls and callbacks.
CCritSect s_addrLock;
std::condition_variable_any s_addrCond;
AddrLookupRec* s_lookupHead;
AddrLookupRec* s_lookupTail;
// Starts odd and grows by two, so it stays odd even after wrapping round.
u32 s_nextLookupCancelId = 1;
u32 s_nextRequestHandle;
ExeThreadHandle s_lookupThread;
bool s_lookupRunning;
bool s_lookupQuit;
// Null selects the system resolver.
std::string* s_hostsFile;

// Needs s_addrLock held. A missing neighbour means the record is at that end, so the head or tail
// pointer is updated instead.
void LookupUnlink(AddrLookupRec* rec) {
    (rec->prev ? rec->prev->next : s_lookupHead) = rec->next;
    (rec->next ? rec->next->prev : s_lookupTail) = rec->prev;
    rec->prev = rec->next = nullptr;
}

u32 ResolveFromHostsFile(const std::string& path, const char* name, u32 port, ExeAddress* out) {
    u32 address;
    const std::size_t nameChars = std::strlen(name);
    const char* p = name;
    // A name that is wholly a numeric address is answered without opening the file, as the system
    // resolver would do.
    if (ParseAddress(p, name + nameChars, &address) && p == name + nameChars) {
        out[0] = ExeAddress{};
        out[0].family = AF_INET;
        out[0].port = htons((u16)port);
        out[0].address = htonl(address);
        return 1;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        LogMsgA(LOG_ERROR, "AddrLookup: cannot read hosts file %s", path.c_str());
        return 0;
    }
    std::string text;
    char chunk[4096];
    std::size_t n;
    // The size is tested after the read, so a chunk read once the limit is reached is dropped and
    // a huge file cannot fill memory.
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0 && (long)text.size() < HOSTS_FILE_MAX_BYTES)
        text.append(chunk, n);
    std::fclose(file);
    if ((long)text.size() > HOSTS_FILE_MAX_BYTES)
        text.resize(HOSTS_FILE_MAX_BYTES);
    return AddrHostsFind(text.data(), text.size(), name, port, out, LOOKUP_MAX_ADDRESSES);
}

u32 ResolveWithSystem(const char* name, u32 port, ExeAddress* out) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo lists an address once per type, and the repeats would use
    // up the few result slots.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) || !list)
        return 0;
    u32 count = 0;
    for (addrinfo* ai = list; ai && count < LOOKUP_MAX_ADDRESSES; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || ai->ai_addrlen < sizeof(sockaddr_in))
            continue;
        out[count] = ExeAddress{};
        out[count].family = AF_INET;
        out[count].port = htons((u16)port);
        // The resolver's address is already in network order and is copied as it is; only the port
        // needs converting.
        out[count].address = ((const sockaddr_in*)ai->ai_addr)->sin_addr.s_addr;
        ++count;
    }
    freeaddrinfo(list);
    return count;
}

// Runs without the lock and after the unlink, so the callback may start or cancel lookups. The
// name and the addresses it receives last only until it returns.
void AddrLookupComplete(AddrLookupRec* rec, u32 count, const ExeAddress* addresses) {
    rec->lookupProc(rec->userData, rec->name, count, count ? addresses : nullptr);
    MemFree(rec);
    // Balances the increment in AddrLookup, so counter 14 shows the lookups still outstanding.
    IoPerfAdd(14, -1);
}

u32 AddrLookupThreadProc(ExeThreadRecord*) {
    ExeAddress addresses[LOOKUP_MAX_ADDRESSES];
    std::unique_lock<CCritSect> lock(s_addrLock);
    for (;;) {
        // The scan restarts at the head after each wait and each lookup, as the list may have
        // changed while the lock was free.
        AddrLookupRec* rec = s_lookupHead;
        while (rec && rec->taken)
            rec = rec->next;
        if (!rec) {
            // Quit is looked at only when nothing is waiting, so queued records are completed
            // first; the test below makes them fail without calling the resolver.
            if (s_lookupQuit)
                break;
            s_addrCond.wait(lock);
            continue;
        }
        // The record stays in the list while it is resolved, so that AddrLookupCancel can still
        // find and mark it.
        rec->taken = true;
        u32 count = 0;
        if (!rec->cancelled && !s_lookupQuit) {
            // The resolver can take long and AddrResolveA takes this lock itself, so holding it
            // here would block each caller of AddrLookup.
            lock.unlock();
            count = AddrResolveA(rec->hostName, rec->port, addresses);
            lock.lock();
        }
        // A cancel may have come in while the lock was free. The addresses found are then thrown
        // away.
        if (rec->cancelled)
            count = 0;
        // Cleared and unlinked under one hold of the lock: from here a cancel no longer reaches
        // the record, and its callback will run with the result.
        rec->requestHandle = 0;
        LookupUnlink(rec);
        lock.unlock();
        AddrLookupComplete(rec, count, addresses);
        lock.lock();
    }
    // Whatever is left fails.
    while (AddrLookupRec* rec = s_lookupHead) {
        rec->requestHandle = 0;
        LookupUnlink(rec);
        lock.unlock();
        AddrLookupComplete(rec, 0, nullptr);
        lock.lock();
    }
    return 0;
}

// ExeAddr lock held.
void AddrLookupStart() {
    if (s_lookupRunning)
        return;
    // Clears the flag that an earlier AddrLookupDestroy left set, so lookups can start again after
    // a teardown.
    s_lookupQuit = false;
    s_lookupRunning = true;
    // The new thread first waits for the lock the caller holds, so it finds the caller's record
    // already queued.
    s_lookupThread = ExeThreadCreate(AddrLookupThreadProc, nullptr, u"ExeLookup");
}

}  // namespace

// Resolves on the calling thread and may block. The path is copied under the lock, so the lookup
// itself runs unlocked and the setting may change meanwhile.
u32 AddrResolveA(const char* name, u32 port, ExeAddress (&out)[ADDR_RESOLVE_MAX_ADDRESSES]) {
    std::string hostsFile;
    {
        std::lock_guard<CCritSect> lock(s_addrLock);
        if (s_hostsFile)
            hostsFile = *s_hostsFile;
    }
    return hostsFile.empty() ? ResolveWithSystem(name, port, out) : ResolveFromHostsFile(hostsFile, name, port, out);
}

// ---------------------------------------------------------------------------
// Parsers
// ---------------------------------------------------------------------------
bool AddrParseHostA(const char* text, std::size_t chars, u32* addressHostOrder) {
    const char* p = text;
    const char* end = text + chars;
    return ParseAddress(p, end, addressHostOrder) && p == end;
}

// Gathers the address of each line that lists the name, in file order, until maxOut is reached.
// Port and address are stored in network order.
u32 AddrHostsFind(const char* text, std::size_t bytes, const char* name, u32 port, ExeAddress* out, u32 maxOut) {
    const std::size_t nameChars = std::strlen(name);
    const char* end = text + bytes;
    u32 count = 0;
    for (const char* line = text; line < end && count < maxOut;) {
        const char* lineEnd = (const char*)std::memchr(line, '\n', (std::size_t)(end - line));
        // The last line may lack a newline.
        if (!lineEnd)
            lineEnd = end;
        const char* comment = (const char*)std::memchr(line, '#', (std::size_t)(lineEnd - line));
        const char* stop = comment ? comment : lineEnd;
        const char* p = line;
        u32 address = 0;
        bool haveAddress = false;
        for (int field = 0; p < stop; ++field) {
            while (p < stop && IsSpace(*p))
                ++p;
            const char* word = p;
            while (p < stop && !IsSpace(*p))
                ++p;
            if (word == p)
                break;
            if (!field) {
                haveAddress = AddrParseHostA(word, (std::size_t)(p - word), &address);
                if (!haveAddress)
                    break;  // an IPv6 line or junk
            } else if ((std::size_t)(p - word) == nameChars && !StrCmpIA(word, name, (unsigned)nameChars)) {
                out[count] = ExeAddress{};
                out[count].family = AF_INET;
                out[count].port = htons((u16)port);
                out[count].address = htonl(address);
                ++count;
                // One result per line, even when the line repeats the name.
                break;
            }
        }
        line = lineEnd + 1;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Addresses
// ---------------------------------------------------------------------------
bool AddrFromString(ExeAddress* addr, const wchar* text, u32 defaultPort) {
    ASSERT(addr);
    ASSERT(text);
    *addr = ExeAddress{};
    const wchar* p = text;
    const wchar* end = text + StrLen(text);
    u32 address;
    // The output was cleared beforehand, so a failure leaves a zeroed address, not the caller's
    // old one.
    if (!ParseAddress(p, end, &address))
        return false;
    u32 port = defaultPort;
    if (p < end && *p == ':') {
        ++p;
        if (!ReadNumber(p, end, 65535, &port))
            return false;
    }
    // Port 0 is refused from either source, so an address without a port needs a usable default.
    if (!port || port > 65535)
        return false;
    addr->family = AF_INET;
    addr->port = htons((u16)port);
    addr->address = htonl(address);
    return true;
}

u32 AddrToString(const ExeAddress& addr, wchar* dst, u32 dstChars, u32 format) {
    ASSERTMSG(format < arrsize(s_fmts), "format < arrsize(s_fmts)");
    const u32 host = ntohl(addr.address);
    char dotted[16];
    std::snprintf(dotted, sizeof(dotted), "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xff, (host >> 8) & 0xff,
                  host & 0xff);
    return (u32)StrPrintf(dst, dstChars, s_fmts[format], dotted, (unsigned)ntohs(addr.port));
}

int AddrCompare(const ExeAddress& a, const ExeAddress& b) {
    if (a.address != b.address)
        return a.address < b.address ? -1 : 1;
    return (int)a.port - (int)b.port;
}

bool AddrEqualHost(const ExeAddress& a, const ExeAddress& b) {
    return a.address == b.address;
}

u32 AddrGetPort(const ExeAddress& addr) {
    return ntohs(addr.port);
}

// Only the low 16 bits of the port are kept.
void AddrSetPort(u32 port, ExeAddress* addr) {
    addr->port = htons((u16)port);
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------
void AddrLookup(u32* cancelId, AddrLookupProc lookupProc, const wchar* name, u32 defaultPort, void* userData) {
    ASSERT(lookupProc);
    ASSERT(name);
    ExeInitialize();
    IoPerfAdd(14, 1);
    // Counter 15 is not lowered on completion: it counts lookups started, while 14 counts those
    // outstanding.
    IoPerfAdd(15, 1);

    auto* rec = (AddrLookupRec*)MEMALLOC(sizeof(AddrLookupRec), MEM_FLAG_ZERO);
    StrCopy(rec->name, name, arrsize(rec->name));
    StrToUtf8(rec->hostName, rec->name, sizeof(rec->hostName));
    u32 port = defaultPort;
    // "host:8080" becomes "host" with port 8080. A port that is missing, zero or above 65535
    // leaves the default in force.
    if (char* colon = std::strchr(rec->hostName, ':')) {
        *colon = 0;
        const char* p = colon + 1;
        u32 value;
        if (ReadNumber(p, p + std::strlen(p), 65535, &value) && value)
            port = value;
    }
    rec->port = port;
    rec->lookupProc = lookupProc;
    rec->userData = userData;

    // The record is filled in before the lock is taken. The identifier is handed out before it is
    // released, so the callback cannot run before the caller's cancelId is set.
    std::lock_guard<CCritSect> lock(s_addrLock);
    AddrLookupStart();
    rec->prev = s_lookupTail;
    (s_lookupTail ? s_lookupTail->next : s_lookupHead) = rec;
    s_lookupTail = rec;
    ASSERTMSG(s_nextLookupCancelId & 1, "s_nextLookupCancelId & 1");
    s_nextLookupCancelId += 2;
    rec->cancelId = s_nextLookupCancelId;
    if (cancelId)
        *cancelId = rec->cancelId;
    // Skips 0 on wrap-around, since a zero handle means no longer pending.
    if (!++s_nextRequestHandle)
        ++s_nextRequestHandle;
    rec->requestHandle = s_nextRequestHandle;
    s_addrCond.notify_all();
}

// Only marks the records. Each callback still runs, on the lookup thread, with a count of 0, so
// user data must stay valid until then.
void AddrLookupCancel(AddrLookupProc proc, u32 cancelId) {
    std::lock_guard<CCritSect> lock(s_addrLock);
    for (AddrLookupRec* rec = s_lookupHead; rec; rec = rec->next) {
        if (rec->lookupProc == proc && (!cancelId || rec->cancelId == cancelId) && rec->requestHandle)
            rec->cancelled = true;
    }
    s_addrCond.notify_all();
}

void AddrLookupDestroy(u32 timeoutMs) {
    ExeThreadHandle thread;
    {
        std::lock_guard<CCritSect> lock(s_addrLock);
        if (!s_lookupRunning)
            return;
        s_lookupQuit = true;
        s_lookupRunning = false;
        // The handle is taken over under the lock, so a second caller returns early and does not
        // join the same thread.
        thread = s_lookupThread;
        s_lookupThread = 0;
        s_addrCond.notify_all();
    }
    // Joined outside the lock, which the thread needs in order to finish its queue.
    NtThreadJoin(thread, timeoutMs);
}

// A null or empty path goes back to the system resolver. A lookup already under way keeps the copy
// it took.
void AddrLookupTestSetHostsFile(const wchar* path) {
    std::lock_guard<CCritSect> lock(s_addrLock);
    delete s_hostsFile;
    s_hostsFile = nullptr;
    if (path && *path) {
        char narrow[1024];
        StrToUtf8(narrow, path, sizeof(narrow));
        s_hostsFile = new std::string(narrow);
    }
}
