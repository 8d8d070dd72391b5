// The handlers of the item client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "ItemMsgHandlers.h"

#include "Base/Rtl/RtlLog.h"

namespace {

u32 NotHandled(const u32* record, void*) {
    LogMsgA(LOG_PERF, "ItemCli: message %u not handled", record[0]);
    return 1;
}

// The server sends it; the client has no use for it.
u32 Ignored(const u32*, void*) {
    return 1;
}

constexpr std::array<MsgHandler, ITEM_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, ITEM_MSG_RECV_SPAN> handlers{};
    handlers.fill(NotHandled);
    handlers[317 - ITEM_MSG_RECV_FIRST] = Ignored;
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, ITEM_MSG_RECV_SPAN> g_itemMsgHandlers = MakeHandlers();
