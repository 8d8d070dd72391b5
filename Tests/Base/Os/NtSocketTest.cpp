// Sockets over loopback with listeners the tests start themselves. Each
// scenario runs the worker pool in a child process and leaves it clean: the
// exit teardown asserts that no listener, connect or registry entry is left.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"
#include "Base/Os/OsSocket.h"
#include "Base/Private/NtSocketInt.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "ExeTestUtil.h"

namespace {

u8 PatternByte(u64 i) {
    return (u8)((i * 2654435761u) >> 13);
}

ExeAddress Loopback(u32 port) {
    ExeAddress addr;
    wchar text[32];
    char narrow[32];
    std::snprintf(narrow, sizeof(narrow), "127.0.0.1:%u", port);
    for (unsigned i = 0; i < sizeof(narrow); ++i)
        text[i] = (wchar)narrow[i];
    if (!AddrFromString(&addr, text, 0))
        std::abort();
    return addr;
}

// A plain listening socket of the test's own, on an ephemeral loopback port.
int RawListen(int backlog, u32* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, (sockaddr*)&sa, sizeof(sa)) || listen(fd, backlog))
        std::abort();
    socklen_t len = sizeof(sa);
    getsockname(fd, (sockaddr*)&sa, &len);
    *port = ntohs(sa.sin_port);
    return fd;
}

// True when the peer ends the stream (or resets it) within ms.
bool ClosedWithin(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) != 1)
        return false;
    char byte;
    return recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

int RawConnect(u32 port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons((u16)port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, (sockaddr*)&sa, sizeof(sa)))
        std::abort();
    return fd;
}

// ---------------------------------------------------------------------------
// 10 MB in random pieces arrives whole and in order; the reader consumes only
// whole records, so the rest is offered again ahead of new bytes.
// ---------------------------------------------------------------------------
namespace bulk {

constexpr u64 TOTAL = 10u << 20;
std::atomic<ExeSocketHandle> s_client;
std::atomic<int> s_clientGone;
std::atomic<int> s_serverGone;
std::atomic<u64> s_received;
std::atomic<int> s_mismatch;
std::atomic<int> s_accepts;
std::atomic<u32> s_writeAfterClose{99};

u32 ServerProc(ExeSocketHandle sock, u32 code, void* record, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_ACCEPTED:
            ++s_accepts;
            return 1;
        case IO_SOCKET_NOTIFY_READ: {
            auto* rec = (IoSocketReadRec*)record;
            // Whole 64-byte records only, as a message reader would: the
            // rest is offered again with the next bytes.
            const u32 take = rec->bytes & ~63u;
            const u64 at = s_received;
            for (u32 i = 0; i < take; ++i)
                if (rec->buffer[i] != PatternByte(at + i))
                    ++s_mismatch;
            s_received += take;
            rec->used = take;
            return 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            IoSocketDelete(sock);
            ++s_serverGone;
            return 0;
    }
    return 0;
}

u32 ClientProc(ExeSocketHandle sock, u32 code, void*, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECTED:
            s_client = sock;
            return 1;
        case IO_SOCKET_NOTIFY_READ:
            return 1;
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            s_writeAfterClose = IoSocketWrite(sock, "x", 1);  // closed: refused
            IoSocketDelete(sock);
            ++s_clientGone;
            return 0;
    }
    return 0;
}

