// The handlers of the cinematic client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "CinMsgHandlers.h"

constinit const std::array<MsgHandler, CIN_MSG_RECV_SPAN> g_cinMsgHandlers =
    MsgHandlersNotHandled<CIN_MSG_RECV_SPAN>();
