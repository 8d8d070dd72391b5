// Inside the character client: activated heroes and the hero pool.
#pragma once

#include "CharCliChar.h"
#include "Ov/Char/Char.h"  // HeroActive

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 HEROES = 38;
constexpr u32 HERO_UNUSED = 0;
constexpr u32 CHAR_AI_MODES = 3;
constexpr u32 HERO_SKILLS = 8;
constexpr u32 HERO_PARTS = 5;
constexpr u32 HERO_NAME_CHARS = 20;
enum : u32 { HERO_FLAG_DISABLED = 0x1 };

struct HeroData {
    u32 hero;
    u32 agent;  // 0 while not activated
    u32 level;
    u32 values[4];
    u32 value28;
    u32 skillCount;
    u32 skills[HERO_SKILLS];
    u32 flags;
    u32 equipDisplay;  // 0: no copied equipment
    u32 parts[HERO_PARTS];
    u32 colours[HERO_PARTS];
    wchar name[HERO_NAME_CHARS];
};

struct ChCliHero {
    TGrowArray<HeroActive> active{7};  // by agent
    TGrowArray<HeroData> pool{1};      // by hero
};

inline void ChCliHeroFree(ChCliHero* heroes) {
    heroes->active.Clear();
    heroes->pool.Clear();
}

// The server's hero messages; an inconsistent one is logged and ignored.
// values, parts and colours hold 4, 5 and 5 words (parts, colours and name
// may be null: no appearance).
void HeroDataAdd(u32 hero, u32 level, const u32* values, u32 skillCount, const u32* skills, u32 disabled,
                 u32 equipDisplay, const u32* parts, const u32* colours, const wchar* name);
void HeroActivate(u32 hero, u32 agent, u32 inventoryId, u32 aiMode);
void HeroDeactivate(u32 agent);
void HeroDisable(u32 hero);
void HeroEnable(u32 hero);
void HeroUpdateData(u32 hero, u32 value);
void HeroUpdateEquipment(u32 hero, u32 equipDisplay);
void CommandMoveToPoint(u32 agent, const MapPoint& point);
// As HeroDeactivate, silent for an agent without an active hero.
void CharCliHeroForget(u32 agent);
void CharCliHeroSetAiMode(u32 agent, u32 mode);
void CharCliHeroSetTarget(u32 agent, u32 target);
// Agent event 37: the level of the agent's active hero.
void CharCliHeroSetLevel(u32 agent, u32 level);
void CharCliHeroClear();

const HeroActive* CharCliHeroEnumActive(u32* iter);
const HeroData* CharCliHeroEnumPool(u32* iter);
const HeroActive* CharCliHeroFindActive(u32 agent);
const HeroData* CharCliHeroFindData(u32 hero);
u32 CharCliHeroIsDisabled(u32 hero);

// Receivers
void CharCliOnAiMode(u32 agent, u32 mode);
void CharCliOnAiTarget(u32 agent, u32 target);
void CharCliOnHeroMoveToPoint(u32 agent, const MapPoint* point);
void CharCliOnHeroActivate(u32 hero, u32 agent, u32 inventoryId, u32 aiMode);
void CharCliOnHeroData(u32 hero, u32 level, const u32* values, u32 skillCount, const u32* skills, u32 disabled,
                       u32 equipDisplay, const u32* parts, const u32* colours, const wchar* name);
void CharCliOnHeroDeactivate(u32 agent);
void CharCliOnHeroDisable(u32 hero);
void CharCliOnHeroEnable(u32 hero);
void CharCliOnHeroOffers(u32 count, const HeroData* offers, u32 value);
void CharCliOnHeroUpdate(u32 hero, u32 value);

// UI payloads
struct HeroMovePointMsg {
    u32 agent;
    MapPoint point;
};
struct HeroOffersMsg {
    u32 count;
    const HeroData* offers;
    u32 value;
};
enum : u32 {
    UIMSG_HERO_ACTIVATE = UI_MSG_HERO_ACTIVATED,
    UIMSG_HERO_DATA_ADD = 0x10000039,
    UIMSG_HERO_AI_MODE = UI_MSG_HERO_AI_MODE,
    UIMSG_HERO_DEACTIVATE = 0x1000003B,
    UIMSG_HERO_DISABLE = 0x1000003C,
    UIMSG_HERO_ENABLE = 0x1000003D,
    UIMSG_HERO_UPDATE = 0x1000003E,
    UIMSG_HERO_TARGET = 0x1000003F,
    UIMSG_HERO_MOVE_POINT = 0x100000A0,
};
