// The server side of a channel, for the test peer: the mirror of the
// client's definitions and the server's half of the key agreement.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "MsgConnInt.h"
#include "MsgInt.h"

namespace {

// Reply bytes for a peer given neither a seed nor an entropy source.
void OwnReplySeed(u8 reply[MSG_KEY_BYTES]) {
    static std::atomic<u32> s_draws{0};
    // The counter gives each call its own number, and multiplying by an odd constant keeps
    // different numbers different in 32 bits. Two calls within the same clock tick therefore still
    // get different seeds.
    BigNum seed(u32(ExeTimeGetFileTime()) ^ (++s_draws * 0x9E3779B9u));
    BigNum value;
    value.Random(MSG_KEY_BYTES * 8, &seed);
    MsgSharedKeyPart(value, reply);
}

}  // namespace

// Swaps the directions: what the client receives the peer sends, and the reverse. The client's
// channel must be registered first, as its definitions are the source. The new entries point at
// the same code arrays, and each received message goes to the one dispatch handler.
void MsgChannelRegisterPeer(u32 channelId, u32 sideKey, MsgHandler dispatch) {
    ASSERTMSG(sideKey, "sideKey");
    ASSERTMSG(dispatch, "dispatch");
    MsgChannel* client = MsgChannelAcquire(channelId, nullptr);
    ASSERTMSG(client, "client channel");
    std::vector<MsgSendDef> send;
    std::vector<MsgRecvDef> recv;
    for (u32 id = 0; id <= MSGCONN_ID_MASK; ++id) {
        if (const MsgRecvDef* def = MsgChannelGetRecvDef(client, id))
            send.push_back({def->cmds, def->count});
        if (MsgChannelHasSendDef(client, id)) {
            const MsgSendDef* def = MsgChannelGetSendDef(client, id);
            recv.push_back({def->cmds, def->count, dispatch});
        }
    }
    MsgChannelRelease(client);
    MsgChannelRegister(channelId, sideKey, send.data(), u32(send.size()), recv.data(), u32(recv.size()));
}

// Makes the server end of a connection, or returns null when that side of the channel is not
// registered. The private exponent and key-exchange block are copied, so the caller may release
// them afterwards. A replySeed, if given, must hold MSG_KEY_BYTES bytes.
MsgConn* MsgConnCreatePeer(ExeSocketHandle sock, u32 channelId, u32 sideKey, MsgConnNotifyProc callback,
                           u32 privateBytes, const void* privateExponent, u32 kxBytes, const void* kxBlock,
                           const void* replySeed) {
    ASSERTMSG(privateBytes && privateBytes <= MSGCONN_PUBLIC_MAX_BYTES, "privateBytes");
    ASSERTMSG(kxBytes == MSG_KX_BLOCK_BYTES, "kxBytes == MSG_KX_BLOCK_BYTES");
    u32 maxRecvBytes = 0;
    MsgChannel* channel = MsgChannelAcquireSide(channelId, sideKey, &maxRecvBytes);
    if (!channel)
        return nullptr;
    MsgConn* conn = MsgConnAlloc(sock, channelId, channel, maxRecvBytes, callback);
    conn->peer = true;
    // BeginMessage sets the flag from peer after each id, so starting at zero keeps it clear for
    // the connection's whole life.
    conn->continuation = 0;
    std::memcpy(conn->privateExponent, privateExponent, privateBytes);
    conn->privateBytes = privateBytes;
    std::memcpy(conn->kxBlock, kxBlock, kxBytes);
    conn->kxBytes = kxBytes;
    if (replySeed)
        std::memcpy(conn->replySeed, replySeed, MSG_KEY_BYTES);
    else if (MsgHasEntropySource())
        MsgDrawEntropy(MSG_KEY_BYTES, conn->replySeed);
    else
        OwnReplySeed(conn->replySeed);
    return conn;
}

// Answers the client's key record, which is accepted only during the key exchange. The result is
// the callback's, or 1 when there is none.
u32 MsgPeerHandshakeRecord(MsgConn* conn, const u8* record, u32 size, void* context) {
    if (record[0] != MSGCONN_RECORD_KEY || conn->mode != MSGCONN_MODE_KEY_EXCHANGE)
        return MsgRefuseHandshake("Msg peer", conn, "record of type", record[0]);
    // Two header bytes, type and size, precede the public value. A size of 1 would wrap to a huge
    // number and be refused by the next check.
    const u32 bodyBytes = size - 2;
    if (bodyBytes > MSGCONN_PUBLIC_MAX_BYTES)
        return MsgRefuseHandshake("Msg peer", conn, "public value of bytes", bodyBytes);
    u32 generator = 0;
    BigNum prime;
    BigNum serverPublic;
    if (!MsgKeyBlockRead(conn->kxBytes, conn->kxBlock, &generator, &prime, &serverPublic))
        return MsgRefuseHandshake("Msg peer", conn, "key-exchange block of bytes", conn->kxBytes);
    BigNum clientPublic(bodyBytes, record + 2);
    BigNum exponent(conn->privateBytes, conn->privateExponent);
    BigNum shared;
    // Raises the client's value to the private exponent modulo the block's prime; part of the
    // result becomes the key seed.
    shared.ModExp(clientPublic, exponent, prime);
    MsgSharedKeyPart(shared, conn->keySeed);

    u8 reply[MSGCONN_REPLY_RECORD_BYTES] = {MSGCONN_RECORD_REPLY, MSGCONN_REPLY_RECORD_BYTES};
    std::memcpy(reply + 2, conn->replySeed, MSG_KEY_BYTES);
    MsgConnWrite(conn, reply, sizeof(reply));
    // Must follow the write of the reply: the record carries the seed in the clear, and the cipher
    // starts from that same seed.
    MsgConnStartCipher(conn, conn->replySeed);
    return conn->callback ? conn->callback(context, 0) : 1;
}

void MsgConnPeerSendError(MsgConn* conn, u32 code) {
    // The code goes low byte first: 0x0102 becomes 02 01 00 00.
    const u8 record[MSGCONN_ERROR_RECORD_MIN_BYTES] = {MSGCONN_RECORD_ERROR, MSGCONN_ERROR_RECORD_MIN_BYTES, u8(code),
                                                       u8(code >> 8), u8(code >> 16), u8(code >> 24)};
    MsgConnWriteRaw(conn, sizeof(record), record, false);
}

void MsgConnWriteRaw(MsgConn* conn, u32 bytes, const void* data, bool encipher) {
    // Messages already staged go out first, so the raw bytes cannot overtake them.
    if (conn->mode == MSGCONN_MODE_ENCRYPTED)
        MsgConnFlushIfPending(conn);
    if (!encipher) {
        MsgConnWrite(conn, data, bytes);
        return;
    }
    ASSERTMSG(conn->mode == MSGCONN_MODE_ENCRYPTED, "mc->mode == MSGCONN_MODE_ENCRYPTED");
    const u8* from = static_cast<const u8*>(data);
    u8 cipher[MSGCONN_SEGMENT_BYTES];
    // Works in pieces of at most one segment, through a local buffer that leaves the caller's data
    // unchanged. Two and a half segments make three writes; zero bytes make none.
    while (bytes) {
        const u32 n = std::min<u32>(bytes, MSGCONN_SEGMENT_BYTES);
        MsgKeystreamApply(&conn->sendKey, n, from, cipher);
        MsgConnWrite(conn, cipher, n);
        from += n;
        bytes -= n;
    }
}
