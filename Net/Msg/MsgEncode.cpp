// The encoder: message records, in their struct or argument form, become the
// wire form in the connection's staging buffer.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "MsgConnInt.h"

namespace {

// Ends the program when a record or argument list does not fit its definition. The bounds checks
// in both send functions rely on it not returning, as the read follows directly.
[[noreturn]] void DefErr(u32 id) {
    ErrFatalf("MsgDefErr: %u", id & MSGCONN_ID_MASK);
}

// Writes the low bytes of value first, whatever the host's byte order. At most 4 bytes may be
// asked for, and higher bits are dropped silently: 0x12345 in 2 bytes goes out as 45 23.
void PutLe(MsgConn* conn, u32 value, u32 bytes) {
    u8 le[4] = {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)};
    MsgConnAppend(conn, le, bytes);
}

// The string's length up to its terminator, looked for only inside its
// buffer of maxChars units; a buffer without one reports maxChars.
u32 BoundedStrLen(const void* str, u32 maxChars) {
    const u8* units = static_cast<const u8*>(str);  // records need not align their strings
    u32 len = 0;
    // A unit ends the string only when both its bytes are zero, so 0x0100 with its zero low byte
    // does not.
    while (len < maxChars && (units[2 * len] | units[2 * len + 1]))
        ++len;
    return len;
}

// The 4-byte words of a fixed field: one for a dword or float, else its type's count.
u32 FixedWords(u32 type) {
    // Relies on the type codes of float and the two vectors being 1, 2 and 3, which must agree
    // with the 4, 8 and 12 bytes in MsgDescriptorMaxBytes.
    return type == MSG_FIELD_DWORD ? 1 : type;
}

// A string field of n units: its length, then its units up to the terminator.
void PutString(MsgConn* mc, const void* str, u32 n) {
    const u32 len = BoundedStrLen(str, n);
    // A length equal to n means that no terminator was found, so a field of n units carries at
    // most n - 1.
    ASSERTMSG(len < n, "strLen < MSG_FIELD_COUNT_GET(*cmd)");
    PutLe(mc, len, 2);
    MsgConnAppend(mc, str, len * sizeof(wchar));
}

// The count has one byte on the wire, so it is checked against the descriptor's maximum before it
// is cut down.
void PutStructCount(MsgConn* mc, u32 count, u32 n) {
    ASSERTMSG(count <= n, "structCount <= MSG_FIELD_COUNT_GET(*cmd)");
    PutLe(mc, count, 1);
}

// Writes the id and returns its definition's codes; null when the message is
// dropped because the key agreement has not finished.
const MsgSendDef* BeginMessage(MsgConn* mc, u32 id) {
    if (mc->mode != MSGCONN_MODE_ENCRYPTED)
        return nullptr;
    const MsgSendDef* def = MsgChannelGetSendDef(mc->channel, id);
    // Only the low 16 bits travel. On the client side the first message after a new batch goes
    // without the continuation bit and the later ones carry it.
    u32 wireId = id & 0xFFFF;
    if (mc->continuation)
        wireId |= MSGCONN_CONTINUATION_BIT;
    // Server-to-client ids never carry the flag.
    mc->continuation = !mc->peer;
    PutLe(mc, wireId, 2);
    return def;
}

// The batch flag rides in the caller's size or count, so it must be stripped before that value is
// compared with anything. The flag takes effect even if BeginMessage then drops the message.
void TakeNewBatch(MsgConn* mc, u32* value) {
    if (*value & MSGCONN_NEW_BATCH)
        mc->continuation = 0;
    *value &= ~MSGCONN_NEW_BATCH;
}

// The repeat group's progress while its items are written.
struct RepeatWalk {
    // First code of the item, to which the walk returns for each further item.
    const u32* item = nullptr;
    // Items still to finish, counting the one being written.
    u32 left = 0;
};

}  // namespace

