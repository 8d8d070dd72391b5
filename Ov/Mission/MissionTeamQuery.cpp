// The team table's queries for the UI, which asks them only on a game map.
#include "MissionTeamTable.h"

#include "Base/Os/OsErr.h"
#include "Engine/Text/Text.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

constexpr TextId TEXT_TEAM_GUILD = 2654;  // %str1%: the guild, %str2%: its tag
constexpr TextId TEXT_TEAM_PARTY = 2656;  // %str1%: the party

// Gate for the per-party queries below: the map check comes before the lookup, so a query off a
// game map fails the assertion even for an unknown id. Null means that no party has that id.
const TeamParty* Party(u32 partyId) {
    ASSERTMSG(MissionCliGetMapKind() == MISSION_MAP_GAME, "context->map == MISSION_MAP_GAME");
    return MissionTeamFind(partyId);
}

// Value A or B of the block the party's flags name; 0 while it has none.
u32 InfoValue(const TeamParty* party, bool second) {
    if (!party)
        return 0;
    // The flags pick the block and the account is tested first. With both flags set and only the
    // guild block received, the answer is 0, not the guild's value.
    if (party->flags & TEAM_PARTY_FLAG_ACCOUNT)
        return party->account ? (second ? party->account->valueB : party->account->valueA) : 0;
    if (party->flags & TEAM_PARTY_FLAG_GUILD)
        return party->guild ? (second ? party->guild->valueB : party->guild->valueA) : 0;
    return 0;
}

}  // namespace

// The flags from the team add message choose the form of the name, while the blocks come in later
// messages. Until its block arrives, an account or guild party is formatted with empty strings and
// does not fall back to its own name.
const wchar* MissionCliGetTeamName(u32 partyId) {
    const TeamParty* party = Party(partyId);
    if (!party)
        return TextFromId(CONST_TEXT_ID_UNKNOWN);
    if (party->flags & TEAM_PARTY_FLAG_ACCOUNT)
        return TextFormat(CONST_TEXT_ID_LITERAL, TEXT_PARAM_STR1, party->account ? party->account->name : u"",
                          TEXT_PARAM_END);
    if (party->flags & TEAM_PARTY_FLAG_GUILD) {
        const wchar* name = party->guild ? party->guild->name : u"";
        const wchar* tag = party->guild ? party->guild->tag : u"";
        return TextFormat(TEXT_TEAM_GUILD, TEXT_PARAM_STR1, name, TEXT_PARAM_STR2, tag, TEXT_PARAM_END);
    }
    return TextFormat(TEXT_TEAM_PARTY, TEXT_PARAM_STR1, party->name, TEXT_PARAM_END);
}

u32 MissionCliGetTeamColor(u32 partyId) {
    const TeamParty* party = Party(partyId);
    return party ? party->colour : 0;
}

u32 MissionCliGetTeamKind(u32 partyId) {
    const TeamParty* party = Party(partyId);
    return party ? party->kind : TEAM_KIND_UNKNOWN;
}

u32 MissionCliGetTeamInfoValue(u32 partyId) {
    return InfoValue(Party(partyId), false);
}

u32 MissionCliGetTeamInfoValue2(u32 partyId) {
    return InfoValue(Party(partyId), true);
}

// The pointer leads into the party's guild block. A later guild message for the party rewrites
// those words in place, and MissionTeamReset frees them, so copy what must last.
const u32* MissionCliGetTeamGuild(u32 partyId) {
    const TeamParty* party = Party(partyId);
    if (!party || !(party->flags & TEAM_PARTY_FLAG_EMBLEM) || !party->guild)
        return nullptr;
    return party->guild->emblem;
}

u32 MissionCliGetTeamCount() {
    ASSERTMSG(MissionCliGetMapKind() == MISSION_MAP_GAME, "context->map == MISSION_MAP_GAME");
    return MissionTeamCount();
}

void MissionCliListTeams(TGrowArray<u32>* tokens) {
    ASSERTMSG(MissionCliGetMapKind() == MISSION_MAP_GAME, "context->map == MISSION_MAP_GAME");
    MissionTeamList(tokens);
}
