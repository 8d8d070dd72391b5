// Sockets of the Nt back end: outgoing connections, the send path with its
// backlog blocks, the always-armed read and the object's lifetime. The
// NtListen thread turns readiness into completions on the worker queue.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <new>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlLog.h"
#include "NtSocketInt.h"

namespace {

// The smallest block that Backlog allocates. A short leftover gets room to spare, so that later
// small writes can join it instead of each taking an allocation of its own.
constexpr u32 BACKLOG_MIN_BLOCK = 4096;
constexpr u32 BACKLOG_STALL_MS = 120000;
constexpr u32 BACKLOG_SOCKET_AGE_MS = 180000;

// Errors that leave the connection usable: the caller counts the send or recv as zero bytes and
// goes on later. EINTR belongs here because the calls are not repeated on the spot.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

void AssertSocket(const ExeSocket* sock) {
    ASSERTMSG(sock && sock->ioType == NT_SOCKET, "sock->ioType == NT_SOCKET");
}

// Takes the id from the first byte, or from the second when the first is zero and there are at
// least 12 bytes. A preamble starting 5 gives 5; one starting 0, 7 gives 7 at 12 bytes but 0 at
// 11. Zero also stands for no preamble.
u32 PreambleProtocolId(const u8* preamble, u32 bytes) {
    if (!bytes)
        return 0;
    if (preamble[0])
        return preamble[0];
    return bytes >= 12 ? preamble[1] : 0;
}

// A size of zero leaves that buffer to the system's default. Any other value fixes the size, which
// on Linux also ends the automatic tuning of that buffer.
void SetBufferSizes(int fd, u32 sendBytes, u32 receiveBytes) {
    if (sendBytes) {
        int value = (int)sendBytes;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &value, sizeof(value));
    }
    if (receiveBytes) {
        int value = (int)receiveBytes;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value));
    }
}

// Port and address are copied without a swap, so an ExeAddress holds both in network byte order,
// and FromSockAddr keeps it that way. The local address and port given to NtSocketConnect are in
// host order and are converted there.
sockaddr_in ToSockAddr(const ExeAddress& addr) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = addr.port;
    sa.sin_addr.s_addr = addr.address;
    return sa;
}

ExeAddress FromSockAddr(const sockaddr_in& sa) {
    ExeAddress addr{};
    addr.family = AF_INET;
    addr.port = sa.sin_port;
    addr.address = sa.sin_addr.s_addr;
    return addr;
}

