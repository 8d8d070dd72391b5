// The handlers of the account client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "AccountCliMsgHandlers.h"

constinit const std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_SPAN> g_accountCliMsgHandlers =
    MsgHandlersNotHandled<ACCOUNTCLI_MSG_RECV_SPAN>();
