// The "NtListen" thread and what it watches: listening sockets and their
// accepts, connect deadlines and cancels, the idle timer of accepted sockets,
// and the readiness of every socket, which it turns into completions.
#include <arpa/inet.h>
#include <cerrno>
#include <mutex>
#include <netinet/in.h>
#include <new>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "NtSocketInt.h"

namespace {

// Upper bounds for one epoll_wait of the NtListen thread; a report, a Wake or a nearer connect
// deadline ends the wait sooner.
constexpr u32 WAIT_WITH_LISTENERS_MS = 1000;
constexpr u32 WAIT_WITHOUT_LISTENERS_MS = 250;
constexpr u32 IDLE_TIMER_MIN_MS = 2000;
// Real ids start at 1, so 0 can mark the wake descriptor here and also mean "not registered" in
// PollAdd and NtPollRemove.
constexpr u64 POLL_WAKE_ID = 0;

// Listen lock: connect list, listen list, change count, thread start.
CCritSect s_listenLock;
// Sorted by deadline, so the head alone tells how long the thread may sleep.
NtSocketOpConnect* s_connectHead;
NtSocketOpConnect* s_connectTail;
ExeListener* s_listenHead;
ExeListener* s_listenTail;
u32 s_listenChanges;
// Value of s_listenChanges at the last rebuild; while the two are equal the listener walk is
// skipped.
u32 s_listenSeenChanges;
u32 s_nextConnectCancelId = 1;
ExeThreadHandle s_listenThread;
bool s_listenRunning;
std::atomic<bool> s_listenRun;

// Socket-list lock: sockets accepted whose protocol is not known yet.
CCritSect s_socketListLock;
ExeSocket* s_acceptedHead;
ExeSocket* s_acceptedTail;
ExeTimer* s_idleTimer;

// Readiness registry: the watch reports ids, never pointers, so an object
// freed while a report is on its way is simply not found. The NtListen
// thread holds the lock while it handles a batch of reports.
enum : u32 { POLL_SOCKET, POLL_LISTENER };
// The kind decides which type object is cast back to in HandleReports, so the two must be stored
// as a matching pair.
struct PollEntry {
    u32 kind;
    void* object;
};
std::mutex s_pollLock;
std::unordered_map<u64, PollEntry>* s_poll;
// Ids are handed out in rising order and not reused, so a late report cannot hit an object
// registered afterwards.
u64 s_pollNextId = 1;
std::atomic<int> s_epoll{-1};
int s_wakeFd = -1;

// s_pollLock held.
void PollEnsure() {
    // Creates what is missing and may be called again at any time. The map and both descriptors
    // survive NtSocketDestroyAll, so a later NtListenStart picks them up again.
    if (!s_poll)
        s_poll = new std::unordered_map<u64, PollEntry>;
    if (s_epoll < 0) {
        s_epoll = epoll_create1(EPOLL_CLOEXEC);
        if (s_epoll < 0)
            ErrFatalf("epoll_create1 %#x", (unsigned)errno);
        s_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (s_wakeFd < 0)
            ErrFatalf("eventfd %#x", (unsigned)errno);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = POLL_WAKE_ID;
        epoll_ctl(s_epoll, EPOLL_CTL_ADD, s_wakeFd, &ev);
    }
}

// Adds fd to the watch and stores its object under a new id; returns 0 when the watch refuses it,
// with nothing stored. The lock covers both steps, so HandleReports cannot look for the id before
// its entry exists.
u64 PollAdd(int fd, u32 kind, void* object, u32 events) {
    std::lock_guard<std::mutex> lock(s_pollLock);
    PollEnsure();
    const u64 id = s_pollNextId++;
    epoll_event ev{};
    ev.events = events;
    ev.data.u64 = id;
    if (epoll_ctl(s_epoll, EPOLL_CTL_ADD, fd, &ev))
        return 0;
    (*s_poll)[id] = {kind, object};
    return id;
}

// Makes the NtListen thread's epoll_wait return early so that it looks at its lists again. Several
// wakes before the thread reads the counter merge into one, which is enough because each pass
// examines the current state.
void Wake() {
    if (s_wakeFd >= 0) {
        const u64 one = 1;
        ssize_t n = write(s_wakeFd, &one, sizeof(one));
        (void)n;
    }
}

// Takes the listener out of the list without freeing it. The listen lock must be held.
void ListenUnlink(ExeListener* l) {
    (l->prev ? l->prev->next : s_listenHead) = l->next;
    (l->next ? l->next->prev : s_listenTail) = l->prev;
    l->prev = l->next = nullptr;
}

// Listen lock held.
void ConnectUnlinkLocked(NtSocketOpConnect* op) {
    // Expiry, cancel and the op's own completion may each come here; whichever is first does the
    // work and the others find the op unlisted.
    if (!op->listed)
        return;
    (op->listPrev ? op->listPrev->listNext : s_connectHead) = op->listNext;
    (op->listNext ? op->listNext->listPrev : s_connectTail) = op->listPrev;
    op->listPrev = op->listNext = nullptr;
    op->listed = false;
}

// Unlinks a connect op and closes its socket: its completion reports the failure.
// Listen lock held; the op stays valid until its completion unlinks it.
void ConnectAbortLocked(NtSocketOpConnect* op) {
    // Unlinking first moves the head on, which is what lets the loop in TimeOutConnectsLocked end.
    // The lock order is listen lock, then socket lock.
    ConnectUnlinkLocked(op);
    ExeSocket* sock = op->socket;
    std::lock_guard<CCritSect> lock(sock->lock);
    NtSocketCloseLocked(sock, true);
}

// Aborts connects from the head until one is not yet due, or the whole list if all is set. The
// signed difference survives the millisecond clock wrapping: with now 0xFFFFFFF0 and deadline 0x10
// it is -32, so the op still waits. The listen lock must be held.
void TimeOutConnectsLocked(bool all) {
    const u32 now = ExeTimeGetMs();
    while (s_connectHead && (all || (i32)(now - s_connectHead->deadline) >= 0))
        ConnectAbortLocked(s_connectHead);
}

void AcceptedAppend(ExeSocket* sock) {
    std::lock_guard<CCritSect> lock(s_socketListLock);
    sock->acceptedNext = nullptr;
    sock->acceptedPrev = s_acceptedTail;
    (s_acceptedTail ? s_acceptedTail->acceptedNext : s_acceptedHead) = sock;
    s_acceptedTail = sock;
    sock->acceptedListed = true;
    // The head equals sock only if the list was empty. Otherwise the timer already runs for an
    // older socket, and setting it again would put that one's expiry off.
    if (s_acceptedHead == sock && s_idleTimer)
        ExeTimerSet(s_idleTimer, (i32)NT_SOCKET_ACCEPT_IDLE_MS, 0);
}

// Socket-list lock held.
void AcceptedUnlinkLocked(ExeSocket* sock) {
    // The accept path, a claim and the idle timer may each unlink the same socket, so a second
    // call must do nothing.
    if (!sock->acceptedListed)
        return;
    (sock->acceptedPrev ? sock->acceptedPrev->acceptedNext : s_acceptedHead) = sock->acceptedNext;
    (sock->acceptedNext ? sock->acceptedNext->acceptedPrev : s_acceptedTail) = sock->acceptedPrev;
    sock->acceptedPrev = sock->acceptedNext = nullptr;
    sock->acceptedListed = false;
}

// Accepts until the listening socket has no more to give, and hands each connection to the accept
// procedure or leaves it on the accepted list for NtAcceptedClaim. Runs on the NtListen thread
// without the listen lock.
void NtSocketAccept(ExeListener* listener) {
    for (;;) {
        sockaddr_in peer{};
        socklen_t peerBytes = sizeof(peer);
        const int fd = accept4(listener->sock, (sockaddr*)&peer, &peerBytes, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // These two concern a single call or a single lost connection, so the next one is
            // tried. Other errors, including the usual EAGAIN of an empty backlog, end the round;
            // the level-triggered watch reports the listener again if connections remain.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ExeSocket* sock = NtSocketCreate(fd, nullptr);
        AcceptedAppend(sock);
        // The id has to be in the registry before the socket is attached, or its first report
        // would find no entry and be dropped.
        NtPollAddSocket(sock);
        bool attached;
        {
            std::lock_guard<CCritSect> lock(sock->lock);
            attached = NtSocketPollAttach(sock);
        }
        if (!attached) {
            NtSocketFree(sock);
            continue;
        }
        if (listener->acceptProc) {
            sock->notifyProc = listener->acceptProc;
            IoSocketAcceptRec rec{};
            rec.remoteAddress.family = AF_INET;
            // The peer's port and address stay in network byte order as accept4 gave them, while
            // rec.port below is in host order.
            rec.remoteAddress.port = peer.sin_port;
            rec.remoteAddress.address = peer.sin_addr.s_addr;
            rec.port = listener->port;
            const bool keep = listener->acceptProc(sock, IO_SOCKET_NOTIFY_ACCEPTED, &rec, &sock->param) != 0;
            // The owner decided: the idle timer has no business with it any more.
            NtAcceptedUnlink(sock);
            if (keep)
                NtSocketStartRead(sock);
        } else {
            // With no accept procedure, the port tells a later owner where the socket came in. It
            // stays on the accepted list, so the idle timer closes it unless NtAcceptedClaim takes
            // it in time.
            sock->param = listener->port;
            NtSocketStartRead(sock);
        }
        // The socket must not be touched after this release, which may drop the last reference.
        NtConnRelease(sock);
        IoPerfAdd(5, 1);
    }
}

// Listen lock held.
void RebuildListenersLocked() {
    if (s_listenSeenChanges == s_listenChanges)
        return;
    s_listenSeenChanges = s_listenChanges;
    for (ExeListener* l = s_listenHead; l;) {
        // Read before the listener may be freed.
        ExeListener* next = l->next;
        if (l->stopping) {
            ListenUnlink(l);
            // The registry entry goes before the memory, so a report still under way finds no
            // listener. Closing the descriptor then also takes it out of the epoll set.
            NtPollRemove(l->pollId);
            close(l->sock);
            l->~ExeListener();
            MemFree(l);
        }
        l = next;
    }
}

// Turns a batch of reports into listener flags and socket events. The registry lock is held
// throughout so that no object can be unregistered in mid-use; it is not recursive, so nothing
// called from here may enter NtPollRemove or NtPollAddSocket.
void HandleReports(const epoll_event* events, int count) {
    std::lock_guard<std::mutex> lock(s_pollLock);
    for (int i = 0; i < count; ++i) {
        const u64 id = events[i].data.u64;
        if (id == POLL_WAKE_ID) {
            u64 value;
            // Resets the counter to zero; left unread, it would make every following epoll_wait
            // return at once.
            ssize_t n = read(s_wakeFd, &value, sizeof(value));
            (void)n;
            continue;
        }
        auto it = s_poll->find(id);
        if (it == s_poll->end())
            continue;
        // Only a flag is set here, because accepting registers new sockets and so needs the
        // registry lock this function holds.
        if (it->second.kind == POLL_LISTENER)
            ((ExeListener*)it->second.object)->ready = true;
        else
            NtSocketPollEvent((ExeSocket*)it->second.object, events[i].events);
    }
}

// Each pass accepts on the ready listeners, expires connects, frees stopped listeners, then sleeps
// in epoll_wait and sorts the reports for the next pass.
u32 NtListenProc(ExeThreadRecord*) {
    epoll_event events[64];
    ExeListener* ready[64];
    for (;;) {
        // Listeners are freed only here, so the ready ones stay valid while
        // they accept outside the lock (accept procedures run without it).
        u32 readyCount = 0;
        {
            std::lock_guard<CCritSect> lock(s_listenLock);
            // The count is tested before a flag is cleared, so listeners beyond the 64th keep
            // theirs for a later pass.
            for (ExeListener* l = s_listenHead; l && readyCount < arrsize(ready); l = l->next) {
                if (l->ready.exchange(false) && !l->stopping)
                    ready[readyCount++] = l;
            }
        }
        for (u32 i = 0; i < readyCount; ++i)
            NtSocketAccept(ready[i]);
        int waitMs;
        {
            std::lock_guard<CCritSect> lock(s_listenLock);
            TimeOutConnectsLocked(false);
            RebuildListenersLocked();
            // Tested after the rebuild, so listeners stopped before the shutdown are freed before
            // the thread leaves.
            if (!s_listenRun)
                break;
            u32 wait = s_listenHead ? WAIT_WITH_LISTENERS_MS : WAIT_WITHOUT_LISTENERS_MS;
            if (s_connectHead) {
                // A connect due in 40 ms cuts the wait to 40; one already overdue gives 0, so the
                // thread only polls and expires it on the next pass.
                const i32 untilDeadline = (i32)(s_connectHead->deadline - ExeTimeGetMs());
                if (untilDeadline < (i32)wait)
                    wait = untilDeadline > 0 ? (u32)untilDeadline : 0;
            }
            waitMs = (int)wait;
        }
        const int count = epoll_wait(s_epoll, events, (int)arrsize(events), waitMs);
        if (count > 0)
            HandleReports(events, count);
    }
    std::lock_guard<CCritSect> lock(s_listenLock);
    // No one will watch the deadlines any more, so the remaining connects are all aborted whatever
    // their time.
    TimeOutConnectsLocked(true);
    return 0;
}

// Closes accepted sockets that nobody claimed in time. Returns the milliseconds until the oldest
// remaining one is due, or -1 for an empty list, in which case AcceptedAppend sets the timer
// again.
i32 NtSocketIdleTimer(void*) {
    i32 closed = 0;
    i32 next = -1;
    {
        std::lock_guard<CCritSect> lock(s_socketListLock);
        const u32 now = ExeTimeGetMs();
        while (ExeSocket* sock = s_acceptedHead) {
            const i32 age = (i32)(now - sock->createdMs);
            // New sockets are appended at the tail, so the first one that is young enough ends the
            // search.
            if (age < (i32)NT_SOCKET_ACCEPT_IDLE_MS) {
                next = (i32)NT_SOCKET_ACCEPT_IDLE_MS - age;
                break;
            }
            AcceptedUnlinkLocked(sock);
            // Closing fails its read, whose reference keeps the object alive
            // until a worker has handled it.
            std::lock_guard<CCritSect> objectLock(sock->lock);
            NtSocketCloseLocked(sock, true);
            ++closed;
        }
    }
    IoPerfAdd(7, closed);
    // With 300 ms left the timer still waits 2000, so a socket may be closed somewhat late but the
    // timer does not run in quick succession.
    if (next != -1 && next <= (i32)IDLE_TIMER_MIN_MS)
        next = IDLE_TIMER_MIN_MS;
    return next;
}

// ---------------------------------------------------------------------------
// Table slots
// ---------------------------------------------------------------------------
void NtSocketConnectCancel(IoSocketNotifyProc notifyProc, u32 cancelId) {
    // A cancelId of 0 cancels every listed connect of this notifyProc; NtListenNextCancelId never
    // hands out 0.
    std::lock_guard<CCritSect> lock(s_listenLock);
    for (NtSocketOpConnect* op = s_connectHead; op;) {
        // Taken before the abort, which clears the op's links.
        NtSocketOpConnect* next = op->listNext;
        if (op->notifyProc == notifyProc && (!cancelId || op->cancelId == cancelId))
            ConnectAbortLocked(op);
        op = next;
    }
}

ExeListenHandle NtSocketListen(u32 port, IoSocketNotifyProc acceptProc, u32 sendBufferBytes, u32 receiveBufferBytes,
                               u32 localAddress) {
    // Held until the listener is linked, so the thread cannot walk a half-built list; a report
    // that arrives meanwhile just leaves its flag set for the next pass.
    std::unique_lock<CCritSect> lock(s_listenLock);
    NtListenStart();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // As the other platform allows: a port in TIME_WAIT can be listened on again.
    int reuse = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    // Zero leaves the system's size. Accepted sockets inherit these sizes from the listening one,
    // so they are set before any connection can arrive.
    if (sendBufferBytes) {
        int value = (int)sendBufferBytes;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &value, sizeof(value));
    }
    if (receiveBufferBytes) {
        int value = (int)receiveBufferBytes;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value));
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons((u16)port);
    local.sin_addr.s_addr = htonl(localAddress);
    if (bind(fd, (const sockaddr*)&local, sizeof(local))) {
        LogMsgA(LOG_ERROR, "Listen bind(port=%u) failed (err=%u)", port, (unsigned)errno);
        close(fd);
        return nullptr;
    }
    // Port 0 lets the system pick a port; the chosen one is read back so that the listener and its
    // accept records carry the real number.
    if (!port) {
        socklen_t bytes = sizeof(local);
        if (getsockname(fd, (sockaddr*)&local, &bytes) || !local.sin_port) {
            close(fd);
            return nullptr;
        }
        port = ntohs(local.sin_port);
    }
    if (listen(fd, (int)NT_SOCKET_LISTEN_BACKLOG)) {
        close(fd);
        return nullptr;
    }
    auto* listener = new (MEMALLOC(sizeof(ExeListener), MEM_FLAG_ZERO)) ExeListener();
    listener->sock = fd;
    listener->localAddress = localAddress;
    listener->port = port;
    listener->acceptProc = acceptProc;
    listener->pollId = PollAdd(fd, POLL_LISTENER, listener, EPOLLIN);
    if (!listener->pollId) {
        close(fd);
        // Built by placement new in MEMALLOC memory, so destructor and MemFree are called
        // separately, here and in RebuildListenersLocked.
        listener->~ExeListener();
        MemFree(listener);
        return nullptr;
    }
    listener->prev = s_listenTail;
    (s_listenTail ? s_listenTail->next : s_listenHead) = listener;
    s_listenTail = listener;
    ++s_listenChanges;
    lock.unlock();
    Wake();
    return listener;
}

