// The message layer as the other modules use it: message formats and their
// registration on a channel.
#pragma once

#include "Base/Rtl/RtlTypes.h"

// A field code of a message format (MsgFieldCmd): bits 0-3 the field type,
// bits 4-7 the element-size index, bits 8 and up the count.
enum : u32 {
    MSG_FIELD_TYPE_WORD = 1,  // one 32-bit word
    MSG_FIELD_TYPE_PAIR = 2,  // two 32-bit words
    MSG_FIELD_TYPE_UINT = 4,  // unsigned integer of count bytes (1 to 4) in a 32-bit slot
};
constexpr u32 MSG_FIELD_TYPE_GET(u32 code) { return code & 0xF; }
constexpr u32 MSG_FIELD_INDEX_GET(u32 code) { return (code >> 4) & 0xF; }
constexpr u32 MSG_FIELD_COUNT_GET(u32 code) { return code >> 8; }

// Largest unpacked message.
constexpr u32 MSG_MAX_BUFFER_SIZE = 8192;

// The common field codes, kept in the layer's data for the format initialisers.
extern const u32 g_msgFieldU32;     // 0x404
extern const u32 g_msgFieldU16;     // 0x204
extern const u32 g_msgFieldU8;      // 0x104
extern const u32 g_msgFieldWord;    // 0x1
extern const u32 g_msgFieldWord2;   // 0x21
extern const u32 g_msgFieldPair;    // 0x2
extern const u32 g_msgFieldPoint;   // 0x12, x and y as floats

// Takes the unpacked record, its message id word first; nonzero when handled.
using MsgHandler = u32 (*)(const u32* record);

// A format is {message id, field codes...}; count counts the id word.
struct MsgSendDef {
    const u32* format;
    u32 count;
};
struct MsgRecvDef {
    const u32* format;
    u32 count;
    MsgHandler dispatch;
};

// Registers definitions on a channel. The formats are read at once, so they
// must be complete. Fatal: a zero count ("msgs[i].count"), an id taken
// ("!dst->count"), a receive definition without a handler ("src->dispatch"),
// a message larger than MSG_MAX_BUFFER_SIZE unpacked.
void MsgChannelRegister(u32 channel, u32 flags, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                        u32 recvCount);
