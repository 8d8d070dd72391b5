// Inside the character client: pets, the observer's team ranking and the
// player link lists.
#pragma once

#include "Base/Os/OsMem.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"
#include "Engine/Agent/Agent.h"

struct Pet {
    u32 agent;
    u32 owner;
    wchar* name;  // owned
    u32 values[2];
    u32 aiMode;
    u32 lockedTarget;
};

struct TeamWeight {
    float weight;
    u32 teamToken;
};

enum : u32 { OBSERVER_TIMER_RANK = 0x1 };
constexpr u32 OBSERVER_RANK_MS = 5000;

// The ranking of observed teams, redone every five seconds on the agent timer
// queue while something is followed.
class ChCliObserver : public AgentTimer {
public:
    void OnTimer(u32 currTime) override;

    u32 reserved;
    TGrowArray<TeamWeight> teams{32};  // by team token
    u32 timerBits;
    u32 rankDue;
    u32 followedAgent;
    u32 followedMarker;
};

// The players grouped under one player.
struct PlayerLinkList {
    u32 player;
    u32 value;
    TGrowArray<u32> players{64};
};

inline void PetFree(Pet* pet) {
    MemFree(pet->name);
    *pet = Pet{};
}

// Leaves the timer queue and forgets what was followed.
void ChCliObserverFree(ChCliObserver* observer);

// Observer
void CharCliObserverFollowAgent(u32 agent);
void CharCliObserverFollowMarker(u32 marker);
void CharCliObserverClear();
void CharCliOnFollowAgent(u32 agent, u32 select);
void CharCliOnFollowMarker(u32 marker);

// Pets; an inconsistent server message is logged and ignored.
void PetAdd(u32 agent, u32 owner, const wchar* name, u32 value0, u32 value1, u32 aiMode);
void PetRemove(u32 agent);
void PetRemoveIfAdded(u32 agent);
void PetRename(u32 agent, const wchar* name);
void CharCliPetSetAiMode(u32 agent, u32 mode);
void CharCliPetSetTarget(u32 agent, u32 target);
// The 7 words of the agent's record (the name a borrowed pointer); 1 when
// found, else 0 with out untouched.
u32 CharCliPetGet(u32 agent, Pet* out);
void CharCliPetClear();
void CharCliOnPetAdd(u32 agent, u32 owner, const wchar* name, u32 value0, u32 value1, u32 aiMode);
void CharCliOnPetRemove(u32 agent);
void CharCliOnPetRename(u32 agent, const wchar* name);

// Player link lists
void CharCliPlayerLinkSet(u32 player, u32 value);
void CharCliOnPlayerLinkSet(u32 player, u32 value);
void CharCliOnPlayerLink(u32 player, u32 linkedPlayer);

// UI payloads
struct ObserverRankMsg {
    u32 count;
    const u32* teamTokens;  // the most involved team first
};
enum : u32 {
    UIMSG_PET_ADD = 0x10000049,
    UIMSG_PET_REMOVE = 0x1000004A,
    UIMSG_PET_AI_MODE = 0x1000004B,
    UIMSG_PET_TARGET = 0x1000004C,
    UIMSG_PET_RENAME = 0x100000AD,
    UIMSG_OBSERVER_RANK = 0x1000010E,
};
