// The hero pool, the activated heroes and the player's hero commands.
#include <cstring>
#include <utility>

#include "CharCliContext.h"
#include "CharCliSorted.h"
#include "CharMsgSend.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"
#include "Ov/Mission/MissionMsg.h"

namespace {


// Active heroes are ordered by agent and the pool by hero, and these two functions give the
// searches their keys. Changing a stored record's key in place would break the order that the
// searches depend on.
u32 ActiveKey(const HeroActive& record) {
    return record.agent;
}
u32 DataKey(const HeroData& record) {
    return record.hero;
}

// Fetched from the context at each call, so it needs a live context and no reference is kept
// between calls.
ChCliHero& Heroes() {
    return CharCliGetContext()->heroTable;
}

// Null when the agent has no active hero. index then receives the place where such a record
// belongs, which HeroActivate hands on to the insertion. The pointer goes stale once a record is
// inserted or removed.
HeroActive* FindActive(u32 agent, u32* index = nullptr) {
    return CharSortedFind(&Heroes().active, agent, ActiveKey, index);
}

HeroData* FindData(u32 hero, u32* index = nullptr) {
    return CharSortedFind(&Heroes().pool, hero, DataKey, index);
}

void LogNotInPool(const char* operation, u32 hero) {
    // One source line for the three operations' texts.
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s (hero %d): Hero not in hero pool", operation, hero);
}

// Deactivates the agent's hero when it has one; false when it has none.
bool Deactivate(u32 agent) {
    u32 at;
    HeroActive* active = FindActive(agent, &at);
    if (!active)
        return false;
    HeroData* data = FindData(active->hero);
    // Holds because HeroActivate refuses a hero that is not in the pool, and nothing here takes
    // single records out of it.
    ASSERTMSG(data, "charHeroData");
    // The pool record outlives the activation; agent 0 marks the hero as not active.
    data->agent = 0;
    // The record goes before the UI hears of it, so the UI gets a copy.
    const HeroActive copy = *active;
    CharSortedRemoveAt(&Heroes().active, at);
    CharCliBroadcast(UIMSG_HERO_DEACTIVATE, &copy);
    return true;
}

// Changes only the disabled bit and leaves the other flags alone. The message goes out even when
// the hero was already in the wanted state.
void SetDisabled(const char* operation, u32 hero, bool disabled, u32 msgId) {
    HeroData* data = FindData(hero);
    if (!data) {
        LogNotInPool(operation, hero);
        return;
    }
    if (disabled)
        data->flags |= HERO_FLAG_DISABLED;
    else
        data->flags &= ~HERO_FLAG_DISABLED;
    CharCliBroadcast(msgId, data);
}

}  // namespace

// Adds a hero to the pool and announces the stored record. Values, parts and colours may be null
// and then stay zero; skills may be null only when skillCount is 0. A hero already in the pool is
// refused, not updated.
void HeroDataAdd(u32 hero, u32 level, const u32* values, u32 skillCount, const u32* skills, u32 disabled,
                 u32 equipDisplay, const u32* parts, const u32* colours, const wchar* name) {
    // Hero 0 is no hero: an active record of it would have no name to show.
    if (hero == HERO_UNUSED) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "HeroDataAdd (hero %d, level %d): no hero", hero, level);
        return;
    }
    // Filled by the failed search and used for the insertion at the end; the pool must not change
    // in between.
    u32 at;
    if (FindData(hero, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "HeroDataAdd (hero %d, level %d): Hero already added", hero,
                         level);
        return;
    }
    ASSERTMSG(skills || !skillCount, "skills || !skillCount");
    // The count comes from outside and sizes the copy into a fixed array, so it is checked before
    // anything is copied.
    if (skillCount > HERO_SKILLS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "HeroDataAdd (hero %d, level %d): %d skills", hero, level,
                         skillCount);
        return;
    }
    // Starting from zero leaves unused skills at 0 and the name empty when none is copied.
    HeroData record = {};
    record.hero = hero;
    record.level = level;
    if (values)
        std::memcpy(record.values, values, sizeof(record.values));
    record.skillCount = skillCount;
    if (skillCount)
        std::memcpy(record.skills, skills, skillCount * sizeof(u32));
    record.flags = disabled ? (u32)HERO_FLAG_DISABLED : 0u;
    record.equipDisplay = equipDisplay;
    if (parts)
        std::memcpy(record.parts, parts, sizeof(record.parts));
    if (colours)
        std::memcpy(record.colours, colours, sizeof(record.colours));
    // The name is taken only along with a nonzero equipDisplay. The loop keeps room for the
    // closing zero: if HERO_NAME_CHARS were 20, it would copy at most 19 characters and end the
    // name at index 19.
    if (equipDisplay && name) {
        u32 i = 0;
        for (; i + 1 < HERO_NAME_CHARS && name[i]; ++i)
            record.name[i] = name[i];
        record.name[i] = 0;
    }
    CharCliBroadcast(UIMSG_HERO_DATA_ADD, CharSortedInsertAt(&Heroes().pool, at, std::move(record)));
}

