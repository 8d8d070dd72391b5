// A synthetic table of 20 skills that the skill controls' tests share, put in
// FakeConstSkills(): every frame kind's type (8 special, 6 enchantment and its
// weapon-spell detail, 4 hex, others), elite skills, attributes and a
// title-tied skill, energy, adrenaline, upkeep and sacrifice, combo and weapon
// requirements, recharges of 0 and of the largest int, icons by id.
#pragma once

#include "Ov/Const/Const.h"
#include "Tools/UiData/UiData.h"

constexpr u32 FAKE_SKILL_COUNT = 20;
// Skill ids 1 to 20; their icons are the data set's demo skill icons (skill
// n: base + n), all but the adrenaline skill's, which has none.
constexpr u32 FAKE_SKILL_ICON_BASE = UI_DATA_SKILL_ICON_FIRST - 1;
static_assert(FAKE_SKILL_COUNT == UI_DATA_SKILL_ICONS);

// Named skills of the table.
enum : u32 {
    FAKE_SKILL_SPECIAL = 1,             // type 8
    FAKE_SKILL_SPECIAL_ELITE = 2,       // type 8, elite
    FAKE_SKILL_ENCHANTMENT = 3,         // type 6
    FAKE_SKILL_ENCHANTMENT_ELITE = 4,   // type 6, elite
    FAKE_SKILL_WEAPON_SPELL = 5,        // type 6, detail 10
    FAKE_SKILL_WEAPON_SPELL_ELITE = 6,  // type 6, detail 10, elite
    FAKE_SKILL_HEX = 7,                 // type 4
    FAKE_SKILL_HEX_ELITE = 8,           // type 4, elite
    FAKE_SKILL_SPELL = 9,               // type 10
    FAKE_SKILL_SPELL_ELITE = 10,        // type 10, elite
    FAKE_SKILL_LEAD_ATTACK = 11,        // attack providing combo state 1
    FAKE_SKILL_OFF_ATTACK = 12,         // provides 2, needs combo state 1
    FAKE_SKILL_DUAL_ATTACK = 13,        // provides 3, needs combo state 2
    FAKE_SKILL_CHAIN = 14,              // type 25, needs a target flag 0x80
    FAKE_SKILL_AXE_ATTACK = 15,         // needs weapon 0x1
    FAKE_SKILL_MELEE_ATTACK = 16,       // needs any of 0xB9
    FAKE_SKILL_TITLE = 17,              // tied to a title
    FAKE_SKILL_UPKEEP = 18,             // energy upkeep, recharge 0
    FAKE_SKILL_SACRIFICE = 19,          // health sacrifice, recharge the largest int
    FAKE_SKILL_ADRENALINE = 20,         // adrenaline, no icon
};

// Fills FakeConstSkills() with the 20 skills (and clears the others).
void FakeSkillTableInstall();

// The rows the skill texts' tables read: a skill of a type with its flags,
// its combo state and weapons (attacks), its profession and title (title
// skills), put in FakeConstSkills() at the next id from
// FAKE_SKILL_TYPED_FIRST on; its id. Its name and description texts are
// those of FakeSkillTableInstall's skills (1000, 2000 and 3000 + id).
constexpr u32 FAKE_SKILL_TYPED_FIRST = 100;
struct FakeSkillTypedRow {
    u32 type;
    u32 flags = 0;
    u8 comboState = 0;
    u32 attackCompat = 0;
    u8 profession = 0;
    u8 title = (u8)CHAR_TITLE_NONE;
};
u32 FakeSkillTableAddTyped(const FakeSkillTypedRow& row);
