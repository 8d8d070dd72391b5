// The team table (parties by id and by the team token they play for) and the
// score lines with their timers, filled by the server's messages.
#include "Ov/Mission/MissionTeam.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "MissionParts.h"
#include "MissionPartsMsg.h"
#include "MissionTeamTable.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "Net/Msg/Msg.h"

namespace {

struct ScoreLine {
    u32 flags = 0;
    u32 limit = 0;
    std::u16string text1;
    u32 value1 = 0;
    std::u16string text2;
    u32 value2 = 0;
    u32 value3 = 0;
    u32 value4 = 0;
    // Running: the tick at which the elapsed time was 0; stopped: the elapsed ms.
    u32 timer = 0;
};

struct TeamState {
    std::vector<std::unique_ptr<TeamParty>> parties;  // in order of arrival
    std::vector<TeamParty*> byPartyId;
    std::unordered_map<u32, std::vector<TeamParty*>> byToken;
    std::vector<std::unique_ptr<ScoreLine>> scores;  // by score index
};

TeamState& TeamStateGet() {
    static TeamState s_state;
    return s_state;
}

// One line per dropped message; a server can repeat it every record.
#define TEAM_DROP(format, id, ...) \
    (LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Mission message 0x%x dropped: " format, id, __VA_ARGS__), 1u)

ScoreLine* FindScore(u32 index) {
    TeamState& state = TeamStateGet();
    return index < state.scores.size() ? state.scores[index].get() : nullptr;
}

}  // namespace

const TeamParty* MissionTeamFind(u32 partyId) {
    const TeamState& state = TeamStateGet();
    return partyId < state.byPartyId.size() ? state.byPartyId[partyId] : nullptr;
}

u32 MissionTeamCount() {
    return u32(TeamStateGet().parties.size());
}

void MissionTeamList(TGrowArray<u32>* tokens) {
    for (const auto& party : TeamStateGet().parties)
        tokens->Add(party->token);
}

u32 MissionTeamFindMember(u32 teamToken, u32 n) {
    const TeamState& state = TeamStateGet();
    const auto found = state.byToken.find(teamToken);
    if (found == state.byToken.end() || n >= found->second.size())
        return 0;
    return found->second[n]->partyId;
}

bool MissionCliValidateTeam(u32 teamToken) {
    return TeamStateGet().byToken.count(teamToken) != 0;
}

void MissionTeamReset() {
    TeamState& state = TeamStateGet();
    state.parties.clear();
    state.byPartyId.clear();
    state.byToken.clear();
    state.scores.clear();
}

u32 MissionCliGetScoreTimer(u32 scoreIndex) {
    const ScoreLine* line = FindScore(scoreIndex);
    if (!line || !(line->flags & SCORE_FLAG_TIMER))
        return 0;
    const u32 elapsed = line->flags & SCORE_FLAG_RUNNING ? TimeGetMs() - line->timer : line->timer;
    if (!line->limit)
        return elapsed;
    return elapsed < line->limit ? line->limit - elapsed : 0;
}

// {u16 party id, u32 token, byte flags, byte colour, byte kind, wstr[20] name}
u32 MissionOnTeamAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 partyId = reader.U32();
    TeamState& state = TeamStateGet();
    if (partyId < state.byPartyId.size() && state.byPartyId[partyId])
        return TEAM_DROP("party %u is on the map already", MISSION_MSG_TEAM_ADD, partyId);
    auto party = std::make_unique<TeamParty>();
    party->partyId = partyId;
    party->token = reader.U32();
    party->flags = reader.U32();
    party->colour = reader.U32();
    party->kind = reader.U32();
    StrCopy(party->name, reader.Str(TEAM_NAME_CHARS), TEAM_NAME_CHARS);
    if (state.byPartyId.size() <= partyId)
        state.byPartyId.resize(partyId + 1, nullptr);
    state.byPartyId[partyId] = party.get();
    state.byToken[party->token].push_back(party.get());
    state.parties.push_back(std::move(party));
    return 1;
}