void Run() {
    alarm(120);
    ExeListenHandle listener = IoSocketListen(0, ServerProc, 0, 0, INADDR_LOOPBACK);
    CHILD_CHECK(listener);
    u32 cancelId = 0;
    IoSocketConnect(&cancelId, Loopback(listener->port), ClientProc, 7, nullptr, 0, 5000, 0, 0, 0, 0);
    CHILD_CHECK(cancelId == 1);
    CHILD_CHECK(WaitFor([] { return s_client.load() != nullptr && s_accepts == 1; }));
    ExeSocketHandle client = s_client;

    std::vector<u8> data(TOTAL);
    for (u64 i = 0; i < TOTAL; ++i)
        data[i] = PatternByte(i);
    CRandom random;
    random.Seed(20261213);
    u64 sent = 0;
    int pieces = 0;
    while (sent < TOTAL) {
        u32 piece = (u32)random.Range(1, 65536);
        if (piece > TOTAL - sent)
            piece = (u32)(TOTAL - sent);
        CHILD_CHECK(IoSocketWrite(client, data.data() + sent, piece) == 1);
        sent += piece;
        ++pieces;
    }
    if (!WaitFor([] { return s_received == TOTAL; }, 60000))
        std::fprintf(stderr, "received=%llu c8=%d c9=%d c10=%d\n", (unsigned long long)s_received.load(),
                     IoPerfGet(8), IoPerfGet(9), IoPerfGet(10));
    CHILD_CHECK(s_received == TOTAL);
    CHILD_CHECK(s_mismatch == 0);
    // Nothing is left queued or in flight.
    CHILD_CHECK(WaitFor([] { return IoPerfGet(8) == 0 && IoPerfGet(9) == 0; }));

    IoSocketDisconnect(client);
    CHILD_CHECK(WaitFor([] { return s_clientGone == 1 && s_serverGone == 1; }));
    CHILD_CHECK(s_writeAfterClose == 0);
    CHILD_CHECK(IoPerfGet(10) == 0);  // every socket object freed
    CHILD_CHECK(IoPerfGet(5) == 1);
    IoSocketListenStop(listener);
    std::fprintf(stderr, "pieces=%d received=%llu\n", pieces > 100, (unsigned long long)s_received.load());
    std::exit(0);
}

}  // namespace bulk

TEST(NtSocketDeathTest, TenMegabytesInRandomPiecesArriveWholeAndInOrder) {
    EXPECT_EXIT(bulk::Run(), ::testing::ExitedWithCode(0), "pieces=1 received=10485760");
}

// ---------------------------------------------------------------------------
// Connects to a listener whose accept queue is full time out at their
// deadline; cancel ids run 1, 3, 5, ... and id 0 cancels all of a procedure.
// ---------------------------------------------------------------------------
namespace timeout {

std::atomic<int> s_failed;
std::atomic<int> s_failedWithNullSocket;
std::atomic<int> s_connected;
std::atomic<int> s_otherFailed;

u32 Proc(ExeSocketHandle sock, u32 code, void* record, u32* param) {
    if (code == IO_SOCKET_NOTIFY_CONNECT_FAILED) {
        ++s_failed;
        if (!sock && !param && ((IoSocketConnectRec*)record)->param == 42)
            ++s_failedWithNullSocket;
    } else if (code == IO_SOCKET_NOTIFY_CONNECTED) {
        ++s_connected;
        return 0;
    } else if (code == IO_SOCKET_NOTIFY_DISCONNECTED) {
        IoSocketDelete(sock);
    }
    return 0;
}

u32 OtherProc(ExeSocketHandle, u32 code, void*, u32*) {
    if (code == IO_SOCKET_NOTIFY_CONNECT_FAILED)
        ++s_otherFailed;
    return 0;
}

void Run() {
    alarm(60);
    u32 port;
    const int listenFd = RawListen(0, &port);
    // Fill the accept queue: the kernel then drops further connection requests.
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons((u16)port);
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(fd, (sockaddr*)&sa, sizeof(sa));
        fillers.push_back(fd);
    }
    // It is full once a connection waits in it.
    pollfd queued{listenFd, POLLIN, 0};
    CHILD_CHECK(poll(&queued, 1, 10000) == 1);

    const ExeAddress remote = Loopback(port);
    u32 ids[3];
    // The deadline on the stepped clock: the watcher passes the connect by a
    // millisecond before it, and fails it at it with no more time stepped.
    ExeTimeTestSetManual(true);
    IoSocketConnect(&ids[0], remote, Proc, 42, "\x05", 1, 600, 0, 0, 0, 0);
    ExeTimeTestStep(599);
    CHILD_CHECK(!WaitFor([] { return s_failed + s_connected >= 1; }, 700));
    ExeTimeTestStep(1);
    CHILD_CHECK(WaitFor([] { return s_failed + s_connected >= 1; }));
    CHILD_CHECK(s_connected == 0);
    CHILD_CHECK(s_failedWithNullSocket == 1);

