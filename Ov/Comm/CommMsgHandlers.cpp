// The handlers of the comm client's received messages.
#include "CommMsgHandlers.h"

constinit const std::array<MsgHandler, COMM_MSG_RECV_SPAN> g_commMsgHandlers =
    MsgHandlersFromRows<COMM_MSG_RECV_FIRST, COMM_MSG_RECV_SPAN>(nullptr, {
        {COMM_MSG_FORWARD, CommCliOnForward},
    });