// The hero must be in the pool already, and the agent must have no active hero. Both checks come
// before the first change, so a refused call leaves pool and active list as they were.
void HeroActivate(u32 hero, u32 agent, u32 inventoryId, u32 aiMode) {
    u32 at;
    if (FindActive(agent, &at)) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "HeroActivate (hero %d, agent %d, inventoryId %d, aiMode %d): Hero already activated", hero,
                         agent, inventoryId, aiMode);
        return;
    }
    HeroData* data = FindData(hero);
    if (!data) {
        LogNotInPool("HeroActivate", hero);
        return;
    }
    // Links the pool record to the agent; Deactivate sets it back to 0.
    data->agent = agent;
    HeroActive record = {hero, agent, inventoryId, aiMode, CharPointNone(), 0};
    CharCliBroadcast(UIMSG_HERO_ACTIVATE, CharSortedInsertAt(&Heroes().active, at, std::move(record)));
}

void HeroDeactivate(u32 agent) {
    if (!Deactivate(agent))
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "HeroDeactivate (agent %d): Hero not activated", agent);
}

// Does the same as HeroDeactivate but stays silent when the agent has no hero, for callers that
// can't know whether it had one.
void CharCliHeroForget(u32 agent) {
    Deactivate(agent);
}

void HeroDisable(u32 hero) {
    SetDisabled("HeroDisable", hero, true, UIMSG_HERO_DISABLE);
}

void HeroEnable(u32 hero) {
    SetDisabled("HeroEnable", hero, false, UIMSG_HERO_ENABLE);
}

void HeroUpdateData(u32 hero, u32 value) {
    HeroData* data = FindData(hero);
    if (!data) {
        LogNotInPool("HeroEnable", hero);
        return;
    }
    // Replaces just the last of the four leading values; the level and the rest of the record stay
    // as they are.
    data->values[3] = value;
    CharCliBroadcast(UIMSG_HERO_UPDATE, data);
}

namespace {

constexpr u32 EQUIP_VISIBLE_COSTUME = 0x10;
constexpr u32 EQUIP_VISIBLE_HEADGEAR = 0x40;

// Null when the slot is empty, so callers test one pointer for both steps of the lookup.
const ItemData* EquippedData(u32 owner, u32 slot) {
    const u32 item = ItemCliGetEquipped(owner, slot, nullptr);
    return item ? ItemCliGetData(item) : nullptr;
}

// An item's model word for the hero's parts: its model high byte over the piece.
u32 ModelPart(const ItemData& item, u32 piece) {
    // A variant of 2 and piece 0x1234 give 0x00021234.
    return (u32)item.dyeVariant << 16 | piece;
}

// Just the low byte counts: 0x1205 gives 0x05.
u32 ItemColour(const ItemData& item) {
    return item.dyeColor & 0xFF;
}

}  // namespace

