// The handlers of the party client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "PartyMsgHandlers.h"

constinit const std::array<MsgHandler, PARTY_MSG_RECV_SPAN> g_partyMsgHandlers =
    MsgHandlersNotHandled<PARTY_MSG_RECV_SPAN>();
