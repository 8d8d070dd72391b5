// Alone in its file: the UI tests' fake defines ConstSkillGet and links beside
// this library, so nothing else may pull this object in.
#include "Ov/Const/Private/ConstSkillData.h"

const SkillData* ConstSkillGet(u32 skillId) {
    return skillId < SKILLS ? &s_skill[skillId] : nullptr;
}
