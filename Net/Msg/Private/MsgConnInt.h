// The connection record and the pieces of the layer that share it.
#pragma once

#include "Net/Msg/Msg.h"
#include "Base/Crypt/Crypt.h"

constexpr u32 MSGCONN_HANDSHAKE_MAX_BYTES = 255;  // a record's length is one byte
constexpr u32 MSGCONN_PUBLIC_MAX_BYTES = 64;
constexpr u32 MSGCONN_ID_MASK = 0x7FFF;
constexpr u32 MSGCONN_CONTINUATION_BIT = 0x8000;

enum : u8 {
    MSGCONN_RECORD_KEY = 0,    // client key message
    MSGCONN_RECORD_REPLY = 1,  // server key reply
    MSGCONN_RECORD_ERROR = 2,  // server error
};
constexpr u32 MSGCONN_REPLY_RECORD_BYTES = 2 + MSG_KEY_BYTES;
constexpr u32 MSGCONN_ERROR_RECORD_MIN_BYTES = 6;

struct MsgConn {
    ExeSocketHandle sock;
    u32 channelId;
    MsgChannel* channel;
    MsgConn* queuePrev;  // pending list of the flush queue
    MsgConn* queueNext;
    MsgQueue* queue;
    bool queued;  // in the pending list

    // Decoder state: the message being decoded and where in it.
    const MsgRecvDef* recvDef;
    const u32* recvCmd;
    const u32* recvCmdEnd;
    const u32* recvStructItem;
    u32 recvFieldOffset;
    u32 recvFieldBytes;
    u32 recvFieldMaxBytes;
    u32 recvStructCount;
    u8* recvOut;

    u32 receiving;
    u32 stagingBytes;

    // Bit reader: the input window, and the bytes of a value cut off by its end.
    const u8* inCur;
    const u8* inEnd;
    u32 accum;
    u32 accumBits;

    u32 continuation;
    u32 currentMsgId;
    u32 mode;
    MsgConnNotifyProc callback;
    u8 keySeed[MSG_KEY_BYTES];
    MsgKeystream recvKey;
    MsgKeystream sendKey;

    // A handshake record cut by the transport, kept until the rest arrives.
    u8 handshake[MSGCONN_HANDSHAKE_MAX_BYTES];
    u32 handshakeBytes;
    // The client's key message until it is written.
    u8 keyMessage[2 + MSGCONN_PUBLIC_MAX_BYTES];
    u32 keyMessageBytes;

    // Server side (test peer).
    bool peer;
    u8 replySeed[MSG_KEY_BYTES];
    u8 kxBlock[MSG_KX_BLOCK_BYTES];
    u32 kxBytes;
    u8 privateExponent[MSGCONN_PUBLIC_MAX_BYTES];
    u32 privateBytes;

    MsgConnWriteProc writeProc;
    void* writeParam;

    u32 recordBytes;
    u8* record;  // recordBytes, behind the staging buffer
    u8 staging[MSGCONN_SEGMENT_BYTES];
};

// Shared by the client and the peer connections.
MsgConn* MsgConnAlloc(ExeSocketHandle sock, u32 channelId, MsgChannel* channel, u32 maxRecvBytes,
                      MsgConnNotifyProc callback);
void MsgConnWrite(MsgConn* conn, const void* bytes, u32 size);
void MsgConnFail(MsgConn* conn);
// Keys both keystreams from the server's reply XOR the client's key part.
void MsgConnStartCipher(MsgConn* conn, const u8 reply[MSG_KEY_BYTES]);
// The peer's handling of one complete handshake record; 0 refuses it.
u32 MsgPeerHandshakeRecord(MsgConn* conn, const u8* record, u32 size, void* context);

// The stream decoder over the connection's input window (inCur..inEnd): 1
// when the window is used up, 0 when the stream is malformed or a handler
// refused a message (logged with the channel and the message id).
u32 MsgDispatchStream(MsgConn* conn, void* context);
void MsgConnAppend(MsgConn* conn, const void* bytes, u32 size);
void MsgQueueMarkPending(MsgConn* conn);
void MsgQueueLeave(MsgConn* conn);

// The shared value's key part: the first 20 bytes of its export, zero-filled.
void MsgSharedKeyPart(const BigNum& shared, u8 keyPart[MSG_KEY_BYTES]);
// Reads a block of version 1: generator, prime and server public value.
bool MsgKeyBlockRead(u32 blockBytes, const void* block, u32* generator, BigNum* prime, BigNum* serverPublic);
void MsgDrawEntropy(u32 bytes, void* buffer);
// Logs why a handshake is refused ("<side>: channel n: <what> <value> in the
// handshake; ..."), and returns 0 for the record handler to return.
u32 MsgRefuseHandshake(const char* side, MsgConn* conn, const char* what, u32 value);
bool MsgHasEntropySource();

// Slot 9: the message property record.
void MsgPropRemoveConn(MsgConn* conn, u32 playerId);
void* MsgPropCreate();
void MsgPropDestroy(void* object);
void MsgTrafficReset();  // tests

