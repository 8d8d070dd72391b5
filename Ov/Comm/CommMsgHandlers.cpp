// The handlers of the comm client's received messages.
#include "CommMsgHandlers.h"

namespace {

constexpr std::array<MsgHandler, COMM_MSG_RECV_SPAN> MakeHandlers() {
    std::array<MsgHandler, COMM_MSG_RECV_SPAN> handlers{};
    handlers[COMM_MSG_FORWARD - COMM_MSG_RECV_FIRST] = CommCliOnForward;
    return handlers;
}

}  // namespace

constinit const std::array<MsgHandler, COMM_MSG_RECV_SPAN> g_commMsgHandlers = MakeHandlers();
