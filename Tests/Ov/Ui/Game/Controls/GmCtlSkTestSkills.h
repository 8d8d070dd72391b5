// The shared skill table's variants that the skill card's tests add.
#pragma once

#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeSkillTable.h"
#include "Ov/Const/Const.h"

// Variants of the shared table's skills that the tests add.
enum : u32 {
    SKILL_INSTANT = FAKE_SKILL_COUNT + 1,  // the spell without an activation time
    SKILL_EXTRA = FAKE_SKILL_COUNT + 2,    // the spell with the extra stat 3
    SKILL_SLOW = FAKE_SKILL_COUNT + 3,     // the spell taking 2.5 s
};

// Adds the variants to FakeConstSkills().
inline void AddSkillVariants() {
    SkillData spell = *ConstSkillGet(FAKE_SKILL_SPELL);
    spell.timeA = 0;
    FakeConstSkills()[SKILL_INSTANT] = spell;
    spell = *ConstSkillGet(FAKE_SKILL_SPELL);
    spell.flags |= 0x1;
    spell.value13 |= 3;
    FakeConstSkills()[SKILL_EXTRA] = spell;
    spell = *ConstSkillGet(FAKE_SKILL_SPELL);
    spell.timeA = 2.5f;
    FakeConstSkills()[SKILL_SLOW] = spell;
}
