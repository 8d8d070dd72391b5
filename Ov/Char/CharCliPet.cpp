// Pets, the observer's ranking of the teams on the map and the player link
// lists.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "CharCliContext.h"
#include "CharCliSorted.h"
#include "CharTimer.h"

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"

namespace {

// Distances that weigh a character: squares of 1250 and 2000 units.
constexpr float RANK_NEAR_SQ = 1562500.0f;
// Rank compares squared lengths with these limits, which spares it a square root. The limits are
// inclusive: an offset of 1200 by 1600 gives exactly 4000000 and still counts as inside this one.
constexpr float RANK_MID_SQ = 4000000.0f;
// Stands in for the distance weight of the followed or selected character. Other characters add at
// most 1 each, so 99 of them on one team still weigh less than this.
constexpr float RANK_FOLLOWED = 100.0f;

// The pet table has to stay ordered by this key, since FindPet searches it that way. PetAdd keeps
// the order by inserting at the position the failed search reports.
u32 PetKey(const Pet& pet) {
    return pet.agent;
}
u32 TeamKey(const TeamWeight& team) {
    return team.teamToken;
}

// On a miss, index receives the position where the agent belongs, which PetAdd uses for its
// insert. The pointer leads into the table, so do not hold it across an insert or a removal.
Pet* FindPet(u32 agent, u32* index = nullptr) {
    return CharSortedFind(&CharCliGetContext()->petTable, agent, PetKey, index);
}

void BroadcastWord(u32 msgId, u32 word) {
    // The message word is the value itself, not a pointer.
    FrameBroadcastMessage(msgId, (const void*)(std::uintptr_t)word, nullptr);
}

// The position must come from a successful FindPet with no table change in between. The agent is
// copied out first because the slot no longer holds this pet once the message is sent.
void RemovePet(u32 at) {
    TGrowArray<Pet>& pets = CharCliGetContext()->petTable;
    const u32 agent = pets[at].agent;
    PetFree(&pets[at]);
    CharSortedRemoveAt(&pets, at);
    BroadcastWord(UIMSG_PET_REMOVE, agent);
}

bool IsPlayerClass(CharClassId classId) {
    return (classId & CHAR_CLASS_BASE_MASK) == CHAR_CLASS_PLAYER_BASE;
}

// The centre of the ranking: the followed agent, else the followed marker.
bool FindCentre(CharCliContext* context, const ChCliObserver& observer, Vec2* centre) {
    // A followed agent that no longer validates falls through to the marker test. Following an
    // agent zeroes the marker, so in that case there is no centre.
    if (observer.followedAgent && AgentValidate(observer.followedAgent)) {
        AgentGetPosition(centre, observer.followedAgent);
        return true;
    }
    if (!observer.followedMarker)
        return false;
    // The marker was checked when it was followed; a table emptied since
    // leaves nothing to rank around.
    const Marker* marker = CharCliDirectFind(&context->markers, observer.followedMarker);
    if (!marker)
        return false;
    *centre = {marker->point.x, marker->point.y};
    return true;
}

// Rebuilds the team list from the player records, adds up a weight for each team from the
// characters on the map, broadcasts the tokens from heaviest to lightest and arms the timer for
// the next round.
void Rank(CharCliContext* context) {
    ChCliObserver& observer = context->observer;
    TGrowArray<TeamWeight>& teams = observer.teams;
    teams.Shrink(0);
    for (const PlayerRecord& player : context->playerRecords) {
        if (!player.agent || !AgentValidate(player.agent))
            continue;
        const u32 token = AgentGetTeamToken(player.agent);
        u32 at;
        // A miss yields the insert position, so the list has one entry per team and is in token
        // order for the lookups in the loop below.
        if (!CharSortedFind(&teams, token, TeamKey, &at))
            CharSortedInsertAt(&teams, at, TeamWeight{0.0f, token});
    }

    Vec2 centre;
    // With no centre the teams keep zero weights, nothing is broadcast and no new due time is set.
    // Ranking then resumes with the next follow or refresh call.
    if (!FindCentre(context, observer, &centre))
        return;

    const u32 selected = AvGetManualTarget();
    for (ChCliChar* character = context->charList.Head(); character;
         character = context->charList.Next(character)) {
        // Characters of a player class count regardless of flags; others need at least one of the
        // three flags.
        if (!(character->m_flags & (FLAG_CLASS_10 | FLAG_CLASS_20 | FLAG_DISPLAYED)) &&
            !IsPlayerClass(character->classId))
            continue;
        const u32 agent = character->m_agent;
        if (!AgentValidate(agent))
            continue;
        // This only looks up: a character whose team has no valid player agent adds nothing.
        TeamWeight* team = CharSortedFind(&teams, AgentGetTeamToken(agent), TeamKey);
        if (!team)
            continue;
        if (agent == observer.followedAgent || (selected && agent == selected)) {
            team->weight += RANK_FOLLOWED;
            continue;
        }
        Vec2 position;
        AgentGetPosition(&position, agent);
        const float dx = position.x - centre.x;
        const float dy = position.y - centre.y;
        const float distanceSq = dx * dx + dy * dy;
        // An offset of 300 by 400 gives 250000 and weighs 1, 1000 by 1000 gives 2000000 and weighs
        // 0.5, and 2000 by 500 gives 4250000 and weighs 0.25.
        team->weight += distanceSq <= RANK_NEAR_SQ ? 1.0f : distanceSq <= RANK_MID_SQ ? 0.5f : 0.25f;
    }

    // This breaks the token order for as long as the message is built, so no TeamKey lookup may
    // run until the second sort. Teams of equal weight come out in no fixed order.
    std::sort(teams.begin(), teams.end(),
              [](const TeamWeight& a, const TeamWeight& b) { return a.weight > b.weight; });
    TGrowArray<u32> tokens(32);
    for (const TeamWeight& team : teams)
        tokens.Add(team.teamToken);
    // The message points into the local token array, so receivers must copy what they want to
    // keep.
    const ObserverRankMsg msg = {tokens.Count(), tokens.Ptr()};
    FrameBroadcastMessage(UIMSG_OBSERVER_RANK, &msg, nullptr);
    // Back to token order, which searches by TeamKey depend on.
    std::sort(teams.begin(), teams.end(),
              [](const TeamWeight& a, const TeamWeight& b) { return a.teamToken < b.teamToken; });

    observer.timerBits |= OBSERVER_TIMER_RANK;
    observer.rankDue = AgentGetTime() + OBSERVER_RANK_MS;
    CharTimerSchedule(&observer, observer.timerBits, 1, &observer.rankDue);
}

PlayerRecord* GrowPlayer(u32 player, const char* receiver) {
    if (player >= CHARCLI_TABLE_LIMIT) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s (player %d): player number out of range", receiver,
                         player);
        return nullptr;
    }
    return CharCliDirectGrow(&CharCliGetContext()->playerRecords, player, CHARCLI_TABLE_LIMIT);
}

}  // namespace