// Sends a record laid out in memory: a 4-byte id, then each field at its full size. The read
// position moves by the room a field has in the record, while the wire gets only the part in use.
void MsgConnSend(MsgConn* mc, u32 bytes, const void* data) {
    ASSERTMSG(mc, "mc");
    ASSERTMSG(data, "data");
    TakeNewBatch(mc, &bytes);
    ASSERTMSG(bytes >= sizeof(u32), "bytes >= sizeof(dword)");
    const u8* rec = static_cast<const u8*>(data);
    u32 id;
    std::memcpy(&id, rec, 4);
    const MsgSendDef* def = BeginMessage(mc, id);
    if (!def)
        return;

    // The subtraction cannot wrap: pos starts within the record, and each step inside the loop is
    // checked before it is taken. The one unchecked jump, over unused items, ends the loop.
    auto need = [&](u32 pos, u32 n) {
        if (n > bytes - pos)
            DefErr(id);
    };
    auto dword = [&](u32 pos) {
        u32 value;
        std::memcpy(&value, rec + pos, 4);
        return value;
    };
    u32 pos = 4;
    u32 varBytes = 0;
    u32 varMaxBytes = 0;
    RepeatWalk repeat;
    u32 itemsStart = 0;
    u32 items = 0;
    u32 maxItems = 0;
    const u32* cmd = def->cmds + 1;
    const u32* end = def->cmds + def->count;
    while (cmd < end) {
        const u32 code = *cmd;
        const u32 n = MSG_FIELD_COUNT_GET(code);
        switch (MSG_FIELD_TYPE_GET(code)) {
        case MSG_FIELD_DWORD:
        case MSG_FIELD_FLOAT:
        case MSG_FIELD_VECTOR2:
        case MSG_FIELD_VECTOR3: {
            const u32 size = 4 * FixedWords(MSG_FIELD_TYPE_GET(code));
            need(pos, size);
            MsgConnAppend(mc, rec + pos, size);
            pos += size;
            break;
        }
        case MSG_FIELD_UINT:
        case MSG_FIELD_UINT_ALT:
            need(pos, 4);
            PutLe(mc, dword(pos), n);
            pos += 4;
            break;
        case MSG_FIELD_BYTES:
        case MSG_FIELD_HASH:
            need(pos, n);
            MsgConnAppend(mc, rec + pos, n);
            pos += n;
            break;
        case MSG_FIELD_VAR_COUNT: {
            need(pos, 4);
            const u32 count = dword(pos);
            ASSERTMSG(count <= n, "varBytes <= maxVarBytes");
            PutLe(mc, count, 2);
            // With a count of 3, a maximum of 8 and an index of 1, 6 bytes are sent but pos moves
            // on by 16.
            varBytes = count << MSG_FIELD_INDEX_GET(code);
            varMaxBytes = n << MSG_FIELD_INDEX_GET(code);
            pos += 4;
            break;
        }
        case MSG_FIELD_VAR:
        case MSG_FIELD_VAR_ALT:
            // The whole reserved room must be present, although only varBytes of it are sent.
            need(pos, varMaxBytes);
            MsgConnAppend(mc, rec + pos, varBytes);
            pos += varMaxBytes;
            break;
        case MSG_FIELD_WSTRING: {
            need(pos, n * sizeof(wchar));
            PutString(mc, rec + pos, n);
            pos += n * sizeof(wchar);
            break;
        }
        case MSG_FIELD_STRUCT: {
            need(pos, 4);
            const u32 count = dword(pos);
            PutStructCount(mc, count, n);
            pos += 4;
            if (!count) {
                // The message ends here, whatever the record holds after the count.
                MsgQueueMarkPending(mc);
                return;
            }
            repeat.item = cmd + 1;
            repeat.left = count;
            items = count;
            maxItems = n;
            itemsStart = pos;
            break;
        }
        default:
            ErrFatal("No valid case for switch variable '*cmd'", __FILE__, __LINE__);
        }
        // The item runs to the end of the descriptor, so reaching the end closes one item. With a
        // count of 3, left falls to 2 and 1, going back each time, and the walk ends at 0.
        if (++cmd == end && repeat.left) {
            if (--repeat.left) {
                cmd = repeat.item;
            } else {
                // Step over the room left for the items not sent.
                const u32 itemBytes = (pos - itemsStart) / items;
                // Items have one fixed size in the record, so the division is exact. With 2 of 5
                // items sent, 12 bytes each and starting at 8, pos goes from 32 to 68.
                pos = itemsStart + itemBytes * maxItems;
            }
        }
    }
    // The record must be used up exactly; a longer one is as fatal as a shorter one.
    if (pos != bytes)
        DefErr(id);
    MsgQueueMarkPending(mc);
}

