// The lines the player sends to the game server, and the server's requests
// to forward one of the last sixteen to the account server.
#include <cstring>
#include <optional>
#include <string>

#include "CommMsgHandlers.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {

#pragma pack(push, 4)
struct CommSendRecord {
    u32 msgId;
    u32 agentId;
    wchar text[COMM_SEND_TEXT_CHARS + 1];
};
#pragma pack(pop)
static_assert(sizeof(CommSendRecord) == 284);

struct SentLine {
    std::u16string text;
    // The game connection the line went out on: only that server may ask
    // for it back, so a line never reaches the operator of another server.
    const MsgConn* conn;
};

// The lines sent last, which a server may ask to forward, and the slot the
// next one takes.
struct SentRing {
    std::optional<SentLine> lines[COMM_SENT_SLOTS];
    u32 next = 0;
};
SentRing s_sent;

}  // namespace

void CommCliSend(const wchar* text, u32 agentId) {
    ASSERTMSG(text, "text");
    MsgConn* conn = GcGameGetConn();
    s_sent.lines[s_sent.next] = SentLine{text, conn};
    s_sent.next = (s_sent.next + 1) % COMM_SENT_SLOTS;

    CommSendRecord record{};
    record.msgId = COMM_MSG_SEND;
    record.agentId = agentId;
    u32 chars = 0;
    for (; chars < COMM_SEND_TEXT_CHARS && text[chars]; ++chars)
        record.text[chars] = text[chars];
    if (!conn) {
        LogMsgA(LOG_DEBUG, "CommCliSend: no game connection; the line is not sent");
        return;
    }
    MsgConnSend(conn, sizeof(record), &record);
}

void CommCliReset() {
    s_sent = {};
}

void CommCliFreeSent() {
    for (std::optional<SentLine>& slot : s_sent.lines)
        slot.reset();
}

u32 CommCliOnForward(const u32* record, void*) {
    const u32 index = record[1];
    if (index >= COMM_SENT_SLOTS || !s_sent.lines[index]) {
        LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__,
                         "CommCli: forward request for slot %u that holds no line, ignored", index);
        return 1;
    }
    const MsgConn* conn = GcGameGetConn();
    if (!conn || s_sent.lines[index]->conn != conn) {
        LogMsgThrottledA(LOG_PERF, __FILE__, __LINE__,
                         "CommCli: forward request for slot %u, sent to another server, ignored", index);
        return 1;
    }
    // The text itself stays out of the log: it is the player's.
    NetGameClientSendCodedText(s_sent.lines[index]->text.c_str());
    return 1;
}
