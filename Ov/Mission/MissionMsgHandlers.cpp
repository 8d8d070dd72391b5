// The handlers of the mission client's received messages. Until the client's own
// code takes a message over, it is logged and dropped; the connection goes on.
#include "MissionMsgHandlers.h"

namespace {

constexpr std::array<MsgHandler, MISSION_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, MISSION_MSG_RECV_SPAN> handlers = MsgHandlersNotHandled<MISSION_MSG_RECV_SPAN>();
    // The server sends it; the client has no use for it.
    handlers[397 - MISSION_MSG_RECV_FIRST] = MsgRecvIgnore;
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, MISSION_MSG_RECV_SPAN> g_missionMsgHandlers = MakeHandlers();
