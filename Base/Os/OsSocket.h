// Socket records handed to the notify procedures, and the socket operations
// beyond the common ones of OsExe.h: queued caller buffers and listeners.
#pragma once

#include "Base/Os/OsAddr.h"
#include "Base/Os/OsExe.h"

// IO_SOCKET_NOTIFY_CONNECTED and _CONNECT_FAILED.
struct IoSocketConnectRec {
    u32 param;  // the connect's
    u32 ioId;   // 0
    ExeAddress localAddress;  // all zero
    ExeAddress remoteAddress;
    u32 protocolId;
};

// IO_SOCKET_NOTIFY_ACCEPTED.
struct IoSocketAcceptRec {
    u32 param;  // 0
    u32 ioId;   // 0
    ExeAddress localAddress;  // all zero
    ExeAddress remoteAddress;
    u32 protocolId;
    u32 headerWord1;
    u32 headerWord2;
    u32 port;         // the listener's
    const u8* data;   // bytes after the connection preamble
    u32 bytes;
    u32 used;         // set by the owner
};

// IO_SOCKET_NOTIFY_READ: the owner sets used to the bytes it consumed; the
// rest is offered again, ahead of new bytes.
struct IoSocketReadRec {
    u32 param;
    u32 ioId;
    u8* buffer;
    u32 bytes;
    u32 used;
};

// IO_SOCKET_NOTIFY_WRITE: bytesReported is bytes when all of them went to the
// system, 0 when the write failed.
struct IoSocketWriteRec {
    u32 param;
    u32 ioId;
    const void* buffer;
    u32 bytes;
    u32 bytesReported;
};

// Queues the caller's buffer without copying; IO_SOCKET_NOTIFY_WRITE with
// param tells when it has been written. 0: the socket is closed.
u32 IoSocketWriteBuffer(ExeSocketHandle sock, const void* buffer, u32 bytes, u32 param);
void IoSocketSetParam(ExeSocketHandle sock, IoSocketNotifyProc proc);
// Smallest capacity of a backlog block.
void IoSocketSetValue(ExeSocketHandle sock, u32 bytes);

// localAddress in host order, 0 = any; port 0 takes a port the system assigns.
ExeListenHandle IoSocketListen(u32 port, IoSocketNotifyProc acceptProc, u32 sendBufferBytes, u32 receiveBufferBytes,
                               u32 localAddress);
void IoSocketListenStop(ExeListenHandle listener);
// The port the listener took (host order), the system's choice for port 0.
u32 IoSocketListenGetPort(ExeListenHandle listener);
// Each size is set only when nonzero.
void IoSocketSetBufferSizes(ExeListenHandle listener, u32 sendBufferBytes, u32 receiveBufferBytes);