    // Cancel: one by id, then the rest of the procedure with id 0; another
    // procedure's connect is untouched until its own cancel.
    IoSocketConnect(&ids[1], remote, Proc, 1, nullptr, 0, 30000, 0, 0, 0, 0);
    IoSocketConnect(&ids[2], remote, Proc, 2, nullptr, 0, 30000, 0, 0, 0, 0);
    u32 otherId;
    IoSocketConnect(&otherId, remote, OtherProc, 3, nullptr, 0, 30000, 0, 0, 0, 0);
    CHILD_CHECK(ids[0] == 1 && ids[1] == 3 && ids[2] == 5 && otherId == 7);
    IoSocketConnectCancel(Proc, ids[1]);
    CHILD_CHECK(WaitFor([] { return s_failed == 2; }, 5000));
    IoSocketConnectCancel(Proc, 0);
    CHILD_CHECK(WaitFor([] { return s_failed == 3; }, 5000));
    // The cancelled connects are counted out; the other one still waits.
    CHILD_CHECK(WaitFor([] { return IoPerfGet(3) == 1; }, 5000));
    CHILD_CHECK(s_otherFailed == 0);
    IoSocketConnectCancel(OtherProc, 0);
    CHILD_CHECK(WaitFor([] { return s_otherFailed == 1; }, 5000));
    CHILD_CHECK(WaitFor([] { return IoPerfGet(3) == 0 && IoPerfGet(10) == 0; }));
    CHILD_CHECK(IoPerfGet(4) == 4);
    for (int fd : fillers)
        close(fd);
    close(listenFd);
    std::fprintf(stderr, "timeouts ok\n");
    std::exit(0);
}

}  // namespace timeout

TEST(NtSocketDeathTest, ConnectToFullAcceptQueueTimesOutAndCancels) {
    EXPECT_EXIT(timeout::Run(), ::testing::ExitedWithCode(0), "timeouts ok");
}

// ---------------------------------------------------------------------------
// A close while writes are queued: every byte whose write was reported done
// reaches the peer, in order; the writes cut off report 0.
// ---------------------------------------------------------------------------
namespace closing {

constexpr u32 PIECE = 64 * 1024;
constexpr u32 PIECES = 256;  // 16 MB: more than loopback buffers hold
std::atomic<ExeSocketHandle> s_client;
std::atomic<u64> s_reported;
std::atomic<u32> s_reportedPieces;
std::atomic<u32> s_failedPieces;
std::atomic<u32> s_outOfOrder;
std::atomic<u32> s_nextParam;
std::atomic<int> s_gone;

u32 Proc(ExeSocketHandle sock, u32 code, void* record, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_CONNECTED:
            s_client = sock;
            return 1;
        case IO_SOCKET_NOTIFY_WRITE: {
            auto* rec = (IoSocketWriteRec*)record;
            if (rec->param != s_nextParam++)
                ++s_outOfOrder;
            if (rec->bytesReported) {
                // Reports after a failed one would be a gap in the stream.
                if (s_failedPieces)
                    ++s_outOfOrder;
                s_reported += rec->bytesReported;
                ++s_reportedPieces;
            } else {
                ++s_failedPieces;
            }
            return 1;
        }
        case IO_SOCKET_NOTIFY_READ:
            return 1;
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            IoSocketDelete(sock);
            ++s_gone;
            return 0;
    }
    return 0;
}