// Sends a message given as an array with the id first. Numbers sit in the entries themselves, one
// per dword, while byte blocks, strings and variable data are passed as pointers. Here count is in
// entries, not bytes.
void MsgConnSendDwords(MsgConn* mc, const uintptr_t* msg, u32 count) {
    ASSERTMSG(mc, "mc");
    ASSERTMSG(msg, "msg");
    TakeNewBatch(mc, &count);
    ASSERTMSG(count, "count");
    const u32 id = u32(msg[0]);
    const MsgSendDef* def = BeginMessage(mc, id);
    if (!def)
        return;

    // Hands out the next n entries and moves on. The position never passes count, so the
    // subtraction cannot wrap.
    auto take = [&](u32* at, u32 n) {
        if (n > count - *at)
            DefErr(id);
        const uintptr_t* entry = msg + *at;
        *at += n;
        return entry;
    };
    u32 at = 1;
    u32 varBytes = 0;
    RepeatWalk repeat;
    const u32* cmd = def->cmds + 1;
    const u32* end = def->cmds + def->count;
    while (cmd < end) {
        const u32 code = *cmd;
        const u32 n = MSG_FIELD_COUNT_GET(code);
        switch (MSG_FIELD_TYPE_GET(code)) {
        case MSG_FIELD_DWORD:
        case MSG_FIELD_FLOAT:
        case MSG_FIELD_VECTOR2:
        case MSG_FIELD_VECTOR3: {
            const u32 words = FixedWords(MSG_FIELD_TYPE_GET(code));
            const uintptr_t* entry = take(&at, words);
            for (u32 k = 0; k < words; ++k)
                PutLe(mc, u32(entry[k]), 4);
            break;
        }
        case MSG_FIELD_UINT:
        case MSG_FIELD_UINT_ALT:
            PutLe(mc, u32(*take(&at, 1)), n);
            break;
        case MSG_FIELD_BYTES:
        case MSG_FIELD_HASH:
            // The entry is an address, and n bytes must be readable there; the check in take
            // covers the entry but not what it points to.
            MsgConnAppend(mc, reinterpret_cast<const void*>(*take(&at, 1)), n);
            break;
        case MSG_FIELD_VAR_COUNT: {
            const u32 value = u32(*take(&at, 1));
            ASSERTMSG(value <= n, "*msg <= MSG_FIELD_COUNT_GET(*cmd)");
            PutLe(mc, value, 2);
            varBytes = value << MSG_FIELD_INDEX_GET(code);
            break;
        }
        case MSG_FIELD_VAR:
        case MSG_FIELD_VAR_ALT:
            // The length comes from the count field just before, an order that
            // MsgDescriptorMaxBytes asserts.
            MsgConnAppend(mc, reinterpret_cast<const void*>(*take(&at, 1)), varBytes);
            break;
        case MSG_FIELD_WSTRING: {
            PutString(mc, reinterpret_cast<const void*>(*take(&at, 1)), n);
            break;
        }
        case MSG_FIELD_STRUCT: {
            const u32 value = u32(*take(&at, 1));
            PutStructCount(mc, value, n);
            if (!value) {
                // Leaves the loop but still reaches the check of the entry count, so an empty
                // group must have no entries after its zero. The record form returns early
                // instead.
                cmd = end;
                continue;
            }
            repeat.item = cmd + 1;
            repeat.left = value;
            break;
        }
        default:
            ErrFatal("No valid case for switch variable '*cmd'", __FILE__, __LINE__);
        }
        // Unsent items have no entries in the array, so unlike in the record form there is no room
        // to step over.
        if (++cmd == end && repeat.left && --repeat.left)
            cmd = repeat.item;
    }
    if (at != count)
        DefErr(id);
    MsgQueueMarkPending(mc);
}
