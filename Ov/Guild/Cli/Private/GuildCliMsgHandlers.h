// Inside the guild client: the handlers of its received messages.
#pragma once

#include <array>

#include "Net/Msg/Msg.h"
#include "Ov/Guild/Cli/GuildCli.h"

constexpr u32 GUILDCLI_MSG_RECV_SPAN = GUILDCLI_MSG_RECV_LAST - GUILDCLI_MSG_RECV_FIRST + 1;
// Indexed by id - GUILDCLI_MSG_RECV_FIRST; an entry per id, used or not.
extern const std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> g_guildCliMsgHandlers;

// The receivers: each takes the decoded record (message id first) and
// returns 1; a message the client cannot apply is logged and dropped.
u32 GuildCliOnAllianceAdd(const u32* record, void* context);
u32 GuildCliOnAllianceRemove(const u32* record, void* context);
u32 GuildCliOnGuildSet(const u32* record, void* context);
u32 GuildCliOnGuildLeft(const u32* record, void* context);
u32 GuildCliOnHeldLocation(const u32* record, void* context);
u32 GuildCliOnHeldLocationsDone(const u32* record, void* context);
u32 GuildCliOnDataReady(const u32* record, void* context);
u32 GuildCliOnRank(const u32* record, void* context);
u32 GuildCliOnStatus3(const u32* record, void* context);
u32 GuildCliOnEvent(const u32* record, void* context);
u32 GuildCliOnGuildShort(const u32* record, void* context);
u32 GuildCliOnGuildFull(const u32* record, void* context);
u32 GuildCliOnFaction(const u32* record, void* context);
u32 GuildCliOnInviteAdd(const u32* record, void* context);
u32 GuildCliOnInviteRemove(const u32* record, void* context);
u32 GuildCliOnStatus1(const u32* record, void* context);
u32 GuildCliOnFeatureLevel(const u32* record, void* context);
u32 GuildCliOnMemberAdd(const u32* record, void* context);
u32 GuildCliOnMemberRemove(const u32* record, void* context);
u32 GuildCliOnMemberName(const u32* record, void* context);
u32 GuildCliOnMemberCommit(const u32* record, void* context);
u32 GuildCliOnMemberNote(const u32* record, void* context);
u32 GuildCliOnMemberValues(const u32* record, void* context);
u32 GuildCliOnMemberRank(const u32* record, void* context);
u32 GuildCliOnHallMap(const u32* record, void* context);
u32 GuildCliOnAnnouncement(const u32* record, void* context);
u32 GuildCliOnStatus2(const u32* record, void* context);
u32 GuildCliOnDataReset(const u32* record, void* context);
u32 GuildCliOnResult(const u32* record, void* context);
u32 GuildCliOnHighMark(const u32* record, void* context);
u32 GuildCliOn308(const u32* record, void* context);

