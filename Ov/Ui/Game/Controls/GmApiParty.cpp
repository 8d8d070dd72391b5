// Who counts as the player's own party when the player selects or inspects
// an agent.
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Ui/Game/Controls/GmApi.h"

namespace {

constexpr u32 AV_CHAR_FLAG_DOWN = 0x10;

bool IsDown(u32 agent) {
    // Agent 0 counts as not down, so callers can pass a lookup's result unchecked.
    return agent && (AvCharGetFlags(agent) & AV_CHAR_FLAG_DOWN);
}

}  // namespace

u32 GmApiIsOwnPartyPlayer(u32 player) {
    if (!player)
        return 0;
    if (MissionCliIsObserver())
        return 1;
    const u32 own = MissionCliGetPlayerId();
    if (!own)
        return 0;
    if (player == own)
        return 1;
    // The state tested is that of the player's own character, not the target's: while it stands,
    // party members give 0.
    if (!IsDown(CharCliPlayerGetAgent(own)))
        return 0;
    return PartyCliFindPlayer(PartyCliGetPlayerPartyId(), player, nullptr) ? 1 : 0;
}

u32 GmApiIsOwnPartyAgent(u32 agent) {
    if (!agent)
        return 0;
    // An agent with a player id is settled by the player rule alone, so the hero and henchman
    // lookups below see only agents without one.
    if (const u32 player = AvCharGetPlayerId(agent))
        return GmApiIsOwnPartyPlayer(player);
    if (MissionCliIsObserver())
        return 1;
    const u32 controlled = CharCliAgentGetControlled();
    if (!controlled)
        return 0;
    if (agent == controlled)
        return 1;
    if (!IsDown(controlled))
        return 0;
    const u32 party = PartyCliGetPlayerPartyId();
    u32 owner = 0;
    // The conditional binds looser than ||, so a hit in either lookup gives 1; the owner found is
    // not used.
    return PartyCliFindHeroOwner(party, agent, &owner) || PartyCliFindHenchman(party, agent, nullptr) ? 1 : 0;
}
