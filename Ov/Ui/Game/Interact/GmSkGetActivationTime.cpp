// The activation time as the skill table holds it.
#include "Ov/Const/Const.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

float GmSkGetActivationTime(u32 skillId) {
    const SkillData* skill = ConstSkillGet(skillId);
    return skill ? skill->timeA : 0.0f;
}
