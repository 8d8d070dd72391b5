// The file server connection's messages: what the servers send, the file in
// transfer, acknowledgements with their echo cycles, and what the client
// sends.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Os/OsSocket.h"
#include "Base/Rtl/RtlLog.h"
#include "FcSrvInt.h"

namespace {

// Writes one message at out; its length.
u32 Frame(u8* out, u8 seq, u8 type, const void* body, u32 bodyBytes) {
    // The length includes the header and is written low byte first: 300 becomes 0x2C, 0x01. An
    // empty body may be null, so it is not copied.
    const u32 length = FILESRV_HEADER_BYTES + bodyBytes;
    out[0] = seq;
    out[1] = type;
    out[2] = (u8)length;
    out[3] = (u8)(length >> 8);
    if (bodyBytes)
        memcpy(out + FILESRV_HEADER_BYTES, body, bodyBytes);
    return length;
}

// Starts a timed round trip if the last one is over, which is when the server has sent back our
// current sequence number. Until then messages keep the old number and the start time stays, so
// one cycle is measured at a time.
void StartEchoCycle(FcServer* srv) {
    if (srv->sendSeq == FcSrvParserRecvSeq(srv->parser)) {
        ++srv->sendSeq;
        srv->cycleStart = ExeTimeGetMs();
    }
}

void SendAck(FcServer* srv) {
    u8 body[4];
    FcPutU32(body, srv->bytesSinceAck);
    srv->bytesSinceAck = 0;
    FcSrvSend(srv, FILESRV_MSG_ACK, body, sizeof(body));
}

// Tunes the receive window from the round trip just ended. FCSRV_CYCLES_TO_CHANGE fast cycles in a
// row double it, as many slow ones halve it, within its limits. With a target of 100 ms, 80 is
// fast, 200 is slow, and 150 resets both counts, as does a fast cycle after a slow one.
void OnEcho(void* user) {
    auto* srv = (FcServer*)user;
    FcSrvState& s = FcSrvS();
    const u32 rtt = ExeTimeGetMs() - srv->cycleStart;
    const u32 target = kFcSrvEchoTargetMs[s.windowMode];
    u32& window = srv->window[s.windowMode];
    const u32 before = window;
    if (rtt <= target && !srv->slowCycles) {
        if (++srv->fastCycles >= FCSRV_CYCLES_TO_CHANGE)
            window = std::min<u32>(window * 2, FCSRV_WINDOW_MAX);
        else
            return;
    } else if (rtt >= 2 * target && !srv->fastCycles) {
        if (++srv->slowCycles >= FCSRV_CYCLES_TO_CHANGE)
            window = std::max<u32>(window / 2, FCSRV_WINDOW_MIN);
        else
            return;
    }
    srv->fastCycles = srv->slowCycles = 0;
    // At a limit the window stays as it was, and nothing is announced.
    if (window != before && srv->sock && srv->announcedWindow != window)
        FcSrvAnnounceWindow(s, srv);
}

bool OnServerInfo(FcSrvState& s, FcServer* srv, const u8* msg) {
    // Measured from the start of the connect, so it includes the time to set up the connection.
    // FcSrvChoose compares servers by this value.
    srv->latency = ExeTimeGetMs() - srv->lastTry;
    srv->serverValue = FcGetU32(msg + 4);
    srv->depTableId = FcGetU32(msg + 8);
    srv->programFileId = FcGetU32(msg + 12);
    // A nonzero value here takes precedence over the program file named above.
    if (const u32 replacement = FcGetU32(msg + 28))
        srv->programFileId = replacement;
    srv->flags |= FCSRV_FLAG_READY;
    FcSrvChoose(s);
    return true;
}

bool OnFileHeader(FcSrvState& s, const u8* msg) {
    if (s.xfer.fileId) {
        LogMsgA(LOG_ERROR, "FileSrv: file header for %#x while %#x is in transfer", FcGetU32(msg + 4),
                s.xfer.fileId);
        FcSrvDiscardTransfer(s);
        return false;
    }
    const u32 fileId = FcGetU32(msg + 4), outputBytes = FcGetU32(msg + 8), compressedBytes = FcGetU32(msg + 12);
    // Both sizes come from the server, so they are checked before one of them decides the
    // allocation.
    if (!fileId || !outputBytes || outputBytes > FILESRV_FILE_MAX_BYTES || !compressedBytes ||
        compressedBytes > FILESRV_FILE_MAX_BYTES) {
        LogMsgA(LOG_ERROR, "FileSrv: bad file header (file %#x, %u bytes, %u compressed)", fileId, outputBytes,
                compressedBytes);
        return false;
    }
    s.xfer.fileId = fileId;
    s.xfer.outputBytes = outputBytes;
    s.xfer.compressedBytes = compressedBytes;
    s.xfer.crc = FcGetU32(msg + 16);
    s.xfer.received = 0;
    s.xfer.data = (u8*)MEMALLOC(compressedBytes, 0);
    return true;
}

bool OnFileData(FcSrvState& s, FcServer* srv, const u8* msg, u32 bytes) {
    const u32 payload = bytes - FILESRV_HEADER_BYTES;
    // received does not exceed compressedBytes, so the subtraction cannot wrap as a sum could.
    // With 900 of 1000 bytes in, a payload of 200 is refused because 100 remain.
    if (!s.xfer.fileId || payload > s.xfer.compressedBytes - s.xfer.received) {
        LogMsgA(LOG_ERROR, "FileSrv: %u data bytes beyond the file in transfer (%#x, %u of %u)", payload,
                s.xfer.fileId, s.xfer.received, s.xfer.compressedBytes);
        return false;
    }
    memcpy(s.xfer.data + s.xfer.received, msg + FILESRV_HEADER_BYTES, payload);
    s.xfer.received += payload;
    srv->bytesSinceAck += payload;
    s.totalReceived += payload;
    bool completed = false;
    if (s.xfer.received == s.xfer.compressedBytes) {
        // The transfer is cleared before the lock is released for the call. A drop in the meantime
        // then finds nothing to discard and cannot free the buffer being handed over.
        const FcSrvTransfer done = s.xfer;
        s.xfer = FcSrvTransfer{};
        const u32 wanted = FcSrvCallUnlocked(
            s, [&] { return FcOnFileReceived(done.fileId, done.crc, done.outputBytes, done.compressedBytes, done.data); });
        if (!wanted) {
            LogMsgA(LOG_ERROR, "FileSrv: file %#x was not requested", done.fileId);
            return false;
        }
        completed = true;
    }
    // The connection may have closed while the lock was released; without socket and parser there
    // is nobody to acknowledge to.
    if (!srv->sock || !srv->parser)
        return true;
    // An idle client acknowledges a finished file at once. A busy one leaves it to the next
    // request, which carries the acknowledgement along, unless the window is full first.
    if (completed && !s.busy) {
        SendAck(srv);
    } else if (srv->bytesSinceAck >= srv->window[s.windowMode]) {
        // Started before the acknowledgement, so that the acknowledgement carries the new sequence
        // number whose echo is timed.
        StartEchoCycle(srv);
        SendAck(srv);
    }
    return true;
}

bool OnMessage(void* user, u8 type, const u8* msg, u32 bytes) {
    auto* srv = (FcServer*)user;
    FcSrvState& s = FcSrvS();
    if (type == FILESRV_MSG_PING)
        return true;
    if (type == FILESRV_MSG_SERVER_INFO)
        return OnServerInfo(s, srv, msg);
    // Pings and server information are taken from any connected server, since the information is
    // what makes a server eligible. File traffic belongs to the current one alone.
    if (s.current != srv) {
        LogMsgA(LOG_ERROR, "FileSrv: message type %u from a server that is not current", type);
        return false;
    }
    switch (type) {
        case FILESRV_MSG_FILE_HEADER:
            return OnFileHeader(s, msg);
        case FILESRV_MSG_FILE_DATA:
            return OnFileData(s, srv, msg, bytes);
        case FILESRV_MSG_IDLE:
            return true;
        case FILESRV_MSG_CANCEL: {
            const u32 last = FcGetU32(msg + 4);
            FcSrvCallUnlocked(s, [&] { FcOnCancelReply(last); });
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

void FcSrvDiscardTransfer(FcSrvState& s) {
    // Frees the partial file. Resetting the pointer with the rest keeps a second discard from
    // freeing it again.
    MemFree(s.xfer.data);
    s.xfer = FcSrvTransfer{};
}

void FcSrvOnConnected(FcServer* srv, ExeSocketHandle sock, u32 now) {
    srv->bytesSinceAck = 0;
    srv->fastCycles = srv->slowCycles = 0;
    srv->sock = sock;
    // Every write is a whole message the server waits for: nothing to gather.
    IoSocketSetNagle(sock, false);
    srv->lastRecv = srv->lastKeepAlive = now;
    srv->sendSeq = FILESRV_FIRST_SEQUENCE;
    // The starting window counts as already announced, so a message is sent only if the window of
    // the mode in use differs from it.
    srv->announcedWindow = FCSRV_WINDOW_START;
    srv->window[0] = FCSRV_WINDOW_START;
    srv->window[1] = FCSRV_WINDOW_SMALL_START;
    FcSrvParserDelete(srv->parser);
    srv->parser = FcSrvParserCreate(FcSrvParserSink{srv, OnEcho, OnMessage});
}

bool FcSrvReceive(FcSrvState& s, FcServer* srv, IoSocketReadRec* read) {
    // Any received bytes count as a sign of life, even part of a message.
    srv->lastRecv = srv->lastKeepAlive = ExeTimeGetMs();
    u32 used = 0;
    const bool ok = FcSrvParserFeed(srv->parser, read->buffer, read->bytes, &used);
    read->used = used;
    if (ok)
        return true;
    // A stream that failed to parse is not read further: the server is dropped and another one
    // chosen.
    FcSrvDrop(s, srv);
    FcSrvChoose(s);
    return false;
}

// Sends with the current sequence number, without advancing it. The buffer is sized for the
// longest body, a full request. Without a socket the message is silently discarded.
void FcSrvSend(FcServer* srv, u8 type, const void* body, u32 bodyBytes) {
    u8 msg[FILESRV_HEADER_BYTES + 8 * FILESRV_REQUEST_MAX];
    ASSERT(bodyBytes <= sizeof(msg) - FILESRV_HEADER_BYTES);
    const u32 length = Frame(msg, srv->sendSeq, type, body, bodyBytes);
    if (srv->sock)
        IoSocketWrite(srv->sock, msg, length);
}

void FcSrvAnnounceWindow(FcSrvState& s, FcServer* srv) {
    const u32 window = srv->window[s.windowMode];
    u8 body[8];
    FcPutU32(body, FILESRV_VALUE_WINDOW);
    FcPutU32(body + 4, window);
    FcSrvSend(srv, FILESRV_MSG_SET_VALUE, body, sizeof(body));
    srv->announcedWindow = window;
}

void FcSrvSendRequests(u32 count, const FcSrvRequest* entries) {
    ASSERT(count >= 1 && count <= FILESRV_REQUEST_MAX);
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    FcServer* srv = s.current;
    // Without a current server the requests are not kept for later; nothing is reported to the
    // caller.
    if (!srv || !srv->sock)
        return;
    // The acknowledgement goes in the same write as the request.
    u8 msgs[2 * FILESRV_HEADER_BYTES + 4 + 8 * FILESRV_REQUEST_MAX];
    u32 length = 0;
    // Framed before the echo cycle starts, so it keeps the old sequence number while the request
    // gets the new one: with 5 already echoed, the acknowledgement carries 5 and the request 6.
    if (srv->bytesSinceAck) {
        u8 ack[4];
        FcPutU32(ack, srv->bytesSinceAck);
        srv->bytesSinceAck = 0;
        length += Frame(msgs, srv->sendSeq, FILESRV_MSG_ACK, ack, sizeof(ack));
    }
    StartEchoCycle(srv);
    u8 body[8 * FILESRV_REQUEST_MAX];
    for (u32 i = 0; i < count; ++i) {
        FcPutU32(body + 8 * i, entries[i].fileId);
        FcPutU32(body + 8 * i + 4, entries[i].deltaBaseId);
    }
    length += Frame(msgs + length, srv->sendSeq, FILESRV_MSG_REQUEST, body, 8 * count);
    IoSocketWrite(srv->sock, msgs, length);
}

// Leaves the transfer as it is: file data still under way is accepted, and the server's reply
// reaches the client through FcOnCancelReply.
void FcSrvSendCancel() {
    FcSrvState& s = FcSrvS();
    std::lock_guard<CCritSect> lock(s.lock);
    if (s.current)
        FcSrvSend(s.current, FILESRV_MSG_CANCEL, nullptr, 0);
}

void FcSrvTestTick() {
    FcSrvTimerProc(nullptr);
}