// --- observer ---

void ChCliObserver::OnTimer(u32 currTime) {
    // The signed difference survives the clock wrapping: with rankDue 0xFFFFFFFB and currTime 5 it
    // is 10, so the ranking is due.
    if ((timerBits & OBSERVER_TIMER_RANK) && (int)(currTime - rankDue) >= 0) {
        // Cleared before Rank, because Rank sets the bit again when it arms the next round;
        // clearing it afterwards would lose that.
        timerBits &= ~OBSERVER_TIMER_RANK;
        Rank(CharCliGetContext());
    }
    // Also covers the calls where Rank did not run or found no centre, and so scheduled nothing
    // itself.
    CharTimerSchedule(this, timerBits, 1, &rankDue);
    ASSERTMSG(!IsLinked() || ((int)(GetTargetMs() - currTime) >= 0),
              "!IsLinked() || ((int)(GetTargetMs() - currTime) >= 0)");
}

// Scheduling with no bits and no due times comes first, while the observer's state is still whole.
void ChCliObserverFree(ChCliObserver* observer) {
    CharTimerSchedule(observer, 0, 0, nullptr);
    observer->teams.Clear();
    observer->timerBits = 0;
    observer->rankDue = 0;
    observer->followedAgent = 0;
    observer->followedMarker = 0;
}

// Agent and marker exclude each other, so setting one zeroes the other. The ranking runs at once
// around the new centre instead of waiting for the timer.
void CharCliObserverFollowAgent(u32 agent) {
    CharCliContext* context = CharCliGetContext();
    context->observer.followedAgent = agent;
    context->observer.followedMarker = 0;
    AvSetViewAgent(agent);
    Rank(context);
}

void CharCliObserverFollowMarker(u32 marker) {
    CharCliContext* context = CharCliGetContext();
    context->observer.followedAgent = 0;
    context->observer.followedMarker = marker;
    AvSetViewMarker(marker);
    Rank(context);
}

void CharCliObserverClear() {
    ChCliObserverFree(&CharCliGetContext()->observer);
}

// Ranks immediately and, if there is a centre, also moves the next timed ranking a full
// OBSERVER_RANK_MS from now.
void CharCliObserverRefresh() {
    Rank(CharCliGetContext());
}

void CharCliOnFollowAgent(u32 agent, u32 select) {
    CharCliObserverFollowAgent(agent);
    if (select)
        AvSetTarget(agent);
}

void CharCliOnFollowMarker(u32 marker) {
    if (marker >= CharCliGetContext()->markers.Count()) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCliOnFollowMarker (marker %d): no such marker", marker);
        return;
    }
    CharCliObserverFollowMarker(marker);
    AvSetTarget(0);
}

// --- pets ---

void PetAdd(u32 agent, u32 owner, const wchar* name, u32 value0, u32 value1, u32 aiMode) {
    u32 at;
    if (FindPet(agent, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "PetAdd (agent %d, aiMode %d): Pet already added", agent,
                         aiMode);
        return;
    }
    Pet pet = {agent, owner, nullptr, {value0, value1}, aiMode, 0};
    // The name goes in before the insert, so the stored pet is complete when UIMSG_PET_ADD goes
    // out.
    CharCliStrReplace(&pet.name, name);
    CharSortedInsertAt(&CharCliGetContext()->petTable, at, std::move(pet));
    const u32 msg[2] = {agent, aiMode};
    FrameBroadcastMessage(UIMSG_PET_ADD, msg, nullptr);
}