void Run() {
    alarm(60);
    u32 port;
    const int listenFd = RawListen(4, &port);
    IoSocketConnect(nullptr, Loopback(port), Proc, 0, nullptr, 0, 5000, 0, 0, 0, 0);
    const int peer = accept(listenFd, nullptr, nullptr);
    CHILD_CHECK(peer >= 0);
    CHILD_CHECK(WaitFor([] { return s_client.load() != nullptr; }));
    ExeSocketHandle client = s_client;

    std::vector<u8> data((size_t)PIECE * PIECES);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = PatternByte(i);
    for (u32 i = 0; i < PIECES; ++i)
        CHILD_CHECK(IoSocketWriteBuffer(client, data.data() + (size_t)i * PIECE, PIECE, i) == 1);
    // The peer reads nothing yet: some pieces go out, then the system's
    // buffers are full (the socket takes no more) and the rest wait.
    CHILD_CHECK(WaitFor([] { return s_reportedPieces > 0; }));
    CHILD_CHECK(WaitFor([&] {
        pollfd out{client->sock, POLLOUT, 0};
        return poll(&out, 1, 0) == 0;
    }));
    CHILD_CHECK(s_reportedPieces < PIECES);
    IoSocketDisconnect(client);
    CHILD_CHECK(WaitFor([] { return s_gone == 1; }));
    CHILD_CHECK(s_reportedPieces + s_failedPieces == PIECES);
    CHILD_CHECK(s_failedPieces > 0);
    CHILD_CHECK(s_outOfOrder == 0);

    // Now the peer reads to the end of the stream.
    u64 received = 0;
    u32 mismatches = 0;
    std::vector<u8> buffer(65536);
    for (;;) {
        const ssize_t n = recv(peer, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            if (received + (u64)i >= data.size() || buffer[(size_t)i] != data[received + (u64)i])
                ++mismatches;
        received += (u64)n;
    }
    CHILD_CHECK(mismatches == 0);
    CHILD_CHECK(received >= s_reported);
    CHILD_CHECK(WaitFor([] { return IoPerfGet(8) == 0 && IoPerfGet(9) == 0 && IoPerfGet(10) == 0; }));
    close(peer);
    close(listenFd);
    std::fprintf(stderr, "close ok\n");
    std::exit(0);
}

}  // namespace closing

TEST(NtSocketDeathTest, CloseWithWritesPendingLosesNothingReportedWritten) {
    EXPECT_EXIT(closing::Run(), ::testing::ExitedWithCode(0), "close ok");
}

