// The handlers of the trade client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "TradeMsgHandlers.h"

#include "Base/Rtl/RtlLog.h"

namespace {

u32 NotHandled(const u32* record, void*) {
    LogMsgA(LOG_PERF, "TradeCli: message %u not handled", record[0]);
    return 1;
}

constexpr std::array<MsgHandler, TRADE_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, TRADE_MSG_RECV_SPAN> handlers{};
    handlers.fill(NotHandled);
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, TRADE_MSG_RECV_SPAN> g_tradeMsgHandlers = MakeHandlers();
