// The peer's record of the character client's requests: every message of the
// character ids, its fields as text and as the wire carries them, read from
// the decoded record by the message's descriptor.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ServerPeer.h"

#include "Net/Msg/Msg.h"

namespace {

// Decodes request records into ServerPeerCharMsg entries that hold three forms of the same
// message: a cleaned record, its wire bytes and a readable line. RecordCharMsg and RecordRequest
// choose by id which requests are kept and in which list, and both go through Decode, which takes
// the message's send descriptor from the game channel and steps a FieldWalk over its commands. The
// walk keeps one byte position that serves both the incoming record and the cleaned copy, so each
// field must advance it by the room it has in the record, not by the bytes it used.
constexpr u32 CHAR_FIRST = 14, CHAR_LAST = 98, CHAR_VOTE = 192, CHAR_SELECT = 193;

bool IsCharMsg(u32 id) {
    return (id >= CHAR_FIRST && id <= CHAR_LAST) || id == CHAR_VOTE || id == CHAR_SELECT;
}

// Walks a decoded record field by field, copying what each field used into a
// clean record and writing its wire bytes and its text.
class FieldWalk {
public:
    FieldWalk(const u32* record, ServerPeerCharMsg* out) : m_in((const u8*)record), m_out(out) {
        // The first word is the message id. It goes into the clean record but into neither the
        // wire bytes nor the text, and m_pos starts at 4 to step over it. The output record must
        // already have its size here.
        std::memcpy(m_out->record.data(), m_in, 4);
    }

    // False at a field this walk does not know (no character message has one).
    bool Field(const u32* cmd, const u32* end, const u32** next) {
        // Decode passes the address of its own cursor as next, so cmd, a copy, is what still
        // points at the current command once *next is written.
        const u32 code = *cmd;
        const u32 n = MSG_FIELD_COUNT_GET(code);
        *next = cmd + 1;
        switch (MSG_FIELD_TYPE_GET(code)) {
            case MSG_FIELD_DWORD:
                Text("w " + std::to_string(Word(m_pos)));
                Plain(4);
                return true;
            case MSG_FIELD_FLOAT:
                Text("f " + Float(m_pos));
                Plain(4);
                return true;
            case MSG_FIELD_VECTOR2:
                Text("f2 (" + Float(m_pos) + ", " + Float(m_pos + 4) + ")");
                Plain(8);
                return true;
            case MSG_FIELD_VECTOR3:
                Text("f3 (" + std::to_string(Word(m_pos)) + ", " + std::to_string(Word(m_pos + 4)) + ", " +
                     std::to_string(Word(m_pos + 8)) + ")");
                Plain(12);
                return true;
            case MSG_FIELD_UINT:
            case MSG_FIELD_UINT_ALT: {
                // Only the low n bytes count: with n = 1 the mask is 0xFF, and a word of 0x1234
                // becomes 0x34. Four bytes take the word whole, because shifting a 32-bit value by
                // 32 is undefined. The record still spends a full word on the field, while the
                // wire gets n bytes.
                const u32 value = n >= 4 ? Word(m_pos) : Word(m_pos) & ((1u << 8 * n) - 1);
                Text("u" + std::to_string(8 * n) + " " + std::to_string(value));
                Put(m_pos, value);
                Wire(&value, n);
                m_pos += 4;
                return true;
            }
            case MSG_FIELD_BYTES:
            case MSG_FIELD_HASH:
                Text("b[" + std::to_string(n) + "] " + Hex(m_in + m_pos, n));
                Plain(n);
                return true;
            case MSG_FIELD_VAR_COUNT:
                // A variable array takes two command words, so one that ends the descriptor early
                // stops the walk.
                if (cmd + 1 == end)
                    return false;
                *next = cmd + 2;
                Array(MSG_FIELD_INDEX_GET(code), n);
                return true;
            case MSG_FIELD_WSTRING:
                String(n);
                return true;
            default:
                Text("?");
                return false;
        }
    }

private:
    u32 Word(u32 at) const {
        u32 value;
        // Copied rather than read through a cast pointer, since a byte field of odd size can leave
        // m_pos off a word boundary.
        std::memcpy(&value, m_in + at, 4);
        return value;
    }
    std::string Float(u32 at) const {
        float value;
        std::memcpy(&value, m_in + at, 4);
        char text[32];
        std::snprintf(text, sizeof(text), "%g", double(value));
        return text;
    }
    static std::string Hex(const u8* bytes, u32 size) {
        std::string text;
        // Room for a space, two digits and the terminator.
        char byte[4];
        for (u32 i = 0; i < size; ++i) {
            std::snprintf(byte, sizeof(byte), i ? " %02x" : "%02x", bytes[i]);
            text += byte;
        }
        return text;
    }
    void Text(const std::string& field) {
        m_out->fields += (m_out->fields.empty() ? "" : ", ") + field;
    }
    void Put(u32 at, u32 value) {
        std::memcpy(m_out->record.data() + at, &value, 4);
    }
    void Wire(const void* bytes, u32 size) {
        m_out->wire.insert(m_out->wire.end(), (const u8*)bytes, (const u8*)bytes + size);
    }
    // A field whose record bytes are its wire bytes.
    void Plain(u32 size) {
        std::memcpy(m_out->record.data() + m_pos, m_in + m_pos, size);
        Wire(m_in + m_pos, size);
        m_pos += size;
    }
    // An element count, then room for maxCount elements of 1 << shift bytes.
    void Array(u32 shift, u32 maxCount) {
        const u32 size = 1u << shift;
        // The count is held to the array's room before it sizes any copy, and the clamped value is
        // what the record, wire and text all show.
        const u32 count = std::min(Word(m_pos), maxCount);
        Put(m_pos, count);
        Wire(&count, 2);
        m_pos += 4;
        std::string text = "a" + std::to_string(size) + "[" + std::to_string(count) + "] {";
        for (u32 i = 0; i < count; ++i) {
            // Zeroed first, so that an element narrower than eight bytes reads as its own number.
            u64 value = 0;
            std::memcpy(&value, m_in + m_pos + i * size, size);
            text += (i ? ", " : "") + std::to_string(value);
        }
        Text(text + "}");
        std::memcpy(m_out->record.data() + m_pos, m_in + m_pos, count * size);
        Wire(m_in + m_pos, count * size);
        // Moves past the unused elements too. With shift 2, maxCount 8 and count 3, the record
        // advances 4 + 32 bytes while the wire gets 2 + 12.
        m_pos += maxCount * size;
    }
    // A string of at most chars - 1 units before its terminator.
    void String(u32 chars) {
        const u8* units = m_in + m_pos;
        u32 length = 0;
        // Both bytes of a unit must be zero to end the string; 0x0100 has a zero low byte and
        // still counts.
        while (length < chars && (units[2 * length] | units[2 * length + 1]))
            ++length;
        std::string text = "s \"";
        for (u32 i = 0; i < length; ++i) {
            const u32 unit = units[2 * i] | units[2 * i + 1] << 8;
            if (unit >= 0x20 && unit < 0x7F && unit != '"' && unit != '\\') {
                text += char(unit);
                continue;
            }
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", unit);
            text += escaped;
        }
        Text(text + "\"");
        // The terminator and whatever followed it are not copied; the output record was filled
        // with zeros. On the wire a length replaces the terminator, so "Bob" takes 2 + 6 bytes.
        std::memcpy(m_out->record.data() + m_pos, units, 2 * length);
        Wire(&length, 2);
        Wire(units, 2 * length);
        m_pos += 2 * chars;
    }