// ---------------------------------------------------------------------------
// The send path: an idle socket sends at once with no op; behind a block in
// flight, writes fill a queued block (at least 4096 bytes, or the value set
// with IoSocketSetValue) until it is full, then start another.
// ---------------------------------------------------------------------------
namespace backlog {

std::atomic<ExeSocketHandle> s_client;
std::atomic<int> s_gone;

u32 Proc(ExeSocketHandle sock, u32 code, void*, u32*) {
    if (code == IO_SOCKET_NOTIFY_CONNECTED) {
        s_client = sock;
        return 1;
    }
    if (code == IO_SOCKET_NOTIFY_DISCONNECTED) {
        IoSocketDelete(sock);
        ++s_gone;
    }
    return code == IO_SOCKET_NOTIFY_READ;
}

struct Block {
    u32 type;
    u32 bytes;
    u32 capacity;
};

std::vector<Block> Blocks(ExeSocketHandle sock) {
    std::vector<Block> blocks;
    std::lock_guard<CCritSect> lock(sock->lock);
    for (NtOp* op = sock->opHead; op; op = op->next) {
        auto* write = (NtSocketOpWrite*)op;
        blocks.push_back({op->opType, write->rec.bytes, write->capacity});
    }
    return blocks;
}

void Run() {
    alarm(60);
    u32 port;
    const int listenFd = RawListen(4, &port);
    IoSocketConnect(nullptr, Loopback(port), Proc, 0, nullptr, 0, 5000, 0, 0, 0, 0);
    const int peer = accept(listenFd, nullptr, nullptr);
    CHILD_CHECK(peer >= 0);
    CHILD_CHECK(WaitFor([] { return s_client.load() != nullptr; }));
    ExeSocketHandle client = s_client;

    constexpr u32 BIG = 8u << 20;
    std::vector<u8> data(BIG + 20000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = PatternByte(i);
    size_t at = 0;
    CHILD_CHECK(IoSocketWrite(client, data.data(), 100) == 1);
    at += 100;
    CHILD_CHECK(Blocks(client).empty() && IoPerfGet(8) == 0 && IoPerfGet(9) == 0);

    // The peer reads nothing: most of this stays in one block, in flight.
    CHILD_CHECK(IoSocketWrite(client, data.data() + at, BIG) == 1);
    at += BIG;
    std::vector<Block> blocks = Blocks(client);
    CHILD_CHECK(blocks.size() == 1 && blocks[0].type == OP_SOCKET_WRITE);
    CHILD_CHECK(IoSocketWrite(client, data.data() + at, 100) == 1);
    at += 100;
    CHILD_CHECK(IoSocketWrite(client, data.data() + at, 4000) == 1);
    at += 4000;
    CHILD_CHECK(IoSocketWrite(client, data.data() + at, 10) == 1);
    at += 10;
    blocks = Blocks(client);
    CHILD_CHECK(blocks.size() == 3);
    CHILD_CHECK(blocks[0].type == OP_SOCKET_WRITE);
    CHILD_CHECK(blocks[1].type == OP_SOCKET_BACKLOG && blocks[1].capacity == 4096 && blocks[1].bytes == 4096);
    CHILD_CHECK(blocks[2].type == OP_SOCKET_BACKLOG && blocks[2].capacity == 4096 && blocks[2].bytes == 14);
    IoSocketSetValue(client, 10000);
    CHILD_CHECK(IoSocketWrite(client, data.data() + at, 4090) == 1);
    at += 4090;
    blocks = Blocks(client);
    CHILD_CHECK(blocks.size() == 4);
    CHILD_CHECK(blocks[2].bytes == 4096);
    CHILD_CHECK(blocks[3].type == OP_SOCKET_BACKLOG && blocks[3].capacity == 10000 && blocks[3].bytes == 8);
    CHILD_CHECK(IoPerfGet(9) == 4096 + 4096 + 8);

    // Everything leaves in call order.
    std::vector<u8> buffer(65536);
    size_t received = 0;
    u32 mismatches = 0;
    while (received < at) {
        const ssize_t n = recv(peer, buffer.data(), buffer.size(), 0);
        CHILD_CHECK(n > 0);
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[(size_t)i] != data[received + (size_t)i])
                ++mismatches;
        received += (size_t)n;
    }
    CHILD_CHECK(mismatches == 0 && received == at);
    CHILD_CHECK(WaitFor([] { return IoPerfGet(8) == 0 && IoPerfGet(9) == 0; }));
    CHILD_CHECK(WaitFor([&] { return Blocks(client).empty(); }));
    IoSocketDisconnect(client);
    CHILD_CHECK(WaitFor([] { return s_gone == 1; }));
    close(peer);
    close(listenFd);
    std::fprintf(stderr, "backlog ok\n");
    std::exit(0);
}

}  // namespace backlog

TEST(NtSocketDeathTest, WritesBehindABlockInFlightFillQueuedBlocksInOrder) {
    EXPECT_EXIT(backlog::Run(), ::testing::ExitedWithCode(0), "backlog ok");
}

