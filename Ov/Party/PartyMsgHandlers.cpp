// The handlers of the party client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "PartyMsgHandlers.h"

#include "Base/Rtl/RtlLog.h"

namespace {

u32 NotHandled(const u32* record, void*) {
    LogMsgA(LOG_PERF, "PartyCli: message %u not handled", record[0]);
    return 1;
}

constexpr std::array<MsgHandler, PARTY_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, PARTY_MSG_RECV_SPAN> handlers{};
    handlers.fill(NotHandled);
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, PARTY_MSG_RECV_SPAN> g_partyMsgHandlers = MakeHandlers();
