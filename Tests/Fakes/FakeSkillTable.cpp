/*
 * Fills the shared skill map with made-up skills, either the whole fixed table at once or one
 * typed row at a time. Installing clears the map first, so rows added with FakeSkillTableAddTyped
 * must come after it or they are lost. Both ways start from a zeroed SkillData and set the fields
 * the tests read, with text ids derived from the skill id.
 */
#include "Fakes/FakeSkillTable.h"

#include <climits>

#include "Fakes/FakeConstTables.h"

namespace {

// The rows below fill this by position, so a field added or moved here shifts the values in every
// row.
struct Row {
    u32 id, type, flags;
    u8 attribute, title, comboKind, typeDetail;
    u32 comboNeeds, weaponNeeds;
    u8 energy, sacrifice;
    u32 adrenaline, upkeep, recharge;
};

constexpr u8 NO_ATTRIB = (u8)CHAR_ATTRIB_NONE, NO_TITLE = (u8)CHAR_TITLE_NONE;
constexpr u32 UPKEEP_ENERGY = 0x20000;

// The bound makes a surplus row a compile error, but a missing one would leave a zeroed row that
// installs as id 0. In comboNeeds, combo state n is bit n: the off attack needs state 1 and holds
// 0x2, the dual attack needs state 2 and holds 0x4.
const Row kRows[FAKE_SKILL_COUNT] = {
    {FAKE_SKILL_SPECIAL, 8, 0, NO_ATTRIB, NO_TITLE, 0, 0, 0, 0, 0, 0, 0, 0, 20},
    {FAKE_SKILL_SPECIAL_ELITE, 8, SKILL_FLAG_ELITE, NO_ATTRIB, NO_TITLE, 0, 0, 0, 0, 1, 0, 0, 0, 45},
    {FAKE_SKILL_ENCHANTMENT, 6, 0, 3, NO_TITLE, 0, 0, 0, 0, 2, 0, 0, 0, 10},
    {FAKE_SKILL_ENCHANTMENT_ELITE, 6, SKILL_FLAG_ELITE, 3, NO_TITLE, 0, 0, 0, 0, 3, 0, 0, 0, 30},
    {FAKE_SKILL_WEAPON_SPELL, 6, 0, 5, NO_TITLE, 0, 10, 0, 0, 2, 0, 0, 0, 15},
    {FAKE_SKILL_WEAPON_SPELL_ELITE, 6, SKILL_FLAG_ELITE, 5, NO_TITLE, 0, 10, 0, 0, 3, 0, 0, 0, 20},
    {FAKE_SKILL_HEX, 4, 0, 12, NO_TITLE, 0, 0, 0, 0, 2, 0, 0, 0, 8},
    {FAKE_SKILL_HEX_ELITE, 4, SKILL_FLAG_ELITE, 12, NO_TITLE, 0, 0, 0, 0, 3, 0, 0, 0, 25},
    {FAKE_SKILL_SPELL, 10, 0, 14, NO_TITLE, 0, 0, 0, 0, 1, 0, 0, 0, 5},
    {FAKE_SKILL_SPELL_ELITE, 10, SKILL_FLAG_ELITE, 14, NO_TITLE, 0, 0, 0, 0, 3, 0, 0, 0, 60},
    {FAKE_SKILL_LEAD_ATTACK, 14, 0, 29, NO_TITLE, 1, 0, 0, 0, 1, 0, 0, 0, 3},
    {FAKE_SKILL_OFF_ATTACK, 14, 0, 29, NO_TITLE, 2, 0, 0x2, 0, 1, 0, 0, 0, 3},
    {FAKE_SKILL_DUAL_ATTACK, 14, 0, 29, NO_TITLE, 3, 0, 0x4, 0, 1, 0, 0, 0, 3},
    {FAKE_SKILL_CHAIN, 25, 0, 29, NO_TITLE, 0, 0, 0x8, 0, 1, 0, 0, 0, 4},
    {FAKE_SKILL_AXE_ATTACK, 14, 0, 18, NO_TITLE, 0, 0, 0, 0x1, 0, 0, 6, 0, 0},
    {FAKE_SKILL_MELEE_ATTACK, 14, SKILL_FLAG_ELITE, 18, NO_TITLE, 0, 0, 0, 0xB9, 0, 0, 8, 0, 0},
    {FAKE_SKILL_TITLE, 10, 0, NO_ATTRIB, 7, 0, 0, 0, 0, 1, 0, 0, 0, 12},
    {FAKE_SKILL_UPKEEP, 6, 0, 3, NO_TITLE, 0, 0, 0, 0, 1, 0, 0, UPKEEP_ENERGY, 0},
    {FAKE_SKILL_SACRIFICE, 10, 0, 8, NO_TITLE, 0, 0, 0, 0, 2, 17, 0, 0, (u32)INT_MAX},
    {FAKE_SKILL_ADRENALINE, 14, 0, 18, NO_TITLE, 0, 0, 0, 0x2, 0, 0, 150, 0, 6},
};

}  // namespace

// Energy and sacrifice share one word: the sacrifice skill's energy 2 and sacrifice 17 pack to
// 0x200 | 0x110000 = 0x110200.
void FakeSkillTableInstall() {
    auto& skills = FakeConstSkills();
    skills.clear();
    for (const Row& row : kRows) {
        SkillData skill = {};
        skill.id = row.id;
        skill.player = 1;
        skill.type = row.type;
        skill.flags = row.flags;
        skill.attribute = row.attribute;
        skill.title = row.title;
        skill.linkedSkill = SKILL_NONE;
        // The combo-kind byte, the target type, the type-detail byte.
        skill.bytes[0] = row.comboKind;
        skill.bytes[2] = row.typeDetail;
        skill.values2[0] = row.comboNeeds;
        skill.values2[1] = row.weaponNeeds;
        // The upkeep word is the third value pair's first (word 17).
        skill.values17[0] = row.upkeep;
        // The energy code at byte 53, the sacrifice at byte 54.
        skill.value13 = (u32)row.energy << 8 | (u32)row.sacrifice << 16;
        skill.adrenaline = row.adrenaline;
        skill.recharge = row.recharge;
        skill.timeA = 0.75f;
        skill.iconFileId = row.id == FAKE_SKILL_ADRENALINE ? 0 : FAKE_SKILL_ICON_BASE + row.id;
        // The three text ranges stay 1000 apart, so a text id tells both skill and kind: skill 7
        // has 1007, 2007 and 3007.
        skill.nameText = 1000 + row.id;
        skill.descriptionText = 2000 + row.id;
        skill.shortDescriptionText = 3000 + row.id;
        skills[row.id] = skill;
    }
}

// Takes the first free id from 100 up, so the first two rows after an install get 100 and 101.
// Fields the row does not carry, such as energy, recharge and icon, stay 0.
u32 FakeSkillTableAddTyped(const FakeSkillTypedRow& row) {
    auto& skills = FakeConstSkills();
    u32 id = FAKE_SKILL_TYPED_FIRST;
    while (skills.count(id))
        ++id;
    SkillData skill = {};
    skill.id = id;
    skill.player = 1;
    skill.type = row.type;
    skill.flags = row.flags;
    skill.profession = row.profession;
    skill.attribute = NO_ATTRIB;
    skill.title = row.title;
    skill.linkedSkill = SKILL_NONE;
    skill.bytes[0] = row.comboState;
    skill.values2[1] = row.attackCompat;
    skill.nameText = 1000 + id;
    skill.descriptionText = 2000 + id;
    skill.shortDescriptionText = 3000 + id;
    skills[id] = skill;
    return id;
}
