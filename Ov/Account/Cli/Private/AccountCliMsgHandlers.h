// Inside the account client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Account/Cli/AccountCli.h"

constexpr u32 ACCOUNTCLI_MSG_RECV_SPAN = ACCOUNTCLI_MSG_RECV_LAST - ACCOUNTCLI_MSG_RECV_FIRST + 1;
// Indexed by id - ACCOUNTCLI_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, ACCOUNTCLI_MSG_RECV_SPAN> g_accountCliMsgHandlers;
