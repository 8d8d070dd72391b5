// The message layer: message descriptors, the wire codec, channels and the
// enciphered message connections to the auth and game servers.
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

//============================================================================
// Field codes and descriptors
//============================================================================
// A field code (MsgFieldCmd): bits 0-3 the field type, bits 4-7 the
// element-size index k (elements of 1 << k bytes), bits 8 and up the count.
using MsgFieldCmd = u32;

// Field types (MsgField).
enum : u32 {
    MSG_FIELD_DWORD = 0,      // one 32-bit word
    MSG_FIELD_FLOAT = 1,      // one 32-bit float
    MSG_FIELD_VECTOR2 = 2,    // two floats
    MSG_FIELD_VECTOR3 = 3,    // three 32-bit words
    MSG_FIELD_UINT = 4,       // unsigned integer of count bytes (1 to 4) in a dword
    MSG_FIELD_BYTES = 5,      // count raw bytes
    MSG_FIELD_VAR = 6,        // the buffer of the preceding MSG_FIELD_VAR_COUNT
    MSG_FIELD_WSTRING = 7,    // UTF-16 buffer of count units, zero-terminated
    MSG_FIELD_UINT_ALT = 8,   // as MSG_FIELD_UINT
    MSG_FIELD_HASH = 9,       // as MSG_FIELD_BYTES (digests)
    MSG_FIELD_VAR_ALT = 10,   // as MSG_FIELD_VAR
    MSG_FIELD_VAR_COUNT = 11, // element count of the variable field that follows
    MSG_FIELD_STRUCT = 12,    // repeat count, then the item fields once per repeat
    MSG_FIELD_TYPES = 13,

    // Older names still used by the agent module.
    MSG_FIELD_TYPE_WORD = MSG_FIELD_FLOAT,
    MSG_FIELD_TYPE_PAIR = MSG_FIELD_VECTOR2,
    MSG_FIELD_TYPE_UINT = MSG_FIELD_UINT,
};
constexpr u32 MSG_FIELD_TYPE_GET(u32 code) { return code & 0xF; }
constexpr u32 MSG_FIELD_INDEX_GET(u32 code) { return (code >> 4) & 0xF; }
constexpr u32 MSG_FIELD_COUNT_GET(u32 code) { return code >> 8; }
constexpr u32 MSG_FIELD_CODE(u32 type, u32 index, u32 count) { return count << 8 | index << 4 | type; }

constexpr u32 MSG_MAX_BUFFER_SIZE = 8192;       // largest unpacked record
constexpr u32 MSG_FIELD_MAX_STRUCT_COUNT = 128; // largest repeat count
// Field limits by direction (bytes per field) for side key 0.
constexpr u32 MSG_FIELD_LIMIT_SEND = 512;
constexpr u32 MSG_FIELD_LIMIT_RECV = 4096;

// The notation of the message tables: each token is one field code, MSG_A
// two (the count and the buffer that follows it).
constexpr u32 MSG_W1 = 0x10;    // w:1
constexpr u32 MSG_W5 = 0x50;    // w:5
constexpr u32 MSG_F = 0x1;      // f
constexpr u32 MSG_F_2 = 0x21;   // f:2
constexpr u32 MSG_F2 = 0x2;     // f2
constexpr u32 MSG_F2_1 = 0x12;  // f2:1
constexpr u32 MSG_F3 = 0x3;     // f3
constexpr u32 MSG_U8 = 0x104;   // uint8
constexpr u32 MSG_U16 = 0x204;  // uint16
constexpr u32 MSG_U32 = 0x404;  // uint32
constexpr u32 MSG_B(u32 n) { return n << 8 | 0x5; }   // b[N]
constexpr u32 MSG_H(u32 n) { return n << 8 | 0x9; }   // h[N]
constexpr u32 MSG_S(u32 n) { return n << 8 | 0x17; }  // s[N]
constexpr u32 MSG_R(u32 n) { return n << 8 | 0xC; }   // r[N]{ item codes follow }
constexpr u32 MsgArrayCountCode(u32 elementBytes, u32 n) {
    return n << 8 | (elementBytes == 1 ? 0u : elementBytes == 2 ? 1u : elementBytes == 4 ? 2u : 3u) << 4 | 0xB;
}
// aE[N]: element size E (1, 2, 4 or 8 bytes), at most N elements.
#define MSG_A(E, N) MsgArrayCountCode((E), (N)), 0x6u

