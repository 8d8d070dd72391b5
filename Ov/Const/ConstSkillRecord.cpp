// The constant tables' fake scripts its own skill records in place of these.
#include "Ov/Const/Private/ConstSkillData.h"

const SkillData* ConstSkillGet(u32 skillId) {
    return skillId < SKILLS ? &s_skill[skillId] : nullptr;
}
