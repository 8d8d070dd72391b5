// The handlers of the item client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "ItemMsgHandlers.h"

namespace {

constexpr std::array<MsgHandler, ITEM_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, ITEM_MSG_RECV_SPAN> handlers = MsgHandlersNotHandled<ITEM_MSG_RECV_SPAN>();
    // The server sends it; the client has no use for it.
    handlers[317 - ITEM_MSG_RECV_FIRST] = MsgRecvIgnore;
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, ITEM_MSG_RECV_SPAN> g_itemMsgHandlers = MakeHandlers();
