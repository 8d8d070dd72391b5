// Inside the comm client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Comm/CommMsg.h"

// Logs that the message is not handled yet and drops it; the connection
// goes on.
u32 CommMsgNotHandled(const u32* record, void* context);

// The handler of each received message by id - COMM_MSG_RECV_FIRST; the
// receivers take their entries as they are built.
constexpr std::array<MsgHandler, COMM_MSG_RECV_LAST - COMM_MSG_RECV_FIRST + 1> CommMsgHandlers() {
    std::array<MsgHandler, COMM_MSG_RECV_LAST - COMM_MSG_RECV_FIRST + 1> handlers{};
    handlers.fill(CommMsgNotHandled);
    return handlers;
}
inline constexpr auto g_commMsgHandlers = CommMsgHandlers();
