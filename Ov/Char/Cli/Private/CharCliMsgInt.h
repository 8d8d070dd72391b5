// Inside the character client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Char/Cli/CharCliMsg.h"

// Logs that the message is not handled yet and drops it; the connection
// goes on.
u32 CharCliMsgNotHandled(const u32* record, void* context);

// The handler of each received message by id - CHARCLI_MSG_RECV_FIRST; the
// receivers take their entries as they are built.
constexpr std::array<MsgHandler, CHARCLI_MSG_RECV_LAST - CHARCLI_MSG_RECV_FIRST + 1> CharCliMsgHandlers() {
    std::array<MsgHandler, CHARCLI_MSG_RECV_LAST - CHARCLI_MSG_RECV_FIRST + 1> handlers{};
    handlers.fill(CharCliMsgNotHandled);
    return handlers;
}
inline constexpr auto g_charCliMsgHandlers = CharCliMsgHandlers();