// Only marks the listener; the NtListen thread closes and frees it, so the handle is dead to the
// caller from here on. An accept procedure may still be running when this returns, since accepts
// happen outside the lock.
void NtSocketListenStop(ExeListenHandle listener) {
    {
        std::lock_guard<CCritSect> lock(s_listenLock);
        listener->stopping = 1;
        ++s_listenChanges;
    }
    Wake();
}

void NtSocketSetBufferSizes(ExeListenHandle listener, u32 sendBufferBytes, u32 receiveBufferBytes) {
    std::lock_guard<CCritSect> lock(s_listenLock);
    if (sendBufferBytes) {
        int value = (int)sendBufferBytes;
        setsockopt(listener->sock, SOL_SOCKET, SO_SNDBUF, &value, sizeof(value));
    }
    if (receiveBufferBytes) {
        int value = (int)receiveBufferBytes;
        setsockopt(listener->sock, SOL_SOCKET, SO_RCVBUF, &value, sizeof(value));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Services for the socket file
// ---------------------------------------------------------------------------
CCritSect& NtListenLock() {
    return s_listenLock;
}

// Starts the thread unless it runs already. The caller holds the listen lock, which guards
// s_listenRunning.
void NtListenStart() {
    if (s_listenRunning)
        return;
    {
        std::lock_guard<std::mutex> lock(s_pollLock);
        PollEnsure();
    }
    // Set before the thread exists, as the thread leaves on its first pass if it finds this false.
    s_listenRun = true;
    s_listenRunning = true;
    s_listenThread = ExeThreadCreate(NtListenProc, nullptr, u"NtListen");
}

u32 NtListenNextCancelId() {
    ASSERTMSG(s_nextConnectCancelId & 1, "s_nextConnectCancelId & 1");
    const u32 id = s_nextConnectCancelId;
    // Steps through odd numbers only, so even the wrap avoids 0: 0xFFFFFFFF + 2 gives 1. The
    // function takes no lock itself, so callers must hold the listen lock.
    s_nextConnectCancelId += 2;
    return id;
}

void NtListenConnectInsert(NtSocketOpConnect* op) {
    // By deadline; equal deadlines in arrival order.
    NtSocketOpConnect* after = s_connectTail;
    // Walks back from the tail: into 100, 200, 200 a deadline of 150 goes after the 100, and
    // another 200 goes last. The listen lock must be held by the caller.
    while (after && (i32)(op->deadline - after->deadline) < 0)
        after = after->listPrev;
    op->listPrev = after;
    op->listNext = after ? after->listNext : s_connectHead;
    (op->listNext ? op->listNext->listPrev : s_connectTail) = op;
    (after ? after->listNext : s_connectHead) = op;
    op->listed = true;
    // The new op may be due before the thread's present wait would end.
    Wake();
}

void NtListenConnectUnlink(NtSocketOpConnect* op) {
    std::lock_guard<CCritSect> lock(s_listenLock);
    ConnectUnlinkLocked(op);
}

// Only gives the socket an id and an entry; unlike PollAdd it does not put the descriptor into the
// watch.
void NtPollAddSocket(ExeSocket* sock) {
    std::lock_guard<std::mutex> lock(s_pollLock);
    PollEnsure();
    sock->pollId = s_pollNextId++;
    (*s_poll)[sock->pollId] = {POLL_SOCKET, sock};
}

void NtPollRemove(u64 pollId) {
    if (!pollId)
        return;
    std::lock_guard<std::mutex> lock(s_pollLock);
    if (s_poll)
        s_poll->erase(pollId);
}

// Gives -1 until PollEnsure has run for the first time.
int NtPollFd() {
    return s_epoll;
}

void NtAcceptedUnlink(ExeSocket* sock) {
    std::lock_guard<CCritSect> lock(s_socketListLock);
    AcceptedUnlinkLocked(sock);
}

// Gives an accepted socket its owner. The idle timer works under the same list lock, so either the
// claim comes first and the timer no longer finds the socket, or the timer has closed it and the
// result is false.
bool NtAcceptedClaim(ExeSocket* sock, IoSocketNotifyProc handler) {
    std::lock_guard<CCritSect> lock(s_socketListLock);
    sock->notifyProc = handler;
    AcceptedUnlinkLocked(sock);
    std::lock_guard<CCritSect> objectLock(sock->lock);
    return sock->sock >= 0;
}

void NtFillSocketSlotsListen(ExeApi* api) {
    api->socketConnectCancel = NtSocketConnectCancel;
    api->socketListen = NtSocketListen;
    api->socketListenStop = NtSocketListenStop;
    api->socketSetBufferSizes = NtSocketSetBufferSizes;
}

void NtSocketLayerInit() {
    ExeTimerCreate(&s_idleTimer, NtSocketIdleTimer, -1, nullptr, nullptr);
}

void NtSocketLayerShutdown() {
    if (s_idleTimer)
        ExeTimerDelete(s_idleTimer, true);
    // AcceptedAppend checks for null and then no longer sets a timer.
    s_idleTimer = nullptr;
}

// Ends the NtListen thread, waiting for it with timeoutMs. Every listener must have been stopped
// before, as the thread frees only stopped ones and the list is expected to be empty at the end.
void NtSocketDestroyAll(u32 timeoutMs) {
    ExeThreadHandle thread = 0;
    {
        std::lock_guard<CCritSect> lock(s_listenLock);
        if (s_listenRunning) {
            s_listenRun = false;
            thread = s_listenThread;
            s_listenRunning = false;
            s_listenThread = 0;
        }
    }
    // Joined outside the listen lock, because the thread needs that lock to see the stop and to
    // abort the remaining connects.
    if (thread) {
        Wake();
        NtThreadJoin(thread, timeoutMs);
    }
    std::lock_guard<CCritSect> lock(s_listenLock);
    ASSERTMSG(!s_connectHead, "!s_connectList.Head()");
    ASSERTMSG(!s_listenHead, "!s_listenList.Head()");
}
