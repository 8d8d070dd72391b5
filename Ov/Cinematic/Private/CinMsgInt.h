// Inside the cinematic client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Cinematic/CinMsg.h"

// Logs that the message is not handled yet and drops it; the connection
// goes on.
u32 CinMsgNotHandled(const u32* record, void* context);

// The handler of each received message by id - CIN_MSG_RECV_FIRST; the
// receivers take their entries as they are built.
constexpr std::array<MsgHandler, CIN_MSG_RECV_LAST - CIN_MSG_RECV_FIRST + 1> CinMsgHandlers() {
    std::array<MsgHandler, CIN_MSG_RECV_LAST - CIN_MSG_RECV_FIRST + 1> handlers{};
    handlers.fill(CinMsgNotHandled);
    return handlers;
}
inline constexpr auto g_cinMsgHandlers = CinMsgHandlers();