// ---------------------------------------------------------------------------
// A listener without an accept procedure: the connection preamble picks the
// registered handler; an unknown preamble ends the connection, and a peer
// that sends nothing is closed by the idle timer.
// ---------------------------------------------------------------------------
namespace preamble {

constexpr u32 PROTOCOL = 0x21;
std::atomic<int> s_accepted;
std::atomic<u32> s_acceptProtocol;
std::atomic<u32> s_acceptPort;
std::mutex s_textLock;
std::string s_text;
std::atomic<ExeSocketHandle> s_client;
std::atomic<int> s_gone;

u32 Handler(ExeSocketHandle sock, u32 code, void* record, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_ACCEPTED: {
            auto* rec = (IoSocketAcceptRec*)record;
            ++s_accepted;
            s_acceptProtocol = rec->protocolId;
            s_acceptPort = rec->port;
            std::lock_guard<std::mutex> lock(s_textLock);
            s_text.append((const char*)rec->data, rec->bytes);
            rec->used = rec->bytes;
            return 1;
        }
        case IO_SOCKET_NOTIFY_READ: {
            auto* rec = (IoSocketReadRec*)record;
            std::lock_guard<std::mutex> lock(s_textLock);
            s_text.append((const char*)rec->buffer, rec->bytes);
            rec->used = rec->bytes;
            return 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            IoSocketDelete(sock);
            ++s_gone;
            return 0;
    }
    return 0;
}

u32 ClientProc(ExeSocketHandle sock, u32 code, void*, u32*) {
    if (code == IO_SOCKET_NOTIFY_CONNECTED) {
        s_client = sock;
        return 1;
    }
    if (code == IO_SOCKET_NOTIFY_DISCONNECTED) {
        IoSocketDelete(sock);
        ++s_gone;
    }
    return code == IO_SOCKET_NOTIFY_READ;
}

void Run() {
    alarm(60);
    IoListenRegister(PROTOCOL, 0, 0, Handler, CONNHASH_FLAGS_IGNORE);
    ExeListenHandle listener = IoSocketListen(0, nullptr, 0, 0, INADDR_LOOPBACK);
    CHILD_CHECK(listener);
    const u8 preambleBytes[] = {PROTOCOL};
    IoSocketConnect(nullptr, Loopback(listener->port), ClientProc, 0, preambleBytes, 1, 5000, 0, 0, 0, 0);
    CHILD_CHECK(WaitFor([] { return s_client.load() != nullptr; }));
    CHILD_CHECK(IoSocketWrite(s_client, "hello", 5) == 1);
    CHILD_CHECK(WaitFor([] {
        std::lock_guard<std::mutex> lock(s_textLock);
        return s_text == "hello";
    }));
    CHILD_CHECK(s_accepted == 1 && s_acceptProtocol == PROTOCOL && s_acceptPort == listener->port);

    // An unknown protocol byte: no handler, the connection ends at once.
    const i32 missesBefore = IoPerfGet(16);
    const int unknown = RawConnect(listener->port);
    CHILD_CHECK(send(unknown, "\x7e", 1, 0) == 1);
    CHILD_CHECK(ClosedWithin(unknown, 10000));
    CHILD_CHECK(IoPerfGet(16) == missesBefore + 1);
    close(unknown);

    // A peer that says nothing is closed by the idle timer 10 s after the accept.
    const int silent = RawConnect(listener->port);
    CHILD_CHECK(WaitFor([] { return IoPerfGet(5) == 3; }));
    CHILD_CHECK(IoPerfGet(7) == 0);
    ExeTimeTestSetManual(true);
    ExeTimeTestStep(10001);
    ExeTimerWake();
    CHILD_CHECK(ClosedWithin(silent, 10000));  // reset
    CHILD_CHECK(WaitFor([] { return IoPerfGet(7) == 1; }));
    ExeTimeTestSetManual(false);
    close(silent);

    IoSocketDisconnect(s_client);
    CHILD_CHECK(WaitFor([] { return s_gone == 2; }));
    CHILD_CHECK(WaitFor([] { return IoPerfGet(10) == 0; }));
    IoSocketListenStop(listener);
    IoListenUnregister(PROTOCOL, 0, 0);
    std::fprintf(stderr, "preamble ok\n");
    std::exit(0);
}

}  // namespace preamble

TEST(NtSocketDeathTest, PreamblePicksTheListenHandlerAndIdleSocketsClose) {
    EXPECT_EXIT(preamble::Run(), ::testing::ExitedWithCode(0), "preamble ok");
}

