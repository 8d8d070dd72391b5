// Each reported agent's professions, and the score history of a match: three
// numbers per team and time slice, for the score charts.
#include <algorithm>
#include <bit>

#include "CharCliContext.h"
#include "CharCliSorted.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/AgentView/Api/AgentView.h"

namespace {

// The server picks the number of time slices; a history past this many is
// dropped rather than grown to.
constexpr u32 SCORE_SLICE_LIMIT = 65536;

// The table is kept sorted by agent, with one entry for an agent. The lookups rely on that order,
// so entries may only go in at the index LowerBound gives.
TGrowArray<ProfessionEntry>& Professions() {
    return CharCliGetContext()->professionSortArray;
}

// Gives the index of the first entry whose agent is not below the one asked for: with agents 3, 7
// and 9, 7 gives 1, 8 gives 2 and 10 gives 3, the count. Callers must test both range and agent
// before using it.
u32 LowerBound(const TGrowArray<ProfessionEntry>& table, u32 agent) {
    return CharSortedLowerBound(table, agent, [](const ProfessionEntry& entry) { return entry.agent; });
}

// The pointer leads into the table itself, so use it before anything inserts or removes an entry.
const ProfessionEntry* Find(u32 agent) {
    TGrowArray<ProfessionEntry>& table = Professions();
    const u32 index = LowerBound(table, agent);
    return index < table.Count() && table[index].agent == agent ? &table[index] : nullptr;
}

// Grows the list so that team is a valid index. That growth may move the arrays, so callers fetch
// the reference anew for each team and hold none across calls.
ScoreSampleArray& Team(ChCliScore* score, u32 team) {
    if (team >= score->teams.Count())
        score->teams.SetCount(team + 1);
    return score->teams[team];
}

// The words a message must bring: three a team and slice. 64 bits: the
// server picks the slice count.
bool WordsFit(u32 teamBits, u64 slices, u32 words) {
    // With teamBits 0b101 and 4 slices, two teams need 2 * 4 * 3 = 24 words.
    return (u64)std::popcount(teamBits) * slices * 3 == words;
}

}  // namespace

// An update leaves secondaryBits as they were, since they come in through
// OnProfessionSecondaryBits; a new entry starts with zeros.
void CharCliProfessionOnSet(u32 agent, u32 primary, u32 secondary, u32 flags) {
    TGrowArray<ProfessionEntry>& table = Professions();
    const u32 index = LowerBound(table, agent);
    if (index >= table.Count() || table[index].agent != agent)
        table.Insert(index, ProfessionEntry{agent, 0, 0, 0, 0});
    ProfessionEntry& entry = table[index];
    entry.primary = primary;
    entry.secondary = secondary;
    entry.flags = flags;
    const CharUiProfessionMsg msg = {agent, primary, secondary};
    FrameBroadcastMessage(CHAR_UI_PROFESSION, &msg, nullptr);
}

void OnProfessionSecondaryBits(u32 agent, u32 secondaryBits) {
    TGrowArray<ProfessionEntry>& table = Professions();
    const u32 index = LowerBound(table, agent);
    // Bits never create an entry, so a profession must have been set for the agent first;
    // otherwise they are dropped and no message goes out.
    if (index >= table.Count() || table[index].agent != agent) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "OnProfessionSecondaryBits (agent %d, secondaryBits %d): Agent not found in sort array",
                         (int)agent, (int)secondaryBits);
        return;
    }
    table[index].secondaryBits = secondaryBits;
    const CharUiAgentValueMsg msg = {agent, secondaryBits};
    FrameBroadcastMessage(CHAR_UI_PROFESSION_BITS, &msg, nullptr);
}

void CharCliProfessionRemove(u32 agent) {
    TGrowArray<ProfessionEntry>& table = Professions();
    const u32 index = LowerBound(table, agent);
    if (index >= table.Count() || table[index].agent != agent)
        return;
    // Moves later entries down one to keep the order, leaving a spare at the end that the Shrink
    // cuts off.
    for (u32 i = index; i + 1 < table.Count(); ++i)
        table[i] = table[i + 1];
    table.Shrink(table.Count() - 1);
}

u32 CharCliProfessionGetPrimary(u32 agent) {
    const ProfessionEntry* entry = Find(agent);
    return entry ? entry->primary : CHAR_PROFESSION_UNKNOWN;
}

u32 CharCliProfessionGetSecondary(u32 agent) {
    const ProfessionEntry* entry = Find(agent);
    return entry ? entry->secondary : CHAR_PROFESSION_UNKNOWN;
}

u32 CharCliProfessionGetSecondaryBits(u32 agent) {
    const ProfessionEntry* entry = Find(agent);
    return entry ? entry->secondaryBits : 0;
}

u32 CharCliProfessionGetFlags(u32 agent) {
    const ProfessionEntry* entry = Find(agent);
    return entry ? entry->flags : 0;
}

// An agent without an entry matches CHAR_PROFESSION_UNKNOWN and nothing else.
u32 CharCliProfessionHas(u32 agent, u32 profession) {
    const ProfessionEntry* entry = Find(agent);
    const u32 primary = entry ? entry->primary : CHAR_PROFESSION_UNKNOWN;
    const u32 secondary = entry ? entry->secondary : CHAR_PROFESSION_UNKNOWN;
    return profession == primary || profession == secondary;
}

