// The hero commander slots: which of the player's heroes owns which commander
// window, kept in the game context so that a window keeps its hero across
// rebuilds of the HUD.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/Frame.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

namespace {

constexpr u32 ROSTER_UNKNOWN = (u32)-1;
// The window preferences of the commander windows: 54 to 56 for the first
// three slots, 97 to 100 for the others.
constexpr PrefId SLOT_PREF_LOW = 54;
constexpr PrefId SLOT_PREF_HIGH = 94;
constexpr u32 SLOTS_LOW = 3;

PrefId SlotPref(u32 slot) {
    return slot + (slot < SLOTS_LOW ? SLOT_PREF_LOW : SLOT_PREF_HIGH);
}

// The first record whose hero id is not below heroId.
u32 LowerBound(const TGrowArray<GmHeroCommander>& list, u32 heroId) {
    u32 low = 0, high = list.Count();
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        if (list[mid].heroId < heroId)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

GmHeroCommander* Find(GmContext* context, u32 heroId) {
    TGrowArray<GmHeroCommander>& list = context->heroCommanders;
    const u32 at = LowerBound(list, heroId);
    return at < list.Count() && list[at].heroId == heroId ? &list[at] : nullptr;
}

// The hero's record, made in the lowest free slot when it has none; null when
// every slot is taken.
GmHeroCommander* FindOrMake(GmContext* context, u32 heroId) {
    if (GmHeroCommander* found = Find(context, heroId))
        return found;
    u32 slot = 0;
    while (slot < GM_CONTEXT_HEROES && context->commanderHeroIds[slot])
        ++slot;
    if (slot == GM_CONTEXT_HEROES) {
        LogMsgA(LOG_ERROR, "GmHeroCommander: hero %u gets no slot, all %u are taken", heroId, GM_CONTEXT_HEROES);
        return nullptr;
    }
    context->commanderHeroIds[slot] = heroId;
    const u32 at = LowerBound(context->heroCommanders, heroId);
    context->heroCommanders.Insert(at, GmHeroCommander{ROSTER_UNKNOWN, slot, heroId});
    return &context->heroCommanders[at];
}

void Erase(GmContext* context, u32 at) {
    TGrowArray<GmHeroCommander>& list = context->heroCommanders;
    ASSERTMSG(list[at].slotIndex < GM_CONTEXT_HEROES, "commander->slotIndex < arrsize(context->heroCommanderSlot)");
    context->commanderHeroIds[list[at].slotIndex] = 0;
    for (u32 n = at + 1; n < list.Count(); ++n)
        list[n - 1] = list[n];
    list.SetCount(list.Count() - 1);
}

// The agent of the player's activated hero with that id, 0 for none.
u32 HeroAgent(u32 heroId) {
    u32 iterator = 0;
    while (const HeroActive* hero = CharCliHeroEnum(&iterator)) {
        if (hero->hero == heroId)
            return hero->agent;
    }
    return 0;
}

// Calls take(heroId, rosterIndex) for the own player's heroes of the own
// party in party order until it answers false; a row without a hero id is
// passed over. The hero past the last slot, if any, is returned; 0 for none.
template <typename Take>
u32 EnumOwnHeroes(Take take) {
    const u32 player = MissionCliGetPlayerId();
    u32 rosterIndex = 0;
    for (u32 n = 0, count = PartyCliGetHeroCount(PARTY_OWN); n < count; ++n) {
        const PartyHero* row = PartyCliGetHero(PARTY_OWN, n);
        if (!row || !row->heroNumber || row->ownerPlayerId != player)
            continue;
        if (rosterIndex == GM_CONTEXT_HEROES)
            return row->heroNumber;
        if (!take(row->heroNumber, rosterIndex++))
            break;
    }
    return 0;
}

}  // namespace

const GmHeroCommander* GmHeroCommanderFind(u32 heroId) {
    return Find(GmContextGet(), heroId);
}

const GmHeroCommander* GmHeroCommanderGetBySlot(u32 slot) {
    if (slot >= GM_CONTEXT_HEROES)
        return nullptr;
    GmContext* context = GmContextGet();
    const u32 heroId = context->commanderHeroIds[slot];
    return heroId ? Find(context, heroId) : nullptr;
}

const GmHeroCommander* GmHeroCommanderEnum(u32* enumIndex) {
    ASSERTMSG(enumIndex, "enumIndex");
    GmContext* context = GmContextGet();
    for (; *enumIndex < GM_CONTEXT_HEROES; ++*enumIndex) {
        const u32 heroId = context->commanderHeroIds[*enumIndex];
        if (!heroId)
            continue;
        const GmHeroCommander* commander = Find(context, heroId);
        ASSERTMSG(commander, "commander");
        ++*enumIndex;
        return commander;
    }
    return nullptr;
}

const GmHeroCommander* GmHeroCommanderAdd(u32 heroId) {
    u32 rosterIndex = ROSTER_UNKNOWN;
    EnumOwnHeroes([&](u32 hero, u32 index) {
        if (hero != heroId)
            return true;
        rosterIndex = index;
        return false;
    });
    if (rosterIndex == ROSTER_UNKNOWN) {
        LogMsgA(LOG_ERROR, "GmHeroCommander: hero %u is not the player's in the party, no record", heroId);
        return nullptr;
    }
    GmHeroCommander* commander = FindOrMake(GmContextGet(), heroId);
    if (commander)
        commander->rosterIndex = rosterIndex;
    return commander;
}

void GmHeroCommanderRemove(u32 heroId) {
    GmContext* context = GmContextGet();
    TGrowArray<GmHeroCommander>& list = context->heroCommanders;
    const u32 at = LowerBound(list, heroId);
    if (at == list.Count() || list[at].heroId != heroId)
        return;
    const u32 removedIndex = list[at].rosterIndex;
    Erase(context, at);
    for (GmHeroCommander& commander : list) {
        if (commander.rosterIndex == ROSTER_UNKNOWN || commander.rosterIndex <= removedIndex)
            continue;
        --commander.rosterIndex;
        const u32 agent = HeroAgent(commander.heroId);
        if (!agent) {
            LogMsgA(LOG_ERROR, "GmHeroCommander: hero %u has no agent, its title stays", commander.heroId);
            continue;
        }
        FrameBroadcastMessage(UI_MSG_HERO_COMMANDER_RETITLE, &agent, nullptr);
    }
}

void GmHeroCommanderSync() {
    struct Listed {
        u32 heroId, rosterIndex;
    };
    Listed listed[GM_CONTEXT_HEROES];
    u32 count = 0;
    const u32 extra = EnumOwnHeroes([&](u32 hero, u32 index) {
        listed[count++] = {hero, index};
        return true;
    });
    if (extra)
        LogMsgA(LOG_ERROR, "GmHeroCommander: hero %u is one more than %u, it gets no slot", extra, GM_CONTEXT_HEROES);
    GmContext* context = GmContextGet();
    for (u32 at = context->heroCommanders.Count(); at-- > 0;) {
        const u32 heroId = context->heroCommanders[at].heroId;
        bool stays = false;
        for (u32 n = 0; n < count && !stays; ++n)
            stays = listed[n].heroId == heroId;
        if (!stays)
            Erase(context, at);
    }
    for (u32 n = 0; n < count; ++n) {
        GmHeroCommander* commander = FindOrMake(context, listed[n].heroId);
        if (!commander)
            continue;
        commander->rosterIndex = listed[n].rosterIndex;
        if (PrefGetWindowVisible(SlotPref(commander->slotIndex)))
            FrameBroadcastMessage(UI_MSG_HERO_COMMANDER_OPEN, &listed[n].heroId, nullptr);
    }
}