// Hands the connect op to the queue once, with the outcome. Object lock held.
void ConnectDoneLocked(ExeSocket* sock, bool ok) {
    NtSocketOpConnect* op = sock->connecting;
    if (!op)
        return;
    // Cleared before anything is posted, so a second call returns at the test above. A close and a
    // poll event can both report the end of one connect, but the op must enter the queue once,
    // because its completion frees it.
    sock->connecting = nullptr;
    if (ok && sock->sock >= 0) {
        // The preamble goes with the connection request: nothing of the
        // owner's can be sent before the CONNECTED notification.
        u32 sent = 0;
        while (sent < op->preambleBytes) {
            const ssize_t n = send(sock->sock, op->preamble + sent, op->preambleBytes - sent,
                                   MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += (u32)n;
        }
        op->bytesSent = sent;
        // A preamble that went out only in part counts as a failed connect: with 20 of 30 bytes
        // sent, NtSocketCompleteConnect reports CONNECT_FAILED. With no preamble 0 equals 0, and
        // the connection stands.
        sock->connected = sent == op->preambleBytes;
    }
    NtSocketPollUpdate(sock);
    NtPost(0, sock, op);
}

// ---------------------------------------------------------------------------
// Writes
// ---------------------------------------------------------------------------
u32 StartWriteLocked(ExeSocket* sock, NtSocketOpWrite* op) {
    // Counter 9 holds bytes queued but not started and counter 8 those handed to a write. The
    // bytes must already have been added to counter 9, as Backlog and NtSocketWriteBuffer do;
    // NtSocketCompleteWrite takes them off counter 8.
    IoPerfAdd(9, -(i32)op->rec.bytes);
    IoPerfAdd(8, (i32)op->rec.bytes);
    op->opType = OP_SOCKET_WRITE;
    op->rec.bytesReported = 0;
    // A block whose turn comes after the close still completes, with bytesReported 0, so it is
    // accounted for like any other.
    if (sock->sock < 0) {
        NtPost(0, sock, op);
        return 0;
    }
    // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; without it the
    // process would get SIGPIPE, which ends it by default.
    const ssize_t n = send(sock->sock, op->rec.buffer, op->rec.bytes, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && !WouldBlock(errno)) {
        // The op is not in sock->writing yet, so the close does not post it and the next line has
        // to. Setting sock->writing before this point would put the op in the queue twice.
        NtSocketCloseLocked(sock, true);
        NtPost(0, sock, op);
        return 0;
    }
    op->sent = n > 0 ? (u32)n : 0;
    if (op->sent == op->rec.bytes) {
        op->rec.bytesReported = op->rec.bytes;
        NtPost(op->rec.bytes, sock, op);
        return 1;
    }
    // Only part was taken, so the op stays here until NtSocketPollEvent has sent the rest. Of
    // 10000 bytes with 6000 taken, sent is 6000 and the next send starts at that offset; the
    // completion is posted only when all 10000 are out.
    sock->writing = op;
    NtSocketPollUpdate(sock);
    return 1;
}

// Makes a queued write and appends it to the socket's list; the object lock must be held. With
// withData the bytes live right behind the op in the same allocation, otherwise the caller sets
// rec.buffer. The op takes a reference on the socket, and NtSocketRelease does not finish while
// references remain.
NtSocketOpWrite* NewWriteOp(ExeSocket* sock, u32 capacity, bool withData) {
    auto* op = (NtSocketOpWrite*)MEMALLOC(sizeof(NtSocketOpWrite) + (withData ? capacity : 0), 0);
    std::memset((void*)op, 0, sizeof(NtSocketOpWrite));
    op->opType = OP_SOCKET_BACKLOG;
    op->pending = 1;
    op->ioId = NtConnNextIoId(sock);
    op->createdMs = ExeTimeGetMs();
    op->capacity = capacity;
    op->rec.ioId = op->ioId;
    if (withData)
        op->rec.buffer = (u8*)(op + 1);
    NtConnOpAppend(sock, op);
    sock->refCount.fetch_add(1);
    return op;
}

// Keeps bytes the system did not take. Returns a new block, or null when the
// bytes fit into a queued one (or were dropped with a dead connection).
NtSocketOpWrite* Backlog(ExeSocket* sock, const u8* data, u32 bytes) {
    const u32 now = ExeTimeGetMs();
    NtSocketOpWrite* first = nullptr;
    for (NtOp* op = sock->opHead; op; op = op->next) {
        // StartWriteLocked changes the type to OP_SOCKET_WRITE, so a block already under way is
        // passed over. The age tested below is that of the oldest block still waiting its turn.
        if (op->opType == OP_SOCKET_BACKLOG) {
            first = (NtSocketOpWrite*)op;
            break;
        }
    }
    // Both limits must be reached: the block has waited 120 seconds and the socket is 180 seconds
    // old. The differences are taken unsigned and compared signed, so a wrap of the millisecond
    // counter does no harm: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (first && (i32)(now - first->createdMs) >= (i32)BACKLOG_STALL_MS &&
        (i32)(now - sock->createdMs) >= (i32)BACKLOG_SOCKET_AGE_MS) {
        // Nothing has moved for two minutes: treat the peer as dead.
        IoPerfAdd(6, 1);
        if (sock->protocolId)
            LogMsgA(LOG_PERF, "Backlog, c:%u q:%u, i:%u", sock->protocolId, now - first->createdMs,
                    now - sock->createdMs);
        NtSocketCloseLocked(sock, true);
        return nullptr;
    }
    NtSocketOpWrite* last = nullptr;
    for (NtOp* op = sock->opTail; op; op = op->prev) {
        if (op->opType == OP_SOCKET_BACKLOG) {
            last = (NtSocketOpWrite*)op;
            break;
        }
    }
    // Only blocks not yet started can be found here, so bytes are never added to a buffer that is
    // being sent. Ops from NtSocketWriteBuffer have bytes equal to capacity and thus no room,
    // which keeps this copy out of the caller's own memory.
    if (last && last->rec.bytes < last->capacity) {
        const u32 room = last->capacity - last->rec.bytes;
        const u32 copy = bytes < room ? bytes : room;
        std::memcpy((u8*)last->rec.buffer + last->rec.bytes, data, copy);
        last->rec.bytes += copy;
        IoPerfAdd(9, (i32)copy);
        data += copy;
        bytes -= copy;
        if (!bytes)
            return nullptr;
    }
    // The block is the largest of the socket's minimum, the bytes left and 4096. With no minimum
    // set, 100 bytes get a block of 4096 with 3996 free, while 10000 bytes get a block that is
    // full from the start.
    u32 capacity = sock->minBacklogBlock > bytes ? sock->minBacklogBlock : bytes;
    if (capacity < BACKLOG_MIN_BLOCK)
        capacity = BACKLOG_MIN_BLOCK;
    NtSocketOpWrite* op = NewWriteOp(sock, capacity, true);
    std::memcpy((u8*)op->rec.buffer, data, bytes);
    op->rec.bytes = bytes;
    IoPerfAdd(9, (i32)bytes);
    return op;
}