void PetRemove(u32 agent) {
    u32 at;
    if (!FindPet(agent, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "PetRemove (agent %d): Pet not added", agent);
        return;
    }
    RemovePet(at);
}

// The quiet form of PetRemove, for callers that do not know whether the agent is a pet.
void PetRemoveIfAdded(u32 agent) {
    u32 at;
    if (FindPet(agent, &at))
        RemovePet(at);
}

void PetRename(u32 agent, const wchar* name) {
    Pet* pet = FindPet(agent);
    if (!pet) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "PetRename (agent %d): Pet data not reported", agent);
        return;
    }
    CharCliStrReplace(&pet->name, name);
    BroadcastWord(UIMSG_PET_RENAME, agent);
}

// An agent without a pet is ignored without a log line. A mode equal to the old one is still
// broadcast.
void CharCliPetSetAiMode(u32 agent, u32 mode) {
    if (Pet* pet = FindPet(agent)) {
        pet->aiMode = mode;
        const u32 msg[2] = {agent, mode};
        FrameBroadcastMessage(UIMSG_PET_AI_MODE, msg, nullptr);
    }
}

void CharCliPetSetTarget(u32 agent, u32 target) {
    if (Pet* pet = FindPet(agent)) {
        pet->lockedTarget = target;
        const u32 msg[2] = {agent, target};
        FrameBroadcastMessage(UIMSG_PET_TARGET, msg, nullptr);
    }
}

// Returns 0 and leaves out untouched when the agent has no pet.
u32 CharCliPetGet(u32 agent, Pet* out) {
    ASSERTMSG(out, "out");
    const Pet* pet = FindPet(agent);
    if (!pet)
        return 0;
    *out = *pet;
    return 1;
}

u32 CharCliPetEnum(u32* iter) {
    ASSERTMSG(iter, "iter");
    TGrowArray<Pet>& pets = CharCliGetContext()->petTable;
    return *iter < pets.Count() ? pets[(*iter)++].agent : 0;
}

// An owner with several pets gets the first in table order.
u32 CharCliPetFindByOwner(u32 owner) {
    for (const Pet& pet : CharCliGetContext()->petTable) {
        if (pet.agent && pet.owner == owner)
            return pet.agent;
    }
    return 0;
}

// Empties the table without a UIMSG_PET_REMOVE for the pets in it.
void CharCliPetClear() {
    CharCliTableFree(&CharCliGetContext()->petTable, PetFree);
}

void CharCliOnPetAdd(u32 agent, u32 owner, const wchar* name, u32 value0, u32 value1, u32 aiMode) {
    PetAdd(agent, owner, name, value0, value1, aiMode);
}

void CharCliOnPetRemove(u32 agent) {
    PetRemove(agent);
}

void CharCliOnPetRename(u32 agent, const wchar* name) {
    PetRename(agent, name);
}

// --- player link lists ---

void CharCliPlayerLinkSet(u32 player, u32 value) {
    PlayerRecord* record = GrowPlayer(player, "CharCliPlayerLinkSet");
    if (!record)
        return;
    record->linkList.player = player;
    record->linkList.value = value;
    // One message goes out per player in this record's list, carrying that player's number and not
    // the one whose value changed.
    for (u32 linked : record->linkList.players)
        BroadcastWord(UI_MSG_CHAR_PLAYER_LINK, linked);
}

void CharCliOnPlayerLinkSet(u32 player, u32 value) {
    CharCliPlayerLinkSet(player, value);
}

void CharCliOnPlayerLink(u32 player, u32 linkedPlayer) {
    PlayerRecord* record = GrowPlayer(player, "CharCliOnPlayerLink");
    // Stopping on an unchanged link also keeps the player from being added twice to the same list.
    if (!record || record->link == linkedPlayer)
        return;
    TGrowArray<PlayerRecord>& players = CharCliGetContext()->playerRecords;
    // The player leaves the old list before link is overwritten, since link is what leads to that
    // list. These lookups only find: growing the table here could move it and leave record
    // dangling.
    if (PlayerRecord* old = record->link ? CharCliDirectFind(&players, record->link) : nullptr) {
        TGrowArray<u32>& list = old->linkList.players;
        for (u32 i = 0; i < list.Count(); ++i) {
            if (list[i] == player) {
                CharSortedRemoveAt(&list, i);
                break;
            }
        }
    }
    record->link = linkedPlayer;
    // The link is kept even when the linked player has no record yet; then no list gains an entry
    // and no message is sent.
    if (PlayerRecord* linked = linkedPlayer ? CharCliDirectFind(&players, linkedPlayer) : nullptr) {
        linked->linkList.players.Add(player);
        BroadcastWord(UI_MSG_CHAR_PLAYER_LINK, player);
    }
}