// Dresses the hero in what the player wears: the plain pieces first, then costume and hat over
// them where they are visible. An equipDisplay of 0 strips the hero instead and leaves its name.
// Nothing is broadcast from here.
void HeroUpdateEquipment(u32 hero, u32 equipDisplay) {
    HeroData* data = FindData(hero);
    if (!data) {
        LogNotInPool("HeroUpdateEquipment", hero);
        return;
    }
    data->equipDisplay = equipDisplay;
    if (!equipDisplay) {
        std::memset(data->parts, 0, sizeof(data->parts));
        std::memset(data->colours, 0, sizeof(data->colours));
        return;
    }
    const u32 visibility = CharCliGetEquipVisibility();
    const u32 owner = ItemCliGetInventoryAgent();
    // Without an inventory agent there is nothing to copy: the new equipDisplay is kept, and
    // parts, colours and name stay as they were.
    if (!owner)
        return;
    for (u32 i = 0; i < HERO_PARTS; ++i) {
        // Part 0 comes from equipment slot 2, part 1 from slot 3 and so on. An empty slot zeroes
        // its part, so nothing of an earlier outfit stays.
        const ItemData* item = EquippedData(owner, 2 + i);
        data->parts[i] = item ? ModelPart(*item, item->fileId) : 0;
        data->colours[i] = item ? ItemColour(*item) : 0;
    }
    // Costumes dress the hero as they dress the player, for the player's profession.
    CharCliContext* context = CharCliGetContext();
    // Without a controlled character this takes CHAR_PROFESSIONS, which fails the range test
    // below, so the hero keeps the plain pieces.
    const u32 primary = context->playerControlledChar
                            ? CharCliAgentGetPrimaryProfession(context->playerControlledChar->m_agent)
                            : CHAR_PROFESSIONS;
    if (primary && primary < CHAR_PROFESSIONS) {
        // Professions count from 1 and the costume tables from 0: primary 1 looks up column 0.
        const u32 profession = primary - 1;
        const ItemData* body = (visibility & EQUIP_VISIBLE_COSTUME) ? EquippedData(owner, 7) : nullptr;
        if (const u32 set = body ? ConstCostumeFindBody(body->fileId, 0) : 0) {
            // Gives the costume piece for each part: part 0 takes piece 3 and part 4 piece 2. Part
            // 2 is left out of the loop because the hat fills it, so its entry here is not read.
            static constexpr u32 s_pieceOfPart[] = {3, 1, 0, 0, 2};
            for (u32 part : {0u, 1u, 3u, 4u}) {
                data->parts[part] = ModelPart(*body, ConstCostumeGetBodyItem(set, s_pieceOfPart[part], profession));
                data->colours[part] = ItemColour(*body);
            }
        }
        const ItemData* hat = (visibility & EQUIP_VISIBLE_HEADGEAR) ? EquippedData(owner, 8) : nullptr;
        if (const u32 set = hat ? ConstCostumeFindHat(hat->fileId, 0) : 0) {
            data->parts[2] = ModelPart(*hat, ConstCostumeGetHatItem(set, profession));
            data->colours[2] = ItemColour(*hat);
        }
    }
    // The hero takes the player's name, cut to HERO_NAME_CHARS. When the player has no record or
    // no name yet, the old name stays.
    if (const PlayerRecord* player = CharCliDirectFind(&context->playerRecords, context->controlledPlayer);
        player && player->rawName)
        StrCopy(data->name, player->rawName, HERO_NAME_CHARS);
}

void CommandMoveToPoint(u32 agent, const MapPoint& point) {
    HeroActive* active = FindActive(agent);
    if (!active) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__,
                         "CommandMoveToPoint (agent %d, point %f, %f): Hero not activated", agent, (double)point.x,
                         (double)point.y);
        return;
    }
    // Stored before the broadcast, so a receiver that looks up the active hero already finds the
    // new point.
    active->commandPoint = point;
    const HeroMovePointMsg msg = {agent, point};
    CharCliBroadcast(UIMSG_HERO_MOVE_POINT, &msg);
}

// An agent that is no active hero is passed over without a log line, because CharCliOnAiMode
// offers every agent to both the heroes and the pets.
void CharCliHeroSetAiMode(u32 agent, u32 mode) {
    if (HeroActive* active = FindActive(agent)) {
        active->aiMode = mode;
        CharCliBroadcast(UIMSG_HERO_AI_MODE, active);
    }
}

void CharCliHeroSetTarget(u32 agent, u32 target) {
    if (HeroActive* active = FindActive(agent)) {
        active->lockedTarget = target;
        CharCliBroadcast(UIMSG_HERO_TARGET, active);
    }
}

// Called for any agent that gets event 37, so most calls may find no hero and simply return. The
// level goes into the pool record and therefore survives deactivation; no message is sent.
void CharCliHeroSetLevel(u32 agent, u32 level) {
    const HeroActive* active = FindActive(agent);
    if (!active)
        return;
    HeroData* data = FindData(active->hero);
    ASSERTMSG(data, "charHeroData");
    data->level = level;
}

void CharCliHeroClear() {
    ChCliHeroFree(&Heroes());
}

// Start with *iter at 0 and call until null comes back. With two records *iter goes 0, 1, 2 and
// then stays at 2. Adding or removing heroes in between shifts the records and can skip or repeat
// one.
const HeroActive* CharCliHeroEnumActive(u32* iter) {
    ASSERTMSG(iter, "iter");
    TGrowArray<HeroActive>& active = Heroes().active;
    return *iter < active.Count() ? &active[(*iter)++] : nullptr;
}

