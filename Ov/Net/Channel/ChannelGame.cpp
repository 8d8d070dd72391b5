#include "Ov/Net/Channel/Channel.h"

#include "Net/GameLib/GmRules.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "Ov/Cinematic/CinMsg.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Gadget/GadgetMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Item/ItemMsg.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetCli.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Party/PartyMsg.h"
#include "Ov/Trade/TradeMsg.h"

void ChannelGameStaticInit() {
    TradeMsgStaticInit();
    GcHelloMsgStaticInit();
    GmAgentMsgStaticInit();
    AccountCliMsgStaticInit();
    CharCliMsgStaticInit();
    CinMsgStaticInit();
    CommMsgStaticInit();
    GadgetMsgStaticInit();
    ItemMsgStaticInit();
    MissionMsgStaticInit();
    // Leaving the game resets these two among the clients.
    MissionCliSetClientResets(CharCliReset, GuildCliReset);
    MissionCliSetGuildCalls(GuildCliClearPlayerGuild, GuildCliGetHighMark);
    PartyMsgStaticInit();
    // The mission client resets the party client, which asks the character
    // client for a player's agent: calls handed over against the include order.
    MissionCliSetPartyCalls(PartyCliMissionCalls());
    PartyCliSetPlayerAgentLookup(CharCliPlayerGetAgent);
    GuildCliMsgStaticInit();
}
