// The handlers of the guild client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "GuildCliMsgHandlers.h"

constinit const std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> g_guildCliMsgHandlers =
    MsgHandlersNotHandled<GUILDCLI_MSG_RECV_SPAN>();
