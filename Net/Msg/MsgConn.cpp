// Message connections: the handshake with the server, the enciphered stream
// in both directions and the staging buffer of outgoing messages.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "MsgConnInt.h"

namespace {

// Counted with every block in either direction, for the TCP/IP headers.
constexpr u32 TRAFFIC_OVERHEAD_BYTES = 52;
// Received bytes are deciphered in pieces of this size on the stack.
constexpr u32 DECIPHER_BYTES = 4096;

// Atomic so that it can be set and read from different threads without a lock.
std::atomic<MsgEntropyProc> s_entropy{nullptr};

// One whole handshake record from the server.
u32 ClientHandshakeRecord(MsgConn* conn, const u8* record, u32 size, void* context) {
    // Byte 0 is the type, byte 1 the length of the whole record including these two bytes, and the
    // payload starts at byte 2.
    const u8 type = record[0];
    if (type == MSGCONN_RECORD_REPLY && conn->mode == MSGCONN_MODE_KEY_EXCHANGE &&
        size == MSGCONN_REPLY_RECORD_BYTES) {
        // This also switches the mode to encrypted, which ends the loop in Handshake; bytes after
        // the reply in the same block are then treated as enciphered. A callback that returns 0
        // refuses the connection even now.
        MsgConnStartCipher(conn, record + 2);
        return conn->callback ? conn->callback(context, 0) : 1;
    }
    if (type == MSGCONN_RECORD_ERROR && conn->mode == MSGCONN_MODE_KEY_EXCHANGE &&
        size >= MSGCONN_ERROR_RECORD_MIN_BYTES) {
        u32 code;
        std::memcpy(&code, record + 2, 4);
        LogMsgA(LOG_ERROR, "Msg: channel %u: the server refused the connection with error %u", conn->channelId, code);
        if (conn->callback)
            conn->callback(context, code);
        // The callback is told the code, but its result is ignored: an error record ends the
        // connection either way.
        return 0;
    }
    return MsgRefuseHandshake("Msg", conn, "record of type", type);
}

// Gathers handshake records from the block, which the transport may have cut
// anywhere; handles each one that is complete. 0 when one is refused.
u32 Handshake(MsgConn* conn, const u8** in, u32* left, void* context) {
    // Progress is kept in the connection, so a record may span calls. A 10-byte record cut 6 and 4
    // takes two header bytes and four more, returns 1 with handshakeBytes at 6, and on the next
    // block skips the header loop and takes the last four.
    while (conn->mode != MSGCONN_MODE_ENCRYPTED && *left) {
        while (conn->handshakeBytes < 2 && *left) {
            conn->handshake[conn->handshakeBytes++] = *(*in)++;
            --*left;
        }
        if (conn->handshakeBytes < 2)
            return 1;
        const u32 type = conn->handshake[0];
        const u32 length = conn->handshake[1];
        if (type > MSGCONN_RECORD_ERROR)
            return MsgRefuseHandshake("Msg", conn, "record of type", type);
        // The length includes the two header bytes already gathered; a length of 1 would make the
        // subtraction below wrap to a huge count.
        if (length < 2)
            return MsgRefuseHandshake("Msg", conn, "record length", length);
        const u32 take = std::min(length - conn->handshakeBytes, *left);
        std::memcpy(conn->handshake + conn->handshakeBytes, *in, take);
        conn->handshakeBytes += take;
        *in += take;
        *left -= take;
        if (conn->handshakeBytes < length)
            return 1;
        // Reset before the handler runs so that the next record starts at byte 0; the finished
        // record stays in the buffer for the handler to read.
        conn->handshakeBytes = 0;
        const u32 handled = conn->peer ? MsgPeerHandshakeRecord(conn, conn->handshake, length, context)
                                       : ClientHandshakeRecord(conn, conn->handshake, length, context);
        if (!handled)
            return 0;
    }
    return 1;
}

void WriteKeyMessage(MsgConn* conn) {
    if (!conn->keyMessageBytes)
        return;
    const u32 bytes = conn->keyMessageBytes;
    // Cleared before writing, so the key message goes out once even when a writer is set after the
    // socket has already carried it.
    conn->keyMessageBytes = 0;
    MsgConnWrite(conn, conn->keyMessage, bytes);
}

}  // namespace

void MsgSetEntropySource(MsgEntropyProc proc) {
    s_entropy = proc;
}

bool MsgHasEntropySource() {
    return s_entropy.load() != nullptr;
}

