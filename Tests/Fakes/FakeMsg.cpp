/*
 * Keeps what the code under test registers per channel and what it sends, so that a test can read
 * both back. MsgChannelRegister copies each definition into the channel's maps, after sizing
 * receive formats with FakeMsgUnpackedBytes, and MsgConnSend appends to one list. Both stores are
 * function statics that outlive a single test, so FakeMsgReset has to run between tests that must
 * not see each other's entries.
 */
#include "FakeMsg.h"

#include "Base/Os/OsErr.h"

std::map<u32, FakeMsgChannel>& FakeMsgChannels() {
    static std::map<u32, FakeMsgChannel> s_channels;
    return s_channels;
}

void FakeMsgReset() {
    FakeMsgChannels().clear();
    FakeMsgSends().clear();
}

u32 FakeMsgUnpackedBytes(const std::vector<u32>& format) {
    u32 bytes = 4;
    // Entry 0 is the message id, already counted by the 4 bytes above. A format of id, WORD, PAIR
    // gives 4 + 4 + 8 = 16.
    for (std::size_t i = 1; i < format.size(); ++i) {
        switch (MSG_FIELD_TYPE_GET(format[i])) {
        case MSG_FIELD_TYPE_WORD:
        case MSG_FIELD_TYPE_UINT:
            bytes += 4;
            break;
        case MSG_FIELD_TYPE_PAIR:
            bytes += 8;
            break;
        default:
            ErrFatalf("fake message layer: field code 0x%x", format[i]);
        }
    }
    return bytes;
}

u32 FakeMsgWireBits(const std::vector<u32>& format) {
    u32 bits = 16;
    for (std::size_t i = 1; i < format.size(); ++i) {
        const u32 code = format[i];
        switch (MSG_FIELD_TYPE_GET(code)) {
        case MSG_FIELD_TYPE_WORD:
            bits += 32;
            break;
        case MSG_FIELD_TYPE_PAIR:
            bits += 64;
            break;
        case MSG_FIELD_TYPE_UINT:
            ASSERT(MSG_FIELD_COUNT_GET(code) >= 1 && MSG_FIELD_COUNT_GET(code) <= 4);
            // A UINT is packed to its count in bytes, though it fills a whole 4-byte slot when
            // unpacked: id plus a UINT of count 2 is 16 + 16 = 32 bits here, but 8 bytes unpacked.
            bits += 8 * MSG_FIELD_COUNT_GET(code);
            break;
        default:
            ErrFatalf("fake message layer: field code 0x%x", code);
        }
    }
    return bits;
}

void MsgChannelRegister(u32 channel, u32, const MsgSendDef* send, u32 sendCount, const MsgRecvDef* recv,
                        u32 recvCount) {
    FakeMsgChannel& dst = FakeMsgChannels()[channel];
    for (u32 i = 0; i < sendCount; ++i) {
        // The count is checked first because cmds[0], the map key, can only be read from a
        // non-empty format.
        ASSERTMSG(send[i].count, "msgs[i].count");
        ASSERTMSG(!dst.send.count(send[i].cmds[0]), "!dst->count");
        dst.send[send[i].cmds[0]] = {std::vector<u32>(send[i].cmds, send[i].cmds + send[i].count), nullptr};
    }
    for (u32 i = 0; i < recvCount; ++i) {
        ASSERTMSG(recv[i].count, "msgs[i].count");
        // Send and receive ids live in separate maps, so one id may appear once in each. A second
        // registration of the channel adds to the same maps and must not repeat an id.
        ASSERTMSG(!dst.recv.count(recv[i].cmds[0]), "!dst->count");
        ASSERTMSG(recv[i].dispatch, "src->dispatch");
        FakeMsgDef def{std::vector<u32>(recv[i].cmds, recv[i].cmds + recv[i].count), recv[i].dispatch};
        const u32 bytes = FakeMsgUnpackedBytes(def.format);
        ASSERTMSG(bytes <= MSG_MAX_BUFFER_SIZE, "bytes <= MSG_MAX_BUFFER_SIZE");
        if (bytes > dst.largestRecvBytes)
            dst.largestRecvBytes = bytes;
        dst.recv[recv[i].cmds[0]] = def;
    }
}

std::vector<FakeMsgSent>& FakeMsgSends() {
    static std::vector<FakeMsgSent> s_sends;
    return s_sends;
}

void MsgConnSend(MsgConn* conn, u32 bytes, const void* record) {
    const u8* from = static_cast<const u8*>(record);
    // The bytes are copied, so the caller may reuse its record at once; the connection is kept as
    // a bare pointer and not dereferenced.
    FakeMsgSends().push_back({conn, std::vector<u8>(from, from + bytes)});
}