// ---------------------------------------------------------------------------
// A peer that sends bytes of which the owner never takes any (no message
// ever completes) fills the receive buffer: the connection is reset with a
// log line, not quietly let go.
// ---------------------------------------------------------------------------
namespace overflow {

std::atomic<int> s_accepted;
std::atomic<u32> s_largestOffer;
std::atomic<int> s_gone;
std::atomic<int> s_resetLogs;

u32 Proc(ExeSocketHandle sock, u32 code, void* record, u32*) {
    switch (code) {
        case IO_SOCKET_NOTIFY_ACCEPTED:
            ++s_accepted;
            return 1;
        case IO_SOCKET_NOTIFY_READ: {
            auto* rec = (IoSocketReadRec*)record;
            // Waits for the end of a message that never comes.
            if (rec->bytes > s_largestOffer)
                s_largestOffer = rec->bytes;
            rec->used = 0;
            return 1;
        }
        case IO_SOCKET_NOTIFY_DISCONNECTED:
            IoSocketDelete(sock);
            ++s_gone;
            return 0;
    }
    return 0;
}

void CountResetLogs(int severity, const wchar* text) {
    if (severity == LOG_ERROR && std::u16string_view(text).find(u"connection reset") != std::u16string_view::npos)
        ++s_resetLogs;
}

void Run() {
    alarm(60);
    LogAddHandler(CountResetLogs);
    ExeListenHandle listener = IoSocketListen(0, Proc, 0, 0, INADDR_LOOPBACK);
    CHILD_CHECK(listener);
    const int peer = RawConnect(listener->port);
    std::vector<u8> garbage(3 * NT_SOCKET_BUFFER_BYTES);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = PatternByte(i);
    // The reset may cut the send short.
    (void)send(peer, garbage.data(), garbage.size(), MSG_NOSIGNAL);
    // A reset, not the orderly end of a connection whose owner let it go.
    pollfd p{peer, POLLIN, 0};
    CHILD_CHECK(poll(&p, 1, 5000) == 1);
    char byte;
    CHILD_CHECK(recv(peer, &byte, 1, MSG_DONTWAIT) < 0 && errno == ECONNRESET);
    CHILD_CHECK(WaitFor([] { return s_gone == 1; }));
    CHILD_CHECK(s_accepted == 1);
    CHILD_CHECK(s_largestOffer == NT_SOCKET_BUFFER_BYTES);
    CHILD_CHECK(s_resetLogs == 1);
    CHILD_CHECK(WaitFor([] { return IoPerfGet(10) == 0; }));
    close(peer);
    IoSocketListenStop(listener);
    LogRemoveHandler(CountResetLogs);
    std::fprintf(stderr, "overflow ok\n");
    std::exit(0);
}

}  // namespace overflow

TEST(NtSocketDeathTest, PeerFillingTheReceiveBufferWithGarbageIsReset) {
    EXPECT_EXIT(overflow::Run(), ::testing::ExitedWithCode(0), "overflow ok");
}

// ---------------------------------------------------------------------------
// Object checks
// ---------------------------------------------------------------------------
std::atomic<int> s_deleteLogs;
void CountDeleteLogs(int severity, const wchar* text) {
    static const char kPrefix[] = "NtSocketDelete 7 ";
    for (unsigned i = 0; i < sizeof(kPrefix) - 1; ++i)
        if (text[i] != (wchar)kPrefix[i])
            return;
    if (severity == LOG_ERROR)
        ++s_deleteLogs;
}

TEST(NtSocket, DeleteOfANonSocketLogsAndChangesNothing) {
    s_deleteLogs = 0;
    ExeSocket* sock = NtSocketCreate(-1, nullptr);
    const i32 live = IoPerfGet(10);
    sock->ioType = 7;
    LogAddHandler(CountDeleteLogs);
    IoSocketDelete(sock);
    LogRemoveHandler(CountDeleteLogs);
    EXPECT_EQ(s_deleteLogs, 1);
    EXPECT_EQ(sock->ioType, 7u);
    EXPECT_EQ(IoPerfGet(10), live);
    sock->ioType = NT_SOCKET;
    IoSocketDelete(sock);
    EXPECT_EQ(IoPerfGet(10), live - 1);
}

TEST(NtSocketDeathTest, WriteOnADeletedObjectIsFatal) {
    EXPECT_DEATH(
        {
            ExeSocket* sock = NtSocketCreate(-1, nullptr);
            sock->ioType = NT_DELETED;
            IoSocketWrite(sock, "x", 1);
        },
        "sock->ioType == NT_SOCKET");
}

}  // namespace
