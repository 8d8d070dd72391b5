// The network tests: the web probe of the address-check service, the connect
// test of the game's hosts and the route test, on the platform's lookups and
// sockets. Every wait gives its operations 10 s (less after a cancel), then
// cancels them, again each second, until they report.
#include <chrono>
#include <cstdint>
#include <cstring>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsErr.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/DiagLib/Private/NetDiagInt.h"

namespace {

// How soon a wait sees a step of a test's clock.
constexpr auto WAIT_SLICE = std::chrono::milliseconds(50);
constexpr u32 HOST_CHARS = NET_DIAG_SETTING_CHARS;

// One connection attempt. Its position in s_net.connects is the index carried in its callback
// parameter.
struct Connect {
    ExeAddress address;
    u32 cancelId;
    bool done;
};

// The operation in progress; one at a time. Its callbacks find it through the
// generation in their parameter, so a late report of an earlier one is
// ignored.
struct NetOps {
    // Guards every field below. It is held while lines are added to a log, so the order is this
    // lock first, then the log's; code holding a log's lock must not take this one.
    std::mutex lock;
    std::condition_variable cv;
    u32 generation;

    bool lookupDone;
    u32 lookupCancelId;
    std::vector<ExeAddress> addresses;

    std::vector<Connect> connects;
    u32 outstanding;  // connects not yet reported
    NetDiagLog* log;