void MsgDrawEntropy(u32 bytes, void* buffer) {
    // Loaded once, so the pointer that is checked is the one that is called, even if the source is
    // replaced meanwhile.
    const MsgEntropyProc proc = s_entropy;
    ASSERTMSG(proc, "entropy source");
    proc(bytes, buffer);
}

MsgConn* MsgConnAlloc(ExeSocketHandle sock, u32 channelId, MsgChannel* channel, u32 maxRecvBytes,
                      MsgConnNotifyProc callback) {
    // A record of the largest message, with room to spare for a terminator.
    const u32 recordBytes = maxRecvBytes + 3 + sizeof(u32);
    void* block = MEMALLOC(sizeof(MsgConn) + recordBytes, MEM_FLAG_ZERO);
    MsgConn* conn = new (block) MsgConn{};
    conn->sock = sock;
    conn->channelId = channelId;
    conn->channel = channel;
    conn->mode = MSGCONN_MODE_KEY_EXCHANGE;
    conn->receiving = 1;
    conn->continuation = 1;
    conn->callback = callback;
    conn->recordBytes = recordBytes;
    // The record buffer lies directly behind the connection in the same block, so the single
    // MemFree in MsgConnDestroy releases both.
    conn->record = reinterpret_cast<u8*>(conn + 1);
    return conn;
}

MsgConn* MsgConnCreate(ExeSocketHandle sock, u32 channelId, MsgConnNotifyProc callback, u32 kxBytes,
                       const void* kxBlock, u32 seedBytes, const void* seed) {
    u32 maxRecvBytes = 0;
    MsgChannel* channel = MsgChannelAcquire(channelId, &maxRecvBytes);
    // Nothing has been allocated yet, so an unregistered channel needs no cleanup. Otherwise the
    // acquired reference belongs to the connection until MsgConnDestroy releases it.
    if (!channel)
        return nullptr;
    MsgConn* conn = MsgConnAlloc(sock, channelId, channel, maxRecvBytes, callback);
    // A given seed is cut to MSG_KEY_BYTES, and a shorter one leaves the remaining bytes zero.
    // Without one, an entropy source must have been set beforehand.
    if (seedBytes)
        std::memcpy(conn->keySeed, seed, std::min(seedBytes, MSG_KEY_BYTES));
    else
        MsgDrawEntropy(MSG_KEY_BYTES, conn->keySeed);

    TArray<u8> publicValue;
    // The seed goes in and is overwritten with the shared key part, which MsgConnStartCipher later
    // combines with the server's reply.
    MsgKeyExchange(kxBytes, kxBlock, conn->keySeed, &publicValue);
    conn->keyMessage[0] = MSGCONN_RECORD_KEY;
    // The length byte counts the header too: a 64-byte public value gives 66.
    conn->keyMessage[1] = u8(2 + publicValue.Count());
    if (publicValue.Count())
        std::memcpy(conn->keyMessage + 2, publicValue.Ptr(), publicValue.Count());
    conn->keyMessageBytes = 2 + publicValue.Count();
    // Without a socket the key message stays in the connection until MsgConnSetWriter sends it.
    if (sock)
        WriteKeyMessage(conn);
    return conn;
}

void MsgConnDestroy(MsgConn* conn, bool deleteSocket, u32 playerIndex) {
    ASSERTMSG(conn, "mc");
    MsgChannelRelease(conn->channel);
    if (deleteSocket && conn->sock)
        IoSocketDelete(conn->sock);
    if (playerIndex)
        MsgPropRemoveConn(conn, playerIndex);
    // The connection must be out of its queue before its fields are cleared and its memory is
    // freed.
    MsgQueueLeave(conn);
    // The keystreams and the key seed are the connection's secrets.
    std::memset(static_cast<void*>(conn), 0, sizeof(MsgConn));
    MemFree(conn);
}

// MsgConnReceive checks this flag before it looks at any bytes, so after one refusal all later
// blocks are rejected; nothing in this file sets it again.
void MsgConnFail(MsgConn* conn) {
    conn->receiving = 0;
}