// Replaces the whole history with the words gathered in scoreList, ordered by team from the lowest
// bit up, then by slice. The size test comes before any change, so a refused message leaves the
// old history standing.
bool CharCliScoreOnHistory(u32 sliceCount, u32 teamBits) {
    CharCliContext* context = CharCliGetContext();
    const TGrowArray<u32>& words = context->scoreList;
    if (sliceCount > SCORE_SLICE_LIMIT || !WordsFit(teamBits, sliceCount, words.Count())) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "CharCliScoreOnHistory (slices %u, teams 0x%x): %u words dropped", sliceCount, teamBits,
                         words.Count());
        return false;
    }
    ChCliScore* score = &context->scoreData;
    // Teams outside teamBits are emptied too, or samples of the old history would stay beside the
    // new ones.
    for (ScoreSampleArray& team : score->teams)
        team.Clear();
    const u32* word = words.Ptr();
    // Each pass clears the lowest set bit: 0b1010 gives team 1, then team 3.
    for (u32 bits = teamBits; bits; bits &= bits - 1) {
        ScoreSampleArray& team = Team(score, (u32)std::countr_zero(bits));
        team.SetCount(sliceCount);
        for (ScoreSample& sample : team) {
            std::copy(word, word + 3, sample.values);
            word += 3;
        }
    }
    ASSERTMSG(word == words.Ptr() + words.Count(), "scoreDataCurr == scoreData + scoreCount");
    score->m_timeSliceCount = sliceCount;
    return true;
}

// Adds one slice to the history. It must be the next one: when 5 slices are held only index 5 is
// taken, and a repeat or a gap is dropped.
bool CharCliScoreOnSlice(u32 sliceIndex, u32 teamBits) {
    CharCliContext* context = CharCliGetContext();
    const TGrowArray<u32>& words = context->scoreList;
    ChCliScore* score = &context->scoreData;
    // Checked before any team grows to the index.
    if (sliceIndex != score->m_timeSliceCount || sliceIndex >= SCORE_SLICE_LIMIT ||
        !WordsFit(teamBits, 1, words.Count())) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "CharCliScoreOnSlice (slice %u of %u, teams 0x%x): %u words dropped", sliceIndex,
                         score->m_timeSliceCount, teamBits, words.Count());
        return false;
    }
    const u32* word = words.Ptr();
    for (u32 bits = teamBits; bits; bits &= bits - 1) {
        ScoreSampleArray& team = Team(score, (u32)std::countr_zero(bits));
        // A team left out of earlier updates is shorter than the rest; it is lengthened so that
        // its sample lands at sliceIndex.
        if (team.Count() < sliceIndex + 1)
            team.SetCount(sliceIndex + 1);
        std::copy(word, word + 3, team[sliceIndex].values);
        word += 3;
    }
    ++score->m_timeSliceCount;
    return true;
}

// Start with *iterator at 0. Each team found leaves the iterator just past it for the next call,
// and teams without samples are skipped.
u32 CharCliScoreEnumTeams(u32* iterator) {
    const TGrowArray<ScoreSampleArray>& teams = CharCliGetContext()->scoreData.teams;
    for (u32 team = *iterator; team < teams.Count(); ++team) {
        if (teams[team].Count()) {
            *iterator = team + 1;
            return team;
        }
    }
    *iterator = teams.Count();
    return 0;
}

void CharCliScoreGetColumn(u32 team, u32 column, TGrowArray<u32>* out) {
    ASSERTMSG(column < 3, "column < 3");
    const TGrowArray<ScoreSampleArray>& teams = CharCliGetContext()->scoreData.teams;
    if (team >= teams.Count())
        return;
    const ScoreSampleArray& samples = teams[team];
    // The column is appended after whatever out already holds.
    const u32 start = out->Count();
    out->SetCount(start + samples.Count());
    u32* at = out->Ptr() + start;
    for (const ScoreSample& sample : samples)
        *at++ = sample.values[column];
    ASSERTMSG(at == out->Term(), "scoreDataPtr == scoreData->Term()");
}

void CharCliOnProfessionBits(u32 agent, u32 secondaryBits) {
    OnProfessionSecondaryBits(agent, secondaryBits);
}

void CharCliOnProfession(u32 agent, u32 primary, u32 secondary, u32 flags) {
    // The attribute store looks professions up in tables of 0 to 10.
    if (primary >= CHAR_PROFESSIONS || secondary >= CHAR_PROFESSIONS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "CharCliOnProfession (agent %u, primary %u, secondary %u): dropped", agent, primary,
                         secondary);
        return;
    }
    CharCliProfessionOnSet(agent, primary, secondary, flags);
    // The agent's view keeps them too: the windows that name an agent read
    // its professions there. Creation's agent may be 0, which has no view.
    if (agent)
        AvCharSetProfessions(agent, primary, secondary);
    if (CharCliAttribHasState(agent))
        CharCliAttribRefresh(agent);
}

// The numbers can come in several pieces; they pile up here until a history or update message uses
// them and empties the list.
void CharCliOnScoreListAppend(u32 count, const u32* words) {
    CharCliGetContext()->scoreList.Append(words, count);
}

void CharCliOnScoreHistory(u32 sliceCount, u32 teamBits) {
    CharCliContext* context = CharCliGetContext();
    if (CharCliScoreOnHistory(sliceCount, teamBits))
        FrameBroadcastMessage(CHAR_UI_SCORE_HISTORY, nullptr, nullptr);
    // The words belonged to this message, used or not.
    context->scoreList.Clear();
}

void CharCliOnScoreUpdate(u32 sliceIndex, u32 teamBits) {
    CharCliContext* context = CharCliGetContext();
    if (CharCliScoreOnSlice(sliceIndex, teamBits)) {
        // Read after the slice was added, so accepting index 5 sends 6.
        const u32 slices = context->scoreData.m_timeSliceCount;
        FrameBroadcastMessage(CHAR_UI_SCORE_SLICE, &slices, nullptr);
    }
    // Emptied after a refusal as well, since left-over words would make the next message's count
    // wrong.
    context->scoreList.Shrink(0);
}