// The common field codes, kept in the layer's data for the agent's format
// initialiser.
extern const u32 g_msgFieldU32;     // 0x404
extern const u32 g_msgFieldU16;     // 0x204
extern const u32 g_msgFieldU8;      // 0x104
extern const u32 g_msgFieldWord;    // 0x1
extern const u32 g_msgFieldWord2;   // 0x21
extern const u32 g_msgFieldPair;    // 0x2
extern const u32 g_msgFieldPoint;   // 0x12, x and y as floats

// Receives a decoded record (its message id word first) and the context the
// receiving caller passed to MsgConnReceive; nonzero when handled. Returning
// 0 fails the stream and the connection stops taking input.
using MsgHandler = u32 (*)(const u32* record, void* context);

// A descriptor is {message id, field codes...}; count counts the id word.
struct MsgSendDef {
    const u32* cmds;
    u32 count;
};
struct MsgRecvDef {
    const u32* cmds;
    u32 count;
    MsgHandler dispatch;
};

// Largest unpacked record of a descriptor with the given per-field limit.
// Fatal, with the layer's assertion texts, on a descriptor that breaks the
// field rules.
u32 MsgDescriptorMaxBytes(const u32* cmds, u32 count, u32 maxFieldBytes);

//============================================================================
// Channels
//============================================================================
enum : u32 {
    MSG_CHANNEL_GAME = 0,
    MSG_CHANNEL_AUTH = 3,
};
struct MsgChannel;

// Adds both tables (either may be empty) to the channel (channel id, side
// key), creating it at the first registration. Fatal: a zero count
// ("msgs[i].count"), an id taken ("!dst->count"), a receive definition
// without a handler ("src->dispatch"), a record above MSG_MAX_BUFFER_SIZE, a
// channel in use by a connection.
void MsgChannelRegister(u32 channelId, u32 sideKey, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                        u32 recvCount);
// Fatal for an id beyond the table or an empty slot.
const MsgSendDef* MsgChannelGetSendDef(const MsgChannel* channel, u32 messageId);
// Null for an id beyond the table or an empty slot.
const MsgRecvDef* MsgChannelGetRecvDef(const MsgChannel* channel, u32 messageId);
// The channel of side key 0 with a new reference, or null when nothing was
// registered for the id; maxRecvBytes (may be null) gets its largest record.
MsgChannel* MsgChannelAcquire(u32 channelId, u32* maxRecvBytes);
void MsgChannelRelease(MsgChannel* channel);
// Drops the registry's reference: every definition of the channel goes
// once the last connection releases it.
void MsgChannelUnregister(u32 channelId);
// Registry teardown at exit.
void MsgChannelDestroyAll();
// A client module's tables on a channel of side key 0: its receive rows are
// constant data without handlers, and each is registered with
// handlers[id - firstRecvId] (fatal for an id outside the handlers).
void MsgChannelRegisterModule(u32 channelId, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                              u32 recvCount, const MsgHandler* handlers, u32 firstRecvId, u32 handlerCount);
// The same as a start-up step: tables that are on the channel already (a step
// run twice) stay as they are; after the channel was dropped they are
// registered anew.
void MsgChannelRegisterModuleOnce(u32 channelId, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                                  u32 recvCount, const MsgHandler* handlers, u32 firstRecvId, u32 handlerCount);

// A module's table rows, one per descriptor array; receive rows get their
// handler at registration.
#define MSG_SEND_DEF(cmds) MsgSendDef{(cmds), u32(arrsize(cmds))}
#define MSG_RECV_DEF(cmds) MsgRecvDef{(cmds), u32(arrsize(cmds)), nullptr}

// The handler of a received message whose receiver is not built yet: a
// throttled log line with its id, and the connection goes on.
u32 MsgRecvNotHandled(const u32* record, void* context);
// The handler of a message the server sends that the client has no use for.
u32 MsgRecvIgnore(const u32* record, void* context);