// {u16 party id, u32 value A, u32 value B, wstr[20] account name}
u32 MissionOnTeamAccount(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 partyId = reader.U32();
    auto* party = const_cast<TeamParty*>(MissionTeamFind(partyId));
    if (!party)
        return TEAM_DROP("no party %u", MISSION_MSG_TEAM_ACCOUNT, partyId);
    if (!(party->flags & TEAM_PARTY_FLAG_ACCOUNT))
        return TEAM_DROP("party %u has no account", MISSION_MSG_TEAM_ACCOUNT, partyId);
    if (!party->account)
        party->account = std::make_unique<TeamAccount>();
    party->account->valueA = reader.U32();
    party->account->valueB = reader.U32();
    StrCopy(party->account->name, reader.Str(TEAM_NAME_CHARS), TEAM_NAME_CHARS);
    return 1;
}

// {u16 party id, 5 x byte, u16, byte, u32 value A, u32 value B, wstr[32] name, wstr[6] tag}
u32 MissionOnTeamGuild(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 partyId = reader.U32();
    auto* party = const_cast<TeamParty*>(MissionTeamFind(partyId));
    if (!party)
        return TEAM_DROP("no party %u", MISSION_MSG_TEAM_GUILD, partyId);
    if (!(party->flags & TEAM_PARTY_FLAG_GUILD))
        return TEAM_DROP("party %u has no guild", MISSION_MSG_TEAM_GUILD, partyId);
    if (!party->guild)
        party->guild = std::make_unique<TeamGuild>();
    TeamGuild& guild = *party->guild;
    for (u32& word : guild.emblem)
        word = reader.U32();
    guild.valueA = reader.U32();
    guild.valueB = reader.U32();
    StrCopy(guild.name, reader.Str(TEAM_GUILD_NAME_CHARS), TEAM_GUILD_NAME_CHARS);
    // The wire allows five characters; the tag keeps four.
    StrCopy(guild.tag, reader.Str(TEAM_GUILD_TAG_CHARS + 1), TEAM_GUILD_TAG_CHARS);
    return 1;
}

// {byte index, byte flags, u32 limit, wstr[122], u32, wstr[122], u32, byte, byte}
u32 MissionOnScoreAdd(const u32* record, void*) {
    MsgRecordReader reader(record);
    const u32 index = reader.U32() & 0xFF;
    auto line = std::make_unique<ScoreLine>();
    line->flags = reader.U32();
    line->limit = reader.U32();
    line->text1 = reader.Str(SCORE_TEXT_CHARS);
    line->value1 = reader.U32();
    line->text2 = reader.Str(SCORE_TEXT_CHARS);
    line->value2 = reader.U32();
    line->value3 = reader.U32();
    line->value4 = reader.U32();
    const MissionScoreDesc desc = {line->flags, line->limit, line->text1.c_str(), line->value1,
                                   line->text2.c_str(), line->value2, line->value3, line->value4};
    if (line->flags & SCORE_FLAG_TIMER) {
        line->flags |= SCORE_FLAG_RUNNING;
        line->timer = TimeGetMs();
    }
    TeamState& state = TeamStateGet();
    if (state.scores.size() <= index)
        state.scores.resize(index + 1);
    state.scores[index] = std::move(line);
    const MissionUiScoreAdded added = {index, &desc};
    FrameBroadcastMessage(MISSION_UI_SCORE_ADDED, &added, nullptr);
    return 1;
}

// {byte index}
u32 MissionOnScoreRemove(const u32* record, void*) {
    const u32 index = record[1] & 0xFF;
    TeamState& state = TeamStateGet();
    if (index < state.scores.size())
        state.scores[index].reset();
    FrameBroadcastMessage(MISSION_UI_SCORE_REMOVED, &index, nullptr);
    return 1;
}

// {byte index, u32 ignored}: a stopped timer runs on from where it stood.
u32 MissionOnScoreTimerStart(const u32* record, void*) {
    ScoreLine* line = FindScore(record[1] & 0xFF);
    if (line && (line->flags & SCORE_FLAG_TIMER) && !(line->flags & SCORE_FLAG_RUNNING)) {
        line->flags |= SCORE_FLAG_RUNNING;
        line->timer = TimeGetMs() - line->timer;
    }
    return 1;
}

// {byte index, u32 elapsed}: a running timer stops at that value.
u32 MissionOnScoreTimerSet(const u32* record, void*) {
    ScoreLine* line = FindScore(record[1] & 0xFF);
    const u32 both = SCORE_FLAG_TIMER | SCORE_FLAG_RUNNING;
    if (line && (line->flags & both) == both) {
        line->timer = record[2];
        line->flags &= ~SCORE_FLAG_RUNNING;
    }
    return 1;
}