    bool probeDone;
    bool probeConnected;
    u32 probeCancelId;
    // Null until the probe is connected and again once it is disconnected; the cancel uses it to
    // choose between closing the socket and cancelling the connect.
    ExeSocketHandle probeSocket;
    std::string request;
    std::string reply;
};
NetOps s_net;

// Call with the lock held. The number is kept to 16 bits because Param puts it in the upper half
// of a u32; after 0xFFFF comes 0.
u32 NextGeneration() {
    s_net.generation = (s_net.generation + 1) & 0xFFFF;
    return s_net.generation;
}

// Generation 3 and index 2 give 0x00030002. An index must stay below 65536 or it would spill into
// the generation.
u32 Param(u32 generation, u32 index) {
    return generation << 16 | index;
}

bool Current(u32 param) {
    return param >> 16 == s_net.generation;
}

// On the program's clock, which tests step by hand: true once done() holds,
// false at the deadline.
template <class Done>
bool WaitUntil(std::unique_lock<std::mutex>& lock, u32 deadline, Done done) {
    while (!done()) {
        // The signed difference keeps working when the 32-bit clock wraps: with the deadline at 5
        // and the clock at 0xFFFFFFFB it is -10, so the wait goes on.
        if ((i32)(ExeTimeGetMs() - deadline) >= 0)
            return false;
        s_net.cv.wait_for(lock, WAIT_SLICE);
    }
    return true;
}

// Returns only when done() holds, however long the cancelled operations take to report, so the
// caller may then reuse the shared state. A cancel by the player ends just the first wait. Both
// done and cancel run with the lock held.
template <class Done, class Cancel>
void WaitNet(std::unique_lock<std::mutex>& lock, NetDiagRunState* run, Done done, Cancel cancel) {
    WaitUntil(lock, ExeTimeGetMs() + NET_DIAG_WAIT_MS, [&] { return done() || run->canceled; });
    while (!done()) {
        cancel();
        WaitUntil(lock, ExeTimeGetMs() + NET_DIAG_CANCEL_RETRY_MS, done);
    }
}

std::u16string Wide(const std::string& text) {
    wchar wide[HOST_CHARS];
    StrFromUtf8(wide, text.c_str(), arrsize(wide));
    return wide;
}

//----------------------------------------------------------------------------
// Lookups
//----------------------------------------------------------------------------
void LookupProc(void* userData, const wchar*, u32 count, const ExeAddress* addresses) {
    std::lock_guard<std::mutex> lock(s_net.lock);
    if ((u32)(uintptr_t)userData != s_net.generation)
        return;
    s_net.addresses.assign(addresses, addresses + (addresses ? count : 0));
    s_net.lookupDone = true;
    s_net.cv.notify_all();
}

// The host's addresses, each with the port (or the host's own); none when it
// cannot be resolved, which the log then says.
std::vector<ExeAddress> Lookup(NetDiagRunState* run, NetDiagLog* log, const std::string& host, u32 port) {
    // Held from the new generation until the wait, so a report from another thread cannot be
    // handled before the state is reset and the lookup's call has returned.
    std::unique_lock<std::mutex> lock(s_net.lock);
    const u32 generation = NextGeneration();
    s_net.lookupDone = false;
    s_net.addresses.clear();
    AddrLookup(&s_net.lookupCancelId, LookupProc, Wide(host).c_str(), port, (void*)(uintptr_t)generation);
    WaitNet(lock, run, [] { return s_net.lookupDone; }, [] { AddrLookupCancel(LookupProc, s_net.lookupCancelId); });
    if (s_net.addresses.empty())
        log->Printf("%s - address lookup failed\n", host.c_str());
    // The copy is made before the lock is released, so the next lookup cannot clear the list under
    // the caller.
    return s_net.addresses;
}

//----------------------------------------------------------------------------
// Web probe
//----------------------------------------------------------------------------
u32 ProbeProc(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    std::lock_guard<std::mutex> lock(s_net.lock);
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECT_FAILED:
            if (Current(((const IoSocketConnectRec*)record)->param)) {
                s_net.probeDone = true;
                s_net.cv.notify_all();
            }
            return 0;
        case IO_SOCKET_NOTIFY_CONNECTED:
            // A connection that belongs to an earlier probe is refused by returning 0, and
            // probeSocket is left alone.
            if (!Current(*param))
                return 0;
            s_net.probeConnected = true;
            s_net.probeSocket = sock;
            IoSocketWrite(sock, s_net.request.data(), (u32)s_net.request.size());
            return 1;
        case IO_SOCKET_NOTIFY_READ: {
            auto* read = (IoSocketReadRec*)record;
            // The whole block is taken even when the data is stale or over the cap.
            read->used = read->bytes;
            if (!Current(*param) || sock != s_net.probeSocket)
                return 0;
            // Cannot go below zero, as the append never passes the cap. With 65000 bytes held and
            // 1000 read, 536 are added and the socket is closed. The search covers the whole reply
            // each time, so a tag split between two reads is found.
            const size_t room = NET_DIAG_REPLY_MAX_BYTES - s_net.reply.size();
            s_net.reply.append((const char*)read->buffer, read->bytes < room ? read->bytes : room);
            size_t start, length;
            // Nothing past the body is used.
            if (s_net.reply.size() == NET_DIAG_REPLY_MAX_BYTES ||
                NetDiagFindBody(s_net.reply.data(), s_net.reply.size(), &start, &length))
                IoSocketDisconnect(sock);
            return 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            // Compared by socket rather than by generation: a refused connection also ends here,
            // and must be deleted without ending the current probe. The handle is cleared before
            // the delete so that a cancel cannot use it.
            if (sock == s_net.probeSocket) {
                s_net.probeSocket = nullptr;
                s_net.probeDone = true;
                s_net.cv.notify_all();
            }
            IoSocketDelete(sock);
            return 0;
        default:
            return 1;
    }
}

//----------------------------------------------------------------------------
// Connect test
//----------------------------------------------------------------------------
void ConnectResult(u32 param, bool connected) {
    std::lock_guard<std::mutex> lock(s_net.lock);
    const u32 index = param & 0xFFFF;
    if (!Current(param) || index >= s_net.connects.size() || s_net.connects[index].done)
        return;
    Connect& c = s_net.connects[index];
    c.done = true;
    wchar text[32];
    AddrToString(c.address, text, arrsize(text), 1);
    s_net.log->Printf("% 20S - connect %s\n", text, connected ? "succeeded" : "failed");
    if (!--s_net.outstanding)
        s_net.cv.notify_all();
}

u32 ConnectProc(ExeSocketHandle sock, u32 code, void* record, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECT_FAILED:
        case IO_SOCKET_NOTIFY_CONNECTED:
            ConnectResult(((const IoSocketConnectRec*)record)->param, code == IO_SOCKET_NOTIFY_CONNECTED);
            return 0;  // a connection that was made is closed at once
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            IoSocketDelete(sock);
            return 0;
        case IO_SOCKET_NOTIFY_READ:
            ((IoSocketReadRec*)record)->used = ((IoSocketReadRec*)record)->bytes;
            return 0;
        default:
            return 0;
    }
}

