// The handlers of the guild client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "GuildCliMsgHandlers.h"

#include "Base/Rtl/RtlLog.h"

namespace {

u32 NotHandled(const u32* record, void*) {
    LogMsgA(LOG_PERF, "GuildCli: message %u not handled", record[0]);
    return 1;
}

constexpr std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> handlers{};
    handlers.fill(NotHandled);
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> g_guildCliMsgHandlers = MakeHandlers();
