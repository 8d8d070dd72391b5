// Inside the guild client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Guild/Cli/GuildCliMsg.h"

constexpr u32 GUILDCLI_MSG_RECV_SPAN = GUILDCLI_MSG_RECV_LAST - GUILDCLI_MSG_RECV_FIRST + 1;
// Indexed by id - GUILDCLI_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> g_guildCliMsgHandlers;