    const u8* m_in;
    ServerPeerCharMsg* m_out;
    u32 m_pos = 4;
};

// The request at its descriptor's size, its fields as text and as the wire
// carries them; false when the channel has no such message.
bool Decode(const u32* record, ServerPeerCharMsg* msg) {
    MsgChannel* channel = MsgChannelAcquire(MSG_CHANNEL_GAME, nullptr);
    if (!channel)
        return false;
    const MsgSendDef* def = MsgChannelGetSendDef(channel, record[0]);
    *msg = {record[0], std::vector<u8>(MsgDescriptorMaxBytes(def->cmds, def->count, MSG_FIELD_LIMIT_RECV)), {}, {}};
    // Built only after msg has its sized, zeroed record, because the constructor writes into it.
    FieldWalk walk(record, msg);
    const u32* end = def->cmds + def->count;
    // Starts at the second command, as the constructor has dealt with the id. Field moves cmd
    // itself, hence the empty body. A field it refuses ends the walk, and the message is kept with
    // what was read so far.
    for (const u32* cmd = def->cmds + 1; cmd < end && walk.Field(cmd, end, &cmd);) {
    }
    MsgChannelRelease(channel);
    return true;
}

}  // namespace

void ServerPeer::RecordCharMsg(const u32* record) {
    ServerPeerCharMsg msg;
    if (IsCharMsg(record[0]) && Decode(record, &msg))
        m_seen.charMsgs.push_back(std::move(msg));
}

void ServerPeer::RecordRequest(const u32* record) {
    const u32 id = record[0];
    std::vector<ServerPeerCharMsg>* kept = nullptr;
    // The trade range has no lower bound, so every id up to its last lands here. An id in none of
    // the ranges leaves kept null and is not decoded.
    if (id <= SERVER_PEER_C2S_TRADE_LAST)
        kept = &m_seen.tradeRequests;
    else if (id >= SERVER_PEER_C2S_ITEM_FIRST && id <= SERVER_PEER_C2S_ITEM_LAST)
        kept = &m_seen.itemRequests;
    else if (id >= SERVER_PEER_C2S_PARTY_FIRST && id <= SERVER_PEER_C2S_PARTY_LAST)
        kept = &m_seen.partyRequests;
    ServerPeerCharMsg msg;
    if (kept && Decode(record, &msg))
        kept->push_back(std::move(msg));
}
