// The handlers of the guild client's received messages.
#include "GuildCliMsgHandlers.h"

namespace {

// Builds the dispatch table at compile time by storing each handler at its message id minus the
// first received id. Assigning by id instead of listing the handlers in sequence means that the
// order of these lines does not matter.
constexpr std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> MakeHandlers() {
    // The braces value-initialise the array, so an id without an assignment below keeps an empty
    // entry. Adding a message therefore takes a line here besides its descriptor.
    std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> handlers{};
    // With the first id at 278, id 278 lands in entry 0 and id 308 in entry 30.
    constexpr u32 F = GUILDCLI_MSG_RECV_FIRST;
    handlers[GUILDCLI_S2C_ALLIANCE_ADD - F] = GuildCliOnAllianceAdd;
    handlers[GUILDCLI_S2C_ALLIANCE_REMOVE - F] = GuildCliOnAllianceRemove;
    handlers[GUILDCLI_S2C_GUILD_SET - F] = GuildCliOnGuildSet;
    handlers[GUILDCLI_S2C_GUILD_LEFT - F] = GuildCliOnGuildLeft;
    handlers[GUILDCLI_S2C_HELD_LOCATION - F] = GuildCliOnHeldLocation;
    handlers[GUILDCLI_S2C_HELD_LOCATIONS_DONE - F] = GuildCliOnHeldLocationsDone;
    handlers[GUILDCLI_S2C_DATA_READY - F] = GuildCliOnDataReady;
    handlers[GUILDCLI_S2C_RANK - F] = GuildCliOnRank;
    handlers[GUILDCLI_S2C_STATUS3 - F] = GuildCliOnStatus3;
    handlers[GUILDCLI_S2C_EVENT - F] = GuildCliOnEvent;
    handlers[GUILDCLI_S2C_GUILD_SHORT - F] = GuildCliOnGuildShort;
    handlers[GUILDCLI_S2C_GUILD_FULL - F] = GuildCliOnGuildFull;
    handlers[GUILDCLI_S2C_FACTION - F] = GuildCliOnFaction;
    handlers[GUILDCLI_S2C_INVITE_ADD - F] = GuildCliOnInviteAdd;
    handlers[GUILDCLI_S2C_INVITE_REMOVE - F] = GuildCliOnInviteRemove;
    handlers[GUILDCLI_S2C_STATUS1 - F] = GuildCliOnStatus1;
    handlers[GUILDCLI_S2C_FEATURE_LEVEL - F] = GuildCliOnFeatureLevel;
    handlers[GUILDCLI_S2C_MEMBER_ADD - F] = GuildCliOnMemberAdd;
    handlers[GUILDCLI_S2C_MEMBER_REMOVE - F] = GuildCliOnMemberRemove;
    handlers[GUILDCLI_S2C_MEMBER_NAME - F] = GuildCliOnMemberName;
    handlers[GUILDCLI_S2C_MEMBER_COMMIT - F] = GuildCliOnMemberCommit;
    handlers[GUILDCLI_S2C_MEMBER_NOTE - F] = GuildCliOnMemberNote;
    handlers[GUILDCLI_S2C_MEMBER_VALUES - F] = GuildCliOnMemberValues;
    handlers[GUILDCLI_S2C_MEMBER_RANK - F] = GuildCliOnMemberRank;
    handlers[GUILDCLI_S2C_HALL_MAP - F] = GuildCliOnHallMap;
    handlers[GUILDCLI_S2C_ANNOUNCEMENT - F] = GuildCliOnAnnouncement;
    handlers[GUILDCLI_S2C_STATUS2 - F] = GuildCliOnStatus2;
    handlers[GUILDCLI_S2C_DATA_RESET - F] = GuildCliOnDataReset;
    handlers[GUILDCLI_S2C_RESULT - F] = GuildCliOnResult;
    handlers[GUILDCLI_S2C_HIGH_MARK - F] = GuildCliOnHighMark;
    handlers[GUILDCLI_S2C_308 - F] = GuildCliOn308;
    return handlers;
}

}  // namespace

// constinit demands a compile-time result, so the table is ready before any start-up code runs. It
// also turns an index outside the array into a build error, for example when an id is added
// without widening the span.
constinit const std::array<MsgHandler, GUILDCLI_MSG_RECV_SPAN> g_guildCliMsgHandlers = MakeHandlers();
