// Inside the account client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Account/Cli/AccountCliMsg.h"

// Logs that the message is not handled yet and drops it; the connection
// goes on.
u32 AccountCliMsgNotHandled(const u32* record, void* context);

// The handler of each received message by id - ACCOUNTCLI_MSG_RECV_FIRST; the
// receivers take their entries as they are built.
constexpr std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_LAST - ACCOUNTCLI_MSG_RECV_FIRST + 1> AccountCliMsgHandlers() {
    std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_LAST - ACCOUNTCLI_MSG_RECV_FIRST + 1> handlers{};
    handlers.fill(AccountCliMsgNotHandled);
    return handlers;
}
inline constexpr auto g_accountCliMsgHandlers = AccountCliMsgHandlers();