u32 MsgConnReceive(MsgConn* conn, const void* bytes, u32 size, void* context) {
    ASSERTMSG(conn, "mc");
    // Counted before the check below, so blocks that arrive after a failure still show up in the
    // traffic.
    if (PropIsInteractive())
        MsgTrafficAdd(MSG_TRAFFIC_RECV, size + TRAFFIC_OVERHEAD_BYTES);
    if (!conn->receiving)
        return 0;
    const u8* in = static_cast<const u8*>(bytes);
    u32 left = size;
    if (!Handshake(conn, &in, &left, context)) {
        MsgConnFail(conn);
        return 0;
    }
    u8 plain[DECIPHER_BYTES];
    while (left) {
        const u32 n = std::min(left, DECIPHER_BYTES);
        // The keystream advances with each byte, so every byte must pass through exactly once and
        // in order, while the cuts between pieces do not matter: 10000 bytes go through as 4096,
        // 4096 and 1808.
        MsgKeystreamApply(&conn->recvKey, n, in, plain);
        conn->inCur = plain;
        conn->inEnd = plain + n;
        const u32 taken = MsgDispatchStream(conn, context);
        // The window points into the stack buffer, so it must not outlive this call. Nothing is
        // lost, because a successful dispatch has consumed the whole piece.
        conn->inCur = conn->inEnd = nullptr;
        if (!taken) {
            MsgConnFail(conn);
            return 0;
        }
        in += n;
        left -= n;
    }
    return 1;
}

// A writer takes precedence over the socket; with neither, the bytes go nowhere.
void MsgConnWrite(MsgConn* conn, const void* bytes, u32 size) {
    if (conn->writeProc)
        conn->writeProc(conn->writeParam, bytes, size);
    else if (conn->sock)
        IoSocketWrite(conn->sock, bytes, size);
}

void MsgConnSetWriter(MsgConn* conn, MsgConnWriteProc proc, void* param) {
    conn->writeProc = proc;
    conn->writeParam = param;
    WriteKeyMessage(conn);
}

void MsgConnAppend(MsgConn* conn, const void* bytes, u32 size) {
    const u8* from = static_cast<const u8*>(bytes);
    while (size) {
        // A full buffer is flushed at once, so there is room at the top of each pass and n is at
        // least 1. With 10 bytes of room and 25 to add, 10 are copied and flushed before the rest
        // follows.
        const u32 n = std::min<u32>(size, MSGCONN_SEGMENT_BYTES - conn->stagingBytes);
        std::memcpy(conn->staging + conn->stagingBytes, from, n);
        conn->stagingBytes += n;
        from += n;
        size -= n;
        if (conn->stagingBytes == MSGCONN_SEGMENT_BYTES)
            MsgConnFlush(conn);
    }
}

void MsgConnFlush(MsgConn* conn) {
    ASSERTMSG(conn, "mc");
    // Checked even when nothing is staged. During the handshake, messages may be appended as long
    // as they do not fill the segment.
    ASSERTMSG(conn->mode == MSGCONN_MODE_ENCRYPTED, "mc->mode == MSGCONN_MODE_ENCRYPTED");
    const u32 bytes = conn->stagingBytes;
    if (!bytes)
        return;
    u8 cipher[MSGCONN_SEGMENT_BYTES];
    MsgKeystreamApply(&conn->sendKey, bytes, conn->staging, cipher);
    // Emptied before the write, so a writer that calls back into a flush does not send the same
    // bytes again.
    conn->stagingBytes = 0;
    MsgConnWrite(conn, cipher, bytes);
    if (PropIsInteractive())
        MsgTrafficAdd(MSG_TRAFFIC_SEND, bytes + TRAFFIC_OVERHEAD_BYTES);
}

// Unlike MsgConnFlush, this may be called before the cipher has started, provided nothing is
// staged.
void MsgConnFlushIfPending(MsgConn* conn) {
    if (conn->stagingBytes)
        MsgConnFlush(conn);
}

void MsgConnSetNagle(MsgConn* conn, bool enable) {
    if (conn->sock)
        IoSocketSetNagle(conn->sock, enable);
}

void MsgConnSetQueue(MsgConn* conn, MsgQueue* queue) {
    // Leaving comes first, while the connection still records the queue it is in.
    MsgQueueLeave(conn);
    conn->queue = queue;
}

u32 MsgConnGetMode(const MsgConn* conn) {
    return conn->mode;
}

// Returns 0 so that handshake code can return the call itself; the connection is actually stopped
// by MsgConnReceive when it sees that 0.
u32 MsgRefuseHandshake(const char* side, MsgConn* conn, const char* what, u32 value) {
    LogMsgA(LOG_ERROR, "%s: channel %u: %s %u in the handshake; the connection is refused", side, conn->channelId,
            what, value);
    return 0;
}
