// The handlers of the comm client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "CommMsgHandlers.h"

constinit const std::array<MsgHandler, COMM_MSG_RECV_SPAN> g_commMsgHandlers =
    MsgHandlersNotHandled<COMM_MSG_RECV_SPAN>();
