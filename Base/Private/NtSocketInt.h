// Shared by the socket files of the Nt back end: the socket object, its op
// records, the listener, and the readiness thread ("NtListen") services.
#pragma once

#include <atomic>

#include "Base/Os/OsSocket.h"
#include "NtPrivate.h"

constexpr u32 NT_SOCKET_BUFFER_BYTES = 1460;
constexpr u32 NT_SOCKET_DEFAULT_CONNECT_MS = 10000;
constexpr u32 NT_SOCKET_ACCEPT_IDLE_MS = 10000;
constexpr u32 NT_SOCKET_LISTEN_BACKLOG = 200;

struct ExeSocket;

struct NtSocketOpRead : NtOp {
    IoSocketReadRec rec;
};

struct NtSocketOpConnect : NtOp {
    u32 cancelId;
    ExeAddress remote;
    IoSocketNotifyProc notifyProc;
    u32 param;
    u32 deadline;
    u32 bytesSent;
    ExeSocket* socket;
    // Link in the connect list (listen lock).
    NtSocketOpConnect* listPrev;
    NtSocketOpConnect* listNext;
    bool listed;
    // Sent as soon as the connection stands, ahead of anything the owner writes.
    u32 preambleBytes;
    u8* preamble;
};

// A backlog block is one allocation: the op, then capacity bytes of data.
struct NtSocketOpWrite : NtOp {
    u32 createdMs;
    u32 capacity;
    IoSocketWriteRec rec;
    u32 sent;  // bytes already handed to the system
};

struct ExeSocket : NtConn {
    int sock;  // -1 once closed
    u32 param;
    ExeSocket* acceptedPrev;  // link in the accepted-socket list
    ExeSocket* acceptedNext;
    bool acceptedListed;
    u32 protocolId;
    IoSocketNotifyProc notifyProc;
    u32 received;
    NtSocketOpRead opRead;
    u32 minBacklogBlock;
    u32 createdMs;
    u8 buffer[NT_SOCKET_BUFFER_BYTES];
    // Readiness state, under the object lock.
    u64 pollId;
    bool attached;  // watched by the NtListen thread
    bool readArmed;
    bool connected;
    NtSocketOpConnect* connecting;  // connect op not yet handed to the queue
    NtSocketOpWrite* writing;       // block being written
};

struct ExeListener {
    ExeListener* prev;  // link in the listen list
    ExeListener* next;
    int sock;
    u32 localAddress;  // host order, 0 = any
    u32 port;
    IoSocketNotifyProc acceptProc;
    u32 stopping;
    u64 pollId;
    std::atomic<bool> ready;
};

// NtSocket.cpp
ExeSocket* NtSocketCreate(int fd, IoSocketNotifyProc notifyProc);
// Closes the system socket (abortively: reset, else after what the system
// already holds) and fails the operations waiting on it. Object lock held.
void NtSocketCloseLocked(ExeSocket* sock, bool abortive);
void NtSocketStartRead(ExeSocket* sock);
// A readiness report of the NtListen thread for this socket.
void NtSocketPollEvent(ExeSocket* sock, u32 events);
// Starts watching the socket (false when the system refuses it), and re-arms
// the watch for what the socket waits on. Object lock held.
bool NtSocketPollAttach(ExeSocket* sock);
void NtSocketPollUpdate(ExeSocket* sock);
void NtSocketFree(ExeSocket* sock);
void NtFillSocketSlotsListen(ExeApi* api);

// NtListen.cpp
void NtListenStart();  // listen lock held
CCritSect& NtListenLock();
u32 NtListenNextCancelId();  // listen lock held
void NtListenConnectInsert(NtSocketOpConnect* op);  // listen lock held
void NtListenConnectUnlink(NtSocketOpConnect* op);
// Gives the socket its readiness id; nothing is watched before NtSocketPollAttach.
void NtPollAddSocket(ExeSocket* sock);
void NtPollRemove(u64 pollId);
int NtPollFd();
void NtAcceptedUnlink(ExeSocket* sock);
// Dispatch of an accepted socket's first bytes: it leaves the accepted list
// and takes handler. False when it was closed meanwhile.
bool NtAcceptedClaim(ExeSocket* sock, IoSocketNotifyProc handler);