// Tries all addresses of the host at once, two ports each, so a host with two addresses makes four
// attempts. Their result lines appear in the order the reports arrive.
void ConnectHost(NetDiagRunState* run, const std::string& host) {
    const u32 ports[2] = {run->settings.connectPorts[0], run->settings.connectPorts[1]};
    const std::vector<ExeAddress> addresses = Lookup(run, &run->log, host, ports[0]);
    if (addresses.empty())
        return;
    run->log.Printf("%s\n", host.c_str());
    std::unique_lock<std::mutex> lock(s_net.lock);
    const u32 generation = NextGeneration();
    s_net.log = &run->log;
    s_net.connects.clear();
    for (const ExeAddress& address : addresses) {
        // The host's own port stands for the first.
        for (u32 port : {AddrGetPort(address), ports[1]}) {
            Connect c{address, 0, false};
            AddrSetPort(port, &c.address);
            s_net.connects.push_back(c);
        }
    }
    // Set before the first connect is started, so the count cannot reach zero while attempts are
    // still to be made. The list is also complete by now: growing it later could move the cancelId
    // fields whose addresses are passed below.
    s_net.outstanding = (u32)s_net.connects.size();
    for (u32 i = 0; i < s_net.connects.size(); ++i) {
        Connect& c = s_net.connects[i];
        IoSocketConnect(&c.cancelId, c.address, ConnectProc, Param(generation, i), nullptr, 0, 0, 0, 0, 0, 0);
    }
    // Each retry cancels just the attempts that have not reported. s_net.log still points to this
    // run's log afterwards, but by then every attempt is done and late reports are dropped.
    WaitNet(lock, run, [] { return !s_net.outstanding; }, [] {
        for (const Connect& c : s_net.connects) {
            if (!c.done)
                IoSocketConnectCancel(ConnectProc, c.cancelId);
        }
    });
    run->log.Printf("\n");
}

}  // namespace

void NetDiagNetWake() {
    // Taking the lock keeps the wake from falling between a waiter's look at the cancel flag and
    // its sleep, where it would be lost until the next slice.
    std::lock_guard<std::mutex> lock(s_net.lock);
    s_net.cv.notify_all();
}

// Only the first address is tried. The log gets the text of the reply's body, or one line that
// says whether the connect or the reply failed.
void NetDiagWebProbe(NetDiagRunState* run) {
    const std::string& host = run->settings.hosts[NET_DIAG_HOST_ADDRESS_CHECK];
    const std::vector<ExeAddress> addresses = Lookup(run, &run->log, host, 80);
    if (addresses.empty())
        return;
    std::unique_lock<std::mutex> lock(s_net.lock);
    const u32 generation = NextGeneration();
    s_net.probeDone = false;
    s_net.probeConnected = false;
    s_net.probeSocket = nullptr;
    s_net.reply.clear();
    // Asked to close after its reply, a server that keeps connections open
    // is not waited for.
    s_net.request = "GET /index.html HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
    IoSocketConnect(&s_net.probeCancelId, addresses[0], ProbeProc, Param(generation, 0), nullptr, 0, 0, 0, 0, 0, 0);
    WaitNet(lock, run, [] { return s_net.probeDone; }, [] {
        if (s_net.probeSocket)
            IoSocketDisconnect(s_net.probeSocket);
        else
            IoSocketConnectCancel(ProbeProc, s_net.probeCancelId);
    });
    const std::string reply = std::move(s_net.reply);
    const bool connected = s_net.probeConnected;
    // The reply is now local, so the parsing and logging below need no lock.
    lock.unlock();

    if (!connected) {
        run->log.Printf("Connect failed\n");
        return;
    }
    size_t start, length;
    if (!NetDiagFindBody(reply.data(), reply.size(), &start, &length)) {
        run->log.Printf("Invalid http response\n");
        return;
    }
    run->log.Append(reply.data() + start, length);
    run->log.Append("\n\n", 2);
}

void NetDiagConnectTest(NetDiagRunState* run) {
    // The flag is looked at between hosts; within a host, WaitNet sees it and cancels the
    // attempts.
    for (u32 host = 0; host < NET_DIAG_CONNECT_HOSTS && !run->canceled; ++host)
        ConnectHost(run, run->settings.hosts[host]);
}

// Builds one command line per address by adding the address as the last word, as in "tracepath -n"
// followed by it. When the lookup fails the list is empty, and the log already has the reason.
void NetDiagRouteTest(NetDiagRunState* run) {
    const std::vector<ExeAddress> addresses = Lookup(run, &run->log, run->settings.hosts[NET_DIAG_HOST_ROUTE], 80);
    std::vector<std::string> lines;
    for (const ExeAddress& address : addresses) {
        wchar text[32];
        AddrToString(address, text, arrsize(text), 0);
        char dotted[32];
        StrToUtf8(dotted, text, sizeof(dotted));
        lines.push_back(run->settings.commands[NET_DIAG_TEST_ROUTE] + " " + dotted);
    }
    NetDiagRunCommandsAtOnce(run, lines);
}
