// The handlers of the character client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "CharCliMsgHandlers.h"

constinit const std::array<MsgHandler, CHARCLI_MSG_RECV_SPAN> g_charCliMsgHandlers =
    MsgHandlersNotHandled<CHARCLI_MSG_RECV_SPAN>();