const HeroData* CharCliHeroEnumPool(u32* iter) {
    ASSERTMSG(iter, "iter");
    TGrowArray<HeroData>& pool = Heroes().pool;
    return *iter < pool.Count() ? &pool[(*iter)++] : nullptr;
}

const HeroActive* CharCliHeroFindActive(u32 agent) {
    return FindActive(agent);
}

const HeroData* CharCliHeroFindData(u32 hero) {
    return FindData(hero);
}

// Returns the flag bit itself, not 1, so test it against zero. An unknown hero gives 0, just like
// an enabled one.
u32 CharCliHeroIsDisabled(u32 hero) {
    const HeroData* data = FindData(hero);
    return data ? data->flags & HERO_FLAG_DISABLED : 0;
}

// --- receivers ---

void CharCliOnAiMode(u32 agent, u32 mode) {
    // The message doesn't say whether the agent is a hero or a pet, so both are tried.
    CharCliHeroSetAiMode(agent, mode);
    CharCliPetSetAiMode(agent, mode);
}

void CharCliOnAiTarget(u32 agent, u32 target) {
    CharCliHeroSetTarget(agent, target);
    CharCliPetSetTarget(agent, target);
}

void CharCliOnHeroMoveToPoint(u32 agent, const MapPoint* point) {
    ASSERTMSG(point, "point");
    CommandMoveToPoint(agent, *point);
}

void CharCliOnHeroActivate(u32 hero, u32 agent, u32 inventoryId, u32 aiMode) {
    HeroActivate(hero, agent, inventoryId, aiMode);
}

void CharCliOnHeroData(u32 hero, u32 level, const u32* values, u32 skillCount, const u32* skills, u32 disabled,
                       u32 equipDisplay, const u32* parts, const u32* colours, const wchar* name) {
    HeroDataAdd(hero, level, values, skillCount, skills, disabled, equipDisplay, parts, colours, name);
}

void CharCliOnHeroDeactivate(u32 agent) {
    HeroDeactivate(agent);
}

void CharCliOnHeroDisable(u32 hero) {
    HeroDisable(hero);
}

void CharCliOnHeroEnable(u32 hero) {
    HeroEnable(hero);
}

void CharCliOnHeroOffers(u32 count, const HeroData* offers, u32 value) {
    // The offers are only passed on, not added to the pool. The message points at the caller's
    // array, so receivers have to copy what they need during the broadcast.
    const HeroOffersMsg msg = {count, offers, value};
    CharCliBroadcast(UI_MSG_CHAR_HERO_OFFERS, &msg);
}

void CharCliOnHeroUpdate(u32 hero, u32 value) {
    HeroUpdateData(hero, value);
}

// --- the player's commands to heroes and pets ---

void CharCliHeroMercenaryClear(u32 hero) {
    // Takes heroes 1 to HEROES. The local record is disabled and stripped first, then the server
    // is told; slot 0 in the last message means no mercenary slot. A hero missing from the pool is
    // logged, yet the messages still go out.
    ASSERTMSG(hero <= HEROES, "hero <= HEROES");
    ASSERTMSG(hero != HERO_UNUSED, "hero != HERO_UNUSED");
    HeroDisable(hero);
    HeroUpdateEquipment(hero, 0);
    if (MissionCliGetMapKind() == MISSION_MAP_OUTPOST)
        CharMsgSendHeroRemove(hero);
    CharMsgSendHeroMercenary(hero, 0);
}

void CharCliHeroMercenarySet(u32 hero, u32 slot) {
    ASSERTMSG(hero <= HEROES, "hero <= HEROES");
    ASSERTMSG(hero != HERO_UNUSED, "hero != HERO_UNUSED");
    CompositeSummary summary = {};
    CompositeGetSummary(nullptr, &summary);
    // The summary's appearance word becomes equipDisplay. If it is 0, HeroUpdateEquipment clears
    // the hero's parts instead of dressing it.
    HeroUpdateEquipment(hero, summary.appearance);
    if (MissionCliGetMapKind() == MISSION_MAP_OUTPOST)
        CharMsgSendHeroRemove(hero);
    // Slots are sent counted from 1, because 0 is what CharCliHeroMercenaryClear sends: slot 0
    // goes out as 1 and slot 2 as 3.
    CharMsgSendHeroMercenary(hero, slot + 1);
}