// Reads a decoded record field by field after its id word: each number,
// agent or float a word, bytes and strings at their full field size, an
// array its count word and then its whole buffer.
class MsgRecordReader {
public:
    explicit MsgRecordReader(const u32* record) : m_at(reinterpret_cast<const u8*>(record + 1)) {}
    u32 U32() {
        u32 value;
        std::memcpy(&value, m_at, sizeof(value));
        m_at += sizeof(value);
        return value;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    void Bytes(void* out, u32 bytes) {
        std::memcpy(out, m_at, bytes);
        m_at += bytes;
    }
    // The field's zero-terminated text (the decoder terminates it).
    const wchar* Str(u32 chars) {
        const auto* text = reinterpret_cast<const wchar*>(m_at);
        m_at += chars * sizeof(wchar);
        return text;
    }
    // An array field of at most maxCount elements: its count, and its elements.
    template <typename T>
    const T* Array(u32 maxCount, u32* count) {
        *count = U32();
        const auto* elements = reinterpret_cast<const T*>(m_at);
        m_at += maxCount * sizeof(T);
        return elements;
    }

private:
    const u8* m_at;
};

// A client module's handler array before its receivers take their entries.
template <u32 N>
constexpr std::array<MsgHandler, N> MsgHandlersNotHandled() {
    std::array<MsgHandler, N> handlers{};
    handlers.fill(MsgRecvNotHandled);
    return handlers;
}

// A received message's entry in a client module's handler array.
struct MsgHandlerRow {
    u32 msgId;
    MsgHandler handler;
};

// A client module's handler array, indexed by id - FIRST: fill in every
// entry, then each row's handler in order. In a constant initialiser an id
// outside the span fails the build.
template <u32 FIRST, u32 N>
constexpr std::array<MsgHandler, N> MsgHandlersFromRows(MsgHandler fill, std::initializer_list<MsgHandlerRow> rows) {
    std::array<MsgHandler, N> handlers{};
    handlers.fill(fill);
    for (const MsgHandlerRow& row : rows)
        handlers[row.msgId - FIRST] = row.handler;
    return handlers;
}

//============================================================================
// Connections
//============================================================================
enum : u32 {
    MSGCONN_MODE_KEY_EXCHANGE = 1,
    MSGCONN_MODE_ENCRYPTED = 2,
    MSGCONN_SEGMENT_BYTES = 1460,  // staging buffer: one TCP segment
    MSGCONN_NEW_BATCH = 0x80000000u,  // high bit of a send's byte count
};
struct MsgConn;
struct MsgQueue;  // msgQ: a flush queue

// Called with (context, 0) when the key agreement finished and with the
// server's error code when it refused; the result is the receive's result
// for that record.
using MsgConnNotifyProc = u32 (*)(void* context, u32 code);

// Null when the channel is not registered. seedBytes 0 draws the 20-byte
// seed from the entropy source (fatal while none is set). With a socket, the client's key message is
// written at once.
MsgConn* MsgConnCreate(ExeSocketHandle sock, u32 channelId, MsgConnNotifyProc callback, u32 kxBytes,
                       const void* kxBlock, u32 seedBytes, const void* seed);
// deleteSocket: IoSocketDelete as well; playerIndex nonzero clears that slot
// of the message property record. Pending bytes are discarded.
void MsgConnDestroy(MsgConn* conn, bool deleteSocket, u32 playerIndex);
// One received block: 1 when taken, 0 when the connection failed (it then
// refuses all further input; the owner disconnects).
u32 MsgConnReceive(MsgConn* conn, const void* bytes, u32 size, void* context);
// bytes: the record's size (MSGCONN_NEW_BATCH may be or-ed in). Dropped
// silently before the key agreement has finished.
void MsgConnSend(MsgConn* conn, u32 bytes, const void* record);
// The argument form: the id, then one entry per field (two for a 2-D and
// three for a 3-D vector) holding the value, or a pointer to the bytes or the
// zero-terminated string; a repeat group is its count and exactly that many
// items. count is the number of entries (MSGCONN_NEW_BATCH may be or-ed in).
void MsgConnSendDwords(MsgConn* conn, const uintptr_t* msg, u32 count);
void MsgConnFlush(MsgConn* conn);
void MsgConnFlushIfPending(MsgConn* conn);
void MsgConnSetNagle(MsgConn* conn, bool enable);
void MsgConnSetQueue(MsgConn* conn, MsgQueue* queue);
u32 MsgConnGetMode(const MsgConn* conn);
// The source of key seeds for connections created with seedBytes 0: fills
// the buffer with the given number of bytes. Null until the program sets it.
using MsgEntropyProc = void (*)(u32 bytes, void* buffer);
void MsgSetEntropySource(MsgEntropyProc proc);

MsgQueue* MsgQueueCreate(u32 intervalMs);
void MsgQueueFree(MsgQueue* queue);
void MsgQueueSetInterval(MsgQueue* queue, u32 intervalMs);
void MsgQueueFlushAll(MsgQueue* queue);
// Seconds until the next flush is due: negative when overdue, +infinity
// while nothing is pending.
float MsgQueueTimeUntilFlush(const MsgQueue* queue);

//============================================================================
// Key agreement and keystreams
//============================================================================
constexpr u32 MSG_KX_BLOCK_BYTES = 136;  // version, generator, prime, server public value
constexpr u32 MSG_KEY_BYTES = 20;

// The key-exchange block the connections use: the setting's value (272
// hexadecimal digits under OS_SETTINGS_KEY) when it holds a block of
// version 1, else the built-in default. The bytes stay valid until the
// calling thread's next call.
#define MSG_KX_SETTING_VALUE u"KeyExchange"
const u8* MsgKeyExchangeGetBlock(u32* bytes);
// Computes the client's key part (the 20 low bytes of the shared value) into
// keySeed, which holds the random seed on entry, and the client's public
// value (little-endian). Does nothing unless blockBytes is 136 and the
// version is 1.
void MsgKeyExchange(u32 blockBytes, const void* block, u8 keySeed[MSG_KEY_BYTES], TArray<u8>* publicValue);

// One direction's keystream.
struct MsgKeystream {
    u32 i;
    u32 j;
    u8 S[256];
};
// Keys a keystream from a key value of at most 20 bytes (the server's reply
// XOR the client's key part), through the key mixing step.
void MsgKeystreamSetKey(MsgKeystream* state, u32 keyBytes, const void* key);
void MsgKeystreamApply(MsgKeystream* state, u32 size, const void* in, void* out);

//============================================================================
// Traffic counters
//============================================================================
enum : u32 {
    MSG_TRAFFIC_RECV = 0,
    MSG_TRAFFIC_SEND = 1,
};
void MsgTrafficAdd(u32 counter, u32 bytes);
// Bytes per second over the last few seconds.
u32 MsgTrafficGetRate(u32 counter);

// The module's start-up step: the channel and counter locks, property slot 9.
void MsgStaticInit();

//============================================================================
// The server side, used by the test peer
//============================================================================
// A peer speaks a client channel from the other end: what the client sends it
// receives and the other way round. The client's ids arrive with bit 15 (the
// continuation flag) set or clear; the peer's ids never carry it.

// Registers on (channelId, sideKey != 0) the mirror of the client's channel
// as registered so far: the client's receive definitions become the peer's
// send definitions and its send definitions the peer's receive definitions,
// all dispatching to dispatch (which switches on the id in record[0]).
void MsgChannelRegisterPeer(u32 channelId, u32 sideKey, MsgHandler dispatch);

// A server-side connection on the mirror channel (null when it is not
// registered). It waits for the client's key message, answers with the key
// reply (replySeed: 20 bytes, or null for bytes of the entropy source or,
// without one, of its own generator), keys both keystreams as the client does
// and calls callback with (context, 0). privateExponent is the server's
// private value (little-endian) that matches the block's public value.
MsgConn* MsgConnCreatePeer(ExeSocketHandle sock, u32 channelId, u32 sideKey, MsgConnNotifyProc callback,
                           u32 privateBytes, const void* privateExponent, u32 kxBytes, const void* kxBlock,
                           const void* replySeed);
// Fault scripts: an error record with the code (before the key agreement
// has finished), and raw bytes, enciphered with the send keystream when
// asked. Both flush pending messages first, so the stream stays in order.
void MsgConnPeerSendError(MsgConn* conn, u32 code);
// Tests, fuzz targets and the test peer: flushed bytes and the client's key
// message go to proc instead of a socket (the key message at once, if still
// unwritten).
using MsgConnWriteProc = void (*)(void* param, const void* bytes, u32 size);
void MsgConnSetWriter(MsgConn* conn, MsgConnWriteProc proc, void* param);
void MsgConnWriteRaw(MsgConn* conn, u32 bytes, const void* data, bool encipher);
