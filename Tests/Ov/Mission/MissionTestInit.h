// Start-up of the mission client's tests: the event context's, then the
// clients' tables and slots.
#pragma once

#include "Engine/Event/Event.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"

// The account and comm clients run for real: leaving resets them.
inline void MissionTestStaticInit() {
    EventStaticInit();
    AccountCliMsgStaticInit();
    CommMsgStaticInit();
    MissionMsgStaticInit();
    MissionCliSetClientResets(CharCliReset, GuildCliReset);
    MissionCliSetGuildCalls(GuildCliClearPlayerGuild, GuildCliGetHighMark);
    MissionCliSetPartyCalls(PartyCliMissionCalls());
}
