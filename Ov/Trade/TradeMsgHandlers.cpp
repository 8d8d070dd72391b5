// The handlers of the trade client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "TradeMsgHandlers.h"

constinit const std::array<MsgHandler, TRADE_MSG_RECV_SPAN> g_tradeMsgHandlers =
    MsgHandlersNotHandled<TRADE_MSG_RECV_SPAN>();
