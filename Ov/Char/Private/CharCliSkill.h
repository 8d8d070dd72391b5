// Inside the character client: skill bars and the account's skill inventory.
#pragma once

#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlBitArray.h"
#include "Base/Rtl/RtlTypes.h"

constexpr u32 CHAR_SKILL_HOTKEYS = 8;
constexpr u32 CHAR_HOTKEY_NONE = CHAR_SKILL_HOTKEYS;
// rechargeEnd
enum : u32 {
    CHAR_RECHARGE_READY = 0,
    CHAR_RECHARGE_HELD = 0xFFFFFFFF,
};

struct HotKeySlot {
    u32 adrenaline;
    u32 adrenalineShown;  // catches up with adrenaline after the views' pending events
    u32 rechargeEnd;      // TimeGetMs of readiness
    u32 skill;            // 0: empty
    u32 copy;             // lower hot keys of the bar holding the same skill
};

// A use sent and not yet answered; key = (skill << 16) + copy.
struct PendingUse {
    u32 key;
    u32 count;
};

struct HotKeyState {
    u32 agent;
    HotKeySlot hotKey[CHAR_SKILL_HOTKEYS];
    u32 flagBits;
    TGrowArray<PendingUse> pendingUses{32};  // by key
    u32 currentHotKey = CHAR_HOTKEY_NONE;
};

struct SkillCount {
    u32 skill;
    u32 copies;
};

// The bit arrays grow by 64 words, their default.
struct SkillInventory {
    CBitArray skillBitsAlt;
    CBitArray ownedSkillBits;
    // An owned skill without an entry has one copy.
    TGrowArray<SkillCount> m_inventoryCountSortArray{32};
};

inline void HotKeyStateFree(HotKeyState* state) {
    *state = HotKeyState{};
}

inline void SkillInventoryFree(SkillInventory* inventory) {
    inventory->skillBitsAlt.Clear();
    inventory->ownedSkillBits.Clear();
    inventory->m_inventoryCountSortArray.Clear();
}

// --- Skill bars: what the server reports of each agent's bar ---

// Server messages (receivers of the dispatch). Hot keys of 8 or more, skill 0
// where a skill is required and copy counts of 0 are logged and dropped.
void CharCliSkillBarOnLoad(u32 agent, u32 count, const u32* skills, const u32* copies, u32 reset);
void CharCliSkillBarOnSlot(u32 agent, u32 hotKey, u32 skill, u32 copy);
void CharCliSkillBarOnFlag(u32 agent, u32 hotKey, u32 on);
void CharCliSkillBarOnFlags(u32 agent, u32 bits);
void CharCliSkillBarOnCurrent(u32 agent, u32 skill, u32 copy);
void CharCliSkillBarOnCurrentClear(u32 agent);
void CharCliAdrenalineOnGain(u32 agent, u32 amount);
void CharCliAdrenalineOnClear(u32 agent);
void CharCliAdrenalineOnSet(u32 agent, u32 skill, u32 copy, u32 value);
void CharCliAdrenalineOnUse(u32 agent, u32 skill, u32 copy);
void CharCliRechargeOnStart(u32 agent, u32 skill, u32 copy, u32 seconds);
void CharCliRechargeOnStartEx(u32 agent, u32 skill, u32 copy, float value, float seconds);
void CharCliRechargeOnEnd(u32 agent, u32 skill, u32 copy);
void CharCliRechargeOnHold(u32 agent, u32 skill, u32 copy);
void CharCliPendingUseOnDone(u32 agent, u32 skill, u32 copy);
void CharCliPendingUseAdd(u32 agent, u32 skill, u32 copy);
void CharCliSkillInvOnBits(u32 wordCount, const u32* words);
void CharCliSkillInvOnBitsAlt(u32 wordCount, const u32* words);
void CharCliSkillInvOnAdd(u32 skill, u32 copies);
void CharCliSkillInvOnSet(u32 skill, u32 copies);
void CharCliSkillInvOnRemove(u32 skill);
// False when the server broke the replacement's preconditions (logged, nothing changed).
bool CharCliSkillInvOnReplace(u32 newSkill, u32 oldSkill, i32 oldCopy);
// The agent is forgotten: its bar goes.
void CharCliSkillBarForget(u32 agent);

void CharCliOnSkillMsg100(u32 agent, u32 hotKey, u32 on);
void CharCliOnSkillMsg101(u32 agent, u32 bits);
void CharCliOnSkillMsg104(u32 agent, u32 skill, u32 copy);
void CharCliOnSkillMsg105(u32 agent);
void CharCliOnSkillMsg207(u32 agent, u32 amount);
void CharCliOnSkillMsg208(u32 agent);
void CharCliOnSkillMsg209(u32 agent, u32 skill, u32 copy, u32 value);
void CharCliOnSkillMsg210(u32 agent, u32 skill, u32 copy);
void CharCliOnSkillBits(u32 wordCount, const u32* words);
void CharCliOnSkillLearned(u32 newSkill, u32 oldSkill, i32 oldCopy);
void CharCliOnSkillMsg217(u32 agent, u32 hotKey, u32 skill, u32 copy);
void CharCliOnSkillBar(u32 agent, u32 count, const u32* skills, const u32* copies, u32 reset);
void CharCliOnSkillMsg219(u32 wordCount, const u32* words);
void CharCliOnSkillMsg220(u32 skill, u32 copies);
void CharCliOnSkillMsg221(u32 skill, u32 copies);
void CharCliOnSkillMsg222(u32 skill);
void CharCliOnSkillMsg226(u32 agent, u32 skill, u32 copy);
void CharCliOnSkillOther(u32 agent, u32 skill, u32 copy);
void CharCliOnSkillMsg229(u32 agent, u32 skill, u32 copy, u32 seconds);
void CharCliOnSkillMsg230(u32 agent, u32 skill, u32 copy);
void CharCliOnSkillMsg231(u32 agent, u32 skill, u32 copy);
void CharCliOnSkillMsg232(u32 agent, u32 skill, u32 copy, float value, float seconds);

// The bar of agent, or null.
HotKeyState* CharCliSkillBarFind(u32 agent);