// ---------------------------------------------------------------------------
// Reads
// ---------------------------------------------------------------------------
// Offers the received bytes; false: stop reading. rec->used ends as the
// bytes consumed from the start of the buffer.
bool DispatchRead(ExeSocket* sock, IoSocketReadRec* rec) {
    if (sock->notifyProc)
        return sock->notifyProc(sock, IO_SOCKET_NOTIFY_READ, rec, &sock->param) != 0;

    // Accepted without an accept procedure: the preamble picks the handler.
    u32 header, protocol, key1, key2;
    const IoSocketNotifyProc handler = IoListenMatch(rec->bytes, rec->buffer, &header, &protocol, &key1, &key2);
    if (!handler)
        return false;  // the idle timer closes it
    // The handler has not been called for this socket. Without a notifyProc, NtSocketRelease
    // deletes the object itself instead of sending DISCONNECTED to an owner that never accepted
    // it.
    if (!NtAcceptedClaim(sock, handler)) {
        sock->notifyProc = nullptr;
        return false;
    }
    sock->protocolId = protocol;
    // Until a handler takes the connection, the low 16 bits of param carry the port. It moves to
    // accept.port, and param is reset so that the handler can store its own value through the
    // pointer it gets.
    const u32 port = sock->param & 0xffff;
    sock->param = 0;
    IoSocketAcceptRec accept{};
    sockaddr_in peer{};
    socklen_t peerBytes = sizeof(peer);
    // The lock keeps the descriptor from being closed between the test and the call. If it is
    // closed already, the peer stays zeroed and the handler sees address 0 and port 0.
    sock->lock.Enter();
    if (sock->sock >= 0)
        getpeername(sock->sock, (sockaddr*)&peer, &peerBytes);
    sock->lock.Leave();
    accept.remoteAddress = FromSockAddr(peer);
    accept.protocolId = protocol;
    accept.headerWord1 = key1;
    accept.headerWord2 = key2;
    accept.port = port;
    accept.data = rec->buffer + header;
    accept.bytes = rec->bytes - header;
    if (!handler(sock, IO_SOCKET_NOTIFY_ACCEPTED, &accept, &sock->param))
        return false;
    // Counts from the start of the buffer, while accept.used counts from behind the header. Of 100
    // bytes with a header of 40 and 10 used, 50 are consumed and the other 50 are offered as a
    // READ; if that uses 20, rec->used ends as 70.
    const u32 consumed = header + accept.used;
    rec->used = consumed;
    if (consumed < rec->bytes) {
        IoSocketReadRec rest{0, 0, rec->buffer + consumed, rec->bytes - consumed, 0};
        if (!handler(sock, IO_SOCKET_NOTIFY_READ, &rest, &sock->param))
            return false;
        rec->used = consumed + rest.used;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Table slots
// ---------------------------------------------------------------------------
void NtSocketConnect(u32* cancelId, const ExeAddress& remote, IoSocketNotifyProc notifyProc, u32 param,
                     const void* preamble, u32 preambleBytes, u32 timeoutMs, u32 localAddress, u32 localPort,
                     u32 sendBufferBytes, u32 receiveBufferBytes) {
    ASSERT(notifyProc);
    ASSERT(!preambleBytes || preamble);
    ExeSocket* sock = NtSocketCreate(-1, notifyProc);
    sock->protocolId = PreambleProtocolId((const u8*)preamble, preambleBytes);
    sock->param = param;

    // One allocation holds the op and a copy of the preamble, so the caller's preamble need not
    // outlive this call, and a single MemFree in NtSocketCompleteConnect releases both.
    auto* op = (NtSocketOpConnect*)MEMALLOC(sizeof(NtSocketOpConnect) + preambleBytes, 0);
    std::memset((void*)op, 0, sizeof(NtSocketOpConnect));
    op->opType = OP_SOCKET_CONNECT;
    op->notify = 1;
    op->pending = 1;
    op->remote = remote;
    op->notifyProc = notifyProc;
    op->param = param;
    op->deadline = sock->createdMs + (timeoutMs ? timeoutMs : NT_SOCKET_DEFAULT_CONNECT_MS);
    op->socket = sock;
    op->preambleBytes = preambleBytes;
    op->preamble = (u8*)(op + 1);
    if (preambleBytes)
        std::memcpy(op->preamble, preamble, preambleBytes);
    sock->connecting = op;
    IoPerfAdd(3, 1);
    IoPerfAdd(4, 1);

    bool ok = false;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        sock->sock = fd;
        // Set before connect, because TCP agrees on its window scaling in the handshake and a
        // larger receive buffer set later could not be used in full.
        SetBufferSizes(fd, sendBufferBytes, receiveBufferBytes);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        // Port 0 lets the system choose a free port, and address 0 means any local interface.
        local.sin_port = htons((u16)localPort);
        local.sin_addr.s_addr = htonl(localAddress);
        if (bind(fd, (const sockaddr*)&local, sizeof(local))) {
            LogMsgA(LOG_ERROR, "Connect bind(port=%u) failed (err=%u)", localPort, (unsigned)errno);
        } else {
            NtPollAddSocket(sock);
            ok = true;
        }
    }

    {
        // The cancel id is stored and the op is in the list before the connect starts, so the
        // caller has its id before the outcome can be posted, and the completion has an entry to
        // unlink.
        std::lock_guard<CCritSect> lock(NtListenLock());
        NtListenStart();
        const u32 id = NtListenNextCancelId();
        op->cancelId = id;
        if (cancelId)
            *cancelId = id;
        NtListenConnectInsert(op);
    }

    std::lock_guard<CCritSect> lock(sock->lock);
    if (ok && sock->sock >= 0) {
        // Watched only once the request is out: an idle socket reads as hung up.
        const sockaddr_in sa = ToSockAddr(remote);
        if (!connect(sock->sock, (const sockaddr*)&sa, sizeof(sa))) {
            ConnectDoneLocked(sock, NtSocketPollAttach(sock));
            return;
        }
        // The usual path: connecting is still set, so the attach asks for EPOLLOUT, and
        // NtSocketPollEvent reports the outcome when that event arrives.
        if (errno == EINPROGRESS && NtSocketPollAttach(sock))
            return;
    }
    // Every failure ends in the completion, which reports it.
    ConnectDoneLocked(sock, false);
}

u32 NtSocketWrite(ExeSocketHandle sock, const void* data, u32 bytes) {
    ASSERT(data);
    ASSERT(bytes);
    std::lock_guard<CCritSect> lock(sock->lock);
    AssertSocket(sock);
    if (sock->sock < 0)
        return 0;
    // Bytes may go straight to the system only when no op is queued; otherwise they would overtake
    // earlier data still waiting in the list.
    const bool wasEmpty = !sock->opHead;
    const u8* p = (const u8*)data;
    u32 left = bytes;
    if (wasEmpty) {
        ssize_t n = send(sock->sock, p, left, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0) {
            if (!WouldBlock(errno)) {
                NtSocketCloseLocked(sock, true);
                return 0;
            }
            n = 0;
        }
        p += n;
        left -= (u32)n;
        if (!left)
            return 1;
    }
    // Of 5000 bytes with 3000 taken, the other 2000 go into a block. If the list was empty, no
    // earlier write will complete and bring this block its turn, so it is started here; otherwise
    // it waits for NtSocketStartWrite.
    NtSocketOpWrite* block = Backlog(sock, p, left);
    if (wasEmpty && block)
        return StartWriteLocked(sock, block);
    return 1;
}

u32 NtSocketWriteBuffer(ExeSocketHandle sock, const void* buffer, u32 bytes, u32 param) {
    ASSERT(buffer);
    ASSERT(bytes);
    std::lock_guard<CCritSect> lock(sock->lock);
    AssertSocket(sock);
    if (sock->sock < 0)
        return 0;
    const bool wasEmpty = !sock->opHead;
    // The bytes are not copied: the caller must keep the buffer unchanged until
    // IO_SOCKET_NOTIFY_WRITE hands the record back. There bytesReported equals bytes when the
    // system took everything, and is 0 when the connection ended first.
    NtSocketOpWrite* op = NewWriteOp(sock, bytes, false);
    op->notify = 1;
    op->rec.param = param;
    op->rec.buffer = buffer;
    op->rec.bytes = bytes;
    IoPerfAdd(9, (i32)bytes);
    if (wasEmpty)
        return StartWriteLocked(sock, op);
    return 1;
}

void NtSocketDisconnect(ExeSocketHandle sock) {
    std::lock_guard<CCritSect> lock(sock->lock);
    AssertSocket(sock);
    // What the system already took still reaches the peer: a write reported
    // done is never lost to the close.
    NtSocketCloseLocked(sock, false);
}

void NtSocketDelete(ExeSocketHandle sock) {
    if (sock->ioType != NT_SOCKET) {
        LogMsgA(LOG_ERROR, "NtSocketDelete %u %p", sock->ioType, (void*)sock->notifyProc);
        return;
    }
    sock->ioType = NT_DELETED;
    NtSocketFree(sock);
}

// Replaces the procedure that gets the notifications; sock->param keeps its value.
void NtSocketSetParam(ExeSocketHandle sock, IoSocketNotifyProc proc) {
    AssertSocket(sock);
    sock->notifyProc = proc;
}

// Sets the minimum size of backlog blocks allocated from now on; blocks already queued keep
// theirs. Values below 4096 have no effect, since Backlog rounds up to that.
void NtSocketSetValue(ExeSocketHandle sock, u32 bytes) {
    std::lock_guard<CCritSect> lock(sock->lock);
    AssertSocket(sock);
    sock->minBacklogBlock = bytes;
}

void NtSocketSetNagle(ExeSocketHandle sock, bool enable) {
    std::lock_guard<CCritSect> lock(sock->lock);
    AssertSocket(sock);
    if (sock->sock < 0)
        return;
    // TCP_NODELAY is the opposite of Nagle's algorithm, hence the inversion.
    int noDelay = enable ? 0 : 1;
    setsockopt(sock->sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
}

}  // namespace

// ---------------------------------------------------------------------------
// Object services
// ---------------------------------------------------------------------------
ExeSocket* NtSocketCreate(int fd, IoSocketNotifyProc notifyProc) {
    void* memory = MEMALLOC(sizeof(ExeSocket), MEM_FLAG_ZERO);
    auto* sock = new (memory) ExeSocket();
    sock->ioType = NT_SOCKET;
    sock->sock = fd;
    // For an outgoing connection this first reference belongs to the connect op.
    // NtSocketCompleteConnect gives it up only after NtSocketStartRead has taken one for the read,
    // so the count does not touch zero in between.
    sock->refCount = 1;
    sock->notifyProc = notifyProc;
    sock->createdMs = ExeTimeGetMs();
    sock->opRead.opType = OP_SOCKET_READ;
    sock->opRead.pending = 1;
    IoPerfAdd(10, 1);
    return sock;
}

void NtSocketFree(ExeSocket* sock) {
    // The socket leaves the accepted list and the poll table before its memory goes, so neither
    // can still lead to it. The object was built by placement new in MEMALLOC memory, so it needs
    // the explicit destructor call and MemFree rather than delete.
    NtAcceptedUnlink(sock);
    NtPollRemove(sock->pollId);
    if (sock->sock >= 0)
        close(sock->sock);
    sock->~ExeSocket();
    MemFree(sock);
    IoPerfAdd(10, -1);
}

void NtSocketCloseLocked(ExeSocket* sock, bool abortive) {
    if (sock->sock < 0)
        return;
    const int fd = sock->sock;
    if (abortive) {
        // Lingering for zero seconds makes close drop unsent data and send a reset, so a dead peer
        // cannot hold on to system buffers.
        linger off{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &off, sizeof(off));
    } else {
        // Unread input would make the system reset the connection and drop
        // what it still holds for the peer.
        u8 scratch[4096];
        // At most 64 reads of 4096 bytes, 256 KiB in all, so a peer that keeps sending cannot hold
        // this thread and the object lock for ever.
        for (int i = 0; i < 64 && recv(fd, scratch, sizeof(scratch), MSG_DONTWAIT) > 0; ++i) {
        }
    }
    close(fd);
    // Must come before the completions below: ConnectDoneLocked then skips the preamble and
    // NtSocketPollUpdate returns at once, instead of using a descriptor number that the system may
    // already have given to another file.
    sock->sock = -1;
    if (sock->connecting)
        ConnectDoneLocked(sock, false);
    if (sock->readArmed) {
        sock->readArmed = false;
        NtPost(0, sock, &sock->opRead);
    }
    // Only the write under way is completed here. Blocks queued behind it stay in the list and are
    // posted with 0 bytes when StartWriteLocked gets to them.
    if (NtSocketOpWrite* op = sock->writing) {
        sock->writing = nullptr;
        op->rec.bytesReported = 0;
        NtPost(0, sock, op);
    }
}

namespace {

// EPOLLERR and EPOLLHUP are not asked for because epoll reports them in any case.
u32 PollEvents(const ExeSocket* sock) {
    u32 events = 0;
    if (sock->readArmed)
        events |= EPOLLIN | EPOLLRDHUP;
    if (sock->writing || sock->connecting)
        events |= EPOLLOUT;
    return events;
}

}  // namespace

bool NtSocketPollAttach(ExeSocket* sock) {
    if (sock->sock < 0 || !sock->pollId)
        return false;
    epoll_event ev{};
    ev.events = PollEvents(sock) | EPOLLONESHOT;
    // The event carries the id and not the object's address, so an event that arrives late holds
    // no pointer to a freed socket.
    ev.data.u64 = sock->pollId;
    sock->attached = !epoll_ctl(NtPollFd(), EPOLL_CTL_ADD, sock->sock, &ev);
    return sock->attached;
}

void NtSocketPollUpdate(ExeSocket* sock) {
    if (sock->sock < 0 || !sock->attached)
        return;
    const u32 events = PollEvents(sock);
    if (!events)
        return;  // one-shot: stays quiet until there is something to wait for
    // A one-shot descriptor is silent after each event until it is armed again. EPOLL_CTL_MOD also
    // checks the present state, so data that arrived in the meantime raises an event at once and
    // is not missed.
    epoll_event ev{};
    ev.events = events | EPOLLONESHOT;
    ev.data.u64 = sock->pollId;
    epoll_ctl(NtPollFd(), EPOLL_CTL_MOD, sock->sock, &ev);
}

void NtSocketPollEvent(ExeSocket* sock, u32 events) {
    std::lock_guard<CCritSect> lock(sock->lock);
    if (sock->sock < 0)
        return;
    const u32 trouble = EPOLLERR | EPOLLHUP;
    if (sock->connecting && (events & (EPOLLOUT | trouble))) {
        int error = 0;
        socklen_t errorBytes = sizeof(error);
        // Writability alone does not prove success, since a refused connect also ends in an event;
        // SO_ERROR holds the real outcome.
        if (getsockopt(sock->sock, SOL_SOCKET, SO_ERROR, &error, &errorBytes))
            error = errno;
        ConnectDoneLocked(sock, !error && (events & EPOLLOUT) && !(events & EPOLLHUP));
    }
    if (sock->readArmed && (events & (EPOLLIN | EPOLLRDHUP | trouble))) {
        // New bytes go behind those the owner left unread. There must be room: a recv of length 0
        // returns 0, which would read as the end of the connection, so NtSocketCompleteRead rearms
        // only while received is below the buffer size.
        const ssize_t n = recv(sock->sock, sock->buffer + sock->received, NT_SOCKET_BUFFER_BYTES - sock->received,
                               MSG_DONTWAIT);
        if (n > 0) {
            // From here until NtSocketStartRead the buffer belongs to the completion. With the
            // flag down no event reads into it, so the handler can work on it without the object
            // lock.
            sock->readArmed = false;
            NtPost((u32)n, sock, &sock->opRead);
        } else if (!n || !WouldBlock(errno)) {
            sock->readArmed = false;
            NtPost(0, sock, &sock->opRead);
        }
    }
    if (NtSocketOpWrite* op = sock->writing; op && (events & (EPOLLOUT | trouble))) {
        const ssize_t n = send(sock->sock, (const u8*)op->rec.buffer + op->sent, op->rec.bytes - op->sent,
                               MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0)
            op->sent += (u32)n;
        if (op->sent == op->rec.bytes) {
            sock->writing = nullptr;
            op->rec.bytesReported = op->rec.bytes;
            NtPost(op->rec.bytes, sock, op);
        } else if (n < 0 && !WouldBlock(errno)) {
            // sock->writing is still set, so the close posts the op with 0 bytes reported.
            NtSocketCloseLocked(sock, true);
            return;
        }
    }
    NtSocketPollUpdate(sock);
}

void NtSocketStartRead(ExeSocket* sock) {
    std::lock_guard<CCritSect> lock(sock->lock);
    if (sock->sock < 0 || sock->readArmed)
        return;
    // Each armed read holds one reference, which NtSocketCompleteRead gives up. It does so after
    // arming the next read, so a live connection keeps at least one.
    sock->refCount.fetch_add(1);
    sock->readArmed = true;
    NtSocketPollUpdate(sock);
}

// ---------------------------------------------------------------------------
// Completions
// ---------------------------------------------------------------------------
void NtSocketCompleteConnect(NtConn* conn, NtOp* op, u32) {
    auto* sock = (ExeSocket*)conn;
    auto* connect = (NtSocketOpConnect*)op;
    NtListenConnectUnlink(connect);
    sock->lock.Enter();
    // Both tests are needed: connected stays set when the socket is closed between the posting of
    // the op and this completion.
    const bool ok = sock->sock >= 0 && sock->connected;
    sock->lock.Leave();
    IoSocketConnectRec rec{};
    rec.param = connect->param;
    rec.remoteAddress = connect->remote;
    rec.protocolId = sock->protocolId;
    if (ok) {
        if (sock->notifyProc(sock, IO_SOCKET_NOTIFY_CONNECTED, &rec, &sock->param))
            NtSocketStartRead(sock);
    } else {
        // The failure goes to the owner with a null socket, as it never got a handle to delete.
        // Clearing sock->notifyProc then keeps NtSocketRelease from sending it DISCONNECTED as
        // well.
        connect->notifyProc(nullptr, IO_SOCKET_NOTIFY_CONNECT_FAILED, &rec, nullptr);
        sock->notifyProc = nullptr;  // the object frees itself
    }
    NtConnRelease(sock);
    MemFree(connect);
    IoPerfAdd(3, -1);
}

void NtSocketCompleteRead(NtConn* conn, NtOp*, u32 bytes) {
    auto* sock = (ExeSocket*)conn;
    if (!bytes) {
        NtConnRelease(sock);  // the connection is over
        return;
    }
    // The handler is offered everything unread, not just the new bytes: 40 kept and 60 received
    // make one record of 100.
    sock->received += bytes;
    IoSocketReadRec* rec = &sock->opRead.rec;
    *rec = {0, 0, sock->buffer, sock->received, 0};
    if (DispatchRead(sock, rec)) {
        const u32 offered = sock->received;
        const u32 consumed = rec->used;
        if (consumed == offered) {
            sock->received = 0;
            NtSocketStartRead(sock);
        } else if (consumed > offered || offered > NT_SOCKET_BUFFER_BYTES) {
            LogMsgA(LOG_ERROR, "SocketDispatchRead error for %p: %d %d %d\r\n", (void*)sock->notifyProc,
                    (int)(offered - consumed), (int)offered, (int)consumed);
        } else {
            // The unread tail moves to the front, and the next receive appends to it. With 100
            // offered and 70 consumed, 30 bytes move and the new data starts at offset 30.
            std::memmove(sock->buffer, sock->buffer + consumed, offered - consumed);
            sock->received = offered - consumed;
            if (sock->received < NT_SOCKET_BUFFER_BYTES) {
                NtSocketStartRead(sock);
            } else {
                // A full buffer that the owner takes nothing from never
                // becomes a message: the peer sends garbage.
                LogMsgA(LOG_ERROR, "SocketDispatchRead: %u bytes unread for %p, connection reset (c:%u)\r\n",
                        sock->received, (void*)sock->notifyProc, sock->protocolId);
                std::lock_guard<CCritSect> lock(sock->lock);
                NtSocketCloseLocked(sock, true);
            }
        }
    }
    NtConnRelease(sock);
}

void NtSocketStartWrite(NtConn* conn, NtOp* op) {
    auto* sock = (ExeSocket*)conn;
    std::lock_guard<CCritSect> lock(sock->lock);
    StartWriteLocked(sock, (NtSocketOpWrite*)op);
}

void NtSocketCompleteWrite(NtConn* conn, NtOp* op, u32) {
    auto* sock = (ExeSocket*)conn;
    auto* write = (NtSocketOpWrite*)op;
    // Takes off the full size even when the write failed, matching what StartWriteLocked added.
    IoPerfAdd(8, -(i32)write->rec.bytes);
    // Blocks made by NtSocketWrite have notify 0 and end silently. For a caller's buffer, a
    // handler that returns 0, or a missing one, disconnects the socket.
    if (write->notify) {
        const IoSocketNotifyProc proc = sock->notifyProc;
        if (!proc || !proc(sock, IO_SOCKET_NOTIFY_WRITE, &write->rec, &sock->param))
            NtSocketDisconnect(sock);
    }
}

void NtSocketRelease(NtConn* conn) {
    auto* sock = (ExeSocket*)conn;
    // The connection is over: off the idle timer's list before the peer can
    // see the close, or the timer would close and count it once more.
    NtAcceptedUnlink(sock);
    IoSocketNotifyProc proc;
    {
        std::lock_guard<CCritSect> lock(sock->lock);
        NtSocketCloseLocked(sock, false);
        // Something still holds a reference and will use the object, so only a call that finds the
        // count at zero goes on to notify or delete.
        if (sock->refCount != 0)
            return;
        proc = sock->notifyProc;
        sock->notifyProc = nullptr;
    }
    // Called after the lock is released, because the owner may delete the object, and the lock
    // with it, inside this call. The pointer was taken and cleared under the lock, so DISCONNECTED
    // goes out only once.
    if (proc)
        proc(sock, IO_SOCKET_NOTIFY_DISCONNECTED, nullptr, &sock->param);  // the owner deletes it
    else
        NtSocketDelete(sock);
}

void NtFillSocketSlots(ExeApi* api) {
    // The functions for these slots are local to the file, so code elsewhere reaches them through
    // this table, as the wrappers below do.
    api->socketConnect = NtSocketConnect;
    api->socketWrite = NtSocketWrite;
    api->socketWriteBuffer = NtSocketWriteBuffer;
    api->socketDisconnect = NtSocketDisconnect;
    api->socketDelete = NtSocketDelete;
    api->socketSetParam = NtSocketSetParam;
    api->socketSetValue = NtSocketSetValue;
    api->socketSetNagle = NtSocketSetNagle;
    NtFillSocketSlotsListen(api);
}

// ---------------------------------------------------------------------------
// Public wrappers of the slots that OsExe.h does not carry
// ---------------------------------------------------------------------------
u32 IoSocketWriteBuffer(ExeSocketHandle sock, const void* buffer, u32 bytes, u32 param) {
    return s_api.socketWriteBuffer(sock, buffer, bytes, param);
}

void IoSocketSetParam(ExeSocketHandle sock, IoSocketNotifyProc proc) {
    s_api.socketSetParam(sock, proc);
}

void IoSocketSetValue(ExeSocketHandle sock, u32 bytes) {
    s_api.socketSetValue(sock, bytes);
}

ExeListenHandle IoSocketListen(u32 port, IoSocketNotifyProc acceptProc, u32 sendBufferBytes, u32 receiveBufferBytes,
                               u32 localAddress) {
    // Accepted sockets complete on the workers.
    ExeInitialize();
    return s_api.socketListen(port, acceptProc, sendBufferBytes, receiveBufferBytes, localAddress);
}

void IoSocketListenStop(ExeListenHandle listener) {
    s_api.socketListenStop(listener);
}

u32 IoSocketListenGetPort(ExeListenHandle listener) {
    ASSERT(listener);
    // Read straight from the listener, without a slot, so the handle must still be valid.
    return listener->port;
}

void IoSocketSetBufferSizes(ExeListenHandle listener, u32 sendBufferBytes, u32 receiveBufferBytes) {
    s_api.socketSetBufferSizes(listener, sendBufferBytes, receiveBufferBytes);
}
